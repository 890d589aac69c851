/*
 * Runs a word-wrapping QTextLayout over the text and records where each line it creates starts and
 * how many characters it holds.
 */
#include "platform/ui/LinhasTexto.h"

#include <QFont>
#include <QTextLayout>

namespace kvo {

QList<LinhaTexto> linhasDoTexto(const QString& texto, const QFont& fonte, int largura) {
    QTextLayout leiaute(texto, fonte);
    QTextOption opcao;
    opcao.setWrapMode(QTextOption::WordWrap);
    leiaute.setTextOption(opcao);
    QList<LinhaTexto> linhas;
    leiaute.beginLayout();
    for (QTextLine linha = leiaute.createLine(); linha.isValid(); linha = leiaute.createLine()) {
        // Each line must get its width before its start and length are read, since the width
        // decides where it breaks.
        linha.setLineWidth(largura);
        linhas.append({linha.textStart(), linha.textLength()});
    }
    leiaute.endLayout();
    return linhas;
}

}  // namespace kvo
