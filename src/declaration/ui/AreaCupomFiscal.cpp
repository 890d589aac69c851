/*
 * Runs the coupon grid of the declaration editor, one row per Z reduction, and stores its rows in
 * CupomEmitido. montar builds the grid's nine columns, formatar reads each stored record into
 * those columns, and teclaPressionada filters typing by column. A row is checked by ValidarArea
 * and written by GravarLinhaDocumento. The row being written is kept in m_linhaGravando, so that
 * validation called from inside the write can compare the typed rate with the stored one. ISS
 * Devido is never stored; it is always rebuilt as base times rate over 100.
 */
#include "declaration/ui/AreaCupomFiscal.h"

#include "core/edit/AuxiliaresGrade.h"
#include "core/edit/Marcador.h"
#include "core/rules/Aliquota.h"
#include "core/rules/AtividadesAliquotas.h"
#include "core/rules/TipoServicoPrestado.h"
#include "core/rules/TributacaoCupom.h"
#include "declaration/ui/ColunaAliquota.h"
#include "core/rules/ValorMonetario.h"
#include "declaration/ui/ControlesArea.h"
#include "declaration/TotaisMes.h"
#include "declaration/ui/GravacaoLinhaArea.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "documents/GravacaoCupom.h"
#include "documents/GravacaoDocumento.h"
#include "platform/Money.h"
#include "platform/Protegido.h"
#include "platform/ui/VisaoGrade.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace kvo {

using namespace colunaCupom;

namespace {

// True only when a button with that object name exists under w and is checked, so a control that
// is absent counts as unchecked.
bool marcado(const QWidget* w, const char* nome) {
    auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(nome));
    return b && b->isChecked();
}

}  // namespace

AreaCupomFiscal::AreaCupomFiscal() : AreaGradeDocumento(Area::CupomFiscal, "tdbCupomFiscal") {}

PagedRecordset& AreaCupomFiscal::registros(EstadoEditor& e) const { return e.rsCupomEmitido; }
qint64& AreaCupomFiscal::contador(EstadoEditor& e) const { return e.lngQtdCupons; }

// Row 0 of the frame's grid holds the check boxes and row 1 holds the grid view, which takes all
// spare height.
void AreaCupomFiscal::montar(frmDecDeclaracao& editor, QGroupBox* frame) {
    QGridLayout* g = area::conteudo(frame);
    QWidget* pai = g->parentWidget();
    auto* marcas = new QHBoxLayout;
    marcas->addWidget(area::marca(pai, "chkEstimativa", QStringLiteral("Estimativa")));
    QCheckBox* educacao = area::marca(pai, "chkServicoEducacao", QStringLiteral("Serviço de Educação"));
    // The education box is created but hidden; the education case is chosen through the Tributação
    // column instead.
    educacao->hide();
    marcas->addWidget(educacao);
    marcas->addStretch(1);
    g->addLayout(marcas, 0, 0);
    VisaoGrade* visao = criarGrade(editor, frame);
    visao->setParent(pai);
    g->addWidget(visao, 1, 0);
    g->setRowStretch(1, 1);

    GradeDesvinculada& grade = *m_grade;
    grade.definirColunas({QStringLiteral("Nº Máquina"), QStringLiteral("Data Redução Z"), QStringLiteral("Nº Contador Z"),
                          QStringLiteral("Nº Inicial COO"), QStringLiteral("Nº Final COO"),
                          QStringLiteral("Base de Cálculo"), QStringLiteral("Alíquota (%)"), QStringLiteral("ISS Devido"),
                          QStringLiteral("Tributação")});
    grade.permitirInclusao(true);
    grade.permitirExclusao(true);
    grade.definirTipo(ReducaoZ, TipoValor::Data);
    for (int c : {Maquina, ContadorZ, Inicial, Final}) definirColunaInteiro(grade, c);
    definirColunaValor(grade, Base);
    definirColunaTaxa(grade, Aliquota);
    grade.definirListaSuspensa(Aliquota, true);
    grade.definirListaSuspensa(Tributacao, true);
    grade.definirTraducao(Tributacao, true);
    // The Tributação list is filled from TributacaoCupom::kLista, so each cell stores a code and
    // shows its legend.
    for (const ItemCodigo& t : TributacaoCupom::kLista)
        grade.adicionarValor(Tributacao, QString(t.codigo), QString::fromUtf8(t.legenda));
    for (int c : {Base, ISSDevido}) grade.definirFormato(c, [](const QVariant& v) { return valor_monetario::textoCelula(v); });
    grade.definirFormato(Aliquota, [](const QVariant& v) { return aliquota::texto(v); });
    for (int c = Maquina; c <= ISSDevido; ++c) grade.definirAlinhamento(c, Qt::AlignRight | Qt::AlignVCenter);
    // The ISS due is computed, never typed.
    grade.travarColuna(ISSDevido, true);
    grade.pularColuna(ISSDevido, true);
    // One width per column in the order of definirColunas; nine entries to match the nine columns.
    const int larguras[] = {80, 95, 90, 110, 110, 110, 75, 95, 140};
    for (int c = 0; c < grade.columnCount(); ++c) grade.definirLargura(c, larguras[c]);
}

void AreaCupomFiscal::PreencherRegistro(frmDecDeclaracao& editor) {
    // The rates' list holds the rate as its own text: the cell shows it in
    // the column's format instead.
    if (m_grade) m_grade->definirTraducao(Aliquota, false);
    AreaGradeDocumento::PreencherRegistro(editor);
}

// Columns 0 to 6 map by index onto campos; for example, column 5 reads vlBaseCalculoISSCupom. The
// Z date becomes a date, and text fields come back trimmed.
QVariant AreaCupomFiscal::formatar(const PagedRecordset& rs, int coluna) const {
    static const char* const campos[] = {"nuMaquina", "dtReducaoZ", "nuContadorZ", "nuInicial",
                                         "nuFinal",   "vlBaseCalculoISSCupom", "pcAliquotaIss"};
    if (coluna >= 0 && coluna < ISSDevido) {
        const QVariant v = rs.value(QString::fromLatin1(campos[coluna]));
        if (coluna == ReducaoZ && !v.isNull()) return Database::toDate(v);
        return v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v;
    }
    // Computed on every read: a base of 1000 at a rate of 5 gives 1000 * 5 / 100 = 50.
    if (coluna == ISSDevido)
        return rs.number(QStringLiteral("vlBaseCalculoISSCupom")) * rs.number(QStringLiteral("pcAliquotaISS")) / 100.0;
    // The estimate flag is tested before the education flag, so a record with both set shows
    // Estimativa; a record with neither shows Outros.
    if (coluna == Tributacao) {
        if (rs.text(QStringLiteral("flEstimativaCupomFiscal")).trimmed() == QLatin1String("S"))
            return QString(TributacaoCupom::Estimativa);
        if (rs.text(QStringLiteral("flServicoEducacao")).trimmed() == QLatin1String("S"))
            return QString(TributacaoCupom::ServicoEducacao);
        return QString(TributacaoCupom::Outros);
    }
    return {};
}

// Maps grid values to rule cells and skips ISSDevido, which is computed. Missing trailing values
// become null: with only 5 values, Base, Aliquota and Tributacao are null.
CelulasCupom AreaCupomFiscal::celulas(const QVector<QVariant>& v) {
    auto c = [&](int i) { return i < v.size() ? v[i] : QVariant(); };
    return {c(Maquina), c(ReducaoZ), c(ContadorZ), c(Inicial), c(Final), c(Base), c(Aliquota), c(Tributacao)};
}

// Gathers what the coupon rules need from the editor: reference month and year, the no-movement
// and Simples options read from their radio buttons, the stored declaration type, and a rate
// lookup.
ContextoCupom AreaCupomFiscal::contextoRegras(const frmDecDeclaracao& e) {
    ContextoCupom k;
    k.mmRef = e.PmmRef;
    k.aaRef = e.PaaRef;
    k.semMovimento = marcado(&e, "optSemMovimento_1");
    k.simples = marcado(&e, "optSimples_1");
    k.tipoDeclaracao = e.tipoDeclaracaoArmazenado();
    k.existeAliquota = [](double aliquota) { return ExisteAliquota(aliquota); };
    return k;
}

bool AreaCupomFiscal::ValidarArea(frmDecDeclaracao& editor) {
    ContextoCupom k = contextoRegras(editor);
    CelulasCupom c = celulas(valoresParaRegras(m_linhaGravando, m_grade));
    // A stored rate of a third decimal typed again to two, as the export
    // asks, stands although the table does not hold it; a stored rate the
    // user did not touch is kept.
    if (m_linhaGravando && !m_linhaGravando->nova && m_grade) {
        const QVariant gravada = valorCelula(*m_grade, m_linhaGravando->linha, Aliquota);
        // Wraps the table lookup so that a rate passes if it exists in the table or if it matches
        // the stored rate retyped to two decimals.
        k.existeAliquota = [gravada, existe = k.existeAliquota](double v) {
            return aliquota::redigitadaComDuasCasas(v, gravada) || existe(v);
        };
        c.aliquotaIntocada = aliquotaIntocada(m_linhaGravando, Aliquota, gravada);
    }
    return semFalha(RegrasCupomEditor(c, k));
}

// Returns false, with nothing concluded, whenever the write yields no id.
bool AreaCupomFiscal::GravarLinhaDocumento(frmDecDeclaracao& editor, const LinhaGrade& linha, QVariant& marcador,
                                           bool inserir) {
    GravacaoLinhaArea gravacao(m_linhaGravando, linha);
    const ChaveDeclaracao chave = editor.chaveDeclaracao();
    const QString tipo = editor.tipoDeclaracaoArmazenado();
    const QString documento =
        descreverDocumento(QStringLiteral("o cupom da máquina"), linha.valor(Maquina), linha.valor(Base));
    const std::optional<qint64> id = gravacao.gravar(editor, documento, [&](Database& db) -> std::optional<qint64> {
        // Rejects first when the typed Base value is refused, then when the cells do not build a
        // coupon, and only after both checks sets the flags and writes.
        if (const auto recusa = recusaValoresDigitados(linha, {{Base, QStringLiteral("Base de Cálculo")}})) return recusarValor(*recusa);
        auto cupom = cupomDasCelulas(celulas(linha.valores), inserir);
        if (!cupom) return recusarValorForaDaColuna();
        flagsCupom(tipo, linha.valor(Tributacao), marcado(&editor, "chkEstimativa"), cupom->estimativa, cupom->educacao);
        // An insert goes through inserirCupom and an update through alterarCupom on the row's sq;
        // the declaration's totals are then recomputed for the same key and type.
        return gravarComTotais(db, idAlterado(linha, inserir), [&] { return inserirCupom(db, chave, *cupom); },
                               [&](qint64 sq) { alterarCupom(db, sq, *cupom); },
                               [&] { editor.recalculo().declaracao(chave, tipo); });
    });
    if (!id) return false;
    concluirGravacaoLinha(editor, *id, inserir, marcador);
    return true;
}

// Returns the key to let it through, or 0 in place of a key the current column refuses. Escape
// always passes and cancels a row that is in edit.
int AreaCupomFiscal::teclaPressionada(GradeDesvinculada& grade, int tecla, Qt::KeyboardModifiers) {
    if (tecla == Qt::Key_Escape) {
        if (grade.emEdicao()) m_editor->CancelarOperacao();
        return tecla;
    }
    // Qt key codes for Latin-1 printable characters equal the character codes, so this range
    // covers typed characters; other keys, such as arrows, pass untouched.
    const bool caractere = tecla >= 0x20 && tecla <= 0xff;
    const bool apagar = tecla == Qt::Key_Backspace;
    if (!caractere && !apagar) return tecla;
    const bool digito = tecla >= Qt::Key_0 && tecla <= Qt::Key_9;
    switch (grade.colunaAtual()) {
    case Maquina:
    case ContadorZ:
    case Inicial:
    case Final: return digito || apagar ? tecla : 0;
    // Only the date column takes '/', and only Base takes ',' as its decimal separator.
    case ReducaoZ: return digito || apagar || tecla == Qt::Key_Slash ? tecla : 0;
    case Base: return digito || apagar || tecla == Qt::Key_Comma ? tecla : 0;
    // Tributação refuses every typed character, including backspace, so its value can only be
    // picked from the list.
    case Tributacao: return 0;
    default: return tecla;
    }
}

// In an education declaration, a new row being edited gets Outros as its default Tributação while
// that cell is empty. Any change then puts the editor in the CONFIRMACAO context.
void AreaCupomFiscal::celulaAlterada(frmDecDeclaracao& editor, int linha, int) {
    if (m_grade->edicaoNova() && m_grade->linhaEmEdicao() == linha &&
        editor.tipoDeclaracaoArmazenado() == TipoServicoPrestado::Educacao &&
        celula::vazia(m_grade->valor(linha, Tributacao)))
        m_grade->escreverCelula(linha, Tributacao, QString(TributacaoCupom::Outros));
    contexto(editor, "CONFIRMACAO");
}

}  // namespace kvo
