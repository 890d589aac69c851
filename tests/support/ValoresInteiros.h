#pragma once
// Whether a window shows every value whole, measured with the font of each
// control against the room it gives its text (never by a picture): a box's
// text against its contents less its margins and the caret; each item of a
// list against the text field of the closed list; the longest shown text of
// a grid or row-list column against its header section.

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

class QWidget;

namespace kvo::test {

// The longest text of a kind of grid column, found by its caption.
struct ColunaMaisLonga {
    QRegularExpression titulo;
    QString texto;
};

// The grid columns the walks check: CPF/CNPJ, dates and documents' numbers.
const QList<ColunaMaisLonga>& colunasMaisLongas();

// Writes into every visible box of the window its longest value, as the
// program writes it: `valores` by box name first (a regular expression over
// the objectName, with the value); a box none names and that holds at most
// 20 characters (numbers, masks, dates, amounts) gets as many digits; longer
// boxes hold free text, which scrolls, and keep theirs.
void preencherMaisLongos(QWidget* janela, const QList<std::pair<QRegularExpression, QString>>& valores);

// The visible controls of the window whose value does not show whole, each
// as "name: text (needs N px, has M)". A list named in `listasLivres` is
// passed over (its drop-down shows the items).
QStringList valoresCortados(QWidget* janela, const QStringList& listasLivres = {});

}  // namespace kvo::test
