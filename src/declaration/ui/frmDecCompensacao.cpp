/*
 * Runs the modal ISS-compensation window: a grid with one row per compensation of the open
 * declaration, a small toolbar (Inserir, Alterar, Excluir, Confirmar, Cancelar), totals under the
 * amount columns, and Fechar/Ajuda. The window is the grid's DonoGrade: the grid asks it for rows
 * and cells from the recordset m_linhas, and hands it rows to store or delete, which go to the
 * database and are followed by a reload. ContextoEdicao and blnInserindo record which toolbar
 * buttons are on, and every grid event resets them. carregar must run before the window is shown,
 * and closing always goes through reject, which checks the limit and refills the editor.
 */
#include "declaration/ui/frmDecCompensacao.h"

#include "core/rules/ValorMonetario.h"
#include "core/sessao/Ajuda.h"
#include "core/db/BancoDados.h"
#include "core/edit/AuxiliaresGrade.h"
#include "core/edit/ui/FiltrosTeclas.h"
#include "core/ui/ControlesJanela.h"
#include "core/ui/JanelaPrincipal.h"
#include "core/ui/TeclaAjuda.h"
#include "declaration/Compensacoes.h"
#include "declaration/ResumoISS.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "platform/Messages.h"
#include "platform/Money.h"
#include "platform/Protegido.h"
#include "platform/Services.h"
#include "platform/WaitCursor.h"
#include "platform/ui/VisaoGrade.h"

#include <QChildEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace kvo {

namespace {

// Column indexes of the grid, in the order the captions are set in the constructor; cell reads,
// key handling and locking all switch on them.
enum Coluna { ColCompetencia = 0, ACompensar = 1, Compensado = 2, Motivo = 3, OutroMotivo = 4 };

// The window's least width and the margin on either side of the grid.
constexpr int kLarguraMinima = 760;
// ajustarLargura never narrows the window below kLarguraMinima, whatever room the main window or
// the screen leaves.
constexpr int kMargem = 12;

// Builds one 25×21 toolbar button at x inside the bar; the callers step x by 26, so buttons stand
// one pixel apart and the last (104 + 25 = 129) fits the 130-wide bar.
QToolButton* ferramenta(QWidget* pai, const char* nome, QStyle::StandardPixmap figura, const QString& dica, int x) {
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setIcon(pai->style()->standardIcon(figura));
    b->setToolTip(dica);
    b->setGeometry(x, 0, 25, 21);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// The competence cell's editor types its "/" in after the month and takes
// no digit past the year, as the month/year boxes do.
class BarraCompetencia : public QObject {
public:
    // Parented to the view, so it is deleted with the view; it watches the viewport, where the
    // grid's cell editors are created.
    explicit BarraCompetencia(VisaoGrade* visao) : QObject(visao), m_visao(visao) {
        visao->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override {
        // Only editors polished while the current cell is in the competence column are touched;
        // the maxLength test makes the setup run once per editor, since the first pass sets it to
        // 7.
        if (evento->type() == QEvent::ChildPolished && m_visao->currentIndex().column() == ColCompetencia) {
            auto* caixa = qobject_cast<QLineEdit*>(static_cast<QChildEvent*>(evento)->child());
            if (caixa && caixa->maxLength() != 7) {
                caixa->setMaxLength(7);
                aceitarMesAno(caixa);
            }
        }
        return QObject::eventFilter(alvo, evento);
    }

private:
    VisaoGrade* m_visao;
};

// Turns a grid row into the record that validation and storage take; the competence text is passed
// through mascararCompetencia first.
LinhaCompensacao linhaDe(const LinhaGrade& l) {
    LinhaCompensacao r{mascararCompetencia(l.valor(ColCompetencia).toString()), l.valor(ACompensar),
                       l.valor(Compensado), l.valor(Motivo), l.valor(OutroMotivo).toString()};
    // An amount counts as typed on a new row or when its own column was changed, so an untouched
    // amount of a stored row is not treated as freshly typed.
    r.aCompensarDigitado = l.nova || l.alterada(ACompensar);
    r.compensadoDigitado = l.nova || l.alterada(Compensado);
    return r;
}

}  // namespace

// Keeps only the digits and inserts the slash after two: "032024" gives "03/2024", "3a2024x" gives
// "32/024", and "1" stays "1". Digits past the sixth are dropped by mid(2, 4).
QString mascararCompetencia(const QString& digitado) {
    QString digitos;
    for (QChar c : digitado)
        if (c.isDigit()) digitos += c;
    if (digitos.size() <= 2) return digitos;
    return digitos.left(2) + QLatin1Char('/') + digitos.mid(2, 4);
}

frmDecCompensacao::frmDecCompensacao(frmDecDeclaracao* editor, QWidget* parent)
    : QDialog(parent ? parent : editor), m_editor(editor) {
    setObjectName(QStringLiteral("frmDecCompensacao"));
    setWindowTitle(QStringLiteral("Compensação de ISS"));
    // Fixed border, no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // The starting size; ajustarLargura at the end of the constructor and again after loading sets
    // the final width.
    setFixedSize(760, 360);

    rotulo(this, "lblInforme", QStringLiteral("Informe na tabela abaixo as informações referentes a compensação:"),
           QRect(12, 10, 500, 18), false);

    auto* barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("picContexto"));
    barra->setToolTip(QStringLiteral("Barra de Ferramentas"));
    barra->setGeometry(620, 8, 130, 21);
    auto* inserir = ferramenta(barra, "cmdInserir", QStyle::SP_FileIcon, QStringLiteral("Inserir novo registro de compensação"), 0);
    auto* alterar = ferramenta(barra, "cmdAlterar", QStyle::SP_FileDialogDetailedView,
                               QStringLiteral("Alterar dados de compensação"), 26);
    auto* excluir = ferramenta(barra, "cmdExcluir", QStyle::SP_TrashIcon, QStringLiteral("Excluir registro de compensação"), 52);
    auto* confirmar = ferramenta(barra, "cmdConfirmar", QStyle::SP_DialogApplyButton, QStringLiteral("Confirmar operação"), 78);
    auto* cancelar = ferramenta(barra, "cmdCancelar", QStyle::SP_DialogCancelButton, QStringLiteral("Cancelar operação"), 104);

    // The grid takes this window as its DonoGrade, so every row count, cell value and store
    // request comes back to the overrides below.
    m_grade = new GradeDesvinculada(*this, this);
    m_grade->definirColunas({QStringLiteral("Competência"), QStringLiteral("Valor a ser Compensado"),
                             QStringLiteral("Valor Compensado na Declaração"), QStringLiteral("Motivo da Compensação"),
                             QStringLiteral("Outro Motivo")});
    m_grade->permitirInclusao(true);
    m_grade->permitirExclusao(true);
    for (int c : {ACompensar, Compensado}) {
        definirColunaValor(*m_grade, c);
        m_grade->definirFormato(c, [](const QVariant& v) { return valor_monetario::textoCelula(v); });
        m_grade->definirAlinhamento(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The motive column shows a description for the stored code and is edited from a drop-down
    // list, filled in carregar from MotivoCompensacao.
    m_grade->definirTraducao(Motivo, true);
    m_grade->definirListaSuspensa(Motivo, true);
    // The free-text column starts locked; travarOutroMotivo unlocks it only on a row whose motive
    // is kMotivoOutro.
    m_grade->travarColuna(OutroMotivo, true);
    const int larguras[] = {95, 150, 215, 165, 105};
    for (int c = 0; c < 5; ++c) m_grade->definirLargura(c, larguras[c]);
    for (int c : {Motivo, OutroMotivo}) m_grade->definirExpansivel(c);

    tdbCompensacao = new VisaoGrade(this);
    tdbCompensacao->setObjectName(QStringLiteral("tdbCompensacao"));
    tdbCompensacao->setGeometry(12, 36, 736, 250);
    tdbCompensacao->definirGrade(m_grade);
    // Gives the competence cell its month/year editor; the filter object lives as long as the
    // view.
    new BarraCompetencia(tdbCompensacao);

    // Each total stands under its own column, right-aligned as the amounts are.
    const QHeaderView* linhas = tdbCompensacao->verticalHeader();
    // Left inset of column 0 inside the view: the frame, plus the row header when it is shown.
    const int margemGrade = tdbCompensacao->frameWidth() + (linhas->isHidden() ? 0 : linhas->sizeHint().width());
    // Label rectangle under column c: the view's x plus the inset plus the widths of the earlier
    // columns. For Compensado (c = 2) with unwidened columns that is x + inset + 95 + 150, four
    // pixels narrower than the column.
    auto sobColuna = [&](int c) {
        int x = tdbCompensacao->x() + margemGrade;
        // The view's widths: a column may have widened for its caption.
        for (int i = 0; i < c; ++i) x += tdbCompensacao->columnWidth(i);
        return QRect(x, 294, tdbCompensacao->columnWidth(c) - 4, 18);
    };
    rotulo(this, "lblTotalizacao", QStringLiteral("Totalização:"), QRect(12, 294, 100, 18), true);
    lblTotalACompensar = rotulo(this, "lblTotalACompensar", QStringLiteral("0,00"), sobColuna(ACompensar), true,
                                Qt::AlignRight | Qt::AlignVCenter);
    lblCompensado = rotulo(this, "lblCompensado", QStringLiteral("0,00"), sobColuna(Compensado), true,
                           Qt::AlignRight | Qt::AlignVCenter);

    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName(QStringLiteral("cmdFechar"));
    fechar->setToolTip(
        QStringLiteral("Fechar a tela Compensação de ISS e transportar o valor a compensar para a declaração"));
    fechar->setGeometry(560, 322, 90, 26);
    auto* ajuda = new QPushButton(QStringLiteral("Ajuda"), this);
    ajuda->setObjectName(QStringLiteral("cmdAjuda"));
    ajuda->setGeometry(658, 322, 90, 26);
    // Without auto-default, Enter in the grid does not press Fechar or Ajuda.
    fechar->setAutoDefault(false);
    ajuda->setAutoDefault(false);

    // Every toolbar click runs inside executarProtegido, so a database failure in an action is
    // reported there instead of leaving the slot by exception.
    auto ligar = [this](QAbstractButton* b, std::function<void()> corpo) {
        connect(b, &QAbstractButton::clicked, this, [corpo = std::move(corpo)] { executarProtegido(corpo); });
    };
    ligar(inserir, [this] { InserirRegistro(); });
    ligar(alterar, [this] { AlterarRegistro(); });
    ligar(excluir, [this] { ExcluirRegistro(); });
    ligar(confirmar, [this] { ConfirmarOperacao(); });
    ligar(cancelar, [this] { CancelarOperacao(); });
    // Fechar goes through reject, the same checks as the close box and Esc.
    connect(fechar, &QPushButton::clicked, this, &frmDecCompensacao::reject);
    definirTopicoAjuda(ajuda, TopicoAjuda::Compensacao);
    ligar(ajuda, [] { ExibirAjuda(TopicoAjuda::Compensacao); });
    connect(m_grade, &GradeDesvinculada::posicaoAlterada, this, [this] { aoMudarPosicao(); });
    connect(m_grade, &GradeDesvinculada::celulaAlterada, this, [this](int l, int c) { aoAlterarCelula(l, c); });
    // After the grid writes a row back, the window returns to the rest state.
    connect(m_grade, &GradeDesvinculada::linhaAtualizada, this, [this] {
        ContextoEdicao = QStringLiteral("INICIAL");
        AtivarContexto(ContextoEdicao);
    });

    setTabOrder(tdbCompensacao, fechar);
    setTabOrder(fechar, ajuda);
    ajustarLargura();
}

frmDecCompensacao::~frmDecCompensacao() {
    // Releases the main menu only if carregar took it and reject did not already give it back.
    if (m_carregado) AtualizarMenuPrincipal(this, false);
}

// Returns false when loading fails inside executarProtegido; Exibir then does not show the window.
bool frmDecCompensacao::carregar(const ChaveDeclaracao& chave, double PvlISSProprio) {
    m_chave = chave;
    m_vlISSProprio = PvlISSProprio;
    return executarProtegido([this] {
        // m_carregado makes the menu update happen once per load, matched by the release in reject
        // or the destructor.
        if (!m_carregado) AtualizarMenuPrincipal(this, true);
        m_carregado = true;
        Database& db = banco();
        Recordset motivos = db.query(QStringLiteral("SELECT * FROM MotivoCompensacao ORDER BY cdMotivoCompensacao"));
        motivos.moveFirst();
        // The motive list is filled before the rows are reloaded, so the motive column can show
        // descriptions for the codes it reads.
        PreencherValoresColuna(motivos, *m_grade, Motivo, QStringLiteral("dsMotivoCompensacao"),
                               QStringLiteral("cdMotivoCompensacao"), false);
        recarregarLinhas();
        // Width is fitted after the rows arrive, as the grid's ideal width depends on what it
        // shows.
        ajustarLargura();
        ExibirTotaisCompensacao();
        DefinirContexto();
    });
}

void frmDecCompensacao::Exibir(int PnuMes, int PnuAno, qint64 PnuCNPJCPFBase, int PnuCNPJCPFFilial,
                               int PnuCNPJCPFDigito, qint64 PnuINMBase, int PnuINMFilial, double PvlISSProprio) {
    const ChaveDeclaracao chave{{PnuCNPJCPFBase, PnuCNPJCPFFilial, PnuCNPJCPFDigito, PnuINMBase, PnuINMFilial},
                                {PnuAno, PnuMes}};
    if (!carregar(chave, PvlISSProprio)) return;
    // Centres the window over the frame of the window that owns the parent.
    if (parentWidget()) {
        const QRect dono = parentWidget()->window()->frameGeometry();
        move(dono.center() - rect().center());
    }
    Servicos::dialogos().executar(*this);
}

// As wide as the grid needs to show every column and every motive whole,
// with room for a vertical scroll bar, within the main window (or the
// screen); the toolbar and the buttons keep to the right edge.
void frmDecCompensacao::ajustarLargura() {
    // Width the grid needs: both frame edges, the view's ideal content width, a vertical scroll
    // bar and, when shown, the row header.
    int grade = 2 * tdbCompensacao->frameWidth() + tdbCompensacao->larguraIdeal() +
                tdbCompensacao->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tdbCompensacao);
    if (!tdbCompensacao->verticalHeader()->isHidden()) grade += tdbCompensacao->verticalHeader()->sizeHint().width();
    // Example: a grid needing 900 gives max(760, 924) = 924; in an 800-wide main window that
    // becomes min(924, 780) = 780, and the last max keeps it at 780, never under 760.
    int largura = std::max(kLarguraMinima, grade + 2 * kMargem);
    if (const QWidget* principal = widgetJanelaPrincipal()) largura = std::min(largura, principal->width() - 20);
    else if (const QScreen* tela = screen()) largura = std::min(largura, tela->availableGeometry().width() - 20);
    largura = std::max(largura, kLarguraMinima);
    setFixedSize(largura, 360);
    tdbCompensacao->setGeometry(kMargem, 36, largura - 2 * kMargem, 250);
    // The toolbar, Fechar and Ajuda are moved by name to stay at the same distance from the right
    // edge.
    findChild<QWidget*>(QStringLiteral("picContexto"))->move(largura - 140, 8);
    findChild<QWidget*>(QStringLiteral("cmdFechar"))->move(largura - 200, 322);
    findChild<QWidget*>(QStringLiteral("cmdAjuda"))->move(largura - 102, 322);
}

void frmDecCompensacao::recarregarLinhas() {
    // lngQtdLinhas follows the recordset on each reload; the grid is reloaded last so it reads the
    // new count.
    m_linhas = abrirCompensacoes(banco(), m_chave);
    lngQtdLinhas = m_linhas.recordCount();
    m_grade->recarregar();
}

// ---- contexts ------------------------------------------------------------

void frmDecCompensacao::AtivarContexto(const QString& contexto) {
    // Each context lists which of the six buttons are on; a name not in the table changes nothing.
    struct Estado {
        const char* nome;
        bool inserir, alterar, excluir, confirmar, cancelar, fechar;
    };
    static const Estado estados[] = {
        {"INICIAL", true, true, true, false, false, true},
        {"NEXCLUSAO", true, false, false, false, false, true},
        {"CONFIRMACAO", false, false, false, true, true, false},
        {"SOALTERACAO", false, true, true, false, false, true},
    };
    for (const Estado& e : estados) {
        if (contexto != QLatin1String(e.nome)) continue;
        const std::pair<const char*, bool> botoes[] = {{"cmdInserir", e.inserir},     {"cmdAlterar", e.alterar},
                                                        {"cmdExcluir", e.excluir},     {"cmdConfirmar", e.confirmar},
                                                        {"cmdCancelar", e.cancelar},   {"cmdFechar", e.fechar}};
        for (auto [nome, ligado] : botoes) findChild<QWidget*>(QString::fromLatin1(nome))->setEnabled(ligado);
        return;
    }
}

void frmDecCompensacao::DefinirContexto() {
    // A pending insertion wins over everything; otherwise an empty table allows only Inserir and
    // Fechar.
    if (blnInserindo)
        ContextoEdicao = QStringLiteral("CONFIRMACAO");
    else if (lngQtdLinhas == 0)
        ContextoEdicao = QStringLiteral("NEXCLUSAO");
    else
        ContextoEdicao = QStringLiteral("INICIAL");
    AtivarContexto(ContextoEdicao);
}

// The totals come from the database for the declaration, not from the grid, so unsaved typing does
// not change them.
void frmDecCompensacao::ExibirTotaisCompensacao() {
    const TotaisCompensacao t = totaisCompensacao(banco(), m_chave);
    lblTotalACompensar->setText(textoTotalCompensacao(t.aCompensar));
    lblCompensado->setText(textoTotalCompensacao(t.compensado));
}

// ---- grid activity -------------------------------------------------------

void frmDecCompensacao::travarOutroMotivo() {
    // With no current row (linha < 0) the free-text column stays locked.
    const int linha = m_grade->linhaAtual();
    const bool outro = linha >= 0 && m_grade->valor(linha, Motivo).toInt() == kMotivoOutro;
    m_grade->travarColuna(OutroMotivo, !outro);
}

void frmDecCompensacao::aoMudarPosicao() {
    travarOutroMotivo();
    const int linha = m_grade->linhaAtual();
    if (linha < 0) return;
    // Standing on the new-row line with nothing typed yet: only Inserir and Fechar, and the cursor
    // is put in the competence column so typing starts with the month.
    if (linha == m_grade->linhaNova() && !m_grade->edicaoNova()) {
        ContextoEdicao = QStringLiteral("NEXCLUSAO");
        if (m_grade->colunaAtual() != ColCompetencia) m_grade->definirPosicao(linha, ColCompetencia);
    } else if (m_grade->edicaoNova()) {
        ContextoEdicao = QStringLiteral("CONFIRMACAO");
    } else {
        ContextoEdicao = QStringLiteral("INICIAL");
    }
    AtivarContexto(ContextoEdicao);
}

void frmDecCompensacao::aoAlterarCelula(int linha, int coluna) {
    ContextoEdicao = QStringLiteral("CONFIRMACAO");
    AtivarContexto(ContextoEdicao);
    // A motive change re-decides the lock of the free-text column at once.
    if (coluna == Motivo) travarOutroMotivo();
    // The text of "other" goes only with the motive that asks for it.
    if (coluna != OutroMotivo && m_grade->valor(linha, Motivo).toInt() != kMotivoOutro &&
        !m_grade->valor(linha, OutroMotivo).toString().isEmpty())
        m_grade->escreverCelula(linha, OutroMotivo, QString());
}

// Starting to edit any cell disables Fechar and the other actions until Confirmar or Cancelar;
// returning true lets the edit go on.
bool frmDecCompensacao::antesEditarCelula(GradeDesvinculada&, int, int) {
    ContextoEdicao = QStringLiteral("CONFIRMACAO");
    AtivarContexto(ContextoEdicao);
    return true;
}

// The value returned is the key the grid will use; 0 swallows the key.
int frmDecCompensacao::teclaPressionada(GradeDesvinculada& g, int tecla, Qt::KeyboardModifiers) {
    switch (tecla) {
    case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up:
    case Qt::Key_Down: case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Home: case Qt::Key_End:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_F2:
        return tecla;  // moving about the grid
    default: break;
    }
    const int coluna = g.colunaAtual();
    if (coluna == OutroMotivo) return tecla;
    // In the motive column nothing is typed; other keys are swallowed.
    if (coluna == Motivo) return 0;  // picked from the list
    // Competence and amount cells take only digits, Backspace and the comma; the competence slash
    // comes from its mask, not from the keyboard.
    const bool aceita = (tecla >= Qt::Key_0 && tecla <= Qt::Key_9) || tecla == Qt::Key_Backspace || tecla == Qt::Key_Comma;
    return aceita ? tecla : 0;
}

// ---- rows ----------------------------------------------------------------

int frmDecCompensacao::totalLinhas(const GradeDesvinculada&) { return int(lngQtdLinhas); }

// Rows outside the recordset read as an invalid QVariant, which is also what the new-row line
// gets.
QVariant frmDecCompensacao::valorCelula(const GradeDesvinculada&, int linha, int coluna) {
    if (linha < 0 || linha >= m_linhas.recordCount()) return {};
    switch (coluna) {
    case ColCompetencia: return competenciaCompensacao(m_linhas, linha);
    case ACompensar: return m_linhas.value(linha, QStringLiteral("vlACompensar"));
    case Compensado: return m_linhas.value(linha, QStringLiteral("vlCompensado"));
    case Motivo: {
        const QVariant v = m_linhas.value(linha, QStringLiteral("cdMotivoCompensacao"));
        // A stored code is handed over as an int, which the drop-down matches against its list; a
        // null motive stays null.
        return v.isNull() ? v : QVariant(v.toInt());
    }
    case OutroMotivo: return m_linhas.value(linha, QStringLiteral("dsOutroMotivo")).toString().trimmed();
    }
    return {};
}

QVariant frmDecCompensacao::idLinha(const GradeDesvinculada&, int linha) {
    if (linha < 0 || linha >= m_linhas.recordCount()) return {};
    return m_linhas.value(linha, QStringLiteral("idLinha"));
}

// Linear search by row id; -1 when no row has it, for instance after the row was deleted.
int frmDecCompensacao::linhaDoId(const GradeDesvinculada&, const QVariant& id) {
    for (int i = 0; i < m_linhas.recordCount(); ++i)
        if (m_linhas.value(i, QStringLiteral("idLinha")) == id) return i;
    return -1;
}

bool frmDecCompensacao::gravarLinha(GradeDesvinculada&, const LinhaGrade& linha) { return GravarLinha(linha); }
bool frmDecCompensacao::incluirLinha(GradeDesvinculada&, const LinhaGrade& linha) { return GravarLinha(linha); }

bool frmDecCompensacao::GravarLinha(const LinhaGrade& linha) {
    WaitCursor espera;
    const LinhaCompensacao l = linhaDe(linha);
    // An empty string means the row is valid; otherwise it is the message shown and nothing is
    // written.
    const QString recusa = validarCompensacao(l, m_chave.competencia);
    if (!recusa.isEmpty()) {
        // The wait cursor is taken off before the warning box so the user is not left with a busy
        // cursor over it.
        espera.restaurar();
        aviso(recusa);
        return false;
    }
    // A failure (among them a second row of the same month and motive) is
    // shown in the database error box; the row stays in edit.
    const bool gravou = executarProtegido([&] {
        if (linha.nova)
            incluirCompensacao(banco(), m_chave, l);
        else
            alterarCompensacao(banco(), linha.id.toLongLong(), l);
    });
    if (!gravou) return false;
    // Only a stored new row ends the insertion; clearing it lets DefinirContexto leave
    // CONFIRMACAO.
    if (linha.nova) blnInserindo = false;
    // Totals and rows are reloaded from the database after each store so the grid shows the stored
    // values and order.
    executarProtegido([this] {
        ExibirTotaisCompensacao();
        recarregarLinhas();
    });
    DefinirContexto();
    return true;
}

bool frmDecCompensacao::excluirLinhas(GradeDesvinculada&, const QList<int>& linhas) {
    // One row at a time.
    if (linhas.size() != 1) return false;
    if (msgBox(QStringLiteral("Deseja Excluir o registro selecionado?"), Icone::Exclamacao, Botoes::SimNao) !=
        Resposta::Sim)
        return false;
    // The id is taken before the delete, while the index still points at the row.
    const QVariant id = idLinha(*m_grade, linhas.first());
    bool excluiu = false;
    // A failure is reported in the error box; the row stays.
    executarProtegido([&] { excluiu = excluirCompensacao(banco(), id.toLongLong()); });
    if (!excluiu) return false;
    executarProtegido([this] { recarregarLinhas(); });
    return true;
}

// ---- toolbar -------------------------------------------------------------

void frmDecCompensacao::InserirRegistro() {
    tdbCompensacao->setFocus();
    blnInserindo = true;
    // Scrolls to the last stored row first so the new-row line below it is in view.
    if (lngQtdLinhas > 0) tdbCompensacao->scrollTo(m_grade->index(int(lngQtdLinhas) - 1, 0));
    // Both the grid model and the view are moved to the new-row line, so the view's current cell
    // and the model's position agree.
    m_grade->definirPosicao(m_grade->linhaNova(), ColCompetencia);
    tdbCompensacao->setCurrentIndex(m_grade->index(m_grade->linhaNova(), ColCompetencia));
}

void frmDecCompensacao::AlterarRegistro() {
    ContextoEdicao = QStringLiteral("CONFIRMACAO");
    AtivarContexto(ContextoEdicao);
}

void frmDecCompensacao::ConfirmarOperacao() {
    WaitCursor espera;
    // A still-open cell editor is committed first, so its text is part of the row that is
    // confirmed.
    m_grade->concluirEdicaoCelula();
    if (!m_grade->emEdicao()) {
        // Nothing typed after Alterar: nothing to store, back to rest.
        DefinirContexto();
        return;
    }
    m_grade->confirmarLinha();
}

void frmDecCompensacao::CancelarOperacao() {
    // A cell editor still open (the toolbar takes no focus from it) goes with
    // the rest of what was typed; left open it would hand its text back to
    // the row on the next Confirmar.
    tdbCompensacao->concluirEdicaoCelula();
    // Typing straight into the new-row line, without Inserir, also starts a
    // new row: cancelling it leaves no row to change or delete.
    const bool linhaNova = blnInserindo || m_grade->edicaoNova();
    m_grade->cancelarEdicao();
    ContextoEdicao = QStringLiteral("INICIAL");
    AtivarContexto(ContextoEdicao);
    // After cancelling a new row the cursor goes to the first row when the table is empty
    // (NEXCLUSAO), otherwise to the last stored row (INICIAL).
    if (linhaNova) {
        blnInserindo = false;
        if (lngQtdLinhas == 0) {
            m_grade->definirPosicao(0, ColCompetencia);
            ContextoEdicao = QStringLiteral("NEXCLUSAO");
            AtivarContexto(ContextoEdicao);
        } else {
            m_grade->definirPosicao(int(lngQtdLinhas) - 1, ColCompetencia);
            ContextoEdicao = QStringLiteral("INICIAL");
            AtivarContexto(ContextoEdicao);
        }
    }
}

void frmDecCompensacao::ExcluirRegistro() {
    WaitCursor espera;
    const int posicao = m_grade->linhaAtual();
    // Only a stored row can be deleted; the new-row line (posicao equal to the count) and no
    // selection do nothing.
    if (posicao < 0 || posicao >= lngQtdLinhas) return;
    m_grade->definirSelecao({posicao});
    espera.restaurar();
    // Goes through the grid, which calls excluirLinhas; on success that reloads rows and so
    // updates lngQtdLinhas before the steps below.
    m_grade->excluirSelecionadas();
    m_grade->definirSelecao({});
    if (lngQtdLinhas == 0) {
        ContextoEdicao = QStringLiteral("NEXCLUSAO");
        AtivarContexto(ContextoEdicao);
        m_grade->definirPosicao(m_grade->linhaNova(), ColCompetencia);
    } else {
        // The cursor stays on the same index, or the new last row: deleting row 4 of 5 leaves 4
        // rows and puts it on min(4, 3) = 3.
        m_grade->definirPosicao(std::min<int>(posicao, int(lngQtdLinhas) - 1), ColCompetencia);
    }
    executarProtegido([this] { ExibirTotaisCompensacao(); });
}

// ---- closing -------------------------------------------------------------

bool frmDecCompensacao::simplesNoEditor() const {
    // Without an editor the limit always applies.
    if (!m_editor) return false;
    auto* nao = m_editor->findChild<QRadioButton*>(QStringLiteral("optSimples_0"));
    // Counts as Simples unless the "optSimples_0" button exists and is checked.
    return !(nao && nao->isChecked());
}

void frmDecCompensacao::reject() {
    // No closing while an edit waits for Confirmar or Cancelar.
    if (ContextoEdicao == QLatin1String("CONFIRMACAO")) {
        aviso(QStringLiteral("Confirme ou Cancele a Operação."));
        return;
    }
    // The limit is checked against the compensated total as shown in its label.
    if (compensacaoAcimaDoLimite(m_vlISSProprio, lblCompensado->text(), simplesNoEditor())) {
        aviso(QStringLiteral("Impossível Fechar Compensação. O Total da Compensação deve ser menor ou igual ao Total do "
                             "ISS Próprio Devido na Declaração."));
        return;
    }
    // The editor redisplays its current area so it shows the compensation values just stored.
    if (m_editor) executarProtegido([this] { m_editor->PreencherRegistro(); });
    // The rows are dropped and the menu given back; m_carregado is cleared so the destructor does
    // not release it again.
    m_linhas = Recordset();
    if (m_carregado) AtualizarMenuPrincipal(this, false);
    m_carregado = false;
    QDialog::reject();
}

// ---- the editor's button -------------------------------------------------

void AbrirCompensacao(frmDecDeclaracao& editor) {
    if (editor.emConfirmacao()) {
        aviso(QStringLiteral("Confirme ou Cancele a operação."));
        return;
    }
    aviso(QStringLiteral("Certifique-se de que sua solicitação está de acordo com a Legislação Vigente."));
    // The limit is the month's own ISS as computed, never a box's text.
    const double issProprio = resumoISSProprio(banco(), editor).issAntesDasCompensacoes();
    const ChaveContribuinte k = editor.chaveContribuinte();
    // The window is a local: Exibir is modal and returns only after it closes, so it is destroyed
    // on leaving this function.
    frmDecCompensacao janela(&editor);
    janela.Exibir(editor.PmmRef, editor.PaaRef, k.nuCNPJCPFBase, k.nuCNPJCPFFilial, k.nuCNPJCPFDigito, k.nuINMBase,
                  k.nuINMFilial, issProprio);
}

}  // namespace kvo
