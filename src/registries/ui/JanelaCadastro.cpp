/*
 * Implements the shared registry window. montar builds the toolbar, the data frame and the footer
 * and ties each button to a handler, and Carregar opens the recordset and shows its first record.
 * The handlers change m_inserindo and m_contexto, write or delete through the derived hooks,
 * re-query m_rs and redraw through ExibirRegistroAtual. The state they share is the recordset
 * m_rs, the context m_contexto that decides which buttons are enabled, and m_carregando, which
 * keeps fills made by the program from counting as the user's edits. Most handlers run inside
 * executarProtegido.
 */
#include "registries/ui/JanelaCadastro.h"

#include "core/rules/TiposPessoa.h"
#include "core/sessao/Ajuda.h"
#include "core/db/BancoDados.h"
#include "core/db/ContagemRegistros.h"
#include "core/edit/ui/SelecaoAoEntrar.h"
#include "core/rules/Documentos.h"
#include "core/sessao/Formularios.h"
#include "core/ui/ControlesJanela.h"
#include "registries/LegendasPessoa.h"
#include "core/ui/IconesBarra.h"
#include "core/ui/Moldura.h"
#include "core/ui/JanelaPrincipal.h"
#include "core/ui/TeclaAjuda.h"
#include "platform/Messages.h"
#include "registries/ui/IconesCadastro.h"
#include "platform/Protegido.h"
#include "platform/WaitCursor.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kvo {

namespace {

// Puts the focus in the first box to type in, in the window's tab order
// (the person-type options before it are left as chosen).
void focarPrimeiraCaixa(QWidget* janela, QWidget* dados) {
    // Walks the focus chain from the control after the window until it comes back round to the
    // window, so the first match is the first in tab order.
    for (QWidget* w = janela->nextInFocusChain(); w && w != janela; w = w->nextInFocusChain()) {
        // Controls outside the data frame, disabled, hidden or not reachable by Tab are passed
        // over; the person-type radio buttons also fail the test below and are skipped.
        if (!dados->isAncestorOf(w) || !w->isEnabled() || !w->isVisibleTo(janela) || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        auto* caixa = qobject_cast<QLineEdit*>(w);
        // A read-only line edit is not a box to type in; any combo counts.
        if ((caixa && !caixa->isReadOnly()) || qobject_cast<QComboBox*>(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// A frame keeps the height it has with its caption when the caption goes,
// so the window does not change size when a caption comes back.
void reservarLegenda(QGroupBox* frame) {
    // This runs before the caption is cleared, so the minimum size hint still includes the
    // caption's height; std::max keeps any larger minimum set earlier.
    if (frame && !frame->title().isEmpty())
        frame->setMinimumHeight(std::max(frame->minimumHeight(), frame->minimumSizeHint().height()));
}

}  // namespace

// montar runs here, before the derived constructor, because the derived window lays its controls
// inside the m_fraDados that montar creates.
JanelaCadastro::JanelaCadastro(const Configuracao& config, QWidget* parent) : QWidget(parent), m_config(config) {
    setObjectName(config.nome);
    setWindowTitle(config.legenda);
    setWindowIcon(icones::programa());
    montar();
    registrarFormulario(this);
}

// m_menuAvisado is set in Carregar and cleared in closeEvent, so the menu hears false once, either
// from the close or from here.
JanelaCadastro::~JanelaCadastro() {
    // A window destroyed without closing (the program ending) still leaves
    // the menu state.
    if (m_menuAvisado) AtualizarMenuPrincipal(this, false);
}

void JanelaCadastro::montar() {
    auto* principal = new QVBoxLayout(this);
    // SetFixedSize makes the window's size follow the layout's size hint, so the window grows and
    // shrinks with its contents.
    principal->setSizeConstraint(QLayout::SetFixedSize);

    auto* barra = new QFrame(this);
    barra->setObjectName(QStringLiteral("picBarraFerramentas"));
    barra->setToolTip(QStringLiteral("Barra de Ferramentas"));
    barra->setFrameShape(QFrame::StyledPanel);
    auto* linhaBarra = new QHBoxLayout(barra);
    linhaBarra->setContentsMargins(2, 2, 2, 2);
    linhaBarra->setSpacing(2);
    // m refers into m_config and is captured by reference; the lambdas below run only within
    // montar.
    const QString& m = m_config.membro;
    // Record buttons are auto-raised icon buttons; the navigation buttons below carry text and are
    // at least 28 pixels wide.
    auto ferramenta = [&](const char* nome, const QIcon& figura, const QString& dica) {
        auto* b = new QToolButton(barra);
        b->setObjectName(QString::fromLatin1(nome));
        b->setIcon(figura);
        b->setToolTip(dica);
        b->setAutoRaise(true);
        linhaBarra->addWidget(b);
        return b;
    };
    auto navegacao = [&](const char* nome, const QString& legenda, const QString& dica) {
        auto* b = new QToolButton(barra);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(legenda);
        b->setToolTip(dica);
        b->setMinimumWidth(28);
        linhaBarra->addWidget(b);
        return b;
    };
    m_cmdInserir = ferramenta("cmdInserir", icones::novaDeclaracao(), QStringLiteral("Inserir novo ") + m);
    m_cmdAlterar = ferramenta("cmdAlterar", icones::alterarRegistro(), QStringLiteral("Alterar dados do ") + m);
    m_cmdExcluir = ferramenta("cmdExcluir", icones::excluirRegistro(), QStringLiteral("Excluir ") + m);
    m_cmdConfirmar = ferramenta("cmdConfirmar", style()->standardIcon(QStyle::SP_DialogApplyButton),
                                QStringLiteral("Confirmar operação"));
    m_cmdCancelar = ferramenta("cmdCancelar", style()->standardIcon(QStyle::SP_DialogCancelButton),
                               QStringLiteral("Cancelar operação"));
    linhaBarra->addSpacing(12);
    auto* pri = navegacao("cmdPri", QStringLiteral("<<"), QStringLiteral("Primeiro registro de ") + m);
    auto* ant = navegacao("cmdAnt", QStringLiteral("<"), QStringLiteral("Volta para o ") + m + QStringLiteral(" anterior"));
    auto* prox = navegacao("cmdProx", QStringLiteral(">"), QStringLiteral("Avança para o próximo ") + m);
    auto* ult = navegacao("cmdUlt", QStringLiteral(">>"), QStringLiteral("Último registro de ") + m);
    linhaBarra->addStretch(1);
    principal->addWidget(barra);

    m_fraDados = new QFrame(this);
    m_fraDados->setObjectName(QStringLiteral("fraDadosCadastrais"));
    principal->addWidget(m_fraDados);

    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    m_cmdFechar = new QPushButton(QStringLiteral("Fechar"), this);
    m_cmdFechar->setObjectName(QStringLiteral("cmdFechar"));
    m_cmdFechar->setToolTip(QStringLiteral("Fecha a tela de ") + m_config.legenda);
    m_cmdAjuda = new QPushButton(QStringLiteral("Ajuda"), this);
    m_cmdAjuda->setObjectName(QStringLiteral("cmdAjuda"));
    m_cmdAjuda->setToolTip(m_config.dicaAjuda);
    rodape->addWidget(m_cmdFechar);
    rodape->addWidget(m_cmdAjuda);
    principal->addLayout(rodape);

    // The connection has this as its context, so it ends when the window is destroyed.
    auto ligar = [this](QAbstractButton* b, std::function<void()> acao) {
        connect(b, &QAbstractButton::clicked, this, [acao = std::move(acao)] { acao(); });
    };
    ligar(m_cmdInserir, [this] { InserirRegistro(); });
    ligar(m_cmdAlterar, [this] { AlterarRegistro(); });
    ligar(m_cmdExcluir, [this] { ExcluirRegistro(); });
    ligar(m_cmdConfirmar, [this] { ConfirmarOperacao(); });
    ligar(m_cmdCancelar, [this] { CancelarOperacao(); });
    // These codes are the strings MoverRegistro compares.
    ligar(pri, [this] { MoverRegistro(QStringLiteral("PRI")); });
    ligar(ant, [this] { MoverRegistro(QStringLiteral("ANT")); });
    ligar(prox, [this] { MoverRegistro(QStringLiteral("PRO")); });
    ligar(ult, [this] { MoverRegistro(QStringLiteral("ULT")); });
    ligar(m_cmdFechar, [this] { close(); });
    definirTopicoAjuda(m_cmdAjuda, m_config.topicoAjuda);
    ligar(m_cmdAjuda, [this] { executarProtegido([this] { ExibirAjuda(m_config.topicoAjuda); }); });
}

void JanelaCadastro::criarTipoPessoa() {
    // The two buttons share the parent m_fraDados, so Qt's auto-exclusivity lets at most one of
    // them be checked.
    for (int i = 0; i < 2; ++i) {
        m_opt[i] = new QRadioButton(QString::fromUtf8(TipoPessoa::kLista[i].legenda), m_fraDados);
        m_opt[i]->setObjectName(QStringLiteral("optTipoPessoa_%1").arg(i));
    }
    for (QRadioButton* o : m_opt)
        connect(o, &QRadioButton::toggled, this, [this](bool marcado) {
            if (marcado) aoEscolherTipoPessoa();
        });
    // The frames start with the captions legendasPessoa gives for (false, false);
    // aoEscolherTipoPessoa later asks with true and the chosen type.
    const LegendasPessoa legendas = legendasPessoa(false, false);
    m_fraNome = new QGroupBox(legendas.nome, m_fraDados);
    m_fraNome->setObjectName(QStringLiteral("fraNomeRazaoSocial"));
    m_fraCPFCNPJ = new QGroupBox(legendas.documento, m_fraDados);
    m_fraCPFCNPJ->setObjectName(QStringLiteral("fraCPFCNPJ"));
}

QRadioButton* JanelaCadastro::optTipoPessoa(int indice) const {
    // Any other index answers null instead of reading outside the array.
    return indice == 0 || indice == 1 ? m_opt[indice] : nullptr;
}

// Answers false until criarTipoPessoa has built the pair.
bool JanelaCadastro::pessoaFisica() const { return m_opt[0] && m_opt[0]->isChecked(); }

bool JanelaCadastro::tipoPessoaEscolhido() const {
    // Only m_opt[0] is tested for null because criarTipoPessoa builds both buttons together.
    return m_opt[0] && (m_opt[0]->isChecked() || m_opt[1]->isChecked());
}

void JanelaCadastro::selecionarTipoPessoa(int indice) {
    if (!m_opt[0]) return;
    if (indice == 0 || indice == 1) {
        m_opt[indice]->setChecked(true);
        return;
    }
    // Qt refuses to uncheck a checked auto-exclusive radio button, so exclusivity is switched off
    // around setChecked(false) and then restored; -1 leaves both unchecked.
    for (QRadioButton* o : m_opt) {
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
}

void JanelaCadastro::aoEscolherTipoPessoa() {
    // Only the captions follow the person type; the context does not change.
    if (!m_fraNome || !m_fraCPFCNPJ) return;
    const LegendasPessoa legendas = legendasPessoa(true, pessoaFisica());
    m_fraNome->setTitle(legendas.nome);
    m_fraCPFCNPJ->setTitle(legendas.documento);
}

void JanelaCadastro::ligarEdicao(QLineEdit* caixa) {
    ligarEdicaoUsuario(caixa, this, [this] { marcarEdicao(); });
}

void JanelaCadastro::ligarEdicao(QComboBox* combo) {
    ligarEdicaoUsuario(combo, this, [this] { marcarEdicao(); });
}

void JanelaCadastro::marcarEdicao() {
    // m_carregando is true while preencherRegistroAtual and LimparCampos fill the controls, so
    // those fills never enter Confirmacao.
    if (m_carregando) return;
    m_contexto = Contexto::Confirmacao;
    AtivarContexto(m_contexto);
}

void JanelaCadastro::Carregar() {
    executarProtegido([this] {
        AtualizarMenuPrincipal(this, true);
        // Set right after the menu is told, so that closeEvent and the destructor undo only a
        // notice that was actually given.
        m_menuAvisado = true;
        m_inserindo = false;
        // The new recordset replaces m_rs, and the count is shown before extrasCarga fills the
        // derived lists.
        m_rs = banco().query(sqlRegistros());
        AtualizarRecordCount(m_rs);
        extrasCarga();
    });
    // Even when the table could not be read the window shows its state.
    executarProtegido([this] {
        AtualizarEstadoNavegacao();
        ExibirRegistroAtual();
    });
}

void JanelaCadastro::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    posicionarNaMolduraAoMostrar(this, m_posicionada);
}

void JanelaCadastro::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    // The window's size follows its contents (captions that come and go);
    // its frame in the MDI area follows the window.
    if (auto* moldura = qobject_cast<QMdiSubWindow*>(parentWidget()); moldura && m_posicionada)
        moldura->adjustSize();
}

int JanelaCadastro::posicaoAtual() const {
    // Before the first row or after the last there is no current row; an empty table answers -1.
    if (m_rs.bof() || m_rs.eof()) return -1;
    return m_rs.absolutePosition();
}

void JanelaCadastro::AtivarContexto(const QString& PnmContexto) {
    // contextoPeloNome may answer nothing for an unknown name; SoAlteracao is turned away as well,
    // and in both cases the buttons keep their state.
    const auto contexto = contextoPeloNome(PnmContexto);
    if (contexto && *contexto != Contexto::SoAlteracao) AtivarContexto(*contexto);
}

void JanelaCadastro::AtivarContexto(Contexto contexto) {
    // botoesDoContexto also covers Fechar, so the close button can be off in some contexts.
    const BotoesContexto botoes = botoesDoContexto(contexto);
    m_cmdInserir->setEnabled(botoes.inserir);
    m_cmdAlterar->setEnabled(botoes.alterar);
    m_cmdExcluir->setEnabled(botoes.excluir);
    m_cmdConfirmar->setEnabled(botoes.confirmar);
    m_cmdCancelar->setEnabled(botoes.cancelar);
    m_cmdFechar->setEnabled(botoes.fechar);
}

void JanelaCadastro::AtualizarEstadoNavegacao() {
    // The context is overwritten from the count, the position and the insert flag, so every redraw
    // through preencherRegistroAtual resets it.
    const EstadoNavegacao e = estadoNavegacao(m_rs.recordCount(), posicaoAtual(), m_inserindo);
    HabilitarNavegacao(this, e.primeiro, e.anterior, e.proximo, e.ultimo);
    m_contexto = e.contexto;
    AtivarContexto(m_contexto);
}

void JanelaCadastro::LimparCampos() {
    // The earlier value is restored instead of false, because preencherRegistroAtual calls this
    // while it already holds the flag.
    const bool antes = m_carregando;
    m_carregando = true;
    selecionarTipoPessoa(-1);
    for (QLineEdit* caixa : m_fraDados->findChildren<QLineEdit*>()) caixa->clear();
    for (QComboBox* combo : m_fraDados->findChildren<QComboBox*>()) combo->setCurrentIndex(-1);
    limparExtras();
    m_carregando = antes;
}

void JanelaCadastro::padroesNovoRegistro() { selecionarTipoPessoa(0); }

void JanelaCadastro::HabilitarEdicao(bool habilitar) {
    // With rows present, key controls are enabled only while inserting. For example, showing an
    // existing row gives habilitar true and m_inserindo false, so the key stays disabled while the
    // rest of the frame is enabled.
    const bool chave = m_rs.isEmpty() ? habilitar : habilitar && m_inserindo;
    for (QWidget* w : controlesChave())
        if (w) w->setEnabled(chave);
    m_fraDados->setEnabled(habilitar);
}

void JanelaCadastro::ExibirRegistroAtual() {
    // A redraw asked for in the middle of a fill returns here instead of nesting.
    if (m_carregando) return;
    preencherRegistroAtual();
    selecionarCaixaFocada(this);
}

void JanelaCadastro::preencherRegistroAtual() {
    m_carregando = true;
    // The guard sets m_carregando back to false on every return and when an exception leaves the
    // function.
    struct Fim {
        bool& flag;
        ~Fim() { flag = false; }
    } fim{m_carregando};
    // The navigation state and the context are set before the fields are filled.
    AtualizarEstadoNavegacao();
    if (m_inserindo) {
        LimparCampos();
        // The defaults run while m_carregando is set, so selecting the person type does not count
        // as an edit.
        padroesNovoRegistro();
        HabilitarEdicao(true);
        return;
    }
    if (posicaoAtual() >= 0) {
        HabilitarEdicao(true);
        preencherCampos(m_rs);
        return;
    }
    // With no current row the form is emptied and disabled, and the frames lose their captions
    // while keeping their heights.
    LimparCampos();
    reservarLegenda(m_fraNome);
    reservarLegenda(m_fraCPFCNPJ);
    if (m_fraNome) m_fraNome->setTitle(QString());
    if (m_fraCPFCNPJ) m_fraCPFCNPJ->setTitle(QString());
    HabilitarEdicao(false);
}

void JanelaCadastro::InserirRegistro() {
    executarProtegido([this] {
        // The flag is set before the redraw so that preencherRegistroAtual takes its insert
        // branch.
        m_inserindo = true;
        AtualizarRecordCount(m_rs);
        ExibirRegistroAtual();
        // "Novo" itself goes off: the focus goes to the first box, not on
        // to whatever button follows.
        focarPrimeiraCaixa(this, m_fraDados);
    });
}

void JanelaCadastro::AlterarRegistro() {
    // The controls are already enabled by HabilitarEdicao; only the buttons change.
    m_contexto = Contexto::Confirmacao;
    AtivarContexto(m_contexto);
}

void JanelaCadastro::CancelarOperacao() {
    executarProtegido([this] {
        m_inserindo = false;
        m_contexto = Contexto::Inicial;
        AtivarContexto(m_contexto);
        // Forced off because ExibirRegistroAtual returns at once while the flag is true.
        m_carregando = false;
        ExibirRegistroAtual();
    });
}

void JanelaCadastro::ConfirmarOperacao() { confirmar(); }

bool JanelaCadastro::confirmar() {
    // gravou stays false when validation refuses or when a failure stops the block early.
    // MoverRegistro checks m_contexto instead, because a refusal leaves it at Confirmacao.
    bool gravou = false;
    executarProtegido([this, &gravou] {
        // The validation shows its messages with the normal pointer; the
        // hourglass covers the writing.
        if (!ValidarCadastro()) return;
        WaitCursor ampulheta;
        if (m_inserindo) {
            const QVariantMap chave = gravarNovoRegistro();
            m_rs.requery();
            // The new row is found again by the key gravarNovoRegistro returned; when it is not
            // found (-1), the recordset keeps the position requery left.
            const int linha = localizarLinha(m_rs, chave);
            if (linha >= 0) m_rs.setAbsolutePosition(linha);
            m_inserindo = false;
        } else {
            gravarRegistroAtual(m_rs);
            m_rs.requery();
        }
        ExibirRegistroAtual();
        // This comes after ExibirRegistroAtual because the navigation update inside it sets the
        // context; Inicial then overrides that.
        m_contexto = Contexto::Inicial;
        AtivarContexto(m_contexto);
        gravou = true;
    });
    return gravou;
}

void JanelaCadastro::ExcluirRegistro() {
    executarProtegido([this] {
        // Without a current row there is nothing to delete, and no question is asked.
        if (posicaoAtual() < 0) return;
        if (!podeIniciarExclusao(m_rs)) return;
        if (msgBox(QStringLiteral("Deseja Excluir o registro selecionado?"), Icone::Exclamacao, Botoes::SimNao) !=
            Resposta::Sim)
            return;
        // The position is read after the question; posicaoAposExclusao maps it against the count
        // after the delete, and a negative answer leaves the position requery gave.
        const int posicao = posicaoAtual();
        excluirRegistroAtual(m_rs);
        m_rs.requery();
        AtualizarRecordCount(m_rs);
        const int nova = posicaoAposExclusao(posicao, m_rs.recordCount());
        if (nova >= 0) m_rs.setAbsolutePosition(nova);
        ExibirRegistroAtual();
    });
}

void JanelaCadastro::MoverRegistro(const QString& PdsMov) {
    executarProtegido([this, PdsMov] {
        if (m_contexto == Contexto::Confirmacao) {
            const Resposta r = msgBox(QStringLiteral("Existem dados alterados. Confirmar as alterações?"),
                                      Icone::Exclamacao, Botoes::SimNaoCancelar);
            if (r == Resposta::Sim) {
                confirmar();
                // The context is still Confirmacao when validation refused or the write failed, so
                // the move is abandoned and the typed values stay.
                if (m_contexto == Contexto::Confirmacao) return;
            } else if (r == Resposta::Nao) {
                // The context is reset by the navigation update inside ExibirRegistroAtual below.
                m_inserindo = false;  // the pending edit is dropped
            } else {
                return;
            }
        }
        // Moves stay inside the table: the buttons that would leave it are off.
        const int n = m_rs.recordCount();
        if (n > 0) {
            // With no current row the move starts from row 0. For example, with n = 5 and p = 4,
            // "PRO" gives min(5, 4) = 4 and stays put, while "ANT" at 0 stays at 0.
            int p = qMax(posicaoAtual(), 0);
            if (PdsMov == QLatin1String("PRI")) p = 0;
            else if (PdsMov == QLatin1String("ANT")) p = qMax(p - 1, 0);
            else if (PdsMov == QLatin1String("PRO")) p = qMin(p + 1, n - 1);
            else if (PdsMov == QLatin1String("ULT")) p = n - 1;
            m_rs.setAbsolutePosition(p);
        }
        ExibirRegistroAtual();
    });
}

void JanelaCadastro::closeEvent(QCloseEvent* evento) {
    // Only a pending edit can hold the close back; in any other context the close is accepted at
    // once.
    if (m_contexto == Contexto::Confirmacao) {
        // The window may stand behind another: it comes to the front to ask.
        trazerParaFrente(*this);
        if (m_config.fecharComEdicao == FecharComEdicao::Perguntar) {
            if (msgBox(QStringLiteral("Existem dados alterados. Fechar sem salvar as alterações?"), Icone::Exclamacao,
                       Botoes::SimNao) != Resposta::Sim) {
                evento->ignore();
                return;
            }
        } else {
            msgBox(QStringLiteral("Confirme ou Cancele a Operação."), Icone::Exclamacao);
            evento->ignore();
            return;
        }
    }
    evento->accept();
    // The flag is cleared so the destructor does not tell the menu a second time.
    if (m_menuAvisado) {
        m_menuAvisado = false;
        AtualizarMenuPrincipal(this, false);
    }
}

}  // namespace kvo
