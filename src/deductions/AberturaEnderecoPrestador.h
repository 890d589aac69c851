#pragma once
// How the deduction map opens the provider-and-works dialog before a
// withholding receipt. The map lives in the core library's reach, the dialog
// among the windows: the program installs the dialog's opener when it starts.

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
// Opens the dialog modally; answers false when no opener is installed.
bool abrirEnderecoPrestador(Recordset& PrcsNotas, int PlngPosicao, const QString& PstrNmTabela,
                            const QString& PstrStTipoServico);

}  // namespace kvo
