/*
 * The first time it is shown, this window opens the configured upload address in the desktop's
 * browser, tells the user so in a box and closes itself. WA_DeleteOnClose then frees it.
 */
#include "core/ui/frmEnvioKVOWeb.h"

#include "platform/Messages.h"
#include "platform/Protegido.h"
#include "platform/Settings.h"
#include "platform/Shell.h"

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
    // m_feito keeps any later show event from opening the page a second time.
    if (!m_feito) {
        m_feito = true;
        // The work runs once the window is up, as its activation did.
        QTimer::singleShot(0, this, [this] { enviar(); });
    }
}

void frmEnvioKVOWeb::enviar() {
    executarProtegido([] {
        Shell::abrir(QUrl(Settings::enderecoEnvio()));
        msgBox(QStringLiteral("A página para Tarnsmissão do Arquivo da KVO foi aberta no seu Navegador (Browser) de "
                              "Internet. Favor Verificar!"),
               Icone::Informacao, Botoes::Ok, QStringLiteral("Atenção"));
    });
    // The window exists only to run this one action, so it closes straight after the protected
    // block.
    close();
}

}  // namespace kvo
