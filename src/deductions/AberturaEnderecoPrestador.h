#pragma once
// How the deduction map opens the provider-and-works dialog before a
// withholding receipt. The dialog installs its opener; until one is
// installed the request is refused with a message, so a receipt button never
// does nothing in silence.

#include "platform/Database.h"

#include <QString>

#include <functional>

namespace kvo {

// PrcsNotas: the rows of the receipt (NotaServicoSubEmpreitado rows of one
// declaration); PlngPosicao: the one document's position in them, or -1 for
// a receipt of every row; PstrNmTabela: "NOTASERVICOSUBEMPREITADO";
// PstrStTipoServico: "CC" or "PP".
using AberturaEnderecoPrestador = std::function<void(Recordset& PrcsNotas, int PlngPosicao,
                                                     const QString& PstrNmTabela, const QString& PstrStTipoServico)>;
// Installs the opener (an empty one removes it).
void definirAberturaEnderecoPrestador(AberturaEnderecoPrestador abertura);
// Opens the dialog modally; without an opener tells the user the receipt is
// not available and answers false.
bool abrirEnderecoPrestador(Recordset& PrcsNotas, int PlngPosicao, const QString& PstrNmTabela,
                            const QString& PstrStTipoServico);

}  // namespace kvo
