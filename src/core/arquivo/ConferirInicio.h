#pragma once
// The start's judgement of the database file and its repair (see
// ConferenciaInicio): the start is handed it (AbrirBancoDadosNoInicio).

#include "core/db/ConferenciaInicio.h"

#include <functional>

namespace kvo {

// Judges the file at the database's name `caminho` with `chave` through the
// gate. The run's lock on the database is taken first (see
// tomarTravaBancoAberto): exclusive where no other run has the file open,
// else shared, after waiting for another run's start. Then the write lock a
// writer of the engine's takes, held on a descriptor of the very file at the
// name, without the engine, until the judgement ends (readers read
// meanwhile, no program writes); the copy the gate judges is read from that
// descriptor, with the journal beside the file. A journal the engine would
// never roll in (empty, or its header never written) is removed first. The
// judged copy takes the file's name only where it differs from the file (a
// journal rolled in, an index rebuilt, a counter set back) and no other run
// has the file open (with the mode, group and owner of the file it replaces;
// through a link at the name, the file the link names); where nothing
// needed mending the copy goes, and the file stays as it is. Where only its
// indexes disagree with their tables they are rebuilt in the copy first, and
// the copy judged again (see repararIndicesNaCopia). A journal rolled into
// the copy goes once the copy has the name, as the engine removes a journal
// it has rolled in. The lock of a run that did not end, naming this very
// file, shows a journal beside it to be that run's. The work copies a run
// killed at work left beside the database go first. A start that does not
// end with the file ready to open lets the run's lock go.
ConferenciaInicio conferirInicio(const QString& caminho, const QByteArray& chave);

// For tests: called after the judged copy took the file's name and before
// the journal rolled into it goes (a kill there is what a test makes).
void definirAntesDeRemoverAplicados(std::function<void()> gancho);

}  // namespace kvo
