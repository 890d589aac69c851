#pragma once
// What the tests of the table update loaders (CNAE, holidays) share: a file
// made of lines, and a table of files the loader must refuse whole.

#include "platform/Win1252.h"
#include "support/ScriptedMessages.h"

#include <QByteArray>
#include <QStringList>

namespace kvo::test {

// The lines in Windows-1252, each followed by `fim`.
inline QByteArray bytesDe(const QStringList& linhas, const QByteArray& fim = "\r\n") {
    QByteArray b;
    for (const QString& l : linhas) b += win1252::codificar(l) + fim;
    return b;
}

// A file the loader refuses.
struct CasoFalhaAtualizacao {
    const char* nome;
    QByteArray bytes;     // the file; "-" for no file at all
    QStringList caixas;   // texts (or, with a leading '~', fragments) of the boxes, in order
    const char* falharComando = nullptr;  // a statement the engine refuses
};

// Scripts the boxes of the case, in order.
inline void esperarCaixas(ScriptedMessages& msgs, const QStringList& caixas) {
    for (const QString& c : caixas) {
        if (c.startsWith('~'))
            msgs.expectContains(c.mid(1));
        else
            msgs.expect(c);
    }
}

}  // namespace kvo::test
