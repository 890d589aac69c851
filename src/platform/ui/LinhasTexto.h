#pragma once
// Where the toolkit breaks a text into lines of a width, as a label that
// wraps its words does.

#include <QList>
#include <QString>

class QFont;

namespace kvo {

struct LinhaTexto {
    qsizetype inicio = 0;   // where the line starts in the text
    qsizetype tamanho = 0;  // its characters, the blanks it ends on included
};

// The lines of `texto` (one paragraph) `largura` pixels wide in `fonte`,
// broken at word boundaries; a word wider than the line stands alone on it.
QList<LinhaTexto> linhasDoTexto(const QString& texto, const QFont& fonte, int largura);

}  // namespace kvo
