#pragma once
// The help key: F1 opens the help at the topic of the control that has the
// focus, else at the topic of its window, else at the general topic, the one
// of the main window's "Tópicos". It goes the way of every "Ajuda" button
// (`ExibirAjuda`): the desktop's viewer, or the program's help window where
// the desktop has none.
//
// A control declares its topic with `definirTopicoAjuda`; a window's topic
// is the one of its "Ajuda" button (`cmdAjuda`), so each window declares it
// there, once, and again where its topic changes (the editor's areas, the
// deduction map's tabs).
//
// One filter on the application does it for every window, modal dialogs
// included.

#include "core/sessao/Ajuda.h"

class QWidget;

namespace kvo {

// The help topic of the control: what F1 opens while it, or a control inside
// it, has the focus. On a window's "Ajuda" button it is the window's topic.
void definirTopicoAjuda(QWidget* controle, TopicoAjuda topico);

// The topic F1 opens with the focus on `foco`: the first topic declared on
// it or on the widgets that hold it, up to its window; else the topic of
// that window's "Ajuda" button; else `TopicoAjuda::Topicos`. A list's
// drop-down or a menu counts as part of the window of the control that
// opened it; a window in the main window's work area is a window of its own.
TopicoAjuda topicoAjudaEmFoco(const QWidget* foco);

// Installs the filter on the running application once (further calls do
// nothing).
void instalarTeclaAjuda();

}  // namespace kvo
