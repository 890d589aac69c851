/*
 * Turns typed letters into a list code: digitar keeps the run of letters for one cell and times
 * it, and escolha matches a run to an item.
 */
#include "core/edit/EscolhaPorLetras.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace kvo {

std::optional<QString> EscolhaPorLetras::escolha(const QString& digitado) const {
    if (digitado.size() == 1)
        for (const LetraDoItem& l : m_letras)
            if (digitado.compare(l.letra, Qt::CaseInsensitive) == 0) return QString(l.codigo);
    for (const ItemCodigo& item : m_itens)
        if (QString::fromUtf8(item.legenda).startsWith(digitado, Qt::CaseInsensitive)) return QString(item.codigo);
    return std::nullopt;
}

std::optional<QString> EscolhaPorLetras::digitar(int linha, int coluna, QChar letra) {
    const int intervalo = QGuiApplication::styleHints()->keyboardInputInterval();
    // The run goes on only in the same cell, within the keyboard interval since the last letter,
    // and never after reiniciar has invalidated the timer.
    const bool seguida = linha == m_linha && coluna == m_coluna && m_desde.isValid() && m_desde.elapsed() <= intervalo;
    m_linha = linha;
    m_coluna = coluna;
    m_desde.start();
    if (seguida)
        if (const auto item = escolha(m_digitado + letra)) {
            m_digitado += letra;
            return item;
        }
    m_digitado = QString(letra);
    const auto item = escolha(m_digitado);
    // A run that matches nothing is dropped, so the next letter starts afresh.
    if (!item) m_digitado.clear();
    return item;
}

}  // namespace kvo
