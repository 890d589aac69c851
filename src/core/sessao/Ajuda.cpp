#include "core/sessao/Ajuda.h"

#include "platform/Settings.h"
#include "platform/Shell.h"

namespace kvo {

QList<TopicoAjuda> topicosAjuda() {
    return {
#define KVO_TOPICO_AJUDA_LISTA(nome, numero) TopicoAjuda::nome,
        KVO_TOPICOS_AJUDA(KVO_TOPICO_AJUDA_LISTA)
#undef KVO_TOPICO_AJUDA_LISTA
    };
}

QString ancoraAjuda(TopicoAjuda topico) {
    const int numero = static_cast<int>(topico);
    return numero == 0 ? QStringLiteral("indice") : QStringLiteral("topico-%1").arg(numero);
}

QUrl enderecoAjuda(TopicoAjuda topico) {
    QUrl url = QUrl::fromLocalFile(Settings::arquivoPrograma(QStringLiteral("KVOHelp.html")));
    url.setFragment(ancoraAjuda(topico));
    return url;
}

void ExibirAjuda(TopicoAjuda topico) { Shell::abrir(enderecoAjuda(topico)); }

}  // namespace kvo
