// The dialogs of the declaration work (new and open declaration,
// compensation, the coupon data of a note, the provider data of a
// withholding receipt), filled with the longest values their boxes take,
// show every value whole: no box narrower than its text, no list narrower
// than an item, no CNPJ column narrower than its mask.

#include "declaration/LinhasDeclaracao.h"
#include "declaration/LinhasNovaDeclaracao.h"
#include "declaration/ui/frmAbrirDeclaracao.h"
#include "declaration/ui/frmDadosCupomNotaEmitida.h"
#include "declaration/ui/frmDecCompensacao.h"
#include "declaration/ui/frmNovaDeclaracao.h"
#include "documents/ReciboRetencaoPrestador.h"
#include "documents/ui/frmEnderecoPrestadorServico.h"
#include "platform/Printers.h"
#include "platform/Services.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"
#include "support/ValoresInteiros.h"

#include <QDialog>

namespace kvo {
namespace {

using namespace kvo::test;

class ValoresInteirosDialogosTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        inserirContribuinte(db(), "SG", {{"dsRazaoSocial", QString(100, QLatin1Char('M'))}});
        chave = inserirDeclaracaoEditor(db(), 3, 2010, "SG");
    }
    // The window's values that do not show whole, once filled.
    static std::string cortados(QWidget* janela) {
        preencherMaisLongos(janela, {});
        return valoresCortados(janela).join(QStringLiteral("\n")).toStdString();
    }
    // Runs the modal dialog that `abrir` opens and looks at it while shown.
    std::string cortadosModal(const std::function<void()>& abrir) {
        std::string r = "(não aberto)";
        dialogos.onDialog([&r](QDialog& d) {
            // The service runs the dialog unseen: shown here as the user sees it.
            d.show();
            r = cortados(&d);
            return static_cast<int>(QDialog::Rejected);
        });
        abrir();
        return r;
    }

    void TearDown() override {
        Servicos::definirImpressoras(nullptr);
        DbTest::TearDown();
    }

    ChaveDeclaracao chave;
    ScriptedDialogs dialogos;
    FixedPrinters impressoras{1};
};

TEST_F(ValoresInteirosDialogosTest, NovaEAbrirDeclaracao) {
    inserirContribuinteDeclarante(db(), chaveTeste(11444777, 1, 61, 654321, 2), "Beta Serviços");
    inserirDeclaracaoSimples(db(), chaveTeste(11444777, 1, 61, 654321, 2), 1, 2010);
    {
        frmNovaDeclaracao d;
        d.show();
        EXPECT_EQ(cortados(&d), "");
    }
    frmAbrirDeclaracao d;
    d.show();
    EXPECT_EQ(cortados(&d), "");
}

TEST_F(ValoresInteirosDialogosTest, Compensacao) {
    frmDecCompensacao janela(nullptr);
    ASSERT_TRUE(janela.carregar(chave, 1000));
    janela.show();
    EXPECT_EQ(cortados(&janela), "");
}

TEST_F(ValoresInteirosDialogosTest, DadosDoCupomDaNota) {
    inserirLinha(db(), "NotaFiscalEmitida", kColunasContribuinte, chaveDe(chave.contribuinte),
                 {{"stSituacaoNotaFiscal", "A"}, {"nuNotaFiscalEmit", 31}, {"cdTipoDocumento", 1},
                  {"dtEmissaoNFiscalEmit", "2010-03-08"}, {"cdSerieNFiscalEmit", "A"}, {"aaRef", 2010},
                  {"mmRef", 3}, {"vlServicoNFiscalEmit", 100.0}});
    const qint64 nota = db().lastInsertId();
    EXPECT_EQ(cortadosModal([nota] {
                  frmDadosCupomNotaEmitida d;
                  d.Exibir({nullptr, [] {}}, "A", true, nota, 3, 2010, 0);
              }),
              "");
}

TEST_F(ValoresInteirosDialogosTest, DadosDoPrestadorDoRecibo) {
    inserirLinha(db(), "NotaFiscalRecebida", kColunasContribuinte, chaveDe(kContribuinteEditor),
                 {{"flISSRetidoNFiscalRec", "S"}, {"nuNotaFiscalRec", 999999999}, {"nuCNPJCPFBasePrestador", 11444777},
                  {"nuCNPJCPFFilialPrestador", 1}, {"nuCNPJCPFDigitoPrestador", 61}, {"flMunicipioPrestador", "ORV"},
                  {"cdTipoDocumento", 1}, {"vlServicoNFiscalRec", 999999999999.99}, {"aaRef", 2010}, {"mmRef", 3}});
    // A receipt is asked for only with a printer.
    Servicos::definirImpressoras(&impressoras);
    auto nota = PedirReciboRetencaoNota(db(), false, {1, 1, db().lastInsertId()});
    ASSERT_TRUE(nota);
    EXPECT_EQ(cortadosModal([&nota] {
                  frmEnderecoPrestadorServico d;
                  d.Exibir(nota->notas, nota->posicao, "NOTAFISCALRECEBIDA", QString());
              }),
              "");
}

}  // namespace
}  // namespace kvo
