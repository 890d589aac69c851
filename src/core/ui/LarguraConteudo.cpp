#include "core/ui/LarguraConteudo.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

#include <algorithm>

namespace kvo {

namespace {
// The line edit keeps this many pixels between its contents rect and the
// text on either side.
constexpr int kMargemInterna = 2;
// Free text is longer than this; numbers, masks and amounts are not.
constexpr int kTamanhoCurto = 20;
}  // namespace

int larguraParaTexto(const QLineEdit* caixa, const QString& texto) {
    QStyleOptionFrame opcao;
    opcao.initFrom(caixa);
    opcao.lineWidth = caixa->hasFrame() ? caixa->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcao, caixa) : 0;
    const QFontMetrics fm(caixa->font());
    const QMargins margens = caixa->textMargins();
    const QMargins conteudo = caixa->contentsMargins();
    // The caret after the last character takes its own pixels.
    const int cursor = caixa->style()->pixelMetric(QStyle::PM_TextCursorWidth, &opcao, caixa) + 1;
    const int largura = fm.horizontalAdvance(texto) + cursor + 2 * kMargemInterna + margens.left() + margens.right() +
                        conteudo.left() + conteudo.right();
    return caixa->style()->sizeFromContents(QStyle::CT_LineEdit, &opcao, QSize(largura, fm.height()), caixa).width();
}

void caberTexto(QLineEdit* caixa, const QString& texto) {
    const int largura = larguraParaTexto(caixa, texto);
    if (caixa->maximumWidth() < largura) caixa->setMaximumWidth(largura);
    caixa->setMinimumWidth(std::max(caixa->minimumWidth(), largura));
}

void caberTamanho(QLineEdit* caixa, int tamanho) {
    if (tamanho > 0 && tamanho <= kTamanhoCurto) caberTexto(caixa, QString(tamanho, QLatin1Char('0')));
}

int larguraParaItens(const QComboBox* lista) {
    QStyleOptionComboBox opcao;
    opcao.initFrom(lista);
    opcao.editable = lista->isEditable();
    opcao.frame = lista->hasFrame();
    const QFontMetrics fm(lista->font());
    int texto = 0;
    for (int i = 0; i < lista->count(); ++i) texto = std::max(texto, fm.horizontalAdvance(lista->itemText(i)));
    // The closed box draws its text a pixel in from either side of its field.
    texto += 2;
    // An editable list shows the text in its line edit, with that box's margins.
    if (lista->isEditable()) texto += 2 * kMargemInterna + 2;
    return lista->style()->sizeFromContents(QStyle::CT_ComboBox, &opcao, QSize(texto, fm.height()), lista).width();
}

void caberItens(QComboBox* lista) {
    auto ajustar = [lista] { lista->setMinimumWidth(larguraParaItens(lista)); };
    QAbstractItemModel* modelo = lista->model();
    QObject::connect(modelo, &QAbstractItemModel::rowsInserted, lista, ajustar);
    QObject::connect(modelo, &QAbstractItemModel::rowsRemoved, lista, ajustar);
    QObject::connect(modelo, &QAbstractItemModel::modelReset, lista, ajustar);
    QObject::connect(modelo, &QAbstractItemModel::dataChanged, lista, ajustar);
    ajustar();
}

}  // namespace kvo
