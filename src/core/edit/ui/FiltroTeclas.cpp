/*
 * An event filter that drops a key press whenever the caller's code filter returns zero for it;
 * each filter object is a child of the box it watches.
 */
#include "core/edit/ui/FiltroTeclas.h"

#include <QKeyEvent>
#include <QWidget>

namespace kvo {

FiltroTeclas::FiltroTeclas(QObject* pai, std::function<int(int)> filtro) : QObject(pai), m_filtro(std::move(filtro)) {}

void FiltroTeclas::instalar(QWidget* caixa, std::function<int(int)> filtro) {
    caixa->installEventFilter(new FiltroTeclas(caixa, std::move(filtro)));
}

bool FiltroTeclas::eventFilter(QObject* alvo, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        int codigo = 0;
        // Backspace goes to the filter as code 8; a key with no text gets 0 and is never dropped
        // here.
        if (tecla->key() == Qt::Key_Backspace)
            codigo = 8;
        else if (!tecla->text().isEmpty())
            codigo = tecla->text().at(0).unicode();
        if (codigo != 0 && m_filtro(codigo) == 0) return true;
    }
    return QObject::eventFilter(alvo, evento);
}

}  // namespace kvo
