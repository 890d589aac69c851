// Every button of the deduction map does what its row says (see
// support/PercursoControles.h).

#include "declaration/AberturaMapaDeducao.h"
#include "declaration/LinhasDeclaracao.h"
#include "deductions/ui/frmMapaDeducao.h"
#include "deductionsui/ArgumentosMapaTeste.h"
#include "support/PercursoControles.h"
#include "support/TestDatabase.h"

#include "platform/GradeDesvinculada.h"

#include <QAbstractButton>
#include <QAbstractItemView>

namespace kvo {
namespace {

using namespace kvo::test;

// The walk's window is always the map that abrir creates, so the cast is taken as given.
frmMapaDeducao& mapa(Percurso& p) { return *qobject_cast<frmMapaDeducao*>(&p.janela()); }

// Holds when the named frame is visible relative to the window, whatever the window's own state on
// screen. The frame must exist under that name.
Efeito abaVisivel(const char* frame) {
    return estado(QStringLiteral("%1 shown").arg(QLatin1String(frame)), [frame](Percurso& p) {
        return p.janela().findChild<QWidget*>(QLatin1String(frame))->isVisibleTo(&p.janela());
    });
}

class BotoesMapaDeducaoTest : public DbTest {
protected:
    // The map of one service of 05/2009 of that kind of deduction.
    QWidget* abrir(const char* tpDeducao = "CC") {
        // Loads service `sq`, so each test stores the service and sets sq before the walk opens
        // its first window.
        auto* m = new frmMapaDeducao;
        EXPECT_TRUE(m->carregar(argumentosMapa(sq, QString::fromLatin1(tpDeducao), "Obra")));
        m->show();
        return m;
    }
    // The service number that abrir opens. It is set by each test before the walk.
    qint64 sq = 0;
};

TEST_F(BotoesMapaDeducaoTest, Construcao) {
    inserirContribuinte(db(), "CC");
    const ChaveDeclaracao d = inserirDeclaracaoEditor(db(), 5, 2009, "CC");
    // A construction taxpayer and its 05/2009 declaration, with a CS service whose number the map
    // opens.
    sq = inserirServico(db(), {{"stTipoServico", "CS"}}, {d});
    // One material row, so the new-row line is not the only one.
    inserirLinha(db(), "NotaFiscalMaterial", kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                 chaveDe(kContribuinteEditor) + Params{2009, 5},
                 {{"sqServico", sq}, {"dtEmissaoNFiscalMaterial", "2009-05-02"}, {"cdSerieNFiscalMaterial", "1"},
                  {"vlMaterial", 10.0}, {"nuCNPJBaseFornecedor", 11444777}, {"nuCNPJFilialFornecedor", 1},
                  {"nuCNPJDigitoFornecedor", 61}, {"stOperacao", "A"}});
    // Each step opens a fresh window with abrir. The closing lambda resets ContextoEdicao to
    // INICIAL before deleting the window.
    Percurso(msgs, [this] { return abrir(); },
             [](QWidget* j) {
                 qobject_cast<frmMapaDeducao*>(j)->ContextoEdicao = "INICIAL";
                 delete j;
             })
        .percorrer({
            // The cursor goes to the new-row line of the material grid.
            {"cmdInserir", estado("on the new-row line", [](Percurso& p) {
                 auto* g = qobject_cast<GradeDesvinculada*>(
                     p.janela().findChild<QAbstractItemView*>("tdbMaterial")->model());
                 return g && g->linhaNova() == 1 && g->linhaAtual() == 1;
             })},
            // Asked first; "Não" keeps the row.
            {"cmdExcluir", e({mostra("Deseja Excluir o registro selecionado?", Resposta::Nao),
                              vale("kept", [this](Percurso&) {
                                  // Counts rows in the table itself, so Não is shown to have left
                                  // the stored row in place.
                                  return db().scalar("SELECT count(*) FROM NotaFiscalMaterial").toInt() == 1;
                              })})},
            {"cmdConfirmar", desligado()},
            {"cmdCancelar", desligado()},
            {"cmdMaterial", apos([](Percurso& p) { p.pressionar("cmdSubempreitada"); }, abaVisivel("fraMaterial"))},
            {"cmdSubempreitada", abaVisivel("fraSubEmpreitada")},
            // With no subcontract row selected there is no receipt.
            {"cmdImpRecRetencaoNotaCC",
             apos([](Percurso& p) { p.pressionar("cmdSubempreitada"); },
                  mostra("Para emissão do Recibo de Retenção apenas uma Nota Fiscal Recebida deve estar selecionada."))},
            {"cmdImpRecRetencaoAgrupadoCC",
             apos([](Percurso& p) { p.pressionar("cmdSubempreitada"); },
                  mostra("Para emissão do Recibo de Retenção uma Nota Fiscal Recebida deve estar selecionada."))},
            {"chkVerificaPrestador", apos([](Percurso& p) { p.pressionar("cmdSubempreitada"); },
                                          estado("unticked", [](Percurso& p) {
                                              // The walk opens the subcontract tab, then presses
                                              // the box, which must end up unticked.
                                              return !qobject_cast<QAbstractButton*>(p.controle("chkVerificaPrestador"))
                                                          ->isChecked();
                                          }))},
            // The production tab is a publicity firm's.
            {"cmdImpRecRetencaoNotaPP", oculto()},
            {"cmdImpRecRetencaoAgrupadoPP", oculto()},
            {"cmdFechar", fecha()},
            {"cmdAjuda", ajuda(TopicoAjuda::DeducaoMaterial)},
        });
}

TEST_F(BotoesMapaDeducaoTest, Publicidade) {
    inserirContribuinte(db(), "PP");
    const ChaveDeclaracao d = inserirDeclaracaoEditor(db(), 5, 2009, "PP");
    // A publicity taxpayer and declaration with a PP service, opened below with tipo "PP".
    sq = inserirServico(db(), {{"stTipoServico", "PP"}}, {d});
    // Both production receipt buttons refuse with this same message when no row is selected.
    const QString semSelecao =
        QStringLiteral("Para emissão do Recibo de Retenção uma Nota Fiscal Recebida deve estar selecionada.");
    Percurso(msgs, [this] { return abrir("PP"); },
             [](QWidget* j) {
                 qobject_cast<frmMapaDeducao*>(j)->ContextoEdicao = "INICIAL";
                 delete j;
             })
        .percorrer({
            // A publicity firm's map is its production grid alone: the
            // cursor goes to its new-row line.
            {"cmdInserir", estado("on the production new-row line", [](Percurso& p) {
                 auto* g = qobject_cast<GradeDesvinculada*>(
                     p.janela().findChild<QAbstractItemView*>("tdbProducao")->model());
                 // The new-row line's number is not fixed here, so the cursor must sit on whatever
                 // line is new, and Inserir must not leave the map in CONFIRMACAO.
                 return g && g->linhaAtual() == g->linhaNova() && mapa(p).ContextoEdicao != "CONFIRMACAO";
             })},
            {"cmdExcluir", desligado()},
            {"cmdConfirmar", desligado()},
            {"cmdCancelar", desligado()},
            // The construction tabs and their receipts are not a publicity firm's.
            {"cmdMaterial", oculto()},
            {"cmdSubempreitada", oculto()},
            {"cmdImpRecRetencaoNotaCC", oculto()},
            {"cmdImpRecRetencaoAgrupadoCC", oculto()},
            {"chkVerificaPrestador", oculto()},
            // With no production row selected there is no receipt.
            {"cmdImpRecRetencaoNotaPP", mostra(semSelecao)},
            {"cmdImpRecRetencaoAgrupadoPP", mostra(semSelecao)},
            {"cmdFechar", fecha()},
            {"cmdAjuda", ajuda(TopicoAjuda::DeducaoProducao)},
        });
}

}  // namespace
}  // namespace kvo
