/*
 * Exports chosen taxpayers: it lists every taxpayer from the database with a check box and writes
 * each checked one to the chosen folder through GravarArquivosExportacaoContribuinte. Rows are
 * added in the recordset's order, so a row index is also a record position in m_contribuintes,
 * which ExportarContribuinte relies on. exportar resets m_todosExportados and m_substituidos,
 * calls ExportarContribuinte for each checked row, and ends with a single summary. A failure is
 * recorded through falhou or directly, and replacement notes collect in m_substituidos. Menu
 * notices are paired through m_menuAvisado as in the update windows.
 */
#include "transfer/ui/frmExportarContrib.h"

#include "core/sessao/Ajuda.h"
#include "core/db/BancoDados.h"
#include "core/rules/Documentos.h"
#include "core/db/ErrosBanco.h"
#include "core/ui/EscolhaPasta.h"
#include "core/ui/IconesBarra.h"
#include "core/ui/Moldura.h"
#include "core/ui/JanelaPrincipal.h"
#include "core/ui/TeclaAjuda.h"
#include "core/totals/TotaisDeclaracao.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"
#include "platform/Services.h"
#include "platform/WaitCursor.h"
#include "transfer/ArquivoExportacaoContribuinte.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kvo {

namespace {

constexpr TopicoAjuda kTopicoAjuda = TopicoAjuda::ExportarContribuinte;


}  // namespace

// montar comes first because trocarDrive, escolherPasta and CarregarContribuintes all use its
// widgets and m_pastas.
frmExportarContrib::frmExportarContrib(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmExportarContrib"));
    setWindowTitle(QStringLiteral("Exportar Base de Dados de Contribuinte(s)"));
    setWindowIcon(icones::programa());
    montar();

    AtualizarMenuPrincipal(this, true);
    m_menuAvisado = true;
    // The folder list shows the current drive, which is the last good one.
    trocarDrive(0);
    // Unlike the update windows, the fallback here is the home folder.
    escolherPasta(escolha_pasta::pastaInicial(objectName(), QDir::homePath()));
    // A database error while loading is shown, and the window still opens with an empty list.
    try {
        CarregarContribuintes();
    } catch (const DbError& e) {
        ExibirErrosBanco(e.errors());
    }
    // With no rows the selection buttons are useless; "Exportar" is already off from
    // atualizarBotaoExportar or montar.
    const bool vazia = lstContrib->topLevelItemCount() == 0;
    cmdSelTodos->setEnabled(!vazia);
    cmdSelNenhum->setEnabled(!vazia);
}

frmExportarContrib::~frmExportarContrib() {
    if (m_menuAvisado) AtualizarMenuPrincipal(this, false);
}

void frmExportarContrib::montar() {
    auto* principal = new QVBoxLayout(this);
    // The window takes its layout's size and cannot be resized.
    principal->setSizeConstraint(QLayout::SetFixedSize);

    fmeDeclaracao = new QGroupBox(QStringLiteral(" Indique o(s) contribuinte a ser(em) exportado(s) "), this);
    fmeDeclaracao->setObjectName(QStringLiteral("fmeDeclaracao"));
    lstContrib = new QTreeWidget(fmeDeclaracao);
    lstContrib->setObjectName(QStringLiteral("lstContrib"));
    lstContrib->setColumnCount(3);
    lstContrib->setHeaderLabels({QStringLiteral("CNPJ"), QStringLiteral("INM"), QStringLiteral("Razão Social")});
    lstContrib->setRootIsDecorated(false);
    lstContrib->setUniformRowHeights(true);
    // Highlighting a row exports nothing; only the check box in column 0 counts.
    lstContrib->setSelectionMode(QAbstractItemView::SingleSelection);
    lstContrib->header()->setSectionsMovable(false);
    lstContrib->setColumnWidth(0, 160);
    lstContrib->setColumnWidth(1, 110);
    lstContrib->setFixedSize(560, 210);
    cmdSelTodos = new QPushButton(QStringLiteral("Selecionar Todos"), fmeDeclaracao);
    cmdSelTodos->setObjectName(QStringLiteral("cmdSelTodos"));
    cmdSelTodos->setToolTip(QStringLiteral("Selecionar todos os contribuintes da lista"));
    cmdSelNenhum = new QPushButton(QStringLiteral("Limpar Seleção"), fmeDeclaracao);
    cmdSelNenhum->setObjectName(QStringLiteral("cmdSelNenhum"));
    cmdSelNenhum->setToolTip(QStringLiteral("Limpar as seleções na lista"));
    auto* selecao = new QHBoxLayout;
    selecao->addStretch();
    selecao->addWidget(cmdSelTodos);
    selecao->addWidget(cmdSelNenhum);
    auto* declaracao = new QVBoxLayout(fmeDeclaracao);
    declaracao->addWidget(lstContrib);
    declaracao->addLayout(selecao);

    fmeLocalGravacao =
        new QGroupBox(QStringLiteral(" Indique o local onde o(s) arquivo(s) deve(m) ser gravado(s) "), this);
    fmeLocalGravacao->setObjectName(QStringLiteral("fmeLocalGravacao"));
    drvExportarContrib = new QComboBox(fmeLocalGravacao);
    drvExportarContrib->setObjectName(QStringLiteral("drvExportarContrib"));
    escolha_pasta::preencherDrives(drvExportarContrib);
    dirExportarContrib = new QTreeView(fmeLocalGravacao);
    dirExportarContrib->setObjectName(QStringLiteral("dirExportarContrib"));
    m_pastas = escolha_pasta::montarPastas(dirExportarContrib, this);
    dirExportarContrib->setFixedSize(560, 130);
    auto* local = new QVBoxLayout(fmeLocalGravacao);
    local->addWidget(drvExportarContrib);
    local->addWidget(dirExportarContrib);

    cmdGravar = new QPushButton(QStringLiteral("Exportar"), this);
    cmdGravar->setObjectName(QStringLiteral("cmdGravar"));
    cmdGravar->setToolTip(QStringLiteral("Exportar dados do contribuinte"));
    cmdGravar->setEnabled(false);
    cmdFechar = new QPushButton(QStringLiteral("Fechar"), this);
    cmdFechar->setObjectName(QStringLiteral("cmdFechar"));
    cmdFechar->setToolTip(QStringLiteral("Fecha a tela de Exportar Base de Dados de Contribuinte(s)"));
    cmdAjuda = new QPushButton(QStringLiteral("Ajuda"), this);
    cmdAjuda->setObjectName(QStringLiteral("cmdAjuda"));
    cmdAjuda->setToolTip(QStringLiteral("Abre o arquivo de Ajuda"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmdGravar);
    botoes->addWidget(cmdFechar);
    botoes->addWidget(cmdAjuda);

    principal->addWidget(fmeDeclaracao);
    principal->addWidget(fmeLocalGravacao);
    principal->addLayout(botoes);

    setTabOrder(lstContrib, cmdSelTodos);
    setTabOrder(cmdSelTodos, cmdSelNenhum);
    setTabOrder(cmdSelNenhum, drvExportarContrib);
    setTabOrder(drvExportarContrib, dirExportarContrib);
    setTabOrder(dirExportarContrib, cmdGravar);
    setTabOrder(cmdGravar, cmdFechar);
    setTabOrder(cmdFechar, cmdAjuda);

    // itemChanged fires on each check toggle, so the button follows whether any row is checked;
    // the loading blocks it while rows are added.
    connect(lstContrib, &QTreeWidget::itemChanged, this, [this] { atualizarBotaoExportar(); });
    connect(cmdSelTodos, &QPushButton::clicked, this, [this] { executarProtegido([this] { marcarTodos(true); }); });
    connect(cmdSelNenhum, &QPushButton::clicked, this, [this] { executarProtegido([this] { marcarTodos(false); }); });
    connect(drvExportarContrib, &QComboBox::currentIndexChanged, this,
            [this](int i) { executarProtegido([this, i] { trocarDrive(i); }); });
    // Here choosing a folder only sets the destination and remembers it; there is no file list to
    // refresh.
    connect(dirExportarContrib->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual) {
                if (!atual.isValid()) return;
                m_pasta = m_pastas->filePath(atual);
                escolha_pasta::lembrarPasta(objectName(), m_pasta);
            });
    // The model reads folders in the background, and m_pasta has no index until its parents are
    // read; each finished read retries showing it.
    connect(m_pastas, &QFileSystemModel::directoryLoaded, this, [this] { mostrarPasta(); });
    connect(cmdGravar, &QPushButton::clicked, this, [this] { executarProtegido([this] { exportar(); }); });
    connect(cmdFechar, &QPushButton::clicked, this, [this] { fecharNaMoldura(this); });
    definirTopicoAjuda(cmdAjuda, kTopicoAjuda);
    connect(cmdAjuda, &QPushButton::clicked, this,
            [] { executarProtegido([] { ExibirAjuda(kTopicoAjuda); }); });
}

void frmExportarContrib::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    posicionarNaMolduraAoMostrar(this, m_posicionada);
}

void frmExportarContrib::closeEvent(QCloseEvent* evento) {
    evento->accept();
    if (m_menuAvisado) {
        m_menuAvisado = false;
        AtualizarMenuPrincipal(this, false);
    }
}

void frmExportarContrib::CarregarContribuintes() {
    // Sorted by company name, then CNPJ/CPF base and branch; rows are added in this same order, so
    // row i is record i.
    m_contribuintes = banco().query(QStringLiteral(
        "SELECT nuINMBase, nuINMFilial, nuINMDigito, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, dsRazaoSocial "
        "FROM Contribuinte ORDER BY dsRazaoSocial, nuCNPJCPFBase, nuCNPJCPFFilial"));
    // Without the blocker, each added row would emit itemChanged; the button is updated once at
    // the end instead.
    const QSignalBlocker bloqueio(lstContrib);
    lstContrib->clear();
    for (int i = 0; i < m_contribuintes.recordCount(); ++i) {
        m_contribuintes.setAbsolutePosition(i);
        const Recordset& r = m_contribuintes;
        const QString cnpj = FormatarCNPJ(r.integer(QStringLiteral("nuCNPJCPFBase")),
                                          int(r.integer(QStringLiteral("nuCNPJCPFFilial"))),
                                          int(r.integer(QStringLiteral("nuCNPJCPFDigito"))));
        const QString inm = FormatarINM(r.integer(QStringLiteral("nuINMBase")), int(r.integer(QStringLiteral("nuINMFilial"))),
                                        int(r.integer(QStringLiteral("nuINMDigito"))));
        auto* item = new QTreeWidgetItem({cnpj, inm,
                                          r.text(QStringLiteral("dsRazaoSocial"))});
        // Rows are checkable and start unchecked, so "Exportar" starts off.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        lstContrib->addTopLevelItem(item);
    }
    // Leaves the cursor on the first record; skipped when there are none.
    if (!m_contribuintes.isEmpty()) m_contribuintes.moveFirst();
    atualizarBotaoExportar();
}

void frmExportarContrib::atualizarBotaoExportar() {
    bool algum = false;
    // The loop stops at the first checked row.
    for (int i = 0; i < lstContrib->topLevelItemCount() && !algum; ++i)
        algum = lstContrib->topLevelItem(i)->checkState(0) == Qt::Checked;
    cmdGravar->setEnabled(algum);
}

void frmExportarContrib::marcarTodos(bool marcado) {
    const Qt::CheckState estado = marcado ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < lstContrib->topLevelItemCount(); ++i)
        if (lstContrib->topLevelItem(i)->checkState(0) != estado) lstContrib->topLevelItem(i)->setCheckState(0, estado);
}

void frmExportarContrib::escolherPasta(const QString& pasta) {
    m_pasta = pasta;
    mostrarPasta();
}

void frmExportarContrib::mostrarPasta() {
    // The folder model reads the disk in the background: until the folder
    // is read the list cannot show it, and it is shown when it is.
    const QModelIndex i = m_pastas->index(m_pasta);
    if (!i.isValid()) return;
    for (QModelIndex pai = i.parent(); pai.isValid(); pai = pai.parent()) dirExportarContrib->expand(pai);
    dirExportarContrib->expand(i);
    // Blocking the selection model keeps the currentChanged handler from running; m_pasta already
    // holds this folder, and the check avoids setting an index that is already current.
    if (dirExportarContrib->currentIndex() != i) {
        const QSignalBlocker bloqueio(dirExportarContrib->selectionModel());
        dirExportarContrib->setCurrentIndex(i);
    }
    dirExportarContrib->scrollTo(i);
}

void frmExportarContrib::trocarDrive(int indice) {
    if (!escolha_pasta::aceitarDrive(drvExportarContrib, indice, m_ultimoDriveLegivel)) return;
    const QString drive = drvExportarContrib->itemText(indice);
    m_pastas->setRootPath(drive);
    dirExportarContrib->setRootIndex(m_pastas->index(drive));
    // An export made without choosing a folder goes to the root of the drive.
    m_pasta = drive;
}

void frmExportarContrib::exportar() {
    // Both are reset on each click; ExportarContribuinte and falhou change them for this run only.
    m_todosExportados = true;
    m_substituidos.clear();
    const int itens = lstContrib->topLevelItemCount();
    for (int i = 0; i < itens; ++i)
        if (lstContrib->topLevelItem(i)->checkState(0) == Qt::Checked) ExportarContribuinte(i);
    // The headline comes first, followed by each note on a replaced file, separated by blank
    // lines; the same notes go with the failure headline.
    if (m_todosExportados)
        msgBox(QStringList(QStringList{QStringLiteral(
                                           "Todos os contribuintes selecionados tiveram seus dados exportados com sucesso.")} +
                           m_substituidos)
                   .join(QStringLiteral("\n\n")));
    else
        msgBox(QStringList(QStringList{QStringLiteral("Aconteceu um ou mais problemas durante a exportação e um ou "
                                                      "mais contribuintes não puderam ter seus dados exportados.")} +
                           m_substituidos)
                   .join(QStringLiteral("\n\n")),
               Icone::Critico);
}

// Restores the normal cursor before the box and marks the whole run as not fully exported.
void frmExportarContrib::falhou(const QString& razaoSocial, const QString& causa) {
    WaitCursor::cursorNormal();
    m_todosExportados = false;
    msgBox(QStringLiteral("Os dados do contribuinte ") + razaoSocial + QStringLiteral(" não puderam ser exportados. ") +
               causa,
           Icone::Critico);
}

void frmExportarContrib::ExportarContribuinte(int indice) {
    QString razaoSocial;
    // Busy cursor for the whole export; each message below first calls espera.restaurar().
    WaitCursor espera;
    try {
        // An index past the last record leaves the cursor at eof, for example if the list and the
        // recordset were out of step, and that is reported as an error.
        m_contribuintes.moveFirst();
        m_contribuintes.setAbsolutePosition(indice);
        if (m_contribuintes.eof()) throw ErroExportacao(QStringLiteral("O contribuinte não está na lista."));
        const Recordset& r = m_contribuintes;
        // The key holds the CNPJ/CPF base, branch and check digit and the INM base and branch; the
        // INM check digit is not part of it.
        const ChaveContribuinte chave{r.integer(QStringLiteral("nuCNPJCPFBase")),
                                      static_cast<int>(r.integer(QStringLiteral("nuCNPJCPFFilial"))),
                                      static_cast<int>(r.integer(QStringLiteral("nuCNPJCPFDigito"))),
                                      r.integer(QStringLiteral("nuINMBase")),
                                      static_cast<int>(r.integer(QStringLiteral("nuINMFilial")))};
        razaoSocial = r.text(QStringLiteral("dsRazaoSocial")).trimmed();

        OpcoesExportacao opcoes;
        // The export date is today as given by the service clock.
        opcoes.dataExportacao = Servicos::relogio().hoje();
        // A section that cannot be read is shown first in the engine's words.
        opcoes.aoFalharConsulta = [](const DbError& e) {
            WaitCursor::cursorNormal();
            msgBox(TextoErroMotor(e.errors()), Icone::Critico);
        };
        // Each month travels as its summary shows it once opened: a balance
        // an earlier month carries into a later one may have changed since
        // the later one was saved.
        AtualizarTotaisContribuinte(banco(), chave);
        QStringList substituidos, outros;
        // An empty answer means no data was found; otherwise it lists the written files.
        // substituidos gets the replaced files of an earlier export of this taxpayer, and outros
        // gets files of another kind that stood at a part's name.
        const auto arquivos =
            GravarArquivosExportacaoContribuinte(banco(), chave, m_pasta, opcoes, &substituidos, &outros);
        // What an export put in the place of an earlier one is told: the
        // files of a set, or the parts of a set that a single file replaced;
        // and a file of another kind at a part's name, by its name.
        QString textoSubstituidos =
            substituidos.isEmpty()
                ? QString()
                : QStringLiteral(" Foram substituídos os arquivos de uma exportação anterior deste contribuinte que "
                                 "estavam na pasta: %1.")
                      .arg(substituidos.join(QStringLiteral(", ")));
        // One foreign file takes the singular sentence and several take the plural; both are
        // appended to the note built above.
        if (outros.size() == 1)
            textoSubstituidos += QStringLiteral(" Foi substituído o arquivo %1, que estava na pasta com o nome de uma "
                                                "das partes e não era de uma exportação deste contribuinte.")
                                     .arg(outros.first());
        else if (outros.size() > 1)
            textoSubstituidos += QStringLiteral(" Foram substituídos os arquivos %1, que estavam na pasta com os nomes "
                                                "de partes e não eram de uma exportação deste contribuinte.")
                                     .arg(outros.join(QStringLiteral(", ")));
        // Counts as a failure, but with its own warning rather than through falhou.
        if (!arquivos) {
            espera.restaurar();
            m_todosExportados = false;
            msgBox(QStringLiteral("Os dados desse contribuinte não foram encontrados. Impossível exportar base de dados!"),
                   Icone::Exclamacao);
        } else if (arquivos->size() > 1) {
            // A history longer than one file: the user learns what was
            // written and how the other computer takes it.
            espera.restaurar();
            WaitCursor::cursorNormal();
            // For example, 3 files are reported as "3 arquivos, de" the first file's name "a" the
            // last file's name; the replacement notes go at the end of this immediate message
            // instead of into the summary.
            msgBox(QStringLiteral("Os dados do contribuinte %1 passam das 99.999 linhas de um arquivo e foram gravados "
                                  "em %2 arquivos, de %3 a %4, na pasta %5. Para importá-los, copie todos eles para "
                                  "uma mesma pasta do outro computador e marque-os juntos na janela de importação: a "
                                  "importação os lê um após o outro.%6")
                       .arg(razaoSocial)
                       .arg(arquivos->size())
                       .arg(QFileInfo(arquivos->first()).fileName(), QFileInfo(arquivos->last()).fileName(),
                            QDir::toNativeSeparators(m_pasta), textoSubstituidos));
        } else if (!textoSubstituidos.isEmpty()) {
            // One file with replacements keeps its note for the final summary; one file without
            // replacements adds nothing.
            m_substituidos << QStringLiteral("Os dados do contribuinte %1 foram gravados no arquivo %2.")
                                      .arg(razaoSocial, QFileInfo(arquivos->first()).fileName()) +
                                  textoSubstituidos;
        }
    } catch (const DbError& e) {
        // Every failure kind becomes text for falhou; a failure before the company name was read
        // leaves razaoSocial empty in the message.
        espera.restaurar();
        falhou(razaoSocial, TextoErroMotor(e.errors()));
    } catch (const ErroExportacao& e) {
        espera.restaurar();
        falhou(razaoSocial, e.texto());
    } catch (const std::exception& e) {
        espera.restaurar();
        falhou(razaoSocial, QString::fromLocal8Bit(e.what()));
    }
}

}  // namespace kvo
