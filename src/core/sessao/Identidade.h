#pragma once
// The program's identity, shown by the start window and the about box.

#include <QString>

namespace kvo {

// The version the build gives (the project's version in CMakeLists.txt):
// major.minor.patch.
inline QString versaoPrograma() { return QStringLiteral(KVO_VERSAO); }

inline const QString kComentariosAplicacao =
    QStringLiteral("Informações sobre o Sistema KVO podem ser obtidas na Secretaria Municipal de Finanças de Quarvelo.");

}  // namespace kvo
