#include "app/frmContSenha.h"

#include "platform/Messages.h"
#include "platform/Services.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace kvo {

frmContSenha::frmContSenha(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmContSenha"));
    setWindowTitle(QStringLiteral("Usuário e Senha"));
    txtLogin = new QLineEdit(this);
    txtLogin->setObjectName(QStringLiteral("txtLogin"));
    txtSenha = new QLineEdit(this);
    txtSenha->setObjectName(QStringLiteral("txtSenha"));
    txtConfirmaSenha = new QLineEdit(this);
    txtConfirmaSenha->setObjectName(QStringLiteral("txtConfirmaSenha"));
    for (QLineEdit* s : {txtSenha, txtConfirmaSenha}) {
        s->setEchoMode(QLineEdit::Password);
        s->setMaxLength(6);
    }
    auto* cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setToolTip(QStringLiteral("Grava arquivo para envio"));
    cmdOk->setDefault(true);
    auto* cmdCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setToolTip(QStringLiteral("Cancela a gravação do arquivo para envio"));

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Login:"), txtLogin);
    form->addRow(QStringLiteral("Senha:"), txtSenha);
    form->addRow(QStringLiteral("Confirmar senha:"), txtConfirmaSenha);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(cmdOk);
    botoes->addWidget(cmdCancelar);
    form->addRow(botoes);

    connect(cmdOk, &QPushButton::clicked, this, [this] { confirmar(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cancelar(); });
}

void frmContSenha::Exibir(QString& PnmLogin, unsigned char& FbteStsSenha) {
    m_login = &PnmLogin;
    m_status = &FbteStsSenha;
    txtLogin->setText(PnmLogin);
    if (Servicos::dialogos().executar(*this) != QDialog::Accepted && m_status) *m_status = 0;
    esquecerSenha();
    m_login = nullptr;
    m_status = nullptr;
}

bool frmContSenha::recusar(QLineEdit* campo, const QString& texto) {
    msgBox(texto, Icone::Exclamacao);
    campo->setFocus();
    return false;
}

void frmContSenha::esquecerSenha() {
    txtSenha->clear();
    txtConfirmaSenha->clear();
}

void frmContSenha::confirmar() {
    if (txtLogin->text().isEmpty()) {
        recusar(txtLogin, QStringLiteral("Deve ser digitado um login!"));
        return;
    }
    if (txtSenha->text().isEmpty()) {
        recusar(txtSenha, QStringLiteral("Deve ser digitado uma senha!"));
        return;
    }
    if (txtConfirmaSenha->text().isEmpty()) {
        recusar(txtConfirmaSenha, QStringLiteral("A senha deve ser confirmada!"));
        return;
    }
    if (txtSenha->text().size() < 6) {
        recusar(txtSenha, QStringLiteral("A senha deve ter no mínimo 6 caracteres!"));
        return;
    }
    if (txtConfirmaSenha->text() != txtSenha->text()) {
        recusar(txtConfirmaSenha,
                QStringLiteral("A senha digitada em 'Confirmar senha' não confere com a 'senha' informada!"));
        return;
    }
    if (m_login) *m_login = txtLogin->text();
    if (m_status) *m_status = 1;
    esquecerSenha();
    accept();
}

void frmContSenha::cancelar() {
    if (m_status) *m_status = 0;
    esquecerSenha();
    reject();
}

}  // namespace kvo
