// The editor's issued-invoice and coupon grids, typed through the cells' own
// editors: an invoice's ISS by its one definition, a buyer's CNPJ of branch
// 0000 refused, a stored rate no longer of the list kept by a save that does
// not touch it, and an optant's coupon rate at the cell.

#include "core/db/BancoDados.h"
#include "declaration/ui/AreaCupomFiscal.h"
#include "declaration/ui/AreaNotasEmitidas.h"
#include "declarationui/EditorNaPrincipal.h"
#include "platform/ui/VisaoGrade.h"
#include "support/DriverGrade.h"
#include "support/JanelaTeste.h"
#include "support/LinhasTabela.h"
#include "support/TestDatabase.h"

#include <QDate>

namespace kvo {
namespace {

using namespace kvo::test;
namespace N = colunaNota;
namespace K = colunaCupom;

class TotaisIgnorados : public RecalculoTotais {
public:
    void declaracao(const ChaveDeclaracao&, const QString&) override {}
    void servico(const ChaveServicoDeclarado&, const QString&) override {}
};

// Situation, emission, série, sub-série, number, type, value, rate, activity, buyer.
const QStringList kNota{"P", "15/03/2010", "a", "", "41", "1", "0,50", "5", "6201501", "11.444.777/0001-61"};
// Machine, Z date, Z counter, first and last COO, base, rate.
const QStringList kCupom{"1", "10/03/2010", "7", "100", "200", "1000,00", "5"};

class AliquotaEISSDasGradesTest : public EditorNaPrincipalTest {
protected:
    void abrir(const QString& tipo, QVariantMap extras = {}) {
        inserirContribuinte(db(), tipo);
        chave = inserirDeclaracaoEditor(db(), 3, 2010, tipo, extras);
        inserirAtividade(db(), 6201501);
        w = abrirEditor(3, 2010, totais);
        clicar(w, "cmdDadosFiscais");
    }
    VisaoGrade* grade(const char* botao, const char* nome) {
        clicar(w, botao);
        return controle<VisaoGrade>(w, nome);
    }
    qint64 notaGravada(double aliquota, int numero = 41) {
        return inserirLinha(db(), "NotaFiscalEmitida",
                            comChave(chave, {{"stSituacaoNotaFiscal", "P"},
                                             {"dtEmissaoNFiscalEmit", QDate(2010, 3, 15)},
                                             {"cdSerieNFiscalEmit", "A"},
                                             {"nuNotaFiscalEmit", numero},
                                             {"cdTipoDocumento", 1},
                                             {"vlServicoNFiscalEmit", 1000.0},
                                             {"pcAliquotaISS", aliquota},
                                             {"vlISSNFiscalEmit", 10 * aliquota},
                                             {"cdAtividade", 6201501},
                                             {"nuCNPJCPFBaseTomador", 11444777},
                                             {"nuCNPJCPFFilialTomador", 1},
                                             {"nuCNPJCPFDigitoTomador", 61}}));
    }
    void cupomGravado(double aliquota) {
        inserirLinha(db(), "CupomEmitido",
                     comChave(chave, {{"nuMaquina", 1}, {"dtReducaoZ", QDate(2010, 3, 10)}, {"nuContadorZ", 7},
                                      {"nuInicial", 100}, {"nuFinal", 200}, {"vlBaseCalculoISSCupom", 1000.0},
                                      {"pcAliquotaISS", aliquota}, {"flEstimativaCupomFiscal", "N"},
                                      {"flServicoEducacao", "N"}}));
    }
    QVariant valor(const QString& sql) { return db().scalar(sql); }

    ChaveDeclaracao chave;
    TotaisIgnorados totais;
};

// Ten invoices of 0,50 at 5 % typed in the grid declare an ISS of 0,25, the
// month's base times its rate: each stores 0,025, with all its decimals.
TEST_F(AliquotaEISSDasGradesTest, DezNotasDeCinquentaCentavosACincoPorCento) {
    abrir("SG");
    VisaoGrade* visao = grade("cmdNotasEmitidas", "tdbNotaFiscalEmitida");
    DriverGrade d(*visao->grade());
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        clicar(w, "cmdInserir");
        QStringList linha = kNota;
        linha[N::Numero - 1] = QString::number(100 + i);
        ASSERT_TRUE(d.digitarLinhaNova(linha, N::Situacao));
        clicar(w, "cmdConfirmar");
        ASSERT_EQ(w->ContextoEdicao, "INICIAL");
    }
    EXPECT_EQ(valor("SELECT count(*) FROM NotaFiscalEmitida").toInt(), 10);
    EXPECT_DOUBLE_EQ(valor("SELECT max(vlISSNFiscalEmit) FROM NotaFiscalEmitida").toDouble(), 0.025);
    EXPECT_DOUBLE_EQ(valor("SELECT sum(vlISSNFiscalEmit) FROM NotaFiscalEmitida").toDouble(), 0.25);
}

// A buyer's CNPJ of branch 0000 has check digits that follow, but stored it
// would read back as the CPF 011.222.333-09: refused as the service window,
// the imports and the export refuse it.
TEST_F(AliquotaEISSDasGradesTest, TomadorCNPJDeFilialZeroRecusado) {
    abrir("SG");
    VisaoGrade* visao = grade("cmdNotasEmitidas", "tdbNotaFiscalEmitida");
    DriverGrade d(*visao->grade());
    const struct {
        const char* tomador;
        bool gravada;
    } casos[] = {{"11.222.333/0000-09", false}, {"11222333000009", false}, {"011.222.333-09", false},
                 {"11.444.777/0001-61", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tomador);
        clicar(w, "cmdInserir");
        QStringList linha = kNota;
        linha[N::Tomador - 1] = QString::fromUtf8(c.tomador);
        ASSERT_TRUE(d.digitarLinhaNova(linha, N::Situacao));
        if (!c.gravada) msgs.expect("CNPJ/CPF Tomador incorreto.");
        clicar(w, "cmdConfirmar");
        EXPECT_EQ(valor("SELECT count(*) FROM NotaFiscalEmitida").toInt(), c.gravada ? 1 : 0);
        if (!c.gravada) clicar(w, "cmdCancelar");
    }
    EXPECT_EQ(valor("SELECT nuCNPJCPFFilialTomador FROM NotaFiscalEmitida").toInt(), 1);
}

// An invoice and a coupon stored at 2,35 (no rate of the list) are saved
// again by a change of another cell, the rate kept as stored; the rate
// typed again is judged as typed.
TEST_F(AliquotaEISSDasGradesTest, AliquotaGravadaForaDaListaFicaNumaGravacaoQueNaoAToca) {
    abrir("SG");
    notaGravada(2.35);
    cupomGravado(2.35);
    {
        VisaoGrade* visao = grade("cmdNotasEmitidas", "tdbNotaFiscalEmitida");
        DriverGrade d(*visao->grade());
        ASSERT_TRUE(d.digitar(0, N::Numero, "42"));
        clicar(w, "cmdConfirmar");
        EXPECT_EQ(w->ContextoEdicao, "INICIAL");
        EXPECT_EQ(valor("SELECT nuNotaFiscalEmit FROM NotaFiscalEmitida").toInt(), 42);
        EXPECT_DOUBLE_EQ(valor("SELECT pcAliquotaISS FROM NotaFiscalEmitida").toDouble(), 2.35);
        EXPECT_DOUBLE_EQ(valor("SELECT vlISSNFiscalEmit FROM NotaFiscalEmitida").toDouble(), 23.5);

        // Typed again as stored, the rate is still the one stored; another is judged as typed.
        ASSERT_TRUE(d.digitarNoEditor(*visao, 0, N::Aliquota, "2,35"));
        ASSERT_TRUE(d.digitar(0, N::Numero, "43"));
        clicar(w, "cmdConfirmar");
        EXPECT_EQ(w->ContextoEdicao, "INICIAL");
        EXPECT_DOUBLE_EQ(valor("SELECT pcAliquotaISS FROM NotaFiscalEmitida").toDouble(), 2.35);
        ASSERT_TRUE(d.digitarNoEditor(*visao, 0, N::Aliquota, "2,36"));
        msgs.expect("Alíquota inválida. Selecione um valor da lista de alíquotas.");
        clicar(w, "cmdConfirmar");
        EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
        clicar(w, "cmdCancelar");
    }
    {
        VisaoGrade* visao = grade("cmdCupomFiscal", "tdbCupomFiscal");
        DriverGrade d(*visao->grade());
        ASSERT_TRUE(d.digitar(0, K::Base, "2000,00"));
        clicar(w, "cmdConfirmar");
        EXPECT_EQ(w->ContextoEdicao, "INICIAL");
        EXPECT_DOUBLE_EQ(valor("SELECT vlBaseCalculoISSCupom FROM CupomEmitido").toDouble(), 2000);
        EXPECT_DOUBLE_EQ(valor("SELECT pcAliquotaISS FROM CupomEmitido").toDouble(), 2.35);
        // The rate cell's editor opened and left as it was (a Tab through it) hands the rate back unchanged.
        ASSERT_TRUE(d.digitar(0, K::Base, "3000,00"));
        ASSERT_TRUE(d.digitarNoEditor(*visao, 0, K::Aliquota, "2,35"));
        clicar(w, "cmdConfirmar");
        EXPECT_EQ(w->ContextoEdicao, "INICIAL");
        EXPECT_DOUBLE_EQ(valor("SELECT pcAliquotaISS FROM CupomEmitido").toDouble(), 2.35);
    }
}

// Under the Simples an optant's coupon stored with a rate before is kept by
// a save that does not touch its rate, after the opening question's No.
TEST_F(AliquotaEISSDasGradesTest, AliquotaDoCupomDoOptanteGravadaAntesFica) {
    inserirContribuinte(db(), "SG");
    chave = inserirDeclaracaoEditor(db(), 3, 2010, "SG", {{"flOpcaoSimplesNacional", "S"}});
    inserirAtividade(db(), 6201501);
    cupomGravado(4.5);
    // The opening question offers to zero it; No keeps it.
    msgs.expect(QStringLiteral("Existem Documentos Fiscais de Cupons Emitidos com Alíquotas inválidas para optantes do "
                               "Simples Nacional. Aliquota deve ser Zero para Optantes do simples Nacional. Para enviar "
                               "essa declaração é preciso que as alíquotas sejam alteradas. Confirma essa alteração "
                               "automática?"),
                Resposta::Nao);
    msgs.expect(QStringLiteral("Para enviar uma retificadora dessa declaração será nescessário a alteração dos "
                               "documentos Cupons Emitidos."));
    w = abrirEditor(3, 2010, totais);
    clicar(w, "cmdDadosFiscais");
    VisaoGrade* visao = grade("cmdCupomFiscal", "tdbCupomFiscal");
    DriverGrade d(*visao->grade());
    ASSERT_TRUE(d.digitar(0, K::Base, "2000,00"));
    ASSERT_TRUE(d.digitarNoEditor(*visao, 0, K::Aliquota, "4,5"));
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao, "INICIAL");
    EXPECT_DOUBLE_EQ(valor("SELECT vlBaseCalculoISSCupom FROM CupomEmitido").toDouble(), 2000);
    EXPECT_DOUBLE_EQ(valor("SELECT pcAliquotaISS FROM CupomEmitido").toDouble(), 4.5);
    // Another rate typed is judged by the rule.
    ASSERT_TRUE(d.digitarNoEditor(*visao, 0, K::Aliquota, "5"));
    msgs.expect("Alíquota inválida. Aliquota deve ser Zero para Optantes do simples Nacional.");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
    clicar(w, "cmdCancelar");
    EXPECT_DOUBLE_EQ(valor("SELECT pcAliquotaISS FROM CupomEmitido").toDouble(), 4.5);
}

}  // namespace
}  // namespace kvo
