#pragma once
// The declaration editor inside the real main window, as the user sees it.

#include "app/mdiKvoContribuinte.h"
#include "declaration/LinhasDeclaracao.h"
#include "declaration/TotaisAnotados.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "support/PrincipalTeste.h"
#include "support/TestDatabase.h"

#include <QPointer>

namespace kvo::test {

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
class EditorNaPrincipalTest : public PrincipalTest {
protected:
    void TearDown() override {
        fecharPrincipal();
        PrincipalTest::TearDown();
    }
    void fecharPrincipal() {
        if (w) w->ContextoEdicao = "INICIAL";
        delete principal.data();
    }
    QPointer<frmDecDeclaracao> w;
};

}  // namespace kvo::test
