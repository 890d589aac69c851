#pragma once
// A long history built in a few statements: rows copied from the golden
// taxpayer's (TabelasExportacao.h) by the database itself, each copy given
// its month and number, so that a test of a hundred thousand rows stays
// quick.

#include "transfer/RetratoContribuinte.h"

#include "platform/Database.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace kvo::test {

// Month `k` (0-based) of the generated history, from January 2022, as SQL
// on the counter `i` (1-based) spread over `meses` months.
inline QString anoSql(int meses) { return QStringLiteral("(2022 + ((i - 1) % %1) / 12)").arg(meses); }
inline QString mesSql(int meses) { return QStringLiteral("(((i - 1) % %1) % 12 + 1)").arg(meses); }
inline QString diaSql(int meses, int dia) {
    return QStringLiteral("printf('%04d-%02d-%02d', ") + anoSql(meses) + QStringLiteral(", ") + mesSql(meses) +
           QStringLiteral(", ") + QString::number(dia) + QStringLiteral(")");
}

// `n` copies of the row of `tabela` that `semente` selects, in one
// statement, each column as it stands but those `trocas` gives as SQL on
// the counter `i` (1..n); `semNumero` is the column the database numbers.
inline void copiar(Database& db, const char* tabela, const QString& semente, int n, const QMap<QString, QString>& trocas,
            const QString& semNumero = {}) {
    QStringList colunas, valores;
    for (const QString& c : colunasDa(db, tabela)) {
        if (c.compare(semNumero, Qt::CaseInsensitive) == 0) continue;
        colunas << c;
        valores << trocas.value(c, QStringLiteral("s.") + c);
    }
    db.execute(QStringLiteral("INSERT INTO %1 (%2) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                              "WHERE i < %3) SELECT %4 FROM n, %1 s WHERE %5")
                   .arg(QLatin1String(tabela), colunas.join(QStringLiteral(", ")))
                   .arg(n)
                   .arg(valores.join(QStringLiteral(", ")), semente));
}

// `n` more issued invoices like the golden one, on service 7, numbered from
// `primeiro`, spread over `meses` months from January 2022 (0: all in the
// golden one's month, January 2024).
inline void notasEmitidas(Database& db, int n, int primeiro, int meses) {
    QMap<QString, QString> t{{"nuNotaFiscalEmit", QStringLiteral("%1 + i").arg(primeiro)},
                             {"sqServico", "7"}};
    if (meses > 0) {
        t.insert("aaRef", anoSql(meses));
        t.insert("mmRef", mesSql(meses));
        t.insert("dtEmissaoNFiscalEmit", diaSql(meses, 5));
        t.insert("dtEmissaoNFSubstituta", diaSql(meses, 6));
    }
    copiar(db, "NotaFiscalEmitida", QStringLiteral("s.nuNotaFiscalEmit = 1001"), n, t, QStringLiteral("sqNotaFiscalEmit"));
}

// `meses` months from January 2022, each with its declaration, the golden
// service declared again, and a received invoice from the golden provider:
// the accountant, the service and the provider are every month's.
inline void mesesAnteriores(Database& db, int meses) {
    const QMap<QString, QString> mes{{"aaRef", anoSql(meses)}, {"mmRef", mesSql(meses)}};
    copiar(db, "Declaracao", QStringLiteral("s.aaRef = 2024 AND s.mmRef = 2"), meses, mes);
    copiar(db, "DeclaracaoServicoPrestado", QStringLiteral("s.sqServico = 7 AND s.aaRef = 2024 AND s.mmRef = 2"), meses,
           mes);
    QMap<QString, QString> recebida = mes;
    recebida.insert("dtEmissaoNFiscalRec", diaSql(meses, 12));
    copiar(db, "NotaFiscalRecebida", QStringLiteral("s.nuNotaFiscalRec = 77"), meses, recebida,
           QStringLiteral("sqNotaFiscalRec"));
}

}  // namespace kvo::test
