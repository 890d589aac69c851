#include "import/ui/frmImportarDocumentosFiscais.h"

#include "core/edit/ui/CaracteresArquivo.h"
#include "core/sessao/Ajuda.h"
#include "core/db/BancoDados.h"
#include "core/rules/Arquivos.h"
#include "core/ui/ControlesJanela.h"
#include "core/ui/EscolhaPasta.h"
#include "core/ui/JanelaPrincipal.h"
#include "core/ui/TeclaAjuda.h"
#include "import/ArquivosDocumentosFiscais.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/WaitCursor.h"
#include "platform/ui/VisaoGrade.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

namespace kvo {

namespace {
constexpr TopicoAjuda kTopicoAjuda = TopicoAjuda::ImportarDocumentosFiscais;
constexpr int kPapelIndice = Qt::UserRole;
// The setting that keeps the folder imported from last.
const QString kChavePasta = QStringLiteral("Importacao/Pasta");
}  // namespace

frmImportarDocumentosFiscais::frmImportarDocumentosFiscais(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmImportarDocumentosFiscais"));
    setWindowTitle(QStringLiteral("Importar Documentos Fiscais"));
    // Fixed border, no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    lblSelecione = new QLabel(QStringLiteral("Selecione os arquivos que deseja importar."), this);
    lblSelecione->setObjectName(QStringLiteral("lblSelecione"));

    driDeclaracao = new QComboBox(this);
    driDeclaracao->setObjectName(QStringLiteral("driDeclaracao"));
    escolha_pasta::preencherDrives(driDeclaracao);

    dirDeclaracao = new QTreeView(this);
    dirDeclaracao->setObjectName(QStringLiteral("dirDeclaracao"));
    m_pastas = escolha_pasta::montarPastas(dirDeclaracao, this);
    dirDeclaracao->setFixedWidth(px(3300));
    driDeclaracao->setFixedWidth(px(3300));
    // The folder as text: typed (or pasted) and confirmed with Enter or by
    // leaving the box, it takes the tree there.
    txtPasta = new QLineEdit(this);
    txtPasta->setObjectName(QStringLiteral("txtPasta"));
    aceitarCaminho(txtPasta);

    filListaImportacao = new QListWidget(this);
    filListaImportacao->setObjectName(QStringLiteral("filListaImportacao"));
    filListaImportacao->hide();

    lblArquivo = new QLabel(QStringLiteral("Arquivo"), this);
    lblArquivo->setObjectName(QStringLiteral("lblArquivo"));
    lblArquivo->setFixedWidth(px(800));
    fmeDadosArquivo = new QFrame(this);
    fmeDadosArquivo->setObjectName(QStringLiteral("fmeDadosArquivo"));
    auto* titulos = new QHBoxLayout(fmeDadosArquivo);
    titulos->setContentsMargins(0, 0, 0, 0);
    const QFont fixa = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const char* t : {"Competência", "CNPJ", "INM", "Razão Social"}) {
        auto* l = new QLabel(QString::fromUtf8(t), fmeDadosArquivo);
        titulos->addWidget(l, QByteArray(t) == "Razão Social" ? 1 : 0);
        l->setMinimumWidth(QByteArray(t) == "Competência" ? px(1300) : px(2600));
    }
    auto* cabecalhoLista = new QHBoxLayout;
    cabecalhoLista->addWidget(lblArquivo);
    cabecalhoLista->addWidget(fmeDadosArquivo, 1);

    lstImportar = new QListWidget(this);
    lstImportar->setObjectName(QStringLiteral("lstImportar"));
    lstImportar->setSelectionMode(QAbstractItemView::SingleSelection);
    lstImportar->setFont(fixa);

    auto botao = [this](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(dica);
        b->setAutoDefault(false);
        return b;
    };
    cmdImportar = botao("cmdImportar", QStringLiteral("Importar"),
                        QStringLiteral("Importar os documentos fiscais da declaração selecionada"));
    cmdFechar = botao("cmdFechar", QStringLiteral("Fechar"),
                      QStringLiteral("Fecha a tela de Importar Documentos Fiscais"));
    cmdAjuda = botao("cmdAjuda", QStringLiteral("Ajuda"), QStringLiteral("Abre o arquivo de Ajuda"));
    cmdImportar->setEnabled(false);

    lblDetalhes = new QLabel(QStringLiteral("Detalhes da Importação"), this);
    lblDetalhes->setObjectName(QStringLiteral("lblDetalhes"));
    m_grade = new GradeDesvinculada(*this, this);
    m_grade->definirColunas({QStringLiteral("Situação"), QStringLiteral("Linha"), QStringLiteral("Descrição")});
    m_grade->permitirAlteracao(false);
    m_grade->definirLargura(0, 70);
    m_grade->definirLargura(1, 50);
    m_grade->definirAlinhamento(1, Qt::AlignRight | Qt::AlignVCenter);
    tgrLinhas = new VisaoGrade(this);
    tgrLinhas->setObjectName(QStringLiteral("tgrLinhas"));
    tgrLinhas->definirGrade(m_grade);
    tgrLinhas->horizontalHeader()->setStretchLastSection(true);
    m_grade->recarregar();

    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(driDeclaracao);
    esquerda->addWidget(dirDeclaracao);
    auto* direita = new QVBoxLayout;
    direita->addLayout(cabecalhoLista);
    direita->addWidget(lstImportar);
    auto* listas = new QHBoxLayout;
    listas->addLayout(esquerda);
    listas->addLayout(direita, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(cmdImportar);
    botoes->addStretch();
    botoes->addWidget(cmdFechar);
    botoes->addWidget(cmdAjuda);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSelecione);
    layout->addWidget(txtPasta);
    layout->addLayout(listas, 1);
    layout->addLayout(botoes);
    layout->addWidget(lblDetalhes);
    layout->addWidget(tgrLinhas, 1);
    layout->addWidget(filListaImportacao);
    setFixedSize(px(12000), px(9000));

    setTabOrder(txtPasta, driDeclaracao);
    setTabOrder(driDeclaracao, dirDeclaracao);
    setTabOrder(dirDeclaracao, lstImportar);
    setTabOrder(lstImportar, cmdImportar);
    setTabOrder(cmdImportar, cmdFechar);
    setTabOrder(cmdFechar, cmdAjuda);
    setTabOrder(cmdAjuda, tgrLinhas);

    connect(driDeclaracao, &QComboBox::currentIndexChanged, this, [this](int i) { trocarDrive(i); });
    connect(dirDeclaracao->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid()) escolherPasta(m_pastas->filePath(atual));
            });
    connect(txtPasta, &QLineEdit::editingFinished, this, [this] {
        const QString digitada = QDir::fromNativeSeparators(txtPasta->text().trimmed());
        if (QDir::cleanPath(digitada) != QDir::cleanPath(m_pasta)) irParaPasta(digitada);
    });
    connect(lstImportar, &QListWidget::itemSelectionChanged, this, [this] { atualizarImportar(); });
    connect(cmdImportar, &QPushButton::clicked, this, [this] { importar(); });
    connect(cmdFechar, &QPushButton::clicked, this, [this] { fechar(); });
    definirTopicoAjuda(cmdAjuda, kTopicoAjuda);
    connect(cmdAjuda, &QPushButton::clicked, this, [] { executarProtegido([] { ExibirAjuda(kTopicoAjuda); }); });
    connect(tgrLinhas, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { exibirDescricao(i.row()); });
}

frmImportarDocumentosFiscais::~frmImportarDocumentosFiscais() {
    if (m_menuAvisado) AtualizarMenuPrincipal(this, false);
}

void frmImportarDocumentosFiscais::Exibir(qint64 PlngCNPJBase, int PintCNPJFilial, int PintCNPJDigito,
                                          qint64 PlngINMBase, int PintINMFilial, int PintAARef, int PintMMRef,
                                          const QString& PstrTipoServicoPrestado,
                                          const QString& PstrSubTipoServicoPrestado, qint64 PlngSqServico,
                                          const QString& /*PstrDsServico*/, const QString& /*PstrDsTpServico*/,
                                          const QString& PstrMapaDeducao, qint64 PlngCNPJCPFBaseCliente,
                                          int PintCNPJCPFFilialCliente, int PintCNPJCPFDigitoCliente,
                                          double PdblAliquotaISS, const QDate& dtHabilitadoNFS) {
    executarProtegido([&] {
        EstadoImportacao e;
        e.declaracao = {{PlngCNPJBase, PintCNPJFilial, PintCNPJDigito, PlngINMBase, PintINMFilial},
                        {PintAARef, PintMMRef}};
        e.stTipoServicoPrestado = PstrTipoServicoPrestado;
        e.subtipoArquivo = subtipoDoServico(PstrSubTipoServicoPrestado);
        e.sqServico = PlngSqServico;
        e.flMapaDeducao = PstrMapaDeducao;
        e.nuCNPJCPFBaseCliente = PlngCNPJCPFBaseCliente;
        e.nuCNPJCPFFilialCliente = PintCNPJCPFFilialCliente;
        e.nuCNPJCPFDigitoCliente = PintCNPJCPFDigitoCliente;
        e.pcAliquotaISS = PdblAliquotaISS;
        e.dtHabilitadoNFS = dtHabilitadoNFS;
        const Recordset contribuinte =
            banco().query(QStringLiteral("SELECT nuINMDigito, dsRazaoSocial FROM Contribuinte WHERE ") +
                              ChaveContribuinte::filtro(),
                          e.declaracao.contribuinte.valores());
        if (contribuinte.isEmpty()) {
            msgBox(QStringLiteral("Não é possível realizar a importação por falta de dados do contribuinte."),
                   Icone::Exclamacao);
            return;
        }
        e.nuINMDigito = static_cast<int>(contribuinte.integer(QStringLiteral("nuINMDigito")));
        e.dsRazaoSocial = contribuinte.text(QStringLiteral("dsRazaoSocial"));
        m_estado = e;
        // A service import heads the list with the file's sequence.
        lblArquivo->setVisible(m_estado.importacaoServico());
        carregar();
        Servicos::dialogos().executar(*this);
    });
}

void frmImportarDocumentosFiscais::carregar() {
    if (!m_menuAvisado) {
        AtualizarMenuPrincipal(this, true);
        m_menuAvisado = true;
    }
    centralizar();
    m_resultados.limpar();
    m_grade->recarregar();
    irParaPasta(pastaInicial());
}

QString frmImportarDocumentosFiscais::pastaInicial() {
    for (const QString& pasta : {Settings::valor(kChavePasta).toString(), Settings::pastaPrograma()}) {
        const QFileInfo info(pasta);
        if (!pasta.trimmed().isEmpty() && info.isDir() && info.isReadable()) return info.absoluteFilePath();
    }
    return QDir::homePath();
}

void frmImportarDocumentosFiscais::centralizar() {
    // Over the window that opened it (the editor), else on the screen.
    QRect sobre;
    if (const QWidget* dono = parentWidget(); dono && dono->isVisible())
        sobre = QRect(dono->mapToGlobal(QPoint(0, 0)), dono->size());
    else if (const QScreen* tela = screen())
        sobre = tela->availableGeometry();
    if (sobre.isValid()) move(sobre.center() - QPoint(width() / 2, height() / 2));
}

bool frmImportarDocumentosFiscais::irParaPasta(const QString& pasta) {
    const QFileInfo info(pasta);
    if (pasta.trimmed().isEmpty() || !info.isDir() || !info.isReadable()) {
        WaitCursor::cursorNormal();
        msgBox(QStringLiteral("Erro ao ler a pasta '") + QDir::toNativeSeparators(pasta) + QStringLiteral("'!"),
               Icone::Critico);
        txtPasta->setText(QDir::toNativeSeparators(m_pasta));
        return false;
    }
    const QString caminho = info.absoluteFilePath();
    const int drive = driDeclaracao->findText(QStorageInfo(caminho).rootPath());
    {
        const QSignalBlocker bloqueio(driDeclaracao);
        driDeclaracao->setCurrentIndex(drive < 0 ? 0 : drive);
    }
    m_ultimoDriveLegivel = driDeclaracao->currentIndex();
    m_pastas->setRootPath(driDeclaracao->currentText());
    dirDeclaracao->setRootIndex(m_pastas->index(driDeclaracao->currentText()));
    escolherPasta(caminho);
    return true;
}

void frmImportarDocumentosFiscais::done(int resultado) {
    if (m_menuAvisado) {
        m_menuAvisado = false;
        AtualizarMenuPrincipal(this, false);
    }
    QDialog::done(resultado);
}

void frmImportarDocumentosFiscais::trocarDrive(int indice) {
    if (!escolha_pasta::aceitarDrive(driDeclaracao, indice, m_ultimoDriveLegivel)) return;
    const QString drive = driDeclaracao->itemText(indice);
    m_pastas->setRootPath(drive);
    dirDeclaracao->setRootIndex(m_pastas->index(drive));
    escolherPasta(drive);
}

QString frmImportarDocumentosFiscais::pastaComBarra() const {
    return m_pasta.endsWith(QLatin1Char('/')) ? m_pasta : m_pasta + QLatin1Char('/');
}

void frmImportarDocumentosFiscais::escolherPasta(const QString& pasta) {
    m_pasta = pasta;
    txtPasta->setText(QDir::toNativeSeparators(pasta));
    const QModelIndex i = m_pastas->index(pasta);
    if (i.isValid() && dirDeclaracao->currentIndex() != i) {
        const QSignalBlocker bloqueio(dirDeclaracao->selectionModel());
        dirDeclaracao->setCurrentIndex(i);
        dirDeclaracao->scrollTo(i);
    }
    executarProtegido([this] {
        lstImportar->clear();
        if (m_estado.importacaoServico()) {
            filListaImportacao->clear();
            filListaImportacao->addItems(arquivosDoPadrao(m_pasta, m_estado.nomeArquivoEsperado()));
            ListarArquivosServico();
        } else if (!nomeNoDisco(m_pasta, m_estado.nomeArquivoEsperado()).isEmpty()) {
            lstImportar->addItem(itemDeclaracao(m_estado));
            lstImportar->setCurrentRow(0);
        }
    });
    atualizarImportar();
}

void frmImportarDocumentosFiscais::ListarArquivosServico() {
    lstImportar->clear();
    if (filListaImportacao->count() == 0) return;
    QStringList nomes;
    for (int i = 0; i < filListaImportacao->count(); ++i) nomes << filListaImportacao->item(i)->text();
    for (const ItemArquivoServico& item : kvo::ListarArquivosServico(m_estado, nomes)) {
        auto* linha = new QListWidgetItem(item.texto, lstImportar);
        linha->setData(kPapelIndice, item.indice);
    }
}

void frmImportarDocumentosFiscais::atualizarImportar() {
    cmdImportar->setEnabled(!lstImportar->selectedItems().isEmpty());
}

void frmImportarDocumentosFiscais::AdicionarResultado(int linha, int numeroLinha, const QString& descricao,
                                                      const QString& situacao) {
    m_resultados.AdicionarResultado(linha, numeroLinha, descricao, situacao);
}

void frmImportarDocumentosFiscais::ImportarArquivo(const QString& caminho) {
    ImportacaoDocumentosFiscais importacao(banco(), m_estado);
    // The rows show behind the final box.
    importacao.definirAoAtualizarResultados([&] {
        m_resultados = importacao.resultados();
        m_grade->recarregar();
    });
    // The next import opens on this folder.
    Settings::gravar(kChavePasta, QFileInfo(caminho).absolutePath());
    importacao.ImportarArquivo(caminho);
    m_resultados = importacao.resultados();
    m_grade->recarregar();
}

void frmImportarDocumentosFiscais::importar() {
    executarProtegido([this] {
        m_resultados.limpar();
        m_grade->recarregar();
        const QString pasta = pastaComBarra();
        if (!m_estado.importacaoServico()) {
            // The name as it is on disk, whatever its letter case.
            const QString nome = nomeNoDisco(m_pasta, m_estado.nomeArquivoEsperado());
            ImportarArquivo(pasta + (nome.isEmpty() ? m_estado.nomeArquivoEsperado() : nome));
            return;
        }
        const QList<QListWidgetItem*> escolhidos = lstImportar->selectedItems();
        if (escolhidos.isEmpty()) return;
        const QListWidgetItem* arquivo = filListaImportacao->item(escolhidos.first()->data(kPapelIndice).toInt());
        if (!arquivo) return;
        const QString caminho = pasta + arquivo->text();
        if (ExisteArquivo(caminho)) ImportarArquivo(caminho);
    });
}

void frmImportarDocumentosFiscais::fechar() {
    if (m_editor) {
        EditorDadosFiscais* editor = m_editor;
        const QString tipo = m_estado.stTipoServicoPrestado;
        executarProtegido([&] { AtualizarEditorAoFechar(*editor, tipo); });
    }
    accept();
}

QVariant frmImportarDocumentosFiscais::valorCelula(const GradeDesvinculada&, int linha, int coluna) {
    if (linha < 0 || linha >= m_resultados.quantidade()) return {};
    const LinhaResultado& r = m_resultados.at(linha);
    switch (coluna) {
    case 0: return r.situacao;
    case 1: return r.linha;
    default: return r.descricao;
    }
}

void frmImportarDocumentosFiscais::exibirDescricao(int linha) {
    if (linha < 0 || linha >= m_resultados.quantidade()) return;
    msgBox(m_resultados.at(linha).descricao);
}

}  // namespace kvo
