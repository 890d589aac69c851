/*
 * Tells whether a path names a non-directory file this process can open for reading.
 */
#include "core/rules/Arquivos.h"

#include <QFile>
#include <QFileInfo>

namespace kvo {

bool ExisteArquivo(const QString& caminho) {
    if (caminho.isEmpty() || QFileInfo(caminho).isDir()) return false;
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly);
}

}  // namespace kvo
