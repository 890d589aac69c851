/*
 * Tests of the inactive-activity repair and of the ISS rate checks, run against a test database.
 * The fixture adds two declarations of one taxpayer (March and April 2024) and four CNAE rows, and
 * its helpers insert invoices, movements and coupons under a declaration key and read single
 * columns back. Each test builds rows, calls one rule function and checks the stored values.
 * `msgs` records and checks the message boxes, and `db().failNextMatching` makes a chosen
 * statement fail so the rollback path runs.
 */
#include "core/rules/AtividadesAliquotas.h"
#include "core/db/BancoDados.h"
#include "TabelasTeste.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace kvo;

namespace {

// Activity codes no CNAE version uses, so they never meet the shipped table's rows.
constexpr int kAtiva = 9999901;
constexpr int kInativa = 9999902;       // replaced by kAtiva
constexpr int kSemSucessora = 9999903;  // inactive, no successor
constexpr int kOutraAtiva = 9999904;

// Fixture shared by the database tests: `chave` is the declaration under repair, and `outra` shows
// that rows of another month are never touched.
class AtividadesAliquotasTest : public test::DbTest {
protected:
    void SetUp() override {
        test::DbTest::SetUp();
        test::inserirDeclaracao(db(), chave);
        test::inserirDeclaracao(db(), outra);
        // The parameters are code, active flag ('S' or 'N') and successor code. `QVariant()` binds
        // NULL, so a code has no successor. `OR REPLACE` lets a row rewrite any earlier row with
        // the same code.
        const char* cnae = "INSERT OR REPLACE INTO CNAE (cdAtividade, dsAtividade, STATIVO, CDATIVIDADE_PARA) "
                           "VALUES (?, 'teste', ?, ?)";
        db().execute(cnae, {kAtiva, "S", QVariant()});
        db().execute(cnae, {kInativa, "N", kAtiva});
        db().execute(cnae, {kSemSucessora, "N", QVariant()});
        db().execute(cnae, {kOutraAtiva, "S", QVariant()});
    }

    // The seven values follow the column order of every INSERT below, so `+` can append the
    // remaining columns of each table.
    Params chaveDe(const ChaveDeclaracao& c) {
        const ChaveContribuinte& k = c.contribuinte;
        return {k.nuCNPJCPFBase, k.nuCNPJCPFFilial, k.nuCNPJCPFDigito, k.nuINMBase, k.nuINMFilial,
                c.competencia.aaRef, c.competencia.mmRef};
    }
    // Defaults to a pending ("P") invoice with rate 0 in `chave`. The returned last insert id is
    // used as `sqNotaFiscalEmit` when reading the row back.
    qint64 nota(const QVariant& atividade, const char* situacao = "P", double aliquota = 0,
                const ChaveDeclaracao* c = nullptr) {
        db().execute("INSERT INTO NotaFiscalEmitida (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                     "nuINMFilial, aaRef, mmRef, cdAtividade, stSituacaoNotaFiscal, pcAliquotaISS) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     chaveDe(c ? *c : chave) + Params{atividade, situacao, aliquota});
        return db().lastInsertId();
    }
    // The movement sequence is fixed at 1, so each call stores a movement with sequence 1 for
    // `chave`.
    void movimento(const QVariant& atividade) {
        db().execute("INSERT INTO MovimentoEconomico (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                     "nuINMFilial, aaRef, mmRef, sqMovimentoEconomico, cdAtividade) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?)",
                     chaveDe(chave) + Params{atividade});
    }
    // The Z counter and machine are fixed at 1; only the rate varies between coupons.
    qint64 cupom(double aliquota) {
        db().execute("INSERT INTO CupomEmitido (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                     "nuINMFilial, aaRef, mmRef, nuContadorZ, nuMaquina, pcAliquotaISS) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, 1, 1, ?)",
                     chaveDe(chave) + Params{aliquota});
        return db().lastInsertId();
    }
    QVariant coluna(const char* sql, qint64 id) { return db().scalar(sql, {id}); }
    QVariant atividadeDaNota(qint64 id) {
        return coluna("SELECT cdAtividade FROM NotaFiscalEmitida WHERE sqNotaFiscalEmit = ?", id);
    }
    double aliquotaDaNota(qint64 id) {
        return coluna("SELECT pcAliquotaISS FROM NotaFiscalEmitida WHERE sqNotaFiscalEmit = ?", id).toDouble();
    }
    double aliquotaDoCupom(qint64 id) {
        return coluna("SELECT pcAliquotaISS FROM CupomEmitido WHERE sqCupomEmitido = ?", id).toDouble();
    }

    // Key fields are CNPJ/CPF base, branch and check digit, then INM base and branch, then year
    // and month.
    ChaveDeclaracao chave{{12345678, 1, 95, 123456, 1}, {2024, 3}};
    // Same taxpayer, other month.
    ChaveDeclaracao outra{{12345678, 1, 95, 123456, 1}, {2024, 4}};
};

// An inactive code only in April's invoice leaves March clear. A movement with the inactive code
// makes March report one. The repair then moves March's invoices to the successor but leaves the
// movement, so the check stays true.
TEST_F(AtividadesAliquotasTest, InactiveInvoicesMoveToTheirSuccessorsButMovementsStay) {
    const qint64 ativa = nota(kAtiva);
    const qint64 inativaOutroMes = nota(kInativa, "P", 0, &outra);
    EXPECT_FALSE(ExisteAtividadeInativa(chave));

    movimento(kInativa);
    EXPECT_TRUE(ExisteAtividadeInativa(chave));
    const qint64 inativa = nota(kInativa);
    SubstituirAtividadesInativas(chave);
    EXPECT_EQ(atividadeDaNota(inativa).toInt(), kAtiva);
    EXPECT_EQ(atividadeDaNota(ativa).toInt(), kAtiva);
    EXPECT_EQ(atividadeDaNota(inativaOutroMes).toInt(), kInativa);  // another declaration
    EXPECT_TRUE(ExisteAtividadeInativa(chave));                      // the movement keeps its code
    EXPECT_TRUE(ExisteAtividadeInativa(outra));
}

// A code of an earlier table, as the upgrade leaves it (inactive, no
// successor): one box says in plain words which code cannot be moved and
// what to do, with no database error, and nothing is moved, the invoices of
// codes that could be included; the box comes before any other code's.
TEST_F(AtividadesAliquotasTest, AnInactiveCodeWithoutSuccessorIsNamedInPlainWordsAndNothingChanges) {
    // Code 9999906 points to 9999905, which has no CNAE row. The box still names only 9999903, the
    // code without a successor, because that case is reported first.
    db().execute("INSERT INTO CNAE (cdAtividade, dsAtividade, STATIVO, CDATIVIDADE_PARA) VALUES (9999906, 'teste', 'N', 9999905)");
    const qint64 primeira = nota(kInativa);
    const qint64 segunda = nota(kSemSucessora);
    const qint64 terceira = nota(9999906);
    // Codes are shown as four digits, a dash, one digit, a slash and two digits: 9999903 becomes
    // 9999-9/03.
    msgs.expect(QStringLiteral(
        "A atividade 9999-9/03 dos documentos fiscais emitidos está fora de uso e a tabela CNAE deste computador não "
        "indica a atividade que a substitui. Nenhum documento fiscal foi alterado: altere a atividade de cada "
        "documento fiscal emitido com a atividade 9999-9/03 em \"Notas Emitidas\" (aba \"Dados Fiscais\" da "
        "declaração), escolhendo uma atividade atual do contribuinte."));
    SubstituirAtividadesInativas(chave);
    msgs.verify();
    EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
    // `kInativa` has a valid successor but is still not moved, because one blocked code stops the
    // whole repair.
    EXPECT_EQ(atividadeDaNota(primeira).toInt(), kInativa);
    EXPECT_EQ(atividadeDaNota(segunda).toInt(), kSemSucessora);
    EXPECT_EQ(atividadeDaNota(terceira).toInt(), 9999906);
}

// A successor that is no code of the table (an update that named a code it
// lacks) would leave the invoice with an activity no table knows: one box
// names both codes and nothing is moved, the invoices of other codes
// included; once an update names a code, the repair moves them all.
TEST_F(AtividadesAliquotasTest, ASuccessorThatIsNoCodeMovesNothingUntilAnUpdateNamesACode) {
    constexpr int kSemCodigo = 9999905;  // no CNAE row
    db().execute("INSERT INTO CNAE (cdAtividade, dsAtividade, STATIVO, CDATIVIDADE_PARA) VALUES (9999906, 'teste', 'N', ?)",
                 {kSemCodigo});
    const qint64 primeira = nota(kInativa);
    const qint64 segunda = nota(9999906);
    msgs.expect(QStringLiteral("A atividade 9999-9/06 dos documentos fiscais emitidos tem como substituta a atividade "
                               "9999-9/05, que não está na tabela CNAE deste computador. Nenhum documento fiscal foi "
                               "alterado: aplique a atualização da tabela CNAE que traz a atividade substituta (menu "
                               "Ferramentas, Importação, \"Atualizar CNAE\") e abra a declaração de novo."));
    SubstituirAtividadesInativas(chave);
    msgs.verify();
    EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
    EXPECT_EQ(atividadeDaNota(primeira).toInt(), kInativa);
    EXPECT_EQ(atividadeDaNota(segunda).toInt(), 9999906);

    // Pointing 9999906 to an existing active code lets a second run move both invoices. The count
    // of boxes staying at 1 shows this run opened no box.
    db().execute("UPDATE CNAE SET CDATIVIDADE_PARA = ? WHERE cdAtividade = 9999906", {kOutraAtiva});
    SubstituirAtividadesInativas(chave);
    EXPECT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(atividadeDaNota(primeira).toInt(), kAtiva);
    EXPECT_EQ(atividadeDaNota(segunda).toInt(), kOutraAtiva);
}

// Two invoices give two updates, so the injected failure hits the second one.
TEST_F(AtividadesAliquotasTest, AFailedUpdateUndoesTheWholeRepair) {
    const qint64 a = nota(kInativa);
    const qint64 b = nota(kInativa);
    // The second update fails: the first is undone with it.
    db().failNextMatching("UPDATE NotaFiscalEmitida SET cdAtividade", erro::Desconhecido, "falha no meio", 1);
    msgs.expectContains("falha no meio");
    SubstituirAtividadesInativas(chave);
    EXPECT_EQ(atividadeDaNota(a).toInt(), kInativa);
    EXPECT_EQ(atividadeDaNota(b).toInt(), kInativa);
    // A depth of 0 shows the repair's transaction was closed after the failure, not left open.
    EXPECT_EQ(db().transactionDepth(), 0);
}

// Each case is situation, starting rate, whether an informed rate is counted, and the rate after
// zeroing. "R" and "D" invoices are neither counted nor changed. A pending rate of -1 counts as
// informed, yet zeroing leaves it at -1 and turns only the 5 into 0.
TEST_F(AtividadesAliquotasTest, RatesOfASimplesNacionalDeclaration) {
    struct Caso { const char* situacao; double aliquota; bool conta; double depois; };
    const Caso notas[] = {{"R", 5, false, 5}, {"D", 2, false, 2}, {"P", 5, true, 0}, {"P", -1, true, -1}};
    // Called with no invoices and no regime argument, so it must be false.
    EXPECT_FALSE(ExisteAliquotaInformada(chave));
    for (const Caso& c : notas) {
        db().execute("DELETE FROM NotaFiscalEmitida");
        nota(kAtiva, c.situacao, c.aliquota);
        EXPECT_EQ(ExisteAliquotaInformada(chave, "SG"), c.conta) << c.situacao << " " << c.aliquota;
    }
    db().execute("DELETE FROM NotaFiscalEmitida");
    QList<std::pair<qint64, double>> ids;
    for (const Caso& c : notas) ids.append({nota(kAtiva, c.situacao, c.aliquota), c.depois});
    // A positive rate in April checks that zeroing stays inside `chave`.
    const qint64 outroMes = nota(kAtiva, "P", 5, &outra);
    ZerarAliquotaNotas(chave);
    for (const auto& [id, depois] : ids) EXPECT_EQ(aliquotaDaNota(id), depois);
    EXPECT_EQ(aliquotaDaNota(outroMes), 5);

    db().execute("DELETE FROM NotaFiscalEmitida");
    const qint64 negativo = cupom(-1);
    // With invoices deleted, a coupon with rate -1 alone makes the check true.
    EXPECT_TRUE(ExisteAliquotaInformada(chave));
    const qint64 positivo = cupom(2);
    ZerarAliquotaCupons(chave);
    EXPECT_EQ(aliquotaDoCupom(negativo), -1);  // only rates above zero are zeroed
    EXPECT_EQ(aliquotaDoCupom(positivo), 0);
}

TEST_F(AtividadesAliquotasTest, AFailedCouponRepairIsShownAndChangesNothing) {
    const qint64 a = cupom(2);
    // The coupon update reports a locked database. The box must carry the text "3260", and the
    // rate stays 2.
    db().failNextMatching("UPDATE CupomEmitido", erro::Bloqueado, "Locked");
    msgs.expectContains("3260");
    ZerarAliquotaCupons(chave);
    EXPECT_EQ(aliquotaDoCupom(a), 2);
}

TEST_F(AtividadesAliquotasTest, RatesOfTheRateTableIncludingDecimals) {
    // `OR IGNORE` keeps a rate already in the table from failing the insert. Matching 2.5 but not
    // 2.4 shows that decimal rates are compared exactly.
    db().execute("INSERT OR IGNORE INTO Aliquota (pcAliquota) VALUES (5)");
    db().execute("INSERT OR IGNORE INTO Aliquota (pcAliquota) VALUES (2.5)");
    EXPECT_TRUE(ExisteAliquota(5));
    EXPECT_TRUE(ExisteAliquota(2.5));
    EXPECT_FALSE(ExisteAliquota(4));
    EXPECT_FALSE(ExisteAliquota(2.4));
}

// Four digits, two of them decimals: 0,00 to 99,99 %, a rate typed with two
// decimals taken whole despite its binary fraction.
TEST(AliquotaCabeNosArquivos, FourDigitsTwoOfThemDecimals) {
    // 100 needs a third integer digit. 3.456, 0.001 and 99.995 carry a third decimal and are
    // refused even where rounding would fit. 4.35, which has no exact binary form, is still
    // accepted. Negative rates are refused.
    const struct {
        double aliquota;
        bool cabe;
    } casos[] = {{0, true},      {0.01, true},   {3.45, true},    {4.35, true},   {87.5, true},  {99.99, true},
                 {100, false},   {150, false},   {99.995, false}, {3.456, false}, {-0.01, false}, {0.001, false}};
    for (const auto& c : casos) EXPECT_EQ(AliquotaCabeNosArquivos(c.aliquota), c.cabe) << c.aliquota;
}

}  // namespace
