/*
 * Keeps one process-wide opener for the provider-and-works dialog in a function-local static.
 * definirAberturaEnderecoPrestador replaces the opener, and abrirEnderecoPrestador calls it only
 * when one is installed, answering whether it did.
 */
#include "deductions/AberturaEnderecoPrestador.h"

namespace kvo {

namespace {
AberturaEnderecoPrestador& abertura() {
    static AberturaEnderecoPrestador a;
    return a;
}
}  // namespace

void definirAberturaEnderecoPrestador(AberturaEnderecoPrestador a) { abertura() = std::move(a); }

bool abrirEnderecoPrestador(Recordset& PrcsNotas, int PlngPosicao, const QString& PstrNmTabela,
                            const QString& PstrStTipoServico) {
    if (!abertura()) return false;
    abertura()(PrcsNotas, PlngPosicao, PstrNmTabela, PstrStTipoServico);
    return true;
}

}  // namespace kvo
