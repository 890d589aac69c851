// The consolidated reports' entry points of the report window: the
// selection of the taxpayer's month, the no-records box, the report shown
// in the window, and a failure while drawing.

#include "core/sessao/Formularios.h"
#include "platform/Services.h"
#include "reports/ConsolidadoTeste.h"
#include "reports/SaldoTransportadoTeste.h"
#include "reports/ui/frmRelatorios.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kvo;
using kvo::test::ConsolidadoTeste;
using kvo::test::ContribuinteDAM;

namespace {

// Every case of the no-records test expects this exact text in an information box titled "KVO -
// Quarvelo" with no icon.
const QString kSemRegistros = QStringLiteral("Não há registros para o relatório e filtro escolhido!");

// The dialog service is swapped for ScriptedDialogs, so the modal report window goes to the
// callback set with onDialog instead of blocking the test. ConsolidadoTeste writes the taxpayer's
// services and documents into the test database.
class RelatorioConsolidadoJanelaTest : public kvo::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Servicos::definirDialogos(&dialogos);
        // Created only after DbTest::SetUp, because it needs db() to exist.
        dados = std::make_unique<ConsolidadoTeste>(db());
    }
    // Undoes SetUp in reverse order, so the dialog service is cleared before the database goes
    // away.
    void TearDown() override {
        Servicos::definirDialogos(nullptr);
        DbTest::TearDown();
    }
    // The construction report of April 2012, every list ticked but materials.
    void ccivil(int mes = 4, int digitoINM = ContribuinteDAM::kINMDigito) {
        // The defaults are month 4 and the registered check digit. The no-records test passes
        // month 5 or the digit plus one to get an empty selection for the same taxpayer.
        frmRelatorios::MontarSQLRelatorioConsolidadoCCivil(true, false, true, true, true, mes, 2012,
                                                           ContribuinteDAM::kINMBase, ContribuinteDAM::kINMFilial,
                                                           digitoINM, ContribuinteDAM::kCNPJBase,
                                                           ContribuinteDAM::kCNPJFilial, ContribuinteDAM::kCNPJDigito);
    }
    // All four lists are ticked, for the same taxpayer and year. The no-records test uses it to
    // show that a month holding only construction services gives nothing for publicity.
    void publicidade(int mes = 4) {
        frmRelatorios::MontarSQLRelatorioConsolidadoPublicidade(true, true, true, true, mes, 2012,
                                                                ContribuinteDAM::kINMBase, ContribuinteDAM::kINMFilial,
                                                                ContribuinteDAM::kINMDigito, ContribuinteDAM::kCNPJBase,
                                                                ContribuinteDAM::kCNPJFilial,
                                                                ContribuinteDAM::kCNPJDigito);
    }
    kvo::test::ScriptedDialogs dialogos;
    std::unique_ptr<ConsolidadoTeste> dados;
};

}  // namespace

TEST_F(RelatorioConsolidadoJanelaTest, ConstructionServicesOfTheMonthAreShownOnePageEach) {
    // The returned id ties the note and the material below to this service.
    const qint64 cs = dados->servico("CS", 5.0);
    dados->nota(cs, "P", 1000.0);
    dados->material(cs, 300.0);  // materials not ticked: not listed
    const qint64 oc = dados->servico("OC", 5.0);
    dados->cupom(oc, 100.0);
    bool visto = false;
    // This runs in place of the modal exec. Returning Rejected closes the window as if the user
    // had dismissed it.
    dialogos.onDialog([&](QDialog& d) {
        visto = true;
        auto& j = static_cast<frmRelatorios&>(d);
        EXPECT_TRUE(d.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(j.relatorio().FnmRelatorio, kRelConsolidadoCCivil);
        const DocumentoImpressao& doc = j.relatorio().vpRelatorio();
        EXPECT_EQ(doc.numeroPaginas(), 2);
        // Pages are read only when the count is right, so a wrong count fails on its own without
        // reading a page that isn't there.
        if (doc.numeroPaginas() == 2) {
            EXPECT_TRUE(doc.pagina(1).textos().contains("Serviço: Obra CS"));
            EXPECT_FALSE(doc.pagina(1).textos().contains("NOTAS FISCAIS DE DEDUÇÕES COM MATERIAIS"));
            EXPECT_TRUE(doc.pagina(2).textos().contains("Serviço: Obra OC"));
            EXPECT_TRUE(doc.pagina(2).textos().contains("CUPOM FISCAL"));
        }
        return int(QDialog::Rejected);
    });
    ccivil();
    // Without this flag, a refusal box in place of the window would let the callback's
    // expectations pass without ever running.
    EXPECT_TRUE(visto);
    // Closing the window must also unload the form.
    EXPECT_FALSE(FormularioCarregado("frmRelatorios"));
}

TEST_F(RelatorioConsolidadoJanelaTest, NothingToReportShowsTheBoxAndNoWindow) {
    const qint64 cs = dados->servico("CS", 5.0);
    dados->nota(cs, "P", 1000.0);
    dados->servico("OC", 5.0);
    // Each case pairs a name for SCOPED_TRACE with a call to one entry point, so a failure names
    // its case.
    const struct {
        const char* nome;
        std::function<void()> chamar;
    } casos[] = {
        {"publicity report of a month of construction services", [&] { publicidade(); }},
        {"a month without a declaration", [&] { ccivil(5); }},
        {"the registry check digits do not match", [&] { ccivil(4, ContribuinteDAM::kINMDigito + 1); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The message is expected before the call and verified right after, so each case accounts
        // for its own box.
        msgs.expect(kSemRegistros);
        c.chamar();
        msgs.verify();
        EXPECT_EQ(msgs.last().icone, Icone::Nenhum);
        EXPECT_EQ(msgs.last().titulo, "KVO - Quarvelo");
    }
    // None of the three cases left the report window loaded.
    EXPECT_FALSE(FormularioCarregado("frmRelatorios"));
}

TEST_F(RelatorioConsolidadoJanelaTest, AFailureWhileDrawingIsReportedAndNothingIsShown) {
    const qint64 pp = dados->servico("PP", 5.0);
    dados->subEmpreitada(pp, 100.0, "S", 5.0);
    // Only the next query containing this text fails. Here that is the query that reads the
    // subcontracts while the publicity report is drawn.
    db().failNextMatching("FROM NotaServicoSubEmpreitado");
    msgs.expectContains("Injected failure");
    publicidade();
    // The selection failing: the same box, no window.
    db().failNextMatching("FROM DeclaracaoServicoPrestado DSP");
    // The same injected error text appears in the box whichever query failed.
    msgs.expectContains("Injected failure");
    ccivil();
    EXPECT_FALSE(FormularioCarregado("frmRelatorios"));
}

namespace {

// A balance an earlier month carries into 01/2027 changed after 01/2027 was
// saved, and 01/2027 was not opened again: the report shows the month as
// its summary does once opened.
class SaldoTransportadoConsolidadoTest : public kvo::test::DbTest,
                                         public ::testing::WithParamInterface<kvo::test::CasoSaldoTransportado> {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Servicos::definirDialogos(&dialogos);
    }
    void TearDown() override {
        Servicos::definirDialogos(nullptr);
        DbTest::TearDown();
    }
    kvo::test::ScriptedDialogs dialogos;
};

// The text drawn right of `legenda` on its line.
QString valorDe(const PaginaImpressao& p, const QString& legenda) {
    // A missing label returns a "<sem …>" marker rather than an empty string, so a failed
    // comparison shows which label was absent.
    const ItemImpressao* rotulo = p.procurarTexto(legenda);
    if (!rotulo) return QStringLiteral("<sem ") + legenda + QLatin1Char('>');
    const ItemImpressao* valor = nullptr;
    // Keeps the text item on the label's line that lies nearest to the right of the label. Two
    // items are on the same line when their tops round to the same integer. Example: a label at
    // left 10 with items at lefts 120 and 50 on its line gives the item at 50.
    for (const ItemImpressao& i : p.itens)
        if (i.tipo == ItemImpressao::Tipo::Texto && &i != rotulo &&
            std::lround(i.area.top()) == std::lround(rotulo->area.top()) && i.area.left() > rotulo->area.left() &&
            (!valor || i.area.left() < valor->area.left()))
            valor = &i;
    // A label found with nothing to its right gives an empty string.
    return valor ? valor->texto : QString();
}

}  // namespace

TEST_P(SaldoTransportadoConsolidadoTest, RelatorioMostraOMesComoSeuResumoAoAbrir) {
    const kvo::test::CasoSaldoTransportado& c = GetParam();
    SCOPED_TRACE(c.caso);
    // Builds the months and balances that this case describes in the database.
    kvo::test::SaldoTransportadoTeste meses(db(), c);
    QStringList resumo;
    dialogos.onDialog([&](QDialog& d) {
        const DocumentoImpressao& doc = static_cast<frmRelatorios&>(d).relatorio().vpRelatorio();
        // The summary is read only from a one-page report; otherwise resumo stays empty and the
        // comparison below fails.
        if (doc.numeroPaginas() == 1)
            for (const char* legenda :
                 {"Saldo Anterior: ", "Base de Cálculo do ISS com abatimento das deduções: ", "Valor ISS:"})
                resumo << valorDe(doc.pagina(1), QString::fromUtf8(legenda));
        return int(QDialog::Rejected);
    });
    // January of the later year, with all five lists ticked.
    frmRelatorios::MontarSQLRelatorioConsolidadoCCivil(true, true, true, true, true, 1,
                                                       kvo::test::SaldoTransportadoTeste::kAnoDepois,
                                                       ContribuinteDAM::kINMBase, ContribuinteDAM::kINMFilial,
                                                       ContribuinteDAM::kINMDigito, ContribuinteDAM::kCNPJBase,
                                                       ContribuinteDAM::kCNPJFilial, ContribuinteDAM::kCNPJDigito);
    using kvo::test::dinheiroTexto;
    // The expected amounts are formatted with dinheiroTexto to match the text drawn on the page.
    EXPECT_EQ(resumo, (QStringList{dinheiroTexto(c.saldoAnterior), dinheiroTexto(c.base), dinheiroTexto(c.iss)}));
    // What the report showed is what the month stores.
    EXPECT_DOUBLE_EQ(meses.totalJaneiro("vlISSTotal"), c.iss);
}

// Runs the test once for each entry of kCasosSaldoTransportado.
INSTANTIATE_TEST_SUITE_P(Casos, SaldoTransportadoConsolidadoTest,
                         ::testing::ValuesIn(kvo::test::kCasosSaldoTransportado));
