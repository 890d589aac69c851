/*
 * Builds the fixed-size dialog that asks for the protocol number of the declaration being
 * rectified and writes the answer into the caller's string through a held reference. The box
 * starts with that string's value and takes at most 12 digits. "Ok" checks the text through
 * lerProtocolo before storing, while "Cancelar" rejects and leaves the string as it was.
 * ExibirNuProtocolo is the one-call entry, a dialog on its own stack shown modally over the
 * editor.
 */
#include "declaration/ui/frmNuProtocolo.h"

#include "core/edit/ui/FiltrosTeclas.h"
#include "core/ui/BotoesDialogo.h"
#include "declaration/ObservacaoDeclaracao.h"
#include "declaration/ui/ControlesCompetencia.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"
#include "platform/Services.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvo {

frmNuProtocolo::frmNuProtocolo(QString& FnuProtocoloAnterior, QWidget* editor)
    : QDialog(editor), m_protocolo(FnuProtocoloAnterior), m_editor(editor) {
    setObjectName(QStringLiteral("frmNuProtocolo"));
    setWindowTitle(QStringLiteral("É Declaração Retificadora?"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* principal = new QVBoxLayout(this);
    principal->setSizeConstraint(QLayout::SetFixedSize);
    auto* Label1 = new QLabel(QStringLiteral("Digite o número do protocolo de recebimento da declaração da "
                                             "competência que está sendo retificada."),
                              this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setFixedWidth(320);
    principal->addWidget(Label1);
    txtSenha = new QLineEdit(m_protocolo, this);
    txtSenha->setObjectName(QStringLiteral("txtSenha"));
    // The length limit and the digits-only filter together bound what lerProtocolo receives.
    txtSenha->setMaxLength(12);
    aceitarSoDigitos(txtSenha);
    principal->addWidget(txtSenha);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    QPushButton* cmdOk =
        botaoDialogo(this, botoes, "cmdOk", QStringLiteral("Ok"), QStringLiteral("Grava arquivo para envio"));
    QPushButton* cmdCancelar = botaoDialogo(this, botoes, "cmdCancelar", QStringLiteral("Cancelar"),
                                            QStringLiteral("Cancela a gravação do arquivo para envio"));
    principal->addLayout(botoes);

    connect(cmdOk, &QPushButton::clicked, this, [this] { executarProtegido([this] { confirmar(); }); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void frmNuProtocolo::Exibir() {
    centralizarSobre(this, m_editor);
    Servicos::dialogos().executar(*this);
}

void frmNuProtocolo::confirmar() {
    // No value means the text was not read as a number; otherwise the digits lerProtocolo returns
    // are what gets checked and stored.
    const std::optional<QString> numero = lerProtocolo(txtSenha->text());
    if (!numero) {
        msgBox(QStringLiteral("A informação digitada não é um número!"));
        return;
    }
    // The zero check compares the text lerProtocolo returned with "0".
    if (*numero == QLatin1String("0")) {
        msgBox(QStringLiteral("O número do protocolo não pode ser 0 (zero)!"));
        return;
    }
    // Only a number that passed both checks reaches the caller's variable; each refusal keeps the
    // dialog open and the variable unchanged.
    m_protocolo = *numero;
    accept();
}

void ExibirNuProtocolo(QString& FnuProtocoloAnterior, QWidget* editor) {
    // The dialog is destroyed when this returns, after "Ok" has written the reference.
    frmNuProtocolo dialogo(FnuProtocoloAnterior, editor);
    dialogo.Exibir();
}

}  // namespace kvo
