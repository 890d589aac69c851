#pragma once
// The message service of the running program: a real QMessageBox.

#include "platform/Messages.h"

namespace kvo {

class QtMessageService : public MessageService {
public:
    Resposta mostrar(const Mensagem& m) override;
};

}  // namespace kvo
