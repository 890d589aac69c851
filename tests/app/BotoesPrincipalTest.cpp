// Every menu entry and toolbar button of the main window does what its row
// says (see support/PercursoControles.h).

#include "core/sessao/Formularios.h"
#include "app/mdiKvoContribuinte.h"
#include "declaration/LinhasDeclaracao.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "support/PercursoControles.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QDialog>
#include <QDir>

namespace kvo {
namespace {

using namespace kvo::test;

class BotoesPrincipalTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        inserirContribuinte(db(), "SG");
        inserirDeclaracaoEditor(db(), 3, 2006, "SG");
    }
};

QWidget* abrirPrincipal() {
    auto* j = new mdiKvoContribuinte;
    j->resize(1366, 768);
    j->show();
    return j;
}

// The editor open on the stored declaration, as "Abrir..." leaves it.
void comEditor(Percurso&) { abrirEditorNaJanela({2006, 3}, kContribuinteEditor); }

bool editorAberto() { return FormularioCarregado(QStringLiteral("frmDecDeclaracao")); }

TEST_F(BotoesPrincipalTest, CadaMenuEBotaoDaBarraFazOQueSuaLinhaDiz) {
    const TabelaControles tabela = {
        // Declaração
        {"mnuDeclaracao", menu()},
        {"mnuDecNova", abreDialogo("frmNovaDeclaracao")},
        {"mnuDECAbrir", abreDialogo("frmAbrirDeclaracao")},
        {"mnuDECFechar", e({desligado(), apos(comEditor, estado("the editor closes", [](Percurso&) {
                                                   return !editorAberto();
                                               }))})},
        {"mnuDecConfigurarImpressora", abreDialogo("dlgConfigurarImpressora")},
        {"mnuDecImportacaoDados", oculto()},
        {"mnuDecVerificarPendencias",
         e({desligado(), apos(comEditor, abreDialogo("frmDecVerificarPendencias"))})},
        {"mnuDecGravarDeclaracao", abreJanela("frmGravarArquivo")},
        {"mnuDecEnviarDeclaracao", abreJanela("frmEnvioKVOWeb")},
        {"frmDecProtocolo", abreJanela("frmProtocoloRecebimento")},
        {"mnuDecSair", {[this](Percurso& p) {
                            QPointer<QWidget> j = &p.janela();
                            p.pressionar();
                            EXPECT_TRUE(!j || !j->isVisible());
                            // Leaving closed the database: the next rows need it.
                            reabrir();
                        },
                        true}},
        // Cadastros
        {"mnuCadastro", menu()},
        {"mnuCadContador", abreJanela("frmCadContador")},
        {"mnuCadContribuinte", abreJanela("frmContContribuinte")},
        {"mnuCadPrestador", abreJanela("frmCadPrestador")},
        {"mnuCadGráfica", oculto()},
        // Relatórios
        {"mnuRelatorios", abreJanela("frmSelecionarRelatorio")},
        // Ferramentas
        {"mnuFerramentas", menu()},
        {"mnuFerCopiaSeguranca", menu()},
        {"mnuFerSalvar", abreDialogo("frmRestaurarSalvarCopiaSeguranca",
                                     [](QDialog& d) { EXPECT_EQ(d.windowTitle(), "Salvar Cópia de Segurança"); })},
        {"mnuFerRestaurar",
         abreDialogo("frmRestaurarSalvarCopiaSeguranca",
                     [](QDialog& d) { EXPECT_EQ(d.windowTitle(), "Restaurar Cópia de Segurança"); })},
        {"mnuFerDadosContribuinte", menu()},
        {"mnuFerExpContribuinte", abreJanela("frmExportarContrib")},
        {"mnuFerImpContribuinte", abreJanela("frmImportarContrib")},
        {"mnuImportacao", menu()},
        {"mnuImpAtualizarCNAE", abreJanela("frmAtualizarCNAE")},
        {"mnuImpAtualizarFeriados", abreJanela("frmAtualizarFeriados")},
        // A folder the user named KVONEW.MDB is not the program's: the
        // compaction works under a hidden name of its own.
        {"mnuFerCompactarReparar", apos([this](Percurso&) { QDir(pasta()).mkdir("KVONEW.MDB"); },
                                        mostra("Banco de dados Compactado/Reparado com sucesso."))},
        // Ajuda
        {"mnuAjuda", menu()},
        {"mnuTopicosAjuda", ajuda(TopicoAjuda::Topicos)},
        {"mnuAjuSobre", abreDialogo("frmSobre")},
        // Toolbar
        {"cmdNovaDeclaracao", abreDialogo("frmNovaDeclaracao")},
        {"cmdAbrirDeclaracao", abreDialogo("frmAbrirDeclaracao")},
        {"cmdVerificarPendencias", e({desligado(), apos(comEditor, abreDialogo("frmDecVerificarPendencias"))})},
        {"cmdNovoAlteraContribuinte", abreJanela("frmContContribuinte")},
        {"cmdImprimir", abreJanela("frmSelecionarRelatorio")},
    };
    Percurso percurso(msgs, abrirPrincipal, [this](QWidget* j) {
        // An editor left open is closed without questions with its window.
        if (auto* editor = qobject_cast<frmDecDeclaracao*>(formularioCarregado("frmDecDeclaracao")))
            editor->ContextoEdicao = "INICIAL";
        // Closing the main window closes the database: the next row opens it again.
        j->close();
        reabrir();
    });
    percurso.percorrer(tabela);
}

}  // namespace
}  // namespace kvo
