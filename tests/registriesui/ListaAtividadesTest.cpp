// The activity list keeps a long activity and its principal marker inside
// its width: the line goes on in a second line instead of past the edge.

#include "registries/ui/ListaAtividades.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace kvo {
namespace {

TEST(ListaAtividades, MarcadorDaPrincipalCabeNaLargura) {
    QWidget janela;
    janela.resize(420, 200);
    QListWidget* lista = ListaAtividades::criarLista(&janela);
    lista->setGeometry(10, 10, 400, 150);
    QListWidgetItem* longa = ListaAtividades::adicionarLinha(
        lista, "6201-5/01 - Desenvolvimento de programas de computador sob encomenda" + QStringLiteral("\t") + kMarcadorPrincipalCarregado);
    QListWidgetItem* curta = ListaAtividades::adicionarLinha(lista, "4711-3/02 - Comércio varejista");
    janela.show();
    QApplication::processEvents();
    const int largura = lista->viewport()->width();
    EXPECT_LE(lista->visualItemRect(longa).right(), largura);
    EXPECT_EQ(lista->horizontalScrollBar()->maximum(), 0);
    // The long line took a second line; the short one did not.
    EXPECT_GT(lista->visualItemRect(longa).height(), lista->visualItemRect(curta).height());
    const QFontMetrics fm(lista->font());
    const QRect texto = fm.boundingRect(QRect(0, 0, largura - 30, 1000), Qt::TextWordWrap | Qt::TextExpandTabs,
                                        longa->text());
    EXPECT_LE(texto.height(), lista->visualItemRect(longa).height());
}

}  // namespace
}  // namespace kvo
