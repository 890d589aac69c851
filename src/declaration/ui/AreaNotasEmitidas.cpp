/*
 * Runs the issued-invoice grid area of the declaration editor: it builds the grid and its totals
 * row, formats stored rows into cells, filters keys and enforces the situation rules while the
 * user types, validates a row and writes it to the database. Writing happens inside a
 * GravacaoLinhaArea call that checks for duplicates and recalculates the declaration, after which
 * the cancel or coupon dialogs may open and the grid and declaration record are refreshed. The
 * methods share the grid (m_grade), the editor pointer, the row being saved (m_linhaGravando) and
 * a cache of inactive activity codes that is cleared on each reload. montar must run before the
 * other members, because it creates the labels and grid settings that they later use without
 * checks.
 */
#include "declaration/ui/AreaNotasEmitidas.h"

#include "core/db/BancoDados.h"
#include "core/edit/AuxiliaresGrade.h"
#include "core/edit/Marcador.h"
#include "core/rules/Aliquota.h"
#include "core/rules/AtividadesContribuinte.h"
#include "core/rules/Documentos.h"
#include "core/rules/SituacaoNota.h"
#include "core/rules/TipoServicoPrestado.h"
#include "core/rules/ValorMonetario.h"
#include "core/ui/ControlesJanela.h"
#include "declaration/ExibicaoAreas.h"
#include "declaration/ui/ColunaAliquota.h"
#include "declaration/ui/ControlesArea.h"
#include "declaration/ui/DialogosNotaEmitidaJanelas.h"
#include "declaration/ui/EditorDadosFiscaisJanela.h"
#include "declaration/TotaisMes.h"
#include "declaration/ui/GravacaoLinhaArea.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "documents/GravacaoDocumento.h"
#include "documents/GravacaoNotaEmitida.h"
#include "import/ui/frmImportarDocumentosFiscais.h"
#include "platform/Messages.h"
#include "platform/Money.h"
#include "platform/Protegido.h"
#include "platform/Win1252.h"
#include "platform/ui/VisaoGrade.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kvo {

using namespace colunaNota;

namespace {

// Looks the child up by object name through Qt's recursive findChild, so the result is null when
// no child of that name and type exists; every caller checks it.
template <class T = QWidget> T* filho(const QWidget* w, const char* nome) {
    return w->findChild<T*>(QString::fromLatin1(nome));
}

// A function-local static, so one shared dialog set is built on first use and serves every area
// that has no dialogs of its own.
DialogosNotaEmitida& dialogosPadrao() {
    static DialogosNotaEmitidaJanelas d;
    return d;
}

// The default import action. The window and its editor bridge are locals, so the bridge exists
// only for this call; the contributor key parts and the reference year and month are passed on,
// and the remaining arguments are empty strings or zeros.
void importarNaJanela(frmDecDeclaracao& editor, const ChaveDeclaracao& chave, const QString& tipo) {
    frmImportarDocumentosFiscais janela(&editor);
    EditorDadosFiscaisJanela ponte(editor);
    janela.definirEditor(&ponte);
    const ChaveContribuinte& k = chave.contribuinte;
    janela.Exibir(k.nuCNPJCPFBase, k.nuCNPJCPFFilial, k.nuCNPJCPFDigito, k.nuINMBase, k.nuINMFilial,
                  chave.competencia.aaRef, chave.competencia.mmRef, tipo, QString(), 0, QString(), QString(),
                  QString(), 0, 0, 0, 0);
}

}  // namespace

// m_importar starts as the window import above, so the import button opens that window unless
// another callable replaces it.
AreaNotasEmitidas::AreaNotasEmitidas()
    : AreaGradeDocumento(Area::NotasEmitidas, "tdbNotaFiscalEmitida"), m_importar(importarNaJanela) {}

// The shared grid base reads the stored rows and the row count of this area through these two
// accessors.
PagedRecordset& AreaNotasEmitidas::registros(EstadoEditor& e) const { return e.rsNotaFiscalEmitida; }
qint64& AreaNotasEmitidas::contador(EstadoEditor& e) const { return e.lngQtdNotasEmitidas; }

// Injected dialogs take precedence; with none, the shared default set is used.
DialogosNotaEmitida& AreaNotasEmitidas::dialogos() { return m_dialogos ? *m_dialogos : dialogosPadrao(); }

// ---- building ------------------------------------------------------------------------

void AreaNotasEmitidas::montar(frmDecDeclaracao& editor, QGroupBox* frame) {
    // The grid spans all five columns of row 0 and takes the vertical stretch, so the checkbox and
    // totals row below stays at its natural height.
    QGridLayout* g = area::conteudo(frame);
    VisaoGrade* visao = criarGrade(editor, frame);
    visao->setParent(g->parentWidget());
    g->addWidget(visao, 0, 0, 1, 5);
    g->setRowStretch(0, 1);
    m_assistente = area::marca(g->parentWidget(), "chkAssistentePreenchimento", QStringLiteral("Assistente de Preenchimento"));
    g->addWidget(m_assistente, 1, 0);
    // Tab reads the area as a user does: the assistant, then the grid.
    QWidget::setTabOrder(m_assistente, visao);
    m_lblVlTotalNotas = area::rotulo(g->parentWidget(), QStringLiteral("Total Notas Emitidas"), "lblVlTotalNotas");
    m_lblVlTotalNE = area::rotulo(g->parentWidget(), QString(), "lblVlTotalNE");
    m_lblNomeTotalSujRet = area::rotulo(g->parentWidget(), QStringLiteral("Total Sujeito a Retenção"), "lblNomeTotalSujRet");
    m_lblVlTotalSujRet = area::rotulo(g->parentWidget(), QString(), "lblVlTotalSujRet");
    g->addWidget(m_lblVlTotalNotas, 1, 1);
    g->addWidget(m_lblVlTotalNE, 1, 2);
    g->addWidget(m_lblNomeTotalSujRet, 1, 3);
    g->addWidget(m_lblVlTotalSujRet, 1, 4);
    // All four totals labels start hidden; ExibirTotaisNotasEmitidas shows them only for a
    // Uniprofissional declaration.
    for (QLabel* l : {m_lblVlTotalNotas, m_lblVlTotalNE, m_lblNomeTotalSujRet, m_lblVlTotalSujRet}) l->hide();

    GradeDesvinculada& grade = *m_grade;
    // The columns are first laid out for ServicosGerais.
    definirColunasNotaEmitida(grade, TipoServicoPrestado::ServicosGerais);
    grade.permitirInclusao(true);
    grade.permitirExclusao(true);
    // Situacao is a drop-down with translation on: the stored code is displayed as its legend,
    // using the codes listed in SituacaoNota::kListaEditor.
    grade.definirListaSuspensa(Situacao, true);
    grade.definirTraducao(Situacao, true);
    for (const ItemCodigo& s : SituacaoNota::kListaEditor)
        grade.adicionarValor(Situacao, QString(s.codigo), QString::fromUtf8(s.legenda));
    grade.definirFormato(Valor, [](const QVariant& v) { return valor_monetario::textoCelula(v); });
    grade.definirFormato(Aliquota, [](const QVariant& v) { return aliquota::texto(v, 2); });
    for (int c : {Valor, Aliquota}) grade.definirAlinhamento(c, Qt::AlignRight | Qt::AlignVCenter);
    // Widths are indexed by column; index 0 is never read because the loop starts at 1, and
    // columnCount must not exceed the 11 entries.
    const int larguras[] = {0, 150, 80, 45, 66, 70, 150, 95, 82, 200, 130};
    for (int c = 1; c < grade.columnCount(); ++c) grade.definirLargura(c, larguras[c]);

    // The button is optional. The click runs through executarProtegido, so an error thrown during
    // import does not escape the slot.
    if (auto* importar = filho<QPushButton>(&editor, "cmdImportarDocumento"))
        QObject::connect(importar, &QPushButton::clicked, &editor,
                         [this] { executarProtegido([this] { cmdImportarDocumento_Click(); }); });
}

// ---- helpers --------------------------------------------------------------------------

QString AreaNotasEmitidas::tipoDeclaracao() const { return m_editor ? m_editor->tipoDeclaracaoArmazenado() : QString(); }

// False when there is no editor or no such radio button, so a missing control counts as not
// Simples.
bool AreaNotasEmitidas::simplesNaTela() const {
    auto* sim = m_editor ? filho<QRadioButton>(m_editor, "optSimples_1") : nullptr;
    return sim && sim->isChecked();
}

// Upper-cases in Win1252 so that a situation typed in lower case still matches the SituacaoNota
// codes; empty when there is no grid.
QString AreaNotasEmitidas::situacaoAtual() const {
    return m_grade ? win1252::maiusculas(celula::texto(m_grade->valor(Situacao))) : QString();
}

// Memoises the database lookup for each code. If AtividadeInativa throws, nothing is inserted, so
// the next call queries again; the whole map is cleared in PreencherRegistro.
bool AreaNotasEmitidas::atividadeInativa(qint64 codigo) {
    auto it = m_inativas.constFind(codigo);
    if (it != m_inativas.constEnd()) return *it;
    const bool inativa = AtividadeInativa(banco(), codigo);
    m_inativas.insert(codigo, inativa);
    return inativa;
}

// Indices past the end of the vector yield a null QVariant, so a short row gives empty cells
// instead of reading out of range.
CelulasNotaEmitida AreaNotasEmitidas::celulas(const QVector<QVariant>& v) {
    auto c = [&](int i) { return i < v.size() ? v[i] : QVariant(); };
    CelulasNotaEmitida n;
    n.situacao = c(Situacao);
    n.emissao = c(Emissao);
    n.serie = c(Serie);
    n.subSerie = c(SubSerie);
    n.numero = c(Numero);
    n.tipoDocumento = c(EspecieDocumento);
    n.valor = c(Valor);
    n.aliquota = c(Aliquota);
    n.atividade = c(Atividade);
    n.tomador = c(Tomador);
    return n;
}

// Collects what the invoice rules need from the editor's widgets; a control that is absent leaves
// its field at the default. aaRefDeclaracao falls back to PaaRef while no declaration record is
// loaded.
ContextoNotaEditor AreaNotasEmitidas::contextoRegras(const frmDecDeclaracao& e) {
    ContextoNotaEditor k;
    k.mmRef = e.PmmRef;
    k.aaRef = e.PaaRef;
    k.aaRefDeclaracao = e.rsDeclaracao.isEmpty() ? e.PaaRef : static_cast<int>(e.rsDeclaracao.integer(QStringLiteral("aaRef")));
    k.tipoDeclaracao = e.tipoDeclaracaoArmazenado();
    if (auto* tipo = filho<QComboBox>(&e, "cmbTipoServicoPrestado")) k.tipoServicoContribuinte = codigoTipoServico(tipo->currentIndex());
    if (auto* sim = filho<QRadioButton>(&e, "optSimples_1")) k.simples = sim->isChecked();
    if (auto* sim = filho<QRadioButton>(&e, "optSemMovimento_1")) k.semMovimento = sim->isChecked();
    if (auto* cnpj = filho<QLineEdit>(&e, "txtCNPJ")) k.cnpjDeclarante = cnpj->text();
    k.consultas = ConsultasRegrasNota::doBanco();
    return k;
}

// ---- cell values ----------------------------------------------------------------------

QVariant AreaNotasEmitidas::formatar(const PagedRecordset& rs, int coluna) const {
    // Each field name sits at the index of its column constant, from the id through Atividade. The
    // range test below relies on Tomador coming right after Atividade, and adding a column means
    // adding its field here in the same position.
    static const char* const campos[] = {"sqNotaFiscalEmit",      "stSituacaoNotaFiscal", "dtEmissaoNFiscalEmit",
                                         "cdSerieNFiscalEmit",    "cdSubSerieNFiscalEmit", "nuNotaFiscalEmit",
                                         "cdTipoDocumento",       "vlServicoNFiscalEmit",  "pcAliquotaIss",
                                         "cdAtividade"};
    // String fields are trimmed, so padded text from storage does not show trailing blanks; every
    // other type is returned as read.
    if (coluna >= 0 && coluna < Tomador) {
        const QVariant v = rs.value(QString::fromLatin1(campos[coluna]));
        return v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v;
    }
    // Any column beyond Tomador has no stored field and shows nothing.
    if (coluna != Tomador) return {};
    const QVariant base = rs.value(QStringLiteral("nuCNPJCPFBaseTomador"));
    const QVariant filial = rs.value(QStringLiteral("nuCNPJCPFFilialTomador"));
    const QVariant digito = rs.value(QStringLiteral("nuCNPJCPFDigitoTomador"));
    // An invoice without a buyer is stored as 0, 0, 0: nothing to show.
    if (base.toLongLong() == 0 && filial.toLongLong() == 0 && digito.toLongLong() == 0) return QString();
    // The three buyer parts are combined into one formatted CPF/CNPJ text.
    return FormatarColunasCPFCNPJ(base, filial, digito);
}

// Colours only the Atividade column: a code found inactive gets QColor(255, 255, 192) and any
// other code gets white. If the lookup throws, the default colouring is kept rather than the paint
// failing.
QVariant AreaNotasEmitidas::fundoCelula(const GradeDesvinculada& grade, int linha, int coluna) {
    if (coluna != Atividade || celula::vazia(grade.valor(Atividade))) return {};
    const QVariant atividade = grade.valor(linha, Atividade);
    if (celula::vazia(atividade)) return {};
    try {
        return atividadeInativa(atividade.toLongLong()) ? QColor(255, 255, 192) : QColor(Qt::white);
    } catch (...) {
        return {};
    }
}

// ---- the area -------------------------------------------------------------------------

void AreaNotasEmitidas::PreencherRegistro(frmDecDeclaracao& editor) {
    // Reloading may follow changes to the activity table, so cached inactive flags are dropped.
    m_inativas.clear();
    // The rates' list holds the rate as its own text: the cell shows it in
    // the column's format instead.
    if (m_grade) m_grade->definirTraducao(Aliquota, false);
    // The base fills the rows first, so the totals below are shown for the freshly loaded data.
    AreaGradeDocumento::PreencherRegistro(editor);
    ExibirTotaisNotasEmitidas();
}

// When the caller passes totals already summed during a save, they are shown as given; otherwise
// they are summed from the database for the current declaration key.
void AreaNotasEmitidas::ExibirTotaisNotasEmitidas(const std::optional<TotaisNotasEmitidas>& somadas) {
    if (!m_editor) return;
    const bool su = tipoDeclaracao() == TipoServicoPrestado::Uniprofissional;
    for (QLabel* l : {m_lblVlTotalNotas, m_lblVlTotalNE, m_lblNomeTotalSujRet, m_lblVlTotalSujRet}) l->setVisible(su);
    if (!su) return;
    const TotaisNotasEmitidas t = somadas ? *somadas : somarNotasEmitidas(banco(), m_editor->chaveDeclaracao());
    m_lblVlTotalNE->setText(textoTotalNotas(t.faturado));
    m_lblVlTotalSujRet->setText(textoTotalNotas(t.sujeitoRetencao));
}

// With the assistant ticked and the cursor on the new row, the previous row is copied in, the
// cursor moves to Situacao and the editor enters confirmation, so the user only needs to change
// what differs.
void AreaNotasEmitidas::InserirRegistro(frmDecDeclaracao& editor) {
    AreaGradeDocumento::InserirRegistro(editor);
    if (m_assistente && m_assistente->isChecked() && m_grade->linhaAtual() == m_grade->linhaNova()) {
        CopiarLinhaAnterior(*m_grade, tipoDeclaracao());
        m_grade->definirPosicao(m_grade->linhaAtual(), Situacao);
        contexto(editor, "CONFIRMACAO");
    }
}

// Validates the row being saved. aliquotaIntocada tells the rules whether the rate still equals
// what was loaded; with no row or no grid it keeps its default.
bool AreaNotasEmitidas::ValidarArea(frmDecDeclaracao& editor) {
    CelulasNotaEmitida linha = celulas(valoresParaRegras(m_linhaGravando, m_grade));
    if (m_linhaGravando && m_grade)
        linha.aliquotaIntocada =
            aliquotaIntocada(m_linhaGravando, Aliquota, valorCelula(*m_grade, m_linhaGravando->linha, Aliquota));
    return semFalha(RegrasNotaEmitidaEditor(linha, contextoRegras(editor)));
}

// Import is refused while an insert or edit awaits confirmation, and it does nothing until a
// declaration record is loaded.
void AreaNotasEmitidas::cmdImportarDocumento_Click() {
    if (!m_editor) return;
    if (m_editor->emConfirmacao()) {
        msgBox(QStringLiteral("Confirme ou cancele a operação antes de importar os documentos."), Icone::Exclamacao);
        return;
    }
    if (m_editor->rsDeclaracao.isEmpty()) return;
    if (m_importar) m_importar(*m_editor, m_editor->chaveDeclaracao(), tipoDeclaracao());
}

// ---- the row writer -------------------------------------------------------------------

bool AreaNotasEmitidas::GravarLinhaDocumento(frmDecDeclaracao& editor, const LinhaGrade& linha, QVariant& marcador,
                                             bool inserir) {
    // The lambda runs inside gravar. Any refusal returns nullopt, gravado then stays empty and the
    // method returns false before any dialog or refresh.
    GravacaoLinhaArea gravacao(m_linhaGravando, linha);
    const ChaveDeclaracao chave = editor.chaveDeclaracao();
    const QString tipo = tipoDeclaracao();
    QString situacao;
    const QString documento =
        descreverDocumento(QStringLiteral("a nota fiscal emitida"), linha.valor(Numero), linha.valor(Valor));
    const std::optional<qint64> gravado = gravacao.gravar(editor, documento, [&](Database& db) -> std::optional<qint64> {
        // A Valor the user typed that cannot be read as money is refused and the column is named
        // in the message.
        if (const auto recusa = recusaValoresDigitados(linha, {{Valor, QStringLiteral("Valor Serviço")}})) return recusarValor(*recusa);
        const auto nota = notaDasCelulas(celulas(linha.valores));
        // nota is empty when a cell cannot be converted to its stored form.
        if (!nota) return recusarValorForaDaColuna();
        situacao = nota->situacao;
        // When editing, proprio is the row's own id, so the duplicate check does not match the row
        // against itself.
        const std::optional<qint64> proprio = idAlterado(linha, inserir);
        if (existeNotaEmitidaDuplicada(db, chave, *nota, proprio)) return recusarDuplicada(inserir);
        // Inserts or alters the row, then recalculates the declaration totals through the third
        // callable.
        return gravarComTotais(db, proprio, [&] { return inserirNotaEmitida(db, chave, *nota); },
                               [&](qint64 sq) { alterarNotaEmitida(db, sq, *nota); },
                               [&] { editor.recalculo().declaracao(chave, tipo); });
    });
    // The totals line was summed with the totals of the store; a dialog
    // below may change the rows, and then it is summed again.
    std::optional<TotaisNotasEmitidas> totaisNotas = editor.recalculo().tomarTotaisNotas(chave);
    if (!gravado) return false;
    const qint64 id = *gravado;

    // Stored. What follows changes nothing the grid was told; a failure is
    // reported and the grid shows what the database holds.
    bool dialogo = false;
    // The cancellation dialog opens only for a newly inserted Cancelada note; the coupon dialog
    // opens for both inserts and edits.
    if (inserir && situacao == SituacaoNota::Cancelada) {
        msgBox(QStringLiteral("Informe a Nota Substituta, se houver, e o Motivo do Cancelamento."), Icone::Exclamacao);
        dialogos().notaExtraviadaCancelada(editor, situacao, true, id);
        dialogo = true;
    } else if (codigoEm(situacao, {SituacaoNota::CupomFiscal, SituacaoNota::RetidoCupomFiscal})) {
        msgBox(QStringLiteral("Informe os dados do Cupom Emitido  referente ao documento cadastrado."), Icone::Exclamacao);
        dialogos().dadosCupom(editor, situacao, inserir, id);
        dialogo = true;
    }
    // A dialog may have changed rows after the totals were taken, so they are discarded and
    // ExibirTotaisNotasEmitidas sums them again from the database.
    if (dialogo) totaisNotas.reset();
    // If the saved row cannot be located in the grid (pos below 0), the new row's bookmark falls
    // back to the current row count.
    executarProtegido([&] {
        const int pos = atualizarLinha(editor, id, inserir);
        if (inserir) marcador = CriarMarcador(pos >= 0 ? pos : static_cast<int>(contador(editor)));
        ExibirTotaisNotasEmitidas(totaisNotas);
    });
    // The editor returns to its initial state even when the refresh above failed.
    contexto(editor, "INICIAL");
    executarProtegido([&] {
        // A dialog may have changed or deleted the row.
        if (dialogo) editor.recalculo().declaracao(chave, tipo);
        // Requerying lets the declaration record pick up the recalculated totals.
        editor.rsDeclaracao.requery();
    });
    return true;
}

// ---- the grid's events ----------------------------------------------------------------

bool AreaNotasEmitidas::antesEditarCelula(GradeDesvinculada& grade, int linha, int coluna) {
    // On the new row, before editing starts, an empty activity is filled with the default activity
    // when one is defined.
    AreaGradeDocumento::antesEditarCelula(grade, linha, coluna);
    if (linha == grade.linhaNova() && !grade.emEdicao() && celula::vazia(grade.valor(linha, Atividade)) &&
        !GcdAtividadePadrao.isEmpty())
        grade.escreverCelula(linha, Atividade, GcdAtividadePadrao);
    return true;
}

// Returns the key to let it through, or 0 to swallow it. For example, in Valor the key '5' passes,
// ',' passes and 'a' returns 0; an apostrophe is always swallowed; list columns accept no typed
// characters. Keys outside 0x20 to 0xff, other than Backspace, are not filtered.
int AreaNotasEmitidas::teclaPressionada(GradeDesvinculada& grade, int tecla, Qt::KeyboardModifiers) {
    if (tecla == Qt::Key_Escape) {
        // Escape cancels the editor's pending operation only while a row is being edited.
        if (grade.emEdicao()) m_editor->CancelarOperacao();
        return tecla;
    }
    const bool caractere = tecla >= 0x20 && tecla <= 0xff;
    const bool digito = tecla >= Qt::Key_0 && tecla <= Qt::Key_9;
    const bool apagar = tecla == Qt::Key_Backspace;
    int resposta = tecla;
    if (caractere || apagar) {
        const int c = grade.colunaAtual();
        if (tecla == Qt::Key_Apostrophe) resposta = 0;
        else if (c == Numero || c == Tomador) resposta = digito || apagar ? tecla : 0;
        else if (c == Situacao || c == EspecieDocumento || c == Atividade) resposta = 0;
        else if (c == Valor) resposta = digito || apagar || tecla == Qt::Key_Comma ? tecla : 0;
    }
    // After every key, the Aliquota column is skipped when the situation is ImuneIsento or
    // AliquotaFixa, since those notes carry no typed rate.
    grade.pularColuna(Aliquota, codigoEm(situacaoAtual(), {SituacaoNota::ImuneIsento, SituacaoNota::AliquotaFixa}));
    return resposta;
}

void AreaNotasEmitidas::posicaoAlterada(frmDecDeclaracao& editor, int linhaAnterior, int colunaAnterior) {
    GradeDesvinculada& g = *m_grade;
    const int linha = g.linhaAtual();
    // When leaving an edited Serie cell during confirmation, the value is written back in upper
    // case.
    if (colunaAnterior == Serie && editor.emConfirmacao() && g.emEdicao() && g.linhaEmEdicao() == linhaAnterior &&
        g.celulaEditada(linhaAnterior, Serie))
        g.escreverCelula(linhaAnterior, Serie, win1252::maiusculas(celula::texto(g.valor(linhaAnterior, Serie))));
    const QString sit = situacaoAtual();
    // Simples Nacional rules for a declarant who is not Uniprofissional: the retained situations
    // keep the rate column open, and the coupon, Simples, lost and cancelled situations clear the
    // rate of the row being edited.
    if (tipoDeclaracao() != TipoServicoPrestado::Uniprofissional && simplesNaTela() &&
        g.colunaAtual() == Situacao) {
        if (codigoEm(sit, {SituacaoNota::RetidoCupomFiscal, SituacaoNota::Retido})) g.pularColuna(Aliquota, false);
        else if (codigoEm(sit, {SituacaoNota::CupomFiscal, SituacaoNota::SimplesNacional, SituacaoNota::Extraviada,
                                SituacaoNota::Cancelada})) {
            if (g.emEdicao() && g.linhaEmEdicao() == linha) g.escreverCelula(linha, Aliquota, QVariant());
            g.pularColuna(Aliquota, true);
        }
    }
    g.pularColuna(Aliquota, codigoEm(sit, {SituacaoNota::ImuneIsento, SituacaoNota::AliquotaFixa}));
    // A EnsinoFundamental note gets Serie and Numero set to "0" and a fixed buyer number, filling
    // fields that such a note does not use.
    if (editor.emConfirmacao() && sit == SituacaoNota::EnsinoFundamental && g.emEdicao() &&
        g.linhaEmEdicao() == linha) {
        g.escreverCelula(linha, Serie, QStringLiteral("0"));
        g.escreverCelula(linha, Numero, QStringLiteral("0"));
        g.escreverCelula(linha, Tomador, QStringLiteral("11111111111"));
    }
    // When the cursor reaches the new row outside confirmation, a pending substitute note is
    // filled from the cancelled note; otherwise the assistant copies the previous row. A copied
    // Extraviada situation is blanked so the user must choose one again.
    if (linha == g.linhaNova() && !editor.emConfirmacao()) {
        if (editor.FstNotaSubstituta) {
            PopularNotaCancelada(editor);
        } else if (m_assistente && m_assistente->isChecked() && g.totalLinhas() > 0) {
            CopiarLinhaAnterior(g, tipoDeclaracao());
            if (g.emEdicao()) {
                m_visao->setFocus();
                if (celula::texto(g.valor(linha, Situacao)) == SituacaoNota::Extraviada)
                    g.escreverCelula(linha, Situacao, QVariant());
                contexto(editor, "CONFIRMACAO");
                if (g.colunaAtual() != Situacao) g.definirPosicao(linha, Situacao);
            }
        }
    }
    // The base handler runs last, so it sees the cells as adjusted above.
    AreaGradeDocumento::posicaoAlterada(editor, linhaAnterior, colunaAnterior);
}

// The situation checks run on every cell change, not just on Situacao. A situation not allowed for
// this declarant warns and cancels the whole operation: Simples declarants that are not
// Uniprofissional are limited to kPermitidasSimples, other non-Uniprofissional declarants may not
// use SimplesNacional, and Uniprofissional declarants may not use the four situations listed.
void AreaNotasEmitidas::celulaAlterada(frmDecDeclaracao& editor, int linha, int coluna) {
    GradeDesvinculada& g = *m_grade;
    const QString sit = win1252::maiusculas(celula::texto(g.valor(linha, Situacao)));
    const QString tipo = tipoDeclaracao();
    if (tipo != TipoServicoPrestado::Uniprofissional && simplesNaTela()) {
        if (!codigoEm(sit, SituacaoNota::kPermitidasSimples)) {
            aviso(QStringLiteral("Situação de Nota Fiscal Emitida inválida para optantes do Simples Nacional. "
                                 "Selecione outra Situação."));
            editor.CancelarOperacao();
            return;
        }
        // Retained situations need a rate that is present and non-zero; the other permitted
        // Simples situations have any rate cleared.
        if (codigoEm(sit, {SituacaoNota::RetidoCupomFiscal, SituacaoNota::Retido})) {
            const auto aliquota = celula::aliquota(g.valor(linha, Aliquota));
            if (!aliquota || *aliquota == 0) aviso(QStringLiteral("Alíquota inválida. Selecione da lista."));
        } else if (!celula::vazia(g.valor(linha, Aliquota))) {
            g.escreverCelula(linha, Aliquota, QVariant());
        }
    } else if (tipo != TipoServicoPrestado::Uniprofissional) {
        if (sit == SituacaoNota::SimplesNacional) {
            aviso(QStringLiteral("Situação de Nota Fiscal Emitida inválida para não optantes do Simples Nacional. "
                                 "Selecione outra Situação."));
            editor.CancelarOperacao();
            return;
        }
    } else if (codigoEm(sit, {SituacaoNota::MovimentoEconomico, SituacaoNota::Proprio,
                              SituacaoNota::RetidoMovimentoEconomico, SituacaoNota::SimplesNacional})) {
        aviso(QStringLiteral("A situação selecionada não é permitida para Sociedades Uni-Profissionais. "
                             "Selecione outra Situação."));
        editor.CancelarOperacao();
        return;
    }
    const QVariant atividade = g.valor(linha, Atividade);
    if (celula::vazia(atividade)) return;
    // Only a change made in the Atividade column itself is checked for inactivity; an inactive
    // code is reported together with its substitute and then cleared.
    if (coluna == Atividade && atividadeInativa(atividade.toLongLong())) {
        aviso(QStringLiteral("Atividade Inativa. Existe uma Atividade Econômica substituta: ") +
              AtividadeSubstituta(banco(), atividade.toLongLong()) +
              QStringLiteral(". Verifique se está cadastrada no cadastro de contribuinte."));
        g.escreverCelula(linha, Atividade, QVariant());
        return;
    }
    if (coluna == Situacao && sit == SituacaoNota::Extraviada) {
        const QString id = celula::texto(g.valor(linha, Id));
        // A row that has not been saved has no id, so 0 is passed to the dialog.
        dialogos().notaExtraviadaCancelada(editor, sit, g.edicaoNova(), id.isEmpty() ? 0 : id.toLongLong());
        return;
    }
    if (coluna == Situacao && codigoEm(sit, {SituacaoNota::ImuneIsento, SituacaoNota::AliquotaFixa}) &&
        !celula::vazia(g.valor(linha, Aliquota)))
        g.escreverCelula(linha, Aliquota, QVariant());
}

// Clicking the Situacao cell of a saved row reopens the cancel/lost or coupon dialog that matches
// its situation. It returns true only when a dialog was opened; rows without an id never open one.
bool AreaNotasEmitidas::clique(frmDecDeclaracao& editor, int linha, int coluna) {
    if (coluna != Situacao || !m_grade) return false;
    const QString id = celula::texto(m_grade->valor(linha, Id));
    if (id.isEmpty()) return false;
    const QString sit = win1252::maiusculas(celula::texto(m_grade->valor(linha, Situacao)));
    if (codigoEm(sit, {SituacaoNota::Cancelada, SituacaoNota::Extraviada}))
        dialogos().notaExtraviadaCancelada(editor, sit, m_grade->edicaoNova(), id.toLongLong());
    else if (codigoEm(sit, {SituacaoNota::CupomFiscal, SituacaoNota::RetidoCupomFiscal}))
        dialogos().dadosCupom(editor, sit, m_grade->edicaoNova(), id.toLongLong());
    else return false;
    return true;
}

}  // namespace kvo
