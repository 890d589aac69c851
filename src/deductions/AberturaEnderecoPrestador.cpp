#include "deductions/AberturaEnderecoPrestador.h"

#include "platform/Messages.h"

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
    if (!abertura()) {
        msgBox(QStringLiteral("O Recibo de Retenção ainda não está disponível nesta versão do programa."),
               Icone::Exclamacao);
        return false;
    }
    abertura()(PrcsNotas, PlngPosicao, PstrNmTabela, PstrStTipoServico);
    return true;
}

}  // namespace kvo
