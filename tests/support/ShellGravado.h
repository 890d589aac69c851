#pragma once
// A shell that records the addresses it is asked to open (help pages, the
// sending page) instead of handing them to the desktop; `abre` false plays a
// desktop where nothing can open them.

#include "platform/Shell.h"

#include <QList>
#include <QUrl>

namespace kvo::test {

class ShellGravado : public ShellService {
public:
    bool abrir(const QUrl& endereco) override {
        enderecos.append(endereco);
        return abre;
    }
    QList<QUrl> enderecos;
    bool abre = true;
};

}  // namespace kvo::test
