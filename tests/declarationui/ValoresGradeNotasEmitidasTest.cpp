// The amount cell of the editor's issued-invoice grid, typed into the cell's
// own editor: it takes 12 integer digits and 2 decimals, refuses the rest
// with a box naming the column, shows what is stored; a document that would
// take the month's total past what the files carry is refused naming it.

#include "core/db/BancoDados.h"
#include "declaration/AberturaDeclaracao.h"
#include "declaration/ui/AreaNotasEmitidas.h"
#include "declarationui/EditorNaPrincipal.h"
#include "declarationui/MovimentoNoTotalDoMes.h"
#include "platform/ui/VisaoGrade.h"
#include "support/DriverGrade.h"
#include "support/JanelaTeste.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

namespace kvo {
namespace {

using namespace kvo::test;
using namespace kvo::colunaNota;

const QStringList kLinha{"P", "15/03/2010", "A", "", "41", "1", "", "5", "6201501", "11.444.777/0001-61"};

// The SG declaration of 03/2010 the tests of this file edit, with its activity.
void inserirDeclaracaoSG(Database& db) {
    inserirContribuinte(db, "SG");
    inserirDeclaracaoEditor(db, 3, 2010, "SG");
    inserirAtividade(db, 6201501);
}

class ValoresGradeNotasEmitidasTest : public EditorNaPrincipalTest {
protected:
    void SetUp() override {
        EditorNaPrincipalTest::SetUp();
        inserirDeclaracaoSG(db());
        w = abrirEditor(3, 2010, recalculoPadrao());
        clicar(w, "cmdDadosFiscais");
        visao = controle<VisaoGrade>(w, "tdbNotaFiscalEmitida");
        grade = visao->grade();
    }
    // A new row: its other cells set, its amount typed into the cell's own
    // editor; then Confirmar.
    void digitarNota(int numero, const QString& valor) {
        clicar(w, "cmdInserir");
        QStringList linha = kLinha;
        linha[4] = QString::number(numero);
        DriverGrade d(*grade);
        ASSERT_TRUE(d.digitarLinhaNova(linha, 1));
        ASSERT_TRUE(d.digitarNoEditor(*visao, grade->linhaNova(), Valor, valor));
        clicar(w, "cmdConfirmar");
    }
    int notas() { return db().scalar("SELECT count(*) FROM NotaFiscalEmitida").toInt(); }

    VisaoGrade* visao = nullptr;
    GradeDesvinculada* grade = nullptr;
};

TEST_F(ValoresGradeNotasEmitidasTest, CelulaDeValorTomaSoOQueADefinicaoToma) {
    const struct {
        const char* digitado;
        std::optional<double> gravado;
        const char* mostrado;
        const char* recusa;
    } casos[] = {
        {"1234,57", 1234.57, "1.234,57", nullptr},
        {"999999999999,99", 999999999999.99, "999.999.999.999,99", nullptr},
        {"1000,555", {}, nullptr, "O valor \"1000,555\" do campo Valor Serviço tem mais de 2 casas decimais."},
        {"20,005", {}, nullptr, "O valor \"20,005\" do campo Valor Serviço tem mais de 2 casas decimais."},
        {"9999999999999,99", {}, nullptr, "mais do que 12 dígitos"},
    };
    int numero = 100;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        const int antes = notas();
        if (c.recusa) msgs.expectContains(QString::fromUtf8(c.recusa));
        digitarNota(++numero, QString::fromUtf8(c.digitado));
        if (!c.gravado) {
            EXPECT_EQ(notas(), antes);
            EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
            clicar(w, "cmdCancelar");
            continue;
        }
        ASSERT_EQ(notas(), antes + 1);
        EXPECT_EQ(db().scalar("SELECT vlServicoNFiscalEmit FROM NotaFiscalEmitida WHERE nuNotaFiscalEmit = ?",
                              {numero})
                      .toDouble(),
                  *c.gravado);
        DriverGrade d(*grade);
        bool achou = false;
        for (int l = 0; l < grade->totalLinhas(); ++l)
            if (d.texto(l, Numero) == QString::number(numero)) {
                achou = true;
                EXPECT_EQ(d.texto(l, Valor), QString::fromUtf8(c.mostrado));
            }
        EXPECT_TRUE(achou);
    }
}

// Ten invoices of the largest amount fill the month's total the files carry;
// the eleventh is refused where it is typed, naming it, and nothing of it stays.
TEST_F(ValoresGradeNotasEmitidasTest, NotaQueLevariaOTotalDoMesAlemDosArquivosEhRecusada) {
    for (int n = 1; n <= 10; ++n) digitarNota(n, QStringLiteral("999999999999,99"));
    ASSERT_EQ(notas(), 10);
    msgs.expectContains("Não foi possível gravar a nota fiscal emitida nº 11 de 999.999.999.999,99: com esse documento o "
                "total faturado da declaração chegaria a 10.999.999.999.999,89");
    digitarNota(11, QStringLiteral("999999999999,99"));
    EXPECT_EQ(notas(), 10);
    EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
    EXPECT_EQ(db().scalar("SELECT vlTotalFaturado FROM Declaracao").toDouble(), 9999999999999.9);
    clicar(w, "cmdCancelar");
}

// A month an earlier version left past what the files carry (eleven invoices
// of the largest amount): an edit that lowers its total is stored though the
// total stays past the limit, so the month can be mended step by step; an
// edit that raises it, and a new invoice, are refused naming the document.
class MesAlemDosArquivosTest : public EditorNaPrincipalTest {
protected:
    void SetUp() override {
        EditorNaPrincipalTest::SetUp();
        inserirDeclaracaoSG(db());
        inserirNotasAteOTotalDoMes(db(), 6201501);
        inserirLinha(db(), "NotaFiscalEmitida", kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                     chaveDe(kContribuinteEditor) + Params{2010, 3},
                     {{"dtEmissaoNFiscalEmit", "2010-03-05"}, {"nuNotaFiscalEmit", 11},
                      {"stSituacaoNotaFiscal", "P"}, {"cdTipoDocumento", 1},
                      {"vlServicoNFiscalEmit", 999999999999.99}, {"pcAliquotaISS", 5.0}, {"cdAtividade", 6201501}});
        // The série and buyer a row of the grid shows.
        db().execute("UPDATE NotaFiscalEmitida SET cdSerieNFiscalEmit = 'A', nuCNPJCPFBaseTomador = 11444777, "
                     "nuCNPJCPFFilialTomador = 1, nuCNPJCPFDigitoTomador = 61");
        w = abrirEditor(3, 2010, recalculoPadrao());
        clicar(w, "cmdDadosFiscais");
        visao = controle<VisaoGrade>(w, "tdbNotaFiscalEmitida");
        grade = visao->grade();
    }
    double faturado() { return db().scalar("SELECT vlTotalFaturado FROM Declaracao").toDouble(); }
    double valorDa(int numero) {
        return db().scalar("SELECT vlServicoNFiscalEmit FROM NotaFiscalEmitida WHERE nuNotaFiscalEmit = ?", {numero})
            .toDouble();
    }
    // The row of the invoice of that number.
    int linhaDa(int numero) {
        DriverGrade d(*grade);
        for (int l = 0; l < grade->totalLinhas(); ++l)
            if (d.texto(l, Numero) == QString::number(numero)) return l;
        return -1;
    }

    VisaoGrade* visao = nullptr;
    GradeDesvinculada* grade = nullptr;
};

TEST_F(MesAlemDosArquivosTest, UmaAlteracaoQueBaixaOTotalEhGravadaEUmaQueOSobeNao) {
    ASSERT_NEAR(faturado(), 10999999999999.89, 0.005);
    DriverGrade d(*grade);

    // Lowered by a half: still past the limit, stored.
    const int onze = linhaDa(11);
    ASSERT_GE(onze, 0);
    ASSERT_TRUE(d.digitarNoEditor(*visao, onze, Valor, QStringLiteral("500000000000,00")));
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao, "INICIAL");
    EXPECT_EQ(valorDa(11), 500000000000.0);
    EXPECT_NEAR(faturado(), 10499999999999.9, 0.005);

    // Raised again by a cent: refused, naming it, nothing of it stays.
    const int dez = linhaDa(10);
    ASSERT_GE(dez, 0);
    msgs.expectContains("Não foi possível gravar a nota fiscal emitida nº 11 de 500.000.000.000,01: com esse "
                        "documento o total faturado da declaração chegaria a 10.499.999.999.999,91");
    ASSERT_TRUE(d.digitarNoEditor(*visao, linhaDa(11), Valor, QStringLiteral("500000000000,01")));
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
    clicar(w, "cmdCancelar");
    EXPECT_EQ(valorDa(11), 500000000000.0);
    EXPECT_NEAR(faturado(), 10499999999999.9, 0.005);

    // Another invoice lowered to a cent: stored.
    ASSERT_TRUE(d.digitarNoEditor(*visao, dez, Valor, QStringLiteral("0,01")));
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao, "INICIAL");
    EXPECT_EQ(valorDa(10), 0.01);
}

}  // namespace
}  // namespace kvo
