/*
 * Collects the provider data that a withholding receipt prints, then hands it to whoever draws the
 * receipt. Carregar reads the provider's document from the current notes row and enables the
 * withholding kinds that the table and service type allow. It locks the name and registry number
 * when the provider registry knows the provider, and fills the works data for construction. The
 * radio buttons go through escolherTipo, which enables the matching deduction frame and clears the
 * amounts that no longer apply. OK validates the entry, reads the three amounts and builds
 * ParametrosReciboRetencao. It passes them to the report window, or to the emitter installed with
 * definirEmissao, and only then accepts the dialog.
 */
#include "documents/ui/frmEnderecoPrestadorServico.h"

#include "core/rules/ValorMonetario.h"
#include "core/rules/TipoServicoPrestado.h"
#include "core/rules/TiposGuiaRecibo.h"
#include "core/sessao/Ajuda.h"
#include "core/db/BancoDados.h"
#include "core/db/ErrosBanco.h"
#include "core/edit/ui/FiltrosTeclas.h"
#include "core/rules/ConsultaPrestador.h"
#include "core/rules/Documentos.h"
#include "core/ui/BotoesDialogo.h"
#include "core/ui/TeclaAjuda.h"
#include "platform/DbError.h"
#include "platform/Messages.h"
#include "platform/Money.h"
#include "platform/Protegido.h"
#include "platform/Services.h"
#include "reports/ui/frmRelatorios.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kvo {

namespace {

constexpr TopicoAjuda kTopicoAjuda = TopicoAjuda::ReciboRetencao;
// The display pattern that eventFilter uses to rewrite a readable amount when its box loses focus.
const QString kPadraoValor = QStringLiteral("#,###,##0.#0");

// The report window draws the receipt and shows its preview.
class EmissaoRelatorios : public EmissaoReciboRetencao {
public:
    // Forwards each field of the parameter block, in order, to the report window's single-document
    // receipt, which also gets the row position.
    void MontarSQLRelatorioRecebidoRetencao(Recordset& notas, int posicao, const ParametrosReciboRetencao& p) override {
        frmRelatorios::MontarSQLRelatorioRecebidoRetencao(
            notas, posicao, p.PstrNmRazaoSocialPrestador, p.PlngINMBasePrestador, p.PintINMFilialPrestador,
            p.PintINMDigitoPrestador, p.PstrNmTabela, p.PstrTpDeducao, p.PstrDescObra, p.PstrEnderecoObra,
            p.PdblMaterial, p.PdblSubEmpreitada, p.PdblProducao);
    }
    // The grouped receipt passes the same fields as the single-document one, but no position.
    void MontarSQLRelatorioRecebidoRetencaoAgrupado(Recordset& notas, const ParametrosReciboRetencao& p) override {
        frmRelatorios::MontarSQLRelatorioRecebidoRetencaoAgrupado(
            notas, p.PstrNmRazaoSocialPrestador, p.PlngINMBasePrestador, p.PintINMFilialPrestador,
            p.PintINMDigitoPrestador, p.PstrNmTabela, p.PstrTpDeducao, p.PstrDescObra, p.PstrEnderecoObra,
            p.PdblMaterial, p.PdblSubEmpreitada, p.PdblProducao);
    }
};

// The emitter set by definirEmissao. It is not owned, and while it is null the report window draws
// the receipt.
EmissaoReciboRetencao* gEmissao = nullptr;

// Chooses the emitter at each call, so a change made with definirEmissao takes effect on the next
// OK. The report-window emitter is a function-local static, built on first use.
EmissaoReciboRetencao& emissao() {
    static EmissaoRelatorios relatorios;
    return gEmissao ? *gEmissao : relatorios;
}

// A right-aligned, fixed-width amount box that takes only decimal keys. Its text is still checked
// as an amount on focus out and again on OK.
QLineEdit* caixaValor(QWidget* pai, const char* nome) {
    auto* c = new QLineEdit(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    c->setFixedWidth(120);
    aceitarDecimal(c);
    return c;
}

// A short multi-line box in which Tab moves focus instead of inserting a tab character, so the
// dialog's keyboard order keeps working.
QPlainTextEdit* caixaLinhas(QWidget* pai, const char* nome) {
    auto* c = new QPlainTextEdit(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setFixedHeight(48);
    c->setTabChangesFocus(true);
    return c;
}

// A null column gives an empty text rather than the text of a null variant.
QString textoColuna(const Recordset& rs, const char* coluna) {
    const QVariant v = rs.value(QString::fromLatin1(coluna));
    return v.isNull() ? QString() : v.toString();
}

// True only for a non-empty text made of digits. For example "00123" gives true, while "" and
// "12-3" give false, so an empty combo entry is never formatted as a number.
bool soDigitos(const QString& t) {
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (!c.isDigit()) return false;
    return true;
}

}  // namespace

// Installs the receipt emitter for every later dialog, since gEmissao is shared. Passing nullptr
// restores the report window.
void frmEnderecoPrestadorServico::definirEmissao(EmissaoReciboRetencao* e) { gEmissao = e; }

frmEnderecoPrestadorServico::frmEnderecoPrestadorServico(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmEnderecoPrestadorServico"));
    setWindowTitle(QStringLiteral("Dados do Prestador de Serviço"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // All widgets and connections exist before any caller can run Carregar.
    montar();
}

void frmEnderecoPrestadorServico::montar() {
    auto* principal = new QVBoxLayout(this);
    // The dialog takes the size its layout needs and cannot be resized, so frames that are only
    // enabled or disabled never change its size.
    principal->setSizeConstraint(QLayout::SetFixedSize);

    auto* linhaDoc = new QHBoxLayout;
    lblTextoCNPJCPFPrestador = new QLabel(this);
    lblTextoCNPJCPFPrestador->setObjectName(QStringLiteral("lblTextoCNPJCPFPrestador"));
    lblCPFCNPJPrestador = new QLabel(this);
    lblCPFCNPJPrestador->setObjectName(QStringLiteral("lblCPFCNPJPrestador"));
    for (QLabel* l : {lblTextoCNPJCPFPrestador, lblCPFCNPJPrestador}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        linhaDoc->addWidget(l);
    }
    linhaDoc->addStretch(1);
    principal->addLayout(linhaDoc);

    auto* linhaNome = new QHBoxLayout;
    auto* fraNome = new QGroupBox(QStringLiteral("Razão Social "), this);
    auto* ln = new QHBoxLayout(fraNome);
    txtNmRazaoSocial = new QLineEdit(fraNome);
    txtNmRazaoSocial->setObjectName(QStringLiteral("txtNmRazaoSocial"));
    txtNmRazaoSocial->setMaxLength(100);
    txtNmRazaoSocial->setMinimumWidth(330);
    ln->addWidget(txtNmRazaoSocial);
    auto* fraINM = new QGroupBox(QStringLiteral("Inscrição Municipal/INM"), this);
    auto* li = new QGridLayout(fraINM);
    txtINM = new QLineEdit(fraINM);
    txtINM->setObjectName(QStringLiteral("txtINM"));
    txtINM->setMaxLength(14);
    txtINM->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtINM->setFixedWidth(130);
    cmbINM = new QComboBox(fraINM);
    cmbINM->setObjectName(QStringLiteral("cmbINM"));
    cmbINM->setEditable(true);
    cmbINM->setFixedWidth(130);
    li->addWidget(txtINM, 0, 0);
    li->addWidget(cmbINM, 0, 0);  // over the box, shown only for several numbers
    linhaNome->addWidget(fraNome);
    linhaNome->addWidget(fraINM);
    principal->addLayout(linhaNome);

    auto* fraTipo = new QGroupBox(this);
    auto* lt = new QHBoxLayout(fraTipo);
    optSemDeducao = new QRadioButton(QStringLiteral("Retenção em Geral"), fraTipo);
    optSemDeducao->setObjectName(QStringLiteral("optSemDeducao"));
    optDeducaoPP = new QRadioButton(QStringLiteral("Serviços de Publicidade"), fraTipo);
    optDeducaoPP->setObjectName(QStringLiteral("optDeducaoPP"));
    optDeducaoCC = new QRadioButton(QStringLiteral("Serviços de Construção Civil"), fraTipo);
    optDeducaoCC->setObjectName(QStringLiteral("optDeducaoCC"));
    for (QRadioButton* o : {optSemDeducao, optDeducaoPP, optDeducaoCC}) lt->addWidget(o);
    principal->addWidget(fraTipo);

    fraDeducaoPP = new QGroupBox(this);
    fraDeducaoPP->setObjectName(QStringLiteral("fraDeducaoPP"));
    auto* lp = new QHBoxLayout(fraDeducaoPP);
    txtProducao = caixaValor(fraDeducaoPP, "txtProducao");
    lp->addWidget(new QLabel(QStringLiteral("Produção"), fraDeducaoPP));
    lp->addWidget(txtProducao);
    lp->addStretch(1);
    principal->addWidget(fraDeducaoPP);

    fraDeducaoCC = new QGroupBox(this);
    fraDeducaoCC->setObjectName(QStringLiteral("fraDeducaoCC"));
    auto* lc = new QGridLayout(fraDeducaoCC);
    txtDescObra = caixaLinhas(fraDeducaoCC, "txtDescObra");
    txtEnderecoObra = caixaLinhas(fraDeducaoCC, "txtEnderecoObra");
    txtMaterial = caixaValor(fraDeducaoCC, "txtMaterial");
    txtSubEmpreitada = caixaValor(fraDeducaoCC, "txtSubEmpreitada");
    lc->addWidget(new QLabel(QStringLiteral("Descrição da obra:"), fraDeducaoCC), 0, 0);
    lc->addWidget(txtDescObra, 0, 1, 1, 3);
    lc->addWidget(new QLabel(QStringLiteral("Endereço da obra:"), fraDeducaoCC), 1, 0);
    lc->addWidget(txtEnderecoObra, 1, 1, 1, 3);
    lc->addWidget(new QLabel(QStringLiteral("Materiais:"), fraDeducaoCC), 2, 0);
    lc->addWidget(txtMaterial, 2, 1);
    lc->addWidget(new QLabel(QStringLiteral("Sub-Empreitadas:"), fraDeducaoCC), 2, 2);
    lc->addWidget(txtSubEmpreitada, 2, 3);
    principal->addWidget(fraDeducaoCC);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    cmdOk = botaoDialogo(this, botoes, "cmdOk", QStringLiteral("Visualizar Impressão"),
                         QStringLiteral("Apresenta o recibo de retenção com os dados informados"));
    cmdCancelar = botaoDialogo(this, botoes, "cmdCancelar", QStringLiteral("Cancelar"),
                               QStringLiteral("Fecha a tela de Dados do Prestador de Serviço e não emite o recibo de "
                                              "retenção."));
    cmdAjuda =
        botaoDialogo(this, botoes, "cmdAjuda", QStringLiteral("Ajuda"), QStringLiteral("Abre o arquivo de Ajuda"));
    principal->addLayout(botoes);

    // The registry box is shown with the INM document mask and accepts only digit keys. Text set
    // by code, as cmbINM_Change and Carregar do, is not limited by the keys.
    mascarar(
        txtINM, [](const QString& t) { return FormatarDocumento(QVariant(t), QStringLiteral("INM")); }, 11);
    aceitarSoDigitos(txtINM);
    // Only the three amount boxes pass through eventFilter, where a readable amount is reformatted
    // on focus out.
    for (QLineEdit* c : {txtMaterial, txtSubEmpreitada, txtProducao}) c->installEventFilter(this);

    // toggled fires for the button turned off as well as for the one turned on. Only the "on" side
    // acts, so each change of kind runs escolherTipo once.
    connect(optSemDeducao, &QRadioButton::toggled, this, [this](bool sim) {
        if (sim) executarProtegido([this] { escolherTipo(TipoDeducaoRecibo::Geral); });
    });
    connect(optDeducaoCC, &QRadioButton::toggled, this, [this](bool sim) {
        if (sim) executarProtegido([this] { escolherTipo(TipoDeducaoRecibo::Construcao); });
    });
    connect(optDeducaoPP, &QRadioButton::toggled, this, [this](bool sim) {
        if (sim) executarProtegido([this] { escolherTipo(TipoDeducaoRecibo::Publicidade); });
    });
    // Picking or typing in the list copies the entry into txtINM, which is the only box that OK
    // reads.
    connect(cmbINM, &QComboBox::currentTextChanged, this, [this] { executarProtegido([this] { cmbINM_Change(); }); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { executarProtegido([this] { cmdOk_Click(); }); });
    // Cancel closes without emitting anything, because emission happens only inside cmdOk_Click.
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    definirTopicoAjuda(cmdAjuda, kTopicoAjuda);
    connect(cmdAjuda, &QPushButton::clicked, this, [] { executarProtegido([] { ExibirAjuda(kTopicoAjuda); }); });
}

// Focus-out reformatting: for example a readable "1500,5" might come back through kPadraoValor
// with grouping and two decimals. The event is then passed to QDialog, so it is never consumed
// here.
bool frmEnderecoPrestadorServico::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::FocusOut) {
        if (auto* c = qobject_cast<QLineEdit*>(objeto)) {
            // An amount that cannot be read keeps its text: the print refuses it.
            if (const auto v = valor_monetario::lerTexto(c->text())) c->setText(formatarNumero(*v, kPadraoValor));
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// ---- filling ---------------------------------------------------------------------------

bool frmEnderecoPrestadorServico::Carregar(Recordset& PrcsNotas, int PlngPosicao, const QString& PstrNmTabela,
                                           const QString& PstrStTipoServico) {
    // Keeps the recordset pointer, position and table for cmdOk_Click. The recordset must outlive
    // the dialog, which holds only a pointer to it.
    m_notas = &PrcsNotas;
    m_posicao = PlngPosicao;
    m_tabela = PstrNmTabela;
    m_pessoaFisica = false;
    // Any database failure during the fill is reported in the catch below, and the caller then
    // does not show the dialog.
    try {
        const DocumentoPrestador doc = documentoPrestador(PrcsNotas, PstrNmTabela);
        const TiposRetencao tipos = tiposRetencao(PstrNmTabela, PstrStTipoServico);
        optSemDeducao->setEnabled(tipos.geral);
        optDeducaoPP->setEnabled(tipos.publicidade);
        optDeducaoCC->setEnabled(tipos.construcao);
        // The kind suggested by tiposRetencao picks its button. Any value other than Construcao or
        // Publicidade falls back to general withholding.
        QRadioButton* escolhido = tipos.escolhido == TipoDeducaoRecibo::Construcao    ? optDeducaoCC
                                  : tipos.escolhido == TipoDeducaoRecibo::Publicidade ? optDeducaoPP
                                                                                      : optSemDeducao;
        // Checking a button that is already checked emits no toggled signal, so escolherTipo is
        // called directly in that case. Otherwise setChecked triggers it through the connection.
        if (escolhido->isChecked()) escolherTipo(tipos.escolhido);
        else escolhido->setChecked(true);
        // For construction on a table with sub-contracting, the works description and address come
        // from the service record and become read-only. They are disabled even when no service row
        // is found, which leaves them empty.
        if (tabelaSubEmpreitada(PstrNmTabela) && PstrStTipoServico == TipoServicoPrestado::ConstrucaoCivil) {
            const Recordset servico = banco().query(
                QStringLiteral("SELECT * FROM ServicoPrestado WHERE sqServico = ?"), {doc.sqServico});
            if (!servico.isEmpty()) {
                txtDescObra->setPlainText(textoColuna(servico, "dsServico"));
                txtEnderecoObra->setPlainText(enderecoObra(servico));
            }
            txtDescObra->setEnabled(false);
            txtEnderecoObra->setEnabled(false);
        }

        // m_pessoaFisica records whether the document is a CPF, and the label text follows that
        // choice.
        if (doc.pessoaFisica()) {
            lblTextoCNPJCPFPrestador->setText(QStringLiteral("CPF do Prestador:"));
            m_pessoaFisica = true;
        } else {
            lblTextoCNPJCPFPrestador->setText(QStringLiteral("CNPJ do Prestador:"));
        }
        lblCPFCNPJPrestador->setText(FormatarCPFCNPJ(doc.base, doc.filial, doc.digito));

        Recordset prestador;
        // A provider known to the registry has its name and registry number locked. A provider
        // without a registry row keeps both boxes editable, and the list stays hidden.
        if (consultaPrestador().RetornaDadosPrestador(prestador, doc.base, doc.filial, doc.digito)) {
            txtNmRazaoSocial->setEnabled(false);
            txtINM->setEnabled(false);
            prestador.moveFirst();
            txtNmRazaoSocial->setText(textoColuna(prestador, "dsRazaoSocialPrestador"));
            // Builds the registry number of the registry row that is current when the lambda is
            // called, so the loop below gets one number per row.
            auto numero = [&] {
                return inmPrestador(prestador.integer(QStringLiteral("nuINMBasePrestador")),
                                    static_cast<int>(prestador.integer(QStringLiteral("nuINMFilialPrestador"))),
                                    static_cast<int>(prestador.integer(QStringLiteral("nuINMDigitoPrestador"))));
            };
            // A single registry row fills the text box directly. With several rows the editable
            // list is shown over the box, with nothing chosen, and raised above it so it receives
            // clicks.
            if (prestador.recordCount() == 1) {
                txtINM->setText(numero());
                cmbINM->hide();
                cmbINM->setEnabled(false);
            } else {
                cmbINM->clear();
                for (prestador.moveFirst(); !prestador.eof(); prestador.moveNext()) cmbINM->addItem(numero());
                cmbINM->setCurrentIndex(-1);
                cmbINM->show();
                cmbINM->setEnabled(true);
                cmbINM->raise();
            }
        } else {
            cmbINM->hide();
            cmbINM->setEnabled(false);
        }
    } catch (const DbError& e) {
        ExibirErrosBanco(e.errors());
        return false;
    }
    return true;
}

void frmEnderecoPrestadorServico::Exibir(Recordset& PrcsNotas, int PlngPosicao, const QString& PstrNmTabela,
                                         const QString& PstrStTipoServico) {
    // The modal run starts only after a successful fill.
    if (!Carregar(PrcsNotas, PlngPosicao, PstrNmTabela, PstrStTipoServico)) return;
    Servicos::dialogos().executar(*this);
}

void abrirEnderecoPrestadorNaJanela(Recordset& PrcsNotas, int PlngPosicao, const QString& PstrNmTabela,
                                    const QString& PstrStTipoServico) {
    // The owner is the modal window in front (for example the deduction map), or else the active
    // window, or no owner at all when neither exists.
    QWidget* dono = QApplication::activeModalWidget();
    if (!dono) dono = QApplication::activeWindow();
    frmEnderecoPrestadorServico dialogo(dono);
    dialogo.Exibir(PrcsNotas, PlngPosicao, PstrNmTabela, PstrStTipoServico);
}

// ---- the controls ----------------------------------------------------------------------

void frmEnderecoPrestadorServico::escolherTipo(const QString& tipo) {
    // Stores the kind that cmdOk_Click sends as PstrTpDeducao.
    m_tipoDeducao = tipo;
    // General withholding disables both deduction frames and clears all three amounts. The works
    // description and address are kept.
    if (tipo == TipoDeducaoRecibo::Geral) {
        fraDeducaoCC->setEnabled(false);
        fraDeducaoPP->setEnabled(false);
        for (QLineEdit* c : {txtProducao, txtSubEmpreitada, txtMaterial}) c->clear();
    } else if (tipo == TipoDeducaoRecibo::Construcao) {
        fraDeducaoCC->setEnabled(true);
        fraDeducaoPP->setEnabled(false);
        txtProducao->clear();
    } else {
        fraDeducaoPP->setEnabled(true);
        fraDeducaoCC->setEnabled(false);
        txtSubEmpreitada->clear();
        txtMaterial->clear();
    }
}

void frmEnderecoPrestadorServico::cmbINM_Change() {
    // A hidden, disabled list (a single registry row or an unknown provider) must not overwrite
    // txtINM.
    if (!cmbINM->isEnabled()) return;
    // A number typed into the list is formatted as the box formats it;
    // anything else goes as typed, for the check to refuse.
    const QString texto = cmbINM->currentText().trimmed();
    const QString digitos = RetirarMascara(QVariant(texto));
    // For example "123.456-7" loses its mask to give "1234567", which is formatted as an INM. A
    // text such as "abc" is copied unchanged so that ValidarDadosPrestador refuses it.
    txtINM->setText(soDigitos(digitos) && digitos.size() <= 11
                        ? FormatarDocumento(QVariant(digitos), QStringLiteral("INM"))
                        : texto);
}

void frmEnderecoPrestadorServico::cmdOk_Click() {
    // Nothing happens before Carregar has given the dialog its documents.
    if (!m_notas) return;
    // The typed registry number is split into base, branch and check digit for the receipt
    // parameters.
    const InmDigitado inm = dividirInm(txtINM->text());
    EntradaPrestador e;
    e.txtNmRazaoSocial = txtNmRazaoSocial->text();
    e.txtINM = txtINM->text();
    e.tipoDeducao = m_tipoDeducao;
    e.txtDescObra = txtDescObra->toPlainText();
    e.txtEnderecoObra = txtEnderecoObra->toPlainText();
    const DocumentoPrestador doc = documentoPrestador(*m_notas, m_tabela);
    // ValidarDadosPrestador checks the entry against the document of the current row. When it
    // returns false the dialog stays open, on the assumption that it has already told the user
    // why.
    if (!ValidarDadosPrestador(e, doc)) return;

    ParametrosReciboRetencao p;
    const struct {
        QLineEdit* caixa;
        const char* nome;
        double* destino;
    } valores[] = {{txtMaterial, "Materiais", &p.PdblMaterial},
                   {txtSubEmpreitada, "Sub-Empreitadas", &p.PdblSubEmpreitada},
                   {txtProducao, "Produção", &p.PdblProducao}};
    // Each amount is stored before it is checked. The first unreadable one names its field and
    // stops, before any receipt is drawn and with the dialog still open.
    for (const auto& v : valores) {
        const auto lido = valor_monetario::lerTexto(v.caixa->text());
        *v.destino = lido.value_or(0.0);
        if (!lido) {
            msgBox(QStringLiteral("Formato de número incorreto no campo ") + QString::fromUtf8(v.nome) +
                       QStringLiteral("."),
                   Icone::Exclamacao);
            return;
        }
    }
    p.PstrNmRazaoSocialPrestador = txtNmRazaoSocial->text();
    p.PlngINMBasePrestador = inm.base;
    p.PintINMFilialPrestador = inm.filial;
    p.PintINMDigitoPrestador = inm.digito;
    p.PstrNmTabela = m_tabela;
    p.PstrTpDeducao = m_tipoDeducao;
    p.PstrDescObra = txtDescObra->toPlainText();
    p.PstrEnderecoObra = txtEnderecoObra->toPlainText();
    // Position -1 means a grouped receipt over the documents in the recordset. Any other value
    // draws the receipt of the document at that position.
    if (m_posicao == -1) {
        emissao().MontarSQLRelatorioRecebidoRetencaoAgrupado(*m_notas, p);
    } else {
        emissao().MontarSQLRelatorioRecebidoRetencao(*m_notas, m_posicao, p);
    }
    // The dialog closes only after the emitter has been called.
    accept();
}

}  // namespace kvo
