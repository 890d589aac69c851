// The widths of a grid's columns in its view: the width the columns leave
// free goes to the description columns, and a cell whose text is still cut
// shows it whole in its tool tip.

#include "platform/GradeDesvinculada.h"
#include "platform/ui/VisaoGrade.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace kvo;

namespace {

const QString kEspecieLonga = QStringLiteral("Nota Fiscal de Prestação de Serviços");
const QString kObservacaoLonga = QStringLiteral("Observação longa que nenhuma largura razoável de coluna mostra inteira");

class Linhas : public DonoGrade {
public:
    int totalLinhas(const GradeDesvinculada&) override { return 2; }
    QVariant valorCelula(const GradeDesvinculada&, int linha, int coluna) override {
        static const QVariant valores[2][4] = {{"1", "NF", 10.0, kObservacaoLonga}, {"2", "RC", 20.0, "curta"}};
        if (linha == 0 && coluna == 0 && !codigo.isEmpty()) return codigo;
        return valores[linha][coluna];
    }
    QString codigo;  // the first row's code, when set
};

class LarguraColunasTest : public ::testing::Test {
protected:
    enum { Codigo, Especie, Valor, Observacao };
    void SetUp() override {
        grade.definirColunas({"Código", "Espécie", "Valor", "Observação"});
        const int larguras[] = {60, 100, 80, 100};
        for (int c = 0; c < 4; ++c) grade.definirLargura(c, larguras[c]);
        grade.adicionarValor(Especie, "NF", kEspecieLonga);
        grade.adicionarValor(Especie, "RC", "Recibo");
        grade.definirTraducao(Especie, true);
        grade.recarregar();
        auto* caixa = new QHBoxLayout(&janela);
        caixa->setContentsMargins(0, 0, 0, 0);
        caixa->addWidget(visao);
        visao->definirGrade(&grade);
        janela.show();
        QApplication::processEvents();
        for (int c = 0; c < 4; ++c) proprias[c] = visao->columnWidth(c);
    }
    // The view as wide as its columns' own widths and `sobra` more.
    void larguraLivre(int sobra) {
        const int fora = visao->width() - visao->viewport()->width();
        janela.resize(visao->larguraColunas() + fora + sobra, 200);
        QApplication::processEvents();
    }
    int soma() const {
        int total = 0;
        for (int c = 0; c < 4; ++c)
            if (!visao->isColumnHidden(c)) total += visao->columnWidth(c);
        return total;
    }
    // What the description's longest item needs beyond its own width.
    int faltaEspecie() const {
        const int margem = visao->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, visao) + 1;
        return visao->larguraTexto(kEspecieLonga) + 2 * margem + 1 - proprias[Especie];
    }

    Linhas dono;
    GradeDesvinculada grade{dono};
    QWidget janela;
    VisaoGrade* visao = new VisaoGrade(&janela);
    int proprias[4] = {};
};

// Without a description column the columns keep their own widths; marked,
// the descriptions take the free width: first what the one with a list
// lacks to show its longest item, the rest to the one whose texts are not
// known, or to all once every item fits. The other columns never change,
// and where nothing is free nothing is given.
TEST_F(LarguraColunasTest, AFolgaVaiParaAsColunasDeDescricao) {
    ASSERT_GT(faltaEspecie(), 20) << "the long item is cut at the column's own width";
    larguraLivre(300);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(visao->columnWidth(c), proprias[c]) << "none marked, column " << c;

    grade.definirExpansivel(Especie);
    grade.definirExpansivel(Observacao);
    struct Caso {
        const char* nome;
        int sobra;
        bool semObservacao;
        int especie, observacao;  // what each gets on top of its own width
    };
    const int falta = faltaEspecie();
    const Caso casos[] = {
        {"room for the item and more", falta + 50, false, falta, 50},
        {"less room than the item lacks", falta - 10, false, falta - 10, 0},
        {"no room", 0, false, 0, 0},
        {"every known text fits", falta + 50, true, falta + 50, 0},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        grade.ocultarColuna(Observacao, k.semObservacao);
        larguraLivre(k.sobra);
        EXPECT_EQ(visao->columnWidth(Especie) - proprias[Especie], k.especie);
        if (!k.semObservacao) EXPECT_EQ(visao->columnWidth(Observacao) - proprias[Observacao], k.observacao);
        for (int c : {Codigo, Valor}) EXPECT_EQ(visao->columnWidth(c), proprias[c]) << c;
        EXPECT_EQ(soma(), std::max(visao->viewport()->width(), visao->larguraColunas()));
        EXPECT_EQ(visao->horizontalScrollBar()->maximum(), 0);
    }
    // What the columns need is still their own widths, whatever they were
    // given; with every item whole the grid would be so much wider.
    grade.ocultarColuna(Observacao, false);
    larguraLivre(500);
    EXPECT_EQ(visao->larguraColunas(), proprias[0] + proprias[1] + proprias[2] + proprias[3]);
    EXPECT_EQ(visao->larguraIdeal(), visao->larguraColunas() + falta);
    // A change of the model's columns keeps the free width given out.
    grade.definirLargura(Valor, 90);
    EXPECT_EQ(soma(), visao->viewport()->width());
}

// A cell whose text the column cuts shows it whole in its tool tip; a cell
// shown whole has none.
TEST_F(LarguraColunasTest, CelulaCortadaMostraOTextoInteiroNaDica) {
    grade.definirExpansivel(Especie);
    larguraLivre(0);
    // The tip shown over the cell; the last one is put away first at once
    // (hideText would leave it up for a moment).
    auto dica = [&](int linha, int coluna) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("qtooltip_label")) w->hide();
        const QPoint ponto = visao->visualRect(grade.index(linha, coluna)).center();
        QHelpEvent e(QEvent::ToolTip, ponto, visao->viewport()->mapToGlobal(ponto));
        QApplication::sendEvent(visao->viewport(), &e);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    struct Caso {
        int linha, coluna;
        bool cortado;
        QString texto;
    };
    const Caso casos[] = {
        {0, Especie, true, kEspecieLonga},
        {1, Especie, false, ""},
        {0, Observacao, true, kObservacaoLonga},
        {1, Observacao, false, ""},
        {0, Valor, false, ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(testing::Message() << k.linha << "," << k.coluna);
        EXPECT_EQ(visao->textoCortado(grade.index(k.linha, k.coluna)), k.cortado);
        EXPECT_EQ(dica(k.linha, k.coluna), k.texto);
    }
    // Given the room, the description shows whole and has no tip.
    larguraLivre(faltaEspecie());
    EXPECT_FALSE(visao->textoCortado(grade.index(0, Especie)));
    EXPECT_EQ(dica(0, Especie), "");
}

// A column as wide as its longest text shows that text whole in any size of
// the font: the style lays text out in fractions of a pixel, and a column
// a fraction short elides it ("40000000…").
TEST_F(LarguraColunasTest, OTextoMaisLongoCabeInteiroEmQualquerTamanhoDeFonte) {
    dono.codigo = QStringLiteral("4000000001");
    grade.recarregar();
    for (const double pontos : {7.3, 8.0, 8.6, 9.0, 9.4, 10.2, 10.7, 11.5, 12.3, 13.9}) {
        SCOPED_TRACE(pontos);
        QFont fonte = visao->font();
        fonte.setPointSizeF(pontos);
        visao->setFont(fonte);
        // A change of the column's definition lays the columns out again.
        grade.definirLargura(Codigo, 10);
        grade.definirTextoMaisLongo(Codigo, QStringLiteral("0000000000"));
        QApplication::processEvents();
        EXPECT_FALSE(visao->textoCortado(grade.index(0, Codigo)));
    }
}

}  // namespace
