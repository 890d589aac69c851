#pragma once
// Opens the finance department's sending page in the default browser, tells
// the user, and closes itself: each "Enviar Declaração" opens the page once.

#include <QWidget>

namespace kvo {

// Whether the sending page's address from the settings may be opened: an
// https address with a host.
bool enderecoEnvioValido(const QString& endereco);

class frmEnvioKVOWeb : public QWidget {
    Q_OBJECT
public:
    explicit frmEnvioKVOWeb(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void enviar();
    bool m_feito = false;
};

}  // namespace kvo
