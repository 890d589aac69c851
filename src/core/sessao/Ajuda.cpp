/*
 * Opens the help document at a topic's anchor: the topic's number becomes the fragment
 * ("topico-N", or "indice" for 0) of a file URL to KVOHelp.html in the program folder. ExibirAjuda
 * first checks that the file exists and can be read, then tries the desktop shell, then the help
 * window installed through definirJanelaAjuda, and otherwise tells the user in a box.
 */
#include "core/sessao/Ajuda.h"

#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFileInfo>

namespace kvo {

namespace {
JanelaAjuda& janelaAjuda() {
    // A function-local static, built on first use; it stays empty until definirJanelaAjuda
    // installs a window.
    static JanelaAjuda j;
    return j;
}
}  // namespace

void definirJanelaAjuda(JanelaAjuda janela) { janelaAjuda() = std::move(janela); }

QList<TopicoAjuda> topicosAjuda() {
    return {
#define KVO_TOPICO_AJUDA_LISTA(nome, numero) TopicoAjuda::nome,
        KVO_TOPICOS_AJUDA(KVO_TOPICO_AJUDA_LISTA)
#undef KVO_TOPICO_AJUDA_LISTA
    };
}

QString ancoraAjuda(TopicoAjuda topico) {
    const int numero = static_cast<int>(topico);
    // Indice (0) gets "indice"; NotasEmitidas (10), for example, gives "topico-10".
    return numero == 0 ? QStringLiteral("indice") : QStringLiteral("topico-%1").arg(numero);
}

QUrl enderecoAjuda(TopicoAjuda topico) {
    QUrl url = QUrl::fromLocalFile(Settings::arquivoPrograma(QStringLiteral("KVOHelp.html")));
    url.setFragment(ancoraAjuda(topico));
    return url;
}

void ExibirAjuda(TopicoAjuda topico) {
    const QUrl endereco = enderecoAjuda(topico);
    const QFileInfo arquivo(endereco.toLocalFile());
    const QString caminho = QDir::toNativeSeparators(arquivo.absoluteFilePath());
    // Checked first: a viewer handed a missing file may fail without a word.
    if (!arquivo.isFile() || !arquivo.isReadable()) {
        msgBox(QStringLiteral("O arquivo de Ajuda não foi encontrado na pasta do programa:\r\r") + caminho,
               Icone::Exclamacao);
        return;
    }
    if (Shell::abrir(endereco)) return;
    // An empty std::function tests false, so with no window installed the code falls through to
    // the final box.
    if (const JanelaAjuda& janela = janelaAjuda()) {
        janela(endereco);
        return;
    }
    msgBox(QStringLiteral("Não foi possível abrir o arquivo de Ajuda: nenhum programa deste computador pôde "
                          "abri-lo.\r\r") +
               caminho,
           Icone::Exclamacao);
}

}  // namespace kvo
