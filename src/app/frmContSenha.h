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
    // Shows the dialog modal with the caller's login in its box; on "Ok"
    // with valid entries puts the login typed back into PnmLogin and sets the
    // caller's byte to 1, on "Cancelar" sets the byte to 0. The password is
    // never kept.
    void Exibir(QString& PnmLogin, unsigned char& FbteStsSenha);

private:
    void confirmar();
    void cancelar();
    bool recusar(QLineEdit* campo, const QString& texto);
    void esquecerSenha();

    QLineEdit* txtLogin;
    QLineEdit* txtSenha;
    QLineEdit* txtConfirmaSenha;
    QString* m_login = nullptr;
    unsigned char* m_status = nullptr;
};

}  // namespace kvo
