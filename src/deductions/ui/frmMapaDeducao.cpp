/*
 * Shows and edits the deductions of one declared service in one month, in three grids: material
 * invoices, subcontract receipts and external-production receipts. Each grid is a
 * GradeDesvinculada that the dialog feeds row by row from a PagedRecordset, opened with the
 * service key plus the tab's own filter. The static tables camposMaterial, camposRecibo,
 * camposSubEmpreitada and camposProducao tie each grid column to its stored field and display
 * format. Those tables both render cells and turn a typed row into CelulasDeducao, which
 * GravarLinhaDeducao validates, checks for duplicates and writes together with the totals. A named
 * edit context in ContextoEdicao drives the toolbar and, while "CONFIRMACAO", blocks tab changes,
 * receipts and closing. carregar must run before mudarAba does anything.
 */
#include "deductions/ui/frmMapaDeducao.h"

#include "core/rules/Aliquota.h"
#include "core/rules/CodigoMunicipio.h"
#include "core/rules/CodigosDeducao.h"
#include "core/rules/NumeroInteiro.h"
#include "core/rules/TipoServicoDeclarado.h"
#include "core/rules/TipoServicoPrestado.h"
#include "core/rules/TiposDocumento.h"
#include "core/rules/ValorMonetario.h"
#include "core/sessao/Ajuda.h"
#include "core/db/BancoDados.h"
#include "core/db/ErrosBanco.h"
#include "core/edit/AuxiliaresGrade.h"
#include "core/edit/EscolhaPorLetras.h"
#include "core/edit/Marcador.h"
#include "core/rules/ConsultaPrestador.h"
#include "core/rules/Documentos.h"
#include "core/rules/Relatorio.h"
#include "core/totals/TotaisDeclaracao.h"
#include "core/ui/ControlesJanela.h"
#include "core/ui/TeclaAjuda.h"
#include "declaration/TotaisMes.h"
#include "deductions/AberturaEnderecoPrestador.h"
#include "deductions/GravacaoDeducao.h"
#include "documents/GravacaoDocumento.h"
#include "documents/RegrasNotaRecebida.h"
#include "platform/Messages.h"
#include "platform/Money.h"
#include "platform/Protegido.h"
#include "platform/Services.h"
#include "platform/WaitCursor.h"
#include "platform/ui/VisaoGrade.h"
#include "platform/Win1252.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <span>

namespace kvo {

namespace {

namespace M = colunaMaterial;
namespace S = colunaSubEmpreitada;
namespace P = colunaProducao;

// The production and subcontract grids hold the same fields at different
// columns: the column of a field in the production grid or in the other.
constexpr int colunaDaGrade(bool producao, int naProducao, int naSubEmpreitada) {
    // Example: colunaDaGrade(true, P::Aliquota, S::Aliquota) gives P::Aliquota, and with false
    // gives S::Aliquota.
    return producao ? naProducao : naSubEmpreitada;
}

// Builds one 25×21 toolbar button at x. The constructor places them at 0, 26, 52 and 78, one pixel
// apart, inside the 108-wide strip. With TabFocus a mouse click does not take the keyboard focus,
// so it stays in the grid cell being edited.
QToolButton* ferramenta(QWidget* pai, const char* nome, QStyle::StandardPixmap figura, const QString& dica, int x) {
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setIcon(pai->style()->standardIcon(figura));
    b->setToolTip(dica);
    b->setGeometry(x, 0, 25, 21);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// autoDefault is switched off so that pressing Enter inside the dialog, for instance in a grid
// cell, does not click one of these buttons.
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto, const QRect& lugar) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setGeometry(lugar);
    b->setAutoDefault(false);
    return b;
}

// A null stored amount shows as an empty cell rather than as zero.
QString valorMonetario(const QVariant& v) { return v.isNull() ? QString() : valor_monetario::textoCaixa(v.toDouble()); }
// The same formatter builds the rate drop-down's items in carregar, so a stored rate shows with
// exactly the text of its list item.
QString valorAliquota(const QVariant& v) { return aliquota::texto(v, 2); }
// An invalid or null date shows empty. A valid one shows day first, for example 5 March 2024 as
// "05/03/2024".
QString dataTexto(const QVariant& v) {
    const QDate d = Database::toDate(v);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}
QString textoAparado(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// Qt key codes for special keys such as Backspace, arrows or Escape lie far above 0xff, so only
// printable Latin-1 keys count here.
bool caractere(int tecla) { return tecla >= 0x20 && tecla <= 0xff; }
bool digito(int tecla) { return tecla >= Qt::Key_0 && tecla <= Qt::Key_9; }
// Qt reports letter keys by their upper-case code whatever the shift state, so a typed "s" arrives
// as Key_S and matches "SN".
bool letraEm(int tecla, const QString& letras) {
    return tecla >= Qt::Key_A && tecla <= Qt::Key_Z && letras.contains(QChar(tecla));
}

// The one-letter columns keep the last letter typed, upper-cased.
QString umaLetra(const QVariant& v) {
    // Example: " s " gives "S", and "sim" gives "M", since only the last character is kept; an
    // empty or blank value gives an empty string.
    const QString t = v.toString().trimmed();
    return t.isEmpty() ? t : win1252::maiusculas(t.right(1));
}

// A receipt is printed with a printer at hand and no edit pending.
bool reciboPossivel(const QString& contextoEdicao) {
    // Without a printer the receipt is silently skipped; the pending-edit case gets its own box.
    if (!ExisteImpressora()) return false;
    if (contextoEdicao == QLatin1String("CONFIRMACAO")) {
        aviso(QStringLiteral("Impossível emitir Recibo de Retenção. Cancele ou Confirme a operação."));
        return false;
    }
    return true;
}

// ---- what sets the tabs apart ------------------------------------------------------

// How a column shows its stored field.
enum class Formato { Identificador, Data, Texto, Numero, Valor, Aliquota, CNPJ, CNPJouCPF };

// One column of a tab's grid: the stored field it shows and how, and where
// the rules read what is typed in it (nowhere for the columns not typed).
struct ColunaDeducao {
    // The grid column this entry describes; colunaDe finds entries by this value.
    int coluna;
    // The CelulasDeducao member that celulasDe and GravarLinhaDeducao fill from this column; null
    // for the identifier and company-name columns, which celulasDe skips.
    QVariant CelulasDeducao::*celula;
    Formato formato;
    // The recordset field ValorColunaDeducao reads to show the cell.
    const char* campo;             // for a document number its base digits,
    const char* filial = nullptr;  // then its branch
    const char* digito = nullptr;  // and its check digits
};

using C = CelulasDeducao;

// Material grid columns. The hidden Id and RazaoSocial columns are shown from the recordset but
// never written into the cells passed to validation.
const ColunaDeducao camposMaterial[] = {
    {M::Id, nullptr, Formato::Identificador, "sqNotaFiscalMaterial"},
    {M::Emissao, &C::dtEmissao, Formato::Data, "dtEmissaoNFiscalMaterial"},
    {M::Serie, &C::cdSerie, Formato::Texto, "cdSerieNFiscalMaterial"},
    {M::SubSerie, &C::cdSubSerie, Formato::Texto, "cdSubSerieNFiscalMaterial"},
    {M::Numero, &C::nuNotaFiscal, Formato::Numero, "nuNotaFiscalMaterial"},
    {M::Valor, &C::vlServico, Formato::Valor, "vlMaterial"},
    {M::Aplicado, &C::vlAplicado, Formato::Valor, "vlMaterialAplicado"},
    {M::RazaoSocial, nullptr, Formato::Texto, "dsRazaoSocialFornecedor"},
    {M::CNPJ, &C::nuCNPJCPF, Formato::CNPJ, "nuCNPJBaseFornecedor", "nuCNPJFilialFornecedor", "nuCNPJDigitoFornecedor"},
    {M::Operacao, &C::stOperacao, Formato::Texto, "stOperacao"},
};

// The columns both receipt grids have, at the same places.
constexpr bool mesmoLugar(int s, int p) { return s == p; }
// camposRecibo is indexed by S:: columns yet also serves the production grid. This check makes
// compilation fail if any shared column sits at a different index in the two layouts, instead of
// reading the wrong field.
static_assert(mesmoLugar(S::Emissao, P::Emissao) && mesmoLugar(S::Pagamento, P::Pagamento) &&
              mesmoLugar(S::TipoDocumento, P::TipoDocumento) && mesmoLugar(S::Serie, P::Serie) &&
              mesmoLugar(S::SubSerie, P::SubSerie) && mesmoLugar(S::Numero, P::Numero) &&
              mesmoLugar(S::Valor, P::Valor) && mesmoLugar(S::RazaoSocial, P::RazaoSocial) &&
              mesmoLugar(S::CNPJCPF, P::CNPJCPF) && mesmoLugar(S::Municipio, P::Municipio));
// Columns common to both receipt grids; colunaDe searches them before a tab's own columns.
const ColunaDeducao camposRecibo[] = {
    {S::Emissao, &C::dtEmissao, Formato::Data, "dtEmissaoNFSubEmp"},
    {S::Pagamento, &C::dtPagamento, Formato::Data, "dtPagamentoNFSubEmp"},
    {S::TipoDocumento, &C::cdTipoDocumento, Formato::Texto, "cdTipoDocumento"},
    {S::Serie, &C::cdSerie, Formato::Texto, "cdSerieNFiscalSubEmp"},
    {S::SubSerie, &C::cdSubSerie, Formato::Texto, "cdSubSerieNFiscalSubEmp"},
    {S::Numero, &C::nuNotaFiscal, Formato::Numero, "nuNotaFiscalSubEmp"},
    {S::Valor, &C::vlServico, Formato::Valor, "vlServicoSubEmp"},
    {S::RazaoSocial, nullptr, Formato::Texto, "dsRazaoSocSubEmp"},
    {S::CNPJCPF, &C::nuCNPJCPF, Formato::CNPJouCPF, "nuCNPJCPFBaseSubEmp", "nuCNPJCPFFilialSubEmp",
     "nuCNPJCPFDigitoSubEmp"},
    {S::Municipio, &C::flMunicipioPrestador, Formato::Texto, "flMunicipioPrestador"},
};

// Subcontract-only columns, including the applied value that production lacks.
const ColunaDeducao camposSubEmpreitada[] = {
    {S::Aplicado, &C::vlAplicado, Formato::Valor, "vlServicoAplicado"},
    {S::Retido, &C::stISSRetido, Formato::Texto, "flISSRetidoNFSubEmp"},
    {S::Simples, &C::FLPrestadorSimplesNacional, Formato::Texto, "FLPrestadorSimplesNacional"},
    {S::Aliquota, &C::pcAliquotaISS, Formato::Aliquota, "pcAliquotaISS"},
    {S::ValorRetido, &C::vlISSRetido, Formato::Valor, "vlISSRetidoSubEmp"},
};

// Production-only columns. They read the same stored field names as their subcontract
// counterparts, plus the production service type.
const ColunaDeducao camposProducao[] = {
    {P::Retido, &C::stISSRetido, Formato::Texto, "flISSRetidoNFSubEmp"},
    {P::Simples, &C::FLPrestadorSimplesNacional, Formato::Texto, "FLPrestadorSimplesNacional"},
    {P::Aliquota, &C::pcAliquotaISS, Formato::Aliquota, "pcAliquotaISS"},
    {P::ValorRetido, &C::vlISSRetido, Formato::Valor, "vlISSRetidoSubEmp"},
    {P::TipoServico, &C::stTipoServico, Formato::Texto, "stTipoServicoPublicidade"},
};

// Everything that sets one tab apart: the view's object name, its help topic, its extra SQL filter
// and its two column tables.
struct DescricaoAba {
    const char* grade;   // the grid's object name
    TopicoAjuda ajuda;
    const char* filtro;  // what picks the tab's rows out of its table besides the service
    std::span<const ColunaDeducao> comuns;
    std::span<const ColunaDeducao> proprias;
};

// In the order of AbaDeducao.
const DescricaoAba abas[] = {
    {"tdbMaterial", TopicoAjuda::DeducaoMaterial, "", {}, camposMaterial},
    {"tdbNFSubEmpreitada", TopicoAjuda::DeducaoSubEmpreitada, " AND stTipoServicoPublicidade IS NULL", camposRecibo,
     camposSubEmpreitada},
    {"tdbProducao", TopicoAjuda::DeducaoProducao, " AND stTipoServicoPublicidade IS NOT NULL", camposRecibo,
     camposProducao},
};

// Indexes abas by the enum's integer value, so abas must list the tabs in AbaDeducao order.
const DescricaoAba& descricao(AbaDeducao aba) { return abas[static_cast<int>(aba)]; }

// Linear search over the common columns, then the tab's own ones. Example: for Producao and
// P::TipoServico it skips all of camposRecibo and finds the last entry of camposProducao.
const ColunaDeducao* colunaDe(AbaDeducao aba, int coluna) {
    const DescricaoAba& d = descricao(aba);
    for (std::span<const ColunaDeducao> parte : {d.comuns, d.proprias})
        for (const ColunaDeducao& c : parte)
            if (c.coluna == coluna) return &c;
    // No entry: ValorColunaDeducao then shows an empty cell and celulasDe ignores the value.
    return nullptr;
}

}  // namespace

frmMapaDeducao::frmMapaDeducao(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmMapaDeducao"));
    setWindowTitle(QStringLiteral("Mapa de Deduções de Materiais e Sub-empreitada"));
    // Fixed border, no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // The layout below uses fixed pixel geometry that assumes this 1000×500 client area.
    setFixedSize(1000, 500);
    // Recomputes declaration and service totals. The delete and save paths call it inside their
    // database work, once for each id they write.
    m_recalcular = [this] { AtualizarTotaisMapa(); };

    rotulo(this, "lblTituloContribuinte", QStringLiteral("Contribuinte:"), QRect(12, 10, 90, 18));
    // The contributor name and competence labels are filled by carregar.
    lblContribuinte = rotulo(this, "lblContribuinte", QString(), QRect(104, 10, 600, 18), true);
    rotulo(this, "lblTituloCompetencia", QStringLiteral("Competência:"), QRect(730, 10, 90, 18));
    lblCompetencia = rotulo(this, "lblCompetencia", QString(), QRect(822, 10, 100, 18), true);
    rotulo(this, "lblTituloDescricao", QStringLiteral("Descrição do Serviço:"), QRect(12, 36, 140, 20));
    txtDescricaoServico = new QLineEdit(this);
    txtDescricaoServico->setObjectName(QStringLiteral("txtDescricaoServico"));
    txtDescricaoServico->setReadOnly(true);
    txtDescricaoServico->setGeometry(154, 36, 500, 22);
    rotulo(this, "lblTituloCliente", QStringLiteral("CNPJ/CPF do Cliente"), QRect(670, 36, 130, 20));
    txtCNPJCPFCliente = new QLineEdit(this);
    txtCNPJCPFCliente->setObjectName(QStringLiteral("txtCNPJCPFCliente"));
    txtCNPJCPFCliente->setReadOnly(true);
    txtCNPJCPFCliente->setGeometry(802, 36, 186, 22);

    // Toolbar strip holding the insert, delete, confirm and cancel buttons that AtivarContexto
    // enables by their object names.
    auto* barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("picContexto"));
    barra->setToolTip(QStringLiteral("Barra de Ferramentas"));
    barra->setGeometry(12, 66, 108, 21);
    auto* inserir = ferramenta(barra, "cmdInserir", QStyle::SP_FileIcon, QStringLiteral("Inserir novo registro"), 0);
    auto* excluir = ferramenta(barra, "cmdExcluir", QStyle::SP_TrashIcon, QStringLiteral("Excluir registro"), 26);
    auto* confirmar =
        ferramenta(barra, "cmdConfirmar", QStyle::SP_DialogApplyButton, QStringLiteral("Confirmar operação"), 52);
    auto* cancelar =
        ferramenta(barra, "cmdCancelar", QStyle::SP_DialogCancelButton, QStringLiteral("Cancelar operação"), 78);

    // Construction: two tab buttons over the material grid and the subcontract area.
    fraConstrucao = new QWidget(this);
    fraConstrucao->setObjectName(QStringLiteral("fraConstrucao"));
    // fraConstrucao and fraProducao share the same rectangle; carregar shows only one of them, by
    // deduction type.
    fraConstrucao->setGeometry(12, 94, 976, 362);
    cmdMaterial = botao(fraConstrucao, "cmdMaterial", QStringLiteral("MATERIAL"), QRect(0, 0, 140, 24));
    cmdSubempreitada =
        botao(fraConstrucao, "cmdSubempreitada", QStringLiteral("Sub Empreitada"), QRect(142, 0, 140, 24));
    fraMaterial = new QWidget(fraConstrucao);
    fraMaterial->setObjectName(QStringLiteral("fraMaterial"));
    // The material and subcontract frames overlap too; mudarAba makes one of them visible.
    fraMaterial->setGeometry(0, 28, 976, 334);
    fraSubEmpreitada = new QWidget(fraConstrucao);
    fraSubEmpreitada->setObjectName(QStringLiteral("fraSubEmpreitada"));
    fraSubEmpreitada->setGeometry(0, 28, 976, 334);
    fraProducao = new QWidget(this);
    fraProducao->setObjectName(QStringLiteral("fraProducao"));
    fraProducao->setGeometry(12, 94, 976, 362);

    // Creates the three grids and views, which the lines below then move into their frames, so it
    // must come first.
    montarGrades();
    visao(AbaDeducao::Material)->setParent(fraMaterial);
    visao(AbaDeducao::Material)->setGeometry(0, 0, 976, 334);
    visao(AbaDeducao::SubEmpreitada)->setParent(fraSubEmpreitada);
    // The subcontract view is 304 high, leaving room for the receipt buttons and the check box
    // placed at y=310.
    visao(AbaDeducao::SubEmpreitada)->setGeometry(0, 0, 976, 304);
    visao(AbaDeducao::Producao)->setParent(fraProducao);
    // The production view is 332 high, leaving room for its receipt buttons at y=338.
    visao(AbaDeducao::Producao)->setGeometry(0, 0, 976, 332);

    auto* notaCC = botao(fraSubEmpreitada, "cmdImpRecRetencaoNotaCC", QStringLiteral("Recibo de Retenção por Nota"),
                         QRect(0, 310, 200, 24));
    auto* agrupadoCC = botao(fraSubEmpreitada, "cmdImpRecRetencaoAgrupadoCC",
                             QStringLiteral("Recibo de Retenção Agrupado"), QRect(206, 310, 200, 24));
    chkVerificaPrestador = new QCheckBox(QStringLiteral("Verificar cadastro de Prestador"), fraSubEmpreitada);
    chkVerificaPrestador->setObjectName(QStringLiteral("chkVerificaPrestador"));
    chkVerificaPrestador->setGeometry(420, 312, 260, 20);
    // Checked by default: typing a CNPJ/CPF on the subcontract grid fills the provider's
    // municipality through procurarPrestador.
    chkVerificaPrestador->setChecked(true);
    auto* notaPP = botao(fraProducao, "cmdImpRecRetencaoNotaPP", QStringLiteral("Recibo de Retenção por Nota"),
                         QRect(0, 338, 200, 24));
    auto* agrupadoPP = botao(fraProducao, "cmdImpRecRetencaoAgrupadoPP", QStringLiteral("Recibo de Retenção Agrupado"),
                             QRect(206, 338, 200, 24));

    auto* fechar = botao(this, "cmdFechar", QStringLiteral("Fechar"), QRect(800, 464, 90, 26));
    fechar->setToolTip(QStringLiteral("Fecha a tela de Mapa de Deduções"));
    auto* ajuda = botao(this, "cmdAjuda", QStringLiteral("Ajuda"), QRect(898, 464, 90, 26));
    ajuda->setToolTip(QStringLiteral("Abre o arquivo de Ajuda"));

    // Each click body is moved into its connection and run through executarProtegido, like the
    // grid handlers in montarGrades.
    auto ligar = [this](QAbstractButton* b, std::function<void()> corpo) {
        connect(b, &QAbstractButton::clicked, this, [corpo = std::move(corpo)] { executarProtegido(corpo); });
    };
    ligar(inserir, [this] { InserirRegistro(); });
    ligar(excluir, [this] { ExcluirRegistro(); });
    ligar(confirmar, [this] { ConfirmarOperacao(); });
    ligar(cancelar, [this] { CancelarOperacao(); });
    ligar(cmdMaterial, [this] { mudarAba(AbaDeducao::Material); });
    ligar(cmdSubempreitada, [this] { mudarAba(AbaDeducao::SubEmpreitada); });
    ligar(notaCC, [this] { reciboPorNota(AbaDeducao::SubEmpreitada); });
    ligar(agrupadoCC, [this] { reciboAgrupado(AbaDeducao::SubEmpreitada); });
    ligar(notaPP, [this] { reciboPorNota(AbaDeducao::Producao); });
    ligar(agrupadoPP, [this] { reciboAgrupado(AbaDeducao::Producao); });
    // Fechar goes straight to reject, whose override keeps the window open during an edit.
    connect(fechar, &QPushButton::clicked, this, &frmMapaDeducao::reject);
    // Sets the help topic for the tab current now; ConfigurarBarraFerramentas sets it again
    // whenever the tab changes.
    definirTopicoAjuda(ajuda, descricao(abaAtual()).ajuda);
    // The topic is read at click time, so help follows the tab shown.
    ligar(ajuda, [this] { ExibirAjuda(descricao(abaAtual()).ajuda); });

    // Keyboard order runs through all three views and their buttons in a fixed chain; hidden
    // widgets are passed over by Qt.
    setTabOrder(cmdMaterial, cmdSubempreitada);
    setTabOrder(cmdSubempreitada, visao(AbaDeducao::Material));
    setTabOrder(visao(AbaDeducao::Material), visao(AbaDeducao::SubEmpreitada));
    setTabOrder(visao(AbaDeducao::SubEmpreitada), notaCC);
    setTabOrder(notaCC, agrupadoCC);
    setTabOrder(agrupadoCC, chkVerificaPrestador);
    setTabOrder(chkVerificaPrestador, visao(AbaDeducao::Producao));
    setTabOrder(visao(AbaDeducao::Producao), notaPP);
    setTabOrder(notaPP, agrupadoPP);
    setTabOrder(agrupadoPP, fechar);
    setTabOrder(fechar, ajuda);
}

frmMapaDeducao::~frmMapaDeducao() = default;

// Rebuilds the material grid's columns with the given caption for the value column. It runs once
// from montarGrades and again from carregar, where the caption depends on the service kind.
void frmMapaDeducao::colunasMaterial(const QString& tituloValor) {
    GradeDesvinculada& m = grade(AbaDeducao::Material);
    m.definirColunas({QString(), QStringLiteral("Emissão"), QStringLiteral("Série"), QStringLiteral("Sub Série"),
                      QStringLiteral("Número"), tituloValor, QStringLiteral("Valor do Material Aplicado"),
                      QStringLiteral("Razão Social do Fornecedor"), QStringLiteral("CNPJ do Fornecedor"),
                      QStringLiteral("Situação da Operação")});
    // The identifier and the supplier's company name stay in the model but are not shown.
    m.ocultarColuna(M::Id);
    m.ocultarColuna(M::RazaoSocial);
    for (int c : {M::Valor, M::Aplicado}) m.definirAlinhamento(c, Qt::AlignRight | Qt::AlignVCenter);
    // The operation-status column offers the codes of OperacaoMaterial as a drop-down that shows
    // their captions.
    for (const ItemCodigo& o : OperacaoMaterial::kLista)
        m.adicionarValor(M::Operacao, QString(o.codigo), QString::fromUtf8(o.legenda));
    m.definirTraducao(M::Operacao, true);
    m.definirListaSuspensa(M::Operacao, true);
    // Widths by column index. Index 0 (Id) is skipped by the loop, and the company-name column
    // gets width 0.
    const int larguras[] = {0, 80, 50, 70, 90, 150, 170, 0, 150, 150};
    for (int c = 1; c < M::Total; ++c) m.definirLargura(c, larguras[c]);
    // The date, document-number and CNPJ columns get their special entry helpers.
    definirColunaTextoData(m, M::Emissao);
    definirColunaNumeroDocumento(m, M::Numero);
    definirColunaCPFCNPJ(m, M::CNPJ);
}

// Creates one model and one view per tab. Each model's signals capture the tab, so the shared
// handlers know which grid spoke.
void frmMapaDeducao::montarGrades() {
    for (AbaDeducao aba : {AbaDeducao::Material, AbaDeducao::SubEmpreitada, AbaDeducao::Producao}) {
        auto* g = new GradeDesvinculada(*this, this);
        auto* v = new VisaoGrade(this);
        m_grades[indice(aba)] = g;
        m_visoes[indice(aba)] = v;
        // The signal carries the previous row and column, which aoMudarPosicao receives as
        // linhaAnterior and colunaAnterior.
        connect(g, &GradeDesvinculada::posicaoAlterada, this, [this, aba](int linha, int coluna) {
            executarProtegido([&] { aoMudarPosicao(aba, linha, coluna); });
        });
        connect(g, &GradeDesvinculada::celulaAlterada, this, [this, aba](int linha, int coluna) {
            executarProtegido([&] { aoAlterarCelula(aba, linha, coluna); });
        });
        // After the grid reports a row updated, the tool state returns to rest. The row
        // GravarLinhaDeducao placed is selected once; std::exchange clears it to -1 so a later
        // update does not move the cursor again. Example: a saved row placed at 4 with only 3 rows
        // left is not selected.
        connect(g, &GradeDesvinculada::linhaAtualizada, this, [this, aba](int, bool) {
            contexto("INICIAL");
            GradeDesvinculada& gr = grade(aba);
            const int linha = std::exchange(m_linhaColocada[indice(aba)], -1);
            if (linha >= 0 && linha < gr.totalLinhas()) gr.definirPosicao(linha, gr.colunaAtual());
        });
    }
    for (int i = 0; i < 3; ++i) {
        // The model is named after the view plus "Modelo"; i follows the order of abas.
        m_grades[i]->setObjectName(QString::fromLatin1(abas[i].grade) + QStringLiteral("Modelo"));
        m_visoes[i]->setObjectName(QString::fromLatin1(abas[i].grade));
    }

    // Money and rate columns are right-aligned.
    auto moeda = [](GradeDesvinculada& g, int c) {
        g.definirAlinhamento(c, Qt::AlignRight | Qt::AlignVCenter);
    };
    // A column whose stored letters show as captions, optionally as a drop-down.
    auto lista = [](GradeDesvinculada& g, int c, std::initializer_list<std::pair<const char*, QString>> itens,
                    bool suspensa) {
        for (const auto& [valor, texto] : itens) g.adicionarValor(c, QString::fromLatin1(valor), texto);
        g.definirTraducao(c, true);
        g.definirListaSuspensa(c, suspensa);
    };
    // Same, for a list of coded items such as municipalities or service types.
    auto listaCodigos = [](GradeDesvinculada& g, int c, std::span<const ItemCodigo> itens) {
        for (const ItemCodigo& i : itens) g.adicionarValor(c, QString(i.codigo), QString::fromUtf8(i.legenda));
        g.definirTraducao(c, true);
        g.definirListaSuspensa(c, true);
    };

    // Provisional caption; carregar sets the final one once the service kind is known.
    colunasMaterial(QStringLiteral("Valor do Total da Nota"));

    // Builds either receipt grid. The captions must follow the S/P indices: seven shared columns,
    // then the tab's own, then company name, CNPJ/CPF and municipality. Subcontract has "Valor do
    // Serviço Aplicado" after the total; production ends its own block with "Tipo Serviço".
    auto servicos = [&](GradeDesvinculada& g, bool producao) {
        QStringList titulos{QStringLiteral("Data de Emissão"), QStringLiteral("Data de Retenção"),
                            QStringLiteral("Espécie de Documento"), QStringLiteral("Série"), QStringLiteral("Sub Serie"),
                            QStringLiteral("Número"), QStringLiteral("Valor Total da Nota")};
        if (producao)
            titulos << QStringLiteral("ISS Retido?") << QStringLiteral("Prestador Optante Simples Nacional ?")
                    << QStringLiteral("Aliquota (%)") << QStringLiteral("Valor ISS Retido")
                    << QStringLiteral("Tipo Serviço");
        else
            titulos << QStringLiteral("Valor do Serviço Aplicado") << QStringLiteral("ISS Retido?")
                    << QStringLiteral("Prestador optante Simples Nacional?") << QStringLiteral("Alíquota (%)")
                    << QStringLiteral("Valor ISS Retido");
        titulos << QStringLiteral("Razão Social") << QStringLiteral("CNPJ/CPF Prestador")
                << QStringLiteral("Município Prestador");
        g.definirColunas(titulos);
        // The columns whose index differs between the two layouts are looked up per grid; shared
        // ones use S:: directly.
        const int retido = colunaDaGrade(producao, P::Retido, S::Retido);
        const int simples = colunaDaGrade(producao, P::Simples, S::Simples);
        const int aliquota = colunaDaGrade(producao, P::Aliquota, S::Aliquota);
        const int valorRetido = colunaDaGrade(producao, P::ValorRetido, S::ValorRetido);
        // The company name is hidden but still read for display and kept in the model.
        g.ocultarColuna(S::RazaoSocial);
        moeda(g, S::Valor);
        if (!producao) moeda(g, S::Aplicado);
        moeda(g, aliquota);
        moeda(g, valorRetido);
        // The list cells show their choices in a drop-down; the letter of a
        // choice typed on the cell still takes it (teclaPressionada).
        lista(g, retido, {{"S", QStringLiteral("Sim")}, {"N", QStringLiteral("Não")}}, true);
        // Production lists "Não" first in its Simples drop-down; subcontract lists "Sim" first.
        if (producao) lista(g, simples, {{"N", QStringLiteral("Não")}, {"S", QStringLiteral("Sim")}}, true);
        else lista(g, simples, {{"S", QStringLiteral("Sim")}, {"N", QStringLiteral("Não")}}, true);
        listaCodigos(g, S::Municipio, CodigoMunicipio::kLista);
        if (producao) listaCodigos(g, P::TipoServico, TipoServicoPublicidade::kLista);
        // The rate is an editable drop-down: its items come from the Aliquota table in carregar,
        // but any rate may be typed.
        g.definirListaSuspensa(aliquota, true);
        g.definirListaEditavel(aliquota, true);
        definirDigitacaoTaxa(g, aliquota);
        // Document types are also filled in carregar, from the TipoDocumento table.
        g.definirListaSuspensa(S::TipoDocumento, true);
        g.definirTraducao(S::TipoDocumento, true);
        // Fifteen widths, one per column index; the zero hides the company-name column.
        const int larguras[] = {95, 95, 150, 45, 60, 80, 120, 120, 75, 110, 80, 110, 0, 130, 110};
        for (int c = 0; c < S::Total; ++c) g.definirLargura(c, larguras[c]);
        for (int c : {S::Emissao, S::Pagamento}) definirColunaTextoData(g, c);
        definirColunaNumeroDocumento(g, S::Numero);
        definirColunaCPFCNPJ(g, S::CNPJCPF);
        g.definirExpansivel(S::TipoDocumento);
    };
    servicos(grade(AbaDeducao::SubEmpreitada), false);
    servicos(grade(AbaDeducao::Producao), true);

    // Both insert and delete are allowed on every grid; the toolbar context decides which buttons
    // are active.
    for (GradeDesvinculada* g : m_grades) {
        g->permitirInclusao(true);
        g->permitirExclusao(true);
    }
    // Views are attached last, after each model's columns are fully set.
    for (int i = 0; i < 3; ++i) m_visoes[i]->definirGrade(m_grades[i]);
}

// ---- opening ---------------------------------------------------------------------

void frmMapaDeducao::Exibir(int PnuAno, int PnuMes, qint64 PnuCNPJCPFBase, int PnuCNPJCPFFilial,
                            int PnuCNPJCPFDigito, qint64 PnuINMBase, int PnuINMFilial, const QString& PdsServico,
                            qint64 PnuServico, const QString& PtpDeducao, const QString& PnmContribuinte,
                            const QString& PnuCNPJCPFCliente, bool PflPossuiAtividade75) {
    // The separate arguments are packed into the struct carregar takes.
    ArgumentosMapaDeducao a;
    a.PnuAno = PnuAno;
    a.PnuMes = PnuMes;
    a.PnuCNPJCPFBase = PnuCNPJCPFBase;
    a.PnuCNPJCPFFilial = PnuCNPJCPFFilial;
    a.PnuCNPJCPFDigito = PnuCNPJCPFDigito;
    a.PnuINMBase = PnuINMBase;
    a.PnuINMFilial = PnuINMFilial;
    a.PdsServico = PdsServico;
    a.PnuServico = PnuServico;
    a.PtpDeducao = PtpDeducao;
    a.PnmContribuinte = PnmContribuinte;
    a.PnuCNPJCPFCliente = PnuCNPJCPFCliente;
    a.PflPossuiAtividade75 = PflPossuiAtividade75;
    // If loading fails the dialog is never shown.
    if (!carregar(a)) return;
    // Centres the dialog on the owner's whole window, frame included.
    if (parentWidget()) {
        const QRect dono = parentWidget()->window()->frameGeometry();
        move(dono.center() - rect().center());
    }
    // Runs the dialog modally through the dialog service; it returns when the window closes.
    Servicos::dialogos().executar(*this);
}

// Builds the declared-service key used by every query here, reads the declaration year and service
// kind, and fills the lookup lists. It then shows the columns that depend on the kind and opens
// the first tab. Returns executarProtegido's result, which Exibir uses to decide whether to show
// the window.
bool frmMapaDeducao::carregar(const ArgumentosMapaDeducao& a) {
    m_chave = ChaveServicoDeclarado{
        ChaveDeclaracao{ChaveContribuinte{a.PnuCNPJCPFBase, a.PnuCNPJCPFFilial, a.PnuCNPJCPFDigito, a.PnuINMBase,
                                          a.PnuINMFilial},
                        Competencia{a.PnuAno, a.PnuMes}},
        a.PnuServico};
    m_tpDeducao = a.PtpDeducao;
    m_flPossuiAtividade75 = a.PflPossuiAtividade75;
    return executarProtegido([&] {
        WaitCursor espera;
        Database& db = banco();
        const ChaveDeclaracao& d = m_chave.declaracao;
        const QVariant ano = db.scalar(QStringLiteral("SELECT aaRef FROM Declaracao WHERE ") + ChaveDeclaracao::filtro(),
                                       d.valores());
        // When the declaration query yields null, the competence year stands in as the declaration
        // year for the rules.
        m_aaRefDeclaracao = ano.isNull() ? a.PnuAno : ano.toInt();
        m_tipoServico = db.scalar(QStringLiteral("SELECT stTipoServico FROM ServicoPrestado WHERE sqServico = ?"),
                                  {a.PnuServico})
                            .toString()
                            .trimmed();

        // Loading.
        m_contadores = {0, 0, 0};
        lblContribuinte->setText(a.PnmContribuinte);
        // Competence as month/year, for example month 3 of 2024 shows "03/2024".
        lblCompetencia->setText(QStringLiteral("%1/%2").arg(a.PnuMes, 2, 10, QLatin1Char('0')).arg(a.PnuAno, 4, 10, QLatin1Char('0')));
        txtDescricaoServico->setText(a.PdsServico);
        txtCNPJCPFCliente->setText(a.PnuCNPJCPFCliente);

        // The rate list (value and text the rate as the column shows it) and
        // the document types of the receipt grids.
        Recordset aliquotas = db.query(QStringLiteral("SELECT pcAliquota FROM Aliquota ORDER BY pcAliquota"));
        Recordset tipos = db.query(QStringLiteral("SELECT cdTipoDocumento, dsTipoDocumento FROM TipoDocumento "
                                                  "WHERE STDOCUMENTOFISCAL = ") +
                                   sqlCodigo(ClasseTipoDocumento::DocumentoFiscal) +
                                   QStringLiteral(" OR STDOCUMENTOFISCAL = ") + sqlCodigo(ClasseTipoDocumento::Recibo) +
                                   QStringLiteral(" ORDER BY cdTipoDocumento"));
        // Both receipt grids get the same rate and document-type lists. Each list is cleared
        // first, so a second load does not repeat items.
        for (AbaDeducao aba : {AbaDeducao::SubEmpreitada, AbaDeducao::Producao}) {
            GradeDesvinculada& g = grade(aba);
            const int colunaAliquota = colunaDaGrade(aba == AbaDeducao::Producao, P::Aliquota, S::Aliquota);
            g.limparValores(colunaAliquota);
            for (int i = 0; i < aliquotas.recordCount(); ++i) {
                const QString t = valorAliquota(aliquotas.value(i, QStringLiteral("pcAliquota")));
                // Value and caption are both the formatted rate, so the cell stores the text it
                // shows.
                g.adicionarValor(colunaAliquota, t, t);
            }
            g.limparValores(S::TipoDocumento);
            for (int i = 0; i < tipos.recordCount(); ++i)
                g.adicionarValor(S::TipoDocumento, tipos.value(i, QStringLiteral("cdTipoDocumento")).toString(),
                                 tipos.value(i, QStringLiteral("dsTipoDocumento")).toString().trimmed());
        }

        // The applied values belong to a service of kind "IN" only.
        const bool aplicado = m_tipoServico == TipoServicoDeclarado::OutrosConstrucao;
        GradeDesvinculada& m = grade(AbaDeducao::Material);
        GradeDesvinculada& s = grade(AbaDeducao::SubEmpreitada);
        // On a service of any other kind the applied-value column is hidden and locked, so it can
        // be neither seen nor typed.
        s.ocultarColuna(S::Aplicado, !aplicado);
        s.travarColuna(S::Aplicado, !aplicado);
        // The caption of the value column follows the kind.
        colunasMaterial(aplicado ? QStringLiteral("Valor do Total da Nota") : QStringLiteral("Valor do Material"));
        // The material grid gets the same treatment for its applied column.
        m.ocultarColuna(M::Aplicado, !aplicado);
        m.travarColuna(M::Aplicado, !aplicado);
        // Locks or unlocks the payment-date column by the activity-75 flag just stored.
        travarRetencao(AbaDeducao::SubEmpreitada);
        travarRetencao(AbaDeducao::Producao);

        // Set before mudarAba, which does nothing until loading is marked done.
        m_carregado = true;
        // Advertising services show only the production frame; every other type shows the
        // construction pair, starting on material.
        if (m_tpDeducao == TipoServicoPrestado::Publicidade) {
            fraProducao->show();
            fraConstrucao->hide();
            setWindowTitle(QStringLiteral("Mapa de Deduções de Custos com Produção Externa"));
            mudarAba(AbaDeducao::Producao);
        } else {
            fraConstrucao->show();
            fraProducao->hide();
            mudarAba(AbaDeducao::Material);
        }
    });
}

// ---- tabs and toolbar ------------------------------------------------------------

AbaDeducao frmMapaDeducao::abaAtual() const {
    // The tab comes from the mode string set in mudarAba; any other value, empty included, means
    // material.
    if (ModoDeducao == QLatin1String("DEDUCAOSUBEMPREITADA")) return AbaDeducao::SubEmpreitada;
    if (ModoDeducao == QLatin1String("DEDUCAOPRODUCAO")) return AbaDeducao::Producao;
    return AbaDeducao::Material;
}

// Finds the tab by the grid's address; a grid that is none of the three counts as material.
AbaDeducao frmMapaDeducao::abaDe(const GradeDesvinculada& g) const {
    for (int i = 0; i < 3; ++i)
        if (m_grades[i] == &g) return static_cast<AbaDeducao>(i);
    return AbaDeducao::Material;
}

// The active tab button is bold with an upper-case caption and the other is italic. Example: with
// material active, "MATERIAL" is bold and "Sub Empreitada" italic.
void frmMapaDeducao::estiloAbas(AbaDeducao ativa) {
    const bool material = ativa == AbaDeducao::Material;
    auto estilo = [](QPushButton* b, bool ativo, const QString& texto) {
        QFont f = b->font();
        f.setBold(ativo);
        f.setItalic(!ativo);
        b->setFont(f);
        b->setText(texto);
    };
    estilo(cmdMaterial, material, material ? QStringLiteral("MATERIAL") : QStringLiteral("Material"));
    estilo(cmdSubempreitada, !material, material ? QStringLiteral("Sub Empreitada") : QStringLiteral("SUB EMPREITADA"));
}

void frmMapaDeducao::mudarAba(AbaDeducao aba) {
    // Clicks before carregar finishes are ignored.
    if (!m_carregado) return;
    // While an edit waits for confirmation the tab cannot change; clicking the tab already shown
    // does nothing and shows no box.
    if (ContextoEdicao == QLatin1String("CONFIRMACAO")) {
        // The tab in edit stays; the other one is refused.
        if (aba != abaAtual()) aviso(QStringLiteral("Confirme/Cancele a operação."));
        return;
    }
    WaitCursor espera;
    // On production the construction tab buttons are hidden, and cmdMaterial is also disabled so
    // it cannot be reached.
    if (aba != AbaDeducao::Producao) {
        estiloAbas(aba);
        fraMaterial->setVisible(aba == AbaDeducao::Material);
        fraSubEmpreitada->setVisible(aba == AbaDeducao::SubEmpreitada);
    } else {
        fraMaterial->hide();
        cmdMaterial->hide();
        cmdMaterial->setEnabled(false);
        cmdSubempreitada->hide();
    }
    // The mode is stored before ConfigurarBarraFerramentas runs, since that reads the tab back
    // through abaAtual.
    ModoDeducao = modoDeducao(aba);
    abrirRegistros(aba);
    GradeDesvinculada& g = grade(aba);
    // With rows present the cursor lands on the first row's first column; an empty grid keeps its
    // own position.
    if (g.totalLinhas() > 0) g.definirPosicao(0, primeiraColuna(aba));
    ConfigurarBarraFerramentas();
}

// Reopens the tab's rows from the database. Example: production filters by the service key and
// adds " AND stTipoServicoPublicidade IS NOT NULL", with the key's values as parameters.
void frmMapaDeducao::abrirRegistros(AbaDeducao aba) {
    PagedQuery q;
    q.table = tabelaDeducao(aba);
    q.idColumn = colunaIdDeducao(aba);
    q.filter = ChaveServicoDeclarado::filtro() + QString::fromLatin1(descricao(aba).filtro);
    q.params = m_chave.valores();
    // No order of their own: the rows in the order they were stored.
    registros(aba) = PagedRecordset(banco(), q);
    // The count is updated before the grid reloads, because the grid's row total is read from it.
    m_contadores[indice(aba)] = registros(aba).recordCount();
    GradeDesvinculada& g = grade(aba);
    // Any pending edit on this grid is dropped before the reload.
    g.cancelarEdicao();
    g.recarregar();
}

// Points help at the current tab and resets the toolbar. With no rows the context is "NEXCLUSAO",
// which leaves delete off.
void frmMapaDeducao::ConfigurarBarraFerramentas() {
    const AbaDeducao aba = abaAtual();
    m_topicoAjuda = static_cast<int>(descricao(aba).ajuda);
    definirTopicoAjuda(findChild<QAbstractButton*>(QStringLiteral("cmdAjuda")), descricao(aba).ajuda);
    contexto(contador(aba) == 0 ? "NEXCLUSAO" : "INICIAL");
}

// Every context change goes through here, so ContextoEdicao and the enabled buttons always change
// together.
void frmMapaDeducao::contexto(const char* nome) {
    ContextoEdicao = QString::fromLatin1(nome);
    AtivarContexto(ContextoEdicao);
}

// Table of which toolbar buttons each context enables. A name not in the table changes nothing.
// "CONFIRMACAO" leaves only confirm and cancel on, with Fechar off.
void frmMapaDeducao::AtivarContexto(const QString& PnmContexto) {
    struct Estado {
        const char* nome;
        bool inserir, excluir, confirmar, cancelar, fechar;
    };
    static const Estado estados[] = {
        {"INICIAL", true, true, false, false, true},
        {"NEXCLUSAO", true, false, false, false, true},
        {"CONFIRMACAO", false, false, true, true, false},
        {"SOALTERACAO", false, true, false, false, true},
    };
    for (const Estado& e : estados) {
        if (PnmContexto != QLatin1String(e.nome)) continue;
        const std::pair<const char*, bool> botoes[] = {{"cmdInserir", e.inserir},     {"cmdExcluir", e.excluir},
                                                        {"cmdConfirmar", e.confirmar}, {"cmdCancelar", e.cancelar},
                                                        {"cmdFechar", e.fechar}};
        for (auto [nome, ligado] : botoes) findChild<QWidget*>(QString::fromLatin1(nome))->setEnabled(ligado);
        return;
    }
}

// Marks an edit as pending.
void frmMapaDeducao::AlterarRegistro() { contexto("CONFIRMACAO"); }

// Focuses the view, steps to the last stored row when there is one (row 2 of 3, say), then to the
// grid's new row at the tab's first column.
void frmMapaDeducao::InserirRegistro() {
    const AbaDeducao aba = abaAtual();
    GradeDesvinculada& g = grade(aba);
    visao(aba)->setFocus();
    const int ultima = static_cast<int>(contador(aba)) - 1;
    if (ultima >= 0) g.definirPosicao(ultima, primeiraColuna(aba));
    g.definirPosicao(g.linhaNova(), primeiraColuna(aba));
}

// Closes any open cell editor first, so the value being typed reaches the grid before it is asked
// whether the row is in edit.
void frmMapaDeducao::ConfirmarOperacao() {
    WaitCursor espera;
    const AbaDeducao aba = abaAtual();
    visao(aba)->concluirEdicaoCelula();
    if (!grade(aba).emEdicao()) {
        // Nothing typed: back to rest.
        if (ContextoEdicao == QLatin1String("CONFIRMACAO")) ConfigurarBarraFerramentas();
        return;
    }
    // Hands the row to the grid to confirm; saving goes on through gravarLinha or incluirLinha.
    grade(aba).confirmarLinha();
}

void frmMapaDeducao::CancelarOperacao() {
    const AbaDeducao aba = abaAtual();
    GradeDesvinculada& g = grade(aba);
    // Focus is pulled from a cell editor back to the view before cancelling, so the editor does
    // not stay open over the restored cell.
    if (QWidget* foco = QApplication::focusWidget(); foco && visao(aba)->isAncestorOf(foco)) visao(aba)->setFocus();
    const bool naLinhaNova = g.linhaAtual() == g.linhaNova();
    g.cancelarEdicao();
    contexto("INICIAL");
    // Cancelling on the new row moves to the last stored row, for example row 4 of 5, or stays on
    // the new row when the tab has no rows.
    if (naLinhaNova) {
        if (contador(aba) == 0) {
            g.definirPosicao(g.linhaNova(), primeiraColuna(aba));
        } else {
            g.definirPosicao(static_cast<int>(contador(aba)) - 1, g.colunaAtual());
        }
    }
    ConfigurarBarraFerramentas();
}

// ---- deleting --------------------------------------------------------------------

void frmMapaDeducao::ExcluirRegistro() {
    const AbaDeducao aba = abaAtual();
    GradeDesvinculada& g = grade(aba);
    QList<int> selecionadas = g.linhasSelecionadas();
    const QString pergunta = selecionadas.size() < 2 ? QStringLiteral("Deseja Excluir o registro selecionado?")
                                                     : QStringLiteral("Deseja Excluir os registros selecionados?");
    if (msgBox(pergunta, Icone::Exclamacao, Botoes::SimNao) != Resposta::Sim) return;
    // The current row is remembered, clamped at 0, so the cursor can return near it after the
    // delete.
    const int lembrada = std::max(0, g.linhaAtual());
    PagedRecordset& rs = registros(aba);
    // From the bottom up, the selected rows only.
    std::sort(selecionadas.begin(), selecionadas.end(), std::greater<int>());
    QList<qint64> ids;
    for (int l : selecionadas)
        if (l >= 0 && l < rs.recordCount()) ids << rs.id(l);
    // A database failure stops here with selection and position unchanged; with no ids nothing is
    // deleted but the selection is still cleared.
    if (!ids.isEmpty() && !excluirIds(aba, ids)) return;
    g.definirSelecao({});
    if (contador(aba) == 0) {
        contexto("NEXCLUSAO");
        return;
    }
    // The remembered row clamped to the new last row. Example: current row 7 and 5 rows left gives
    // row 4.
    const int linha = lembrada <= contador(aba) - 1 ? lembrada : static_cast<int>(contador(aba)) - 1;
    g.definirPosicao(linha, aba == AbaDeducao::Material ? M::Emissao : 1);
}

// Deletes the ids and recomputes the totals in one database operation. On DbError it shows the
// errors and returns false, leaving the recordset untouched; on success it removes the ids
// locally, updates the count and reloads the grid.
bool frmMapaDeducao::excluirIds(AbaDeducao aba, const QList<qint64>& ids) {
    WaitCursor espera;
    try {
        // The rows of one delete and the totals go together: a failure keeps them all.
        excluirDeducoes(banco(), aba, ids, [this](qint64) { m_recalcular(); });
    } catch (const DbError& e) {
        // The busy cursor is restored before the error box appears.
        espera.restaurar();
        ExibirErrosBanco(e.errors());
        return false;
    }
    PagedRecordset& rs = registros(aba);
    for (qint64 id : ids) rs.remove(id);
    m_contadores[indice(aba)] = rs.recordCount();
    grade(aba).recarregar();
    return true;
}

// Delete path taking grid rows instead of the selection. Rows outside the recordset are skipped,
// and false is returned when none remain.
bool frmMapaDeducao::excluirLinhas(GradeDesvinculada& g, const QList<int>& linhas) {
    const AbaDeducao aba = abaDe(g);
    PagedRecordset& rs = registros(aba);
    QList<qint64> ids;
    for (int i = linhas.size() - 1; i >= 0; --i)
        if (linhas[i] >= 0 && linhas[i] < rs.recordCount()) ids << rs.id(linhas[i]);
    if (ids.isEmpty()) return false;
    const bool ok = excluirIds(aba, ids);
    // An emptied tab switches to the context without delete.
    if (ok && contador(aba) == 0) contexto("NEXCLUSAO");
    return ok;
}

// Declaration totals first, then the service's, both for the stored deduction type.
void frmMapaDeducao::AtualizarTotaisMapa() {
    AtualizarTotaisDeclaracao(m_chave.declaracao, m_tpDeducao);
    AtualizarTotaisServico(m_chave, m_tpDeducao);
}

// ---- rows ------------------------------------------------------------------------

int frmMapaDeducao::totalLinhas(const GradeDesvinculada& g) { return static_cast<int>(contador(abaDe(g))); }

// Serves one cell to the grid from the paged recordset. Rows outside it, such as the new row, and
// any exception while paging give an empty value. The call moves the recordset's current position,
// so callers that read fields set the position themselves first.
QVariant frmMapaDeducao::valorCelula(const GradeDesvinculada& g, int linha, int coluna) {
    const AbaDeducao aba = abaDe(g);
    PagedRecordset& rs = registros(aba);
    if (linha < 0 || linha >= rs.recordCount()) return {};
    try {
        rs.setAbsolutePosition(linha);
        return ValorColunaDeducao(aba, rs, coluna);
    } catch (...) {
        return {};
    }
}

// Reads a column's stored field and formats it by its Formato. For CNPJ columns the base, branch
// and check digits come from three fields and a null base shows empty. The receipt grids use the
// CPF-or-CNPJ formatter, material the CNPJ-only one.
QVariant frmMapaDeducao::ValorColunaDeducao(AbaDeducao aba, const PagedRecordset& rs, int coluna) const {
    const ColunaDeducao* c = colunaDe(aba, coluna);
    if (!c) return {};
    auto v = [&rs](const char* campo) { return rs.value(QString::fromLatin1(campo)); };
    const QVariant valor = v(c->campo);
    switch (c->formato) {
    case Formato::Identificador: return valor;
    case Formato::Data: return dataTexto(valor);
    case Formato::Texto: return textoAparado(valor);
    case Formato::Numero: return numero_inteiro::texto(valor);
    case Formato::Valor: return valorMonetario(valor);
    case Formato::Aliquota: return valorAliquota(valor);
    case Formato::CNPJ:
    case Formato::CNPJouCPF: {
        if (valor.isNull()) return QString();
        const int filial = v(c->filial).toInt();
        const int digito = v(c->digito).toInt();
        return c->formato == Formato::CNPJouCPF ? FormatarCPFCNPJ(valor.toLongLong(), filial, digito)
                                                : FormatarCNPJ(valor.toLongLong(), filial, digito);
    }
    }
    return {};
}

QVariant frmMapaDeducao::idLinha(const GradeDesvinculada& g, int linha) {
    PagedRecordset& rs = registros(abaDe(g));
    // The new row and rows beyond the recordset have no id.
    if (linha < 0 || linha >= rs.recordCount()) return {};
    return rs.id(linha);
}

int frmMapaDeducao::linhaDoId(const GradeDesvinculada& g, const QVariant& id) {
    // A null id means no row (-1); otherwise the recordset's position for that id.
    return id.isNull() ? -1 : registros(abaDe(g)).position(id.toLongLong());
}

// Turns a row's values, indexed by column, into the cells the rules read; columns with no cell
// member are ignored.
CelulasDeducao frmMapaDeducao::celulasDe(AbaDeducao aba, const QVector<QVariant>& valores) const {
    CelulasDeducao r;
    for (int i = 0; i < valores.size(); ++i)
        if (const ColunaDeducao* c = colunaDe(aba, i); c && c->celula) r.*(c->celula) = valores[i];
    return r;
}

// Starts from the database's rule settings and adds this window's competence, declaration year and
// contributor, plus the screen choices the rules depend on.
ContextoDeducao frmMapaDeducao::contextoRegras() const {
    ContextoDeducao k = ContextoDeducao::doBanco();
    k.mmRef = m_chave.declaracao.competencia.mmRef;
    k.aaRef = m_chave.declaracao.competencia.aaRef;
    k.aaRefDeclaracao = m_aaRefDeclaracao;
    k.cnpjBase = m_chave.declaracao.contribuinte.nuCNPJCPFBase;
    k.cnpjFilial = m_chave.declaracao.contribuinte.nuCNPJCPFFilial;
    k.cnpjDigito = m_chave.declaracao.contribuinte.nuCNPJCPFDigito;
    // The same activity-75 flag unlocks the payment-date column in travarRetencao.
    k.dataRetencaoLivre = m_flPossuiAtividade75;
    k.aplicadoVisivel = m_tipoServico == TipoServicoDeclarado::OutrosConstrucao;
    // The check box is read at each save, so unchecking it takes effect for the next row written.
    k.verificarPrestador = chkVerificaPrestador->isChecked();
    return k;
}

bool frmMapaDeducao::gravarLinha(GradeDesvinculada& g, const LinhaGrade& linha) {
    // An update keeps a marker built from the row's current position.
    QVariant marcador = CriarMarcador(linha.linha);
    return GravarLinhaDeducao(abaDe(g), linha, marcador, false);
}

bool frmMapaDeducao::incluirLinha(GradeDesvinculada& g, const LinhaGrade& linha) {
    // An insert starts with an empty marker; GravarLinhaDeducao fills it with the position the new
    // row took.
    QVariant marcador;
    return GravarLinhaDeducao(abaDe(g), linha, marcador, true);
}

namespace {

// The row as a refusal's box names it.
QString documentoDaLinha(AbaDeducao aba, const DocumentoDeducao& doc) {
    const QString tipo = aba == AbaDeducao::Material        ? QStringLiteral("a nota fiscal de material")
                         : aba == AbaDeducao::SubEmpreitada ? QStringLiteral("a nota fiscal de subempreitada")
                                                            : QStringLiteral("a nota fiscal de produção");
    return descreverDocumento(tipo, doc.numero, doc.valor);
}

}  // namespace

// Validates and stores one grid row. Typed amounts are checked first, then the rules run on
// CelulasDeducao; then come the duplicate check and the write. The write, the totals and the
// recordset update share one database operation. On any refusal or error it returns false and the
// row stays in edit.
bool frmMapaDeducao::GravarLinhaDeducao(AbaDeducao aba, const LinhaGrade& linha, QVariant& marcador, bool inserir) {
    WaitCursor espera;
    GradeDesvinculada& g = grade(aba);
    // An amount the user typed is judged by the amount's definition; one
    // left as shown keeps what is stored.
    std::vector<ColunaValor> valores;
    // Collects every money column with its caption, so a refused amount can be named by the header
    // the user sees.
    for (int i = 0; i < g.columnCount(); ++i)
        if (const ColunaDeducao* c = colunaDe(aba, i); c && c->formato == Formato::Valor)
            valores.push_back({i, g.headerData(i, Qt::Horizontal, Qt::DisplayRole).toString()});
    if (const auto recusa = recusaValoresDigitados(linha, valores)) {
        aviso(*recusa);
        return false;
    }
    CelulasDeducao celulas = celulasDe(aba, linha.valores);
    // A number the user did not type is the stored one, read back from the
    // text its cell shows, so a row keeps it as it is (a negative number an
    // earlier import stored among them); a typed one is read as typed.
    for (int i = 0; i < g.columnCount(); ++i)
        if (const ColunaDeducao* c = colunaDe(aba, i); c && c->formato == Formato::Numero && !linha.alterada(i))
            if (const auto n = numero_inteiro::lerTexto(celula::texto(linha.valor(i)))) celulas.*(c->celula) = *n;
    // Receipt grids only: tells the rules whether the rate was left as stored, judged against the
    // stored municipality, Simples answer and retention.
    if (aba != AbaDeducao::Material) {
        const int colunaAliquota = colunaDaGrade(aba == AbaDeducao::Producao, P::Aliquota, S::Aliquota);
        const bool producao = aba == AbaDeducao::Producao;
        const auto gravada = [&](int coluna) { return valorCelula(g, linha.linha, coluna); };
        // The provider's municipality, its Simples answer and the
        // withholding choose the rule the rate answers to.
        const int simples = colunaDaGrade(producao, P::Simples, S::Simples);
        const int retido = colunaDaGrade(producao, P::Retido, S::Retido);
        celulas.aliquotaIntocada = aliquotaIntocada(&linha, colunaAliquota, gravada(colunaAliquota),
                                                    {{S::Municipio, gravada(S::Municipio), codigoMunicipioPrestador},
                                                     {simples, gravada(simples)},
                                                     {retido, gravada(retido)}});
    }
    // Validation may change the payment date; the value before is kept to detect that.
    const QVariant pagamentoAntes = celulas.dtPagamento;
    const ContextoDeducao k = contextoRegras();
    bool valida = false;
    try {
        // The busy cursor is restored before validation, which can show message boxes.
        espera.restaurar();
        valida = ValidarLinhaDeducao(aba, celulas, k);
    } catch (const DbError& e) {
        ExibirErrosBanco(e.errors());
        return false;
    }
    // A payment date the rules changed is written back into the grid even when the row is then
    // refused.
    if (aba != AbaDeducao::Material && celulas.dtPagamento != pagamentoAntes)
        g.escreverCelula(linha.linha, S::Pagamento, celulas.dtPagamento);
    if (!valida) return false;

    // With no document built from the cells, the row is refused with the out-of-column message.
    const auto doc = documentoDeducao(aba, celulas, k.aplicadoVisivel);
    if (!doc) {
        aviso(mensagemValorForaDaColuna());
        return false;
    }
    PagedRecordset& rs = registros(aba);
    // The row's own id on update, so the duplicate check does not count the row against itself.
    const std::optional<qint64> proprio = idAlterado(linha, inserir);
    int posicao = -1;
    try {
        Database& db = banco();
        if (existeDeducaoDuplicada(db, m_chave.declaracao, aba, *doc, proprio)) {
            aviso(mensagemDeducaoDuplicada(inserir));
            return false;
        }
        // The row, the totals and the row read back into the grid's source
        // go together: a failure leaves none of them, and the grid keeps the
        // row in edit as typed.
        // A row that would take a month's total past what the files carry
        // is refused with its box, and nothing of it stays.
        const std::optional<qint64> gravado =
            gravarDentroDoMes(db, m_chave.declaracao, documentoDaLinha(aba, *doc), [&]() -> std::optional<qint64> {
                return gravarDeducao(db, m_chave, aba, *doc, proprio, [&](qint64 id) {
                    m_recalcular();
                    posicao = inserir ? rs.add(id) : rs.refresh(id);
                });
            });
        // A refusal or rollback may leave the recordset out of step with the database, so it is
        // requeried and recounted.
        if (!gravado) {
            executarProtegido([&] { rs.requery(); });
            m_contadores[indice(aba)] = rs.recordCount();
            return false;
        }
    } catch (const DbError& e) {
        executarProtegido([&] { rs.requery(); });
        m_contadores[indice(aba)] = rs.recordCount();
        espera.restaurar();
        ExibirErrosBanco(e.errors());
        return false;
    }
    m_contadores[indice(aba)] = rs.recordCount();
    // A new row's marker is its placed position, or the last row when no position came back.
    if (inserir) marcador = CriarMarcador(posicao >= 0 ? posicao : static_cast<int>(contador(aba)) - 1);
    // The linhaAtualizada handler selects this row once when the grid reports the update.
    m_linhaColocada[indice(aba)] = posicao;
    g.recarregar();
    contexto("INICIAL");
    return true;
}

// ---- the grids' events -----------------------------------------------------------

bool frmMapaDeducao::antesEditarCelula(GradeDesvinculada&, int, int) {
    // Starting any cell edit marks an edit as pending; returning true lets the edit begin.
    contexto("CONFIRMACAO");
    return true;
}

// Filters keys typed on a grid: returning the key lets the grid handle it, 0 swallows it. Escape
// cancels only a pending edit and still passes on. Non-character keys other than Backspace pass
// untouched. Number columns take only digits, Backspace and comma, so dates are typed as eight
// digits and masked by aoAlterarCelula.
int frmMapaDeducao::teclaPressionada(GradeDesvinculada& g, int tecla, Qt::KeyboardModifiers) {
    const AbaDeducao aba = abaDe(g);
    if (tecla == Qt::Key_Escape) {
        if (g.emEdicao()) CancelarOperacao();
        return tecla;
    }
    if (!caractere(tecla) && tecla != Qt::Key_Backspace) return tecla;
    const int c = g.colunaAtual();
    const bool numero = digito(tecla) || tecla == Qt::Key_Backspace || tecla == Qt::Key_Comma;
    if (aba == AbaDeducao::Material) {
        // The material operation status is chosen from its drop-down only.
        if (c == M::Operacao) return 0;
        if (c == M::Emissao || c == M::Numero || c == M::Valor || c == M::Aplicado || c == M::CNPJ)
            return numero ? tecla : 0;
        return tecla;
    }
    const bool producao = aba == AbaDeducao::Producao;
    const int retido = colunaDaGrade(producao, P::Retido, S::Retido);
    const int simples = colunaDaGrade(producao, P::Simples, S::Simples);
    // Document types are chosen from the drop-down only.
    if (c == S::TipoDocumento) return 0;
    if (c == S::Municipio) {
        // The letters typed pick the item they begin ("Orv" Orvalina, "L"
        // alone too); the cell keeps that item's letter, as the rules and
        // the writer read it. What begins no item picks nothing.
        const int linha = g.linhaAtual();
        // Letters are collected per cell by m_municipio, which aoMudarPosicao resets on every
        // move; a locked cell takes none.
        const auto codigo =
            caractere(tecla) && g.podeEditar(linha, c) ? m_municipio.digitar(linha, c, QChar(tecla)) : std::nullopt;
        if (!codigo) return 0;
        const auto item = std::find_if(std::begin(kLetrasMunicipio), std::end(kLetrasMunicipio),
                                       [&](const LetraDoItem& l) { return l.codigo == *codigo; });
        // A code the list's letters do not carry picks nothing.
        if (item == std::end(kLetrasMunicipio)) return 0;
        // An open drop-down would write its own choice back when it closes.
        visao(aba)->concluirEdicaoCelula();
        g.editarCelula(linha, c, QString(item->letra));
        return 0;
    }
    // A list cell takes the letter of a choice typed on it, open or not; the
    // cell keeps the letter, as the rules and the writer read it.
    const QString letras =
        c == retido || c == simples ? QStringLiteral("SN")
        : producao && c == P::TipoServico
            ? QString(TipoServicoPublicidade::Producao) + TipoServicoPublicidade::Veiculacao
                            : QString();
    if (!letras.isEmpty()) {
        const int linha = g.linhaAtual();
        // Keys outside the column's letters, or on a locked cell, are swallowed.
        if (!letraEm(tecla, letras) || !g.podeEditar(linha, c)) return 0;
        // Typing N on the retention column clears the payment date and, on subcontract, the
        // Simples answer, and zeroes the rate and retained value, as aoAlterarCelula does for an N
        // chosen from the list.
        if (c == retido && tecla == Qt::Key_N) {
            g.escreverCelula(linha, S::Pagamento, QString());
            if (!producao) g.escreverCelula(linha, S::Simples, QString());
            g.escreverCelula(linha, colunaDaGrade(producao, P::Aliquota, S::Aliquota), QStringLiteral("0,00"));
            g.escreverCelula(linha, colunaDaGrade(producao, P::ValorRetido, S::ValorRetido), QStringLiteral("0,00"));
        }
        // An open drop-down would write its own choice back when it closes.
        visao(aba)->concluirEdicaoCelula();
        g.editarCelula(linha, c, QString(QChar(tecla)));
        return 0;
    }
    // Numeric columns of each layout; production has no applied-value column.
    const QList<int> numericas = producao ? QList<int>{P::Numero, P::Valor, P::Aliquota, P::ValorRetido, P::CNPJCPF}
                                          : QList<int>{S::Numero, S::Valor, S::Aplicado, S::Aliquota, S::ValorRetido,
                                                       S::CNPJCPF};
    if (numericas.contains(c)) return numero ? tecla : 0;
    // Series, sub-series and other text columns take any key.
    return tecla;
}

// Material has no payment date. Elsewhere the payment-date column is locked unless the taxpayer
// has activity 75, in which case it may be typed freely.
void frmMapaDeducao::travarRetencao(AbaDeducao aba) {
    if (aba == AbaDeducao::Material) return;
    grade(aba).travarColuna(S::Pagamento, !m_flPossuiAtividade75);
}

// Reacts to a cursor move given the previous cell. On receipt grids, leaving the series column of
// the row in edit upper-cases it. Without activity 75, each column move within that row copies the
// issue date into the payment date, for example "05/03/2024" in both. It then sets the context for
// the row entered.
void frmMapaDeducao::aoMudarPosicao(AbaDeducao aba, int linhaAnterior, int colunaAnterior) {
    GradeDesvinculada& g = grade(aba);
    const int linha = g.linhaAtual();
    // Any move, even within the same row, starts municipality typing afresh.
    if (linha != linhaAnterior || g.colunaAtual() != colunaAnterior) m_municipio.reiniciar();
    const bool confirmacao = ContextoEdicao == QLatin1String("CONFIRMACAO");
    if (aba != AbaDeducao::Material) {
        const bool emEdicao = g.emEdicao() && g.linhaEmEdicao() == linhaAnterior;
        if (colunaAnterior == S::Serie && confirmacao && emEdicao && g.celulaEditada(linhaAnterior, S::Serie))
            g.escreverCelula(linhaAnterior, S::Serie, win1252::maiusculas(g.valor(linhaAnterior, S::Serie).toString()));
        travarRetencao(aba);
        if (!m_flPossuiAtividade75 && confirmacao && emEdicao && linha == linhaAnterior &&
            g.colunaAtual() != colunaAnterior)
            g.escreverCelula(linha, S::Pagamento, celula::texto(g.valor(linha, S::Emissao)));
    }
    if (g.rowCount() == 0) return;
    const bool naLinhaNova = linha == g.linhaNova();
    // Moving within the same stored row keeps the current context.
    if (!naLinhaNova && linha == linhaAnterior) return;
    if (g.emEdicao() && g.linhaEmEdicao() == linha) {
        contexto("CONFIRMACAO");
    } else if (naLinhaNova) {
        contexto("NEXCLUSAO");
        g.iniciarLinhaNaColuna(linha, linhaAnterior, primeiraColuna(aba));
    } else {
        contexto("INICIAL");
    }
}

// Normalises a changed cell and keeps dependent cells consistent. Any change marks an edit as
// pending.
void frmMapaDeducao::aoAlterarCelula(AbaDeducao aba, int linha, int coluna) {
    contexto("CONFIRMACAO");
    GradeDesvinculada& g = grade(aba);
    // The date mask: eight digits typed become DD/MM/YYYY.
    const bool data = aba == AbaDeducao::Material ? coluna == M::Emissao : coluna == S::Emissao || coluna == S::Pagamento;
    if (data) {
        const QString t = g.valor(linha, coluna).toString().trimmed();
        // Example: "05032024" becomes "05/03/2024". Text that already holds mask characters, is
        // not eight long, or is all zeros is left as typed.
        if (t.size() == 8 && RetirarMascara(t) == t && t.toULongLong() > 0)
            g.escreverCelula(linha, coluna, t.left(2) + QLatin1Char('/') + t.mid(2, 2) + QLatin1Char('/') + t.right(4));
    }
    if (aba == AbaDeducao::Material) return;
    const bool producao = aba == AbaDeducao::Producao;
    const int retido = colunaDaGrade(producao, P::Retido, S::Retido);
    const int simples = colunaDaGrade(producao, P::Simples, S::Simples);
    QList<int> letras{retido, simples, S::Municipio};
    if (producao) letras << P::TipoServico;
    if (letras.contains(coluna)) {
        // One letter, upper-cased; a value chosen from the list ("ORV") stays whole.
        const QString t = g.valor(linha, coluna).toString().trimmed();
        // Here t is the text before umaLetra trims it to one letter.
        const bool daLista = coluna == S::Municipio &&
                             (t.compare(CodigoMunicipio::Orvalina, Qt::CaseInsensitive) == 0 ||
                              t.compare(CodigoMunicipio::Outros, Qt::CaseInsensitive) == 0);
        // Example: "s" becomes "S" and "Sim" becomes "M"; the two whole municipality codes are
        // kept.
        if (!t.isEmpty() && !daLista && t != umaLetra(t)) g.escreverCelula(linha, coluna, umaLetra(t));
    }
    if (coluna == retido) {
        const QString r = win1252::maiusculas(celula::texto(g.valor(linha, retido)));
        // Without retention the rate and retained value become zero and payment date and Simples
        // are cleared. The Simples column is then locked; the lock covers the whole column, not
        // this row only.
        if (r == QLatin1String("N")) {
            g.escreverCelula(linha, colunaDaGrade(producao, P::Aliquota, S::Aliquota), QStringLiteral("0,00"));
            g.escreverCelula(linha, colunaDaGrade(producao, P::ValorRetido, S::ValorRetido), QStringLiteral("0,00"));
            g.escreverCelula(linha, S::Pagamento, QString());
            g.escreverCelula(linha, simples, QString());
            g.travarColuna(simples, true);
        } else if (!producao || r == QLatin1String("S")) {
            g.travarColuna(simples, false);
        }
    }
    // Provider lookup runs on the subcontract grid only, and only while the check box is on.
    if (!producao && coluna == S::CNPJCPF && chkVerificaPrestador->isChecked()) procurarPrestador(linha);
}

void frmMapaDeducao::procurarPrestador(int linha) {
    GradeDesvinculada& g = grade(AbaDeducao::SubEmpreitada);
    const QString digitos = RetirarMascara(celula::texto(g.valor(linha, S::CNPJCPF)));
    // Only a complete CPF (11 digits) or CNPJ (14 digits) is looked up; an empty result leaves the
    // municipality as it is.
    if (digitos.size() != 11 && digitos.size() != 14) return;
    const QString municipio = municipioPrestador(digitos);
    if (!municipio.isEmpty()) g.escreverCelula(linha, S::Municipio, municipio);
}

// ---- receipts --------------------------------------------------------------------

void frmMapaDeducao::reciboPorNota(AbaDeducao aba) {
    if (!reciboPossivel(ContextoEdicao)) return;
    GradeDesvinculada& g = grade(aba);
    const QList<int> selecionadas = g.linhasSelecionadas();
    const int atual = g.linhaAtual();
    // The document printed is one the user selected.
    const bool usavel = aba == AbaDeducao::SubEmpreitada ? selecionadas.size() == 1
                                                          : !selecionadas.isEmpty() && selecionadas.contains(atual);
    if (!usavel) {
        aviso(aba == AbaDeducao::SubEmpreitada
                  ? QStringLiteral("Para emissão do Recibo de Retenção apenas uma Nota Fiscal Recebida deve estar selecionada.")
                  : QStringLiteral("Para emissão do Recibo de Retenção uma Nota Fiscal Recebida deve estar selecionada."));
        return;
    }
    if (contador(aba) == 0) {
        aviso(QStringLiteral("Impossível emitir Recibo de Retenção. Não existem Documentos Recebidos cadastrados."));
        return;
    }
    const int linha = aba == AbaDeducao::SubEmpreitada ? selecionadas.first() : atual;
    PagedRecordset& rs = registros(aba);
    // The selected row must be a stored one; otherwise nothing happens and no box is shown.
    if (linha < 0 || linha >= rs.recordCount()) return;
    rs.setAbsolutePosition(linha);
    // Retention is judged on the stored value, not on what the grid may show in edit.
    if (win1252::maiusculas(rs.text(QStringLiteral("flISSRetidoNFSubEmp")).trimmed()) != QLatin1String("S")) {
        aviso(QStringLiteral("Impossível emitir Recibo de Retenção. Não há retenção de ISS no documento selecionado."));
        return;
    }
    Recordset notas = banco().query(QStringLiteral("SELECT * FROM NotaServicoSubEmpreitado WHERE sqNotaFiscalSubEmp = ?"),
                                    {rs.id(linha)});
    if (notas.isEmpty()) return;
    notas.moveFirst();
    abrirEnderecoPrestador(notas, 0, QStringLiteral("NOTASERVICOSUBEMPREITADO"), m_tpDeducao);
}

// Prints the grouped retention receipt from exactly one selected row. It gathers every note of the
// same provider, contributor registration, competence and service with ISS retained, ordered by
// note id.
void frmMapaDeducao::reciboAgrupado(AbaDeducao aba) {
    if (!reciboPossivel(ContextoEdicao)) return;
    GradeDesvinculada& g = grade(aba);
    const QList<int> selecionadas = g.linhasSelecionadas();
    if (selecionadas.size() > 1) {
        aviso(QStringLiteral("Para emissão do Recibo de Retenção apenas uma Nota Fiscal Recebida deve estar selecionada."));
        return;
    }
    if (selecionadas.isEmpty()) {
        aviso(QStringLiteral("Para emissão do Recibo de Retenção uma Nota Fiscal Recebida deve estar selecionada."));
        return;
    }
    if (contador(aba) == 0) {
        aviso(aba == AbaDeducao::SubEmpreitada
                  ? QStringLiteral("Impossível emitir Recibo de Retenção. Não existem Serviços de Sub-Empreitada cadastradas.")
                  : QStringLiteral(
                        "Impossível emitir Recibo de Retenção. Não existem Serviços de Produção/Veiculação cadastradas."));
        return;
    }
    PagedRecordset& rs = registros(aba);
    const int linha = selecionadas.first();
    if (linha < 0 || linha >= rs.recordCount()) return;
    rs.setAbsolutePosition(linha);
    const ChaveContribuinte& k = m_chave.declaracao.contribuinte;
    // The provider's CNPJ/CPF parts and the service come from the selected stored row;
    // registration and competence come from this window's key.
    Recordset notas = banco().query(
        QStringLiteral("SELECT * FROM NotaServicoSubEmpreitado WHERE nuINMBase = ? AND nuINMFilial = ? "
                       "AND nuCNPJCPFBaseSubEmp = ? AND nuCNPJCPFFilialSubEmp = ? AND nuCNPJCPFDigitoSubEmp = ? "
                       "AND mmRef = ? AND aaRef = ? AND flISSRetidoNFSubEmp = 'S' AND sqServico = ? "
                       "ORDER BY sqNotaFiscalSubEmp"),
        {k.nuINMBase, k.nuINMFilial, rs.value(QStringLiteral("nuCNPJCPFBaseSubEmp")),
         rs.value(QStringLiteral("nuCNPJCPFFilialSubEmp")), rs.value(QStringLiteral("nuCNPJCPFDigitoSubEmp")),
         m_chave.declaracao.competencia.mmRef, m_chave.declaracao.competencia.aaRef,
         rs.value(QStringLiteral("sqServico"))});
    // A selected row without retention itself yields no notes when no other note qualifies, and
    // gets this box.
    if (notas.isEmpty()) {
        aviso(QStringLiteral(
            "Impossível emitir Recibo de Retenção. Não existem Serviços Tomados com ISS Retido para o Prestador selecionado."));
        return;
    }
    notas.moveFirst();
    abrirEnderecoPrestador(notas, -1, QStringLiteral("NOTASERVICOSUBEMPREITADO"), m_tpDeducao);
}

// ---- closing ---------------------------------------------------------------------

void frmMapaDeducao::reject() {
    // While an edit is pending the window stays ("Fechar" is off then).
    if (ContextoEdicao == QLatin1String("CONFIRMACAO")) return;
    // Reached from Fechar, from Esc and from the window's close box, since QDialog routes all of
    // them to reject.
    QDialog::reject();
}

// Opens the map over the active window and returns when it closes; the dialog lives only for this
// call.
void abrirMapaNaJanela(const ArgumentosMapaDeducao& a) {
    frmMapaDeducao janela(QApplication::activeWindow());
    janela.Exibir(a.PnuAno, a.PnuMes, a.PnuCNPJCPFBase, a.PnuCNPJCPFFilial, a.PnuCNPJCPFDigito, a.PnuINMBase,
                  a.PnuINMFilial, a.PdsServico, a.PnuServico, a.PtpDeducao, a.PnmContribuinte, a.PnuCNPJCPFCliente,
                  a.PflPossuiAtividade75);
}

}  // namespace kvo
