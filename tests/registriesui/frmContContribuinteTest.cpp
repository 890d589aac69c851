/*
 * Tests the taxpayer registry window frmContContribuinte. Contribuinte and activity rows are
 * seeded directly with SQL, a window is opened, and its boxes are edited the way the user would.
 * Each test then checks the edit context (NEXCLUSAO, INICIAL or CONFIRMACAO), the messages and the
 * stored rows. The activity list is read through ListaAtividades. The CNAE picker dialog is
 * answered through ScriptedDialogs by escolherNoPicker. The tests cover insertion, the rules for
 * the principal activity, contact boxes locked by a saved declaration file, deletion, the order of
 * validations, rollback on a write failure and opening from the MDI main window.
 */
#include "core/rules/AtividadesContribuinte.h"
#include "core/rules/TipoServicoPrestado.h"
#include "app/mdiKvoContribuinte.h"
#include "platform/Protegido.h"
#include "registries/ui/ListaAtividades.h"
#include "registries/ui/frmContContribuinte.h"
#include "support/JanelaTeste.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace kvo {
namespace {

// The key holds, in order, the CNPJ/CPF base, branch and digit, then the INM base and branch. The
// INM check digit is not part of the key: armazenar writes 78 as a literal.
const ChaveContribuinte kChave{11222333, 1, 81, 123456, 789};  // INM 123.456/789-78
// This suffix is appended to the principal activity's line when the list is loaded from the
// database, as compared at the end of the first test.
const QString kPrincipalCarregada = QStringLiteral("\t - Atividade Principal");

class frmContContribuinteTest : public test::DbTest {
protected:
    // The window is destroyed before DbTest::TearDown runs, the same order as in the other
    // fixtures.
    void TearDown() override {
        w.reset();
        DbTest::TearDown();
    }
    void abrir() { w = std::make_unique<frmContContribuinte>(); }

    // T defaults to QWidget, which is enough for the isEnabled checks.
    template <class T = QWidget> T* c(const char* nome) { return test::controle<T>(w.get(), nome); }
    void clicar(const char* nome) { test::clicar(w.get(), nome); }
    // Replaces the box's text as the user's editing does (select all,
    // delete, insert), which an enabled box only takes.
    void escrever(const char* nome, const QString& texto) {
        auto* caixa = c<QLineEdit>(nome);
        // A disabled box is skipped silently. That is why the writes to locked contact boxes in
        // ContatosTravadosAposArquivoGravado leave the stored values unchanged.
        if (!caixa->isEnabled()) return;
        caixa->selectAll();
        caixa->del();
        caixa->insert(texto);
    }
    QString texto(const char* nome) { return test::texto(w.get(), nome); }
    // The list is read afresh through the ListaAtividades wrapper on every call.
    QStringList linhas() { return ListaAtividades(w->listaCNAE()).linhas(); }
    QString descricao(qint64 cd) {
        // The description is trimmed before it is compared with LinhaAtividade lines and with
        // message text.
        return db().scalar(QStringLiteral("SELECT dsAtividade FROM CNAE WHERE cdAtividade = ?"), {cd}).toString().trimmed();
    }

    // k.valores() supplies the five key parameters, followed by the name and the flag. The address
    // and contacts are fixed, the service type is 'ED' and the person type is 'J'. Passing "S" as
    // flagGravada locks the contact boxes.
    void armazenar(const ChaveContribuinte& k, const QString& nome, const QString& flagGravada = QStringLiteral("N")) {
        db().execute(QStringLiteral("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                                    "nuINMBase, nuINMFilial, nuINMDigito, dsRazaoSocial, stTipoPessoa, "
                                    "stTipoServicoPrestado, dsEndereco, nuEndereco, dsBairro, nuCEP, nuTelefone, "
                                    "dsEmail, nuFax, flExisteDeclaracaoGravada) VALUES (?, ?, ?, ?, ?, 78, ?, 'J', "
                                    "'ED', 'Rua A', '10', 'Centro', 1234000, '4833334444', 'a@b.c', '4833335555', ?)"),
                     k.valores() + Params{nome, flagGravada});
    }
    // Activities are attached to kChave only. A flag of "S" marks the principal and "N" any other.
    void armazenarAtividade(qint64 cd, const QString& flag) {
        db().execute(QStringLiteral("INSERT INTO AtividadeEconomicaContribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, "
                                    "nuCNPJCPFDigito, cdAtividade, flAtividadePrincipal, nuINMBase, nuINMFilial) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {kChave.nuCNPJCPFBase, kChave.nuCNPJCPFFilial, kChave.nuCNPJCPFDigito, cd, flag, kChave.nuINMBase,
                      kChave.nuINMFilial});
    }
    QStringList atividadesArmazenadas() {
        // The rows are sorted by code, so the "code=flag" comparisons do not depend on insertion
        // order.
        Recordset rs = db().query(QStringLiteral("SELECT cdAtividade, flAtividadePrincipal FROM "
                                                 "AtividadeEconomicaContribuinte ORDER BY cdAtividade"));
        QStringList r;
        for (; !rs.eof(); rs.moveNext())
            r << QString::number(rs.integer("cdAtividade")) + "=" + rs.text("flAtividadePrincipal");
        return r;
    }
    // Fills every required box of a new taxpayer.
    void preencherNovo() {
        clicar("cmdInserir");
        // Index 0 of the service type is stored as "SG", and the quoted name is stored without its
        // quotes (see the first test).
        c<QComboBox>("cmbTipoServicoPrestado")->setCurrentIndex(0);
        escrever("txtINM", "12345678978");
        escrever("txtCNPJ", "11222333000181");
        escrever("txtNomeRazaoSocial", "Escola \"Nova\" Ltda");
        escrever("txtEndereco", "Rua B");
        escrever("txtNumero", "20");
        escrever("txtBairro", "Centro");
        escrever("txtCEP", "88010-400");
        escrever("txtTelefone", "4830001111");
    }
    // The picker, when it opens, checks these activities and presses OK.
    void escolherNoPicker(test::ScriptedDialogs& dialogos, QList<qint64> codigos) {
        // The callback checks every list item whose text contains the formatted code, then presses
        // OK. An empty list presses OK with nothing checked.
        dialogos.onDialog([codigos](QDialog& d) {
            auto* arvore = d.findChild<QListWidget*>("lstCNAE");
            for (int i = 0; i < arvore->count(); ++i)
                for (qint64 cd : codigos)
                    if (arvore->item(i)->text().contains(FormatarCodigoAtividade(cd)))
                        arvore->item(i)->setCheckState(Qt::Checked);
            d.findChild<QPushButton*>("cmdOk")->click();
            return d.result();
        });
    }

    std::unique_ptr<frmContContribuinte> w;
};

TEST_F(frmContContribuinteTest, InsereComDuasAtividadesUmaPrincipal) {
    abrir();
    EXPECT_EQ(w->windowTitle(), "Cadastro de Contribuinte");
    // With the table empty, the window opens in NEXCLUSAO.
    EXPECT_EQ(w->ContextoEdicao(), "NEXCLUSAO");
    preencherNovo();
    // Before the new record is confirmed, both activity buttons refuse with a warning.
    msgs.expect("É necessário Confirmar a operação antes de inserir as atividades.");
    clicar("cmdPsqCNAE");
    msgs.expect("É necessário Confirmar a operação antes de alterar as atividades.");
    clicar("cmdAtividadePrincipal");
    EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
    clicar("cmdConfirmar");
    ASSERT_EQ(w->ContextoEdicao(), "INICIAL");
    Recordset rs = db().query("SELECT * FROM Contribuinte");
    ASSERT_EQ(rs.recordCount(), 1);
    // "12345678978" is stored as 123456/789/78. The CEP "88010-400" becomes 88010400, and the
    // habilitation date stays null because its box was left empty.
    EXPECT_EQ(rs.integer("nuINMBase"), 123456);
    EXPECT_EQ(rs.integer("nuINMFilial"), 789);
    EXPECT_EQ(rs.integer("nuINMDigito"), 78);
    EXPECT_EQ(rs.integer("nuCNPJCPFDigito"), 81);
    EXPECT_EQ(rs.text("stTipoPessoa"), "J");
    EXPECT_EQ(rs.text("stTipoServicoPrestado"), "SG");
    EXPECT_EQ(rs.text("flExisteDeclaracaoGravada"), "N");
    EXPECT_EQ(rs.text("dsRazaoSocial"), "Escola Nova Ltda");
    EXPECT_EQ(rs.integer("nuCEP"), 88010400);
    EXPECT_TRUE(rs.isNull("dthabilitadoNFS"));
    EXPECT_TRUE(atividadesArmazenadas().isEmpty());
    EXPECT_EQ(texto("txtINM"), "123.456/789-78");
    EXPECT_EQ(texto("txtCEP"), "88.010-400");

    test::ScriptedDialogs dialogos;
    escolherNoPicker(dialogos, {8512100, 8513900});
    // The picker adds two lines and sets FstAtualizaCNAE. It also enters CONFIRMACAO, but nothing
    // is stored until Confirmar.
    clicar("cmdPsqCNAE");
    EXPECT_TRUE(w->FstAtualizaCNAE);
    EXPECT_EQ(w->ContextoEdicao(), "CONFIRMACAO");
    ASSERT_EQ(linhas().size(), 2);
    msgs.expect("É obrigatório informar a principal atividade prestada. Selecione a atividade e clique no botão "
                "'Atividade Principal'.");
    // Confirming with no principal is refused. Row 1 (8513900) is then made principal, and only
    // after that is the save accepted, which clears the flag.
    clicar("cmdConfirmar");
    w->listaCNAE()->setCurrentRow(1);
    clicar("cmdAtividadePrincipal");
    clicar("cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao(), "INICIAL");
    EXPECT_FALSE(w->FstAtualizaCNAE);
    EXPECT_EQ(atividadesArmazenadas(), QStringList({"8512100=N", "8513900=S"}));
    EXPECT_EQ(linhas(), QStringList({LinhaAtividade(8512100, descricao(8512100)),
                                     LinhaAtividade(8513900, descricao(8513900)) + kPrincipalCarregada}));

    // A new taxpayer survives a restart.
    w.reset();
    reabrir();
    abrir();
    EXPECT_EQ(texto("txtNomeRazaoSocial"), "Escola Nova Ltda");
    EXPECT_EQ(linhas().size(), 2);
}

// Lines added by the picker and not saved yet survive a second OK that adds
// nothing: Confirmar stores them.
TEST_F(frmContContribuinteTest, PickerReabertoSemEscolhaMantemAsLinhasNaoGravadas) {
    armazenar(kChave, "Escola");
    abrir();
    test::ScriptedDialogs dialogos;
    escolherNoPicker(dialogos, {8512100, 8513900});
    clicar("cmdPsqCNAE");
    ASSERT_EQ(linhas().size(), 2);
    // A second picker run with nothing checked keeps the unsaved lines and leaves the flag set.
    escolherNoPicker(dialogos, {});
    clicar("cmdPsqCNAE");
    EXPECT_TRUE(w->FstAtualizaCNAE);
    w->listaCNAE()->setCurrentRow(0);
    clicar("cmdAtividadePrincipal");
    clicar("cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao(), "INICIAL");
    // Row 0 is 8512100, so it is stored as "S".
    EXPECT_EQ(atividadesArmazenadas(), QStringList({"8512100=S", "8513900=N"}));
}

TEST_F(frmContContribuinteTest, AlteraSemTocarNaChaveEMoveAPrincipal) {
    armazenar(kChave, "Antiga");
    armazenarAtividade(8512100, "S");
    armazenarAtividade(8513900, "N");
    abrir();
    EXPECT_EQ(w->ContextoEdicao(), "INICIAL");
    // The stored "ED" is shown as "Educação". The INM box is disabled on an existing record, and
    // the warning is hidden because the seeded flag is "N".
    EXPECT_EQ(c<QComboBox>("cmbTipoServicoPrestado")->currentText(), "Educação");
    EXPECT_FALSE(c("txtINM")->isEnabled());
    EXPECT_FALSE(c<QLabel>("lblAvisoAlteracaoEndereco")->isVisibleTo(w.get()));
    escrever("txtNomeRazaoSocial", "Nova Razão");
    // Editing a text box alone moves the window to CONFIRMACAO.
    EXPECT_EQ(w->ContextoEdicao(), "CONFIRMACAO");
    // A cleared fax is stored as an empty string.
    escrever("txtFax", "");
    w->listaCNAE()->setCurrentRow(1);
    // Moving the principal from row 0 to row 1 swaps the two stored flags.
    clicar("cmdAtividadePrincipal");
    clicar("cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao(), "INICIAL");
    Recordset rs = db().query("SELECT * FROM Contribuinte");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("dsRazaoSocial"), "Nova Razão");
    EXPECT_EQ(rs.text("nuFax"), "");
    EXPECT_EQ(rs.integer("nuINMBase"), 123456);
    EXPECT_EQ(rs.text("stTipoServicoPrestado"), "ED");
    EXPECT_EQ(atividadesArmazenadas(), QStringList({"8512100=N", "8513900=S"}));
}

// The registry lists the service types in the editor's order, with its own
// caption of the financial institutions.
TEST_F(frmContContribuinteTest, ListasDoCadastroComAsLegendasDoCadastro) {
    abrir();
    QComboBox* tipos = c<QComboBox>("cmbTipoServicoPrestado");
    // The combo mirrors kListaCadastro item by item. Items 3 and 4 are also checked against
    // literal text.
    ASSERT_EQ(tipos->count(), int(std::size(TipoServicoPrestado::kListaCadastro)));
    for (int i = 0; i < tipos->count(); ++i)
        EXPECT_EQ(tipos->itemText(i), QString::fromUtf8(TipoServicoPrestado::kListaCadastro[i].legenda)) << i;
    EXPECT_EQ(tipos->itemText(3), "Instituição Financeira, Adm. Cartão Crédito e Consórcio");
    EXPECT_EQ(tipos->itemText(4), "Educação");
    QComboBox* situacao = c<QComboBox>("cmbSituacaoDeclarante");
    EXPECT_EQ(situacao->count(), 2);
    EXPECT_EQ(situacao->itemText(0), "Pessoa Jurídica com Estabelecimento em Orvalina");
    EXPECT_EQ(situacao->itemText(1), "Pessoa Jurídica com Estabelecimento em outros Municípios");
}

TEST_F(frmContContribuinteTest, ContatosTravadosAposArquivoGravado) {
    armazenar(kChave, "Travada", "S");
    abrir();
    // With the flag "S", these four boxes and the address frame are disabled. escrever skips them,
    // so only the name changes on save, and the flag stays "S".
    for (const char* nome : {"txtEndereco", "txtEmail", "txtTelefone", "txtFax"})
        EXPECT_FALSE(c(nome)->isEnabled()) << nome;
    EXPECT_FALSE(c<QGroupBox>("fraEndereco")->isEnabled());
    EXPECT_TRUE(c<QLabel>("lblAvisoAlteracaoEndereco")->isVisibleTo(w.get()));
    EXPECT_EQ(c<QLabel>("lblAvisoAlteracaoEndereco")->text(),
              "* Os dados de endereço do Contribuinte devem ser alterados pela tela de Declaração.");
    EXPECT_TRUE(c("txtNomeRazaoSocial")->isEnabled());
    escrever("txtNomeRazaoSocial", "Outra");
    escrever("txtEndereco", "Rua Mudada");
    escrever("txtEmail", "x@y.z");
    escrever("txtTelefone", "1111");
    escrever("txtFax", "2222");
    clicar("cmdConfirmar");
    Recordset rs = db().query("SELECT * FROM Contribuinte");
    EXPECT_EQ(rs.text("dsRazaoSocial"), "Outra");
    EXPECT_EQ(rs.text("dsEndereco"), "Rua A");
    EXPECT_EQ(rs.text("dsEmail"), "a@b.c");
    EXPECT_EQ(rs.text("nuTelefone"), "4833334444");
    EXPECT_EQ(rs.text("nuFax"), "4833335555");
    EXPECT_EQ(rs.text("flExisteDeclaracaoGravada"), "S");

    // Inserir unlocks the address of the empty form.
    clicar("cmdInserir");
    // On Inserir the address frame is enabled again, the warning is hidden and the activity list
    // is empty.
    EXPECT_TRUE(c<QGroupBox>("fraEndereco")->isEnabled());
    EXPECT_FALSE(c<QLabel>("lblAvisoAlteracaoEndereco")->isVisibleTo(w.get()));
    EXPECT_TRUE(linhas().isEmpty());
}

TEST_F(frmContContribuinteTest, ExclusaoRecusadaComDeclaracaoEApagaAtividadesSemEla) {
    // A second taxpayer with another CNPJ but the same INM base and branch. Its activity is
    // inserted inline because armazenarAtividade only writes for kChave.
    const ChaveContribuinte outro{12345678, 1, 95, 123456, 789};
    armazenar(kChave, "Com declaração");
    armazenar(outro, "Sem declaração");
    armazenarAtividade(8512100, "S");
    db().execute("INSERT INTO AtividadeEconomicaContribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                 "cdAtividade, flAtividadePrincipal, nuINMBase, nuINMFilial) VALUES (12345678, 1, 95, 8513900, 'S', "
                 "123456, 789)");
    // The declaration belongs to kChave alone, so only that taxpayer's deletion is refused.
    db().execute("INSERT INTO Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, "
                 "nuINMFilial) VALUES (?, ?, ?, 2024, 3, ?, ?)",
                 kChave.valores());
    abrir();
    ASSERT_EQ(texto("txtNomeRazaoSocial"), "Com declaração");
    msgs.expect("Não é possível excluir Contribuinte. Existe pelo menos uma declaração associada a este contribuinte.");
    clicar("cmdExcluir");
    EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Contribuinte").toInt(), 2);

    // cmdUlt moves to the last record, "Sem declaração".
    clicar("cmdUlt");
    ASSERT_EQ(texto("txtNomeRazaoSocial"), "Sem declaração");
    // Answering Nao keeps the row. Answering Sim deletes the taxpayer together with its activity
    // 8513900, and the window falls back to the remaining record.
    msgs.expect("Deseja Excluir o registro selecionado?", Resposta::Nao);
    clicar("cmdExcluir");
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Contribuinte").toInt(), 2);
    msgs.expect("Deseja Excluir o registro selecionado?", Resposta::Sim);
    clicar("cmdExcluir");
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Contribuinte").toInt(), 1);
    EXPECT_EQ(atividadesArmazenadas(), QStringList({"8512100=S"}));
    EXPECT_EQ(texto("txtNomeRazaoSocial"), "Com declaração");
}

TEST_F(frmContContribuinteTest, MensagensDeValidacaoNaOrdem) {
    armazenar(kChave, "Existente");
    abrir();
    // The cases follow the order in which the window checks fields. Each one starts from
    // preencherNovo with the CNPJ set to 12345678000195, so only the case's box is wrong. The
    // 11222333000181 case collides with "Existente". 30/09/2009 is refused while 01/10/2009 is
    // accepted later, 31/02/2010 is not a real date, and a name made only of spaces counts as
    // empty.
    const struct {
        const char* caixa;
        const char* valor;
        const char* mensagem;
    } casos[] = {
        {"txtINM", "", "Campo INM é de preenchimento obrigatório."},
        {"txtINM", "12345678977", "INM inválido."},
        {"txtCNPJ", "", "Campo CPF/CNPJ é de preenchimento obrigatório."},
        {"txtCNPJ", "11222333000182", "CNPJ inválido."},
        {"txtCNPJ", "11222333000181", "Impossível Inserir Contribuinte. Já Existe Contribuinte com INM e CNPJ informados."},
        {"txtdthabilitado", "30/09/2009", "Data de habilitação inválida."},
        {"txtdthabilitado", "31/02/2010", "Data de habilitação inválida."},
        {"txtNomeRazaoSocial", "   ", "Campo Nome ou Razão Social do Declarante é de preenchimento obrigatório."},
        {"txtEndereco", "", "Campo Rua, Avenida, Praça... é de preenchimento obrigatório."},
        {"txtNumero", "", "Campo Número é de preenchimento obrigatório."},
        {"txtBairro", "", "Campo Bairro é de preenchimento obrigatório."},
        {"txtCEP", "", "Campo CEP é de preenchimento obrigatório."},
        {"txtTelefone", "", "Campo Telefone é de preenchimento obrigatório."},
    };
    for (const auto& caso : casos) {
        preencherNovo();
        escrever("txtCNPJ", "12345678000195");
        escrever(caso.caixa, QString::fromUtf8(caso.valor));
        msgs.expect(QString::fromUtf8(caso.mensagem));
        clicar("cmdConfirmar");
        EXPECT_EQ(w->ContextoEdicao(), "CONFIRMACAO") << caso.mensagem;
        EXPECT_TRUE(w->inserindo());
        clicar("cmdCancelar");
    }
    clicar("cmdInserir");
    // With every box empty, the service-type message comes first, so that check runs before the
    // INM check.
    msgs.expect("Campo Tipo de Serviço Prestado é de preenchimento obrigatório.");
    clicar("cmdConfirmar");
    // Same INM and CNPJ base and branch with other check digits: still refused.
    preencherNovo();
    escrever("txtINM", "12345678978");
    escrever("txtCNPJ", "11222333000181");
    // A date the window accepts, so validation reaches the duplicate check.
    escrever("txtdthabilitado", "01/10/2009");
    msgs.expect("Impossível Inserir Contribuinte. Já Existe Contribuinte com INM e CNPJ informados.");
    clicar("cmdConfirmar");
    clicar("cmdCancelar");
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Contribuinte").toInt(), 1);
    // Closing with a pending edit is refused.
    clicar("cmdAlterar");
    msgs.expect("Confirme ou Cancele a Operação.");
    // close() returns false while an Alterar is pending.
    EXPECT_FALSE(w->close());
}

TEST_F(frmContContribuinteTest, BotoesDeAtividade) {
    armazenar(kChave, "Com atividades");
    armazenarAtividade(8512100, "S");
    armazenarAtividade(6201500, "N");  // inactive, replaced by 6201501
    armazenarAtividade(8513900, "N");
    abrir();
    ASSERT_EQ(linhas().size(), 3);
    // Principal on an inactive line: refused, checks cleared.
    w->listaCNAE()->item(0)->setCheckState(Qt::Checked);
    w->listaCNAE()->setCurrentRow(0);
    msgs.expect("Atividade selecionada Inativa (CNAE 1.1). Existe uma Atividade Econômica Substituta (CNAE 2.0): "
                "6201501. Verifique se está cadastrada no cadastro de contribuinte.");
    clicar("cmdAtividadePrincipal");
    // The refusal clears every check, and the window stays in INICIAL.
    EXPECT_EQ(ListaAtividades(w->listaCNAE()).estado().quantidadeMarcadas(), 0);
    EXPECT_EQ(w->ContextoEdicao(), "INICIAL");
    // Two checked rows are refused, whichever one is current.
    w->listaCNAE()->item(0)->setCheckState(Qt::Checked);
    w->listaCNAE()->item(1)->setCheckState(Qt::Checked);
    msgs.expect("Somente uma Atividade deve ser selecionada como Atividade Principal.");
    clicar("cmdAtividadePrincipal");

    // Removal: an activity an invoice uses (any taxpayer) is refused.
    const ChaveContribuinte outro{12345678, 1, 95, 1, 1};
    armazenar(outro, "Outro");
    db().execute("INSERT INTO Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, "
                 "nuINMFilial) VALUES (12345678, 1, 95, 2024, 3, 1, 1)");
    db().execute("INSERT INTO NotaFiscalEmitida (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, "
                 "nuINMBase, nuINMFilial, cdAtividade) VALUES (12345678, 1, 95, 2024, 3, 1, 1, 8512100)");
    msgs.expect("Impossível Excluir Atividade. Existem notas fiscais relacionadas à atividade 8512-1/00 - " +
                descricao(8512100) + ".");
    clicar("cmdExcluirAtividade");
    EXPECT_EQ(atividadesArmazenadas().size(), 3);
    // With only row 0 (6201500) checked, removal succeeds and is stored at once while the window
    // stays in INICIAL.
    ListaAtividades(w->listaCNAE()).DesmarcarAtividades();
    w->listaCNAE()->item(0)->setCheckState(Qt::Checked);
    clicar("cmdExcluirAtividade");
    EXPECT_EQ(atividadesArmazenadas(), QStringList({"8512100=S", "8513900=N"}));
    EXPECT_EQ(linhas().size(), 2);
    EXPECT_EQ(w->ContextoEdicao(), "INICIAL");
    clicar("cmdAlterar");
    // During an Alterar, removing activities is refused until the edit is confirmed.
    msgs.expect("É necessário Confirmar a operação antes de excluir as atividades.");
    clicar("cmdExcluirAtividade");
}

TEST_F(frmContContribuinteTest, FalhaNaGravacaoDasAtividadesNaoDeixaOContribuinteMeioGravado) {
    armazenar(kChave, "Antiga");
    armazenarAtividade(8512100, "S");
    abrir();
    escrever("txtNomeRazaoSocial", "Nova");
    // Only the next activity UPDATE fails, and the message must contain the injected code. The
    // taxpayer row keeps "Antiga" and no transaction is left open. Because the failure happens
    // once, the second Confirmar stores "Nova".
    db().failNextMatching(QStringLiteral("^UPDATE AtividadeEconomicaContribuinte"), 3051);
    msgs.expectContains("3051");
    clicar("cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao(), "CONFIRMACAO");
    EXPECT_EQ(db().scalar("SELECT dsRazaoSocial FROM Contribuinte").toString(), "Antiga");
    EXPECT_EQ(db().transactionDepth(), 0);
    clicar("cmdConfirmar");
    EXPECT_EQ(db().scalar("SELECT dsRazaoSocial FROM Contribuinte").toString(), "Nova");
}

TEST_F(frmContContribuinteTest, MenuEBotaoDaJanelaPrincipalAbremOCadastro) {
    // The main window is created with new and deleted by hand at the end.
    auto* principal = new mdiKvoContribuinte;
    principal->show();
    principal->findChild<QAction*>("mnuCadContribuinte")->trigger();
    auto* sub = principal->areaMdi()->subWindowList().value(0);
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(principal->findChild<frmContContribuinte*>("frmContContribuinte"), nullptr);
    // After the menu opened the registry, the toolbar button adds no second subwindow.
    principal->findChild<QToolButton*>("cmdNovoAlteraContribuinte")->click();
    EXPECT_EQ(principal->areaMdi()->subWindowList().size(), 1);
    delete principal;
    definirRelatorErroBanco({});
}

}  // namespace
}  // namespace kvo
