/*
 * Builds and drives the services-taken grid: montar lays out the grid with the "Verificar cadastro
 * de Prestador" box under it, formatar maps recordset fields to columns, and the key, cell and
 * position handlers lock, clear or fill the retention columns as the user edits. When a row is
 * stored, GravarLinhaDocumento gives ValidarArea the row through m_linhaGravando. ValidarArea
 * leaves the checked cells in m_celulasValidadas, and the writer builds the stored note from them.
 * So a row must be validated before it is written.
 */
#include "declaration/ui/AreaNotasRecebidas.h"

#include "core/edit/AuxiliaresGrade.h"
#include "core/edit/Marcador.h"
#include "core/rules/Aliquota.h"
#include "core/rules/CodigoMunicipio.h"
#include "core/rules/ConsultaPrestador.h"
#include "core/rules/Documentos.h"
#include "declaration/ui/ColunaAliquota.h"
#include "core/rules/ValorMonetario.h"
#include "declaration/ui/ControlesArea.h"
#include "declaration/TotaisMes.h"
#include "declaration/ui/GravacaoLinhaArea.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "documents/GravacaoDocumento.h"
#include "documents/GravacaoNotaRecebida.h"
#include "platform/Money.h"
#include "platform/Protegido.h"
#include "platform/Win1252.h"
#include "platform/ui/VisaoGrade.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>

namespace kvo {

using namespace colunaRecebida;

namespace {

// Only string values are trimmed; numbers, dates and nulls pass through unchanged, so padded text
// fields show and compare without trailing blanks.
QVariant aparado(const QVariant& v) { return v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v; }

}  // namespace

AreaNotasRecebidas::AreaNotasRecebidas() : AreaGradeDocumento(Area::NotasRecebidas, "tdbNotaFiscalRecebida") {}

// These two accessors tell the shared grid code which recordset and which row count of the editor
// state belong to this area.
PagedRecordset& AreaNotasRecebidas::registros(EstadoEditor& e) const { return e.rsNotaFiscalRecebida; }
qint64& AreaNotasRecebidas::contador(EstadoEditor& e) const { return e.lngQtdNotasRecebidas; }

// ---- building ------------------------------------------------------------------------

void AreaNotasRecebidas::montar(frmDecDeclaracao& editor, QGroupBox* frame) {
    // The grid takes row 0 and gets all extra height; the bar with the check box sits in row 1.
    QGridLayout* g = area::conteudo(frame);
    VisaoGrade* visao = criarGrade(editor, frame);
    visao->setParent(g->parentWidget());
    g->addWidget(visao, 0, 0);
    g->setRowStretch(0, 1);
    m_barra = new QHBoxLayout;
    // The object name is how contextoRegras finds this box again through findChild.
    m_verificar = area::marca(g->parentWidget(), "chkVerificaPrestador", QStringLiteral("Verificar cadastro de Prestador"));
    // Checked from the start, so the provider lookup and the rules' verificaPrestador are on until
    // the user clears it.
    m_verificar->setChecked(true);
    m_barra->addWidget(m_verificar);
    m_barra->addStretch(1);
    g->addLayout(m_barra, 1, 0);

    GradeDesvinculada& grade = *m_grade;
    grade.definirColunas({QStringLiteral("Data de Emissão"), QStringLiteral("Data de Retenção"),
                          QStringLiteral("Espécie de Documento"), QStringLiteral("Série"), QStringLiteral("Sub Serie"),
                          QStringLiteral("Número"), QStringLiteral("Valor Total da Nota"), QStringLiteral("ISS Retido?"),
                          QStringLiteral("Prestador Optante Simples Nacional ?"), QStringLiteral("Aliquota (%)"),
                          QStringLiteral("Valor ISS Retido"), QStringLiteral("CNPJ/CPF Prestador"),
                          QStringLiteral("Município do Prestador")});
    grade.permitirInclusao(true);
    grade.permitirExclusao(true);
    for (int c : {Emissao, Retencao}) grade.definirTipo(c, TipoValor::Data);
    definirColunaInteiro(grade, Numero);
    definirColunaNumeroDocumento(grade, Numero);
    for (int c : {Valor, ValorISS}) definirColunaValor(grade, c);
    definirColunaTaxa(grade, Aliquota);
    // These list columns show their legends while the cell holds the code, such as "S" shown as
    // "Sim".
    for (int c : {TipoDocumento, ISSRetido, PrestadorSimples, Municipio}) {
        grade.definirListaSuspensa(c, true);
        grade.definirTraducao(c, true);
    }
    // The rate gets a drop-down but keeps translation off: PreencherRegistro turns it off again
    // before loading.
    grade.definirListaSuspensa(Aliquota, true);
    for (int c : {ISSRetido, PrestadorSimples}) {
        grade.adicionarValor(c, QStringLiteral("S"), QStringLiteral("Sim"));
        grade.adicionarValor(c, QStringLiteral("N"), QStringLiteral("Não"));
    }
    for (const ItemCodigo& m : CodigoMunicipio::kLista)
        grade.adicionarValor(Municipio, QString(m.codigo), QString::fromUtf8(m.legenda));
    for (int c : {Valor, ValorISS})
        grade.definirFormato(c, [](const QVariant& v) { return valor_monetario::textoCelula(v); });
    grade.definirFormato(Aliquota, [](const QVariant& v) { return aliquota::texto(v, 2); });
    for (int c : {Numero, Valor, Aliquota, ValorISS}) grade.definirAlinhamento(c, Qt::AlignRight | Qt::AlignVCenter);
    // One width per column, 13 in all, indexed by column number: this array and the column list
    // above must stay the same length.
    const int larguras[] = {80, 80, 170, 40, 55, 65, 95, 65, 95, 60, 90, 125, 80};
    for (int c = 0; c < grade.columnCount(); ++c) grade.definirLargura(c, larguras[c]);
    definirColunaCPFCNPJ(grade, Prestador);
    grade.definirExpansivel(TipoDocumento);
    // Retention starts locked; posicaoAlterada unlocks it only when the declarant has CNAE 84
    // activity.
    travar(Retencao, true);
}

void AreaNotasRecebidas::PreencherRegistro(frmDecDeclaracao& editor) {
    // The rates' list holds the rate as its own text: the cell shows it in
    // the column's format instead.
    if (m_grade) m_grade->definirTraducao(Aliquota, false);
    AreaGradeDocumento::PreencherRegistro(editor);
}

// A column is locked and also skipped in one step, so these two settings never disagree.
void AreaNotasRecebidas::travar(int coluna, bool travada) {
    m_grade->travarColuna(coluna, travada);
    m_grade->pularColuna(coluna, travada);
}

// ---- cell values ----------------------------------------------------------------------

QVariant AreaNotasRecebidas::formatar(const PagedRecordset& rs, int coluna) const {
    // Indexed by column number from Emissao to ValorISS, so the order must match the
    // colunaRecebida enum; for example, column 7 (ISSRetido) reads flISSRetidoNFiscalRec.
    static const char* const campos[] = {
        "dtEmissaoNFiscalRec", "dtPagamentoNFiscalRec",      "cdTipoDocumento", "cdSerieNFiscalRec",
        "cdSubSerieNFiscalRec", "nuNotaFiscalRec",           "vlServicoNFiscalRec", "flISSRetidoNFiscalRec",
        "FLPrestadorSimplesNacional", "pcAliquotaIss",       "vlISSRetidoNFiscalRec"};
    if (coluna >= 0 && coluna < Prestador) {
        const QVariant v = aparado(rs.value(QString::fromLatin1(campos[coluna])));
        // Dates are stored as ISO text: the cell holds the date itself.
        if ((coluna == Emissao || coluna == Retencao) && !v.isNull()) return Database::toDate(v);
        return v;
    }
    if (coluna == Municipio) return aparado(rs.value(QStringLiteral("flMunicipioPrestador")));
    // Any column past Municipio gives a null value.
    if (coluna != Prestador) return {};
    // The CPF/CNPJ is stored in three parts, which are joined and formatted for the cell.
    const QVariant base = rs.value(QStringLiteral("nuCNPJCPFBasePrestador"));
    const QVariant filial = rs.value(QStringLiteral("nuCNPJCPFFilialPrestador"));
    const QVariant digito = rs.value(QStringLiteral("nuCNPJCPFDigitoPrestador"));
    return FormatarColunasCPFCNPJ(base, filial, digito);
}

// ---- rules and writer -----------------------------------------------------------------

CelulasNotaRecebida AreaNotasRecebidas::celulas(const QVector<QVariant>& v) {
    // An index past the end gives a null cell, so a short row never reads out of range.
    auto c = [&](int i) { return i < v.size() ? v[i] : QVariant(); };
    return {c(Emissao), c(Retencao), c(TipoDocumento), c(Serie),    c(SubSerie),  c(Numero),   c(Valor),
            c(ISSRetido), c(PrestadorSimples), c(Aliquota), c(ValorISS), c(Prestador), c(Municipio)};
}

ContextoNotaRecebida AreaNotasRecebidas::contextoRegras(const frmDecDeclaracao& e) {
    ContextoNotaRecebida k = ContextoNotaRecebida::doBanco();
    k.mmRef = e.PmmRef;
    k.aaRef = e.PaaRef;
    // The declaration's own year is used once its row is loaded; before that, the reference year
    // stands in.
    k.aaRefDeclaracao = e.rsDeclaracao.isEmpty() ? e.PaaRef : static_cast<int>(e.rsDeclaracao.integer(QStringLiteral("aaRef")));
    k.possuiAtividadeCNAE84 = e.FstPossuiAtividadeCNAE84;
    // Both values are read from the widgets by name; if a widget is missing, the value set by
    // doBanco stays.
    if (auto* cnpj = e.findChild<QLineEdit*>(QStringLiteral("txtCNPJ"))) k.cnpjDeclarante = cnpj->text();
    if (auto* verificar = e.findChild<QCheckBox*>(QStringLiteral("chkVerificaPrestador")))
        k.verificaPrestador = verificar->isChecked();
    return k;
}

bool AreaNotasRecebidas::ValidarArea(frmDecDeclaracao& editor) {
    // The row being written during a save, otherwise the current row, or -1 when there is no grid.
    const int linha = m_linhaGravando ? m_linhaGravando->linha : m_grade ? m_grade->linhaAtual() : -1;
    CelulasNotaRecebida cel = celulas(valoresParaRegras(m_linhaGravando, m_grade));
    // The rate is only judged as untouched during a write, because it needs the stored row to
    // compare against.
    if (m_linhaGravando && m_grade) {
        const auto gravada = [this](int coluna) { return valorCelula(*m_grade, m_linhaGravando->linha, coluna); };
        // The provider's municipality, its Simples answer and the
        // withholding choose the rule the rate answers to.
        cel.aliquotaIntocada = aliquotaIntocada(m_linhaGravando, Aliquota, gravada(Aliquota),
                                                {{Municipio, gravada(Municipio), codigoMunicipioPrestador},
                                                 {PrestadorSimples, gravada(PrestadorSimples)},
                                                 {ISSRetido, gravada(ISSRetido)}});
    }
    // The rules may change cel.retencao; the value is kept here so the grid is written back only
    // when they did.
    const QVariant retencaoAntes = cel.retencao;
    const auto falha = RegrasNotaRecebida(cel, contextoRegras(editor));
    // The retention date copied from the emission stays in the row.
    if (m_grade && linha >= 0 && cel.retencao != retencaoAntes) m_grade->escreverCelula(linha, Retencao, cel.retencao);
    // Kept for GravarLinhaDocumento, which builds the note from these checked cells rather than
    // from the raw row.
    m_celulasValidadas = cel;
    return semFalha(falha);
}

bool AreaNotasRecebidas::GravarLinhaDocumento(frmDecDeclaracao& editor, const LinhaGrade& linha, QVariant& marcador,
                                              bool inserir) {
    // gravacao takes m_linhaGravando and this row, which is how ValidarArea reads the row being
    // written.
    GravacaoLinhaArea gravacao(m_linhaGravando, linha);
    const ChaveDeclaracao chave = editor.chaveDeclaracao();
    const QString tipo = editor.tipoDeclaracaoArmazenado();
    const QString documento =
        descreverDocumento(QStringLiteral("a nota fiscal recebida"), linha.valor(Numero), linha.valor(Valor));
    const std::optional<qint64> id = gravacao.gravar(editor, documento, [&](Database& db) -> std::optional<qint64> {
        if (const auto recusa = recusaValoresDigitados(linha, {{Valor, QStringLiteral("Valor Total da Nota")}, {ValorISS, QStringLiteral("Valor ISS Retido")}}))
            return recusarValor(*recusa);
        const auto nota = notaRecebidaDasCelulas(m_celulasValidadas, inserir);
        if (!nota) return recusarValorForaDaColuna();
        // The id of the row being changed, empty on insert, so the duplicate check does not match
        // the note against itself.
        const std::optional<qint64> proprio = idAlterado(linha, inserir);
        if (existeNotaRecebidaDuplicada(db, chave, *nota, proprio)) return recusarDuplicada(inserir);
        // Inserts or changes the note depending on proprio, then recalculates the declaration's
        // totals for its stored type.
        return gravarComTotais(db, proprio, [&] { return inserirNotaRecebida(db, chave, *nota); },
                               [&](qint64 sq) { alterarNotaRecebida(db, sq, *nota); },
                               [&] { editor.recalculo().declaracao(chave, tipo); });
    });
    // No id means nothing was stored: marcador is left as it was and the row write reports
    // failure.
    if (!id) return false;
    concluirGravacaoLinha(editor, *id, inserir, marcador);
    return true;
}

// ---- the grid's events ----------------------------------------------------------------

void AreaNotasRecebidas::escolher(int linha, int coluna, const QString& codigo) {
    // An open drop-down would write its own choice back when it closes.
    if (m_visao) m_visao->concluirEdicaoCelula();
    // With no current row, the choice is dropped.
    if (linha < 0) return;
    // Written as an edit, not a plain write, so celulaAlterada and the confirmation context follow
    // as they would for a user's choice.
    m_grade->editarCelula(linha, coluna, codigo);
}

int AreaNotasRecebidas::teclaPressionada(GradeDesvinculada& grade, int tecla, Qt::KeyboardModifiers) {
    if (tecla == Qt::Key_Escape) {
        // Escape during an edit cancels the editor's whole operation; the key still goes on to the
        // grid.
        if (grade.emEdicao()) m_editor->CancelarOperacao();
        return tecla;
    }
    // Keys outside 0x20–0xff, such as arrows and Enter, reach the grid unfiltered unless they are
    // Backspace.
    const bool caractere = tecla >= 0x20 && tecla <= 0xff;
    const bool apagar = tecla == Qt::Key_Backspace;
    if (!caractere && !apagar) return tecla;
    // Returning 0 drops a key; the apostrophe is dropped in every column.
    if (tecla == Qt::Key_Apostrophe) return 0;
    const bool digito = tecla >= Qt::Key_0 && tecla <= Qt::Key_9;
    const int c = grade.colunaAtual();
    const int linha = grade.linhaAtual();
    switch (c) {
    case Emissao:
    case Retencao: return digito || apagar || tecla == Qt::Key_Slash ? tecla : 0;
    case Numero:
    case Prestador: return digito || apagar ? tecla : 0;
    case TipoDocumento: return 0;
    case Valor:
    // Money cells take digits and the decimal comma only: no minus sign or period.
    case ValorISS: return digito || apagar || tecla == Qt::Key_Comma ? tecla : 0;
    case ISSRetido:
        // Only N and S choose an answer, through the same path as a picked item; any other key is
        // dropped, so the cell never holds free text.
        if (tecla == Qt::Key_N || tecla == Qt::Key_S) {
            if (grade.podeEditar(linha, c)) escolher(linha, c, QString(QChar(tecla)));
        }
        return 0;
    case PrestadorSimples:
        if ((tecla == Qt::Key_N || tecla == Qt::Key_S) && grade.podeEditar(linha, c))
            escolher(linha, c, QString(QChar(tecla)));
        return 0;
    case Municipio:
        // The letters typed pick the item they begin ("Orv" Orvalina); "L"
        // alone is Orvalina and "O" the others. What begins no item picks
        // nothing.
        if (caractere && grade.podeEditar(linha, c))
            if (const auto codigo = m_municipio.digitar(linha, c, QChar(tecla))) escolher(linha, c, *codigo);
        return 0;
    default: return tecla;
    }
}

void AreaNotasRecebidas::aplicarRetido(int linha, const QString& resposta, bool tecla) {
    GradeDesvinculada& g = *m_grade;
    if (resposta == QLatin1String("N")) {
        // The zeroes are written in the comma-decimal form the cells show.
        g.escreverCelula(linha, Aliquota, QStringLiteral("0,00"));
        g.escreverCelula(linha, ValorISS, QStringLiteral("0,00"));
        g.escreverCelula(linha, Retencao, QVariant());
        if (tecla) g.escreverCelula(linha, PrestadorSimples, QVariant());
        for (int c : {Aliquota, ValorISS, Retencao}) travar(c, true);
        travar(PrestadorSimples, tecla);
    } else if (resposta == QLatin1String("S")) {
        // S unlocks the four columns but leaves their values as they were.
        for (int c : {Aliquota, ValorISS, Retencao, PrestadorSimples}) travar(c, false);
    }
}

void AreaNotasRecebidas::celulaAlterada(frmDecDeclaracao& editor, int linha, int coluna) {
    contexto(editor, "CONFIRMACAO");
    if (coluna == ISSRetido) {
        // The answer is taken at once: its key's effect, then the accepted value's.
        const QString resposta = win1252::maiusculas(celula::texto(m_grade->valor(linha, ISSRetido)));
        // Two passes with answer "N": the first empties and locks PrestadorSimples, and the second
        // unlocks it again. The net result is rate and ISS at 0,00, retention empty, and those
        // three locked, while PrestadorSimples is empty but still editable.
        aplicarRetido(linha, resposta, true);
        aplicarRetido(linha, resposta, false);
    } else if (coluna == Prestador) {
        buscarPrestador(linha);
    }
}

void AreaNotasRecebidas::buscarPrestador(int linha) {
    // The lookup is off when the box is cleared or was never built.
    if (!m_verificar || !m_verificar->isChecked()) return;
    // The mask is removed, so only the digits are looked up; an empty answer leaves the
    // municipality cell as it was.
    const QString municipio = municipioPrestador(RetirarMascara(celula::texto(m_grade->valor(linha, Prestador))));
    if (!municipio.isEmpty()) m_grade->escreverCelula(linha, Municipio, municipio);
}

void AreaNotasRecebidas::posicaoAlterada(frmDecDeclaracao& editor, int linhaAnterior, int colunaAnterior) {
    GradeDesvinculada& g = *m_grade;
    const int linha = g.linhaAtual();
    // Any move to another cell restarts the typed-letter match, so typing in the municipality
    // column begins a new search.
    if (linha != linhaAnterior || g.colunaAtual() != colunaAnterior) m_municipio.reiniciar();
    // Leaving an edited series cell while confirming upper-cases what was typed.
    if (colunaAnterior == Serie && editor.emConfirmacao() && g.emEdicao() && g.linhaEmEdicao() == linhaAnterior &&
        g.celulaEditada(linhaAnterior, Serie))
        g.escreverCelula(linhaAnterior, Serie, win1252::maiusculas(celula::texto(g.valor(linhaAnterior, Serie))));
    if (editor.FstPossuiAtividadeCNAE84) {
        travar(Retencao, false);
    } else {
        travar(Retencao, true);
        // Without CNAE 84, moving to another column of the row being edited copies the emission
        // date into the locked retention date.
        if (editor.emConfirmacao() && linha == linhaAnterior && g.colunaAtual() != colunaAnterior && g.emEdicao() &&
            g.linhaEmEdicao() == linha)
            g.escreverCelula(linha, Retencao, g.valor(linha, Emissao));
    }
    // Unlocked on every move, which undoes the lock that aplicarRetido's key pass may have set.
    travar(PrestadorSimples, false);
    // The base handler runs last, so it sees the locks set above.
    AreaGradeDocumento::posicaoAlterada(editor, linhaAnterior, colunaAnterior);
}

}  // namespace kvo
