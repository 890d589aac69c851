#include "core/ui/frmAjuda.h"

#include "core/ui/JanelaPrincipal.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace kvo {

namespace {
QPointer<frmAjuda>& janelaAberta() {
    static QPointer<frmAjuda> janela;
    return janela;
}
}  // namespace

frmAjuda::frmAjuda(QWidget* parent) : QWidget(parent, Qt::Window), m_documento(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("frmAjuda"));
    setWindowTitle(kTituloAplicacao + QStringLiteral(": Ajuda"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_documento->setObjectName(QStringLiteral("txtAjuda"));
    // The document links only to its own topics; nothing leaves the window.
    m_documento->setOpenExternalLinks(false);
    auto* camadas = new QVBoxLayout(this);
    camadas->setContentsMargins(0, 0, 0, 0);
    camadas->addWidget(m_documento);
    // Room for a page of text, well inside a 1366x768 screen.
    resize(780, 560);
}

void frmAjuda::mostrar(const QUrl& endereco) {
    m_documento->setSource(endereco);
    show();
    raise();
    activateWindow();
}

void mostrarAjudaNaJanela(const QUrl& endereco) {
    QWidget* dono = QApplication::activeModalWidget();
    if (!dono) dono = widgetJanelaPrincipal();
    QPointer<frmAjuda>& janela = janelaAberta();
    if (!janela) janela = new frmAjuda(dono);
    else if (janela->parentWidget() != dono) janela->setParent(dono, janela->windowFlags());
    janela->mostrar(endereco);
}

}  // namespace kvo
