/*
 * Builds a file address for the help document with a topic anchor and hands it to the shell to
 * open.
 */
#include "core/app/Ajuda.h"

#include "platform/Settings.h"
#include "platform/Shell.h"

namespace kvo {

QUrl enderecoAjuda(int topico) {
    QUrl url = QUrl::fromLocalFile(Settings::arquivoNaPasta(QStringLiteral("KVOHelp.html")));
    // Any nonzero topic, negative ones included, takes the topico-N form: -1 gives "topico--1".
    url.setFragment(topico == 0 ? QStringLiteral("indice") : QStringLiteral("topico-%1").arg(topico));
    return url;
}

void ExibirAjuda(int topico) { Shell::abrir(enderecoAjuda(topico)); }

}  // namespace kvo
