#pragma once
// For a test whose database holds a table or index of the test's own (a
// filler that makes the file large, a table with a unique key, a table other
// connections write to) and that is about something else (a full disk, a
// damaged page, an index fault, another program's writes): while it lives,
// the judgement of a file's schema (julgarArquivoDeFora) answers that the
// file holds only what the program makes, so the test reaches the check it
// is about. The judgement itself is tested on files made for it.

#include "platform/EsquemaBanco.h"

#include <QStandardPaths>

namespace kvo::test {

class EsquemaDoTesteAceito {
public:
    EsquemaDoTesteAceito() { definirConferidorEsquema(QStandardPaths::findExecutable(QStringLiteral("true"))); }
    ~EsquemaDoTesteAceito() { definirConferidorEsquema({}); }
    EsquemaDoTesteAceito(const EsquemaDoTesteAceito&) = delete;
    EsquemaDoTesteAceito& operator=(const EsquemaDoTesteAceito&) = delete;
};

}  // namespace kvo::test
