#pragma once
// Documents and web pages opened by the desktop (help, the sending page),
// behind a service so tests record the request instead of starting a
// viewer. With no service installed nothing is opened.

#include <QUrl>

namespace kvo {

class ShellService {
public:
    virtual ~ShellService() = default;
    // Hands the address to the desktop; does not wait and examines nothing.
    virtual void abrir(const QUrl& endereco) = 0;
};

// The desktop's default viewer (QDesktopServices).
class DesktopShell : public ShellService {
public:
    void abrir(const QUrl& endereco) override;
};

class Shell {
public:
    static void definir(ShellService* s);  // not owned; nullptr = none
    static void abrir(const QUrl& endereco);
};

}  // namespace kvo
