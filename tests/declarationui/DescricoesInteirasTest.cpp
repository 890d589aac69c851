// The description columns of the editor's grids and of the compensation
// window inside the real main window at 1366x768: the width a grid leaves
// free goes to its descriptions, a description still cut shows whole in its
// cell's tool tip, and the compensation window opens as wide as its grid.

#include "app/mdiKvoContribuinte.h"
#include "declaration/ui/frmDecCompensacao.h"
#include "declaration/ui/frmNotaFiscalEmitida.h"
#include "declarationui/EditorNaPrincipal.h"
#include "platform/ui/VisaoGrade.h"
#include "support/JanelaTeste.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

namespace kvo {
namespace {

using namespace kvo::test;

const QString kObra = QStringLiteral("Construção do edifício residencial da Rua das Palmeiras, bloco B");

class DescricoesInteirasTest : public EditorNaPrincipalTest {
protected:
    void abrir(const QString& tipo) {
        inserirContribuinte(db(), tipo);
        chave = inserirDeclaracaoEditor(db(), 3, 2010, tipo);
        inserirAtividade(db(), 6201501);
    }
    void documento(const QString& tabela, QVariantMap colunas) {
        inserirLinha(db(), tabela, kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                     chaveDe(kContribuinteEditor) + Params{2010, 3}, colunas);
    }
    VisaoGrade* grade(const char* nome) {
        QApplication::processEvents();
        auto* v = controle<VisaoGrade>(w, nome);
        EXPECT_TRUE(v && v->isVisible()) << nome;
        return v;
    }

    ChaveDeclaracao chave;
    TotaisNenhum totais;
};

// The tip a user hovering the cell sees; the last one is put away first at
// once (hideText would leave it up for a moment).
QString dica(VisaoGrade* v, int linha, int coluna) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("qtooltip_label")) w->hide();
    const QPoint ponto = v->visualRect(v->grade()->index(linha, coluna)).center();
    QHelpEvent e(QEvent::ToolTip, ponto, v->viewport()->mapToGlobal(ponto));
    QApplication::sendEvent(v->viewport(), &e);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The grid shows its columns without a scroll bar where they fit, and the
// width they leave free went to the description columns: every other column
// keeps its own width.
void folgaNasDescricoes(VisaoGrade* v, const QList<int>& descricoes) {
    const GradeDesvinculada* g = v->grade();
    int soma = 0;
    for (int c = 0; c < g->columnCount(); ++c) {
        if (v->isColumnHidden(c)) continue;
        soma += v->columnWidth(c);
        EXPECT_EQ(g->coluna(c).expansivel, descricoes.contains(c)) << c;
        if (!descricoes.contains(c) && g->coluna(c).largura > 0)
            EXPECT_EQ(v->columnWidth(c), std::max({g->coluna(c).largura, v->larguraTitulo(c), v->larguraConteudo(c)}))
                << c;
    }
    EXPECT_EQ(soma, std::max(v->viewport()->width(), v->larguraColunas()));
}

// Every description the cell cuts shows whole in its tip; one shown whole
// has none.
void descricaoInteira(VisaoGrade* v, int linha, int coluna) {
    const QString texto = v->grade()->texto(linha, coluna);
    ASSERT_FALSE(texto.isEmpty());
    EXPECT_EQ(dica(v, linha, coluna), v->textoCortado(v->grade()->index(linha, coluna)) ? texto : QString()) << coluna;
}

TEST_F(DescricoesInteirasTest, NotasEmitidasDaoAFolgaAEspecieEAtividade) {
    abrir("SG");
    documento("NotaFiscalEmitida", {{"dtEmissaoNFiscalEmit", "2010-03-01"}, {"cdSerieNFiscalEmit", "A"},
                                    {"nuNotaFiscalEmit", 55}, {"cdTipoDocumento", 1}, {"stSituacaoNotaFiscal", "P"},
                                    {"vlServicoNFiscalEmit", 1000.0}, {"pcAliquotaISS", 5.0},
                                    {"vlISSNFiscalEmit", 50.0}, {"cdAtividade", 6201501}});
    w = abrirEditor(3, 2010, totais);
    clicar(w, "cmdDadosFiscais");
    clicar(w, "cmdNotasEmitidas");
    VisaoGrade* v = grade("tdbNotaFiscalEmitida");
    ASSERT_LT(v->larguraColunas(), v->viewport()->width()) << "the editor's grid has room to give";
    folgaNasDescricoes(v, {6, 9});
    // The usual document type now shows whole; the activity, longer than any
    // room, in its tip.
    EXPECT_EQ(v->grade()->texto(0, 6), "Nota Fiscal de Prestação de Serviços");
    EXPECT_FALSE(v->textoCortado(v->grade()->index(0, 6)));
    ASSERT_TRUE(v->textoCortado(v->grade()->index(0, 9)));
    for (int c : {6, 9}) descricaoInteira(v, 0, c);
}

TEST_F(DescricoesInteirasTest, ServicosTomadosMostramAEspecieInteiraNaDica) {
    abrir("SG");
    documento("NotaFiscalRecebida",
              {{"dtEmissaoNFiscalRec", "2010-03-02"}, {"nuNotaFiscalRec", 7}, {"cdTipoDocumento", 5},
               {"vlServicoNFiscalRec", 800.0}, {"flISSRetidoNFiscalRec", "N"}, {"pcAliquotaISS", 0.0},
               {"vlISSRetidoNFiscalRec", 0.0}, {"nuCNPJCPFBasePrestador", 11444777}, {"nuCNPJCPFFilialPrestador", 1},
               {"nuCNPJCPFDigitoPrestador", 61}, {"flMunicipioPrestador", "ORV"}});
    w = abrirEditor(3, 2010, totais);
    clicar(w, "cmdDadosFiscais");
    clicar(w, "cmdNotasRecebidas");
    VisaoGrade* v = grade("tdbNotaFiscalRecebida");
    folgaNasDescricoes(v, {2});
    EXPECT_EQ(v->horizontalScrollBar()->maximum(), 0);
    descricaoInteira(v, 0, 2);
}

TEST_F(DescricoesInteirasTest, DetalheDeObrasMostraOServicoInteiroNaDica) {
    abrir("CC");
    db().execute("INSERT INTO ServicoPrestado (stTipoServico, dsServico, pcAliquotaISS) VALUES ('CS', ?, 5)", {kObra});
    const qint64 servico = db().lastInsertId();
    documento("DeclaracaoServicoPrestado", {{"sqServico", servico}});
    documento("NotaFiscalEmitida", {{"dtEmissaoNFiscalEmit", "2010-03-01"}, {"cdSerieNFiscalEmit", "A"},
                                    {"nuNotaFiscalEmit", 1}, {"cdTipoDocumento", 1}, {"stSituacaoNotaFiscal", "P"},
                                    {"vlServicoNFiscalEmit", 1000.0}, {"pcAliquotaISS", 5.0},
                                    {"vlISSNFiscalEmit", 50.0}, {"sqServico", servico}});
    w = abrirEditor(3, 2010, totais);
    clicar(w, "cmdResumo");
    VisaoGrade* v = grade("tdbResumoPP");
    folgaNasDescricoes(v, {1});
    EXPECT_EQ(v->grade()->texto(0, 1), kObra);
    descricaoInteira(v, 0, 1);
}

// The issued-documents window of a construction service: its grid has room
// to give once the rate and the buyer are hidden.
TEST_F(DescricoesInteirasTest, JanelaDeNotasDaAFolgaAEspecieEAtividade) {
    abrir("CC");
    const qint64 servico = inserirServico(db(), {{"stTipoServico", "CS"}, {"dsServico", kObra},
                                                 {"stTipoDeducaoMaterial", "N"}, {"pcAliquotaISS", 5},
                                                 {"nuCNPJCPFBaseCliente", 11444777}, {"nuCNPJCPFFilialCliente", 1},
                                                 {"nuCNPJCPFDigitoCliente", 61}},
                                          {chave}, {{"pcAliquotaISS", 5}});
    documento("NotaFiscalEmitida", {{"dtEmissaoNFiscalEmit", "2010-03-01"}, {"cdSerieNFiscalEmit", "A"},
                                    {"nuNotaFiscalEmit", 10}, {"cdTipoDocumento", 1}, {"stSituacaoNotaFiscal", "P"},
                                    {"vlServicoNFiscalEmit", 1000.0}, {"pcAliquotaISS", 5.0},
                                    {"vlISSNFiscalEmit", 50.0}, {"cdAtividade", 6201501}, {"sqServico", servico}});
    w = abrirEditor(3, 2010, totais);
    clicar(w, "cmdDadosFiscais");
    clicar(w, "cmdServico");
    clicar(w, "cmdNFEmitida");
    QPointer<frmNotaFiscalEmitida> janela = frmNotaFiscalEmitida::aberta();
    ASSERT_TRUE(janela);
    QApplication::processEvents();
    auto* v = controle<VisaoGrade>(janela, "tdbNotaFiscalEmitida");
    ASSERT_LT(v->larguraColunas(), v->viewport()->width());
    folgaNasDescricoes(v, {6, 10});
    for (int c : {6, 10}) descricaoInteira(v, 0, c);
    janela->close();
}

// The compensation window opens as wide as its grid needs, every motive
// whole, with rows enough for a vertical scroll bar, and still inside the
// main window; a long other motive shows whole in its tip.
TEST_F(DescricoesInteirasTest, CompensacaoAbreComAGradeInteira) {
    abrir("SG");
    const QString outro = QStringLiteral("Pagamento feito em guia de outro contribuinte da mesma empresa, em duplicidade");
    for (int mes = 1; mes <= 12; ++mes)
        inserirLinha(db(), "Compensacao",
                     kColunasContribuinte + QStringList{"aaRef", "mmRef", "aaRefCompensacao", "mmRefCompensacao"},
                     chaveDe(kContribuinteEditor) + Params{2010, 3, 2009, mes},
                     {{"cdMotivoCompensacao", mes == 1 ? 8 : 7}, {"vlACompensar", 100.0}, {"vlCompensado", 1.0},
                      {"dsOutroMotivo", mes == 1 ? outro : QString()}});
    auto janela = std::make_unique<frmDecCompensacao>(nullptr, principal);
    ASSERT_TRUE(janela->carregar(chave, 1000));
    janela->show();
    QApplication::processEvents();
    auto* v = controle<VisaoGrade>(janela.get(), "tdbCompensacao");
    EXPECT_TRUE(v->verticalScrollBar()->isVisible());
    EXPECT_EQ(v->horizontalScrollBar()->maximum(), 0);
    EXPECT_LE(janela->width(), principal->width());
    folgaNasDescricoes(v, {3, 4});
    // Every motive of the list fits its column.
    const int margem = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
    for (const ItemValor& motivo : v->grade()->coluna(3).valores)
        EXPECT_LE(v->fontMetrics().horizontalAdvance(motivo.texto) + 2 * margem, v->columnWidth(3))
            << motivo.texto.toStdString();
    // The buttons keep to the right edge.
    EXPECT_LE(controle<QWidget>(janela.get(), "cmdAjuda")->geometry().right(), janela->width());
    EXPECT_GE(controle<QWidget>(janela.get(), "cmdAjuda")->geometry().right(), janela->width() - 20);
    EXPECT_EQ(v->grade()->texto(0, 4), outro);
    ASSERT_TRUE(v->textoCortado(v->grade()->index(0, 4)));
    descricaoInteira(v, 0, 4);
    janela->ContextoEdicao = "INICIAL";
}

}  // namespace
}  // namespace kvo
