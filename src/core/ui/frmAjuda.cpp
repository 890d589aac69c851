#include "core/ui/frmAjuda.h"

#include "core/ui/JanelaPrincipal.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QTimer>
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
    // Room for a page of text; fitted to the screen when shown.
    resize(780, 560);
}

void frmAjuda::mostrar(const QUrl& endereco) {
    m_documento->setSource(endereco);
    const bool nova = !isVisible();
    if (nova) caberNaTela();
    show();
    raise();
    activateWindow();
    // The frame the desktop gives the window is known once it shows: the
    // window is put inside the screen again with it.
    if (nova) QTimer::singleShot(0, this, [this] { caberNaTela(); });
}

void frmAjuda::caberNaTela() {
    const QWidget* dono = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen* tela = dono ? dono->screen() : screen();
    if (!tela) return;
    const QRect disponivel = tela->availableGeometry();
    // The frame around the contents: the real one once shown, else room for a title bar.
    const QRect moldura = frameGeometry();
    const QRect conteudo = geometry();
    const bool temMoldura = isVisible() && moldura != conteudo;
    const QMargins bordas = temMoldura ? QMargins(conteudo.left() - moldura.left(), conteudo.top() - moldura.top(),
                                                  moldura.right() - conteudo.right(),
                                                  moldura.bottom() - conteudo.bottom())
                                       : QMargins(4, 32, 4, 4);
    const QSize tamanho = (isVisible() ? size() : QSize(780, 560)).grownBy(bordas);
    const QRect lugar = posicaoNaTela(tamanho, dono ? dono->frameGeometry() : QRect(), disponivel);
    const QRect novo = lugar.marginsRemoved(bordas);
    if (novo.size() != size()) resize(novo.size());
    move(lugar.topLeft());
}

QRect posicaoNaTela(QSize tamanho, const QRect& dono, const QRect& disponivel) {
    tamanho = tamanho.boundedTo(disponivel.size());
    QRect r(QPoint(0, 0), tamanho);
    r.moveCenter(dono.isEmpty() ? disponivel.center() : dono.center());
    if (r.right() > disponivel.right()) r.moveRight(disponivel.right());
    if (r.bottom() > disponivel.bottom()) r.moveBottom(disponivel.bottom());
    if (r.left() < disponivel.left()) r.moveLeft(disponivel.left());
    if (r.top() < disponivel.top()) r.moveTop(disponivel.top());
    return r;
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
