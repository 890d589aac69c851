#pragma once
// Documents and web pages opened by the desktop (help, the sending page),
// behind a service so tests record the request instead of starting a
// viewer. With no service installed nothing is opened.

#include <QUrl>

namespace kvo {

class ShellService {
public:
    virtual ~ShellService() = default;
    // Hands the address to the desktop without waiting for the viewer.
    // False when nothing could take it (no opener installed, or it could
    // not be started).
    virtual bool abrir(const QUrl& endereco) = 0;
};

// The desktop's default viewer, through the desktop's opener (xdg-open),
// whose answer says whether a viewer took the address; the toolkit's
// opener where the desktop has none.
class DesktopShell : public ShellService {
public:
    bool abrir(const QUrl& endereco) override;
};

class Shell {
public:
    static void definir(ShellService* s);  // not owned; nullptr = none
    // False when no service is installed or it could not open the address.
    static bool abrir(const QUrl& endereco);
};

}  // namespace kvo
