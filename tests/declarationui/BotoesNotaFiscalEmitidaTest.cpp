// Every button of the issued-documents window of a declared service and of
// the coupon dialog of an issued invoice does what its row says (see
// support/PercursoControles.h).

#include "declaration/LinhasDeclaracao.h"
#include "declaration/ui/frmDadosCupomNotaEmitida.h"
#include "declaration/ui/frmNotaFiscalEmitida.h"
#include "support/PercursoControles.h"
#include "support/TestDatabase.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

namespace kvo {
namespace {

using namespace kvo::test;

frmNotaFiscalEmitida& janela(Percurso& p) { return p.janela<frmNotaFiscalEmitida>(); }

// Pressing shows that tab, its frame alone.
Efeito mostraAba(const QString& aba, const char* frame) {
    return estado(aba, [aba, frame](Percurso& p) {
        return janela(p).abaAtual() == aba &&
               p.janela().findChild<QGroupBox*>(QLatin1String(frame))->isVisibleTo(&p.janela());
    });
}

void naAba(Percurso& p, const char* botao) { p.pressionar(QLatin1String(botao)); }

// The movement tab with a new movement typed, waiting for its confirmation.
void movimentoDigitado(Percurso& p) {
    naAba(p, "cmdMovimentoEconomico");
    p.pressionar("cmdInserir");
    p.janela().findChild<QLineEdit*>("txtReceita")->setText("100,00");
    auto* aliquota = p.janela().findChild<QComboBox*>("cmbAliquota");
    ASSERT_GT(aliquota->count(), 0) << "no rate to choose";
    aliquota->setCurrentIndex(0);
}

class BotoesNotaFiscalEmitidaTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        inserirContribuinte(db(), "CC");
        chave = inserirDeclaracaoEditor(db(), 3, 2010, "CC");
        inserirLinha(db(), "AtividadeEconomicaContribuinte", kColunasContribuinte, chaveDe(kContribuinteEditor),
                     {{"cdAtividade", 6201501}});
    }
    // A service of that kind (rate 5) with one invoice stored.
    void servico(const QString& tipo) {
        sq = inserirServico(db(),
                            {{"stTipoServico", tipo}, {"dsServico", "Obra " + tipo}, {"stTipoDeducaoMaterial", "N"},
                             {"pcAliquotaISS", 5}},
                            {chave}, {{"pcAliquotaISS", 5}});
        inserirLinha(db(), "NotaFiscalEmitida", kColunasContribuinte, chaveDe(chave.contribuinte),
                     {{"stSituacaoNotaFiscal", "A"}, {"nuNotaFiscalEmit", 31}, {"cdTipoDocumento", 1},
                      {"dtEmissaoNFiscalEmit", "2010-03-08"}, {"cdSerieNFiscalEmit", "A"}, {"aaRef", 2010},
                      {"mmRef", 3}, {"sqServico", sq}, {"vlServicoNFiscalEmit", 100.0}, {"pcAliquotaISS", 5}});
        nota = db().lastInsertId();
    }
    // The window opened on the service as the editor opens it.
    void percorrer(const QString& tipo, const TabelaControles& proprias) {
        SCOPED_TRACE(tipo.toStdString());
        servico(tipo);
        const bool cupom = tipo == QLatin1String("OC");
        Percurso(
            msgs,
            [this, tipo, cupom]() -> QWidget* {
                frmNotaFiscalEmitida* j = frmNotaFiscalEmitida::carregar();
                const ChaveContribuinte& k = kContribuinteEditor;
                j->Exibir(3, 2010, k.nuCNPJCPFBase, k.nuCNPJCPFFilial, k.nuCNPJCPFDigito, k.nuINMBase, k.nuINMFilial,
                          "Empresa Teste", "Obra " + tipo, sq, cupom, 5, "CC", QString(), tipo);
                return j;
            },
            [](QWidget* w) {
                // Whatever a row left pending is dropped with the window.
                qobject_cast<frmNotaFiscalEmitida*>(w)->CancelarOperacao();
                delete w;
            })
            .percorrer(unir({comuns(), proprias}));
    }
    // The rows alike for every kind of service.
    TabelaControles comuns() {
        return {
            // The cursor goes to the new-row line of the invoices' grid.
            {"cmdInserir", estado("on the invoices' new-row line",
                                  [](Percurso& p) {
                                      GradeDesvinculada* g = janela(p).gradeNotas();
                                      return g->linhaAtual() == g->linhaNova();
                                  })},
            // Asked first; "Não" keeps the invoice.
            {"cmdExcluir", e({mostra("Deseja Excluir o registro selecionado?", Resposta::Nao),
                              vale("kept", [this](Percurso&) { return notas() == 1; })})},
            // Nothing to move through in this window.
            {"cmdPri", oculto()},
            {"cmdAnt", oculto()},
            {"cmdProx", oculto()},
            {"cmdUlt", oculto()},
            // A box for the window's own use: the next new row copies the last.
            {"chkAssistentePreenchimento",
             e({estado("ticked",
                       [](Percurso& p) {
                           return qobject_cast<QAbstractButton*>(p.controle("chkAssistentePreenchimento"))
                               ->isChecked();
                       }),
                vale("a new row copies the last",
                     [](Percurso& p) {
                         p.pressionar("cmdInserir");
                         return janela(p).ContextoEdicao() == "CONFIRMACAO";
                     })})},
            {"cmdFechar", fecha()},
            {"cmdAjuda", ajuda(TopicoAjuda::NotasFiscaisServico)},
        };
    }
    int notas() { return db().scalar("SELECT count(*) FROM NotaFiscalEmitida").toInt(); }

    ChaveDeclaracao chave;
    qint64 sq = 0;
    qint64 nota = 0;
};

// A coupon service: all three tabs are open to it.
TEST_F(BotoesNotaFiscalEmitidaTest, ServicoComCupons) {
    percorrer("OC",
              {
                  {"cmdNotasEmitidas", apos([](Percurso& p) { naAba(p, "cmdCupomFiscal"); },
                                            mostraAba(frmNotaFiscalEmitida::kAbaNotas, "fraNotasEmitidas"))},
                  {"cmdCupomFiscal", mostraAba(frmNotaFiscalEmitida::kAbaCupons, "fraCupomFiscal")},
                  {"cmdMovimentoEconomico",
                   mostraAba(frmNotaFiscalEmitida::kAbaMovimento, "fraMovimentoEconomico")},
                  // Only the movement is changed as a whole; with none stored
                  // there is nothing to change.
                  {"cmdAlterar",
                   e({oculto(), apos([](Percurso& p) { naAba(p, "cmdMovimentoEconomico"); }, desligado())})},
                  {"cmdConfirmar",
                   e({desligado(), apos(movimentoDigitado, estado("the movement stored", [this](Percurso& p) {
                                            const bool gravado =
                                                janela(p).ContextoEdicao() != "CONFIRMACAO" &&
                                                db().scalar("SELECT count(*) FROM MovimentoEconomico").toInt() == 1;
                                            // The other rows start without a movement.
                                            db().execute("DELETE FROM MovimentoEconomico");
                                            return gravado;
                                        }))})},
                  {"cmdCancelar",
                   e({desligado(), apos(movimentoDigitado, estado("the movement dropped", [this](Percurso& p) {
                                            return !p.janela().findChild<QLineEdit*>("txtReceita")->isEnabled() &&
                                                   db().scalar("SELECT count(*) FROM MovimentoEconomico").toInt() ==
                                                       0;
                                        }))})},
                  // Stored with the declaration at once.
                  {"chkEstimativa", apos([](Percurso& p) { naAba(p, "cmdCupomFiscal"); },
                                         estado("stored as an estimate", [this](Percurso&) {
                                             return db().scalar("SELECT flEstimativaCupomFiscal FROM Declaracao")
                                                        .toString() == "S";
                                         }))},
              });
}

// A works service has its invoices alone.
TEST_F(BotoesNotaFiscalEmitidaTest, ServicoDeObra) {
    percorrer("CS", {
                        {"cmdNotasEmitidas", mostraAba(frmNotaFiscalEmitida::kAbaNotas, "fraNotasEmitidas")},
                        {"cmdCupomFiscal", desligado()},
                        {"cmdMovimentoEconomico", desligado()},
                        {"cmdAlterar", oculto()},
                        // Nothing typed, nothing to confirm; a row the assistant
                        // started is dropped by Cancelar.
                        {"cmdConfirmar", desligado()},
                        {"cmdCancelar", e({desligado(), apos(
                                                            [](Percurso& p) {
                                                                p.pressionar("chkAssistentePreenchimento");
                                                                p.pressionar("cmdInserir");
                                                            },
                                                            estado("the new row dropped", [](Percurso& p) {
                                                                GradeDesvinculada* g = janela(p).gradeNotas();
                                                                return !g->emEdicao() &&
                                                                       janela(p).ContextoEdicao() != "CONFIRMACAO";
                                                            }))})},
                        {"chkEstimativa", oculto()},
                    });
}

TEST_F(BotoesNotaFiscalEmitidaTest, DadosDoCupomDaNota) {
    servico("OC");
    int cancelamentos = 0;
    Percurso p(msgs);
    p.percorrerModal(
        {
            // The coupon's numbers are required.
            {"cmdOK", mostra("Campo Nº Máquina é de preenchimento obrigatório.")},
            // The caller's edit is cancelled once the dialog is gone.
            {"cmdCancelar", e({fecha(), vale("rejected", [](Percurso& q) {
                                   return qobject_cast<QDialog*>(&q.janela())->result() == QDialog::Rejected;
                               })})},
            {"cmdAjuda", ajuda(TopicoAjuda::DadosNotaEmitida)},
        },
        [this, &cancelamentos](Percurso&) {
            frmDadosCupomNotaEmitida d;
            d.Exibir({nullptr, [&cancelamentos] { ++cancelamentos; }}, "A", true, nota, 3, 2010, sq);
        });
    EXPECT_EQ(cancelamentos, 1) << "only Cancelar cancels the caller's edit";
}

}  // namespace
}  // namespace kvo
