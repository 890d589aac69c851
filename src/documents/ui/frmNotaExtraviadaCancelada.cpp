/*
 * Edits the extra data of an emitted note that is cancelled or lost. Carregar shows the
 * substitute-note block for a cancelled note, or the lost-note block for a lost one, and loads the
 * motives for that situation, the fiscal document types and the note's row into the boxes.
 * Carregar holds m_carregando while it fills, so the change handlers do not clear what it has just
 * set. OK gathers the boxes through entrada and checks them with ValidarDadosNota. It then sends a
 * new lost range to the caller, or saves the lost or cancelled data and copies the substitute note
 * into the caller's fields. Cancel also deletes a cancelled note that was being inserted.
 */
#include "documents/ui/frmNotaExtraviadaCancelada.h"

#include "core/rules/NumeroInteiro.h"
#include "core/rules/TiposDocumento.h"
#include "core/sessao/Ajuda.h"
#include "core/db/BancoDados.h"
#include "core/db/ErrosBanco.h"
#include "core/edit/ui/FiltrosTeclas.h"
#include "core/rules/SituacaoNota.h"
#include "core/ui/BotoesDialogo.h"
#include "core/ui/ControlesJanela.h"
#include "core/ui/LarguraConteudo.h"
#include "core/ui/TeclaAjuda.h"
#include "platform/DbError.h"
#include "platform/Money.h"
#include "platform/Protegido.h"
#include "platform/Services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvo {

namespace {

constexpr TopicoAjuda kTopicoAjuda = TopicoAjuda::DadosNotaEmitida;

// A zero length or width leaves the QLineEdit default, with no length limit and no fixed width.
QLineEdit* caixa(QWidget* pai, const char* nome, int tamanho = 0, int largura = 0) {
    auto* c = new QLineEdit(pai);
    c->setObjectName(QString::fromLatin1(nome));
    if (tamanho > 0) c->setMaxLength(tamanho);
    if (largura > 0) c->setFixedWidth(largura);
    return c;
}

// The closed list is sized to hold its longest item, with a floor of 24 characters.
QComboBox* lista(QWidget* pai, const char* nome) {
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(24);
    // Every document type and motive shows whole in the closed list.
    caberItens(c);
    return c;
}

// Swaps the argument order of kvo::rotulo so that the text comes before the optional object name.
QLabel* rotulo(QWidget* pai, const QString& texto, const char* nome = nullptr) {
    return kvo::rotulo(pai, nome, texto);
}

// No selection gives 0, which is also the code of the blank first item that preencherLista adds,
// so "none" and "blank" read the same.
int codigoEscolhido(const QComboBox* lista) {
    return lista->currentIndex() < 0 ? 0 : lista->currentData().toInt();
}

QString textoColuna(const Recordset& rs, const char* coluna) {
    const QVariant v = rs.value(QString::fromLatin1(coluna));
    return v.isNull() ? QString() : v.toString();
}

// A null or unreadable date shows as an empty box. Any other date shows as dd/MM/yyyy, for example
// 05/03/2021.
QString dataColuna(const Recordset& rs, const char* coluna) {
    const QVariant v = rs.value(QString::fromLatin1(coluna));
    if (v.isNull()) return {};
    const QDate d = Database::toDate(v);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString numeroColuna(const Recordset& rs, const char* coluna) {
    const QVariant v = rs.value(QString::fromLatin1(coluna));
    return numero_inteiro::texto(v);
}

// A stored number as the caller's variable holds it: a text an earlier
// version stored ("1.000.000") by the number it reads as.
double numeroGuardado(const QVariant& v) {
    // A value that numero_inteiro::armazenado can read wins. Anything else falls back to the
    // variant's own conversion to double.
    if (const auto n = numero_inteiro::armazenado(v)) return static_cast<double>(*n);
    return v.toDouble();
}

}  // namespace

frmNotaExtraviadaCancelada::frmNotaExtraviadaCancelada(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmNotaExtraviadaCancelada"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    montar();
}

void frmNotaExtraviadaCancelada::montar() {
    auto* principal = new QVBoxLayout(this);
    principal->setSizeConstraint(QLayout::SetFixedSize);

    // The substitute note of a cancelled note.
    fraNotaSubstituta = new QGroupBox(QStringLiteral("Nota Substituta"), this);
    fraNotaSubstituta->setObjectName(QStringLiteral("fraNotaSubstituta"));
    auto* gs = new QGridLayout(fraNotaSubstituta);
    chkNotaSubstituta = new QCheckBox(QStringLiteral("Nota Substituta"), fraNotaSubstituta);
    chkNotaSubstituta->setObjectName(QStringLiteral("chkNotaSubstituta"));
    // Date boxes hold at most 10 characters, which fits dd/MM/yyyy.
    txtDtEmissao = caixa(fraNotaSubstituta, "txtDtEmissao", 10, 90);
    txtNotaSubstituta = caixa(fraNotaSubstituta, "txtNotaSubstituta", 10, 100);
    txtSerie = caixa(fraNotaSubstituta, "txtSerie", 0, 60);
    txtSubSerie = caixa(fraNotaSubstituta, "txtSubSerie", 0, 60);
    cmbTipoDocumento = lista(fraNotaSubstituta, "cmbTipoDocumento");
    gs->addWidget(chkNotaSubstituta, 0, 0, 1, 4);
    gs->addWidget(rotulo(fraNotaSubstituta, QStringLiteral("Data Emissão:")), 1, 0);
    gs->addWidget(txtDtEmissao, 1, 1);
    gs->addWidget(rotulo(fraNotaSubstituta, QStringLiteral("Número:")), 1, 2);
    gs->addWidget(txtNotaSubstituta, 1, 3);
    gs->addWidget(rotulo(fraNotaSubstituta, QStringLiteral("Série:")), 2, 0);
    gs->addWidget(txtSerie, 2, 1);
    gs->addWidget(rotulo(fraNotaSubstituta, QStringLiteral("Sub Série:")), 2, 2);
    gs->addWidget(txtSubSerie, 2, 3);
    gs->addWidget(rotulo(fraNotaSubstituta, QStringLiteral("Espécie de Documento:")), 3, 0);
    gs->addWidget(cmbTipoDocumento, 3, 1, 1, 3);
    principal->addWidget(fraNotaSubstituta);

    // The lost note (a range of them when it is being entered).
    fraNotaExtraviada = new QFrame(this);
    fraNotaExtraviada->setObjectName(QStringLiteral("fraNotaExtraviada"));
    fraNotaExtraviada->setFrameShape(QFrame::NoFrame);
    auto* ge = new QGridLayout(fraNotaExtraviada);
    ge->setContentsMargins(0, 0, 0, 0);
    txtDtExtravio = caixa(fraNotaExtraviada, "txtDtExtravio", 10, 90);
    txtSerieNFExtraviada = caixa(fraNotaExtraviada, "txtSerieNFExtraviada", 0, 60);
    txtSubSerieNFExtraviada = caixa(fraNotaExtraviada, "txtSubSerieNFExtraviada", 0, 60);
    cmbTipoDocumentoNFExtraviada = lista(fraNotaExtraviada, "cmbTipoDocumentoNFExtraviada");
    auto* fraNumeracao = new QGroupBox(QStringLiteral("Numeração da(s) Nota(s)"), fraNotaExtraviada);
    fraNumeracao->setObjectName(QStringLiteral("fraNumeracao"));
    auto* gn = new QHBoxLayout(fraNumeracao);
    txtNumeracaoInicial = caixa(fraNumeracao, "txtNumeracaoInicial", 10, 100);
    txtNumeracaoFinal = caixa(fraNumeracao, "txtNumeracaoFinal", 10, 100);
    gn->addWidget(rotulo(fraNumeracao, QStringLiteral("De:")));
    gn->addWidget(txtNumeracaoInicial);
    gn->addSpacing(12);
    gn->addWidget(rotulo(fraNumeracao, QStringLiteral("Até:")));
    gn->addWidget(txtNumeracaoFinal);
    gn->addStretch(1);
    ge->addWidget(rotulo(fraNotaExtraviada, QStringLiteral("Data de Extravio:")), 0, 0);
    ge->addWidget(txtDtExtravio, 0, 1);
    ge->addWidget(rotulo(fraNotaExtraviada, QStringLiteral("Série:")), 1, 0);
    ge->addWidget(txtSerieNFExtraviada, 1, 1);
    ge->addWidget(rotulo(fraNotaExtraviada, QStringLiteral("Sub Série:")), 1, 2);
    ge->addWidget(txtSubSerieNFExtraviada, 1, 3);
    ge->addWidget(rotulo(fraNotaExtraviada, QStringLiteral("Espécie de Documento:")), 2, 0);
    ge->addWidget(cmbTipoDocumentoNFExtraviada, 2, 1, 1, 3);
    ge->addWidget(fraNumeracao, 3, 0, 1, 4);
    principal->addWidget(fraNotaExtraviada);

    // The justification and what it asks for.
    auto* gj = new QGridLayout;
    cmbJustificativa = lista(this, "cmbJustificativa");
    lblDtPublicacao = rotulo(this, QStringLiteral("Data da Publicação:"), "lblDtPublicacao");
    txtDtPublicacao = caixa(this, "txtDtPublicacao", 10, 90);
    lblNuOcorrencia = rotulo(this, QStringLiteral("Nº Ocorrência:"), "lblNuOcorrencia");
    txtNuOcorrencia = caixa(this, "txtNuOcorrencia", 10, 100);
    lbldsOutroMotivo = rotulo(this, QStringLiteral("Descrição:"), "lbldsOutroMotivo");
    txtOutroMotivo = caixa(this, "txtOutroMotivo");
    gj->addWidget(rotulo(this, QStringLiteral("Justificativa:")), 0, 0);
    gj->addWidget(cmbJustificativa, 0, 1, 1, 3);
    gj->addWidget(lblDtPublicacao, 1, 0);
    gj->addWidget(txtDtPublicacao, 1, 1);
    gj->addWidget(lblNuOcorrencia, 1, 2);
    gj->addWidget(txtNuOcorrencia, 1, 3);
    gj->addWidget(lbldsOutroMotivo, 2, 0);
    gj->addWidget(txtOutroMotivo, 2, 1, 1, 3);
    principal->addLayout(gj);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    cmdOK = botaoDialogo(this, botoes, "cmdOK", QStringLiteral("OK"));
    cmdCancelar = botaoDialogo(this, botoes, "cmdCancelar", QStringLiteral("Cancelar"));
    cmdAjuda = botaoDialogo(this, botoes, "cmdAjuda", QStringLiteral("Ajuda"));
    cmdCancelar->setToolTip(QStringLiteral("Cancela operação"));
    cmdAjuda->setToolTip(QStringLiteral("Abre o arquivo de Ajuda"));
    principal->addLayout(botoes);

    // Date boxes take date keys, and the note numbers take digits only. This is what entrada
    // relies on when it compares against the loaded text.
    for (QLineEdit* d : {txtDtExtravio, txtDtPublicacao, txtDtEmissao}) aceitarData(d);
    // A note's number takes the keys of a number, as every number box does.
    for (QLineEdit* n : {txtNotaSubstituta, txtNumeracaoInicial, txtNumeracaoFinal}) aceitarSoDigitos(n);
    // The substitute boxes start disabled. chkNotaSubstituta_Click turns them on when the box is
    // ticked.
    for (QWidget* w : {static_cast<QWidget*>(txtDtEmissao), static_cast<QWidget*>(txtNotaSubstituta),
                       static_cast<QWidget*>(txtSerie), static_cast<QWidget*>(txtSubSerie),
                       static_cast<QWidget*>(cmbTipoDocumento)})
        w->setEnabled(false);

    // A change of motive shows the fields that motive asks for. During Carregar the change does
    // not clear them.
    connect(cmbJustificativa, &QComboBox::currentIndexChanged, this,
            [this] { executarProtegido([this] { cmbJustificativa_Click(); }); });
    connect(chkNotaSubstituta, &QCheckBox::toggled, this,
            [this] { executarProtegido([this] { chkNotaSubstituta_Click(); }); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { executarProtegido([this] { cmdOK_Click(); }); });
    // Cancel goes through cmdCancelar_Click rather than straight to reject, so that the insert is
    // undone or the caller is told to cancel.
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { executarProtegido([this] { cmdCancelar_Click(); }); });
    definirTopicoAjuda(cmdAjuda, kTopicoAjuda);
    connect(cmdAjuda, &QPushButton::clicked, this, [] { executarProtegido([] { ExibirAjuda(kTopicoAjuda); }); });
}

// ---- loading ---------------------------------------------------------------------------

void frmNotaExtraviadaCancelada::preencherLista(QComboBox* l, Recordset& rs, const QString& descricao,
                                                const QString& codigo) {
    // Adds a blank item with code 0, then one item per row carrying the integer code. A null
    // description shows as blank, and the list ends with nothing selected.
    l->clear();
    l->addItem(QString(), 0);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        l->addItem(rs.isNull(descricao) ? QString() : rs.text(descricao), static_cast<int>(rs.integer(codigo)));
    l->setCurrentIndex(-1);
}

void frmNotaExtraviadaCancelada::escolherCodigo(QComboBox* l, const QVariant& codigo) {
    // A null code clears the selection. A code missing from the list also ends with no selection,
    // because findData returns -1.
    if (codigo.isNull()) {
        l->setCurrentIndex(-1);
        return;
    }
    const int i = l->findData(static_cast<int>(codigo.toLongLong()));
    l->setCurrentIndex(i);
}

bool frmNotaExtraviadaCancelada::Carregar(ChamadorNotaExtraviadaCancelada& PFormChamador,
                                          const QString& PstSituacaoNotaFiscal, bool PstInsercao,
                                          qint64 PsqNotaFiscal, int PnuMes, int PnuAno, qint64 PnuServico) {
    // The caller, situation, mode, note key, month, year and service are kept for OK and Cancel.
    m_chamador = &PFormChamador;
    m_situacao = PstSituacaoNotaFiscal;
    m_insercao = PstInsercao;
    m_sqNotaFiscal = PsqNotaFiscal;
    m_mes = PnuMes;
    m_ano = PnuAno;
    m_servico = PnuServico;

    // m_carregando stays true until Carregar returns by any path, so the handlers fired by
    // setChecked and setCurrentIndex only rearrange fields and never clear boxes.
    struct Carregando {
        bool& f;
        explicit Carregando(bool& b) : f(b) { f = true; }
        ~Carregando() { f = false; }
    } carregando(m_carregando);

    // The publication and occurrence fields stay hidden until a motive that asks for them is
    // chosen.
    for (QWidget* w : {static_cast<QWidget*>(lblDtPublicacao), static_cast<QWidget*>(txtDtPublicacao),
                       static_cast<QWidget*>(lblNuOcorrencia), static_cast<QWidget*>(txtNuOcorrencia)})
        w->hide();
    const bool extraviada = m_situacao == SituacaoNota::Extraviada;
    if (extraviada) {
        fraNotaSubstituta->hide();
        fraNotaExtraviada->show();
        setWindowTitle(QStringLiteral("Notas Fiscais Extraviadas"));
    } else {
        fraNotaSubstituta->show();
        fraNotaExtraviada->hide();
        setWindowTitle(QStringLiteral("Notas Fiscais Canceladas"));
        chkNotaSubstituta->setChecked(true);
        chkNotaSubstituta_Click();  // enables the boxes even when it was ticked already
    }
    txtOutroMotivo->setEnabled(false);
    // The OK tooltip names the window title that was just chosen for the situation.
    cmdOK->setToolTip(QStringLiteral("Fecha a tela de ") + QStringLiteral(" ") + windowTitle());

    try {
        Database& db = banco();
        // Only the motives of this note's situation are offered.
        rsMotivo = db.query(QStringLiteral("SELECT sqMotivo, dsMotivoCancelamentoExtravio FROM "
                                           "MotivoCancelamentoExtravio WHERE stSituacaoNotaFiscal = ?"),
                            {m_situacao});
        preencherLista(cmbJustificativa, rsMotivo, QStringLiteral("dsMotivoCancelamentoExtravio"),
                       QStringLiteral("sqMotivo"));
        // The same fiscal document types fill both document lists, the substitute note's and the
        // lost note's.
        rsTipoDocumento = db.query(QStringLiteral("SELECT * FROM TipoDocumento WHERE STDOCUMENTOFISCAL = ") +
                                   sqlCodigo(ClasseTipoDocumento::DocumentoFiscal));
        preencherLista(cmbTipoDocumento, rsTipoDocumento, QStringLiteral("DSTIPODOCUMENTO"),
                       QStringLiteral("CDTIPODOCUMENTO"));
        preencherLista(cmbTipoDocumentoNFExtraviada, rsTipoDocumento, QStringLiteral("DSTIPODOCUMENTO"),
                       QStringLiteral("CDTIPODOCUMENTO"));
        // The note's row. It may be empty, for example for a lost range still being entered, and
        // temNota records which case applies.
        rsNotaFiscal = db.query(QStringLiteral("SELECT * FROM NotaFiscalEmitida WHERE sqNotaFiscalEmit = ?"),
                                {m_sqNotaFiscal});
    } catch (const DbError& e) {
        ExibirErrosBanco(e.errors());
        return false;
    }
    const bool temNota = !rsNotaFiscal.isEmpty();

    // Clears the lost-note and justification boxes so that no text remains from an earlier call on
    // the same dialog.
    for (QLineEdit* c : {txtDtExtravio, txtSerieNFExtraviada, txtSubSerieNFExtraviada, txtNumeracaoInicial,
                         txtNumeracaoFinal, txtDtPublicacao, txtNuOcorrencia, txtOutroMotivo})
        c->clear();
    cmbTipoDocumentoNFExtraviada->setCurrentIndex(-1);
    // A lost range being entered starts with every box blank and nothing chosen.
    if (extraviada && m_insercao) {
        for (QLineEdit* c : {txtDtEmissao, txtNotaSubstituta, txtSerie, txtSubSerie}) c->clear();
        cmbTipoDocumento->setCurrentIndex(-1);
        cmbJustificativa->setCurrentIndex(-1);
    } else if (!extraviada) {
        txtDtEmissao->setText(temNota ? dataColuna(rsNotaFiscal, "dtEmissaoNFSubstituta") : QString());
        txtNotaSubstituta->setText(temNota ? numeroColuna(rsNotaFiscal, "nuNotaFiscalSubstituta") : QString());
        txtSerie->setText(temNota ? textoColuna(rsNotaFiscal, "cdSerieNFSubstituta") : QString());
        txtSubSerie->setText(temNota ? textoColuna(rsNotaFiscal, "cdSubSerieNFSubstituta") : QString());
        escolherCodigo(cmbTipoDocumento, temNota ? rsNotaFiscal.value(QStringLiteral("cdTipoDocumentoNotaSubstituta"))
                                                 : QVariant());
        escolherCodigo(cmbJustificativa, temNota ? rsNotaFiscal.value(QStringLiteral("sqMotivo")) : QVariant());
        if (!m_insercao && temNota) txtOutroMotivo->setText(textoColuna(rsNotaFiscal, "dsOutroMotivo"));
    } else if (temNota) {
        fraNotaExtraviada->setEnabled(false);
        txtNumeracaoFinal->setEnabled(false);
        txtDtExtravio->setText(dataColuna(rsNotaFiscal, "dtEmissaoNFiscalEmit"));
        txtSerieNFExtraviada->setText(textoColuna(rsNotaFiscal, "cdSerieNFiscalEmit"));
        txtSubSerieNFExtraviada->setText(textoColuna(rsNotaFiscal, "cdSubSerieNFiscalEmit"));
        txtNumeracaoInicial->setText(numeroColuna(rsNotaFiscal, "nuNotaFiscalEmit"));
        txtNumeracaoFinal->setText(txtNumeracaoInicial->text());
        txtDtPublicacao->setText(dataColuna(rsNotaFiscal, "dtPublicacao"));
        txtNuOcorrencia->setText(textoColuna(rsNotaFiscal, "nuOcorrenciaRoubo"));
        txtOutroMotivo->setText(textoColuna(rsNotaFiscal, "dsOutroMotivo"));
        escolherCodigo(cmbTipoDocumentoNFExtraviada, rsNotaFiscal.value(QStringLiteral("cdTipoDocumento")));
        escolherCodigo(cmbJustificativa, rsNotaFiscal.value(QStringLiteral("sqMotivo")));
    }
    return true;
}

void frmNotaExtraviadaCancelada::Exibir(ChamadorNotaExtraviadaCancelada& PFormChamador,
                                        const QString& PstSituacaoNotaFiscal, bool PstInsercao, qint64 PsqNotaFiscal,
                                        int PnuMes, int PnuAno, qint64 PnuServico) {
    if (!Carregar(PFormChamador, PstSituacaoNotaFiscal, PstInsercao, PsqNotaFiscal, PnuMes, PnuAno, PnuServico))
        return;
    Servicos::dialogos().executar(*this);
}

// ---- the controls ----------------------------------------------------------------------

void frmNotaExtraviadaCancelada::cmbJustificativa_Click() {
    // A motive chosen by the user clears the dependent boxes, while one set during loading keeps
    // them.
    if (!m_carregando) {
        txtDtPublicacao->clear();
        txtNuOcorrencia->clear();
        txtOutroMotivo->clear();
    }
    const QString texto = cmbJustificativa->currentText();
    // Shows or hides a label together with its box.
    auto mostrar = [](QWidget* a, QWidget* b, bool sim) {
        a->setVisible(sim);
        b->setVisible(sim);
    };
    // Motives are matched by their stored description. Robbery asks for a publication date and an
    // occurrence number, loss and accidents ask only for the date, and "Outros" enables the
    // description box.
    if (texto == QLatin1String("Roubo")) {
        mostrar(lblDtPublicacao, txtDtPublicacao, true);
        mostrar(lblNuOcorrencia, txtNuOcorrencia, true);
        mostrar(lbldsOutroMotivo, txtOutroMotivo, false);
    } else if (texto == QLatin1String("Perda") || texto == QLatin1String("Acidentes")) {
        mostrar(lblDtPublicacao, txtDtPublicacao, true);
        mostrar(lblNuOcorrencia, txtNuOcorrencia, false);
        mostrar(lbldsOutroMotivo, txtOutroMotivo, false);
    } else if (texto == QLatin1String("Outros")) {
        mostrar(lblDtPublicacao, txtDtPublicacao, false);
        mostrar(lblNuOcorrencia, txtNuOcorrencia, false);
        mostrar(lbldsOutroMotivo, txtOutroMotivo, true);
        txtOutroMotivo->setEnabled(true);
    } else {
        mostrar(lbldsOutroMotivo, txtOutroMotivo, true);
        txtOutroMotivo->setEnabled(false);
    }
}

void frmNotaExtraviadaCancelada::chkNotaSubstituta_Click() {
    // Ticking or unticking by the user clears the substitute data. During loading the stored
    // values are kept.
    if (!m_carregando) {
        for (QLineEdit* c : {txtDtEmissao, txtNotaSubstituta, txtSerie, txtSubSerie}) c->clear();
        cmbTipoDocumento->setCurrentIndex(-1);
    }
    const bool ligado = chkNotaSubstituta->isChecked();
    // The substitute boxes and the document list are enabled exactly while the box is ticked.
    for (QWidget* w : {static_cast<QWidget*>(txtDtEmissao), static_cast<QWidget*>(txtNotaSubstituta),
                       static_cast<QWidget*>(txtSerie), static_cast<QWidget*>(txtSubSerie),
                       static_cast<QWidget*>(cmbTipoDocumento)})
        w->setEnabled(ligado);
}

EntradaNotaExtraviadaCancelada frmNotaExtraviadaCancelada::entrada() const {
    EntradaNotaExtraviadaCancelada e;
    e.notaSubstituta = chkNotaSubstituta->isChecked();
    e.txtDtEmissao = txtDtEmissao->text();
    e.txtNotaSubstituta = txtNotaSubstituta->text();
    e.txtSerie = txtSerie->text();
    e.txtSubSerie = txtSubSerie->text();
    // Unchosen lists give code 0.
    e.tipoDocumento = codigoEscolhido(cmbTipoDocumento);
    e.txtDtExtravio = txtDtExtravio->text();
    e.txtSerieNFExtraviada = txtSerieNFExtraviada->text();
    e.txtSubSerieNFExtraviada = txtSubSerieNFExtraviada->text();
    e.tipoDocumentoNFExtraviada = codigoEscolhido(cmbTipoDocumentoNFExtraviada);
    e.txtNumeracaoInicial = txtNumeracaoInicial->text();
    e.txtNumeracaoFinal = txtNumeracaoFinal->text();
    // A stored number the box still shows as it was loaded (no key types
    // anything but digits, so a sign or a point there was never typed).
    if (!m_insercao && !rsNotaFiscal.isEmpty()) {
        const QVariant substituta = rsNotaFiscal.value(QStringLiteral("nuNotaFiscalSubstituta"));
        // When editing a cancelled note, an unchanged substitute number keeps its stored value
        // rather than the displayed text.
        if (m_situacao != SituacaoNota::Extraviada && !substituta.isNull() &&
            e.txtNotaSubstituta == numeroColuna(rsNotaFiscal, "nuNotaFiscalSubstituta"))
            e.notaSubstitutaGuardada = substituta;
        const QString numero = numeroColuna(rsNotaFiscal, "nuNotaFiscalEmit");
        // True only for an existing lost note whose two boxes both still show the loaded number.
        e.numeracaoGuardada = m_situacao == SituacaoNota::Extraviada && !numero.isEmpty() &&
                              e.txtNumeracaoInicial == numero && e.txtNumeracaoFinal == numero;
    }
    e.justificativa = codigoEscolhido(cmbJustificativa);
    e.textoJustificativa = cmbJustificativa->currentText();
    e.txtOutroMotivo = txtOutroMotivo->text();
    e.txtDtPublicacao = txtDtPublicacao->text();
    e.txtNuOcorrencia = txtNuOcorrencia->text();
    return e;
}

// ---- OK and Cancelar -------------------------------------------------------------------

void frmNotaExtraviadaCancelada::cmdOK_Click() {
    const EntradaNotaExtraviadaCancelada e = entrada();
    ModoNotaExtraviadaCancelada modo;
    modo.situacao = m_situacao;
    modo.insercao = m_insercao;
    modo.mes = m_mes;
    modo.ano = m_ano;
    // A note with a row passes its own mmRef and aaRef to the validation, alongside the month and
    // year that the dialog was opened with.
    if (!rsNotaFiscal.isEmpty()) {
        modo.mmRefNota = static_cast<int>(rsNotaFiscal.integer(QStringLiteral("mmRef")));
        modo.aaRefNota = static_cast<int>(rsNotaFiscal.integer(QStringLiteral("aaRef")));
    }
    // Refused input leaves the dialog open.
    if (!ValidarDadosNota(e, modo)) return;
    // A failure leaves the dialog open with what was typed.
    try {
        // Three paths: a new lost range goes to the caller and nothing is written here, an
        // existing lost note is saved, and a cancelled note is saved and its substitute handed
        // back.
        if (modo.extraviada() && m_insercao) {
            m_chamador->AtualizarNotaFiscalExtraviada(faixaDigitada(e));
        } else if (modo.extraviada()) {
            gravarDadosNotaExtraviada(banco(), m_sqNotaFiscal, e);
        } else {
            gravarDadosNotaCancelada(banco(), m_sqNotaFiscal, e, m_servico);
            if (e.notaSubstituta) {
                m_chamador->FstNotaSubstituta = true;
                // The substitute number is the stored value when it is unchanged. Otherwise it is
                // the typed text read as a note number, or 0 when it cannot be read.
                m_chamador->FnuNotaSubstituta =
                    !e.notaSubstitutaGuardada.isNull()
                        ? numeroGuardado(e.notaSubstitutaGuardada)
                        : static_cast<double>(numeroNota(e.txtNotaSubstituta).value_or(0));
                m_chamador->FdtEmissao = e.txtDtEmissao;
                m_chamador->FnuSerie = e.txtSerie;
                m_chamador->FnuSubSerie = e.txtSubSerie;
                m_chamador->FcdTipoDocumento = e.tipoDocumento;
            } else {
                m_chamador->FstNotaSubstituta = false;
            }
        }
    } catch (const DbError& erro) {
        ExibirErrosBanco(erro.errors());
        return;
    }
    // The dialog is accepted only after the write or the hand-off succeeds.
    accept();
}

void frmNotaExtraviadaCancelada::cmdCancelar_Click() {
    // The dialog is rejected first. A failed delete is still reported, but the dialog has already
    // closed.
    reject();
    // A cancelled note being inserted is deleted. Every other case asks the caller to undo its
    // operation, when a caller was set by Carregar.
    if (m_situacao == SituacaoNota::Cancelada && m_insercao) {
        try {
            excluirNotaCancelada(banco(), m_sqNotaFiscal);
        } catch (const DbError& erro) {
            ExibirErrosBanco(erro.errors());
        }
    } else if (m_chamador) {
        m_chamador->CancelarOperacao();
    }
}

}  // namespace kvo
