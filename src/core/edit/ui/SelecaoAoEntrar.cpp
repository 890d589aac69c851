#include "core/edit/ui/SelecaoAoEntrar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace kvo {

namespace {

// Set on a box whose window lost the activation while the box had the
// focus (a message box, another program): the focus that comes back with
// the window returns to where the user was.
constexpr const char* kFocoInterrompido = "kvoFocoInterrompido";

// The text that entering `alvo` selects: the box itself or the text of an
// editable list; none for a read-only box, a grid cell's editor or any other
// widget.
QLineEdit* caixaDe(QObject* alvo) {
    auto* w = qobject_cast<QWidget*>(alvo);
    if (!w) return nullptr;
    auto* caixa = qobject_cast<QLineEdit*>(w);
    if (!caixa) {
        auto* lista = qobject_cast<QComboBox*>(w);
        caixa = lista && lista->isEditable() ? lista->lineEdit() : nullptr;
    }
    if (!caixa || caixa->isReadOnly()) return nullptr;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p)) return nullptr;
    return caixa;
}

// The focus reasons of the user's own moves into a box; any other (the
// program's setFocus, a window opening on the box) is the program's.
bool entradaDoUsuario(Qt::FocusReason motivo) {
    return motivo == Qt::MouseFocusReason || motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason ||
           motivo == Qt::ShortcutFocusReason;
}

bool teclaModificadora(int tecla) {
    return tecla == Qt::Key_Shift || tecla == Qt::Key_Control || tecla == Qt::Key_Alt || tecla == Qt::Key_Meta ||
           tecla == Qt::Key_AltGr;
}

class SelecaoAoEntrar : public QObject {
public:
    using QObject::QObject;

    // The program left `caixa` entered, its whole text selected: the user's
    // first click in it is taken as entering it.
    void entradaDoPrograma(QLineEdit* caixa) { m_doPrograma = caixa; }

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override {
        switch (evento->type()) {
        case QEvent::FocusIn:
            return entrar(alvo, static_cast<QFocusEvent*>(evento));
        case QEvent::FocusOut:
            sair(alvo, static_cast<QFocusEvent*>(evento));
            return false;
        case QEvent::MouseButtonPress:
            pressionar(alvo);
            return false;
        case QEvent::MouseButtonRelease:
            return soltar(alvo, static_cast<QMouseEvent*>(evento));
        case QEvent::KeyPress:
            m_clicada = nullptr;
            if (!teclaModificadora(static_cast<QKeyEvent*>(evento)->key()) && caixaDe(alvo) == m_doPrograma)
                m_doPrograma = nullptr;
            return false;
        default:
            return false;
        }
    }

private:
    bool entregando(QObject* alvo) const {
        return std::find(m_entregando.begin(), m_entregando.end(), alvo) != m_entregando.end();
    }

    // Hands the event to the receiver (its own filters and handler) now, so
    // what follows sees the box as its entry left it.
    void entregar(QObject* alvo, QEvent* evento) {
        m_entregando.push_back(alvo);
        QCoreApplication::sendEvent(alvo, evento);
        m_entregando.pop_back();
    }

    bool entrar(QObject* alvo, QFocusEvent* evento) {
        if (entregando(alvo)) return false;
        QLineEdit* caixa = caixaDe(alvo);
        if (!caixa) return false;
        const Qt::FocusReason motivo = evento->reason();
        if (motivo == Qt::PopupFocusReason || motivo == Qt::MenuBarFocusReason) return false;
        if (motivo == Qt::ActiveWindowFocusReason && caixa->property(kFocoInterrompido).toBool()) {
            caixa->setProperty(kFocoInterrompido, QVariant());
            return false;
        }
        QPointer<QLineEdit> guarda = caixa;
        QWidget* antes = QApplication::focusWidget();
        entregar(alvo, evento);
        // The box's own entry may have sent the focus elsewhere.
        if (!guarda || QApplication::focusWidget() != antes) return true;
        guarda->selectAll();
        m_clicada = motivo == Qt::MouseFocusReason ? guarda.data() : nullptr;
        m_doPrograma = entradaDoUsuario(motivo) ? nullptr : guarda.data();
        return true;
    }

    void sair(QObject* alvo, QFocusEvent* evento) {
        QLineEdit* caixa = caixaDe(alvo);
        if (!caixa) return;
        if (caixa == m_clicada) m_clicada = nullptr;
        // A menu or another window over the box leaves it as it was.
        const Qt::FocusReason motivo = evento->reason();
        if (caixa == m_doPrograma && motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
            m_doPrograma = nullptr;
        if (motivo == Qt::ActiveWindowFocusReason) caixa->setProperty(kFocoInterrompido, true);
        else caixa->setProperty(kFocoInterrompido, QVariant());
    }

    // A press in the box the program entered, still wholly selected, enters
    // it as a click from outside would: its release selects the text again.
    // A press elsewhere ends the click that entered a box.
    void pressionar(QObject* alvo) {
        if (m_doPrograma && alvo == m_doPrograma.data()) {
            if (m_doPrograma->hasFocus() && !m_doPrograma->text().isEmpty() &&
                m_doPrograma->selectedText() == m_doPrograma->text())
                m_clicada = m_doPrograma;
            m_doPrograma = nullptr;
            return;
        }
        if (alvo != m_clicada) m_clicada = nullptr;
    }

    // The release of the click that entered the box: the press placed the
    // caret, so the whole text is selected again, unless the user dragged
    // over part of it.
    bool soltar(QObject* alvo, QMouseEvent* evento) {
        if (!m_clicada || alvo != m_clicada) return false;
        QPointer<QLineEdit> caixa = m_clicada;
        m_clicada = nullptr;
        if (evento->button() != Qt::LeftButton) return false;
        entregar(alvo, evento);
        if (caixa && caixa->hasFocus() && !caixa->hasSelectedText()) caixa->selectAll();
        return true;
    }

    std::vector<QObject*> m_entregando;
    QPointer<QLineEdit> m_clicada;
    // The box the program entered (gave it the focus, or selected its text
    // after writing a record into it) and the user has neither clicked nor
    // typed in since.
    QPointer<QLineEdit> m_doPrograma;
};

QPointer<SelecaoAoEntrar> instalada;

}  // namespace

void selecionarCaixaFocada(const QWidget* janela) {
    QWidget* foco = QApplication::focusWidget();
    if (!foco || !janela->isAncestorOf(foco)) return;
    QLineEdit* caixa = caixaDe(foco);
    if (!caixa) return;
    caixa->selectAll();
    if (instalada) instalada->entradaDoPrograma(caixa);
}

void instalarSelecaoAoEntrar() {
    if (instalada || !qApp) return;
    instalada = new SelecaoAoEntrar(qApp);
    qApp->installEventFilter(instalada);
}

}  // namespace kvo
