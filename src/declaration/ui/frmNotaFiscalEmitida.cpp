/*
 * Window for one month's declared service that shows the service's issued invoices, its issued
 * coupons and its economic movement, one tab each, with one shared record toolbar. Exibir stores
 * the taxpayer/month key and the service data and opens the declaration, service and rate
 * recordsets. Carregar then shapes the invoice grid by service type and opens the invoice tab. The
 * two grids are unbound: they ask this window for row counts, cell values and ids, and pass back
 * rows to save or delete, which are written in transactions that also recompute the totals. A
 * context name decides which toolbar buttons are enabled, and while emConfirmacao holds, tab
 * switches, reloads and closing are refused.
 */
#include "declaration/ui/frmNotaFiscalEmitida.h"

#include "core/sessao/Ajuda.h"
#include "core/sessao/Formularios.h"
#include "core/db/BancoDados.h"
#include "core/db/ErrosBanco.h"
#include "core/edit/AuxiliaresGrade.h"
#include "core/edit/CicloCadastro.h"
#include "core/edit/ui/FiltrosTeclas.h"
#include "core/rules/AtividadesContribuinte.h"
#include "core/rules/SituacaoNota.h"
#include "core/rules/TipoServicoDeclarado.h"
#include "core/rules/ValorMonetario.h"
#include "core/rules/TipoServicoPrestado.h"
#include "core/ui/ControlesJanela.h"
#include "core/ui/JanelaPrincipal.h"
#include "core/ui/LarguraConteudo.h"
#include "declaration/AberturaDeclaracao.h"
#include "declaration/DadosFiscais.h"
#include "declaration/ExibicaoAreas.h"
#include "declaration/MovimentoEconomico.h"
#include "declaration/ui/ColunaAliquota.h"
#include "declaration/ui/ControlesCompetencia.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "declaration/TotaisMes.h"
#include "documents/GravacaoDocumento.h"
#include "documents/RegrasCupom.h"
#include "declaration/ui/frmDadosCupomNotaEmitida.h"
#include "documents/ui/frmNotaExtraviadaCancelada.h"
#include "core/rules/Aliquota.h"
#include "core/rules/AtividadesAliquotas.h"
#include "platform/Messages.h"
#include "platform/Money.h"
#include "platform/Protegido.h"
#include "platform/WaitCursor.h"
#include "platform/ui/VisaoGrade.h"
#include "core/ui/IconesBarra.h"
#include "core/ui/TeclaAjuda.h"
#include "platform/Win1252.h"
#include "registries/ui/IconesCadastro.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kvo {

namespace {

using C = ColunaNotaEmitida;

// The window's grid always has the ISS column: the column indexes of a
// construction or publicity declaration.
int col(C c) { return indiceColuna(c, TipoServicoPrestado::ConstrucaoCivil); }
// Computed once at static initialisation. Every grid access below uses these indexes, so they must
// agree with the column layout that montarGradeNotas builds for ConstrucaoCivil.
const int kSituacao = col(C::Situacao);
const int kEmissao = col(C::Emissao);
const int kSerie = col(C::Serie);
const int kSubSerie = col(C::SubSerie);
const int kNumero = col(C::Numero);
const int kEspecie = col(C::EspecieDocumento);
const int kValor = col(C::ValorServico);
const int kAliquota = col(C::Aliquota);
const int kISS = col(C::ValorISS);
const int kAtividade = col(C::Atividade);
const int kTomador = col(C::Tomador);

// True for the two construction service types whose invoices carry a buyer per row rather than the
// service's own client. For these services the coupon and movement tabs stay disabled.
bool semClienteProprio(const QString& tipo) {
    return codigoEm(tipo, {TipoServicoDeclarado::OutrosConstrucao, TipoServicoDeclarado::Concretagem});
}

// Indexed by grid column: valorCelula reads kCamposNota[coluna] for every column below kTomador,
// so entry i must name the field of column i, starting with the row id in column 0.
const char* const kCamposNota[] = {"sqNotaFiscalEmit",     "stSituacaoNotaFiscal",  "dtEmissaoNFiscalEmit",
                                   "cdSerieNFiscalEmit",   "cdSubSerieNFiscalEmit", "nuNotaFiscalEmit",
                                   "cdTipoDocumento",      "vlServicoNFiscalEmit",  "pcAliquotaIss",
                                   "vlISSNFiscalEmit",     "cdAtividade"};
// Indexed by coupon column from Maquina up to, but not including, ISSDevido. ISSDevido has no
// field of its own and is computed from the base and the rate.
const char* const kCamposCupom[] = {"nuMaquina", "dtReducaoZ", "nuContadorZ", "nuInicial",
                                    "nuFinal",   "vlBaseCalculoISSCupom", "pcAliquotaISS"};

// The program's dialogs: the coupon data of a note issued with a coupon.
class DialogosDaJanela : public DialogosNotaServico {
public:
    // The dialog lives in its own block, so it is destroyed before the invoice grid, found by
    // object name, is brought to the front again.
    void notaExtraviadaCancelada(frmNotaFiscalEmitida& janela, const QString& situacao, bool insercao,
                                 qint64 sq) override {
        {
            frmNotaExtraviadaCancelada dialogo(&janela);
            centralizarSobre(&dialogo, &janela);
            dialogo.Exibir(janela, situacao, insercao, sq, janela.mes(), janela.ano(), janela.servico());
        }
        trazerParaFrente(janela, janela.findChild<QWidget*>(QStringLiteral("tdbNotaFiscalEmitida")));
    }
    // The dialog gets a callback that cancels the window's pending operation, so the row in edit
    // can be abandoned from inside the dialog.
    void dadosCupom(frmNotaFiscalEmitida& janela, const QString& situacao, bool insercao, qint64 sq) override {
        frmDadosCupomNotaEmitida dialogo(&janela);
        dialogo.Exibir({&janela, [&janela] { janela.CancelarOperacao(); }}, situacao, insercao, sq, janela.mes(),
                       janela.ano(), janela.servico());
    }
};

// One function-local instance serves every window. dialogos() falls back to it whenever no
// m_dialogos has been set.
DialogosNotaServico& dialogosPadrao() {
    static DialogosDaJanela d;
    return d;
}

// A null value gives an empty text rather than a formatted zero, so an empty cell stays blank.
QString formato(const QVariant& v, const char* padrao) {
    return v.isNull() ? QString() : formatarNumero(v.toDouble(), QString::fromLatin1(padrao));
}

// Position of a row id in a recordset, -1 when absent.
int posicaoId(const Recordset& rs, const char* coluna, qint64 id) {
    // Linear scan that returns the first matching row. A null field reads as 0, so a call with id
    // 0 can match such a row.
    for (int i = 0; i < rs.recordCount(); ++i)
        if (rs.value(i, QString::fromLatin1(coluna)).toLongLong() == id) return i;
    return -1;
}

}  // namespace

// An amount or rate box of the movement tab: emptied on entry when it shows
// the empty value; on leaving, rewritten in its format and the movement
// recomputed, or its warning when the text is not a number.
class CaixaMovimento : public QObject {
public:
    // The filter is parented to the box, so it is deleted with the box. `preenchendo` points at
    // the window's flag, which escrever raises around its own writes.
    CaixaMovimento(QLineEdit* caixa, QString vazio, std::function<QString(double)> formatar, QString mensagem,
                   std::function<void()> recalcular, bool* preenchendo)
        : QObject(caixa),
          m_caixa(caixa),
          m_vazio(std::move(vazio)),
          m_formatar(std::move(formatar)),
          m_mensagem(std::move(mensagem)),
          m_recalcular(std::move(recalcular)),
          m_preenchendo(preenchendo) {
        // The filter sees the box's focus events before the box does. eventFilter always returns
        // false, so the box still handles every event normally.
        caixa->installEventFilter(this);
    }
    // An amount box, `legenda` its caption.
    void quantia(QString legenda) { m_legenda = std::move(legenda); }

protected:
    // On entry, a box that shows exactly the empty marker ("0,00" or "0,0") is cleared so the user
    // types over nothing. On exit, the text is validated and rewritten.
    bool eventFilter(QObject* alvo, QEvent* evento) override {
        // A box destroyed with the focus loses it as a bare widget, no longer
        // a box: nothing of it is read then.
        if (!qobject_cast<QLineEdit*>(alvo)) return false;
        if (evento->type() == QEvent::FocusIn) {
            if (m_caixa->text() == m_vazio) escrever(QString());
        } else if (evento->type() == QEvent::FocusOut) {
            // Focus lost to a popup, such as the rate combo's own list, or to another application
            // window does not count as leaving the box. Otherwise opening the list would validate
            // a half-typed rate.
            const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
            if (motivo != Qt::PopupFocusReason && motivo != Qt::ActiveWindowFocusReason)
                executarProtegido([this] { sair(); });
        }
        return false;
    }

private:
    // The flag is raised during setText, so the textChanged handler in ligarMovimento does not
    // treat the rewrite as a user edit and switch to CONFIRMACAO. The previous value is restored
    // afterwards, so a caller that had already raised the flag keeps it raised.
    void escrever(const QString& texto) {
        const bool antes = *m_preenchendo;
        *m_preenchendo = true;
        m_caixa->setText(texto);
        *m_preenchendo = antes;
    }
    // Example: in the rate box, blank text is read as an amount and gives 0, while "2,5" goes
    // through aliquota::ler. In an amount box, "1.234,56" must also pass the stricter lerDigitado
    // before being rewritten by textoCaixa.
    void sair() {
        // An amount box reads by the amount's definition, the rate list by
        // the rate's (blank is 0 for both).
        const std::optional<double> lido =
            !m_legenda.isEmpty() || m_caixa->text().trimmed().isEmpty()
                ? valor_monetario::lerTexto(m_caixa->text())
                : aliquota::ler(m_caixa->text());
        // An unreadable text only raises the box's warning. The text stays as typed and nothing is
        // recomputed.
        if (!lido) {
            aviso(m_mensagem);
            return;
        }
        const double valor = *lido;
        if (!m_legenda.isEmpty()) {
            // An amount takes what the amount's definition takes; anything
            // else stays as typed, never rounded.
            valor_monetario::Recusa motivo = valor_monetario::Recusa::Nenhuma;
            const auto v = valor_monetario::lerDigitado(m_caixa->text(), &motivo);
            if (!v) {
                // A box the user has not typed in shows the stored amount (a
                // third decimal an earlier version stored): left as it is.
                if (!m_caixa->isModified()) return;
                aviso(valor_monetario::mensagemRecusa(m_legenda, m_caixa->text(), motivo));
                return;
            }
            // The amount is rewritten in the box's own format before the recompute, so
            // CalcularMovimentoEconomico reads the normalised text.
            escrever(valor_monetario::textoCaixa(*v));
            m_recalcular();
            return;
        }
        // Only the rate box reaches this point: it is rewritten through the rate formatter passed
        // to the constructor.
        escrever(m_formatar(valor));
        m_recalcular();
    }

    QLineEdit* m_caixa;
    QString m_vazio;
    std::function<QString(double)> m_formatar;
    QString m_mensagem;
    std::function<void()> m_recalcular;
    bool* m_preenchendo;
    // Left empty for the rate box. Being non-empty is what marks an amount box in sair.
    QString m_legenda;
};

// ---- building -------------------------------------------------------------------------

frmNotaFiscalEmitida::frmNotaFiscalEmitida(QWidget* parent) : QWidget(parent) {
    // The object name is the key that aberta() and formularioCarregado use to find an already open
    // window.
    setObjectName(kNome);
    setWindowTitle(QStringLiteral("Relação de Notas Fiscais Emitidas"));
    setWindowIcon(icones::programa());
    montarLayout();
}

frmNotaFiscalEmitida::~frmNotaFiscalEmitida() = default;

frmNotaFiscalEmitida* frmNotaFiscalEmitida::aberta() {
    return qobject_cast<frmNotaFiscalEmitida*>(formularioCarregado(kNome));
}

// Reuses an open window. Otherwise the window is created as a child of the main window when there
// is one, or as a standalone window that deletes itself on close and is registered so aberta() can
// find it.
frmNotaFiscalEmitida* frmNotaFiscalEmitida::carregar() {
    if (auto* w = aberta()) return w;
    if (auto* principal = JanelaPrincipal::instancia())
        return static_cast<frmNotaFiscalEmitida*>(principal->mostrarFilho(kNome, [] { return new frmNotaFiscalEmitida; }));
    auto* janela = new frmNotaFiscalEmitida;
    janela->setAttribute(Qt::WA_DeleteOnClose);
    registrarFormulario(janela);
    return janela;
}

// Many of the object names set here are looked up again with findChild elsewhere (header labels,
// client and rate boxes, tab and toolbar buttons, the invoice view). Renaming a widget here breaks
// those lookups.
void frmNotaFiscalEmitida::montarLayout() {
    auto* raiz = new QVBoxLayout(this);
    auto rotulo = [this](const QString& texto, const char* nome = nullptr) {
        auto* l = new QLabel(texto, this);
        if (nome) l->setObjectName(QString::fromLatin1(nome));
        return l;
    };

    // Header.
    auto* cabecalho = new QGridLayout;
    auto* nome = rotulo(QString(), "lblNomeRazaoSocial");
    QFont negrito = nome->font();
    negrito.setBold(true);
    nome->setFont(negrito);
    auto* competencia = rotulo(QString(), "lblCompetencia");
    competencia->setFont(negrito);
    cabecalho->addWidget(nome, 0, 0, 1, 3);
    cabecalho->addWidget(competencia, 0, 3, Qt::AlignRight);
    auto* descricao = new QPlainTextEdit(this);
    descricao->setObjectName(QStringLiteral("tsvDescServico"));
    descricao->setEnabled(false);
    // The description box spans two rows of the header grid, beside the client and rate captions
    // and boxes.
    descricao->setFixedHeight(px(700));
    cabecalho->addWidget(descricao, 1, 0, 2, 1);
    cabecalho->addWidget(rotulo(QStringLiteral("CNPJ/CPF do Cliente"), "lblCNPJCPF"), 1, 1);
    auto* cliente = new QLineEdit(this);
    cliente->setObjectName(QStringLiteral("txtnuCNPJCPF"));
    cliente->setEnabled(false);
    caberTexto(cliente, kTextoCNPJ);
    cabecalho->addWidget(cliente, 2, 1);
    cabecalho->addWidget(rotulo(QStringLiteral("(%) Alíquota"), "lblAliquota"), 1, 2);
    auto* aliquota = new QLineEdit(this);
    aliquota->setObjectName(QStringLiteral("txtAliquotaServico"));
    aliquota->setEnabled(false);
    aliquota->setMaximumWidth(px(1000));
    cabecalho->addWidget(aliquota, 2, 2);
    cabecalho->setColumnStretch(0, 1);
    raiz->addLayout(cabecalho);

    // Tab buttons and the record toolbar.
    auto* faixa = new QHBoxLayout;
    // Every tab button runs its handler through executarProtegido, so a failure inside it is not
    // propagated out of the click slot.
    auto aba = [&](const char* nomeBotao, const QString& legenda, void (frmNotaFiscalEmitida::*acao)()) {
        auto* b = new QPushButton(legenda, this);
        b->setObjectName(QString::fromLatin1(nomeBotao));
        b->setMinimumWidth(px(3000));
        connect(b, &QPushButton::clicked, this, [this, acao] { executarProtegido([this, acao] { (this->*acao)(); }); });
        faixa->addWidget(b);
    };
    aba("cmdNotasEmitidas", QStringLiteral("Notas Emitidas"), &frmNotaFiscalEmitida::cmdNotasEmitidas_Click);
    aba("cmdCupomFiscal", QStringLiteral("Cupons Emitidos"), &frmNotaFiscalEmitida::cmdCupomFiscal_Click);
    aba("cmdMovimentoEconomico", QStringLiteral("Movimento Econômico"), &frmNotaFiscalEmitida::cmdMovimentoEconomico_Click);
    faixa->addStretch(1);
    m_barra = new QWidget(this);
    m_barra->setObjectName(QStringLiteral("picContexto"));
    m_barra->setFixedSize(px(2000), px(315));
    auto ferramenta = [&](const char* nomeBotao, const QIcon& figura, const QString& dica,
                          void (frmNotaFiscalEmitida::*acao)()) {
        // Toolbar buttons are created hidden and stacked at the origin. ConfigurarBarraArea later
        // chooses which ones show and places them side by side.
        auto* b = new QToolButton(m_barra);
        b->setObjectName(QString::fromLatin1(nomeBotao));
        b->setIcon(figura);
        b->setToolTip(dica);
        b->setGeometry(0, 0, px(375), px(315));
        b->hide();
        connect(b, &QToolButton::clicked, this, [this, acao] { executarProtegido([this, acao] { (this->*acao)(); }); });
    };
    ferramenta("cmdInserir", icones::novaDeclaracao(), QStringLiteral("Inserir Novo Registro"),
               &frmNotaFiscalEmitida::InserirRegistro);
    ferramenta("cmdAlterar", icones::alterarRegistro(), QStringLiteral("Alterar Registro "),
               &frmNotaFiscalEmitida::AlterarRegistro);
    ferramenta("cmdExcluir", icones::excluirRegistro(), QStringLiteral("Excluir Registro"),
               &frmNotaFiscalEmitida::ExcluirRegistro);
    ferramenta("cmdConfirmar", style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("Confirmar Operação"),
               &frmNotaFiscalEmitida::ConfirmarOperacao);
    ferramenta("cmdCancelar", style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancelar Operação"),
               &frmNotaFiscalEmitida::CancelarOperacao);
    // Navigation has nothing to move through in this window.
    for (const auto& [nomeBotao, legenda] : {std::pair{"cmdPri", "<<"}, {"cmdAnt", "<"}, {"cmdProx", ">"}, {"cmdUlt", ">>"}}) {
        // Created, but never in ConfigurarBarraArea's list, so they stay hidden. AtivarContexto
        // does not touch them either.
        auto* b = new QToolButton(m_barra);
        b->setObjectName(QString::fromLatin1(nomeBotao));
        b->setText(QString::fromLatin1(legenda));
        b->hide();
    }
    faixa->addWidget(m_barra);
    raiz->addLayout(faixa);

    // Invoices.
    m_fraNotas = new QGroupBox(this);
    m_fraNotas->setObjectName(QStringLiteral("fraNotasEmitidas"));
    auto* gn = new QVBoxLayout(m_fraNotas);
    // The window itself is passed to the grid. Its row methods below (totalLinhas, valorCelula,
    // idLinha, gravarLinha, incluirLinha, excluirLinhas) tell the two grids apart by comparing
    // addresses with m_notas and m_cupons.
    m_notas = new GradeDesvinculada(*this, this);
    m_notas->setObjectName(QStringLiteral("tdbNotaFiscalEmitidaModelo"));
    m_visaoNotas = new VisaoGrade(m_fraNotas);
    m_visaoNotas->setObjectName(QStringLiteral("tdbNotaFiscalEmitida"));
    // Columns are defined on the grid model before the view is given that model.
    montarGradeNotas();
    m_visaoNotas->definirGrade(m_notas);
    gn->addWidget(m_visaoNotas);
    m_assistente = new QCheckBox(QStringLiteral("Assistente de Preenchimento"), m_fraNotas);
    m_assistente->setObjectName(QStringLiteral("chkAssistentePreenchimento"));
    gn->addWidget(m_assistente);
    raiz->addWidget(m_fraNotas, 1);

    // Coupons.
    m_fraCupons = new QGroupBox(this);
    m_fraCupons->setObjectName(QStringLiteral("fraCupomFiscal"));
    auto* gc = new QVBoxLayout(m_fraCupons);
    m_estimativa = new QCheckBox(QStringLiteral("Estimativa"), m_fraCupons);
    m_estimativa->setObjectName(QStringLiteral("chkEstimativa"));
    gc->addWidget(m_estimativa);
    m_cupons = new GradeDesvinculada(*this, this);
    m_cupons->setObjectName(QStringLiteral("tdbCupomFiscalModelo"));
    m_visaoCupons = new VisaoGrade(m_fraCupons);
    m_visaoCupons->setObjectName(QStringLiteral("tdbCupomFiscal"));
    montarGradeCupons();
    m_visaoCupons->definirGrade(m_cupons);
    gc->addWidget(m_visaoCupons);
    raiz->addWidget(m_fraCupons, 1);
    // Only the invoice tab starts visible. mostrarAba switches frames later.
    m_fraCupons->hide();
    // chkEstimativa_Click writes to the database. Code that sets the box from stored data blocks
    // this signal first.
    connect(m_estimativa, &QCheckBox::toggled, this, [this] { chkEstimativa_Click(); });

    // Economic movement.
    m_fraMovimento = new QGroupBox(this);
    m_fraMovimento->setObjectName(QStringLiteral("fraMovimentoEconomico"));
    auto* gm = new QGridLayout(m_fraMovimento);
    auto caixa = [&](const char* nomeCaixa) {
        auto* c = new QLineEdit(m_fraMovimento);
        c->setObjectName(QString::fromLatin1(nomeCaixa));
        c->setAlignment(Qt::AlignRight);
        c->setMaximumWidth(px(2400));
        caberTexto(c, kTextoValor);
        return c;
    };
    m_receita = caixa("txtReceita");
    m_sujeita = caixa("txtReceitaSujeitaRetencao");
    m_tributavel = caixa("txtReceitaISSProprio");
    // The taxable revenue is never typed. CalcularMovimentoEconomico derives it from the total and
    // the revenue subject to withholding.
    m_tributavel->setEnabled(false);
    m_aliquota = new QComboBox(m_fraMovimento);
    m_aliquota->setObjectName(QStringLiteral("cmbAliquota"));
    m_aliquota->setEditable(true);
    m_aliquota->setMinimumWidth(px(1500));
    m_aliquota->setMaximumWidth(px(1500));
    m_totalISS = new QLabel(QStringLiteral("0,00"), m_fraMovimento);
    m_totalISS->setObjectName(QStringLiteral("lblTotalISSMovimentoEconomico"));
    const QList<QPair<QString, QWidget*>> linhas = {
        {QStringLiteral("Receita Total:"), m_receita},
        {QStringLiteral("(-) Receita Sujeita a Retenção:"), m_sujeita},
        {QStringLiteral("(=) Receita Tributável:"), m_tributavel},
        {QStringLiteral("(%) Alíquota: "), m_aliquota},
        {QStringLiteral("Total ISS:"), m_totalISS},
    };
    for (int i = 0; i < linhas.size(); ++i) {
        gm->addWidget(new QLabel(linhas[i].first, m_fraMovimento), i, 0, Qt::AlignRight);
        gm->addWidget(linhas[i].second, i, 1);
    }
    gm->setColumnStretch(2, 1);
    gm->setRowStretch(linhas.size(), 1);
    raiz->addWidget(m_fraMovimento, 1);
    m_fraMovimento->hide();
    ligarMovimento();

    // Bottom row.
    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    auto* fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    fechar->setObjectName(QStringLiteral("cmdFechar"));
    connect(fechar, &QPushButton::clicked, this, [this] {
        // Inside an MDI area the sub-window frame is closed, so the frame goes away together with
        // the widget. closeEvent can still refuse the close.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
        else close();
    });
    auto* ajuda = new QPushButton(QStringLiteral("&Ajuda"), this);
    ajuda->setObjectName(QStringLiteral("cmdAjuda"));
    definirTopicoAjuda(ajuda, TopicoAjuda::NotasFiscaisServico);
    connect(ajuda, &QPushButton::clicked, this, [] { ExibirAjuda(TopicoAjuda::NotasFiscaisServico); });
    rodape->addWidget(fechar);
    rodape->addWidget(ajuda);
    raiz->addLayout(rodape);

    // Tab order is set explicitly so Tab moves from the invoice grid to the assistant box, and
    // through the movement boxes in their visual order.
    setTabOrder(m_visaoNotas, m_assistente);
    setTabOrder(m_receita, m_sujeita);
    setTabOrder(m_sujeita, m_aliquota);
    setMinimumSize(px(15000), px(7400));
}

void frmNotaFiscalEmitida::montarGradeNotas() {
    GradeDesvinculada& g = *m_notas;
    // The ConstrucaoCivil layout always includes the ISS column. configurarPorTipo hides it or
    // shows it per service.
    definirColunasNotaEmitida(g, TipoServicoPrestado::ConstrucaoCivil);
    g.permitirInclusao(true);
    g.permitirExclusao(true);
    g.definirListaSuspensa(kSituacao, true);
    // The situation cell stores a code and displays its caption from SituacaoNota::kListaJanela.
    // situacao() reads the code, not the caption.
    g.definirTraducao(kSituacao, true);
    for (const ItemCodigo& s : SituacaoNota::kListaJanela)
        g.adicionarValor(kSituacao, QString(s.codigo), QString::fromUtf8(s.legenda));
    for (int c : {kValor, kISS}) g.definirFormato(c, [](const QVariant& v) { return valor_monetario::textoCelula(v); });
    for (int c : {kValor, kAliquota, kISS}) g.definirAlinhamento(c, Qt::AlignRight | Qt::AlignVCenter);
    // Indexed by column. The loop starts at 1, so column 0, the row id, keeps its default width.
    // There must be at least columnCount() entries.
    const int larguras[] = {0, 140, 80, 45, 45, 70, 150, 95, 70, 95, 200, 130};
    for (int c = 1; c < g.columnCount(); ++c) g.definirLargura(c, larguras[c]);

    connect(m_notas, &GradeDesvinculada::posicaoAlterada, this, [this](int linha, int coluna) {
        executarProtegido([&] { posicaoNotas(linha, coluna); });
    });
    connect(m_notas, &GradeDesvinculada::celulaAlterada, this, [this](int linha, int coluna) {
        executarProtegido([&] { celulaNotas(linha, coluna); });
    });
    // Once a row is saved or reloaded, the toolbar returns to INICIAL.
    connect(m_notas, &GradeDesvinculada::linhaAtualizada, this, [this](int, bool) { definirContexto("INICIAL"); });
    // A click is first offered to cliqueNotas, which opens the cancelled/lost or coupon dialog for
    // certain situations.
    m_visaoNotas->definirAoClicar([this](int linha, int coluna) { return cliqueNotas(linha, coluna); });
}

void frmNotaFiscalEmitida::montarGradeCupons() {
    GradeDesvinculada& g = *m_cupons;
    g.definirColunas({QStringLiteral("Nº Máquina"), QStringLiteral("Data Redução Z"), QStringLiteral("Nº Contador Z"),
                      QStringLiteral("Nº Inicial COO"), QStringLiteral("Nº Final COO"), QStringLiteral("Base de Cálculo"),
                      QStringLiteral("Alíquota (%)"), QStringLiteral("ISS Devido")});
    g.permitirInclusao(true);
    g.permitirExclusao(true);
    // Coupon column ids (ReducaoZ, Maquina, Base, …) are used directly as indexes, unlike the
    // invoice columns, which are computed through col().
    g.definirTipo(ReducaoZ, TipoValor::Data);
    for (int c : {Maquina, ContadorZ, Inicial, Final}) definirColunaInteiro(g, c);
    definirColunaValor(g, Base);
    definirColunaTaxa(g, AliquotaCupom);
    g.definirFormato(Base, [](const QVariant& v) { return valor_monetario::textoCelula(v); });
    g.definirFormato(ISSDevido, [](const QVariant& v) { return formato(v, "#,##0.00"); });
    // ISS Devido is computed in valorCelula from base × rate / 100 and cannot be typed.
    g.travarColuna(ISSDevido);
    for (int c : {Base, AliquotaCupom, ISSDevido}) g.definirAlinhamento(c, Qt::AlignRight | Qt::AlignVCenter);
    connect(m_cupons, &GradeDesvinculada::posicaoAlterada, this, [this](int linha, int) {
        // Coupons have no extra position logic: the context follows the row, and a new row starts
        // at the machine column.
        executarProtegido([&] { contextoDaGrade(*m_cupons, linha, Maquina); });
    });
    connect(m_cupons, &GradeDesvinculada::celulaAlterada, this, [this](int linha, int coluna) {
        executarProtegido([&] { celulaCupons(linha, coluna); });
    });
    connect(m_cupons, &GradeDesvinculada::linhaAtualizada, this, [this](int, bool) { definirContexto("INICIAL"); });
}

void frmNotaFiscalEmitida::ligarMovimento() {
    // Only the two amount boxes get a caption, and so the stricter amount reading. The rate box
    // reads through aliquota::ler.
    aceitarDecimal(m_receita);
    aceitarDecimal(m_sujeita);
    auto recalcular = [this] { CalcularMovimentoEconomico(); };
    auto quantia = [](double v) { return valor_monetario::textoCaixa(v); };
    (new CaixaMovimento(m_receita, QStringLiteral("0,00"), quantia,
                        QStringLiteral("Formato de número incorreto no Campo Receita Total."), recalcular, &m_preenchendo))
        ->quantia(QStringLiteral("Receita Total"));
    (new CaixaMovimento(m_sujeita, QStringLiteral("0,00"), quantia,
                        QStringLiteral("Formato de número incorreto no Campo Receita Sujeita a Retenção."), recalcular,
                        &m_preenchendo))
        ->quantia(QStringLiteral("Receita Sujeita a Retenção"));
    // The length cap matches what valor_monetario accepts for a box.
    for (QLineEdit* c : {m_receita, m_sujeita}) c->setMaxLength(valor_monetario::kTamanhoCaixa);
    // A rate is chosen from the list, or typed as in the other movement
    // lists: what the rate's definition reads (the stored rate of more
    // decimals than the files carry can so be typed again with two).
    aceitarAliquota(m_aliquota);
    QLineEdit* caixaAliquota = m_aliquota->lineEdit();
    new CaixaMovimento(caixaAliquota, QStringLiteral("0,0"), [](double v) { return aliquota::texto(v); },
                       QStringLiteral("Formato de número incorreto no Campo Aliquota."), recalcular, &m_preenchendo);
    // Any text change made while m_preenchendo is false counts as a user edit and enables
    // confirm/cancel. Code that fills the boxes raises the flag first to avoid this.
    auto alterou = [this] {
        if (!m_preenchendo) definirContexto("CONFIRMACAO");
    };
    // The taxable box is disabled, but it is connected too. CalcularMovimentoEconomico writes to
    // it under the flag, so those writes do not trigger this handler.
    for (QLineEdit* c : {m_receita, m_sujeita, m_tributavel}) connect(c, &QLineEdit::textChanged, this, alterou);
    connect(m_aliquota, &QComboBox::editTextChanged, this, alterou);
    // A rate picked from the list counts as the box left: the ISS shows at once.
    connect(m_aliquota, &QComboBox::activated, this, [this] { executarProtegido([this] { CalcularMovimentoEconomico(); }); });
}

// ---- state helpers --------------------------------------------------------------------

void frmNotaFiscalEmitida::definirContexto(const char* nome) {
    // The name is kept in m_contexto, which emConfirmacao and the handlers read back, and the
    // buttons are switched to match it.
    m_contexto = QString::fromLatin1(nome);
    AtivarContexto(m_contexto);
}

void frmNotaFiscalEmitida::AtivarContexto(const QString& PnmContexto) {
    // An unknown context name changes nothing. The button set comes from botoesDoContexto.
    const auto contexto = contextoPeloNome(PnmContexto);
    if (!contexto) return;
    const BotoesContexto b = botoesDoContexto(*contexto);
    auto ligar = [this](const char* nome, bool ligado) {
        // Buttons are found by object name. A missing one is skipped, not an error.
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(nome))) w->setEnabled(ligado);
    };
    ligar("cmdInserir", b.inserir);
    ligar("cmdAlterar", b.alterar);
    ligar("cmdExcluir", b.excluir);
    ligar("cmdConfirmar", b.confirmar);
    ligar("cmdCancelar", b.cancelar);
    ligar("cmdFechar", b.fechar);
}

// Both are false while no options object is set.
bool frmNotaFiscalEmitida::simples() const { return m_opcoes && m_opcoes->simples(); }
bool frmNotaFiscalEmitida::semMovimento() const { return m_opcoes && m_opcoes->semMovimento(); }

QString frmNotaFiscalEmitida::tipoDeclaracao() const {
    // Empty when the declaration query returned no row. simplesNaoSU then compares an empty type
    // with Uniprofissional.
    return m_rsDeclaracao.isEmpty() ? QString() : m_rsDeclaracao.text(QStringLiteral("stTipoServicoPrestado")).trimmed();
}

bool frmNotaFiscalEmitida::simplesNaoSU() const {
    // True for a Simples declaration of any type except Uniprofissional. This is the case in which
    // this window forces rates to zero and hides the estimate box.
    return tipoDeclaracao() != TipoServicoPrestado::Uniprofissional && simples();
}

DialogosNotaServico& frmNotaFiscalEmitida::dialogos() { return m_dialogos ? *m_dialogos : dialogosPadrao(); }

// Like dialogos(), the totals recalculation can be replaced by setting m_totais. Otherwise
// recalculoPadrao is used.
RecalculoTotais& frmNotaFiscalEmitida::recalculo() const { return m_totais ? *m_totais : recalculoPadrao(); }

QString frmNotaFiscalEmitida::situacao(int linha) const {
    // Upper-cased so that comparisons with SituacaoNota codes do not depend on the case of a
    // stored or typed code.
    return win1252::maiusculas(celula::texto(m_notas->valor(linha, kSituacao)));
}

bool frmNotaFiscalEmitida::atividadeInativa(qint64 codigo) {
    // Results are cached per activity code, so the database is asked once per code. Exibir clears
    // the cache whenever the window is opened again.
    auto it = m_inativas.constFind(codigo);
    if (it != m_inativas.constEnd()) return *it;
    const bool inativa = AtividadeInativa(banco(), codigo);
    m_inativas.insert(codigo, inativa);
    return inativa;
}

ServicoDocumentos frmNotaFiscalEmitida::servicoDocumentos() const {
    ServicoDocumentos s = m_servico;
    // The copy carries the grid's current ISS column visibility, which configurarPorTipo set from
    // the service type.
    s.colunaISSVisivel = !m_notas->coluna(kISS).oculta;
    return s;
}

// Gathers everything the invoice rules need: month, year, declaration type, Simples flags, service
// type and the taxpayer's CNPJ parts.
ContextoNotaJanela frmNotaFiscalEmitida::contextoRegras() const {
    ContextoNotaJanela k;
    k.mmRef = mes();
    k.aaRef = ano();
    k.aaRefDeclaracao = ano();
    k.tipoDeclaracao = tipoDeclaracao();
    k.simples = simples();
    k.semMovimento = semMovimento();
    k.tipoServico = m_servico.tipoServico;
    k.cupomFiscal = m_servico.cupomFiscal;
    k.colunaISSVisivel = !m_notas->coluna(kISS).oculta;
    // A hidden rate column means the service's rate applies, so this flag is true exactly when
    // rates are not taken per invoice.
    k.aliquotaDoServico = m_notas->coluna(kAliquota).oculta;
    const ChaveContribuinte& c = m_chave.contribuinte;
    k.cnpjBase = c.nuCNPJCPFBase;
    k.cnpjFilial = c.nuCNPJCPFFilial;
    k.cnpjDigito = c.nuCNPJCPFDigito;
    k.consultas = ConsultasRegrasNota::doBanco();
    return k;
}

// ---- opening --------------------------------------------------------------------------

void frmNotaFiscalEmitida::Exibir(int PnuMes, int PnuAno, qint64 PnuCNPJCPFBase, int PnuCNPJCPFFilial,
                                  int PnuCNPJCPFDigito, qint64 PnuINMBase, int PnuINMFilial,
                                  const QString& PnmContribuinte, const QString& PdsServico, qint64 PnuServico,
                                  bool PstCupomFiscal, double PpcAliquota, const QString& PtpDeducao,
                                  const QString& PnuCNPJCPFCliente, const QString& PstTipoServicoPrestado) {
    // Refuses to reload over a pending insert or edit. The window is only shown and brought
    // forward, and the user is told to confirm or cancel first.
    if (m_carregada && emConfirmacao()) {
        // Reloading would lose what is being typed.
        show();
        trazerParaFrente(*this, nullptr);
        aviso(QStringLiteral("Confirme ou Cancele a Operação."));
        return;
    }
    executarProtegido([&] {
        // The declaration key is taxpayer then period, and the period is year before month. Its
        // values() feed every query of this window.
        m_chave = {{PnuCNPJCPFBase, PnuCNPJCPFFilial, PnuCNPJCPFDigito, PnuINMBase, PnuINMFilial}, {PnuAno, PnuMes}};
        m_nmContribuinte = PnmContribuinte;
        m_dsServico = PdsServico;
        m_servico = {};
        m_servico.sqServico = PnuServico;
        m_servico.tipoServico = PstTipoServicoPrestado.trimmed();
        m_servico.cupomFiscal = PstCupomFiscal;
        m_servico.aliquotaServico = PpcAliquota;
        m_tpDeducao = PtpDeducao.trimmed();
        m_cnpjCliente = PnuCNPJCPFCliente;
        // The row counts are reset before anything is reloaded, so the grids read zero rows until
        // abrirNotas or abrirCupons counts them again.
        m_qtdNotas = 0;
        m_qtdCupons = 0;
        m_inativas.clear();
        // Must come before Carregar: configurarPorTipo and the tab openers read the declaration,
        // service and rate recordsets opened here.
        abrirRegistros();
        Carregar();
        show();
        trazerParaFrente(*this, nullptr);
    });
}

void frmNotaFiscalEmitida::abrirRegistros() {
    Database& db = banco();
    m_rsDeclaracao = db.query(QStringLiteral("SELECT * FROM Declaracao WHERE ") + ChaveDeclaracao::filtro(),
                              m_chave.valores());
    m_rsServico = db.query(QStringLiteral("SELECT * FROM DeclaracaoServicoPrestado WHERE ") +
                               ChaveServicoDeclarado::filtro(),
                           ChaveServicoDeclarado{m_chave, m_servico.sqServico}.valores());
    // Every rate in the table, in ascending order. It feeds both grids' rate column lists and the
    // movement combo.
    m_rsAliquota = db.query(QStringLiteral("SELECT * FROM Aliquota ORDER BY pcAliquota"));
}

void frmNotaFiscalEmitida::Carregar() {
    // The first-time setup runs once per opening cycle. closeEvent clears m_carregada, so it runs
    // again after the window is closed and reopened.
    if (!m_carregada) {
        m_carregada = true;
        AtualizarMenuPrincipal(this, true);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
            sub->setWindowIcon(windowIcon());
            sub->move(0, 0);
        } else {
            move(0, 0);
        }
    }
    findChild<QLabel*>(QStringLiteral("lblNomeRazaoSocial"))->setText(m_nmContribuinte);
    findChild<QLabel*>(QStringLiteral("lblCompetencia"))
        ->setText(QStringLiteral("%1/%2").arg(mes(), 2, 10, QLatin1Char('0')).arg(ano(), 4, 10, QLatin1Char('0')));
    findChild<QPlainTextEdit*>(QStringLiteral("tsvDescServico"))->setPlainText(m_dsServico);
    m_preenchendo = false;
    m_inserindoMovimento = false;
    // The coupon and movement tabs are enabled only for a coupon service that has its own client.
    const bool outrasAbas = m_servico.cupomFiscal && !semClienteProprio(m_servico.tipoServico);
    findChild<QPushButton*>(QStringLiteral("cmdCupomFiscal"))->setEnabled(outrasAbas);
    findChild<QPushButton*>(QStringLiteral("cmdMovimentoEconomico"))->setEnabled(outrasAbas);
    m_assistente->setChecked(false);
    configurarPorTipo();
    // Set directly, without AtivarContexto: mostrarAba → abrirNotas → PreencherMovimentoJanela →
    // ConfigurarBarraArea applies the real context straight after.
    m_contexto = QStringLiteral("INICIAL");
    mostrarAba(kAbaNotas);
}

// The three cases: a coupon service with its own client gets a rate column, no ISS column and a
// buyer column. A non-coupon service with its own client shows the client and the rate above the
// grid, hides the rate and buyer columns, and titles ISS "Valor ISS Retido". OutrosConstrucao and
// Concretagem show the rate above the grid but no client, and keep both the ISS and buyer columns.
void frmNotaFiscalEmitida::configurarPorTipo() {
    auto* cliente = findChild<QLineEdit*>(QStringLiteral("txtnuCNPJCPF"));
    auto* lblCliente = findChild<QLabel*>(QStringLiteral("lblCNPJCPF"));
    auto* aliquota = findChild<QLineEdit*>(QStringLiteral("txtAliquotaServico"));
    auto* lblAliquota = findChild<QLabel*>(QStringLiteral("lblAliquota"));
    GradeDesvinculada& g = *m_notas;
    const bool comClienteProprio = !semClienteProprio(m_servico.tipoServico);
    // A coupon service takes each invoice's rate in the grid and shows no ISS
    // column; the others take the service's rate, shown above the grid.
    const bool aliquotaPorNota = comClienteProprio && m_servico.cupomFiscal;
    // A service with its own client shows it above the grid instead of each
    // invoice's buyer.
    const bool clienteDoServico = comClienteProprio && !m_servico.cupomFiscal;
    // The client box is only filled when shown. antesEditarCelula copies its text into the buyer
    // cell.
    if (clienteDoServico) cliente->setText(m_cnpjCliente);
    cliente->setVisible(clienteDoServico);
    lblCliente->setVisible(clienteDoServico);
    if (!aliquotaPorNota) aliquota->setText(aliquota::texto(m_servico.aliquotaServico));
    aliquota->setVisible(!aliquotaPorNota);
    lblAliquota->setVisible(!aliquotaPorNota);
    // A hidden column is not typed into either.
    auto ocultar = [&g](int coluna, bool oculta) {
        g.ocultarColuna(coluna, oculta);
        g.travarColuna(coluna, oculta);
    };
    ocultar(kAliquota, !aliquotaPorNota);
    g.definirTitulo(kISS, aliquotaPorNota ? QStringLiteral("Valor ISS ") : QStringLiteral("Valor ISS Retido"));
    ocultar(kISS, aliquotaPorNota);
    ocultar(kTomador, clienteDoServico);
}

// ---- tabs -----------------------------------------------------------------------------

bool frmNotaFiscalEmitida::podeTrocarAba(const QString& aba) {
    // While a confirmation is pending, every tab change is refused. Clicking the tab already shown
    // is refused silently.
    if (!emConfirmacao()) return true;
    if (aba != m_aba) aviso(QStringLiteral("Confirme/Cancele a operação."));
    return false;
}

void frmNotaFiscalEmitida::mostrarAba(const QString& aba) {
    // Holds a reference to the tab name constant, so the names must outlive the array. They are
    // only compared within this call.
    struct Aba {
        const QString& nome;
        QGroupBox* frame;
        const char* botao;
        const char* legenda;
    };
    const Aba abas[] = {{kAbaNotas, m_fraNotas, "cmdNotasEmitidas", "Notas Emitidas"},
                        {kAbaCupons, m_fraCupons, "cmdCupomFiscal", "Cupons Emitidos"},
                        {kAbaMovimento, m_fraMovimento, "cmdMovimentoEconomico", "Movimento Econômico"}};
    for (const Aba& a : abas) {
        const bool atual = a.nome == aba;
        a.frame->setVisible(atual);
        auto* b = findChild<QPushButton*>(QString::fromLatin1(a.botao));
        QFont f = b->font();
        f.setBold(atual);
        f.setItalic(!atual);
        b->setFont(f);
        const QString legenda = QString::fromUtf8(a.legenda);
        // The current tab's button is bold, upright and in upper case. The others are italic in
        // their normal caption.
        b->setText(atual ? legenda.toUpper() : legenda);
    }
    m_aba = aba;
    // Every tab is reloaded from the database each time it is shown, and each opener ends by
    // refreshing the toolbar.
    if (aba == kAbaNotas) abrirNotas();
    else if (aba == kAbaCupons) abrirCupons();
    else abrirMovimentos();
}

void frmNotaFiscalEmitida::cmdNotasEmitidas_Click() {
    if (podeTrocarAba(kAbaNotas)) mostrarAba(kAbaNotas);
}

void frmNotaFiscalEmitida::cmdCupomFiscal_Click() {
    if (podeTrocarAba(kAbaCupons)) mostrarAba(kAbaCupons);
}

void frmNotaFiscalEmitida::cmdMovimentoEconomico_Click() {
    if (podeTrocarAba(kAbaMovimento)) mostrarAba(kAbaMovimento);
}

void frmNotaFiscalEmitida::abrirNotas() {
    Database& db = banco();
    GradeDesvinculada& g = *m_notas;
    // Pending grid edits are dropped before the value lists and the rows are replaced.
    g.cancelarEdicao();
    Recordset atividades = abrirAtividadesDocumento(db, m_chave.contribuinte, QStringLiteral("atividade"));
    PreencherValoresColuna(atividades, g, kAtividade, QStringLiteral("atividade"), QStringLiteral("cdAtividade"), false);
    Recordset tipos =
        abrirTiposDocumentoNotaEmitida(db, m_servico.tipoServico == TipoServicoDeclarado::OutrosConstrucao);
    PreencherValoresColuna(tipos, g, kEspecie, QStringLiteral("dsTipoDocumento"), QStringLiteral("cdTipoDocumento"), false);
    definirColunaAliquota(g, kAliquota, m_rsAliquota, 1);
    m_rsNotas = db.query(
        QStringLiteral("SELECT * FROM NotaFiscalEmitida WHERE ") + ChaveServicoDeclarado::filtro() +
            QStringLiteral(" ORDER BY nuNotaFiscalEmit, sqNotaFiscalEmit"),
        ChaveServicoDeclarado{m_chave, m_servico.sqServico}.valores());
    // The count must be updated before recarregar, because the grid asks totalLinhas for its row
    // count.
    m_qtdNotas = m_rsNotas.recordCount();
    g.recarregar();
    PreencherMovimentoJanela();
}

void frmNotaFiscalEmitida::abrirCupons() {
    Database& db = banco();
    GradeDesvinculada& g = *m_cupons;
    g.cancelarEdicao();
    definirColunaAliquota(g, AliquotaCupom, m_rsAliquota, 1);
    m_rsCupons = db.query(QStringLiteral("SELECT * FROM CupomEmitido WHERE ") + ChaveDeclaracao::filtro() +
                              QStringLiteral(" ORDER BY sqCupomEmitido"),
                          m_chave.valores());
    m_qtdCupons = m_rsCupons.recordCount();
    g.recarregar();
    {
        // The blocker keeps the stored flag from running chkEstimativa_Click and writing it back
        // to the database.
        const QSignalBlocker bloqueio(m_estimativa);
        m_estimativa->setChecked(m_rsDeclaracao.text(QStringLiteral("flEstimativaCupomFiscal")).trimmed() ==
                                 QLatin1String("S"));
    }
    const bool soSimples = simplesNaoSU();
    // This call is not blocked, so a box that was checked fires toggled and chkEstimativa_Click
    // stores the unchecked flag. A box that was already unchecked fires nothing.
    if (soSimples) m_estimativa->setChecked(false);  // stores "N" when it was set
    m_estimativa->setVisible(!soSimples);
    // Under the Simples too the coupon's rate is typed: any the files carry.
    g.travarColuna(AliquotaCupom, false);
    PreencherMovimentoJanela();
}

void frmNotaFiscalEmitida::abrirMovimentos() {
    m_preenchendo = false;
    m_inserindoMovimento = false;
    m_rsMovimentos = abrirMovimentosEconomicos(banco(), m_chave);
    {
        // Refilling the combo changes its edit text. With the flag raised, the alterou handler
        // does not take that change for a user edit.
        const bool antes = m_preenchendo;
        m_preenchendo = true;
        m_aliquota->clear();
        // The cursor is rewound before the rate list is built from the recordset.
        m_rsAliquota.moveFirst();
        m_aliquota->addItems(textosAliquotas(m_rsAliquota));
        m_aliquota->setCurrentIndex(-1);
        m_preenchendo = antes;
    }
    PreencherMovimentoJanela();
}

void frmNotaFiscalEmitida::ConfigurarBarraArea() {
    const bool movimento = m_aba == kAbaMovimento;
    // The grid tabs show Insert, Delete, Confirm and Cancel. The movement tab adds Alter in second
    // place. Each button is px(375) wide, placed left to right.
    std::vector<const char*> botoes = {"cmdInserir", "cmdExcluir", "cmdConfirmar", "cmdCancelar"};
    if (movimento) botoes.insert(botoes.begin() + 1, "cmdAlterar");
    for (auto* b : m_barra->findChildren<QToolButton*>()) b->hide();
    int x = 0;
    for (const char* nome : botoes) {
        auto* b = m_barra->findChild<QToolButton*>(QString::fromLatin1(nome));
        b->move(x, 0);
        b->show();
        x += px(375);
    }
    m_barra->setFixedWidth(px(movimento ? 2000 : 1610));
    if (m_aba == kAbaNotas) {
        // An empty grid gets NEXCLUSAO, since there is nothing to delete; otherwise INICIAL.
        // Example: a service with no invoices opens with NEXCLUSAO.
        definirContexto(m_qtdNotas == 0 ? "NEXCLUSAO" : "INICIAL");
    } else if (m_aba == kAbaCupons) {
        definirContexto(m_qtdCupons == 0 ? "NEXCLUSAO" : "INICIAL");
    } else {
        // While a new movement is being typed, the toolbar is in confirmation. Otherwise an
        // existing movement can only be altered, and an empty table can only be inserted into.
        if (m_inserindoMovimento) definirContexto("CONFIRMACAO");
        else definirContexto(m_rsMovimentos.isEmpty() ? "NEXCLUSAO" : "SOALTERACAO");
        // The movement boxes can be typed into only during an insert. AlterarRegistro enables the
        // frame for an edit.
        m_fraMovimento->setEnabled(m_inserindoMovimento);
    }
}

void frmNotaFiscalEmitida::LimparArea() {
    // Every clear is done under the flag, so it does not enable confirm/cancel. The previous flag
    // value is restored afterwards.
    const bool antes = m_preenchendo;
    m_preenchendo = true;
    m_receita->clear();
    m_sujeita->clear();
    m_tributavel->clear();
    m_aliquota->setCurrentIndex(-1);
    m_aliquota->setEditText(QString());
    m_totalISS->setText(QStringLiteral("0,00"));
    m_preenchendo = antes;
}

void frmNotaFiscalEmitida::PreencherMovimentoJanela() {
    // On the grid tabs only the toolbar needs refreshing.
    if (m_aba != kAbaMovimento) {
        ConfigurarBarraArea();
        return;
    }
    // Re-entry guard: CalcularMovimentoEconomico and the box handlers can lead back here while a
    // fill is running.
    if (m_preenchendo) return;
    m_preenchendo = true;
    // Clears the flag on every exit, including the early returns and exceptions. A caller that had
    // raised the flag therefore finds it lowered.
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{m_preenchendo};
    ConfigurarBarraArea();
    const bool soSimples = simplesNaoSU();
    if (m_inserindoMovimento) {
        LimparArea();
        return;
    }
    if (m_rsMovimentos.isEmpty()) {
        LimparArea();
        m_aliquota->setEnabled(!soSimples);
        return;
    }
    // A requery or a deletion can leave the cursor off the rows. The first movement is then shown.
    if (m_rsMovimentos.bof() || m_rsMovimentos.eof()) m_rsMovimentos.moveFirst();
    const Recordset& m = m_rsMovimentos;
    m_aliquota->setEnabled(!soSimples);
    auto valor = [&](const char* campo) { return valor_monetario::textoCelula(m.value(QString::fromLatin1(campo))); };
    m_receita->setText(valor("vlMesAtual"));
    m_tributavel->setText(valor("vlReceitaTributavel"));
    m_sujeita->setText(valor("vlReceitaSujeitoRetencao"));
    const double aliquota = m.number(QStringLiteral("pcAliquotaISS"));
    // Under the Simples (not SU) the taxable box is left empty and the estimate box unchecked.
    if (soSimples) {
        m_estimativa->setChecked(false);
        m_tributavel->clear();
        if (aliquota != 0) {
            // The rate a Simples declaration cannot keep: shown as zero, for
            // the user to confirm or cancel.
            m_preenchendo = false;
            m_aliquota->setEditText(QStringLiteral("0,0"));
            m_aliquota->setEnabled(false);
        } else {
            m_aliquota->setEnabled(true);
            m_aliquota->setEditText(formatarNumero(aliquota, QStringLiteral("#,##0.#0")));
        }
        // The total ISS is the shown rate × stored taxable revenue / 100. Example: rate box 0,0
        // with taxable 5000 gives 0.
        const double taxa = aliquota::ler(m_aliquota->currentText()).value_or(0.0);
        m_totalISS->setText(formatarNumero(taxa * m.number(QStringLiteral("vlReceitaTributavel")) / 100.0,
                                           QStringLiteral("#,##0.#0")));
    } else {
        m_aliquota->setEditText(aliquota::texto(m.value(QStringLiteral("pcAliquotaISS"))));
        // Outside the Simples the stored rate is shown and the whole movement recomputed from the
        // box texts.
        CalcularMovimentoEconomico();
    }
}

void frmNotaFiscalEmitida::CalcularMovimentoEconomico() {
    CamposMovimento c;
    c.receita = m_receita->text().trimmed();
    c.receitaSujeitaRetencao = m_sujeita->text().trimmed();
    c.receitaTributavel = m_tributavel->text().trimmed();
    c.aliquota = m_aliquota->currentText().trimmed();
    // The namespace function does the arithmetic on the texts. The window only copies the results
    // back into the boxes.
    const CalculoMovimento r = kvo::CalcularMovimentoEconomico(c);
    // The total is always shown. The taxable revenue is written back only when all inputs read as
    // numbers.
    m_totalISS->setText(r.totalISS);
    if (!r.numerico) return;
    const bool antes = m_preenchendo;
    m_preenchendo = true;
    m_tributavel->setText(r.receitaTributavel);
    m_preenchendo = antes;
}

void frmNotaFiscalEmitida::AtualizarTotais() {
    // Declaration totals are recomputed first, then the service's totals, both for the window's
    // current deduction type.
    recalculo().declaracao(m_chave, m_tpDeducao);
    recalculo().servico(ChaveServicoDeclarado{m_chave, m_servico.sqServico}, m_tpDeducao);
}

void frmNotaFiscalEmitida::chkEstimativa_Click() {
    // Without a declaration row there is nothing to store the flag on.
    if (m_rsDeclaracao.isEmpty()) return;
    const bool estimativa = m_estimativa->isChecked();
    const bool gravou = executarProtegido([&] {
        Database& db = banco();
        // The flag and the recomputed totals are committed together. A failure inside rolls back
        // both.
        Transaction t(db);
        gravarEstimativaCupom(db, m_chave, estimativa);
        AtualizarTotais();
        t.commit();
    });
    if (!gravou) {
        const QSignalBlocker bloqueio(m_estimativa);
        // After a failed write the box is set back under a blocker, so unchecking it does not
        // start another write.
        m_estimativa->setChecked(!estimativa);
        return;
    }
    // Re-read so that the next abrirCupons shows the stored flag.
    m_rsDeclaracao.requery();
}

// ---- toolbar operations ---------------------------------------------------------------

void frmNotaFiscalEmitida::InserirRegistro() {
    if (m_aba == kAbaNotas) {
        GradeDesvinculada& g = *m_notas;
        m_visaoNotas->setFocus();
        // The current position moves to the last stored row before the new row, when there is one.
        if (m_qtdNotas > 0) g.definirPosicao(m_qtdNotas - 1, kSituacao);
        g.definirPosicao(g.linhaNova(), kSituacao);
        // With the assistant checked, the new row starts as a copy of the previous one, and the
        // cursor goes to the emission date.
        if (m_assistente->isChecked() && g.linhaAtual() == g.linhaNova()) {
            CopiarLinhaAnterior(g, m_tpDeducao);
            m_visaoNotas->setFocus();
            g.definirPosicao(g.linhaAtual(), kEmissao);
            definirContexto("CONFIRMACAO");
        }
    } else if (m_aba == kAbaCupons) {
        GradeDesvinculada& g = *m_cupons;
        m_visaoCupons->setFocus();
        if (m_qtdCupons > 0) g.definirPosicao(m_qtdCupons - 1, Maquina);
        g.definirPosicao(g.linhaNova(), Maquina);
    } else {
        // The insert flag must be set before PreencherMovimentoJanela, which then clears the boxes
        // and puts the toolbar in CONFIRMACAO.
        m_inserindoMovimento = true;
        m_rsMovimentos.requery();
        PreencherMovimentoJanela();
        m_fraMovimento->setEnabled(true);
        m_receita->setFocus();
    }
}

void frmNotaFiscalEmitida::AlterarRegistro() {
    // On the grid tabs Alter only changes the context. On the movement tab it also unlocks the
    // boxes.
    if (m_aba == kAbaMovimento) m_fraMovimento->setEnabled(true);
    definirContexto("CONFIRMACAO");
}

void frmNotaFiscalEmitida::CancelarOperacao() {
    // The open cell editor is committed before the row edit is cancelled. A cancelled new row
    // moves the cursor back to the last stored row, in the same column, or to row 0 and its first
    // column when the grid is empty.
    auto cancelarGrade = [](GradeDesvinculada& g, VisaoGrade& v, int quantidade, int primeira) {
        v.concluirEdicaoCelula();
        g.cancelarEdicao();
        if (g.linhaAtual() == g.linhaNova()) {
            if (quantidade > 0) g.definirPosicao(quantidade - 1, g.colunaAtual());
            else g.definirPosicao(0, primeira);
        }
    };
    if (m_aba == kAbaNotas) cancelarGrade(*m_notas, *m_visaoNotas, m_qtdNotas, kSituacao);
    else if (m_aba == kAbaCupons) cancelarGrade(*m_cupons, *m_visaoCupons, m_qtdCupons, Maquina);
    else m_inserindoMovimento = false;
    // The flag is lowered explicitly so the refill that follows is not skipped by its re-entry
    // guard.
    m_preenchendo = false;
    PreencherMovimentoJanela();
}

void frmNotaFiscalEmitida::ConfirmarOperacao() {
    WaitCursor espera;
    if (m_aba == kAbaNotas || m_aba == kAbaCupons) {
        const bool notas = m_aba == kAbaNotas;
        VisaoGrade& v = notas ? *m_visaoNotas : *m_visaoCupons;
        GradeDesvinculada& g = notas ? *m_notas : *m_cupons;
        // The cell editor is closed first, so the last typed cell is part of the row being
        // confirmed.
        v.concluirEdicaoCelula();
        g.confirmarLinha();
        // FstNotaSubstituta is set once a cancelled note has a substitute. When the save left
        // confirmation, the cursor moves to a new row and PopularNotaCancelada fills the
        // substitute's data into it.
        if (notas && !emConfirmacao() && FstNotaSubstituta) {
            g.definirPosicao(g.linhaNova(), kSituacao);
            if (FstNotaSubstituta) PopularNotaCancelada();
        }
        return;
    }
    gravarMovimento();
}

void frmNotaFiscalEmitida::gravarMovimento() {
    CamposMovimento c;
    c.receita = m_receita->text().trimmed();
    c.receitaSujeitaRetencao = m_sujeita->text().trimmed();
    c.receitaTributavel = m_tributavel->text().trimmed();
    c.aliquota = m_aliquota->currentText().trimmed();
    std::optional<qint64> alterado;
    // When altering, the stored id and the stored rate, revenue and withheld revenue go along with
    // the typed texts to validation and saving.
    if (!m_inserindoMovimento && !m_rsMovimentos.isEmpty()) {
        if (m_rsMovimentos.bof() || m_rsMovimentos.eof()) m_rsMovimentos.moveFirst();
        alterado = m_rsMovimentos.integer(QStringLiteral("sqMovimentoEconomico"));
        c.aliquotaGravada = m_rsMovimentos.value(QStringLiteral("pcAliquotaISS"));
        c.receitaGravada = m_rsMovimentos.value(QStringLiteral("vlMesAtual"));
        c.sujeitaGravada = m_rsMovimentos.value(QStringLiteral("vlReceitaSujeitoRetencao"));
    }
    // Under Simples Nacional the window itself sets the rate to 0.
    const bool simples = simplesNaoSU();
    // A rate is accepted when it is in the rate table. Under the Simples (not SU), zero is
    // accepted too, because this window itself sets that zero.
    const auto daLista = [simples](double aliquota) { return ExisteAliquota(aliquota) || (simples && aliquota == 0); };
    if (const auto recusa = ValidarMovimentoEconomicoServico(c, semMovimento(), daLista)) {
        aviso(recusa->mensagem);
        return;
    }
    try {
        Database& db = banco();
        const QString movimento =
            descreverDocumento(QStringLiteral("o movimento econômico com Receita Total"), {},
                               valor_monetario::lerCaixa(c.receita, c.receitaGravada).value_or(0.0));
        // The write runs inside gravarDentroDoMes, which returns an empty result when it does not
        // save. An insert reports id 1, which is then used to reposition the cursor.
        const auto gravado = gravarDentroDoMes(db, m_chave, movimento, [&] {
            GravarMovimentoEconomicoServico(db, m_chave, m_servico.sqServico, c, alterado);
            AtualizarTotais();
            return std::optional<qint64>(alterado.value_or(1));
        });
        if (!gravado) return;
    } catch (const DbError& e) {
        ExibirErrosBanco(e.errors());
        return;
    }
    const qint64 sq = alterado.value_or(1);
    m_inserindoMovimento = false;
    m_rsMovimentos.requery();
    // The cursor goes back to the saved movement when it is found. Otherwise it stays where the
    // requery left it, and PreencherMovimentoJanela rewinds it when off the rows.
    const int pos = posicaoId(m_rsMovimentos, "sqMovimentoEconomico", sq);
    if (pos >= 0) m_rsMovimentos.setAbsolutePosition(pos);
    m_preenchendo = false;
    PreencherMovimentoJanela();
    // After a save the only action left is altering the movement.
    definirContexto("SOALTERACAO");
}

void frmNotaFiscalEmitida::ExcluirRegistro() {
    if (m_aba == kAbaNotas) excluirGrade(*m_notas, *m_visaoNotas, kSituacao);
    else if (m_aba == kAbaCupons) excluirGrade(*m_cupons, *m_visaoCupons, Maquina);
    else excluirMovimento();
}

void frmNotaFiscalEmitida::excluirGrade(GradeDesvinculada& g, VisaoGrade& v, int primeira) {
    const QList<int> selecionadas = g.linhasSelecionadas();
    // Two or more selected rows get the plural question.
    const QString pergunta = selecionadas.size() < 2 ? QStringLiteral("Deseja Excluir o registro selecionado?")
                                                     : QStringLiteral("Deseja Excluir os registros selecionados?");
    if (msgBox(pergunta, Icone::Exclamacao, Botoes::SimNao) != Resposta::Sim) return;
    const int guardada = g.linhaAtual();
    // Nothing selected: nothing is deleted, even after a yes.
    if (selecionadas.isEmpty()) return;
    const bool excluiu = g.excluirSelecionadas();
    // The totals are recomputed whether or not the deletion succeeded.
    executarProtegido([this] { AtualizarTotais(); });
    if (!excluiu) return;
    // The row counts were already updated by excluirLinhas, through the grid's delete.
    const int restantes = &g == m_notas ? m_qtdNotas : m_qtdCupons;
    if (restantes == 0) {
        definirContexto("NEXCLUSAO");
        return;
    }
    // The cursor is clamped into the remaining rows. Example: standing on row 5 with 3 rows left
    // lands on row 2.
    g.definirPosicao(std::min(guardada, restantes - 1), primeira);
    v.setFocus();
    definirContexto("INICIAL");
}

void frmNotaFiscalEmitida::excluirMovimento() {
    if (msgBox(QStringLiteral("Deseja Excluir o registro selecionado?"), Icone::Exclamacao, Botoes::SimNao) !=
        Resposta::Sim)
        return;
    if (m_rsMovimentos.isEmpty()) return;
    if (m_rsMovimentos.bof() || m_rsMovimentos.eof()) m_rsMovimentos.moveFirst();
    // The position is taken before the delete, so posicaoAposExclusao can pick the neighbour
    // afterwards.
    const int posicao = m_rsMovimentos.absolutePosition();
    const qint64 sq = m_rsMovimentos.integer(QStringLiteral("sqMovimentoEconomico"));
    try {
        Database& db = banco();
        Transaction t(db);
        // The deletion and the recomputed totals are committed together. On a database error
        // nothing is reloaded.
        db.execute(QStringLiteral("DELETE FROM MovimentoEconomico WHERE ") + ChaveDeclaracao::filtro() +
                       QStringLiteral(" AND sqMovimentoEconomico = ?"),
                   m_chave.valores() + Params{sq});
        AtualizarTotais();
        t.commit();
    } catch (const DbError& e) {
        ExibirErrosBanco(e.errors());
        return;
    }
    // Raised during the requery and repositioning, then lowered, so PreencherMovimentoJanela runs
    // its full refill.
    m_preenchendo = true;
    m_rsMovimentos.requery();
    const int nova = posicaoAposExclusao(posicao, m_rsMovimentos.recordCount());
    if (nova >= 0) m_rsMovimentos.setAbsolutePosition(nova);
    m_preenchendo = false;
    PreencherMovimentoJanela();
}

// ---- substitute and lost notes ----------------------------------------------------------

void frmNotaFiscalEmitida::PopularNotaCancelada() {
    GradeDesvinculada& g = *m_notas;
    definirContexto("CONFIRMACAO");
    const int linha = g.linhaAtual();
    auto texto = [](const QString& t) { return t.trimmed().isEmpty() ? QVariant() : QVariant(t); };
    // A zero code or number and blank texts become empty cells, not zeros or blanks.
    g.escreverCelula(linha, kEspecie, FcdTipoDocumento == 0 ? QVariant() : QVariant(QString::number(FcdTipoDocumento)));
    g.escreverCelula(linha, kNumero, FnuNotaSubstituta == 0 ? QVariant() : QVariant(FnuNotaSubstituta));
    g.escreverCelula(linha, kSerie, texto(FnuSerie));
    g.escreverCelula(linha, kEmissao, texto(FdtEmissao));
    g.escreverCelula(linha, kSubSerie, texto(FnuSubSerie));
    g.definirPosicao(linha, kSituacao);
    m_visaoNotas->setFocus();
    // Clearing the substitute data afterwards stops the next new row from being filled again.
    limparNotaSubstituta();
}

void frmNotaFiscalEmitida::AtualizarNotaFiscalExtraviada(const FaixaNotasExtraviadas& faixa) {
    WaitCursor espera;
    // The situation chosen on the row that opened the dialog.
    QString sit = situacao(m_notas->linhaAtual());
    if (sit.isEmpty()) sit = SituacaoNota::Extraviada;
    // The whole range is written by inserirNotasExtraviadas, and then the grid is reloaded from
    // the database.
    inserirNotasExtraviadas(banco(), m_chave, faixa, sit, m_servico.sqServico);
    recarregarNotasExtraviadas();
}

void frmNotaFiscalEmitida::recarregarNotasExtraviadas() {
    m_notas->cancelarEdicao();
    m_rsNotas.requery();
    // The count must be updated before the grid reloads.
    m_qtdNotas = m_rsNotas.recordCount();
    // The dialog runs inside the grid's own cell event, where the grid defers
    // its reload: the row to land on goes with the reload.
    if (m_qtdNotas > 0) m_notas->recarregarNaLinha(m_qtdNotas - 1);
    else m_notas->recarregar();
    definirContexto("INICIAL");
}

// ---- the grids' rows ------------------------------------------------------------------

int frmNotaFiscalEmitida::totalLinhas(const GradeDesvinculada& g) { return &g == m_notas ? m_qtdNotas : m_qtdCupons; }

// Every invoice column below kTomador maps straight to a stored field. String values are trimmed
// before display.
QVariant frmNotaFiscalEmitida::valorCelula(const GradeDesvinculada& g, int linha, int coluna) {
    if (&g == m_notas) {
        // Rows outside the recordset, such as the grid's new row, read as empty.
        if (linha < 0 || linha >= m_rsNotas.recordCount()) return {};
        if (coluna >= 0 && coluna < kTomador) {
            const QVariant v = m_rsNotas.value(linha, QString::fromLatin1(kCamposNota[coluna]));
            return v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v;
        }
        if (coluna != kTomador) return {};
        // The buyer cell is built from the three stored CNPJ/CPF parts by textoDocumentoCliente.
        return textoDocumentoCliente(m_rsNotas.value(linha, QStringLiteral("nuCNPJCPFBaseTomador")),
                                     m_rsNotas.value(linha, QStringLiteral("nuCNPJCPFFilialTomador")),
                                     m_rsNotas.value(linha, QStringLiteral("nuCNPJCPFDigitoTomador")));
    }
    if (linha < 0 || linha >= m_rsCupons.recordCount()) return {};
    if (coluna >= Maquina && coluna < ISSDevido) {
        const QVariant v = m_rsCupons.value(linha, QString::fromLatin1(kCamposCupom[coluna]));
        return v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v;
    }
    if (coluna != ISSDevido) return {};
    // Example: base 1000 at rate 5 gives an ISS of 50. Null fields count as 0.
    return m_rsCupons.value(linha, QStringLiteral("vlBaseCalculoISSCupom")).toDouble() *
           m_rsCupons.value(linha, QStringLiteral("pcAliquotaISS")).toDouble() / 100.0;
}

QVariant frmNotaFiscalEmitida::idLinha(const GradeDesvinculada& g, int linha) {
    const Recordset& rs = &g == m_notas ? m_rsNotas : m_rsCupons;
    if (linha < 0 || linha >= rs.recordCount()) return {};
    // The id is each table's own sequence field, the key that linhaDoId and the deletes use.
    return rs.value(linha, QString::fromLatin1(&g == m_notas ? "sqNotaFiscalEmit" : "sqCupomEmitido"));
}

int frmNotaFiscalEmitida::linhaDoId(const GradeDesvinculada& g, const QVariant& id) {
    // A null id gives -1, that is, no row.
    if (id.isNull()) return -1;
    return &g == m_notas ? posicaoId(m_rsNotas, "sqNotaFiscalEmit", id.toLongLong())
                         : posicaoId(m_rsCupons, "sqCupomEmitido", id.toLongLong());
}

bool frmNotaFiscalEmitida::gravarLinha(GradeDesvinculada&, const LinhaGrade& linha) {
    // A save passes the row's index as the marker. GravarDocumentoFiscal leaves it untouched for
    // an edit.
    QVariant marcador = linha.linha;
    return GravarDocumentoFiscal(linha, marcador, false);
}

bool frmNotaFiscalEmitida::incluirLinha(GradeDesvinculada&, const LinhaGrade& linha) {
    // An insert starts with an empty marker. On success, gravarNota or gravarCupom sets it to the
    // new row count.
    QVariant marcador;
    return GravarDocumentoFiscal(linha, marcador, true);
}

bool frmNotaFiscalEmitida::excluirLinhas(GradeDesvinculada& g, const QList<int>& linhas) {
    // The grid's own delete: no question, no totals, silent on failure.
    WaitCursor espera;
    const bool notas = &g == m_notas;
    try {
        // Ids are collected before deleting. Rows without an id, such as the new row, are skipped.
        QList<qint64> ids;
        for (int l : linhas) {
            const QVariant id = idLinha(g, l);
            if (!id.isNull()) ids << id.toLongLong();
        }
        Database& db = banco();
        // All selected rows are deleted in one transaction, so either every row is deleted or none
        // is.
        Transaction t(db);
        for (qint64 id : ids)
            db.execute(notas ? QStringLiteral("DELETE FROM NotaFiscalEmitida WHERE sqNotaFiscalEmit = ?")
                             : QStringLiteral("DELETE FROM CupomEmitido WHERE sqCupomEmitido = ?"),
                       {id});
        t.commit();
    } catch (...) {
        // Any failure is logged and reported as false, without a message to the user.
        registrarFalhaIgnorada("Deleting rows of the grid");
        return false;
    }
    // The rows are already deleted when this runs, so a failed re-read is only logged and the
    // result stays true.
    try {
        if (notas) {
            m_rsNotas.requery();
            m_qtdNotas = m_rsNotas.recordCount();
        } else {
            m_rsCupons.requery();
            m_qtdCupons = m_rsCupons.recordCount();
        }
    } catch (...) {
        registrarFalhaIgnorada("Reading the rows again after deleting rows of the grid");
    }
    return true;
}

// ---- the row writer -------------------------------------------------------------------

bool frmNotaFiscalEmitida::ValidarArea(const LinhaGrade& linha) {
    // Invoice rows are checked by RegrasNotaEmitidaJanela against the window's context. The rate
    // is marked untouched when the cell still holds the stored value.
    if (m_aba == kAbaNotas) {
        CelulasNotaEmitida c = celulasNota(linha);
        c.aliquotaIntocada = aliquotaIntocada(&linha, kAliquota, valorCelula(*m_notas, linha.linha, kAliquota));
        return semFalha(RegrasNotaEmitidaJanela(c, contextoRegras()));
    }
    if (m_aba == kAbaCupons) {
        CelulasCupom c;
        c.maquina = linha.valor(Maquina);
        c.reducaoZ = linha.valor(ReducaoZ);
        c.contadorZ = linha.valor(ContadorZ);
        c.inicial = linha.valor(Inicial);
        c.final = linha.valor(Final);
        c.base = linha.valor(Base);
        c.aliquota = linha.valor(AliquotaCupom);
        c.aliquotaIntocada =
            aliquotaIntocada(&linha, AliquotaCupom, valorCelula(*m_cupons, linha.linha, AliquotaCupom));
        ContextoCupom k;
        k.mmRef = mes();
        k.aaRef = ano();
        k.semMovimento = semMovimento();
        k.simples = simples();
        k.tipoDeclaracao = tipoDeclaracao();
        // Coupon rates must exist in the rate table. Unlike the movement tab, zero is not accepted
        // specially here.
        k.existeAliquota = [](double aliquota) { return ExisteAliquota(aliquota); };
        return semFalha(RegrasCupomJanela(c, k));
    }
    // Rows reach this only from the grids, so other tabs always pass.
    return true;
}

// Order: amounts the files cannot carry, then the tab's rules, then the save. The context returns
// to INICIAL only after a successful save.
bool frmNotaFiscalEmitida::GravarDocumentoFiscal(const LinhaGrade& linha, QVariant& marcador, bool inserir) {
    WaitCursor espera;
    // A typed amount the files cannot carry is refused before any rule
    // compares it with another cell.
    const auto recusa =
        m_aba == kAbaNotas
            ? recusaValoresDigitados(linha, {{kValor, QStringLiteral("Valor Serviço")}, {kISS, QStringLiteral("Valor ISS")}})
        : m_aba == kAbaCupons ? recusaValoresDigitados(linha, {{Base, QStringLiteral("Base de Cálculo")}})
                              : std::nullopt;
    if (recusa) {
        aviso(*recusa);
        return false;
    }
    if (!ValidarArea(linha)) return false;
    bool gravou = true;
    if (m_aba == kAbaNotas) gravou = gravarNota(linha, marcador, inserir);
    else if (m_aba == kAbaCupons) gravou = gravarCupom(linha, marcador, inserir);
    if (gravou) definirContexto("INICIAL");
    return gravou;
}

CelulasNotaEmitida frmNotaFiscalEmitida::celulasNota(const LinhaGrade& linha) {
    CelulasNotaEmitida c;
    auto v = [&](int i) { return linha.valor(i); };
    c.situacao = v(kSituacao);
    c.emissao = v(kEmissao);
    c.serie = v(kSerie);
    c.subSerie = v(kSubSerie);
    c.numero = v(kNumero);
    c.tipoDocumento = v(kEspecie);
    c.valor = v(kValor);
    c.aliquota = v(kAliquota);
    c.valorISS = v(kISS);
    c.atividade = v(kAtividade);
    c.tomador = v(kTomador);
    return c;
}

bool frmNotaFiscalEmitida::gravarNota(const LinhaGrade& linha, QVariant& marcador, bool inserir) {
    const CelulasNotaEmitida c = celulasNota(linha);
    qint64 id = 0;
    QString situacaoNota;
    try {
        // notaDoServico builds the stored note from the cells and the service. An empty result
        // means a value does not fit its column.
        const auto nota = notaDoServico(c, servicoDocumentos(), inserir);
        if (!nota) {
            aviso(mensagemValorForaDaColuna());
            return false;
        }
        situacaoNota = nota->situacao;
        Database& db = banco();
        // When altering, the row's own id is excluded from the duplicate check. An insert has no
        // id, so the check covers every stored note.
        const std::optional<qint64> proprio = idAlterado(linha, inserir);
        if (existeNotaEmitidaDuplicada(db, m_chave, *nota, proprio)) {
            aviso(mensagemDuplicada(inserir));
            return false;
        }
        // After a failure the grid keeps the row in edit as typed.
        const auto gravado = gravarDentroDoMes(
            db, m_chave, descreverDocumento(QStringLiteral("a nota fiscal emitida"), c.numero, c.valor), [&] {
                // gravarComTotais inserts or alters depending on whether an id exists, recomputes
                // the totals, and returns the row's id.
                return std::optional<qint64>(gravarComTotais(
                    db, proprio, [&] { return inserirNotaEmitida(db, m_chave, *nota); },
                    [&](qint64 sq) { alterarNotaEmitida(db, sq, *nota); }, [&] { AtualizarTotais(); }));
            });
        if (!gravado) return false;
        id = *gravado;
    } catch (const DbError& e) {
        ExibirErrosBanco(e.errors());
        return false;
    }

    // Stored. A dialog may still change or delete the row; the grid then
    // shows what the database holds.
    bool dialogo = false;
    // Only newly inserted rows open a dialog: a cancelled note asks for its substitute and reason,
    // and a coupon situation asks for the coupon data.
    if (inserir && situacaoNota == SituacaoNota::Cancelada) {
        aviso(QStringLiteral("Informe a Nota Substituta, se houver, e o Motivo do Cancelamento."));
        dialogos().notaExtraviadaCancelada(*this, situacaoNota, true, id);
        dialogo = true;
    } else if (inserir &&
               codigoEm(situacaoNota, {SituacaoNota::CupomFiscal, SituacaoNota::RetidoCupomFiscal})) {
        aviso(QStringLiteral("Informe os dados do Cupom Emitido  referente ao documento cadastrado."));
        dialogos().dadosCupom(*this, situacaoNota, true, id);
        dialogo = true;
    }
    // The grid reloads from the database, because the dialog may have changed or deleted the row.
    // The totals are recomputed again only when a dialog ran.
    executarProtegido([&] {
        recarregarNotas(id);
        if (inserir) marcador = m_qtdNotas;
        if (dialogo) AtualizarTotais();
    });
    return true;
}

bool frmNotaFiscalEmitida::gravarCupom(const LinhaGrade& linha, QVariant& marcador, bool inserir) {
    qint64 id = 0;
    try {
        // cupomDasCelulas builds the stored coupon from the row. An empty result means a value
        // does not fit its column.
        const auto cupom = cupomDasCelulas(linha.valores);
        if (!cupom) {
            aviso(mensagemValorForaDaColuna());
            return false;
        }
        Database& db = banco();
        const std::optional<qint64> proprio = idAlterado(linha, inserir);
        const auto gravado = gravarDentroDoMes(
            db, m_chave, descreverDocumento(QStringLiteral("o cupom da máquina"), linha.valor(Maquina), linha.valor(Base)),
            [&] {
                return std::optional<qint64>(gravarComTotais(
                    db, proprio, [&] { return inserirCupomServico(db, m_chave, m_servico.sqServico, *cupom); },
                    [&](qint64 sq) { alterarCupomServico(db, sq, m_servico.sqServico, *cupom); },
                    [&] { AtualizarTotais(); }));
            });
        if (!gravado) return false;
        id = *gravado;
    } catch (const DbError& e) {
        ExibirErrosBanco(e.errors());
        return false;
    }
    executarProtegido([&] {
        recarregarCupons(id);
        if (inserir) marcador = m_qtdCupons;
    });
    return true;
}

void frmNotaFiscalEmitida::recarregarNotas(qint64 idAtual) {
    // The count is updated before recarregar so the grid sees the new row total. The cursor is
    // placed on the saved row when it is found.
    m_rsNotas.requery();
    m_qtdNotas = m_rsNotas.recordCount();
    const int pos = posicaoId(m_rsNotas, "sqNotaFiscalEmit", idAtual);
    if (pos >= 0) m_rsNotas.setAbsolutePosition(pos);
    m_notas->recarregar();
}

void frmNotaFiscalEmitida::recarregarCupons(qint64 idAtual) {
    m_rsCupons.requery();
    m_qtdCupons = m_rsCupons.recordCount();
    const int pos = posicaoId(m_rsCupons, "sqCupomEmitido", idAtual);
    if (pos >= 0) m_rsCupons.setAbsolutePosition(pos);
    m_cupons->recarregar();
}

// ---- the grids' events ----------------------------------------------------------------

bool frmNotaFiscalEmitida::antesEditarCelula(GradeDesvinculada& g, int linha, int) {
    // A new row counts as just starting when the cursor is on it and no edit is open yet.
    const bool linhaNovaComecando = linha == g.linhaNova() && !g.emEdicao();
    definirContexto("CONFIRMACAO");
    if (&g == m_cupons) {
        // A new coupon starts with the service's rate; the user may choose another.
        if (linhaNovaComecando && !simplesNaoSU()) g.escreverCelula(linha, AliquotaCupom, m_servico.aliquotaServico);
        return true;
    }
    // An empty activity cell gets the default activity, when one is set.
    if (celula::vazia(g.valor(linha, kAtividade)) && !GcdAtividadePadrao.isEmpty())
        g.escreverCelula(linha, kAtividade, GcdAtividadePadrao);
    if (!m_servico.cupomFiscal) {
        // A non-coupon service always writes the service rate over the row's rate, on every edit.
        g.escreverCelula(linha, kAliquota, m_servico.aliquotaServico);
        const QString cliente = findChild<QLineEdit*>(QStringLiteral("txtnuCNPJCPF"))->text();
        // For a service with its own client, the buyer is always overwritten with the client shown
        // above the grid. For the other types it is only filled in on a new row whose buyer is
        // still empty.
        if (!semClienteProprio(m_servico.tipoServico) || (linhaNovaComecando && celula::vazia(g.valor(linha, kTomador))))
            g.escreverCelula(linha, kTomador, cliente.isEmpty() ? QVariant() : QVariant(cliente));
    }
    return true;
}

// Returns the key to pass on, or 0 to swallow it.
int frmNotaFiscalEmitida::teclaPressionada(GradeDesvinculada& g, int tecla, Qt::KeyboardModifiers) {
    if (tecla == Qt::Key_Escape) {
        // Escape cancels only while a row is in edit. The key itself still passes.
        if (g.emEdicao()) CancelarOperacao();
        return tecla;
    }
    const bool caractere = tecla >= 0x20 && tecla <= 0xff;
    const bool apagar = tecla == Qt::Key_Backspace;
    // Navigation and other non-character keys are never filtered.
    if (!caractere && !apagar) return tecla;
    const bool digito = tecla >= Qt::Key_0 && tecla <= Qt::Key_9;
    const bool decimal = digito || apagar || tecla == Qt::Key_Comma;
    // The apostrophe is swallowed in every column.
    if (tecla == Qt::Key_Apostrophe) return 0;
    // Coupon cells accept only digits, comma and Backspace.
    if (&g == m_cupons) return decimal ? tecla : 0;
    const int c = g.colunaAtual();
    // Example: on a row whose situation is Retido, "5" is accepted in the ISS cell. On any other
    // situation the ISS cell accepts no character.
    if (c == kISS) return situacao(g.linhaAtual()) == SituacaoNota::Retido && decimal ? tecla : 0;
    // These columns are chosen from lists, so typed characters are dropped.
    if (c == kSituacao || c == kEspecie || c == kAtividade) return 0;
    if (c == kValor || c == kTomador) return decimal ? tecla : 0;
    // The number keeps Backspace, so a typing slip can be mended.
    if (c == kNumero) return digito || apagar ? tecla : 0;
    // Dates, series, subseries and the rate accept any character.
    return tecla;
}

QVariant frmNotaFiscalEmitida::fundoCelula(const GradeDesvinculada& g, int linha, int coluna) {
    if (&g != m_notas || coluna != kAtividade || celula::vazia(g.valor(kAtividade))) return {};
    const QVariant atividade = g.valor(linha, kAtividade);
    if (celula::vazia(atividade)) return {};
    try {
        // Inactive activities get a light yellow background. Lookup errors fall back to the
        // default background.
        return atividadeInativa(atividade.toLongLong()) ? QColor(255, 255, 192) : QColor(Qt::white);
    } catch (...) {
        return {};
    }
}

void frmNotaFiscalEmitida::contextoDaGrade(GradeDesvinculada& g, int linhaAnterior, int primeira) {
    // Nothing to do on an empty grid. A move within the same stored row keeps the context.
    if (g.rowCount() == 0) return;
    const int linha = g.linhaAtual();
    const bool naLinhaNova = linha == g.linhaNova();
    if (!naLinhaNova && linha == linhaAnterior) return;
    if (g.emEdicao() && g.linhaEmEdicao() == linha) {
        definirContexto("CONFIRMACAO");
    } else if (naLinhaNova) {
        definirContexto("NEXCLUSAO");
        // Arriving at the new row starts it at the given first column.
        g.iniciarLinhaNaColuna(linha, linhaAnterior, primeira);
    } else {
        definirContexto("INICIAL");
    }
}

void frmNotaFiscalEmitida::posicaoNotas(int linhaAnterior, int colunaAnterior) {
    GradeDesvinculada& g = *m_notas;
    const int linha = g.linhaAtual();
    // When the series cell is left after being edited, it is rewritten in upper case.
    if (colunaAnterior == kSerie && emConfirmacao() && g.emEdicao() && g.linhaEmEdicao() == linhaAnterior &&
        g.celulaEditada(linhaAnterior, kSerie))
        g.escreverCelula(linhaAnterior, kSerie, win1252::maiusculas(celula::texto(g.valor(linhaAnterior, kSerie))));
    const QString sit = situacao(linha);
    // Under the Simples (not SU), landing on the situation cell decides whether the rate column is
    // visited: Retido kinds keep it, while coupon, Simples, lost and cancelled situations clear
    // the rate and skip the column.
    if (simplesNaoSU() && g.colunaAtual() == kSituacao) {
        if (codigoEm(sit, {SituacaoNota::RetidoCupomFiscal, SituacaoNota::Retido})) {
            g.pularColuna(kAliquota, false);
        } else if (codigoEm(sit, {SituacaoNota::CupomFiscal, SituacaoNota::SimplesNacional, SituacaoNota::Extraviada,
                                  SituacaoNota::Cancelada})) {
            if (g.emEdicao() && g.linhaEmEdicao() == linha) g.escreverCelula(linha, kAliquota, QVariant());
            g.pularColuna(kAliquota, true);
        }
    }
    if (linha == g.linhaNova() && !emConfirmacao()) {
        // A new row is filled either with a pending substitute note or, with the assistant checked
        // and earlier rows present, with a copy of the previous row.
        if (FstNotaSubstituta) {
            PopularNotaCancelada();
        } else if (m_assistente->isChecked() && g.totalLinhas() > 0) {
            CopiarLinhaAnterior(g, m_tpDeducao);
            if (g.emEdicao()) {
                m_visaoNotas->setFocus();
                // A copied Extraviada situation is cleared, so the user picks the situation of the
                // new row again.
                if (celula::texto(g.valor(linha, kSituacao)) == SituacaoNota::Extraviada)
                    g.escreverCelula(linha, kSituacao, QVariant());
                definirContexto("CONFIRMACAO");
                if (g.colunaAtual() != kSituacao) g.definirPosicao(linha, kSituacao);
            }
        }
    }
    contextoDaGrade(g, linhaAnterior, kSituacao);
}

void frmNotaFiscalEmitida::celulaNotas(int linha, int coluna) {
    GradeDesvinculada& g = *m_notas;
    const QString sit = situacao(linha);
    if (simplesNaoSU()) {
        // Under the Simples (not SU), a situation outside kPermitidasSimples is refused and the
        // whole row edit is cancelled.
        if (!codigoEm(sit, SituacaoNota::kPermitidasSimples)) {
            aviso(QStringLiteral("Situação de Nota Fiscal Emitida inválida para optantes do Simples Nacional. "
                                 "Selecione outra Situação."));
            CancelarOperacao();
            return;
        }
        if (codigoEm(sit, {SituacaoNota::RetidoCupomFiscal, SituacaoNota::Retido})) {
            const auto aliquota = celula::aliquota(g.valor(linha, kAliquota));
            // Retido situations need a non-zero rate. Only a warning is raised, and the cell keeps
            // its value.
            if (!aliquota || *aliquota == 0) aviso(QStringLiteral("Alíquota inválida. Selecione da lista."));
        } else {
            // Every other situation allowed under the Simples gets a zero rate, and the rate
            // column is unlocked.
            g.escreverCelula(linha, kAliquota, QStringLiteral("0"));
            g.travarColuna(kAliquota, false);
        }
    } else if (sit == SituacaoNota::SimplesNacional) {
        aviso(QStringLiteral("Situação de Nota Fiscal Emitida inválida para não optantes do Simples Nacional. "
                             "Selecione outra Situação."));
        CancelarOperacao();
        return;
    }
    const QVariant atividade = g.valor(linha, kAtividade);
    if (celula::vazia(atividade)) return;
    // An inactive activity is warned about together with its substitute, and the cell is cleared.
    if (coluna == kAtividade && atividadeInativa(atividade.toLongLong())) {
        aviso(QStringLiteral("Atividade Selecionada Inativa (CNAE 1.1). Existe uma Atividade Econômica Substituta "
                             "(CNAE 2.0): ") +
              AtividadeSubstituta(banco(), atividade.toLongLong()) +
              QStringLiteral(". Verifique se está cadastrada no cadastro de contribuinte."));
        g.escreverCelula(linha, kAtividade, QVariant());
        return;
    }
    if (coluna == kSituacao && sit == SituacaoNota::Extraviada) {
        // Column 0 holds the row id. A row not yet saved passes 0 to the dialog.
        const QString id = celula::texto(g.valor(linha, 0));
        dialogos().notaExtraviadaCancelada(*this, sit, g.edicaoNova(), id.isEmpty() ? 0 : id.toLongLong());
    }
}

bool frmNotaFiscalEmitida::cliqueNotas(int linha, int coluna) {
    // Only a click on the situation of a stored row, one with an id in column 0, is handled.
    // Returning true tells the view that the click was taken.
    if (coluna != kSituacao) return false;
    const QString id = celula::texto(m_notas->valor(linha, 0));
    if (id.isEmpty()) return false;
    const QString sit = situacao(linha);
    if (codigoEm(sit, {SituacaoNota::Cancelada, SituacaoNota::Extraviada}))
        dialogos().notaExtraviadaCancelada(*this, sit, m_notas->edicaoNova(), id.toLongLong());
    else if (codigoEm(sit, {SituacaoNota::CupomFiscal, SituacaoNota::RetidoCupomFiscal}))
        dialogos().dadosCupom(*this, sit, m_notas->edicaoNova(), id.toLongLong());
    else return false;
    return true;
}

void frmNotaFiscalEmitida::celulaCupons(int linha, int) {
    // Editing a new coupon row puts the toolbar in confirmation.
    if (m_cupons->edicaoNova() && m_cupons->linhaEmEdicao() == linha) definirContexto("CONFIRMACAO");
}

// ---- closing --------------------------------------------------------------------------

void frmNotaFiscalEmitida::closeEvent(QCloseEvent* evento) {
    // The close is refused while an operation awaits confirmation.
    if (emConfirmacao()) {
        // The window may stand behind another: it comes to the front to say so.
        trazerParaFrente(*this);
        aviso(QStringLiteral("Confirme ou Cancele a Operação."));
        evento->ignore();
        return;
    }
    // The main menu is told the window is gone. Clearing m_carregada makes the next Carregar redo
    // its first-time setup.
    if (m_carregada) AtualizarMenuPrincipal(this, false);
    m_carregada = false;
    evento->accept();
}

}  // namespace kvo
