#pragma once
// The message service of the running program: a real QMessageBox.

#include "platform/Messages.h"

class QMessageBox;

namespace kvo {

class QtMessageService : public MessageService {
public:
    Resposta mostrar(const Mensagem& m) override;
};

// The least width of a box whose title bar shows `titulo` whole: the title
// in a bold face of the box's font, with room for the window manager's icon
// and buttons beside it.
int larguraMinimaTitulo(const QMessageBox& caixa, const QString& titulo);

// Widens the box, when its text is shorter than its title, so that the
// title is not cut in the title bar.
void ajustarLarguraAoTitulo(QMessageBox& caixa);

}  // namespace kvo
