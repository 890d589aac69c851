/*
 * Builds and runs the "Observação" dialog on one declaration. Exibir reads the stored text into
 * the box and shows the dialog only when that read succeeded, keeping the key in m_chave for the
 * write. As the user types, the box is cut to kTamanhoObservacao characters. "Ok" writes the text
 * with gravarObservacao and stays open, "Limpar" clears only the box, and the button labelled
 * "Fechar" clears and rejects. ExibirObservacaoDeclaracao refuses while the editor is in context
 * "CONFIRMACAO".
 */
#include "declaration/ui/frmObservacaoDeclaracao.h"

#include "core/db/BancoDados.h"
#include "core/edit/ui/CaracteresArquivo.h"
#include "core/ui/BotoesDialogo.h"
#include "core/ui/TeclaAjuda.h"
#include "declaration/ObservacaoDeclaracao.h"
#include "declaration/ui/ControlesCompetencia.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"
#include "platform/Services.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kvo {

frmObservacaoDeclaracao::frmObservacaoDeclaracao(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmObservacaoDeclaracao"));
    setWindowTitle(QStringLiteral("Observação"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    definirTopicoAjuda(this, TopicoAjuda::Observacao);

    auto* principal = new QVBoxLayout(this);
    principal->setSizeConstraint(QLayout::SetFixedSize);
    auto* Label1 = new QLabel(QStringLiteral("Digite aqui observações referentes a esta declaração."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    principal->addWidget(Label1);
    txtObservacao = new QPlainTextEdit(this);
    txtObservacao->setObjectName(QStringLiteral("txtObservacao"));
    // Tab moves focus out of the box instead of typing a tab character.
    txtObservacao->setTabChangesFocus(true);
    txtObservacao->setFixedSize(420, 140);
    // One line of text that wraps: a line break never goes in.
    campoDeUmaLinha(txtObservacao);
    principal->addWidget(txtObservacao);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    QPushButton* cmdLimpar = botaoDialogo(this, botoes, "cmdLimpar", QStringLiteral("Limpar"));
    QPushButton* cmdFechar = botaoDialogo(this, botoes, "cmdFechar", QStringLiteral("Ok"));
    QPushButton* cmdAjuda = botaoDialogo(this, botoes, "cmdAjuda", QStringLiteral("Fechar"));
    principal->addLayout(botoes);

    // Runs on every change, a paste included; the cut inside blocks this signal so it does not run
    // again on its own change.
    connect(txtObservacao, &QPlainTextEdit::textChanged, this, [this] { limitarTexto(); });
    connect(cmdLimpar, &QPushButton::clicked, txtObservacao, &QPlainTextEdit::clear);
    connect(cmdFechar, &QPushButton::clicked, this, [this] { executarProtegido([this] { gravar(); }); });
    connect(cmdAjuda, &QPushButton::clicked, this, [this] { fechar(); });
}

void frmObservacaoDeclaracao::carregar(const ChaveDeclaracao& chave) {
    m_chave = chave;
    txtObservacao->setPlainText(lerObservacao(banco(), chave));
}

void frmObservacaoDeclaracao::Exibir(const ChaveDeclaracao& chave) {
    // When executarProtegido answers false the read failed, and the dialog is never shown.
    if (!executarProtegido([this, &chave] { carregar(chave); })) return;
    centralizarNaTela(this);
    Servicos::dialogos().executar(*this);
}

void frmObservacaoDeclaracao::limitarTexto() {
    // The box holds at most what the column holds: what goes past is dropped.
    const QString texto = txtObservacao->toPlainText();
    // Up to kTamanhoObservacao characters nothing changes; a paste that ends 10 characters over
    // keeps the first kTamanhoObservacao and drops those 10.
    if (texto.size() <= kTamanhoObservacao) return;
    // Blocks textChanged while the text is replaced, so the replacement does not call limitarTexto
    // again.
    const QSignalBlocker bloqueio(txtObservacao);
    txtObservacao->setPlainText(texto.left(kTamanhoObservacao));
    // Puts the cursor at the end, after the replacement, so typing goes on after the kept text.
    txtObservacao->moveCursor(QTextCursor::End);
}

void frmObservacaoDeclaracao::gravar() {
    // A false answer is reported as text too long; the dialog stays open in either case, so the
    // user can shorten the text and write again.
    if (!gravarObservacao(banco(), m_chave, txtObservacao->toPlainText()))
        msgBox(QStringLiteral("Impossível alterar. Texto da Observacao maior que o permitido."), Icone::Exclamacao);
}

void frmObservacaoDeclaracao::fechar() {
    // Clearing before reject discards what was typed; nothing is written on this path.
    txtObservacao->clear();
    reject();
}

void ExibirObservacaoDeclaracao(QWidget* editor, const QString& contextoEdicao, const ChaveDeclaracao& chave) {
    // While the editor waits for a confirmation only the message is shown, and no dialog is built.
    if (contextoEdicao == QLatin1String("CONFIRMACAO")) {
        msgBox(QStringLiteral("Confirme ou cancele a operação antes de incluir a observação da Declaração."),
               Icone::Exclamacao);
        return;
    }
    // Parented on the editor and kept on this call's stack, so the dialog lives only while it is
    // shown.
    frmObservacaoDeclaracao dialogo(editor);
    dialogo.Exibir(chave);
}

}  // namespace kvo
