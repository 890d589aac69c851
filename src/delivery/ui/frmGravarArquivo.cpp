#include "delivery/ui/frmGravarArquivo.h"

#include "core/edit/ui/CaracteresArquivo.h"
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
#include "delivery/ArquivoDeclaracao.h"
#include "delivery/Pendencias.h"
#include "delivery/ui/frmDecVerificarPendencias.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"
#include "platform/Services.h"
#include "platform/WaitCursor.h"
#include "platform/Win1252.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kvo {

namespace {

constexpr TopicoAjuda kTopicoAjuda = TopicoAjuda::GravarDeclaracao;
constexpr int kLarguraLinha = 95;
constexpr int kLarguraRazaoSocial = 60;
constexpr int kPapelLinha = Qt::UserRole + 1;

// The status follows a tab in the line's text; on screen it starts under
// its heading, two characters past the line, whatever the view's tab width.
// The item's text is left as it is.
class DelegadoStatus : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override {
        QStyledItemDelegate::initStyleOption(opcao, indice);
        const int tab = opcao->text.indexOf(QLatin1Char('\t'));
        if (tab >= 0)
            opcao->text = opcao->text.left(tab).leftJustified(kLarguraLinha + 2, QLatin1Char(' ')) +
                          opcao->text.mid(tab + 1);
    }
};

QString digitos(qint64 valor, int largura) { return QStringLiteral("%1").arg(valor, largura, 10, QLatin1Char('0')); }

// "    MM/AAAA CNPJ INM RAZÃO SOCIAL" with the name padded to 60 characters
// (a longer one stays whole).
QString textoLinha(const RowView& r) {
    const QString cnpj = digitos(r.integer(QStringLiteral("nuCNPJCPFBase")), 8) +
                         digitos(r.integer(QStringLiteral("nuCNPJCPFFilial")), 4) +
                         digitos(r.integer(QStringLiteral("nuCNPJCPFDigito")), 2);
    const QString inm = digitos(r.integer(QStringLiteral("nuINMBase")), 6) +
                        digitos(r.integer(QStringLiteral("nuINMFilial")), 3) +
                        digitos(r.integer(QStringLiteral("nuINMDigito")), 2);
    const QString razao = win1252::maiusculas(r.text(QStringLiteral("dsRazaoSocial")).trimmed());
    return QStringLiteral("    ") + digitos(r.integer(QStringLiteral("mmRef")), 2) + QLatin1Char('/') +
           QString::number(r.integer(QStringLiteral("aaRef"))) + QLatin1Char(' ') +
           FormatarDocumento(QVariant(cnpj), QStringLiteral("CNPJ")) + QLatin1Char(' ') +
           FormatarDocumento(QVariant(inm), QStringLiteral("INM")) + QLatin1Char(' ') +
           razao.leftJustified(kLarguraRazaoSocial, QLatin1Char(' '));
}

QFont fonteFixa() {
    QFont fonte(QStringLiteral("Courier New"));
    fonte.setStyleHint(QFont::TypeWriter);
    fonte.setFixedPitch(true);
    fonte.setPointSizeF(8.25);
    return fonte;
}

QToolButton* botaoVerificarPendencias() {
    auto* principal = widgetJanelaPrincipal();
    return principal ? principal->findChild<QToolButton*>(QStringLiteral("cmdVerificarPendencias")) : nullptr;
}

ChavePendencia chavePendencia(const ChaveDeclaracao& c) {
    return {c.competencia.aaRef, c.competencia.mmRef, c.contribuinte.nuINMBase, c.contribuinte.nuINMFilial,
            c.contribuinte.nuCNPJCPFBase, c.contribuinte.nuCNPJCPFFilial};
}

// The counting form of the check: its status and its error count.
ContagemPendencias contarPendencias(const ChaveDeclaracao& chave) { return ContarPendencias(chavePendencia(chave)); }

// The pending-items window on one declaration, over the main window.
void exibirPendencias(const ChaveDeclaracao& chave) {
    frmDecVerificarPendencias(widgetJanelaPrincipal()).Exibir(chavePendencia(chave));
}

}  // namespace

frmGravarArquivo::frmGravarArquivo(QWidget* parent)
    : QWidget(parent), m_contarPendencias(contarPendencias), m_exibirPendencias(exibirPendencias) {
    setObjectName(QStringLiteral("frmGravarArquivo"));
    setWindowTitle(QStringLiteral("Gravar Declaração para Envio"));
    setWindowIcon(icones::programa());
    montar();

    AtualizarMenuPrincipal(this, true);
    m_menuAvisado = true;
    m_pasta = escolha_pasta::pastaInicial(objectName(), QDir::homePath());
    dirGravarDeclaracao->setText(QDir::toNativeSeparators(m_pasta));
    if (QToolButton* verificar = botaoVerificarPendencias()) verificar->setEnabled(false);
    preencherLista();
    cmdGravar->setEnabled(false);
}

frmGravarArquivo::~frmGravarArquivo() {
    if (m_menuAvisado) AtualizarMenuPrincipal(this, false);
}

void frmGravarArquivo::montar() {
    auto* principal = new QVBoxLayout(this);
    principal->setSizeConstraint(QLayout::SetFixedSize);
    const QFont fixa = fonteFixa();
    const QFontMetrics medidas(fixa);
    const int caractere = medidas.horizontalAdvance(QLatin1Char('M'));

    fmeDeclaracao = new QGroupBox(QStringLiteral("Indique a declaração a ser gravada"), this);
    fmeDeclaracao->setObjectName(QStringLiteral("fmeDeclaracao"));
    lstDeclaracao = new QListWidget(fmeDeclaracao);
    lstDeclaracao->setObjectName(QStringLiteral("lstDeclaracao"));
    lstDeclaracao->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstDeclaracao->setFont(fixa);
    lstDeclaracao->setUniformItemSizes(true);
    lstDeclaracao->setItemDelegate(new DelegadoStatus(lstDeclaracao));
    lstDeclaracao->setFixedSize(caractere * (kLarguraLinha + 14) + 24, 260);

    // The column captions stand over the list's text columns, in the list's
    // font so that they line up; "Competência" takes the four blanks before
    // the month too, or it would run into "CNPJ".
    auto* captions = new QWidget(fmeDeclaracao);
    captions->setFixedSize(lstDeclaracao->width(), medidas.height() + 2);
    const std::pair<const char*, int> colunas[] = {{"Competência", 0}, {"CNPJ", 12}, {"INM", 31},
                                                   {"Razão Social", 46}, {"Status", kLarguraLinha + 2}};
    int numero = 1;
    for (const auto& [texto, coluna] : colunas) {
        auto* rotulo = new QLabel(QString::fromUtf8(texto), captions);
        rotulo->setObjectName(QStringLiteral("Label%1").arg(numero++));
        rotulo->setFont(fixa);
        // The advance of the characters before the column, not a whole
        // pixel per character: the font's advance is fractional and the
        // difference grows along the line.
        rotulo->move(4 + qRound(QFontMetricsF(fixa).horizontalAdvance(QString(coluna, QLatin1Char('M')))), 0);
    }

    lblMensagem = new QLabel(QStringLiteral(
                                 " Você deve selecionar a(s) declaração (es)  que deseja gravar para envio, utilizando a "
                                 "tecla CTRL ou SHIFT para selecionar mais de uma declaração."),
                             fmeDeclaracao);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->setAlignment(Qt::AlignCenter);
    lblMensagem->setWordWrap(true);
    lblMensagem->setStyleSheet(QStringLiteral("color: #800000; font-weight: bold;"));
    lblMensagem->setFixedWidth(lstDeclaracao->width());

    auto* declaracao = new QVBoxLayout(fmeDeclaracao);
    declaracao->setSpacing(2);
    declaracao->addWidget(captions);
    declaracao->addWidget(lstDeclaracao);
    declaracao->addWidget(lblMensagem);

    fmeLocalGravacao = new QGroupBox(QStringLiteral("Indique o local onde a declaração deve ser gravada"), this);
    fmeLocalGravacao->setObjectName(QStringLiteral("fmeLocalGravacao"));
    dirGravarDeclaracao = new QLineEdit(fmeLocalGravacao);
    dirGravarDeclaracao->setObjectName(QStringLiteral("dirGravarDeclaracao"));
    aceitarCaminho(dirGravarDeclaracao);
    cmdProcurarPasta = new QPushButton(QStringLiteral("Procurar..."), fmeLocalGravacao);
    cmdProcurarPasta->setObjectName(QStringLiteral("cmdProcurarPasta"));
    auto* local = new QHBoxLayout(fmeLocalGravacao);
    local->addWidget(dirGravarDeclaracao, 1);
    local->addWidget(cmdProcurarPasta);

    cmdGravar = new QPushButton(QStringLiteral("Gravar"), this);
    cmdGravar->setObjectName(QStringLiteral("cmdGravar"));
    cmdGravar->setToolTip(QStringLiteral("Grava o arquivo da declaração para envio"));
    lblProcedimento = new QLabel(QStringLiteral("Os erros impedem o envio da declaração. Os avisos são apenas alertas "
                                                "de pendências que não impedem o envio."),
                                 this);
    lblProcedimento->setObjectName(QStringLiteral("lblProcedimento"));
    lblProcedimento->setWordWrap(true);
    lblProcedimento->setAlignment(Qt::AlignCenter);
    QFont negrito = lblProcedimento->font();
    negrito.setBold(true);
    lblProcedimento->setFont(negrito);
    cmdFechar = new QPushButton(QStringLiteral("Fechar"), this);
    cmdFechar->setObjectName(QStringLiteral("cmdFechar"));
    cmdFechar->setToolTip(QStringLiteral("Fecha a tela de Gravar Declaração para Envio"));
    cmdAjuda = new QPushButton(QStringLiteral("Ajuda"), this);
    cmdAjuda->setObjectName(QStringLiteral("cmdAjuda"));
    cmdAjuda->setToolTip(QStringLiteral("Abre o arquivo de Ajuda"));
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(cmdGravar);
    botoes->addWidget(lblProcedimento, 1);
    botoes->addWidget(cmdFechar);
    botoes->addWidget(cmdAjuda);

    principal->addWidget(fmeDeclaracao);
    principal->addWidget(fmeLocalGravacao);
    principal->addLayout(botoes);

    setTabOrder(lstDeclaracao, dirGravarDeclaracao);
    setTabOrder(dirGravarDeclaracao, cmdProcurarPasta);
    setTabOrder(cmdProcurarPasta, cmdGravar);
    setTabOrder(cmdGravar, cmdFechar);
    setTabOrder(cmdFechar, cmdAjuda);

    connect(lstDeclaracao, &QListWidget::itemSelectionChanged, this, [this] { atualizarBotaoGravar(); });
    connect(dirGravarDeclaracao, &QLineEdit::editingFinished, this, [this] {
        if (QDir::fromNativeSeparators(dirGravarDeclaracao->text()) != m_pasta)
            executarProtegido([this] { escolherPasta(QDir::fromNativeSeparators(dirGravarDeclaracao->text())); });
    });
    connect(cmdProcurarPasta, &QPushButton::clicked, this, [this] { executarProtegido([this] { procurarPasta(); }); });
    connect(cmdGravar, &QPushButton::clicked, this, [this] { executarProtegido([this] { gravar(); }); });
    connect(cmdFechar, &QPushButton::clicked, this, [this] { fecharNaMoldura(this); });
    definirTopicoAjuda(cmdAjuda, kTopicoAjuda);
    connect(cmdAjuda, &QPushButton::clicked, this, [] { executarProtegido([] { ExibirAjuda(kTopicoAjuda); }); });
}

void frmGravarArquivo::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    posicionarNaMolduraAoMostrar(this, m_posicionada);
}

void frmGravarArquivo::closeEvent(QCloseEvent* evento) {
    evento->accept();
    if (m_menuAvisado) {
        m_menuAvisado = false;
        AtualizarMenuPrincipal(this, false);
    }
}

void frmGravarArquivo::preencherLista() {
    const QSignalBlocker bloqueio(lstDeclaracao);
    lstDeclaracao->clear();
    m_linhas.clear();
    try {
        // Newest month first; within a month in the order rows were stored.
        banco().forEachRow(
            QStringLiteral("SELECT DEC.aaRef, DEC.mmRef, C.nuCNPJCPFBase, C.nuCNPJCPFFilial, C.nuCNPJCPFDigito, "
                           "C.nuINMBase, C.nuINMFilial, C.nuINMDigito, C.dsRazaoSocial "
                           "FROM Declaracao DEC INNER JOIN Contribuinte C ON C.nuINMBase = DEC.nuINMBase AND "
                           "C.nuINMFilial = DEC.nuINMFilial "
                           "ORDER BY DEC.aaRef DESC, DEC.mmRef DESC, DEC.rowid, C.rowid"),
            [this](const RowView& r) {
                Linha linha;
                linha.chave.contribuinte = {r.integer(QStringLiteral("nuCNPJCPFBase")),
                                            static_cast<int>(r.integer(QStringLiteral("nuCNPJCPFFilial"))),
                                            static_cast<int>(r.integer(QStringLiteral("nuCNPJCPFDigito"))),
                                            r.integer(QStringLiteral("nuINMBase")),
                                            static_cast<int>(r.integer(QStringLiteral("nuINMFilial")))};
                linha.chave.competencia = {static_cast<int>(r.integer(QStringLiteral("aaRef"))),
                                           static_cast<int>(r.integer(QStringLiteral("mmRef")))};
                linha.nuINMDigito = static_cast<int>(r.integer(QStringLiteral("nuINMDigito")));
                auto* item = new QListWidgetItem(textoLinha(r));
                item->setData(kPapelLinha, static_cast<int>(m_linhas.size()));
                m_linhas.push_back(linha);
                lstDeclaracao->addItem(item);
            });
    } catch (const DbError& e) {
        WaitCursor::cursorNormal();
        ExibirErrosBanco(e.errors());
    }
    if (lstDeclaracao->count() > 0)
        if (QToolButton* verificar = botaoVerificarPendencias()) verificar->setEnabled(true);
}

void frmGravarArquivo::atualizarBotaoGravar() { cmdGravar->setEnabled(!lstDeclaracao->selectedItems().isEmpty()); }

bool frmGravarArquivo::escolherPasta(const QString& pasta) {
    const QFileInfo info(pasta);
    if (pasta.trimmed().isEmpty() || !info.isDir() || !info.isReadable()) {
        WaitCursor::cursorNormal();
        msgBox(QStringLiteral("Erro ao ler a pasta '") + QDir::toNativeSeparators(pasta) + QStringLiteral("'!"),
               Icone::Critico);
        dirGravarDeclaracao->setText(QDir::toNativeSeparators(m_pasta));
        return false;
    }
    m_pasta = info.absoluteFilePath();
    dirGravarDeclaracao->setText(QDir::toNativeSeparators(m_pasta));
    escolha_pasta::lembrarPasta(objectName(), m_pasta);
    return true;
}

void frmGravarArquivo::procurarPasta() {
    const QString escolhida =
        Servicos::dialogos().escolherPasta(QStringLiteral("Indique o local onde a declaração deve ser gravada"), m_pasta);
    if (!escolhida.isEmpty()) escolherPasta(escolhida);
}

const frmGravarArquivo::Linha& frmGravarArquivo::linhaDe(int indice) const {
    return m_linhas.at(static_cast<std::size_t>(lstDeclaracao->item(indice)->data(kPapelLinha).toInt()));
}

void frmGravarArquivo::gravar() {
    // A folder typed and not yet confirmed is taken (or refused) first.
    if (QDir::fromNativeSeparators(dirGravarDeclaracao->text()) != m_pasta &&
        !escolherPasta(QDir::fromNativeSeparators(dirGravarDeclaracao->text())))
        return;

    ComponenteEmpacotamento& componente = Servicos::empacotamento();
    try {
        componente.criar();
    } catch (const std::exception& e) {
        WaitCursor::cursorNormal();
        msgBox(QStringLiteral("Não foi possível iniciar o componente de empacotamento: ") +
                   QString::fromLocal8Bit(e.what()),
               Icone::Critico);
        return;
    }

    QList<int> selecionadas;
    for (int i = 0; i < lstDeclaracao->count(); ++i)
        if (lstDeclaracao->item(i)->isSelected()) selecionadas.append(i);
    if (selecionadas.isEmpty()) return;

    WaitCursor espera;
    // Each month is judged and written as its summary shows it once opened:
    // a balance an earlier month carries into it may have changed since it
    // was last saved. Where the totals cannot be brought up to date (the
    // database's box says why), no file is written.
    try {
        atualizarTotais(selecionadas);
    } catch (const DbError& e) {
        espera.restaurar();
        WaitCursor::cursorNormal();
        ExibirErrosBanco(e.errors());
        return;
    }
    QStringList caminhos;
    // The files written whose mark could not be saved, told once at the end.
    QStringList semMarca;
    QString causaSemMarca;
    bool recusada = false;
    for (int indice : selecionadas) {
        const Linha linha = linhaDe(indice);
        ContagemPendencias contagem;
        try {
            contagem = m_contarPendencias(linha.chave);
        } catch (const DbError& e) {
            // The declaration could not be checked: it is not written.
            WaitCursor::cursorNormal();
            ExibirErrosBanco(e.errors());
            recusada = true;
            continue;
        } catch (const std::exception& e) {
            WaitCursor::cursorNormal();
            msgBox(QString::fromStdString(e.what()), Icone::Critico);
            recusada = true;
            continue;
        }
        QListWidgetItem* item = lstDeclaracao->item(indice);
        item->setText(item->text().left(kLarguraLinha) + QLatin1Char('\t') + contagem.status.trimmed());
        if (contagem.erros > 0) {
            recusada = true;
            continue;
        }
        QString marcaNaoGravada;
        const QString caminho = GravarArquivoDeclaracao(linha.chave, linha.nuINMDigito, m_pasta, &marcaNaoGravada);
        // A file that was not written refuses the whole delivery.
        if (caminho.isEmpty()) recusada = true;
        caminhos.append(caminho);
        if (!caminho.isEmpty() && !marcaNaoGravada.isEmpty()) {
            semMarca.append(caminho);
            causaSemMarca = marcaNaoGravada;
        }
    }

    if (recusada) {
        espera.restaurar();
        WaitCursor::cursorNormal();
        msgBox(QStringLiteral("Não é possível gravar o arquivo para envio. Corrija a declaração e tente novamente!"),
               Icone::Exclamacao);
        return;
    }
    try {
        componente.GerarArquivo(caminhos, QString(), QStringLiteral("KVO"), QStringLiteral("7.8.0"), QString(),
                                QString());
    } catch (const std::exception& e) {
        espera.restaurar();
        WaitCursor::cursorNormal();
        msgBox(QStringLiteral("O componente de empacotamento não gerou o arquivo para envio: ") +
                   QString::fromLocal8Bit(e.what()),
               Icone::Critico);
        return;
    }
    espera.restaurar();
    if (!semMarca.isEmpty())
        msgBox(TextoMarcaNaoGravada(semMarca, causaSemMarca), Icone::Exclamacao);
    else
        msgBox(QStringLiteral("Arquivo gravado com sucesso!"), Icone::Informacao);
}

void frmGravarArquivo::atualizarTotais(const QList<int>& linhas) {
    std::vector<MesInscricao> meses;
    for (int i : linhas) {
        const ChaveDeclaracao& chave = linhaDe(i).chave;
        meses.push_back({chave.contribuinte.nuINMBase, chave.contribuinte.nuINMFilial, chave.competencia});
    }
    AtualizarTotaisAteMes(banco(), meses);
}

void frmGravarArquivo::definirContadorPendencias(ContadorPendencias contador) {
    m_contarPendencias = contador ? std::move(contador) : ContadorPendencias(contarPendencias);
}

void frmGravarArquivo::definirExibidorPendencias(ExibidorPendencias exibidor) {
    m_exibirPendencias = exibidor ? std::move(exibidor) : ExibidorPendencias(exibirPendencias);
}

void frmGravarArquivo::MostraPendencia() {
    executarProtegido([this] {
        QList<int> selecionadas;
        for (int i = 0; i < lstDeclaracao->count(); ++i)
            if (lstDeclaracao->item(i)->isSelected()) selecionadas.append(i);
        atualizarTotais(selecionadas);
        for (int i : selecionadas) m_exibirPendencias(linhaDe(i).chave);
    });
}

}  // namespace kvo
