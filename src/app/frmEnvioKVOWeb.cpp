#include "app/frmEnvioKVOWeb.h"

#include "core/ui/IconesBarra.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/Shell.h"

#include <QMdiSubWindow>
#include <QTimer>
#include <QUrl>

namespace kvo {

frmEnvioKVOWeb::frmEnvioKVOWeb(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmEnvioKVOWeb"));
    setWindowTitle(QStringLiteral("Envio KVO WEB"));
    setAttribute(Qt::WA_DeleteOnClose);
}

void frmEnvioKVOWeb::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    // Inside the main window: a fixed frame with the program's icon, no
    // minimise or maximise box, wide enough for its whole caption.
    if (auto* moldura = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        moldura->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        moldura->setWindowIcon(icones::programa());
        const int largura = moldura->fontMetrics().horizontalAdvance(windowTitle()) + 120;
        moldura->resize(qMax(moldura->width(), largura), moldura->height());
        moldura->show();
    }
    if (!m_feito) {
        m_feito = true;
        // The work runs once the window is shown, not while it is being built.
        QTimer::singleShot(0, this, [this] { enviar(); });
    }
}

bool enderecoEnvioValido(const QString& endereco) {
    const QUrl url(endereco, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

void frmEnvioKVOWeb::enviar() {
    executarProtegido([] {
        const QString endereco = Settings::enderecoEnvio();
        // Only a secure web address is handed to the browser; anything else
        // in the settings file (a plain address, a program, a file) is not.
        if (!enderecoEnvioValido(endereco)) {
            msgBox(QStringLiteral("O endereço da página de envio informado no arquivo KVO.ini não é válido. Ele deve "
                                  "ser um endereço seguro, iniciado por \"https://\". Verifique a configuração."),
                   Icone::Exclamacao);
            return;
        }
        if (!Shell::abrir(QUrl(endereco, QUrl::StrictMode))) {
            // No browser took it: the user copies the address to one.
            Mensagem m{QStringLiteral("Não foi possível abrir a página para Transmissão do Arquivo da KVO: nenhum "
                                      "Navegador (Browser) de Internet pôde abri-la neste computador.\r\r"
                                      "Copie o endereço abaixo e abra-o no seu Navegador:\r\r") +
                           endereco,
                       Icone::Exclamacao, Botoes::Ok, QStringLiteral("Atenção")};
            m.textoSelecionavel = true;
            Servicos::mensagens().mostrar(m);
            return;
        }
        msgBox(QStringLiteral("A página para Tarnsmissão do Arquivo da KVO foi aberta no seu Navegador (Browser) de "
                              "Internet. Favor Verificar!"),
               Icone::Informacao, Botoes::Ok, QStringLiteral("Atenção"));
    });
    close();
}

}  // namespace kvo
