#include "platform/Shell.h"

#include <QDesktopServices>

namespace kvo {

namespace {
ShellService* gShell = nullptr;
}

bool DesktopShell::abrir(const QUrl& endereco) { return QDesktopServices::openUrl(endereco); }

void Shell::definir(ShellService* s) { gShell = s; }

bool Shell::abrir(const QUrl& endereco) { return gShell && gShell->abrir(endereco); }

}  // namespace kvo
