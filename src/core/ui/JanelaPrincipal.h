#pragma once
// What the windows of the subsystems need of the main window: the work area
// they open in, the menu state they report to, and a parent for their
// dialogs. The main window implements it and stands as the instance while it
// exists; no subsystem includes the main window itself.

#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace kvo {

class JanelaPrincipal {
public:
    // The main window while it exists, else nullptr.
    static JanelaPrincipal* instancia();

    // The main window as a widget: the parent of dialogs, and where its
    // toolbar buttons are found by name.
    virtual QWidget* comoWidget() = 0;
    // Shows the child window of this name in the work area: brings it
    // forward when it is already loaded, otherwise builds it with `criar`
    // and adds it. Answers the window.
    virtual QWidget* mostrarFilho(const QString& nome, const std::function<QWidget*()>& criar) = 0;
    // A window reports that it opened (editando true) or closed (false).
    virtual void AtualizarMenuPrincipal(QObject* frm, bool editando) = 0;

    JanelaPrincipal(const JanelaPrincipal&) = delete;
    JanelaPrincipal& operator=(const JanelaPrincipal&) = delete;

protected:
    JanelaPrincipal() = default;
    virtual ~JanelaPrincipal();
    // The implementer becomes the instance once built; its destructor (this
    // class's) gives the place up.
    void tornarInstancia();
};

// Forwards to the main window when there is one; otherwise does nothing.
void AtualizarMenuPrincipal(QObject* frm, bool editando);
// The main window as a widget; nullptr when there is none.
QWidget* widgetJanelaPrincipal();

}  // namespace kvo
