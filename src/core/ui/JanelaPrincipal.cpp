/*
 * Holds the one main-window instance in a function-local static pointer. tornarInstancia sets it,
 * and the destructor clears it only while it still points to this object. The free functions
 * forward to it, or do nothing when there is none.
 */
#include "core/ui/JanelaPrincipal.h"

namespace kvo {

namespace {
JanelaPrincipal*& atual() {
    static JanelaPrincipal* janela = nullptr;
    return janela;
}
}  // namespace

JanelaPrincipal* JanelaPrincipal::instancia() { return atual(); }

JanelaPrincipal::~JanelaPrincipal() {
    if (atual() == this) atual() = nullptr;
}

void JanelaPrincipal::tornarInstancia() { atual() = this; }

void AtualizarMenuPrincipal(QObject* frm, bool editando) {
    if (JanelaPrincipal* janela = JanelaPrincipal::instancia()) janela->AtualizarMenuPrincipal(frm, editando);
}

QWidget* widgetJanelaPrincipal() {
    JanelaPrincipal* janela = JanelaPrincipal::instancia();
    return janela ? janela->comoWidget() : nullptr;
}

}  // namespace kvo
