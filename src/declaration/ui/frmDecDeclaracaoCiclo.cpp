// The edit cycle of the declaration editor: the context machine, the record
// toolbar laid out per area, insert, change, cancel, move, and the change
// handlers of the data controls.

#include "core/rules/TipoServicoPrestado.h"
#include "core/sessao/Ajuda.h"
#include "core/edit/ui/SelecaoAoEntrar.h"
#include "core/ui/ControlesJanela.h"
#include "core/ui/TeclaAjuda.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "declaration/ui/frmObservacaoDeclaracao.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"
#include "platform/WaitCursor.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>

namespace kvo {

namespace {
// The nine record-toolbar buttons that ConfigurarBarraArea hides before showing only the ones the
// area's configuration lists. Fechar, Ajuda and Observação are not in this list, so the per-area
// layout never hides them.
const char* const kBotoesBarra[] = {"cmdInserir", "cmdAlterar", "cmdExcluir", "cmdConfirmar", "cmdCancelar",
                                    "cmdPri",     "cmdAnt",     "cmdProx",    "cmdUlt"};

// Looks for a button by object name among all descendants of the window and returns null when none
// has that name. The callers in this file use the result without a check, so every name passed
// here must exist in the layout.
QAbstractButton* botao(const QWidget* w, const char* nome) {
    return w->findChild<QAbstractButton*>(QString::fromLatin1(nome));
}
}  // namespace

// Each button's click runs its handler through executarProtegido. The help handler reads
// m_topicoAjuda when it is clicked, not when it is connected, so it follows the topic that
// ConfigurarBarraArea sets for each area.
void frmDecDeclaracao::ligarBarra() {
    auto ligar = [this](const char* nome, std::function<void()> corpo) {
        connect(botao(this, nome), &QAbstractButton::clicked, this,
                [corpo = std::move(corpo)] { executarProtegido(corpo); });
    };
    ligar("cmdInserir", [this] { InserirRegistro(); });
    ligar("cmdAlterar", [this] { AlterarRegistro(); });
    ligar("cmdExcluir", [this] { ExcluirRegistro(); });
    ligar("cmdConfirmar", [this] { ConfirmarOperacao(); });
    ligar("cmdCancelar", [this] { CancelarOperacao(); });
    ligar("cmdPri", [this] { MoverRegistro(QStringLiteral("PRI")); });
    ligar("cmdAnt", [this] { MoverRegistro(QStringLiteral("ANT")); });
    ligar("cmdProx", [this] { MoverRegistro(QStringLiteral("PRO")); });
    ligar("cmdUlt", [this] { MoverRegistro(QStringLiteral("ULT")); });
    ligar("cmdFechar", [this] { Fechar(); });
    definirTopicoAjuda(botao(this, "cmdAjuda"), m_topicoAjuda);
    ligar("cmdAjuda", [this] { ExibirAjuda(m_topicoAjuda); });
    ligar("cmdObservacao", [this] { ExibirObservacaoDeclaracao(this, ContextoEdicao, chaveDeclaracao()); });
    ligar("cmdDadosCadastrais", [this] { cmdDadosCadastrais_Click(); });
    ligar("cmdDadosFiscais", [this] { cmdDadosFiscais_Click(); });
    ligar("cmdResumo", [this] { cmdResumo_Click(); });
    ligar("cmdContribuinte", [this] { cmdContribuinte_Click(); });
    ligar("cmdResponsaveis", [this] { cmdResponsaveis_Click(); });
    ligar("cmdNotasEmitidas", [this] { cmdNotasEmitidas_Click(); });
    ligar("cmdNotasRecebidas", [this] { cmdNotasRecebidas_Click(); });
    ligar("cmdCupomFiscal", [this] { cmdCupomFiscal_Click(); });
    ligar("cmdMovimentoEconomico", [this] { cmdMovimentoEconomico_Click(); });
    ligar("cmdServico", [this] { cmdServico_Click(); });
    ligar("cmdISSProprio", [this] { cmdISSProprio_Click(); });
    ligar("cmdISSRetido", [this] { cmdISSRetido_Click(); });
}

// A name that contextoPeloNome does not recognise leaves every button as it was. Otherwise, the
// six edit and close buttons take their enabled state from botoesDoContexto. The four navigation
// buttons are not touched here; ConfigurarBarraArea sets them.
void frmDecDeclaracao::AtivarContexto(const QString& PnmContexto) {
    const auto contexto = contextoPeloNome(PnmContexto);
    if (!contexto) return;
    const BotoesContexto b = botoesDoContexto(*contexto);
    botao(this, "cmdInserir")->setEnabled(b.inserir);
    botao(this, "cmdAlterar")->setEnabled(b.alterar);
    botao(this, "cmdExcluir")->setEnabled(b.excluir);
    botao(this, "cmdConfirmar")->setEnabled(b.confirmar);
    botao(this, "cmdCancelar")->setEnabled(b.cancelar);
    botao(this, "cmdFechar")->setEnabled(b.fechar);
}

// blnCarregando is raised while an area clears its controls (see LimparArea), so the change
// signals that clearing fires are not taken as user edits.
void frmDecDeclaracao::MarcarAlteracao() {
    if (blnCarregando) return;
    ContextoEdicao = QStringLiteral("CONFIRMACAO");
    AtivarContexto(ContextoEdicao);
}

// Lays out the toolbar for the area named by AreaAtual. The layout depends on the area, the stored
// service type, the taxpayer type and the number of movement rows. An area name that areaPeloNome
// does not know changes nothing.
void frmDecDeclaracao::ConfigurarBarraArea() {
    const auto a = areaPeloNome(AreaAtual);
    if (!a) return;
    const int movimentos = rsMovimentoEconomico.recordCount();
    const ConfiguracaoBarra c = configuracaoBarra(
        *a, rsDeclaracao.isEmpty() ? QString() : rsDeclaracao.text(QStringLiteral("stTipoServicoPrestado")).trimmed(),
        tipoContribuinte(), movimentos);
    for (const char* nome : kBotoesBarra) botao(this, nome)->hide();
    for (const BotaoBarra& b : c.botoes) {
        QAbstractButton* w = botao(this, b.nome);
        // Positions and widths in the configuration are 15 times the pixel values used here. For
        // example, x = 1800 places the button at pixel 120.
        w->move(b.x / 15, 0);
        w->show();
    }
    m_barra->setVisible(!c.botoes.empty());
    if (!c.botoes.empty()) m_barra->setFixedWidth(c.larguraBarra / 15);
    // A negative strip width or bar left edge means the current one is kept.
    if (c.larguraFaixa >= 0) m_faixa->setFixedWidth(c.larguraFaixa / 15);
    if (c.esquerdaBarra >= 0) m_barra->move(c.esquerdaBarra / 15, m_barra->y());
    m_topicoAjuda = c.topicoAjuda;
    definirTopicoAjuda(botao(this, "cmdAjuda"), m_topicoAjuda);

    AreaEditor* area = areaAtual();
    const bool inserindo = area && area->inserindo(*this);
    // Under the cadastral rest rule, "has a record" means the taxpayer recordset has a row,
    // whichever area is shown. Every other area answers for itself.
    const bool temRegistro = c.regra == RegraRepouso::Cadastral ? !rsContribuinte.isEmpty()
                                                                 : area && area->temRegistro(*this);
    // When contextoRepouso gives no context, ContextoEdicao and the buttons stay as they are.
    if (const auto repouso = contextoRepouso(c, temRegistro, inserindo)) {
        ContextoEdicao = nomeContexto(*repouso);
        AtivarContexto(ContextoEdicao);
    }
    // Only the service area, the education movement area and the two cadastral areas have a
    // recordset to step through; any other area with navigation gets all four buttons disabled.
    // Navigation is allowed only in the INICIAL and SOALTERACAO contexts. For example, with 3 rows
    // at position 0, only "next" and "last" are enabled; at position 2, only "first" and
    // "previous" are.
    if (c.navegacao) {
        const Recordset* rs = *a == Area::Servico                    ? &rsServicoPrestado
                              : *a == Area::MovimentoEconomicoEducacao ? &rsMovimentoEconomico
                              : *a == Area::Contribuinte || *a == Area::Responsaveis ? &rsContribuinte
                                                                                     : nullptr;
        const bool parado = ContextoEdicao == QLatin1String("INICIAL") || ContextoEdicao == QLatin1String("SOALTERACAO");
        const int linhas = rs ? rs->recordCount() : 0;
        const int pos = rs ? rs->absolutePosition() : -1;
        const bool antes = parado && rs && pos >= 1;
        const bool depois = parado && rs && pos >= 0 && pos + 1 < linhas;
        HabilitarNavegacao(this, antes, antes, depois, depois);
    }
    // The area's frame is unlocked only while a new record is being inserted.
    BloquearFrameArea(!inserindo);
}

// Only these five areas have a frame to lock. For the own-ISS summary, only the uni-professional
// frame, found by name, is locked. All other areas are left untouched.
void frmDecDeclaracao::BloquearFrameArea(bool bloquear) {
    const auto a = areaPeloNome(AreaAtual);
    if (!a) return;
    switch (*a) {
    case Area::Contribuinte:
    case Area::MovimentoEconomico:
    case Area::MovimentoEconomicoEducacao:
    case Area::Servico: frameArea(*a)->setEnabled(!bloquear); break;
    case Area::ResumoISSProprio:
        if (auto* f = findChild<QWidget*>(QStringLiteral("fraUniProfissionais"))) f->setEnabled(!bloquear);
        break;
    default: break;
    }
}

void frmDecDeclaracao::HabilitarEdicaoArea(bool habilitar) {
    if (AreaEditor* a = areaAtual()) a->habilitarEdicao(*this, habilitar);
}

void frmDecDeclaracao::HabilitarChaveArea(bool inserindo) {
    if (AreaEditor* a = areaAtual()) a->habilitarChave(*this, inserindo);
}

// blnCarregando is set back to false afterwards, not to the value it had before, so a clear done
// during a fill ends that fill's guard.
void frmDecDeclaracao::LimparArea() {
    blnCarregando = true;
    if (AreaEditor* a = areaAtual()) a->limpar(*this);
    blnCarregando = false;
}

void frmDecDeclaracao::PreencherRegistro() {
    if (AreaEditor* a = areaAtual()) a->PreencherRegistro(*this);
    // An area may give a box the focus before writing the record into it.
    selecionarCaixaFocada(this);
}

void frmDecDeclaracao::InserirRegistro() {
    if (AreaEditor* a = areaAtual()) a->InserirRegistro(*this);
}

// Changes nothing in the area itself; it only enables confirm and cancel by entering CONFIRMACAO.
void frmDecDeclaracao::AlterarRegistro() {
    ContextoEdicao = QStringLiteral("CONFIRMACAO");
    AtivarContexto(ContextoEdicao);
}

void frmDecDeclaracao::CancelarOperacao() {
    if (AreaEditor* a = areaAtual()) a->CancelarOperacao(*this);
}

QString frmDecDeclaracao::tipoDeclaracaoArmazenado() const {
    return rsDeclaracao.isEmpty() ? QString() : rsDeclaracao.text(QStringLiteral("stTipoServicoPrestado")).trimmed();
}

// Without a declaration row there is nothing to recalculate. The requery reloads the row so that
// the totals just written are shown.
void frmDecDeclaracao::RecalcularTotaisDeclaracao() {
    if (rsDeclaracao.isEmpty()) return;
    recalculo().declaracao(chaveDeclaracao(), tipoDeclaracaoArmazenado());
    rsDeclaracao.requery();
}

// True wherever no rules apply: an unknown area, the withheld-ISS summary, the own-ISS summary of
// a declaration that is not uni-professional, or an area with no editor.
bool frmDecDeclaracao::ValidarArea() {
    const auto a = areaPeloNome(AreaAtual);
    if (!a || *a == Area::ResumoISSRetido) return true;
    // The own-ISS summary has rules only for a uni-professional declaration.
    if (*a == Area::ResumoISSProprio && tipoDeclaracaoArmazenado() != TipoServicoPrestado::Uniprofissional)
        return true;
    AreaEditor* rotina = area(*a);
    return !rotina || rotina->ValidarArea(*this);
}

void frmDecDeclaracao::ConfirmarOperacao() {
    WaitCursor espera;
    const auto a = areaPeloNome(AreaAtual);
    AreaEditor* rotina = a ? area(*a) : nullptr;
    // The withheld-ISS summary (and no area at all) saves nothing.
    if (!rotina || *a == Area::ResumoISSRetido) return;

    // The three document grids save one row at a time through the row writer, not through
    // validation and GravarArea.
    if (*a == Area::NotasEmitidas || *a == Area::NotasRecebidas || *a == Area::CupomFiscal) {
        // The row writer reports its own refusals and failures; a failure of
        // these steps is not reported and does not stop the next one.
        auto seguir = [](const std::function<void()>& passo) {
            try {
                passo();
            } catch (...) {
            }
        };
        seguir([&] { rotina->ArmazenarLinhaPendente(*this); });
        // A fiscal coupon moves to a new line only if the context is still "CONFIRMACAO" after
        // storing. An issued invoice moves to a new line and fills the cancelled note only after
        // the store has ended the confirmation and a substitute note was requested.
        if (*a == Area::CupomFiscal && emConfirmacao()) seguir([&] { rotina->IrParaLinhaNova(*this); });
        if (*a == Area::NotasEmitidas && !emConfirmacao() && FstNotaSubstituta) {
            seguir([&] { rotina->IrParaLinhaNova(*this); });
            seguir([&] { rotina->PopularNotaCancelada(*this); });
        }
        return;
    }

    executarProtegido([&] {
        if (!ValidarArea()) return;
        // The insert state is read before writing, because the write may end the insertion;
        // ConcluirGravacao needs to know whether this was an insert. A failed validation or write
        // leaves the context unchanged.
        const bool inseriu = rotina->inserindo(*this);
        if (!rotina->GravarArea(*this)) return;
        rotina->ConcluirGravacao(*this, inseriu);
    });
}

void frmDecDeclaracao::ExcluirRegistro() {
    if (AreaEditor* a = areaAtual()) a->ExcluirRegistro(*this);
}

void frmDecDeclaracao::MoverRegistro(const QString& PdsMov) {
    // With pending changes, Cancelar stays on the current record. Sim saves first and stays if the
    // save left the area in "CONFIRMACAO". Não moves on without saving.
    if (emConfirmacao()) {
        const Resposta r = msgBox(QStringLiteral("Existem dados alterados. Confirmar as alterações?"),
                                  Icone::Exclamacao, Botoes::SimNaoCancelar);
        if (r == Resposta::Cancelar) return;
        if (r == Resposta::Sim) {
            ConfirmarOperacao();
            if (emConfirmacao()) return;
        }
    }
    // Education declarations step through the movement recordset and every other declaration
    // through the service recordset, whichever area is current.
    const bool educacao =
        !rsDeclaracao.isEmpty() &&
        rsDeclaracao.text(QStringLiteral("stTipoServicoPrestado")).trimmed() == TipoServicoPrestado::Educacao;
    Recordset& rs = educacao ? rsMovimentoEconomico : rsServicoPrestado;
    if (!rs.isEmpty()) {
        // An empty recordset does not move. ANT on the first row and PRO on the last row do
        // nothing. For example, with 4 rows at position 3, PRO is ignored.
        if (PdsMov == QLatin1String("PRI"))
            rs.moveFirst();
        else if (PdsMov == QLatin1String("ANT") && rs.absolutePosition() > 0)
            rs.movePrevious();
        else if (PdsMov == QLatin1String("PRO") && rs.absolutePosition() + 1 < rs.recordCount())
            rs.moveNext();
        else if (PdsMov == QLatin1String("ULT"))
            rs.moveLast();
    }
    // A "No" drops the pending change: the fill shows the stored row again.
    blnCarregando = false;
    // Refilling also shows the current row again when no move happened.
    PreencherRegistro();
}

}  // namespace kvo
