// The "Dados Fiscais" tab of the declaration editor: the sub-area strip laid
// out by service type, the five areas' buttons with the rows and lists each
// opens, and the estimate and education boxes those areas set.

#include "core/db/BancoDados.h"
#include "core/db/ContagemRegistros.h"
#include "core/edit/AuxiliaresGrade.h"
#include "core/rules/TipoServicoPrestado.h"
#include "core/ui/Combos.h"
#include "core/ui/ControlesJanela.h"
#include "declaration/DadosFiscais.h"
#include "declaration/ExibicaoAreas.h"
#include "declaration/ui/ColunaAliquota.h"
#include "declaration/ui/ControlesArea.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace kvo {

namespace {

// Looks up a descendant of w at any depth by object name, typed as T; it gives null when no child
// has that name and type.
template <class T = QWidget> T* f(const QWidget* w, const char* nome) {
    return w->findChild<T*>(QString::fromLatin1(nome));
}

// A rate list locked: no typing, the list still shows its text.
void travar(QComboBox* combo, bool travado) {
    // Only an editable combo has a line edit, so only an editable combo gets its typing blocked.
    // The lock flag is also kept on the combo as the dynamic property "travado".
    if (combo->lineEdit()) combo->lineEdit()->setReadOnly(travado);
    combo->setProperty("travado", travado);
}

// The document grid of an area, once the area has one.
GradeDesvinculada* gradeArea(const QWidget* w, const char* nome) {
    // Null when the named view is missing or when its model is not a GradeDesvinculada, so each
    // caller checks the result before using the grid.
    auto* v = f<QAbstractItemView>(w, nome);
    return v ? qobject_cast<GradeDesvinculada*>(v->model()) : nullptr;
}


}  // namespace

// ---- set-up ---------------------------------------------------------------------

void frmDecDeclaracao::ligarDadosFiscais() {
    // The coupon area's boxes, unless the coupon area built them itself.
    if (!f<QCheckBox>(this, "chkEstimativa")) {
        // The container is placed by hand at (8,16) inside the coupon frame and sized to its two
        // boxes with adjustSize, since it is not added to any layout of the frame.
        QGroupBox* frame = frameArea(Area::CupomFiscal);
        auto* marcas = new QWidget(frame);
        marcas->setObjectName(QStringLiteral("picMarcasCupom"));
        auto* g = new QGridLayout(marcas);
        g->setContentsMargins(4, 4, 4, 4);
        g->addWidget(area::marca(marcas, "chkEstimativa", QStringLiteral("Estimativa")), 0, 0);
        g->addWidget(area::marca(marcas, "chkServicoEducacao", QStringLiteral("Serviço de Educação")), 0, 1);
        marcas->move(8, 16);
        marcas->adjustSize();
    }
    // Connects a box's toggled signal to a member operation. toggled fires on setChecked from code
    // as well as on a click, so every programmatic change below also runs the operation.
    auto ligar = [this](const char* nome, void (frmDecDeclaracao::*operacao)()) {
        connect(f<QCheckBox>(this, nome), &QCheckBox::toggled, this, [this, operacao] { (this->*operacao)(); });
    };
    // Only these two boxes are connected here. chkImune and chkConveniadoTRZ have their operations
    // called by hand after setChecked in ConfigurarDadosFiscais.
    ligar("chkEstimativaMovEconomico", &frmDecDeclaracao::chkEstimativaMovEconomico_Click);
    ligar("chkEstimativa", &frmDecDeclaracao::chkEstimativa_Click);
}

// False when the optSimples_1 radio is absent or not checked, so the screen's choice decides this,
// not the stored record.
bool frmDecDeclaracao::simplesNaTela() const {
    auto* sim = f<QRadioButton>(this, "optSimples_1");
    return sim && sim->isChecked();
}

QString frmDecDeclaracao::tipoDeclaracaoAberta() const {
    // Empty when no declaration record is loaded. Otherwise it is the stored
    // stTipoServicoPrestado, trimmed, which is what the areas compare against TipoServicoPrestado
    // codes.
    return rsDeclaracao.isEmpty() ? QString() : rsDeclaracao.text(QStringLiteral("stTipoServicoPrestado")).trimmed();
}

// Treats a bold font as the mark of the current sub-area button and returns the first bold one in
// ordemSubAreasNegrito order. It returns an empty string when none is bold.
QString frmDecDeclaracao::botaoSubAreaAtual() const {
    for (const QString& nome : ordemSubAreasNegrito()) {
        auto* b = findChild<QPushButton*>(nome);
        if (b && b->font().bold()) return nome;
    }
    return {};
}

// ---- layout by service type ----------------------------------------------------------

void frmDecDeclaracao::ConfigurarDadosFiscais(const QString& Ptpservicoprestado) {
    // Every known button first gets its default width at the strip height. A service type with no
    // layout keeps these sizes and nothing else changes, because of the early return below.
    const int altura = px(435);
    for (const BotaoSubArea& b : largurasPadraoSubAreas()) f<QPushButton>(this, b.nome)->resize(px(b.largura), altura);
    const auto layout = layoutDadosFiscais(Ptpservicoprestado.trimmed());
    if (!layout) return;

    // Hides the whole strip, then shows and places only the buttons the layout lists, at their x
    // offsets.
    for (auto* b : m_faixa->findChildren<QPushButton*>()) b->hide();
    for (const BotaoSubArea& b : layout->botoes) {
        auto* w = f<QPushButton>(this, b.nome);
        w->setGeometry(px(b.x), 0, px(b.largura), altura);
        w->show();
    }
    // The strip width and the toolbar's x come from the layout. The toolbar keeps its y.
    m_faixa->setFixedWidth(px(layout->larguraFaixa));
    m_barra->move(px(layout->esquerdaBarra), m_barra->y());

    // Read once, before any box is cleared, so every decision below uses the same Simples state.
    const bool simples = simplesNaTela();
    if (const auto& m = layout->movimento) {
        f<QLabel>(this, "lblAtividadesPrestadas")->setVisible(m->atividade);
        f<QComboBox>(this, "cmbAtividadesPrestadas")->setVisible(m->atividade);
        // Clearing a ticked box runs its click operation, which stores "N".
        auto* estimativa = f<QCheckBox>(this, "chkEstimativaMovEconomico");
        // The box is unchecked before it is hidden, so its toggled operation stores the change
        // while the box still belongs to the movement area.
        if (m->estimativa && simples) estimativa->setChecked(false);
        estimativa->setVisible(m->estimativa && !simples);
        if (m->educacao) {
            auto* imune = f<QCheckBox>(this, "chkImune");
            auto* conveniado = f<QCheckBox>(this, "chkConveniadoTRZ");
            // chkImune is not connected to toggled, so its operation is called explicitly.
            // blnCarregando is restored to its previous value rather than to false, which keeps an
            // outer load in effect.
            if (simples && imune->isChecked()) {
                // The program clears the box, the user changed nothing: no
                // pending edit that would refuse the area opened next.
                const bool antes = blnCarregando;
                blnCarregando = true;
                imune->setChecked(false);
                chkImune_Click();
                blnCarregando = antes;
            }
            // Unchecking runs no operation of its own. The direct call zeroes the scholarship
            // total and disables it, because the box is now clear.
            if (simples && conveniado->isChecked()) {
                conveniado->setChecked(false);
                chkConveniadoTRZ_Click();
            }
            imune->setVisible(!simples);
            conveniado->setVisible(!simples);
        }
    }
    if (const auto& s = layout->servico) {
        // For a service layout, the six construction fields show or hide together, one of the two
        // service-type combos shows, and the deductions frame follows the layout.
        f<QGroupBox>(this, "fraEnderecoServico")->setTitle(s->legendaEndereco);
        for (const char* nome : {"lblAlvara", "txtAlvara", "lblSaldoInicial", "txtSaldoInicial", "lblInscricaoImobiliaria",
                                 "txtInscricaoImobiliaria"})
            f(this, nome)->setVisible(s->camposObra);
        f(this, "cmbTipoServicoCCivil")->setVisible(s->tipoCCivil);
        f(this, "cmbTipoServicoPProp")->setVisible(!s->tipoCCivil);
        f(this, "fraDeducoes")->setVisible(s->deducoes);
    }

    // Only the layout's first area frame stays visible. The switch then opens that area through
    // its button operation, so its lists load as on a click.
    m_abriuAbaFiscal = true;
    for (auto& [a, frame] : m_frames) frame->setVisible(a == layout->primeiraArea);
    switch (layout->primeiraArea) {
    case Area::Servico: cmdServico_Click(); break;
    case Area::NotasRecebidas: cmdNotasRecebidas_Click(); break;
    // Any first area other than Servico or NotasRecebidas opens the issued-documents area.
    default: cmdNotasEmitidas_Click(); break;
    }
}

// ---- the five areas ---------------------------------------------------------------------

bool frmDecDeclaracao::podeAbrirAreaFiscal(bool estaAreaAtual) {
    // With no pending confirmation, any area may open.
    if (!emConfirmacao()) return true;
    // The pending edit stays; a click on its own area changes nothing.
    if (!estaAreaAtual) msgBox(QStringLiteral("Confirme/Cancele a operação."), Icone::Exclamacao);
    return false;
}

// Shows only frame a, updates the captions for button botao, and records the area's name in
// AreaAtual. The other click handlers compare that name to tell whether their own area is already
// current.
void frmDecDeclaracao::mostrarAreaFiscal(Area a, const char* botao) {
    m_abriuAbaFiscal = true;
    for (auto& [area, frame] : m_frames) frame->setVisible(area == a);
    aplicarLegendas(nullptr, f<QPushButton>(this, botao));
    AreaAtual = nomeArea(a);
}

void frmDecDeclaracao::cmdNotasEmitidas_Click() {
    if (!podeAbrirAreaFiscal(AreaAtual == nomeArea(Area::NotasEmitidas))) return;
    mostrarAreaFiscal(Area::NotasEmitidas, "cmdNotasEmitidas");
    Database& db = banco();
    const ChaveDeclaracao chave = chaveDeclaracao();
    // A uni-professional society declares any kind of document.
    const bool todosTipos = codigoTipoServico(f<QComboBox>(this, "cmbTipoServicoPrestado")->currentIndex()) ==
                            TipoServicoPrestado::Uniprofissional;
    rsAtividadeNota = abrirAtividadesDocumento(db, chave.contribuinte, QStringLiteral("atividade"));
    rsTipoDocumento = abrirTiposDocumentoNotaEmitida(db, todosTipos);
    // Recordsets are opened before the grid's value lists are filled. The count is taken before
    // the grid reloads, and PreencherRegistro runs last, once the data is in place.
    rsNotaFiscalEmitida = PagedRecordset(db, consultaNotasEmitidas(chave));
    GradeDesvinculada* grade = gradeArea(this, "tdbNotaFiscalEmitida");
    if (grade) {
        PreencherValoresColuna(rsAtividadeNota, *grade, 9, QStringLiteral("atividade"), QStringLiteral("cdAtividade"),
                               false);
        PreencherValoresColuna(rsTipoDocumento, *grade, 6, QStringLiteral("dsTipoDocumento"),
                               QStringLiteral("cdTipoDocumento"), false);
        definirColunaAliquota(*grade, 8, rsAliquota, 2);
    }
    lngQtdNotasEmitidas = rsNotaFiscalEmitida.recordCount();
    if (grade) grade->recarregar();
    PreencherRegistro();

    // Under Simples Nacional the movement declares no rate of its own. The
    // program's "0,0" is no edit of the user's.
    auto* aliquota = f<QComboBox>(this, "cmbAliquota");
    // The rate is zeroed when the stored type is not uni-professional and the screen shows
    // Simples.
    const bool zerar = tipoDeclaracaoAberta() != TipoServicoPrestado::Uniprofissional && simplesNaTela();
    if (zerar) {
        const bool antes = blnCarregando;
        blnCarregando = true;
        aliquota->setEditText(QStringLiteral("0,0"));
        blnCarregando = antes;
    }
    // Called whichever way zerar falls, so opening this area outside the Simples case unlocks the
    // rate again.
    travar(aliquota, zerar);
}

void frmDecDeclaracao::cmdNotasRecebidas_Click() {
    if (!podeAbrirAreaFiscal(AreaAtual == nomeArea(Area::NotasRecebidas))) return;
    const QString tipo = tipoDeclaracaoAberta();
    // Construction and publicity firms import received documents from here.
    if (codigoEm(tipo, {TipoServicoPrestado::ConstrucaoCivil, TipoServicoPrestado::Publicidade}))
        f(this, "cmdImportarDocumento")->show();
    mostrarAreaFiscal(Area::NotasRecebidas, "cmdNotasRecebidas");
    Database& db = banco();
    rsTipoDocumento = abrirTiposDocumentoNotaRecebida(db);
    rsNotaFiscalRecebida = PagedRecordset(db, consultaNotasRecebidas(chaveDeclaracao()));
    GradeDesvinculada* grade = gradeArea(this, "tdbNotaFiscalRecebida");
    if (grade) {
        PreencherValoresColuna(rsTipoDocumento, *grade, 2, QStringLiteral("dsTipoDocumento"),
                               QStringLiteral("cdTipoDocumento"), false);
        definirColunaAliquota(*grade, 9, rsAliquota, 2);
    }
    lngQtdNotasRecebidas = rsNotaFiscalRecebida.recordCount();
    if (grade) grade->recarregar();
    PreencherRegistro();
}

void frmDecDeclaracao::cmdCupomFiscal_Click() {
    if (!podeAbrirAreaFiscal(AreaAtual == nomeArea(Area::CupomFiscal))) return;
    mostrarAreaFiscal(Area::CupomFiscal, "cmdCupomFiscal");
    const QString tipo = tipoDeclaracaoAberta();
    // Same rule as for issued documents: the stored type is not uni-professional and the screen
    // shows Simples.
    const bool simples = tipo != TipoServicoPrestado::Uniprofissional && simplesNaTela();
    GradeDesvinculada* grade = gradeArea(this, "tdbCupomFiscal");
    if (grade) definirColunaAliquota(*grade, 6, rsAliquota, 1);
    rsCupomEmitido = PagedRecordset(banco(), consultaCuponsEmitidos(chaveDeclaracao()));
    lngQtdCupons = rsCupomEmitido.recordCount();
    if (grade) grade->recarregar();

    // The box follows the declaration; a change runs its click operation.
    auto* estimativa = f<QCheckBox>(this, "chkEstimativa");
    // Checked only when a declaration is loaded and its flEstimativaCupomFiscal is "S". Through
    // toggled, a change here runs chkEstimativa_Click, which writes the value back.
    estimativa->setChecked(!rsDeclaracao.isEmpty() &&
                           rsDeclaracao.text(QStringLiteral("flEstimativaCupomFiscal")).trimmed() == QLatin1String("S"));
    if (simples) estimativa->setChecked(false);
    estimativa->setVisible(!simples);
    f(this, "chkServicoEducacao")->hide();
    const bool educacao = tipo == TipoServicoPrestado::Educacao;
    // Education only hides the box; any checked state set above is left as it is.
    if (educacao) estimativa->hide();
    // The column-count guards skip grids with fewer columns. Column 8 is shown and editable only
    // for education.
    if (grade && grade->columnCount() > 8) {
        grade->ocultarColuna(8, !educacao);
        grade->travarColuna(8, !educacao);
    }
    // The rate stays open under the Simples too: the coupon takes any rate
    // the files carry there.
    if (grade && grade->columnCount() > 6) grade->travarColuna(6, false);
    PreencherRegistro();
}

void frmDecDeclaracao::cmdMovimentoEconomico_Click() {
    // Compared by prefix, not by a single area's name, because this button opens one of two
    // movement areas.
    if (!podeAbrirAreaFiscal(AreaAtual.startsWith(QLatin1String("FRADADOSFISCAISMOVIMENTO")))) return;
    const bool educacao = tipoDeclaracaoAberta() == TipoServicoPrestado::Educacao;
    // Unlike cmdServico, this handler does not restore the earlier blnCarregando. It is forced
    // false here, set true while the combos refill, and left false afterwards.
    blnCarregando = false;
    blnInserindoMovimento = false;
    mostrarAreaFiscal(educacao ? Area::MovimentoEconomicoEducacao : Area::MovimentoEconomico, "cmdMovimentoEconomico");

    Database& db = banco();
    const ChaveDeclaracao chave = chaveDeclaracao();
    const QStringList aliquotas = textosAliquotas(rsAliquota);
    blnCarregando = true;
    for (const char* nome : {"cmbAliquota", "cmbPercentualAliquota"}) {
        auto* combo = f<QComboBox>(this, nome);
        combo->clear();
        combo->addItems(aliquotas);
        // Index -1 leaves each refilled rate combo with no selection until a record is shown.
        combo->setCurrentIndex(-1);
    }
    rsAtividadeMovimento = abrirAtividadesDocumento(db, chave.contribuinte, QStringLiteral("dsatividade"));
    auto* atividades = f<QComboBox>(this, "cmbAtividadesPrestadas");
    PreencherCombo(rsAtividadeMovimento, atividades, QStringLiteral("dsatividade"), QStringLiteral("cdAtividade"), true,
                   false, true);
    blnCarregando = false;

    rsMovimentoEconomico = abrirMovimentosEconomicos(db, chave);
    AtualizarRecordCount(rsMovimentoEconomico);
    PreencherRegistro();

    // Shown only for education declarations whose flOpcaoSimplesNacional is "N".
    if (educacao && rsDeclaracao.text(QStringLiteral("flOpcaoSimplesNacional")).trimmed() == QLatin1String("N"))
        msgBox(mensagemDoisRegistrosEducacao(), Icone::Informacao);
}

void frmDecDeclaracao::cmdServico_Click() {
    if (!podeAbrirAreaFiscal(AreaAtual == nomeArea(Area::Servico))) return;
    const QString tipo = tipoDeclaracaoAberta();
    // The service area has an import button of its own.
    if (codigoEm(tipo, {TipoServicoPrestado::ConstrucaoCivil, TipoServicoPrestado::Publicidade}))
        f(this, "cmdImportarDocumento")->hide();
    mostrarAreaFiscal(Area::Servico, "cmdServico");

    // The earlier loading flag is saved and restored around the combo refills, so an enclosing
    // load stays in effect.
    const bool antes = blnCarregando;
    blnCarregando = true;
    auto* uf = f<QComboBox>(this, "cmbUFServico");
    uf->clear();
    uf->addItems(ufsServico());
    uf->setCurrentIndex(-1);
    auto* aliquota = f<QComboBox>(this, "cmbAliquotaServico");
    aliquota->clear();
    aliquota->addItems(textosAliquotas(rsAliquota));
    aliquota->setCurrentIndex(-1);
    blnCarregando = antes;

    rsServicoPrestado = abrirServicosPrestados(banco(), chaveDeclaracao());
    AtualizarRecordCount(rsServicoPrestado);
    PreencherRegistro();
}

// ---- the boxes' click operations ---------------------------------------------------------

void frmDecDeclaracao::chkEstimativaMovEconomico_Click() {
    auto* caixa = f<QCheckBox>(this, "chkEstimativaMovEconomico");
    const bool estimativa = caixa->isChecked();
    auto* aliquota = f<QComboBox>(this, "cmbAliquota");
    // An estimate clears the revenue and rate and disables the rate. Clearing the box enables the
    // rate again and recomputes the movement.
    if (estimativa) {
        // An estimate declares no taxable revenue and no rate.
        f<QLineEdit>(this, "txtReceitaISSProprio")->clear();
        aliquota->setEditText(QString());
    }
    aliquota->setEnabled(!estimativa);
    if (!estimativa) CalcularMovimentoEconomico();
    // With no declaration loaded, only the screen changes and nothing is stored.
    if (rsDeclaracao.isEmpty()) return;
    // The store, the requery and the recalculation run as one protected block. gravou is false if
    // any step fails.
    const bool gravou = executarProtegido([&] {
        gravarEstimativaMovimento(banco(), chaveDeclaracao(), estimativa);
        rsDeclaracao.requery();
        recalculo().declaracao(chaveDeclaracao(), tipoDeclaracaoAberta());
    });
    if (!gravou) {
        // Nothing stored: the box shows what the database holds.
        const QSignalBlocker bloqueio(caixa);
        caixa->setChecked(!estimativa);
        aliquota->setEnabled(estimativa);
    }
}

void frmDecDeclaracao::chkEstimativa_Click() {
    auto* caixa = f<QCheckBox>(this, "chkEstimativa");
    const bool estimativa = caixa->isChecked();
    // With no declaration loaded, the box changes on screen only.
    if (rsDeclaracao.isEmpty()) return;
    // The same protected store, requery and recalculation as the movement box, here for the coupon
    // flag.
    const bool gravou = executarProtegido([&] {
        gravarEstimativaCupom(banco(), chaveDeclaracao(), estimativa);
        rsDeclaracao.requery();
        recalculo().declaracao(chaveDeclaracao(), tipoDeclaracaoAberta());
    });
    if (!gravou) {
        const QSignalBlocker bloqueio(caixa);
        caixa->setChecked(!estimativa);
    }
}

void frmDecDeclaracao::chkImune_Click() {
    // A change is recorded only outside loading. The revenue and rate are zeroed whether the box
    // was checked or cleared.
    if (!blnCarregando) MarcarAlteracao();
    f<QLineEdit>(this, "txtReceitaTributavel")->setText(QStringLiteral("0,00"));
    f<QComboBox>(this, "cmbPercentualAliquota")->setEditText(QStringLiteral("0,00"));
}

void frmDecDeclaracao::chkConveniadoTRZ_Click() {
    auto* bolsas = f<QLineEdit>(this, "txtValorTotalMensalBolsas");
    bolsas->setText(QStringLiteral("0,00"));
    // The scholarship total is zeroed either way and can be edited only while the box is checked.
    bolsas->setEnabled(f<QCheckBox>(this, "chkConveniadoTRZ")->isChecked());
}

}  // namespace kvo
