#pragma once
// The declaration editor inside the real main window, as the user sees it,
// and the totals recorders the editor tests hand to it.

#include "core/ui/mdiKvoContribuinte.h"
#include "declaration/LinhasDeclaracao.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "support/TestDatabase.h"

#include <QPointer>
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
class TotaisDoEditor : public RecalculoTotais {
public:
    void declaracao(const ChaveDeclaracao& c, const QString& tipo) override {
        chamadas << QStringLiteral("D %1 %2").arg(c.competencia.texto(), tipo);
    }
    void servico(const ChaveServicoDeclarado&, const QString&) override { chamadas << QStringLiteral("S"); }
    QStringList chamadas;
};

// The editor on the stored declaration of mes/ano of the taxpayer, with the
// totals recorder.
inline frmDecDeclaracao* abrirEditor(int mes, int ano, RecalculoTotais& totais,
                                     const ChaveContribuinte& k = kContribuinteEditor) {
    frmDecDeclaracao* w = frmDecDeclaracao::carregar();
    w->definirRecalculoTotais(&totais);
    w->Exibir(mes, ano, k.nuCNPJCPFBase, k.nuCNPJCPFFilial, k.nuCNPJCPFDigito, k.nuINMBase, k.nuINMFilial);
    return w;
}

// A fresh database and the main window at 1366x768; the editor `w`, once a
// test opens it, is left without pending edits and closed with the window.
class EditorNaPrincipalTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        principal = new mdiKvoContribuinte;
        principal->resize(1366, 768);
        principal->show();
    }
    void TearDown() override {
        fecharPrincipal();
        DbTest::TearDown();
    }
    void fecharPrincipal() {
        if (w) w->ContextoEdicao = "INICIAL";
        delete principal.data();
    }
    QPointer<mdiKvoContribuinte> principal;
    QPointer<frmDecDeclaracao> w;
};

}  // namespace kvo::test
