#pragma once
// Text of any character put into a box the ways a user does: typed one
// character at a time (a key whose text is the character, as a keyboard
// layout or a compose key gives it; the toolkit's keyClicks knows ASCII
// only), pasted with Ctrl+V, dropped from another program or committed by
// an input method.

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QString>
#include <QWidget>

namespace kvo::test {

enum class ModoEntrada { Digitar, Colar, Soltar, Compor };

inline const char* nomeModo(ModoEntrada m) {
    switch (m) {
    case ModoEntrada::Digitar: return "typed";
    case ModoEntrada::Colar: return "pasted";
    case ModoEntrada::Soltar: return "dropped";
    case ModoEntrada::Compor: return "input method";
    }
    return "";
}

// One key per character; both halves of a character beyond 16 bits (an
// emoji) come in one key.
inline void digitarTexto(QWidget* caixa, const QString& texto) {
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const qsizetype n = texto.at(i).isHighSurrogate() && i + 1 < texto.size() ? 2 : 1;
        const QString c = texto.mid(i, n);
        i += n - 1;
        const int tecla = c.at(0).unicode() < 0x80 ? c.at(0).toUpper().unicode() : int(Qt::Key_unknown);
        QKeyEvent aperta(QEvent::KeyPress, tecla, Qt::NoModifier, c);
        QApplication::sendEvent(caixa, &aperta);
        QKeyEvent solta(QEvent::KeyRelease, tecla, Qt::NoModifier, c);
        QApplication::sendEvent(caixa, &solta);
    }
}

inline void colarTexto(QWidget* caixa, const QString& texto) {
    QApplication::clipboard()->setText(texto);
    QKeyEvent aperta(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(caixa, &aperta);
    QKeyEvent solta(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(caixa, &solta);
}

// Dragged in and dropped at the box's top left corner (a multi-line box
// takes drops on its viewport). False when the box would not take the drag.
inline bool soltarTexto(QWidget* caixa, const QString& texto) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(caixa)) caixa = area->viewport();
    QMimeData dados;
    dados.setText(texto);
    const QPointF ponto(2, 2);
    QDragEnterEvent entra(ponto.toPoint(), Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(caixa, &entra);
    if (!entra.isAccepted()) return false;
    QDropEvent solta(ponto, Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(caixa, &solta);
    return true;
}

inline void comporTexto(QWidget* caixa, const QString& texto) {
    QInputMethodEvent compondo(texto, {});
    QApplication::sendEvent(caixa, &compondo);
    QInputMethodEvent fim;
    fim.setCommitString(texto);
    QApplication::sendEvent(caixa, &fim);
}

inline void entrarTexto(QWidget* caixa, ModoEntrada modo, const QString& texto) {
    switch (modo) {
    case ModoEntrada::Digitar: digitarTexto(caixa, texto); return;
    case ModoEntrada::Colar: colarTexto(caixa, texto); return;
    case ModoEntrada::Soltar: soltarTexto(caixa, texto); return;
    case ModoEntrada::Compor: comporTexto(caixa, texto); return;
    }
}

}  // namespace kvo::test
