/*
 * The editor's taxpayer area is tested inside the real main window. A new taxpayer saved through
 * Confirmar appears in the registry, and a change of service type asks before deleting fiscal
 * data. A database failure shows a critical message and keeps the edit, and the declaration's
 * options react to each choice. Each test stores its rows through the helpers and opens the editor
 * with a totals recorder whose calls read like "D 03/2010 SG". It then drives controls by object
 * name, having queued each expected message in msgs before the click that raises it.
 */
#include "core/rules/Documentos.h"
#include "app/mdiKvoContribuinte.h"
#include "declaration/ContribuintesDeclaracao.h"
#include "declaration/LinhasDeclaracao.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "declarationui/EditorNaPrincipal.h"
#include "platform/Protegido.h"
#include "support/JanelaTeste.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QPointer>
#include <QRadioButton>

namespace kvo {
namespace {

using namespace kvo::test;

// The same check digit is stored with the taxpayer in abrirComNota and typed into txtINM for the
// new taxpayer, so each INM carries its matching digit.
int digitoINM() { return CalcularDigitoINM(123456001); }

// The editor's taxpayer area, saved through the toolbar's Confirmar, inside
// the real main window.
class GravacaoContribuinteEditorTest : public EditorNaPrincipalTest {
protected:
    // Closes the main window, then resets the database error reporter to empty, then runs
    // DbTest::TearDown directly rather than EditorNaPrincipalTest::TearDown.
    void TearDown() override {
        fecharPrincipal();
        definirRelatorErroBanco({});
        DbTest::TearDown();
    }
    // Opens for the stored test taxpayer by default; an empty key, as in the first test, opens the
    // editor in insert mode.
    void abrir(int mes, int ano, const ChaveContribuinte& k = kContribuinteEditor) {
        w = abrirEditor(mes, ano, totais, k);
    }
    // A stored SG taxpayer with every required box filled and its
    // declaration of 03/2010 holding one issued invoice.
    void abrirComNota() {
        inserirContribuinte(db(), "SG",
                            {{"nuINMDigito", digitoINM()}, {"dsEndereco", "Rua A"}, {"nuEndereco", "1"},
                             {"dsBairro", "Centro"}, {"nuCEP", 40000123}, {"nuTelefone", "7133335555"}});
        inserirDeclaracaoEditor(db(), 3, 2010, "SG");
        // This "P" invoice drives the later checks: the type-change question, the Simples Nacional
        // warning and the refused "Sem Movimento".
        inserirLinha(db(), "NotaFiscalEmitida", kColunasContribuinte, chaveDe(kContribuinteEditor),
                     {{"aaRef", 2010}, {"mmRef", 3}, {"nuNotaFiscalEmit", 1}, {"cdTipoDocumento", 1},
                      {"stSituacaoNotaFiscal", "P"}});
        abrir(3, 2010);
    }
    // The table name is formatted straight into the SQL, so only constant names are passed.
    int linhas(const char* tabela) { return db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(tabela)).toInt(); }
    QComboBox* tipo() { return controle<QComboBox>(w, "cmbTipoServicoPrestado"); }

    TotaisAnotados totais;
};

TEST_F(GravacaoContribuinteEditorTest, NovoContribuinteGravadoApareceNoCadastro) {
    // No taxpayer is stored for this test, so the empty key leaves every box to be typed before
    // Confirmar.
    abrir(4, 2010, ChaveContribuinte{});
    ASSERT_TRUE(w->blnInserindoContribuinte);
    escolher(w, "cmbTipoServicoPrestado", "Serviços Gerais Tributados pelo ISS");
    digitar(w, "txtINM", DigitosINM(123456, 1, digitoINM()));
    digitar(w, "txtCNPJ", "11222333000181");
    digitar(w, "txtNomeRazaoSocial", "Nova Empresa");
    digitar(w, "txtEndereco", "Rua B");
    digitar(w, "txtNumero", "20");
    digitar(w, "txtBairro", "Centro");
    digitar(w, "txtCEP", "40000123");
    digitar(w, "txtTelefone", "7133334444");
    clicar(w, "optSimples_1");
    EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");

    clicar(w, "cmdConfirmar");

    // The registry lists the new taxpayer once, with CNPJ and INM in their display formats.
    Recordset cadastro = contribuintesDeclaracao(db());
    ASSERT_EQ(cadastro.recordCount(), 1);
    EXPECT_EQ(colunasContribuinte(cadastro),
              (QStringList{"11.222.333/0001-81", FormatarDocumento(QVariant(DigitosINM(123456, 1, digitoINM())), "INM"),
                           "Nova Empresa"}));
    EXPECT_TRUE(existeDeclaracao(db(), {kContribuinteEditor, {2010, 4}}));
    EXPECT_EQ(db().scalar("SELECT flOpcaoSimplesNacional FROM Declaracao"), "S");
    // The editor now shows the stored rows.
    EXPECT_FALSE(w->blnInserindoContribuinte);
    EXPECT_EQ(w->ContextoEdicao, "INICIAL");
    EXPECT_EQ(w->PnuINMBase, 123456);
    EXPECT_EQ(texto(w, "txtNomeRazaoSocial"), "Nova Empresa");
    EXPECT_FALSE(ligado(w, "txtCNPJ"));
    EXPECT_TRUE(ligado(w, "cmdAlterar"));
    // The totals are recorded twice for the new declaration of 04/2010.
    EXPECT_EQ(totais.chamadas, (QStringList{"D 04/2010 SG", "D 04/2010 SG"}));
}

TEST_F(GravacaoContribuinteEditorTest, MudancaDeTipoPerguntaEExcluiOuDeixaTudo) {
    abrirComNota();
    totais.chamadas.clear();
    const char* pergunta = "Existem dados fiscais cadastrados. Para alterar o Tipo de Serviço Prestado esses dados "
                           "serão excluídos. Deseja Continuar?";

    escolher(w, "cmbTipoServicoPrestado", "Educação");
    EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
    // Answered "Não", the type goes back to the first entry, the edit stays open and neither the
    // invoice nor the stored type "SG" changes.
    msgs.expect(QString::fromUtf8(pergunta), Resposta::Nao);
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(tipo()->currentIndex(), 0);
    EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
    EXPECT_EQ(linhas("NotaFiscalEmitida"), 1);
    EXPECT_EQ(db().scalar("SELECT stTipoServicoPrestado FROM Declaracao"), "SG");

    // Publicity: the Simples Nacional goes off with the choice. (An invoice
    // "P" is a warning for the Simples Nacional; the option stays.)
    msgs.expect("Existem Notas Fiscais Emitidas com Situações não habilitadas para o Simples Nacional. Para enviar "
                "essa declaração é preciso que as situações das Notas Fiscais dos documentos fiscais emitidos "
                "cadastrados sejam alteradas.");
    clicar(w, "optSimples_1");
    EXPECT_TRUE(controle<QRadioButton>(w, "optSimples_1")->isChecked());
    // Choosing publicity turns the Simples Nacional option to "Não" and disables its frame, even
    // though "Sim" was accepted a moment before.
    escolher(w, "cmbTipoServicoPrestado", "Publicidade e Propaganda");
    EXPECT_TRUE(controle<QRadioButton>(w, "optSimples_0")->isChecked());
    EXPECT_FALSE(ligado(w, "fraSimples"));
    msgs.expect(QString::fromUtf8(pergunta), Resposta::Sim);
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(linhas("NotaFiscalEmitida"), 0);
    EXPECT_EQ(db().scalar("SELECT stTipoServicoPrestado FROM Declaracao"), "PP");
    EXPECT_EQ(db().scalar("SELECT flOpcaoSimplesNacional FROM Declaracao"), "N");
    EXPECT_EQ(w->ContextoEdicao, "INICIAL");
    // The recorder sees the old type's totals and then the new type's, once each.
    EXPECT_EQ(totais.chamadas, (QStringList{"D 03/2010 SG", "D 03/2010 PP"}));
}

TEST_F(GravacaoContribuinteEditorTest, FalhaDoBancoMostraOErroENaoSaiDaEdicao) {
    abrirComNota();
    totais.chamadas.clear();
    substituir(w, "txtNomeRazaoSocial", "Outra");
    // Only the next statement matching this UPDATE fails; the stored name below stays as inserted,
    // so nothing of the save remains in the table.
    db().failNextMatching("UPDATE Declaracao SET flEnderecoDiferenteDecAnterior");
    msgs.expectContains("Injected failure");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
    EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
    EXPECT_EQ(texto(w, "txtNomeRazaoSocial"), "Outra");
    EXPECT_EQ(db().scalar("SELECT dsRazaoSocial FROM Contribuinte"), "Empresa Teste");
    EXPECT_TRUE(totais.chamadas.isEmpty());

    // A refused move keeps the edit too.
    substituir(w, "txtTelefone", "");
    msgs.expect("Existem dados alterados. Confirmar as alterações?", Resposta::Sim);
    msgs.expect("Campo Telefone é de preenchimento obrigatório.");
    // The move first asks to confirm the changed data; answered "Sim", the empty phone is refused
    // and the editor stays in the edit with the box still empty.
    w->MoverRegistro("PRO");
    EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
    EXPECT_EQ(texto(w, "txtTelefone"), "");

    // The withheld-ISS summary saves nothing and says nothing.
    w->AreaAtual = "FRARESUMOISSRETIDO";
    w->ConfirmarOperacao();
    EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
}

TEST_F(GravacaoContribuinteEditorTest, OpcoesDaDeclaracao) {
    abrirComNota();
    // An invoice "P" is movement: "Sim" goes back to "Não".
    msgs.expect("Impossível Alterar. Existem Notas Fiscais e/ou Cupons Fiscais Cadastrados que indicam uma "
                "Declaração com Movimento.");
    clicar(w, "optSemMovimento_1");
    EXPECT_TRUE(controle<QRadioButton>(w, "optSemMovimento_0")->isChecked());
    EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");

    // Rectifying: the protocol asked; cancelled, "Não" again; given, saved.
    ScriptedDialogs dialogos;
    // Scripted dialogs answer in order: this one for the first click on "Sim", which cancels and
    // puts "Não" back.
    dialogos.onDialog([](QDialog& d) {
        clicar(&d, "cmdCancelar");
        return d.result();
    });
    // The second click gets this one, which supplies the protocol "321" that is later saved with
    // the declaration.
    dialogos.onDialog([](QDialog& d) {
        substituir(&d, "txtSenha", "321");
        clicar(&d, "cmdOk");
        return d.result();
    });
    clicar(w, "optDeclaracaoRetificadora_1");
    EXPECT_TRUE(controle<QRadioButton>(w, "optDeclaracaoRetificadora_0")->isChecked());
    clicar(w, "optDeclaracaoRetificadora_1");
    EXPECT_EQ(w->FnuProtocoloAnterior, "321");

    // Not a provider: the electronic-invoice options read "Não", off.
    escolher(w, "cmbTipoServicoPrestado", "Não Prestador de Serviço");
    EXPECT_TRUE(controle<QRadioButton>(w, "optNFS_0")->isChecked());
    EXPECT_FALSE(ligado(w, "fraNFS"));
    escolher(w, "cmbTipoServicoPrestado", "Serviços Gerais Tributados pelo ISS");
    EXPECT_TRUE(ligado(w, "fraNFS"));

    clicar(w, "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao, "INICIAL");
    EXPECT_EQ(db().scalar("SELECT nuProtocolo FROM Declaracao"), "321");
    EXPECT_EQ(db().scalar("SELECT flRetificadora FROM Declaracao"), "S");
    EXPECT_TRUE(controle<QRadioButton>(w, "optDeclaracaoRetificadora_1")->isChecked());

    // Activities wait for the taxpayer to be saved; a delete outside an edit
    // of an unused activity goes at once.
    w->ContextoEdicao = "CONFIRMACAO";
    msgs.expect("É necessário Confirmar a operação antes de excluir as atividades.");
    clicar(w, "cmdExcluirAtividade");
    w->ContextoEdicao = "INICIAL";
}

}  // namespace
}  // namespace kvo
