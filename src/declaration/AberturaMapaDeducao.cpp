#include "declaration/AberturaMapaDeducao.h"

#include "platform/Messages.h"

namespace kvo {

namespace {
AberturaMapaDeducao& abertura() {
    static AberturaMapaDeducao a;
    return a;
}
}  // namespace

void definirAberturaMapaDeducao(AberturaMapaDeducao a) { abertura() = std::move(a); }

bool abrirMapaDeducao(const ArgumentosMapaDeducao& argumentos) {
    if (!abertura()) {
        msgBox(QStringLiteral("O Mapa de Deduções ainda não está disponível nesta versão do programa."),
               Icone::Exclamacao);
        return false;
    }
    abertura()(argumentos);
    return true;
}

}  // namespace kvo
