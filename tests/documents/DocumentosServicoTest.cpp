// The documents of a declared service as its window stores them: the rate
// by the service's kind, the ISS withheld, the duplicate test over the whole
// declaration, the coupon rows, and the movement tab's rules and write.

#include "core/rules/Chaves.h"
#include "declaration/LinhasDeclaracao.h"
#include "declaration/MovimentoEconomico.h"
#include "documents/DocumentosServico.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace kvo {
namespace {

using namespace kvo::test;

// Fixture for the service documents: each test gets a taxpayer "CC", a declaration for 3/2010 and
// two services of it, sqA of kind "CS" and sqB of kind "OC", so a test can tell which service a
// stored row was given.
class DocumentosServicoTest : public DbTest {
protected:
    // The base SetUp runs first so db() is open. The taxpayer is inserted before the declaration
    // that names it, and both services are linked to that declaration's key.
    void SetUp() override {
        DbTest::SetUp();
        inserirContribuinte(db(), "CC");
        chave = inserirDeclaracaoEditor(db(), 3, 2010, "CC");
        sqA = inserirServico(db(), {{"stTipoServico", "CS"}}, {chave});
        sqB = inserirServico(db(), {{"stTipoServico", "OC"}}, {chave});
    }
    // The typed ISS of 30 is not 5 % of 1000 (that is 50), so a test can tell an ISS kept as typed
    // from one computed from value and rate.
    static CelulasNotaEmitida celulas(const QString& sit = "R") {
        CelulasNotaEmitida c;
        c.situacao = sit;
        c.emissao = QDate(2010, 3, 15);
        c.serie = "A1";
        c.numero = 41.0;
        c.tipoDocumento = "1";
        c.valor = 1000.0;
        c.aliquota = 5.0;
        c.valorISS = 30.0;
        c.atividade = "6201501";
        c.tomador = "11.444.777/0001-61";
        return c;
    }
    // The coupon flag is set only for "OC" and "OP", and the ISS column is shown exactly when the
    // kind is not a coupon kind, as the window would show it.
    static ServicoDocumentos servico(qint64 sq, const QString& tipo, double aliquota = 5) {
        ServicoDocumentos s;
        s.sqServico = sq;
        s.tipoServico = tipo;
        s.cupomFiscal = tipo == "OC" || tipo == "OP";
        s.aliquotaServico = aliquota;
        s.colunaISSVisivel = !s.cupomFiscal;
        return s;
    }
    // The column name is spliced into the SQL text and only the id is bound, so callers pass fixed
    // column names.
    QVariant coluna(qint64 id, const char* nome) {
        return db().scalar(QStringLiteral("SELECT %1 FROM NotaFiscalEmitida WHERE sqNotaFiscalEmit = ?").arg(nome), {id});
    }
    // Key of the declaration made in SetUp; every insert, duplicate test and write in these tests
    // goes through it.
    ChaveDeclaracao chave;
    qint64 sqA = 0;
    qint64 sqB = 0;
};

// Traced for "CS"/"P": the cell's rate is 5 and the service's is 2, so 2 is stored and the ISS is
// 1000 x 5 % = 50.
TEST_F(DocumentosServicoTest, AliquotaEISSPeloTipoDoServico) {
    struct Caso {
        const char* tipo;
        const char* sit;
        QVariant aliquotaCelula;
        double aliquotaGravada;
        double iss;
    } casos[] = {
        {"CS", "P", 5.0, 2, 50},      // the service's rate is stored; the ISS of the row's rate
        {"IN", "R", 2.0, 2, 30},      // "R" with the ISS column shown: the ISS as typed
        {"OC", "P", 3.0, 3, 30},      // the row's own rate
        {"OC", "R", QVariant(), 0, 0},  // the ISS column hidden: rate x value, a blank rate is 0
        {"OP", "R", 5.0, 5, 50},
    };
    // Each case starts from the same cells and changes only the situation and the cell's rate.
    for (const Caso& k : casos) {
        CelulasNotaEmitida c = celulas(k.sit);
        c.aliquota = k.aliquotaCelula;
        // The service's rate is 2 in every case, so a stored 2 shows it came from the service and
        // not from the cell. The last argument true stands for adding the row.
        const auto n = notaDoServico(c, servico(sqA, k.tipo, 2), true);
        ASSERT_TRUE(n) << k.tipo;
        EXPECT_DOUBLE_EQ(n->aliquota, k.aliquotaGravada) << k.tipo << " " << k.sit;
        EXPECT_DOUBLE_EQ(n->iss(), k.iss) << k.tipo << " " << k.sit;
        EXPECT_EQ(n->sqServico.toLongLong(), sqA);
    }
    // A lost note keeps its activity when it is added, not when it is changed.
    EXPECT_EQ(notaDoServico(celulas("E"), servico(sqA, "CS"), true)->atividade.toLongLong(), 6201501);
    // With false, the row is changed rather than added, and the activity comes back Null.
    EXPECT_TRUE(notaDoServico(celulas("E"), servico(sqA, "CS"), false)->atividade.isNull());
}

// A lost note's activity cell stands for a whole number a 64-bit integer
// holds exactly, or the row is none: a fraction or a number past that
// bound is refused, not converted.
TEST_F(DocumentosServicoTest, AtividadeDaNotaExtraviadaSoNumeroInteiroQueCabe) {
    // The accepted 8999999999999999 lies below 2^53 and the refused 1e16 above it. A text cell is
    // read as a number too.
    const struct {
        QVariant atividade;
        std::optional<qint64> gravada;
    } casos[] = {
        {6201501.0, 6201501},
        {QStringLiteral("6201501"), 6201501},
        {8999999999999999.0, 8999999999999999},
        {6201501.5, std::nullopt},
        {1e16, std::nullopt},
        {1e300, std::nullopt},
        {-1e300, std::nullopt},
    };
    for (const auto& k : casos) {
        CelulasNotaEmitida c = celulas("E");
        c.atividade = k.atividade;
        const auto n = notaDoServico(c, servico(sqA, "CS"), true);
        // Only the presence of a row is compared first, so the value check below runs only when a
        // row was produced.
        ASSERT_EQ(n.has_value(), k.gravada.has_value()) << k.atividade.toString().toStdString();
        if (n) EXPECT_EQ(n->atividade.toLongLong(), *k.gravada);
    }
}

// Rows of different services of one declaration are tested against each other, not per service.
TEST_F(DocumentosServicoTest, DuplicataEmTodaADeclaracao) {
    const auto gravada = notaDoServico(celulas(), servico(sqA, "IN"), true);
    const qint64 id = inserirNotaEmitida(db(), chave, *gravada);
    EXPECT_EQ(coluna(id, "sqServico").toLongLong(), sqA);
    // The stored ISS is the typed 30, not 50, because the row is "R" with the ISS column shown.
    EXPECT_DOUBLE_EQ(coluna(id, "vlISSNFiscalEmit").toDouble(), 30);

    struct Caso {
        const char* nome;
        std::function<void(CelulasNotaEmitida&, ServicoDocumentos&)> mudar;
        bool duplicada;
    } casos[] = {
        {"another service of the declaration", [](auto&, auto& s) { s.sqServico = 0; }, true},
        {"série in other case", [](auto& c, auto&) { c.serie = "a1"; }, true},
        {"another ISS, with buyer, R, column shown", [](auto& c, auto&) { c.valorISS = 31.0; }, false},
        {"another ISS, column hidden: not compared", [](auto& c, auto& s) { c.valorISS = 31.0; s.colunaISSVisivel = false; }, true},
        {"another number", [](auto& c, auto&) { c.numero = 42.0; }, false},
    };
    // Every case builds the row for sqB while the stored row is sqA's, so a duplicate found here
    // shows the service is not part of the match.
    for (const Caso& k : casos) {
        CelulasNotaEmitida c = celulas();
        // Kind "IN" is not a coupon kind, so the ISS column starts shown and the ISS is compared
        // unless a case hides it.
        ServicoDocumentos s = servico(sqB, "IN");
        k.mudar(c, s);
        const auto n = notaDoServico(c, s, true);
        ASSERT_TRUE(n) << k.nome;
        EXPECT_EQ(existeNotaEmitidaDuplicada(db(), chave, *n), k.duplicada) << k.nome;
    }
    // The ISS is compared only with a buyer: without one, another ISS still matches.
    CelulasNotaEmitida semTomador = celulas();
    semTomador.tomador = QVariant();
    inserirNotaEmitida(db(), chave, *notaDoServico(semTomador, servico(sqA, "IN"), true));
    semTomador.valorISS = 99.0;
    // The row inserted just before has ISS 30 and this one 99, yet it is still found, because
    // neither has a buyer.
    EXPECT_TRUE(existeNotaEmitidaDuplicada(db(), chave, *notaDoServico(semTomador, servico(sqA, "IN"), true)));
    // Unchanged, it matches only itself.
    EXPECT_FALSE(existeNotaEmitidaDuplicada(db(), chave, *gravada, id));
    // An empty sub-série matches a stored Null.
    EXPECT_TRUE(coluna(id, "cdSubSerieNFiscalEmit").isNull());
}

TEST_F(DocumentosServicoTest, CuponsComOServicoDaJanela) {
    // The second cell ends in dtReducaoZ and the fifth in nuFinal, as checked below. The first
    // cell must be a whole number.
    const auto cupom = cupomDasCelulas({12.0, QDate(2010, 3, 2), 7.0, 100.0, 150.0, 1234.5, 5.0});
    ASSERT_TRUE(cupom);
    const qint64 id = inserirCupomServico(db(), chave, sqA, *cupom);
    // No duplicate test guards coupons, so the same cells give two rows with different ids.
    const qint64 outro = inserirCupomServico(db(), chave, sqA, *cupom);
    EXPECT_NE(id, outro) << "two equal coupons are both stored";
    // The flag is set directly so the change below can be seen to leave it alone.
    db().execute("UPDATE CupomEmitido SET flEstimativaCupomFiscal = 'S'");
    alterarCupomServico(db(), id, sqB, *cupom);
    Recordset r = db().query("SELECT * FROM CupomEmitido WHERE sqCupomEmitido = ?", {id});
    EXPECT_EQ(r.integer("sqServico"), sqB);
    EXPECT_EQ(r.text("flEstimativaCupomFiscal"), "S") << "the flags are the check box's";
    EXPECT_EQ(r.integer("nuFinal"), 150);
    EXPECT_EQ(r.text("dtReducaoZ"), "2010-03-02");
    EXPECT_FALSE(cupomDasCelulas({12.5})) << "a machine number is whole";
    // An id with no row throws DbError instead of changing nothing in silence.
    EXPECT_THROW(alterarCupomServico(db(), 999999, sqA, *cupom), DbError);
}

TEST_F(DocumentosServicoTest, RegrasDoMovimentoDaJanela) {
    const char* kForaDosArquivos =
        "Alíquota inválida. A alíquota deve estar entre 0,00% e 99,99%, com até duas casas decimais.";
    // The fields are texts as typed in the window, with a comma for decimals and dots for
    // grouping.
    struct Caso {
        const char* receita;
        const char* sujeita;
        const char* aliquota;
        bool semMovimento;
        const char* mensagem;
    } casos[] = {
        {"1.000,00", "", "5,0", true, "Impossível Incluir Movimento Econômico em uma declaração sem movimento."},
        {"0,00", "", "5,0", false,
         "Campo Receita Total na Competência deve ser preenchido com valor diferente de 0(zero). Caso não haja "
         "movimento econômico cancele a operação e, sendo necessário, exclua o registro."},
        {"1,2,3", "", "5,0", false, "Valor de Receita inválido."},
        {"1.000,00", "1,2,3", "5,0", false, "Campo Receita Sujeita a Retenção é de preenchimento obrigatório."},
        {"1.000,00", "1.000,01", "5,0", false,
         "Receita Sujeita a Retenção deve ser menor que a Receita Total na Competência."},
        {"1.000,00", "", "", false, "Campo Aliquota é de preenchimento obrigatório."},
        {"1.000,00", "", "x", false, "Valor de Aliquota inválido."},
        {"1.000,00", "1.000,00", "2,5", false, nullptr},  // equal passes; no rate-list rule here
        // The rate the files carry: four digits, two of them decimals.
        {"1.000,00", "", "99,99", false, nullptr},
        {"1.000,00", "", "100", false, kForaDosArquivos},
        {"1.000,00", "", "150", false, kForaDosArquivos},
        {"1.000,00", "", "12,345", false, kForaDosArquivos},
    };
    // A rule that fails yields a result carrying its message; when all pass, the result is empty.
    for (const Caso& k : casos) {
        CamposMovimento c;
        c.receita = k.receita;
        c.receitaSujeitaRetencao = k.sujeita;
        c.aliquota = k.aliquota;
        // The second argument says whether the declaration is without movement; the first case
        // shows that this refuses even valid fields.
        const auto r = ValidarMovimentoEconomicoServico(c, k.semMovimento);
        if (k.mensagem) {
            ASSERT_TRUE(r) << k.receita;
            EXPECT_EQ(r->mensagem, QString::fromUtf8(k.mensagem));
        } else {
            EXPECT_FALSE(r);
        }
    }
}

TEST_F(DocumentosServicoTest, GravaMovimentoComOServico) {
    CamposMovimento c;
    c.receita = "1.234,57";
    c.receitaSujeitaRetencao = "";
    c.receitaTributavel = "";  // emptied by the Simples fill: the stored one is still total - subject
    c.aliquota = "0,0";
    // With no id, a row is inserted, and the first one gets sqMovimentoEconomico 1.
    GravarMovimentoEconomicoServico(db(), chave, sqB, c, std::nullopt);
    Recordset r = db().query("SELECT * FROM MovimentoEconomico");
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r.integer("sqMovimentoEconomico"), 1);
    EXPECT_EQ(r.integer("sqServico"), sqB);
    // Taxable = 1234.57 - 0, as the subject revenue is empty.
    EXPECT_DOUBLE_EQ(r.number("vlReceitaTributavel"), 1234.57);
    EXPECT_DOUBLE_EQ(r.number("pcAliquotaISS"), 0);
    // The insert leaves the estimate flag Null.
    EXPECT_TRUE(r.isNull("flEstimativaMovEconomico"));

    // These columns are set directly so the change below can be seen to keep them.
    db().execute("UPDATE MovimentoEconomico SET cdAtividade = 6201501, flEstimativaMovEconomico = 'N'");
    c.receitaSujeitaRetencao = "234,57";
    c.aliquota = "5,0";
    // Id 1 changes the row inserted above. sqA is passed, but the row keeps sqB.
    GravarMovimentoEconomicoServico(db(), chave, sqA, c, 1);
    r.requery();
    // 1234.57 - 234.57 = 1000.
    EXPECT_DOUBLE_EQ(r.number("vlReceitaTributavel"), 1000);
    EXPECT_EQ(r.integer("sqServico"), sqB) << "a change keeps the row's service";
    EXPECT_EQ(r.integer("cdAtividade"), 6201501);
    // No row has id 2, so the change throws DbError.
    EXPECT_THROW(GravarMovimentoEconomicoServico(db(), chave, sqA, c, 2), DbError);
}

}  // namespace
}  // namespace kvo
