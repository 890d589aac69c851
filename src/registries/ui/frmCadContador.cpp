/*
 * Builds the accountant registry window on JanelaCadastro. The constructor lays out the person
 * type, name, CPF/CNPJ, CRC number and state, and address frames. It then wires edit tracking,
 * digit filters and masks before calling Carregar. The overrides give the base its query, its key
 * controls (CRC and CRC state), the combo filling, the copy from a record into the form, the
 * validation, and the insert, update and delete calls of the Contadores functions. campos()
 * gathers the whole form into one CamposContador, which both validation and the writes read.
 */
#include "registries/ui/frmCadContador.h"

#include "core/db/BancoDados.h"
#include "core/rules/Documentos.h"
#include "core/rules/TiposPessoa.h"
#include "platform/Messages.h"
#include "registries/Contadores.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kvo {

namespace {
// This is the same help topic frmCadPrestador uses.
constexpr TopicoAjuda kTopicoAjuda = TopicoAjuda::CadastroContadorPrestador;

QString mascara(const QString& texto, const char* tipo) {
    // Wraps the text in a QVariant and the type name in a Latin-1 QString for FormatarDocumento.
    // It serves both the typing masks and the filling from a record.
    return FormatarDocumento(QVariant(texto), QString::fromLatin1(tipo));
}
}  // namespace

QLineEdit* frmCadContador::caixa(const char* nome, int maximo, QWidget* pai) {
    auto* c = new QLineEdit(pai);
    c->setObjectName(QString::fromLatin1(nome));
    // The length limit counts the shown text. For the masked boxes it is larger than the digit
    // count given to mascarar: CRC 13 against 10, CEP 10 against 8, CPF/CNPJ 18 against 14.
    c->setMaxLength(maximo);
    // Every text box of the accountant enters "CONFIRMACAO" when edited.
    ligarEdicao(c);
    return c;
}

frmCadContador::frmCadContador(QWidget* parent)
    : JanelaCadastro({QStringLiteral("frmCadContador"), QStringLiteral("Cadastro de Contador"),
                      QStringLiteral("contador"), FecharComEdicao::Perguntar, kTopicoAjuda},
                     parent) {
    criarTipoPessoa();
    QWidget* dados = fraDadosCadastrais();
    auto* grade = new QGridLayout(dados);
    grade->setContentsMargins(0, 0, 0, 0);
    grade->addWidget(optTipoPessoa(0), 0, 0);
    grade->addWidget(optTipoPessoa(1), 0, 1);

    txtNomeContador = caixa("txtNomeContador", 100, fraNomeRazaoSocial());
    txtNomeContador->setMinimumWidth(420);
    (new QVBoxLayout(fraNomeRazaoSocial()))->addWidget(txtNomeContador);
    grade->addWidget(fraNomeRazaoSocial(), 1, 0, 1, 2);

    txtCPFCNPJ = caixa("txtCPFCNPJ", 18, fraCPFCNPJ());
    txtCPFCNPJ->setAlignment(Qt::AlignRight);
    (new QVBoxLayout(fraCPFCNPJ()))->addWidget(txtCPFCNPJ);
    grade->addWidget(fraCPFCNPJ(), 2, 0);

    // The CRC number and its state share one row (label, box, label, combo), beside the CPF/CNPJ
    // frame in row 2 of the outer grid.
    auto* fraCRC = new QGroupBox(QStringLiteral("CRC"), dados);
    fraCRC->setObjectName(QStringLiteral("fraCRC"));
    auto* gradeCRC = new QGridLayout(fraCRC);
    txtCRC = caixa("txtCRC", 13, fraCRC);
    txtCRC->setAlignment(Qt::AlignRight);
    cmbUFCRC = new QComboBox(fraCRC);
    cmbUFCRC->setObjectName(QStringLiteral("cmbUFCRC"));
    gradeCRC->addWidget(new QLabel(QStringLiteral("Número:"), fraCRC), 0, 0);
    gradeCRC->addWidget(txtCRC, 0, 1);
    gradeCRC->addWidget(new QLabel(QStringLiteral("UF:"), fraCRC), 0, 2);
    gradeCRC->addWidget(cmbUFCRC, 0, 3);
    grade->addWidget(fraCRC, 2, 1);

    auto* fraEndereco = new QGroupBox(QStringLiteral("Endereço"), dados);
    fraEndereco->setObjectName(QStringLiteral("fraEndereco"));
    auto* end = new QGridLayout(fraEndereco);
    // Every address label is parented to the address frame, so it is destroyed with it.
    auto rotulo = [fraEndereco](const QString& t) { return new QLabel(t, fraEndereco); };
    txtEndereco = caixa("txtEndereco", 50, fraEndereco);
    txtNumero = caixa("txtNumero", 9, fraEndereco);
    txtComplemento = caixa("txtComplemento", 50, fraEndereco);
    txtEdificio = caixa("txtEdificio", 28, fraEndereco);
    txtCEP = caixa("txtCEP", 10, fraEndereco);
    txtBairro = caixa("txtBairro", 30, fraEndereco);
    txtMunicipio = caixa("txtMunicipio", 30, fraEndereco);
    cmbUF = new QComboBox(fraEndereco);
    cmbUF->setObjectName(QStringLiteral("cmbUF"));
    txtTelefone = caixa("txtTelefone", 11, fraEndereco);
    txtFax = caixa("txtFax", 11, fraEndereco);
    txtEmail = caixa("txtEmail", 50, fraEndereco);
    // Labels sit on even grid rows with their fields on the row below, across four columns. The
    // street spans three columns beside the number.
    end->addWidget(rotulo(QStringLiteral("Rua,Avenida, Praça...")), 0, 0, 1, 3);
    end->addWidget(rotulo(QStringLiteral("Número")), 0, 3);
    end->addWidget(txtEndereco, 1, 0, 1, 3);
    end->addWidget(txtNumero, 1, 3);
    end->addWidget(rotulo(QStringLiteral("Complemento")), 2, 0, 1, 2);
    end->addWidget(rotulo(QStringLiteral("Edifício")), 2, 2, 1, 2);
    end->addWidget(txtComplemento, 3, 0, 1, 2);
    end->addWidget(txtEdificio, 3, 2, 1, 2);
    end->addWidget(rotulo(QStringLiteral("CEP:")), 4, 0);
    end->addWidget(rotulo(QStringLiteral("Bairro")), 4, 1);
    end->addWidget(rotulo(QStringLiteral("Município")), 4, 2);
    end->addWidget(rotulo(QStringLiteral("UF:")), 4, 3);
    end->addWidget(txtCEP, 5, 0);
    end->addWidget(txtBairro, 5, 1);
    end->addWidget(txtMunicipio, 5, 2);
    end->addWidget(cmbUF, 5, 3);
    end->addWidget(rotulo(QStringLiteral("Telefone")), 6, 0);
    end->addWidget(rotulo(QStringLiteral("Fax")), 6, 1);
    end->addWidget(rotulo(QStringLiteral("E-mail")), 6, 2, 1, 2);
    end->addWidget(txtTelefone, 7, 0);
    end->addWidget(txtFax, 7, 1);
    end->addWidget(txtEmail, 7, 2, 1, 2);
    grade->addWidget(fraEndereco, 3, 0, 1, 2);

    // The two combo boxes are tied to edit tracking here, because caixa ties only the line edits.
    ligarEdicao(cmbUF);
    ligarEdicao(cmbUFCRC);
    // Only the five numeric boxes filter out non-digits; name, address and e-mail take any text.
    for (QLineEdit* c : {txtCPFCNPJ, txtCRC, txtCEP, txtTelefone, txtFax}) aceitarSoDigitos(c);
    // The CRC mask takes 10 digits, the 8 plus 2 that preencherCampos joins when it shows a stored
    // CRC.
    mascarar(txtCRC, [](const QString& t) { return mascara(t, "CRC"); }, 10);
    mascarar(txtCEP, [](const QString& t) { return mascara(t, "CEP"); }, 8);
    // The CPF/CNPJ takes the mask its digits call for, or stays as typed.
    mascarar(txtCPFCNPJ, [](const QString& t) {
        const QString tipo = ClassificarCPFCNPJ(t);
        if (tipo == ClasseCPFCNPJ::CPF || tipo == ClasseCPFCNPJ::CNPJ) return FormatarDocumento(QVariant(t), tipo);
        return t;
    }, 14);

    // Carregar runs only after every field pointer is set, because the overrides below use these
    // pointers without null checks.
    Carregar();
}

QString frmCadContador::sqlRegistros() const {
    // The table in its own order: a new accountant comes last.
    return QStringLiteral("SELECT * FROM Contador ORDER BY rowid");
}

// The CRC number and its state are the controls that identify an accountant.
QList<QWidget*> frmCadContador::controlesChave() const { return {txtCRC, cmbUFCRC}; }

void frmCadContador::extrasCarga() {
    // Both combos get the same state list and start with nothing selected, so campos() reports an
    // empty state until one is chosen.
    const QStringList ufs = ufsBrasil();
    for (QComboBox* combo : {cmbUF, cmbUFCRC}) {
        combo->clear();
        combo->addItems(ufs);
        combo->setCurrentIndex(-1);
    }
}

void frmCadContador::preencherCampos(const Recordset& rs) {
    // Any stTipoPessoa other than TipoPessoa::Fisica selects the second option.
    selecionarTipoPessoa(rs.text(QStringLiteral("stTipoPessoa")) == TipoPessoa::Fisica ? 0 : 1);
    // MatchFixedString compares without case. A stored state not in the list gives -1, which
    // leaves the combo blank.
    cmbUFCRC->setCurrentIndex(cmbUFCRC->findText(rs.text(QStringLiteral("sgUFCRC")), Qt::MatchFixedString));
    cmbUF->setCurrentIndex(cmbUF->findText(rs.text(QStringLiteral("sgUF")), Qt::MatchFixedString));
    txtBairro->setText(rs.text(QStringLiteral("dsBairro")));
    txtComplemento->setText(rs.text(QStringLiteral("dsComplemento")));
    txtEdificio->setText(rs.text(QStringLiteral("dsEdificio")));
    txtEmail->setText(rs.text(QStringLiteral("dsEmail")));
    txtEndereco->setText(rs.text(QStringLiteral("dsEndereco")));
    txtFax->setText(rs.text(QStringLiteral("nuFax")));
    txtMunicipio->setText(rs.text(QStringLiteral("dsMunicipio")));
    txtNomeContador->setText(rs.text(QStringLiteral("nmContador")));
    txtNumero->setText(rs.text(QStringLiteral("nuEndereco")));
    txtTelefone->setText(rs.text(QStringLiteral("nuTelefone")));
    // The CEP is read as a raw value so FormatarDocumento applies the CEP mask to whatever the
    // column holds.
    txtCEP->setText(FormatarDocumento(rs.value(QStringLiteral("nuCEP")), QStringLiteral("CEP")));
    const qint64 base = rs.integer(QStringLiteral("nuCNPJCPFBaseContador"));
    const qint64 filial = rs.integer(QStringLiteral("nuCNPJCPFFilialContador"));
    const qint64 digito = rs.integer(QStringLiteral("nuCNPJCPFDigitoContador"));
    // The CPF/CNPJ is stored as three integer columns; the branch and check parts are narrowed to
    // int before formatting.
    txtCPFCNPJ->setText(FormatarCPFCNPJ(base, int(filial), int(digito)));
    // The CRC base is padded to 8 and its check part to 2 before the CRC mask runs, giving the 10
    // digits the typing mask of txtCRC also expects.
    txtCRC->setText(mascara(PreencherZeros(rs.integer(QStringLiteral("nuCRCBase")), 8) +
                                PreencherZeros(rs.integer(QStringLiteral("nuCRCDigito")), 2),
                            "CRC"));
}

CamposContador frmCadContador::campos() const {
    CamposContador c;
    c.pessoaFisica = pessoaFisica();
    c.tipoPessoaEscolhido = tipoPessoaEscolhido();
    c.nome = txtNomeContador->text();
    c.cpfcnpj = txtCPFCNPJ->text();
    c.crc = txtCRC->text();
    // With no state selected a null QString is stored instead of the combo text.
    c.ufCRC = cmbUFCRC->currentIndex() >= 0 ? cmbUFCRC->currentText() : QString();
    c.endereco = txtEndereco->text();
    c.numero = txtNumero->text();
    c.edificio = txtEdificio->text();
    c.complemento = txtComplemento->text();
    c.cep = txtCEP->text();
    c.bairro = txtBairro->text();
    c.municipio = txtMunicipio->text();
    c.uf = cmbUF->currentIndex() >= 0 ? cmbUF->currentText() : QString();
    c.telefone = txtTelefone->text();
    c.fax = txtFax->text();
    c.email = txtEmail->text();
    return c;
}

bool frmCadContador::ValidarCadastro() {
    // validarContador returns an empty string to accept. Anything else is shown as a warning, and
    // false stops the save.
    const QString recusa = validarContador(campos());
    if (recusa.isEmpty()) return true;
    msgBox(recusa, Icone::Exclamacao);
    return false;
}

QVariantMap frmCadContador::gravarNovoRegistro() { return inserirContador(banco(), campos()); }

// The key comes from the current record, not from the boxes, so an edited CRC is written to the
// row found by its stored key.
void frmCadContador::gravarRegistroAtual(const Recordset& rs) { alterarContador(banco(), chaveContador(rs), campos()); }

bool frmCadContador::excluirRegistroAtual(const Recordset& rs) {
    const QVariantMap chave = chaveContador(rs);
    // An accountant that declarations still use is kept. Returning false reports that nothing was
    // deleted.
    if (contadorTemDeclaracoes(banco(), chave)) {
        msgBox(QStringLiteral("Impossível Excluir Contador. Existem Declarações relacionadas."), Icone::Exclamacao);
        return false;
    }
    excluirContador(banco(), chave);
    return true;
}

}  // namespace kvo
