#pragma once
// The login dialog of the delivery file: it asks a login and a confirmed
// password and tells its caller whether both were given.

#include <QDialog>

class QLineEdit;

namespace kvo {

class frmContSenha : public QDialog {
    Q_OBJECT
public:
    explicit frmContSenha(QWidget* parent = nullptr);
    // Shows the dialog modal; on "Ok" with valid entries sets the caller's
    // byte to 1, on "Cancelar" to 0.
    void Exibir(unsigned char& FbteStsSenha);

private:
    void confirmar();
    void cancelar();
    bool recusar(QLineEdit* campo, const QString& texto);
    void esquecerSenha();

    QLineEdit* txtLogin;
    QLineEdit* txtSenha;
    QLineEdit* txtConfirmaSenha;
    unsigned char* m_status = nullptr;
};

}  // namespace kvo
