#pragma once
// The program's own help window: the help document, read-only, at the topic
// asked for. It stands in for the desktop's viewer where the desktop has
// none; one window serves every request.

#include <QWidget>

#include <QRect>
#include <QSize>

class QTextBrowser;
class QUrl;

namespace kvo {

class frmAjuda : public QWidget {
    Q_OBJECT

public:
    explicit frmAjuda(QWidget* parent = nullptr);

    // Shows the document of the address at the address's anchor, and brings
    // the window forward.
    void mostrar(const QUrl& endereco);
    QTextBrowser* documento() const { return m_documento; }

private:
    // Inside the free part of its owner's screen, centred over the owner,
    // no larger than that part (the frame the desktop gives it included).
    void caberNaTela();

    QTextBrowser* m_documento;
};

// Where a window of `tamanho` (its frame included) stands on a screen whose
// free part (without panels) is `disponivel`: centred over `dono` (its
// owner's frame; empty for none: the screen's centre), no larger than the
// free part and wholly inside it.
QRect posicaoNaTela(QSize tamanho, const QRect& dono, const QRect& disponivel);

// Shows the help at the address in the help window, opened or reused. It
// stands over the modal dialog in front, when there is one (a window outside
// that dialog could not be scrolled while it is open), else over the main
// window, and closes with it.
void mostrarAjudaNaJanela(const QUrl& endereco);

}  // namespace kvo
