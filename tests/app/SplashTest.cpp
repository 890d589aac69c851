#include "core/arquivo/ArquivoBanco.h"
#include "core/db/BancoDados.h"
#include "core/db/ConexaoBanco.h"
#include "core/db/PastaDados.h"
#include "core/sessao/Formularios.h"
#include "app/frmRestaurarSalvarCopiaSeguranca.h"
#include "app/IniciarSistema.h"
#include "app/frmSplash.h"
#include "app/mdiKvoContribuinte.h"
#include "core/arquivo/ConferirInicio.h"
#include "platform/Andamento.h"
#include "platform/ConferenciaBanco.h"
#include "platform/DiarioOrfao.h"
#include "platform/EsquemaBanco.h"
#include "platform/Protegido.h"
#include "support/BytesArquivo.h"
#include "support/DanoEsquema.h"
#include "support/DanoIndice.h"
#include "support/DiarioInterrompido.h"
#include "support/DiscoPequeno.h"
#include "support/EscritaInterrompida.h"
#include "support/EsquemaDoTeste.h"
#include "support/MotorBanco.h"
#include "support/PastaDadosTeste.h"
#include "support/ProcessoEncerrado.h"
#include "support/RegistroSemValor.h"
#include "support/TestDatabase.h"
#include "support/UsuarioComum.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "JanelasDoInicio.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <optional>

namespace kvo {
namespace {

int janelasPrincipais() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<mdiKvoContribuinte*>(w)) ++n;
    return n;
}

void descartarPendentes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

const QString kAndamento = QStringLiteral("Abrindo o banco de dados do KVO e conferindo o arquivo.");

// The text of the window that says what the start is doing, while it is on
// the screen; empty when it is not.
QString andamentoMostrado() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmAndamentoInicio") && w->isVisible()) {
            const auto* texto = w->findChild<QLabel*>(QStringLiteral("lblAndamento"));
            return texto ? texto->text() : QStringLiteral("(sem texto)");
        }
    return {};
}

// Notes, for each box the start shows, what that window said meanwhile.
class AndamentoNasCaixas : public MessageService {
public:
    explicit AndamentoNasCaixas(MessageService& caixas) : m_caixas(caixas) { Servicos::definirMensagens(this); }
    ~AndamentoNasCaixas() override { Servicos::definirMensagens(&m_caixas); }
    Resposta mostrar(const Mensagem& m) override {
        vistos << andamentoMostrado();
        return m_caixas.mostrar(m);
    }
    QStringList vistos;

private:
    MessageService& m_caixas;
};

class SplashTest : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        definirEncerramento([this](int codigo) { encerrado = codigo; });
        splash = new frmSplash;
        splash->show();
        // The splash starts the program by its own 2-second tick. A test
        // starts it by hand, when it means to: a tick in the middle of a test
        // on a slow or busy machine would run a second start in the test's
        // folder. What the splash set up is read before the timer stops.
        timer = splash->findChild<QTimer*>(QStringLiteral("tmrSplash"));
        if (timer) {
            intervaloAoAbrir = timer->interval();
            ativoAoAbrir = timer->isActive();
            timer->stop();
        }
    }
    void TearDown() override {
        test::fecharJanelasDoInicio();
        // A folder a failed test left read-only is removed with the test's.
        QFile::setPermissions(pasta(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        definirEncerramento({});
        definirRelatorErroBanco({});
        DbTest::TearDown();
    }

    QPointer<frmSplash> splash;
    QPointer<QTimer> timer;
    int intervaloAoAbrir = 0;
    bool ativoAoAbrir = false;
    std::optional<int> encerrado;
};

TEST_F(SplashTest, MostraAVersaoEEsperaDoisSegundos) {
    auto* versao = splash->findChild<QLabel*>(QStringLiteral("lblVersion"));
    ASSERT_NE(versao, nullptr);
    EXPECT_EQ(versao->text(), QStringLiteral("Versão " KVO_VERSAO));
    EXPECT_TRUE(versao->alignment() & Qt::AlignRight);
    EXPECT_TRUE(versao->font().bold());
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(intervaloAoAbrir, 2000);
    EXPECT_TRUE(ativoAoAbrir);
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(janelasPrincipais(), 0);
}

TEST_F(SplashTest, CliqueIniciaOSistemaUmaSoVez) {
    auto* imagem = splash->findChild<QLabel*>(QStringLiteral("imgKVO"));
    ASSERT_NE(imagem, nullptr);
    ASSERT_NE(timer, nullptr);
    GdbBancoDados.reset();

    // Running again, with an interval no test outlasts, so the click is what
    // stops it.
    timer->start(24 * 60 * 60 * 1000);
    QTest::mouseClick(imagem, Qt::LeftButton);
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(splash->isVisible());
    // The window that said what the start was doing gave way to the main window.
    EXPECT_EQ(andamentoMostrado(), QString());
    mdiKvoContribuinte* principal = mdiKvoContribuinte::instancia();
    ASSERT_NE(principal, nullptr);
    EXPECT_EQ(splash->janelaPrincipal(), principal);
    EXPECT_TRUE(principal->isVisible());
    EXPECT_TRUE(principal->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(principal->windowTitle(), QStringLiteral("KVO - Quarvelo"));
    ASSERT_TRUE(GdbBancoDados);
    EXPECT_EQ(GdbBancoDados->path(), caminhoBanco());

    // The timer's tick after the click does not start a second time.
    splash->iniciar();
    EXPECT_EQ(janelasPrincipais(), 1);
    EXPECT_EQ(mdiKvoContribuinte::instancia(), principal);

    descartarPendentes();
    EXPECT_TRUE(splash.isNull()) << "the splash unloads";
    EXPECT_FALSE(FormularioCarregado(QStringLiteral("frmSplash")));
    EXPECT_FALSE(encerrado.has_value());
}

// While the start checks the database, its window says each step as the
// checker begins it, with the seconds gone, above a bar that moves; the
// program keeps drawing meanwhile (a timer fires through the check), and
// takes no click.
TEST_F(SplashTest, AJanelaDoInicioDizCadaPassoEMostraQueAnda) {
    GdbBancoDados.reset();
    QTemporaryDir programas;
    ASSERT_TRUE(programas.isValid());
    // A checker that tells a step of its own and takes its time over it,
    // then does the real check.
    const QString lento = programas.filePath(QStringLiteral("conferidor-lento"));
    {
        QFile f(lento);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf 'passo\\tEsperando o disco\\n'\nsleep 1.6\nexec '" +
                QFile::encodeName(conferidorArquivo()) + "' \"$@\"\n");
    }
    QFile::setPermissions(lento, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    definirListaEsquemas(listaEsquemas());
    definirConferidorArquivo(lento);
    QStringList passos;
    int batidas = 0;
    bool barraAndando = false;
    QTimer amostra;
    amostra.setInterval(50);
    QObject::connect(&amostra, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QLatin1String("frmAndamentoInicio") || !w->isVisible()) continue;
            ++batidas;
            const auto* rotulo = w->findChild<QLabel*>(QStringLiteral("lblPasso"));
            const QString passo = rotulo ? rotulo->text() : QString();
            if (passos.isEmpty() || passos.last() != passo) passos << passo;
            const auto* barra = w->findChild<QProgressBar*>(QStringLiteral("prgAndamento"));
            barraAndando = barraAndando || (barra && barra->isVisible() && barra->maximum() == 0);
        }
    });
    amostra.start();
    splash->iniciar();
    amostra.stop();
    definirConferidorArquivo({});
    definirListaEsquemas({});
    EXPECT_GE(batidas, 10) << "the window is drawn again and again while the check runs";
    EXPECT_TRUE(barraAndando);
    EXPECT_TRUE(passos.contains(QStringLiteral("Esperando o disco."))) << passos.join(" | ").toStdString();
    EXPECT_TRUE(passos.contains(QStringLiteral("Esperando o disco. (1 s)"))) << passos.join(" | ").toStdString();
    EXPECT_EQ(andamentoMostrado(), QString());
    ASSERT_NE(mdiKvoContribuinte::instancia(), nullptr);
    EXPECT_FALSE(encerrado.has_value());
}

// The checker tells each of its steps as it begins it, in the words the
// start's window shows.
TEST_F(SplashTest, OConferidorDizCadaPassoAoComecaLo) {
    GdbBancoDados.reset();
    QStringList passos;
    definirMostradorAndamento([&](const QString& passo) {
        if (!passo.isEmpty()) passos << passo;
    });
    EXPECT_EQ(conferirInicio(caminhoBanco(), test::kChaveTeste).estado, EstadoConferenciaInicio::Integro);
    definirMostradorAndamento({});
    EXPECT_EQ(passos, (QStringList{QStringLiteral("Copiando o banco de dados para conferi-lo"),
                                   QStringLiteral("Conferindo as tabelas e os índices que o banco de dados guarda"),
                                   QStringLiteral("Lendo cada página do banco de dados e conferindo os registros e os "
                                                  "índices")}));
}

// The start closes the window that said what it was doing as it shows the
// main window, before the schema's update steps run in it.
TEST_F(SplashTest, AJanelaDeAndamentoFechaAoMostrarAJanelaPrincipal) {
    GdbBancoDados.reset();
    QPointer<QWidget> andamento = new QWidget;
    andamento->setAttribute(Qt::WA_DeleteOnClose);
    andamento->show();
    QPointer<mdiKvoContribuinte> principal;
    executarProtegido([&] { principal = IniciarSistema(andamento); });
    ASSERT_NE(principal, nullptr);
    EXPECT_TRUE(principal->isVisible());
    EXPECT_TRUE(andamento.isNull() || !andamento->isVisible());
    delete andamento.data();
}

// The first start on a machine: the data folder is made from the template
// that ships beside the program, and the program opens the copy.
TEST_F(SplashTest, OPrimeiroInicioAbreUmaCopiaDoModeloNaPastaDeDados) {
    GdbBancoDados.reset();
    test::PastaDadosTeste p;
    ASSERT_TRUE(p.pronta());
    splash->iniciar();
    ASSERT_NE(mdiKvoContribuinte::instancia(), nullptr);
    EXPECT_FALSE(encerrado.has_value());
    ASSERT_TRUE(GdbBancoDados);
    EXPECT_EQ(GdbBancoDados->path(), p.dados() + QStringLiteral("/KVO.MDB"));
    EXPECT_EQ(QFileInfo(p.dados()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    EXPECT_NO_THROW(GdbBancoDados->scalar(QStringLiteral("SELECT count(*) FROM Contribuinte")));
}

// The first start from a database kept beside the program whose index
// disagrees with its table: the copy reaches the data folder with its
// indexes rebuilt, one box says what was found and done, and the program
// opens it.
TEST_F(SplashTest, OPrimeiroInicioDeUmBancoComUmIndiceEmDesacordoDizQueOReparou) {
    GdbBancoDados.reset();
    test::PastaDadosTeste p;
    ASSERT_TRUE(p.pronta());
    const QString antigo = p.programa() + QStringLiteral("/KVO.MDB");
    ASSERT_TRUE(QFile::copy(p.modeloBanco(), antigo));
    QFile::setPermissions(antigo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(QFile::copy(p.modeloIni(), p.programa() + QStringLiteral("/KVO.ini")));
    const QByteArray chave = QSettings(p.modeloIni(), QSettings::IniFormat)
                                 .value(QStringLiteral("BancoDados/Chave"))
                                 .toString()
                                 .toLatin1();
    ASSERT_TRUE(test::desacordarIndice(antigo, chave, QStringLiteral("IX_Contribuinte_Competencia"),
                                       QStringLiteral("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, "
                                                      "nuCNPJCPFDigito, nuINMBase, nuINMFilial, dsRazaoSocial) "
                                                      "VALUES (900, 1, 0, 900, 1, 'Depois')")));
    msgs.expect(QStringLiteral("O banco de dados %1/KVO.MDB foi criado. O banco de dados de que ele foi copiado foi "
                               "conferido: o índice IX_Contribuinte_Competencia não confere com os registros da tabela "
                               "Contribuinte; todas as páginas do arquivo são lidas e nenhum registro falta. Os índices "
                               "foram reconstruídos na cópia a partir dos registros das tabelas, como faz "
                               "\"Compactar/Reparar Banco de Dados\", sem perder nenhum registro, e a cópia foi "
                               "conferida de novo antes de receber o nome do banco de dados.")
                    .arg(p.dados()));
    AndamentoNasCaixas andamento(msgs);
    splash->iniciar();
    msgs.verify();
    // While the check ran and its box showed, a window said what was being
    // done; it is gone with the main window on the screen.
    EXPECT_EQ(andamento.vistos, QStringList{kAndamento});
    EXPECT_EQ(andamentoMostrado(), QString());
    ASSERT_NE(mdiKvoContribuinte::instancia(), nullptr);
    EXPECT_FALSE(encerrado.has_value());
    ASSERT_TRUE(GdbBancoDados);
    EXPECT_EQ(conferirArquivoBanco(*GdbBancoDados), EstadoArquivoBanco::Integro);
    EXPECT_EQ(GdbBancoDados->scalar(QStringLiteral("SELECT count(*) FROM Contribuinte WHERE nuCNPJCPFBase = 900"))
                  .toInt(),
              1);
}

// Without a database and without the template to make one, one box names
// the folder and the cause, and the program ends before its main window.
TEST_F(SplashTest, SemBancoESemModeloOProgramaTerminaSemAJanelaPrincipal) {
    GdbBancoDados.reset();
    ASSERT_TRUE(QFile::remove(caminhoBanco()));
    // A folder that never held a database: no settings with a key.
    ASSERT_TRUE(QFile::remove(QDir(pasta()).filePath(QStringLiteral("KVO.ini"))));
    msgs.expect(QStringLiteral("Não foi possível preparar a pasta de dados do KVO (") + pasta() +
                QStringLiteral("): o arquivo ") + pasta() +
                QStringLiteral("/modelo/KVO-modelo.MDB que acompanha o programa não foi encontrado: instale o "
                               "programa novamente."));
    AndamentoNasCaixas andamento(msgs);
    splash->iniciar();
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
    EXPECT_EQ(andamento.vistos, QStringList{kAndamento});
    // The program ends: nothing of the start stays on the screen.
    EXPECT_EQ(andamentoMostrado(), QString());
    EXPECT_EQ(encerrado, std::optional<int>(1));
    EXPECT_EQ(janelasPrincipais(), 0);
    EXPECT_EQ(mdiKvoContribuinte::instancia(), nullptr);
    EXPECT_FALSE(FormularioCarregado(QStringLiteral("mdiKvoContribuinte")));
    EXPECT_FALSE(QFileInfo::exists(caminhoBanco()));
}

// A database file the program cannot use: the open failure's box, the
// program ends with code 1, and the file is left exactly as it was.
struct CasoArquivoRuim {
    const char* nome;
    void (*preparar)(const QString& caminho, const QString& pasta);
    bool comoUsuarioComum;
    QString texto;  // {pasta}: the data folder
    Resposta resposta = Resposta::Ok;
    // The file holds a table of the test's own, and the row is about
    // something else (see EsquemaDoTesteAceito).
    bool tabelaDoTeste = false;
};

// The box of a database that is damaged at start, with no backup in the
// data folder: it offers the restore.
const QString kDanificadoSemCopias =
    QStringLiteral("Erro ao tentar abrir o banco de dados!\r"
                   "O banco de dados {pasta}/KVO.MDB está danificado (uma parte dele não pode ser lida) e não abre. "
                   "Restaure uma Cópia de Segurança feita antes do dano: o arquivo danificado não será apagado, ele "
                   "ficará guardado na mesma pasta com um nome que diz que está danificado. Nenhuma Cópia de "
                   "Segurança foi encontrada na pasta de dados: escolha a pasta em que você as guarda. Deseja "
                   "restaurar uma Cópia de Segurança agora? (\"Não\" encerra o programa sem alterar nada.)\r"
                   "Erro: 3049(Base de Dados KVO)");
// The sentence of that box with a journal beside the damaged file, after
// the words on the damaged file.
const QString kDiarioAoLadoDoDanificado =
    QStringLiteral("Ao lado dele está o arquivo KVO.MDB-journal, que uma gravação interrompida deixou: não foi "
                   "aplicado a ele, e a restauração o guarda à parte, sem apagar, junto com o arquivo danificado. ");

// The box of a file found damaged with the journal beside it rolled in, the
// journal named and kept: `achado` is what the check found.
QString danificadoComDiarioAoLado(const QString& achado) {
    return QString(kDanificadoSemCopias)
        .replace(QStringLiteral("uma parte dele não pode ser lida"),
                 QStringLiteral("aplicado a ele o que uma gravação interrompida deixou ao lado, ") + achado)
        .replace(QStringLiteral("Nenhuma Cópia"), kDiarioAoLadoDoDanificado + QStringLiteral("Nenhuma Cópia"));
}

class ArquivoRuimTest : public SplashTest, public ::testing::WithParamInterface<CasoArquivoRuim> {};

TEST_P(ArquivoRuimTest, MostraACaixaEEncerraSemEscreverNoArquivo) {
    const CasoArquivoRuim c = GetParam();
    GdbBancoDados.reset();
    c.preparar(caminhoBanco(), pasta());
    const auto conteudo = [this] {
        QFile f(caminhoBanco());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    };
    const QByteArray antes = conteudo();
    const QStringList arquivos = QDir(pasta()).entryList(QDir::Files);
    // {achado}: what the check finds, which the row does not fix.
    const QString esperado = QString(c.texto).replace(QStringLiteral("{pasta}"), pasta());
    const qsizetype achado = esperado.indexOf(QStringLiteral("{achado}"));
    if (achado < 0)
        msgs.expect(esperado, c.resposta);
    else
        msgs.expectContains(esperado.left(achado), c.resposta);
    {
        std::optional<test::EsquemaDoTesteAceito> esquemaDoTeste;
        if (c.tabelaDoTeste) esquemaDoTeste.emplace();
        std::optional<test::UsuarioComum> comum;
        if (c.comoUsuarioComum) {
            comum.emplace();
            if (!comum->pronto()) GTEST_SKIP() << "cannot run as an ordinary user";
        }
        splash->iniciar();
    }
    msgs.verify();
    if (achado >= 0) {
        EXPECT_TRUE(msgs.last().texto.startsWith(esperado.left(achado)));
        EXPECT_TRUE(msgs.last().texto.endsWith(QStringLiteral(") e não abre. ") + esperado.mid(achado).section(QStringLiteral(") e não abre. "), 1)))
            << msgs.last().texto.toStdString();
    }
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
    EXPECT_EQ(encerrado, std::optional<int>(1));
    EXPECT_EQ(janelasPrincipais(), 0);
    EXPECT_FALSE(GdbBancoDados);
    EXPECT_EQ(conteudo(), antes);
    EXPECT_EQ(QDir(pasta()).entryList(QDir::Files), arquivos) << "no journal, no other file";
}

// The journal of a write interrupted on a copy of the database at `caminho`:
// a journal that is not the database's own once it stands beside it.
void diarioDeUmaCopia(const QString& caminho, QByteArray& diario) {
    QTemporaryDir outraPasta;
    const QString outro = outraPasta.filePath(QStringLiteral("gravacao.MDB"));
    ASSERT_TRUE(QFile::copy(caminho, outro));
    diario = test::diarioDeGravacaoInterrompida(outro, test::kChaveTeste);
    ASSERT_FALSE(diario.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Inicio, ArquivoRuimTest,
    ::testing::Values(
        CasoArquivoRuim{"Vazio", [](const QString& caminho, const QString&) { QFile(caminho).resize(0); }, false,
                        kDanificadoSemCopias, Resposta::Nao},
        // Shorter than a page: no key opens it, it is damaged.
        CasoArquivoRuim{"UmByte", [](const QString& caminho, const QString&) { QFile(caminho).resize(1); }, false,
                        kDanificadoSemCopias, Resposta::Nao},
        CasoArquivoRuim{"Truncado",
                        [](const QString& caminho, const QString&) {
                            QFile(caminho).resize(QFileInfo(caminho).size() / 2);
                        },
                        false, kDanificadoSemCopias, Resposta::Nao},
        // One byte of the text of the schema: the key opens the file, the
        // engine finds its schema malformed.
        CasoArquivoRuim{"PaginaDoEsquemaDanificada",
                        [](const QString& caminho, const QString&) {
                            EXPECT_TRUE(test::danificarEsquema(caminho, test::kChaveTeste));
                        },
                        false, kDanificadoSemCopias, Resposta::Nao},
        // The same where the engine reads on past the page that does not
        // read, and gives its plain error code.
        CasoArquivoRuim{"PaginaDoEsquemaDanificadaAntesDeOutra",
                        [](const QString& caminho, const QString&) {
                            EXPECT_TRUE(test::danificarEsquema(caminho, test::kChaveTeste, SQLITE_ERROR));
                        },
                        false, kDanificadoSemCopias, Resposta::Nao},
        // A file made outside the program from a sound one: a trigger it
        // carries would run at every save; a schema entry the engine cannot
        // read would end the program. Each is named, and nothing runs.
        CasoArquivoRuim{"ArquivoDeForaComUmGatilho",
                        [](const QString& caminho, const QString&) {
                            Database::open(caminho, test::kChaveTeste)
                                ->execute(QStringLiteral("CREATE TRIGGER dobrar AFTER INSERT ON NotaFiscalEmitida "
                                                         "BEGIN UPDATE NotaFiscalEmitida SET vlServicoNFiscalEmit = "
                                                         "2 * vlServicoNFiscalEmit; END"));
                        },
                        false,
                        QStringLiteral("Erro ao tentar abrir o banco de dados!\r"
                                       "O arquivo {pasta}/KVO.MDB não é um banco de dados como o Sistema KVO o cria: "
                                       "ele guarda o gatilho (trigger) \"dobrar\" da tabela NotaFiscalEmitida, que o "
                                       "programa não cria nem executa (o arquivo foi alterado fora do programa). O "
                                       "programa não usa esse arquivo. Nada foi alterado na pasta de dados. Guarde "
                                       "esse arquivo em outra pasta (fora da pasta de dados) e inicie o KVO novamente "
                                       "para restaurar uma Cópia de Segurança. Os registros gravados nele continuam "
                                       "nesse arquivo, sem nenhuma alteração, inclusive os digitados depois da última "
                                       "Cópia de Segurança: guarde-o junto com o KVO.ini desta pasta, cuja chave o "
                                       "abre, e peça a um técnico que leia as tabelas dele com uma ferramenta do "
                                       "SQLCipher e essa chave, sem executar o que ele guarda a mais.\r"
                                       "Erro: 3049(Base de Dados KVO)")},
        CasoArquivoRuim{"ArquivoDeForaQueOMecanismoNaoLe",
                        [](const QString& caminho, const QString&) {
                            auto outro = Database::open(caminho, test::kChaveTeste);
                            ASSERT_TRUE(test::permitirGravarEsquema(*outro));
                            outro->executeScript(QStringLiteral(
                                    "PRAGMA writable_schema = ON; INSERT INTO sqlite_master (type, name, tbl_name, "
                                    "rootpage, sql) VALUES ('table', 'Copia', 'Copia', 0, 'CREATE TABLE Copia AS "
                                    "SELECT * FROM Contribuinte'); PRAGMA writable_schema = OFF;"));
                        },
                        false,
                        // The engine of 2016 ends the checker that reads the
                        // entry; the later one finds the schema malformed
                        // while every page reads: a damaged file, for which
                        // the restore is offered.
                        test::motorEncerraComConsultaNoEsquema()
                            ? QStringLiteral("Erro ao tentar abrir o banco de dados!\r"
                                       "O arquivo {pasta}/KVO.MDB não pôde ser conferido: o mecanismo do banco de "
                                       "dados parou com uma falha ao ler a estrutura dele, o que um banco de dados "
                                       "como o Sistema KVO o cria não provoca. O programa não usa esse arquivo. "
                                       "Nada foi alterado na pasta de dados. Inicie o KVO novamente; se a falha se "
                                       "repetir, guarde esse arquivo em outra pasta (fora da pasta de dados) e inicie o "
                                       "KVO novamente para restaurar uma Cópia de Segurança.\r"
                                       "Erro: 3049(Base de Dados KVO)")
                            : QString(kDanificadoSemCopias)
                                  .replace(QStringLiteral("uma parte dele não pode ser lida"),
                                           QStringLiteral("todas as páginas dele são lidas, mas a estrutura que liga "
                                                          "as páginas umas às outras está errada")),
                        test::motorEncerraComConsultaNoEsquema() ? Resposta::Ok : Resposta::Nao},
        // The journal of a writer killed in a large transaction beside the
        // file cut short: rolled in, it would still leave the file damaged.
        // It is not rolled in before the box that says Não changes nothing,
        // and the box names it.
        CasoArquivoRuim{"TruncadoComODiarioAoLado",
                        [](const QString& caminho, const QString&) {
                            QByteArray diario;
                            ASSERT_NO_FATAL_FAILURE(diarioDeUmaCopia(caminho, diario));
                            QFile(caminho).resize(QFileInfo(caminho).size() / 2);
                            QFile f(caminho + QStringLiteral("-journal"));
                            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(diario) == diario.size());
                        },
                        false,
                        danificadoComDiarioAoLado(QStringLiteral("uma parte dele não pode ser lida")),
                        Resposta::Nao},
        // A file with edits committed since it was copied, and an index that
        // disagrees with its table, beside the journal of a write
        // interrupted on the copy: nothing in the journal shows it to be the
        // file's, and rolled in it would leave an index fault a rebuild
        // would mend while the edits it undoes are lost. It is not rolled
        // in: the box names the journal, the file is left as it is.
        CasoArquivoRuim{"UmDiarioDeOutraCopiaAoLadoDeUmArquivoComIndiceEmDesacordo",
                        [](const QString& caminho, const QString&) {
                            {
                                auto db = Database::open(caminho, test::kChaveTeste);
                                db->execute(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Contribuinte_Competencia ON "
                                                           "Contribuinte (nuINMBase, nuINMFilial)"));
                                for (int i = 1; i <= 40; ++i)
                                    db->execute(QStringLiteral("INSERT INTO Contribuinte (nuCNPJCPFBase, "
                                                               "nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                                                               "nuINMFilial, dsRazaoSocial) VALUES (?, 1, 0, ?, 1, "
                                                               "'Antes')"),
                                                {i, i});
                            }
                            QTemporaryDir outraPasta;
                            const QString outro = outraPasta.filePath(QStringLiteral("gravacao.MDB"));
                            ASSERT_TRUE(QFile::copy(caminho, outro));
                            const QByteArray diario = test::diarioDeGravacaoInterrompida(
                                outro, test::kChaveTeste,
                                QStringLiteral("UPDATE Contribuinte SET dsRazaoSocial = 'Na copia'"));
                            ASSERT_FALSE(diario.isEmpty());
                            {
                                // The user's edits, committed one by one.
                                auto db = Database::open(caminho, test::kChaveTeste);
                                for (int i = 1; i <= 40; ++i)
                                    db->execute(QStringLiteral("UPDATE Contribuinte SET dsRazaoSocial = 'Editado' "
                                                               "WHERE nuCNPJCPFBase = ?"),
                                                {i});
                            }
                            ASSERT_TRUE(test::desacordarIndice(
                                caminho, test::kChaveTeste, QStringLiteral("IX_Contribuinte_Competencia"),
                                QStringLiteral("UPDATE Contribuinte SET nuINMFilial = 2 WHERE nuCNPJCPFBase = 3")));
                            QFile f(caminho + QStringLiteral("-journal"));
                            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(diario) == diario.size());
                        },
                        false,
                        // Another copy's pages rolled into this file leave
                        // a fault whose kind depends on where the engine put
                        // the rows of each: whichever it is, it is named as
                        // found with the journal rolled in.
                        danificadoComDiarioAoLado(QStringLiteral("{achado}")),
                        Resposta::Nao},
        // Every page reads, but two rows hold one key of a unique index,
        // which the index, in disagreement with its table, let in: no
        // rebuild keeps both, the file goes to the restore, and the box names
        // what the check found.
        CasoArquivoRuim{"UmaChaveRepetidaQueUmIndiceEmDesacordoDeixouEntrar",
                        [](const QString& caminho, const QString&) {
                            {
                                auto db = Database::open(caminho, test::kChaveTeste);
                                db->executeScript(QStringLiteral(
                                    "CREATE TABLE Repetida (nuChave INT NOT NULL, dsTexto VARCHAR(20)); "
                                    "CREATE UNIQUE INDEX IX_Repetida ON Repetida (dsTexto); "
                                    "INSERT INTO Repetida VALUES (1, 'um'), (2, 'dois')"));
                            }
                            ASSERT_TRUE(test::desacordarIndice(caminho, test::kChaveTeste, QStringLiteral("IX_Repetida"),
                                                               QStringLiteral("UPDATE Repetida SET dsTexto = 'um' "
                                                                              "WHERE nuChave = 2")));
                        },
                        false,
                        QString(kDanificadoSemCopias)
                            .replace(QStringLiteral("uma parte dele não pode ser lida"),
                                     QStringLiteral("a tabela Repetida tem dois registros com a mesma chave do índice "
                                                    "IX_Repetida, que não admite repetição; todas as páginas do "
                                                    "arquivo são lidas, mas o índice, em desacordo com a tabela, "
                                                    "deixou a repetição entrar")),
                        Resposta::Nao, true},
        // A row without a value its column requires, behind a hundred
        // findings of an index that stop the engine's report before it: the
        // file looks as if only its indexes disagreed, and the check of the
        // rebuilt copy names the row.
        CasoArquivoRuim{"UmRegistroSemValorQueOsAchadosDeUmIndiceEscondiam",
                        [](const QString& caminho, const QString&) {
                            Database::open(caminho, test::kChaveTeste)
                                ->executeScript(QStringLiteral(
                                    "CREATE INDEX IF NOT EXISTS IX_Contribuinte_Competencia ON Contribuinte "
                                    "(nuINMBase, nuINMFilial); INSERT INTO Contribuinte (nuCNPJCPFBase, "
                                    "nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial, dsRazaoSocial) VALUES "
                                    "(1, 1, 0, 1, 1, 'Antes')"));
                            ASSERT_TRUE(test::gravarRegistroSemValor(
                                caminho, test::kChaveTeste, QStringLiteral("Declaracao"),
                                QStringLiteral("aaRef SMALLINT NOT NULL"),
                                QStringLiteral("INSERT INTO Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, "
                                               "nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, nuINMFilial) VALUES (1, 1, "
                                               "0, NULL, 2, 1, 1)")));
                            ASSERT_TRUE(test::desacordarIndice(
                                caminho, test::kChaveTeste, QStringLiteral("IX_Contribuinte_Competencia"),
                                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n "
                                               "WHERE i < 1149) INSERT INTO Contribuinte (nuCNPJCPFBase, "
                                               "nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial, "
                                               "dsRazaoSocial) SELECT i, 1, 0, i, 1, 'Depois' FROM n")));
                            auto db = Database::open(caminho, test::kChaveTeste);
                            ASSERT_EQ(conferirArquivoBanco(*db), EstadoArquivoBanco::IndicesDanificados);
                        },
                        false,
                        QString(kDanificadoSemCopias)
                            .replace(QStringLiteral("uma parte dele não pode ser lida"),
                                     QStringLiteral("a tabela Declaracao tem um registro sem valor na coluna aaRef, "
                                                    "que não pode ficar vazia; todas as páginas do arquivo são lidas")),
                        Resposta::Nao},
        CasoArquivoRuim{"PrimeiraPaginaDanificada",
                        [](const QString& caminho, const QString&) {
                            QFile f(caminho);
                            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                            f.seek(100);
                            f.write(QByteArray(800, '\x5a'));
                        },
                        false,
                        QStringLiteral("Erro ao tentar abrir o banco de dados!\r"
                                       "A chave do KVO.ini não abre o KVO.MDB da pasta de dados {pasta} (o KVO.ini não "
                                       "é o desse banco, ou o banco está danificado): devolva à pasta o KVO.ini que "
                                       "veio com o banco, ou copie sobre o KVO.MDB uma cópia de segurança "
                                       "(KVO_DDMMAAAA.BAK) feita com este KVO.ini; antes de copiar qualquer "
                                       "arquivo sobre o KVO.MDB, guarde uma cópia dele em outra pasta!\r"
                                       "Erro: 3031(Base de Dados KVO)")},
        // The file may be written, the folder not: the engine's journal could
        // not be made at the first save.
        CasoArquivoRuim{"PastaSomenteLeitura",
                        [](const QString& caminho, const QString& pasta) {
                            const auto todos = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
                            QFile::setPermissions(caminho, todos | QFileDevice::WriteOwner | QFileDevice::WriteGroup |
                                                               QFileDevice::WriteOther);
                            QFile::setPermissions(pasta + "/KVO.ini", todos);
                            QFile::setPermissions(pasta, todos | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                                             QFileDevice::ExeOther);
                        },
                        true,
                        QStringLiteral("Erro ao tentar abrir o banco de dados!\r"
                                       "O banco de dados {pasta}/KVO.MDB não pôde ser conferido antes de ser aberto, "
                                       "por isso não foi aberto, e nada foi alterado na pasta de dados: a cópia em que "
                                       "ele é conferido, ao lado dele, não pôde ser feita: sem permissão de gravação "
                                       "na pasta: escolha outra pasta ou peça a permissão ao administrador do "
                                       "computador.\r"
                                       "Erro: 3000(Base de Dados KVO)")}),
    [](const ::testing::TestParamInfo<CasoArquivoRuim>& i) { return std::string(i.param.nome); });

// In the window "Restaurar Cópia de Segurança": picks the backup `nome` (the
// day's backup KVO_14122026.BAK) of the data folder from its list, sets what
// the restore is to ask and say (`esperar`) and restores; the window's answer.
int restaurarDaLista(QDialog& d, const std::function<void()>& esperar,
                     const QString& nome = QStringLiteral("KVO_14122026.BAK")) {
    auto* lista = d.findChild<QListWidget*>(QStringLiteral("fleListaCopiaSeguranca"));
    const auto achados = lista ? lista->findItems(nome, Qt::MatchExactly) : QList<QListWidgetItem*>{};
    if (achados.size() != 1) {
        ADD_FAILURE() << "the backup of the data folder is not listed";
        return int(QDialog::Rejected);
    }
    lista->setCurrentItem(achados.first());
    esperar();
    d.findChild<QPushButton*>(QStringLiteral("cmdRestaurarSalvar"))->click();
    return d.result();
}

// The database damaged at start (the key opens it, a page does not read):
// the box names the backups of the data folder and offers the restore; the
// restore window restores one, and the program starts on the restored file.
// The damaged file is not removed: it stays beside, under a name that says
// it is damaged. A restore window closed without a restore asks again, and
// Não ends the program with the file as it was.
TEST_F(SplashTest, UmBancoDanificadoNoInicioLevaARestauracao) {
    test::ScriptedDialogs dialogos;
    test::RelogioDoTeste relogio{QDateTime(QDate(2026, 12, 15), QTime(9, 0))};
    const QString boa = QDir(pasta()).filePath(QStringLiteral("KVO_14122026.BAK"));
    ASSERT_TRUE(QFile::copy(caminhoBanco(), boa));
    // A copy the backup named as damaged is not offered.
    ASSERT_TRUE(QFile::copy(caminhoBanco(), QDir(pasta()).filePath(QStringLiteral("KVO_15122026-danificado.BAK"))));
    GdbBancoDados.reset();
    ASSERT_TRUE(QFile(caminhoBanco()).resize(QFileInfo(caminhoBanco()).size() / 2));
    const auto conteudo = [](const QString& caminho) {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray danificado = conteudo(caminhoBanco());
    const QString caixa = QStringLiteral("Erro ao tentar abrir o banco de dados!\r"
                                         "O banco de dados %1/KVO.MDB está danificado (uma parte dele não pode ser "
                                         "lida) e não abre. Restaure uma Cópia de Segurança feita antes do dano: o "
                                         "arquivo danificado não será apagado, ele ficará guardado na mesma pasta com "
                                         "um nome que diz que está danificado. Cópias de Segurança na pasta de dados: "
                                         "KVO_14122026.BAK. Deseja restaurar uma Cópia de Segurança agora? "
                                         "(\"Não\" encerra o programa sem alterar nada.)\r"
                                         "Erro: 3049(Base de Dados KVO)")
                              .arg(pasta());
    const QString guardado = QDir(pasta()).filePath(QStringLiteral("KVO_15122026-danificado.MDB"));
    // The window closed at first without a restore: the box comes again.
    msgs.expect(caixa, Resposta::Sim).expect(caixa, Resposta::Sim);
    dialogos.onDialog([](QDialog&) { return int(QDialog::Rejected); });
    dialogos.onDialog([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Restaurar Cópia de Segurança"));
        return restaurarDaLista(d, [&] {
            msgs.expectContains(QStringLiteral("Ao restaurar uma cópia de segurança"), Resposta::Sim)
                .expect(QStringLiteral("Restauração da Cópia de Segurança realizada com sucesso. O banco de dados "
                                       "danificado que ela substituiu não foi apagado: ficou guardado em ") +
                        guardado + QStringLiteral("."));
        });
    });
    splash->iniciar();
    msgs.verify();
    dialogos.verify();
    EXPECT_FALSE(encerrado.has_value());
    ASSERT_NE(mdiKvoContribuinte::instancia(), nullptr);
    ASSERT_TRUE(GdbBancoDados);
    EXPECT_EQ(GdbBancoDados->path(), caminhoBanco());
    EXPECT_EQ(GdbBancoDados->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(conteudo(caminhoBanco()), conteudo(boa));
    EXPECT_EQ(conteudo(guardado), danificado);
}

TEST_F(SplashTest, UmBancoDanificadoNoInicioSemRestauracaoEncerraSemTocarEmNada) {
    test::ScriptedDialogs dialogos;
    GdbBancoDados.reset();
    ASSERT_TRUE(QFile(caminhoBanco()).resize(QFileInfo(caminhoBanco()).size() / 2));
    const QStringList antes = QDir(pasta()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QString caixa = QString(kDanificadoSemCopias).replace(QStringLiteral("{pasta}"), pasta());
    msgs.expect(caixa, Resposta::Sim).expect(caixa, Resposta::Nao);
    dialogos.onDialog([](QDialog&) { return int(QDialog::Rejected); });
    splash->iniciar();
    msgs.verify();
    dialogos.verify();
    EXPECT_EQ(encerrado, std::optional<int>(1));
    EXPECT_EQ(janelasPrincipais(), 0);
    EXPECT_FALSE(GdbBancoDados);
    EXPECT_EQ(QDir(pasta()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), antes);
}

// Every row of the taxpayers' table, read from the table itself (never
// through an index), and the count the index gives.
QStringList contribuintesDaTabela(Database& db) {
    QStringList linhas;
    db.forEachRow(QStringLiteral("SELECT nuCNPJCPFBase, dsRazaoSocial FROM Contribuinte NOT INDEXED ORDER BY rowid"),
                  [&](const RowView& r) { linhas << r.value(0).toString() + QLatin1Char('|') + r.value(1).toString(); });
    return linhas;
}

qint64 contribuintesPeloIndice(Database& db) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM Contribuinte INDEXED BY IX_Contribuinte_Competencia WHERE "
                                    "nuINMBase > -1"))
        .toLongLong();
}

// A database whose index disagrees with its table (every page reads, every
// row is whole), with no journal beside it or with the journal of its own
// write cut short: the start judges the file before any figure is read,
// rebuilds its indexes as "Compactar/Reparar" does and says so in one box;
// the program starts on the repaired file, every row kept, and the index
// gives what the table holds. The journal is the file's own (the fault was
// there without it): it is rolled in, never kept aside as another's.
TEST_F(SplashTest, UmIndiceEmDesacordoNoInicioEReconstruidoAntesDeQualquerNumero) {
    const struct {
        const char* caso;
        QString mudanca;  // what the table gains or loses while the index is forgotten
        bool diarioProprio;
    } casos[] = {
        {"taxpayers the index lacks",
         "INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial, "
         "dsRazaoSocial) VALUES (500, 1, 0, 500, 1, 'Depois'), (501, 1, 0, 501, 1, 'Depois')",
         false},
        {"a taxpayer gone that the index still holds", "DELETE FROM Contribuinte WHERE nuCNPJCPFBase = 7", false},
        {"with the journal of its own write cut short",
         "INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial, "
         "dsRazaoSocial) VALUES (500, 1, 0, 500, 1, 'Depois')",
         true},
    };
    const QString modelo = QDir(pasta()).filePath(QStringLiteral("modelo-teste.MDB"));
    GdbBancoDados.reset();
    ASSERT_TRUE(QFile::copy(caminhoBanco(), modelo));
    // Each start by a splash of its own, started by hand.
    const auto novoInicio = [this] {
        test::fecharJanelasDoInicio();
        GdbBancoDados.reset();
        // The run before ends.
        soltarTravaBancoAberto();
        splash = new frmSplash;
        if (auto* t = splash->findChild<QTimer*>(QStringLiteral("tmrSplash"))) t->stop();
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        novoInicio();
        encerrado.reset();
        ASSERT_TRUE(QFile::remove(caminhoBanco()));
        ASSERT_TRUE(QFile::copy(modelo, caminhoBanco()));
        QFile::setPermissions(caminhoBanco(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QStringList linhas;
        {
            auto db = Database::open(caminhoBanco(), test::kChaveTeste);
            db->execute(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Contribuinte_Competencia ON Contribuinte "
                                       "(nuINMBase, nuINMFilial)"));
            db->execute(QStringLiteral("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                                       "nuINMBase, nuINMFilial, dsRazaoSocial) VALUES (7, 1, 0, 7, 1, 'Antes')"));
        }
        ASSERT_TRUE(test::desacordarIndice(caminhoBanco(), test::kChaveTeste,
                                           QStringLiteral("IX_Contribuinte_Competencia"), c.mudanca));
        {
            auto db = Database::open(caminhoBanco(), test::kChaveTeste);
            ASSERT_EQ(conferirArquivoBanco(*db), EstadoArquivoBanco::IndicesDanificados);
            linhas = contribuintesDaTabela(*db);
            ASSERT_NE(contribuintesPeloIndice(*db), linhas.size()) << "the index misleads";
        }
        if (c.diarioProprio) {
            // A write of the file itself, cut short: the file as the writer
            // left it, its journal beside it.
            QByteArray noMeio;
            const QByteArray diario = test::diarioDeGravacaoInterrompida(
                caminhoBanco(), test::kChaveTeste,
                QStringLiteral("UPDATE Contribuinte SET dsRazaoSocial = 'Nunca gravado'"), &noMeio);
            ASSERT_FALSE(diario.isEmpty());
            QFile f(caminhoBanco());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(noMeio) == noMeio.size());
            f.close();
            QFile j(caminhoBanco() + QStringLiteral("-journal"));
            ASSERT_TRUE(j.open(QIODevice::WriteOnly) && j.write(diario) == diario.size());
        }
        const QStringList antes = QDir(pasta()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        msgs.expect(QStringLiteral("O banco de dados %1/KVO.MDB foi conferido ao iniciar: o índice "
                                   "IX_Contribuinte_Competencia não confere com os registros da tabela Contribuinte; "
                                   "todas as páginas do arquivo são lidas e nenhum registro falta. Os índices foram "
                                   "reconstruídos a partir dos registros das tabelas, como faz \"Compactar/Reparar "
                                   "Banco de Dados\", sem perder nenhum registro, e o banco de dados foi conferido de "
                                   "novo antes de ser usado.")
                        .arg(pasta()));
        splash->iniciar();
        msgs.verify();
        EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
        EXPECT_FALSE(encerrado.has_value());
        ASSERT_NE(mdiKvoContribuinte::instancia(), nullptr);
        ASSERT_TRUE(GdbBancoDados);
        EXPECT_EQ(conferirArquivoBanco(*GdbBancoDados), EstadoArquivoBanco::Integro);
        EXPECT_EQ(contribuintesDaTabela(*GdbBancoDados), linhas) << "every row kept, no write that never committed";
        EXPECT_EQ(contribuintesPeloIndice(*GdbBancoDados), linhas.size());
        QStringList depois = antes;
        depois.removeAll(QStringLiteral("KVO.MDB-journal"));
        // The lock that says the database is open, the running program's.
        depois << QStringLiteral(".KVO.MDB.KVO.aberto");
        depois.sort();
        QStringList agora = QDir(pasta()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        agora.sort();
        EXPECT_EQ(agora, depois) << "no work file, no journal kept aside";
        // The repaired file starts with no box at all.
        novoInicio();
        splash->iniciar();
        msgs.verify();
        EXPECT_FALSE(encerrado.has_value());
        EXPECT_NE(mdiKvoContribuinte::instancia(), nullptr);
    }
}

// The bytes of the file at `caminho` (empty when there is none).
QByteArray bytesDe(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The journal of a commit of the file's own cut short once page 1 took its
// new version: nothing in it shows that it is the file's, as the journal of
// a copy of the file on which other transactions were committed would leave
// the same. With no run of the program shown to have left it, the start
// keeps the file and the journal as they were together, says where, never
// offers the file alone (a write cut short) as the database as it was, and
// only then rolls the journal in: the program starts without the write that never
// committed, and the kept pair opens as the file would have.
TEST_F(SplashTest, UmDiarioQueNadaMostraSerDoArquivoSoEAplicadoDepoisDeGuardadoComOArquivo) {
    GdbBancoDados.reset();
    {
        auto db = Database::open(caminhoBanco(), test::kChaveTeste);
        db->execute(QStringLiteral("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                                   "nuINMBase, nuINMFilial, dsRazaoSocial) VALUES (7, 1, 0, 7, 1, 'Confirmado')"));
    }
    ASSERT_TRUE(test::interromperEscrita(
        caminhoBanco(), test::kChaveTeste,
        {QStringLiteral("UPDATE Contribuinte SET dsRazaoSocial = 'Nunca confirmado'")}, 1));
    const QString diario = caminhoBanco() + QStringLiteral("-journal");
    const QByteArray arquivoAntes = bytesDe(caminhoBanco());
    const QByteArray diarioAntes = bytesDe(diario);
    const QString guardado = nomeParGuardado(caminhoBanco(), Servicos::relogio().hoje(), 1);
    const QString nome = QFileInfo(guardado).fileName();
    msgs.expect(QStringLiteral("O arquivo KVO.MDB-journal, que uma gravação interrompida deixou ao lado do banco de "
                               "dados, foi aplicado a ele, mas nada confirma que pertence a ele (a primeira página do "
                               "banco de dados foi gravada depois do início da gravação do diário, pela gravação "
                               "interrompida ou por outras, e nada mostra qual). Antes disso, o banco de dados e esse "
                               "arquivo foram guardados juntos, como estavam, como %1 e %2-journal, para que um "
                               "técnico os confira se faltar no banco de dados alguma gravação que você tinha feito: "
                               "não copie nenhum deles sobre o KVO.MDB (o banco de dados guardado sem esse arquivo é "
                               "uma gravação feita pela metade). Não apague esses arquivos antes de conferir os seus "
                               "dados: o programa os apaga quando uma Cópia de Segurança for salva depois desta "
                               "mensagem.")
                    .arg(guardado, nome));
    splash->iniciar();
    msgs.verify();
    EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
    EXPECT_FALSE(encerrado.has_value());
    ASSERT_TRUE(GdbBancoDados);
    EXPECT_EQ(GdbBancoDados->scalar(QStringLiteral("SELECT dsRazaoSocial FROM Contribuinte WHERE nuCNPJCPFBase = 7"))
                  .toString(),
              QStringLiteral("Confirmado"));
    EXPECT_FALSE(QFileInfo::exists(diario));
    EXPECT_EQ(bytesDe(guardado), arquivoAntes) << "the file as it was";
    EXPECT_EQ(bytesDe(guardado + QStringLiteral("-journal")), diarioAntes) << "the journal as it was";
    const QStringList marcas =
        QDir(pasta()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("naoinformado"));
    EXPECT_TRUE(marcas.isEmpty()) << "the box named what was kept";

    // A backup saved afterwards holds the database as the user works on from
    // there: the pair goes, as the box said. A pair no box has named yet,
    // and a link at a pair's name (to a user's file), stay as they are.
    const QString naoDito = nomeParGuardado(caminhoBanco(), Servicos::relogio().hoje(), 2);
    for (const QString& f : {naoDito, naoDito + QStringLiteral("-journal"),
                             QDir(pasta()).filePath(QLatin1Char('.') + QFileInfo(naoDito).fileName() +
                                                    QStringLiteral(".KVO.1.1.naoinformado"))}) {
        QFile arquivo(f);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly) && arquivo.write("x") == 1);
    }
    QTemporaryDir doUsuario;
    const QString alvo = doUsuario.filePath(QStringLiteral("meu.txt"));
    {
        QFile arquivo(alvo);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly) && arquivo.write("meu") == 3);
    }
    const QString link = nomeParGuardado(caminhoBanco(), Servicos::relogio().hoje(), 3);
    ASSERT_TRUE(QFile::link(alvo, link));
    // The file system dates what was kept by the second.
    QThread::msleep(1100);
    QTemporaryDir copias;
    ASSERT_EQ(salvarCopiaBanco(copias.filePath(QStringLiteral("KVO_01012013.BAK"))), ResultadoCopiaSeguranca::Sucesso);
    EXPECT_FALSE(QFileInfo::exists(guardado));
    EXPECT_FALSE(QFileInfo::exists(guardado + QStringLiteral("-journal")));
    EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".KVO.aplicado")).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(naoDito));
    EXPECT_TRUE(QFileInfo::exists(naoDito + QStringLiteral("-journal")));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(bytesDe(alvo), QByteArray("meu"));
}

// A sound file beside a journal nothing shows to be its own that, rolled
// in, would damage it: another database's journal put back beside it
// (pages that point at pages the file no longer has), or a copy's (an index
// that disagrees with its table). The journal is shown another file's by
// what it would do: kept aside under a name of its own, never rolled in,
// and the program starts on the file as it is, every row of it kept, with
// one box that says why.
TEST_F(SplashTest, UmDiarioQueDanificariaUmArquivoInteiroFicaAParteEOArquivoAbre) {
    const struct {
        const char* caso;
        std::function<void(const QString&)> preparar;
        const char* defeito;  // what the check finds with the journal rolled in, as the box begins it
    } casos[] = {
        {"another database's journal",
         [](const QString& caminho) {
            QByteArray diario;
            ASSERT_NO_FATAL_FAILURE(diarioDeUmaCopia(caminho, diario));
            {
                auto db = Database::open(caminho, test::kChaveTeste);
                db->execute(QStringLiteral("BEGIN"));
                for (int i = 1; i <= 2000; ++i)
                    db->execute(QStringLiteral("INSERT INTO Contribuinte (nuCNPJCPFBase, "
                                               "nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                                               "nuINMFilial, dsRazaoSocial) VALUES (?, 1, 0, ?, 1, "
                                               "'Contribuinte de outro banco de dados')"),
                                {i + 100, i + 100});
                db->execute(QStringLiteral("COMMIT"));
            }
            QFile f(caminho + QStringLiteral("-journal"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(diario) == diario.size());
         },
         "todas as páginas do arquivo são lidas, mas a estrutura que liga as páginas umas às outras está errada"},
        {"a copy's journal that would leave an index at fault",
         [](const QString& caminho) {
            {
                auto db = Database::open(caminho, test::kChaveTeste);
                db->execute(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Contribuinte_Competencia ON "
                                           "Contribuinte (nuINMBase, nuINMFilial)"));
                db->execute(QStringLiteral("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, "
                                           "nuCNPJCPFDigito, nuINMBase, nuINMFilial, dsRazaoSocial) "
                                           "VALUES (7, 1, 0, 7, 1, 'Antes')"));
            }
            // The copy's interrupted write changed the row's
            // name only; this file changed its indexed column.
            QTemporaryDir outraPasta;
            const QString outro = outraPasta.filePath(QStringLiteral("gravacao.MDB"));
            ASSERT_TRUE(QFile::copy(caminho, outro));
            const QByteArray diario = test::diarioDeGravacaoInterrompida(
                outro, test::kChaveTeste,
                QStringLiteral("UPDATE Contribuinte SET dsRazaoSocial = 'Na copia' WHERE "
                               "nuCNPJCPFBase = 7"));
            ASSERT_FALSE(diario.isEmpty());
            {
                auto db = Database::open(caminho, test::kChaveTeste);
                db->execute(QStringLiteral("UPDATE Contribuinte SET nuINMFilial = 2 WHERE "
                                           "nuCNPJCPFBase = 7"));
            }
            QFile f(caminho + QStringLiteral("-journal"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(diario) == diario.size());
            f.close();
            // Rolled into a copy of the pair, the journal
            // leaves an index fault only, which a check of
            // pages misses.
            const QString par = outraPasta.filePath(QStringLiteral("par.MDB"));
            ASSERT_TRUE(QFile::copy(caminho, par));
            ASSERT_TRUE(QFile::copy(caminho + QStringLiteral("-journal"), par + QStringLiteral("-journal")));
            auto db = Database::open(par, test::kChaveTeste);
            EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
            EXPECT_EQ(conferirArquivoBanco(*db), EstadoArquivoBanco::IndicesDanificados);
         },
         "os índices IX_Contribuinte_Competencia e sqlite_autoindex_Contribuinte_1 não conferem com os registros "
         "da tabela Contribuinte"},
    };
    GdbBancoDados.reset();
    const QString modelo = QDir(pasta()).filePath(QStringLiteral("modelo-teste.MDB"));
    ASSERT_TRUE(QFile::copy(caminhoBanco(), modelo));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        test::fecharJanelasDoInicio();
        GdbBancoDados.reset();
        soltarTravaBancoAberto();
        splash = new frmSplash;
        if (auto* t = splash->findChild<QTimer*>(QStringLiteral("tmrSplash"))) t->stop();
        encerrado.reset();
        for (const QString& n : QDir(pasta()).entryList({QStringLiteral("KVO_*")}, QDir::Files))
            QFile::remove(QDir(pasta()).filePath(n));
        ASSERT_TRUE(QFile::remove(caminhoBanco()));
        ASSERT_TRUE(QFile::copy(modelo, caminhoBanco()));
        QFile::setPermissions(caminhoBanco(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ASSERT_NO_FATAL_FAILURE(c.preparar(caminhoBanco()));
        const QString diario = caminhoBanco() + QStringLiteral("-journal");
        const QByteArray doDiario = bytesDe(diario);
        ASSERT_FALSE(doDiario.isEmpty());
        // The file's rows as they are, read from a copy without the journal.
        QStringList linhas;
        {
            QTemporaryDir outra;
            const QString sozinho = outra.filePath(QStringLiteral("sozinho.MDB"));
            ASSERT_TRUE(QFile::copy(caminhoBanco(), sozinho));
            auto db = Database::open(sozinho, test::kChaveTeste);
            ASSERT_EQ(conferirArquivoBanco(*db), EstadoArquivoBanco::Integro) << "the file alone is sound";
            linhas = contribuintesDaTabela(*db);
        }
        const QString guardado =
            nomeDiarioOrfao(caminhoBanco(), QStringLiteral("-journal"), Servicos::relogio().hoje(), 1);
        msgs.expectContains(QStringLiteral("O arquivo KVO.MDB-journal, que uma gravação interrompida deixou ao lado "
                                           "do banco de dados, não pertence a ele (aplicado ao arquivo, ele o "
                                           "deixaria com defeito: %1")
                                .arg(QString::fromUtf8(c.defeito)));
        const std::size_t caixas = msgs.shown().size();
        splash->iniciar();
        msgs.verify();
        EXPECT_TRUE(msgs.last().texto.endsWith(QStringLiteral("; o arquivo sem ele está inteiro): não foi aplicado ao "
                                                              "banco de dados nem apagado, ficou guardado como %1.")
                                                   .arg(guardado)))
            << msgs.last().texto.toStdString();
        EXPECT_EQ(msgs.shown().size(), caixas + 1) << "one box";
        EXPECT_FALSE(encerrado.has_value());
        ASSERT_TRUE(GdbBancoDados);
        EXPECT_EQ(contribuintesDaTabela(*GdbBancoDados), linhas) << "the file as it was";
        EXPECT_FALSE(QFileInfo::exists(diario));
        EXPECT_EQ(bytesDe(guardado), doDiario);
    }
}

// The journal of another database beside the file: shown not to be the
// file's, it is kept aside under a name of its own and never rolled in; the
// program starts on the file as it is, and the box says why.
TEST_F(SplashTest, UmDiarioDeOutroBancoFicaGuardadoAParteEOArquivoAbreComoEsta) {
    GdbBancoDados.reset();
    {
        auto db = Database::open(caminhoBanco(), test::kChaveTeste);
        db->execute(QStringLiteral("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                                   "nuINMBase, nuINMFilial, dsRazaoSocial) VALUES (7, 1, 0, 7, 1, 'Deste arquivo')"));
    }
    QTemporaryDir outraPasta;
    const QByteArray alheio = test::diarioDeOutroBanco(outraPasta.path(), test::kChaveTeste);
    ASSERT_FALSE(alheio.isEmpty());
    const QString diario = caminhoBanco() + QStringLiteral("-journal");
    {
        QFile f(diario);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(alheio) == alheio.size());
    }
    const QString guardado = nomeDiarioOrfao(caminhoBanco(), QStringLiteral("-journal"), Servicos::relogio().hoje(), 1);
    msgs.expect(QStringLiteral("O arquivo KVO.MDB-journal, que uma gravação interrompida deixou ao lado do banco de "
                               "dados, não pertence a ele (o diário é de outro banco de dados): não foi aplicado ao "
                               "banco de dados nem apagado, ficou guardado como %1.")
                    .arg(guardado));
    splash->iniciar();
    msgs.verify();
    EXPECT_FALSE(encerrado.has_value());
    ASSERT_TRUE(GdbBancoDados);
    EXPECT_EQ(GdbBancoDados->scalar(QStringLiteral("SELECT dsRazaoSocial FROM Contribuinte WHERE nuCNPJCPFBase = 7"))
                  .toString(),
              QStringLiteral("Deste arquivo"));
    EXPECT_FALSE(QFileInfo::exists(diario));
    EXPECT_EQ(bytesDe(guardado), alheio);
}

// The box of a database missing from a data folder that has held one; with
// `diario`, a journal stands at the database's name.
QString caixaSemBanco(const QString& pasta, const QString& copias, bool diario = false) {
    const QString aoLado =
        diario ? QStringLiteral("Ao lado do nome dele está o arquivo KVO.MDB-journal, que uma gravação interrompida "
                                "deixou: ele seria aplicado a qualquer arquivo que tomasse o nome KVO.MDB, por isso só o "
                                "banco de dados a que ele pertence pode voltar à pasta ao lado dele; \"Restaurar Cópia "
                                "de Segurança\" o guarda à parte, sem aplicar nem apagar. ")
               : QString();
    return QStringLiteral("Erro ao tentar abrir o banco de dados!\r"
                          "O banco de dados %1/KVO.MDB não está na pasta de dados, que já teve um banco de dados: ele "
                          "foi apagado, movido ou renomeado. Devolva o arquivo à pasta (o programa não cria outro no "
                          "lugar dele sem a sua confirmação) ou restaure uma Cópia de Segurança. %3%2Deseja restaurar "
                          "uma Cópia de Segurança agora? (\"Não\" pergunta se o programa deve começar com um banco "
                          "de dados novo, vazio.)\r"
                          "Erro: 3024(Base de Dados KVO)")
        .arg(pasta, copias, aoLado);
}

const QString kBancoNovo = QStringLiteral(
    "Começar com um banco de dados novo, vazio, sem nenhum contribuinte? As Cópias de Segurança e o KVO.ini da pasta "
    "de dados ficam como estão, e o banco novo abre com a chave desse KVO.ini: uma Cópia de Segurança feita com ela "
    "ainda poderá ser restaurada depois. ");
// What that question adds where a journal stands at the database's name.
const QString kBancoNovoSemODiario = QStringLiteral(
    "O que uma gravação interrompida deixou ao lado do nome KVO.MDB não é aplicado ao banco novo: fica guardado à "
    "parte, sem ser apagado. ");
const QString kNaoAlteraNada = QStringLiteral("(\"Não\" encerra o programa sem alterar nada.)");
// What "Não" says where the start has already copied the settings missing
// from the folder.
const QString kNaoAlteraMaisNada =
    QStringLiteral("(\"Não\" encerra o programa sem alterar mais nada: o KVO.ini, que faltava na pasta de dados, "
                   "já foi copiado do que acompanha o programa.)");

// KVO.MDB gone from a data folder whose KVO.ini and backups stay: no first
// start, but a box that names the missing file and the backups and offers
// the restore, whose question says the backup becomes the database; the
// program starts on the restored file, the settings as they were. A file
// that is no backup is refused, and the box says the folder still has no
// database (there is none to be left as it was). The journal a writer killed
// in a large transaction left beside the database before it went is not
// rolled into the restored file: the restore's box names where it was kept.
TEST_F(SplashTest, UmBancoQueSumiuDaPastaLevaARestauracao) {
    test::ScriptedDialogs dialogos;
    test::RelogioDoTeste relogio{QDateTime(QDate(2026, 12, 15), QTime(9, 0))};
    const QString boa = QDir(pasta()).filePath(QStringLiteral("KVO_14122026.BAK"));
    ASSERT_TRUE(QFile::copy(caminhoBanco(), boa));
    // A taxpayer the backup lacks, and a transaction that deleted it, cut
    // short.
    GdbBancoDados->execute(QStringLiteral("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                                          "nuINMBase, nuINMFilial, dsRazaoSocial) VALUES (1, 1, 0, 1, 1, 'Depois')"));
    const QByteArray diario =
        test::diarioDeGravacaoInterrompida(caminhoBanco(), test::kChaveTeste, QStringLiteral("DELETE FROM Contribuinte"));
    ASSERT_FALSE(diario.isEmpty());
    GdbBancoDados.reset();
    ASSERT_TRUE(QFile::remove(caminhoBanco()));
    {
        QFile f(caminhoBanco() + QStringLiteral("-journal"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(diario) == diario.size());
    }
    const QString guardado = QDir(pasta()).filePath(QStringLiteral("KVO_15122026-journal-orfao"));
    const QString ini = QDir(pasta()).filePath(QStringLiteral("KVO.ini"));
    const QByteArray iniAntes = test::lerBytes(ini);
    // A damaged database an earlier restore kept, killed before its box: the
    // start that restores names it too, once its restore is done.
    const QString danificado = QDir(pasta()).filePath(QStringLiteral("KVO_13122026-danificado.MDB"));
    const QString marca = QDir(pasta()).filePath(QStringLiteral(".KVO_13122026-danificado.MDB.KVO.") +
                                                 QString::number(test::idProcessoEncerrado()) +
                                                 QStringLiteral(".1.naoinformado"));
    for (const QString& f : {danificado, marca}) {
        QFile arquivo(f);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        if (f == danificado) arquivo.write("danificado");
    }
    msgs.expect(caixaSemBanco(pasta(), QStringLiteral("Cópias de Segurança na pasta de dados: KVO_14122026.BAK. "), true),
                Resposta::Sim);
    const QString pergunta = QStringLiteral("Ao restaurar uma cópia de segurança ela passará a ser o seu banco de "
                                            "dados:\rnão há banco de dados na pasta de dados (o arquivo ") +
                             caminhoBanco() + QStringLiteral(" não está lá).\rDeseja continuar?");
    dialogos.onDialog([&](QDialog& d) {
        QFile(QDir(pasta()).filePath(QStringLiteral("vazia.BAK"))).open(QIODevice::WriteOnly);
        static_cast<frmRestaurarSalvarCopiaSeguranca&>(d).escolherPasta(pasta());
        restaurarDaLista(
            d,
            [&] {
                // Refused before anything is asked.
                msgs.expect(QStringLiteral("O arquivo selecionado não é uma Cópia de Segurança do Sistema KVO. A pasta "
                                           "de dados continua sem banco de dados (o arquivo ") +
                            caminhoBanco() + QStringLiteral(" não está lá)."));
            },
            QStringLiteral("vazia.BAK"));
        EXPECT_FALSE(QFileInfo::exists(caminhoBanco()));
        EXPECT_EQ(test::lerBytes(caminhoBanco() + QStringLiteral("-journal")), diario) << "a refusal touches nothing";
        return restaurarDaLista(d, [&] {
            msgs.expect(pergunta, Resposta::Sim)
                .expect(QStringLiteral("Restauração da Cópia de Segurança realizada com sucesso. O arquivo "
                                       "KVO.MDB-journal, que uma gravação interrompida deixou na pasta do banco de "
                                       "dados, não pertence a ele: não foi aplicado ao banco de dados nem apagado, "
                                       "ficou guardado como ") +
                        guardado + QLatin1Char('.'))
                .expect(QStringLiteral("Uma execução anterior do programa foi interrompida antes de informar o que "
                                       "guardou à parte. Uma restauração de Cópia de Segurança guardou o banco de "
                                       "dados danificado que ia substituir como ") +
                        danificado +
                        QStringLiteral(": não o apague, ele pode ser tudo o que resta dos dados mais recentes."));
        });
    });
    splash->iniciar();
    msgs.verify();
    dialogos.verify();
    EXPECT_FALSE(encerrado.has_value());
    ASSERT_NE(mdiKvoContribuinte::instancia(), nullptr);
    ASSERT_TRUE(GdbBancoDados);
    EXPECT_EQ(GdbBancoDados->path(), caminhoBanco());
    EXPECT_EQ(test::lerBytes(ini), iniAntes);
    EXPECT_EQ(GdbBancoDados->scalar(QStringLiteral("SELECT count(*) FROM Contribuinte")).toInt(), 0)
        << "the backup's taxpayers, no other";
    EXPECT_EQ(GdbBancoDados->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_FALSE(QFileInfo::exists(caminhoBanco() + QStringLiteral("-journal")));
    EXPECT_EQ(test::lerBytes(guardado), diario) << "kept as it was";
    EXPECT_EQ(test::lerBytes(danificado), QByteArray("danificado")) << "named, and kept as it was";
    EXPECT_FALSE(QFileInfo::exists(marca));
}

// The same box answered Não: a new empty database only on the user's word
// to a second question; Não to that ends the program with the folder as it
// was. The new database is the template's, given the key of the folder's
// KVO.ini, which stays byte for byte: the backups made with it still open.
// Where KVO.ini went with the database, the start has copied the template's
// before it asks anything, and the question says so. The journal a writer
// killed in a large transaction left beside the database that went never
// reaches the new one: a box says where it was kept.
TEST_F(SplashTest, UmBancoQueSumiuSoVoltaVazioComAPalavraDoUsuario) {
    test::RelogioDoTeste relogio{QDateTime(QDate(2026, 12, 15), QTime(9, 0))};
    GdbBancoDados.reset();
    test::PastaDadosTeste p;
    ASSERT_TRUE(p.pronta());
    ASSERT_TRUE(QDir().mkpath(p.dados()));
    const QByteArray chaveUsuario = "fedcba9876543210fedc";
    const QString ini = p.dados() + QStringLiteral("/KVO.ini");
    const QString copia = p.dados() + QStringLiteral("/KVO_14122026.BAK");
    Database::open(copia, chaveUsuario, Database::Mode::Create)->execute(QStringLiteral("CREATE TABLE Contribuinte (n INT)"));
    const QString sumido = p.raiz() + QStringLiteral("/sumido.MDB");
    ASSERT_TRUE(QFile::copy(copia, sumido));
    const QByteArray diario = test::diarioDeGravacaoInterrompida(sumido, chaveUsuario);
    ASSERT_FALSE(diario.isEmpty());
    const QString diarioNoNome = p.dados() + QStringLiteral("/KVO.MDB-journal");
    const QString guardado = p.dados() + QStringLiteral("/KVO_15122026-journal-orfao");
    const auto entradas = [&] {
        return QDir(p.dados()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    };
    const struct {
        const char* caso;
        bool iniApagado;
        bool novo;
    } casos[] = {
        {"no new database", false, false},
        {"a new database", false, true},
        {"KVO.ini gone with the database, no new database", true, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The run of the case before ends.
        soltarTravaBancoAberto();
        QFile::remove(p.dados() + QStringLiteral("/KVO.MDB"));
        QFile::remove(ini);
        QFile::remove(guardado);
        {
            QFile f(diarioNoNome);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(diario) == diario.size());
        }
        if (!c.iniApagado) {
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[BancoDados]\nChave=" + chaveUsuario + "\n");
        }
        const QByteArray iniDepois = c.iniApagado ? test::lerBytes(p.modeloIni()) : test::lerBytes(ini);
        QStringList depois = entradas() + (c.iniApagado ? QStringList{QStringLiteral("KVO.ini")} : QStringList{});
        depois.sort();
        encerrado.reset();
        QPointer<frmSplash> outra = new frmSplash;
        outra->show();
        msgs.expect(caixaSemBanco(p.dados(), QStringLiteral("Cópias de Segurança na pasta de dados: KVO_14122026.BAK. "),
                                  true),
                    Resposta::Nao)
            .expect(kBancoNovo + kBancoNovoSemODiario + (c.iniApagado ? kNaoAlteraMaisNada : kNaoAlteraNada),
                    c.novo ? Resposta::Sim : Resposta::Nao);
        if (c.novo)
            msgs.expect(QStringLiteral("O banco de dados ") + p.dados() +
                        QStringLiteral("/KVO.MDB foi criado. O arquivo KVO.MDB-journal, que uma gravação interrompida "
                                       "deixou na pasta do banco de dados, não pertence a ele: não foi aplicado ao "
                                       "banco de dados nem apagado, ficou guardado como ") +
                        guardado + QLatin1Char('.'));
        outra->iniciar();
        msgs.verify();
        delete outra.data();
        descartarPendentes();
        // The question of the new database, before the box that reports it.
        EXPECT_EQ(msgs.at(msgs.shown().size() - (c.novo ? 2 : 1)).botaoPadrao, 1)
            << "the answer that changes nothing comes first";
        EXPECT_EQ(test::lerBytes(ini), iniDepois);
        if (!c.novo) {
            EXPECT_EQ(encerrado, std::optional<int>(1));
            EXPECT_EQ(janelasPrincipais(), 0);
            QStringList agora = entradas();
            agora.sort();
            EXPECT_EQ(agora, depois);
            continue;
        }
        EXPECT_FALSE(encerrado.has_value());
        ASSERT_NE(mdiKvoContribuinte::instancia(), nullptr);
        ASSERT_TRUE(GdbBancoDados);
        EXPECT_EQ(GdbBancoDados->path(), p.dados() + QStringLiteral("/KVO.MDB"));
        EXPECT_EQ(Settings::chaveBanco(), chaveUsuario);
        EXPECT_EQ(GdbBancoDados->scalar(QStringLiteral("SELECT count(*) FROM Contribuinte")).toInt(), 0);
        EXPECT_EQ(GdbBancoDados->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_NO_THROW(Database::open(copia, Settings::chaveBanco())) << "the backup opens with the key kept";
        EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
        EXPECT_FALSE(QFileInfo::exists(diarioNoNome));
        EXPECT_EQ(test::lerBytes(guardado), diario) << "kept as it was";
        GdbBancoDados.reset();
        delete mdiKvoContribuinte::instancia();
        descartarPendentes();
    }
}

// A damaged database whose KVO.ini was deleted: the start copies the
// template's settings, whose key opens the file, before it finds the damage,
// so the box no longer says that Não leaves everything as it was; Não ends
// the program with the database as it was and those settings in the folder.
TEST_F(SplashTest, UmBancoDanificadoSemKVOiniDizQueOKVOiniFoiCopiado) {
    test::ScriptedDialogs dialogos;
    GdbBancoDados.reset();
    test::PastaDadosTeste p;
    ASSERT_TRUE(p.pronta());
    ASSERT_EQ(prepararPastaDados(), QString());
    const QString banco = p.dados() + QStringLiteral("/KVO.MDB");
    const QString ini = p.dados() + QStringLiteral("/KVO.ini");
    ASSERT_TRUE(QFile::remove(ini));
    ASSERT_TRUE(QFile(banco).resize(QFileInfo(banco).size() / 2));
    const QByteArray danificado = test::lerBytes(banco);
    msgs.expect(QString(kDanificadoSemCopias)
                    .replace(QStringLiteral("{pasta}"), p.dados())
                    .replace(kNaoAlteraNada, kNaoAlteraMaisNada),
                Resposta::Nao);
    splash->iniciar();
    msgs.verify();
    EXPECT_EQ(encerrado, std::optional<int>(1));
    EXPECT_EQ(janelasPrincipais(), 0);
    EXPECT_EQ(test::lerBytes(banco), danificado);
    EXPECT_EQ(test::lerBytes(ini), test::lerBytes(p.modeloIni()));
}

// A run killed after it kept a journal aside and before its box named it
// leaves the mark that says so: the next start names the file, once; a mark
// whose file is gone (the run killed before it moved the file) goes without
// a word, and so does nothing of a run still at work.
TEST_F(SplashTest, OQueUmaExecucaoInterrompidaGuardouSemDizerODizONovoInicio) {
    GdbBancoDados.reset();
    const QString fim = QString::number(test::idProcessoEncerrado());
    const QString guardado = QDir(pasta()).filePath(QStringLiteral("KVO_15122026-journal-orfao"));
    const QString marca = QDir(pasta()).filePath(QStringLiteral(".KVO_15122026-journal-orfao.KVO.") + fim +
                                                 QStringLiteral(".1.naoinformado"));
    const QString semArquivo = QDir(pasta()).filePath(QStringLiteral(".KVO_15122026-wal-orfao.KVO.") + fim +
                                                      QStringLiteral(".2.naoinformado"));
    const QString emAndamento = QDir(pasta()).filePath(QStringLiteral(".KVO_15122026-journal-orfao.KVO.") +
                                                       QString::number(::getppid()) + QStringLiteral(".3.naoinformado"));
    // The database and a journal nothing showed to be its own, kept
    // together before the journal was rolled in.
    const QString par = QDir(pasta()).filePath(QStringLiteral("KVO_15122026-com-diario.MDB"));
    const QString marcaPar = QDir(pasta()).filePath(QStringLiteral(".KVO_15122026-com-diario.MDB.KVO.") + fim +
                                                    QStringLiteral(".4.naoinformado"));
    for (const QString& f : {guardado, marca, semArquivo, emAndamento, par, par + QStringLiteral("-journal"), marcaPar}) {
        QFile arquivo(f);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        if (f == guardado) arquivo.write("diario");
    }
    msgs.expect(QStringLiteral("Uma execução anterior do programa foi interrompida antes de informar o que guardou à "
                               "parte. O banco de dados e o arquivo que uma gravação interrompida deixou ao lado dele, "
                               "que nada confirmava pertencer a ele, foram guardados juntos, como estavam, como ") +
                par + QStringLiteral(" e ") + par +
                QStringLiteral("-journal: não os apague antes de conferir os seus dados. O arquivo KVO.MDB-journal, "
                               "que uma gravação interrompida deixou na pasta do "
                               "banco de dados, não pertence a ele: não foi aplicado ao banco de dados nem apagado, "
                               "ficou guardado como ") +
                guardado + QLatin1Char('.'));
    splash->iniciar();
    msgs.verify();
    EXPECT_FALSE(encerrado.has_value());
    ASSERT_NE(mdiKvoContribuinte::instancia(), nullptr);
    EXPECT_EQ(test::lerBytes(guardado), QByteArray("diario")) << "named, and kept as it was";
    EXPECT_FALSE(QFileInfo::exists(marca));
    EXPECT_FALSE(QFileInfo::exists(marcaPar));
    EXPECT_TRUE(QFileInfo::exists(par) && QFileInfo::exists(par + QStringLiteral("-journal")));
    EXPECT_FALSE(QFileInfo::exists(semArquivo));
    EXPECT_TRUE(QFileInfo::exists(emAndamento));
}

// The same where KVO.ini was deleted too: the start asks the gate whether
// the template's key opens the database, without rolling the journal into
// it; a judgement that could not be made answers nothing about the key, so
// the template's settings are not copied, and the box says what failed; the
// database and the journal stay as they were.
TEST_F(SplashTest, UmDiarioQueNaoPodeSerConferidoSemKVOiniNaoCopiaOKVOini) {
    test::ScriptedDialogs dialogos;
    GdbBancoDados.reset();
    test::PastaDadosTeste p;
    ASSERT_TRUE(p.pronta());
    ASSERT_EQ(prepararPastaDados(), QString());
    const QString banco = p.dados() + QStringLiteral("/KVO.MDB");
    const QString ini = p.dados() + QStringLiteral("/KVO.ini");
    QByteArray noMeio;
    const QByteArray diario = test::diarioDeGravacaoInterrompida(banco, Settings::chaveBanco(), {}, &noMeio);
    ASSERT_FALSE(diario.isEmpty());
    ASSERT_TRUE(QFile::remove(ini));
    ASSERT_TRUE(QFile::remove(banco));
    test::DiscoPequeno disco(p.dados(), static_cast<int>((noMeio.size() + diario.size()) / 1024) + 32);
    if (!disco.pronto()) GTEST_SKIP() << "cannot mount a small disk";
    const QMap<QString, QByteArray> arquivos{{banco, noMeio}, {banco + QStringLiteral("-journal"), diario}};
    for (auto it = arquivos.cbegin(); it != arquivos.cend(); ++it) {
        QFile f(it.key());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(it.value()) == it.value().size());
    }
    msgs.expect(QStringLiteral("Não foi possível preparar a pasta de dados do KVO (") + p.dados() +
                QStringLiteral("): o banco de dados ") + banco +
                QStringLiteral(" não pôde ser conferido com a chave que acompanha o programa, e nada foi alterado na "
                               "pasta de dados: disco cheio: libere espaço no disco e tente novamente; o arquivo "
                               "KVO.MDB-journal, que uma gravação interrompida deixou ao lado dele, não foi aplicado a "
                               "ele."));
    splash->iniciar();
    msgs.verify();
    EXPECT_EQ(encerrado, std::optional<int>(1));
    EXPECT_EQ(janelasPrincipais(), 0);
    for (auto it = arquivos.cbegin(); it != arquivos.cend(); ++it) EXPECT_EQ(test::lerBytes(it.key()), it.value());
    EXPECT_FALSE(QFileInfo::exists(ini));
}

// A journal beside the database at start, on a disk with room for the pair
// but not for the copy that examines it: nothing is rolled in before the
// user is told; the box names the journal and the cause, and the program
// ends with the database and the journal as they were.
TEST_F(SplashTest, UmDiarioQueNaoPodeSerConferidoNoInicioNaoEAplicado) {
    GdbBancoDados.reset();
    QByteArray noMeio;
    const QByteArray diario = test::diarioDeGravacaoInterrompida(caminhoBanco(), test::kChaveTeste, {}, &noMeio);
    ASSERT_FALSE(diario.isEmpty());
    // What the data folder holds goes onto the small disk mounted over it.
    QMap<QString, QByteArray> arquivos;
    qint64 total = noMeio.size() + diario.size();
    for (const QString& n : QDir(pasta()).entryList(QDir::Files | QDir::Hidden)) {
        arquivos.insert(n, test::lerBytes(QDir(pasta()).filePath(n)));
        total += arquivos.value(n).size();
    }
    arquivos.insert(QStringLiteral("KVO.MDB"), noMeio);
    arquivos.insert(QStringLiteral("KVO.MDB-journal"), diario);
    test::DiscoPequeno disco(pasta(), static_cast<int>(total / 1024) + 32);
    if (!disco.pronto()) GTEST_SKIP() << "cannot mount a small disk";
    for (auto it = arquivos.cbegin(); it != arquivos.cend(); ++it) {
        QFile f(QDir(pasta()).filePath(it.key()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(it.value()) == it.value().size());
    }
    msgs.expect(QStringLiteral("Erro ao tentar abrir o banco de dados!\rO banco de dados ") + caminhoBanco() +
                QStringLiteral(" não pôde ser conferido antes de ser aberto, por isso não foi aberto, e nada foi "
                               "alterado na pasta de dados: a cópia em que ele é conferido, ao lado de ") +
                pasta() +
                QStringLiteral(", não pôde ser feita: disco cheio: libere espaço no disco e inicie o KVO novamente. O "
                               "arquivo KVO.MDB-journal, que uma gravação interrompida deixou ao lado dele, não foi "
                               "aplicado a ele.\rErro: 3000(Base de Dados KVO)"));
    splash->iniciar();
    msgs.verify();
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
    EXPECT_EQ(encerrado, std::optional<int>(1));
    EXPECT_EQ(janelasPrincipais(), 0);
    EXPECT_FALSE(GdbBancoDados);
    EXPECT_EQ(test::lerBytes(caminhoBanco()), noMeio);
    EXPECT_EQ(test::lerBytes(caminhoBanco() + QStringLiteral("-journal")), diario);
}

// A database whose index disagrees with its table, on a disk with room for
// it but not for the copy the start judges and repairs: the start can
// neither judge nor repair it, one box says why, and the program ends with
// the file as it was (no figure is read through the faulty index).
TEST_F(SplashTest, UmIndiceEmDesacordoQueODiscoCheioNaoDeixaRepararEncerraSemAlterarNada) {
    GdbBancoDados.reset();
    {
        auto db = Database::open(caminhoBanco(), test::kChaveTeste);
        db->execute(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Contribuinte_Competencia ON Contribuinte "
                                   "(nuINMBase, nuINMFilial)"));
    }
    ASSERT_TRUE(test::desacordarIndice(caminhoBanco(), test::kChaveTeste, QStringLiteral("IX_Contribuinte_Competencia"),
                                       QStringLiteral("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, "
                                                      "nuCNPJCPFDigito, nuINMBase, nuINMFilial, dsRazaoSocial) "
                                                      "VALUES (500, 1, 0, 500, 1, 'Depois')")));
    QMap<QString, QByteArray> arquivos;
    qint64 total = 0;
    for (const QString& n : QDir(pasta()).entryList(QDir::Files | QDir::Hidden)) {
        arquivos.insert(n, test::lerBytes(QDir(pasta()).filePath(n)));
        total += arquivos.value(n).size();
    }
    test::DiscoPequeno disco(pasta(), static_cast<int>(total / 1024) + 32);
    if (!disco.pronto()) GTEST_SKIP() << "cannot mount a small disk";
    for (auto it = arquivos.cbegin(); it != arquivos.cend(); ++it) {
        QFile f(QDir(pasta()).filePath(it.key()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(it.value()) == it.value().size());
    }
    const QStringList antes = QDir(pasta()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The start's judgement works on a copy beside the database: with no
    // room for it, nothing is judged nor read.
    msgs.expect(QStringLiteral("Erro ao tentar abrir o banco de dados!\rO banco de dados %1 não pôde ser conferido "
                               "antes de ser aberto, por isso não foi aberto, e nada foi alterado na pasta de dados: a "
                               "cópia em que ele é conferido, ao lado de %2, não pôde ser feita: disco cheio: libere "
                               "espaço no disco e inicie o KVO novamente.\rErro: 3000(Base de Dados KVO)")
                    .arg(caminhoBanco(), pasta()));
    splash->iniciar();
    msgs.verify();
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
    EXPECT_EQ(encerrado, std::optional<int>(1));
    EXPECT_EQ(janelasPrincipais(), 0);
    EXPECT_FALSE(GdbBancoDados);
    EXPECT_EQ(test::lerBytes(caminhoBanco()), arquivos.value(QStringLiteral("KVO.MDB")));
    EXPECT_EQ(QDir(pasta()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), antes);
}

TEST_F(SplashTest, OInicioInstalaACaixaDeErrosDoBanco) {
    splash->iniciar();
    ASSERT_NE(mdiKvoContribuinte::instancia(), nullptr);
    msgs.expectContains(QStringLiteral("Ocorreram os seguintes erros: \r3260: "));
    executarProtegido([] { throw DbError(erro::Bloqueado, QStringLiteral("locked")); });
}

}  // namespace
}  // namespace kvo
