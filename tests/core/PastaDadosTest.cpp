// The user's data folder at start: made from the shipped template when it
// holds no database, never touched when it does, and no half database left
// by a failure.

#include "core/db/PastaDados.h"
#include "platform/ConferenciaBanco.h"
#include "platform/Database.h"
#include "platform/EsquemaBanco.h"
#include "platform/Settings.h"
#include "support/BancoEmWAL.h"
#include "support/DanoIndice.h"
#include "support/DiarioInterrompido.h"
#include "support/DiscoPequeno.h"
#include "support/ModoArquivo.h"
#include "support/MotorBanco.h"
#include "support/EsquemaDoTeste.h"
#include "support/PastaDadosTeste.h"
#include "support/ProcessoEncerrado.h"
#include "support/RelogioDoTeste.h"
#include "support/UsuarioComum.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <functional>
#include <optional>

#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kvo {
namespace {

using test::PastaDadosTeste;

constexpr auto kSoDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto kPastaSoDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

QFileDevice::Permissions modo(const QString& caminho) {
    // Qt repeats the owner's bits as the "user" bits; compare only these.
    return QFile::permissions(caminho) &
           (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
            QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
            QFileDevice::ExeOther);
}

QByteArray chave(const QString& ini) {
    return QSettings(ini, QSettings::IniFormat).value(QStringLiteral("BancoDados/Chave")).toString().toLatin1();
}

QByteArray resumo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class PastaDadosTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(p.pronta()); }
    QString banco() const { return p.dados() + QStringLiteral("/KVO.MDB"); }
    QString ini() const { return p.dados() + QStringLiteral("/KVO.ini"); }
    PastaDadosTeste p;
    // The databases carried over here hold a table of the test's own, which
    // marks them: the gate still copies and checks every page of them.
    test::EsquemaDoTesteAceito esquemaDoTeste;
};

TEST_F(PastaDadosTest, OPrimeiroInicioCriaAPastaComUmaCopiaDoModeloQueSoODonoLe) {
    ASSERT_FALSE(QFileInfo::exists(p.xdg()));
    EXPECT_EQ(Settings::pastaDados(), p.dados()) << "the desktop's per-user data folder";

    EXPECT_EQ(prepararPastaDados(), QString());

    EXPECT_EQ(modo(p.dados()), kPastaSoDono);
    EXPECT_EQ(modo(banco()), kSoDono);
    EXPECT_EQ(modo(ini()), kSoDono);
    EXPECT_EQ(QDir(p.dados()).entryList(QDir::Files | QDir::Hidden, QDir::Name), (QStringList{"KVO.MDB", "KVO.ini"}));
    EXPECT_EQ(chave(ini()), chave(p.modeloIni()));
    EXPECT_EQ(Settings::chaveBanco(), chave(p.modeloIni())) << "the key comes from the copied settings";
    EXPECT_EQ(resumo(banco()), resumo(p.modeloBanco()));
    EXPECT_NO_THROW(Database::open(banco(), Settings::chaveBanco())->scalar(QStringLiteral("SELECT count(*) FROM AtualizaDados")));
}

TEST_F(PastaDadosTest, UmBancoQueJaEstaNaPastaNuncaETocado) {
    ASSERT_EQ(prepararPastaDados(), QString());
    {
        auto db = Database::open(banco(), chave(ini()));
        db->execute(QStringLiteral("CREATE TABLE Marcador (n INT)"));
        db->execute(QStringLiteral("INSERT INTO Marcador VALUES (7)"));
    }
    Settings::gravar(QStringLiteral("Importacao/Pasta"), QStringLiteral("/tmp/notas"));
    const QByteArray antes = resumo(banco());
    // Another template (a newer version of the program) changes nothing.
    QFile::resize(p.modeloBanco(), 4096);

    EXPECT_EQ(prepararPastaDados(), QString());
    EXPECT_EQ(resumo(banco()), antes);
    EXPECT_EQ(Settings::valor(QStringLiteral("Importacao/Pasta")).toString(), QStringLiteral("/tmp/notas"));
}

TEST_F(PastaDadosTest, ConfiguracoesQueOUsuarioGuardouSemChaveFicamComAChaveDoBancoCopiado) {
    QDir().mkpath(p.dados());
    {
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Importacao]\nPasta=/tmp/notas\n");
    }
    EXPECT_EQ(prepararPastaDados(), QString());
    EXPECT_EQ(chave(ini()), chave(p.modeloIni()));
    EXPECT_EQ(Settings::valor(QStringLiteral("Importacao/Pasta")).toString(), QStringLiteral("/tmp/notas"));
    EXPECT_EQ(modo(ini()), kSoDono);
    EXPECT_NO_THROW(Database::open(banco(), Settings::chaveBanco()));
}

// A database kept beside the program holds the user's data of a program
// that kept them there: it is what the data folder starts from.
TEST_F(PastaDadosTest, UmBancoAoLadoDoProgramaEOQueAPastaRecebe) {
    const QString antigo = p.programa() + QStringLiteral("/kvo.mdb");
    ASSERT_TRUE(QFile::copy(p.modeloBanco(), antigo));
    ASSERT_TRUE(QFile::copy(p.modeloIni(), p.programa() + QStringLiteral("/KVO.ini")));
    {
        auto db = Database::open(antigo, chave(p.modeloIni()));
        db->execute(QStringLiteral("CREATE TABLE Marcador (n INT)"));
    }
    EXPECT_EQ(prepararPastaDados(), QString());
    EXPECT_TRUE(Database::open(banco(), Settings::chaveBanco())->tableExists(QStringLiteral("Marcador")));
    EXPECT_TRUE(QFileInfo::exists(antigo)) << "the file beside the program stays where it was";
}

// A database kept beside the program whose index disagrees with its table
// (every page reads, every row is whole) reaches the data folder repaired:
// its indexes are rebuilt in the copy, which is judged again before it takes
// the database's name, and the start is told what was found. The file beside
// the program stays as it was.
TEST_F(PastaDadosTest, UmBancoAoLadoDoProgramaComUmIndiceEmDesacordoChegaReparado) {
    const QString antigo = p.programa() + QStringLiteral("/KVO.MDB");
    ASSERT_TRUE(QFile::copy(p.modeloBanco(), antigo));
    QFile::setPermissions(antigo, kSoDono);
    ASSERT_TRUE(QFile::copy(p.modeloIni(), p.programa() + QStringLiteral("/KVO.ini")));
    const QByteArray chaveAntiga = chave(p.modeloIni());
    {
        auto db = Database::open(antigo, chaveAntiga);
        db->execute(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Contribuinte_Competencia ON Contribuinte (nuINMBase, "
                                   "nuINMFilial)"));
    }
    ASSERT_TRUE(test::desacordarIndice(antigo, chaveAntiga, QStringLiteral("IX_Contribuinte_Competencia"),
                                       QStringLiteral("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, "
                                                      "nuCNPJCPFDigito, nuINMBase, nuINMFilial, dsRazaoSocial) "
                                                      "VALUES (900, 1, 0, 900, 1, 'Depois')")));
    const QByteArray bytesAntigo = resumo(antigo);
    const PreparoPastaDados preparo = prepararPastaDados(false);
    EXPECT_EQ(preparo.estado, EstadoPastaDados::Pronta) << preparo.falha.toStdString();
    EXPECT_EQ(preparo.indicesReconstruidos,
              QStringLiteral("o índice IX_Contribuinte_Competencia não confere com os registros da tabela "
                             "Contribuinte; todas as páginas do arquivo são lidas e nenhum registro falta"));
    auto db = Database::open(banco(), Settings::chaveBanco());
    EXPECT_EQ(conferirArquivoBanco(*db), EstadoArquivoBanco::Integro);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Contribuinte INDEXED BY IX_Contribuinte_Competencia "
                                        "WHERE nuINMBase = 900"))
                  .toInt(),
              1);
    EXPECT_EQ(resumo(antigo), bytesAntigo) << "the file beside the program stays";
}

// A database beside the program whose index bears the program's name with
// another definition, changed in place: the copy gets the program's index,
// one finding names it, and the start's judgement of the copy that follows
// has nothing more to say of it (no second box that contradicts the first).
TEST_F(PastaDadosTest, UmBancoAoLadoDoProgramaComUmIndiceRedefinidoChegaComODoPrograma) {
    const QString antigo = p.programa() + QStringLiteral("/KVO.MDB");
    ASSERT_TRUE(QFile::copy(p.modeloBanco(), antigo));
    QFile::setPermissions(antigo, kSoDono);
    ASSERT_TRUE(QFile::copy(p.modeloIni(), p.programa() + QStringLiteral("/KVO.ini")));
    const QByteArray chaveAntiga = chave(p.modeloIni());
    QString doPrograma;
    {
        auto db = Database::open(antigo, chaveAntiga);
        db->execute(QStringLiteral("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                                   "nuINMBase, nuINMFilial) VALUES (900, 1, 0, 900, 1)"));
        doPrograma = db->scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = "
                                               "'IX_Contribuinte_Competencia'"))
                         .toString();
        ASSERT_FALSE(doPrograma.isEmpty());
        ASSERT_TRUE(test::permitirGravarEsquema(*db));
        db->executeScript(QStringLiteral("PRAGMA writable_schema = ON;"
                                         "UPDATE sqlite_master SET sql = 'CREATE INDEX IX_Contribuinte_Competencia ON "
                                         "Contribuinte (nuINMFilial DESC)' WHERE name = 'IX_Contribuinte_Competencia';"
                                         "PRAGMA writable_schema = OFF;"));
    }
    const PreparoPastaDados preparo = prepararPastaDados(false);
    EXPECT_EQ(preparo.estado, EstadoPastaDados::Pronta) << preparo.falha.toStdString();
    EXPECT_EQ(preparo.indicesReconstruidos,
              QStringLiteral("o índice \"IX_Contribuinte_Competencia\" da tabela Contribuinte tem uma definição que o "
                             "programa não dá a ele"));
    EXPECT_EQ(julgarArquivoDeFora(banco(), Settings::chaveBanco()).estado, EstadoJulgamento::Proprio);
    auto db = Database::open(banco(), Settings::chaveBanco());
    EXPECT_EQ(conferirArquivoBanco(*db), EstadoArquivoBanco::Integro);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'IX_Contribuinte_Competencia'"))
                  .toString(),
              doPrograma);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Contribuinte INDEXED BY IX_Contribuinte_Competencia "
                                        "WHERE nuINMBase = 900"))
                  .toInt(),
              1);
}

QByteArray lerTudo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(nenhum)");
}

void escrever(const QString& caminho, const QByteArray& bytes) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The first start's copy of a database beside the program takes the one
// verdict every door takes of a log beside it: the log of another copy of
// that database (the file beside the program keeps the rollback journal)
// is not rolled into the copy and stays where it was, and the box says so.
TEST_F(PastaDadosTest, UmBancoAoLadoDoProgramaComOLogDeOutraCopiaChegaSemEle) {
    const QString antigo = p.programa() + QStringLiteral("/KVO.MDB");
    ASSERT_TRUE(QFile::copy(p.modeloBanco(), antigo));
    QFile::setPermissions(antigo, kSoDono);
    ASSERT_TRUE(QFile::copy(p.modeloIni(), p.programa() + QStringLiteral("/KVO.ini")));
    const QByteArray chaveAntiga = chave(p.modeloIni());
    const QString outra = p.raiz() + QStringLiteral("/outra.MDB");
    ASSERT_TRUE(QFile::copy(antigo, outra));
    QFile::setPermissions(outra, kSoDono);
    ASSERT_TRUE(test::passarParaWAL(outra, chaveAntiga,
                                    {QStringLiteral("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, "
                                                    "nuCNPJCPFDigito, nuINMBase, nuINMFilial) VALUES (777, 1, 0, 777, "
                                                    "1)")}));
    ASSERT_TRUE(QFile::copy(outra + QStringLiteral("-wal"), antigo + QStringLiteral("-wal")));
    const QByteArray log = lerTudo(antigo + QStringLiteral("-wal"));
    const QByteArray arquivo = lerTudo(antigo);

    const PreparoPastaDados preparo = prepararPastaDados(false);
    EXPECT_EQ(preparo.estado, EstadoPastaDados::Pronta) << preparo.falha.toStdString();
    EXPECT_TRUE(preparo.notaDiarios.contains(QStringLiteral("O arquivo KVO.MDB-wal, ao lado de %1, não pertence a ele (")
                                                 .arg(QDir::toNativeSeparators(antigo))))
        << preparo.notaDiarios.toStdString();
    EXPECT_TRUE(preparo.notaDiarios.contains(QStringLiteral("não foi aplicado à cópia conferida, e ficou onde estava")))
        << preparo.notaDiarios.toStdString();
    EXPECT_EQ(lerTudo(antigo + QStringLiteral("-wal")), log);
    EXPECT_EQ(lerTudo(antigo), arquivo);
    EXPECT_FALSE(QFileInfo::exists(banco() + QStringLiteral("-wal")));
    auto db = Database::open(banco(), Settings::chaveBanco());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Contribuinte WHERE nuCNPJCPFBase = 777")).toInt(), 0);
}

QString esperadoPasta(const PastaDadosTeste& p, const QString& causa) {
    return QStringLiteral("Não foi possível preparar a pasta de dados do KVO (") + p.dados() + QStringLiteral("): ") +
           causa + QStringLiteral(".");
}

// A database kept beside the program by an earlier build is the user's own:
// when it does not open with the key of the settings beside it, or opens
// and is damaged, the box says which, and what the user can do, not to
// install the program again: another key is not a damaged file, a page
// that does not read is not a structure whose pages all read. Nothing
// beside the program changes, and once the two files are moved away the
// start goes on from the template.
TEST_F(PastaDadosTest, UmBancoAntigoQueNaoAbreEDitoComoTalEFicaComoEstava) {
    struct Caso {
        const char* nome;
        std::function<void(const QString& banco, const QString& ini)> estragar;
        const char* diz;
    };
    const QString outraChave = QStringLiteral("não abre com a chave do arquivo de configurações %1 que está ao lado dele (o "
                                         "começo do arquivo, onde a chave é conferida, não é o de um banco de dados com "
                                         "essa chave), e não foi copiado para a pasta de dados: ponha ao lado dele o "
                                         "arquivo KVO.ini que o acompanhava, ");
    const QString dano = QStringLiteral("abre com a chave do arquivo de configurações %1 que está ao lado dele, mas está "
                                        "danificado (%2), e não foi copiado para a pasta de dados: guarde uma cópia dele "
                                        "em outra pasta e ponha no lugar dele uma Cópia de Segurança feita antes do "
                                        "dano, ");
    const auto escreverNoEsquema = [](const QString& banco, const QString& ini, const QString& sql) {
        auto db = Database::open(banco, QSettings(ini, QSettings::IniFormat)
                                            .value(QStringLiteral("BancoDados/Chave"))
                                            .toString()
                                            .toLatin1());
        ASSERT_TRUE(test::permitirGravarEsquema(*db));
        db->executeScript(QStringLiteral("PRAGMA writable_schema = ON; %1; PRAGMA writable_schema = OFF;").arg(sql));
    };
    const Caso casos[] = {
        {"another key",
         [](const QString&, const QString& ini) {
             QSettings(ini, QSettings::IniFormat)
                 .setValue(QStringLiteral("BancoDados/Chave"), QStringLiteral("ffffffffffffffffffff"));
         },
         nullptr},
        {"cut in half", [](const QString& banco, const QString&) { QFile::resize(banco, QFileInfo(banco).size() / 2); },
         "uma parte dele não pode ser lida"},
        {"a page zeroed",
         [](const QString& banco, const QString&) {
             QFile f(banco);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.seek(f.size() - 1024));
             f.write(QByteArray(1024, '\0'));
         },
         "uma parte dele não pode ser lida"},
        {"an entry of the schema twice",
         [&](const QString& banco, const QString& ini) {
             escreverNoEsquema(banco, ini,
                               QStringLiteral("INSERT INTO sqlite_master SELECT * FROM sqlite_master WHERE name = "
                                              "'Feriado'"));
         },
         "todas as páginas dele são lidas, mas a estrutura que liga as páginas umas às outras está errada"},
    };
    const QString antigo = p.programa() + QStringLiteral("/KVO.MDB");
    const QString iniAntigo = p.programa() + QStringLiteral("/KVO.ini");
    const QString guardado = p.raiz() + QStringLiteral("/guardado");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(QFile::copy(p.modeloBanco(), antigo));
        ASSERT_TRUE(QFile::copy(p.modeloIni(), iniAntigo));
        QFile::setPermissions(antigo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        c.estragar(antigo, iniAntigo);
        const QByteArray bytesBanco = lerTudo(antigo);
        const QByteArray bytesIni = lerTudo(iniAntigo);

        const QString texto = prepararPastaDados();
        EXPECT_EQ(texto,
                  esperadoPasta(p, QStringLiteral("o banco de dados ") + antigo +
                                       QStringLiteral(", guardado ao lado do programa por uma versão anterior, ") +
                                       (c.diz ? dano.arg(iniAntigo, QString::fromUtf8(c.diz)) : outraChave.arg(iniAntigo)) +
                                       QStringLiteral("ou, para começar com o banco de dados que acompanha o programa, "
                                                      "mova o KVO.MDB e o KVO.ini que estão ao lado do programa para "
                                                      "outra pasta (o programa não os altera)")));
        EXPECT_EQ(lerTudo(antigo), bytesBanco);
        EXPECT_EQ(lerTudo(iniAntigo), bytesIni);
        EXPECT_FALSE(QFileInfo::exists(banco()));
        EXPECT_EQ(prepararPastaDados(), texto) << "a second start says the same";

        ASSERT_TRUE(QDir().mkpath(guardado));
        ASSERT_TRUE(QFile::rename(antigo, guardado + QStringLiteral("/KVO.MDB")));
        ASSERT_TRUE(QFile::rename(iniAntigo, guardado + QStringLiteral("/KVO.ini")));
        EXPECT_EQ(prepararPastaDados(), QString());
        EXPECT_EQ(resumo(banco()), resumo(p.modeloBanco()));
        EXPECT_EQ(chave(ini()), chave(p.modeloIni()));
        EXPECT_EQ(lerTudo(guardado + QStringLiteral("/KVO.MDB")), bytesBanco);
        ASSERT_TRUE(QDir(p.dados()).removeRecursively());
        ASSERT_TRUE(QDir(guardado).removeRecursively());
    }
}

QStringList entradas(const QString& pasta) {
    return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A carry-over that fails (the earlier build's settings hold another key)
// leaves nothing in the data folder: no settings of its own, and the user's
// KVO.ini kept there byte-identical. Once the user mends the settings beside
// the program, as the box says, the next start carries them over whole.
TEST_F(PastaDadosTest, UmTransporteQueFalhaNaoDeixaNadaNaPastaDeDados) {
    const QString antigo = p.programa() + QStringLiteral("/KVO.MDB");
    const QString iniAntigo = p.programa() + QStringLiteral("/KVO.ini");
    // Settings without a key: a folder that never held a database.
    const QByteArray iniDoUsuario = "[Janela]\nLargura=800\n";
    for (const bool guardouConfiguracoes : {false, true}) {
        SCOPED_TRACE(guardouConfiguracoes ? "the user kept a KVO.ini in the data folder" : "an empty data folder");
        ASSERT_TRUE(QFile::copy(p.modeloBanco(), antigo));
        ASSERT_TRUE(QFile::copy(p.modeloIni(), iniAntigo));
        QFile::setPermissions(iniAntigo, kSoDono);
        Database::open(antigo, chave(p.modeloIni()))->execute(QStringLiteral("CREATE TABLE Marcador (n INT)"));
        {
            QSettings s(iniAntigo, QSettings::IniFormat);
            s.setValue(QStringLiteral("BancoDados/Chave"), QStringLiteral("0123456789abcdef0123"));
            s.setValue(QStringLiteral("Importacao/Pasta"), QStringLiteral("/tmp/notas"));
        }
        if (guardouConfiguracoes) {
            ASSERT_TRUE(QDir().mkpath(p.dados()));
            escrever(ini(), iniDoUsuario);
        }

        EXPECT_NE(prepararPastaDados(), QString());
        EXPECT_EQ(entradas(p.dados()), guardouConfiguracoes ? QStringList{"KVO.ini"} : QStringList{});
        if (guardouConfiguracoes) EXPECT_EQ(lerTudo(ini()), iniDoUsuario);

        QSettings(iniAntigo, QSettings::IniFormat)
            .setValue(QStringLiteral("BancoDados/Chave"), QString::fromLatin1(chave(p.modeloIni())));
        const QByteArray consertado = lerTudo(iniAntigo);
        EXPECT_EQ(prepararPastaDados(), QString());
        EXPECT_EQ(entradas(p.dados()), (QStringList{"KVO.MDB", "KVO.ini"}));
        if (guardouConfiguracoes) {
            EXPECT_EQ(Settings::valor(QStringLiteral("Janela/Largura")).toInt(), 800);
            EXPECT_EQ(chave(ini()), chave(p.modeloIni()));
        } else {
            EXPECT_EQ(lerTudo(ini()), consertado) << "the earlier build's settings, whole";
        }
        EXPECT_TRUE(Database::open(banco(), Settings::chaveBanco())->tableExists(QStringLiteral("Marcador")));
        ASSERT_TRUE(QDir(p.dados()).removeRecursively());
        ASSERT_TRUE(QFile::remove(antigo));
        ASSERT_TRUE(QFile::remove(iniAntigo));
    }
}

// A data folder that has held a database (its KVO.ini holds a key, or
// backups or a damaged database the program kept are there) and lacks it is
// no first start: nothing is copied until the user asks for a new empty
// database, and the database an earlier build kept beside the program is
// not read. Settings deleted with the database come back from the template,
// so that a restore has a key. The new database is the template's, given
// the key the folder's KVO.ini holds, which is never rewritten: backups
// made with it open in it. The work files of a start killed while it copied
// the new database weigh nothing against those signs: they are removed, and
// the folder is still one that lacks its database. A journal a writer
// killed in a large transaction left at the database's name belongs to no
// database there: the new one, or the first start's, never receives it,
// and it is kept under a name that says what it is. Settings without a key
// are a first start,
// which carries the earlier build's database over; so is a first start
// killed once its settings were written (the settings hold a key then):
// its whole copy, which opens with that key, takes the database's name.
TEST_F(PastaDadosTest, UmaPastaQueJaTeveBancoNaoRecebeOutroSemAPalavraDoUsuario) {
    test::RelogioDoTeste relogio{QDateTime(QDate(2026, 12, 15), QTime(9, 0))};
    const QByteArray chaveUsuario = "fedcba9876543210fedc";
    const QByteArray iniComChave = "[BancoDados]\nChave=" + chaveUsuario + "\n[Janela]\nLargura=800\n";
    const QByteArray iniSemChave = "[Janela]\nLargura=800\n";
    const QString antigo = p.programa() + QStringLiteral("/KVO.MDB");
    ASSERT_TRUE(QFile::copy(p.modeloBanco(), antigo));
    ASSERT_TRUE(QFile::copy(p.modeloIni(), p.programa() + QStringLiteral("/KVO.ini")));
    Database::open(antigo, chave(p.modeloIni()))->execute(QStringLiteral("CREATE TABLE Marcador (n INT)"));
    const QString cortado = QStringLiteral(".KVO.MDB.") + QString::number(test::idProcessoEncerrado()) +
                            QStringLiteral(".copiando");
    const QByteArray chaveModelo = chave(p.modeloIni());
    // The database that stood in the folder, with the user's key, and the
    // journal of a large transaction on it that a kill cut short.
    const QString sumido = p.raiz() + QStringLiteral("/sumido.MDB");
    Database::open(sumido, chaveUsuario, Database::Mode::Create)->execute(QStringLiteral("CREATE TABLE Marcador (n INT)"));
    const QByteArray diario = test::diarioDeGravacaoInterrompida(sumido, chaveUsuario);
    ASSERT_FALSE(diario.isEmpty());
    struct Caso {
        const char* nome;
        QByteArray ini;              // empty: no KVO.ini
        QStringList outros;          // other files in the folder
        bool teveBanco;
        QByteArray chaveDepois;      // the key the database opens with
        QStringList sobras = {};     // work files of a killed start, removed
        bool copiaInteira = false;   // the first of them is a whole copy of the earlier build's database
        QByteArray diario = {};      // at KVO.MDB-journal
        bool copiaDanificada = false;  // a page of that copy, past those its opening reads, does not read
    };
    const QByteArray iniModelo = "[BancoDados]\nChave=" + chaveModelo + "\n[Janela]\nLargura=800\n";
    for (const Caso& c : {
             Caso{"settings with a key", iniComChave, {}, true, chaveUsuario},
             Caso{"a backup, no settings", {}, {"KVO_14122026.BAK"}, true, chaveModelo},
             Caso{"a damaged database kept, no settings", {}, {"KVO_15122026-danificado.MDB"}, true, chaveModelo},
             Caso{"settings without a key", iniSemChave, {}, false, chaveModelo},
             Caso{"settings with a key, a new empty database cut short while it copied", iniComChave, {}, true,
                  chaveUsuario, {cortado, cortado + "-journal"}},
             Caso{"a backup, a new empty database cut short while it copied", {}, {"KVO_14122026.BAK"}, true,
                  chaveModelo, {cortado}},
             Caso{"a first start cut short once its settings were written", iniModelo, {}, false, chaveModelo,
                  {cortado}, true},
             // Backups show a database of the user's: the box of the missing
             // database comes first, and the copy goes.
             Caso{"a first start cut short once its settings were written, a backup in the folder", iniModelo,
                  {"KVO_14122026.BAK"}, true, chaveModelo, {cortado}, true},
             // A copy is taken up only when the key of the settings opens it
             // and every page of it reads.
             Caso{"settings with a key, the whole copy of a start that the key does not open", iniComChave, {}, true,
                  chaveUsuario, {cortado}, true},
             Caso{"a first start cut short once its settings were written, a page of its copy damaged", iniModelo,
                  {}, true, chaveModelo, {cortado}, true, {}, true},
             Caso{"settings with a key, the journal of a writer killed in a large transaction", iniComChave, {},
                  true, chaveUsuario, {}, false, diario},
             Caso{"settings without a key, the journal of a writer killed in a large transaction", iniSemChave, {},
                  false, chaveModelo, {}, false, diario},
         }) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(QDir().mkpath(p.dados()));
        if (!c.ini.isEmpty()) escrever(ini(), c.ini);
        for (const QString& f : c.outros) escrever(QDir(p.dados()).filePath(f), f.toUtf8());
        for (const QString& f : c.sobras) escrever(QDir(p.dados()).filePath(f), f.toUtf8());
        if (c.copiaInteira) {
            ASSERT_TRUE(QFile::remove(QDir(p.dados()).filePath(c.sobras.first())));
            ASSERT_TRUE(QFile::copy(antigo, QDir(p.dados()).filePath(c.sobras.first())));
            // The killed start made both files readable by their owner only.
            QFile::setPermissions(QDir(p.dados()).filePath(c.sobras.first()), kSoDono);
            QFile::setPermissions(ini(), kSoDono);
            // What tells the copy taken up from a database copied anew.
            Database::open(QDir(p.dados()).filePath(c.sobras.first()), chaveModelo)
                ->execute(QStringLiteral("CREATE TABLE Retomada (n INT)"));
            if (c.copiaDanificada) {
                QFile f(QDir(p.dados()).filePath(c.sobras.first()));
                ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.seek(f.size() - 512));
                f.write(QByteArray(64, '\x5a'));
            }
        }
        const QString diarioNoNome = banco() + QStringLiteral("-journal");
        if (!c.diario.isEmpty()) escrever(diarioNoNome, c.diario);

        const PreparoPastaDados preparo = prepararPastaDados(false);

        QList<DiarioGuardado> diarios;  // kept by the start that made the database
        if (c.teveBanco) {
            EXPECT_EQ(preparo.estado, EstadoPastaDados::SemBanco);
            EXPECT_EQ(preparo.falha, esperadoPasta(p, QStringLiteral("o banco de dados ") + banco() +
                                                          QStringLiteral(" não está na pasta, que já teve um banco "
                                                                         "de dados")));
            EXPECT_FALSE(QFileInfo::exists(banco()));
            QStringList esperadas = c.outros + QStringList{"KVO.ini"};
            if (!c.diario.isEmpty()) esperadas << QStringLiteral("KVO.MDB-journal");
            esperadas.sort();
            EXPECT_EQ(entradas(p.dados()), esperadas);
            EXPECT_EQ(lerTudo(ini()), c.ini.isEmpty() ? lerTudo(p.modeloIni()) : c.ini);
            EXPECT_EQ(preparo.iniDoModelo, c.ini.isEmpty()) << "the start's boxes say what it wrote";
            const QByteArray iniAntes = lerTudo(ini());
            for (const QString& f : c.outros) EXPECT_EQ(lerTudo(QDir(p.dados()).filePath(f)), f.toUtf8());

            const PreparoPastaDados novo = prepararPastaDados(true);
            EXPECT_EQ(novo.estado, EstadoPastaDados::Pronta);
            EXPECT_EQ(lerTudo(ini()), iniAntes) << "the key is never rewritten";
            auto db = Database::open(banco(), Settings::chaveBanco());
            EXPECT_FALSE(db->tableExists(QStringLiteral("Marcador"))) << "the template, not another database";
            EXPECT_TRUE(db->tableExists(QStringLiteral("Contribuinte")));
            diarios = novo.diarios;
        } else {
            EXPECT_EQ(preparo.estado, EstadoPastaDados::Pronta) << preparo.falha.toStdString();
            EXPECT_TRUE(Database::open(banco(), Settings::chaveBanco())->tableExists(QStringLiteral("Marcador")));
            EXPECT_EQ(Database::open(banco(), Settings::chaveBanco())->tableExists(QStringLiteral("Retomada")),
                      c.copiaInteira)
                << "the copy of the start cut short is the one taken up";
            EXPECT_EQ(Settings::valor(QStringLiteral("Janela/Largura")).toInt(), 800);
            diarios = preparo.diarios;
        }
        EXPECT_EQ(Database::open(banco(), Settings::chaveBanco())
                      ->scalar(QStringLiteral("PRAGMA integrity_check"))
                      .toString(),
                  QStringLiteral("ok"));
        const QString guardado = p.dados() + QStringLiteral("/KVO_15122026-journal-orfao");
        if (c.diario.isEmpty()) {
            EXPECT_TRUE(diarios.isEmpty());
        } else {
            EXPECT_EQ(diarios.size(), 1);
            EXPECT_EQ(diarios.value(0).original, diarioNoNome);
            EXPECT_EQ(diarios.value(0).guardado, guardado);
            EXPECT_EQ(lerTudo(guardado), c.diario) << "kept as it was";
            EXPECT_FALSE(QFileInfo::exists(diarioNoNome));
        }
        for (const QString& f : c.sobras) EXPECT_FALSE(QFileInfo::exists(QDir(p.dados()).filePath(f))) << f.toStdString();
        EXPECT_EQ(Settings::chaveBanco(), c.chaveDepois);
        EXPECT_EQ(modo(banco()), kSoDono);
        EXPECT_EQ(modo(ini()), kSoDono);
        ASSERT_TRUE(QDir(p.dados()).removeRecursively());
    }
}

// Two starts at the same moment: the whole copy of a start that is still at
// work, one it took up from a start killed earlier and renamed as its own a
// moment ago (the bytes keep their older time), is that start's, about to
// take the database's name: the second start leaves it where it is. A copy
// named after a process that started after it was written and named (its id
// given again to another) is the leftover of a start killed, and is taken
// up. Both by the one rule of every work file (see SobrasTrabalho).
TEST_F(PastaDadosTest, ACopiaDeUmInicioQueAindaCorreNaoETomadaPorOutro) {
    const QString antigo = p.raiz() + QStringLiteral("/antigo.MDB");
    ASSERT_TRUE(QFile::copy(p.modeloBanco(), antigo));
    const QByteArray chaveModelo = chave(p.modeloIni());
    Database::open(antigo, chaveModelo)->execute(QStringLiteral("CREATE TABLE Retomada (n INT)"));
    QFile::setPermissions(antigo, kSoDono);
    const auto prepararCopia = [&](qint64 pid) {
        ASSERT_TRUE(QDir().mkpath(p.dados()));
        escrever(ini(), "[BancoDados]\nChave=" + chaveModelo + "\n");
        QFile::setPermissions(ini(), kSoDono);
        const QString copia = QDir(p.dados()).filePath(QStringLiteral(".KVO.MDB.%1.copiando").arg(pid));
        ASSERT_TRUE(QFile::copy(antigo, copia));
        // Written by a start killed long ago: a copy taken up keeps that time.
        const struct timeval antes[2] = {{978307200, 0}, {978307200, 0}};  // 2001
        ASSERT_EQ(::utimes(QFile::encodeName(copia).constData(), antes), 0);
    };

    // The other start runs (this test's parent stands for it) and renamed
    // the copy a moment ago, after it started.
    const qint64 ativo = ::getppid();
    const QString copiaAtiva = QDir(p.dados()).filePath(QStringLiteral(".KVO.MDB.%1.copiando").arg(ativo));
    prepararCopia(ativo);
    const QByteArray bytesAntes = lerTudo(copiaAtiva);
    const PreparoPastaDados segundo = prepararPastaDados(false);
    EXPECT_EQ(lerTudo(copiaAtiva), bytesAntes) << "the copy of the start at work stays where it is";
    EXPECT_EQ(entradas(p.dados()), QStringList({QStringLiteral(".KVO.MDB.%1.copiando").arg(ativo), "KVO.ini"}));
    EXPECT_EQ(segundo.estado, EstadoPastaDados::SemBanco);
    ASSERT_TRUE(QDir(p.dados()).removeRecursively());

    // The id of a start killed, given again to a process started since the
    // copy was written and named.
    const qint64 encerrado = test::idProcessoEncerrado();
    ASSERT_GT(encerrado, 0);
    prepararCopia(encerrado);
    // The system tells when a process started to within two seconds (the
    // boot's time in whole seconds, the start's in ticks after it): the
    // process starts well after.
    ::sleep(4);
    test::ProcessoComId deOutro(encerrado);
    if (!deOutro.pronto()) GTEST_SKIP() << "cannot start a process under a chosen id (needs root)";
    const PreparoPastaDados preparo = prepararPastaDados(false);
    EXPECT_EQ(preparo.estado, EstadoPastaDados::Pronta) << preparo.falha.toStdString();
    EXPECT_TRUE(Database::open(banco(), Settings::chaveBanco())->tableExists(QStringLiteral("Retomada")))
        << "the copy of the start cut short is the one taken up";
    EXPECT_EQ(entradas(p.dados()), QStringList({"KVO.MDB", "KVO.ini"}));
}

// Only the exact names count where they exist: a folder, a link to nothing
// or a file whose name differs only in case beside a sound KVO.MDB (or
// KVO.ini) neither stops the start nor stands in for it, and stays as it
// is. Without the exact name, the entry of another case is the one judged.
TEST_F(PastaDadosTest, SoONomeExatoContaQuandoEleExiste) {
    const QString sumido = p.raiz() + QStringLiteral("/pendrive/KVO.MDB");
    struct Caso {
        const char* nome;
        QString entrada;
        enum { Pasta, LinkParaNada, Arquivo } tipo;
    };
    for (const Caso& c : {Caso{"folder kvo.mdb", "kvo.mdb", Caso::Pasta},
                          Caso{"folder Kvo.Mdb", "Kvo.Mdb", Caso::Pasta},
                          Caso{"link to nothing kvo.mdb", "kvo.mdb", Caso::LinkParaNada},
                          Caso{"the user's file kvo.mdb", "kvo.mdb", Caso::Arquivo},
                          Caso{"folder kvo.ini", "kvo.ini", Caso::Pasta},
                          Caso{"link to nothing KVO.INI", "KVO.INI", Caso::LinkParaNada}}) {
        SCOPED_TRACE(c.nome);
        ASSERT_EQ(prepararPastaDados(), QString());
        const QString entrada = p.dados() + QLatin1Char('/') + c.entrada;
        switch (c.tipo) {
        case Caso::Pasta: ASSERT_TRUE(QDir().mkpath(entrada + QStringLiteral("/dentro"))); break;
        case Caso::LinkParaNada: ASSERT_TRUE(QFile::link(sumido, entrada)); break;
        case Caso::Arquivo: escrever(entrada, "do usuário"); break;
        }
        const QStringList antes = entradas(p.dados());
        const QByteArray bancoAntes = resumo(banco());
        const QByteArray iniAntes = lerTudo(ini());

        EXPECT_EQ(prepararPastaDados(), QString());

        EXPECT_EQ(entradas(p.dados()), antes);
        EXPECT_EQ(resumo(banco()), bancoAntes);
        EXPECT_EQ(lerTudo(ini()), iniAntes);
        EXPECT_EQ(Settings::arquivoDados(QStringLiteral("KVO.MDB")), banco());
        EXPECT_EQ(Settings::arquivoDados(QStringLiteral("KVO.ini")), ini());
        if (c.tipo == Caso::Arquivo) EXPECT_EQ(lerTudo(entrada), QByteArray("do usuário"));
        if (c.tipo == Caso::Pasta) EXPECT_TRUE(QFileInfo(entrada + QStringLiteral("/dentro")).isDir());
        EXPECT_NO_THROW(Database::open(Settings::arquivoDados(QStringLiteral("KVO.MDB")), Settings::chaveBanco()));
        ASSERT_TRUE(QDir(p.dados()).removeRecursively());
    }

    // No KVO.MDB: a folder of another case is where the database should be,
    // unless a file of another case is the database.
    ASSERT_TRUE(QDir().mkpath(p.dados() + QStringLiteral("/kvo.mdb")));
    EXPECT_EQ(prepararPastaDados(),
              esperadoPasta(p, QStringLiteral("há uma pasta com o nome ") + p.dados() +
                                   QStringLiteral("/kvo.mdb, onde deveria estar o banco de dados: remova-a ou "
                                                  "renomeie-a")));
    EXPECT_EQ(entradas(p.dados()), QStringList{"kvo.mdb"});
    ASSERT_TRUE(QFile::copy(p.modeloBanco(), p.dados() + QStringLiteral("/Kvo.Mdb")));
    ASSERT_TRUE(QFile::copy(p.modeloIni(), ini()));
    EXPECT_EQ(prepararPastaDados(), QString());
    EXPECT_EQ(Settings::arquivoDados(QStringLiteral("KVO.MDB")), p.dados() + QStringLiteral("/Kvo.Mdb"));
    EXPECT_EQ(entradas(p.dados()), (QStringList{"KVO.ini", "Kvo.Mdb", "kvo.mdb"}));
}

// A start killed while it copied leaves its work files, a whole database
// and settings with the key, under names no later start has. Every start
// removes those of exactly that shape whose process has ended, at a start
// that makes the database and at any later one; the user's files of like names, a program
// still at work, links, folders and another user's files stay as they are.
TEST_F(PastaDadosTest, CadaInicioRemoveSoAsSobrasDeUmInicioInterrompido) {
    const qint64 encerrado = test::idProcessoEncerrado();
    ASSERT_GT(encerrado, 0);
    const QString n = QString::number(encerrado);
    const QString ativo = QString::number(::getppid());
    // The engine's journal beside the work copy: a start killed while it
    // gave the copy the key of the folder's settings.
    // The copy of the database examined with its journal, and the engine's
    // journal rolled into that copy.
    const QStringList sobras{".KVO.MDB." + n + ".copiando", ".KVO.ini." + n + ".copiando",
                             ".KVO.MDB." + n + ".copiando-journal", ".KVO.MDB.KVO." + n + ".1.examinando",
                             ".KVO.MDB.KVO." + n + ".1.examinando-journal"};
    const QStringList doUsuario{
        "KVO.MDB." + n + ".copiando",            // not hidden
        ".KVO.MDB." + n + ".copiando.bak",       // more after it
        ".KVO.MDB." + n + ".copiando-journal.1", // more after the journal's
        ".kvo.mdb." + n + ".copiando",           // another spelling
        ".KVO.MDB." + n + ".COPIANDO",
        ".KVO.BAK." + n + ".copiando",           // another file's
        ".KVO.MDB.x" + n + ".copiando",          // no process id
        ".KVO.MDB." + ativo + ".copiando",       // of a program still at work
        "KVO.MDB.backup", "KVO.ini.antigo", "KVO_01052024.BAK",
    };
    const QString pastaComForma = ".KVO.MDB." + n + "1.copiando";
    const QString linkComForma = ".KVO.ini." + n + "2.copiando";
    const QString deOutroUsuario = ".KVO.MDB." + n + "3.copiando";
    for (const bool comBanco : {true, false}) {
        // Without the database, the backup among the user's files makes the
        // folder one that has held a database: the start killed was the
        // user's new empty database, and the next one is on the user's word.
        SCOPED_TRACE(comBanco ? "a later start" : "a new empty database after a killed one");
        if (comBanco) ASSERT_EQ(prepararPastaDados(), QString());
        ASSERT_TRUE(QDir().mkpath(p.dados()));
        for (const QString& f : sobras + doUsuario + QStringList{deOutroUsuario})
            escrever(QDir(p.dados()).filePath(f), f.toUtf8());
        const bool outroDono =
            ::geteuid() == 0 && ::chown(QFile::encodeName(QDir(p.dados()).filePath(deOutroUsuario)), 65534, 65534) == 0;
        ASSERT_TRUE(QDir(p.dados()).mkpath(pastaComForma));
        escrever(p.raiz() + "/fora.txt", "fora");
        ASSERT_TRUE(QFile::link(p.raiz() + "/fora.txt", QDir(p.dados()).filePath(linkComForma)));

        ASSERT_EQ(prepararPastaDados(true).falha, QString());

        for (const QString& f : sobras) EXPECT_FALSE(QFileInfo::exists(QDir(p.dados()).filePath(f))) << f.toStdString();
        for (const QString& f : doUsuario) EXPECT_EQ(lerTudo(QDir(p.dados()).filePath(f)), f.toUtf8()) << f.toStdString();
        EXPECT_EQ(QFileInfo::exists(QDir(p.dados()).filePath(deOutroUsuario)), outroDono);
        EXPECT_TRUE(QFileInfo(QDir(p.dados()).filePath(pastaComForma)).isDir());
        EXPECT_TRUE(QFileInfo(QDir(p.dados()).filePath(linkComForma)).isSymLink());
        EXPECT_EQ(lerTudo(p.raiz() + "/fora.txt"), QByteArray("fora"));
        EXPECT_NO_THROW(Database::open(banco(), Settings::chaveBanco()));
        ASSERT_TRUE(QDir(p.dados()).removeRecursively());
    }
}

// A data folder that is already there with a looser mode, made by the user
// or by an earlier attempt, is its owner's alone after any start; what it
// holds is not touched.
TEST_F(PastaDadosTest, UmaPastaDeDadosMaisAbertaFicaSoDoDono) {
    for (const bool comBanco : {true, false}) {
        for (const mode_t modoAnterior : {0755, 0775, 0777, 0750, 0711}) {
            SCOPED_TRACE(std::to_string(comBanco) + " " + std::to_string(modoAnterior));
            if (comBanco) ASSERT_EQ(prepararPastaDados(), QString());
            ASSERT_TRUE(QDir().mkpath(p.dados()));
            ASSERT_TRUE(test::definirModo(p.dados(), modoAnterior));
            const QByteArray antes = resumo(banco());
            ASSERT_EQ(prepararPastaDados(), QString());
            EXPECT_EQ(test::modoArquivo(p.dados()), 0700);
            if (comBanco) EXPECT_EQ(resumo(banco()), antes);
            EXPECT_EQ(modo(banco()), kSoDono);
            ASSERT_TRUE(QDir(p.dados()).removeRecursively());
        }
    }
}

// KVO.ini deleted while KVO.MDB stays: the settings come back from the
// template, with the build's key, readable by their owner only, when that
// key opens the database; the database is not touched. When it does not,
// one box names the missing file and the folder, and nothing is written:
// settings beside the program, of a database carried over from there once,
// are not read again.
TEST_F(PastaDadosTest, ConfiguracoesApagadasVoltamComAChaveQueAbreOBanco) {
    const QByteArray outraChave = "0123456789abcdef0123";
    struct Caso {
        const char* nome;
        bool bancoDeOutraChave;
        bool configuracoesAoLadoDoPrograma;
        bool volta;
    };
    for (const Caso& c : {Caso{"the template's database", false, false, true},
                          Caso{"a database of another key, its settings beside the program", true, true, false},
                          Caso{"a database of another key and no settings of it", true, false, false}}) {
        SCOPED_TRACE(c.nome);
        if (c.bancoDeOutraChave) {
            ASSERT_TRUE(QDir().mkpath(p.dados()));
            auto db = Database::open(banco(), outraChave, Database::Mode::Create);
            db->execute(QStringLiteral("CREATE TABLE Contribuinte (n INT)"));
        } else {
            ASSERT_EQ(prepararPastaDados(), QString());
            ASSERT_TRUE(QFile::remove(ini()));
        }
        const QString aoLado = p.programa() + QStringLiteral("/KVO.ini");
        if (c.configuracoesAoLadoDoPrograma)
            escrever(aoLado, "[BancoDados]\nChave=" + outraChave + "\n");
        const QByteArray antes = resumo(banco());

        const QString texto = prepararPastaDados();

        EXPECT_EQ(resumo(banco()), antes);
        if (c.volta) {
            EXPECT_EQ(texto, QString());
            EXPECT_EQ(modo(ini()), kSoDono);
            EXPECT_EQ(chave(ini()), chave(p.modeloIni()));
            EXPECT_NO_THROW(Database::open(banco(), Settings::chaveBanco()));
        } else {
            EXPECT_EQ(texto, esperadoPasta(p, QStringLiteral("o arquivo de configurações ") + ini() +
                                                  QStringLiteral(", que guarda a chave do banco de dados, não está na "
                                                                 "pasta, e a chave que acompanha o programa não abre o "
                                                                 "banco de dados ") +
                                                  banco() +
                                                  QStringLiteral(": devolva à pasta o arquivo KVO.ini que acompanha "
                                                                 "esse banco de dados")));
            EXPECT_FALSE(QFileInfo::exists(ini()));
        }
        EXPECT_EQ(QDir(p.dados()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                  c.volta ? QStringList({"KVO.MDB", "KVO.ini"}) : QStringList{"KVO.MDB"});
        QFile::remove(aoLado);
        ASSERT_TRUE(QDir(p.dados()).removeRecursively());
    }
}

// A link to nothing at KVO.MDB or KVO.ini, or a folder at KVO.MDB, is no file
// of the program's: it is neither read as a database nor replaced by a copy.
// One box names it, and where the link leads; the link stays as it was.
// A link whose ".." climbs out of a folder reached through a link is named
// by the place the system looks in, where the file is to be put back.
TEST_F(PastaDadosTest, UmLinkParaNadaOuUmaPastaNoLugarDoBancoNaoETomadoPorBanco) {
    const QString sumido = p.raiz() + QStringLiteral("/pendrive/KVO.MDB");
    const auto bancoSumido = [](const QString& lugar) {
        return QStringLiteral(" é um link simbólico para ") + lugar +
               QStringLiteral(", que não existe: devolva o arquivo a esse lugar ou, se ele não existe "
                              "mais, apague o link (o programa começará com ");
    };
    // dados/disco -> raiz/longe/fundo: "disco/../vazia/KVO.MDB" leads to
    // raiz/longe/vazia/KVO.MDB, not to dados/vazia/KVO.MDB.
    const QString longe = QFileInfo(p.raiz()).canonicalFilePath() + QStringLiteral("/longe");
    ASSERT_TRUE(QDir().mkpath(longe + QStringLiteral("/fundo")) && QDir().mkpath(longe + QStringLiteral("/vazia")));
    struct Caso {
        const char* nome;
        bool comBanco;
        QString entrada;
        bool pasta;
        QString causa;
        QString link = {};  // the link's text, when not `sumido`
    };
    // A folder of the way missing: the place the system looks in and the
    // folder that is not there, each by its real name.
    const QString raizReal = QFileInfo(p.raiz()).canonicalFilePath();
    const auto pastaSumida = [&](const QString& lugar, const QString& pasta) {
        return QStringLiteral(" é um link simbólico para ") + lugar + QStringLiteral(", mas a pasta ") + pasta +
               QStringLiteral(" não existe: devolva essa pasta (ligue o disco em que ela fica, por exemplo) ou, se o "
                              "arquivo não existe mais, apague o link (o programa começará com ");
    };
    const QString pendrive = pastaSumida(raizReal + "/pendrive/KVO.MDB", raizReal + "/pendrive");
    const QString d = p.dados() + QLatin1Char('/');
    for (const Caso& c :
         {Caso{"link at KVO.MDB", false, "KVO.MDB", false,
               "o banco de dados " + d + "KVO.MDB" + pendrive + "um banco de dados vazio)"},
          Caso{"link at kvo.mdb", false, "kvo.mdb", false,
               "o banco de dados " + d + "kvo.mdb" + pendrive + "um banco de dados vazio)"},
          Caso{"link at KVO.ini beside a database", true, "KVO.ini", false,
               "o arquivo de configurações " + d + "KVO.ini" + pendrive + "as configurações que o acompanham)"},
          // Lexically, "disco/../pendrive/KVO.MDB" would be dados/pendrive:
          // the system climbs out of longe/fundo instead.
          Caso{"missing folder behind a linked folder", false, "KVO.MDB", false,
               "o banco de dados " + d + "KVO.MDB" +
                   pastaSumida(longe + "/pendrive/KVO.MDB", longe + "/pendrive") + "um banco de dados vazio)",
               "disco/../pendrive/KVO.MDB"},
          Caso{"a file where a folder should be", false, "KVO.MDB", false,
               "o banco de dados " + d + "KVO.MDB é um link simbólico para " + longe +
                   "/fundo/arquivo/KVO.MDB, mas " + longe +
                   "/fundo/arquivo é um arquivo, não uma pasta: corrija o link ou, se o arquivo não existe mais, "
                   "apague o link (o programa começará com um banco de dados vazio)",
               "disco/arquivo/KVO.MDB"},
          Caso{"links in a loop", false, "KVO.MDB", false,
               "o banco de dados " + d + "KVO.MDB é um link simbólico, mas os links formam um laço (cada um leva a "
                                         "outro, sem nunca chegar a um arquivo): corrija o link para que leve ao "
                                         "arquivo ou, se ele não existe mais, apague o link (o programa começará com "
                                         "um banco de dados vazio)",
               "disco/volta"},
          Caso{"folder at KVO.MDB", false, "KVO.MDB", true,
               "há uma pasta com o nome " + d + "KVO.MDB, onde deveria estar o banco de dados: remova-a ou "
                                                "renomeie-a"},
          Caso{"link climbing out of a linked folder", false, "KVO.MDB", false,
               "o banco de dados " + d + "KVO.MDB" + bancoSumido(longe + "/vazia/KVO.MDB") +
                   "um banco de dados vazio)",
               "disco/../vazia/KVO.MDB"}}) {
        SCOPED_TRACE(c.nome);
        if (c.comBanco) {
            ASSERT_EQ(prepararPastaDados(), QString());
            ASSERT_TRUE(QFile::remove(ini()));
        }
        ASSERT_TRUE(QDir().mkpath(p.dados()));
        const QString entrada = d + c.entrada;
        const QString link = c.link.isEmpty() ? sumido : c.link;
        if (!c.link.isEmpty()) ASSERT_TRUE(QFile::link(longe + QStringLiteral("/fundo"), d + QStringLiteral("disco")));
        // longe/fundo/volta leads back to dados/KVO.MDB; longe/fundo/arquivo
        // is a file.
        QFile::remove(longe + QStringLiteral("/fundo/volta"));
        ASSERT_TRUE(QFile::link(d + c.entrada, longe + QStringLiteral("/fundo/volta")));
        escrever(longe + QStringLiteral("/fundo/arquivo"), "um arquivo");
        if (c.pasta)
            ASSERT_TRUE(QDir().mkpath(entrada));
        else
            ASSERT_EQ(::symlink(QFile::encodeName(link).constData(), QFile::encodeName(entrada).constData()), 0);
        const QStringList antes = QDir(p.dados()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                               QDir::NoDotAndDotDot, QDir::Name);

        EXPECT_EQ(prepararPastaDados(), esperadoPasta(p, c.causa));

        EXPECT_EQ(QDir(p.dados()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                            QDir::Name),
                  antes);
        if (!c.pasta) {
            char texto[4096];
            const ssize_t n = ::readlink(QFile::encodeName(entrada).constData(), texto, sizeof texto);
            EXPECT_EQ(QFile::decodeName(QByteArray(texto, n < 0 ? 0 : int(n))), link);
        }
        EXPECT_FALSE(QFileInfo::exists(p.raiz() + QStringLiteral("/pendrive")));
        ASSERT_TRUE(QDir(p.dados()).removeRecursively());
    }
}

// A full disk at the first start, whether it stops the key going into the
// settings the user kept or the copy of the database, is said to be a full
// disk: the settings keep what they held and no half database is left.
TEST_F(PastaDadosTest, DiscoCheioNoPrimeiroInicioEDitoDiscoCheio) {
    const QString kDiscoCheio = QStringLiteral("disco cheio: libere espaço no disco e tente novamente");
    for (const bool configuracoesGuardadas : {true, false}) {
        SCOPED_TRACE(configuracoesGuardadas ? "writing the key" : "copying the database");
        test::DiscoPequeno disco(p.xdg(), 128);
        if (!disco.pronto()) GTEST_SKIP() << "cannot mount a small disk";
        QByteArray iniAntes;
        if (configuracoesGuardadas) {
            ASSERT_TRUE(QDir().mkpath(p.dados()));
            escrever(ini(), "[Importacao]\nPasta=/tmp/notas\n");
            iniAntes = lerTudo(ini());
            ASSERT_TRUE(disco.encher());
        }

        const QString texto = prepararPastaDados();

        const QString esperado = QStringLiteral("Não foi possível preparar a pasta de dados do KVO (") + p.dados() +
                                 QStringLiteral("): ") + kDiscoCheio;
        EXPECT_TRUE(texto.startsWith(esperado + QStringLiteral(".")) && texto.endsWith(QStringLiteral(".")))
            << texto.toStdString();
        if (configuracoesGuardadas) EXPECT_EQ(lerTudo(ini()), iniAntes);
        EXPECT_FALSE(QFileInfo::exists(banco()));
        EXPECT_TRUE(QDir(p.dados()).entryList({QStringLiteral("*KVO.MDB*")}, QDir::Files | QDir::Hidden).isEmpty());
    }
}

// The template a build made, as the build left it, serves another user's
// first start: nothing of it is its builder's alone.
TEST_F(PastaDadosTest, OutroUsuarioIniciaPelaPrimeiraVezOProgramaQueUmConstruiu) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to be another user";
    for (const QString& f : {p.raiz(), p.programa(), p.programa() + "/modelo"})
        ASSERT_TRUE(test::UsuarioComum::abrirCaminho(f));
    // The fixture's copies keep the modes the build gave.
    EXPECT_EQ(test::modoArquivo(p.modeloBanco()), test::modoArquivo(QStringLiteral(KVO_MODELO_BANCO)));
    EXPECT_EQ(test::modoArquivo(p.modeloIni()), test::modoArquivo(QStringLiteral(KVO_MODELO_INI)));
    ASSERT_TRUE(QDir().mkpath(p.xdg()));
    ASSERT_EQ(::chown(QFile::encodeName(p.xdg()), 65534, 65534), 0);
    // The checker stands in the program's folder, as installed, where the
    // other user reaches it (the build's own folder may be closed to others).
    const QString conferidor = QDir(p.programa()).filePath(QStringLiteral("kvo_portao_banco"));
    ASSERT_TRUE(QFile::copy(conferidorArquivo(), conferidor));
    ASSERT_TRUE(QFile::copy(listaEsquemas(), QDir(p.programa()).filePath(QStringLiteral("modelo/KVO-esquemas.lst"))));
    definirConferidorArquivo(conferidor);
    const struct Devolver {
        ~Devolver() { definirConferidorArquivo({}); }
    } devolver;
    QString texto;
    {
        test::UsuarioComum comum;
        if (!comum.pronto()) GTEST_SKIP() << "cannot run as an ordinary user";
        texto = prepararPastaDados();
        EXPECT_NO_THROW(Database::open(banco(), Settings::chaveBanco()));
    }
    EXPECT_EQ(texto, QString());
    EXPECT_EQ(modo(p.dados()), kPastaSoDono);
    EXPECT_EQ(modo(banco()), kSoDono);
    EXPECT_EQ(modo(ini()), kSoDono);
}

struct CasoFalha {
    const char* nome;
    std::function<void(PastaDadosTeste&)> preparar;
    QString causa;  // the sentence after the folder; {modelo} the template's path, {xdg} the
                    // desktop's data folder, {programa} the program's file
    bool comoUsuarioComum = false;
};

class FalhaPastaDadosTest : public PastaDadosTest, public ::testing::WithParamInterface<CasoFalha> {};

// One sentence naming the folder and the cause, and no database, no work
// file under any name.
TEST_P(FalhaPastaDadosTest, DizACausaENaoDeixaBancoPelaMetade) {
    const CasoFalha& c = GetParam();
    c.preparar(p);
    QString texto;
    {
        std::optional<test::UsuarioComum> comum;
        if (c.comoUsuarioComum) {
            ASSERT_TRUE(test::UsuarioComum::abrirCaminho(p.raiz()));
            // The template keeps the modes the build gave it.
            for (const QString& f : {p.programa(), p.programa() + "/modelo"}) test::UsuarioComum::abrirCaminho(f);
            comum.emplace();
            if (!comum->pronto()) GTEST_SKIP() << "cannot run as an ordinary user";
        }
        texto = prepararPastaDados();
    }
    const QString causa = QString(c.causa)
                              .replace(QStringLiteral("{modelo}"), p.modeloBanco())
                              .replace(QStringLiteral("{xdg}"), p.xdg())
                              .replace(QStringLiteral("{dados}"), p.dados())
                              .replace(QStringLiteral("{programa}"), QCoreApplication::applicationFilePath());
    // The system's own text of the refusal may follow as a detail.
    const QString esperado =
        QStringLiteral("Não foi possível preparar a pasta de dados do KVO (") + p.dados() + QStringLiteral("): ") + causa;
    EXPECT_TRUE(texto == esperado + QStringLiteral(".") ||
                (texto.startsWith(esperado + QStringLiteral(". Detalhe: ")) && texto.endsWith(QStringLiteral("."))))
        << texto.toStdString();
    EXPECT_FALSE(QFileInfo::exists(banco()));
    EXPECT_FALSE(QFileInfo::exists(p.xdg() + QStringLiteral("/KVO-real"))) << "nothing is made where a link leads";
    EXPECT_FALSE(QFileInfo::exists(p.xdg() + QStringLiteral("/disco")));
    if (QFileInfo(p.dados()).isDir())
        EXPECT_TRUE(QDir(p.dados()).entryList({QStringLiteral("*KVO.MDB*")}, QDir::Files | QDir::Hidden).isEmpty());
}

const QString kReinstale = QStringLiteral(": instale o programa novamente");
// What the user can do at that moment: nothing at start offers another folder.
QString semPermissao(const QString& pasta) {
    return QStringLiteral("sem permissão de gravação na pasta ") + pasta +
           QStringLiteral(": libere a gravação nessa pasta para o seu usuário (ou peça isso ao administrador do "
                          "computador), ou inicie o programa com outra pasta de dados, indicada na variável "
                          "XDG_DATA_HOME (por exemplo: XDG_DATA_HOME=/outra/pasta {programa})");
}

INSTANTIATE_TEST_SUITE_P(
    Inicio, FalhaPastaDadosTest,
    ::testing::Values(
        CasoFalha{"ModeloAusente", [](PastaDadosTeste& p) { QFile::remove(p.modeloBanco()); },
                  QStringLiteral("o arquivo {modelo} que acompanha o programa não foi encontrado") + kReinstale},
        CasoFalha{"ModeloTruncado",
                  [](PastaDadosTeste& p) { QFile::resize(p.modeloBanco(), QFileInfo(p.modeloBanco()).size() / 2); },
                  QStringLiteral("o arquivo {modelo} que acompanha o programa está danificado (uma parte dele não pode "
                                 "ser lida)") + kReinstale},
        CasoFalha{"ModeloComOutraChave",
                  [](PastaDadosTeste& p) {
                      QSettings(p.modeloIni(), QSettings::IniFormat)
                          .setValue(QStringLiteral("BancoDados/Chave"), QStringLiteral("ffffffffffffffffffff"));
                  },
                  QStringLiteral("o arquivo {modelo} que acompanha o programa não abre com a chave de suas "
                                 "configurações") + kReinstale},
        CasoFalha{"UmArquivoNoLugarDaPasta",
                  [](PastaDadosTeste& p) {
                      QDir().mkpath(p.xdg());
                      QFile f(p.dados());
                      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                  },
                  QStringLiteral("há um arquivo com o nome da pasta: remova-o ou renomeie-o")},
        CasoFalha{"PastaPessoalSomenteLeitura",
                  [](PastaDadosTeste& p) {
                      QDir().mkpath(p.xdg());
                      QFile::setPermissions(p.xdg(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                         QFileDevice::ReadOther | QFileDevice::ExeOther);
                  },
                  semPermissao(QStringLiteral("{xdg}")), true},
        CasoFalha{"PastaDeDadosSomenteLeitura",
                  [](PastaDadosTeste& p) {
                      QDir().mkpath(p.dados());
                      test::UsuarioComum::abrirCaminho(p.xdg());
                      QFile::setPermissions(p.dados(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                           QFileDevice::ReadOther | QFileDevice::ExeOther);
                  },
                  semPermissao(QStringLiteral("{dados}")), true},
        // A data folder kept elsewhere through a link, its place gone (a
        // disk not plugged in): the box says it is a link and where it
        // leads, and nothing is made there.
        CasoFalha{"PastaDeDadosLinkParaUmaPastaQueNaoExiste",
                  [](PastaDadosTeste& p) {
                      QDir().mkpath(p.xdg());
                      ASSERT_TRUE(QFile::link(p.xdg() + QStringLiteral("/KVO-real"), p.dados()));
                  },
                  QStringLiteral("a pasta de dados {dados} é um link simbólico para {xdg}/KVO-real, que não existe: "
                                 "devolva essa pasta a esse lugar (ligue o disco em que ela fica, por exemplo) ou, se "
                                 "ela não existe mais, apague o link (o programa começará com um banco de dados "
                                 "vazio)")},
        CasoFalha{"PastaDeDadosLinkParaUmDiscoDesligado",
                  [](PastaDadosTeste& p) {
                      QDir().mkpath(p.xdg());
                      ASSERT_TRUE(QFile::link(p.xdg() + QStringLiteral("/disco/KVO"), p.dados()));
                  },
                  QStringLiteral("a pasta de dados {dados} é um link simbólico para {xdg}/disco/KVO, que não existe: "
                                 "devolva essa pasta a esse lugar (ligue o disco em que ela fica, por exemplo) ou, se "
                                 "ela não existe mais, apague o link (o programa começará com um banco de dados "
                                 "vazio)")}),
    [](const ::testing::TestParamInfo<CasoFalha>& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace kvo
