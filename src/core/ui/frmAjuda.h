#pragma once
// The program's own help window: the help document, read-only, at the topic
// asked for. It stands in for the desktop's viewer where the desktop has
// none; one window serves every request.

#include <QWidget>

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
    QTextBrowser* m_documento;
};

// Shows the help at the address in the help window, opened or reused. It
// stands over the modal dialog in front, when there is one (a window outside
// that dialog could not be scrolled while it is open), else over the main
// window, and closes with it.
void mostrarAjudaNaJanela(const QUrl& endereco);

}  // namespace kvo
