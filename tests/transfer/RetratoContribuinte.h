#pragma once
// A taxpayer's rows as the export file carries them, table by table, so
// that the exporting and the importing database can be compared row for
// row after a trip through the file.

#include "core/rules/CodecCampo.h"
#include "platform/Database.h"
#include "transfer/LayoutArquivoContribuinte.h"

#include <QMap>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace kvo::test {

namespace lc_retrato = layout_contribuinte;

// What the file does not carry, table by table: the columns it has no field
// for, and the condition of the exporting database's rows it carries (empty:
// all; the source database holds one taxpayer).
struct Tabela {
    int secao;
    QStringList semCampo;
    QString levadas;
};

inline const QList<Tabela> kTabelas = {
    {1, {}, {}},
    {2, {}, {}},
    {3, {}, {}},
    {4, {}, {}},
    // The importing database numbers the services anew (the rows that name a
    // service are compared through the service's content); a service that no
    // declared service names does not travel.
    {5, {"sqServico"}, "sqServico IN (SELECT sqServico FROM DeclaracaoServicoPrestado)"},
    {6, {}, {}},
    // Row numbers that the database assigns.
    {7, {"sqNotaFiscalMaterial"}, {}},
    {8, {"sqNotaFiscalSubEmp"}, {}},
    {9, {"sqNotaFiscalRec"}, {}},
    {10, {"sqNotaFiscalEmit"}, {}},
    {11, {"sqCupomEmitido"}, {}},
    {12, {}, {}},
    {13, {}, {}},
    {14, {}, {}},
    // Only the providers of the taxpayer's received and subcontracted invoices.
    {15, {},
     "EXISTS (SELECT 1 FROM NotaFiscalRecebida r WHERE r.nuCNPJCPFBasePrestador = p.nuCNPJCPFBasePrestador AND "
     "r.nuCNPJCPFFilialPrestador = p.nuCNPJCPFFilialPrestador) OR EXISTS (SELECT 1 FROM NotaServicoSubEmpreitado s "
     "WHERE s.nuCNPJCPFBaseSubEmp = p.nuCNPJCPFBasePrestador AND s.nuCNPJCPFFilialSubEmp = p.nuCNPJCPFFilialPrestador)"},
};

inline QStringList colunasDa(Database& db, const char* tabela) {
    QStringList nomes;
    db.forEachRow(QStringLiteral("PRAGMA table_info(") + QLatin1String(tabela) + QStringLiteral(")"),
                  [&](const RowView& row) { nomes << row.text(QStringLiteral("name")); });
    return nomes;
}

inline bool contem(const QStringList& lista, const QString& nome) { return lista.contains(nome, Qt::CaseInsensitive); }

// The field of that column in the section's record, or nullptr.
inline const lc_retrato::Campo* campoDa(int secao, const QString& coluna) {
    for (const lc_retrato::Campo& c : lc_retrato::secao(secao).campos)
        if (coluna.compare(QLatin1String(c.coluna), Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// A value as it must come back, on both sides. A number and a rate come
// back exactly as stored: one that the file would change is refused by the
// export. An amount comes back to the centavo, the decimals an amount
// keeps (the save functions store an ISS of amount x rate unrounded). A
// text comes on one line (each line break and tab a blank), blanks at both
// ends trimmed, empty as Null.
inline QVariant comoGuardado(const QVariant& v, const lc_retrato::Campo* campo) {
    if (campo && !v.isNull() && campo->tipo == TipoCampo::Dinheiro)
        return QVariant(static_cast<qint64>(std::llround(v.toDouble() * 100)));
    if (v.typeId() != QMetaType::QString) return v;
    QString t = TextoEmUmaLinha(v.toString());
    while (t.startsWith(QLatin1Char(' '))) t.remove(0, 1);
    while (t.endsWith(QLatin1Char(' '))) t.chop(1);
    return t.isEmpty() ? QVariant() : QVariant(t);
}

class Retrato {
public:
    // `origem`: the exporting database, whose values are taken as the file
    // carries them.
    Retrato(Database& db, bool origem) : m_db(db), m_origem(origem) {
        // The services a row can name, by content: the carried ones only.
        const Tabela& servicos = kTabelas.at(4);
        m_db.forEachRow(QStringLiteral("SELECT sqServico FROM ServicoPrestado p") + onde(servicos),
                        [&](const RowView& row) { m_servicos.insert(row.integer(QStringLiteral("sqServico")), {}); });
        for (auto i = m_servicos.begin(); i != m_servicos.end(); ++i)
            i.value() = linhas(servicos, QStringLiteral(" WHERE sqServico = ?"), {i.key()}).join(QString());
    }

    QStringList linhas(const Tabela& t) { return linhas(t, onde(t)); }

private:
    QString onde(const Tabela& t) const {
        return m_origem && !t.levadas.isEmpty() ? QStringLiteral(" WHERE ") + t.levadas : QString();
    }

    QStringList linhas(const Tabela& t, const QString& condicao, const Params& valores = {}) {
        const char* tabela = lc_retrato::secao(t.secao).tabela;
        QStringList colunas;
        for (const QString& c : colunasDa(m_db, tabela))
            if (!contem(t.semCampo, c)) colunas << c;
        QStringList r;
        m_db.forEachRow(QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                            QLatin1String(tabela) + QStringLiteral(" p") + condicao,
                        valores, [&](const RowView& row) {
                            QStringList v;
                            for (int i = 0; i < colunas.size(); ++i) {
                                QVariant x = row.value(i);
                                x = comoGuardado(x, campoDa(t.secao, colunas.at(i)));
                                if (colunas.at(i) == QLatin1String("sqServico") && !x.isNull())
                                    // A service the file does not carry comes back as none.
                                    x = m_servicos.contains(x.toLongLong()) ? QVariant(m_servicos.value(x.toLongLong()))
                                                                            : QVariant();
                                v << colunas.at(i) + QLatin1Char('=') +
                                         (x.isNull() ? QStringLiteral("<null>") : x.toString());
                            }
                            r << v.join(QLatin1Char('|'));
                        });
        std::sort(r.begin(), r.end());
        return r;
    }

    Database& m_db;
    bool m_origem;
    QMap<qint64, QString> m_servicos;
};

}  // namespace kvo::test
