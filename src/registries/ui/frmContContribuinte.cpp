/*
 * Builds the taxpayer registry window on JanelaCadastro, which refuses to close while an edit is
 * pending. montarCampos creates the INM and CNPJ key frames, a hidden declarant-situation combo
 * and the service type combo. It also creates the name boxes, the address block with its lock
 * notice, a hidden NFS-e enabling date, and the CNAE activity list with three buttons.
 * preencherCampos copies a Contribuinte row into the form and reloads its activities, keyed by
 * CNPJ base, branch and check plus INM base and branch (chaveDaLinha). campos() joins the boxes
 * and the activity state for validation and writes. FstAtualizaCNAE is passed to the next insert
 * or update and then reset.
 */
#include "registries/ui/frmContContribuinte.h"

#include "core/rules/AtividadesContribuinte.h"
#include "core/rules/Contribuintes.h"
#include "core/db/BancoDados.h"
#include "core/rules/Datas.h"
#include "core/rules/Documentos.h"
#include "core/rules/TipoServicoPrestado.h"
#include "core/rules/TiposPessoa.h"
#include "core/ui/ControlesJanela.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"
#include "registries/ui/ListaAtividades.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvo {

namespace {

// This is the earliest NFS-e enabling date ValidarCadastro accepts; 30/09/2009 is refused and
// 01/10/2009 passes.
const QDate kInicioHabilitacaoNFS(2009, 10, 1);

QLineEdit* caixa(QWidget* pai, const char* nome, int tamanho) {
    auto* c = new QLineEdit(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setMaxLength(tamanho);
    return c;
}

QGroupBox* moldura(QWidget* pai, const char* nome, const QString& legenda) {
    auto* f = new QGroupBox(legenda, pai);
    f->setObjectName(QString::fromLatin1(nome));
    return f;
}

// A frame that holds one control.
template <class T> T* sozinho(QGroupBox* f, T* controle) {
    auto* l = new QHBoxLayout(f);
    l->setContentsMargins(6, 2, 6, 4);
    l->addWidget(controle);
    return controle;
}

// Trimmed text, so a box holding only spaces counts as empty in the checks that use it.
QString semBrancos(const QLineEdit* c) { return c->text().trimmed(); }

// Returns the raw column value, null included, so FormatarDocumento receives the null itself
// rather than text.
QVariant textoOuNulo(const Recordset& rs, const char* coluna) { return rs.value(QString::fromLatin1(coluna)); }

}  // namespace

frmContContribuinte::frmContContribuinte(QWidget* parent)
    : JanelaCadastro({QStringLiteral("frmContContribuinte"), QStringLiteral("Cadastro de Contribuinte"),
                      QStringLiteral("contribuinte"), FecharComEdicao::Recusar, TopicoAjuda::CadastroContribuinte,
                      QStringLiteral("Abre arquivo de Ajuda")},
                     parent) {
    // The controls must exist before Carregar, whose overrides fill them.
    montarCampos();
    Carregar();
}

void frmContContribuinte::montarCampos() {
    QWidget* dados = fraDadosCadastrais();

    fraINM = moldura(dados, "fraINM", QStringLiteral("Inscrição Municipal/INM"));
    txtINM = sozinho(fraINM, caixa(fraINM, "txtINM", 14));
    fraCNPJ = moldura(dados, "fraCNPJ", QStringLiteral("CNPJ:"));
    txtCNPJ = sozinho(fraCNPJ, caixa(fraCNPJ, "txtCNPJ", 18));
    txtINM->setMinimumWidth(130);
    txtCNPJ->setMinimumWidth(150);
    fraSituacaoDeclarante = moldura(dados, "fraSituacaoDeclarante", QStringLiteral("Situação do Declarante"));
    cmbSituacaoDeclarante = sozinho(fraSituacaoDeclarante, new QComboBox(fraSituacaoDeclarante));
    cmbSituacaoDeclarante->setObjectName(QStringLiteral("cmbSituacaoDeclarante"));
    // Each item carries its list position as data, which situacaoDeclaranteAlterada reads back.
    for (int i = 0; i < int(std::size(SituacaoDeclarante::kLista)); ++i)
        cmbSituacaoDeclarante->addItem(QString::fromUtf8(SituacaoDeclarante::kLista[i].legenda), i);
    // Hidden, but still in use: preencherCampos sets it and campos() reads its index to choose the
    // person type.
    fraSituacaoDeclarante->setVisible(false);
    fraTipoServicoPrestado = moldura(dados, "fraTipoServicoPrestado", QStringLiteral("Tipo de Serviço Prestado"));
    cmbTipoServicoPrestado = sozinho(fraTipoServicoPrestado, new QComboBox(fraTipoServicoPrestado));
    cmbTipoServicoPrestado->setObjectName(QStringLiteral("cmbTipoServicoPrestado"));
    // The combo position is converted to and from the stored code through posicaoDe and
    // codigoNaPosicao on the same list.
    for (int i = 0; i < int(std::size(TipoServicoPrestado::kListaCadastro)); ++i)
        cmbTipoServicoPrestado->addItem(QString::fromUtf8(TipoServicoPrestado::kListaCadastro[i].legenda), i);

    fraRazaoSocDeclarante =
        moldura(dados, "fraRazaoSocDeclarante", QStringLiteral("Nome ou Razão Social do Declarante"));
    txtNomeRazaoSocial = sozinho(fraRazaoSocDeclarante, caixa(fraRazaoSocDeclarante, "txtNomeRazaoSocial", 100));
    fraNomeFantasia = moldura(dados, "fraNomeFantasia", QStringLiteral("Nome Fantasia"));
    txtNomeFantasia = sozinho(fraNomeFantasia, caixa(fraNomeFantasia, "txtNomeFantasia", 100));

    lblAvisoAlteracaoEndereco =
        new QLabel(QStringLiteral("* Os dados de endereço do Contribuinte devem ser alterados pela tela de Declaração."),
                   dados);
    lblAvisoAlteracaoEndereco->setObjectName(QStringLiteral("lblAvisoAlteracaoEndereco"));
    QFont negrito = lblAvisoAlteracaoEndereco->font();
    negrito.setBold(true);
    lblAvisoAlteracaoEndereco->setFont(negrito);
    // Bold and in the highlight colour; it is shown only while preencherCampos has locked the
    // address.
    lblAvisoAlteracaoEndereco->setForegroundRole(QPalette::Highlight);

    fraEndereco = moldura(dados, "fraEndereco", QStringLiteral("Endereço"));
    txtEndereco = caixa(fraEndereco, "txtEndereco", 50);
    txtNumero = caixa(fraEndereco, "txtNumero", 9);
    txtNumero->setAlignment(Qt::AlignRight);
    txtEdificio = caixa(fraEndereco, "txtEdificio", 20);
    txtComplemento = caixa(fraEndereco, "txtComplemento", 50);
    txtBairro = caixa(fraEndereco, "txtBairro", 30);
    txtCEP = caixa(fraEndereco, "txtCEP", 10);
    txtEmail = caixa(fraEndereco, "txtEmail", 50);
    txtTelefone = caixa(fraEndereco, "txtTelefone", 11);
    txtFax = caixa(fraEndereco, "txtFax", 11);
    auto* grade = new QGridLayout(fraEndereco);
    // Each logical row takes two grid rows, the label above its field. Logical row 2, column 1
    // (Telefone) puts the label at grid row 4 and the box at row 5.
    auto rotulo = [&](const QString& texto, QWidget* campo, int linha, int coluna, int largura = 1) {
        grade->addWidget(new QLabel(texto, fraEndereco), linha * 2, coluna, 1, largura);
        grade->addWidget(campo, linha * 2 + 1, coluna, 1, largura);
    };
    rotulo(QStringLiteral("Rua,Avenida, Praça..."), txtEndereco, 0, 0, 3);
    rotulo(QStringLiteral("Número"), txtNumero, 0, 3);
    rotulo(QStringLiteral("Edifício"), txtEdificio, 1, 0);
    rotulo(QStringLiteral("Complemento"), txtComplemento, 1, 1, 2);
    rotulo(QStringLiteral("Bairro"), txtBairro, 1, 3);
    rotulo(QStringLiteral("CEP"), txtCEP, 2, 0);
    rotulo(QStringLiteral("Telefone"), txtTelefone, 2, 1);
    rotulo(QStringLiteral("Fax"), txtFax, 2, 2);
    rotulo(QStringLiteral("E-mail"), txtEmail, 3, 0, 4);
    // Tab goes as the boxes stand: row by row, left to right.
    QWidget* const ordem[] = {txtEndereco, txtNumero, txtEdificio, txtComplemento, txtBairro,
                              txtCEP,      txtTelefone, txtFax,   txtEmail};
    // Starting at 1 chains each box to the one before it, in the array's order.
    for (size_t i = 1; i < std::size(ordem); ++i) QWidget::setTabOrder(ordem[i - 1], ordem[i]);

    fraDataHabilitacao = moldura(dados, "fraDataHabilitacao", QStringLiteral("Data de Habilitação NFS-e:"));
    // The date is typed as text, and aceitarData below filters that box.
    txtdthabilitado = sozinho(fraDataHabilitacao, caixa(fraDataHabilitacao, "txtdthabilitado", 18));
    fraDataHabilitacao->setVisible(false);

    fraAtividadesPrestadas = moldura(dados, "fraAtividadesPrestadas", QStringLiteral("Atividades Prestadas"));
    lstCNAE = ListaAtividades::criarLista(fraAtividadesPrestadas);
    // A list of a few lines, so that the whole window fits the main
    // window's work area at 1366x768; it scrolls for more.
    lstCNAE->setMinimumSize(560, 110);
    // The height cap keeps the activity list from growing with the window.
    lstCNAE->setMaximumHeight(120);
    auto botao = [&](const char* nome, const QString& legenda, const QString& dica) {
        auto* b = new QPushButton(legenda, fraAtividadesPrestadas);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(dica);
        return b;
    };
    cmdExcluirAtividade = botao("cmdExcluirAtividade", QStringLiteral("Excluir Atividade"),
                                QStringLiteral("Exclui a(s) atividade(s) marcada(s)"));
    cmdAtividadePrincipal =
        botao("cmdAtividadePrincipal", QStringLiteral("Atividade Principal"),
              QStringLiteral("Indica a atividade selecionada (linha selecionada) é a atividade principal"));
    cmdPsqCNAE = botao("cmdPsqCNAE", QStringLiteral("CNAE"),
                       QStringLiteral("Abre a lista da CNAE para a escolha das atividades prestadas pelo contribuinte"));
    auto* atividadesLayout = new QHBoxLayout(fraAtividadesPrestadas);
    atividadesLayout->addWidget(lstCNAE, 1);
    auto* botoes = new QVBoxLayout;
    botoes->addWidget(cmdExcluirAtividade);
    botoes->addWidget(cmdAtividadePrincipal);
    botoes->addWidget(cmdPsqCNAE);
    botoes->addStretch(1);
    atividadesLayout->addLayout(botoes);

    auto* layout = new QVBoxLayout(dados);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* chaves = new QHBoxLayout;
    chaves->addWidget(fraINM);
    chaves->addWidget(fraCNPJ);
    chaves->addWidget(fraTipoServicoPrestado, 1);
    chaves->addWidget(fraSituacaoDeclarante);
    layout->addLayout(chaves);
    auto* nomes = new QHBoxLayout;
    nomes->addWidget(fraRazaoSocDeclarante, 1);
    nomes->addWidget(fraNomeFantasia, 1);
    layout->addLayout(nomes);
    layout->addWidget(lblAvisoAlteracaoEndereco);
    layout->addWidget(fraEndereco);
    layout->addWidget(fraDataHabilitacao);
    layout->addWidget(fraAtividadesPrestadas);

    for (QLineEdit* c : {txtNomeRazaoSocial, txtNomeFantasia, txtCNPJ, txtINM, txtEndereco, txtNumero, txtEdificio,
                         txtComplemento, txtBairro, txtCEP, txtEmail, txtTelefone, txtFax, txtdthabilitado})
        ligarEdicao(c);
    ligarEdicao(cmbTipoServicoPrestado);
    ligarEdicao(cmbSituacaoDeclarante);
    // Changing the situation re-enables the frames it governs.
    connect(cmbSituacaoDeclarante, &QComboBox::currentIndexChanged, this, [this] { situacaoDeclaranteAlterada(); });

    mascarar(txtCNPJ, [](const QString& t) { return FormatarDocumento(QVariant(t), QStringLiteral("CNPJ")); }, 14);
    mascarar(txtINM, [](const QString& t) { return FormatarDocumento(QVariant(t), QStringLiteral("INM")); }, 11);
    mascarar(txtCEP, [](const QString& t) { return FormatarDocumento(QVariant(t), QStringLiteral("CEP")); }, 8);
    // Telephone and fax accept only digits but get no mask.
    for (QLineEdit* c : {txtCNPJ, txtINM, txtCEP, txtTelefone, txtFax}) aceitarSoDigitos(c);
    aceitarData(txtdthabilitado);

    // Every activity button runs its handler through executarProtegido.
    connect(cmdPsqCNAE, &QPushButton::clicked, this, [this] { executarProtegido([this] { pesquisarCNAE(); }); });
    connect(cmdAtividadePrincipal, &QPushButton::clicked, this,
            [this] { executarProtegido([this] { marcarAtividadePrincipal(); }); });
    connect(cmdExcluirAtividade, &QPushButton::clicked, this,
            [this] { executarProtegido([this] { excluirAtividade(); }); });
}

// A new binding is made on every call. It throws if lstCNAE is still null, as it is before
// montarCampos.
ListaAtividades frmContContribuinte::atividades() const { return ListaAtividades(lstCNAE); }

// There is no ORDER BY, so records come in the order the database returns them.
QString frmContContribuinte::sqlRegistros() const { return QStringLiteral("SELECT * FROM Contribuinte"); }

QList<QWidget*> frmContContribuinte::controlesChave() const { return {txtCNPJ, txtINM}; }

void frmContContribuinte::extrasCarga() {
    // Each load hides the address notice and selects the first situation.
    lblAvisoAlteracaoEndereco->setVisible(false);
    cmbSituacaoDeclarante->setCurrentIndex(0);
}

// The activity list is cleared together with the other fields.
void frmContContribuinte::limparExtras() { lstCNAE->clear(); }

void frmContContribuinte::HabilitarEdicao(bool habilitar) {
    // The base runs first. On enabling, the address frame and notice are undone even if
    // preencherCampos had locked them; on disabling they stay as they were.
    JanelaCadastro::HabilitarEdicao(habilitar);
    if (habilitar) {
        fraEndereco->setEnabled(true);
        lblAvisoAlteracaoEndereco->setVisible(false);
    }
}

void frmContContribuinte::situacaoDeclaranteAlterada() {
    const QVariant dado = cmbSituacaoDeclarante->currentData();
    // Only data 0 or 1 has an effect. 0 enables the INM frame and 1 disables it, while the name,
    // service and CNPJ frames are reset the same way in both cases.
    if (!dado.isValid() || (dado.toInt() != 0 && dado.toInt() != 1)) return;
    fraNomeFantasia->setEnabled(true);
    fraINM->setEnabled(dado.toInt() == 0);
    fraTipoServicoPrestado->setEnabled(true);
    fraCNPJ->setTitle(QStringLiteral("CNPJ:"));
}

ChaveContribuinte frmContContribuinte::chaveDaLinha(const Recordset& rs) const {
    // The key has five parts; the INM check digit is not one of them.
    return {rs.integer(QStringLiteral("nuCNPJCPFBase")), int(rs.integer(QStringLiteral("nuCNPJCPFFilial"))),
            int(rs.integer(QStringLiteral("nuCNPJCPFDigito"))), rs.integer(QStringLiteral("nuINMBase")),
            int(rs.integer(QStringLiteral("nuINMFilial")))};
}

// Built from registros(), the base's current record, not from the boxes.
ChaveContribuinte frmContContribuinte::chaveAtual() const { return chaveDaLinha(registros()); }

void frmContContribuinte::preencherCampos(const Recordset& rs) {
    txtINM->setText(FormatarINM(rs.integer(QStringLiteral("nuINMBase")), int(rs.integer(QStringLiteral("nuINMFilial"))),
                                int(rs.integer(QStringLiteral("nuINMDigito")))));
    txtCNPJ->setText(FormatarCNPJ(rs.integer(QStringLiteral("nuCNPJCPFBase")),
                                  int(rs.integer(QStringLiteral("nuCNPJCPFFilial"))),
                                  int(rs.integer(QStringLiteral("nuCNPJCPFDigito")))));
    // The Estabelecido code selects the first situation, and any other code selects the second.
    cmbSituacaoDeclarante->setCurrentIndex(
        rs.text(QStringLiteral("stTipoPessoa")) == SituacaoDeclarante::Estabelecido ? 0 : 1);

    // A code outside the seven leaves no type selected, so that a save asks
    // for one instead of writing another record's type.
    const QString tipo = rs.text(QStringLiteral("stTipoServicoPrestado"));
    cmbTipoServicoPrestado->setCurrentIndex(posicaoDe(TipoServicoPrestado::kListaCadastro, tipo));

    txtNomeRazaoSocial->setText(rs.text(QStringLiteral("dsRazaoSocial")));
    txtNomeFantasia->setText(rs.text(QStringLiteral("nmFantasia")));
    txtEndereco->setText(rs.text(QStringLiteral("dsEndereco")));
    txtNumero->setText(rs.text(QStringLiteral("nuEndereco")));
    txtEdificio->setText(rs.text(QStringLiteral("dsEdificio")));
    txtComplemento->setText(rs.text(QStringLiteral("dsComplemento")));
    txtBairro->setText(rs.text(QStringLiteral("dsBairro")));
    txtCEP->setText(FormatarDocumento(textoOuNulo(rs, "nuCEP"), QStringLiteral("CEP")));
    txtEmail->setText(rs.text(QStringLiteral("dsEmail")));
    txtTelefone->setText(rs.text(QStringLiteral("nuTelefone")));
    txtFax->setText(rs.text(QStringLiteral("nuFax")));
    const QDate habilitado = rs.date(QStringLiteral("dthabilitadoNFS"));
    txtdthabilitado->setText(habilitado.isValid() ? habilitado.toString(QStringLiteral("dd/MM/yyyy")) : QString());

    // Only the value "S" locks the address frame and shows the notice.
    const bool bloqueado = rs.text(QStringLiteral("flExisteDeclaracaoGravada")) == QLatin1String("S");
    fraEndereco->setEnabled(!bloqueado);
    lblAvisoAlteracaoEndereco->setVisible(bloqueado);

    // The activities are reloaded from the database for this row's key, replacing the previous
    // record's lines.
    atividades().CarregarAtividadesContribuinte(banco(), chaveDaLinha(rs));
}

QString frmContContribuinte::tipoServicoEscolhido() const {
    // This is the reverse of posicaoDe: a combo position becomes the stored code.
    return codigoNaPosicao(TipoServicoPrestado::kListaCadastro, cmbTipoServicoPrestado->currentIndex());
}

CamposContribuinte frmContContribuinte::campos() const {
    CamposContribuinte c;
    c.inm = txtINM->text();
    c.cnpj = txtCNPJ->text();
    // Index 0 gives Estabelecido; any other index, -1 included, gives OutroMunicipio.
    c.tipoPessoa =
        cmbSituacaoDeclarante->currentIndex() == 0 ? SituacaoDeclarante::Estabelecido : SituacaoDeclarante::OutroMunicipio;
    c.tipoServico = tipoServicoEscolhido();
    c.razaoSocial = txtNomeRazaoSocial->text();
    c.nomeFantasia = txtNomeFantasia->text();
    c.endereco = txtEndereco->text();
    c.numero = txtNumero->text();
    c.edificio = txtEdificio->text();
    c.complemento = txtComplemento->text();
    c.bairro = txtBairro->text();
    c.cep = txtCEP->text();
    c.email = txtEmail->text();
    c.telefone = txtTelefone->text();
    c.fax = txtFax->text();
    const QString data = semBrancos(txtdthabilitado);
    // An empty date leaves dataHabilitacao unset. Text that does not parse as dd/MM/yyyy gives an
    // invalid QDate.
    if (!data.isEmpty()) c.dataHabilitacao = QDate::fromString(data, QStringLiteral("dd/MM/yyyy"));
    // The activity snapshot travels with the fields, so a save sees the lines as they are shown.
    c.atividades = atividades().estado();
    return c;
}

bool frmContContribuinte::ValidarCadastro() {
    // With no situation selected, the first one is chosen silently instead of refusing.
    if (cmbSituacaoDeclarante->currentIndex() < 0) cmbSituacaoDeclarante->setCurrentIndex(0);

    if (cmbTipoServicoPrestado->currentIndex() < 0) {
        aviso(QStringLiteral("Campo Tipo de Serviço Prestado é de preenchimento obrigatório."));
        return false;
    }
    const QString inm = RetirarMascara(txtINM->text());
    // This fails for a blank box, for text with nothing left after the mask is removed, and for
    // text that ValidarNumero rejects.
    if (semBrancos(txtINM).isEmpty() || inm.isEmpty() || !ValidarNumero(inm)) {
        aviso(QStringLiteral("Campo INM é de preenchimento obrigatório."));
        return false;
    }
    // More than the 11 digits of an INM cannot be split into its parts.
    if (inm.size() > 11 || !ValidarINM(inm.toLongLong())) {
        aviso(QStringLiteral("INM inválido."));
        return false;
    }
    const QString cnpj = RetirarMascara(txtCNPJ->text());
    // These are the same three tests as for the INM, now on the CNPJ.
    if (semBrancos(txtCNPJ).isEmpty() || cnpj.isEmpty() || !ValidarNumero(cnpj)) {
        aviso(QStringLiteral("Campo CPF/CNPJ é de preenchimento obrigatório."));
        return false;
    }
    if (!ValidarCNPJ(cnpj)) {
        aviso(QStringLiteral("CNPJ inválido."));
        return false;
    }
    // The duplicate test runs only on insert, with the key taken from campos().
    if (inserindo() && existeContribuinte(banco(), campos())) {
        aviso(QStringLiteral("Impossível Inserir Contribuinte. Já Existe Contribuinte com INM e CNPJ informados."));
        return false;
    }
    const QString data = semBrancos(txtdthabilitado);
    // Emptiness is tested on the raw text, but the date is parsed from the trimmed text. A box
    // holding only spaces therefore reaches ValidarData.
    if (!txtdthabilitado->text().isEmpty() &&
        (!ValidarData(data) || QDate::fromString(data, QStringLiteral("dd/MM/yyyy")) < kInicioHabilitacaoNFS)) {
        aviso(QStringLiteral("Data de habilitação inválida."));
        return false;
    }
    // The required boxes are checked in this order, and the first blank one stops validation with
    // its own message.
    const struct {
        QLineEdit* caixa;
        const char* mensagem;
    } obrigatorios[] = {
        {txtNomeRazaoSocial, "Campo Nome ou Razão Social do Declarante é de preenchimento obrigatório."},
        {txtEndereco, "Campo Rua, Avenida, Praça... é de preenchimento obrigatório."},
        {txtNumero, "Campo Número é de preenchimento obrigatório."},
        {txtBairro, "Campo Bairro é de preenchimento obrigatório."},
        {txtCEP, "Campo CEP é de preenchimento obrigatório."},
        {txtTelefone, "Campo Telefone é de preenchimento obrigatório."},
    };
    for (const auto& o : obrigatorios)
        if (semBrancos(o.caixa).isEmpty()) {
            aviso(QString::fromUtf8(o.mensagem));
            return false;
        }
    // An empty activity list passes; any lines at all require a principal one.
    if (lstCNAE->count() > 0 && !atividades().ListaPossuiAtividadePrincipal()) {
        aviso(QStringLiteral("É obrigatório informar a principal atividade prestada. Selecione a atividade e clique no "
                             "botão 'Atividade Principal'."));
        return false;
    }
    return true;
}

QVariantMap frmContContribuinte::gravarNovoRegistro() {
    // The flag is passed to the insert and then reset, so a later save does not carry it again.
    const ChaveContribuinte chave = inserirContribuinte(banco(), campos(), FstAtualizaCNAE);
    FstAtualizaCNAE = false;
    // The column names match those chaveDaLinha reads, so the base can locate the new row by them.
    return {{QStringLiteral("nuCNPJCPFBase"), chave.nuCNPJCPFBase},
            {QStringLiteral("nuCNPJCPFFilial"), chave.nuCNPJCPFFilial},
            {QStringLiteral("nuCNPJCPFDigito"), chave.nuCNPJCPFDigito},
            {QStringLiteral("nuINMBase"), chave.nuINMBase},
            {QStringLiteral("nuINMFilial"), chave.nuINMFilial}};
}

void frmContContribuinte::gravarRegistroAtual(const Recordset& rs) {
    const QVariant gravada = rs.value(QStringLiteral("flExisteDeclaracaoGravada"));
    // The address is written only when the declaration flag is null or "N"; with "S" or any other
    // value the stored address is kept.
    const bool gravaEndereco = gravada.isNull() || gravada.toString() == QLatin1String("N");
    alterarContribuinte(banco(), chaveDaLinha(rs), campos(), gravaEndereco, FstAtualizaCNAE);
    FstAtualizaCNAE = false;
}

bool frmContContribuinte::podeIniciarExclusao(const Recordset& rs) {
    // recusaExclusaoContribuinte returns an empty string when deletion may go ahead, and otherwise
    // the warning to show.
    const QString recusa = recusaExclusaoContribuinte(banco(), chaveDaLinha(rs));
    if (recusa.isEmpty()) return true;
    aviso(recusa);
    return false;
}

bool frmContContribuinte::excluirRegistroAtual(const Recordset& rs) {
    excluirContribuinte(banco(), chaveDaLinha(rs));
    return true;
}

void frmContContribuinte::pesquisarCNAE() {
    // The activity list is tied to the key of the current stored record that chaveAtual reads, so
    // it cannot be edited during an insert.
    if (inserindo()) {
        aviso(QStringLiteral("É necessário Confirmar a operação antes de inserir as atividades."));
        return;
    }
    // AlterarRegistro runs before the search dialog, which receives the window and the current
    // record's key.
    AlterarRegistro();
    frmDECPsqCNAE psq(this);
    psq.Exibir(*this, chaveAtual());
}

void frmContContribuinte::marcarAtividadePrincipal() {
    if (inserindo()) {
        aviso(QStringLiteral("É necessário Confirmar a operação antes de alterar as atividades."));
        return;
    }
    ListaAtividades lista = atividades();
    if (lista.quantidade() == 0) return;
    // Two or more checked lines are refused; with one or none the current line is the one marked.
    if (lista.estado().quantidadeMarcadas() >= 2) {
        aviso(QStringLiteral("Somente uma Atividade deve ser selecionada como Atividade Principal."));
        return;
    }
    // With no highlighted line there is nothing to mark.
    if (lstCNAE->currentRow() < 0) return;
    // The code comes from the current line's text, not from the checked lines.
    const qint64 codigo = lista.codigoLinhaAtual();
    if (AtividadeInativa(banco(), codigo)) {
        aviso(QStringLiteral("Atividade selecionada Inativa (CNAE 1.1). Existe uma Atividade Econômica Substituta "
                             "(CNAE 2.0): ") +
              AtividadeSubstituta(banco(), codigo) +
              QStringLiteral(". Verifique se está cadastrada no cadastro de contribuinte."));
        // For an inactive activity, every check mark is cleared and nothing is marked principal.
        lista.DesmarcarAtividades();
        return;
    }
    lista.MarcarAtividadePrincipal();
    // After the texts change, AlterarRegistro runs so the change is treated as an edit.
    AlterarRegistro();
}

void frmContContribuinte::excluirAtividade() {
    // Deletion is refused both while a confirmation is pending and during an insert.
    if (contexto() == Contexto::Confirmacao || inserindo()) {
        aviso(QStringLiteral("É necessário Confirmar a operação antes de excluir as atividades."));
        return;
    }
    ListaAtividades lista = atividades();
    // A non-empty result names an activity used in invoices, and nothing is deleted.
    const QString usada = lista.AtividadeUtilizadaEmNotas(banco());
    if (!usada.isEmpty()) {
        aviso(QStringLiteral("Impossível Excluir Atividade. Existem notas fiscais relacionadas à atividade ") + usada +
              QStringLiteral("."));
        return;
    }
    const ChaveContribuinte chave = chaveAtual();
    // The snapshot, check marks included, is written with the "EXCLUIR" operation, and then the
    // list is reloaded so it shows what the database now holds.
    lista.GravarAtividadesContribuinte(banco(), chave, QStringLiteral("EXCLUIR"));
    lista.CarregarAtividadesContribuinte(banco(), chave);
}

}  // namespace kvo
