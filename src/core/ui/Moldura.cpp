/*
 * Sets up and closes the QMdiSubWindow frame that holds a window in the MDI area. The show-time
 * variants put the setup off with a zero-delay timer and use the caller's flag so that it runs
 * once per window.
 */
#include "core/ui/Moldura.h"

#include <QIcon>
#include <QMdiSubWindow>
#include <QTimer>
#include <QWidget>

namespace kvo {

void posicionarNaMoldura(QWidget* janela, const QIcon& icone) {
    auto* moldura = qobject_cast<QMdiSubWindow*>(janela->parentWidget());
    if (!moldura) return;
    // CustomizeWindowHint drops the default buttons and keeps only the hints listed, so the frame
    // has a title, a system menu and a close box, and no minimise or maximise box.
    moldura->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    moldura->setWindowIcon(icone);
    // adjustSize fits the frame to the window before the move places it at the area's top-left
    // corner.
    moldura->adjustSize();
    moldura->move(0, 0);
    moldura->show();
}

void posicionarNaMolduraAoMostrar(QWidget* janela, bool& posicionada) {
    if (posicionada) return;
    posicionada = true;
    // The frame is set up once the MDI area has shown it.
    QTimer::singleShot(0, janela, [janela] { posicionarNaMoldura(janela, janela->windowIcon()); });
}

void posicionarNaMolduraAoMostrar(QWidget* janela, bool& posicionada, const QIcon& icone) {
    if (posicionada) return;
    posicionada = true;
    // The icon is captured by value, because the caller's reference may be gone when the timer
    // fires. The window as the timer's context drops the call if the window is destroyed first.
    QTimer::singleShot(0, janela, [janela, icone] { posicionarNaMoldura(janela, icone); });
}

void fecharNaMoldura(QWidget* janela) {
    if (auto* moldura = qobject_cast<QMdiSubWindow*>(janela->parentWidget()))
        moldura->close();
    else
        janela->close();
}

}  // namespace kvo
