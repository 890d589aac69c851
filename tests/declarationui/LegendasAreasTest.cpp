// The captions of the editor's movement and responsible-persons areas, in
// their order from top to bottom, each shown whole at 1366x768.

#include "declaration/DadosFiscais.h"
#include "declaration/ui/RotuloPontilhado.h"
#include "declarationui/EditorNaPrincipal.h"
#include "support/JanelaTeste.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace kvo {
namespace {

using namespace kvo::test;

// The visible captions (labels and check boxes) inside a frame, top to
// bottom and left to right; a caption cut by its control is marked "!".
QStringList legendas(QWidget* frame) {
    // Each position is mapped into the frame's own coordinates, so captions inside nested boxes
    // can be sorted against one another.
    struct Item {
        QPoint lugar;
        QString texto;
    };
    std::vector<Item> itens;
    auto anotar = [&](QWidget* w, const QString& texto, int largura) {
        // Hidden widgets, empty texts and any widget whose object name starts with "lblTotalISS"
        // are skipped, so the amount those labels show never enters the list.
        if (!w->isVisible() || texto.isEmpty() || w->objectName().startsWith(QLatin1String("lblTotalISS"))) return;
        // A caption counts as cut when its text is wider than the room given to it: 120 px of text
        // in a label 110 px wide comes back as "texto!".
        const bool cortada = w->fontMetrics().horizontalAdvance(texto) > largura;
        itens.push_back({w->mapTo(frame, QPoint(0, 0)), cortada ? texto + QStringLiteral("!") : texto});
    };
    for (QLabel* l : frame->findChildren<QLabel*>()) anotar(l, l->text(), l->contentsRect().width());
    // A check box leaves its width minus 18 for the text: a box 200 px wide gives 182 px, the rest
    // being kept for the indicator.
    for (QCheckBox* c : frame->findChildren<QCheckBox*>()) anotar(c, c->text(), c->width() - 18);
    // Items are sorted by y, then by x, so (10,40) comes before (200,40), which comes before
    // (0,60); the stable sort keeps the findChildren order for items at the same point.
    std::stable_sort(itens.begin(), itens.end(), [](const Item& a, const Item& b) {
        return a.lugar.y() != b.lugar.y() ? a.lugar.y() < b.lugar.y() : a.lugar.x() < b.lugar.x();
    });
    QStringList r;
    for (const Item& i : itens) r << i.texto;
    return r;
}

class LegendasAreasTest : public EditorNaPrincipalTest {
protected:
    // The taxpayer, the declaration of 03 of the year and the activity are inserted before
    // abrirEditor, so the editor finds them when it loads.
    void abrir(const QString& tipo, int ano) {
        inserirContribuinte(db(), tipo);
        inserirDeclaracaoEditor(db(), 3, ano, tipo);
        inserirAtividade(db(), 6201501);
        w = abrirEditor(3, ano, totais);
    }
    QGroupBox* frame(const char* nome) { return controle<QGroupBox>(w, nome); }
    // These totals are handed to abrirEditor and stay with the fixture for as long as the editor
    // `w` lives.
    TotaisNenhum totais;
};

TEST_F(LegendasAreasTest, MovimentoEducacaoNaOrdemDaTabela) {
    abrir("ED", 2006);
    clicar(w, "cmdDadosFiscais");
    // The expectation is set before the click on the movement button, which is the click that
    // raises the message.
    msgs.expect(mensagemDoisRegistrosEducacao());
    clicar(w, "cmdMovimentoEconomico");
    EXPECT_EQ(legendas(frame("fraMovimentoEconomicoEducacao")),
              (QStringList{"Imune", "Escola conveniada da TRZ", "Receita Realizada Meses Anteriores:",
                           "(+) Receita Antecipada:", "(+) Receita Total Mensal:",
                           "(-) Total Mensal de Inadimplência:", "(-) Total Mensal de Bolsas Concedidas:",
                           "(-) Total Mensal de Descontos e deduções:", "(-) Receita Antecipada Competência:",
                           "(-) Receita Sujeita a Retenção:", "(=) Receita Tributável:", "(%) Alíquota:",
                           "Total ISS:"}));
}

TEST_F(LegendasAreasTest, MovimentoGeralComoNaTabela) {
    abrir("SG", 2010);
    clicar(w, "cmdDadosFiscais");
    clicar(w, "cmdMovimentoEconomico");
    EXPECT_EQ(legendas(frame("fraMovimentoEconomico")),
              (QStringList{"Atividade Econômica:", "Receita Total na Competência:", "(-) Receita Sujeita a Retenção:",
                           "(=) Receita Tributável:", "(%) Alíquota: ", "Estimativa", "Total ISS:"}));
}

TEST_F(LegendasAreasTest, ResponsaveisComRepresentanteLegalEContador) {
    abrir("SG", 2010);
    clicar(w, "cmdResponsaveis");
    auto* representante = controle<QGroupBox>(w, "fraRepresentanteLegal");
    EXPECT_EQ(representante->title(), "Representante Legal");
    for (const char* nome : {"txtNomeResponsavel", "txtCPF", "cmbQualificacao", "txtEndResp", "txtNumResp",
                             "txtEdificioResp", "txtCompResp", "txtBairroResp", "txtCepResp",
                             "txtTelefoneResponsavel", "TxtEmailResp", "chkEndDifAnteriorResp"})
        EXPECT_TRUE(representante->isAncestorOf(controle<QWidget>(w, nome))) << nome;
    auto* contador = controle<QGroupBox>(w, "fraContador");
    for (const char* nome : {"txtCRC", "txtUFCRC", "txtNomeContador", "cmdPsqSelContador"})
        EXPECT_TRUE(contador->isAncestorOf(controle<QWidget>(w, nome))) << nome;
    auto* botao = controle<QPushButton>(w, "cmdPsqSelContador");
    EXPECT_EQ(botao->text(), "Selecionar Contador");
    // The button's text must fit inside its width, or the caption would show cut.
    EXPECT_LE(botao->fontMetrics().horizontalAdvance(botao->text()), botao->width());
    // The representative's check box must appear without the "!" mark, which means its caption
    // fits; the joined list is printed when it does not.
    const QStringList textos = legendas(representante);
    EXPECT_TRUE(textos.contains("Responsável pela Informação Diferente da Declaração Anterior"))
        << textos.join(" | ").toStdString();
}

// Each caption of the summaries is whole and followed by its dot leader; a
// window too narrow for the longest caption's leader shows the caption whole
// and the page without a scroll bar.
TEST_F(LegendasAreasTest, ResumosComPontilhado) {
    abrir("SG", 2010);
    clicar(w, "cmdResumo");
    int vistos = 0;
    for (const char* pagina : {"cmdISSProprio", "cmdISSRetido"}) {
        clicar(w, pagina);
        QList<RotuloPontilhado*> rotulos;
        int maisLonga = 0;
        for (auto* r : w->findChildren<RotuloPontilhado*>()) {
            if (!r->isVisible()) continue;
            rotulos << r;
            maisLonga = std::max(maisLonga, r->fontMetrics().horizontalAdvance(r->text()));
        }
        vistos += rotulos.size();
        for (auto* r : rotulos) {
            const int largura = r->fontMetrics().horizontalAdvance(r->text());
            EXPECT_LE(largura, r->contentsRect().width()) << r->text().toStdString();
            // Only captions clearly shorter than the longest need a leader. With the longest at
            // 300 px and " ...." at 30 px, a 250 px caption (below 270) must have at least 3
            // leader characters, while a 280 px one is exempt.
            if (largura < maisLonga - r->fontMetrics().horizontalAdvance(QStringLiteral(" ....")))
                EXPECT_GE(r->pontilhado().size(), 3) << r->text().toStdString();
        }
        // Only the visible one of fraResumoRolagem and fraISSRetidoRolagem is checked for a
        // horizontal scroll bar.
        for (auto* rolagem : w->findChildren<QScrollArea*>(QRegularExpression("^fra(Resumo|ISSRetido)Rolagem$")))
            if (rolagem->isVisible())
                EXPECT_FALSE(rolagem->horizontalScrollBar()->isVisible()) << rolagem->objectName().toStdString();
    }
    // The 8 counts the visible dotted captions of both pages together.
    EXPECT_EQ(vistos, 8);

    // Given its room, the longest caption has its leader too.
    RotuloPontilhado r(QStringLiteral("Faturado com ISS Retido por Terceiros:"));
    r.resize(r.sizeHint());
    EXPECT_GE(r.pontilhado().size(), 3);
    // Only 2 px beyond the text leaves no room for dots, so the leader is empty.
    r.resize(r.fontMetrics().horizontalAdvance(r.text()) + 2, r.height());
    EXPECT_EQ(r.pontilhado(), "");
}

}  // namespace
}  // namespace kvo
