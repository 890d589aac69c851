#include "core/ui/TeclaAjuda.h"

#include "platform/Protegido.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVariant>

#include <optional>

namespace kvo {

namespace {

constexpr const char* kPropriedadeTopico = "topicoAjuda";
// The topic of the main window's "Tópicos": help on the program as a whole.
constexpr TopicoAjuda kTopicoGeral = TopicoAjuda::Topicos;

std::optional<TopicoAjuda> topicoDeclarado(const QWidget* w) {
    const QVariant v = w->property(kPropriedadeTopico);
    if (!v.isValid()) return std::nullopt;
    return static_cast<TopicoAjuda>(v.toInt());
}

// A window of its own: a top-level window other than a drop-down, a menu or
// a tip (those belong to the control that opened them), or a window in the
// main window's work area.
bool ehJanela(const QWidget* w) {
    if (w->isWindow()) {
        const Qt::WindowType tipo = w->windowType();
        return tipo != Qt::Popup && tipo != Qt::ToolTip;
    }
    return qobject_cast<const QMdiSubWindow*>(w->parentWidget()) != nullptr;
}

const QWidget* janelaDe(const QWidget* w) {
    while (w && !ehJanela(w)) w = w->parentWidget();
    return w;
}

class TeclaAjuda : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override {
        // The key reaches the window system's window first and then the
        // widget with the focus: it is taken at the widget, once.
        if (evento->type() != QEvent::KeyPress || !alvo->isWidgetType()) return false;
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->key() != Qt::Key_F1 || (tecla->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        // Holding the key down opens the help once.
        if (tecla->isAutoRepeat()) return true;
        const TopicoAjuda topico = topicoAjudaEmFoco(static_cast<QWidget*>(alvo));
        executarProtegido([topico] { ExibirAjuda(topico); });
        return true;
    }
};

}  // namespace

void definirTopicoAjuda(QWidget* controle, TopicoAjuda topico) {
    controle->setProperty(kPropriedadeTopico, static_cast<int>(topico));
}

TopicoAjuda topicoAjudaEmFoco(const QWidget* foco) {
    // The frame of a window in the work area stands for the window it holds.
    if (const auto* moldura = qobject_cast<const QMdiSubWindow*>(foco); moldura && moldura->widget())
        foco = moldura->widget();
    const QWidget* w = foco;
    for (; w; w = w->parentWidget()) {
        if (const auto topico = topicoDeclarado(w)) return *topico;
        if (ehJanela(w)) break;
    }
    if (!w) return kTopicoGeral;
    // The window's own "Ajuda", not one of a window it holds.
    for (const QAbstractButton* ajuda : w->findChildren<QAbstractButton*>(QStringLiteral("cmdAjuda")))
        if (janelaDe(ajuda) == w)
            if (const auto topico = topicoDeclarado(ajuda)) return *topico;
    return kTopicoGeral;
}

void instalarTeclaAjuda() {
    static QPointer<TeclaAjuda> instalada;
    if (instalada || !qApp) return;
    instalada = new TeclaAjuda(qApp);
    qApp->installEventFilter(instalada);
}

}  // namespace kvo
