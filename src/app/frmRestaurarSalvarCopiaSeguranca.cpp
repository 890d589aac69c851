#include "app/frmRestaurarSalvarCopiaSeguranca.h"

#include "core/arquivo/ArquivoBanco.h"
#include "core/arquivo/TrabalhoBanco.h"
#include "core/sessao/Ajuda.h"
#include "core/ui/ControlesJanela.h"
#include "core/ui/EscolhaPasta.h"
#include "core/upgrade/AtualizacaoBanco.h"
#include "core/db/IndicesBanco.h"
#include "core/ui/TeclaAjuda.h"
#include "platform/CausaFalha.h"
#include "platform/ConferenciaBanco.h"
#include "platform/DestinoLink.h"
#include "platform/DiarioOrfao.h"
#include "platform/EsquemaBanco.h"
#include "platform/OndeOUsuarioVe.h"
#include "platform/Protegido.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/WaitCursor.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <cerrno>
#include <optional>

namespace kvo {

frmRestaurarSalvarCopiaSeguranca::frmRestaurarSalvarCopiaSeguranca(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmRestaurarSalvarCopiaSeguranca"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    fraRestaurarSalvar = new QGroupBox(this);
    fraRestaurarSalvar->setObjectName(QStringLiteral("fraRestaurarSalvar"));
    lblMensagem = new QLabel(fraRestaurarSalvar);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->setWordWrap(true);
    dlbDriveCopiaSeguranca = new QComboBox(fraRestaurarSalvar);
    dlbDriveCopiaSeguranca->setObjectName(QStringLiteral("dlbDriveCopiaSeguranca"));
    escolha_pasta::preencherDrives(dlbDriveCopiaSeguranca);

    dlbDiretorioCopiaSeguranca = new QTreeView(fraRestaurarSalvar);
    dlbDiretorioCopiaSeguranca->setObjectName(QStringLiteral("dlbDiretorioCopiaSeguranca"));
    m_pastas = escolha_pasta::montarPastas(dlbDiretorioCopiaSeguranca, this);
    // The data folder lies under a hidden folder (~/.local/share): the list
    // shows the way to it, where backups go by default.
    escolha_pasta::manterAlcancavel(dlbDiretorioCopiaSeguranca, m_pastas, Settings::pastaDados());
    fleListaCopiaSeguranca = new QListWidget(fraRestaurarSalvar);
    fleListaCopiaSeguranca->setObjectName(QStringLiteral("fleListaCopiaSeguranca"));

    auto* listas = new QHBoxLayout;
    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(dlbDriveCopiaSeguranca);
    esquerda->addWidget(dlbDiretorioCopiaSeguranca);
    listas->addLayout(esquerda);
    listas->addWidget(fleListaCopiaSeguranca);
    auto* moldura = new QVBoxLayout(fraRestaurarSalvar);
    moldura->addWidget(lblMensagem);
    moldura->addLayout(listas);

    cmdRestaurarSalvar = new QPushButton(this);
    cmdRestaurarSalvar->setObjectName(QStringLiteral("cmdRestaurarSalvar"));
    cmdOK = new QPushButton(QStringLiteral("Fechar"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdAjuda = new QPushButton(QStringLiteral("Ajuda"), this);
    cmdAjuda->setObjectName(QStringLiteral("cmdAjuda"));
    cmdAjuda->setToolTip(QStringLiteral("Abre o arquivo de Ajuda"));
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(cmdRestaurarSalvar);
    botoes->addStretch();
    botoes->addWidget(cmdOK);
    botoes->addWidget(cmdAjuda);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraRestaurarSalvar);
    layout->addLayout(botoes);

    connect(dlbDriveCopiaSeguranca, &QComboBox::currentIndexChanged, this, [this](int i) { trocarDrive(i); });
    connect(dlbDiretorioCopiaSeguranca->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid()) {
                    m_pasta = m_pastas->filePath(atual);
                    if (!m_modo.isEmpty()) escolha_pasta::lembrarPasta(chavePasta(), m_pasta);
                    atualizarArquivos();
                }
            });
    connect(cmdRestaurarSalvar, &QPushButton::clicked, this, [this] { salvarOuRestaurar(); });
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdAjuda, &QPushButton::clicked, this,
            [this] { executarProtegido([this] { ExibirAjuda(topicoAjuda()); }); });

    // On load the folder list shows the current drive, the last readable
    // one; the folder is chosen once the mode is known.
    trocarDrive(0);
}

QString frmRestaurarSalvarCopiaSeguranca::chavePasta() const { return objectName() + QLatin1Char('/') + m_modo; }

void frmRestaurarSalvarCopiaSeguranca::configurar(const QString& modo) {
    m_modo = modo;
    const bool salvar = modo != QLatin1String("RESTAURAR");
    setWindowTitle(salvar ? QStringLiteral("Salvar Cópia de Segurança") : QStringLiteral("Restaurar Cópia de Segurança"));
    setFixedWidth(px(salvar ? 4245 : 8265));
    fraRestaurarSalvar->setFixedWidth(px(salvar ? 4035 : 8055));
    fleListaCopiaSeguranca->setVisible(!salvar);
    cmdRestaurarSalvar->setText(salvar ? QStringLiteral("Salvar") : QStringLiteral("Restaurar"));
    cmdRestaurarSalvar->setToolTip(salvar ? QStringLiteral("Salva a cópia de segurança no local selecionado")
                                          : QStringLiteral("Restaura a cópia de segurança a partir do local selecionado"));
    lblMensagem->setText(salvar ? QStringLiteral("Escolha aqui o diretório que deseja fazer a cópia de segurança das "
                                                 "informações cadastradas.")
                                : QStringLiteral("Escolha aqui o arquivo que deseja restaurar as informações cadastradas."));
    cmdOK->setToolTip(QStringLiteral("Fecha a tela de ") + windowTitle());
    definirTopicoAjuda(cmdAjuda, topicoAjuda());
    // Each mode opens at the folder last used in that mode, else at the
    // folder of the user's data, where backups go by default, else at home:
    // browsing for a backup to restore does not move where backups are saved.
    escolherPasta(escolha_pasta::pastaInicial(chavePasta(), Settings::pastaDados()));
}

TopicoAjuda frmRestaurarSalvarCopiaSeguranca::topicoAjuda() const {
    return m_modo != QLatin1String("RESTAURAR") ? TopicoAjuda::SalvarCopiaSeguranca : TopicoAjuda::RestaurarCopiaSeguranca;
}

void frmRestaurarSalvarCopiaSeguranca::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    mostrarPastaEscolhida();
}

void frmRestaurarSalvarCopiaSeguranca::Exibir(const QString& modo) {
    configurar(modo);
    Servicos::dialogos().executar(*this);
}

QString frmRestaurarSalvarCopiaSeguranca::driveDe(const QString& pasta) const {
    const QStorageInfo volume(pasta);
    return volume.isValid() ? volume.rootPath() : dlbDriveCopiaSeguranca->currentText();
}

void frmRestaurarSalvarCopiaSeguranca::escolherPasta(const QString& pasta) {
    m_pasta = pasta;
    mostrarPastaEscolhida();
    atualizarArquivos();
}

void frmRestaurarSalvarCopiaSeguranca::mostrarPastaEscolhida() {
    const QModelIndex i = m_pastas->index(m_pasta);
    if (!i.isValid()) return;
    dlbDiretorioCopiaSeguranca->setCurrentIndex(i);
    dlbDiretorioCopiaSeguranca->scrollTo(i, QAbstractItemView::PositionAtCenter);
}

void frmRestaurarSalvarCopiaSeguranca::trocarDrive(int indice) {
    WaitCursor espera;
    if (!escolha_pasta::aceitarDrive(dlbDriveCopiaSeguranca, indice, m_ultimoDriveLegivel)) return;
    const QString drive = dlbDriveCopiaSeguranca->itemText(indice);
    m_pastas->setRootPath(drive);
    dlbDiretorioCopiaSeguranca->setRootIndex(m_pastas->index(drive));
    m_pasta = drive;
    atualizarArquivos();
}

void frmRestaurarSalvarCopiaSeguranca::atualizarArquivos() {
    fleListaCopiaSeguranca->clear();
    // The backup writes ".BAK": the list matches the extension in any case.
    const QStringList arquivos = QDir(m_pasta).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& a : arquivos)
        if (a.endsWith(QLatin1String(".bak"), Qt::CaseInsensitive)) fleListaCopiaSeguranca->addItem(a);
}

void frmRestaurarSalvarCopiaSeguranca::salvarOuRestaurar() {
    executarProtegido([this] {
        if (!QFileInfo(m_pasta).isDir()) {
            msgBox(QStringLiteral("Erro ao tentar gravar no drive '") + driveDe(m_pasta) + QStringLiteral("'!"),
                   Icone::Critico);
            return;
        }
        if (m_modo == QLatin1String("RESTAURAR"))
            restaurar();
        else
            salvar();
    });
}

namespace {

QString quantidade(qint64 n, const QString& um, const QString& varios) {
    return QString::number(n) + QLatin1Char(' ') + (n == 1 ? um : varios);
}

QString quando(const QDateTime& momento) {
    return momento.toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm"));
}

QString oQueGuarda(const ConteudoBanco& c) {
    return quantidade(c.contribuintes, QStringLiteral("contribuinte"), QStringLiteral("contribuintes")) +
           QStringLiteral(", ") +
           quantidade(c.declaracoes, QStringLiteral("declaração"), QStringLiteral("declarações")) +
           QStringLiteral(" e ") +
           quantidade(c.totalDocumentos(), QStringLiteral("documento fiscal"), QStringLiteral("documentos fiscais"));
}

// The last restore this run made: when, and when the backup it restored had
// been written. Kept in memory, not in KVO.ini, whose bytes a restore leaves
// as they were: after the program is started again, the documents the day's
// backup holds and the database lacks are what tells.
struct UltimaRestauracao {
    QDateTime feitaEm;
    QDateTime copiaGravadaEm;
};
UltimaRestauracao& ultimaRestauracao() {
    static UltimaRestauracao r;
    return r;
}

// Whether the database was restored, after the backup written at `copia`,
// from a backup written before it: what only that backup holds was never in
// the database, however much is typed since.
bool restauradaDeCopiaMaisAntiga(const QDateTime& copia) {
    const UltimaRestauracao& r = ultimaRestauracao();
    return r.feitaEm.isValid() && r.copiaGravadaEm.isValid() && copia.isValid() && copia < r.feitaEm &&
           r.copiaGravadaEm < copia;
}

// How many rows, and of what: "1 registro (de um contribuinte, ...)".
QString quantosRegistros(qint64 n) {
    return n == 1 ? QStringLiteral("1 registro (de um contribuinte, uma declaração, um documento fiscal, um cadastro ou "
                                   "uma tabela)")
                  : QStringLiteral("%1 registros (de contribuintes, declarações, documentos fiscais, cadastros ou "
                                   "tabelas)")
                        .arg(n);
}

// Where the rows a copy would lose are, by where the user sees them and by
// month: "1 no "Cadastro de Contribuinte" e 2 em "Notas Emitidas" (02/2012)".
// The first groups are named, the rest counted.
QString ondeEstao(const RegistrosSoNaCopia& faltam) {
    constexpr int kNomeados = 8;
    QStringList partes;
    qint64 outros = 0;
    for (const GrupoSoNaCopia& g : faltam.grupos) {
        if (partes.size() == kNomeados) {
            outros += g.quantos;
            continue;
        }
        partes << QStringLiteral("%1 %2").arg(g.quantos).arg(ondeOUsuarioVe(g.tabela)) +
                      (g.mes.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(g.mes));
    }
    if (outros > 0)
        partes << (outros == 1 ? QStringLiteral("mais 1 em outro lugar ou mês")
                               : QStringLiteral("mais %1 em outros lugares ou meses").arg(outros));
    if (partes.size() == 1) return QStringLiteral("Onde estão: ") + partes.first() + QLatin1Char('.');
    const QString ultima = partes.takeLast();
    return QStringLiteral("Onde estão: ") + partes.join(QStringLiteral(", ")) +
           QStringLiteral(" e ") + ultima + QLatin1Char('.');
}

// Whether the user lets the sound database's copy replace the day's backup
// `anterior`. The question names what each holds and when each was last
// written. The database is called the more up to date only when it holds
// at least as much of everything (taxpayers, declarations, each kind of
// document), more of something, was written after the backup, holds every
// row of every table the backup holds as the backup holds it (a count, a
// compensation's amount, a registry's row changed since count too), and was
// not restored since from a backup older than that one (the counts cannot
// tell an older backup restored the same day and more typed since than it
// lacked). A database that holds less, one that lacks a row of the backup
// (whatever the times: a restored file keeps its backup's write time), one
// not written since, one restored so, or a backup that cannot be read, is
// said to be so, in that order; the rows only the backup holds are named
// (see ondeEstao) wherever it holds some, the database holding less or not,
// and its path is quoted whole. Where every count is the same the counts cannot tell
// which holds more (invoices deleted and others typed): the question says
// so and makes no claim. The answer the box offers first is Não, which
// keeps both files as they are: replacing the backup is the one answer that
// can lose data.
// `julgada` is the copy of `anterior` the gate judged (see copiaDoDia), empty
// where the backup was not judged sound: only that copy is read.
bool substituirCopiaDoDia(const QString& anterior, const QString& julgada) {
    const QString inicio = QStringLiteral("Já existe uma Cópia de Segurança feita na Data atual");
    const ConteudoBanco atual = conteudoBanco(caminhoBancoDados());
    ConteudoBanco dia;
    if (!julgada.isEmpty()) dia = conteudoBanco(julgada);
    dia.alteracao = QFileInfo(anterior).lastModified();
    const QString nome = caminhoNaCaixa(anterior);
    const QString oAtual = QStringLiteral("o banco de dados atual, alterado pela última vez em %1, tem %2")
                               .arg(quando(atual.alteracao), oQueGuarda(atual));
    // Every row of the backup, in every table, is looked for in the database.
    const auto registrosSoNaAnterior = [&] {
        WaitCursor espera;
        return registrosSoNaCopia(julgada, caminhoBancoDados());
    };
    QString texto;
    if (!dia.lido) {
        texto = inicio + QStringLiteral(". A anterior, %1, gravada em %2, não abre com a chave do KVO.ini (não é "
                                        "uma Cópia de Segurança do KVO, ou foi feita com outro KVO.ini, ou está "
                                        "danificada) e não se sabe o que ela guarda; ")
                             .arg(nome, quando(dia.alteracao)) +
                oAtual + QStringLiteral(". Se clicar em SIM ela será substituída por uma cópia do banco de dados atual. "
                                        "Deseja continuar?");
    } else {
        texto = inicio + QStringLiteral(". A anterior, %1, gravada em %2, tem %3; ")
                             .arg(nome, quando(dia.alteracao), oQueGuarda(dia)) +
                oAtual + QStringLiteral(". ");
        const std::optional<RegistrosSoNaCopia> faltam = registrosSoNaAnterior();
        // The rows only the backup holds, named wherever it holds some.
        const QString soNela =
            !faltam || faltam->total() == 0
                ? QString()
                : (faltam->total() == 1
                       ? QStringLiteral("A Cópia de Segurança anterior guarda %1 que não está no banco de dados atual "
                                        "como está nela (apagado ou alterado nele depois que ela foi gravada, ou nunca "
                                        "digitado nele, como depois da restauração de uma Cópia de Segurança mais "
                                        "antiga). ")
                       : QStringLiteral("A Cópia de Segurança anterior guarda %1 que não estão no banco de dados atual "
                                        "como estão nela (apagados ou alterados nele depois que ela foi gravada, ou "
                                        "nunca digitados nele, como depois da restauração de uma Cópia de Segurança "
                                        "mais antiga). "))
                          .arg(quantosRegistros(faltam->total())) +
                      ondeEstao(*faltam) + QLatin1Char(' ');
        if (guardaMenosQue(atual, dia))
            texto += soNela.isEmpty()
                         ? QStringLiteral("O banco de dados atual tem menos informações do que a Cópia de Segurança "
                                          "anterior: se clicar em SIM ela será substituída por uma cópia dele, e o que "
                                          "só ela guarda será perdido. Deseja continuar?")
                         : QStringLiteral("O banco de dados atual tem menos informações do que a Cópia de Segurança "
                                          "anterior. ") +
                               soNela +
                               QStringLiteral("Se clicar em SIM ela será substituída por uma cópia dele, e o que só "
                                              "ela guarda será perdido. Deseja continuar?");
        else if (!faltam)
            texto += QStringLiteral("Os dados de um e de outro não puderam ser comparados: se clicar em "
                                    "SIM ela será substituída por uma cópia dele, e o que só ela guardar será perdido. "
                                    "Deseja continuar?");
        else if (!soNela.isEmpty())
            texto += soNela + QStringLiteral("Se clicar em SIM ela será substituída por uma cópia dele, e o que só ela "
                                             "guarda será perdido. Deseja continuar?");
        // Only a database that lacks no row of the backup is judged by the
        // times: a restored file keeps its backup's write time.
        else if (atual.alteracao < dia.alteracao)
            texto += QStringLiteral("O banco de dados atual não foi alterado depois que a anterior foi gravada: se "
                                    "clicar em SIM ela será substituída por uma cópia dele. Deseja continuar?");
        else if (restauradaDeCopiaMaisAntiga(dia.alteracao))
            texto += QStringLiteral("O banco de dados atual foi restaurado, depois que a anterior foi gravada, de uma "
                                    "Cópia de Segurança gravada em %1, mais antiga que ela: o que só a anterior guarda "
                                    "pode não estar nele. Se clicar em SIM ela será substituída por uma cópia dele, e o "
                                    "que só ela guardar será perdido. Deseja continuar?")
                         .arg(quando(ultimaRestauracao().copiaGravadaEm));
        else if (!guardaMenosQue(dia, atual))
            texto += QStringLiteral("As quantidades não dizem qual dos dois guarda mais: o banco de dados atual tem "
                                    "tantos contribuintes, declarações e documentos de cada tipo quanto a Cópia de "
                                    "Segurança anterior. Se clicar em SIM ela será substituída por uma cópia dele, e o "
                                    "que só ela guardar será perdido. Deseja continuar?");
        else
            texto += QStringLiteral("Se clicar em SIM uma Cópia de Segurança mais atualizada substituirá a "
                                    "anterior. Deseja continuar?");
    }
    return msgBox(texto, Icone::Exclamacao, Botoes::SimNao, kTituloAplicacao, 1) == Resposta::Sim;
}

// Whether the user lets the day's backup take the place of the link that
// stands at its name. The backup replaces the link itself, never what it
// leads to: the question names where it leads (the database in use among
// them), and that it stays as it was. Não is offered first.
bool substituirLinkDoDia(const QString& caminho) {
    QString link = textoLinkNoNome(caminho);
    const QString alvo = destinoDoLink(QFileInfo(caminho).absoluteFilePath());
    if (!alvo.isEmpty() && alvo == destinoDoLink(QFileInfo(caminhoBancoDados()).absoluteFilePath()))
        link += QStringLiteral(", o banco de dados em uso");
    const QString texto =
        QStringLiteral("Já existe na pasta, com o nome da Cópia de Segurança desta data, %1, %2. Se clicar em SIM o "
                       "link será substituído pela Cópia de Segurança, e nada será gravado no lugar para onde ele "
                       "leva, que ficará como está. Deseja continuar?")
            .arg(QDir::toNativeSeparators(caminho), link);
    return msgBox(texto, Icone::Exclamacao, Botoes::SimNao, kTituloAplicacao, 1) == Resposta::Sim;
}

// The question before a restore says what becomes of the live file: a
// sound one is replaced, and the rows it holds that the backup does not
// hold as it holds them (the judged copy of the backup `julgada` is read)
// are named, as the question before replacing the day's backup names
// them; a damaged one is kept under a name that says so, and where there is
// none the backup becomes the database. Where the check of the live file
// could not be made (another program writes to it, a journal beside it could
// not be examined), it says why and both ways.
QString perguntaRestaurar(const QString& julgada) {
    const QString inicio = QStringLiteral("Ao restaurar uma cópia de segurança ");
    const QString fim = QStringLiteral("\rDeseja continuar?");
    if (!QFileInfo::exists(caminhoBancoDados()))
        return inicio + QStringLiteral("ela passará a ser o seu banco de dados:\rnão há banco de dados na pasta de "
                                       "dados (o arquivo %1 não está lá).")
                            .arg(QDir::toNativeSeparators(caminhoBancoDados())) +
               fim;
    EstadoBancoCopia estado;
    QString causa;
    {
        WaitCursor espera;
        estado = conferirBancoParaCopia(&causa);
    }
    switch (estado) {
    case EstadoBancoCopia::Danificado:
        return inicio + QStringLiteral("o seu banco de dados atual, que está danificado,\rnão será apagado: ele "
                                       "ficará guardado na mesma pasta, com um nome que diz que está danificado.") +
               fim;
    case EstadoBancoCopia::EmUso:
    case EstadoBancoCopia::Falhou:
        // Whether the live file is sound is not known: the question says
        // so, and what becomes of it either way.
        return inicio + QStringLiteral("o seu banco de dados atual será conferido de novo antes, porque agora não "
                                       "pôde ser conferido: %1.\rSe ele estiver em bom estado, as suas informações "
                                       "atuais serão perdidas; se estiver danificado, ele não será apagado: ficará "
                                       "guardado na mesma pasta, com um nome que diz que está danificado.")
                            .arg(causa.isEmpty() ? QStringLiteral("erro desconhecido") : causa) +
               fim;
    case EstadoBancoCopia::Integro:
        break;
    }
    std::optional<RegistrosSoNaCopia> perdidos;
    {
        WaitCursor espera;
        perdidos = registrosSoNaCopia(caminhoBancoDados(), julgada);
    }
    if (!perdidos)
        return inicio + QStringLiteral("as informações atuais\rdo seu banco de dados serão perdidas (os registros "
                                       "dele não puderam ser comparados com os dela).") +
               fim;
    if (perdidos->total() == 0)
        return inicio + QStringLiteral("ela substituirá o seu banco de dados atual:\rtodos os registros dele estão "
                                       "nela como estão nele, e nenhum será perdido.") +
               fim;
    return inicio + QStringLiteral("as informações atuais\rdo seu banco de dados serão perdidas: ele guarda %1 ")
                        .arg(quantosRegistros(perdidos->total())) +
           (perdidos->total() == 1
                ? QStringLiteral("que não está na Cópia de Segurança como está nele (digitado ou alterado depois que "
                                 "ela foi gravada). ")
                : QStringLiteral("que não estão na Cópia de Segurança como estão nele (digitados ou alterados depois "
                                 "que ela foi gravada). ")) +
           ondeEstao(*perdidos) + fim;
}

// A restore is no write of the data: the restored database takes the time
// its backup was written, as a copy that keeps the times of what it copies
// does. The question before the next backup then weighs when the data were
// written, never the restore's own write (an older backup restored after the
// day's one is not newer than it); a save after the restore is a write and
// counts. Where the time cannot be set (a database of another owner behind a
// link), equal counts still make no claim.
void datarComoACopia(const QDateTime& gravadaEm) {
    QFile banco(caminhoBancoDados());
    if (gravadaEm.isValid() && banco.open(QIODevice::ReadOnly))
        banco.setFileTime(gravadaEm, QFileDevice::FileModificationTime);
}

// Kept for the question before the next backup, which weighs a day's backup
// written before this restore against the backup restored.
void lembrarRestauracao(const QDateTime& gravadaEm) {
    ultimaRestauracao() = {QDateTime::currentDateTime(), gravadaEm};
}

// The success box of a backup that replaced the day's one, naming what
// stood beside the replaced file and went aside with it: never the new
// one's, and not said to be the old one's either (the gate may have found
// it another file's).
QString textoGuardadosComCopia(const QString& texto, const QList<DiarioGuardado>& guardados) {
    QString frases = texto;
    for (const DiarioGuardado& d : guardados)
        frases += QStringLiteral(" O arquivo %1, que estava ao lado da Cópia de Segurança substituída, não pertence à "
                                 "nova: não foi aplicado a nenhuma delas nem apagado, ficou guardado como %2.")
                      .arg(QFileInfo(d.original).fileName(), QDir::toNativeSeparators(d.guardado));
    return frases;
}

// The day's backup is read to tell what it holds only through the gate (see
// julgarArquivoDeFora): the checker copies it, with any journal beside it,
// beside it and judges the copy whole in a process of its own, and only
// that copy is read. One that holds what the program does not make is
// named, and stays as it is; one that could not be judged is not read, and
// the box says what failed. nullopt where a box ended the backup; else the
// judged copy (empty where the backup is damaged or the key does not open
// it: the question says it cannot be read), which the caller removes.
std::optional<QString> copiaDoDia(const QString& anterior) {
    JulgamentoArquivo j;
    QString copia;
    {
        WaitCursor espera;
        removerSobrasCopiaDoDia(QFileInfo(anterior).absolutePath());
        copia = criarCopiaPortao(anterior);
        if (copia.isEmpty()) {
            const int e = errno;
            j.estado = EstadoJulgamento::NaoJulgado;
            j.detalhe = QStringLiteral("a cópia em que ele é conferido, ao lado dele, não pôde ser feita: %1")
                            .arg(textoFalhaArquivo(e, QFileInfo(anterior).absolutePath(), qt_error_string(e)));
        } else {
            j = julgarArquivoDeFora(anterior, Settings::chaveBanco(), copia);
        }
    }
    if (j.aceito()) return copia;
    if (j.estado == EstadoJulgamento::Danificado || j.estado == EstadoJulgamento::NaoAbre) return QString();
    const bool estranho = j.estado == EstadoJulgamento::Estranho || j.estado == EstadoJulgamento::Interrompido;
    msgBox(textoArquivoEstranho(anterior, j) +
               (estranho ? QStringLiteral(" A Cópia de Segurança não foi realizada, e esse arquivo, que ela "
                                          "substituiria, ficou como estava: mova-o para outra pasta (ou dê a ele "
                                          "outro nome) e faça a Cópia de Segurança novamente.")
                         : QStringLiteral(" A Cópia de Segurança não foi realizada, e esse arquivo, que ela "
                                          "substituiria, ficou como estava.")),
           Icone::Critico);
    return std::nullopt;
}

}  // namespace

void frmRestaurarSalvarCopiaSeguranca::salvar() {
    const QString nome = nomeCopiaSeguranca(Servicos::relogio().hoje());
    const QDir pasta(m_pasta);
    const auto falhou = [](const QString& causa) {
        msgBox(QStringLiteral("Não foi possível realizar a Cópia de Segurança (%1).")
                   .arg(causa.isEmpty() ? QStringLiteral("erro desconhecido") : causa),
               Icone::Critico);
    };
    // A link at the name, whatever it leads to, is what the backup replaces.
    const bool link = linkNoNome(pasta.filePath(nome));
    const bool existe = link || pasta.entryList({nome}, QDir::Files).contains(nome);
    // The database is read whole before the day's backup is offered to be
    // replaced: a damaged one replaces nothing, and is not asked about.
    if (existe) {
        QString causa;
        EstadoBancoCopia estado;
        {
            WaitCursor espera;
            estado = conferirBancoParaCopia(&causa);
        }
        if (estado == EstadoBancoCopia::EmUso || estado == EstadoBancoCopia::Falhou) {
            falhou(causa);
            return;
        }
        if (estado == EstadoBancoCopia::Integro && link) {
            if (!substituirLinkDoDia(pasta.filePath(nome))) {
                msgBox(QStringLiteral("Cópia de Segurança não realizada."), Icone::Informacao);
                return;
            }
        } else if (estado == EstadoBancoCopia::Integro) {
            const std::optional<QString> julgada = copiaDoDia(pasta.filePath(nome));
            if (!julgada) return;
            const bool substituir = substituirCopiaDoDia(pasta.filePath(nome), *julgada);
            if (!julgada->isEmpty()) descartarCopiaPortao(*julgada);
            if (!substituir) {
                msgBox(QStringLiteral("Cópia de Segurança não realizada."), Icone::Informacao);
                return;
            }
        }
    }
    ResultadoCopiaSeguranca r;
    QString causa;
    QString gravada;
    bool soIndices = false;
    QString achado;
    QList<DiarioGuardado> diarios;
    {
        WaitCursor espera;
        r = salvarCopiaBanco(pasta.filePath(nome), &causa, &gravada, &soIndices, &achado, &diarios);
    }
    // The box below names what was kept aside: its marks go after it.
    struct Informar {
        const QList<DiarioGuardado>& diarios;
        ~Informar() { diariosInformados(diarios); }
    } informar{diarios};
    // A database whose only fault is in its indexes holds every row: the
    // compaction repairs it, and a backup of it once repaired restores.
    // Any other finding is named as the check found it (see clausulaDano).
    const QString dano = soIndices ? QStringLiteral("os índices dele não conferem com os dados das tabelas")
                                   : clausulaDano(achado, QStringLiteral("dele"));
    const QString reparar =
        QStringLiteral("Execute a função \"Compactar/Reparar Banco de Dados\", no menu Ferramentas, que reconstrói os "
                       "índices sem perder nenhum registro, e faça a Cópia de Segurança novamente: uma cópia com esse "
                       "dano não pode ser restaurada.");
    switch (r) {
    case ResultadoCopiaSeguranca::Sucesso:
        msgBox(textoGuardadosComCopia(QStringLiteral("Cópia de Segurança realizada com sucesso."), diarios),
               Icone::Informacao);
        break;
    case ResultadoCopiaSeguranca::BancoDanificado: {
        QString texto = QStringLiteral("O banco de dados está danificado (%1). A cópia dele, com o dano, foi gravada em "
                                       "%2, com um nome que diz que está danificada, sem substituir nenhuma outra Cópia "
                                       "de Segurança. ")
                            .arg(dano, QDir::toNativeSeparators(gravada));
        // The day's backup was made before the damage was found: it is
        // what may still be whole.
        if (QFileInfo::exists(pasta.filePath(nome)))
            texto += QStringLiteral("A Cópia de Segurança anterior desta data, %1, foi mantida como estava. ")
                         .arg(QDir::toNativeSeparators(pasta.filePath(nome)));
        // A journal left beside the damaged file is not in its copy.
        texto += textoDiariosAoLado(caminhoBancoDados(), false);
        texto += soIndices ? reparar
                           : QStringLiteral("Guarde a cópia danificada (ela pode ser tudo o que resta dos dados mais "
                                            "recentes) e restaure uma Cópia de Segurança feita antes do dano.");
        msgBox(texto, Icone::Exclamacao);
        break;
    }
    case ResultadoCopiaSeguranca::BancoDanificadoSemCopia: {
        // The day's backup may be the last sound one: freeing room comes
        // after the damage, and never by deleting it.
        QString texto = QStringLiteral("O banco de dados está danificado (%1), e a cópia dele, com o dano, não pôde ser "
                                       "gravada na pasta %2: %3. ")
                            .arg(dano, QDir::toNativeSeparators(pasta.absolutePath()), causa);
        if (QFileInfo::exists(pasta.filePath(nome)))
            texto += QStringLiteral("A Cópia de Segurança anterior desta data, %1, foi mantida como estava: ela pode ter "
                                    "sido feita antes do dano, não a apague para liberar espaço. ")
                         .arg(QDir::toNativeSeparators(pasta.filePath(nome)));
        texto += textoDiariosAoLado(caminhoBancoDados(), false);
        texto += soIndices ? reparar
                           : QStringLiteral("Guarde a cópia danificada em outra pasta e restaure uma Cópia de Segurança "
                                            "feita antes do dano.");
        msgBox(texto, Icone::Critico);
        break;
    }
    case ResultadoCopiaSeguranca::Falhou:
        falhou(diarios.isEmpty() ? causa : causa + QStringLiteral(". ") + textoDiariosNaoDevolvidos(diarios).chopped(1));
        break;
    }
}

void frmRestaurarSalvarCopiaSeguranca::restaurar() {
    const QListWidgetItem* item = fleListaCopiaSeguranca->currentItem();
    if (!item || item->text().isEmpty()) {
        msgBox(QStringLiteral("Uma Cópia de Segurança deve ser selecionada."), Icone::Critico);
        return;
    }
    // A refusal says what became of the database: where the folder had none
    // (a start that found it missing), there is still none.
    const QString banco = caminhoBancoDados();
    const QString naoAlterado =
        QFileInfo::exists(banco)
            ? QStringLiteral(" O banco de dados atual não foi alterado.")
            : QStringLiteral(" A pasta de dados continua sem banco de dados (o arquivo %1 não está lá).")
                  .arg(QDir::toNativeSeparators(banco));
    const QString origem = QDir(m_pasta).filePath(item->text());
    const QDateTime gravadaEm = QFileInfo(origem).lastModified();
    ResultadoRestauracao r;
    QString causa;
    QString guardado;
    QList<DiarioGuardado> diarios;
    bool reconstruida = false;
    QString nota;
    // Asked once the backup is judged sound: what the live file holds and it
    // lacks can then be named. Não, the answer a box offers first, keeps
    // the database as it is.
    const auto confirmar = [](const QString& julgada) {
        return msgBox(perguntaRestaurar(julgada), Icone::Exclamacao, Botoes::SimNao, kTituloAplicacao, 1) ==
               Resposta::Sim;
    };
    {
        WaitCursor espera;
        r = restaurarCopiaBanco(origem, &causa, &guardado, &diarios, &reconstruida, &nota, confirmar);
    }
    // The box below names what was kept aside: its marks go after it.
    struct Informar {
        const QList<DiarioGuardado>& diarios;
        const QString& guardado;
        ~Informar() {
            diariosInformados(diarios);
            guardadoInformado(guardado);
        }
    } informar{diarios, guardado};
    switch (r) {
    case ResultadoRestauracao::Sucesso: {
        QString texto = QStringLiteral("Restauração da Cópia de Segurança realizada com sucesso.");
        // A backup whose only fault was an index holds every row: the box
        // says its indexes were rebuilt.
        if (reconstruida)
            texto += QStringLiteral(" Os índices da Cópia de Segurança não conferiam com os registros das suas tabelas "
                                    "(todas as páginas dela eram lidas e nenhum registro faltava): foram reconstruídos "
                                    "na cópia restaurada, sem perder nenhum registro, e ela foi conferida de novo antes "
                                    "de tomar o lugar do banco de dados.");
        if (!nota.isEmpty()) texto += QLatin1Char(' ') + nota;
        if (!guardado.isEmpty())
            texto += QStringLiteral(" O banco de dados danificado que ela substituiu não foi apagado: ficou guardado "
                                    "em %1.")
                         .arg(QDir::toNativeSeparators(guardado));
        msgBox(comDiariosGuardados(texto, diarios), Icone::Informacao);
        m_restaurada = true;
        lembrarRestauracao(gravadaEm);
        // At start the program goes on with the restored file, and brings it
        // up to date itself.
        if (m_noInicio) {
            datarComoACopia(gravadaEm);
            accept();
            return;
        }
        // A backup taken by an older version is brought up to date at once.
        if (CriarTabelaAtualizaDados()) {
            if (AtualizarBancoDados() == ResultadoAtualizacao::EncerrarPrograma) {
                reject();
                QTimer::singleShot(0, qApp, [] { QApplication::closeAllWindows(); });
                return;
            }
            garantirIndicesSemFalha();
        }
        datarComoACopia(gravadaEm);
        break;
    }
    case ResultadoRestauracao::ArquivoInvalido:
        msgBox(QStringLiteral("O arquivo selecionado não é uma Cópia de Segurança do Sistema KVO.") + naoAlterado,
               Icone::Critico);
        break;
    case ResultadoRestauracao::NaoAbreComAChave:
        // The cause, where one is told: a file of another format.
        msgBox((causa.isEmpty() ? QStringLiteral("O arquivo selecionado não abre com a chave do KVO.ini: não é uma "
                                                 "Cópia de Segurança do Sistema KVO, foi feito com outro KVO.ini ou "
                                                 "está danificado.")
                                : causa) +
                   naoAlterado,
               Icone::Critico);
        break;
    case ResultadoRestauracao::ConteudoEstranho:
        msgBox(causa + QStringLiteral(" A Cópia de Segurança não foi restaurada: escolha outra Cópia de Segurança.") +
                   naoAlterado,
               Icone::Critico);
        break;
    case ResultadoRestauracao::NaoConferida:
        msgBox(causa + QStringLiteral(" A Cópia de Segurança não foi restaurada.") + naoAlterado, Icone::Critico);
        break;
    case ResultadoRestauracao::CopiaDanificada:
        // What the check found is named (see clausulaDano).
        msgBox(QStringLiteral("A Cópia de Segurança selecionada está danificada (%1) e não foi restaurada: escolha "
                              "outra Cópia de Segurança.")
                       .arg(clausulaDano(causa, QStringLiteral("dela"))) +
                   naoAlterado,
               Icone::Critico);
        break;
    case ResultadoRestauracao::Falhou: {
        // What could not be given its place back is named, and the folder
        // is not said to be as it was.
        const QString depois = !diarios.isEmpty() ? QLatin1Char(' ') + textoDiariosNaoDevolvidos(diarios)
                               : guardado.isEmpty() ? naoAlterado
                                                    : QString();
        if (causa.isEmpty())
            msgBox(QStringLiteral("Não foi possível restaurar a Cópia de Segurança.") + depois, Icone::Critico);
        else
            msgBox(QStringLiteral("Não foi possível restaurar a Cópia de Segurança: ") + causa + QLatin1Char('.') +
                       depois,
                   Icone::Critico);
        break;
    }
    case ResultadoRestauracao::Desistida:
        msgBox(QStringLiteral("Não foi restaurada uma cópia de segurança!"), Icone::Exclamacao);
        break;
    case ResultadoRestauracao::EmUso:
        msgBox(QStringLiteral("Não foi possível restaurar a Cópia de Segurança: ") +
                   (causa.isEmpty() ? textoCausa(CausaFalha::BancoEmUso) : causa) + QLatin1Char('.') + naoAlterado,
               Icone::Critico);
        break;
    }
}

}  // namespace kvo
