// Every button of the declaration dialogs (new and open declaration, the
// observation, the previous protocol and the compensations) does what its
// row says (see support/PercursoControles.h).

#include "declaration/LinhasNovaDeclaracao.h"
#include "declaration/NovaDeclaracao.h"
#include "declaration/ui/frmAbrirDeclaracao.h"
#include "declaration/ui/frmDecCompensacao.h"
#include "declaration/ui/frmNovaDeclaracao.h"
#include "declaration/ui/frmNuProtocolo.h"
#include "declaration/ui/frmObservacaoDeclaracao.h"
#include "declarationui/DialogoCompetenciaTeste.h"
#include "support/PercursoControles.h"

#include <QGroupBox>
#include <QPlainTextEdit>

namespace kvo {
namespace {

using namespace kvo::test;

// The only taxpayer the fixture registers; SetUp inserts it as a declarant named "Alfa".
const ChaveContribuinte kAlfa = chaveTeste(12345678, 1, 95, 123456, 1);
// Its declaration for month 3 of 2006. The key lists year then month, while
// inserirDeclaracaoSimples takes month then year, so both name the row SetUp inserts.
const ChaveDeclaracao kDeclaracao{kAlfa, {2006, 3}};

class BotoesDialogosDeclaracaoTest : public DialogoCompetenciaTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        inserirContribuinteDeclarante(db(), kAlfa, "Alfa");
        inserirDeclaracaoSimples(db(), kAlfa, 3, 2006);
    }
    // Reads without a WHERE because SetUp inserts a single declaration. A null result means no
    // observation has been written.
    QVariant observacao() { return db().scalar("SELECT dsObservacao FROM Declaracao"); }
};

TEST_F(BotoesDialogosDeclaracaoTest, AbrirDeclaracao) {
    Percurso(msgs, mostrado<frmAbrirDeclaracao>())
        .percorrer({
            {"cmdOK", mostra(msg_declaracao::kCompetenciaInvalida)},
            {"cmdCancelar", fecha()},
            {"cmdAjuda", ajuda(TopicoAjuda::AbrirDeclaracao)},
        });
}

TEST_F(BotoesDialogosDeclaracaoTest, NovaDeclaracao) {
    // Looks the group box up by name on the window being walked, so each check sees that window's
    // current state.
    auto cadastrados = [](Percurso& p) { return p.janela().findChild<QGroupBox*>("fraContribuinteCadastrado"); };
    Percurso(msgs, mostrado<frmNovaDeclaracao>())
        .percorrer({
            // "Novo Contribuinte" (the choice on opening) leaves the list of
            // registered ones off; "Contribuinte cadastrado" turns it on.
            {"optContribuinte_0", estado("the list off", [=](Percurso& p) { return !cadastrados(p)->isEnabled(); })},
            {"optContribuinte_1", estado("the list on", [=](Percurso& p) { return cadastrados(p)->isEnabled(); })},
            // On a new taxpayer the editor opens on the proposed month.
            {"cmdOK", estado("the editor opened on a new taxpayer",
                             [this](Percurso&) {
                                 // Exactly one opening must be recorded, and its key must equal a
                                 // default-constructed ChaveContribuinte, which stands for the new
                                 // taxpayer chosen on opening.
                                 return editor.aberturas.size() == 1 &&
                                        editor.aberturas[0].chave == ChaveContribuinte{};
                             })},
            {"cmdCancelar", fecha()},
            {"cmdAjuda", ajuda(TopicoAjuda::NovaDeclaracao)},
        });
}

TEST_F(BotoesDialogosDeclaracaoTest, Observacao) {
    // Percurso receives this lambda as the way to open its window: a dialog loaded with the
    // fixture's declaration, shown, with text already typed.
    auto abrir = [] {
        auto* d = new frmObservacaoDeclaracao;
        d->carregar(kDeclaracao);
        d->show();
        // Text is typed before any button is pressed, so each row starts with "digitada" in the
        // box and nothing stored in the row.
        d->findChild<QPlainTextEdit*>("txtObservacao")->setPlainText("digitada");
        return d;
    };
    auto caixa = [](Percurso& p) { return p.janela().findChild<QPlainTextEdit*>("txtObservacao")->toPlainText(); };
    Percurso(msgs, abrir)
        .percorrer({
            {"cmdLimpar", estado("box empty, nothing written",
                                 [=, this](Percurso& p) { return caixa(p).isEmpty() && observacao().isNull(); })},
            // "Ok" writes and stays open.
            {"cmdFechar", estado("written", [this](Percurso& p) {
                 const bool escrita = observacao() == QVariant("digitada") && p.janela().isVisible();
                 // The database outlives the window, so the written observation is cleared here.
                 // Otherwise the last row's "nothing written" check would read this row's write.
                 db().execute("UPDATE Declaracao SET dsObservacao = NULL");
                 return escrita;
             })},
            // "Fechar" closes without writing.
            {"cmdAjuda", e({fecha(), vale("nothing written", [this](Percurso&) { return observacao().isNull(); })})},
        });
}

TEST_F(BotoesDialogosDeclaracaoTest, ProtocoloAnterior) {
    // The dialog is built on this string, and the rows check that it still reads "123". Any row
    // that changed it fails.
    QString protocolo = "123";
    Percurso(msgs, [&protocolo] {
        auto* d = new frmNuProtocolo(protocolo);
        d->show();
        return d;
    }).percorrer({
        {"cmdOk", apos([](Percurso& p) { p.janela().findChild<QLineEdit*>("txtSenha")->clear(); },
                       e({mostra("A informação digitada não é um número!"),
                          vale("kept", [&](Percurso&) { return protocolo == "123"; })}))},
        {"cmdCancelar", e({fecha(), vale("kept", [&](Percurso&) { return protocolo == "123"; })})},
    });
}

// The compensation editor of a declaration with no compensation: the new
// row waits after Inserir; the rest waits for a row.
TEST_F(BotoesDialogosDeclaracaoTest, Compensacao) {
    // Gives the walked window as the compensation editor, so a check can read its insert flag.
    auto compensacao = [](Percurso& p) { return qobject_cast<frmDecCompensacao*>(&p.janela()); };
    Percurso(
        msgs,
        [] {
            auto* d = new frmDecCompensacao(nullptr);
            // The load of the fixture's declaration is checked before any button is pressed.
            EXPECT_TRUE(d->carregar(kDeclaracao, 1000));
            d->show();
            return d;
        },
        [](QWidget* d) {
            // Resetting the context before the delete drops whatever insert the cmdInserir row
            // left pending.
            qobject_cast<frmDecCompensacao*>(d)->ContextoEdicao = "INICIAL";
            delete d;
        })
        .percorrer({
            {"cmdInserir", estado("inserting", [=](Percurso& p) { return compensacao(p)->blnInserindo; })},
            {"cmdAlterar", desligado()},
            {"cmdExcluir", desligado()},
            {"cmdConfirmar", desligado()},
            {"cmdCancelar", desligado()},
            {"cmdFechar", fecha()},
            {"cmdAjuda", ajuda(TopicoAjuda::Compensacao)},
        });
}

}  // namespace
}  // namespace kvo
