// Every button of the cancelled/lost notes dialog does what its row says
// (see support/PercursoControles.h), in its two insert modes.

#include "documents/ui/frmNotaExtraviadaCancelada.h"

#include "declaration/LinhasDeclaracao.h"
#include "support/PercursoControles.h"
#include "support/TestDatabase.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace kvo {
namespace {

using namespace kvo::test;

class ChamadorContado : public ChamadorNotaExtraviadaCancelada {
public:
    void CancelarOperacao() override { ++cancelamentos; }
    void AtualizarNotaFiscalExtraviada(const FaixaNotasExtraviadas&) override {}
    void PopularNotaCancelada() override {}
    int cancelamentos = 0;
};

class BotoesDocumentosTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        inserirContribuinte(db(), "SG");
        inserirDeclaracaoEditor(db(), 3, 2010, "SG");
    }
    void percorrer(const char* situacao, const TabelaControles& proprias) {
        SCOPED_TRACE(situacao);
        const TabelaControles comuns = {{"cmdAjuda", ajuda(TopicoAjuda::DadosNotaEmitida)}};
        Percurso(msgs, [this, situacao] {
            auto* d = new frmNotaExtraviadaCancelada;
            EXPECT_TRUE(d->Carregar(chamador, situacao, true, 0, 3, 2010, 0));
            d->show();
            return d;
        }).percorrer(unir({comuns, proprias}));
    }
    ChamadorContado chamador;
};

TEST_F(BotoesDocumentosTest, NotasExtraviadas) {
    percorrer("E", {
                       {"cmdOK", mostra("Campo Data de Extravio é de preenchimento obrigatório.")},
                       // A lost note has no substitute.
                       {"chkNotaSubstituta", oculto()},
                       // Cancelar gives the edit back to the caller, which cancels it.
                       {"cmdCancelar", e({fecha(), vale("the caller cancelled", [this](Percurso&) {
                                              return chamador.cancelamentos > 0;
                                          })})},
                   });
}

TEST_F(BotoesDocumentosTest, NotasCanceladas) {
    percorrer("C", {
                       {"cmdOK", mostra("Campo Data de Emissão é de preenchimento obrigatório.")},
                       // The substitute's boxes follow the box.
                       {"chkNotaSubstituta", estado("its boxes follow", [](Percurso& p) {
                            const bool marcada =
                                qobject_cast<QAbstractButton*>(p.controle("chkNotaSubstituta"))->isChecked();
                            return p.janela().findChild<QLineEdit*>("txtDtEmissao")->isEnabled() == marcada;
                        })},
                       // Cancelar drops the note being cancelled (none stored yet
                       // here), not the caller's edit.
                       {"cmdCancelar", e({fecha(), vale("the caller's edit kept", [this](Percurso&) {
                                              return chamador.cancelamentos == 0;
                                          })})},
                   });
}

}  // namespace
}  // namespace kvo
