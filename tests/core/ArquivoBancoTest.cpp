#include "core/arquivo/ArquivoBanco.h"
#include "core/arquivo/ConferirInicio.h"
#include "core/db/BancoDados.h"
#include "core/totals/ConsultasArmazenadas.h"
#include "platform/ArquivoPrivado.h"
#include "platform/CausaFalha.h"
#include "platform/ConferenciaBanco.h"
#include "platform/Settings.h"
#include "platform/SobrasTrabalho.h"
#include "support/BancoEmWAL.h"
#include "support/DanoIndice.h"
#include "support/DiarioInterrompido.h"
#include "support/EsquemaDoTeste.h"
#include "support/ProcessoEncerrado.h"
#include "support/RegistroSemValor.h"
#include "support/RelogioDoTeste.h"
#include "support/MotorBanco.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <sqlcipher/sqlite3.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string_view>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kvo;

namespace {

class ArquivoBancoTest : public kvo::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        inserir(1);
    }
    QByteArray bytes(const QString& caminho) {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    int linhas() { return banco().scalar("SELECT count(*) FROM Contribuinte").toInt(); }
    // Everything in a folder, hidden files too.
    static QStringList nomes(const QString& pasta) {
        return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Damages the last page of the file. A table filled last holds it, so
    // the other tables still read while a check of every page fails.
    void danificarUltimaPagina() {
        banco().execute("CREATE TABLE Enchimento (x BLOB)");
        for (int i = 0; i < 40; ++i) banco().execute("INSERT INTO Enchimento VALUES (randomblob(1000))");
        QFile f(caminhoBanco());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(f.size() - 2048));
        f.write(QByteArray(64, '\xff'));
    }
    // The database as the template makes it, open as the program's.
    void voltarAoModelo() {
        GdbBancoDados.reset();
        ASSERT_TRUE(QFile::remove(caminhoBanco()));
        ASSERT_TRUE(QFile::copy(test::bancoModelo(), caminhoBanco()));
        QFile::setPermissions(caminhoBanco(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        GdbBancoDados = Database::open(caminhoBanco(), test::kChaveTeste);
    }
    void inserir(int base) {
        banco().execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                        "nuINMFilial, dsRazaoSocial) VALUES (?, 1, 0, ?, 1, 'Teste')",
                        {base, base});
    }
};

TEST(FormatarDataDDMMAAAATest, DayMonthYearWithoutSeparators) {
    EXPECT_EQ(FormatarDataDDMMAAAA(QDate(2012, 3, 5)), "05032012");
    EXPECT_EQ(nomeCopiaSeguranca(QDate(2012, 3, 5)), "KVO_05032012.BAK");
}

TEST_F(ArquivoBancoTest, BackupThenRestoreRoundTripsByteIdentical) {
    QTemporaryDir destino;
    const QString copia = destino.filePath("KVO_05032012.BAK");
    const QStringList pastaAntes = nomes(pasta());
    ASSERT_EQ(salvarCopiaBanco(copia), ResultadoCopiaSeguranca::Sucesso);
    ASSERT_TRUE(GdbBancoDados);
    EXPECT_EQ(nomes(destino.path()), QStringList{"KVO_05032012.BAK"}) << "no work file is left";
    const QByteArray salvo = bytes(copia);
    EXPECT_EQ(salvo, bytes(caminhoBanco()));

    inserir(2);
    ASSERT_EQ(linhas(), 2);
    EXPECT_EQ(restaurarCopiaBanco(copia), ResultadoRestauracao::Sucesso);
    EXPECT_EQ(bytes(caminhoBanco()), salvo);
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(nomes(pasta()), pastaAntes) << "no work file is left";
}

// A database whose header says WAL keeps its commits in a log beside it
// while a connection runs in that mode: the program's connection turns it
// back to the rollback journal at the opening, so the backup, a copy of the
// file under the write lock, read back and compared table by table before
// it takes its name, holds every committed row. The restore and the
// compaction leave the database in the rollback journal too.
TEST_F(ArquivoBancoTest, UmBancoEmWALTemNaCopiaDeSegurancaCadaRegistroGravado) {
    GdbBancoDados.reset();
    QStringList noLog;
    for (int i = 0; i < 25; ++i)
        noLog << QStringLiteral("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                                "nuINMFilial) VALUES (%1, 1, 0, %1, 1)")
                     .arg(100 + i);
    ASSERT_TRUE(test::passarParaWAL(caminhoBanco(), test::kChaveTeste, noLog));
    GdbBancoDados = Database::open(caminhoBanco(), test::kChaveTeste);
    ASSERT_EQ(linhas(), 26);
    QTemporaryDir destino;
    const QString copia = destino.filePath("KVO_05032012.BAK");
    ASSERT_EQ(salvarCopiaBanco(copia), ResultadoCopiaSeguranca::Sucesso);
    EXPECT_EQ(Database::open(copia, test::kChaveTeste, Database::Mode::Leitura)
                  ->scalar("SELECT count(*) FROM Contribuinte")
                  .toInt(),
              26)
        << "the backup read alone";
    EXPECT_EQ(nomes(destino.path()), QStringList{"KVO_05032012.BAK"});

    // A backup whose header says WAL is restored in the rollback journal.
    ASSERT_TRUE(test::passarParaWAL(copia, test::kChaveTeste));
    ASSERT_EQ(test::modoDoDiario(copia, test::kChaveTeste), "wal");
    inserir(2);
    EXPECT_EQ(restaurarCopiaBanco(copia), ResultadoRestauracao::Sucesso);
    EXPECT_EQ(linhas(), 26);
    EXPECT_EQ(test::modoDoDiario(caminhoBanco(), test::kChaveTeste), "delete");
    inserir(2);
    EXPECT_FALSE(QFileInfo::exists(caminhoBanco() + "-wal"));
    EXPECT_EQ(compactarBanco(), ResultadoCompactacao::Sucesso);
    EXPECT_EQ(linhas(), 27);
    EXPECT_EQ(test::modoDoDiario(caminhoBanco(), test::kChaveTeste), "delete");
}

// The backup read back is compared with the database table by table before
// it takes its name: a copy that holds another count of any table, other
// values in a row, or that cannot be read, is named so.
TEST_F(ArquivoBancoTest, ACopiaLidaDeVoltaEComparadaTabelaPorTabela) {
    QTemporaryDir destino;
    const QString copia = destino.filePath("copia.MDB");
    ASSERT_TRUE(QFile::copy(caminhoBanco(), copia));
    EXPECT_EQ(registrosQueACopiaNaoTem(banco(), copia), QString());
    inserir(2);
    EXPECT_EQ(registrosQueACopiaNaoTem(banco(), copia),
              "a cópia gravada, lida de volta, tem 1 de 2 registros da tabela Contribuinte do banco de dados, e foi "
              "descartada sem substituir nada: tente novamente");
    // As many rows, one value changed in place: the contents differ.
    ASSERT_TRUE(QFile::remove(copia));
    ASSERT_TRUE(QFile::copy(caminhoBanco(), copia));
    EXPECT_EQ(registrosQueACopiaNaoTem(banco(), copia), QString());
    banco().execute("UPDATE Contribuinte SET dsRazaoSocial = 'Mudada' WHERE nuCNPJCPFBase = 2");
    EXPECT_EQ(registrosQueACopiaNaoTem(banco(), copia),
              "a cópia gravada, lida de volta, tem registros da tabela Contribuinte diferentes dos do banco de dados, "
              "e foi descartada sem substituir nada: tente novamente");
    QFile lixo(copia);
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    lixo.write(QByteArray(4096, 'x'));
    lixo.close();
    EXPECT_TRUE(registrosQueACopiaNaoTem(banco(), copia)
                    .startsWith("a cópia gravada, lida de volta, não pôde ser comparada com o banco de dados ("));
}

// A key counter of the engine's (sqlite_sequence) beyond its table's largest
// key refuses every new row of that table, which the engine calls a full
// disk: the save names the counter and what to do, never "disco cheio", and
// the start, the compaction and the restore set it back to the table's
// largest key, after which a save works.
TEST_F(ArquivoBancoTest, UmContadorAlemDaMaiorChaveNaoEDiscoCheioEVoltaAElaEmCadaPorta) {
    banco().execute("INSERT INTO Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, "
                    "nuINMFilial) VALUES (1, 1, 0, 2012, 2, 1, 1)");
    int numero = 0;
    const auto documento = [&] {
        banco().execute("INSERT INTO NotaFiscalEmitida (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, "
                        "nuINMBase, nuINMFilial, nuNotaFiscalEmit, cdTipoDocumento, vlServicoNFiscalEmit) "
                        "VALUES (1, 1, 0, 2012, 2, 1, 1, ?, 1, 100)",
                        {++numero});
    };
    documento();
    documento();
    const qint64 maior = banco().scalar("SELECT max(sqNotaFiscalEmit) FROM NotaFiscalEmitida").toLongLong();
    const auto contador = [&] {
        return banco().scalar("SELECT seq FROM sqlite_sequence WHERE name = 'NotaFiscalEmitida'");
    };
    // The start judges the file, closed, through the gate, and the program
    // opens the judged copy that took its name.
    const auto iniciar = [&] {
        GdbBancoDados.reset();
        EXPECT_EQ(conferirInicio(caminhoBanco(), test::kChaveTeste).estado, EstadoConferenciaInicio::Integro);
        GdbBancoDados = Database::open(caminhoBanco(), test::kChaveTeste);
    };
    QTemporaryDir destino;
    const QString copia = destino.filePath("KVO_05032012.BAK");
    const struct {
        const char* porta;
        const char* valor;  // the counter, as SQL
        std::function<void()> passar;
    } casos[] = {
        {"the start", "9223372036854775807", [&] { iniciar(); }},
        {"the compaction", "9223372036854775807", [] { EXPECT_EQ(compactarBanco(), ResultadoCompactacao::Sucesso); }},
        {"the restore", "9223372036854775807",
         [&] {
             ASSERT_EQ(salvarCopiaBanco(copia), ResultadoCopiaSeguranca::Sucesso);
             EXPECT_EQ(restaurarCopiaBanco(copia), ResultadoRestauracao::Sucesso);
         }},
        {"the start, a counter as text", "'9223372036854775807'", [&] { iniciar(); }},
        {"the compaction, a counter as a real number", "9.3e18",
         [] { EXPECT_EQ(compactarBanco(), ResultadoCompactacao::Sucesso); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porta);
        banco().execute(QStringLiteral("UPDATE sqlite_sequence SET seq = %1 WHERE name = 'NotaFiscalEmitida'")
                            .arg(QLatin1String(c.valor)));
        try {
            documento();
            ADD_FAILURE() << "stored past the counter";
        } catch (const DbError& e) {
            EXPECT_EQ(causaFalhaBanco(e.last()), CausaFalha::ContadorNoMaximo);
            EXPECT_EQ(textoFalhaBanco(e.last()),
                      "o contador que numera os registros novos em \"Notas Emitidas\" chegou ao maior número "
                      "possível (o arquivo do banco de dados foi alterado fora do programa), e nenhum registro novo "
                      "pode ser numerado: execute a função \"Compactar/Reparar Banco de Dados\", no menu "
                      "Ferramentas, que acerta o contador, e tente novamente");
        }
        --numero;
        c.passar();
        EXPECT_EQ(contador(), QVariant(maior));
        documento();
        EXPECT_EQ(banco().scalar("SELECT max(sqNotaFiscalEmit) FROM NotaFiscalEmitida").toLongLong(), maior + 1);
        banco().execute("DELETE FROM NotaFiscalEmitida WHERE sqNotaFiscalEmit = ?", {maior + 1});
        --numero;
    }
    // A counter within its table's keys is left as it is.
    banco().execute("UPDATE sqlite_sequence SET seq = ? WHERE name = 'NotaFiscalEmitida'", {maior});
    iniciar();
    EXPECT_EQ(contador(), QVariant(maior));
    // So is one past it by the rows deleted last: their keys are not drawn
    // again.
    banco().execute("UPDATE sqlite_sequence SET seq = ? WHERE name = 'NotaFiscalEmitida'", {maior + 5});
    iniciar();
    EXPECT_EQ(contador(), QVariant(maior + 5));
}

// What the check finds is said by one clause of what is true: a page that
// does not read is a part that cannot be read; pages that all read but
// point wrongly at one another (a table's pages the schema no longer leads
// to: "Page N is never used") are said to be so; any other finding as the
// check names it.
TEST_F(ArquivoBancoTest, ODanoEDitoPorUmaClausulaDoQueEVerdade) {
    const auto semEntrada = [this] {
        banco().execute("CREATE TABLE Sobra (x BLOB)");
        for (int i = 0; i < 20; ++i) banco().execute("INSERT INTO Sobra VALUES (randomblob(1000))");
        GdbBancoDados.reset();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(caminhoBanco()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        sqlite3_key(db, test::kChaveTeste.constData(), test::kChaveTeste.size());
        EXPECT_EQ(sqlite3_exec(db, "PRAGMA writable_schema = ON; DELETE FROM sqlite_master WHERE name = 'Sobra'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        GdbBancoDados = Database::open(caminhoBanco(), test::kChaveTeste);
    };
    const struct {
        const char* caso;
        std::function<void()> danificar;
        QString achado;
        QString doBanco;  // the clause a box about the database gives
    } casos[] = {
        {"a page that does not read", [this] { danificarUltimaPagina(); }, textoParteIlegivel(),
         "uma parte dele não pode ser lida"},
        {"pages no table leads to", semEntrada, textoEstruturaErrada(),
         "todas as páginas dele são lidas, mas a estrutura que liga as páginas umas às outras está errada"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ASSERT_NO_FATAL_FAILURE(voltarAoModelo());
        c.danificar();
        // Read from the file, not from the connection's cache.
        GdbBancoDados.reset();
        GdbBancoDados = Database::open(caminhoBanco(), test::kChaveTeste);
        QString achado;
        EXPECT_EQ(conferirArquivoBanco(banco(), &achado), EstadoArquivoBanco::Danificado);
        EXPECT_EQ(achado, c.achado);
        EXPECT_EQ(clausulaDano(achado, "dele"), c.doBanco);
    }
    EXPECT_EQ(clausulaDano({}, "dela"), "uma parte dela não pode ser lida") << "a file that did not even open";
    const QString indice = "o índice X não confere com os registros da tabela Y";
    EXPECT_EQ(clausulaDano(indice, "dela"), indice);
}

// A backup still being written (to a stick, a share) reads otherwise a
// moment later. The restore reads the chosen file once: the copy it checks
// is the copy it puts in place. The backup here is a pipe that gives one
// backup to its reader and, by the time that reader has it all, has made
// way for another database, of other rows, under the same name.
TEST_F(ArquivoBancoTest, ARestauracaoPoeNoLugarACopiaQueConferiu) {
    QTemporaryDir outra;
    const QString primeira = outra.filePath("primeira.bak");
    ASSERT_EQ(salvarCopiaBanco(primeira), ResultadoCopiaSeguranca::Sucesso);
    inserir(2);
    inserir(3);
    const QString segunda = outra.filePath("segunda.bak");
    ASSERT_EQ(salvarCopiaBanco(segunda), ResultadoCopiaSeguranca::Sucesso);
    inserir(4);
    const QByteArray conferida = bytes(primeira);
    ASSERT_FALSE(conferida.isEmpty());
    ASSERT_NE(conferida, bytes(segunda));
    const QString escolhida = outra.filePath("KVO_05032012.BAK");
    const QByteArray cano = QFile::encodeName(escolhida);
    ASSERT_EQ(::mkfifo(cano.constData(), 0600), 0);

    // A reader that stops early fails the write, not the test program.
    struct sigaction ignorar {}, anterior {};
    ignorar.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGPIPE, &ignorar, &anterior), 0);
    std::atomic<bool> parar{false};
    std::atomic<bool> servida{false};
    std::thread escritor([&] {
        // Waits for the restore to open the pipe (or to end without it).
        int fd = -1;
        while (!parar && (fd = ::open(cano.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) ::usleep(200);
        if (fd < 0) return;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        for (qsizetype feito = 0; feito < conferida.size();) {
            const ssize_t n = ::write(fd, conferida.constData() + feito, size_t(conferida.size() - feito));
            if (n <= 0) break;
            feito += n;
        }
        // The other database takes the name before the reader sees the end.
        ::rename(QFile::encodeName(segunda).constData(), cano.constData());
        ::close(fd);
        servida = true;
    });
    const ResultadoRestauracao r = restaurarCopiaBanco(escolhida);
    parar = true;
    escritor.join();
    ::sigaction(SIGPIPE, &anterior, nullptr);

    ASSERT_TRUE(servida);
    EXPECT_EQ(r, ResultadoRestauracao::Sucesso);
    ASSERT_TRUE(GdbBancoDados);
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(bytes(caminhoBanco()), conferida);
}

TEST_F(ArquivoBancoTest, RestoreRefusesWhatIsNotOurDatabase) {
    QTemporaryDir outra;
    const QString lixo = outra.filePath("lixo.bak");
    {
        QFile f(lixo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, '\x5a'));
    }
    const QString outraChave = outra.filePath("outra.bak");
    Database::open(outraChave, "ffffffffffffffffffff", Database::Mode::Create)
        ->executeScript("CREATE TABLE Contribuinte (x INT)");
    // A database of no tables at all, and one of a table the program does
    // not make.
    const QString semTabelas = outra.filePath("vazio.bak");
    Database::open(semTabelas, kvo::test::kChaveTeste, Database::Mode::Create)
        ->executeScript("CREATE TABLE X (y INT); DROP TABLE X;");
    const QString outraTabela = outra.filePath("outra-tabela.bak");
    Database::open(outraTabela, kvo::test::kChaveTeste, Database::Mode::Create)->executeScript("CREATE TABLE X (y INT)");
    // A backup cut to its first byte: shorter than a page, damaged.
    const QString umByte = outra.filePath("KVO_05032012.BAK");
    ASSERT_TRUE(QFile::copy(caminhoBanco(), umByte));
    ASSERT_TRUE(QFile::resize(umByte, 1));

    const QByteArray antes = bytes(caminhoBanco());
    const struct {
        QString arquivo;
        ResultadoRestauracao esperado;
    } casos[] = {{lixo, ResultadoRestauracao::NaoAbreComAChave},
                 {outraChave, ResultadoRestauracao::NaoAbreComAChave},
                 {semTabelas, ResultadoRestauracao::ArquivoInvalido},
                 {outraTabela, ResultadoRestauracao::ConteudoEstranho},
                 {umByte, ResultadoRestauracao::CopiaDanificada}};
    for (const auto& [arquivo, esperado] : casos) {
        EXPECT_EQ(restaurarCopiaBanco(arquivo), esperado) << arquivo.toStdString();
        ASSERT_TRUE(GdbBancoDados);
        EXPECT_EQ(linhas(), 1);
    }
    EXPECT_EQ(bytes(caminhoBanco()), antes);
}

TEST_F(ArquivoBancoTest, CompactionKeepsRowsAndLeavesNoWorkFile) {
    for (int i = 10; i < 200; ++i)
        banco().execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                        "nuINMFilial, dsRazaoSocial) VALUES (?, 1, 0, ?, 1, ?)",
                        {i, i, QString(100, 'x')});
    banco().execute("DELETE FROM Contribuinte WHERE nuCNPJCPFBase >= 10");
    const qint64 antes = QFileInfo(caminhoBanco()).size();
    const QStringList pastaAntes = nomes(pasta());

    EXPECT_EQ(compactarBanco(), ResultadoCompactacao::Sucesso);
    ASSERT_TRUE(GdbBancoDados);
    EXPECT_EQ(linhas(), 1);
    EXPECT_LT(QFileInfo(caminhoBanco()).size(), antes);
    EXPECT_EQ(nomes(pasta()), pastaAntes) << "KVONEW.MDB exists only during the compaction";
    EXPECT_EQ(nomesConsultas().size(), 13);
    EXPECT_TRUE(RecriarConsultas());
}

// A KVONEW.MDB that is there before the compaction is not the program's:
// the compaction works under a name of its own and leaves it as it was.
TEST_F(ArquivoBancoTest, UmKVONEWQueJaEstavaNaPastaFicaComoEstava) {
    const QString novo = QDir(pasta()).filePath("KVONEW.MDB");
    for (const bool pasta_ : {false, true}) {
        SCOPED_TRACE(pasta_ ? "a folder" : "a file");
        if (pasta_) {
            ASSERT_TRUE(QDir(pasta()).mkpath("KVONEW.MDB/dentro"));
        } else {
            QFile f(novo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("do usuário");
        }
        const QStringList pastaAntes = nomes(pasta());
        EXPECT_EQ(compactarBanco(), ResultadoCompactacao::Sucesso);
        ASSERT_TRUE(GdbBancoDados);
        EXPECT_EQ(linhas(), 1);
        EXPECT_EQ(nomes(pasta()), pastaAntes);
        if (pasta_)
            EXPECT_TRUE(QFileInfo(novo + "/dentro").isDir());
        else
            EXPECT_EQ(bytes(novo), QByteArray("do usuário"));
        ASSERT_TRUE(pasta_ ? QDir(novo).removeRecursively() : QFile::remove(novo));
    }
}

TEST_F(ArquivoBancoTest, CompactionOfADamagedFileLeavesItAsItWasAndOpen) {
    danificarUltimaPagina();
    const QByteArray antes = bytes(caminhoBanco());
    const QStringList pastaAntes = nomes(pasta());
    EXPECT_EQ(compactarBanco(), ResultadoCompactacao::Falhou);
    ASSERT_TRUE(GdbBancoDados);
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(bytes(caminhoBanco()), antes);
    EXPECT_EQ(nomes(pasta()), pastaAntes) << "the work file is removed";
}

// What the tools make beside the database and beside a backup is hidden and
// carries the program's name and its process id. A run killed half way
// leaves such files: the next run of a tool removes those of exactly that
// shape whose process has ended. The user's files of like names, the work
// files of a program still at work and the other tools' stay byte-identical.
TEST_F(ArquivoBancoTest, AsFerramentasSoRemovemSobrasDaFormaDoPrograma) {
    const QString n = QString::number(test::idProcessoEncerrado());
    ASSERT_NE(n, "0");
    const QString ativo = QString::number(::getppid());
    const QString segundoNomeAntigo = ".KVO.MDB.KVO." + ativo + ".9.anterior";
    const QString bak = "KVO_05032012.BAK";
    // A run killed while the engine wrote into its work file leaves the
    // engine's journal beside it, or alone when the file went first.
    const QStringList sobrasBanco{".KVO.MDB.KVO." + n + ".1.restaurando", ".KVO.MDB.KVO." + n + ".22.anterior",
                                  ".KVO.MDB.KVO." + n + ".3.compactando",
                                  ".KVO.MDB.KVO." + n + ".3.compactando-journal",
                                  ".KVO.MDB.KVO." + n + ".4.compactando-journal",
                                  ".KVO.MDB.KVO." + n + ".5.restaurando-wal",
                                  ".KVO.MDB.KVO." + n + ".5.restaurando-shm"};
    const QStringList doUsuarioBanco{
        "KVONEW.MDB", "kvonew.mdb", "KVONEW.MDB-journal", "KVONEW.MDB-wal", "kvonew.mdb-journal",
        ".KVO.MDB.KVO." + n + ".3.compactando-journal.bak",  // more after it
        ".KVO.MDB.KVO." + n + ".3.compactando-JOURNAL",      // another spelling
        ".KVO.MDB.KVO." + n + ".3.compactando-wal2",
        ".KVO.MDB.KVO." + n + ".3.compactando.journal",
        ".KVO.MDB.KVO." + n + ".3-journal",                  // no word
        ".KVO.MDB.KVO." + n + ".1.gravando-journal",         // another word's
        ".KVO.MDB.KVO." + ativo + ".3.compactando-journal",  // of a program still at work
        "KVO.MDB.restaurando", "KVO.MDB.anterior", "KVO.MDB.copiando", "KVO.MDB.backup",
        "KVO.MDB.antigo", "KVO.MDB.bak", "KVO.MDB.202405", "KVO.MDB.ANTERIOR",
        "KVO.MDB.KVO." + n + ".1.anterior",        // not hidden
        ".KVO.MDB.KVO." + n + ".1.anterior.bak",   // more after it
        ".KVO.MDB.KVO." + n + ".1.ANTERIOR",       // another spelling
        ".kvo.mdb.KVO." + n + ".1.restaurando",
        ".KVO.MDB.KVO.x" + n + ".1.restaurando",   // no process id
        ".KVO.MDB.KVO." + n + ".1.gravando",       // another word
        ".KVO.MDB.KVO." + ativo + ".1.anterior",   // of a program still at work
        ".KVO.MDB." + n + ".copiando",             // the first start's, removed by it
        // A second name a program still at work gave the database it keeps
        // until its restore is done: the file keeps its older last write.
        segundoNomeAntigo,
    };
    const QStringList sobrasCopia{"." + bak + ".KVO." + n + ".1.gravando"};
    const QStringList doUsuarioCopia{
        bak + ".copiando", bak + ".backup", bak + ".antigo", bak + ".copia1", bak + ".202405", bak + ".bak",
        bak + ".COPIANDO", "KVO_05032012.bak", "KVO_05032012.BAK.KVO." + n + ".1.gravando",
        "." + bak + ".KVO." + ativo + ".1.gravando", "." + bak + ".KVO." + n + ".1.restaurando"};

    QTemporaryDir copias;
    QTemporaryDir outra;
    const QString guardada = outra.filePath(bak);
    ASSERT_EQ(salvarCopiaBanco(guardada), ResultadoCopiaSeguranca::Sucesso);

    struct Ferramenta {
        const char* nome;
        std::function<bool()> rodar;
        bool limpaBanco;  // removes the leftovers beside the database
        bool limpaCopia;  // removes the leftovers beside the backup
    };
    const QString alvo = copias.filePath(bak);
    const Ferramenta ferramentas[] = {
        {"backup", [&] { return salvarCopiaBanco(alvo) == ResultadoCopiaSeguranca::Sucesso; }, false, true},
        {"restore", [&] { return restaurarCopiaBanco(guardada) == ResultadoRestauracao::Sucesso; }, true, false},
        {"compaction", [] { return compactarBanco() == ResultadoCompactacao::Sucesso; }, true, false},
    };
    const auto escrever = [](const QString& caminho) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QFileInfo(caminho).fileName().toUtf8());
    };
    const QStringList pastaAntes = nomes(pasta());
    for (const Ferramenta& fe : ferramentas) {
        SCOPED_TRACE(fe.nome);
        for (const QString& f : sobrasBanco + doUsuarioBanco) escrever(QDir(pasta()).filePath(f));
        for (const QString& f : sobrasCopia + doUsuarioCopia) escrever(copias.filePath(f));
        {
            // Written long before that program started; named just now.
            const QString antigo = QDir(pasta()).filePath("antigo");
            {
                QFile f(antigo);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(segundoNomeAntigo.toUtf8());
            }
            const struct timeval em2001[2] = {{978307200, 0}, {978307200, 0}};
            ASSERT_EQ(::utimes(QFile::encodeName(antigo).constData(), em2001), 0);
            const QString nome = QDir(pasta()).filePath(segundoNomeAntigo);
            QFile::remove(nome);
            ASSERT_EQ(::link(QFile::encodeName(antigo).constData(), QFile::encodeName(nome).constData()), 0);
            ASSERT_TRUE(QFile::remove(antigo));
            ASSERT_LT(QFileInfo(nome).lastModified().toSecsSinceEpoch(), 1000000000);
        }
        const bool havia = QFileInfo::exists(alvo);

        ASSERT_TRUE(fe.rodar());
        ASSERT_TRUE(GdbBancoDados);
        EXPECT_EQ(linhas(), 1);

        for (const QString& f : doUsuarioBanco)
            EXPECT_EQ(bytes(QDir(pasta()).filePath(f)), f.toUtf8()) << f.toStdString();
        for (const QString& f : doUsuarioCopia) EXPECT_EQ(bytes(copias.filePath(f)), f.toUtf8()) << f.toStdString();
        for (const QString& f : sobrasBanco)
            EXPECT_EQ(QFileInfo::exists(QDir(pasta()).filePath(f)), !fe.limpaBanco) << f.toStdString();
        for (const QString& f : sobrasCopia)
            EXPECT_EQ(QFileInfo::exists(copias.filePath(f)), !fe.limpaCopia) << f.toStdString();
        // Nothing else is left: no work file of this run.
        QStringList esperadoBanco = pastaAntes + doUsuarioBanco;
        if (!fe.limpaBanco) esperadoBanco += sobrasBanco;
        esperadoBanco.sort();
        EXPECT_EQ(nomes(pasta()), esperadoBanco);
        QStringList esperadoCopia = doUsuarioCopia;
        if (!fe.limpaCopia) esperadoCopia += sobrasCopia;
        if (havia || fe.limpaCopia) esperadoCopia += bak;
        esperadoCopia.sort();
        EXPECT_EQ(nomes(copias.path()), esperadoCopia);

        for (const QString& f : sobrasBanco + doUsuarioBanco) QFile::remove(QDir(pasta()).filePath(f));
        for (const QString& f : sobrasCopia + doUsuarioCopia) QFile::remove(copias.filePath(f));
    }
}

// The engine takes a journal that stands beside a file it opens for that
// file's own: it rolls it into the file, or deletes it. A work name whose
// journal is already there (a user's file, a leftover of an earlier process
// of this very id) is not the compaction's to take.
TEST_F(ArquivoBancoTest, ACompactacaoNaoTomaUmNomeCujoDiarioJaEstaNaPasta) {
    // The number of the next work name this process gives.
    const QRegularExpression forma(QStringLiteral("^\\.KVO\\.MDB\\.KVO\\.(\\d+)\\.(\\d+)\\.compactando$"));
    const QRegularExpressionMatch m = forma.match(nomeTrabalho("KVO.MDB", "compactando"));
    ASSERT_TRUE(m.hasMatch());
    const QString prefixo = ".KVO.MDB.KVO." + m.captured(1) + ".";
    const int seguinte = m.captured(2).toInt() + 1;
    QStringList diarios;
    int i = seguinte;
    for (const char* companheiro : {"-journal", "-wal", "-shm"})
        diarios << prefixo + QString::number(i++) + ".compactando" + companheiro;
    for (const QString& d : diarios) {
        QFile f(QDir(pasta()).filePath(d));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(600, '\x7f') + d.toUtf8());
    }
    const QStringList pastaAntes = nomes(pasta());

    EXPECT_EQ(compactarBanco(), ResultadoCompactacao::Sucesso);
    ASSERT_TRUE(GdbBancoDados);
    EXPECT_EQ(linhas(), 1);
    for (const QString& d : diarios)
        EXPECT_EQ(bytes(QDir(pasta()).filePath(d)), QByteArray(600, '\x7f') + d.toUtf8()) << d.toStdString();
    EXPECT_EQ(nomes(pasta()), pastaAntes);
}

// The text a link holds, as written in it.
QString textoDoLink(const QString& caminho) {
    char texto[4096];
    const ssize_t n = ::readlink(QFile::encodeName(caminho).constData(), texto, sizeof texto);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(texto, int(n)));
}

// A user who keeps the database on another disk leaves a link at its name.
// Compaction and restore read and replace the file the link names, with
// their work files beside it: every link stays the link it was, and the
// file it names holds the result. Nothing else in any folder changes.
// A relative link is read from the folder it really stands in, as the
// engine reads it when it opens the database: with the data folder itself
// reached through a link, "../db/KVO.MDB" climbs out of the folder that
// link leads to, and a file or folder of the user's at the place the
// name's text would lead to is left as it was.
TEST_F(ArquivoBancoTest, AtravesDeUmLinkAsFerramentasGravamOArquivoQueEleNomeia) {
    QTemporaryDir disco;
    const QString dados = disco.filePath("dados");
    const QString alvo = dados + "/kvo-real.mdb";
    const QString elo = disco.filePath("elo.mdb");
    // home/.local/share/KVO -> ../../disk/area/KVO, the data folder on
    // another disk; home/.local/share/db is the place the text
    // "KVO/../db" names, home/disk/area/db the one the system reaches.
    const QString pastaLigada = disco.filePath("home/.local/share/KVO");
    const QString pastaReal = disco.filePath("home/disk/area/KVO");
    const QString acima = disco.filePath("home/disk/area/db/KVO.MDB");
    const QString eloAcima = disco.filePath("home/disk/area/elo.mdb");
    const QString porTexto = disco.filePath("home/.local/share/db/KVO.MDB");
    const QString eloPorTexto = disco.filePath("home/.local/share/elo.mdb");
    for (const QString& p : {dados, pastaReal, QFileInfo(acima).path(), QFileInfo(porTexto).path()})
        ASSERT_TRUE(QDir().mkpath(p));
    ASSERT_EQ(::symlink("../../disk/area/KVO", QFile::encodeName(pastaLigada).constData()), 0);
    ASSERT_TRUE(QFile::copy(QDir(pasta()).filePath("KVO.ini"), QDir(pastaReal).filePath("KVO.ini")));
    struct Elo {
        QString caminho;
        QString texto;
    };
    struct Caso {
        const char* nome;
        QString pastaDados;
        QString link;        // what KVO.MDB holds
        QList<Elo> elos;     // further links of the chain
        QString arquivo;     // the file the engine opens
        QString doUsuario;   // a file of the user's at the place the link's text names
        bool doUsuarioPasta; // a folder there instead
    };
    const Caso casos[] = {
        {"absolute link", pasta(), alvo, {}, alvo, {}, false},
        {"relative link", pasta(), QDir(pasta()).relativeFilePath(alvo), {}, alvo, {}, false},
        {"chain of links", pasta(), elo, {{elo, alvo}}, alvo, {}, false},
        {"climbing out of a linked data folder, a file there", pastaLigada, "../db/KVO.MDB", {}, acima, porTexto, false},
        {"climbing out of a linked data folder, a folder there", pastaLigada, "../db/KVO.MDB", {}, acima, porTexto,
         true},
        {"a chain climbing out of a linked data folder", pastaLigada, "../elo.mdb", {{eloAcima, "db/KVO.MDB"}}, acima,
         eloPorTexto, false},
    };
    QTemporaryDir copias;
    const QString guardada = copias.filePath("KVO_05032012.BAK");
    const QStringList vizinhos{"KVONEW.MDB", "KVO.MDB", "kvo-real.mdb.bak", ".kvo-real.mdb.KVO.1.1.gravando"};
    for (const QString& v : vizinhos) {
        QFile f(QDir(dados).filePath(v));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(v.toUtf8());
    }
    // Every folder of the test, each with what is in it.
    const QStringList pastas{pasta(), dados, disco.path(), pastaReal, QFileInfo(acima).path(), QFileInfo(porTexto).path()};
    const auto conteudo = [&] {
        QMap<QString, QStringList> m;
        for (const QString& p : pastas) m[p] = nomes(p);
        return m;
    };
    GdbBancoDados.reset();
    QString banco = caminhoBanco();  // where the database file is now
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (banco != c.arquivo) ASSERT_TRUE(QFile::rename(banco, c.arquivo));
        banco = c.arquivo;
        const QString kvo = QDir(c.pastaDados).filePath("KVO.MDB");
        ASSERT_EQ(::symlink(QFile::encodeName(c.link).constData(), QFile::encodeName(kvo).constData()), 0);
        for (const Elo& e : c.elos)
            ASSERT_EQ(::symlink(QFile::encodeName(e.texto).constData(), QFile::encodeName(e.caminho).constData()), 0);
        const QByteArray doUsuario = "um arquivo do usuário, nada do banco";
        if (c.doUsuarioPasta) {
            ASSERT_TRUE(QDir().mkpath(c.doUsuario));
            QFile f(c.doUsuario + "/dentro");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(doUsuario);
        } else if (!c.doUsuario.isEmpty()) {
            QFile f(c.doUsuario);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(doUsuario);
        }
        Settings::definirPastaDados(c.pastaDados);
        const auto linksIntactos = [&] {
            EXPECT_TRUE(QFileInfo(kvo).isSymLink());
            EXPECT_EQ(textoDoLink(kvo), c.link);
            for (const Elo& e : c.elos) EXPECT_EQ(textoDoLink(e.caminho), e.texto);
            EXPECT_FALSE(QFileInfo(c.arquivo).isSymLink());
            EXPECT_TRUE(QFileInfo(c.arquivo).isFile());
        };
        const auto doUsuarioIntacto = [&] {
            if (c.doUsuario.isEmpty()) return;
            EXPECT_EQ(bytes(c.doUsuarioPasta ? c.doUsuario + "/dentro" : c.doUsuario), doUsuario);
            if (c.doUsuarioPasta) EXPECT_EQ(nomes(c.doUsuario), QStringList{"dentro"});
        };
        GdbBancoDados = Database::open(kvo, test::kChaveTeste);
        const auto antes = conteudo();

        ASSERT_EQ(salvarCopiaBanco(guardada), ResultadoCopiaSeguranca::Sucesso);
        EXPECT_EQ(bytes(guardada), bytes(c.arquivo));
        inserir(2);
        EXPECT_EQ(compactarBanco(), ResultadoCompactacao::Sucesso);
        ASSERT_TRUE(GdbBancoDados);
        linksIntactos();
        doUsuarioIntacto();
        EXPECT_EQ(linhas(), 2);
        GdbBancoDados.reset();
        EXPECT_EQ(Database::open(c.arquivo, test::kChaveTeste)->scalar("SELECT count(*) FROM Contribuinte").toInt(), 2);
        GdbBancoDados = Database::open(kvo, test::kChaveTeste);

        EXPECT_EQ(restaurarCopiaBanco(guardada), ResultadoRestauracao::Sucesso);
        ASSERT_TRUE(GdbBancoDados);
        linksIntactos();
        doUsuarioIntacto();
        EXPECT_EQ(linhas(), 1);
        EXPECT_EQ(bytes(c.arquivo), bytes(guardada));
        // The engine, given the name, opens the very file the tools wrote.
        EXPECT_EQ(QFileInfo(kvo).canonicalFilePath(), QFileInfo(c.arquivo).canonicalFilePath());

        EXPECT_EQ(conteudo(), antes) << "no work file is left, and nothing else changes";
        for (const QString& v : vizinhos) EXPECT_EQ(bytes(QDir(dados).filePath(v)), v.toUtf8()) << v.toStdString();
        GdbBancoDados.reset();
        ASSERT_TRUE(QFile::remove(kvo));
        for (const Elo& e : c.elos) ASSERT_TRUE(QFile::remove(e.caminho));
        if (c.doUsuarioPasta)
            ASSERT_TRUE(QDir(c.doUsuario).removeRecursively());
        else if (!c.doUsuario.isEmpty())
            ASSERT_TRUE(QFile::remove(c.doUsuario));
    }
    Settings::definirPastaDados(pasta());
    ASSERT_TRUE(QFile::rename(banco, caminhoBanco()));
    GdbBancoDados = Database::open(caminhoBanco(), test::kChaveTeste);
}

// The moments at which a compacting process is stopped, each told by what
// the folder holds: the work file made and not yet written; the engine's
// journal of the work file just made, and further on in the copy; the copy
// written (its journal gone) and being checked.
enum class Momento { TrabalhoVazio, DiarioNovo, DiarioAdiante, CopiaEscrita };

// The child that compacts stops itself at its moment: every connection it
// opens runs a progress handler, called by the engine every few steps of
// any statement, the copy's included. At the moment, the handler tells the
// parent through a pipe and waits there to be killed, so the parent kills
// it then, whatever the load of the machine.
namespace parada {

QByteArray pasta;  // the database's folder
Momento momento = Momento::DiarioNovo;
int aviso = -1;  // the pipe's end the child tells on
int vezesComDiario = 0;
bool diarioVisto = false;

// How many calls of the handler, once the journal is there, before
// DiarioAdiante: well inside the copy of the rows.
constexpr int kAdiante = 2000;

void trabalhoNaPasta(bool& arquivo, bool& diario) {
    arquivo = diario = false;
    DIR* d = ::opendir(pasta.constData());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view n(e->d_name);
        if (!n.starts_with(".KVO.MDB.KVO.")) continue;
        if (n.ends_with(".compactando")) arquivo = true;
        if (n.ends_with(".compactando-journal")) diario = true;
    }
    ::closedir(d);
}

int progresso(void*) {
    bool arquivo = false;
    bool diario = false;
    trabalhoNaPasta(arquivo, diario);
    if (diario) {
        diarioVisto = true;
        ++vezesComDiario;
    }
    bool agora = false;
    switch (momento) {
    case Momento::TrabalhoVazio: agora = arquivo && !diarioVisto; break;
    case Momento::DiarioNovo: agora = diario; break;
    case Momento::DiarioAdiante: agora = diario && vezesComDiario >= kAdiante; break;
    case Momento::CopiaEscrita: agora = arquivo && !diario && diarioVisto; break;
    }
    if (agora) {
        const char c = 1;
        if (::write(aviso, &c, 1) == 1)
            for (;;) ::pause();
        ::_exit(3);
    }
    return 0;
}

int instalar(sqlite3* db, const char**, const sqlite3_api_routines*) {
    sqlite3_progress_handler(db, 5, progresso, nullptr);
    return SQLITE_OK;
}

}  // namespace parada

// The child's word, on the pipe read from `leitura`, that it stands at its
// moment; the end of the pipe when it ended without reaching it. The wait is
// bounded for a child that hangs, and long enough for any load. Closes the
// pipe.
bool filhoParouNoMomento(int leitura) {
    pollfd p{leitura, POLLIN, 0};
    char c = 0;
    const bool parado = ::poll(&p, 1, 120000) == 1 && ::read(leitura, &c, 1) == 1;
    ::close(leitura);
    return parado;
}

// A compaction killed (kill -9) at any moment, while the engine writes the
// compacted copy or after, leaves the database whole; the next compaction
// removes what the killed one left, the engine's journal of its work file
// too, and nothing else: the user's KVONEW.MDB and its journal stay.
TEST_F(ArquivoBancoTest, UmaCompactacaoMortaNoMeioNaoDeixaNadaParaAProxima) {
    // The file holds a table of the test's own.
    test::EsquemaDoTesteAceito esquemaDoTeste;
    // Enough pages that the engine writes the copy over many steps.
    banco().execute("CREATE TABLE Enchimento (x BLOB)");
    banco().execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                    "INSERT INTO Enchimento SELECT randomblob(1000) FROM n");
    const QStringList doUsuario{"KVONEW.MDB", "KVONEW.MDB-journal"};
    for (const QString& f : doUsuario) {
        QFile arquivo(QDir(pasta()).filePath(f));
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(f.toUtf8());
    }
    const QStringList pastaAntes = nomes(pasta());
    const struct {
        Momento momento;
        const char* nome;
        bool comDiario;  // the work file's journal is in the folder then
    } casos[] = {
        {Momento::TrabalhoVazio, "work file not yet written", false},
        {Momento::DiarioNovo, "journal just made", true},
        {Momento::DiarioAdiante, "journal, further on in the copy", true},
        {Momento::CopiaEscrita, "copy written, being checked", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        GdbBancoDados.reset();
        int canal[2];
        ASSERT_EQ(::pipe(canal), 0);
        const pid_t filho = ::fork();
        if (filho == 0) {
            ::close(canal[0]);
            parada::pasta = QFile::encodeName(pasta());
            parada::momento = c.momento;
            parada::aviso = canal[1];
            sqlite3_auto_extension(reinterpret_cast<void (*)()>(&parada::instalar));
            compactarBanco();
            ::_exit(0);
        }
        ::close(canal[1]);
        ASSERT_GT(filho, 0);
        const bool parado = filhoParouNoMomento(canal[0]);
        EXPECT_TRUE(parado) << "the compaction did not reach the moment";
        if (parado) {
            bool arquivo = false;
            bool diario = false;
            parada::pasta = QFile::encodeName(pasta());
            parada::trabalhoNaPasta(arquivo, diario);
            EXPECT_TRUE(arquivo);
            EXPECT_EQ(diario, c.comDiario);
        }
        ::kill(filho, SIGKILL);
        int estado = 0;
        ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
        // Killed while it stood there: a sanitizer's report or a crash on
        // the way fails the test.
        EXPECT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL)
            << "the compacting child ended with status " << estado;

        GdbBancoDados = Database::open(caminhoBanco(), test::kChaveTeste);
        EXPECT_EQ(linhas(), 1);
        EXPECT_EQ(compactarBanco(), ResultadoCompactacao::Sucesso);
        ASSERT_TRUE(GdbBancoDados);
        EXPECT_EQ(linhas(), 1);
        EXPECT_EQ(banco().scalar("SELECT count(*) FROM Enchimento").toInt(), 2000);
        EXPECT_EQ(nomes(pasta()), pastaAntes);
        for (const QString& f : doUsuario) EXPECT_EQ(bytes(QDir(pasta()).filePath(f)), f.toUtf8());
    }
}

}  // namespace

#include "core/arquivo/CompactarReparar.h"

namespace {

TEST_F(ArquivoBancoTest, CompactionToolTellsHowItWent) {
    // The file holds a table of the test's own.
    test::EsquemaDoTesteAceito esquemaDoTeste;
    msgs.expect("Banco de dados Compactado/Reparado com sucesso.");
    CompactarRepararBancoDados();
    EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
    // A journal at the database's name that is none of the database's (one
    // whose first byte is zero, which the engine takes for no journal) is
    // not left beside the compacted file: the box says where it was kept.
    {
        QFile f(caminhoBanco() + "-journal");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(512, '\0'));
    }
    msgs.expectContains("Banco de dados Compactado/Reparado com sucesso. O arquivo KVO.MDB-journal, que uma gravação "
                        "interrompida deixou na pasta do banco de dados, não pertence a ele: não foi aplicado ao banco "
                        "de dados nem apagado, ficou guardado como " +
                        pasta() + "/KVO_");
    CompactarRepararBancoDados();
    EXPECT_FALSE(QFileInfo::exists(caminhoBanco() + "-journal"));
    EXPECT_EQ(nomes(pasta()).filter(QRegularExpression("^KVO_[0-9]{8}-journal-orfao$")).size(), 1);
    danificarUltimaPagina();
    msgs.expect("Não foi possível Compactar/Reparar a base de dados: banco de dados danificado: restaure uma cópia de "
                "segurança. O banco de dados não foi alterado.");
    CompactarRepararBancoDados();
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
    EXPECT_EQ(linhas(), 1);
    // A database that is not there is named as missing, not as damaged, and
    // so is what stands at its name.
    GdbBancoDados.reset();
    const QString movido = pasta() + "/movido.MDB";
    ASSERT_TRUE(QFile::rename(caminhoBanco(), movido));
    {
        QFile f(caminhoBanco() + "-journal");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(512, '\0'));
    }
    msgs.expect("Não foi possível Compactar/Reparar a base de dados: o banco de dados " + caminhoBanco() +
                " não está na pasta de dados (foi apagado, movido ou renomeado): devolva o arquivo à pasta ou restaure "
                "uma Cópia de Segurança. Nada foi alterado na pasta. Ao lado do nome dele está o arquivo "
                "KVO.MDB-journal, que uma gravação interrompida deixou: ele seria aplicado a qualquer arquivo que "
                "tomasse o nome KVO.MDB, por isso só o banco de dados a que ele pertence pode voltar à pasta ao lado "
                "dele; \"Restaurar Cópia de Segurança\" o guarda à parte, sem aplicar nem apagar.");
    CompactarRepararBancoDados();
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
    EXPECT_EQ(bytes(caminhoBanco() + "-journal"), QByteArray(512, '\0'));
    EXPECT_FALSE(QFileInfo::exists(caminhoBanco()));
    ASSERT_TRUE(QFile::remove(caminhoBanco() + "-journal"));
    ASSERT_TRUE(QFile::rename(movido, caminhoBanco()));
    GdbBancoDados = Database::open(caminhoBanco(), test::kChaveTeste);
}

}  // namespace

namespace {

bool soDoDono(const QString& caminho) {
    const QFileDevice::Permissions p = QFile::permissions(caminho);
    return (p & QFileDevice::ReadOwner) &&
           !(p & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
                  QFileDevice::ExeGroup | QFileDevice::ExeOther));
}

// A backup is readable by its owner only, whatever the mode of the database
// it copies; the mode of a backup never reaches the database it restores,
// which keeps its own (see RestauracaoECompactacaoGuardamModoEGrupo). (The
// template the build writes holds no one's data and is readable by every
// user.)
TEST_F(ArquivoBancoTest, ACopiaSoOLeODonoEOModoDelaNaoChegaAoBanco) {
    const QFileDevice::Permissions aberto = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QTemporaryDir destino;
    const QString copia = destino.filePath("KVO_05032012.BAK");
    QFile::setPermissions(caminhoBanco(), aberto);
    ASSERT_EQ(salvarCopiaBanco(copia), ResultadoCopiaSeguranca::Sucesso);
    EXPECT_TRUE(soDoDono(copia));
    QFile::setPermissions(caminhoBanco(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::setPermissions(copia, aberto);
    EXPECT_EQ(restaurarCopiaBanco(copia), ResultadoRestauracao::Sucesso);
    EXPECT_TRUE(soDoDono(caminhoBanco()));
    EXPECT_EQ(compactarBanco(), ResultadoCompactacao::Sucesso);
    EXPECT_TRUE(soDoDono(caminhoBanco()));
}

// A key with accented letters reaches the compacted copy as the same bytes
// that open the database.
TEST_F(ArquivoBancoTest, CompactacaoComChaveAcentuada) {
    const QString chave = QStringLiteral("chave-ação-çé-0123");
    const QByteArray bytes = chave.toLatin1();
    ASSERT_EQ(sqlite3_rekey(banco().handle(), bytes.constData(), bytes.size()), SQLITE_OK);
    {
        QSettings ini(QDir(pasta()).filePath(QStringLiteral("KVO.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("BancoDados/Chave"), chave);
    }
    ASSERT_EQ(Settings::chaveBanco(), bytes);
    EXPECT_EQ(compactarBanco(), ResultadoCompactacao::Sucesso);
    ASSERT_TRUE(GdbBancoDados);
    EXPECT_EQ(linhas(), 1);
    // The compacted file opens with the key, and only with it.
    GdbBancoDados.reset();
    EXPECT_EQ(Database::open(caminhoBanco(), bytes)->scalar("SELECT count(*) FROM Contribuinte").toInt(), 1);
    EXPECT_THROW(Database::open(caminhoBanco(), chave.toUtf8()), DbError);
    GdbBancoDados = Database::open(caminhoBanco(), bytes);
}

}  // namespace


#include "support/DanoEsquema.h"
#include "support/DiscoPequeno.h"
#include "support/EsquemaDoTeste.h"

namespace {

// Overwrites part of page `pagina` (from 1) of the database file, as a
// failing disk or a stray write does, while the program has it open.
void danificarPagina(const QString& caminho, int pagina) {
    const int tamanho = banco().scalar("PRAGMA page_size").toInt();
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_GT(f.size(), qint64(pagina) * tamanho);
    ASSERT_TRUE(f.seek(qint64(pagina - 1) * tamanho + 100));
    f.write(QByteArray(64, '\x5a'));
}

// The first page of the table or index `nome`.
int raiz(const QString& nome) {
    return banco().scalar("SELECT rootpage FROM sqlite_master WHERE name = ?", {nome}).toInt();
}

// The live database damaged while the program runs, on its first page (the
// key no longer opens it: 3031), on a later one (3049), on a page of the
// text of its schema (the engine's "malformed database schema", 3049 as
// well, whichever code the engine gives it) or on a page of a table's rows
// or of an index (the file opens, and the engine stops a check of every
// page with a plain error of its own instead of naming the page): backup keeps a copy of it as it is and says it is damaged;
// compaction refuses, naming the damage; restore of that damaged copy names
// the damage (or, for a first page, that the key does not open it); and
// restore of a good backup works, with no lock to take on a file no program
// can open.
TEST_F(ArquivoBancoTest, ComOBancoDanificadoARestauracaoFunciona) {
    QTemporaryDir copias;
    const QString boa = copias.filePath("KVO_04032012.BAK");
    ASSERT_EQ(salvarCopiaBanco(boa), ResultadoCopiaSeguranca::Sucesso);
    inserir(2);
    const struct {
        const char* caso;
        std::function<void()> danificar;
        ResultadoRestauracao copiaDanificada;
    } casos[] = {
        {"the first page", [this] { danificarPagina(caminhoBanco(), 1); }, ResultadoRestauracao::NaoAbreComAChave},
        {"page 5", [this] { danificarPagina(caminhoBanco(), 5); }, ResultadoRestauracao::CopiaDanificada},
        {"a page of the schema", [this] { ASSERT_TRUE(test::danificarEsquema(caminhoBanco(), test::kChaveTeste)); },
         ResultadoRestauracao::CopiaDanificada},
        {"a page of the schema the engine reads on from",
         [this] { ASSERT_TRUE(test::danificarEsquema(caminhoBanco(), test::kChaveTeste, SQLITE_ERROR)); },
         ResultadoRestauracao::CopiaDanificada},
        {"a page of the rows of a table",
         [this] { danificarPagina(caminhoBanco(), raiz("MotivoCompensacao")); }, ResultadoRestauracao::CopiaDanificada},
        {"a page of an index",
         [this] { danificarPagina(caminhoBanco(), raiz("sqlite_autoindex_MotivoCompensacao_1")); },
         ResultadoRestauracao::CopiaDanificada},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        c.danificar();
        const QByteArray danificado = bytes(caminhoBanco());
        QString copia;
        QString causa;
        EXPECT_EQ(salvarCopiaBanco(copias.filePath("KVO_05032012.BAK"), &causa, &copia),
                  ResultadoCopiaSeguranca::BancoDanificado);
        EXPECT_TRUE(QFileInfo(copia).fileName().startsWith("KVO_05032012-danificado")) << copia.toStdString();
        EXPECT_EQ(bytes(copia), danificado) << "the copy is kept as the file is";

        causa.clear();
        EXPECT_EQ(compactarBanco(&causa), ResultadoCompactacao::Falhou);
        EXPECT_EQ(causa, "banco de dados danificado: restaure uma cópia de segurança");
        EXPECT_EQ(bytes(caminhoBanco()), danificado);

        EXPECT_EQ(restaurarCopiaBanco(copia), c.copiaDanificada);
        EXPECT_EQ(bytes(caminhoBanco()), danificado);

        causa.clear();
        EXPECT_EQ(restaurarCopiaBanco(boa, &causa), ResultadoRestauracao::Sucesso) << causa.toStdString();
        ASSERT_TRUE(GdbBancoDados);
        EXPECT_EQ(banco().scalar("PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(linhas(), 1);
        EXPECT_EQ(bytes(caminhoBanco()), bytes(boa));
        EXPECT_FALSE(nomes(pasta()).join(' ').contains(".KVO.MDB.KVO.")) << "no work file stays";
        inserir(2);
    }
}

struct stat estado(const QString& caminho) {
    struct stat st {};
    ::stat(QFile::encodeName(caminho).constData(), &st);
    return st;
}

// Restore and compaction put in place a file with the mode, group and owner
// of the file they replace: a database a group shares (664 in the data
// folder, or 660 through a link at KVO.MDB) stays shared. A backup is a new
// file of its owner's alone.
TEST_F(ArquivoBancoTest, RestauracaoECompactacaoGuardamModoEGrupo) {
    const bool root = ::geteuid() == 0;
    // Any group: root may give the file one it is not in.
    const gid_t grupo = root ? 4242 : ::getegid();
    QTemporaryDir fora;
    const QString compartilhado = fora.filePath("compartilhada/KVO.MDB");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(compartilhado).path()));
    QTemporaryDir copias;
    const QString copia = copias.filePath("KVO_05032012.BAK");
    ASSERT_EQ(salvarCopiaBanco(copia), ResultadoCopiaSeguranca::Sucesso);
    EXPECT_EQ(estado(copia).st_mode & 07777, 0600u);
    const struct {
        const char* caso;
        mode_t modo;
        bool link;
    } casos[] = {{"664 in the data folder", 0664, false}, {"660 through a link", 0660, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QString arquivo = caminhoBanco();
        if (c.link) {
            GdbBancoDados.reset();
            ASSERT_TRUE(QFile::rename(caminhoBanco(), compartilhado));
            ASSERT_TRUE(QFile::link(compartilhado, caminhoBanco()));
            GdbBancoDados = Database::open(caminhoBanco(), test::kChaveTeste);
            arquivo = compartilhado;
        }
        for (const char* ferramenta : {"restauração", "compactação"}) {
            SCOPED_TRACE(ferramenta);
            ASSERT_EQ(::chown(QFile::encodeName(arquivo).constData(), static_cast<uid_t>(-1), grupo), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(arquivo).constData(), c.modo), 0);
            if (QByteArray(ferramenta) == "restauração")
                ASSERT_EQ(restaurarCopiaBanco(copia), ResultadoRestauracao::Sucesso);
            else
                ASSERT_EQ(compactarBanco(), ResultadoCompactacao::Sucesso);
            const struct stat st = estado(arquivo);
            EXPECT_EQ(st.st_mode & 07777, c.modo);
            EXPECT_EQ(st.st_gid, grupo);
            EXPECT_EQ(st.st_uid, ::geteuid());
            if (c.link) EXPECT_TRUE(QFileInfo(caminhoBanco()).isSymLink()) << "the link stays";
        }
    }
}

// The disk of the database full: compaction and restore say "disco cheio"
// (as backup does), leave the database as it was and open, and leave no
// work file on the disk.
TEST_F(ArquivoBancoTest, DiscoCheioNaCompactacaoENaRestauracao) {
    QTemporaryDir copias;
    const QString copia = copias.filePath("KVO_05032012.BAK");
    ASSERT_EQ(salvarCopiaBanco(copia), ResultadoCopiaSeguranca::Sucesso);
    const QString lugar = pasta() + "/disco";
    test::DiscoPequeno disco(lugar, static_cast<int>(QFileInfo(caminhoBanco()).size() / 1024) + 64);
    if (!disco.pronto()) GTEST_SKIP() << "cannot mount a small disk";
    GdbBancoDados.reset();
    ASSERT_TRUE(QFile::rename(caminhoBanco(), lugar + "/KVO.MDB"));
    ASSERT_TRUE(QFile::link(lugar + "/KVO.MDB", caminhoBanco()));
    GdbBancoDados = Database::open(caminhoBanco(), test::kChaveTeste);
    ASSERT_TRUE(disco.encher());
    const QByteArray antes = bytes(lugar + "/KVO.MDB");
    const QStringList discoAntes = nomes(lugar);
    const QString kDiscoCheio = QStringLiteral("disco cheio: libere espaço no disco e tente novamente");

    QString causa;
    EXPECT_EQ(compactarBanco(&causa), ResultadoCompactacao::Falhou);
    EXPECT_EQ(causa, kDiscoCheio);
    causa.clear();
    EXPECT_EQ(restaurarCopiaBanco(copia, &causa), ResultadoRestauracao::Falhou);
    EXPECT_EQ(causa, kDiscoCheio);
    msgs.expect(QStringLiteral("Não foi possível Compactar/Reparar a base de dados: ") + kDiscoCheio +
                QStringLiteral(". O banco de dados não foi alterado."));
    CompactarRepararBancoDados();
    msgs.verify();

    ASSERT_TRUE(GdbBancoDados);
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(bytes(lugar + "/KVO.MDB"), antes);
    EXPECT_EQ(nomes(lugar), discoAntes);
    GdbBancoDados.reset();

    // A journal beside the database, on a disk with room for the pair but
    // (and for the restore's copy of the backup), not for the copy that
    // examines the pair: nothing is rolled in, each tool
    // says why, and no box says that the database was not changed where it
    // was.
    QByteArray noMeio;
    const QByteArray diario =
        test::diarioDeGravacaoInterrompida(copia, test::kChaveTeste, "DELETE FROM Contribuinte", &noMeio);
    ASSERT_FALSE(diario.isEmpty());
    const QString lugarDiario = pasta() + "/disco-diario";
    test::DiscoPequeno discoDiario(
        lugarDiario, static_cast<int>((noMeio.size() + diario.size() + QFileInfo(copia).size()) / 1024) + 32);
    ASSERT_TRUE(discoDiario.pronto());
    {
        QFile f(lugarDiario + "/KVO.MDB");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(noMeio) == noMeio.size());
        QFile j(lugarDiario + "/KVO.MDB-journal");
        ASSERT_TRUE(j.open(QIODevice::WriteOnly) && j.write(diario) == diario.size());
    }
    ASSERT_TRUE(QFile::remove(caminhoBanco()));
    ASSERT_TRUE(QFile::link(lugarDiario + "/KVO.MDB", caminhoBanco()));
    const QString kNaoConferido = QStringLiteral("o arquivo KVO.MDB-journal, que uma gravação interrompida deixou ao "
                                                 "lado do banco de dados, não foi aplicado a ele, porque não pôde ser "
                                                 "conferido antes numa cópia; ") +
                                  kDiscoCheio;
    causa.clear();
    EXPECT_EQ(compactarBanco(&causa), ResultadoCompactacao::Falhou);
    EXPECT_EQ(causa, kNaoConferido);
    causa.clear();
    EXPECT_EQ(restaurarCopiaBanco(copia, &causa), ResultadoRestauracao::Falhou);
    EXPECT_EQ(causa, kNaoConferido);
    EXPECT_EQ(conferirBancoParaCopia(&causa), EstadoBancoCopia::Falhou);
    EXPECT_EQ(causa, kNaoConferido);
    // The backup's box gives its cause in parentheses: none nest in them.
    EXPECT_FALSE(causa.contains(QLatin1Char('('))) << causa.toStdString();
    msgs.expect(QStringLiteral("Não foi possível Compactar/Reparar a base de dados: ") + kNaoConferido +
                QStringLiteral(". O banco de dados não foi alterado."));
    CompactarRepararBancoDados();
    msgs.verify();
    EXPECT_EQ(bytes(lugarDiario + "/KVO.MDB"), noMeio);
    EXPECT_EQ(bytes(lugarDiario + "/KVO.MDB-journal"), diario);
    EXPECT_EQ(nomes(lugarDiario), QStringList({"KVO.MDB", "KVO.MDB-journal"}));
    GdbBancoDados.reset();
}

}  // namespace

#include "platform/Clock.h"
#include "platform/Services.h"

namespace {

// Every page of the database is read before a backup is written: a page
// deep in the file that does not read (no table the opening reads holds it)
// makes the backup a damaged one, both for the check the window makes
// before it asks and for the backup itself.
TEST_F(ArquivoBancoTest, UmaPaginaDanificadaNoFimDoArquivoNaoSaiComoSucesso) {
    // The file holds a table of the test's own.
    test::EsquemaDoTesteAceito esquemaDoTeste;
    danificarUltimaPagina();
    QTemporaryDir copias;
    EXPECT_EQ(conferirBancoParaCopia(), EstadoBancoCopia::Danificado);
    QString gravada;
    EXPECT_EQ(salvarCopiaBanco(copias.filePath("KVO_05032012.BAK"), nullptr, &gravada),
              ResultadoCopiaSeguranca::BancoDanificado);
    EXPECT_EQ(gravada, copias.filePath("KVO_05032012-danificado.BAK"));
    EXPECT_EQ(bytes(gravada), bytes(caminhoBanco()));
    ASSERT_TRUE(GdbBancoDados);
    EXPECT_EQ(linhas(), 1);
}

// A copy of a damaged database never takes the name of a backup nor
// replaces any file: it goes to the first free name that says it is
// damaged, whatever holds the names before it (an earlier backup, an
// earlier damaged copy, a folder, a link to nothing), and each of them stays
// as it was. A sound database still replaces the day's backup.
TEST_F(ArquivoBancoTest, ACopiaDeUmBancoDanificadoNaoSubstituiNada) {
    // The file holds a table of the test's own.
    test::EsquemaDoTesteAceito esquemaDoTeste;
    QTemporaryDir copias;
    const QString destino = copias.filePath("KVO_05032012.BAK");
    ASSERT_EQ(salvarCopiaBanco(destino), ResultadoCopiaSeguranca::Sucesso);
    const QByteArray boa = bytes(destino);
    danificarUltimaPagina();
    const QByteArray danificado = bytes(caminhoBanco());
    const struct {
        const char* caso;
        std::function<void(const QString&)> ocupar;  // what stands at the damaged name before
        QString esperado;
    } casos[] = {
        {"the day's backup only", [](const QString&) {}, "KVO_05032012-danificado.BAK"},
        {"an earlier damaged copy",
         [](const QString& n) {
             QFile f(n);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("anterior");
         },
         "KVO_05032012-danificado-2.BAK"},
        {"a folder", [](const QString& n) { ASSERT_TRUE(QDir().mkpath(n)); }, "KVO_05032012-danificado-2.BAK"},
        {"a link to nothing", [](const QString& n) { ASSERT_TRUE(QFile::link(n + ".nada", n)); },
         "KVO_05032012-danificado-2.BAK"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QTemporaryDir pastaCaso;
        const QString dia = pastaCaso.filePath("KVO_05032012.BAK");
        ASSERT_TRUE(QFile::copy(destino, dia));
        const QString primeiro = pastaCaso.filePath("KVO_05032012-danificado.BAK");
        c.ocupar(primeiro);
        const QStringList antes = nomes(pastaCaso.path());
        const QByteArray primeiroAntes = bytes(primeiro);
        QString gravada;
        QString causa;
        EXPECT_EQ(salvarCopiaBanco(dia, &causa, &gravada), ResultadoCopiaSeguranca::BancoDanificado)
            << causa.toStdString();
        EXPECT_EQ(gravada, pastaCaso.filePath(c.esperado));
        EXPECT_EQ(bytes(gravada), danificado);
        EXPECT_EQ(bytes(dia), boa) << "the day's backup stays";
        if (gravada != primeiro) EXPECT_EQ(bytes(primeiro), primeiroAntes) << "what held the name stays";
        QStringList depois = antes + QStringList{c.esperado};
        depois.removeDuplicates();
        depois.sort();
        EXPECT_EQ(nomes(pastaCaso.path()), depois) << "no work file, nothing else";
    }
}

// While restore and compaction put their file in place of the database, the
// write lock they took before reading it is still theirs: another program
// that begins to write then is refused, so no commit of its falls between
// the read and the replacement, to be lost with the replaced file.
TEST_F(ArquivoBancoTest, AsFerramentasSeguramATravaAteSubstituirOArquivo) {
    QTemporaryDir copias;
    const QString copia = copias.filePath("KVO_05032012.BAK");
    ASSERT_EQ(salvarCopiaBanco(copia), ResultadoCopiaSeguranca::Sucesso);
    const struct {
        const char* caso;
        std::function<bool()> ferramenta;
    } casos[] = {
        {"restore", [&] { return restaurarCopiaBanco(copia) == ResultadoRestauracao::Sucesso; }},
        {"compaction", [] { return compactarBanco() == ResultadoCompactacao::Sucesso; }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        int chamadas = 0;
        bool recusado = false;
        definirAntesDeSubstituir([&] {
            ++chamadas;
            auto outro = Database::open(caminhoBanco(), Settings::chaveBanco());
            outro->execute("PRAGMA busy_timeout = 50");
            try {
                outro->execute("BEGIN IMMEDIATE");
                outro->execute("ROLLBACK");
            } catch (const DbError& e) {
                recusado = e.number() == erro::Bloqueado;
            }
        });
        const bool feita = c.ferramenta();
        definirAntesDeSubstituir({});
        EXPECT_TRUE(feita);
        EXPECT_EQ(chamadas, 1);
        EXPECT_TRUE(recusado) << "another program could write while the file was being replaced";
        ASSERT_TRUE(GdbBancoDados);
        EXPECT_EQ(linhas(), 1);
    }
}

// Where the folder has no database, a restored file that does not open once
// in place (here the settings' key changed in between) does not stay under
// the database's name: the folder is left without a database, as the
// refusal says, and with no work file.
TEST_F(ArquivoBancoTest, UmaRestauracaoSemBancoQueNaoAbreNaoDeixaOArquivo) {
    QTemporaryDir copias;
    const QString copia = copias.filePath("KVO_05032012.BAK");
    ASSERT_EQ(salvarCopiaBanco(copia), ResultadoCopiaSeguranca::Sucesso);
    GdbBancoDados.reset();
    ASSERT_TRUE(QFile::remove(caminhoBanco()));
    const QStringList antes = nomes(pasta());
    definirAntesDeSubstituir([] { Settings::gravar("BancoDados/Chave", QStringLiteral("ffffffffffffffffffff")); });
    QString causa;
    EXPECT_EQ(restaurarCopiaBanco(copia, &causa), ResultadoRestauracao::Falhou);
    definirAntesDeSubstituir({});
    EXPECT_FALSE(causa.isEmpty());
    EXPECT_FALSE(GdbBancoDados);
    EXPECT_EQ(nomes(pasta()), antes);
}

// The live file is kept by a second name of itself while the restored one
// is put in place: a disk with room for one copy of the database beside it
// (not two) takes the restore.
TEST_F(ArquivoBancoTest, ARestauracaoCabeNumDiscoComEspacoParaUmaCopia) {
    // The file holds a table of the test's own.
    test::EsquemaDoTesteAceito esquemaDoTeste;
    banco().execute("CREATE TABLE Enchimento (x BLOB)");
    banco().execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
                    "INSERT INTO Enchimento SELECT randomblob(1000) FROM n");
    QTemporaryDir copias;
    const QString copia = copias.filePath("KVO_05032012.BAK");
    ASSERT_EQ(salvarCopiaBanco(copia), ResultadoCopiaSeguranca::Sucesso);
    inserir(2);
    const qint64 tamanho = QFileInfo(caminhoBanco()).size();
    const QString lugar = pasta() + "/disco";
    // The database and 1.3 times its size free.
    test::DiscoPequeno disco(lugar, static_cast<int>(tamanho * 23 / 10 / 1024) + 64);
    if (!disco.pronto()) GTEST_SKIP() << "cannot mount a small disk";
    GdbBancoDados.reset();
    ASSERT_TRUE(QFile::copy(caminhoBanco(), lugar + "/KVO.MDB"));
    ASSERT_TRUE(QFile::remove(caminhoBanco()));
    ASSERT_TRUE(QFile::link(lugar + "/KVO.MDB", caminhoBanco()));
    GdbBancoDados = Database::open(caminhoBanco(), test::kChaveTeste);
    ASSERT_LT(QStorageInfo(lugar).bytesAvailable(), 2 * tamanho) << "the disk has room for two copies";
    ASSERT_GT(QStorageInfo(lugar).bytesAvailable(), tamanho + 32 * 1024);
    const QStringList discoAntes = nomes(lugar);

    QString causa;
    EXPECT_EQ(restaurarCopiaBanco(copia, &causa), ResultadoRestauracao::Sucesso) << causa.toStdString();
    ASSERT_TRUE(GdbBancoDados);
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(bytes(lugar + "/KVO.MDB"), bytes(copia));
    EXPECT_EQ(nomes(lugar), discoAntes) << "no work file is left";
    GdbBancoDados.reset();
}

// A damaged live database that a restore replaces is not removed: it stays
// beside the database under a name that says so, the next free one (or the
// one such a name a killed restore already gave that very file), with
// the bytes it had (damaged on the first page, which the key no longer
// opens, or on a page deep in the file, which opens).
TEST_F(ArquivoBancoTest, ARestauracaoGuardaOBancoDanificadoQueSubstitui) {
    FixedClock relogio{QDateTime(QDate(2026, 12, 15), QTime(9, 0))};
    Servicos::definirRelogio(&relogio);
    QTemporaryDir copias;
    const QString boa = copias.filePath("KVO_14122026.BAK");
    ASSERT_EQ(salvarCopiaBanco(boa), ResultadoCopiaSeguranca::Sucesso);
    const struct {
        const char* caso;
        std::function<void()> danificar;
        QString guardado;
        bool semSegundoNome = false;  // a file system without hard links (FAT)
    } casos[] = {
        {"a page deep in the file", [this] { danificarUltimaPagina(); }, "KVO_15122026-danificado.MDB"},
        {"the first page", [this] { danificarPagina(caminhoBanco(), 1); }, "KVO_15122026-danificado-2.MDB"},
        {"a page of the schema", [this] { ASSERT_TRUE(test::danificarEsquema(caminhoBanco(), test::kChaveTeste)); },
         "KVO_15122026-danificado-3.MDB"},
        // A restore killed once it gave the file that name (named by the
        // next start) left it there: it keeps that one name, no second one.
        {"a page deep in the file, already kept by a restore killed the day before",
         [this] {
             danificarUltimaPagina();
             ASSERT_EQ(::link(QFile::encodeName(caminhoBanco()).constData(),
                              QFile::encodeName(QDir(pasta()).filePath("KVO_14122026-danificado.MDB")).constData()),
                       0);
         },
         "KVO_14122026-danificado.MDB"},
        {"a page deep in the file, without second names", [this] { danificarUltimaPagina(); },
         "KVO_15122026-danificado-4.MDB", true},
        {"the first page, without second names", [this] { danificarPagina(caminhoBanco(), 1); },
         "KVO_15122026-danificado-5.MDB", true},
    };
    QSet<QString> guardados;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        c.danificar();
        const QByteArray danificado = bytes(caminhoBanco());
        // Without second names the damaged file is copied: the copy is whole
        // under a work name before the name that says it is damaged exists,
        // so a run killed while it copies leaves no part of it there.
        int copias = 0;
        definirSemSegundoNome(c.semSegundoNome);
        definirAntesDeNomearGuardado([&](const QString& trabalho, const QString& nome) {
            ++copias;
            EXPECT_EQ(nome, QDir(pasta()).filePath(c.guardado));
            EXPECT_FALSE(QFileInfo::exists(nome));
            EXPECT_TRUE(QFileInfo(trabalho).fileName().startsWith(".KVO.MDB.KVO.")) << trabalho.toStdString();
            EXPECT_EQ(bytes(trabalho), danificado);
        });
        QString guardado;
        QString causa;
        const ResultadoRestauracao r = restaurarCopiaBanco(boa, &causa, &guardado);
        definirSemSegundoNome(false);
        definirAntesDeNomearGuardado({});
        EXPECT_EQ(copias, c.semSegundoNome ? 1 : 0);
        EXPECT_EQ(r, ResultadoRestauracao::Sucesso) << causa.toStdString();
        EXPECT_EQ(guardado, QDir(pasta()).filePath(c.guardado));
        EXPECT_EQ(bytes(guardado), danificado);
        guardados.insert(c.guardado);
        EXPECT_EQ(nomes(pasta()).filter(QRegularExpression("^KVO_[0-9]{8}-danificado.*MDB$")).size(),
                  guardados.size())
            << "each kept under one name";
        ASSERT_TRUE(GdbBancoDados);
        EXPECT_EQ(banco().scalar("PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(bytes(caminhoBanco()), bytes(boa));
        EXPECT_FALSE(nomes(pasta()).join(' ').contains(".KVO.MDB.KVO.")) << "no work file stays";
    }
    // A sound database replaced by a restore is not kept.
    const QStringList antes = nomes(pasta());
    EXPECT_EQ(restaurarCopiaBanco(boa), ResultadoRestauracao::Sucesso);
    EXPECT_EQ(nomes(pasta()), antes);
    Servicos::definirRelogio(nullptr);
}

// A restore killed (kill -9) while it keeps a damaged database on a file
// system without second names, once the copy is whole under its work name
// and before it takes its name: no file stands under the name that says it
// is damaged, the damaged database is still the database, and the next
// restore removes the work file, keeps the damaged file whole and restores.
TEST_F(ArquivoBancoTest, UmaRestauracaoMortaAoGuardarOBancoDanificadoNaoDeixaCopiaPelaMetade) {
    FixedClock relogio{QDateTime(QDate(2026, 12, 15), QTime(9, 0))};
    Servicos::definirRelogio(&relogio);
    QTemporaryDir copias;
    const QString boa = copias.filePath("KVO_14122026.BAK");
    ASSERT_EQ(salvarCopiaBanco(boa), ResultadoCopiaSeguranca::Sucesso);
    danificarUltimaPagina();
    const QByteArray danificado = bytes(caminhoBanco());
    const QString guardado = QDir(pasta()).filePath("KVO_15122026-danificado.MDB");
    int canal[2];
    ASSERT_EQ(::pipe(canal), 0);
    const pid_t filho = ::fork();
    if (filho == 0) {
        ::close(canal[0]);
        definirSemSegundoNome(true);
        definirAntesDeNomearGuardado([&](const QString&, const QString&) {
            const char c = 1;
            if (::write(canal[1], &c, 1) == 1)
                for (;;) ::pause();
            ::_exit(3);
        });
        restaurarCopiaBanco(boa);
        ::_exit(0);
    }
    ::close(canal[1]);
    ASSERT_GT(filho, 0);
    const bool parado = filhoParouNoMomento(canal[0]);
    EXPECT_TRUE(parado) << "the restore did not reach the moment";
    if (parado) EXPECT_TRUE(nomes(pasta()).join(' ').contains(".anterior")) << "the copy under its work name";
    ::kill(filho, SIGKILL);
    int estado = 0;
    ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
    EXPECT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << "the restoring child ended with " << estado;

    EXPECT_FALSE(QFileInfo::exists(guardado));
    EXPECT_EQ(bytes(caminhoBanco()), danificado);
    QString kept;
    QString causa;
    definirSemSegundoNome(true);
    EXPECT_EQ(restaurarCopiaBanco(boa, &causa, &kept), ResultadoRestauracao::Sucesso) << causa.toStdString();
    definirSemSegundoNome(false);
    EXPECT_EQ(kept, guardado);
    EXPECT_EQ(bytes(guardado), danificado);
    EXPECT_EQ(bytes(caminhoBanco()), bytes(boa));
    EXPECT_FALSE(nomes(pasta()).join(' ').contains(".KVO.MDB.KVO.")) << "no work file stays";
    Servicos::definirRelogio(nullptr);
}

// The engine rolls a journal (or log) it finds at a database's name into
// whatever file stands there. One that belongs to no open database (a
// writer killed in a large transaction left it and the database was then
// deleted, or the file beside it is damaged past what the engine opens)
// never reaches the file a restore puts there: each is kept beside it under
// a name that says what it is, byte for byte, the next free one when that
// is taken, and the restored file is the backup as it was. The database's
// own journal (a writer killed on the live database) is rolled into it by
// the engine before the compaction reads it, and never separated from it;
// a compaction refused for a damaged file leaves the journal with it, and
// neither tool rolls a journal into a file that stays damaged with it. A
// restore that fails after it kept a journal aside puts it back, or names
// the one that could not go back.
TEST_F(ArquivoBancoTest, UmDiarioDeNenhumBancoNuncaChegaAoArquivoQueTomaONome) {
    test::RelogioDoTeste relogio{QDateTime(QDate(2026, 12, 15), QTime(9, 0))};
    QTemporaryDir copias;
    const QString boa = copias.filePath("KVO_14122026.BAK");
    ASSERT_EQ(salvarCopiaBanco(boa), ResultadoCopiaSeguranca::Sucesso);
    inserir(2);
    const QByteArray vivo = bytes(caminhoBanco());
    // A writer killed in a large transaction on the live database (one that
    // deleted its taxpayers, too) leaves the file with pages of the
    // transaction in it, and the journal with the pages it changed.
    QByteArray noMeio;
    const QByteArray diario =
        test::diarioDeGravacaoInterrompida(caminhoBanco(), test::kChaveTeste, "DELETE FROM Contribuinte", &noMeio);
    ASSERT_FALSE(diario.isEmpty());
    // A writer in the engine's other journal mode, on a copy of the live
    // database, killed with rows of its own still in its log.
    QByteArray wal;
    QByteArray shm;
    {
        const QString outro = copias.filePath("outro.MDB");
        ASSERT_TRUE(QFile::copy(caminhoBanco(), outro));
        auto db = Database::open(outro, test::kChaveTeste);
        ASSERT_EQ(db->scalar("PRAGMA journal_mode = WAL").toString(), "wal");
        db->execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                    "nuINMFilial, dsRazaoSocial) VALUES (3, 1, 0, 3, 1, 'Do log')");
        wal = bytes(outro + "-wal");
        shm = bytes(outro + "-shm");
    }
    ASSERT_FALSE(wal.isEmpty());
    const QString nome = caminhoBanco();
    const auto escreverEm = [](const QString& caminho, const QByteArray& conteudo) {
        QFile f(caminho);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(conteudo) == conteudo.size();
    };
    const QString d = pasta() + "/";
    // The live database cut short, its last pages lost.
    const QByteArray metade = vivo.left(vivo.size() / 2);
    const struct {
        const char* caso;
        bool compactar;
        QByteArray banco;                     // at KVO.MDB, empty: none
        QMap<QString, QByteArray> aoLado;    // at KVO.MDB-journal ... ("-journal" ...)
        QMap<QString, QString> guardados;     // each of them kept as
        bool feita;
        QString danificado = {};              // where a restore keeps the damaged file
        std::function<void()> antes = {};     // right before the file takes the name
        bool devolvidos = true;               // on a failure, what was kept is back at its name
        QString causa = {};                   // on a failure, the start of its cause, where given
    } casos[] = {
        {"restore, the database deleted and its journal left", false, {}, {{"-journal", diario}},
         {{"-journal", d + "KVO_15122026-journal-orfao"}}, true},
        {"restore, the database deleted and its log left", false, {}, {{"-wal", wal}, {"-shm", shm}},
         {{"-wal", d + "KVO_15122026-wal-orfao"}, {"-shm", d + "KVO_15122026-shm-orfao"}}, true},
        {"restore, a database of one byte beside a journal", false, "x", {{"-journal", diario}},
         {{"-journal", d + "KVO_15122026-journal-orfao-2"}}, true, d + "KVO_15122026-danificado.MDB"},
        {"compaction, the database's own journal", true, noMeio, {{"-journal", diario}}, {}, true},
        {"compaction, a database of one byte beside a journal", true, "x", {{"-journal", diario}}, {}, false},
        // A file the engine opens, damaged even once its own journal is
        // rolled in: the file is kept as it is, the journal beside it not
        // rolled in, and both are kept; the compaction leaves both as they
        // are.
        {"restore, a damaged database the engine opens beside its own journal", false, metade, {{"-journal", diario}},
         {{"-journal", d + "KVO_15122026-journal-orfao-3"}}, true, d + "KVO_15122026-danificado-2.MDB"},
        {"compaction, a damaged database the engine opens beside its own journal", true, metade,
         {{"-journal", diario}}, {}, false},
        // A restore that fails once the journal was kept aside puts it back.
        {"restore whose file cannot take the name, the database deleted and its journal left", false, {},
         {{"-journal", diario}}, {}, false, {}, [&] { ASSERT_TRUE(QDir().mkpath(nome + "/dentro")); }},
        {"restore whose file does not open in place, the database deleted and its journal left", false, {},
         {{"-journal", diario}}, {}, false, {},
         [] { Settings::gravar("BancoDados/Chave", QStringLiteral("ffffffffffffffffffff")); }, true,
         "a cópia restaurada, conferida antes, não abriu no lugar do banco de dados com a chave do KVO.ini: o "
         "KVO.ini ou o arquivo foram alterados durante a restauração"},
        // One that cannot go back (its name taken meanwhile) is named.
        {"restore whose file cannot take the name, and the journal's name taken meanwhile", false, {},
         {{"-journal", diario}}, {{"-journal", d + "KVO_15122026-journal-orfao-4"}}, false, {},
         [&] {
             ASSERT_TRUE(QDir().mkpath(nome + "/dentro"));
             ASSERT_TRUE(escreverEm(nome + "-journal", "outro"));
         },
         false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        GdbBancoDados.reset();
        if (QFileInfo(nome).isDir()) ASSERT_TRUE(QDir(nome).removeRecursively());
        Settings::gravar("BancoDados/Chave", QString::fromLatin1(test::kChaveTeste));
        ASSERT_TRUE(c.banco.isEmpty() ? QFile::remove(nome) || !QFileInfo::exists(nome) : escreverEm(nome, c.banco));
        for (auto it = c.aoLado.cbegin(); it != c.aoLado.cend(); ++it) ASSERT_TRUE(escreverEm(nome + it.key(), it.value()));
        QList<DiarioGuardado> diarios;
        QString causa;
        QString danificado;
        bool feita = false;
        definirAntesDeSubstituir(c.antes);
        if (c.compactar) {
            feita = compactarBanco(&causa, &diarios) == ResultadoCompactacao::Sucesso;
        } else {
            feita = restaurarCopiaBanco(boa, &causa, &danificado, &diarios) == ResultadoRestauracao::Sucesso;
        }
        definirAntesDeSubstituir({});
        EXPECT_EQ(feita, c.feita) << causa.toStdString();
        if (!c.causa.isEmpty()) EXPECT_TRUE(causa.startsWith(c.causa)) << causa.toStdString();
        QMap<QString, QString> guardados;
        for (const DiarioGuardado& g : diarios) guardados.insert(g.original.mid(nome.size()), g.guardado);
        EXPECT_EQ(guardados, c.guardados);
        for (auto it = c.guardados.cbegin(); it != c.guardados.cend(); ++it)
            EXPECT_EQ(bytes(it.value()), c.aoLado.value(it.key())) << "kept as it was: " << it.value().toStdString();
        EXPECT_EQ(danificado, c.danificado);
        if (!c.danificado.isEmpty()) EXPECT_EQ(bytes(c.danificado), c.banco);
        if (!c.feita) {
            EXPECT_EQ(bytes(nome), c.banco);
            for (auto it = c.aoLado.cbegin(); it != c.aoLado.cend() && c.devolvidos; ++it)
                EXPECT_EQ(bytes(nome + it.key()), it.value()) << "the journal stays with its file";
            continue;
        }
        for (const QString& companheiro : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(QFileInfo::exists(nome + companheiro)) << companheiro.toStdString();
        ASSERT_TRUE(GdbBancoDados);
        EXPECT_EQ(banco().scalar("PRAGMA integrity_check").toString(), "ok");
        if (c.compactar) {
            EXPECT_EQ(linhas(), 2) << "the killed writer's transaction rolled back";
        } else {
            EXPECT_EQ(linhas(), 1) << "the backup's rows, no other";
            EXPECT_EQ(bytes(nome), bytes(boa));
        }
        EXPECT_FALSE(nomes(pasta()).join(' ').contains(".KVO.MDB.KVO.")) << "no work file stays";
    }
    GdbBancoDados.reset();
    Settings::gravar("BancoDados/Chave", QString::fromLatin1(test::kChaveTeste));
    if (QFileInfo(nome).isDir()) ASSERT_TRUE(QDir(nome).removeRecursively());
    for (const QString& companheiro : {"-journal", "-wal", "-shm"}) QFile::remove(nome + companheiro);
    ASSERT_TRUE(escreverEm(nome, vivo));
    GdbBancoDados = Database::open(nome, test::kChaveTeste);
}

}  // namespace

namespace {

// A damaged database backed up to a full disk: the damage is told with the
// failure, nothing is left there under any name, and the day's backup stays.
TEST_F(ArquivoBancoTest, ACopiaDeUmBancoDanificadoNumDiscoCheioNaoDeixaNada) {
    // The file holds a table of the test's own.
    test::EsquemaDoTesteAceito esquemaDoTeste;
    danificarUltimaPagina();
    const QString lugar = pasta() + "/disco";
    test::DiscoPequeno disco(lugar, 256);
    if (!disco.pronto()) GTEST_SKIP() << "cannot mount a small disk";
    const QString dia = lugar + "/KVO_05032012.BAK";
    {
        QFile f(dia);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a copia do dia");
    }
    ASSERT_TRUE(disco.encher());
    const QStringList antes = nomes(lugar);
    QString causa;
    QString gravada;
    EXPECT_EQ(salvarCopiaBanco(dia, &causa, &gravada), ResultadoCopiaSeguranca::BancoDanificadoSemCopia);
    EXPECT_EQ(causa, "disco cheio: libere espaço no disco e tente novamente");
    EXPECT_TRUE(gravada.isEmpty());
    EXPECT_EQ(nomes(lugar), antes);
    EXPECT_EQ(bytes(dia), QByteArray("a copia do dia"));
    ASSERT_TRUE(GdbBancoDados);
    EXPECT_EQ(linhas(), 1);
}

}  // namespace

namespace {

// What a run keeps aside carries a mark until its box names it: a run killed
// in between (here a child process that ends without a word) leaves the
// mark, and the next start finds the file to name, once. A mark that a run
// killed before it moved its file left names nothing: a file a later run
// keeps under that name, and names in its own box, is not named again.
TEST_F(ArquivoBancoTest, OQueUmaExecucaoMortaGuardouFicaMarcadoParaOProximoInicio) {
    test::RelogioDoTeste relogio{QDateTime(QDate(2026, 12, 15), QTime(9, 0))};
    QTemporaryDir copias;
    const QString boa = copias.filePath("KVO_14122026.BAK");
    ASSERT_EQ(salvarCopiaBanco(boa), ResultadoCopiaSeguranca::Sucesso);
    const QString nome = caminhoBanco();
    const QString d = pasta() + "/";
    const QString fim = QString::number(test::idProcessoEncerrado());
    const auto escreverEm = [](const QString& caminho, const QByteArray& conteudo) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(conteudo) == conteudo.size());
    };
    const auto guardarDiario = [&] {
        QList<DiarioGuardado> guardados;
        EXPECT_TRUE(guardarDiariosOrfaos(nome, companheirosBanco(), guardados));
        return guardados;
    };
    const struct {
        const char* caso;
        std::function<void()> preparar;
        std::function<void()> morto;   // run by a child killed at its end
        std::function<void()> inteiro;  // run here, its box shown
        QMap<QString, QString> aNomear;  // what the next start names: kept from, kept as
        QString semNome = {};            // a name that is gone after the next start
    } casos[] = {
        {"a journal kept aside by a run killed before its box",
         [&] { escreverEm(nome + "-journal", "diario"); }, [&] { guardarDiario(); }, {},
         {{nome + "-journal", d + "KVO_15122026-journal-orfao"}}},
        // Killed before the restored file took the database's name, the
        // damaged file is still the database: the name that would keep it is
        // a second name of the database, which the start removes unnamed.
        {"a damaged database given its name by a restore killed before the restored file took its name",
         [&] { danificarUltimaPagina(); },
         [&] {
             definirAntesDeSubstituir([] { ::_exit(0); });
             restaurarCopiaBanco(boa);
         },
         {}, {}, d + "KVO_15122026-danificado.MDB"},
        // The database is still the damaged one.
        {"a damaged database kept by a restore killed once the restored file took its name", [] {},
         [&] { restaurarCopiaBanco(boa); }, {},
         {{nome, d + "KVO_15122026-danificado.MDB"}}},
        {"a mark of a run killed before it moved its file, the name then taken and named",
         [&] {
             escreverEm(d + ".KVO_15122026-journal-orfao-2.KVO." + fim + ".1.naoinformado", {});
             escreverEm(nome + "-journal", "diario");
         },
         {}, [&] { diariosInformados(guardarDiario()); }, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        c.preparar();
        if (c.morto) {
            const pid_t filho = ::fork();
            if (filho == 0) {
                c.morto();
                ::_exit(0);
            }
            ASSERT_GT(filho, 0);
            int estado = 0;
            ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
        }
        if (c.inteiro) c.inteiro();
        const QList<DiarioGuardado> achados = diariosNaoInformados(nome);
        QMap<QString, QString> aNomear;
        for (const DiarioGuardado& g : achados) aNomear.insert(g.original, g.guardado);
        EXPECT_EQ(aNomear, c.aNomear);
        diariosInformados(achados);
        EXPECT_TRUE(diariosNaoInformados(nome).isEmpty()) << "named once";
        EXPECT_TRUE(QDir(pasta()).entryList({"*.naoinformado"}, QDir::Files | QDir::Hidden).isEmpty());
        for (auto it = c.aNomear.cbegin(); it != c.aNomear.cend(); ++it)
            EXPECT_TRUE(QFileInfo::exists(it.value())) << "kept: " << it.value().toStdString();
        if (!c.semNome.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(c.semNome)) << "no second name of the database stays";
            EXPECT_TRUE(QFileInfo::exists(nome)) << "the database stays";
        }
    }
    GdbBancoDados.reset();
    ASSERT_TRUE(QFile::remove(nome));
    ASSERT_TRUE(QFile::copy(boa, nome));
    GdbBancoDados = Database::open(nome, test::kChaveTeste);
    EXPECT_EQ(linhas(), 1);
}

}  // namespace

namespace {

// The sentence of the boxes that meet the user with the engine's files at
// the name of a database missing or damaged: each named in its number, a
// log's index alone named for what it is (it is rolled into no file), and
// "not applied" said only where the file was examined with them.
TEST_F(ArquivoBancoTest, OsArquivosAoLadoDoBancoSaoDescritosComoSao) {
    const QString nome = QDir(pasta()).filePath("FALTA.MDB");
    const struct {
        const char* caso;
        QStringList aoLado;
        bool semBanco;
        bool examinado;
        QString texto;
    } casos[] = {
        {"a journal and a log, missing", {"-journal", "-wal"}, true, true,
         "Ao lado do nome dele estão os arquivos FALTA.MDB-journal e FALTA.MDB-wal, que uma gravação interrompida "
         "deixou: eles seriam aplicados a qualquer arquivo que tomasse o nome FALTA.MDB, por isso só o banco de dados "
         "a que eles pertencem pode voltar à pasta ao lado deles; \"Restaurar Cópia de Segurança\" os guarda à parte, "
         "sem aplicar nem apagar. "},
        {"a journal and a log, damaged", {"-journal", "-wal"}, false, true,
         "Ao lado dele estão os arquivos FALTA.MDB-journal e FALTA.MDB-wal, que uma gravação interrompida deixou: não "
         "foram aplicados a ele, e a restauração os guarda à parte, sem apagar, junto com o arquivo danificado. "},
        {"a journal, damaged, not examined with it", {"-journal"}, false, false,
         "Ao lado dele está o arquivo FALTA.MDB-journal, que uma gravação interrompida deixou, e a restauração o "
         "guarda à parte, sem apagar, junto com o arquivo danificado. "},
        {"a log's index alone, missing", {"-shm"}, true, true,
         "Ao lado do nome dele está um arquivo que uma gravação interrompida deixou: o arquivo FALTA.MDB-shm é só o "
         "índice que o banco de dados mantém ao lado do seu registro de gravações (FALTA.MDB-wal, que não está na "
         "pasta): ele não é aplicado a nenhum arquivo; \"Restaurar Cópia de Segurança\" o guarda à parte, sem apagar. "},
        {"a log's index alone, damaged", {"-shm"}, false, true,
         "Ao lado dele está um arquivo que uma gravação interrompida deixou: o arquivo FALTA.MDB-shm é só o índice que "
         "o banco de dados mantém ao lado do seu registro de gravações (FALTA.MDB-wal, que não está na pasta): ele não "
         "é aplicado a nenhum arquivo; a restauração o guarda à parte, sem apagar, junto com o arquivo danificado. "},
        {"a log and its index, missing", {"-wal", "-shm"}, true, true,
         "Ao lado do nome dele está o arquivo FALTA.MDB-wal, que uma gravação interrompida deixou: ele seria aplicado "
         "a qualquer arquivo que tomasse o nome FALTA.MDB, por isso só o banco de dados a que ele pertence pode voltar "
         "à pasta ao lado dele; o arquivo FALTA.MDB-shm, também ao lado, é só o índice do FALTA.MDB-wal: ele não é "
         "aplicado a nenhum arquivo; \"Restaurar Cópia de Segurança\" os guarda à parte, sem aplicar nem apagar. "},
        {"nothing", {}, true, true, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        for (const QString& f : c.aoLado) {
            QFile arquivo(nome + f);
            ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(textoDiariosAoLado(nome, c.semBanco, c.examinado), c.texto);
        for (const QString& f : c.aoLado) ASSERT_TRUE(QFile::remove(nome + f));
    }
}

}  // namespace

namespace {

// Every row of `tabela`, read from the table itself (never through an index),
// in the order of its rows.
QStringList linhasDaTabela(Database& db, const QString& tabela) {
    QStringList linhas;
    db.forEachRow("SELECT * FROM " + tabela + " NOT INDEXED ORDER BY rowid", [&](const RowView& r) {
        QStringList valores;
        for (int c = 0; c < r.columnCount(); ++c) valores << r.value(c).toString();
        linhas << valores.join('|');
    });
    return linhas;
}

// A database whose index disagrees with its table (every page reads, every
// row is whole) is judged by one check at every door. The check before a
// backup and the backup call it damaged, its only fault in its indexes, and
// name what the check found; its copy takes no backup's name. The restore
// takes that copy: its indexes rebuilt in the restore's work copy, every row
// kept, the restored file sound. The compaction repairs the file itself the
// same way, and a backup of it succeeds and restores. Two rows with one key
// of a unique index, which the faulty index let in, no rebuild mends: that
// file is damaged beyond its indexes, named so, and the restore and the
// compaction refuse it and leave the database as it was.
TEST_F(ArquivoBancoTest, UmIndiceEmDesacordoComATabelaEJulgadoIgualEmTodaPortaEACompactacaoORepara) {
    // The file holds a table of the test's own.
    test::EsquemaDoTesteAceito esquemaDoTeste;
    const struct {
        const char* caso;
        QString tabela;
        QString indice;
        QString antes;    // what the table holds before the fault (the index knows it)
        QString mudanca;  // what the table gains or loses while the index is forgotten
        bool reparavel;
        QString achado;  // what the check names
    } casos[] = {
        {"taxpayers the index lacks", "Contribuinte", "IX_Contribuinte_Competencia",
         "CREATE INDEX IF NOT EXISTS IX_Contribuinte_Competencia ON Contribuinte (nuINMBase, nuINMFilial)",
         "INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial, "
         "dsRazaoSocial) VALUES (500, 1, 0, 500, 1, 'Depois'), (501, 1, 0, 501, 1, 'Depois')",
         true,
         "o índice IX_Contribuinte_Competencia não confere com os registros da tabela Contribuinte; todas as páginas "
         "do arquivo são lidas e nenhum registro falta"},
        {"a taxpayer gone that the index still holds", "Contribuinte", "IX_Contribuinte_Competencia",
         "CREATE INDEX IF NOT EXISTS IX_Contribuinte_Competencia ON Contribuinte (nuINMBase, nuINMFilial)",
         "DELETE FROM Contribuinte WHERE nuCNPJCPFBase = 1", true,
         "o índice IX_Contribuinte_Competencia não confere com os registros da tabela Contribuinte; todas as páginas "
         "do arquivo são lidas e nenhum registro falta"},
        {"a key repeated in a unique index", "Repetida", "IX_Repetida",
         "CREATE TABLE Repetida (nuChave INT NOT NULL, dsTexto VARCHAR(20)); "
         "CREATE UNIQUE INDEX IX_Repetida ON Repetida (dsTexto); "
         "INSERT INTO Repetida VALUES (1, 'um'), (2, 'dois')",
         "UPDATE Repetida SET dsTexto = 'um' WHERE nuChave = 2", false,
         "a tabela Repetida tem dois registros com a mesma chave do índice IX_Repetida, que não admite repetição; "
         "todas as páginas do arquivo são lidas, mas o índice, em desacordo com a tabela, deixou a repetição entrar"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ASSERT_NO_FATAL_FAILURE(voltarAoModelo());
        inserir(1);
        if (!c.antes.isEmpty()) banco().executeScript(c.antes);
        QTemporaryDir copias;
        const QString dia = copias.filePath("KVO_05032012.BAK");
        ASSERT_EQ(salvarCopiaBanco(dia), ResultadoCopiaSeguranca::Sucesso);
        const QByteArray boa = bytes(dia);

        GdbBancoDados.reset();
        ASSERT_TRUE(test::desacordarIndice(caminhoBanco(), test::kChaveTeste, c.indice, c.mudanca));
        GdbBancoDados = Database::open(caminhoBanco(), test::kChaveTeste);
        // The engine of 2016 checks pages and rows only; the later one also
        // counts each index's entries, and names the index.
        const QString rapido = banco().scalar("PRAGMA quick_check").toString();
        if (test::motorEncerraComConsultaNoEsquema())
            ASSERT_EQ(rapido, "ok") << "the fault a check of pages misses";
        else
            ASSERT_TRUE(rapido == "ok" || rapido.endsWith(" in index " + c.indice)) << rapido.toStdString();
        QString achado;
        EXPECT_EQ(conferirArquivoBanco(banco(), &achado),
                  c.reparavel ? EstadoArquivoBanco::IndicesDanificados : EstadoArquivoBanco::Danificado);
        EXPECT_EQ(achado, c.achado);
        const QStringList linhas = linhasDaTabela(banco(), c.tabela);

        bool soIndices = !c.reparavel;
        EXPECT_EQ(conferirBancoParaCopia(nullptr, &soIndices), EstadoBancoCopia::Danificado);
        EXPECT_EQ(soIndices, c.reparavel);
        QString gravada;
        soIndices = !c.reparavel;
        achado.clear();
        EXPECT_EQ(salvarCopiaBanco(dia, nullptr, &gravada, &soIndices, &achado),
                  ResultadoCopiaSeguranca::BancoDanificado);
        EXPECT_EQ(soIndices, c.reparavel);
        EXPECT_EQ(achado, c.achado);
        EXPECT_EQ(gravada, copias.filePath("KVO_05032012-danificado.BAK"));
        EXPECT_EQ(bytes(gravada), bytes(caminhoBanco()));
        EXPECT_EQ(bytes(dia), boa) << "the day's backup stays";

        const QByteArray comODano = bytes(caminhoBanco());
        QString causaRestauracao;
        QString guardado;
        bool reconstruida = !c.reparavel;
        EXPECT_EQ(restaurarCopiaBanco(gravada, &causaRestauracao, &guardado, nullptr, &reconstruida),
                  c.reparavel ? ResultadoRestauracao::Sucesso : ResultadoRestauracao::CopiaDanificada);
        EXPECT_EQ(reconstruida, c.reparavel);
        if (c.reparavel) {
            ASSERT_TRUE(GdbBancoDados);
            // The live file, with its fault, was kept aside as damaged.
            EXPECT_EQ(bytes(guardado), comODano);
            guardadoInformado(guardado);
            ASSERT_TRUE(QFile::remove(guardado));
            EXPECT_EQ(conferirArquivoBanco(banco()), EstadoArquivoBanco::Integro);
            EXPECT_EQ(linhasDaTabela(banco(), c.tabela), linhas) << "every row of the backup restored";
            // The file with the fault again, for the compaction.
            GdbBancoDados.reset();
            QFile f(caminhoBanco());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(comODano), comODano.size());
            f.close();
            GdbBancoDados = Database::open(caminhoBanco(), test::kChaveTeste);
        } else {
            EXPECT_EQ(causaRestauracao, c.achado);
        }
        EXPECT_EQ(bytes(caminhoBanco()), comODano);

        const QStringList pastaAntes = nomes(pasta());
        QString causa;
        EXPECT_EQ(compactarBanco(&causa), c.reparavel ? ResultadoCompactacao::Sucesso : ResultadoCompactacao::Falhou)
            << causa.toStdString();
        ASSERT_TRUE(GdbBancoDados);
        EXPECT_EQ(nomes(pasta()), pastaAntes) << "no work file left";
        if (!c.reparavel) {
            EXPECT_EQ(causa, "banco de dados danificado: restaure uma cópia de segurança");
            EXPECT_EQ(bytes(caminhoBanco()), comODano);
            continue;
        }
        EXPECT_EQ(conferirArquivoBanco(banco()), EstadoArquivoBanco::Integro);
        EXPECT_EQ(linhasDaTabela(banco(), c.tabela), linhas) << "every row kept";
        const QString reparada = copias.filePath("KVO_06032012.BAK");
        ASSERT_EQ(salvarCopiaBanco(reparada), ResultadoCopiaSeguranca::Sucesso);
        EXPECT_EQ(restaurarCopiaBanco(reparada), ResultadoRestauracao::Sucesso);
        EXPECT_EQ(linhasDaTabela(banco(), c.tabela), linhas);
    }
}

// A database whose index disagrees with its table, beside the journal of its
// own write cut short: the fault is in the file with or without the journal,
// so it says nothing of the journal, which is the file's own. The examination
// lets the opening roll it in, nothing is kept aside as another file's, and
// the compaction repairs the index with every committed row kept and
// nothing of the write that never committed.
TEST_F(ArquivoBancoTest, UmIndiceEmDesacordoAoLadoDoProprioDiarioNaoFazDeleUmDiarioAlheio) {
    banco().execute("CREATE INDEX IF NOT EXISTS IX_Contribuinte_Competencia ON Contribuinte (nuINMBase, nuINMFilial)");
    inserir(701);
    GdbBancoDados.reset();
    ASSERT_TRUE(test::desacordarIndice(caminhoBanco(), test::kChaveTeste, "IX_Contribuinte_Competencia",
                                       "INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                                       "nuINMBase, nuINMFilial, dsRazaoSocial) VALUES (702, 1, 0, 702, 1, 'Depois')"));
    QStringList linhas;
    {
        auto db = Database::open(caminhoBanco(), test::kChaveTeste);
        ASSERT_EQ(conferirArquivoBanco(*db), EstadoArquivoBanco::IndicesDanificados);
        linhas = linhasDaTabela(*db, "Contribuinte");
    }
    QByteArray noMeio;
    const QByteArray diario = test::diarioDeGravacaoInterrompida(caminhoBanco(), test::kChaveTeste, {}, &noMeio);
    ASSERT_FALSE(diario.isEmpty());
    {
        QFile f(caminhoBanco());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(noMeio) == noMeio.size());
        QFile j(caminhoBanco() + "-journal");
        ASSERT_TRUE(j.open(QIODevice::WriteOnly) && j.write(diario) == diario.size());
    }
    const ExameComDiario exame = examinarComDiario(caminhoBanco(), test::kChaveTeste);
    EXPECT_EQ(exame.estado, EstadoComDiario::Abre);
    EXPECT_EQ(bytes(caminhoBanco()), noMeio) << "the examination changes nothing";

    GdbBancoDados = Database::open(caminhoBanco(), test::kChaveTeste);
    const QStringList antes = nomes(pasta());
    QString causa;
    QList<DiarioGuardado> diarios;
    EXPECT_EQ(compactarBanco(&causa, &diarios), ResultadoCompactacao::Sucesso) << causa.toStdString();
    EXPECT_TRUE(diarios.isEmpty()) << "the file's own journal is kept aside as no one's";
    QStringList depois = antes;
    depois.removeAll("KVO.MDB-journal");
    EXPECT_EQ(nomes(pasta()), depois);
    ASSERT_TRUE(GdbBancoDados);
    EXPECT_EQ(conferirArquivoBanco(banco()), EstadoArquivoBanco::Integro);
    EXPECT_EQ(linhasDaTabela(banco(), "Contribuinte"), linhas);
    EXPECT_FALSE(banco().tableExists("GravacaoInterrompida")) << "nothing of the write that never committed";
}

// A row without a value its column requires is damage no rebuild mends. The
// engine's report stops after a hundred findings: behind a hundred index
// findings it says nothing of the row, and the file looks as if only its
// indexes disagreed. The restore and the start rebuild the indexes in their
// copy and judge it again, which names the row: the backup is refused and
// the file at the database's name goes to the restore, each as it was.
TEST_F(ArquivoBancoTest, UmRegistroSemValorEscondidoPelosIndicesEDitoDepoisDaReconstrucao) {
    const QString semValor = "a tabela Declaracao tem um registro sem valor na coluna aaRef, que não pode ficar vazia; "
                             "todas as páginas do arquivo são lidas";
    const struct {
        const char* caso;
        int linhasForaDoIndice;
        EstadoArquivoBanco primeiroJulgamento;
    } casos[] = {
        {"said at once", 1, EstadoArquivoBanco::Danificado},
        {"behind a hundred index findings", 150, EstadoArquivoBanco::IndicesDanificados},
    };
    banco().execute("CREATE INDEX IF NOT EXISTS IX_Contribuinte_Competencia ON Contribuinte (nuINMBase, nuINMFilial)");
    GdbBancoDados.reset();
    const QString limpo = QDir(pasta()).filePath("limpo.MDB");
    ASSERT_TRUE(QFile::copy(caminhoBanco(), limpo));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        GdbBancoDados.reset();
        ASSERT_TRUE(QFile::remove(caminhoBanco()));
        ASSERT_TRUE(QFile::copy(limpo, caminhoBanco()));
        QFile::setPermissions(caminhoBanco(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ASSERT_TRUE(test::gravarRegistroSemValor(caminhoBanco(), test::kChaveTeste, "Declaracao",
                                                 "aaRef SMALLINT NOT NULL",
                                                 "INSERT INTO Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, "
                                                 "nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, nuINMFilial) VALUES (1, 1, "
                                                 "0, NULL, 2, 1, 1)"));
        ASSERT_TRUE(test::desacordarIndice(caminhoBanco(), test::kChaveTeste, "IX_Contribuinte_Competencia",
                                           QString("WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n "
                                                   "WHERE i < %1) INSERT INTO Contribuinte (nuCNPJCPFBase, "
                                                   "nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial, "
                                                   "dsRazaoSocial) SELECT i, 1, 0, i, 1, 'Depois' FROM n")
                                               .arg(999 + c.linhasForaDoIndice)));
        {
            auto db = Database::open(caminhoBanco(), test::kChaveTeste);
            QString achado;
            ASSERT_EQ(conferirArquivoBanco(*db, &achado), c.primeiroJulgamento) << achado.toStdString();
        }
        const QByteArray comODano = bytes(caminhoBanco());
        QTemporaryDir copias;
        const QString copia = copias.filePath("KVO_05032012.BAK");
        ASSERT_TRUE(QFile::copy(caminhoBanco(), copia));
        const QStringList antes = nomes(pasta());

        GdbBancoDados = Database::open(caminhoBanco(), test::kChaveTeste);
        QString causa;
        bool reconstruida = true;
        EXPECT_EQ(restaurarCopiaBanco(copia, &causa, nullptr, nullptr, &reconstruida),
                  ResultadoRestauracao::CopiaDanificada);
        EXPECT_EQ(causa, semValor);
        EXPECT_FALSE(reconstruida);
        EXPECT_TRUE(GdbBancoDados) << "the program keeps its database";
        GdbBancoDados.reset();
        EXPECT_EQ(nomes(pasta()), antes) << "no work copy left";
        EXPECT_EQ(bytes(caminhoBanco()), comODano);
        EXPECT_EQ(bytes(copia), comODano);

        const ConferenciaInicio inicio = conferirInicio(caminhoBanco(), test::kChaveTeste);
        EXPECT_EQ(inicio.estado, EstadoConferenciaInicio::Danificado);
        EXPECT_EQ(inicio.achado, semValor);
        EXPECT_EQ(nomes(pasta()), antes) << "no work copy left";
        EXPECT_EQ(bytes(caminhoBanco()), comODano) << "the file goes to the restore as it was";
    }
}

}  // namespace

namespace {

// What the day's backup holds that the database does not, row by row in
// every table the program keeps: a row changed in any column counts (a
// count of professionals, a compensation's amount, a taxpayer's or a
// declaration's registry row), as many times as it is held; the number the
// engine draws for a document's row does not (the same document typed again
// gets another), nor does what the database holds beyond the backup.
TEST_F(ArquivoBancoTest, OQueSoACopiaGuardaEContadoEmCadaTabelaPorTodasAsColunas) {
    const auto documento = [this](int numero) {
        banco().execute("INSERT INTO NotaFiscalEmitida (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, "
                        "nuINMBase, nuINMFilial, nuNotaFiscalEmit, cdTipoDocumento, vlServicoNFiscalEmit) "
                        "VALUES (1, 1, 0, 2012, 2, 1, 1, ?, 1, 100)",
                        {numero});
    };
    banco().execute("INSERT INTO Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, "
                    "nuINMFilial, nmResponsavelInformacao) VALUES (1, 1, 0, 2012, 2, 1, 1, 'Ana')");
    banco().execute("INSERT INTO ProfissionaisHabilitados (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, "
                    "mmRef, nuINMBase, nuINMFilial, nuProfissionaisHabilitados, vlISS) "
                    "VALUES (1, 1, 0, 2012, 2, 1, 1, 5, 246.4)");
    banco().execute("INSERT INTO Compensacao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRefCompensacao, "
                    "mmRefCompensacao, cdMotivoCompensacao, vlACompensar, vlCompensado, aaRef, mmRef, nuINMBase, "
                    "nuINMFilial) VALUES (1, 1, 0, 2012, 1, 1, 80, 80, 2012, 2, 1, 1)");
    // One invoice typed twice, alike in everything but the row's number.
    documento(7);
    documento(7);
    documento(8);
    // And one of another month.
    banco().execute("INSERT INTO Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, "
                    "nuINMFilial) VALUES (1, 1, 0, 2012, 1, 1, 1)");
    banco().execute("INSERT INTO NotaFiscalEmitida (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, "
                    "nuINMBase, nuINMFilial, nuNotaFiscalEmit, cdTipoDocumento, vlServicoNFiscalEmit) "
                    "VALUES (1, 1, 0, 2012, 1, 1, 1, 9, 1, 100)");
    QTemporaryDir copias;
    ASSERT_TRUE(copias.isValid());
    const QString copia = copias.filePath("KVO_05032012.BAK");
    ASSERT_EQ(salvarCopiaBanco(copia), ResultadoCopiaSeguranca::Sucesso);

    const struct {
        const char* caso;
        QStringList mudancas;  // made in the database after the backup
        qint64 soNaCopia;
        QStringList grupos;  // by table and month: "Tabela MM/AAAA: n"
        bool maisAntigo = false;  // the database's write time before the backup's
    } casos[] = {
        {"identical databases", {}, 0, {}},
        {"the database holds more", {"INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                                     "nuINMBase, nuINMFilial) VALUES (2, 1, 0, 2, 1)"},
         0, {}},
        {"a document typed again, with another row number",
         {"DELETE FROM NotaFiscalEmitida WHERE nuNotaFiscalEmit = 8",
          "INSERT INTO NotaFiscalEmitida (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, "
          "nuINMFilial, nuNotaFiscalEmit, cdTipoDocumento, vlServicoNFiscalEmit) VALUES (1, 1, 0, 2012, 2, 1, 1, 8, 1, "
          "100)"},
         0, {}},
        {"a changed count of professionals",
         {"UPDATE ProfissionaisHabilitados SET nuProfissionaisHabilitados = 3, vlISS = 147.84"}, 1,
         {"ProfissionaisHabilitados 02/2012: 1"}},
        {"a compensation's amount", {"UPDATE Compensacao SET vlACompensar = 50, vlCompensado = 50"}, 1,
         {"Compensacao 02/2012: 1"}},
        {"the count and the compensation both", {"UPDATE ProfissionaisHabilitados SET nuProfissionaisHabilitados = 3",
                                                 "UPDATE Compensacao SET vlCompensado = 50"},
         2, {"Compensacao 02/2012: 1", "ProfissionaisHabilitados 02/2012: 1"}},
        {"a document the backup holds twice, held once",
         {"DELETE FROM NotaFiscalEmitida WHERE sqNotaFiscalEmit = (SELECT max(sqNotaFiscalEmit) FROM "
          "NotaFiscalEmitida WHERE nuNotaFiscalEmit = 7)"},
         1, {"NotaFiscalEmitida 02/2012: 1"}},
        {"both of them gone", {"DELETE FROM NotaFiscalEmitida WHERE nuNotaFiscalEmit = 7"}, 2,
         {"NotaFiscalEmitida 02/2012: 2"}},
        {"invoices of two months gone", {"DELETE FROM NotaFiscalEmitida WHERE nuNotaFiscalEmit IN (8, 9)"}, 2,
         {"NotaFiscalEmitida 01/2012: 1", "NotaFiscalEmitida 02/2012: 1"}},
        {"a changed taxpayer", {"UPDATE Contribuinte SET dsRazaoSocial = 'Outra' WHERE nuCNPJCPFBase = 1"}, 1,
         {"Contribuinte: 1"}},
        {"a changed declaration", {"UPDATE Declaracao SET nmResponsavelInformacao = 'Bia' WHERE mmRef = 2"}, 1,
         {"Declaracao 02/2012: 1"}},
        {"a registry row deleted", {"DELETE FROM ProfissionaisHabilitados"}, 1,
         {"ProfissionaisHabilitados 02/2012: 1"}},
        {"a code table's row changed", {"UPDATE MotivoCompensacao SET dsMotivoCompensacao = 'Outro' WHERE "
                                        "cdMotivoCompensacao = 1"},
         1, {"MotivoCompensacao: 1"}},
        // An older backup restored and untouched: a smaller count and
        // compensation, and the older write time a restored file keeps.
        {"an older backup restored and untouched",
         {"UPDATE ProfissionaisHabilitados SET nuProfissionaisHabilitados = 3, vlISS = 147.84",
          "UPDATE Compensacao SET vlACompensar = 60.75, vlCompensado = 60.75"},
         2, {"Compensacao 02/2012: 1", "ProfissionaisHabilitados 02/2012: 1"}, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString outro = copias.filePath(QStringLiteral("banco.MDB"));
        QFile::remove(outro);
        ASSERT_TRUE(QFile::copy(copia, outro));
        {
            auto db = Database::open(outro, test::kChaveTeste);
            for (const QString& sql : c.mudancas) ASSERT_GT(db->execute(sql), 0) << sql.toStdString();
        }
        if (c.maisAntigo) {
            QFile f(outro);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(QFileInfo(copia).lastModified().addDays(-3), QFileDevice::FileModificationTime));
        }
        const std::optional<RegistrosSoNaCopia> so = registrosSoNaCopia(copia, outro);
        ASSERT_TRUE(so);
        EXPECT_EQ(so->total(), c.soNaCopia);
        QStringList grupos;
        for (const GrupoSoNaCopia& g : so->grupos)
            grupos << g.tabela + (g.mes.isEmpty() ? QString() : " " + g.mes) + ": " + QString::number(g.quantos);
        EXPECT_EQ(grupos, c.grupos);
    }
    // A file the key does not open cannot be compared.
    Database::open(copias.filePath("outra.MDB"), "ffffffffffffffffffff", Database::Mode::Create)
        ->execute("CREATE TABLE Contribuinte (n INT)");
    EXPECT_FALSE(registrosSoNaCopia(copias.filePath("outra.MDB"), caminhoBanco()));
}

}  // namespace

namespace {

// A disk with room for the database but not for its compacted copy (not
// filled to its last byte: the engine gives back what its copy took when it
// stops): the compaction names the cause as the backup does, "disco cheio",
// never as a failure the program does not know, and the database stays as
// it was.
TEST_F(ArquivoBancoTest, ACompactacaoNumDiscoSemEspacoParaACopiaDizDiscoCheio) {
    // The file holds a table of the test's own.
    test::EsquemaDoTesteAceito esquemaDoTeste;
    banco().execute("CREATE TABLE Enchimento (x BLOB)");
    for (int i = 0; i < 300; ++i) banco().execute("INSERT INTO Enchimento VALUES (randomblob(2000))");
    const qint64 tamanho = QFileInfo(caminhoBanco()).size();
    const QString lugar = pasta() + "/disco";
    test::DiscoPequeno disco(lugar, static_cast<int>(tamanho * 3 / 2 / 1024));
    if (!disco.pronto()) GTEST_SKIP() << "cannot mount a small disk";
    GdbBancoDados.reset();
    ASSERT_TRUE(QFile::copy(caminhoBanco(), lugar + "/KVO.MDB"));
    ASSERT_TRUE(QFile::remove(caminhoBanco()));
    ASSERT_TRUE(QFile::link(lugar + "/KVO.MDB", caminhoBanco()));
    GdbBancoDados = Database::open(caminhoBanco(), test::kChaveTeste);
    const QByteArray antes = bytes(lugar + "/KVO.MDB");
    const QString kDiscoCheio = QStringLiteral("disco cheio: libere espaço no disco e tente novamente");

    QString causa;
    EXPECT_EQ(compactarBanco(&causa), ResultadoCompactacao::Falhou);
    EXPECT_EQ(causa, kDiscoCheio);
    causa.clear();
    EXPECT_EQ(salvarCopiaBanco(lugar + "/KVO_05032012.BAK", &causa), ResultadoCopiaSeguranca::Falhou);
    EXPECT_EQ(causa, kDiscoCheio) << "one cause, one sentence, for every tool";
    ASSERT_TRUE(GdbBancoDados);
    EXPECT_EQ(bytes(lugar + "/KVO.MDB"), antes);
    EXPECT_EQ(nomes(lugar), QStringList{"KVO.MDB"});
    GdbBancoDados.reset();
}

}  // namespace
