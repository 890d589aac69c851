// The services-taken and coupon grids of the editor inside the real main
// window: rows typed and stored, the retention columns locked by "ISS
// Retido?", the provider lookup and question, the coupon flags and
// "Estimativa", the coupon-data dialog of an issued invoice, and Excluir of
// selected rows in the three document grids.

#include "core/db/BancoDados.h"
#include "core/rules/ConsultaPrestador.h"
#include "declaration/ui/AreaCupomFiscal.h"
#include "declaration/ui/AreaNotasRecebidas.h"
#include "declarationui/EditorNaPrincipal.h"
#include "declaration/ui/frmDadosCupomNotaEmitida.h"
#include "platform/ui/VisaoGrade.h"
#include "support/DriverGrade.h"
#include "support/JanelaTeste.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace kvo {
namespace {

using namespace kvo::test;

// Providers known by number, each with its municipality text.
class PrestadoresConhecidos : public ConsultaPrestador {
public:
    bool RetornaDadosPrestador(Recordset& rs, qint64 base, int filial, int digito) override {
        const QString chave = QStringLiteral("%1/%2/%3").arg(base).arg(filial).arg(digito);
        consultas << chave;
        if (!municipios.contains(chave)) return false;
        rs = banco().query("SELECT ? AS dsMunicipioPrestador", {municipios.value(chave)});
        return true;
    }
    bool ExistePrestador(const QString&, const QString& numero, const QString&) override {
        return numeros.contains(numero);
    }
    bool ExistePrestadorMunicipio(const QString&, const QString& numero, const QString&) override {
        return numeros.contains(numero);
    }
    QMap<QString, QString> municipios;
    QStringList numeros;
    QStringList consultas;
};

namespace R = colunaRecebida;
namespace K = colunaCupom;

// Emission, retention, type, série, sub-série, number, value, withheld,
// Simples, rate, ISS, provider, municipality.
const QStringList kRecebida{"15/03/2010", "", "1", "a", "", "41", "1000,00", "S", "N", "5", "50,00",
                            "11.444.777/0001-61", "ORV"};
const QStringList kCupom{"1", "10/03/2010", "7", "100", "200", "1000,00", "5"};

class NotasRecebidasCuponsGradeTest : public EditorNaPrincipalTest {
protected:
    void SetUp() override {
        EditorNaPrincipalTest::SetUp();
        definirConsultaPrestador(&prestadores);
    }
    void TearDown() override {
        fecharPrincipal();
        definirConsultaPrestador(nullptr);
        DbTest::TearDown();
    }
    void abrir(const QString& tipo, QVariantMap extras = {}) {
        inserirContribuinte(db(), tipo);
        chave = inserirDeclaracaoEditor(db(), 3, 2010, tipo, extras);
        inserirAtividade(db(), 6201501);
        w = abrirEditor(3, 2010, totais);
        clicar(w, "cmdDadosFiscais");
        totais.declaracoes = 0;
    }
    GradeDesvinculada* gradeDe(const char* botao, const char* nome) {
        clicar(w, botao);
        GradeDesvinculada* g = controle<VisaoGrade>(w, nome)->grade();
        tester = std::make_unique<QAbstractItemModelTester>(g);
        return g;
    }
    int contar(const char* tabela) { return db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(tabela)).toInt(); }
    QString texto(const QString& sql) { return db().scalar(sql).toString(); }
    // The one service taken of the grid, typed with a rate the rules take
    // and stored, then holding `gravada` as an earlier version stored it,
    // the grid reading it again.
    void recebidaGravadaCom(DriverGrade& d, const char* municipio, const char* optante, double gravada) {
        db().execute("DELETE FROM NotaFiscalRecebida");
        clicar(w, "cmdNotasRecebidas");
        clicar(w, "cmdInserir");
        QStringList linha = kRecebida;
        linha[R::Municipio] = municipio;
        linha[R::PrestadorSimples] = optante;
        linha[R::Aliquota] = optante == QLatin1String("S") ? "5" : "3";
        ASSERT_TRUE(d.digitarLinhaNova(linha));
        clicar(w, "cmdConfirmar");
        ASSERT_EQ(contar("NotaFiscalRecebida"), 1);
        db().execute("UPDATE NotaFiscalRecebida SET pcAliquotaISS = ?", {gravada});
        clicar(w, "cmdNotasRecebidas");
    }

    ChaveDeclaracao chave;
    TotaisContados totais;
    PrestadoresConhecidos prestadores;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(NotasRecebidasCuponsGradeTest, ServicoTomadoDigitadoGravadoERecusado) {
    abrir("SG");
    GradeDesvinculada* g = gradeDe("cmdNotasRecebidas", "tdbNotaFiscalRecebida");
    DriverGrade d(*g);
    auto* verificar = controle<QCheckBox>(w, "chkVerificaPrestador");
    EXPECT_TRUE(verificar->isChecked());
    prestadores.numeros << "11444777000161";
    EXPECT_EQ(w->ContextoEdicao, "NEXCLUSAO");

    // A rule refused: its message, nothing stored, the row kept as typed.
    clicar(w, "cmdInserir");
    QStringList semNumero = kRecebida;
    semNumero[R::Numero] = "";
    ASSERT_TRUE(d.digitarLinhaNova(semNumero));
    msgs.expect("Campo Número é de Preenchimento Obrigatório. No caso de Recibo sem número, preencher com zero.");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(contar("NotaFiscalRecebida"), 0);
    EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
    EXPECT_EQ(d.texto(g->linhaNova(), R::Valor), "1000,00");

    ASSERT_TRUE(d.digitar(g->linhaNova(), R::Numero, "41"));
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao, "INICIAL");
    EXPECT_EQ(totais.declaracoes, 1);
    Recordset r = db().query("SELECT * FROM NotaFiscalRecebida");
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r.text("dtPagamentoNFiscalRec"), "2010-03-15") << "the retention is the emission";
    EXPECT_EQ(r.text("cdSerieNFiscalRec"), "A");
    EXPECT_EQ(r.text("flMunicipioPrestador"), "ORV");
    EXPECT_EQ(r.integer("nuCNPJCPFBasePrestador"), 11444777);
    EXPECT_DOUBLE_EQ(r.number("vlISSRetidoNFiscalRec"), 50);
    EXPECT_EQ(d.textosLinha(0), (QStringList{"15/03/2010", "15/03/2010", d.texto(0, 2), "A", "", "41", "1.000,00",
                                             "Sim", "Não", "5,00", "50,00", "11.444.777/0001-61", "Orvalina"}));

    // The same row again: a duplicate.
    clicar(w, "cmdInserir");
    ASSERT_TRUE(d.digitarLinhaNova(kRecebida));
    msgs.expect("Impossível Inserir. Documento Duplicado.");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(contar("NotaFiscalRecebida"), 1);

    // An unknown provider is asked about; No keeps the row unsaved.
    ASSERT_TRUE(d.digitar(g->linhaNova(), R::Prestador, "529.982.247-25"));
    msgs.expect("Prestador não cadastrado no sistema KVO, deseja inserir/alterar o documento?", Resposta::Nao);
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(contar("NotaFiscalRecebida"), 1);
    EXPECT_TRUE(g->edicaoNova());
    msgs.expect("Prestador não cadastrado no sistema KVO, deseja inserir/alterar o documento?", Resposta::Sim);
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(contar("NotaFiscalRecebida"), 2);
}

// A row refused after the rules copied the emission into the retention
// stays in edit with that date shown as dates are typed, in the cell and in
// its editor, not in the stored form.
TEST_F(NotasRecebidasCuponsGradeTest, DataCopiadaNaLinhaEmEdicaoComoSeDigita) {
    abrir("SG");
    GradeDesvinculada* g = gradeDe("cmdNotasRecebidas", "tdbNotaFiscalRecebida");
    DriverGrade d(*g);
    prestadores.numeros << "11444777000161";
    clicar(w, "cmdInserir");
    QStringList semOptante = kRecebida;
    semOptante[R::PrestadorSimples] = "";
    ASSERT_TRUE(d.digitarLinhaNova(semOptante));
    msgs.expect("Campo Prestador Optante do Simples Nacional? é de preenchimento obrigatório.");
    clicar(w, "cmdConfirmar");
    msgs.verify();
    EXPECT_EQ(contar("NotaFiscalRecebida"), 0);
    const int nova = g->linhaNova();
    EXPECT_TRUE(g->edicaoNova());
    for (int c : {R::Emissao, R::Retencao}) {
        EXPECT_EQ(d.texto(nova, c), "15/03/2010") << c;
        EXPECT_EQ(g->data(g->index(nova, c), Qt::EditRole).toString(), "15/03/2010") << c;
    }
}

TEST_F(NotasRecebidasCuponsGradeTest, RetidoTravaColunasEPrestadorPreencheMunicipio) {
    abrir("SG");
    GradeDesvinculada* g = gradeDe("cmdNotasRecebidas", "tdbNotaFiscalRecebida");
    DriverGrade d(*g);
    clicar(w, "cmdInserir");
    const int nova = g->linhaNova();
    ASSERT_TRUE(d.digitarLinha(nova, kRecebida.mid(0, 7)));
    ASSERT_TRUE(d.digitar(nova, R::Aliquota, "5"));
    ASSERT_TRUE(d.digitar(nova, R::ValorISS, "50,00"));

    // N, typed as a key in the withheld column: zeroes and locks.
    g->definirPosicao(nova, R::ISSRetido);
    EXPECT_EQ(g->tecla(Qt::Key_X), 0) << "other letters are refused";
    EXPECT_EQ(g->tecla(Qt::Key_N), 0);
    EXPECT_EQ(g->valor(nova, R::ISSRetido), QVariant("N"));
    EXPECT_EQ(d.texto(nova, R::Aliquota), "0,00");
    EXPECT_EQ(d.texto(nova, R::ValorISS), "0,00");
    for (int c : {R::Aliquota, R::ValorISS, R::Retencao}) {
        EXPECT_TRUE(g->coluna(c).travada) << c;
        EXPECT_TRUE(g->coluna(c).pular) << c;
    }
    EXPECT_FALSE(g->coluna(R::PrestadorSimples).travada) << "the Simples answer stays open";
    EXPECT_FALSE(g->podeEditar(nova, R::Aliquota));
    EXPECT_EQ(g->tecla(Qt::Key_S), 0);
    for (int c : {R::Aliquota, R::ValorISS, R::Retencao, R::PrestadorSimples}) EXPECT_FALSE(g->coluna(c).travada) << c;
    // Moving along the row locks the retention again and copies the emission into it.
    g->definirPosicao(nova, R::Prestador);
    EXPECT_TRUE(g->coluna(R::Retencao).travada);
    EXPECT_EQ(d.texto(nova, R::Retencao), "15/03/2010");

    // The municipality keys: "L" is Orvalina, "O" Outros.
    g->definirPosicao(nova, R::Municipio);
    g->tecla(Qt::Key_L);
    EXPECT_EQ(d.texto(nova, R::Municipio), "Orvalina");
    g->tecla(Qt::Key_O);
    EXPECT_EQ(d.texto(nova, R::Municipio), "Outros");

    // A provider registered "orv" fills Orvalina; another municipality Outros.
    prestadores.municipios.insert("11444777/1/61", "orv");
    prestadores.municipios.insert("529982247/0/25", "Serra");
    ASSERT_TRUE(d.digitar(nova, R::Prestador, "11.444.777/0001-61"));
    EXPECT_EQ(d.texto(nova, R::Municipio), "Orvalina");
    ASSERT_TRUE(d.digitar(nova, R::Prestador, "52998224725"));
    EXPECT_EQ(d.texto(nova, R::Municipio), "Outros");
    controle<QCheckBox>(w, "chkVerificaPrestador")->setChecked(false);
    ASSERT_TRUE(d.digitar(nova, R::Prestador, "11444777000161"));
    EXPECT_EQ(d.texto(nova, R::Municipio), "Outros") << "no lookup with the box unticked";
    EXPECT_EQ(prestadores.consultas, (QStringList{"11444777/1/61", "529982247/0/25"}));
    clicar(w, "cmdCancelar");
}

// The provider's municipality takes typing as a list does: the letters typed
// on the cell pick the item they begin, "L" alone Orvalina and "O" alone the
// others; letters that begin no item pick nothing, and the cell keeps what
// it held. Typed on the cell, then on its open drop-down.
TEST_F(NotasRecebidasCuponsGradeTest, MunicipioDoPrestadorEscolhidoPeloQueSeDigita) {
    const struct {
        const char* antes;  // typed first, apart
        const char* teclas;
        const char* mostrado;
    } casos[] = {
        {"", "Orv", "Orvalina"},  {"", "orvalina", "Orvalina"}, {"", "Ou", "Outros"},  {"", "l", "Orvalina"},
        {"", "O", "Outros"},      {"", "LO", "Outros"},          {"", "Z", ""},         {"L", "x", "Orvalina"},
        {"O", "Orx", "Orvalina"}, {"L", "Oux", "Outros"},        {"O", "Zz", "Outros"},
    };
    abrir("SG");
    GradeDesvinculada* g = gradeDe("cmdNotasRecebidas", "tdbNotaFiscalRecebida");
    VisaoGrade* visao = controle<VisaoGrade>(w, "tdbNotaFiscalRecebida");
    DriverGrade d(*g);
    for (const bool aberta : {false, true})
        for (const auto& c : casos) {
            SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(aberta).arg(c.antes, c.teclas).toStdString());
            clicar(w, "cmdInserir");
            const int nova = g->linhaNova();
            ASSERT_TRUE(d.digitar(nova, R::Emissao, "15/03/2010"));
            ASSERT_TRUE(d.clicar(nova, R::Municipio));
            QTest::keyClicks(visao, QString::fromUtf8(c.antes));
            // Another cell and back: the next letters start again.
            ASSERT_TRUE(d.clicar(nova, R::Prestador));
            ASSERT_TRUE(d.clicar(nova, R::Municipio));
            if (aberta) {
                visao->edit(g->index(nova, R::Municipio));
                QWidget* lista = visao->indexWidget(g->index(nova, R::Municipio));
                ASSERT_NE(lista, nullptr);
                // The first letter goes to the open list; the list then
                // closes and the next ones reach the cell.
                QTest::keyClicks(lista, QString::fromUtf8(c.teclas).left(1));
                QTest::keyClicks(visao, QString::fromUtf8(c.teclas).mid(1));
            } else {
                QTest::keyClicks(visao, QString::fromUtf8(c.teclas));
            }
            EXPECT_EQ(d.texto(nova, R::Municipio), QString::fromUtf8(c.mostrado));
            clicar(w, "cmdCancelar");
        }
}

// The rate cell of a service taken is a drop-down of the table's rates that
// takes a typed rate, typed through the cell's own editor: digits and one
// comma get in, anything else is kept out as it is typed. What the row takes
// depends on the provider: another municipality's any rate the files carry
// (0,00 to 99,99, two decimals), a local Simples provider's 2 to 5, another
// local provider's a rate of the table; a refusal stores nothing.
TEST_F(NotasRecebidasCuponsGradeTest, AliquotaDigitadaNaCelulaPorPrestador) {
    const QString faixa =
        QStringLiteral("Alíquota inválida. A alíquota deve estar entre 0,00% e 99,99%, com até duas casas decimais.");
    const QString simples = QStringLiteral(
        "Alíquota inválida.(%) Alíquota para os optantes do Simples Nacional, nas situações de ISS Retido ou Retido e "
        "Emitido Cupom, deverão estar dentro do intervalo de 2,00% a 5,00%");
    const QString lista = QStringLiteral("Alíquota inválida. Selecione um valor da lista de alíquotas.");
    const struct {
        const char* municipio;
        const char* optante;
        const char* digitado;
        const char* naCelula;  // what the editor let in
        double gravada;        // 0: refused
        QString mensagem;
    } casos[] = {
        {"OUT", "N", "4", "4", 4.0, {}},           {"OUT", "N", "99,99", "99,99", 99.99, {}},
        {"OUT", "N", "2,79", "2,79", 2.79, {}},    {"OUT", "N", "150", "150", 0, faixa},
        {"OUT", "N", "100", "100", 0, faixa},      {"OUT", "N", "2,345", "2,345", 0, faixa},
        {"OUT", "N", "99,999", "99,999", 0, faixa}, {"OUT", "N", "3,456", "3,456", 0, faixa},
        {"OUT", "N", "-3.5", "3.5", 3.5, {}},      {"ORV", "S", "2,79", "2,79", 2.79, {}},
        {"ORV", "S", "5", "5", 5.0, {}},           {"ORV", "S", "2,345", "2,345", 0, faixa},
        {"ORV", "S", "5,01", "5,01", 0, simples},  {"ORV", "N", "4", "4", 0, lista},
        {"ORV", "N", "150", "150", 0, lista},      {"ORV", "N", "3", "3", 3.0, {}},
        // A keypad's "." is the decimal it means; a sign, a letter or a second
        // point goes nowhere.
        {"OUT", "N", "2.5", "2.5", 2.5, {}},       {"OUT", "N", "2.3.5", "2.35", 2.35, {}},
        {"OUT", "N", "2.345", "2.345", 0, faixa},  {"OUT", "N", "+1e2", "12", 12.0, {}},
    };
    abrir("SG");
    GradeDesvinculada* g = gradeDe("cmdNotasRecebidas", "tdbNotaFiscalRecebida");
    VisaoGrade* visao = controle<VisaoGrade>(w, "tdbNotaFiscalRecebida");
    DriverGrade d(*g);
    prestadores.numeros << "11444777000161";
    EXPECT_TRUE(g->coluna(R::Aliquota).listaSuspensa);
    EXPECT_TRUE(g->coluna(R::Aliquota).listaEditavel);
    int numero = 100;
    for (const auto& c : casos) {
        const QString caso = QStringLiteral("%1 %2 %3").arg(c.municipio, c.optante, c.digitado);
        db().execute("DELETE FROM NotaFiscalRecebida");
        clicar(w, "cmdNotasRecebidas");  // the area reads its rows again: no row deleted under it
        clicar(w, "cmdInserir");
        QStringList linha = kRecebida;
        linha[R::Municipio] = c.municipio;
        linha[R::PrestadorSimples] = c.optante;
        linha[R::Numero] = QString::number(++numero);
        linha[R::Aliquota] = "";
        ASSERT_TRUE(d.digitarLinhaNova(linha)) << caso.toStdString();
        const int nova = g->linhaNova();
        ASSERT_TRUE(d.digitarNoEditor(*visao, nova, R::Aliquota, QString::fromUtf8(c.digitado))) << caso.toStdString();
        EXPECT_EQ(d.texto(nova, R::Aliquota), c.naCelula) << caso.toStdString();
        if (!c.mensagem.isEmpty()) msgs.expect(c.mensagem);
        clicar(w, "cmdConfirmar");
        if (c.gravada == 0) {
            EXPECT_EQ(contar("NotaFiscalRecebida"), 0) << caso.toStdString();
            EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO") << caso.toStdString();
            clicar(w, "cmdCancelar");
        } else {
            EXPECT_EQ(w->ContextoEdicao, "INICIAL") << caso.toStdString();
            EXPECT_EQ(db().scalar("SELECT pcAliquotaISS FROM NotaFiscalRecebida").toDouble(), c.gravada)
                << caso.toStdString();
        }
        g->recarregar();
    }
}

// The rate of a service taken, while its row is in edit, shows as the rate
// shows ("3,00"): picked from the cell's list, or typed with the keypad,
// whose "." types the decimal comma; never "3" or "3.00". The row then
// stores the rate.
TEST_F(NotasRecebidasCuponsGradeTest, AliquotaDaLinhaEmEdicaoMostradaComoAliquota) {
    abrir("SG");
    GradeDesvinculada* g = gradeDe("cmdNotasRecebidas", "tdbNotaFiscalRecebida");
    VisaoGrade* visao = controle<VisaoGrade>(w, "tdbNotaFiscalRecebida");
    DriverGrade d(*g);
    prestadores.numeros << "11444777000161";
    ASSERT_GT(db().scalar("SELECT count(*) FROM Aliquota WHERE pcAliquota = 3").toInt(), 0);
    const struct {
        const char* nome;
        bool teclado;         // typed with the keypad; else the list's item picked
        const char* naCaixa;  // what the cell's box holds after the keys
    } casos[] = {{"picked from the list", false, "3,00"}, {"typed with the keypad", true, "3,00"}};
    int numero = 200;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        db().execute("DELETE FROM NotaFiscalRecebida");
        clicar(w, "cmdNotasRecebidas");
        clicar(w, "cmdInserir");
        QStringList linha = kRecebida;
        linha[R::Numero] = QString::number(++numero);
        linha[R::Aliquota] = "";
        linha[R::ValorISS] = "30,00";
        ASSERT_TRUE(d.digitarLinhaNova(linha));
        const int nova = g->linhaNova();
        if (c.teclado) {
            ASSERT_TRUE(g->apontarCelula(nova, R::Aliquota));
            visao->edit(g->index(nova, R::Aliquota));
            auto* lista = qobject_cast<QComboBox*>(visao->indexWidget(g->index(nova, R::Aliquota)));
            ASSERT_NE(lista, nullptr);
            lista->lineEdit()->selectAll();
            QTest::keyClick(lista, Qt::Key_3, Qt::KeypadModifier);
            QTest::keyClick(lista, Qt::Key_Period, Qt::KeypadModifier);
            QTest::keyClick(lista, Qt::Key_0, Qt::KeypadModifier);
            QTest::keyClick(lista, Qt::Key_0, Qt::KeypadModifier);
            EXPECT_EQ(lista->currentText(), c.naCaixa);
            visao->concluirEdicaoCelula();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            ASSERT_TRUE(d.digitarNoEditor(*visao, nova, R::Aliquota, QStringLiteral("3,00")));
            EXPECT_EQ(g->valor(nova, R::Aliquota).typeId(), QMetaType::Double) << "the list's item";
        }
        EXPECT_TRUE(g->emEdicao());
        EXPECT_EQ(d.texto(nova, R::Aliquota), "3,00");
        EXPECT_EQ(g->index(nova, R::Aliquota).data().toString(), "3,00");
        clicar(w, "cmdConfirmar");
        EXPECT_EQ(w->ContextoEdicao, "INICIAL");
        EXPECT_EQ(db().scalar("SELECT pcAliquotaISS FROM NotaFiscalRecebida").toDouble(), 3.0);
    }
}

// A rate stored before today's rules (three decimals from another
// municipality, off the table for a local provider, outside the Simples
// range) is kept by a save of another cell of its row, with no box, and
// typed again as it stands; another rate typed is judged as any typed rate.
TEST_F(NotasRecebidasCuponsGradeTest, AliquotaGravadaIntocadaFicaNaGravacaoDeOutraCelula) {
    const QString faixa =
        QStringLiteral("Alíquota inválida. A alíquota deve estar entre 0,00% e 99,99%, com até duas casas decimais.");
    const QString lista = QStringLiteral("Alíquota inválida. Selecione um valor da lista de alíquotas.");
    const struct {
        const char* municipio;
        const char* optante;
        double gravada;
        const char* mostrada;
        const char* outra;   // another rate of the same kind, typed
        QString recusa;      // its refusal
    } casos[] = {
        {"OUT", "N", 2.345, "2,345", "2,346", faixa},
        {"ORV", "N", 2.35, "2,35", "2,36", lista},
        {"ORV", "S", 5.5, "5,50", "5,6", QStringLiteral("Alíquota inválida.(%) Alíquota para os optantes do Simples Nacional, "
                                                 "nas situações de ISS Retido ou Retido e Emitido Cupom, deverão "
                                                 "estar dentro do intervalo de 2,00% a 5,00%")},
    };
    abrir("SG");
    GradeDesvinculada* g = gradeDe("cmdNotasRecebidas", "tdbNotaFiscalRecebida");
    VisaoGrade* visao = controle<VisaoGrade>(w, "tdbNotaFiscalRecebida");
    DriverGrade d(*g);
    prestadores.numeros << "11444777000161";
    for (const auto& c : casos) {
        const QString caso = QStringLiteral("%1 %2 %3").arg(c.municipio, c.optante, c.mostrada);
        SCOPED_TRACE(caso.toStdString());
        ASSERT_NO_FATAL_FAILURE(recebidaGravadaCom(d, c.municipio, c.optante, c.gravada));
        EXPECT_EQ(d.texto(0, R::Aliquota), c.mostrada) << caso.toStdString();

        ASSERT_TRUE(d.digitar(0, R::Numero, "42")) << caso.toStdString();
        clicar(w, "cmdConfirmar");
        EXPECT_EQ(w->ContextoEdicao, "INICIAL") << caso.toStdString();
        EXPECT_EQ(texto("SELECT nuNotaFiscalRec FROM NotaFiscalRecebida"), "42") << caso.toStdString();
        EXPECT_EQ(db().scalar("SELECT pcAliquotaISS FROM NotaFiscalRecebida").toDouble(), c.gravada)
            << caso.toStdString();

        ASSERT_TRUE(d.digitarNoEditor(*visao, 0, R::Aliquota, QString::fromUtf8(c.mostrada))) << caso.toStdString();
        clicar(w, "cmdConfirmar");
        EXPECT_EQ(w->ContextoEdicao, "INICIAL") << caso.toStdString();
        EXPECT_EQ(db().scalar("SELECT pcAliquotaISS FROM NotaFiscalRecebida").toDouble(), c.gravada)
            << caso.toStdString();

        ASSERT_TRUE(d.digitarNoEditor(*visao, 0, R::Aliquota, QString::fromUtf8(c.outra))) << caso.toStdString();
        msgs.expect(c.recusa);
        clicar(w, "cmdConfirmar");
        EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO") << caso.toStdString();
        clicar(w, "cmdCancelar");
        EXPECT_EQ(db().scalar("SELECT pcAliquotaISS FROM NotaFiscalRecebida").toDouble(), c.gravada)
            << caso.toStdString();
    }
}

// A stored rate nobody typed again keeps its exemption only while the cells
// that choose its rule stand as stored: the provider's municipality or its
// Simples answer changed, the rate is judged by the rule that now applies
// and refused with the rate's box, the row kept in edit and nothing stored.
// A cell typed back to what it held keeps the exemption.
TEST_F(NotasRecebidasCuponsGradeTest, AliquotaGravadaJulgadaDeNovoQuandoMudaAQuemElaResponde) {
    const QString lista = QStringLiteral("Alíquota inválida. Selecione um valor da lista de alíquotas.");
    const struct {
        const char* municipio;
        const char* optante;
        double gravada;
        int coluna;           // the cell changed
        const char* teclas;   // typed in it
        QString recusa;       // none: stored with the rate as it was
        const char* municipioDepois;
    } casos[] = {
        {"OUT", "N", 0.2, R::Municipio, "L", lista, "OUT"},
        {"OUT", "N", 2.345, R::Municipio, "L", lista, "OUT"},
        {"ORV", "S", 5.5, R::PrestadorSimples, "N", lista, "ORV"},
        {"OUT", "N", 3.0, R::Municipio, "L", {}, "ORV"},
        {"OUT", "N", 0.2, R::Municipio, "O", {}, "OUT"},
        {"ORV", "N", 2.35, R::PrestadorSimples, "S", {}, "ORV"},
    };
    abrir("SG");
    GradeDesvinculada* g = gradeDe("cmdNotasRecebidas", "tdbNotaFiscalRecebida");
    VisaoGrade* visao = controle<VisaoGrade>(w, "tdbNotaFiscalRecebida");
    DriverGrade d(*g);
    prestadores.numeros << "11444777000161";
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(c.municipio, c.optante).arg(c.gravada).arg(c.teclas).toStdString());
        ASSERT_NO_FATAL_FAILURE(recebidaGravadaCom(d, c.municipio, c.optante, c.gravada));

        ASSERT_TRUE(d.digitarNoEditor(*visao, 0, c.coluna, QString::fromUtf8(c.teclas)));
        if (!c.recusa.isEmpty()) msgs.expect(c.recusa);
        clicar(w, "cmdConfirmar");
        EXPECT_EQ(w->ContextoEdicao, c.recusa.isEmpty() ? "INICIAL" : "CONFIRMACAO");
        if (!c.recusa.isEmpty()) clicar(w, "cmdCancelar");
        EXPECT_EQ(db().scalar("SELECT pcAliquotaISS FROM NotaFiscalRecebida").toDouble(), c.gravada);
        EXPECT_EQ(texto("SELECT flMunicipioPrestador FROM NotaFiscalRecebida"), c.municipioDepois);
    }
}

// A coupon's rate typed through the cell's own editor: under the Simples an
// optant's coupon carries none (0 is stored, any other rate refused), but a
// uni-professional society's takes a rate of the table, as any taxpayer's.
struct CasoAliquotaCupom {
    const char* digitado;
    double gravada;  // -1: refused
    const char* mensagem;
};

void conferirAliquotasCupom(QWidget* w, GradeDesvinculada& g, ScriptedMessages& msgs,
                            std::initializer_list<CasoAliquotaCupom> casos) {
    VisaoGrade* visao = controle<VisaoGrade>(w, "tdbCupomFiscal");
    DriverGrade d(g);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        banco().execute("DELETE FROM CupomEmitido");
        g.recarregar();
        clicar(w, "cmdInserir");
        QStringList linha = kCupom;
        linha[K::Aliquota] = "";
        ASSERT_TRUE(d.digitarLinhaNova(linha));
        ASSERT_TRUE(d.digitarNoEditor(*visao, g.linhaNova(), K::Aliquota, QString::fromUtf8(c.digitado)));
        EXPECT_EQ(d.texto(g.linhaNova(), K::Aliquota), c.digitado);
        if (c.mensagem) msgs.expect(QString::fromUtf8(c.mensagem));
        clicar(w, "cmdConfirmar");
        const int cupons = banco().scalar("SELECT count(*) FROM CupomEmitido").toInt();
        if (c.gravada < 0) {
            EXPECT_EQ(cupons, 0);
            clicar(w, "cmdCancelar");
        } else {
            ASSERT_EQ(cupons, 1);
            EXPECT_EQ(banco().scalar("SELECT pcAliquotaISS FROM CupomEmitido").toDouble(), c.gravada);
        }
    }
}

constexpr const char* kFaixa = "Alíquota inválida. A alíquota deve estar entre 0,00% e 99,99%, com até duas casas decimais.";
constexpr const char* kLista = "Alíquota inválida. Selecione um valor da lista de alíquotas.";

constexpr const char* kZero = "Alíquota inválida. Aliquota deve ser Zero para Optantes do simples Nacional.";

TEST_F(NotasRecebidasCuponsGradeTest, AliquotaDoCupomDigitadaNaCelulaSobOSimples) {
    abrir("SG", {{"flOpcaoSimplesNacional", "S"}});
    GradeDesvinculada* g = gradeDe("cmdCupomFiscal", "tdbCupomFiscal");
    conferirAliquotasCupom(w, *g, msgs,
                           {{"0", 0.0, nullptr}, {"0,00", 0.0, nullptr}, {"5", -1, kZero}, {"4,5", -1, kZero},
                            {"2,79", -1, kZero}, {"150", -1, kZero}, {"2,345", -1, kZero}});
}

TEST_F(NotasRecebidasCuponsGradeTest, AliquotaDoCupomDaUniProfissionalSobOSimples) {
    abrir("SU", {{"flOpcaoSimplesNacional", "S"}});
    GradeDesvinculada* g = gradeDe("cmdCupomFiscal", "tdbCupomFiscal");
    conferirAliquotasCupom(w, *g, msgs, {{"5", 5.0, nullptr}, {"4,5", -1, kLista}});
}

TEST_F(NotasRecebidasCuponsGradeTest, AliquotaDoCupomDigitadaNaCelulaForaDoSimples) {
    abrir("SG");
    GradeDesvinculada* g = gradeDe("cmdCupomFiscal", "tdbCupomFiscal");
    conferirAliquotasCupom(w, *g, msgs, {{"5", 5.0, nullptr}, {"4", -1, kLista}, {"2,345", -1, kLista}});
}

TEST_F(NotasRecebidasCuponsGradeTest, CupomGravaFlagsEEstimativaSegueADeclaracao) {
    abrir("SG");
    db().execute("INSERT INTO CupomEmitido (nuMaquina, dtReducaoZ, nuContadorZ, nuInicial, nuFinal, "
                 "vlBaseCalculoISSCupom, pcAliquotaISS, flEstimativaCupomFiscal, aaRef, mmRef, nuCNPJCPFBase, "
                 "nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial) VALUES (9, '2010-03-01', 1, 1, 2, 10, 5, "
                 "'N', ?, ?, ?, ?, ?, ?, ?)",
                 chave.valores());
    GradeDesvinculada* g = gradeDe("cmdCupomFiscal", "tdbCupomFiscal");
    DriverGrade d(*g);
    EXPECT_TRUE(g->coluna(K::Tributacao).oculta);
    auto* estimativa = controle<QCheckBox>(w, "chkEstimativa");

    // A row whose last COO is below the first: refused; then stored with 14 digits.
    clicar(w, "cmdInserir");
    QStringList linha = kCupom;
    linha[K::Final] = "99";
    ASSERT_TRUE(d.digitarLinhaNova(linha));
    msgs.expect("Campo Nº Final deve ser maior ou igual ao Nº Inicial.");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(contar("CupomEmitido"), 1);
    ASSERT_TRUE(d.digitar(g->linhaNova(), K::Final, "99999999999999"));
    estimativa->setChecked(true);
    EXPECT_EQ(texto("SELECT group_concat(flEstimativaCupomFiscal, '') FROM CupomEmitido"), "S");
    clicar(w, "cmdConfirmar");
    ASSERT_EQ(contar("CupomEmitido"), 2);
    EXPECT_EQ(texto("SELECT nuFinal || flEstimativaCupomFiscal || flServicoEducacao FROM CupomEmitido WHERE nuMaquina = 1"),
              "99999999999999.0SN");
    EXPECT_EQ(d.texto(1, K::ISSDevido), "50,00");
    // The rate as the window's coupon grid shows it.
    EXPECT_EQ(d.texto(1, K::Aliquota), "5,0");

    // Unticked: the declaration and every coupon "N"; a failure changes nothing.
    estimativa->setChecked(false);
    EXPECT_EQ(texto("SELECT flEstimativaCupomFiscal FROM Declaracao"), "N");
    EXPECT_EQ(texto("SELECT group_concat(flEstimativaCupomFiscal, '') FROM CupomEmitido"), "NN");
    const int antes = totais.declaracoes;
    db().failNextMatching("UPDATE CupomEmitido", 3051);
    msgs.expectContains("");
    estimativa->setChecked(true);
    EXPECT_FALSE(estimativa->isChecked()) << "the box shows what is stored";
    EXPECT_EQ(texto("SELECT flEstimativaCupomFiscal FROM Declaracao"), "N");
    EXPECT_EQ(texto("SELECT group_concat(flEstimativaCupomFiscal, '') FROM CupomEmitido"), "NN");
    EXPECT_EQ(totais.declaracoes, antes);
    estimativa->setChecked(true);
    EXPECT_EQ(texto("SELECT flEstimativaCupomFiscal FROM Declaracao"), "S");
    EXPECT_EQ(texto("SELECT group_concat(flEstimativaCupomFiscal, '') FROM CupomEmitido"), "SS");
    EXPECT_EQ(totais.declaracoes, antes + 1);
}

TEST_F(NotasRecebidasCuponsGradeTest, CupomDeEducacaoTributacaoEscolheAsFlags) {
    abrir("ED");
    GradeDesvinculada* g = gradeDe("cmdCupomFiscal", "tdbCupomFiscal");
    DriverGrade d(*g);
    EXPECT_FALSE(g->coluna(K::Tributacao).oculta);
    EXPECT_TRUE(controle<QCheckBox>(w, "chkEstimativa")->isHidden());
    clicar(w, "cmdInserir");
    ASSERT_TRUE(d.digitar(g->linhaNova(), K::Maquina, "1"));
    EXPECT_EQ(d.texto(g->linhaNova(), K::Tributacao), "Outros");
    ASSERT_TRUE(d.digitarLinhaNova(kCupom));
    ASSERT_TRUE(d.digitar(g->linhaNova(), K::Tributacao, "S"));
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(texto("SELECT flEstimativaCupomFiscal || flServicoEducacao FROM CupomEmitido"), "NS");
    EXPECT_EQ(d.texto(0, K::Tributacao), "Serviço de Educação");
}

TEST_F(NotasRecebidasCuponsGradeTest, DadosDoCupomDaNotaEmitida) {
    abrir("SG");
    ScriptedDialogs dialogos;
    GradeDesvinculada* g = gradeDe("cmdNotasEmitidas", "tdbNotaFiscalEmitida");
    DriverGrade d(*g);
    const QStringList nota{"A", "15/03/2010", "a", "", "41", "1", "1234,57", "5", "6201501", "11.444.777/0001-61"};

    // A new "A" invoice: the boxes start empty; OK refuses a blank box, then stores.
    dialogos.onDialog([&](QDialog& dlg) {
        auto* maquina = controle<QLineEdit>(&dlg, "txtnuMaquina");
        EXPECT_EQ(dlg.windowTitle(), "Dados Cupom Fiscal");
        EXPECT_EQ(controle<QPushButton>(&dlg, "cmdOK")->toolTip(), "Fecha a tela de  Dados Cupom Fiscal");
        EXPECT_TRUE(maquina->text().isEmpty());
        maquina->setText("12");
        controle<QLineEdit>(&dlg, "txtNuContadorZ")->setText("3");
        controle<QLineEdit>(&dlg, "txtnuCupomFiscal")->setText("   ");
        msgs.expect("Campo Nº Cupom Fiscal é de preenchimento obrigatório.");
        clicar(&dlg, "cmdOK");
        controle<QLineEdit>(&dlg, "txtnuCupomFiscal")->setText("45678901234567");
        clicar(&dlg, "cmdOK");
        return dlg.result();
    });
    clicar(w, "cmdInserir");
    ASSERT_TRUE(d.digitarLinhaNova(nota, 1));
    msgs.expect("Informe os dados do Cupom Emitido  referente ao documento cadastrado.");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(texto("SELECT nuMaquina || '/' || nuContadorZ || '/' || nuCupomFiscal FROM NotaFiscalEmitida"),
              "12.0/3.0/45678901234567.0");
    EXPECT_EQ(w->ContextoEdicao, "INICIAL");

    // A click on the stored row's situation shows the stored data; a failed
    // save reports the database error and keeps the dialog open.
    const qint64 sq = db().scalar("SELECT sqNotaFiscalEmit FROM NotaFiscalEmitida").toLongLong();
    dialogos.onDialog([&](QDialog& dlg) {
        EXPECT_EQ(controle<QLineEdit>(&dlg, "txtnuMaquina")->text(), "12");
        EXPECT_EQ(controle<QLineEdit>(&dlg, "txtnuCupomFiscal")->text(), "45678901234567");
        controle<QLineEdit>(&dlg, "txtnuMaquina")->setText("13");
        db().failNextMatching("UPDATE NotaFiscalEmitida", 3051);
        msgs.expectContains("");
        clicar(&dlg, "cmdOK");
        EXPECT_EQ(dlg.result(), 0) << "still open";
        // The invoice gone: said so, nothing written.
        db().execute("UPDATE NotaFiscalEmitida SET sqNotaFiscalEmit = sqNotaFiscalEmit + 100");
        msgs.expect("A nota fiscal não existe mais. Os dados do cupom não foram gravados.");
        clicar(&dlg, "cmdOK");
        db().execute("UPDATE NotaFiscalEmitida SET sqNotaFiscalEmit = sqNotaFiscalEmit - 100");
        clicar(&dlg, "cmdOK");
        return dlg.result();
    });
    emit controle<VisaoGrade>(w, "tdbNotaFiscalEmitida")->clicked(g->index(0, 1));
    EXPECT_EQ(db().scalar("SELECT nuMaquina FROM NotaFiscalEmitida WHERE sqNotaFiscalEmit = ?", {sq}).toInt(), 13);

    // Cancelar after a new "A" invoice: the invoice stays without coupon
    // data, and the caller's cancel runs once the dialog has closed.
    bool fechou = false;
    dialogos.onDialog([&](QDialog& dlg) {
        EXPECT_TRUE(controle<QLineEdit>(&dlg, "txtnuMaquina")->text().isEmpty());
        clicar(&dlg, "cmdCancelar");
        fechou = true;
        return dlg.result();
    });
    clicar(w, "cmdInserir");
    QStringList outra = nota;
    outra[4] = "42";
    ASSERT_TRUE(d.digitarLinhaNova(outra, 1));
    msgs.expect("Informe os dados do Cupom Emitido  referente ao documento cadastrado.");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(contar("NotaFiscalEmitida"), 2);
    EXPECT_TRUE(db().scalar("SELECT nuMaquina FROM NotaFiscalEmitida WHERE nuNotaFiscalEmit = 42").isNull());
    EXPECT_EQ(g->totalLinhas(), 2);

    frmDadosCupomNotaEmitida dialogo(w);
    QStringList ordem;
    dialogos.onDialog([&](QDialog& dlg) {
        clicar(&dlg, "cmdCancelar");
        ordem << "fechou";
        return dlg.result();
    });
    dialogo.Exibir({w, [&] { ordem << "CancelarOperacao"; }}, "A", true, sq, 3, 2010, 0);
    EXPECT_EQ(ordem, (QStringList{"fechou", "CancelarOperacao"}));
    dialogos.onDialog([&](QDialog& dlg) {
        dlg.reject();  // the close box
        return dlg.result();
    });
    dialogo.Exibir({w, [&] { ordem << "fechar chamou"; }}, "A", false, sq, 3, 2010, 0);
    EXPECT_EQ(ordem.size(), 2);
    EXPECT_TRUE(fechou);
}

TEST_F(NotasRecebidasCuponsGradeTest, ExcluirLinhasSelecionadasNasTresGrades) {
    abrir("SU");
    const Params k = chave.valores();
    for (int n : {1, 2, 3}) {
        db().execute("INSERT INTO NotaFiscalEmitida (stSituacaoNotaFiscal, dtEmissaoNFiscalEmit, nuNotaFiscalEmit, "
                     "cdTipoDocumento, vlServicoNFiscalEmit, pcAliquotaISS, nuCNPJCPFBaseTomador, "
                     "nuCNPJCPFFilialTomador, nuCNPJCPFDigitoTomador, aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, "
                     "nuCNPJCPFDigito, nuINMBase, nuINMFilial) VALUES ('R', '2010-03-15', ?, 1, ?, 5, 0, 0, 0, ?, ?, "
                     "?, ?, ?, ?, ?)",
                     Params{n, n * 100.0} + k);
        db().execute("INSERT INTO NotaFiscalRecebida (dtEmissaoNFiscalRec, cdTipoDocumento, nuNotaFiscalRec, "
                     "vlServicoNFiscalRec, flISSRetidoNFiscalRec, pcAliquotaISS, vlISSRetidoNFiscalRec, "
                     "nuCNPJCPFBasePrestador, nuCNPJCPFFilialPrestador, nuCNPJCPFDigitoPrestador, flMunicipioPrestador, "
                     "aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial) "
                     "VALUES ('2010-03-15', 1, ?, 10, 'N', 0, 0, 11444777, 1, 61, 'ORV', ?, ?, ?, ?, ?, ?, ?)",
                     Params{n} + k);
        db().execute("INSERT INTO CupomEmitido (nuMaquina, dtReducaoZ, nuContadorZ, nuInicial, nuFinal, "
                     "vlBaseCalculoISSCupom, pcAliquotaISS, aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, "
                     "nuCNPJCPFDigito, nuINMBase, nuINMFilial) VALUES (?, '2010-03-01', 1, 1, 2, 10, 5, ?, ?, ?, ?, "
                     "?, ?, ?)",
                     Params{n} + k);
    }
    struct Grade { const char* botao; const char* grade; const char* tabela; int coluna; };
    const QList<Grade> grades = {{"cmdNotasEmitidas", "tdbNotaFiscalEmitida", "NotaFiscalEmitida", 5},
                                 {"cmdNotasRecebidas", "tdbNotaFiscalRecebida", "NotaFiscalRecebida", R::Numero},
                                 {"cmdCupomFiscal", "tdbCupomFiscal", "CupomEmitido", K::Maquina}};
    for (const Grade& gr : grades) {
        GradeDesvinculada* g = gradeDe(gr.botao, gr.grade);
        DriverGrade d(*g);
        ASSERT_EQ(g->totalLinhas(), 3) << gr.grade;
        const int antes = totais.declaracoes;

        // No: nothing deleted.
        g->definirPosicao(2, 0);
        d.selecionar({0, 2});
        msgs.expect("Deseja Excluir os registros selecionados?", Resposta::Nao);
        clicar(w, "cmdExcluir");
        EXPECT_EQ(contar(gr.tabela), 3) << gr.grade;

        // Rows 0 and 2: the middle one is left, the cursor goes to the last row.
        msgs.expect("Deseja Excluir os registros selecionados?", Resposta::Sim);
        clicar(w, "cmdExcluir");
        EXPECT_EQ(contar(gr.tabela), 1) << gr.grade;
        ASSERT_EQ(g->totalLinhas(), 1) << gr.grade;
        EXPECT_EQ(d.texto(0, gr.coluna), "2") << gr.grade;
        EXPECT_EQ(g->linhaAtual(), 0) << gr.grade;
        EXPECT_EQ(totais.declaracoes, antes + 1) << gr.grade;
        if (QString(gr.tabela) == "NotaFiscalEmitida")
            EXPECT_EQ(controle<QLabel>(w, "lblVlTotalNE")->text(), "200,00") << "the totals line follows";

        // The last one: the grid is empty and the context NEXCLUSAO.
        d.selecionar({0});
        msgs.expect("Deseja Excluir o registro selecionado?", Resposta::Sim);
        clicar(w, "cmdExcluir");
        EXPECT_EQ(contar(gr.tabela), 0) << gr.grade;
        EXPECT_EQ(g->totalLinhas(), 0) << gr.grade;
        EXPECT_EQ(w->ContextoEdicao, "NEXCLUSAO") << gr.grade;
    }
}

// A row the engine refuses to delete stays, with no box: the others go and
// the program's log says which task failed and why.
TEST_F(NotasRecebidasCuponsGradeTest, ExclusaoRecusadaPeloMotorFicaNoLog) {
    abrir("SU");
    for (int n : {1, 2})
        db().execute("INSERT INTO CupomEmitido (nuMaquina, dtReducaoZ, nuContadorZ, nuInicial, nuFinal, "
                     "vlBaseCalculoISSCupom, pcAliquotaISS, aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, "
                     "nuCNPJCPFDigito, nuINMBase, nuINMFilial) VALUES (?, '2010-03-01', 1, 1, 2, 10, 5, ?, ?, ?, ?, "
                     "?, ?, ?)",
                     Params{n} + chave.valores());
    GradeDesvinculada* g = gradeDe("cmdCupomFiscal", "tdbCupomFiscal");
    ASSERT_EQ(g->totalLinhas(), 2);
    DriverGrade d(*g);
    d.selecionar({0, 1});

    static QStringList avisos;
    avisos.clear();
    const QtMessageHandler anterior = qInstallMessageHandler(
        [](QtMsgType tipo, const QMessageLogContext&, const QString& texto) {
            if (tipo == QtWarningMsg) avisos << texto;
        });
    db().failNextMatching("DELETE FROM CupomEmitido", erro::Bloqueado, "database is locked");
    msgs.expect("Deseja Excluir os registros selecionados?", Resposta::Sim);
    clicar(w, "cmdExcluir");
    qInstallMessageHandler(anterior);

    EXPECT_EQ(contar("CupomEmitido"), 1);
    EXPECT_EQ(g->totalLinhas(), 1);
    EXPECT_EQ(avisos, QStringList{"Deleting a row of the grid failed: 3260 database is locked"});
}

}  // namespace
}  // namespace kvo
