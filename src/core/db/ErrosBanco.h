#pragma once
// The one box in which every database failure is reported.

#include "platform/DbError.h"

#include <QList>

namespace kvo {

// One critical box: a line per error of the engine's list, with its text
// from ErroAplicacao where there is one (a common cause, such as a full disk
// or another program holding the database, in its own sentence instead),
// then "Encerre a aplicação e tente novamente." unless every error has such a
// sentence of its own, then the support address. A
// failure inside (no database open) goes to the caller.
void ExibirErrosBanco(const QList<DbErrorItem>& erros);

// The engine-error text of the last error of the list: "Error #n" and its
// description, source and help on lines of their own, parted by CRs, after
// the sentence of its cause where it is a common one (a full disk, another
// program holding the database); empty for an empty list.
QString TextoErroMotor(const QList<DbErrorItem>& erros);

// Installs ExibirErrosBanco as the reporter of executarProtegido.
void instalarRelatorErrosBanco();

}  // namespace kvo
