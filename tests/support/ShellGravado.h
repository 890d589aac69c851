#pragma once
// A shell that records the addresses it is asked to open (help pages, the
// sending page) instead of handing them to the desktop.

#include "platform/Shell.h"

#include <QList>
#include <QUrl>

namespace kvo::test {

class ShellGravado : public ShellService {
public:
    void abrir(const QUrl& endereco) override { enderecos.append(endereco); }
    QList<QUrl> enderecos;
};

}  // namespace kvo::test
