/*
 * Drives the declared-service area of the editor inside the main window the way a user would, then
 * checks the screen, the message boxes and the database rows. The fixture builds a taxpayer, a
 * declaration for 05/2009, an activity and any given services linked to that declaration, then
 * opens the editor on its service area. The tests check inserting a service, validating the client
 * document, the rate rules per service kind, refusing the deduction map and the import while an
 * edit is pending, and deleting a service or the whole declaration. The shared state is the list
 * of recorded totals calls and the service keys in insertion order.
 */
#include "app/mdiKvoContribuinte.h"
#include "declaration/AberturaMapaDeducao.h"
#include "declaration/LinhasDeclaracao.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "declarationui/EditorNaPrincipal.h"
#include "platform/Protegido.h"
#include "platform/Services.h"
#include "support/JanelaTeste.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <string>

namespace kvo {
namespace {

using namespace kvo::test;

// The declared-service area and the deletes, through the real editor inside
// the real main window.
class ServicoDeclaradoEditorTest : public EditorNaPrincipalTest {
protected:
    void TearDown() override {
        // Closes the main window before clearing the hooks, so nothing still open can call a hook
        // that is being reset. The deduction-map hook must be cleared because one test installs a
        // lambda that captures a local list by reference, which would dangle in later tests.
        fecharPrincipal();
        definirAberturaMapaDeducao({});
        definirRelatorErroBanco({});
        DbTest::TearDown();
    }
    // A construction declaration of 05/2009 on its service area.
    void abrirServicos(const QList<QVariantMap>& servicos = {}) {
        // The taxpayer kind "CC" and activity 4120400 make this a construction declaration, which
        // the construction kind list and the construction rate rules below depend on.
        inserirContribuinte(db(), "CC");
        declaracao = inserirDeclaracaoEditor(db(), 5, 2009, "CC");
        inserirAtividade(db(), 4120400);
        // Keys are appended in the same order as the services are given, so sq[i] belongs to
        // servicos[i]. The tests rely on this when they look up which case is on screen.
        for (const QVariantMap& s : servicos) sq << inserirServico(db(), s, {declaracao});
        // The totals recorder is passed in here, so every totals call the editor makes from now on
        // is appended to totais.chamadas for the tests to compare.
        w = abrirEditor(5, 2009, totais);
        clicar(w, "cmdDadosFiscais");
        clicar(w, "cmdServico");
        // A fatal assertion inside a void helper only returns from the helper. The calling test
        // keeps running, but its own failures will then follow from this one.
        ASSERT_EQ(w->AreaAtual, "FRADADOSFISCAISSERVICO");
    }
    // The table name is pasted into the SQL text, so only literal table names are passed in. The
    // count comes back as a scalar converted to int.
    int linhas(const char* tabela) { return db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(tabela)).toInt(); }
    // The label holds the on-screen service's sqServico as text. Tests compare it with a database
    // scalar or turn it back into a key to find its index in sq.
    QString servicoNaTela() { return controle<QLabel>(w, "lblNuServico")->text(); }

    // Records each totals call as a string, such as "S" or "D 05/2009 CC", in call order.
    TotaisAnotados totais;
    ChaveDeclaracao declaracao;
    QList<qint64> sq;
};

// A publicity declaration shows its kind list where a construction one shows
// its own: under the caption "Tipo de Serviço:".
TEST_F(ServicoDeclaradoEditorTest, ListaDeTipoDePublicidadeFicaSobALegenda) {
    // Builds a publicity declaration by hand instead of using abrirServicos, because that helper
    // always creates a construction one.
    inserirContribuinte(db(), "PP");
    declaracao = inserirDeclaracaoEditor(db(), 5, 2009, "PP");
    inserirAtividade(db(), 7311400);
    inserirServico(db(), {{"stTipoServico", "PP"}, {"dsServico", "Campanha"}}, {declaracao});
    w = abrirEditor(5, 2009, totais);
    clicar(w, "cmdDadosFiscais");
    clicar(w, "cmdServico");
    // Lets pending show and layout events run, so that visibility and positions are final before
    // they are measured.
    QCoreApplication::processEvents();
    auto* lista = controle<QComboBox>(w, "cmbTipoServicoPProp");
    ASSERT_TRUE(lista->isVisible());
    EXPECT_FALSE(controle<QComboBox>(w, "cmbTipoServicoCCivil")->isVisible());
    QLabel* legenda = nullptr;
    // Looks the caption up by its text, since it is found with no object name. If several labels
    // match, the last one wins.
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->text() == "Tipo de Serviço:") legenda = l;
    ASSERT_TRUE(legenda);
    const QPoint lista0 = lista->mapTo(w, QPoint(0, 0));
    const QPoint legenda0 = legenda->mapTo(w, QPoint(0, 0));
    // Both widgets are mapped into the window's coordinates, so equal x means the list lines up
    // under the caption's left edge.
    EXPECT_EQ(lista0.x(), legenda0.x());
    // The next row, not two rows down: above the description's caption.
    EXPECT_GT(lista0.y(), legenda0.y());
    EXPECT_LT(lista0.y(), controle<QLineEdit>(w, "tsvDescServico")->mapTo(w, QPoint(0, 0)).y());
    // The vertical gap between the caption's bottom and the list's top must be smaller than one
    // list height, which rules out an empty row between them.
    EXPECT_LT(lista0.y() - (legenda0.y() + legenda->height()), lista->height());
}

TEST_F(ServicoDeclaradoEditorTest, ConcretagemInseridaPeloUsuario) {
    // Starts with no services, so the new service is the only row the counts below can see.
    abrirServicos();
    clicar(w, "cmdInserir");
    EXPECT_TRUE(w->blnInserindoServico);
    // While an insert is pending, the import button stays off.
    EXPECT_FALSE(ligado(w, "cmdImportarDocumentoServico"));
    // Picking "Concretagem" moves the editor straight to confirmation. It fills in the
    // description, turns off the start date and the client document boxes, and sets the material
    // deduction to "Não Aplicável".
    escolher(w, "cmbTipoServicoCCivil", "Concretagem");
    EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
    EXPECT_EQ(texto(w, "tsvDescServico"), "Concretagem");
    EXPECT_FALSE(ligado(w, "txtInicio"));
    EXPECT_FALSE(ligado(w, "txtnuCNPJCPF"));
    EXPECT_EQ(controle<QComboBox>(w, "cmbDeducaoMaterial")->currentText(), "Não Aplicável");

    // The rate is refused until it is 2% or 5%.
    controle<QComboBox>(w, "cmbAliquotaServico")->setEditText("3");
    msgs.expect("(%) Alíquota para serviço de Concretagem permite apenas os valores de 2% e 5%.");
    // The refused confirmation keeps the editor in CONFIRMACAO and writes no row, so the user can
    // correct the rate in place.
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
    EXPECT_EQ(linhas("ServicoPrestado"), 0);

    // "2,0" is accepted: the comma is the decimal separator, and 2 is one of the two rates allowed
    // for this kind.
    controle<QComboBox>(w, "cmbAliquotaServico")->setEditText("2,0");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao, "INICIAL");
    EXPECT_FALSE(w->blnInserindoServico);
    ASSERT_EQ(linhas("ServicoPrestado"), 1);
    // The kind chosen as "Concretagem" is stored under the code "RF", not under its caption.
    EXPECT_EQ(db().scalar("SELECT stTipoServico FROM ServicoPrestado"), "RF");
    EXPECT_EQ(servicoNaTela(), db().scalar("SELECT sqServico FROM ServicoPrestado").toString());
    EXPECT_TRUE(ligado(w, "cmdImportarDocumentoServico"));
    // Only the last two totals calls are compared: first the service call, then the declaration
    // call for 05/2009 of kind CC.
    EXPECT_EQ(totais.chamadas.mid(totais.chamadas.size() - 2), (QStringList{"S", "D 05/2009 CC"}));
}

TEST_F(ServicoDeclaradoEditorTest, DocumentoDoClienteNaoPrendeOUsuario) {
    abrirServicos();
    // Focus-out handling needs real focus changes, which only happen once the main window is the
    // active one.
    principal->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(principal));
    clicar(w, "cmdInserir");
    escolher(w, "cmbTipoServicoCCivil", "Construção Civil e Reforma em Orvalina");
    auto* documento = controle<QLineEdit>(w, "txtnuCNPJCPF");
    documento->setFocus();
    // Three digits are neither a CPF nor a CNPJ, so leaving the box must be refused.
    QTest::keyClicks(documento, "123");
    // Leaving for another box: refused, and the focus comes back.
    msgs.expect("CNPJ/CPF do Cliente inválido.");
    controle<QLineEdit>(w, "txtInicio")->setFocus();
    QCoreApplication::processEvents();
    // The refusal puts the focus back into the document box instead of letting it move on.
    EXPECT_EQ(QApplication::focusWidget(), documento);
    // Leaving for Cancelar says nothing, and Cancelar ends the edit.
    controle<QWidget>(w, "cmdCancelar")->setFocus();
    clicar(w, "cmdCancelar");
    // Cancelling an insert lands in NEXCLUSAO, not in INICIAL.
    EXPECT_EQ(w->ContextoEdicao, "NEXCLUSAO");
    EXPECT_FALSE(w->blnInserindoServico);

    // A valid CNPJ takes its mask.
    clicar(w, "cmdInserir");
    escolher(w, "cmbTipoServicoCCivil", "Construção Civil e Reforma em Orvalina");
    documento->setFocus();
    QTest::keyClicks(documento, "11444777000161");
    controle<QLineEdit>(w, "txtInicio")->setFocus();
    // Once focus leaves the box, the fourteen digits 11444777000161 are formatted as
    // 11.444.777/0001-61.
    EXPECT_EQ(documento->text(), "11.444.777/0001-61");
    // Cancels the edit so the fixture does not tear down with an insert still pending.
    clicar(w, "cmdCancelar");
}

TEST_F(ServicoDeclaradoEditorTest, MapaEImportacaoRecusamDuranteEdicaoEVoltamAoMesmoServico) {
    abrirServicos({{{"stTipoServico", "CS"}, {"stTipoDeducaoMaterial", "M"}, {"dsServico", "Primeira"}},
                   {{"stTipoServico", "CS"}, {"stTipoDeducaoMaterial", "M"}, {"dsServico", "Segunda"},
                    {"nmRazaoSocialCliente", "Cliente"}, {"nuCNPJCPFBaseCliente", 11444777},
                    {"nuCNPJCPFFilialCliente", 1}, {"nuCNPJCPFDigitoCliente", 61}}});
    // Moves to the last service, which is "Segunda", whose key is sq[1].
    clicar(w, "cmdUlt");
    EXPECT_EQ(texto(w, "tsvDescServico"), "Segunda");

    // With no opener installed, the map button only reports that the map is not available.
    msgs.expect("O Mapa de Deduções ainda não está disponível nesta versão do programa.");
    clicar(w, "cmdMapaDeducao");
    QList<ArgumentosMapaDeducao> mapas;
    definirAberturaMapaDeducao([&](const ArgumentosMapaDeducao& a) { mapas << a; });
    // With the capturing opener installed, exactly one call must arrive, carrying the on-screen
    // service's data.
    clicar(w, "cmdMapaDeducao");
    ASSERT_EQ(mapas.size(), 1);
    EXPECT_EQ(mapas[0].PnuServico, sq[1]);
    EXPECT_EQ(mapas[0].PdsServico, "Segunda");
    EXPECT_EQ(mapas[0].PtpDeducao, "CC");
    // The client document is rebuilt from its stored parts (base 11444777, branch 1, digits 61)
    // and arrives masked.
    EXPECT_EQ(mapas[0].PnuCNPJCPFCliente, "11.444.777/0001-61");
    EXPECT_EQ(mapas[0].PnuMes, 5);

    // The import, closed by the user, returns to the same service.
    ScriptedDialogs dialogos;
    int importacoes = 0;
    // Closes each dialog the import opens with Rejected and counts how many were opened, so the
    // test knows whether the import started.
    dialogos.onDialog([&](QDialog& d) {
        ++importacoes;
        d.done(QDialog::Rejected);
        return int(QDialog::Rejected);
    });
    clicar(w, "cmdImportarDocumentoServico");
    EXPECT_EQ(importacoes, 1);
    // Closing the import leaves the same service on screen rather than moving to another one.
    EXPECT_EQ(texto(w, "tsvDescServico"), "Segunda");

    // Changing the description starts an edit. Both buttons below must then refuse with their own
    // message, and neither the import nor the map may open.
    substituir(w, "tsvDescServico", "Mudou");
    msgs.expect("Confirme ou Cancele a operação.");
    clicar(w, "cmdMapaDeducao");
    msgs.expect("Confirme ou cancele a operação antes de importar os documentos.");
    clicar(w, "cmdImportarDocumentoServico");
    EXPECT_EQ(texto(w, "tsvDescServico"), "Mudou");
    EXPECT_EQ(importacoes, 1);
    EXPECT_EQ(mapas.size(), 1);
    // Discards the pending description change before teardown.
    clicar(w, "cmdCancelar");
}

// A construction service of another municipality takes any rate the files
// carry (four digits, two of them decimals): 100 % and more, or a third
// decimal, is refused and nothing stored.
TEST_F(ServicoDeclaradoEditorTest, AliquotaDeOutroMunicipioCabeNosArquivos) {
    // A construction service of another municipality, stored with rate 8.0, with every client and
    // address field filled so that only the rate can be refused.
    abrirServicos({{{"stTipoServico", "CO"}, {"stTipoDeducaoMaterial", "N"}, {"dsServico", "Obra fora"},
                    {"nmRazaoSocialCliente", "Cliente"}, {"nuCNPJCPFBaseCliente", 11444777},
                    {"nuCNPJCPFFilialCliente", 1}, {"nuCNPJCPFDigitoCliente", 61}, {"dsEndereco", "Rua A"},
                    {"nuEndereco", "10"}, {"nuCEP", 40000000}, {"dsBairro", "Centro"}, {"dsMunicipio", "Salvador"},
                    {"sgUF", "BA"}, {"dtInicio", "2009-01-01"}, {"pcAliquotaISS", 8.0}}});
    ASSERT_EQ(texto(w, "tsvDescServico"), "Obra fora");
    substituir(w, "tsvDescServico", "Obra em Salvador");
    auto* aliquota = controle<QComboBox>(w, "cmbAliquotaServico");
    // The editor stays in CONFIRMACAO through every refusal, so each new rate replaces the
    // previous one inside the same edit. The stored rate must still be 8.0 after each attempt.
    for (const char* recusada : {"100", "150", "99,995", "3,456"}) {
        aliquota->setEditText(recusada);
        msgs.expect("(%) Alíquota inválida. A alíquota deve estar entre 0,00% e 99,99%, com até duas casas decimais.");
        clicar(w, "cmdConfirmar");
        EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO") << recusada;
        EXPECT_DOUBLE_EQ(db().scalar("SELECT pcAliquotaISS FROM ServicoPrestado").toDouble(), 8.0) << recusada;
    }
    aliquota->setEditText("99,99");
    // 99,99 is the largest accepted rate. Its confirmation stores both the rate and the earlier
    // description change together.
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao, "INICIAL");
    EXPECT_DOUBLE_EQ(db().scalar("SELECT pcAliquotaISS FROM ServicoPrestado").toDouble(), 99.99);
    EXPECT_EQ(db().scalar("SELECT dsServico FROM ServicoPrestado").toString(), "Obra em Salvador");
}

// The rate box shows the stored rate exactly, and a change of the service
// that leaves the box alone stores the rate untouched, in the service and in
// its month: a rate of two decimals, the largest the files carry, and rates
// stored before a rule (a third decimal, a rate of no table) alike.
TEST_F(ServicoDeclaradoEditorTest, AliquotaGuardadaApareceESobreviveAAlteracao) {
    // mostrada is how the rate box must show each stored rate: a comma decimal with every stored
    // decimal kept, so 8.0 shows as "8,0" and 2.345 as "2,345".
    const struct {
        const char* tipo;
        double aliquota;
        const char* mostrada;
    } casos[] = {
        {"CO", 2.35, "2,35"}, {"CO", 99.99, "99,99"}, {"CO", 2.4, "2,4"}, {"CO", 8.0, "8,0"},
        {"CO", 2.345, "2,345"}, {"CS", 5.0, "5,0"}, {"CS", 8.0, "8,0"},
    };
    QList<QVariantMap> servicos;
    for (const auto& c : casos)
        servicos << QVariantMap{{"stTipoServico", c.tipo}, {"stTipoDeducaoMaterial", "N"},
                                {"dsServico", QStringLiteral("Obra %1").arg(c.mostrada)}, {"nmRazaoSocialCliente", "Cliente"},
                                {"nuCNPJCPFBaseCliente", 11444777}, {"nuCNPJCPFFilialCliente", 1},
                                {"nuCNPJCPFDigitoCliente", 61}, {"dsEndereco", "Rua A"}, {"nuEndereco", "10"},
                                {"nuCEP", 40000000}, {"dsBairro", "Centro"}, {"dsMunicipio", "Salvador"}, {"sgUF", "BA"},
                                {"dtInicio", "2009-01-01"}, {"pcAliquotaISS", c.aliquota}};
    inserirContribuinte(db(), "CC");
    declaracao = inserirDeclaracaoEditor(db(), 5, 2009, "CC");
    inserirAtividade(db(), 4120400);
    for (int i = 0; i < servicos.size(); ++i)
        sq << inserirServico(db(), servicos[i], {declaracao}, {{"pcAliquotaISS", casos[i].aliquota}});
    w = abrirEditor(5, 2009, totais);
    clicar(w, "cmdDadosFiscais");
    clicar(w, "cmdServico");
    ASSERT_EQ(w->AreaAtual, "FRADADOSFISCAISSERVICO");
    clicar(w, "cmdPri");
    for (int vez = 0; vez < int(std::size(casos)); ++vez) {
        // The navigation order is not assumed. The on-screen key is mapped back to its case
        // through sq, and a key that is not found fails the test.
        const int i = int(sq.indexOf(servicoNaTela().toLongLong()));
        ASSERT_GE(i, 0);
        const auto& c = casos[i];
        EXPECT_EQ(controle<QComboBox>(w, "cmbAliquotaServico")->currentText(), c.mostrada) << c.tipo << c.aliquota;
        // Only the description changes. The rate box is left alone, so confirming must write back
        // exactly the stored rate.
        digitar(w, "tsvDescServico", " nova");
        clicar(w, "cmdConfirmar");
        EXPECT_EQ(w->ContextoEdicao, "INICIAL") << c.tipo << c.aliquota;
        const Params chave{sq[i]};
        // Exact double equality: any rounding of 2.345 to 2.35, or of 99.99, on the way through
        // the box would fail here.
        EXPECT_EQ(db().scalar("SELECT pcAliquotaISS FROM ServicoPrestado WHERE sqServico = ?", chave).toDouble(),
                  c.aliquota);
        EXPECT_EQ(db().scalar("SELECT pcAliquotaISS FROM DeclaracaoServicoPrestado WHERE sqServico = ?", chave)
                      .toDouble(),
                  c.aliquota);
        EXPECT_TRUE(db().scalar("SELECT dsServico FROM ServicoPrestado WHERE sqServico = ?", chave)
                        .toString()
                        .endsWith(" nova"));
        // Moves on to the next service. After the loop, every case should have been visited once
        // in some order.
        clicar(w, "cmdProx");
    }
}

// The rate list of a service takes what the rate's definition reads, keyed
// in or pasted: a numeric keypad's decimal point is the decimal it means
// and types the comma ("2.5" is 2,5 %, never 25 %; a pasted "." stays as
// the rate's definition reads it), a sign, a letter or a second separator goes
// nowhere, and what is still no rate the files carry is refused by the range.
TEST_F(ServicoDeclaradoEditorTest, AliquotaDigitadaOuColadaLidaPelaDefinicao) {
    const char* const faixa =
        "(%) Alíquota inválida. A alíquota deve estar entre 0,00% e 99,99%, com até duas casas decimais.";
    const struct {
        // In this table, a "." in teclas is sent as the keypad's period key, while any other
        // character is typed as itself.
        const char* teclas;  // "." typed on the numeric keypad
        bool colar;          // pasted instead of keyed in
        const char* naCaixa;
        // Zero marks a refused rate, so this table cannot also cover a genuine rate of 0.
        double gravada;      // 0: refused
        const char* mostrada;
    } casos[] = {
        {"2.5", false, "2,5", 2.5, "2,5"},      {"4.75", false, "4,75", 4.75, "4,75"},
        {"4,75", false, "4,75", 4.75, "4,75"},  {"2.3.5", false, "2,35", 2.35, "2,35"},
        {"+3", false, "3", 3.0, "3,0"},          {"1e2", false, "12", 12.0, "12,0"},
        {"-1", false, "1", 1.0, "1,0"},          {"2.5", true, "2.5", 2.5, "2,5"},
        {" 4,5% ", true, "4,5", 4.5, "4,5"},     {" 2,75 ", true, "2,75", 2.75, "2,75"},
        {"99.995", false, "99,995", 0, nullptr},
        {"2.345", true, "2.345", 0, nullptr},    {"150", false, "150", 0, nullptr},
    };
    abrirServicos({{{"stTipoServico", "CO"}, {"stTipoDeducaoMaterial", "N"}, {"dsServico", "Obra fora"},
                    {"nmRazaoSocialCliente", "Cliente"}, {"nuCNPJCPFBaseCliente", 11444777},
                    {"nuCNPJCPFFilialCliente", 1}, {"nuCNPJCPFDigitoCliente", 61}, {"dsEndereco", "Rua A"},
                    {"nuEndereco", "10"}, {"nuCEP", 40000000}, {"dsBairro", "Centro"}, {"dsMunicipio", "Salvador"},
                    {"sgUF", "BA"}, {"dtInicio", "2009-01-01"}, {"pcAliquotaISS", 8.0}}});
    auto* aliquota = controle<QComboBox>(w, "cmbAliquotaServico");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.teclas);
        // The rate is read before each case so that a refusal can be checked as leaving the stored
        // value untouched.
        const double antes = db().scalar("SELECT pcAliquotaISS FROM ServicoPrestado").toDouble();
        clicar(w, "cmdAlterar");
        aliquota->setFocus();
        // Selecting everything lets the keystrokes replace the previous case's rate instead of
        // adding to it.
        aliquota->lineEdit()->selectAll();
        // The keys go where the keyboard sends them: to the list, which
        // hands them to its box.
        if (c.colar) {
            QApplication::clipboard()->setText(QString::fromUtf8(c.teclas));
            QTest::keyClick(aliquota, Qt::Key_V, Qt::ControlModifier);
        } else {
            for (const char ch : std::string(c.teclas)) {
                if (ch == '.') QTest::keyClick(aliquota, Qt::Key_Period, Qt::KeypadModifier);
                else QTest::keyClicks(aliquota, QString(QLatin1Char(ch)));
            }
        }
        EXPECT_EQ(aliquota->currentText(), QString::fromUtf8(c.naCaixa));
        if (c.gravada == 0) msgs.expect(faixa);
        clicar(w, "cmdConfirmar");
        // A refused case is cancelled before the next one, because the next case begins with
        // cmdAlterar.
        if (c.gravada == 0) {
            EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
            EXPECT_EQ(db().scalar("SELECT pcAliquotaISS FROM ServicoPrestado").toDouble(), antes);
            clicar(w, "cmdCancelar");
            continue;
        }
        EXPECT_EQ(w->ContextoEdicao, "INICIAL");
        // There is only one service and one link row, so these unfiltered scalars read exactly
        // those rows.
        EXPECT_EQ(db().scalar("SELECT pcAliquotaISS FROM ServicoPrestado").toDouble(), c.gravada);
        EXPECT_EQ(db().scalar("SELECT pcAliquotaISS FROM DeclaracaoServicoPrestado").toDouble(), c.gravada);
        EXPECT_EQ(aliquota->currentText(), QString::fromUtf8(c.mostrada));
    }
}

// A kind that takes only a rate of the table refuses a typed rate outside
// it with the list's text, whether or not the files could carry it; a
// construction service of another municipality names the files' range.
TEST_F(ServicoDeclaradoEditorTest, AliquotaDigitadaForaDaTabelaOuDosArquivos) {
    // Kinds whose rates come from a table use the list message. Only CO uses the range message, as
    // the cases show.
    const char* const lista = "Alíquota inválida. Selecione um valor da lista de alíquotas.";
    const char* const faixa =
        "(%) Alíquota inválida. A alíquota deve estar entre 0,00% e 99,99%, com até duas casas decimais.";
    const struct {
        const char* tipo;
        const char* digitada;
        const char* mensagem;
    } casos[] = {
        {"CS", "2,345", lista}, {"CS", "150", lista}, {"CS", "4", lista},  {"EX", "2,345", lista},
        {"EX", "150", lista},   {"IN", "2,345", lista}, {"IN", "150", lista}, {"CO", "2,345", faixa},
        {"CO", "150", faixa},
    };
    QList<QVariantMap> servicos;
    for (const auto& c : casos)
        servicos << QVariantMap{{"stTipoServico", c.tipo}, {"stTipoDeducaoMaterial", "N"}, {"dsServico", "Obra"},
                                {"nmRazaoSocialCliente", "Cliente"}, {"nuCNPJCPFBaseCliente", 11444777},
                                {"nuCNPJCPFFilialCliente", 1}, {"nuCNPJCPFDigitoCliente", 61}, {"dsEndereco", "Rua A"},
                                {"nuEndereco", "10"}, {"nuCEP", 40000000}, {"dsBairro", "Centro"},
                                {"dsMunicipio", "Salvador"}, {"sgUF", "BA"}, {"dtInicio", "2009-01-01"},
                                {"pcAliquotaISS", 5.0}};
    abrirServicos(servicos);
    clicar(w, "cmdPri");
    for (int vez = 0; vez < int(std::size(casos)); ++vez) {
        // Again, the case is found from the key on screen, so the order of the services on screen
        // does not matter.
        const int i = int(sq.indexOf(servicoNaTela().toLongLong()));
        ASSERT_GE(i, 0);
        const auto& c = casos[i];
        auto* aliquota = controle<QComboBox>(w, "cmbAliquotaServico");
        aliquota->lineEdit()->selectAll();
        // Typing into the box alone is enough to start an edit: after the refusal, the editor is
        // in CONFIRMACAO without any cmdAlterar.
        QTest::keyClicks(aliquota->lineEdit(), QString::fromUtf8(c.digitada));
        msgs.expect(QString::fromUtf8(c.mensagem));
        clicar(w, "cmdConfirmar");
        EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO") << c.tipo << c.digitada;
        EXPECT_EQ(db().scalar("SELECT pcAliquotaISS FROM ServicoPrestado WHERE sqServico = ?", {sq[i]}).toDouble(), 5.0)
            << c.tipo << c.digitada;
        // Cancels before moving on, because navigating with an edit pending would be refused.
        clicar(w, "cmdCancelar");
        clicar(w, "cmdProx");
    }
}

// A publicity service takes only a rate of the table too.
TEST_F(ServicoDeclaradoEditorTest, AliquotaDePublicidadeForaDaTabela) {
    inserirContribuinte(db(), "PP");
    declaracao = inserirDeclaracaoEditor(db(), 5, 2009, "PP");
    inserirAtividade(db(), 7311400);
    sq << inserirServico(db(),
                         {{"stTipoServico", "PP"}, {"dsServico", "Campanha"}, {"nmRazaoSocialCliente", "Cliente"},
                          {"nuCNPJCPFBaseCliente", 11444777}, {"nuCNPJCPFFilialCliente", 1},
                          {"nuCNPJCPFDigitoCliente", 61}, {"dsEndereco", "Rua A"}, {"nuEndereco", "10"},
                          {"nuCEP", 40000000}, {"dsBairro", "Centro"}, {"dsMunicipio", "Salvador"}, {"sgUF", "BA"},
                          {"dtInicio", "2009-01-01"}, {"pcAliquotaISS", 5.0}},
                         {declaracao});
    w = abrirEditor(5, 2009, totais);
    clicar(w, "cmdDadosFiscais");
    clicar(w, "cmdServico");
    auto* aliquota = controle<QComboBox>(w, "cmbAliquotaServico");
    // The editor opens on the only service, so each case types over the same rate box, and each is
    // cancelled.
    for (const char* digitada : {"2,345", "150", "4"}) {
        aliquota->lineEdit()->selectAll();
        QTest::keyClicks(aliquota->lineEdit(), QString::fromLatin1(digitada));
        msgs.expect("Alíquota inválida. Selecione um valor da lista de alíquotas.");
        clicar(w, "cmdConfirmar");
        EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO") << digitada;
        clicar(w, "cmdCancelar");
    }
    // After every refusal and cancel, the stored 5.0 is still there.
    EXPECT_EQ(db().scalar("SELECT pcAliquotaISS FROM ServicoPrestado").toDouble(), 5.0);
}

TEST_F(ServicoDeclaradoEditorTest, ExcluirServicoMostraOUltimoERecusaComDocumentos) {
    abrirServicos({{{"stTipoServico", "CS"}, {"dsServico", "Primeira"}},
                   {{"stTipoServico", "CS"}, {"dsServico", "Segunda"}}});
    clicar(w, "cmdUlt");
    // Answering No leaves both rows in place.
    msgs.expect("Deseja Excluir o registro selecionado?", Resposta::Nao);
    clicar(w, "cmdExcluir");
    EXPECT_EQ(linhas("ServicoPrestado"), 2);

    msgs.expect("Deseja Excluir o registro selecionado?", Resposta::Sim);
    clicar(w, "cmdExcluir");
    EXPECT_EQ(linhas("ServicoPrestado"), 1);
    // After the last service is deleted, the one left, "Primeira", is shown.
    EXPECT_EQ(texto(w, "tsvDescServico"), "Primeira");

    inserirLinha(db(), "NotaFiscalMaterial", kColunasContribuinte, chaveDe(kContribuinteEditor),
                 {{"aaRef", 2009}, {"mmRef", 5}, {"sqServico", sq[0]}});
    totais.chamadas.clear();
    msgs.expect("Deseja Excluir o registro selecionado?", Resposta::Sim);
    msgs.expect("Impossível Excluir Serviço Prestado. Existem Documentos Fiscais relacionados.");
    clicar(w, "cmdExcluir");
    EXPECT_EQ(linhas("ServicoPrestado"), 1);
    // Even the refused delete makes exactly one declaration totals call, and no service call.
    EXPECT_EQ(totais.chamadas, QStringList{"D 05/2009 CC"});

    // A failure half way: the error box, and the service and its link stay.
    db().execute("DELETE FROM NotaFiscalMaterial");
    // Makes the next matching delete fail, so the error box appears partway through.
    db().failNextMatching("DELETE FROM ServicoPrestado");
    msgs.expect("Deseja Excluir o registro selecionado?", Resposta::Sim);
    msgs.expectContains("Injected failure");
    clicar(w, "cmdExcluir");
    EXPECT_EQ(linhas("ServicoPrestado"), 1);
    // The service row and its declaration link both survive the failed delete.
    EXPECT_EQ(linhas("DeclaracaoServicoPrestado"), 1);
    EXPECT_EQ(texto(w, "tsvDescServico"), "Primeira");

    msgs.expect("Deseja Excluir o registro selecionado?", Resposta::Sim);
    clicar(w, "cmdExcluir");
    EXPECT_EQ(linhas("ServicoPrestado"), 0);
    // Deleting the last service leaves the description box empty.
    EXPECT_EQ(texto(w, "tsvDescServico"), "");
}

TEST_F(ServicoDeclaradoEditorTest, ExcluirDeclaracaoFechaOEditorSemRecalcular) {
    // One service of kind "OC" links to the declaration, and that link blocks deleting the
    // declaration.
    abrirServicos({{{"stTipoServico", "OC"}}});
    clicar(w, "cmdDadosCadastrais");
    clicar(w, "cmdContribuinte");
    msgs.expect("Deseja Excluir a Declaração selecionada?", Resposta::Sim);
    msgs.expect("Impossível Excluir Declaração. Existem Dados Fiscais e/ou Compensações Relacionadas. Para excluir a "
                "Declaração é necessário excluir os Dados Fiscais e/ou Compensações cadastradas.");
    clicar(w, "cmdExcluir");
    EXPECT_EQ(linhas("Declaracao"), 1);

    // Removing the link row is enough to let the declaration be deleted.
    db().execute("DELETE FROM DeclaracaoServicoPrestado");
    totais.chamadas.clear();
    msgs.expect("Deseja Excluir a Declaração selecionada?", Resposta::Sim);
    msgs.expect("Declaração excluída com sucesso.");
    clicar(w, "cmdExcluir");
    // Lets the editor's close, which the deletion queues, take effect before the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(linhas("Declaracao"), 0);
    // The taxpayer row stays; only the declaration is removed.
    EXPECT_EQ(linhas("Contribuinte"), 1);
    // Deleting the declaration makes no totals call at all.
    EXPECT_TRUE(totais.chamadas.isEmpty());
    // The editor is either gone or hidden afterwards; either outcome passes.
    EXPECT_TRUE(!w || !w->isVisible());
}

}  // namespace
}  // namespace kvo
