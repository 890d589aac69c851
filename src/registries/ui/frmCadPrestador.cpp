/*
 * Builds the service-provider registry window on JanelaCadastro. The window has person type, name,
 * CPF/CNPJ, a municipality combo filled from CodigoMunicipio::kLista, and an INM box. Only the
 * name and the two number boxes mark the record as edited. The overrides move Prestador rows into
 * the form and write them back through the Prestadores functions, with the provider key read from
 * the current record. The three static lookups forward to consultaPrestadorBanco(), so callers can
 * use them without a window.
 */
#include "registries/ui/frmCadPrestador.h"

#include "core/db/BancoDados.h"
#include "core/rules/CodigoMunicipio.h"
#include "core/rules/Documentos.h"
#include "core/rules/TiposPessoa.h"
#include "platform/Messages.h"
#include "registries/Prestadores.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kvo {

namespace {
constexpr TopicoAjuda kTopicoAjuda = TopicoAjuda::CadastroContadorPrestador;
}  // namespace

frmCadPrestador::frmCadPrestador(QWidget* parent)
    : JanelaCadastro({QStringLiteral("frmCadPrestador"), QStringLiteral("Cadastro de Prestador"),
                      QStringLiteral("prestador"), FecharComEdicao::Perguntar, kTopicoAjuda},
                     parent) {
    criarTipoPessoa();
    QWidget* dados = fraDadosCadastrais();
    auto* grade = new QGridLayout(dados);
    grade->setContentsMargins(0, 0, 0, 0);
    grade->addWidget(optTipoPessoa(0), 0, 0);
    grade->addWidget(optTipoPessoa(1), 0, 1);

    txtNomePrestador = new QLineEdit(fraNomeRazaoSocial());
    txtNomePrestador->setObjectName(QStringLiteral("txtNomePrestador"));
    txtNomePrestador->setMaxLength(100);
    txtNomePrestador->setMinimumWidth(420);
    (new QVBoxLayout(fraNomeRazaoSocial()))->addWidget(txtNomePrestador);
    grade->addWidget(fraNomeRazaoSocial(), 1, 0, 1, 2);

    txtCPFCNPJ = new QLineEdit(fraCPFCNPJ());
    txtCPFCNPJ->setObjectName(QStringLiteral("txtCPFCNPJ"));
    txtCPFCNPJ->setMaxLength(18);
    txtCPFCNPJ->setAlignment(Qt::AlignRight);
    (new QVBoxLayout(fraCPFCNPJ()))->addWidget(txtCPFCNPJ);
    grade->addWidget(fraCPFCNPJ(), 2, 0);

    auto* municipio = new QGroupBox(QStringLiteral("Município"), dados);
    municipio->setObjectName(QStringLiteral("fraMunicipio"));
    cmbMunicipioPrestador = new QComboBox(municipio);
    cmbMunicipioPrestador->setObjectName(QStringLiteral("cmbMunicipioPrestador"));
    // Items follow kLista's order, and campos() turns the selected index directly into
    // MunicipioPrestador, so the position in the list is the value saved.
    for (const ItemCodigo& m : CodigoMunicipio::kLista) cmbMunicipioPrestador->addItem(QString::fromUtf8(m.legenda));
    cmbMunicipioPrestador->setCurrentIndex(-1);
    (new QVBoxLayout(municipio))->addWidget(cmbMunicipioPrestador);
    grade->addWidget(municipio, 2, 1);
    // The municipality list takes half the row, so a town's name shows whole.
    grade->setColumnStretch(0, 1);
    grade->setColumnStretch(1, 1);

    fraINM = new QGroupBox(QStringLiteral("Inscrição Municipal/INM"), dados);
    fraINM->setObjectName(QStringLiteral("fraINM"));
    txtINM = new QLineEdit(fraINM);
    txtINM->setObjectName(QStringLiteral("txtINM"));
    txtINM->setMaxLength(14);
    txtINM->setAlignment(Qt::AlignRight);
    (new QVBoxLayout(fraINM))->addWidget(txtINM);
    grade->addWidget(fraINM, 3, 0);

    // The name and the two number boxes enter "CONFIRMACAO"; the person type
    // and the municipality do not.
    ligarEdicao(txtNomePrestador);
    ligarEdicao(txtCPFCNPJ);
    ligarEdicao(txtINM);
    aceitarSoDigitos(txtCPFCNPJ);
    aceitarSoDigitos(txtINM);
    // The mask follows the person type selected at the moment of typing: CPF for a natural person,
    // CNPJ otherwise.
    mascarar(txtCPFCNPJ, [this](const QString& texto) {
        return FormatarDocumento(QVariant(texto), pessoaFisica() ? QStringLiteral("CPF") : QStringLiteral("CNPJ"));
    }, 14);
    // The INM mask keeps at most 11 digits.
    mascarar(txtINM, [](const QString& texto) { return FormatarDocumento(QVariant(texto), QStringLiteral("INM")); }, 11);

    Carregar();
}

QString frmCadPrestador::sqlRegistros() const {
    // The table in its own order: a new provider comes last.
    return QStringLiteral("SELECT * FROM Prestador ORDER BY rowid");
}

// The CPF/CNPJ and the INM are the controls that identify a provider.
QList<QWidget*> frmCadPrestador::controlesChave() const { return {txtCPFCNPJ, txtINM}; }

void frmCadPrestador::preencherCampos(const Recordset& rs) {
    selecionarTipoPessoa(rs.text(QStringLiteral("stTipoPessoa")) == TipoPessoa::Fisica ? 0 : 1);
    const qint64 base = rs.integer(QStringLiteral("nuCNPJCPFBasePrestador"));
    const qint64 filial = rs.integer(QStringLiteral("nuCNPJCPFFilialPrestador"));
    const qint64 digito = rs.integer(QStringLiteral("nuCNPJCPFDigitoPrestador"));
    txtCPFCNPJ->setText(FormatarCPFCNPJ(base, int(filial), int(digito)));
    txtNomePrestador->setText(rs.text(QStringLiteral("dsRazaoSocialPrestador")));
    const qint64 inmBase = rs.integer(QStringLiteral("nuINMBasePrestador"));
    // A stored INM base of 0 leaves the box empty instead of showing a formatted zero.
    if (inmBase == 0)
        txtINM->clear();
    else
        txtINM->setText(FormatarINM(inmBase, int(rs.integer(QStringLiteral("nuINMFilialPrestador"))),
                                    int(rs.integer(QStringLiteral("nuINMDigitoPrestador")))));
    // Only two positions are used here: index 0 when the stored municipality equals
    // CodigoMunicipio::Orvalina, index 1 for any other text.
    cmbMunicipioPrestador->setCurrentIndex(
        rs.text(QStringLiteral("dsMunicipioPrestador")) == CodigoMunicipio::Orvalina ? 0 : 1);
}

CamposPrestador frmCadPrestador::campos() const {
    CamposPrestador c;
    c.pessoaFisica = pessoaFisica();
    c.tipoPessoaEscolhido = tipoPessoaEscolhido();
    c.nome = txtNomePrestador->text();
    c.cpfcnpj = txtCPFCNPJ->text();
    c.inm = txtINM->text();
    c.municipio = static_cast<MunicipioPrestador>(cmbMunicipioPrestador->currentIndex());
    return c;
}

bool frmCadPrestador::ValidarCadastro() {
    // inserindo() is passed so validation can treat a new provider differently from an edit.
    const QString recusa = validarPrestador(campos(), inserindo());
    if (recusa.isEmpty()) return true;
    msgBox(recusa, Icone::Exclamacao);
    return false;
}

QVariantMap frmCadPrestador::gravarNovoRegistro() { return inserirPrestador(banco(), campos()); }

void frmCadPrestador::gravarRegistroAtual(const Recordset& rs) { alterarPrestador(banco(), chavePrestador(rs), campos()); }

bool frmCadPrestador::excluirRegistroAtual(const Recordset& rs) {
    // A provider is deleted without any dependency check, and the deletion is always reported as
    // done.
    excluirPrestador(banco(), chavePrestador(rs));
    return true;
}

// Each lookup builds its answer through consultaPrestadorBanco() and needs no instance of the
// window.
bool frmCadPrestador::RetornaDadosPrestador(Recordset& Prcs, qint64 base, int filial, int digito) {
    return consultaPrestadorBanco().RetornaDadosPrestador(Prcs, base, filial, digito);
}

bool frmCadPrestador::ExistePrestador(const QString& tipo, const QString& numero, const QString& inm) {
    return consultaPrestadorBanco().ExistePrestador(tipo, numero, inm);
}

bool frmCadPrestador::ExistePrestadorMunicipio(const QString& tipo, const QString& numero, const QString& municipio) {
    return consultaPrestadorBanco().ExistePrestadorMunicipio(tipo, numero, municipio);
}

}  // namespace kvo
