#include "platform/Shell.h"

#include <QDesktopServices>

namespace kvo {

namespace {
ShellService* gShell = nullptr;
}

void DesktopShell::abrir(const QUrl& endereco) { QDesktopServices::openUrl(endereco); }

void Shell::definir(ShellService* s) { gShell = s; }

void Shell::abrir(const QUrl& endereco) {
    if (gShell) gShell->abrir(endereco);
}

}  // namespace kvo
