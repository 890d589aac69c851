#pragma once
// Every slot that starts work runs its body through executarProtegido: a
// failure is reported in a box and the slot returns; nothing escapes to the
// event loop.

#include "platform/DbError.h"

#include <functional>

namespace kvo {

// How a database failure is shown. The program installs the database error
// box; until then (and in plain tests) a critical box with the engine's
// number and text (a common cause in its Portuguese sentence).
using DbErrorReporter = std::function<void(const DbError&)>;
void definirRelatorErroBanco(DbErrorReporter reporter);
void relatarErroBanco(const DbError& e);
void relatarErroGeral(const QString& texto);

// Runs the body; answers false when it failed (and the failure was shown).
bool executarProtegido(const std::function<void()>& corpo);

// For a failure the program carries on past without a box: writes what was
// being done (`tarefa`) and the cause (the engine's number and text, or the
// exception's text) to the program's log. Called inside the catch block.
void registrarFalhaIgnorada(const char* tarefa);

}  // namespace kvo
