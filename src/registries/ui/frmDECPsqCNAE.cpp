/*
 * Lets the user pick CNAE activities for one taxpayer and copy them into the list of the window
 * that opened it. Exibir calls carregar, which stores the caller and the taxpayer key and rebuilds
 * the list. The list holds every active activity the taxpayer has not stored yet, under heading
 * lines for its class and three levels. The user checks activity lines, either by hand or by
 * searching by code or description. confirmar appends the checked lines the caller does not
 * already have, through the caller's listaCNAE, and raises the caller's flag through
 * definirAtualizaCNAE.
 */
#include "registries/ui/frmDECPsqCNAE.h"

#include "core/sessao/Ajuda.h"
#include "core/rules/AtividadesContribuinte.h"
#include "core/db/BancoDados.h"
#include "core/db/ContagemRegistros.h"
#include "core/rules/Documentos.h"
#include "platform/Protegido.h"
#include "platform/Services.h"
#include "core/edit/ui/FiltrosTeclas.h"
#include "core/ui/TeclaAjuda.h"
#include "registries/ui/ListaAtividades.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kvo {

namespace {

// One topic serves both the help registered on cmdAjuda and the help opened by its click.
constexpr TopicoAjuda kTopicoAjuda = TopicoAjuda::CadastroContribuinte;
// An activity line of the tree begins with 17 blanks; its part from the dash
// on is an activity line of the taxpayer's list.
constexpr int kInicioLinhaAtividade = 17;
// The "/" of an activity code; heading lines have none there.
constexpr int kPosicaoBarra = 25;

// Class headings get the shallowest indent; each lower level adds four blanks, so the list reads
// as a tree.
QString linhaClasse(const Recordset& rs) { return QStringLiteral(" - ") + rs.text(QStringLiteral("dsClasseAtividade")); }

QString linhaNivel1(const Recordset& rs) {
    // The code of each level goes through PreencherZeros with its own width: 2 here, 3 for level 2
    // and 5 for level 3.
    return QStringLiteral("     - ") + PreencherZeros(rs.integer(QStringLiteral("cdNivelAtiv1")), 2) + QStringLiteral(" - ") +
           rs.text(QStringLiteral("dsNivelAtiv1"));
}

QString linhaNivel2(const Recordset& rs) {
    return QStringLiteral("         - ") + PreencherZeros(rs.integer(QStringLiteral("cdNivelAtiv2")), 3) +
           QStringLiteral(" - ") + rs.text(QStringLiteral("dsNivelAtiv2"));
}

QString linhaNivel3(const Recordset& rs) {
    // The last character is split off by a dash: if d is "12345", the line shows "1234-5".
    const QString d = PreencherZeros(rs.integer(QStringLiteral("cdNivelAtiv3")), 5);
    return QStringLiteral("             - ") + d.left(d.size() - 1) + QLatin1Char('-') + d.right(1) +
           QStringLiteral(" - ") + rs.text(QStringLiteral("dsNivelAtiv3"));
}

// The 17-blank indent is what confirmar strips off and what kPosicaoBarra counts on. What follows
// it is the exact line the caller's list stores.
QString linhaAtividadeArvore(const Recordset& rs) {
    return QString(kInicioLinhaAtividade, QLatin1Char(' ')) +
           LinhaAtividade(rs.integer(QStringLiteral("cdAtividade")), rs.text(QStringLiteral("dsAtividade")));
}

}  // namespace

// Builds a fixed-size layout and wires the signals. The Localizar, OK and help clicks run inside
// executarProtegido.
frmDECPsqCNAE::frmDECPsqCNAE(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDECPsqCNAE"));
    setWindowTitle(QStringLiteral("CNAE"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto* fraPesquisa = new QGroupBox(this);
    fraPesquisa->setObjectName(QStringLiteral("fraPesquisa"));
    optPesquisa0 = new QRadioButton(QStringLiteral("Código"), fraPesquisa);
    optPesquisa0->setObjectName(QStringLiteral("optPesquisa_0"));
    optPesquisa1 = new QRadioButton(QStringLiteral("Descrição"), fraPesquisa);
    optPesquisa1->setObjectName(QStringLiteral("optPesquisa_1"));
    txtCodigo = new QLineEdit(fraPesquisa);
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    // localizar acts only on exactly 7 characters, so the field stops there.
    txtCodigo->setMaxLength(7);
    aceitarSoDigitos(txtCodigo);
    txtDescricao = new QLineEdit(fraPesquisa);
    txtDescricao->setObjectName(QStringLiteral("txtDescricao"));
    cmdLocalizar = new QPushButton(QStringLiteral("Localizar"), fraPesquisa);
    cmdLocalizar->setObjectName(QStringLiteral("cmdLocalizar"));
    auto* pesquisa = new QHBoxLayout(fraPesquisa);
    pesquisa->addWidget(optPesquisa0);
    pesquisa->addWidget(txtCodigo);
    pesquisa->addWidget(optPesquisa1);
    pesquisa->addWidget(txtDescricao, 1);
    pesquisa->addWidget(cmdLocalizar);

    lstCNAE = ListaAtividades::criarLista(this);
    lstCNAE->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    cmdLimparSelecao = new QPushButton(QStringLiteral("Limpa Seleção"), this);
    cmdLimparSelecao->setObjectName(QStringLiteral("cmdLimparSelecao"));
    cmdLimparSelecao->setToolTip(QStringLiteral("Limpa a seleção das Atividades Prestadas"));
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setToolTip(
        QStringLiteral("Fecha a tela de CNAE e transporta as atividades selecionadas para o cadastro do contribuinte"));
    // No button becomes the default one when it takes focus.
    cmdOk->setAutoDefault(false);
    cmdAjuda = new QPushButton(QStringLiteral("Ajuda"), this);
    cmdAjuda->setObjectName(QStringLiteral("cmdAjuda"));
    cmdAjuda->setToolTip(QStringLiteral("Abre o arquivo de Ajuda"));
    cmdAjuda->setAutoDefault(false);
    cmdLocalizar->setAutoDefault(false);
    cmdLimparSelecao->setAutoDefault(false);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(cmdLimparSelecao);
    botoes->addStretch();
    botoes->addWidget(cmdOk);
    botoes->addWidget(cmdAjuda);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraPesquisa);
    layout->addWidget(lstCNAE, 1);
    layout->addLayout(botoes);
    setFixedSize(760, 520);

    // Only the radio being switched on reacts, so each change of mode runs pesquisaEscolhida once,
    // not twice.
    connect(optPesquisa0, &QRadioButton::toggled, this, [this](bool ligado) {
        if (ligado) pesquisaEscolhida();
    });
    connect(optPesquisa1, &QRadioButton::toggled, this, [this](bool ligado) {
        if (ligado) pesquisaEscolhida();
    });
    // itemChanged fires for any change to an item. itemMarcado keeps only the checks on activity
    // lines.
    connect(lstCNAE, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { itemMarcado(item); });
    connect(cmdLocalizar, &QPushButton::clicked, this, [this] { executarProtegido([this] { localizar(); }); });
    connect(cmdLimparSelecao, &QPushButton::clicked, this, [this] { limparSelecao(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { executarProtegido([this] { confirmar(); }); });
    definirTopicoAjuda(cmdAjuda, kTopicoAjuda);
    connect(cmdAjuda, &QPushButton::clicked, this, [] { executarProtegido([] { ExibirAjuda(kTopicoAjuda); }); });
}

// The caller pointer and the key must be set before the tree query, which filters by the key, and
// before confirmar, which writes to the caller.
void frmDECPsqCNAE::carregar(ChamadorPsqCNAE& chamador, const ChaveContribuinte& chave) {
    m_chamador = &chamador;
    m_chave = chave;
    CarregarArvoreCNAE();
    // Checking a radio that is already on emits no toggled, so here the fields are reset directly.
    if (optPesquisa0->isChecked())
        pesquisaEscolhida();
    else
        optPesquisa0->setChecked(true);
}

void frmDECPsqCNAE::Exibir(ChamadorPsqCNAE& chamador, const ChaveContribuinte& chave) {
    carregar(chamador, chave);
    // The dialog is centred on the caller's window only when janelaChamadora returns one.
    if (QWidget* dono = chamador.janelaChamadora()) {
        const QPoint centro = dono->mapToGlobal(dono->rect().center());
        move(centro - QPoint(width() / 2, height() / 2));
    }
    Servicos::dialogos().executar(*this);
}

void frmDECPsqCNAE::CarregarArvoreCNAE() {
    // Clearing first keeps a reopened dialog from listing the catalogue twice.
    lstCNAE->clear();
    // Every active activity the taxpayer has not stored, under its four
    // heading levels, in code order.
    Recordset rs = banco().query(
        QStringLiteral("SELECT CA.cdClasseAtividade, AN1.cdNivelAtiv1, AN2.cdNivelAtiv2, AN3.cdNivelAtiv3, "
                       "CNAE.cdAtividade, CA.dsClasseAtividade, AN1.dsNivelAtiv1, AN2.dsNivelAtiv2, "
                       "AN3.dsNivelAtiv3, CNAE.dsAtividade, CNAE.flPrestacaoServico "
                       "FROM ClasseAtividade CA, AtividadeNivel1 AN1, AtividadeNivel2 AN2, AtividadeNivel3 AN3, CNAE "
                       "WHERE CA.cdClasseAtividade = AN1.cdClasseAtividade "
                       "AND AN1.cdNivelAtiv1 = AN2.cdNivelAtiv1 "
                       "AND AN2.cdNivelAtiv2 = AN3.cdNivelAtiv2 "
                       "AND AN3.cdNivelAtiv3 = CNAE.cdNivelAtiv3 "
                       "AND CNAE.STATIVO = 'S' "
                       "AND CNAE.cdAtividade NOT IN (SELECT cdAtividade FROM AtividadeEconomicaContribuinte WHERE ") +
            ChaveContribuinte::filtro() +
            QStringLiteral(") ORDER BY CA.cdClasseAtividade, AN1.cdNivelAtiv1, AN2.cdNivelAtiv2, AN3.cdNivelAtiv3, "
                           "CNAE.cdAtividade"),
        m_chave.valores());
    AtualizarRecordCount(rs);
    // Painting stays off during the bulk fill and is turned back on after the last row.
    lstCNAE->setUpdatesEnabled(false);
    QString classe;
    // -1 only seeds the comparison. The first row always opens every level through the i == 0
    // test.
    qint64 nivel1 = -1, nivel2 = -1, nivel3 = -1;
    for (int i = 0; i < rs.recordCount(); ++i, rs.moveNext()) {
        const QString c = rs.text(QStringLiteral("cdClasseAtividade"));
        const qint64 n1 = rs.integer(QStringLiteral("cdNivelAtiv1"));
        const qint64 n2 = rs.integer(QStringLiteral("cdNivelAtiv2"));
        const qint64 n3 = rs.integer(QStringLiteral("cdNivelAtiv3"));
        // A change at one level opens that level and every level below it.
        int desde = 4;
        // i == 0 is needed because classe starts empty and could equal the class text of the first
        // row.
        if (i == 0 || c != classe) desde = 0;
        else if (n1 != nivel1) desde = 1;
        else if (n2 != nivel2) desde = 2;
        else if (n3 != nivel3) desde = 3;
        if (desde <= 0) ListaAtividades::adicionarLinha(lstCNAE, linhaClasse(rs));
        if (desde <= 1) ListaAtividades::adicionarLinha(lstCNAE, linhaNivel1(rs));
        if (desde <= 2) ListaAtividades::adicionarLinha(lstCNAE, linhaNivel2(rs));
        if (desde <= 3) ListaAtividades::adicionarLinha(lstCNAE, linhaNivel3(rs));
        ListaAtividades::adicionarLinha(lstCNAE, linhaAtividadeArvore(rs));
        classe = c;
        nivel1 = n1;
        nivel2 = n2;
        nivel3 = n3;
    }
    lstCNAE->setUpdatesEnabled(true);
}

// Switching mode clears both fields and enables only the field of the chosen mode.
void frmDECPsqCNAE::pesquisaEscolhida() {
    const bool porCodigo = optPesquisa0->isChecked();
    txtCodigo->clear();
    txtDescricao->clear();
    txtCodigo->setEnabled(porCodigo);
    txtDescricao->setEnabled(!porCodigo);
    if (!porCodigo) txtDescricao->setFocus();
}

void frmDECPsqCNAE::itemMarcado(QListWidgetItem* item) {
    // Unchecking below emits itemChanged again. The flag makes that nested call return at once.
    if (m_ajustandoMarca || item->checkState() != Qt::Checked) return;
    // Only activity lines can be checked; a heading line drops its mark.
    if (item->text().mid(kPosicaoBarra, 1) != QLatin1String("/")) {
        m_ajustandoMarca = true;
        item->setCheckState(Qt::Unchecked);
        m_ajustandoMarca = false;
    }
}

// The found line is checked and scrolled into view.
void frmDECPsqCNAE::marcar(QListWidgetItem* item) {
    item->setCheckState(Qt::Checked);
    lstCNAE->scrollToItem(item);
}

// Both searches run from the top and mark only the first matching line.
void frmDECPsqCNAE::localizar() {
    if (optPesquisa0->isChecked()) {
        const QString codigo = txtCodigo->text().trimmed();
        // Any length other than 7 does nothing and gives no message.
        if (codigo.size() != 7) return;
        // The typed digits are formatted like the codes in the list, then matched as a substring
        // of each line's text.
        const QString formatado = FormatarCodigoAtividade(codigo.toLongLong()).trimmed();
        for (int i = 0; i < lstCNAE->count(); ++i)
            if (lstCNAE->item(i)->text().contains(formatado)) {
                marcar(lstCNAE->item(i));
                return;
            }
        return;
    }
    // Both sides are upper-cased, so the description search ignores case.
    const QString texto = txtDescricao->text().trimmed().toUpper();
    if (texto.isEmpty()) return;
    for (int i = 0; i < lstCNAE->count(); ++i) {
        const QString linha = lstCNAE->item(i)->text();
        // A line with no "/" is skipped, so headings without one are never marked.
        if (linha.contains(QLatin1Char('/')) && linha.toUpper().contains(texto)) {
            marcar(lstCNAE->item(i));
            return;
        }
    }
}

void frmDECPsqCNAE::limparSelecao() {
    // Each uncheck reaches itemMarcado, which returns at once for unchecked items.
    for (int i = 0; i < lstCNAE->count(); ++i) lstCNAE->item(i)->setCheckState(Qt::Unchecked);
}

void frmDECPsqCNAE::confirmar() {
    if (m_chamador) {
        // The flag is only raised here, never lowered: lines an earlier OK
        // added and that are not saved yet must still reach the database on
        // Confirmar (the caller's save lowers it).
        QListWidget* destino = m_chamador->listaCNAE();
        for (int i = 0; i < lstCNAE->count(); ++i) {
            if (lstCNAE->item(i)->checkState() != Qt::Checked) continue;
            const QString linha = lstCNAE->item(i)->text();
            // Dash, blank and formatted code: a line the caller already has is not added again.
            const QString codigo = linha.mid(kInicioLinhaAtividade, 11);
            bool existe = false;
            // Each checked line is compared against the whole caller list, one item after another.
            for (int j = 0; j < destino->count() && !existe; ++j) existe = destino->item(j)->text().left(11) == codigo;
            if (!existe) {
                ListaAtividades::adicionarLinha(destino, linha.mid(kInicioLinhaAtividade));
                // The flag is raised only when at least one line was really added.
                m_chamador->definirAtualizaCNAE(true);
            }
        }
    }
    // The dialog closes as accepted even with no caller set, in which case nothing is copied.
    accept();
}

}  // namespace kvo
