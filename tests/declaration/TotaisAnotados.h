#pragma once
// Totals engines for the tests that only need to know when, and for what,
// the totals would be recalculated.

#include "declaration/AberturaDeclaracao.h"

#include <QStringList>

namespace kvo::test {

// Recalculates nothing.
class TotaisNenhum : public RecalculoTotais {
public:
    void declaracao(const ChaveDeclaracao&, const QString&) override {}
    void servico(const ChaveServicoDeclarado&, const QString&) override {}
};

// Counts the declaration recalculations.
class TotaisContados : public RecalculoTotais {
public:
    void declaracao(const ChaveDeclaracao&, const QString&) override { ++declaracoes; }
    void servico(const ChaveServicoDeclarado&, const QString&) override {}
    int declaracoes = 0;
};

// Records each recalculation: "D mm/aaaa tipo" for a declaration, "S" for a
// service.
class TotaisAnotados : public RecalculoTotais {
public:
    void declaracao(const ChaveDeclaracao& c, const QString& tipo) override {
        chamadas << QStringLiteral("D %1 %2").arg(c.competencia.texto(), tipo);
    }
    void servico(const ChaveServicoDeclarado&, const QString&) override { chamadas << QStringLiteral("S"); }
    QStringList chamadas;
};


// Records each recalculation: "D mm/aaaa tipo" for a declaration, "S sq tipo"
// for a declared service.
class TotaisAnotadosComServico : public RecalculoTotais {
public:
    void declaracao(const ChaveDeclaracao& c, const QString& tipo) override {
        chamadas << QStringLiteral("D %1 %2").arg(c.competencia.texto(), tipo);
    }
    void servico(const ChaveServicoDeclarado& c, const QString& tipo) override {
        chamadas << QStringLiteral("S %1 %2").arg(c.sqServico).arg(tipo);
    }
    QStringList chamadas;
};

}  // namespace kvo::test
