#include "platform/DestinoLink.h"

#include <QFileInfo>

namespace kvo {

QString destinoDoLink(const QString& caminho) {
    QFileInfo info(caminho);
    if (!info.isSymLink()) return caminho;
    for (int profundidade = 0; profundidade < 128; ++profundidade) {
        info.setFile(info.symLinkTarget());
        if (!info.isSymLink()) return info.filePath();
    }
    return caminho;
}

}  // namespace kvo
