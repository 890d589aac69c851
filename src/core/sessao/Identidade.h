#pragma once
// The program's identity, shown by the start window and the about box.

#include <QString>

namespace kvo {

inline constexpr int kVersaoMaior = 7;
inline constexpr int kVersaoMenor = 9;
inline constexpr int kVersaoRevisao = 0;

inline QString versaoPrograma() {
    return QStringLiteral("%1.%2.%3").arg(kVersaoMaior).arg(kVersaoMenor).arg(kVersaoRevisao);
}

inline const QString kComentariosAplicacao =
    QStringLiteral("Informações sobre o Sistema KVO podem ser obtidas na Secretaria Municipal de Finanças de Quarvelo.");

}  // namespace kvo
