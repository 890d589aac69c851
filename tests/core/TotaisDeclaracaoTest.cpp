#include "core/db/BancoDados.h"
#include "core/rules/CodecCampo.h"
#include "core/totals/ConsultasArmazenadas.h"
#include "core/totals/TotaisDeclaracao.h"
#include "support/LinhasTabela.h"
#include "support/PlanosConsultas.h"
#include "support/TestDatabase.h"
#include "TabelasCalculo.h"

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace kvo;
using kvo::test::DeclaracaoTeste;

namespace {

const char* kColunas[] = {"vlTotalFaturado",      "vlReceitaSujeitoRetencao", "vlBaseCalculoISSTotal",
                          "vlBaseCalculoProprio", "vlISSProprioDeclarado",    "vlISSTotal",
                          "vlISSRetidoTerceiro",  "vlBaseCalculoRetido",      "vlISSRetidoDeclarado",
                          "vlTotalNotaRecebida",  "vlMaterialTotal",          "vlSubEmpProdTotal"};

class TotaisTest : public kvo::test::DbTest {
protected:
    // A new declaration of the type for March 2024 (the earlier one is removed).
    DeclaracaoTeste& declaracao(const QString& tipo, int mes = 3) {
        for (const char* t : {"NotaFiscalEmitida", "CupomEmitido", "MovimentoEconomico", "NotaFiscalRecebida",
                              "ProfissionaisHabilitados"})
            db().execute(QStringLiteral("DELETE FROM %1 WHERE mmRef = ?").arg(t), {mes});
        db().execute("DELETE FROM Declaracao WHERE mmRef = ?", {mes});
        atual = std::make_unique<DeclaracaoTeste>(db(), 2024, mes, tipo);
        return *atual;
    }
    ChaveDeclaracao chave() const {
        return {{atual->base, atual->filial, atual->digito, atual->inmBase, atual->inmFilial}, {atual->aa, atual->mm}};
    }
    QVariant bruto(const char* coluna) {
        return db().scalar(QStringLiteral("SELECT %1 FROM Declaracao WHERE ").arg(coluna) + ChaveDeclaracao::filtro(),
                           chave().valores());
    }
    double total(const char* coluna) {
        const QVariant v = bruto(coluna);
        EXPECT_FALSE(v.isNull()) << coluna;
        return v.toDouble();
    }
    double servico(qint64 sq, const char* coluna) {
        return db().scalar(QStringLiteral("SELECT %1 FROM DeclaracaoServicoPrestado WHERE ").arg(coluna) +
                               ChaveServicoDeclarado::filtro(),
                           ChaveServicoDeclarado{chave(), sq}.valores())
            .toDouble();
    }
    std::unique_ptr<DeclaracaoTeste> atual;
};

TEST_F(TotaisTest, DeclarationWithoutDocumentsGetsTwelveZeros) {
    for (const char* tipo : {"SG", "CC", "PP", "AD", "ED", "NP"}) {
        declaracao(tipo);
        AtualizarTotaisDeclaracao(chave(), tipo);
        for (const char* c : kColunas) EXPECT_DOUBLE_EQ(total(c), 0.0) << tipo << " " << c;
    }
}

TEST_F(TotaisTest, GeneralServicesWorkedExample) {
    DeclaracaoTeste& d = declaracao("SG");
    d.nota("P", 1000.00, 50.00, 5);
    d.nota("D", 200.00, 10.00, 5);
    d.cupom(200.00, 5, "N");
    AtualizarTotaisDeclaracao(chave(), "SG");
    EXPECT_DOUBLE_EQ(total("vlTotalFaturado"), 1200.00);
    EXPECT_DOUBLE_EQ(total("vlBaseCalculoISSTotal"), 1200.00);
    EXPECT_DOUBLE_EQ(total("vlBaseCalculoProprio"), 1000.00);
    EXPECT_DOUBLE_EQ(total("vlISSProprioDeclarado"), 50.00);
    EXPECT_DOUBLE_EQ(total("vlISSRetidoTerceiro"), 10.00);
    EXPECT_DOUBLE_EQ(total("vlReceitaSujeitoRetencao"), 200.00);
    EXPECT_DOUBLE_EQ(total("vlISSTotal"), 60.00);
}

// Each stored shape of an amount, ISS or rate is summed by its one verdict:
// a number (a text as a box reads it) as that number, infinity as such, a
// value too large for any field as the number it is; a text or blob no
// number reads makes the totals over it no figure, stored as none, never
// summed as 0. A rate stored so spoils the ISS it enters, not the amounts.
TEST_F(TotaisTest, CadaFormaGuardadaEntraNaSomaPeloSeuVeredito) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Caso {
        const char* nome;
        const char* tabela;
        const char* coluna;
        QVariant valor;
        double faturado, issProprio;  // NaN: stored as none
    };
    const Caso casos[] = {
        {"texto", "NotaFiscalEmitida", "vlISSNFiscalEmit", QStringLiteral("abc"), 1200, nan},
        {"traço", "NotaFiscalEmitida", "vlISSNFiscalEmit", QStringLiteral("-"), 1200, nan},
        {"blob", "NotaFiscalEmitida", "vlISSNFiscalEmit", QByteArray("\x01"), 1200, nan},
        {"infinito", "NotaFiscalEmitida", "vlISSNFiscalEmit", inf, 1200, inf},
        {"grande demais", "NotaFiscalEmitida", "vlISSNFiscalEmit", 1e308, 1200, 1e308},
        {"texto que é número", "NotaFiscalEmitida", "vlISSNFiscalEmit", QStringLiteral("1.234,56"), 1200, 1289.56},
        {"valor texto", "NotaFiscalEmitida", "vlServicoNFiscalEmit", QStringLiteral("abc"), nan, 60},
        {"alíquota do cupom", "CupomEmitido", "pcAliquotaISS", QStringLiteral("<b>5</b>"), 1200, nan},
        {"base do cupom blob", "CupomEmitido", "vlBaseCalculoISSCupom", QByteArray("1"), nan, nan},
        {"movimento", "MovimentoEconomico", "vlReceitaTributavel", QStringLiteral("abc"), nan, nan},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        DeclaracaoTeste& d = declaracao("SG");
        d.nota("P", 1000.00, 50.00, 5);
        d.nota("P", 100.00, 5.00, 5);
        d.cupom(100.00, 5, "N");
        if (qstrcmp(c.tabela, "MovimentoEconomico") == 0) d.movimento(0, 0, 0, 5);
        db().execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = (SELECT max(rowid) FROM %1)")
                         .arg(QLatin1String(c.tabela), QLatin1String(c.coluna)),
                     {c.valor});
        AtualizarTotaisDeclaracao(chave(), "SG");
        for (const auto& [coluna, esperado] : {std::pair{"vlTotalFaturado", c.faturado},
                                                std::pair{"vlISSProprioDeclarado", c.issProprio}}) {
            const QVariant v = bruto(coluna);
            if (std::isnan(esperado))
                EXPECT_TRUE(v.isNull()) << coluna << " " << v.toString().toStdString();
            else
                EXPECT_DOUBLE_EQ(v.toDouble(), esperado) << coluna;
        }
    }
}

// Where a note of each situation counts, by service type.
TEST_F(TotaisTest, SituationsCountWhereTheirTypeSays) {
    struct Caso { const char* tipo; const char* situacao; double faturado, baseTotal, baseProprio, retido; };
    const Caso casos[] = {
        {"SG", "P", 100, 100, 100, 0}, {"SG", "R", 100, 100, 0, 5}, {"SG", "U", 0, 0, 0, 0},
        {"SG", "I", 100, 0, 0, 0},     {"SG", "S", 100, 0, 0, 0},   {"SG", "N", 100, 0, 0, 0},
        {"SG", "L", 100, 0, 0, 0},     {"SG", "F", 0, 0, 0, 0},     {"SG", "C", 0, 0, 0, 0},
        {"SG", "E", 0, 0, 0, 0},       {"SG", "M", 0, 0, 0, 0},     {"SG", "T", 0, 0, 0, 0},
        {"SG", "A", 0, 0, 0, 0},       {"SG", "D", 0, 0, -100, 5},  {"AD", "U", 100, 100, 100, 0},
        {"ED", "U", 100, 100, 100, 0}, {"AD", "F", 0, 0, 0, 0},     {"ED", "I", 100, 0, 0, 0},
        {"AD", "D", 0, 0, -100, 5},    {"NP", "P", 0, 0, 0, 0},     {"CC", "F", 100, 0, 0, 0},
        {"CC", "U", 100, 0, 0, 0},     {"PP", "C", 0, 0, 0, 0},     {"PP", "I", 100, 0, 0, 0},
    };
    for (const auto& c : casos) {
        declaracao(c.tipo).nota(c.situacao, 100, 5, 5);
        AtualizarTotaisDeclaracao(chave(), c.tipo);
        const std::string id = std::string(c.tipo) + "/" + c.situacao;
        EXPECT_DOUBLE_EQ(total("vlTotalFaturado"), c.faturado) << id;
        EXPECT_DOUBLE_EQ(total("vlBaseCalculoISSTotal"), c.baseTotal) << id;
        EXPECT_DOUBLE_EQ(total("vlBaseCalculoProprio"), c.baseProprio) << id;
        EXPECT_DOUBLE_EQ(total("vlISSRetidoTerceiro"), c.retido) << id;
    }
}

// A situation counts without regard to case; a Null situation counts
// nowhere and a Null amount is left out of its sums, as the engine's own sums
// of the same rows would have it.
TEST_F(TotaisTest, InvoiceSituationsIgnoreCaseAndNullsAreLeftOut) {
    declaracao("SG").nota("p", 100, 5, 5);
    atual->nota("r", 40, 2, 5);
    atual->nota("P", 10, 0.5, 5);
    atual->nota("P", 7, 1, 5);
    atual->nota("P", 3, 1, 5);
    db().execute("UPDATE NotaFiscalEmitida SET vlServicoNFiscalEmit = NULL WHERE vlServicoNFiscalEmit = 7");
    db().execute("UPDATE NotaFiscalEmitida SET stSituacaoNotaFiscal = NULL WHERE vlServicoNFiscalEmit = 3");
    AtualizarTotaisDeclaracao(chave(), "SG");
    EXPECT_DOUBLE_EQ(total("vlTotalFaturado"), 150);
    EXPECT_DOUBLE_EQ(total("vlBaseCalculoProprio"), 110);
    EXPECT_DOUBLE_EQ(total("vlISSProprioDeclarado"), 6.5);
    EXPECT_DOUBLE_EQ(total("vlISSRetidoTerceiro"), 2);
}

// The totals line of a uni-professional declaration comes with its totals,
// equal to the line summed on its own; other types give none. Totals that
// did not change are not written again.
TEST_F(TotaisTest, UniProfessionalTotalsBringTheInvoicesTotalsLine) {
    declaracao("SU").nota("P", 100.25, 5, 5);
    atual->nota("R", 40.5, 2, 5);
    atual->nota("D", 9.75, 2, 5);
    const auto linha = AtualizarTotaisDeclaracao(chave(), "SU");
    ASSERT_TRUE(linha.has_value());
    const TotaisNotasEmitidas sozinha = somarNotasEmitidas(db(), chave());
    EXPECT_EQ(linha->faturado, sozinha.faturado);
    EXPECT_EQ(linha->sujeitoRetencao, sozinha.sujeitoRetencao);
    EXPECT_DOUBLE_EQ(linha->faturado.value_or(-1), 140.75);
    EXPECT_DOUBLE_EQ(linha->sujeitoRetencao.value_or(-1), 50.25);
    EXPECT_FALSE(AtualizarTotaisDeclaracao(chave(), "SG").has_value());

    AtualizarTotaisDeclaracao(chave(), "SG");
    const int escritas = sqlite3_total_changes(db().handle());
    AtualizarTotaisDeclaracao(chave(), "SG");
    EXPECT_EQ(sqlite3_total_changes(db().handle()), escritas);
    db().execute("UPDATE NotaFiscalEmitida SET vlServicoNFiscalEmit = 1 WHERE stSituacaoNotaFiscal = 'P'");
    const int alterada = sqlite3_total_changes(db().handle());
    AtualizarTotaisDeclaracao(chave(), "SG");
    EXPECT_EQ(sqlite3_total_changes(db().handle()), alterada + 1);
}

// An estimate coupon (or a Null estimate flag) counts in the invoiced total
// only; education coupons (or a Null education flag) count nowhere for
// "AD"/"ED". A flag is "S" without regard to case; any other text is not.
TEST_F(TotaisTest, CouponFlagsDecideWhereTheyCount) {
    struct Caso { const char* tipo; QVariant estimativa, educacao; double faturado, baseProprio, issProprio; };
    const Caso casos[] = {
        {"SG", "N", "N", 200, 200, 10},  {"SG", "S", "N", 200, 0, 0}, {"SG", QVariant(), "N", 200, 0, 0},
        {"SG", "N", "S", 200, 200, 10},  {"ED", "N", "N", 200, 200, 10}, {"ED", "N", "S", 0, 0, 0},
        {"ED", "N", QVariant(), 0, 0, 0}, {"AD", "S", "N", 200, 0, 0},
        {"SG", "s", "N", 200, 0, 0},     {"ED", "N", "s", 0, 0, 0},   {"SG", "SS", "N", 200, 200, 10},
        {"AD", "N", "x", 200, 200, 10},
    };
    for (const auto& c : casos) {
        declaracao(c.tipo).cupom(200, 5, c.estimativa, {}, c.educacao);
        AtualizarTotaisDeclaracao(chave(), c.tipo);
        const std::string id = std::string(c.tipo) + "/" + c.estimativa.toString().toStdString() + "/" +
                               c.educacao.toString().toStdString();
        EXPECT_DOUBLE_EQ(total("vlTotalFaturado"), c.faturado) << id;
        EXPECT_DOUBLE_EQ(total("vlBaseCalculoProprio"), c.baseProprio) << id;
        EXPECT_DOUBLE_EQ(total("vlISSProprioDeclarado"), c.issProprio) << id;
    }
}

TEST_F(TotaisTest, MovementByTypeAndEstimate) {
    // By estimate: the taxable revenue counts in neither base nor own ISS;
    // the withheld revenue still counts.
    declaracao("SG").movimento(1300, 1000, 300, 2, {}, "S");
    AtualizarTotaisDeclaracao(chave(), "SG");
    EXPECT_DOUBLE_EQ(total("vlTotalFaturado"), 1300);
    EXPECT_DOUBLE_EQ(total("vlBaseCalculoISSTotal"), 300);
    EXPECT_DOUBLE_EQ(total("vlISSProprioDeclarado"), 0);
    EXPECT_DOUBLE_EQ(total("vlISSRetidoTerceiro"), 6);

    db().execute("UPDATE MovimentoEconomico SET vlReceitaAntecipada = 50, vlAtrasado = NULL");
    AtualizarTotaisDeclaracao(chave(), "ED");
    EXPECT_DOUBLE_EQ(total("vlTotalFaturado"), 1350);        // month + advance + overdue (Null as 0)
    EXPECT_DOUBLE_EQ(total("vlBaseCalculoISSTotal"), 1300);  // taxable + withheld
    EXPECT_DOUBLE_EQ(total("vlISSProprioDeclarado"), 20);

    AtualizarTotaisDeclaracao(chave(), "AD");
    EXPECT_DOUBLE_EQ(total("vlTotalFaturado"), 1300);
    EXPECT_DOUBLE_EQ(total("vlBaseCalculoISSTotal"), 1300);
}

// A received invoice is withheld when its flag is "S" without regard to
// case; a Null flag or any other text is not.
TEST_F(TotaisTest, ReceivedInvoiceWithheldFlagIgnoresCase) {
    struct Caso { QVariant retido; double base, iss; };
    const Caso casos[] = {{"S", 400, 20}, {"s", 400, 20}, {"N", 0, 0}, {QVariant(), 0, 0}, {"SN", 0, 0}};
    for (const auto& c : casos) {
        DeclaracaoTeste& d = declaracao("SG");
        d.recebida(400, "S", 20, 5);
        db().execute("UPDATE NotaFiscalRecebida SET flISSRetidoNFiscalRec = ?", {c.retido});
        AtualizarTotaisDeclaracao(chave(), "SG");
        const std::string id = c.retido.toString().toStdString();
        EXPECT_DOUBLE_EQ(total("vlBaseCalculoRetido"), c.base) << id;
        EXPECT_DOUBLE_EQ(total("vlISSRetidoDeclarado"), c.iss) << id;
        EXPECT_DOUBLE_EQ(total("vlTotalNotaRecebida"), 400) << id;
    }
}

TEST_F(TotaisTest, ServicesTakenUniProfessionalAndNotAProvider) {
    DeclaracaoTeste& d = declaracao("SU");
    db().execute("UPDATE Declaracao SET vlTotalFaturado = 5000, vlReceitaSujeitoRetencao = NULL");
    d.recebida(400, "S", 20, 5);
    d.recebida(100, "N", 0, 0);
    db().execute("INSERT INTO ProfissionaisHabilitados (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, "
                 "nuINMBase, nuINMFilial, nuProfissionaisHabilitados, vlISS) VALUES (?, ?, ?, ?, ?, ?, ?, 3, 270)",
                 {d.base, d.filial, d.digito, d.aa, d.mm, d.inmBase, d.inmFilial});
    for (int vez = 0; vez < 2; ++vez) {
        AtualizarTotaisDeclaracao(chave(), "SU");
        EXPECT_DOUBLE_EQ(total("vlTotalFaturado"), 5000);
        EXPECT_DOUBLE_EQ(total("vlReceitaSujeitoRetencao"), 0);
        EXPECT_DOUBLE_EQ(total("vlISSProprioDeclarado"), 270);
        EXPECT_DOUBLE_EQ(total("vlISSTotal"), 270);
        EXPECT_DOUBLE_EQ(total("vlBaseCalculoRetido"), 400);
        EXPECT_DOUBLE_EQ(total("vlISSRetidoDeclarado"), 20);
        EXPECT_DOUBLE_EQ(total("vlTotalNotaRecebida"), 500);
    }
    AtualizarTotaisDeclaracao(chave(), "NP");
    EXPECT_DOUBLE_EQ(total("vlTotalFaturado"), 0);
    EXPECT_DOUBLE_EQ(total("vlISSProprioDeclarado"), 0);
    EXPECT_DOUBLE_EQ(total("vlTotalNotaRecebida"), 500);
    EXPECT_DOUBLE_EQ(total("vlISSRetidoDeclarado"), 20);
}

TEST_F(TotaisTest, ConstructionInvoicedSumsAreRoundedApart) {
    for (const char* tipo : {"CC", "PP"}) {
        DeclaracaoTeste& d = declaracao(tipo);
        d.nota("P", 10.126, 0, 0);
        d.movimento(5.006, 5.006, 0, 0);
        AtualizarTotaisDeclaracao(chave(), tipo);
        EXPECT_DOUBLE_EQ(total("vlTotalFaturado"), 15.14) << tipo;  // 10.13 + 0.00 + 5.01
    }
}

// A withheld subcontract of a service of kind "CO" is left out of what the
// construction firm withheld; a publicity firm counts every one.
TEST_F(TotaisTest, WithheldSubcontractsByKind) {
    for (const char* tipo : {"CC", "PP"}) {
        DeclaracaoTeste& d = declaracao(tipo);
        const qint64 obra = DeclaracaoTeste::servico(db(), "CO", QVariant());
        const qint64 outra = DeclaracaoTeste::servico(db(), "CS", 5.0);
        d.declarar(obra, QVariant());
        d.declarar(outra, 5.0, 0.0);
        d.subEmpreitada(obra, 300, "S", 15, 5);
        d.subEmpreitada(outra, 200, "S", 10, 5);
        d.recebida(100, "S", 5, 5);
        AtualizarTotaisDeclaracao(chave(), tipo);
        const bool construcao = QLatin1String(tipo) == QLatin1String("CC");
        EXPECT_DOUBLE_EQ(total("vlBaseCalculoRetido"), construcao ? 300 : 600) << tipo;
        EXPECT_DOUBLE_EQ(total("vlISSRetidoDeclarado"), construcao ? 15 : 30) << tipo;
        EXPECT_DOUBLE_EQ(total("vlTotalNotaRecebida"), 600) << tipo;
        db().execute("DELETE FROM NotaServicoSubEmpreitado");
        db().execute("DELETE FROM DeclaracaoServicoPrestado");
    }
}

// The two-month construction balance: the negative base of January is kept
// as the service's balance and deducted from February's base.
TEST_F(TotaisTest, ConstructionBalanceMovesToTheNextMonth) {
    const qint64 sq = DeclaracaoTeste::servico(db(), "CS", 5.0);
    DeclaracaoTeste& jan = declaracao("CC", 1);
    jan.declarar(sq, 5.0, 300.0);
    jan.nota("P", 1000.0, 50.0, 5.0, sq);
    jan.material(sq, 1500.0);
    AtualizarTotaisDeclaracao(chave(), "CC");
    AtualizarTotaisServico({chave(), sq}, "CC");
    EXPECT_DOUBLE_EQ(servico(sq, "vlBaseISSServico"), -800.0);
    EXPECT_DOUBLE_EQ(servico(sq, "vlSaldoDeducao"), -800.0);
    EXPECT_DOUBLE_EQ(servico(sq, "vlISSProprioDevido"), -40.0);
    EXPECT_DOUBLE_EQ(servico(sq, "vlMaterial"), 1500.0);
    EXPECT_DOUBLE_EQ(total("vlBaseCalculoISSTotal"), 0.0);
    EXPECT_DOUBLE_EQ(total("vlISSProprioDeclarado"), 0.0);
    EXPECT_DOUBLE_EQ(total("vlMaterialTotal"), 1500.0);

    DeclaracaoTeste& fev = declaracao("CC", 2);
    fev.declarar(sq, 5.0, 0.0);
    fev.nota("P", 2000.0, 100.0, 5.0, sq);
    fev.subEmpreitada(sq, 500.0, "S", 25.0, 5.0);
    AtualizarTotaisDeclaracao(chave(), "CC");
    AtualizarTotaisServico({chave(), sq}, "CC");
    EXPECT_DOUBLE_EQ(servico(sq, "vlBaseISSServico"), 700.0);
    EXPECT_DOUBLE_EQ(servico(sq, "vlSaldoDeducao"), 0.0);
    EXPECT_DOUBLE_EQ(total("vlBaseCalculoISSTotal"), 700.0);
    EXPECT_DOUBLE_EQ(total("vlISSTotal"), 35.0);
    EXPECT_DOUBLE_EQ(total("vlSubEmpProdTotal"), 500.0);

    // A publicity service never carries a balance.
    AtualizarTotaisServico({chave(), sq}, "PP");
    EXPECT_DOUBLE_EQ(servico(sq, "vlSaldoDeducao"), 0.0);
}

// The refresh before a month's file reads first and writes only what
// differs: another program's open write transaction stops no refresh of
// months already up to date, declarations and services alike. Where a total
// of the declaration or of a service (an earlier month's carried balance)
// differs, the refresh fails on the lock as one whole: no total changes.
TEST_F(TotaisTest, RefreshTakesTheWriteLockOnlyWhereATotalDiffers) {
    const qint64 sq = DeclaracaoTeste::servico(db(), "CS", 5.0);
    DeclaracaoTeste& jan = declaracao("CC", 1);
    jan.declarar(sq, 5.0, 300.0);
    jan.nota("P", 1000.0, 50.0, 5.0, sq);
    jan.material(sq, 1500.0);
    DeclaracaoTeste& fev = declaracao("CC", 2);
    fev.declarar(sq, 5.0, 0.0);
    fev.nota("P", 2000.0, 100.0, 5.0, sq);
    const ChaveDeclaracao fevereiro = chave();
    AtualizarTotaisAteMes(db(), fevereiro);
    ASSERT_DOUBLE_EQ(servico(sq, "vlBaseISSServico"), 1200.0);
    const auto totais = [this] { return test::linhasDosTotais(db()); };
    const QStringList emDia = totais();
    db().execute("PRAGMA busy_timeout = 50");
    const struct {
        const char* caso;
        const char* mudanca;  // what makes a stored total differ, if anything
    } casos[] = {
        {"every total up to date", nullptr},
        {"a declaration's total", "UPDATE Declaracao SET vlISSTotal = 1 WHERE mmRef = 2"},
        {"an earlier month's carried balance", "UPDATE DeclaracaoServicoPrestado SET vlSaldoDeducao = 0 WHERE mmRef = 1"},
        {"a service's total of the month", "UPDATE DeclaracaoServicoPrestado SET vlMaterial = 1 WHERE mmRef = 2"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        if (c.mudanca) db().execute(c.mudanca);
        const QStringList antes = totais();
        auto outro = Database::open(caminhoBanco(), test::kChaveTeste);
        outro->execute("BEGIN IMMEDIATE");
        if (c.mudanca) {
            try {
                AtualizarTotaisAteMes(db(), fevereiro);
                ADD_FAILURE() << "refreshed under another program's lock";
            } catch (const DbError& e) {
                EXPECT_EQ(e.number(), erro::Bloqueado);
            }
        } else {
            EXPECT_NO_THROW(AtualizarTotaisAteMes(db(), fevereiro));
        }
        EXPECT_EQ(totais(), antes);
        EXPECT_EQ(db().transactionDepth(), 0);
        outro->execute("ROLLBACK");
        outro.reset();
        // Once the other program is done, the same refresh mends the total.
        AtualizarTotaisAteMes(db(), fevereiro);
        EXPECT_EQ(totais(), emDia);
    }
}

// All documents of a service deleted, no balance: the service no longer
// keeps the totals (and the balance) it had.
TEST_F(TotaisTest, ServiceWithoutRowLosesItsStaleTotals) {
    const qint64 sq = DeclaracaoTeste::servico(db(), "CS", 5.0);
    DeclaracaoTeste& d = declaracao("CC", 1);
    d.declarar(sq, 5.0, 0.0);
    d.nota("P", 100.0, 5.0, 5.0, sq);
    d.material(sq, 400.0);
    AtualizarTotaisServico({chave(), sq}, "CC");
    ASSERT_DOUBLE_EQ(servico(sq, "vlSaldoDeducao"), -300.0);
    db().execute("DELETE FROM NotaFiscalEmitida");
    db().execute("DELETE FROM NotaFiscalMaterial");
    AtualizarTotaisServico({chave(), sq}, "CC");
    for (const char* c : {"vlServicoTributavel", "vlBaseISSServico", "vlISSServicoPrestado", "vlISSRetidoTerceiro",
                          "vlISSProprioDevido", "vlMaterial", "vlSubEmpProd", "vlSaldoDeducao"})
        EXPECT_DOUBLE_EQ(servico(sq, c), 0.0) << c;

    // Any other type reads and writes nothing.
    db().execute("UPDATE DeclaracaoServicoPrestado SET vlSaldoDeducao = -1");
    AtualizarTotaisServico({chave(), sq}, "SG");
    EXPECT_DOUBLE_EQ(servico(sq, "vlSaldoDeducao"), -1.0);
}

// Sums of amounts with fractions of a centavo round as the same amount typed:
// the construction total invoiced rounds each partial sum half away from
// zero, and the "M" field of an own ISS takes the even centavo of a tie.
TEST_F(TotaisTest, SumsRoundAsTheAmountTyped) {
    struct Caso {
        const char* tipo;
        void (*documentos)(DeclaracaoTeste&);
        const char* coluna;
        double valor;
        const char* campoM;
    };
    const Caso casos[] = {
        {"CC",
         [](DeclaracaoTeste& d) {
             d.nota("P", 0.051, 0, 5);
             d.nota("P", 0.004, 0, 5);
             d.movimento(0, 0.091, 0.024, 5);
         },
         "vlTotalFaturado", 0.18, "0000000018"},
        {"CC",
         [](DeclaracaoTeste& d) {
             d.nota("P", 10.001, 0, 5);
             d.nota("P", 0.004, 0, 5);
         },
         "vlTotalFaturado", 10.01, "0000001001"},
        {"SG",
         [](DeclaracaoTeste& d) {
             d.cupom(18.97, 2, "N");
             d.cupom(201.78, 2, "N");
         },
         "vlISSProprioDeclarado", 4.415, "0000000442"},
        {"SG",
         [](DeclaracaoTeste& d) {
             d.cupom(497.47, 5, "N");
             d.cupom(1996.63, 5, "N");
         },
         "vlISSProprioDeclarado", 124.705, "0000012470"},
    };
    for (const Caso& c : casos) {
        c.documentos(declaracao(c.tipo));
        AtualizarTotaisDeclaracao(chave(), c.tipo);
        // The own ISS is kept unrounded, as the engine sums it.
        EXPECT_NEAR(total(c.coluna), c.valor, 1e-9) << c.campoM;
        QString campoM;
        AcrescentarCampo(campoM, total(c.coluna), TipoCampo::Dinheiro, 10);
        EXPECT_EQ(campoM.toStdString(), c.campoM);
    }
}

TEST_F(TotaisTest, UnknownTypeWritesNothingAndFailuresLeaveTheRow) {
    declaracao("XX").nota("P", 100, 5, 5);
    AtualizarTotaisDeclaracao(chave(), "XX");
    AtualizarTotaisDeclaracao(chave(), "");
    EXPECT_TRUE(bruto("vlTotalFaturado").isNull());

    AtualizarTotaisDeclaracao(chave(), "SG");
    db().failNextMatching("FROM NotaFiscalRecebida", 3078);
    db().execute("UPDATE NotaFiscalEmitida SET vlServicoNFiscalEmit = 999");
    EXPECT_THROW(AtualizarTotaisDeclaracao(chave(), "SG"), DbError);
    EXPECT_DOUBLE_EQ(total("vlTotalFaturado"), 100);
}

}  // namespace

namespace {

// The totals read every document table by declaration: the shipped database
// carries an index for each.
TEST_F(TotaisTest, DocumentTablesAreIndexedByDeclaration) {
    for (const char* t : {"NotaFiscalEmitida", "NotaFiscalRecebida", "CupomEmitido", "NotaServicoSubEmpreitado",
                          "NotaFiscalMaterial"})
        EXPECT_EQ(db().scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?",
                              {QStringLiteral("IX_%1_Declaracao").arg(t)})
                      .toInt(),
                  1)
            << t;
}

// A declaration's services are recomputed one after the other: each reads
// its documents from its own stretch of an index that carries the amounts,
// never from the table rows spread over the whole declaration. The
// declaration's own totals read every service's stretch the same way.
TEST_F(TotaisTest, ServiceAndDeclarationQueriesReadDocumentsFromTheServiceIndex) {
    const ChaveServicoDeclarado chave{{{1, 1, 1, 1, 1}, {2024, 3}}, 1};
    for (const char* consulta : {"ResumoISSporServicoCC", "ResumoISSporServicoPP", "ResumoISSCCDeclaracao",
                                 "ResumoISSPPDeclaracao", "ResumoISSCCTotal", "ResumoISSProprioCC",
                                 "ResumoISSProprioPP", "ResumoISSPPTotal"}) {
        const Recordset plano =
            db().query(QStringLiteral("EXPLAIN QUERY PLAN ") + textoConsulta(consulta), chave.parametros());
        const auto passoDe = [&](int linha) {
            return test::passoDoPlano(db(), plano.value(linha, QStringLiteral("detail")).toString(), textoConsulta(consulta));
        };
        int leituras = 0;
        for (int i = 0; i < plano.recordCount(); ++i) {
            const QString passo = passoDe(i);
            for (const char* t : {"NotaFiscalEmitida", "CupomEmitido", "NotaServicoSubEmpreitado", "NotaFiscalMaterial"}) {
                if (!passo.contains(QStringLiteral("TABLE %1 ").arg(t))) continue;
                ++leituras;
                EXPECT_TRUE(passo.contains(QStringLiteral("USING COVERING INDEX IX_%1_ServicoValores").arg(t)))
                    << consulta << ": " << passo.toStdString();
            }
        }
        EXPECT_GE(leituras, 4) << consulta;
    }
}

// The own-ISS breakdowns also group each service's notes in the order the
// index gives them (situation, then rate): a sort of the notes would cost
// more than reading them.
TEST_F(TotaisTest, BreakdownQueriesGroupNotesWithoutSorting) {
    const ChaveDeclaracao chave{{1, 1, 1, 1, 1}, {2024, 3}};
    for (const char* consulta : {"ResumoISSProprioCC", "ResumoISSProprioPP", "ResumoISSPPTotal"}) {
        const Recordset plano =
            db().query(QStringLiteral("EXPLAIN QUERY PLAN ") + textoConsulta(consulta), chave.parametros());
        const auto passoDe = [&](int linha) {
            return test::passoDoPlano(db(), plano.value(linha, QStringLiteral("detail")).toString(), textoConsulta(consulta));
        };
        int leituras = 0;
        for (int i = 0; i < plano.recordCount(); ++i) {
            if (!passoDe(i).contains(QStringLiteral("TABLE NotaFiscalEmitida ")))
                continue;
            ++leituras;
            int j = i + 1;
            while (j < plano.recordCount() &&
                   passoDe(j).startsWith(QStringLiteral("EXECUTE LIST SUBQUERY")))
                ++j;
            if (j < plano.recordCount())
                EXPECT_FALSE(passoDe(j).contains(QStringLiteral("TEMP B-TREE")))
                    << consulta << ": notes sorted after step " << i;
        }
        EXPECT_GE(leituras, 2) << consulta;
    }
}

}  // namespace
