#include "core/ui/ControlesJanela.h"

#include <QWidget>

namespace kvo {

void HabilitarNavegacao(QWidget* janela, bool primeiro, bool anterior, bool proximo, bool ultimo) {
    const struct { const char* nome; bool habilitado; } botoes[] = {
        {"cmdPri", primeiro}, {"cmdAnt", anterior}, {"cmdProx", proximo}, {"cmdUlt", ultimo}};
    for (const auto& b : botoes)
        if (auto* w = janela->findChild<QWidget*>(QString::fromLatin1(b.nome))) w->setEnabled(b.habilitado);
}

void HabilitarControlesContainer(QWidget* janela, bool habilitado, QWidget* container) {
    if (!janela || !container) return;
    for (QWidget* w : container->findChildren<QWidget*>()) w->setEnabled(habilitado);
}

}  // namespace kvo
