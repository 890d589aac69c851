/*
 * Window helpers with no shared state: they build labels, show a warning box, bring a window or
 * its MDI frame to the front, and enable navigation buttons found by object name.
 */
#include "core/ui/ControlesJanela.h"

#include "platform/Messages.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace kvo {

QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto, bool negrito) {
    auto* l = new QLabel(texto, pai);
    if (nome) l->setObjectName(QString::fromLatin1(nome));
    if (negrito) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto, const QRect& lugar, bool negrito,
               Qt::Alignment alinhamento) {
    // The placed overload builds on the plain one and then sets the geometry and alignment.
    QLabel* l = rotulo(pai, nome, texto, negrito);
    l->setGeometry(lugar);
    l->setAlignment(alinhamento);
    return l;
}

void aviso(const QString& texto) { msgBox(texto, Icone::Exclamacao); }

void trazerParaFrente(QWidget& janela, QWidget* controle) {
    // A window hosted in an MDI area has a QMdiSubWindow as its parent, so that frame, not the
    // window, is shown, raised and made the area's active sub-window.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(janela.parentWidget())) {
        sub->show();
        sub->raise();
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
    } else {
        janela.raise();
        janela.activateWindow();
    }
    // Focus moves only when no widget has it or it lies outside the window, so a control the user
    // already focused inside the window keeps it.
    QWidget* foco = QApplication::focusWidget();
    if (controle && controle->isVisible() && (!foco || !janela.isAncestorOf(foco)))
        controle->setFocus(Qt::OtherFocusReason);
}

void HabilitarNavegacao(QWidget* janela, bool primeiro, bool anterior, bool proximo, bool ultimo) {
    const struct { const char* nome; bool habilitado; } botoes[] = {
        {"cmdPri", primeiro}, {"cmdAnt", anterior}, {"cmdProx", proximo}, {"cmdUlt", ultimo}};
    // Buttons are looked up by name each time, so a window may lack any of the four.
    for (const auto& b : botoes)
        if (auto* w = janela->findChild<QWidget*>(QString::fromLatin1(b.nome))) w->setEnabled(b.habilitado);
}

}  // namespace kvo
