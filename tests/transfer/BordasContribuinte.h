#pragma once
// Values at the edges of what the store paths take, for the round trips of a
// taxpayer through its export file: texts of a box's full width with accents,
// and CNPJs, CPFs and registry numbers with their check digits.

#include "core/rules/Documentos.h"
#include "transfer/RetratoContribuinte.h"

#include <QString>
#include <gtest/gtest.h>

namespace kvo::test {

// `texto` repeated and cut to exactly `largura` characters.
inline QString cheio(const QString& texto, int largura) {
    QString t;
    while (t.size() < largura) t += texto;
    return t.left(largura);
}

inline const QString kAcentos = QStringLiteral("Ação São João nº 1º ç ");

// A CNPJ of those twelve digits with its check digits.
inline QString cnpj(const QString& doze) { return doze + CalcularDigitoCNPJ(doze); }

// A CPF of those nine digits with its check digits.
inline QString cpf(const QString& nove) {
    for (int d = 0; d < 100; ++d) {
        const QString n = nove + QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
        if (ValidarCPF(n)) return n;
    }
    return {};
}

// An INM of those nine digits (base and branch) with its check digits.
inline QString inm(const QString& nove) {
    return nove + QStringLiteral("%1").arg(CalcularDigitoINM(nove.toLongLong()), 2, 10, QLatin1Char('0'));
}

// Every table of the file holds in `depois` what it held in `antes` (the
// exporting database), row for row.
inline void compararTabelas(Database& antes, Database& depois) {
    Retrato a(antes, true), d(depois, false);
    for (const Tabela& t : kTabelas) {
        SCOPED_TRACE(layout_contribuinte::secao(t.secao).tabela);
        EXPECT_EQ(d.linhas(t).join(QLatin1Char('\n')).toStdString(), a.linhas(t).join(QLatin1Char('\n')).toStdString());
    }
}

}  // namespace kvo::test
