#pragma once
// The row of push buttons at the foot of a dialog (OK, Cancelar, Ajuda ...).

#include <QString>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace kvo {

// A button of the row: named `nome`, with its caption and tip (none when
// empty), never made the default button by focus (Enter does not press it
// from another control), added at the end of `linha`.
QPushButton* botaoDialogo(QWidget* janela, QBoxLayout* linha, const char* nome, const QString& legenda,
                          const QString& dica = QString());

}  // namespace kvo
