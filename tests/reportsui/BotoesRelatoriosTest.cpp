// Every button of the report selection, the report and the delivery-receipt
// windows does what its row says (see support/PercursoControles.h).

#include "core/ui/EscolhaPasta.h"
#include "reports/ui/frmProtocoloRecebimento.h"
#include "reports/ui/frmRelatorios.h"
#include "reports/ui/frmSelecionarRelatorio.h"
#include "support/LinhasBarraPrevia.h"
#include "support/PercursoControles.h"
#include "support/TestDatabase.h"

#include <QAbstractButton>
#include <QDir>

namespace kvo {
namespace {

using namespace kvo::test;

class BotoesRelatoriosTest : public DbTest {};

bool escolhida(Percurso& p) { return qobject_cast<QAbstractButton*>(p.controle(p.nome()))->isChecked(); }

// With a taxpayer stored: a report is chosen by its option; the preview and
// the report's boxes wait for the month and the option.
TEST_F(BotoesRelatoriosTest, SelecionarRelatorio) {
    db().execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial, "
                 "nuINMDigito, dsRazaoSocial, stTipoPessoa, stTipoServicoPrestado) VALUES (11222333, 1, 81, 123456, "
                 "1, 78, 'Escola', 'J', 'SG')");
    TabelaControles tabela = {
        {"cmdVisImpressao", desligado()},
        {"cmdFechar", fecha()},
        {"cmdAjuda", ajuda(TopicoAjuda::SelecionarRelatorio)},
    };
    for (const char* nome :
         {"optRelatNotaFiscalUtilizada", "chkEmitidoSRetencao", "chkCanceladoExtraviado", "chkEmitidoCRetencao",
          "chkImuneIsento", "chkEmitidoNIncidente", "chkInfMovimentoEconomico", "chkEstimativa",
          "chkRetInfMovimentoEconomico", "chkSimples", "optRelatCupomFiscalUtilizado", "optRelatDocFiscalRecebido",
          "chkRecebidoSRetencao", "chkRecibo", "chkRecebidoCRetencao", "optRelatMovimentoEconomico",
          "optRelatConsCCivil", "chkConsCCivilMaterial", "chkConsCCivilCupomFiscal", "chkConsCCivilSubEmpreitada",
          "chkConsCCivilMovEconomico", "chkConsCCivilNEmitidas", "optRelatConsPublicidade",
          "chkConsPublicidadeProducao", "chkConsPublicidadeNEmidas", "chkConsPublicidadeMovEconomico",
          "chkConsPublicidadeCupomFiscal"})
        tabela.emplace(QString::fromLatin1(nome), QByteArray(nome).startsWith("opt")
                                                      ? estado("chosen", escolhida)
                                                      : desligado());
    Percurso(msgs, mostrado<frmSelecionarRelatorio>()).percorrer(tabela);
}

// The folder of the test, last used in the window, holds no delivered file:
// nothing to select.
TEST_F(BotoesRelatoriosTest, ProtocoloRecebimento) {
    escolha_pasta::lembrarPasta(QStringLiteral("frmProtocoloRecebimento"), pasta());
    Percurso(msgs, mostrado<frmProtocoloRecebimento>())
        .percorrer({
            {"optTipoLista_0", estado("chosen", escolhida)},
            {"optTipoLista_1", estado("chosen", escolhida)},
            // Off while no declaration is selected, whatever is pressed.
            {"cmdImprimir", desligado()},
            {"cmdSelTodos", estado("Imprimir off", [](Percurso& p) { return !p.ligado("cmdImprimir"); })},
            {"cmdSelNenhum", estado("Imprimir off", [](Percurso& p) { return !p.ligado("cmdImprimir"); })},
            {"cmdFechar", fecha()},
            {"cmdAjuda", ajuda(TopicoAjuda::ProtocoloRecebimento)},
        });
}

// A document of three pages composed on the window, shown as visualizar()
// shows it (maximised, through the dialog service), then kept open for the
// walk: the preview's bar and the window's own buttons.
TEST_F(BotoesRelatoriosTest, Relatorios) {
    Percurso* percurso = nullptr;
    Percurso p(msgs, [&percurso] {
        auto* j = new frmRelatorios;
        montarTresPaginas(j->relatorio().vpRelatorio());
        percurso->dialogos.onDialog([](QDialog& d) {
            EXPECT_TRUE(d.windowState() & Qt::WindowMaximized);
            return int(QDialog::Rejected);
        });
        j->exibir();
        j->show();
        return j;
    });
    percurso = &p;
    p.percorrer(unir({linhasBarraPrevia("previaRelatorio"),
                      {
                          {"cmdFechar", fecha()},
                          {"cmdAjuda", ajuda(TopicoAjuda::Relatorios)},
                      }}));
}

}  // namespace
}  // namespace kvo
