#pragma once
// An earlier file kept under a second name while a new file takes its name:
// a hidden work name of the program's shape beside it (see SobrasTrabalho),
// the same file under two names, so that no byte is copied and no room is
// needed. Put back, the kept file takes its name again over whatever stands
// there by then; let go, the second name goes and what stands at the name
// stays. Where the file system gives a file one name only (a FAT disk), the
// caller chooses: the file moved to the second name, which leaves its name
// free (and never replaces a file put at the second name meanwhile), or
// nothing done, with errno telling why (semSegundoNome()), for a caller that
// keeps a copy of its own instead.

#include <QString>
#include <QStringList>

namespace kvo {

struct NomeGuardado {
    QString nome;      // the name the file is kept from
    QString guardado;  // its second name; empty when nothing is kept
    bool movido = false;  // the file left its name (a file system without second names)
};

enum class SemSegundosNomes { Desistir, Mover };

// Keeps what stands at `caminho` (a link as the link itself, whatever it
// leads to, as a writer replaces it, see ArquivoPrivado) under a new second
// name of this process with the word `palavra`, one beside which no file
// named after it with one of the endings `companheiros` stands (the journal
// a database engine would take for the file's own). Nothing at `caminho`,
// or a folder: true, and nothing kept. False with errno when the file
// cannot be kept.
bool guardarSobSegundoNome(const QString& caminho, const QString& palavra, SemSegundosNomes semSegundos,
                           NomeGuardado& guardado, const QStringList& companheiros = {});

// Gives the kept file its name back, over whatever stands there now. True
// when nothing was kept; false with errno when the name cannot be given.
bool devolverNomeGuardado(const NomeGuardado& guardado);

// Removes the second name; what stands at the name stays. True when nothing
// was kept.
bool soltarNomeGuardado(const NomeGuardado& guardado);

}  // namespace kvo
