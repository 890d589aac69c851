#pragma once
// The first rule an area's save broke: the text of its warning box and the
// control that then gets the focus (empty: the focus stays where it is).

#include <QString>

namespace kvo {

struct RecusaArea {
    QString mensagem;
    QString foco;
    // The pending edit is abandoned after the box (the area shows the stored
    // row again).
    bool cancelar = false;
};

}  // namespace kvo
