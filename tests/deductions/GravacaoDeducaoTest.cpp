/*
 * Tests storing, checking for duplicates and deleting deduction rows of the subcontract,
 * production and material tabs against a test database. The fixture seeds a construction
 * contributor and a 05/2009 declaration with two declared services, so a duplicate can be looked
 * for across services of one declaration. Rows go from grid cells through `documentoDeducao` into
 * a document, which `gravarDeducao` inserts, or updates when an id is given. An optional callback
 * recomputes the totals inside the same transaction. The tests check which fields make two
 * documents the same, how cells are normalised into columns, and that a failed recompute undoes
 * the write.
 */
#include "deductions/GravacaoDeducao.h"

#include "core/totals/TotaisDeclaracao.h"
#include "declaration/LinhasDeclaracao.h"
#include "deductions/CelulasDeducaoTeste.h"
#include "support/TestDatabase.h"

namespace kvo {
namespace {

using namespace kvo::test;

// A construction declaration of 05/2009 with two declared services.
class GravacaoDeducaoTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        inserirContribuinte(db(), "CC");
        declaracao = inserirDeclaracaoEditor(db(), 5, 2009, "CC");
        // Both services are type "CS", so a duplicate under the second service can only come from
        // the document fields.
        primeiro = {declaracao, inserirServico(db(), {{"stTipoServico", "CS"}}, {declaracao})};
        segundo = {declaracao, inserirServico(db(), {{"stTipoServico", "CS"}}, {declaracao})};
    }

    static CelulasDeducao servico() { return celulasServicoRetido(); }
    // A conversion that fails is a test failure, and `value_or` hands back an empty document so
    // the test can go on.
    DocumentoDeducao doc(AbaDeducao aba, const CelulasDeducao& c, bool aplicado = false) {
        const auto d = documentoDeducao(aba, c, aplicado);
        EXPECT_TRUE(d);
        return d.value_or(DocumentoDeducao{});
    }
    // `std::nullopt` makes this an insert, and the empty callback skips the totals recompute.
    qint64 gravar(const ChaveServicoDeclarado& s, AbaDeducao aba, const CelulasDeducao& c, bool aplicado = false) {
        return gravarDeducao(db(), s, aba, doc(aba, c, aplicado), std::nullopt, {});
    }
    // Copies every column of one stored row into a map, so tests can tell Null from zero or empty
    // text.
    QVariantMap linha(qint64 id) {
        Recordset rs = db().query("SELECT * FROM NotaServicoSubEmpreitado WHERE sqNotaFiscalSubEmp = ?", {id});
        QVariantMap m;
        for (const QString& n : rs.fieldNames()) m.insert(n, rs.value(n));
        return m;
    }
    int linhas(const char* tabela) { return db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(tabela)).toInt(); }

    ChaveDeclaracao declaracao;
    ChaveServicoDeclarado primeiro, segundo;
};

TEST_F(GravacaoDeducaoTest, DuplicadosDaDeclaracaoInteira) {
    const CelulasDeducao base = servico();
    gravar(primeiro, AbaDeducao::SubEmpreitada, base);
    // The same document under the other declared service is a duplicate.
    EXPECT_TRUE(existeDeducaoDuplicada(db(), declaracao, AbaDeducao::SubEmpreitada, doc(AbaDeducao::SubEmpreitada, base)));

    struct Caso {
        const char* nome;
        std::function<void(CelulasDeducao&)> mudar;
        bool duplicado;
    };
    // Payment date, Simples flag, applied value and series case do not set a document apart. Note
    // number, rate, provider municipality and a whitespace-only series do.
    const Caso casos[] = {
        {"so a data de retencao", [](auto& c) { c.dtPagamento = "20/05/2009"; }, true},
        {"so o Simples", [](auto& c) { c.FLPrestadorSimplesNacional = "S"; }, true},
        {"so o aplicado", [](auto& c) { c.vlAplicado = "10"; }, true},
        {"serie em minusculas", [](auto& c) { c.cdSerie = "a"; }, true},
        {"outro numero", [](auto& c) { c.nuNotaFiscal = "11"; }, false},
        {"outra aliquota", [](auto& c) { c.pcAliquotaISS = "2"; c.vlISSRetido = "50"; }, false},
        {"prestador de fora", [](auto& c) { c.flMunicipioPrestador = "o"; }, false},
        {"sem serie", [](auto& c) { c.cdSerie = " "; }, false},
    };
    for (const Caso& caso : casos) {
        CelulasDeducao c = base;
        caso.mudar(c);
        // These documents are built with `aplicado` true, so the applied value reaches the
        // comparison.
        EXPECT_EQ(existeDeducaoDuplicada(db(), declaracao, AbaDeducao::SubEmpreitada, doc(AbaDeducao::SubEmpreitada, c, true)),
                  caso.duplicado)
            << caso.nome;
    }

    // A blank series matches a stored Null; the row's own id is never its duplicate.
    CelulasDeducao semSerie = base;
    semSerie.cdSerie = "";
    semSerie.nuNotaFiscal = "77";
    // The blank series is stored under the second service, so the match below spans services.
    const qint64 id = gravar(segundo, AbaDeducao::SubEmpreitada, semSerie);
    EXPECT_TRUE(linha(id).value("cdSerieNFiscalSubEmp").isNull());
    EXPECT_TRUE(existeDeducaoDuplicada(db(), declaracao, AbaDeducao::SubEmpreitada, doc(AbaDeducao::SubEmpreitada, semSerie)));
    // Passing the row's own id excludes it, which is how an edit avoids matching itself.
    EXPECT_FALSE(existeDeducaoDuplicada(db(), declaracao, AbaDeducao::SubEmpreitada, doc(AbaDeducao::SubEmpreitada, semSerie), id));

    // Production: "P" against "V" is another document; a subcontract row is not production.
    CelulasDeducao producao = base;
    producao.nuNotaFiscal = "500";
    gravar(primeiro, AbaDeducao::Producao, producao);
    EXPECT_TRUE(existeDeducaoDuplicada(db(), declaracao, AbaDeducao::Producao, doc(AbaDeducao::Producao, producao)));
    // Changing the type from "P" to "V" makes another production document.
    producao.stTipoServico = "V";
    EXPECT_FALSE(existeDeducaoDuplicada(db(), declaracao, AbaDeducao::Producao, doc(AbaDeducao::Producao, producao)));
}

TEST_F(GravacaoDeducaoTest, ColunasGravadas) {
    // A retained CPF row of a provider typed "l".
    CelulasDeducao c = servico();
    c.nuCNPJCPF = "000.000.001-91";
    c.flMunicipioPrestador = "l";
    c.FLPrestadorSimplesNacional = "";
    c.cdSubSerie = "  ";
    c.pcAliquotaISS = "5,00";
    QVariantMap r = linha(gravar(primeiro, AbaDeducao::SubEmpreitada, c));
    // The CPF "000.000.001-91" is split into base 1, branch 0 and check digits 91.
    EXPECT_EQ(r.value("nuCNPJCPFBaseSubEmp").toLongLong(), 1);
    EXPECT_EQ(r.value("nuCNPJCPFFilialSubEmp").toInt(), 0);
    EXPECT_EQ(r.value("nuCNPJCPFDigitoSubEmp").toInt(), 91);
    // A lowercase "l" is stored as "ORV", and "O" as "OUT" further down.
    EXPECT_EQ(r.value("flMunicipioPrestador"), "ORV");
    // An empty Simples flag becomes "N" on a retained row but Null on a row that is not retained.
    EXPECT_EQ(r.value("FLPrestadorSimplesNacional"), "N");
    // A whitespace-only sub-series is stored as Null.
    EXPECT_TRUE(r.value("cdSubSerieNFiscalSubEmp").isNull());
    EXPECT_TRUE(r.value("stTipoServicoPublicidade").isNull());
    EXPECT_TRUE(r.value("dsRazaoSocSubEmp").isNull());
    EXPECT_EQ(Database::toDate(r.value("dtPagamentoNFSubEmp")), QDate(2009, 5, 15));
    EXPECT_DOUBLE_EQ(r.value("pcAliquotaISS").toDouble(), 5);
    EXPECT_DOUBLE_EQ(r.value("vlISSRetidoSubEmp").toDouble(), 50);
    EXPECT_DOUBLE_EQ(r.value("vlServicoSubEmp").toDouble(), 1000);

    // Not retained: Null retention date, rate 0 and amount 0 whatever the cells hold.
    c = servico();
    c.nuNotaFiscal = "11";
    c.stISSRetido = "n";
    c.FLPrestadorSimplesNacional = "";
    c.nuCNPJCPF = "00.000.123/0002-03";
    c.flMunicipioPrestador = "O";
    c.vlAplicado = "300";
    r = linha(gravar(primeiro, AbaDeducao::SubEmpreitada, c));
    EXPECT_TRUE(r.value("dtPagamentoNFSubEmp").isNull());
    EXPECT_DOUBLE_EQ(r.value("pcAliquotaISS").toDouble(), 0);
    EXPECT_DOUBLE_EQ(r.value("vlISSRetidoSubEmp").toDouble(), 0);
    EXPECT_TRUE(r.value("FLPrestadorSimplesNacional").isNull());
    EXPECT_EQ(r.value("flISSRetidoNFSubEmp"), "N");
    EXPECT_EQ(r.value("flMunicipioPrestador"), "OUT");
    EXPECT_EQ(r.value("nuCNPJCPFBaseSubEmp").toLongLong(), 123);
    // "00.000.123/0002-03" gives base 123, branch 2 and check digits 3.
    EXPECT_EQ(r.value("nuCNPJCPFFilialSubEmp").toInt(), 2);
    EXPECT_EQ(r.value("nuCNPJCPFDigitoSubEmp").toInt(), 3);
    // The applied value is 0 while its column is hidden.
    EXPECT_DOUBLE_EQ(r.value("vlServicoAplicado").toDouble(), 0);

    // A material row keeps the supplier's CNPJ in its own columns; an update
    // leaves the imported name alone.
    CelulasDeducao m;
    m.dtEmissao = "10/05/2009";
    m.cdSerie = "1";
    m.nuNotaFiscal = "123";
    m.vlServico = "100";
    m.vlAplicado = "40";
    m.nuCNPJCPF = "11.444.777/0001-61";
    m.stOperacao = "a";
    // Material is stored with the applied column shown, so its applied value 40 is kept.
    const qint64 sq = gravar(primeiro, AbaDeducao::Material, m, true);
    // Stands in for a name filled by an import, which the following update must leave as it is.
    db().execute("UPDATE NotaFiscalMaterial SET dsRazaoSocialFornecedor = 'Importado'");
    m.vlServico = "200";
    // Passing `sq` updates that row instead of inserting, so one row remains with the new amount
    // of 200.
    gravarDeducao(db(), primeiro, AbaDeducao::Material, doc(AbaDeducao::Material, m, true), sq, {});
    Recordset rm = db().query("SELECT * FROM NotaFiscalMaterial");
    ASSERT_EQ(rm.recordCount(), 1);
    EXPECT_EQ(rm.integer("nuCNPJBaseFornecedor"), 11444777);
    EXPECT_EQ(rm.integer("nuCNPJFilialFornecedor"), 1);
    EXPECT_EQ(rm.integer("nuCNPJDigitoFornecedor"), 61);
    EXPECT_EQ(rm.text("stOperacao"), "A");
    EXPECT_EQ(rm.text("dsRazaoSocialFornecedor"), "Importado");
    EXPECT_DOUBLE_EQ(rm.number("vlMaterial"), 200);
    EXPECT_DOUBLE_EQ(rm.number("vlMaterialAplicado"), 40);
}

TEST_F(GravacaoDeducaoTest, FalhaNoRecalculoNaoDeixaLinha) {
    // Runs inside the write's transaction, so a failure here must undo the inserted row.
    const auto recalcular = [this](qint64) {
        AtualizarTotaisDeclaracao(declaracao, "CC");
        AtualizarTotaisServico(primeiro, "CC");
    };
    // The next service-totals update throws, making the recompute fail after the insert.
    db().failNextMatching("UPDATE DeclaracaoServicoPrestado");
    EXPECT_THROW(gravarDeducao(db(), primeiro, AbaDeducao::SubEmpreitada, doc(AbaDeducao::SubEmpreitada, servico()),
                               std::nullopt, recalcular),
                 DbError);
    EXPECT_EQ(linhas("NotaServicoSubEmpreitado"), 0);
    // No transaction is left open after the throw.
    EXPECT_EQ(db().transactionDepth(), 0);
    // Stored again, it is no duplicate of itself and the totals follow.
    gravarDeducao(db(), primeiro, AbaDeducao::SubEmpreitada, doc(AbaDeducao::SubEmpreitada, servico()), std::nullopt,
                  recalcular);
    EXPECT_EQ(linhas("NotaServicoSubEmpreitado"), 1);
    // The single stored row of "1.000,00" makes the service's subcontract total 1000.
    EXPECT_DOUBLE_EQ(db().scalar("SELECT vlSubEmpProd FROM DeclaracaoServicoPrestado WHERE sqServico = ?",
                                 {primeiro.sqServico})
                         .toDouble(),
                     1000);

    // The deletes of one request and their recompute fail together.
    CelulasDeducao outra = servico();
    outra.nuNotaFiscal = "99";
    const qint64 a = gravar(primeiro, AbaDeducao::SubEmpreitada, outra);
    // `b` is the lowest id, the row stored before `a`.
    const qint64 b = db().scalar("SELECT min(sqNotaFiscalSubEmp) FROM NotaServicoSubEmpreitado").toLongLong();
    // The trailing space matches the declaration update but not "UPDATE
    // DeclaracaoServicoPrestado", so the failure lands in `AtualizarTotaisDeclaracao`.
    db().failNextMatching("UPDATE Declaracao ");
    EXPECT_THROW(excluirDeducoes(db(), AbaDeducao::SubEmpreitada, {a, b}, recalcular), DbError);
    // Both rows are back, so the two deletes and the recompute run in one transaction.
    EXPECT_EQ(linhas("NotaServicoSubEmpreitado"), 2);
    excluirDeducoes(db(), AbaDeducao::SubEmpreitada, {a, b}, recalcular);
    EXPECT_EQ(linhas("NotaServicoSubEmpreitado"), 0);
}

}  // namespace
}  // namespace kvo
