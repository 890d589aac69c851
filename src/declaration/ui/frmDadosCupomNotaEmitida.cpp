/*
 * A modal dialog for the three cupom numbers of an issued invoice. Exibir stores the caller's
 * context and resets the cancel flag. Carregar clears the boxes and, for an existing note, fills
 * them, and then the dialog runs modally. OK checks that each box is filled and numeric, writes
 * the three numbers and accepts only when the write succeeds. Cancel sets m_cancelado, which
 * Exibir acts on after the dialog closes by calling the caller's CancelarOperacao.
 */
#include "declaration/ui/frmDadosCupomNotaEmitida.h"

#include "core/sessao/Ajuda.h"
#include "core/db/BancoDados.h"
#include "core/db/ErrosBanco.h"
#include "core/edit/ui/FiltrosTeclas.h"
#include "core/rules/NumeroInteiro.h"
#include "core/ui/BotoesDialogo.h"
#include "core/ui/TeclaAjuda.h"
#include "declaration/ui/ControlesCompetencia.h"
#include "documents/DadosCupomNotaEmitida.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"
#include "platform/Services.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace kvo {

frmDadosCupomNotaEmitida::frmDadosCupomNotaEmitida(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDadosCupomNotaEmitida"));
    setWindowTitle(QStringLiteral("Dados Cupom Fiscal"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* principal = new QVBoxLayout(this);
    // A fixed-size constraint keeps the dialog at the layout's size, so it cannot be resized.
    principal->setSizeConstraint(QLayout::SetFixedSize);
    auto* campos = new QGridLayout;
    auto caixa = [&](int linha, const char* nome, const QString& rotulo) {
        auto* l = new QLabel(rotulo, this);
        auto* t = new QLineEdit(this);
        t->setObjectName(QString::fromLatin1(nome));
        t->setAlignment(Qt::AlignRight);
        // At most 14 characters, and digits only through aceitarSoDigitos, so no sign can be
        // typed.
        t->setMaxLength(14);
        t->setFixedWidth(140);
        aceitarSoDigitos(t);
        l->setBuddy(t);
        campos->addWidget(l, linha, 0);
        campos->addWidget(t, linha, 1);
        return t;
    };
    txtnuMaquina = caixa(0, "txtnuMaquina", QStringLiteral("Nº Máquina:"));
    txtNuContadorZ = caixa(1, "txtNuContadorZ", QStringLiteral("Nº Contador Z:"));
    txtnuCupomFiscal = caixa(2, "txtnuCupomFiscal", QStringLiteral("Nº Cupom Fiscal:"));
    principal->addLayout(campos);

    auto* botoes = new QHBoxLayout;
    // This tooltip text is only a prefix; Carregar adds the window title to it.
    QPushButton* ok = botaoDialogo(this, botoes, "cmdOK", QStringLiteral("OK"), QStringLiteral("Fecha a tela de "));
    QPushButton* cancelar =
        botaoDialogo(this, botoes, "cmdCancelar", QStringLiteral("Cancelar"), QStringLiteral("Cancela operação"));
    QPushButton* ajuda =
        botaoDialogo(this, botoes, "cmdAjuda", QStringLiteral("Ajuda"), QStringLiteral("Abre o arquivo de Ajuda"));
    principal->addLayout(botoes);
    connect(ok, &QPushButton::clicked, this, [this] { executarProtegido([this] { cmdOK_Click(); }); });
    connect(cancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    definirTopicoAjuda(ajuda, TopicoAjuda::DadosNotaEmitida);
    connect(ajuda, &QPushButton::clicked, this, [this] { executarProtegido([this] { cmdAjuda_Click(); }); });
}

void frmDadosCupomNotaEmitida::Exibir(const JanelaChamadora& PFormChamador, const QString& PstSituacaoNotaFiscal,
                                      bool PstInsercao, qint64 PsqNotaFiscal, int PnuMes, int PnuAno,
                                      qint64 PnuServico) {
    m_chamador = PFormChamador;
    m_situacao = PstSituacaoNotaFiscal;
    m_insercao = PstInsercao;
    m_sqNotaFiscal = PsqNotaFiscal;
    m_mes = PnuMes;
    m_ano = PnuAno;
    m_servico = PnuServico;
    // The flag is reset on every showing, so a cancel from an earlier showing does not call the
    // caller's cancel again.
    m_cancelado = false;
    Carregar();
    centralizarSobre(this, m_chamador.janela);
    Servicos::dialogos().executar(*this);
    // The caller's own cancel runs once the dialog is gone.
    if (m_cancelado && m_chamador.CancelarOperacao) m_chamador.CancelarOperacao();
}

void frmDadosCupomNotaEmitida::Carregar() {
    // The caller's writer had set the wait cursor.
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    findChild<QPushButton*>(QStringLiteral("cmdOK"))
        ->setToolTip(QStringLiteral("Fecha a tela de ") + QLatin1Char(' ') + windowTitle());
    for (QLineEdit* t : {txtnuMaquina, txtNuContadorZ, txtnuCupomFiscal}) t->clear();
    // When inserting, the boxes stay empty and nothing is read.
    if (m_insercao) return;
    executarProtegido([this] {
        const auto dados = lerDadosCupomNota(banco(), m_sqNotaFiscal);
        // With no stored data for the note, the boxes stay empty.
        if (!dados) return;
        txtnuMaquina->setText(numero_inteiro::texto(dados->nuMaquina));
        txtNuContadorZ->setText(numero_inteiro::texto(dados->nuContadorZ));
        txtnuCupomFiscal->setText(numero_inteiro::texto(dados->nuCupomFiscal));
    });
}

void frmDadosCupomNotaEmitida::cmdOK_Click() {
    struct Caixa {
        QLineEdit* caixa;
        const char* rotulo;
        QString obrigatoria;
    };
    const Caixa caixas[] = {
        {txtnuMaquina, "Nº Máquina", QStringLiteral("Campo Nº Máquina é de preenchimento obrigatório.")},
        {txtNuContadorZ, "Nº Contador Z", QStringLiteral("Campo Nº Contador Z é de preenchimento obrigatório.")},
        {txtnuCupomFiscal, "Nº Cupom Fiscal", QStringLiteral("Campo Nº Cupom Fiscal é de preenchimento obrigatório.")},
    };
    // Boxes are checked in order Máquina, Contador Z, Cupom; the first empty one gets the message
    // and focus, and the rest are not checked.
    for (const Caixa& c : caixas) {
        if (c.caixa->text().trimmed().isEmpty()) {
            msgBox(c.obrigatoria, Icone::Informacao);
            c.caixa->setFocus();
            return;
        }
    }
    qint64 numeros[3] = {};
    // Every box is parsed before anything is written; the first unreadable one is named and
    // focused.
    for (int i = 0; i < 3; ++i) {
        // Typed digits, or a stored number shown as it is (the box takes no sign).
        const auto numero = numero_inteiro::lerTexto(caixas[i].caixa->text());
        if (!numero) {
            msgBox(QStringLiteral("Formato de número incorreto no campo ") + QString::fromUtf8(caixas[i].rotulo) +
                       QStringLiteral("."),
                   Icone::Exclamacao);
            caixas[i].caixa->setFocus();
            return;
        }
        numeros[i] = *numero;
    }
    try {
        // False means the note is gone; the dialog stays open and nothing is stored.
        if (!gravarDadosCupomNota(banco(), m_sqNotaFiscal, numeros[0], numeros[1], numeros[2])) {
            msgBox(QStringLiteral("A nota fiscal não existe mais. Os dados do cupom não foram gravados."),
                   Icone::Exclamacao);
            return;
        }
    } catch (const DbError& e) {
        // Nothing written; the dialog stays open with what was typed.
        ExibirErrosBanco(e.errors());
        return;
    }
    // Accept is reached only after a successful write.
    accept();
}

void frmDadosCupomNotaEmitida::cmdCancelar_Click() {
    // Only this button sets the flag; closing from the title bar rejects without it, so the
    // caller's CancelarOperacao does not run then.
    m_cancelado = true;
    reject();
}

void frmDadosCupomNotaEmitida::cmdAjuda_Click() { ExibirAjuda(TopicoAjuda::DadosNotaEmitida); }

}  // namespace kvo
