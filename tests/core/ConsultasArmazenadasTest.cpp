/*
 * Tests the stored totals queries. Each test builds declarations, services and documents in the
 * test database through DeclaracaoTeste, opens a named query with that declaration's parameters,
 * and checks the summed columns against figures traced by hand. Query text is looked up by name,
 * RecriarConsultas recreates the queries in the database, and abrirConsulta runs one by name,
 * throwing DbError when it fails. Several tests chain months, so the balance a query reads depends
 * on what earlier declarations, or a direct UPDATE, left in DeclaracaoServicoPrestado.
 */
#include "TabelasCalculo.h"

#include "core/db/BancoDados.h"
#include "core/totals/ConsultasArmazenadas.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace kvo;
using kvo::test::DeclaracaoTeste;

namespace {

class ConsultasTest : public kvo::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
    }
    // Static wrapper so that tests open a stored query by name with named parameters. Errors
    // surface as DbError, which several tests catch.
    static Recordset abrir(const QString& nome, const NamedParams& p) { return abrirConsulta(nome, p); }
};

// Checks one column of the current row to within 1e-9. The ASSERT returns only from this helper,
// so a Null column is reported and the calling test still goes on to its next check.
void esperarValor(const Recordset& rs, const char* coluna, double esperado) {
    ASSERT_FALSE(rs.isNull(coluna)) << coluna;
    EXPECT_NEAR(rs.number(coluna), esperado, 1e-9) << coluna;
}

TEST_F(ConsultasTest, ThirteenQueriesByNameCompileAgainstTheDatabaseTwiceInARow) {
    const QStringList nomes = nomesConsultas();
    ASSERT_EQ(nomes.size(), 13);
    EXPECT_EQ(nomes.first(), "ResumoISSCCDeclaracao");
    EXPECT_EQ(nomes.last(), "SaldoDeducao");
    // Lookup ignores case, since the upper-cased name still finds its text, while an unknown name
    // gives an empty string.
    for (const QString& n : nomes) EXPECT_FALSE(textoConsulta(n.toUpper()).isEmpty()) << n.toStdString();
    EXPECT_TRUE(textoConsulta("Inexistente").isEmpty());
    // Run twice to show that recreating over queries that already exist still succeeds.
    EXPECT_TRUE(RecriarConsultas());
    EXPECT_TRUE(RecriarConsultas());
}

TEST_F(ConsultasTest, RecriarConsultasAnswersFalseWhenOneFails) {
    // The next statement whose text matches the pattern fails with the given error. One broken
    // query among the thirteen turns the whole result false.
    db().failNextMatching(QStringLiteral("vlISSRetidoTotal"), erro::SintaxeInvalida);
    EXPECT_FALSE(RecriarConsultas());
    db().failNextMatching(QStringLiteral("SaldoDeducao"), erro::ErroDisco);
    EXPECT_FALSE(RecriarConsultas());
    // With the global database handle reset, the call answers false rather than throwing.
    GdbBancoDados.reset();
    EXPECT_FALSE(RecriarConsultas());
}

// An older schema lacks columns and tables the queries read: they are still
// in place, and opening one fails with the engine's error until the schema
// holds what it reads.
TEST_F(ConsultasTest, QueriesAreInPlaceBeforeTheSchemaHoldsWhatTheyRead) {
    // Removes one table and leaves CupomEmitido with only two columns, so the queries can be
    // created but not run.
    db().execute(QStringLiteral("DROP TABLE NotaFiscalMaterial"));
    db().execute(QStringLiteral("ALTER TABLE CupomEmitido RENAME TO CupomAntigo"));
    db().execute(QStringLiteral("CREATE TABLE CupomEmitido (vlBaseCalculoISSCupom DOUBLE, pcAliquotaISS DOUBLE)"));
    // Creating the queries does not depend on the tables they read, so this still succeeds.
    EXPECT_TRUE(RecriarConsultas());
    DeclaracaoTeste d(db(), 2024, 1, "CC");
    for (const char* nome : {"ResumoISSCCDeclaracao", "ResumoISSProprioSG"}) {
        try {
            abrir(nome, d.parametros());
            ADD_FAILURE() << nome;
        } catch (const DbError& e) {
            // A missing table gives TabelaInexistente, and a missing column may come back as
            // ParametrosInsuficientes, so either one is accepted.
            EXPECT_TRUE(e.number() == erro::TabelaInexistente || e.number() == erro::ParametrosInsuficientes) << nome;
        }
    }
}

TEST_F(ConsultasTest, UnknownQueryNameFailsAsAMissingObject) {
    try {
        abrir("Inexistente", {});
        FAIL();
    } catch (const DbError& e) {
        // An unknown name reports the same error as a missing table, not an empty result.
        EXPECT_EQ(e.number(), erro::TabelaInexistente);
    }
}

// A construction service carries the deductions that exceed its base into
// the next month with declared services.
TEST_F(ConsultasTest, ConstructionBalanceCarriesIntoTheNextMonth) {
    const qint64 sq = DeclaracaoTeste::servico(db(), "CS", 5.0);
    DeclaracaoTeste jan(db(), 2024, 1, "CC");
    jan.declarar(sq, 5.0, 300.0);
    jan.nota("P", 1000.0, 50.0, 5.0, sq);
    jan.material(sq, 1500.0);

    // With no earlier month, the balance is only January's opening deduction taken off: 0 − 300 =
    // −300.
    Recordset saldo = abrir("SaldoDeducao", jan.parametros());
    ASSERT_EQ(saldo.recordCount(), 1);
    esperarValor(saldo, "vlSaldoDeducao", -300.0);

    Recordset servico = abrir("ResumoISSporServicoCC", jan.parametros(sq));
    ASSERT_EQ(servico.recordCount(), 1);
    esperarValor(servico, "vlTotalFaturado", 1000.0);
    esperarValor(servico, "vlMaterialTotal", 1500.0);
    // 1000 invoiced − 1500 material − 300 balance = −800, and 5% of that gives the −40 ISS. The
    // per-service query keeps the negative value.
    esperarValor(servico, "vlBaseCalculoTotal", -800.0);
    esperarValor(servico, "vlISSTotal", -40.0);
    esperarValor(servico, "vlISSProprioDeclarado", -40.0);

    Recordset declaracao = abrir("ResumoISSCCDeclaracao", jan.parametros());
    ASSERT_EQ(declaracao.recordCount(), 1);
    // The declaration query clamps the negative group to zero but leaves the invoiced and material
    // sums as they are.
    esperarValor(declaracao, "vlBaseCalculoTotal", 0.0);
    esperarValor(declaracao, "vlISSTotal", 0.0);
    esperarValor(declaracao, "vlISSProprioDeclarado", 0.0);
    esperarValor(declaracao, "vlMaterialTotal", 1500.0);
    esperarValor(declaracao, "vlTotalFaturado", 1000.0);

    // What the per-service totals store for January: the negative base.
    db().execute(QStringLiteral("UPDATE DeclaracaoServicoPrestado SET vlSaldoDeducao = ? WHERE aaRef = 2024 AND mmRef = 1"),
                 {servico.number("vlBaseCalculoTotal")});

    // February declares no opening deduction, so its balance comes only from January's stored
    // −800.
    DeclaracaoTeste fev(db(), 2024, 2, "CC");
    fev.declarar(sq, 5.0, 0.0);
    fev.nota("P", 2000.0, 100.0, 5.0, sq);
    fev.subEmpreitada(sq, 500.0, "S", 25.0, 5.0);
    fev.subEmpreitada(sq, 999.0, "N", 0.0, 0.0);  // not withheld: not deducted

    saldo = abrir("SaldoDeducao", fev.parametros());
    ASSERT_EQ(saldo.recordCount(), 1);
    esperarValor(saldo, "vlSaldoDeducao", -800.0);

    servico = abrir("ResumoISSporServicoCC", fev.parametros(sq));
    esperarValor(servico, "vlSubEmpTotal", 500.0);
    // 2000 invoiced − 500 withheld subcontract − 800 carried balance = 700, and 5% of that is 35.
    // The 999 not withheld leaves the base alone.
    esperarValor(servico, "vlBaseCalculoTotal", 700.0);
    esperarValor(servico, "vlISSTotal", 35.0);
    declaracao = abrir("ResumoISSCCDeclaracao", fev.parametros());
    esperarValor(declaracao, "vlBaseCalculoTotal", 700.0);
    esperarValor(declaracao, "vlBaseCalculoProprio", 700.0);
    esperarValor(declaracao, "vlISSTotal", 35.0);
    esperarValor(declaracao, "vlISSProprioDeclarado", 35.0);
    esperarValor(declaracao, "vlSubEmpTotal", 500.0);

    // The own-ISS breakdown shows the same service with its balance.
    Recordset proprio = abrir("ResumoISSProprioCC", fev.parametros());
    ASSERT_EQ(proprio.recordCount(), 1);
    // This breakdown shows the gross 2000, the 500 deduction and the −800 balance separately, and
    // ends at the same 700 base and 35 due.
    esperarValor(proprio, "vlBaseCalculoTotal", 2000.0);
    esperarValor(proprio, "vlDeducaoTotal", 500.0);
    esperarValor(proprio, "vlSaldoDeducao", -800.0);
    esperarValor(proprio, "vlBaseCalculoISSPP", 700.0);
    esperarValor(proprio, "vlISSProprioDevido", 35.0);
    esperarValor(proprio, "vlServicoPrestado", 2000.0);
}

TEST_F(ConsultasTest, DeclarationWithoutDocumentsGivesOneNullRowAndNoServiceRow) {
    const qint64 sq = DeclaracaoTeste::servico(db(), "CS", 5.0);
    DeclaracaoTeste d(db(), 2024, 3, "CC");
    d.declarar(sq, 5.0);
    // The aggregate queries still return one row with every column Null, while the per-service and
    // own-ISS queries below return none.
    for (const char* nome : {"ResumoISSCCDeclaracao", "ResumoISSPPDeclaracao"}) {
        Recordset rs = abrir(nome, d.parametros());
        ASSERT_EQ(rs.recordCount(), 1) << nome;
        for (const QString& coluna : rs.fieldNames()) EXPECT_TRUE(rs.isNull(coluna)) << nome << coluna.toStdString();
    }
    EXPECT_EQ(abrir("ResumoISSporServicoCC", d.parametros(sq)).recordCount(), 0);
    EXPECT_EQ(abrir("ResumoISSporServicoPP", d.parametros(sq)).recordCount(), 0);
    EXPECT_EQ(abrir("ResumoISSProprioCC", d.parametros()).recordCount(), 0);
}

// A construction service without documents in the month still answers
// with the balance it brings in, which moves on unchanged.
TEST_F(ConsultasTest, BalanceAloneGivesTheServiceRow) {
    const qint64 sq = DeclaracaoTeste::servico(db(), "CS", 5.0);
    DeclaracaoTeste antes(db(), 2024, 1, "CC");
    // The −800 given here becomes January's stored balance. With no February declaration, March
    // reads it as the latest earlier month.
    antes.declarar(sq, 5.0, 0.0, -800.0);
    DeclaracaoTeste d(db(), 2024, 3, "CC");
    d.declarar(sq, 5.0);
    Recordset rs = abrir("ResumoISSporServicoCC", d.parametros(sq));
    ASSERT_EQ(rs.recordCount(), 1);
    // The sums come back as 0 rather than Null once the carried balance makes the row exist.
    esperarValor(rs, "vlTotalFaturado", 0.0);
    esperarValor(rs, "vlMaterialTotal", 0.0);
    esperarValor(rs, "vlBaseCalculoTotal", -800.0);
    // −800 × 5% = −40. Nothing is withheld, so the own ISS declared is also −40.
    esperarValor(rs, "vlISSTotal", -40.0);
    esperarValor(rs, "vlISSRetidoTerceiro", 0.0);
    esperarValor(rs, "vlISSProprioDeclarado", -40.0);
}

// A "D" note counts in the withheld base and ISS and comes out of the
// invoiced value and the own base; a note linked to no service counts nowhere.
TEST_F(ConsultasTest, ConstructionDNoteAndUnlinkedNote) {
    const qint64 sq = DeclaracaoTeste::servico(db(), "CS", 5.0);
    DeclaracaoTeste d(db(), 2024, 4, "CC");
    d.declarar(sq, 5.0);
    d.nota("P", 1000.0, 50.0, 5.0, sq);
    d.nota("D", 200.0, 10.0, 5.0, sq);
    d.cupom(200.0, 5.0, QStringLiteral("N"), sq);
    d.cupom(700.0, 5.0, QStringLiteral("S"), sq);  // by estimate: left out
    d.nota("P", 5000.0, 250.0, 5.0);               // no service

    Recordset rs = abrir("ResumoISSCCDeclaracao", d.parametros());
    // Invoiced is the 1000 note plus the 200 coupon not by estimate, and the D note stays out. The
    // total base is 1200 and the own base is 1200 less the 200 withheld. The ISS is 5% of 1200,
    // split into 10 withheld and 50 own. The 5000 note with no service shows up nowhere.
    esperarValor(rs, "vlTotalFaturado", 1200.0);
    esperarValor(rs, "vlTotalReceitaSujeitoRetencao", 200.0);
    esperarValor(rs, "vlBaseCalculoTotal", 1200.0);
    esperarValor(rs, "vlBaseCalculoProprio", 1000.0);
    esperarValor(rs, "vlISSTotal", 60.0);
    esperarValor(rs, "vlISSRetidoTerceiro", 10.0);
    esperarValor(rs, "vlISSProprioDeclarado", 50.0);

    Recordset servico = abrir("ResumoISSporServicoCC", d.parametros(sq));
    esperarValor(servico, "vlTotalFaturado", 1200.0);
    esperarValor(servico, "vlBaseCalculoTotal", 1200.0);
    esperarValor(servico, "vlISSRetidoTerceiro", 10.0);
    esperarValor(servico, "vlISSProprioDeclarado", 50.0);
}

// Kind "CO": invoiced value counts, base and ISS are 0, and its withheld
// subcontracts count as 0 in the withheld breakdown. Kind "IN": applied
// values are deducted and no balance is added.
TEST_F(ConsultasTest, ConstructionKindsCOAndIN) {
    const qint64 co = DeclaracaoTeste::servico(db(), "CO", 5.0);
    const qint64 in = DeclaracaoTeste::servico(db(), "IN", 5.0);
    DeclaracaoTeste anterior(db(), 2024, 4, "CC");
    anterior.declarar(in, 5.0, 0.0, -200.0);
    DeclaracaoTeste d(db(), 2024, 5, "CC");
    d.declarar(co, 5.0);
    d.declarar(in, 5.0);
    d.nota("P", 1000.0, 50.0, 5.0, co);
    d.subEmpreitada(co, 300.0, "S", 15.0, 5.0);
    d.nota("P", 1000.0, 50.0, 5.0, in);
    d.material(in, 400.0, 100.0);
    d.subEmpreitada(in, 300.0, "S", 15.0, 2.0, 50.0);

    // CO adds its 1000 invoiced but no base. IN gives 1000 − 100 applied material − 50 applied
    // subcontract = 850, without April's −200, and 850 × 5% = 42.5.
    Recordset rs = abrir("ResumoISSCCDeclaracao", d.parametros());
    esperarValor(rs, "vlTotalFaturado", 2000.0);
    esperarValor(rs, "vlMaterialTotal", 100.0);
    // CO's whole 300 subcontract plus IN's 50 applied.
    esperarValor(rs, "vlSubEmpTotal", 300.0 + 50.0);
    esperarValor(rs, "vlBaseCalculoTotal", 850.0);
    esperarValor(rs, "vlISSTotal", 42.5);

    Recordset servCO = abrir("ResumoISSporServicoCC", d.parametros(co));
    esperarValor(servCO, "vlTotalFaturado", 1000.0);
    esperarValor(servCO, "vlSubEmpTotal", 300.0);
    esperarValor(servCO, "vlBaseCalculoTotal", 0.0);
    esperarValor(servCO, "vlISSTotal", 0.0);

    Recordset retido = abrir("ResumoISSRetido", d.parametros());
    ASSERT_EQ(retido.recordCount(), 2);  // rates 2 and 5
    // The test expects IN's subcontract withheld at 2% in the first row, then CO's at 5% counted
    // as 0.
    retido.moveFirst();
    EXPECT_DOUBLE_EQ(retido.number("pcAliquotaISS"), 2.0);
    esperarValor(retido, "vlBaseCalculoTotal", 300.0);
    esperarValor(retido, "vlISSRetidoTotal", 15.0);
    retido.moveNext();
    esperarValor(retido, "vlBaseCalculoTotal", 0.0);
    esperarValor(retido, "vlISSRetidoTotal", 0.0);
}

// Amounts of one service at different rates are separate groups, each
// clamped on its own in the declaration query.
TEST_F(ConsultasTest, RatesOfOneServiceAreClampedApart) {
    const qint64 sq = DeclaracaoTeste::servico(db(), "CS", 5.0);
    DeclaracaoTeste d(db(), 2024, 6, "CC");
    d.declarar(sq, 5.0);
    d.nota("P", 1000.0, 50.0, 5.0, sq);
    d.nota("P", 500.0, 10.0, 2.0, sq);
    d.material(sq, 1200.0);

    // At 5% the group is 1000 − 1200 = −200, clamped to 0. At 2% it is 500 with ISS 10, so the
    // declaration shows 500 and 10.
    Recordset rs = abrir("ResumoISSCCDeclaracao", d.parametros());
    esperarValor(rs, "vlBaseCalculoTotal", 500.0);
    esperarValor(rs, "vlISSTotal", 10.0);
    Recordset servico = abrir("ResumoISSporServicoCC", d.parametros(sq));
    // Per service there is no clamping: 1500 − 1200 = 300, and the ISS is −10 + 10 = 0.
    esperarValor(servico, "vlBaseCalculoTotal", 300.0);
    esperarValor(servico, "vlISSTotal", 0.0);
    // One own-ISS row per rate.
    EXPECT_EQ(abrir("ResumoISSProprioCC", d.parametros()).recordCount(), 2);
}

// Publicity deducts every production cost, withheld or not; costs above the
// base give a negative service base and a clamped declaration.
TEST_F(ConsultasTest, PublicityDeductsAllCostsAndClampsTheDeclaration) {
    const qint64 a = DeclaracaoTeste::servico(db(), "PP", 5.0);
    const qint64 b = DeclaracaoTeste::servico(db(), "OP", 5.0);
    DeclaracaoTeste d(db(), 2024, 7, "PP");
    d.declarar(a, 5.0);
    d.declarar(b, 5.0);
    d.nota("P", 1000.0, 50.0, 5.0, a);
    d.nota("R", 400.0, 20.0, 5.0, a);
    d.nota("D", 100.0, 5.0, 5.0, a);
    d.subEmpreitada(a, 200.0, "N", 0.0, 0.0);
    d.subEmpreitada(a, 100.0, "S", 5.0, 5.0);
    d.nota("P", 100.0, 5.0, 5.0, b);
    d.subEmpreitada(b, 300.0, "N", 0.0, 0.0);

    // Base: withheld 500 ("R" and "D") + own 1000 less the "D" value 100,
    // less every cost (300).
    Recordset sa = abrir("ResumoISSporServicoPP", d.parametros(a));
    // Invoiced is the P and R notes, 1000 + 400, and the D note is left out. ISS 55 is 5% of 1100,
    // of which 20 + 5 = 25 was withheld.
    esperarValor(sa, "vlTotalFaturado", 1400.0);
    esperarValor(sa, "vlSubEmpTotal", 300.0);
    esperarValor(sa, "vlMaterialTotal", 0.0);
    esperarValor(sa, "vlBaseCalculoTotal", 1100.0);
    esperarValor(sa, "vlISSTotal", 55.0);
    esperarValor(sa, "vlISSRetidoTerceiro", 25.0);
    esperarValor(sa, "vlISSProprioDeclarado", 30.0);
    Recordset sb = abrir("ResumoISSporServicoPP", d.parametros(b));
    // For service b, 100 − 300 = −200, so its ISS is −10.
    esperarValor(sb, "vlBaseCalculoTotal", -200.0);
    esperarValor(sb, "vlISSTotal", -10.0);

    // The declaration keeps a's 1100 and clamps b to 0 instead of netting to 900. The own base is
    // 1100 − 500 withheld = 600.
    Recordset rs = abrir("ResumoISSPPDeclaracao", d.parametros());
    esperarValor(rs, "vlTotalFaturado", 1500.0);
    esperarValor(rs, "vlTotalReceitaSujeitoRetencao", 500.0);
    esperarValor(rs, "vlSubEmpTotal", 600.0);
    esperarValor(rs, "vlBaseCalculoTotal", 1100.0);
    esperarValor(rs, "vlBaseCalculoProprio", 600.0);
    esperarValor(rs, "vlISSTotal", 55.0);
    esperarValor(rs, "vlISSRetidoTerceiro", 25.0);
    esperarValor(rs, "vlISSProprioDeclarado", 30.0);
    // The publicity declaration has no material column at all.
    EXPECT_EQ(rs.fieldIndex("vlMaterialTotal"), -1);

    Recordset proprio = abrir("ResumoISSProprioPP", d.parametros());
    ASSERT_EQ(proprio.recordCount(), 2);
    proprio.moveFirst();
    esperarValor(proprio, "vlBaseCalculoTotal", 1400.0);  // notes "P" and "R"
    esperarValor(proprio, "vlProducaoTotal", 300.0);
    esperarValor(proprio, "vlISSProprioTotal", 55.0);
    esperarValor(proprio, "vlISSRetido", 25.0);
    esperarValor(proprio, "vlISSProprioDevido", 30.0);
}

// General services: the worked example of the declaration totals, by rate.
TEST_F(ConsultasTest, OwnIssOfGeneralServicesByRate) {
    DeclaracaoTeste d(db(), 2024, 8, "SG");
    d.nota("P", 1000.0, 50.0, 5.0);
    d.nota("D", 200.0, 10.0, 5.0);
    d.cupom(200.0, 5.0, QStringLiteral("N"));
    d.cupom(900.0, 5.0, QVariant());  // estimate flag Null: left out
    d.movimento(300.0, 300.0, 0.0, 2.0);
    d.movimento(800.0, 800.0, 0.0, 2.0, {}, QStringLiteral("S"));  // by estimate
    d.nota("I", 700.0, 0.0, 5.0);

    // The test expects two rows in ascending rate order. The 800 movement by estimate stays out of
    // the 300 base at 2%, and at 5% the base stays at 1000.
    Recordset rs = abrir("ResumoISSProprioSG", d.parametros());
    ASSERT_EQ(rs.recordCount(), 2);
    rs.moveFirst();
    EXPECT_DOUBLE_EQ(rs.number("pcAliquotaISS"), 2.0);
    esperarValor(rs, "vlBaseCalculoTotal", 300.0);
    esperarValor(rs, "vlISSProprioTotal", 6.0);
    rs.moveNext();
    EXPECT_DOUBLE_EQ(rs.number("pcAliquotaISS"), 5.0);
    esperarValor(rs, "vlBaseCalculoTotal", 1000.0);
    esperarValor(rs, "vlISSProprioTotal", 50.0);
}

// Financial and education services: notes "P" and "U", coupons neither by
// estimate nor of education (a Null flag leaves the coupon out), every
// movement row.
TEST_F(ConsultasTest, OwnIssOfEducationServices) {
    DeclaracaoTeste d(db(), 2024, 9, "ED");
    d.nota("P", 1000.0, 50.0, 5.0);
    d.nota("U", 500.0, 25.0, 5.0);
    d.cupom(100.0, 5.0, QStringLiteral("N"), {}, QStringLiteral("N"));
    d.cupom(300.0, 5.0, QStringLiteral("N"), {}, QStringLiteral("S"));
    d.cupom(400.0, 5.0, QStringLiteral("N"), {}, QVariant());
    d.movimento(900.0, 200.0, 0.0, 5.0, {}, QStringLiteral("S"));

    // The 1000 + 500 notes, 100 from the one coupon counted and 200 from the 900 movement add up
    // to 1800, and 5% of that is 90.
    Recordset rs = abrir("ResumoISSProprioME", d.parametros());
    ASSERT_EQ(rs.recordCount(), 1);
    esperarValor(rs, "vlBaseCalculoTotal", 1800.0);
    esperarValor(rs, "vlISSProprioTotal", 90.0);
}

TEST_F(ConsultasTest, WithheldIssOfServicesTaken) {
    DeclaracaoTeste d(db(), 2024, 10, "SG");
    d.recebida(1000.0, "S", 30.0, 3.0);
    d.recebida(500.0, "S", 15.0, 3.0);
    d.recebida(800.0, "N", 0.0, 0.0);
    DeclaracaoTeste outroMes(db(), 2024, 11, "SG");
    outroMes.recebida(100.0, "S", 3.0, 3.0);
    // Only October's withheld services count: 1000 + 500 for the base and 30 + 15 for the ISS. The
    // N row and November's note are left out.
    Recordset rs = abrir("ResumoISSRetido", d.parametros());
    ASSERT_EQ(rs.recordCount(), 1);
    esperarValor(rs, "vlBaseCalculoTotal", 1500.0);
    esperarValor(rs, "vlISSRetidoTotal", 45.0);
}

// The balance of the latest earlier month with services is taken whole, for
// every service of that month, less the opening balances above 0.
TEST_F(ConsultasTest, SaldoDeducaoTakesTheLatestEarlierMonth) {
    const qint64 a = DeclaracaoTeste::servico(db(), "CS", 5.0);
    const qint64 b = DeclaracaoTeste::servico(db(), "CS", 5.0);
    DeclaracaoTeste velho(db(), 2023, 11, "CC");
    velho.declarar(a, 5.0, 0.0, -999.0);
    DeclaracaoTeste dez(db(), 2023, 12, "CC");
    dez.declarar(a, 5.0, 0.0, -100.0);
    dez.declarar(b, 5.0, 0.0, 0.0);
    DeclaracaoTeste atual(db(), 2024, 2, "CC");
    atual.declarar(a, 5.0, 50.0);
    atual.declarar(b, 5.0, -10.0);  // not above 0: not counted

    // February reads December 2023, the latest earlier month, and skips November's −999. Service a
    // gets −100 − 50 = −150. Service b gets 0, since its −10 opening is not above 0.
    Recordset rs = abrir("SaldoDeducao", atual.parametros());
    ASSERT_EQ(rs.recordCount(), 2);
    rs.moveFirst();
    // The test expects service a in the first row.
    EXPECT_EQ(rs.integer("sqServico"), a);
    esperarValor(rs, "vlSaldoDeducao", -150.0);
    rs.moveNext();
    esperarValor(rs, "vlSaldoDeducao", 0.0);
}

// The three queries that nothing opens answer on the same fixtures.
TEST_F(ConsultasTest, OlderFormsAnswer) {
    const qint64 sq = DeclaracaoTeste::servico(db(), "CS", 5.0);
    DeclaracaoTeste d(db(), 2024, 12, "CC");
    d.declarar(sq, 5.0);
    d.nota("P", 1000.0, 50.0, 5.0, sq);
    d.nota("R", 400.0, 20.0, 5.0, sq);
    d.subEmpreitada(sq, 100.0, "S", 5.0, 5.0, 0.0, "ORV");
    d.subEmpreitada(sq, 50.0, "S", 2.5, 5.0, 0.0, "OUT");

    // The 1000 + 400 notes less both subcontracts of 100 and 50 give 1250. The 20 is the R note's
    // withheld ISS.
    Recordset cc = abrir("ResumoISSCCTotal", d.parametros());
    esperarValor(cc, "vlBaseCalculoTotal", 1250.0);
    esperarValor(cc, "vlISSRetidoTerceiro", 20.0);
    Recordset pp = abrir("ResumoISSPPTotal", d.parametros());
    esperarValor(pp, "vlBaseCalculoISSPPTotal", 1250.0);
    // Only the ORV subcontract is deducted here: 1400 − 100 = 1300. The ISS at 5% is 65, and less
    // the 20 withheld it leaves 45.
    Recordset ps = abrir("ResumoISSPorServico", d.parametros(sq));
    ASSERT_EQ(ps.recordCount(), 1);
    esperarValor(ps, "vlBaseCalculoTotal", 1400.0);
    esperarValor(ps, "vlDeducaoTotal", 100.0);
    esperarValor(ps, "vlBaseCalculoISSPP", 1300.0);
    esperarValor(ps, "vlIssRetido", 20.0);
    esperarValor(ps, "vlISSProprioDevido", 45.0);
}

}  // namespace
