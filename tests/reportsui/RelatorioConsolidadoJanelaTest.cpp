// The consolidated reports' entry points of the report window: the
// selection of the taxpayer's month, the no-records box, the report shown
// in the window, and a failure while drawing.

#include "core/sessao/Formularios.h"
#include "platform/Services.h"
#include "reports/ConsolidadoTeste.h"
#include "reports/ui/frmRelatorios.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace kvo;
using kvo::test::ConsolidadoTeste;
using kvo::test::ContribuinteDAM;

namespace {

const QString kSemRegistros = QStringLiteral("Não há registros para o relatório e filtro escolhido!");

class RelatorioConsolidadoJanelaTest : public kvo::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Servicos::definirDialogos(&dialogos);
        dados = std::make_unique<ConsolidadoTeste>(db());
    }
    void TearDown() override {
        Servicos::definirDialogos(nullptr);
        DbTest::TearDown();
    }
    // The construction report of April 2012, every list ticked but materials.
    void ccivil(int mes = 4, int digitoINM = ContribuinteDAM::kINMDigito) {
        frmRelatorios::MontarSQLRelatorioConsolidadoCCivil(true, false, true, true, true, mes, 2012,
                                                           ContribuinteDAM::kINMBase, ContribuinteDAM::kINMFilial,
                                                           digitoINM, ContribuinteDAM::kCNPJBase,
                                                           ContribuinteDAM::kCNPJFilial, ContribuinteDAM::kCNPJDigito);
    }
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
    const qint64 cs = dados->servico("CS", 5.0);
    dados->nota(cs, "P", 1000.0);
    dados->material(cs, 300.0);  // materials not ticked: not listed
    const qint64 oc = dados->servico("OC", 5.0);
    dados->cupom(oc, 100.0);
    bool visto = false;
    dialogos.onDialog([&](QDialog& d) {
        visto = true;
        auto& j = static_cast<frmRelatorios&>(d);
        EXPECT_TRUE(d.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(j.relatorio().FnmRelatorio, kRelConsolidadoCCivil);
        const DocumentoImpressao& doc = j.relatorio().vpRelatorio();
        EXPECT_EQ(doc.numeroPaginas(), 2);
        if (doc.numeroPaginas() == 2) {
            EXPECT_TRUE(doc.pagina(1).textos().contains("Serviço: Obra CS"));
            EXPECT_FALSE(doc.pagina(1).textos().contains("NOTAS FISCAIS DE DEDUÇÕES COM MATERIAIS"));
            EXPECT_TRUE(doc.pagina(2).textos().contains("Serviço: Obra OC"));
            EXPECT_TRUE(doc.pagina(2).textos().contains("CUPOM FISCAL"));
        }
        return int(QDialog::Rejected);
    });
    ccivil();
    EXPECT_TRUE(visto);
    EXPECT_FALSE(FormularioCarregado("frmRelatorios"));
}

TEST_F(RelatorioConsolidadoJanelaTest, NothingToReportShowsTheBoxAndNoWindow) {
    const qint64 cs = dados->servico("CS", 5.0);
    dados->nota(cs, "P", 1000.0);
    dados->servico("OC", 5.0);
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
        msgs.expect(kSemRegistros);
        c.chamar();
        msgs.verify();
        EXPECT_EQ(msgs.last().icone, Icone::Nenhum);
        EXPECT_EQ(msgs.last().titulo, "KVO - Quarvelo");
    }
    EXPECT_FALSE(FormularioCarregado("frmRelatorios"));
}

TEST_F(RelatorioConsolidadoJanelaTest, AFailureWhileDrawingIsReportedAndNothingIsShown) {
    const qint64 pp = dados->servico("PP", 5.0);
    dados->subEmpreitada(pp, 100.0, "S", 5.0);
    db().failNextMatching("FROM NotaServicoSubEmpreitado");
    msgs.expectContains("Injected failure");
    publicidade();
    // The selection failing: the same box, no window.
    db().failNextMatching("FROM DeclaracaoServicoPrestado DSP");
    msgs.expectContains("Injected failure");
    ccivil();
    EXPECT_FALSE(FormularioCarregado("frmRelatorios"));
}
