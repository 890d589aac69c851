#pragma once
// The main window: menus, the five toolbar buttons and the status bar; every
// other window opens from here as a child of its MDI area. It keeps the
// menus in step with the windows that are open.

#include "core/ui/JanelaPrincipal.h"

#include <QMainWindow>
#include <QSet>

#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolButton;

namespace kvo {

class mdiKvoContribuinte : public QMainWindow, public JanelaPrincipal {
    Q_OBJECT

public:
    explicit mdiKvoContribuinte(QWidget* parent = nullptr);
    ~mdiKvoContribuinte() override;

    // The main window while it exists, else nullptr.
    static mdiKvoContribuinte* instancia();

    QWidget* comoWidget() override { return this; }
    // A window reports that it opened (editando true) or closed (false).
    void AtualizarMenuPrincipal(QObject* frm, bool editando) override;
    // "Verificar Pendências..." and its button on only while both the
    // editor and the delivery-file window are loaded.
    void HabilitarVerificarPendencias();

    QMdiArea* areaMdi() const { return m_mdi; }
    // Shows the child window of this name: brings it forward when it is
    // already loaded, otherwise builds it with `criar` and adds it to the
    // MDI area. Answers the window.
    QWidget* mostrarFilho(const QString& nome, const std::function<QWidget*()>& criar) override;

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void montarMenus();
    void montarBarraFerramentas();
    void montarBarraStatus();
    QAction* acao(const char* nome) const;
    QToolButton* botao(const char* nome) const;
    void definirEstadoEditor(bool editando);

    // Menu and button handlers.
    void fecharDeclaracao();
    void abrirCadastroContribuinte();
    void abrirRelatorios();
    void configurarImpressora();
    void verificarPendenciasMenu();
    void verificarPendenciasBotao();
    void abrirMenuDeclaracao();

    QMdiArea* m_mdi = nullptr;
    QLabel* m_aviso = nullptr;
    // Windows that reported opening and not yet closing (identity only).
    QSet<const QObject*> m_abertas;
};

}  // namespace kvo
