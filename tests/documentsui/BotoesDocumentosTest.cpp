// Every button of the cancelled/lost notes dialog does what its row says
// (see support/PercursoControles.h), in its two insert modes.

#include "documents/ReciboRetencaoPrestador.h"
#include "documents/ui/frmEnderecoPrestadorServico.h"
#include "documents/ui/frmNotaExtraviadaCancelada.h"

#include "declaration/LinhasDeclaracao.h"
#include "support/PercursoControles.h"
#include "support/TestDatabase.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGroupBox>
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

// The frame of the kind of withholding chosen is the one open.
Efeito abreQuadro(const char* quadro) {
    return estado(QStringLiteral("%1 alone on").arg(QLatin1String(quadro)), [quadro](Percurso& p) {
        for (const char* q : {"fraDeducaoPP", "fraDeducaoCC"})
            if (p.janela().findChild<QGroupBox*>(QLatin1String(q))->isEnabled() != (qstrcmp(q, quadro) == 0))
                return false;
        return true;
    });
}

TEST_F(BotoesDocumentosTest, DadosDoPrestadorDoRecibo) {
    // A service taken with retained ISS, of a provider not registered.
    inserirLinha(db(), "NotaFiscalRecebida", kColunasContribuinte, chaveDe(kContribuinteEditor),
                 {{"flISSRetidoNFiscalRec", "S"}, {"nuCNPJCPFBasePrestador", 11444777}, {"nuCNPJCPFFilialPrestador", 1},
                  {"nuCNPJCPFDigitoPrestador", 61}, {"flMunicipioPrestador", "ORV"}, {"cdTipoDocumento", 1},
                  {"vlServicoNFiscalRec", 100.0}, {"aaRef", 2010}, {"mmRef", 3}});
    Percurso p(msgs);  // with its printer: a receipt is asked for only with one
    auto nota = PedirReciboRetencaoNota(db(), false, {1, 1, db().lastInsertId()});
    ASSERT_TRUE(nota);
    p.percorrerModal(
        {
            {"cmdOk", mostra("Campo Nome ou Razão Social do Prestador é de preenchimento obrigatório.")},
            {"cmdCancelar", e({fecha(), vale("rejected", [](Percurso& q) {
                                   return qobject_cast<QDialog*>(&q.janela())->result() == QDialog::Rejected;
                               })})},
            {"cmdAjuda", ajuda(TopicoAjuda::ReciboRetencao)},
            {"optSemDeducao", apos([](Percurso& q) { q.pressionar("optDeducaoCC"); }, abreQuadro(""))},
            {"optDeducaoPP", abreQuadro("fraDeducaoPP")},
            {"optDeducaoCC", abreQuadro("fraDeducaoCC")},
        },
        [&nota](Percurso&) {
            frmEnderecoPrestadorServico d;
            d.Exibir(nota->notas, nota->posicao, "NOTAFISCALRECEBIDA", QString());
        });
}

}  // namespace
}  // namespace kvo
