#pragma once
// The stored totals of a declaration and of each declared construction or
// publicity service, computed from what is saved. Nothing is shown; a
// database failure reaches the caller as DbError, before anything is written.

#include "core/rules/Chaves.h"

#include <QString>

namespace kvo {

// Recomputes the twelve totals of the declaration's row for its service type
// ("SG", "CC", "PP", "AD", "ED", "NP", "SU"); any other type writes nothing.
void AtualizarTotaisDeclaracao(const ChaveDeclaracao& chave, const QString& stTipoServicoPrestado);

// Recomputes the totals of one declared service of a "CC" or "PP"
// declaration; any other type does nothing.
void AtualizarTotaisServico(const ChaveServicoDeclarado& chave, const QString& stTipoServicoPrestado);

}  // namespace kvo
