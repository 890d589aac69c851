#include "deductions/ui/frmMapaDeducao.h"

#include "core/rules/Documentos.h"
#include "core/totals/TotaisDeclaracao.h"
#include "app/IniciarSistema.h"
#include "app/mdiKvoContribuinte.h"
#include "deductions/AberturaEnderecoPrestador.h"
#include "declaration/AberturaMapaDeducao.h"
#include "declaration/ui/AberturaEditor.h"
#include "documents/ui/frmEnderecoPrestadorServico.h"
#include "declaration/LinhasDeclaracao.h"
#include "platform/Protegido.h"
#include "platform/Services.h"
#include "platform/ui/QtPrinterService.h"
#include "platform/ui/VisaoGrade.h"
#include "reports/ui/frmRelatorios.h"
#include "support/DriverGrade.h"
#include "support/JanelaTeste.h"
#include "support/LinhaNovaGrade.h"
#include "deductionsui/ArgumentosMapaTeste.h"
#include "support/PrincipalTeste.h"
#include "support/TestDatabase.h"
#include "support/ValoresInteiros.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QPointer>
#include <QPushButton>

namespace kvo {
namespace {

using namespace kvo::test;
namespace S = colunaSubEmpreitada;
namespace M = colunaMaterial;

// The map of one declared service of a 05/2009 declaration, over the real
// main window.
class frmMapaDeducaoTest : public PrincipalTest {
protected:
    void SetUp() override {
        PrincipalTest::SetUp();
        impressoras = std::make_unique<FixedPrinters>(1);
        Servicos::definirImpressoras(impressoras.get());
    }
    void TearDown() override {
        if (mapa) mapa->ContextoEdicao = "INICIAL";
        delete mapa.data();
        delete principal.data();  // before the services it uses go
        Servicos::definirImpressoras(nullptr);
        definirAberturaEnderecoPrestador({});
        definirAberturaMapaDeducao({});
        definirAberturaEditor({});
        frmEnderecoPrestadorServico::definirEmissao(nullptr);
        definirRelatorErroBanco({});
        PrincipalTest::TearDown();
    }
    // A construction map with one subcontract row stored, the provider check off.
    void mapaComUmaSubEmpreitada() {
        abrir("CC");
        clicar(mapa, "cmdSubempreitada");
        mapa->findChild<QCheckBox*>("chkVerificaPrestador")->setChecked(false);
        DriverGrade d(mapa->grade(AbaDeducao::SubEmpreitada));
        clicar(mapa, "cmdInserir");
        digitarSubEmpreitada(d, "10");
        clicar(mapa, "cmdConfirmar");
        ASSERT_EQ(linhas("NotaServicoSubEmpreitado"), 1);
    }
    void abrir(const QString& tipo, const QString& kind = "CS") {
        inserirContribuinte(db(), tipo);
        declaracao = inserirDeclaracaoEditor(db(), 5, 2009, tipo);
        sq = inserirServico(db(), {{"stTipoServico", kind}}, {declaracao});
        for (const QVariantMap& linha : material) inserirMaterial(linha);
        tipoDeclaracao = tipo;
        carregarMapa();
    }
    // The map of the service opened, reading its rows.
    void carregarMapa() {
        if (mapa) mapa->ContextoEdicao = "INICIAL";
        delete mapa.data();
        mapa = new frmMapaDeducao(principal);
        mapa->definirRecalculo([this] {
            ++recalculos;
            AtualizarTotaisDeclaracao(declaracao, tipoDeclaracao);
            AtualizarTotaisServico({declaracao, sq}, tipoDeclaracao);
        });
        ArgumentosMapaDeducao a = argumentosMapa(sq, tipoDeclaracao, QStringLiteral("Obra da praça"));
        a.PnuCNPJCPFCliente = "11.444.777/0001-61";
        ASSERT_TRUE(mapa->carregar(a));
        mapa->show();
    }
    void inserirMaterial(const QVariantMap& extras) {
        QVariantMap m{{"sqServico", sq}, {"dtEmissaoNFiscalMaterial", "2009-05-02"}, {"cdSerieNFiscalMaterial", "1"},
                      {"vlMaterial", 10.0}, {"nuCNPJBaseFornecedor", 11444777}, {"nuCNPJFilialFornecedor", 1},
                      {"nuCNPJDigitoFornecedor", 61}, {"stOperacao", "A"}};
        for (auto it = extras.cbegin(); it != extras.cend(); ++it) m.insert(it.key(), it.value());
        inserirLinha(db(), "NotaFiscalMaterial", kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                     chaveDe(kContribuinteEditor) + Params{2009, 5}, m);
    }
    int linhas(const char* tabela) { return db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(tabela)).toInt(); }
    // A retained subcontract row, typed on the new-row line.
    void digitarSubEmpreitada(DriverGrade& d, const QString& numero) {
        d.digitarLinhaNova({"10/05/2009", "15/05/2009", "1", "A", "", numero, "1000,00", "", "S", "N", "5,00", "50,00",
                            "", "11.444.777/0001-61", "ORV"});
    }

    // A retained row of that tab typed with each refused rate in turn, the
    // rate through the cell's own editor: the confirmation refuses it and
    // keeps the row in edit, nothing stored; then with the accepted one,
    // stored as typed.
    void aliquotasDaLinha(AbaDeducao aba, const QStringList& linha, int colunaAliquota, const QStringList& recusadas,
                          const QString& aceita, double guardada) {
        GradeDesvinculada& g = mapa->grade(aba);
        VisaoGrade& v = *mapa->visao(aba);
        DriverGrade d(g);
        clicar(mapa, "cmdInserir");
        ASSERT_TRUE(d.digitarLinhaNova(linha));
        for (const QString& aliquota : recusadas) {
            SCOPED_TRACE(aliquota.toStdString());
            ASSERT_TRUE(d.digitarNoEditor(v, g.linhaNova(), colunaAliquota, aliquota));
            EXPECT_EQ(d.texto(g.linhaNova(), colunaAliquota), aliquota);
            msgs.expect("Alíquota inválida. A alíquota deve estar entre 0,00% e 99,99%, com até duas casas decimais.");
            clicar(mapa, "cmdConfirmar");
            EXPECT_TRUE(g.emEdicao());
            EXPECT_EQ(mapa->ContextoEdicao, "CONFIRMACAO");
            EXPECT_EQ(linhas("NotaServicoSubEmpreitado"), 0);
        }
        ASSERT_TRUE(d.digitarNoEditor(v, g.linhaNova(), colunaAliquota, aceita));
        clicar(mapa, "cmdConfirmar");
        EXPECT_EQ(mapa->ContextoEdicao, "INICIAL");
        ASSERT_EQ(linhas("NotaServicoSubEmpreitado"), 1);
        EXPECT_DOUBLE_EQ(db().scalar("SELECT pcAliquotaISS FROM NotaServicoSubEmpreitado").toDouble(), guardada);
        db().execute("DELETE FROM NotaServicoSubEmpreitado");
    }

    QPointer<frmMapaDeducao> mapa;
    std::unique_ptr<FixedPrinters> impressoras;
    ChaveDeclaracao declaracao;
    QString tipoDeclaracao;
    qint64 sq = 0;
    QList<QVariantMap> material;
    int recalculos = 0;
};

TEST_F(frmMapaDeducaoTest, ConstrucaoMostraAsAbasEOValorAplicadoSoParaIN) {
    abrir("CC", "CS");
    EXPECT_EQ(mapa->windowTitle(), "Mapa de Deduções de Materiais e Sub-empreitada");
    EXPECT_EQ(mapa->ModoDeducao, "DEDUCAOMATERIAL");
    EXPECT_EQ(mapa->topicoAjuda(), 16);
    // An empty tab: only Inserir and Fechar.
    EXPECT_EQ(mapa->ContextoEdicao, "NEXCLUSAO");
    EXPECT_TRUE(ligado(mapa, "cmdInserir"));
    EXPECT_FALSE(ligado(mapa, "cmdExcluir"));
    EXPECT_FALSE(ligado(mapa, "cmdConfirmar"));
    EXPECT_TRUE(ligado(mapa, "cmdFechar"));
    GradeDesvinculada& m = mapa->grade(AbaDeducao::Material);
    EXPECT_EQ(m.headerData(M::Valor, Qt::Horizontal).toString(), "Valor do Material");
    EXPECT_TRUE(m.coluna(M::Aplicado).oculta);
    EXPECT_TRUE(mapa->grade(AbaDeducao::SubEmpreitada).coluna(S::Aplicado).oculta);
    EXPECT_EQ(controle<QLabel>(mapa, "lblCompetencia")->text(), "05/2009");
    // The window fits the main window's work area.
    EXPECT_LE(mapa->frameGeometry().width(), 1366);
    EXPECT_LE(mapa->frameGeometry().height(), 768);

    clicar(mapa, "cmdSubempreitada");
    EXPECT_EQ(mapa->ModoDeducao, "DEDUCAOSUBEMPREITADA");
    EXPECT_EQ(mapa->topicoAjuda(), 17);
    EXPECT_EQ(controle<QPushButton>(mapa, "cmdSubempreitada")->text(), "SUB EMPREITADA");
    EXPECT_TRUE(controle<QPushButton>(mapa, "cmdSubempreitada")->font().bold());
}

TEST_F(frmMapaDeducaoTest, ServicoINMostraOValorAplicado) {
    abrir("CC", "IN");
    GradeDesvinculada& m = mapa->grade(AbaDeducao::Material);
    EXPECT_EQ(m.headerData(M::Valor, Qt::Horizontal).toString(), "Valor do Total da Nota");
    EXPECT_FALSE(m.coluna(M::Aplicado).oculta);
    EXPECT_FALSE(m.coluna(M::Aplicado).travada);
    EXPECT_FALSE(mapa->grade(AbaDeducao::SubEmpreitada).coluna(S::Aplicado).oculta);
}

// Every tab of the map shows its dates and CPF/CNPJ whole, and the client's
// number above them.
TEST_F(frmMapaDeducaoTest, ConstrucaoMostraCadaValorInteiro) {
    abrir("CC");
    for (const char* aba : {"cmdMaterial", "cmdSubempreitada"}) {
        clicar(mapa, aba);
        EXPECT_EQ(valoresCortados(mapa).join(QStringLiteral("\n")).toStdString(), "") << aba;
    }
}

TEST_F(frmMapaDeducaoTest, PublicidadeMostraCadaValorInteiro) {
    abrir("PP", "PP");
    EXPECT_EQ(valoresCortados(mapa).join(QStringLiteral("\n")).toStdString(), "");
}

TEST_F(frmMapaDeducaoTest, PublicidadeSoTemAProducao) {
    abrir("PP", "PP");
    EXPECT_EQ(mapa->windowTitle(), "Mapa de Deduções de Custos com Produção Externa");
    EXPECT_EQ(mapa->ModoDeducao, "DEDUCAOPRODUCAO");
    EXPECT_EQ(mapa->topicoAjuda(), 18);
    EXPECT_FALSE(controle<QWidget>(mapa, "cmdMaterial")->isVisible());
    EXPECT_FALSE(controle<QWidget>(mapa, "tdbMaterial")->isVisible());
    EXPECT_TRUE(controle<QWidget>(mapa, "tdbProducao")->isVisible());

    // A production row typed and confirmed.
    DriverGrade d(mapa->grade(AbaDeducao::Producao));
    clicar(mapa, "cmdInserir");
    ASSERT_TRUE(d.digitarLinhaNova({"10052009", "15/05/2009", "1", "A", "", "7", "300,00", "S", "N", "5,00", "15,00",
                                    "p", "", "000.000.001-91", "l"}));
    EXPECT_EQ(mapa->ContextoEdicao, "CONFIRMACAO");
    EXPECT_FALSE(ligado(mapa, "cmdFechar"));
    clicar(mapa, "cmdConfirmar");
    EXPECT_EQ(mapa->ContextoEdicao, "INICIAL");
    Recordset r = db().query("SELECT * FROM NotaServicoSubEmpreitado");
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r.text("stTipoServicoPublicidade"), "P");
    EXPECT_EQ(r.text("flMunicipioPrestador"), "ORV");
    EXPECT_EQ(r.integer("nuCNPJCPFBaseSubEmp"), 1);
    EXPECT_EQ(mapa->contador(AbaDeducao::Producao), 1);
    EXPECT_EQ(recalculos, 1);
    EXPECT_EQ(d.texto(0, colunaProducao::Retido), "Sim");
    // The emission date was typed without its slashes.
    EXPECT_EQ(Database::toDate(r.value("dtEmissaoNFSubEmp")), QDate(2009, 5, 10));
}

// The list cells of the production grid show their choices in a drop-down
// (F2 here; the grid's own test covers Alt+Down and the click), and the
// letter of a choice typed on the cell, open or not, still takes it.
TEST_F(frmMapaDeducaoTest, CelulasDeListaAbremSuasEscolhasEAceitamALetra) {
    abrir("PP", "PP");
    namespace P = colunaProducao;
    GradeDesvinculada& g = mapa->grade(AbaDeducao::Producao);
    VisaoGrade* v = mapa->visao(AbaDeducao::Producao);
    clicar(mapa, "cmdInserir");
    const int nova = g.linhaNova();
    auto listaAberta = [&]() -> QComboBox* {
        for (QComboBox* c : v->findChildren<QComboBox*>())
            if (c->isVisible() && c->view()->isVisible()) return c;
        return nullptr;
    };
    struct Caso {
        int coluna;
        QStringList escolhas;
        Qt::Key letra;
        QString guardada;
        QString mostrada;
    };
    const Caso casos[] = {
        {P::Retido, {"Sim", "Não"}, Qt::Key_S, "S", "Sim"},
        {P::Simples, {"Não", "Sim"}, Qt::Key_N, "N", "Não"},
        {P::TipoServico, {"Produção", "Veiculação"}, Qt::Key_V, "V", "Veiculação"},
        // The municipality keeps the letter as typed ("L", this municipality).
        {P::Municipio, {"Orvalina", "Outros"}, Qt::Key_L, "L", "L"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(g.coluna(c.coluna).titulo.toStdString());
        v->setFocus();
        g.definirPosicao(nova, c.coluna);
        QTest::keyClick(v, Qt::Key_F2);
        QComboBox* combo = listaAberta();
        ASSERT_NE(combo, nullptr);
        QStringList textos;
        for (int i = 0; i < combo->count(); ++i) textos << combo->itemText(i);
        EXPECT_EQ(textos, c.escolhas);
        combo->hidePopup();
        // A letter that is no choice's is refused; a choice's letter is taken,
        // here with the drop-down's editor still open.
        QTest::keyClick(combo, Qt::Key_X);
        EXPECT_FALSE(g.celulaEditada(nova, c.coluna));
        QTest::keyClick(combo, c.letra);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(g.valor(nova, c.coluna).toString(), c.guardada);
        EXPECT_EQ(g.texto(nova, c.coluna), c.mostrada);
        // On a cell not open the letter is taken the same way, opening nothing.
        g.definirPosicao(nova, c.coluna);
        QTest::keyClick(v, c.letra);
        EXPECT_EQ(listaAberta(), nullptr);
        EXPECT_EQ(g.valor(nova, c.coluna).toString(), c.guardada);
    }
    // The municipality takes the letters its captions begin with, typed on
    // the cell: "Orv" is Orvalina and "Ou" the others, each kept as its
    // letter; letters that begin no caption leave the cell as it was.
    const std::pair<const char*, const char*> digitados[] = {{"Orv", "L"}, {"Ou", "O"}, {"Orx", "L"}, {"Zz", "L"}};
    for (const auto& [teclas, guardada] : digitados) {
        SCOPED_TRACE(teclas);
        // Another cell and back: the letters start again.
        g.definirPosicao(nova, P::TipoServico);
        g.definirPosicao(nova, P::Municipio);
        QTest::keyClicks(v, QString::fromLatin1(teclas));
        EXPECT_EQ(g.valor(nova, P::Municipio).toString(), QString::fromLatin1(guardada));
    }
    // Picking "Veiculação" from the list stores its code.
    g.definirPosicao(nova, P::TipoServico);
    QTest::keyClick(v, Qt::Key_F2);
    QComboBox* combo = listaAberta();
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    EXPECT_EQ(g.valor(nova, P::TipoServico).toString(), "P");
    mapa->CancelarOperacao();
}

// A row typed on each tab, stored and read back: every typed column shows
// what was typed, in its stored form, from the row read again from the table.
struct LinhaDigitada {
    const char* tipo;
    AbaDeducao aba;
    const char* botao;      // the tab's button; none where the tab opens first
    QStringList digitados;  // from the tab's first column on
    QStringList mostrados;
};

class frmMapaDeducaoLinhaTest : public frmMapaDeducaoTest, public ::testing::WithParamInterface<LinhaDigitada> {};

TEST_P(frmMapaDeducaoLinhaTest, MostraALinhaGravadaComoDigitada) {
    const LinhaDigitada& c = GetParam();
    abrir(c.tipo, c.tipo == QLatin1String("PP") ? "PP" : "IN");
    if (c.botao) clicar(mapa, c.botao);
    mapa->findChild<QCheckBox*>("chkVerificaPrestador")->setChecked(false);
    GradeDesvinculada& g = mapa->grade(c.aba);
    DriverGrade d(g);
    const int primeira = c.aba == AbaDeducao::Material ? M::Emissao : 0;
    clicar(mapa, "cmdInserir");
    ASSERT_TRUE(d.digitarLinhaNova(c.digitados, primeira));
    clicar(mapa, "cmdConfirmar");
    ASSERT_EQ(mapa->contador(c.aba), 1);
    EXPECT_FALSE(g.emEdicao());
    mapa->registros(c.aba).requery();
    g.recarregar();
    EXPECT_EQ(d.textosLinha(0).mid(primeira).join(" | ").toStdString(), c.mostrados.join(" | ").toStdString());
}

const QString kNotaServicos = QStringLiteral("Nota Fiscal de Prestação de Serviços");

INSTANTIATE_TEST_SUITE_P(
    Abas, frmMapaDeducaoLinhaTest,
    ::testing::Values(
        LinhaDigitada{"CC", AbaDeducao::Material, nullptr,
                      {"02052009", "1", "U", "123", "100,00", "80,00", "", "11.444.777/0001-61", "A"},
                      {"02/05/2009", "1", "U", "123", "100,00", "80,00", "", "11.444.777/0001-61", "Aquisição"}},
        LinhaDigitada{"CC", AbaDeducao::SubEmpreitada, "cmdSubempreitada",
                      {"10/05/2009", "15/05/2009", "1", "A", "", "10", "1.000,00", "900,00", "S", "N", "5,00", "45,00",
                       "", "000.000.001-91", "ORV"},
                      {"10/05/2009", "15/05/2009", kNotaServicos, "A", "", "10", "1.000,00", "900,00", "Sim", "Não",
                       "5,00", "45,00", "", "000.000.001-91", "Orvalina"}},
        // The series in capitals of the code page: µ has none there (its
        // capital is Greek), ß none of one letter; both stay.
        LinhaDigitada{"CC", AbaDeducao::SubEmpreitada, "cmdSubempreitada",
                      {"10/05/2009", "15/05/2009", "1", "\u00B51", "\u00DF", "10", "1.000,00", "900,00", "S", "N",
                       "5,00", "45,00", "", "000.000.001-91", "OUT"},
                      {"10/05/2009", "15/05/2009", kNotaServicos, "\u00B51", "\u00DF", "10", "1.000,00", "900,00",
                       "Sim", "Não", "5,00", "45,00", "", "000.000.001-91", "Outros"}},
        LinhaDigitada{"PP", AbaDeducao::Producao, nullptr,
                      {"10/05/2009", "15/05/2009", "1", "A", "", "7", "300,00", "S", "N", "5,00", "15,00", "v", "",
                       "11.444.777/0001-61", "l"},
                      {"10/05/2009", "15/05/2009", kNotaServicos, "A", "", "7", "300,00", "Sim", "Não", "5,00",
                       "15,00", "Veiculação", "", "11.444.777/0001-61", "Orvalina"}}));

TEST_F(frmMapaDeducaoTest, RegraQuebradaEDuplicadoDeixamALinhaEmEdicao) {
    abrir("CC");
    clicar(mapa, "cmdSubempreitada");
    GradeDesvinculada& g = mapa->grade(AbaDeducao::SubEmpreitada);
    DriverGrade d(g);
    clicar(mapa, "cmdInserir");
    digitarSubEmpreitada(d, "10");
    d.digitar(g.linhaNova(), S::ValorRetido, "0");
    mapa->findChild<QCheckBox*>("chkVerificaPrestador")->setChecked(false);
    msgs.expect("Campo Valor ISS Retido é de Preenchimento Obrigatório.");
    clicar(mapa, "cmdConfirmar");
    EXPECT_TRUE(g.emEdicao());
    EXPECT_EQ(mapa->ContextoEdicao, "CONFIRMACAO");
    EXPECT_EQ(linhas("NotaServicoSubEmpreitado"), 0);
    // The other tab is refused meanwhile; the same tab does nothing.
    msgs.expect("Confirme/Cancele a operação.");
    clicar(mapa, "cmdMaterial");
    clicar(mapa, "cmdSubempreitada");
    EXPECT_EQ(mapa->ModoDeducao, "DEDUCAOSUBEMPREITADA");
    // The close box does nothing either.
    mapa->reject();
    EXPECT_TRUE(mapa->isVisible());

    d.digitar(g.linhaNova(), S::ValorRetido, "50,00");
    clicar(mapa, "cmdConfirmar");
    EXPECT_EQ(linhas("NotaServicoSubEmpreitado"), 1);

    // The same document again.
    clicar(mapa, "cmdInserir");
    digitarSubEmpreitada(d, "10");
    d.digitar(g.linhaNova(), S::Pagamento, "20/05/2009");
    msgs.expect("Impossível Inserir. Documento Duplicado.");
    clicar(mapa, "cmdConfirmar");
    EXPECT_TRUE(g.emEdicao());
    EXPECT_EQ(linhas("NotaServicoSubEmpreitado"), 1);
    clicar(mapa, "cmdCancelar");
    EXPECT_FALSE(g.emEdicao());
    EXPECT_EQ(mapa->ContextoEdicao, "INICIAL");
}

// A retained row stores its rate, and the files carry a rate in four digits,
// two of them decimals: a provider of another municipality takes any such
// rate, a local one of the Simples range any of it with two decimals.
TEST_F(frmMapaDeducaoTest, SubEmpreitadaRetidaSoComAliquotaQueCabeNosArquivos) {
    abrir("CC");
    clicar(mapa, "cmdSubempreitada");
    mapa->findChild<QCheckBox*>("chkVerificaPrestador")->setChecked(false);
    const QStringList outroMunicipio{"10/05/2009", "15/05/2009", "1", "A", "", "10", "1.000,00", "", "S", "N",
                                     "5,00",       "50,00",      "", "11.444.777/0001-61", "OUT"};
    aliquotasDaLinha(AbaDeducao::SubEmpreitada, outroMunicipio, S::Aliquota, {"150", "100", "12,345", "99,999"}, "99,99",
                     99.99);
    QStringList simplesLocal = outroMunicipio;
    simplesLocal[S::Simples] = "S";
    simplesLocal[S::Municipio] = "ORV";
    aliquotasDaLinha(AbaDeducao::SubEmpreitada, simplesLocal, S::Aliquota, {"2,345", "4,999"}, "4,99", 4.99);
}

TEST_F(frmMapaDeducaoTest, ProducaoRetidaSoComAliquotaQueCabeNosArquivos) {
    namespace P = colunaProducao;
    abrir("PP", "PP");
    const QStringList outroMunicipio{"10/05/2009", "15/05/2009", "1", "A", "", "7", "300,00", "S", "N", "5,00", "15,00",
                                     "p",          "",           "000.000.001-91", "o"};
    aliquotasDaLinha(AbaDeducao::Producao, outroMunicipio, P::Aliquota, {"150", "100", "12,345"}, "99,99", 99.99);
    QStringList simplesLocal = outroMunicipio;
    simplesLocal[P::Simples] = "S";
    simplesLocal[P::Municipio] = "l";
    aliquotasDaLinha(AbaDeducao::Producao, simplesLocal, P::Aliquota, {"2,345"}, "2,35", 2.35);
}

// A retained subcontract rate stored before today's rules (three decimals
// from another municipality, outside the Simples range, off the table) is
// kept by a save of another cell of its row, with no box; another rate typed
// in its place is judged as any typed rate.
TEST_F(frmMapaDeducaoTest, AliquotaGravadaIntocadaFicaNaGravacaoDeOutraCelula) {
    const QString arquivos =
        QStringLiteral("Alíquota inválida. A alíquota deve estar entre 0,00% e 99,99%, com até duas casas decimais.");
    const struct {
        const char* municipio;
        const char* optante;
        double gravada;
        const char* outra;  // another rate of the same kind, typed
        QString recusa;     // its refusal
    } casos[] = {
        {"OUT", "N", 2.345, "2,346", arquivos},
        {"ORV", "S", 5.5, "5,6",
         QStringLiteral("Alíquota inválida.(%) Alíquota para os optantes do Simples Nacional, nas situações de ISS "
                        "Retido, deverão estar dentro do intervalo de 2,00% a 5,00%")},
        {"ORV", "N", 2.35, "2,36", QStringLiteral("Alíquota inválida. Selecione um valor da lista de alíquotas.")},
    };
    mapaComUmaSubEmpreitada();
    GradeDesvinculada& g = mapa->grade(AbaDeducao::SubEmpreitada);
    VisaoGrade& v = *mapa->visao(AbaDeducao::SubEmpreitada);
    DriverGrade d(g);
    int numero = 20;
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.municipio, c.optante).arg(c.gravada).toStdString());
        db().execute("UPDATE NotaServicoSubEmpreitado SET flMunicipioPrestador = ?, FLPrestadorSimplesNacional = ?, "
                     "pcAliquotaISS = ?",
                     {c.municipio, c.optante, c.gravada});
        clicar(mapa, "cmdSubempreitada");
        g.recarregar();
        ASSERT_TRUE(d.digitar(0, S::Numero, QString::number(++numero)));
        clicar(mapa, "cmdConfirmar");
        EXPECT_EQ(mapa->ContextoEdicao, "INICIAL");
        EXPECT_EQ(db().scalar("SELECT nuNotaFiscalSubEmp FROM NotaServicoSubEmpreitado").toInt(), numero);
        EXPECT_DOUBLE_EQ(db().scalar("SELECT pcAliquotaISS FROM NotaServicoSubEmpreitado").toDouble(), c.gravada);

        ASSERT_TRUE(d.digitarNoEditor(v, 0, S::Aliquota, QString::fromLatin1(c.outra)));
        msgs.expect(c.recusa);
        clicar(mapa, "cmdConfirmar");
        EXPECT_EQ(mapa->ContextoEdicao, "CONFIRMACAO");
        clicar(mapa, "cmdCancelar");
        EXPECT_DOUBLE_EQ(db().scalar("SELECT pcAliquotaISS FROM NotaServicoSubEmpreitado").toDouble(), c.gravada);
    }
}

// A stored production rate nobody typed again is judged again once a cell
// that chooses its rule changes (the provider turned local, its Simples
// answer): refused with the rate's box, the row kept in edit and nothing
// stored; a rate the new rule takes is stored as it was.
TEST_F(frmMapaDeducaoTest, AliquotaGravadaDaProducaoJulgadaDeNovoQuandoOPrestadorMuda) {
    namespace P = colunaProducao;
    const QString lista = QStringLiteral("Alíquota inválida. Selecione um valor da lista de alíquotas.");
    const struct {
        const char* municipio;
        const char* optante;
        double gravada;
        int coluna;          // the cell changed
        const char* teclas;  // typed in it
        QString recusa;      // none: stored with the rate as it was
        const char* municipioDepois;
    } casos[] = {
        {"OUT", "N", 0.2, P::Municipio, "L", lista, "OUT"},
        {"ORV", "S", 5.5, P::Simples, "N", lista, "ORV"},
        {"OUT", "N", 3.0, P::Municipio, "L", {}, "ORV"},
    };
    abrir("PP", "PP");
    {
        DriverGrade d(mapa->grade(AbaDeducao::Producao));
        clicar(mapa, "cmdInserir");
        ASSERT_TRUE(d.digitarLinhaNova({"10/05/2009", "15/05/2009", "1", "A", "", "7", "300,00", "S", "N", "5,00",
                                        "15,00", "p", "", "000.000.001-91", "o"}));
        clicar(mapa, "cmdConfirmar");
        ASSERT_EQ(linhas("NotaServicoSubEmpreitado"), 1);
    }
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(c.municipio, c.optante).arg(c.gravada).arg(c.teclas).toStdString());
        db().execute("UPDATE NotaServicoSubEmpreitado SET flMunicipioPrestador = ?, FLPrestadorSimplesNacional = ?, "
                     "pcAliquotaISS = ?",
                     {c.municipio, c.optante, c.gravada});
        carregarMapa();
        GradeDesvinculada& g = mapa->grade(AbaDeducao::Producao);
        VisaoGrade& v = *mapa->visao(AbaDeducao::Producao);
        DriverGrade d(g);
        ASSERT_TRUE(d.digitarNoEditor(v, 0, c.coluna, QString::fromLatin1(c.teclas)));
        if (!c.recusa.isEmpty()) msgs.expect(c.recusa);
        clicar(mapa, "cmdConfirmar");
        EXPECT_EQ(mapa->ContextoEdicao, c.recusa.isEmpty() ? "INICIAL" : "CONFIRMACAO");
        if (!c.recusa.isEmpty()) {
            EXPECT_TRUE(g.emEdicao());
            clicar(mapa, "cmdCancelar");
        }
        EXPECT_DOUBLE_EQ(db().scalar("SELECT pcAliquotaISS FROM NotaServicoSubEmpreitado").toDouble(), c.gravada);
        EXPECT_EQ(db().scalar("SELECT flMunicipioPrestador FROM NotaServicoSubEmpreitado").toString(),
                  QString::fromLatin1(c.municipioDepois));
    }
}

TEST_F(frmMapaDeducaoTest, FalhaNoRecalculoDepoisDeIncluirNaoDeixaLinha) {
    abrir("CC");
    clicar(mapa, "cmdSubempreitada");
    mapa->findChild<QCheckBox*>("chkVerificaPrestador")->setChecked(false);
    GradeDesvinculada& g = mapa->grade(AbaDeducao::SubEmpreitada);
    DriverGrade d(g);
    clicar(mapa, "cmdInserir");
    digitarSubEmpreitada(d, "10");
    db().failNextMatching("UPDATE DeclaracaoServicoPrestado");
    msgs.tolerate(Resposta::Ok);
    clicar(mapa, "cmdConfirmar");
    ASSERT_FALSE(msgs.shown().empty());
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
    EXPECT_EQ(linhas("NotaServicoSubEmpreitado"), 0);
    EXPECT_EQ(mapa->contador(AbaDeducao::SubEmpreitada), 0);
    EXPECT_TRUE(g.emEdicao());
    EXPECT_EQ(mapa->ContextoEdicao, "CONFIRMACAO");

    // Committing the same row again stores it: it is no duplicate of itself.
    const size_t caixas = msgs.shown().size();
    clicar(mapa, "cmdConfirmar");
    EXPECT_EQ(msgs.shown().size(), caixas);
    EXPECT_EQ(linhas("NotaServicoSubEmpreitado"), 1);
    EXPECT_EQ(mapa->contador(AbaDeducao::SubEmpreitada), 1);
    EXPECT_FALSE(g.emEdicao());
}

// A tab's row of the largest amount, for the month's total.
struct LinhaNoTotalDoMes {
    const char* tipo;
    const char* kind;
    AbaDeducao aba;
    const char* botao;  // the tab's button; none where the tab opens first
    QStringList linha;  // from the tab's first column on, the number at `numero`
    int numero;
    const char* tabela;
    const char* total;  // a Declaracao column it fills
    const char* caixa;  // names the first total past the files
};

class frmMapaDeducaoTotalMesTest : public frmMapaDeducaoTest,
                                   public ::testing::WithParamInterface<LinhaNoTotalDoMes> {};

// Ten rows of the largest amount fill the month's total of the tab's kind
// the files carry; the eleventh is refused where it is typed, naming it, and
// nothing of it stays: the row, the declaration's total and the grid's count.
TEST_P(frmMapaDeducaoTotalMesTest, LinhaQueLevariaOTotalAlemDosArquivosEhRecusada) {
    const LinhaNoTotalDoMes& c = GetParam();
    abrir(c.tipo, c.kind);
    if (c.botao) clicar(mapa, c.botao);
    mapa->findChild<QCheckBox*>("chkVerificaPrestador")->setChecked(false);
    GradeDesvinculada& g = mapa->grade(c.aba);
    DriverGrade d(g);
    const int primeira = c.aba == AbaDeducao::Material ? M::Emissao : 0;
    auto digitar = [&](int n) {
        QStringList linha = c.linha;
        linha[c.numero] = QString::number(n);
        clicar(mapa, "cmdInserir");
        EXPECT_TRUE(d.digitarLinhaNova(linha, primeira));
        clicar(mapa, "cmdConfirmar");
    };
    for (int n = 1; n <= 10; ++n) digitar(n);
    ASSERT_EQ(linhas(c.tabela), 10);
    const QString total = QStringLiteral("SELECT %1 FROM Declaracao").arg(QLatin1String(c.total));
    EXPECT_EQ(db().scalar(total).toDouble(), 9999999999999.9);
    msgs.expectContains(QString::fromUtf8(c.caixa));
    digitar(11);
    EXPECT_EQ(linhas(c.tabela), 10);
    EXPECT_EQ(mapa->contador(c.aba), 10);
    EXPECT_TRUE(g.emEdicao());
    EXPECT_EQ(mapa->ContextoEdicao, "CONFIRMACAO");
    EXPECT_EQ(db().scalar(total).toDouble(), 9999999999999.9);
    clicar(mapa, "cmdCancelar");
}

INSTANTIATE_TEST_SUITE_P(
    Abas, frmMapaDeducaoTotalMesTest,
    ::testing::Values(
        LinhaNoTotalDoMes{"CC", "CS", AbaDeducao::Material, nullptr,
                          {"02052009", "1", "U", "", "999999999999,99", "", "", "11.444.777/0001-61", "A"}, 3,
                          "NotaFiscalMaterial", "vlMaterialTotal",
                          "Não foi possível gravar a nota fiscal de material nº 11 de 999.999.999.999,99: com esse "
                          "documento o total de material da declaração chegaria a 10.999.999.999.999,89"},
        LinhaNoTotalDoMes{"CC", "CS", AbaDeducao::SubEmpreitada, "cmdSubempreitada",
                          {"10/05/2009", "", "1", "A", "", "", "999999999999,99", "", "N", "", "", "", "",
                           "11.444.777/0001-61", "ORV"},
                          5, "NotaServicoSubEmpreitado", "vlTotalNotaRecebida",
                          "Não foi possível gravar a nota fiscal de subempreitada nº 11 de 999.999.999.999,99: com "
                          "esse documento o total das notas recebidas da declaração chegaria a "
                          "10.999.999.999.999,89"},
        LinhaNoTotalDoMes{"PP", "PP", AbaDeducao::Producao, nullptr,
                          {"10/05/2009", "", "1", "A", "", "", "999999999999,99", "N", "", "", "", "v", "",
                           "11.444.777/0001-61", "l"},
                          5, "NotaServicoSubEmpreitado", "vlSubEmpProdTotal",
                          "Não foi possível gravar a nota fiscal de produção nº 11 de 999.999.999.999,99: com esse "
                          "documento o total das notas recebidas da declaração chegaria a 10.999.999.999.999,89"}));

// The empty new-row line under the mouse and Tab: a clicked cell keeps its
// column, from the line itself (an empty tab) or from a stored row, and Tab
// walks along the line; only the keyboard, from a stored row, starts the
// new row at its first column.
TEST_F(frmMapaDeducaoTest, CliqueETabNaLinhaNovaMantemACelula) {
    material << QVariantMap{{"nuNotaFiscalMaterial", 1}};
    abrir("CC");
    struct Caso {
        const char* botao;
        AbaDeducao aba;
        int primeira;
        int clicada;
    } casos[] = {
        {"cmdMaterial", AbaDeducao::Material, M::Emissao, M::Numero},
        {"cmdSubempreitada", AbaDeducao::SubEmpreitada, S::Emissao, S::Pagamento},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.botao);
        clicar(mapa, c.botao);
        ASSERT_NO_FATAL_FAILURE(conferirCliqueETabNaLinhaNova(mapa->grade(c.aba), c.clicada));
        EXPECT_EQ(mapa->ContextoEdicao, "NEXCLUSAO");
    }
    // The material tab has a stored row: the keyboard from it starts at the first column.
    clicar(mapa, "cmdMaterial");
    GradeDesvinculada& g = mapa->grade(AbaDeducao::Material);
    DriverGrade d(g);
    ASSERT_EQ(g.totalLinhas(), 1);
    ASSERT_TRUE(d.clicar(0, M::Numero));
    EXPECT_EQ(mapa->ContextoEdicao, "INICIAL");
    ASSERT_TRUE(d.irParaLinha(g.linhaNova()));
    EXPECT_EQ(g.colunaAtual(), M::Emissao);
    EXPECT_EQ(mapa->ContextoEdicao, "NEXCLUSAO");
}

// A stored amount entered by a click on its cell, then typed over (the
// first key opens the cell), or opened with F2 and typed over, is stored as
// typed, not appended to the amount the cell showed.
TEST_F(frmMapaDeducaoTest, ValorDigitadoNaCelulaSubstituiOGuardado) {
    material << QVariantMap{{"nuNotaFiscalMaterial", 1}};
    abrir("CC");
    mapa->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mapa));
    clicar(mapa, "cmdMaterial");
    VisaoGrade* v = mapa->visao(AbaDeducao::Material);
    const struct {
        bool f2;
        const char* teclas;
        double gravado;
    } casos[] = {{false, "250", 250}, {true, "75", 75}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.teclas);
        const QModelIndex celula = mapa->grade(AbaDeducao::Material).index(0, M::Valor);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(celula).center());
        if (c.f2) QTest::keyClick(v, Qt::Key_F2);
        for (QChar k : QString::fromLatin1(c.teclas)) QTest::keyClicks(QApplication::focusWidget(), QString(k));
        auto* editor = v->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), QString::fromLatin1(c.teclas));
        QTest::mouseClick(controle<QWidget>(mapa, "cmdConfirmar"), Qt::LeftButton);
        EXPECT_EQ(mapa->ContextoEdicao, "INICIAL");
        EXPECT_DOUBLE_EQ(db().scalar("SELECT vlMaterial FROM NotaFiscalMaterial").toDouble(), c.gravado);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(frmMapaDeducaoTest, ExcluiSelecionadasComUmRecalculoOuNenhumaNaFalha) {
    for (int n = 1; n <= 4; ++n) material << QVariantMap{{"nuNotaFiscalMaterial", n}};
    abrir("CC");
    GradeDesvinculada& g = mapa->grade(AbaDeducao::Material);
    ASSERT_EQ(g.totalLinhas(), 4);
    EXPECT_EQ(mapa->ContextoEdicao, "INICIAL");
    g.definirSelecao({0, 2, 3});

    // A failure in the recompute keeps every row and shows the error box.
    db().failNextMatching("UPDATE Declaracao ");
    msgs.expect("Deseja Excluir os registros selecionados?", Resposta::Sim);
    msgs.tolerate(Resposta::Ok);
    clicar(mapa, "cmdExcluir");
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
    EXPECT_EQ(linhas("NotaFiscalMaterial"), 4);
    EXPECT_EQ(g.totalLinhas(), 4);

    recalculos = 0;
    g.definirSelecao({0, 2, 3});
    msgs.expect("Deseja Excluir os registros selecionados?", Resposta::Sim);
    clicar(mapa, "cmdExcluir");
    EXPECT_EQ(recalculos, 1);
    EXPECT_EQ(db().scalar("SELECT nuNotaFiscalMaterial FROM NotaFiscalMaterial").toInt(), 2);
    EXPECT_EQ(g.totalLinhas(), 1);
    EXPECT_EQ(mapa->ContextoEdicao, "INICIAL");

    // No selected row: the question, and nothing deleted.
    g.definirSelecao({});
    msgs.expect("Deseja Excluir o registro selecionado?", Resposta::Sim);
    clicar(mapa, "cmdExcluir");
    EXPECT_EQ(linhas("NotaFiscalMaterial"), 1);

    // The last row: the tab is empty again.
    g.definirSelecao({0});
    msgs.expect("Deseja Excluir o registro selecionado?", Resposta::Sim);
    clicar(mapa, "cmdExcluir");
    EXPECT_EQ(linhas("NotaFiscalMaterial"), 0);
    EXPECT_EQ(mapa->ContextoEdicao, "NEXCLUSAO");
}

TEST_F(frmMapaDeducaoTest, RecibosDaSubEmpreitada) {
    abrir("CC");
    clicar(mapa, "cmdSubempreitada");
    mapa->findChild<QCheckBox*>("chkVerificaPrestador")->setChecked(false);
    GradeDesvinculada& g = mapa->grade(AbaDeducao::SubEmpreitada);
    DriverGrade d(g);
    clicar(mapa, "cmdInserir");
    digitarSubEmpreitada(d, "10");
    clicar(mapa, "cmdConfirmar");
    clicar(mapa, "cmdInserir");
    d.digitarLinhaNova({"10/05/2009", "", "1", "A", "", "11", "500,00", "", "N", "", "", "", "", "11.444.777/0001-61", "ORV"});
    clicar(mapa, "cmdConfirmar");
    ASSERT_EQ(linhas("NotaServicoSubEmpreitado"), 2);

    QList<int> posicoes;
    QList<int> quantidades;
    definirAberturaEnderecoPrestador([&](Recordset& rs, int pos, const QString& tabela, const QString& tipo) {
        EXPECT_EQ(tabela, "NOTASERVICOSUBEMPREITADO");
        EXPECT_EQ(tipo, "CC");
        posicoes << pos;
        quantidades << rs.recordCount();
    });
    g.definirSelecao({1});
    g.moverLinha(1);
    msgs.expect("Impossível emitir Recibo de Retenção. Não há retenção de ISS no documento selecionado.");
    clicar(mapa, "cmdImpRecRetencaoNotaCC");
    // The grouped receipt takes the provider's retained rows of the service.
    clicar(mapa, "cmdImpRecRetencaoAgrupadoCC");
    g.definirSelecao({0, 1});
    msgs.expect("Para emissão do Recibo de Retenção apenas uma Nota Fiscal Recebida deve estar selecionada.");
    clicar(mapa, "cmdImpRecRetencaoNotaCC");
    g.definirSelecao({0});
    g.moverLinha(0);
    clicar(mapa, "cmdImpRecRetencaoNotaCC");
    EXPECT_EQ(posicoes, (QList<int>{-1, 0}));
    EXPECT_EQ(quantidades, (QList<int>{1, 1}));

    // Without a printer only the printer warning.
    impressoras->definir(0);
    msgs.tolerate(Resposta::Ok);
    const size_t antes = msgs.shown().size();
    clicar(mapa, "cmdImpRecRetencaoNotaCC");
    EXPECT_EQ(msgs.shown().size(), antes + 1);
    EXPECT_EQ(posicoes.size(), 2);
}

// With the program's own openers installed, the receipt buttons reach the
// provider dialog on the map's document: a construction receipt whose works
// data come from the declared service, handed on to the receipt builder.
TEST_F(frmMapaDeducaoTest, RecibosAbremOsDadosDoPrestador) {
    ASSERT_NO_FATAL_FAILURE(mapaComUmaSubEmpreitada());
    GradeDesvinculada& g = mapa->grade(AbaDeducao::SubEmpreitada);

    struct Emissao : EmissaoReciboRetencao {
        void MontarSQLRelatorioRecebidoRetencao(Recordset& n, int pos, const ParametrosReciboRetencao& p) override {
            posicoes << pos;
            documentos << n.recordCount();
            parametros = p;
        }
        void MontarSQLRelatorioRecebidoRetencaoAgrupado(Recordset& n, const ParametrosReciboRetencao& p) override {
            MontarSQLRelatorioRecebidoRetencao(n, -1, p);
        }
        QList<int> posicoes, documentos;
        ParametrosReciboRetencao parametros;
    } emissao;
    frmEnderecoPrestadorServico::definirEmissao(&emissao);
    instalarAberturasJanelas();

    const QString obra =
        db().scalar("SELECT dsServico FROM ServicoPrestado WHERE sqServico = ?", {sq}).toString();
    ASSERT_FALSE(obra.isEmpty());
    const qint64 inmPrestador = 654321001;
    const QString inm = QString::number(inmPrestador).rightJustified(9, '0') +
                        QString::number(CalcularDigitoINM(inmPrestador)).rightJustified(2, '0');
    ScriptedDialogs dialogos;
    auto preencher = [&](QDialog& dlg) {
        EXPECT_EQ(dlg.objectName(), "frmEnderecoPrestadorServico");
        EXPECT_EQ(controle<QLabel>(&dlg, "lblCPFCNPJPrestador")->text(), "11.444.777/0001-61");
        EXPECT_TRUE(controle<QRadioButton>(&dlg, "optDeducaoCC")->isChecked());
        EXPECT_FALSE(controle<QRadioButton>(&dlg, "optSemDeducao")->isEnabled());
        EXPECT_EQ(controle<QPlainTextEdit>(&dlg, "txtDescObra")->toPlainText(), obra);
        digitar(&dlg, "txtNmRazaoSocial", "Prestador Um");
        digitar(&dlg, "txtINM", inm);
        clicar(&dlg, "cmdOk");
        return dlg.result();
    };
    g.definirSelecao({0});
    g.moverLinha(0);
    dialogos.onDialog(preencher);
    clicar(mapa, "cmdImpRecRetencaoNotaCC");
    dialogos.onDialog(preencher);
    clicar(mapa, "cmdImpRecRetencaoAgrupadoCC");
    EXPECT_EQ(emissao.posicoes, (QList<int>{0, -1}));
    EXPECT_EQ(emissao.documentos, (QList<int>{1, 1}));
    EXPECT_EQ(emissao.parametros.PstrNmTabela, "NOTASERVICOSUBEMPREITADO");
    EXPECT_EQ(emissao.parametros.PstrTpDeducao, "C");
    EXPECT_EQ(emissao.parametros.PstrDescObra, obra);
    EXPECT_EQ(emissao.parametros.PlngINMBasePrestador, 654321);
    EXPECT_EQ(emissao.parametros.PstrNmRazaoSocialPrestador, "Prestador Um");
}

// On a machine with no printer queue both receipt buttons still reach the
// preview, on the composed receipt (the program's printer service counts the
// PDF writer), each named for its PDF after its own title, the taxpayer's INM,
// the month, the map's service, the provider and, for the single receipt,
// the note.
TEST_F(frmMapaDeducaoTest, SemFilaDeImpressaoOsRecibosSaoVisualizados) {
    ASSERT_NO_FATAL_FAILURE(mapaComUmaSubEmpreitada());
    GradeDesvinculada& g = mapa->grade(AbaDeducao::SubEmpreitada);

    QtPrinterService semFilas([] { return QStringList(); });
    Servicos::definirImpressoras(&semFilas);
    instalarAberturasJanelas();
    const qint64 inmPrestador = 654321001;
    const QString inm = QString::number(inmPrestador).rightJustified(9, '0') +
                        QString::number(CalcularDigitoINM(inmPrestador)).rightJustified(2, '0');
    ScriptedDialogs dialogos;
    QList<bool> recibos;
    QStringList arquivos;
    auto prestador = [&](QDialog& dlg) {
        EXPECT_EQ(dlg.objectName(), "frmEnderecoPrestadorServico");
        digitar(&dlg, "txtNmRazaoSocial", "Prestador Um");
        digitar(&dlg, "txtINM", inm);
        clicar(&dlg, "cmdOk");
        return dlg.result();
    };
    auto previa = [&](QDialog& dlg) {
        EXPECT_EQ(dlg.objectName(), "frmRelatorios");
        const ComposicaoRelatorio& r = static_cast<frmRelatorios&>(dlg).relatorio();
        recibos << (r.vpRelatorio().numeroPaginas() >= 2 &&
                    r.vpRelatorio().pagina(1).textos().contains(QStringLiteral("RECIBO DE RETENÇÃO NA FONTE - ISS")));
        arquivos << r.FdsArquivo;
        return int(QDialog::Rejected);
    };
    g.definirSelecao({0});
    g.moverLinha(0);
    for (const char* botao : {"cmdImpRecRetencaoNotaCC", "cmdImpRecRetencaoAgrupadoCC"}) {
        SCOPED_TRACE(botao);
        dialogos.onDialog(prestador);
        dialogos.onDialog(previa);
        clicar(mapa, botao);
    }
    Servicos::definirImpressoras(impressoras.get());
    EXPECT_EQ(recibos, (QList<bool>{true, true}));
    const ChaveContribuinte& k = kContribuinteEditor;
    const QString inmContribuinte = QString::number(k.nuINMBase).rightJustified(6, '0') +
                                    QString::number(k.nuINMFilial).rightJustified(3, '0') +
                                    db().query("SELECT nuINMDigito FROM Contribuinte WHERE nuINMBase = ?",
                                               {k.nuINMBase})
                                        .text("nuINMDigito")
                                        .rightJustified(2, '0');
    const QString servicoPrestador = " - 05-2009 - Serviço Obra - Prestador CNPJ 11444777000161";
    EXPECT_EQ(arquivos, QStringList({"Recibo de Retenção - INM " + inmContribuinte + servicoPrestador +
                                         " - Nota 10 Série A",
                                     "Recibo de Retenção Agrupado - INM " + inmContribuinte + servicoPrestador}));
}

}  // namespace
}  // namespace kvo
