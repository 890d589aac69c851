// The declared-service area of a construction or publicity firm.

#include "core/db/BancoDados.h"
#include "core/edit/ui/FiltrosTeclas.h"
#include "core/rules/Aliquota.h"
#include "core/rules/CodigosDeducao.h"
#include "core/rules/Documentos.h"
#include "core/rules/TipoServicoDeclarado.h"
#include "core/rules/TipoServicoPrestado.h"
#include "declaration/ExibicaoAreas.h"
#include "declaration/ui/AreasRegistro.h"
#include "declaration/ui/ControlesArea.h"
#include "declaration/ui/frmDecDeclaracao.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kvo {

using namespace area;

namespace {

// Looks a control up by object name among all descendants of the widget and returns null when none
// matches, so every name the area reads must first be created by montar.
template <class T = QLineEdit> T* c(const QWidget* w, const char* nome) {
    return w->findChild<T*>(QString::fromLatin1(nome));
}

// The area's line edits, with the description among them: montar passes each one to ligarAlteracao
// and limpar clears each one, so any name listed here must be a QLineEdit.
const char* const kCaixasServico[] = {"tsvDescServico",   "txtInicio",         "txtFim",
                                      "txtAlvara",        "txtInscricaoImobiliaria", "txtSaldoInicial",
                                      "txtRazaoSocClienteCCivil", "txtnuCNPJCPF", "txtEndServico",
                                      "txtNumeroServico", "txtCompServico",    "txtBairroServico",
                                      "txtCEPServico",    "txtMunicipioServico"};

// Gives a date column as day/month/four-digit year, or an empty string when the stored date is not
// valid, so a service with no end date leaves "Fim" blank.
QString data(const Recordset& s, const char* coluna) {
    const QDate d = s.date(QString::fromLatin1(coluna));
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

}  // namespace

// Builds the area on a grid where each field takes two rows, its caption above and its control
// below. linha counts the grid rows: each row of fields moves it by two, and each single widget
// such as a frame moves it by one.
void AreaServico::montar(frmDecDeclaracao& editor, QGroupBox* frame) {
    QGridLayout* g = conteudo(frame);
    QWidget* p = g->parentWidget();
    // A hidden label that holds the service's sequence number. preencher writes it and limpar sets
    // it back to "0".
    auto* numero = rotulo(p, QStringLiteral("0"), "lblNuServico");
    numero->hide();
    int linha = 0;
    // Puts a caption at row linha and its control at linha + 1 without moving linha, so every
    // field added before the next "linha += 2" shares one pair of rows.
    auto campo = [&](const QString& legenda, QWidget* w, int coluna, int largura = 1, const char* nomeRotulo = nullptr) {
        g->addWidget(rotulo(p, legenda, nomeRotulo), linha, coluna, 1, largura);
        g->addWidget(w, linha + 1, coluna, 1, largura);
    };
    auto* ccivil = lista(p, "cmbTipoServicoCCivil");
    for (const ItemCodigo& t : TipoServicoDeclarado::kListaConstrucao) ccivil->addItem(QString::fromUtf8(t.legenda));
    auto* pprop = lista(p, "cmbTipoServicoPProp");
    for (const ItemCodigo& t : TipoServicoDeclarado::kListaPublicidade) pprop->addItem(QString::fromUtf8(t.legenda));
    // A declaration shows one of the two lists, under the same caption.
    campo(QStringLiteral("Tipo de Serviço:"), ccivil, 0, 2);
    // The publicity list gets no caption of its own: it takes the same two columns of the control
    // row as the construction list.
    g->addWidget(pprop, linha + 1, 0, 1, 2);
    linha += 2;
    campo(QStringLiteral("Descrição do Serviço"), caixa(p, "tsvDescServico", 100), 0, 4);
    linha += 2;
    campo(QStringLiteral("Nome/Razão Social do Cliente"), caixa(p, "txtRazaoSocClienteCCivil", 100), 0, 2);
    campo(QStringLiteral("CNPJ/CPF do Cliente"), caixa(p, "txtnuCNPJCPF", 18), 2);
    linha += 2;
    campo(QStringLiteral("Início:"), caixa(p, "txtInicio", 10), 0);
    campo(QStringLiteral("Fim:"), caixa(p, "txtFim", 10), 1);
    // The caption carries a name so it can be looked up by name elsewhere, like
    // "lblInscricaoImobiliaria" below.
    campo(QStringLiteral("Alvará:"), caixa(p, "txtAlvara", 4), 2, 1, "lblAlvara");
    campo(QStringLiteral("Insc. Imobiliária:"), caixa(p, "txtInscricaoImobiliaria", 12), 3, 1, "lblInscricaoImobiliaria");
    linha += 2;

    // Named so ligarEntrada can turn the whole address group on or off at once.
    auto* fraEndereco = new QGroupBox(QStringLiteral("Endereço da Obra/Serviço"), p);
    fraEndereco->setObjectName(QStringLiteral("fraEnderecoServico"));
    auto* ge = new QGridLayout(fraEndereco);
    // The address frame has its own grid, so the row is passed in: fields take rows 0–1 and 2–3 of
    // that grid, not the area's linha.
    auto campoEndereco = [&](const QString& legenda, QWidget* w, int l, int coluna, int largura = 1) {
        ge->addWidget(rotulo(fraEndereco, legenda), l, coluna, 1, largura);
        ge->addWidget(w, l + 1, coluna, 1, largura);
    };
    campoEndereco(QStringLiteral("Rua,Avenida, Praça..."), caixa(fraEndereco, "txtEndServico", 50), 0, 0, 2);
    campoEndereco(QStringLiteral("Número"), caixa(fraEndereco, "txtNumeroServico", 9), 0, 2);
    campoEndereco(QStringLiteral("Complemento"), caixa(fraEndereco, "txtCompServico", 50), 0, 3);
    campoEndereco(QStringLiteral("Bairro"), caixa(fraEndereco, "txtBairroServico", 30), 2, 0);
    campoEndereco(QStringLiteral("CEP"), caixa(fraEndereco, "txtCEPServico", 10), 2, 1);
    campoEndereco(QStringLiteral("Município"), caixa(fraEndereco, "txtMunicipioServico", 30), 2, 2);
    campoEndereco(QStringLiteral("UF:"), lista(fraEndereco, "cmbUFServico"), 2, 3);
    // The address frame fills one row across all four columns, so linha moves by one.
    g->addWidget(fraEndereco, linha++, 0, 1, 4);

    // The deductions frame takes columns 0–2 and the rate list takes column 3 of the same row.
    // Only the second addWidget moves linha on.
    auto* fraDeducoes = new QGroupBox(QStringLiteral("Deduções"), p);
    fraDeducoes->setObjectName(QStringLiteral("fraDeducoes"));
    auto* gd = new QGridLayout(fraDeducoes);
    auto* deducao = lista(fraDeducoes, "cmbDeducaoMaterial");
    for (const ItemCodigo& t : TipoDeducaoMaterial::kLista) deducao->addItem(QString::fromUtf8(t.legenda));
    gd->addWidget(rotulo(fraDeducoes, QStringLiteral("Material:")), 0, 0);
    gd->addWidget(deducao, 0, 1);
    gd->addWidget(rotulo(fraDeducoes, QStringLiteral("Saldo Inicial:"), "lblSaldoInicial"), 0, 2);
    gd->addWidget(caixa(fraDeducoes, "txtSaldoInicial", 18), 0, 3);
    g->addWidget(fraDeducoes, linha, 0, 1, 3);
    auto* aliquotas = new QWidget(p);
    auto* ga = new QGridLayout(aliquotas);
    ga->setContentsMargins(0, 0, 0, 0);
    ga->addWidget(rotulo(aliquotas, QStringLiteral("(%) Alíquota")), 0, 0);
    ga->addWidget(lista(aliquotas, "cmbAliquotaServico", true), 1, 0);
    g->addWidget(aliquotas, linha++, 3);

    // The three buttons go on the last row, columns 0 to 2. Their names are how habilitarChave and
    // the handlers in AreaServicoGravacao reach them.
    auto botao = [&](const char* nome, const QString& legenda, int coluna) {
        auto* b = new QPushButton(legenda, p);
        b->setObjectName(QString::fromLatin1(nome));
        g->addWidget(b, linha, coluna);
    };
    botao("cmdMapaDeducao", QStringLiteral("Mapa de Deduções"), 0);
    botao("cmdNFEmitida", QStringLiteral("Dados Fiscais do Serviço"), 1);
    botao("cmdImportarDocumentoServico", QStringLiteral("Importar Documentos Fiscais"), 2);

    // Only the line edits and the rate and state lists go to ligarAlteracao. The kind and
    // deduction lists get their own handlers in AreaServicoGravacao::montar.
    for (const char* nome : kCaixasServico) ligarAlteracao(editor, c(p, nome));
    ligarAlteracao(editor, c<QComboBox>(p, "cmbAliquotaServico"));
    aceitarAliquota(c<QComboBox>(p, "cmbAliquotaServico"));
    ligarAlteracao(editor, c<QComboBox>(p, "cmbUFServico"));
    mascarar(
        c(p, "txtCEPServico"), [](const QString& t) { return FormatarDocumento(QVariant(t), QStringLiteral("CEP")); },
        8);
    mascarar(c(p, "txtInscricaoImobiliaria"),
             [](const QString& t) { return FormatarDocumento(QVariant(t), QStringLiteral("INSCIMOB")); });
    // These four boxes take digits only. The client's CPF/CNPJ mask is put on and taken off by the
    // client-number filter of AreaServicoGravacao, not by a mask here.
    for (const char* nome : {"txtCEPServico", "txtInscricaoImobiliaria", "txtAlvara", "txtnuCNPJCPF"})
        aceitarSoDigitos(c(p, nome));
    aceitarData(c(p, "txtInicio"));
    aceitarData(c(p, "txtFim"));
    aceitarDecimal(c(p, "txtSaldoInicial"));
}

// Copies the current record of rsServicoPrestado into the controls. It reads the record under the
// cursor, so the caller positions it first.
void AreaServico::preencher(frmDecDeclaracao& e) {
    const Recordset& s = e.rsServicoPrestado;
    auto texto = [&](const char* caixa, const char* coluna) { c(&e, caixa)->setText(s.text(QString::fromLatin1(coluna))); };
    c<QLabel>(&e, "lblNuServico")->setText(s.text(QStringLiteral("sqServico")));
    texto("tsvDescServico", "dsServico");
    texto("txtRazaoSocClienteCCivil", "nmRazaoSocialCliente");
    // The client's document is stored in three numeric columns (base, branch, check digits), and
    // textoDocumentoCliente joins them into one text.
    c(&e, "txtnuCNPJCPF")->setText(textoDocumentoCliente(s.value(QStringLiteral("nuCNPJCPFBaseCliente")),
                                                         s.value(QStringLiteral("nuCNPJCPFFilialCliente")),
                                                         s.value(QStringLiteral("nuCNPJCPFDigitoCliente"))));
    c(&e, "txtInicio")->setText(data(s, "dtInicio"));
    c(&e, "txtFim")->setText(data(s, "dtFinal"));
    texto("txtEndServico", "dsEndereco");
    texto("txtNumeroServico", "nuEndereco");
    texto("txtBairroServico", "dsBairro");
    texto("txtCompServico", "dsComplemento");
    texto("txtMunicipioServico", "dsMunicipio");
    c(&e, "txtCEPServico")->setText(FormatarDocumento(s.value(QStringLiteral("nuCEP")), QStringLiteral("CEP")));
    auto* uf = c<QComboBox>(&e, "cmbUFServico");
    // A null state leaves no item chosen (-1). A state that is not in the list also gives -1,
    // because findText returns -1 when it finds nothing.
    uf->setCurrentIndex(s.isNull(QStringLiteral("sgUF")) ? -1 : uf->findText(s.text(QStringLiteral("sgUF"))));
    const QVariant aliquota = s.value(QStringLiteral("pcAliquotaISS"));
    c<QComboBox>(&e, "cmbAliquotaServico")->setEditText(aliquota::texto(aliquota));
    const QString tipo = s.text(QStringLiteral("stTipoServico")).trimmed();
    // These three kinds have no construction site, so alvará and property registration are shown
    // empty even when the record holds values for them.
    const bool semObra = codigoEm(tipo, {TipoServicoDeclarado::Concretagem, TipoServicoDeclarado::OutrosPublicidade,
                                         TipoServicoDeclarado::OutrosNaoConstrucao});
    c(&e, "txtAlvara")->setText(semObra ? QString() : s.text(QStringLiteral("nuAlvara")));
    c(&e, "txtInscricaoImobiliaria")
        ->setText(semObra || s.isNull(QStringLiteral("nuIncImobiliaria"))
                      ? QString()
                      : FormatarDocumento(s.value(QStringLiteral("nuIncImobiliaria")), QStringLiteral("INSCIMOB")));
    // Only the list of the service's own kind is set.
    const int cc = posicaoDe(TipoServicoDeclarado::kListaConstrucao, tipo);
    // A kind code found in neither list leaves both lists at whatever item they already showed.
    const int pp = posicaoDe(TipoServicoDeclarado::kListaPublicidade, tipo);
    if (cc >= 0) c<QComboBox>(&e, "cmbTipoServicoCCivil")->setCurrentIndex(cc);
    if (pp >= 0) c<QComboBox>(&e, "cmbTipoServicoPProp")->setCurrentIndex(pp);
    // A code missing from the deduction list gives position -1, which leaves no item chosen, the
    // same test the kind lists make with ">= 0".
    const QString deducao = s.text(QStringLiteral("stTipoDeducaoMaterial")).trimmed();
    c<QComboBox>(&e, "cmbDeducaoMaterial")
        ->setCurrentIndex(posicaoDe(TipoDeducaoMaterial::kLista, deducao));

    // The saldo's rule depends on the declaration's kind, not on the service's. The last argument,
    // false, is the case of a stored service, whereas habilitarEdicao passes the insert flag.
    const QString tipoDeclaracao = e.rsDeclaracao.text(QStringLiteral("stTipoServicoPrestado")).trimmed();
    const ExibicaoSaldoInicial saldo = exibicaoSaldoInicial(banco(), s, tipoDeclaracao, e.competencia(), false);
    c(&e, "txtSaldoInicial")->setText(saldo.texto);
    c(&e, "txtSaldoInicial")->setEnabled(saldo.habilitado);
    // The map stays off for a civil-construction declaration whose material deduction is
    // NaoAplicavel, and for the two "Outros" kinds under any declaration.
    const bool semMapa =
        (tipoDeclaracao == TipoServicoPrestado::ConstrucaoCivil && deducao == TipoDeducaoMaterial::NaoAplicavel) ||
        codigoEm(tipo, {TipoServicoDeclarado::OutrosPublicidade, TipoServicoDeclarado::OutrosNaoConstrucao});
    c<QPushButton>(&e, "cmdMapaDeducao")->setEnabled(!semMapa);
}

// Resets the area to a blank service. The lists go to -1, so no kind, state or deduction is
// chosen.
void AreaServico::limpar(frmDecDeclaracao& e) {
    for (const char* nome : kCaixasServico) c(&e, nome)->clear();
    // The rate is cleared through its edit text, the way preencher sets it, not through its index.
    c<QComboBox>(&e, "cmbAliquotaServico")->setEditText(QString());
    for (const char* nome : {"cmbDeducaoMaterial", "cmbUFServico", "cmbTipoServicoCCivil", "cmbTipoServicoPProp"})
        c<QComboBox>(&e, nome)->setCurrentIndex(-1);
    c<QLabel>(&e, "lblNuServico")->setText(QStringLiteral("0"));
}

// Turns the frame on or off. The key fields follow habilitar when there are no services; once
// services exist, they open only for an insert. Example: habilitar true, two stored services, not
// inserting → HabilitarChaveArea(false).
void AreaServico::habilitarEdicao(frmDecDeclaracao& e, bool habilitar) {
    e.frameArea(Area::Servico)->setEnabled(habilitar);
    const bool temServicos = !e.rsServicoPrestado.isEmpty();
    e.HabilitarChaveArea(temServicos ? habilitar && e.blnInserindoServico : habilitar);
    // The fill of a shown service decides "Saldo Inicial" itself; here only
    // the new service of a construction firm opens it.
    const QString tipoDeclaracao = e.rsDeclaracao.text(QStringLiteral("stTipoServicoPrestado")).trimmed();
    // The saldo is decided again here with the insert flag, so a new service can open a box that
    // preencher left closed.
    const ExibicaoSaldoInicial saldo =
        exibicaoSaldoInicial(banco(), e.rsServicoPrestado, tipoDeclaracao, e.competencia(), e.blnInserindoServico);
    c(&e, "txtSaldoInicial")->setEnabled(saldo.habilitado);
}

// The buttons act on a stored service, so all three are off during an insert. Index 1 of the
// publicity list also keeps the map off, as cmbTipoServicoPProp_Click does for any index but 0.
void AreaServico::habilitarChave(frmDecDeclaracao& e, bool inserindo) {
    const bool outros = c<QComboBox>(&e, "cmbTipoServicoPProp")->currentIndex() == 1;
    c<QPushButton>(&e, "cmdMapaDeducao")->setEnabled(!inserindo && !outros);
    c<QPushButton>(&e, "cmdNFEmitida")->setEnabled(!inserindo);
    c<QPushButton>(&e, "cmdImportarDocumentoServico")->setEnabled(!inserindo);
}

}  // namespace kvo
