// The two areas of the "Dados Cadastrais" tab: the taxpayer with the
// declaration's flags, and the persons responsible for the declaration.

#include "core/db/BancoDados.h"
#include "core/edit/ui/CaracteresArquivo.h"
#include "core/edit/ui/FiltrosTeclas.h"
#include "core/rules/Documentos.h"
#include "core/rules/TipoServicoPrestado.h"
#include "declaration/ExibicaoAreas.h"
#include "declaration/ui/AreasRegistro.h"
#include "declaration/ui/ControlesArea.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "platform/Win1252.h"
#include "registries/ui/ListaAtividades.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>

namespace kvo {

using namespace area;

namespace {

// Finds a child widget by object name and type, or null when there is none. The callers in this
// file dereference the result, so every name they pass must be one that montar built.
template <class T = QLineEdit> T* c(const QWidget* w, const char* nome) {
    return w->findChild<T*>(QString::fromLatin1(nome));
}

// The accountant's state as the files carry it: two capital letters. A
// letter typed or pasted in lower case goes in upper-cased; a character that
// is no letter of a state's code does not go in (a paste that holds one is
// refused whole, and the box's tip says what it takes). A state stored in
// lower case is shown in capitals, the form the next save stores.
class ValidadorUF : public QValidator {
public:
    explicit ValidadorUF(QLineEdit* caixa) : QValidator(caixa), m_caixa(caixa) {}
    // Each character is checked in turn. A lower-case a to z is upper-cased in place, so "sp"
    // becomes "SP". The first character outside A to Z warns in the box and makes the whole text
    // Invalid, so QLineEdit refuses that edit or paste. An empty text is Acceptable, which lets
    // the box be left blank.
    State validate(QString& texto, int&) const override {
        for (QChar& c : texto) {
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = c.toUpper();
            else if (c < QLatin1Char('A') || c > QLatin1Char('Z')) {
                // The warning quotes the refused character; for "S1" it quotes "1".
                avisarRecusaNaCaixa(m_caixa,
                                    QStringLiteral("A UF tem somente letras, de A a Z: \"%1\" não entra.").arg(c));
                return Invalid;
            }
        }
        return Acceptable;
    }

private:
    // The validator is constructed with this box as its parent, so the box exists whenever
    // validate runs.
    QLineEdit* m_caixa;
};

QLineEdit* caixaUF(QWidget* pai, const char* nome) {
    QLineEdit* caixa = area::caixa(pai, nome, 2);
    // The validator is parented to the box and is destroyed with it.
    caixa->setValidator(new ValidadorUF(caixa));
    return caixa;
}

// Returns a formatter bound to one document type. For example, mascara("CEP") hands each text that
// mascarar applies it to FormatarDocumento with type "CEP".
std::function<QString(const QString&)> mascara(const char* tipo) {
    const QString t = QString::fromLatin1(tipo);
    return [t](const QString& texto) { return FormatarDocumento(QVariant(texto), t); };
}

// The taxpayer text boxes that montar connects to ligarAlteracao. The type list and the yes/no
// pairs are connected separately after them.
const char* const kCaixasContribuinte[] = {"txtNomeRazaoSocial", "txtNomeFantasia", "txtCNPJ",     "txtINM",
                                           "txtEndereco",        "txtNumero",       "txtEdificio", "txtComplemento",
                                           "txtBairro",          "txtCEP",          "txtTelefone", "txtFax",
                                           "txtEmail",           "txtdthabilitado"};

// The text boxes of the responsible-persons area that its montar connects to ligarAlteracao. The
// qualification list and the check box are connected after them.
const char* const kCaixasResponsaveis[] = {"txtNomeContador", "txtCRC",      "txtNomeResponsavel",
                                           "txtCPF",          "txtEndResp",  "txtNumResp",
                                           "txtEdificioResp", "txtCompResp", "txtBairroResp",
                                           "txtCepResp",      "txtTelefoneResponsavel", "TxtEmailResp"};

}  // namespace

// ---- taxpayer -----------------------------------------------------------------

void AreaContribuinte::montar(frmDecDeclaracao& editor, QGroupBox* frame) {
    // The four columns share the width equally. The fields below span one, two or all four of
    // them.
    QGridLayout* g = conteudo(frame);
    QWidget* p = g->parentWidget();
    for (int coluna = 0; coluna < 4; ++coluna) g->setColumnStretch(coluna, 1);
    // The list is filled in the order of TipoServicoPrestado::kLista, so an index of the list is a
    // position in that array. tipoServicoEscolhido tests those positions.
    auto* cmbTipo = lista(p, "cmbTipoServicoPrestado");
    for (const ItemCodigo& t : TipoServicoPrestado::kLista) cmbTipo->addItem(QString::fromUtf8(t.legenda));
    auto* fraINM = new QGroupBox(QStringLiteral("Inscrição Municipal/INM"), p);
    fraINM->setObjectName(QStringLiteral("fraINM"));
    (new QHBoxLayout(fraINM))->addWidget(caixa(fraINM, "txtINM", 14));
    auto* fraCNPJ = new QGroupBox(QStringLiteral("CNPJ:"), p);
    fraCNPJ->setObjectName(QStringLiteral("fraCNPJ"));
    (new QHBoxLayout(fraCNPJ))->addWidget(caixa(fraCNPJ, "txtCNPJ", 18));
    auto* fraTipo = new QGroupBox(QStringLiteral("Tipo de Serviço Prestado"), p);
    fraTipo->setObjectName(QStringLiteral("fraTipoServicoPrestado"));
    (new QHBoxLayout(fraTipo))->addWidget(cmbTipo);
    // Row 0 holds the two key frames and the type frame; the type frame spans columns 2 and 3.
    g->addWidget(fraINM, 0, 0);
    g->addWidget(fraCNPJ, 0, 1);
    g->addWidget(fraTipo, 0, 2, 1, 2);

    int linha = 1;
    // Each field takes two grid rows at the current linha, with the caption above and the control
    // below. After each row of fields linha moves on by 2. For example, at linha 1 the name
    // caption goes in row 1 and its box in row 2, and the next fields start at row 3.
    auto campo = [&](const QString& legenda, QWidget* w, int coluna, int largura = 1) {
        g->addWidget(rotulo(p, legenda), linha, coluna, 1, largura);
        g->addWidget(w, linha + 1, coluna, 1, largura);
    };
    campo(QStringLiteral("Nome ou Razão Social do Declarante"), caixa(p, "txtNomeRazaoSocial", 100), 0, 2);
    campo(QStringLiteral("Nome Fantasia"), caixa(p, "txtNomeFantasia", 100), 2, 2);
    linha += 2;
    campo(QStringLiteral("Rua,Avenida, Praça..."), caixa(p, "txtEndereco", 50), 0, 2);
    campo(QStringLiteral("Número"), caixa(p, "txtNumero", 9), 2);
    campo(QStringLiteral("Edifício"), caixa(p, "txtEdificio", 20), 3);
    linha += 2;
    campo(QStringLiteral("Complemento"), caixa(p, "txtComplemento", 50), 0, 2);
    campo(QStringLiteral("Bairro"), caixa(p, "txtBairro", 30), 2);
    campo(QStringLiteral("CEP"), caixa(p, "txtCEP", 10), 3);
    linha += 2;
    campo(QStringLiteral("Telefone"), caixa(p, "txtTelefone", 11), 0);
    campo(QStringLiteral("Fax"), caixa(p, "txtFax", 11), 1);
    campo(QStringLiteral("E-mail"), caixa(p, "txtEmail", 50), 2);
    campo(QStringLiteral("Habilitação NFS-e:"), caixa(p, "txtdthabilitado", 10), 3);
    linha += 2;

    // The activities list and its three buttons share one frame. The frame spans all four columns
    // in a single row, and linha++ moves past it.
    auto* fraAtividades = new QGroupBox(QStringLiteral("Atividades Prestadas"), p);
    fraAtividades->setObjectName(QStringLiteral("fraAtividadesPrestadas"));
    auto* lstCNAE = ListaAtividades::criarLista(fraAtividades);
    lstCNAE->setMinimumHeight(90);
    auto* la = new QHBoxLayout(fraAtividades);
    la->addWidget(lstCNAE, 1);
    auto* botoes = new QVBoxLayout;
    // The buttons get only object names here. ligarControles later finds them by these names and
    // connects their clicks.
    for (auto [nome, legenda] : {std::pair{"cmdExcluirAtividade", "Excluir Atividade"},
                                 std::pair{"cmdAtividadePrincipal", "Atividade Principal"},
                                 std::pair{"cmdPsqCNAE", "CNAE"}}) {
        auto* b = new QPushButton(QString::fromUtf8(legenda), fraAtividades);
        b->setObjectName(QString::fromLatin1(nome));
        botoes->addWidget(b);
    }
    botoes->addStretch(1);
    la->addLayout(botoes);
    g->addWidget(fraAtividades, linha++, 0, 1, 4);

    // The yes/no pairs are laid out two per row, each spanning half the width. Their option
    // buttons are later addressed by the names given here with an index.
    g->addWidget(simNao(p, "fraRetificadora", "optDeclaracaoRetificadora", QStringLiteral("Declaração Retificadora ?")),
                 linha, 0, 1, 2);
    g->addWidget(simNao(p, "fraSemMovimento", "optSemMovimento", QStringLiteral("Declaração sem Movimento ?")), linha,
                 2, 1, 2);
    ++linha;
    g->addWidget(simNao(p, "fraSimples", "optSimples", QStringLiteral("Optante Simples Nacional ?")), linha, 0, 1, 2);
    g->addWidget(simNao(p, "fraNFS", "optNFS", QStringLiteral("Optante NFS-e ?")), linha, 2, 1, 2);
    ++linha;
    g->addWidget(simNao(p, "fraEnderecoDiferente", "optEnderecoDiferente",
                        QStringLiteral("Endereço diferente da declaração anterior ?")),
                 linha, 0, 1, 2);

    // Every edit of these controls goes through the editor's change handling. The five yes/no
    // pairs are connected by their group names.
    for (const char* nome : kCaixasContribuinte) ligarAlteracao(editor, c(p, nome));
    ligarAlteracao(editor, cmbTipo);
    for (const char* nome : {"optEnderecoDiferente", "optDeclaracaoRetificadora", "optSemMovimento", "optSimples", "optNFS"})
        ligarAlteracaoSimNao(editor, nome);
    mascarar(c(p, "txtCNPJ"), mascara("CNPJ"));
    mascarar(c(p, "txtINM"), mascara("INM"));
    mascarar(c(p, "txtCEP"), mascara("CEP"), 8);
    // These boxes take digits only; the masks above format the digits.
    for (const char* nome : {"txtCNPJ", "txtINM", "txtCEP", "txtTelefone", "txtFax"}) aceitarSoDigitos(c(p, nome));
    aceitarData(c(p, "txtdthabilitado"));
    // ligarControles runs last because it looks up by name the controls built above and
    // dereferences them.
    ligarControles(editor);
}

void AreaContribuinte::preencher(frmDecDeclaracao& e) {
    const Recordset& t = e.rsContribuinte;
    const Recordset& d = e.rsDeclaracao;
    // The declaration's stored type is used first. When the declaration row is missing or its type
    // is blank, the taxpayer's type is used. A type that indiceTipoServico does not find leaves
    // the list's selection as it was.
    QString tipo = d.isEmpty() ? QString() : d.text(QStringLiteral("stTipoServicoPrestado")).trimmed();
    if (tipo.isEmpty()) tipo = t.text(QStringLiteral("stTipoServicoPrestado")).trimmed();
    if (const auto i = indiceTipoServico(tipo)) c<QComboBox>(&e, "cmbTipoServicoPrestado")->setCurrentIndex(*i);

    // The CNPJ and the INM are shown from their stored numeric parts, joined into digits and then
    // formatted.
    c(&e, "txtCNPJ")->setText(FormatarDocumento(
        QVariant(DigitosCPFCNPJ(t.integer(QStringLiteral("nuCNPJCPFBase")), t.integer(QStringLiteral("nuCNPJCPFFilial")),
                                t.integer(QStringLiteral("nuCNPJCPFDigito")), false)),
        QStringLiteral("CNPJ")));
    c(&e, "txtINM")->setText(FormatarDocumento(
        QVariant(DigitosINM(t.integer(QStringLiteral("nuINMBase")), t.integer(QStringLiteral("nuINMFilial")),
                            t.integer(QStringLiteral("nuINMDigito")))),
        QStringLiteral("INM")));
    auto texto = [&](const char* caixa, const char* coluna) {
        c(&e, caixa)->setText(t.text(QString::fromLatin1(coluna)));
    };
    texto("txtNomeRazaoSocial", "dsRazaoSocial");
    texto("txtNomeFantasia", "nmFantasia");
    texto("txtEndereco", "dsEndereco");
    texto("txtNumero", "nuEndereco");
    texto("txtEdificio", "dsEdificio");
    texto("txtComplemento", "dsComplemento");
    texto("txtBairro", "dsBairro");
    c(&e, "txtCEP")->setText(FormatarDocumento(t.value(QStringLiteral("nuCEP")), QStringLiteral("CEP")));
    texto("txtTelefone", "nuTelefone");
    texto("txtFax", "nuFax");
    texto("txtEmail", "dsEmail");
    // A null or invalid date leaves the box empty. Any other date is shown as day/month/year.
    const QDate habilitado = t.date(QStringLiteral("dthabilitadoNFS"));
    c(&e, "txtdthabilitado")->setText(habilitado.isValid() ? habilitado.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    ListaAtividades(c<QListWidget>(&e, "lstCNAE")).CarregarAtividadesContribuinte(banco(), e.chaveContribuinte());

    // indiceSimNao turns the stored flag into the option index, where 1 is "Sim". The previous
    // protocol is kept only for a rectifying declaration and is cleared otherwise.
    const int retificadora = indiceSimNao(d.value(QStringLiteral("flRetificadora")));
    marcarSimNao(&e, "optDeclaracaoRetificadora", retificadora);
    e.FnuProtocoloAnterior = retificadora == 1 ? d.text(QStringLiteral("nuProtocolo")) : QString();
    marcarSimNao(&e, "optSemMovimento", indiceSimNao(d.value(QStringLiteral("flSemMovimento"))));
    // The flag is upper-cased before comparing, so a stored "s" shows "Sim". Any other non-empty
    // value shows "Não". An empty value also enters the confirmation below.
    const QString simples = win1252::maiusculas(d.text(QStringLiteral("flOpcaoSimplesNacional")).trimmed());
    marcarSimNao(&e, "optSimples", simples == QLatin1String("S") ? 1 : 0);
    marcarSimNao(&e, "optNFS", indiceSimNao(d.value(QStringLiteral("flOpcaoNFS"))));
    marcarSimNao(&e, "optEnderecoDiferente", indiceSimNao(d.value(QStringLiteral("flEnderecoDiferenteDecAnterior"))));
    // An unanswered Simples Nacional option: "Não" is shown and the user must
    // confirm or cancel that answer.
    if (simples.isEmpty()) {
        e.ContextoEdicao = QStringLiteral("CONFIRMACAO");
        e.AtivarContexto(e.ContextoEdicao);
    }

    // The editor's separate key fields are copied from the key it derives after loading, so they
    // match the taxpayer shown.
    const ChaveContribuinte chave = e.chaveContribuinte();
    e.PnuCNPJCPFBase = chave.nuCNPJCPFBase;
    e.PnuCNPJCPFFilial = chave.nuCNPJCPFFilial;
    e.PnuCNPJCPFDigito = chave.nuCNPJCPFDigito;
    e.PnuINMBase = chave.nuINMBase;
    e.PnuINMFilial = chave.nuINMFilial;
}

// Clears the type list, the taxpayer's text boxes and the activities list. The habilitation date
// and the yes/no options keep their state.
void AreaContribuinte::limpar(frmDecDeclaracao& e) {
    c<QComboBox>(&e, "cmbTipoServicoPrestado")->setCurrentIndex(-1);
    for (const char* nome : {"txtCNPJ", "txtINM", "txtNomeRazaoSocial", "txtNomeFantasia", "txtEndereco",
                             "txtComplemento", "txtBairro", "txtEdificio", "txtCEP", "txtNumero", "txtEmail",
                             "txtTelefone", "txtFax"})
        c(&e, nome)->clear();
    c<QListWidget>(&e, "lstCNAE")->clear();
}

// The key boxes follow the area's enabled state when no taxpayer row is loaded. With a row loaded
// they are enabled only while a new taxpayer is being inserted.
void AreaContribuinte::habilitarEdicao(frmDecDeclaracao& e, bool habilitar) {
    e.frameArea(Area::Contribuinte)->setEnabled(habilitar);
    e.HabilitarChaveArea(e.rsContribuinte.isEmpty() ? habilitar : habilitar && e.blnInserindoContribuinte);
}

// Only CNPJ and INM are switched here, since they are the two key boxes of this area.
void AreaContribuinte::habilitarChave(frmDecDeclaracao& e, bool inserindo) {
    c(&e, "txtCNPJ")->setEnabled(inserindo);
    c(&e, "txtINM")->setEnabled(inserindo);
}

// ---- responsible persons -------------------------------------------------------

void AreaResponsaveis::montar(frmDecDeclaracao& editor, QGroupBox* frame) {
    // The contador frame has a caption row and a box row. The name column takes the spare width.
    QGridLayout* g = conteudo(frame);
    QWidget* p = g->parentWidget();
    auto* fraContador = new QGroupBox(QStringLiteral("Contador"), p);
    fraContador->setObjectName(QStringLiteral("fraContador"));
    auto* gc = new QGridLayout(fraContador);
    gc->addWidget(rotulo(fraContador, QStringLiteral("CRC")), 0, 0);
    gc->addWidget(rotulo(fraContador, QStringLiteral("UF")), 0, 1);
    gc->addWidget(rotulo(fraContador, QStringLiteral("Nome")), 0, 2);
    gc->addWidget(caixa(fraContador, "txtCRC", 11), 1, 0);
    // The UF box upper-cases letters and refuses any other character through ValidadorUF.
    gc->addWidget(caixaUF(fraContador, "txtUFCRC"), 1, 1);
    gc->addWidget(caixa(fraContador, "txtNomeContador", 100), 1, 2);
    auto* pesquisa = new QPushButton(QStringLiteral("Selecionar Contador"), fraContador);
    pesquisa->setObjectName(QStringLiteral("cmdPsqSelContador"));
    gc->addWidget(pesquisa, 1, 3);
    gc->setColumnStretch(2, 1);
    g->addWidget(fraContador, 0, 0);

    // The person responsible for the information, in a frame of its own.
    auto* fraRepresentante = new QGroupBox(QStringLiteral("Representante Legal"), p);
    fraRepresentante->setObjectName(QStringLiteral("fraRepresentanteLegal"));
    auto* gr = new QGridLayout(fraRepresentante);
    gr->setVerticalSpacing(3);
    QWidget* r = fraRepresentante;
    int linha = 0;
    auto campo = [&](const QString& legenda, QWidget* w, int coluna, int largura = 1) {
        gr->addWidget(rotulo(r, legenda), linha, coluna, 1, largura);
        gr->addWidget(w, linha + 1, coluna, 1, largura);
    };
    // The same two-rows-per-field layout as the taxpayer area, placed inside the representative's
    // frame.
    campo(QStringLiteral("Responsável pelas Informações"), caixa(r, "txtNomeResponsavel", 40), 0, 2);
    campo(QStringLiteral("CPF"), caixa(r, "txtCPF", 14), 2);
    campo(QStringLiteral("Telefone"), caixa(r, "txtTelefoneResponsavel", 11), 3);
    linha += 2;
    campo(QStringLiteral("Qualificação"), lista(r, "cmbQualificacao"), 0, 2);
    linha += 2;
    campo(QStringLiteral("Rua,Avenida, Praça..."), caixa(r, "txtEndResp", 50), 0, 2);
    campo(QStringLiteral("Número"), caixa(r, "txtNumResp", 9), 2);
    campo(QStringLiteral("Edifício"), caixa(r, "txtEdificioResp", 28), 3);
    linha += 2;
    campo(QStringLiteral("Complemento"), caixa(r, "txtCompResp", 50), 0, 2);
    campo(QStringLiteral("Bairro"), caixa(r, "txtBairroResp", 30), 2);
    campo(QStringLiteral("CEP"), caixa(r, "txtCepResp", 10), 3);
    linha += 2;
    campo(QStringLiteral("E-mail"), caixa(r, "TxtEmailResp", 50), 0, 2);
    linha += 2;
    // The check box spans the four columns below the last row of fields.
    gr->addWidget(marca(r, "chkEndDifAnteriorResp",
                        QStringLiteral("Responsável pela Informação Diferente da Declaração Anterior")),
                  linha, 0, 1, 4);
    gr->setColumnStretch(0, 1);
    gr->setColumnStretch(1, 1);
    g->addWidget(fraRepresentante, 1, 0);
    // Row 2 of the outer grid is empty and takes the stretch, which keeps both frames at the top.
    g->setRowStretch(2, 1);

    for (const char* nome : kCaixasResponsaveis) ligarAlteracao(editor, c(p, nome));
    ligarAlteracao(editor, c<QComboBox>(p, "cmbQualificacao"));
    ligarAlteracao(editor, c<QCheckBox>(p, "chkEndDifAnteriorResp"));
    // Masked on leaving only when it is a valid CPF; anything else stays as
    // typed, for the rules to name.
    mascarar(c(p, "txtCPF"), [](const QString& texto) {
        return ClassificarCPFCNPJ(texto) == ClasseCPFCNPJ::CPF ? FormatarDocumento(QVariant(texto), QStringLiteral("CPF"))
                                                                 : texto;
    });
    // The responsible person's CEP uses the same CEP mask as the taxpayer's.
    mascarar(c(p, "txtCepResp"), mascara("CEP"), 8);
    // The CPF, CEP and phone take digits only; the CPF is formatted only when it classes as a CPF.
    for (const char* nome : {"txtCPF", "txtCepResp", "txtTelefoneResponsavel"}) aceitarSoDigitos(c(p, nome));
}

void AreaResponsaveis::preencher(frmDecDeclaracao& e) {
    const Recordset& d = e.rsDeclaracao;
    auto v = [&](const char* coluna) { return d.value(QString::fromLatin1(coluna)); };
    // The CRC is shown from its base and digit columns. The contador's name is not read from the
    // declaration row; nomeContador looks it up from the CRC and the UF.
    c(&e, "txtCRC")->setText(textoCRC(v("nuCRCBase"), v("nuCRCDigito")));
    c(&e, "txtUFCRC")->setText(v("sgUFCRC").toString());
    c(&e, "txtNomeContador")->setText(nomeContador(banco(), v("nuCRCBase"), v("nuCRCDigito"), v("sgUFCRC")));
    c(&e, "txtNomeResponsavel")->setText(v("nmResponsavelInformacao").toString());
    c(&e, "txtTelefoneResponsavel")->setText(v("nuTelefoneResponsavel").toString());
    auto* qualificacao = c<QComboBox>(&e, "cmbQualificacao");
    // A code of 0, which also comes from a null or unreadable value, clears the selection. A
    // positive code that matches no item's data leaves the current selection unchanged.
    const int cd = v("cdQualificacao").toInt();
    if (cd > 0) {
        const int i = qualificacao->findData(cd);
        if (i >= 0) qualificacao->setCurrentIndex(i);
    } else {
        qualificacao->setCurrentIndex(-1);
    }
    c(&e, "txtEndResp")->setText(v("dsEnderecoResp").toString());
    c(&e, "txtNumResp")->setText(v("nuEnderecoResp").toString());
    c(&e, "txtEdificioResp")->setText(v("dsEdificioResp").toString());
    c(&e, "txtCompResp")->setText(v("dsComplementoResp").toString());
    c(&e, "txtBairroResp")->setText(v("dsBairroResp").toString());
    c(&e, "txtCepResp")->setText(FormatarDocumento(v("nuCEPResp"), QStringLiteral("CEP")));
    c(&e, "TxtEmailResp")->setText(v("dsEmailResp").toString());
    c(&e, "txtCPF")->setText(textoCPFResponsavel(v("nuCPFBaseResponsavel"), v("nuCPFDigitoResponsavel")));
    // Only an exact "S" checks the box. A lower-case or padded value leaves it unchecked.
    c<QCheckBox>(&e, "chkEndDifAnteriorResp")->setChecked(v("flEndDiferenteAntResp").toString() == QLatin1String("S"));
}

// Clears the contador's boxes and the responsible person's name and phone. The address, CPF,
// e-mail and check box keep their contents.
void AreaResponsaveis::limpar(frmDecDeclaracao& e) {
    for (const char* nome : {"txtNomeContador", "txtUFCRC", "txtCRC", "txtNomeResponsavel", "txtTelefoneResponsavel"})
        c(&e, nome)->clear();
    auto* qualificacao = c<QComboBox>(&e, "cmbQualificacao");
    // The qualification goes back to the first item, or to no selection when the list is empty.
    qualificacao->setCurrentIndex(qualificacao->count() > 0 ? 0 : -1);
}

}  // namespace kvo
