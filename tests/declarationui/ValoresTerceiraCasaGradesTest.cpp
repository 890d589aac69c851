// Every document grid that holds amounts, through its real window and the
// cell's own editor, with an amount an earlier version stored with a third
// decimal: the cell shows it as stored; a change of another cell of the row,
// the amount's cell opened and left as it was, stores the row with that
// amount kept exactly, no box; the amount typed again as shown is refused
// with the amount's box; typed with two decimals it is stored as typed.
// Typed with the keypad, its "." is the amount's decimal comma.
// The same grids with a document's number (and a coupon's four numbers)
// stored round, long, negative, as a real or as a text: each cell and its
// editor show the number by its digits, a change of the row's amount
// through its editor stores the row with the number kept, and a round
// number typed through the number's editor is stored and shown as typed.

#include "core/totals/TotaisDeclaracao.h"
#include "declaration/ui/AreaCupomFiscal.h"
#include "declaration/ui/AreaNotasEmitidas.h"
#include "declaration/ui/AreaNotasRecebidas.h"
#include "declaration/ui/frmDecCompensacao.h"
#include "declaration/ui/frmNotaFiscalEmitida.h"
#include "declarationui/EditorNaPrincipal.h"
#include "deductions/ui/frmMapaDeducao.h"
#include "deductionsui/ArgumentosMapaTeste.h"
#include "platform/ui/VisaoGrade.h"
#include "support/DriverGrade.h"
#include "support/JanelaTeste.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>

namespace kvo {
namespace {

using namespace kvo::test;

enum class Janela { Editor, NotasDoServico, Mapa, Compensacao };

struct Caso {
    const char* nome;
    Janela janela;
    const char* declaracao;  // the declaration's kind
    const char* servico;     // the declared service's kind (service windows)
    const char* botao;       // the button that shows the grid and reads its rows again
    QStringList linha;       // a row typed on the new-row line from `primeira`
    int primeira;
    int coluna;              // the amount's column ...
    const char* campo;       // ... and its stored field
    int outra;               // another cell of the row, typed ...
    const char* textoOutra;  // ... with this text ...
    const char* campoOutra;  // ... into this field ...
    double outraGravada;     // ... stored as this
    const char* tabela;
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

namespace R = colunaRecebida;
namespace N = colunaNota;
namespace K = colunaCupom;
namespace M = colunaMaterial;
namespace S = colunaSubEmpreitada;
namespace P = colunaProducao;

const QStringList kRecebida{"15/03/2010", "", "1", "a", "", "41", "1000,00", "S", "N", "5", "50,00",
                            "11.444.777/0001-61", "ORV"};
const QStringList kEmitida{"P", "15/03/2010", "A", "", "41", "1", "1000,00", "5", "6201501", "11.444.777/0001-61"};
const QStringList kCupom{"1", "10/03/2010", "7", "100", "200", "1000,00", "5"};
// Columns 1..10 of the service's invoice list; columns 0..5 of its coupons.
const QStringList kEmitidaServico{"P", "15/03/2010", "a", "", "41", "1", "1000,00"};
const QStringList kCupomServico{"12", "02/03/2010", "7", "100", "150", "1000,00"};
const QStringList kMaterial{"02052009", "1", "U", "123", "1000,00", "80,00", "", "11.444.777/0001-61", "A"};
const QStringList kSubEmpreitada{"10/05/2009", "15/05/2009", "1", "A", "", "10", "1.000,00", "90,00",
                                 "S", "N", "5,00", "45,00", "", "000.000.001-91", "ORV"};
const QStringList kProducao{"10/05/2009", "15/05/2009", "1", "A", "", "7", "1000,00", "S", "N", "5,00", "50,00",
                            "v", "", "11.444.777/0001-61", "l"};
const QStringList kCompensacao{"02/2006", "1000", "50", "Pagamento a Maior"};

// The service window's columns (a construction declaration's grid).
constexpr int kNumeroServico = 5, kValorServico = 7;
constexpr int kFinalCupom = frmNotaFiscalEmitida::Final, kBaseCupom = frmNotaFiscalEmitida::Base;

const Caso kCasos[] = {
    {"ServicosTomadosValor", Janela::Editor, "SG", nullptr, "cmdNotasRecebidas", kRecebida, R::Emissao, R::Valor,
     "vlServicoNFiscalRec", R::Numero, "42", "nuNotaFiscalRec", 42, "NotaFiscalRecebida"},
    {"ServicosTomadosISSRetido", Janela::Editor, "SG", nullptr, "cmdNotasRecebidas", kRecebida, R::Emissao,
     R::ValorISS, "vlISSRetidoNFiscalRec", R::Numero, "42", "nuNotaFiscalRec", 42, "NotaFiscalRecebida"},
    {"NotasEmitidasValor", Janela::Editor, "SG", nullptr, "cmdNotasEmitidas", kEmitida, N::Situacao, N::Valor,
     "vlServicoNFiscalEmit", N::Numero, "42", "nuNotaFiscalEmit", 42, "NotaFiscalEmitida"},
    {"CuponsBase", Janela::Editor, "SG", nullptr, "cmdCupomFiscal", kCupom, K::Maquina, K::Base,
     "vlBaseCalculoISSCupom", K::Final, "300", "nuFinal", 300, "CupomEmitido"},
    {"RelacaoNotasServicoValor", Janela::NotasDoServico, "CC", "CS", "cmdNotasEmitidas", kEmitidaServico, 1,
     kValorServico, "vlServicoNFiscalEmit", kNumeroServico, "42", "nuNotaFiscalEmit", 42, "NotaFiscalEmitida"},
    {"CuponsServicoBase", Janela::NotasDoServico, "CC", "OC", "cmdCupomFiscal", kCupomServico, 0, kBaseCupom,
     "vlBaseCalculoISSCupom", kFinalCupom, "300", "nuFinal", 300, "CupomEmitido"},
    {"MapaMaterialValor", Janela::Mapa, "CC", "IN", "cmdMaterial", kMaterial, M::Emissao, M::Valor, "vlMaterial",
     M::Numero, "124", "nuNotaFiscalMaterial", 124, "NotaFiscalMaterial"},
    {"MapaMaterialAplicado", Janela::Mapa, "CC", "IN", "cmdMaterial", kMaterial, M::Emissao, M::Aplicado,
     "vlMaterialAplicado", M::Numero, "124", "nuNotaFiscalMaterial", 124, "NotaFiscalMaterial"},
    {"MapaSubEmpreitadaValor", Janela::Mapa, "CC", "IN", "cmdSubempreitada", kSubEmpreitada, S::Emissao, S::Valor,
     "vlServicoSubEmp", S::Numero, "11", "nuNotaFiscalSubEmp", 11, "NotaServicoSubEmpreitado"},
    {"MapaSubEmpreitadaAplicado", Janela::Mapa, "CC", "IN", "cmdSubempreitada", kSubEmpreitada, S::Emissao,
     S::Aplicado, "vlServicoAplicado", S::Numero, "11", "nuNotaFiscalSubEmp", 11, "NotaServicoSubEmpreitado"},
    {"MapaSubEmpreitadaISSRetido", Janela::Mapa, "CC", "IN", "cmdSubempreitada", kSubEmpreitada, S::Emissao,
     S::ValorRetido, "vlISSRetidoSubEmp", S::Numero, "11", "nuNotaFiscalSubEmp", 11, "NotaServicoSubEmpreitado"},
    {"MapaProducaoValor", Janela::Mapa, "PP", "PP", nullptr, kProducao, P::Emissao, P::Valor, "vlServicoSubEmp",
     P::Numero, "8", "nuNotaFiscalSubEmp", 8, "NotaServicoSubEmpreitado"},
    {"MapaProducaoISSRetido", Janela::Mapa, "PP", "PP", nullptr, kProducao, P::Emissao, P::ValorRetido,
     "vlISSRetidoSubEmp", P::Numero, "8", "nuNotaFiscalSubEmp", 8, "NotaServicoSubEmpreitado"},
    {"CompensacaoACompensar", Janela::Compensacao, "SG", nullptr, nullptr, kCompensacao, 0, 1, "vlACompensar", 2,
     "60", "vlCompensado", 60, "Compensacao"},
    {"CompensacaoCompensado", Janela::Compensacao, "SG", nullptr, nullptr, kCompensacao, 0, 2, "vlCompensado", 1,
     "2000", "vlACompensar", 2000, "Compensacao"},
};

class ValoresTerceiraCasaGradesTest : public PrincipalTest, public testing::WithParamInterface<Caso> {
protected:
    void TearDown() override {
        if (w) w->ContextoEdicao = "INICIAL";
        if (notas) notas->CancelarOperacao();
        if (mapa) mapa->ContextoEdicao = "INICIAL";
        delete mapa.data();
        if (compensacao) compensacao->ContextoEdicao = "INICIAL";
        compensacao.reset();
        PrincipalTest::TearDown();
    }

    // The window of the case with its grid, the row typed and stored.
    void abrir(const Caso& c) {
        switch (c.janela) {
        case Janela::Editor: abrirEditorDoMes(c); break;
        case Janela::NotasDoServico: abrirNotasDoServico(c); break;
        case Janela::Mapa: abrirMapa(c); break;
        case Janela::Compensacao: abrirCompensacao(); break;
        }
        DriverGrade d(*grade);
        clicar(janela, "cmdInserir");
        ASSERT_TRUE(d.digitarLinhaNova(c.linha, c.primeira));
        clicar(janela, "cmdConfirmar");
        ASSERT_EQ(contar(c.tabela), 1);
        ASSERT_FALSE(grade->emEdicao());
    }
    void abrirEditorDoMes(const Caso& c) {
        inserirContribuinte(db(), c.declaracao);
        inserirDeclaracaoEditor(db(), 3, 2010, c.declaracao);
        inserirAtividade(db(), 6201501);
        w = abrirEditor(3, 2010, totais);
        clicar(w, "cmdDadosFiscais");
        // The provider registry is not what this is about.
        controle<QCheckBox>(w, "chkVerificaPrestador")->setChecked(false);
        janela = w;
        recarregar = [this, botao = c.botao] { clicar(w, botao); };
        recarregar();
        grade = controle<VisaoGrade>(w, gradeDoEditor(c.botao))->grade();
    }
    static const char* gradeDoEditor(const QString& botao) {
        return botao == "cmdNotasRecebidas"  ? "tdbNotaFiscalRecebida"
               : botao == "cmdNotasEmitidas" ? "tdbNotaFiscalEmitida"
                                             : "tdbCupomFiscal";
    }
    void abrirNotasDoServico(const Caso& c) {
        inserirContribuinte(db(), c.declaracao);
        const ChaveDeclaracao chave = inserirDeclaracaoEditor(db(), 3, 2010, c.declaracao);
        inserirAtividade(db(), 6201501);
        QVariantMap s{{"stTipoServico", c.servico}, {"dsServico", QStringLiteral("Obra")},
                      {"stTipoDeducaoMaterial", "N"}, {"pcAliquotaISS", 5.0}};
        if (QString(c.servico) == "CS")
            s.insert({{"nuCNPJCPFBaseCliente", 11444777}, {"nuCNPJCPFFilialCliente", 1},
                      {"nuCNPJCPFDigitoCliente", 61}});
        inserirServico(db(), s, {chave}, {{"pcAliquotaISS", 5.0}});
        w = abrirEditor(3, 2010, totais);
        clicar(w, "cmdDadosFiscais");
        clicar(w, "cmdServico");
        clicar(w, "cmdNFEmitida");
        notas = frmNotaFiscalEmitida::aberta();
        ASSERT_TRUE(notas);
        janela = notas;
        recarregar = [this, botao = c.botao] { clicar(notas, botao); };
        recarregar();
        grade = QString(c.botao) == "cmdCupomFiscal" ? notas->gradeCupons() : notas->gradeNotas();
    }
    void abrirMapa(const Caso& c) {
        inserirContribuinte(db(), c.declaracao);
        const ChaveDeclaracao declaracao = inserirDeclaracaoEditor(db(), 5, 2009, c.declaracao);
        const qint64 sq = inserirServico(db(), {{"stTipoServico", c.servico}}, {declaracao});
        mapa = new frmMapaDeducao(principal);
        const QString tipo = c.declaracao;
        mapa->definirRecalculo([declaracao, sq, tipo] {
            AtualizarTotaisDeclaracao(declaracao, tipo);
            AtualizarTotaisServico({declaracao, sq}, tipo);
        });
        ArgumentosMapaDeducao a = argumentosMapa(sq, tipo, QStringLiteral("Obra da praça"));
        a.PnuCNPJCPFCliente = "11.444.777/0001-61";
        ASSERT_TRUE(mapa->carregar(a));
        mapa->show();
        const AbaDeducao aba = tipo == "PP"                                ? AbaDeducao::Producao
                               : QString(c.botao) == "cmdSubempreitada" ? AbaDeducao::SubEmpreitada
                                                                         : AbaDeducao::Material;
        if (c.botao) clicar(mapa, c.botao);
        mapa->findChild<QCheckBox*>("chkVerificaPrestador")->setChecked(false);
        janela = mapa;
        grade = &mapa->grade(aba);
        recarregar = [this, aba] {
            mapa->registros(aba).requery();
            grade->recarregar();
        };
    }
    void abrirCompensacao() {
        inserirContribuinte(db(), "SG");
        inserirDeclaracaoEditor(db(), 3, 2006, "SG");
        compensacao = std::make_unique<frmDecCompensacao>(nullptr);
        recarregar = [this] { ASSERT_TRUE(compensacao->carregar({kContribuinteEditor, {2006, 3}}, 5000)); };
        recarregar();
        compensacao->show();
        janela = compensacao.get();
        grade = &compensacao->grade();
    }

    static VisaoGrade* visaoDe(const GradeDesvinculada& g) {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* v = qobject_cast<VisaoGrade*>(w); v && v->grade() == &g) return v;
        return nullptr;
    }
    int contar(const char* tabela) { return db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(tabela)).toInt(); }
    QVariant gravado(const Caso& c, const char* campo) {
        return db().scalar(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(campo), QLatin1String(c.tabela)));
    }

    TotaisContados totais;
    QPointer<frmDecDeclaracao> w;
    QPointer<frmNotaFiscalEmitida> notas;
    QPointer<frmMapaDeducao> mapa;
    std::unique_ptr<frmDecCompensacao> compensacao;
    QWidget* janela = nullptr;
    GradeDesvinculada* grade = nullptr;
    std::function<void()> recarregar;
};

TEST_P(ValoresTerceiraCasaGradesTest, MostradoEGuardadoComoEstaERedigitadoComDuasCasas) {
    const Caso& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(abrir(c));
    // What an earlier version stored.
    db().execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(QLatin1String(c.tabela), QLatin1String(c.campo)),
                 {100.005});
    recarregar();
    DriverGrade d(*grade);
    ASSERT_EQ(grade->totalLinhas(), 1);
    EXPECT_EQ(d.texto(0, c.coluna), "100,005");

    // Another cell of the row changed, the amount's cell passed through
    // (Tab, Enter or a double click opens it) and left as it shows: the
    // amount stays as stored.
    ASSERT_TRUE(d.digitar(0, c.outra, c.textoOutra));
    VisaoGrade* visao = visaoDe(*grade);
    ASSERT_NE(visao, nullptr);
    ASSERT_TRUE(d.clicar(0, c.coluna));
    visao->edit(grade->index(0, c.coluna));
    auto* caixa = qobject_cast<QLineEdit*>(visao->indexWidget(grade->index(0, c.coluna)));
    ASSERT_NE(caixa, nullptr);
    EXPECT_EQ(caixa->text(), "100,005");
    clicar(janela, "cmdConfirmar");
    msgs.verify();
    EXPECT_FALSE(grade->emEdicao());
    EXPECT_EQ(gravado(c, c.campoOutra).toDouble(), c.outraGravada);
    EXPECT_EQ(gravado(c, c.campo).toDouble(), 100.005);
    EXPECT_EQ(d.texto(0, c.coluna), "100,005");

    // The amount typed again as it shows: refused, nothing stored.
    ASSERT_TRUE(d.digitar(0, c.coluna, "100,005"));
    msgs.expectContains("tem mais de 2 casas decimais");
    clicar(janela, "cmdConfirmar");
    msgs.verify();
    EXPECT_TRUE(grade->emEdicao());
    EXPECT_EQ(gravado(c, c.campo).toDouble(), 100.005);

    // With two decimals: stored as typed.
    ASSERT_TRUE(d.digitar(0, c.coluna, "100,01"));
    clicar(janela, "cmdConfirmar");
    msgs.verify();
    EXPECT_FALSE(grade->emEdicao());
    EXPECT_EQ(gravado(c, c.campo).toDouble(), 100.01);
    EXPECT_EQ(d.texto(0, c.coluna), "100,01");
}

// The keypad, as a user types with it, in every amount cell of every grid
// through the editor its view opens: its "." is the decimal comma ("100"
// keypad-point "25" is 100,25, never 10025), after Ctrl+A and as the first
// key typed on the selected cell not yet open; its digits type the row's
// other cell (a document's or a coupon's number). Each row is confirmed as
// a user does and read back from its table.
TEST_P(ValoresTerceiraCasaGradesTest, TecladoNumericoDigitaAVirgulaEmCadaCelula) {
    const Caso& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(abrir(c));
    VisaoGrade* visao = visaoDe(*grade);
    ASSERT_NE(visao, nullptr);
    DriverGrade d(*grade);
    const auto teclado = [](QWidget* alvo, const QString& teclas) {
        for (const QChar k : teclas)
            QTest::keyClick(alvo, k == QLatin1Char('.') ? Qt::Key_Period : Qt::Key(Qt::Key_0 + k.digitValue()),
                            Qt::KeypadModifier);
    };
    // The cell opened, all of it selected with Ctrl+A and typed over.
    const auto digitarSobreTudo = [&](int coluna, const QString& teclas) -> QString {
        if (!d.clicar(0, coluna)) return QStringLiteral("<the cursor does not take the cell>");
        visao->edit(grade->index(0, coluna));
        auto* caixa = qobject_cast<QLineEdit*>(visao->indexWidget(grade->index(0, coluna)));
        if (!caixa) return QStringLiteral("<the cell opens no box>");
        caixa->end(false);
        QTest::keyClick(caixa, Qt::Key_A, Qt::ControlModifier);
        teclado(caixa, teclas);
        const QString texto = caixa->text();
        visao->concluirEdicaoCelula();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return texto;
    };

    EXPECT_EQ(digitarSobreTudo(c.coluna, QStringLiteral("100.25")), "100,25");
    EXPECT_EQ(digitarSobreTudo(c.outra, QString::fromLatin1(c.textoOutra)), QString::fromLatin1(c.textoOutra));
    clicar(janela, "cmdConfirmar");
    msgs.verify();
    EXPECT_FALSE(grade->emEdicao());
    EXPECT_EQ(gravado(c, c.campo).toDouble(), 100.25);
    EXPECT_EQ(gravado(c, c.campoOutra).toDouble(), c.outraGravada);

    // The keypad's "." typed on the selected cell opens it with the comma
    // in place of what it showed; the integer digits go in front of it.
    ASSERT_TRUE(d.clicar(0, c.coluna));
    ASSERT_EQ(visao->indexWidget(grade->index(0, c.coluna)), nullptr) << "the cell is not open";
    QTest::keyClick(visao, Qt::Key_Period, Qt::KeypadModifier);
    auto* caixa = qobject_cast<QLineEdit*>(visao->indexWidget(grade->index(0, c.coluna)));
    ASSERT_NE(caixa, nullptr) << "the key opens the cell";
    EXPECT_EQ(caixa->text(), ",");
    teclado(caixa, QStringLiteral("5"));
    QTest::keyClick(caixa, Qt::Key_Home);
    teclado(caixa, QStringLiteral("200"));
    EXPECT_EQ(caixa->text(), "200,5");
    visao->concluirEdicaoCelula();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    clicar(janela, "cmdConfirmar");
    msgs.verify();
    EXPECT_FALSE(grade->emEdicao());
    EXPECT_EQ(gravado(c, c.campo).toDouble(), 200.5);
}

INSTANTIATE_TEST_SUITE_P(Grades, ValoresTerceiraCasaGradesTest, testing::ValuesIn(kCasos),
                         [](const testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

// The number columns of a case's grid and their stored fields: a coupon's
// four, else the document's number (the other cell the case types).
QList<QPair<int, const char*>> numerosDe(const Caso& c) {
    if (QLatin1String(c.tabela) == QLatin1String("CupomEmitido")) {
        if (c.janela == Janela::Editor)
            return {{K::Maquina, "nuMaquina"}, {K::ContadorZ, "nuContadorZ"}, {K::Inicial, "nuInicial"},
                    {K::Final, "nuFinal"}};
        using F = frmNotaFiscalEmitida;
        return {{F::Maquina, "nuMaquina"}, {F::ContadorZ, "nuContadorZ"}, {F::Inicial, "nuInicial"},
                {F::Final, "nuFinal"}};
    }
    return {{c.outra, c.campoOutra}};
}

// One case of each grid that has a number column, with its main amount.
std::vector<Caso> casosComNumero() {
    std::vector<Caso> r;
    for (const char* nome : {"ServicosTomadosValor", "NotasEmitidasValor", "CuponsBase", "RelacaoNotasServicoValor",
                             "CuponsServicoBase", "MapaMaterialValor", "MapaSubEmpreitadaValor", "MapaProducaoValor"})
        for (const Caso& c : kCasos)
            if (qstrcmp(c.nome, nome) == 0) r.push_back(c);
    return r;
}

using NumerosGradesTest = ValoresTerceiraCasaGradesTest;

TEST_P(NumerosGradesTest, NumeroMostradoEditadoERelidoPorSeusDigitos) {
    const Caso& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(abrir(c));
    const QList<QPair<int, const char*>> numeros = numerosDe(c);
    const auto guardar = [&](const char* campo, const QVariant& v) {
        db().execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(QLatin1String(c.tabela), QLatin1String(campo)), {v});
    };
    const struct {
        QVariant guardado;
        const char* mostrado;
        qint64 numero;
    } valores[] = {
        {100000.0, "100000", 100000},
        {200000.0, "200000", 200000},
        {800000.0, "800000", 800000},
        {1000000.0, "1000000", 1000000},
        {9999999999.0, "9999999999", 9999999999LL},
        {-15.0, "-15", -15},
        {QStringLiteral("100000"), "100000", 100000},
        {QStringLiteral(" 1.000.000 "), "1.000.000", 1000000},
    };
    DriverGrade d(*grade);
    VisaoGrade* visao = visaoDe(*grade);
    ASSERT_NE(visao, nullptr);
    int reais = 1000;
    for (const auto& v : valores) {
        SCOPED_TRACE(v.mostrado);
        for (const auto& [coluna, campo] : numeros) guardar(campo, v.guardado);
        recarregar();
        ASSERT_EQ(grade->totalLinhas(), 1);
        for (const auto& [coluna, campo] : numeros) {
            EXPECT_EQ(d.texto(0, coluna), v.mostrado) << campo;
            // The cell's editor opens with the same digits; left as it is.
            ASSERT_TRUE(d.clicar(0, coluna));
            visao->edit(grade->index(0, coluna));
            auto* caixa = qobject_cast<QLineEdit*>(visao->indexWidget(grade->index(0, coluna)));
            ASSERT_NE(caixa, nullptr) << campo;
            EXPECT_EQ(caixa->text(), v.mostrado) << campo;
            visao->concluirEdicaoCelula();
        }
        // The row's amount changed through its editor and the row
        // confirmed: no box, the amount stored, each number kept.
        ++reais;
        ASSERT_TRUE(d.digitar(0, c.coluna, QString::number(reais) + QStringLiteral(",00")));
        clicar(janela, "cmdConfirmar");
        msgs.verify();
        EXPECT_FALSE(grade->emEdicao());
        EXPECT_EQ(gravado(c, c.campo).toDouble(), reais);
        for (const auto& [coluna, campo] : numeros) {
            EXPECT_EQ(gravado(c, campo).toDouble(), static_cast<double>(v.numero)) << campo;
            EXPECT_EQ(d.texto(0, coluna), QString::number(v.numero)) << campo;
        }
    }
    // A round or long number typed through the number's editor.
    for (const char* numero : {"100000", "1000000", "9999999999"}) {
        SCOPED_TRACE(numero);
        for (const auto& [coluna, campo] : numeros) ASSERT_TRUE(d.digitar(0, coluna, QString::fromLatin1(numero)));
        clicar(janela, "cmdConfirmar");
        msgs.verify();
        EXPECT_FALSE(grade->emEdicao());
        for (const auto& [coluna, campo] : numeros) {
            EXPECT_EQ(gravado(c, campo).toDouble(), QByteArray(numero).toDouble()) << campo;
            EXPECT_EQ(d.texto(0, coluna), numero) << campo;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Grades, NumerosGradesTest, testing::ValuesIn(casosComNumero()),
                         [](const testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace kvo
