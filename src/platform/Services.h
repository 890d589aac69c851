#pragma once
// The services the program reaches through an interface so that tests can
// replace them: message boxes, file and dialog choices, the clock, the printers,
// the packing component.

#include "platform/Clock.h"
#include "platform/ComponenteEmpacotamento.h"
#include "platform/Dialogs.h"
#include "platform/Messages.h"
#include "platform/Printers.h"

namespace kvo {

class DbError;

class Servicos {
public:
    static MessageService& mensagens();
    static DialogService& dialogos();
    static Clock& relogio();
    static PrinterService& impressoras();
    // The printer service when one is installed, else nullptr.
    static PrinterService* impressorasInstaladas();
    // The packing component; the program's default does nothing.
    static ComponenteEmpacotamento& empacotamento();

    // Installed by the program at start and by tests; not owned.
    static void definirMensagens(MessageService* s);
    static void definirDialogos(DialogService* s);
    static void definirRelogio(Clock* c);
    static void definirImpressoras(PrinterService* s);
    // nullptr puts the default back.
    static void definirEmpacotamento(ComponenteEmpacotamento* c);
};

}  // namespace kvo
