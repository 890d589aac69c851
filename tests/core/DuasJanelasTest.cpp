// Two runs of the program on one data folder. A run that has the database
// open holds the lock that says so (see TravaBancoAberto) for as long as it
// runs: another run's start copies and judges the file, but never puts a
// copy at its name while the first has it open; a restore or a compaction
// says that the program is open in another window and changes nothing. A
// run whose file was replaced all the same (by another program) reads and
// writes nothing more through it.

#include "core/arquivo/ArquivoBanco.h"
#include "core/arquivo/ConferirInicio.h"
#include "core/db/BancoDados.h"
#include "core/db/ConexaoBanco.h"
#include "delivery/ArquivoDeclaracao.h"
#include "delivery/DeclaracoesTeste.h"
#include "platform/CausaFalha.h"
#include "platform/Settings.h"
#include "platform/TravaPrograma.h"
#include "support/DanoIndice.h"
#include "support/EscritaInterrompida.h"
#include "support/EsquemaDoTeste.h"
#include "support/ProcessoQueRelata.h"
#include "support/TestDatabase.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kvo;

namespace {

// The file at `caminho`: device and number (0 when there is none).
std::pair<dev_t, ino_t> arquivo(const QString& caminho) {
    struct stat st {};
    if (::stat(QFile::encodeName(caminho).constData(), &st) != 0) return {0, 0};
    return {st.st_dev, st.st_ino};
}

QStringList nomes(const QString& pasta) {
    return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A run of the program in a process of its own: it takes the lock a started
// run holds, opens the database, and then does `trabalho` (given the
// connection and a way to report a number to the test) until the file
// `parar` appears. It ends with 0, or with 5 when the database was replaced
// under it, 6 when it could not take the lock or open the file, 7 when its
// work failed otherwise.
class OutraJanela {
public:
    using Trabalho = std::function<int(Database& db, const std::function<void(qint64)>& informar)>;

    OutraJanela(const QString& banco, const QString& parar, const Trabalho& trabalho)
        : m_processo([&](int saida) { return executar(banco, parar, trabalho, saida); }) {}
    bool iniciou() const { return m_processo.iniciou(); }
    // Waits until `n` reports came in all.
    bool esperar(int n) {
        return m_processo.esperar([&] { return static_cast<int>(informados().size()) >= n; });
    }
    // Reads to the end (the stop file made); the process's exit code.
    int terminar() {
        const int estado = m_processo.terminar();
        return WIFEXITED(estado) ? WEXITSTATUS(estado) : 100 + WTERMSIG(estado);
    }
    // Killed at once, as a user or a power loss ends a run.
    void matar() { m_processo.matar(); }
    const std::vector<qint64>& informados() const { return m_processo.relatos(); }

private:
    static int executar(const QString& banco, const QString& parar, const Trabalho& trabalho, int saida) {
        try {
            TravaBancoAberto trava(banco);
            if (!trava.compartilhada(30000)) return 6;
            auto db = Database::open(banco, test::kChaveTeste);
            db->vigiarSubstituicao();
            const auto [dispositivo, inode] = arquivo(banco);
            trava.marcar(dispositivo, inode);
            const auto informar = [saida](qint64 n) {
                if (::write(saida, &n, sizeof n) != sizeof n) ::_exit(3);
            };
            while (!QFileInfo::exists(parar)) {
                try {
                    if (const int r = trabalho(*db, informar); r != 0) return r;
                } catch (const DbError& e) {
                    if (e.last().resultCode == SQLITE_READONLY_DBMOVED) return 5;
                    // The other run's start holds the file for a moment.
                    if (causaFalhaBanco(e.last()) != CausaFalha::BancoEmUso) return 7;
                    try {
                        db->execute("ROLLBACK");
                    } catch (const DbError&) {
                    }
                }
            }
            ::close(saida);
            return 0;
        } catch (const DbError&) {
            return 6;
        }
    }

    test::ProcessoQueRelata<qint64> m_processo;
};

class DuasJanelasTest : public kvo::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        banco().execute("CREATE TABLE Outro (id INTEGER PRIMARY KEY, valor REAL NOT NULL)");
        // Enough pages that a copy and a judgement take a while.
        banco().execute("CREATE TABLE Enchimento (x BLOB)");
        banco().execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                        "INSERT INTO Enchimento SELECT randomblob(1000) FROM n");
        GdbBancoDados.reset();
    }
    void TearDown() override {
        soltarTravaBancoAberto();
        DbTest::TearDown();
    }
    // The database with 50 rows and an index on their values, copied to
    // `semDano` (where given); then with 30 rows more that the index lacks,
    // copied to `comDano`.
    void fazerModelos(const QString& semDano, const QString& comDano) {
        GdbBancoDados = Database::open(caminhoBanco(), test::kChaveTeste);
        banco().execute("CREATE INDEX IX_Outro_Valor ON Outro (valor)");
        banco().execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
                        "INSERT INTO Outro (id, valor) SELECT i, i FROM n");
        GdbBancoDados.reset();
        if (!semDano.isEmpty()) ASSERT_TRUE(QFile::copy(caminhoBanco(), semDano));
        ASSERT_TRUE(test::desacordarIndice(caminhoBanco(), test::kChaveTeste, "IX_Outro_Valor",
                                           "WITH RECURSIVE n(i) AS (SELECT 51 UNION ALL SELECT i + 1 FROM n WHERE "
                                           "i < 80) INSERT INTO Outro (id, valor) SELECT i, i FROM n"));
        ASSERT_TRUE(QFile::copy(caminhoBanco(), comDano));
    }
    // The lock a run killed with the file at the database's name open
    // leaves: it stays with its mark.
    void deixarTravaDeUmaJanelaMorta() {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            auto* trava = new TravaBancoAberto(caminhoBanco());
            trava->exclusiva();
            const auto [dispositivo, inode] = arquivo(caminhoBanco());
            trava->marcar(dispositivo, inode);
            ::_exit(0);
        }
        ::waitpid(pid, nullptr, 0);
        ASSERT_TRUE(QFileInfo::exists(TravaBancoAberto::nomePara(caminhoBanco())));
    }
    // `modelo` at the database's name, beside the journal of a write of its
    // own cut short at its first page. The write changes only rows the
    // index holds: an engine that checks an index as it writes refuses to
    // change a row its index lacks.
    void porComEscritaInterrompida(const QString& modelo) {
        QFile::remove(caminhoBanco());
        ASSERT_TRUE(QFile::copy(modelo, caminhoBanco()));
        QFile::setPermissions(caminhoBanco(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ASSERT_TRUE(test::interromperEscrita(caminhoBanco(), test::kChaveTeste,
                                             {QStringLiteral("UPDATE Outro SET valor = valor + 1000 WHERE id <= 50")},
                                             1));
    }
    test::EsquemaDoTesteAceito esquemaDoTeste;

    // A save of the other run: one row, reported once committed.
    static int salvar(Database& db, const std::function<void(qint64)>& informar) {
        static qint64 id = 0;
        db.execute("BEGIN IMMEDIATE");
        db.execute("INSERT INTO Outro (id, valor) VALUES (?, ?)", {++id, id * 1.5});
        db.execute("COMMIT");
        informar(id);
        ::usleep(5000);
        return 0;
    }
};

// A start of this run beside the other run at work: the start judges the
// file and opens it as it is, never replacing it; the other run saves on,
// reads on, and every row it reported saved is in the file.
TEST_F(DuasJanelasTest, UmInicioAoLadoDeOutraJanelaNaoSubstituiOBanco) {
    QTemporaryDir copias;
    const QString parar = copias.filePath("parar");
    const QString copia = copias.filePath("KVO_05032012.BAK");
    // The other run's backup: a save, then a backup of the database that
    // must hold it, reported once the backup is checked.
    const OutraJanela::Trabalho copiaDeSeguranca = [&](Database& db, const std::function<void(qint64)>& informar) {
        static qint64 id = 1000000;
        db.execute("INSERT INTO Outro (id, valor) VALUES (?, 1)", {++id});
        GdbBancoDados = std::shared_ptr<Database>(&db, [](Database*) {});
        const ResultadoCopiaSeguranca r = salvarCopiaBanco(copia);
        GdbBancoDados.reset();
        if (r != ResultadoCopiaSeguranca::Sucesso) return 0;  // the start held the file: tried again
        auto lida = Database::open(copia, test::kChaveTeste, Database::Mode::Leitura);
        if (lida->scalar("SELECT count(*) FROM Outro WHERE id = ?", {id}).toInt() != 1) return 8;
        informar(id);
        return 0;
    };
    // The other run writes the month's delivery file, reported by its size
    // once written; it is never written from a file replaced under it.
    const ChaveContribuinte contribuinte{33444555, 1, 0, 300, 3};
    {
        auto db = Database::open(caminhoBanco(), test::kChaveTeste);
        test::inserirDeclaracaoSimples(*db, contribuinte, 4, QStringLiteral("Entrega Ômega"), 2024, 3,
                                       QStringLiteral("PP"));
    }
    QTemporaryDir entregas;
    const OutraJanela::Trabalho entrega = [&](Database& db, const std::function<void(qint64)>& informar) {
        const QString escrito = EscreverArquivoDeclaracao(db, ChaveDeclaracao{contribuinte, {2024, 3}}, 4,
                                                          entregas.path(), QDate(2024, 4, 2), QStringLiteral("7.9.0"));
        informar(QFileInfo(escrito).size());
        ::usleep(5000);
        return 0;
    };
    // The other run open and idle: it reads once now and then.
    const OutraJanela::Trabalho parada = [](Database& db, const std::function<void(qint64)>& informar) {
        informar(db.scalar("SELECT count(*) FROM Contribuinte").toLongLong());
        ::usleep(100000);
        return 0;
    };
    const struct {
        const char* caso;
        OutraJanela::Trabalho trabalho;
        bool salva;  // the reports are rows saved
        bool iguais = false;  // the reports are one size: each a whole file
    } casos[] = {
        {"a outra janela grava", &DuasJanelasTest::salvar, true},
        {"a outra janela faz a cópia de segurança", copiaDeSeguranca, true},
        {"a outra janela grava o arquivo da declaração", entrega, false, true},
        {"a outra janela está parada", parada, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QFile::remove(parar);
        const auto antes = arquivo(caminhoBanco());
        OutraJanela outra(caminhoBanco(), parar, c.trabalho);
        ASSERT_TRUE(outra.iniciou());
        ASSERT_TRUE(outra.esperar(3)) << "the other run does not work";
        for (int vez = 0; vez < 4; ++vez) {
            const int informados = static_cast<int>(outra.informados().size());
            const ConferenciaInicio inicio = conferirInicio(caminhoBanco(), test::kChaveTeste);
            EXPECT_EQ(inicio.estado, EstadoConferenciaInicio::Integro) << "start " << vez;
            EXPECT_TRUE(inicio.diarios.isEmpty());
            EXPECT_EQ(arquivo(caminhoBanco()), antes) << "the file the other run has open was replaced";
            // This run opens the file and reads it, as the other run
            // works on.
            auto db = Database::open(caminhoBanco(), test::kChaveTeste);
            EXPECT_EQ(db->scalar("PRAGMA quick_check").toString(), "ok");
            db.reset();
            soltarTravaBancoAberto();
            ASSERT_TRUE(outra.esperar(informados + 2)) << "the other run stopped after start " << vez;
        }
        { QFile(parar).open(QIODevice::WriteOnly); }
        EXPECT_EQ(outra.terminar(), 0) << "5: the other run found its file replaced";
        EXPECT_EQ(arquivo(caminhoBanco()), antes);
        if (c.iguais) {
            const std::vector<qint64>& tamanhos = outra.informados();
            EXPECT_GT(tamanhos.front(), 0);
            EXPECT_EQ(std::count(tamanhos.begin(), tamanhos.end(), tamanhos.front()),
                      static_cast<std::ptrdiff_t>(tamanhos.size()));
        }
        if (c.salva) {
            auto db = Database::open(caminhoBanco(), test::kChaveTeste);
            QSet<qint64> guardados;
            db->forEachRow("SELECT id FROM Outro", [&](const RowView& r) { guardados.insert(r.integer("id")); });
            int perdidos = 0;
            for (qint64 id : outra.informados())
                if (!guardados.contains(id)) ++perdidos;
            EXPECT_EQ(perdidos, 0) << "of " << outra.informados().size() << " reported saves";
        }
        EXPECT_FALSE(nomes(pasta()).join(' ').contains(".KVO.MDB.KVO.")) << nomes(pasta()).join(' ').toStdString();
    }
    // The delivery file the other run wrote beside the starts took its name,
    // with no work file of its left beside it.
    const QStringList escritos = nomes(entregas.path());
    ASSERT_EQ(escritos.size(), 1) << escritos.join(' ').toStdString();
    EXPECT_GT(QFileInfo(QDir(entregas.path()).filePath(escritos.first())).size(), 0);
}

// What a start, a restore and a compaction would replace the file for,
// while another run has it open: each says the program is open in another
// window, and the file stays as it is, byte for byte.
TEST_F(DuasJanelasTest, OQueSubstituiriaOBancoDeOutraJanelaNaoOSubstitui) {
    GdbBancoDados = Database::open(caminhoBanco(), test::kChaveTeste);
    QTemporaryDir copias;
    const QString copia = copias.filePath("KVO_05032012.BAK");
    ASSERT_EQ(salvarCopiaBanco(copia), ResultadoCopiaSeguranca::Sucesso);
    // A counter past any count of rows, which the start sets back.
    banco().execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                    "nuINMFilial, dsRazaoSocial) VALUES (1, 1, 0, 1, 1, 'Teste')");
    banco().execute("DELETE FROM sqlite_sequence WHERE name = 'NotaFiscalEmitida'");
    banco().execute("INSERT INTO sqlite_sequence (name, seq) VALUES ('NotaFiscalEmitida', 4611686018427387904)");
    GdbBancoDados.reset();

    // The other run, in this process: its own lock and connection.
    std::optional<TravaBancoAberto> outraTrava(std::in_place, caminhoBanco());
    ASSERT_TRUE(outraTrava->compartilhada(0));
    auto outraJanela = Database::open(caminhoBanco(), test::kChaveTeste);
    const QByteArray bytesAntes = [&] {
        QFile f(caminhoBanco());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const auto bytes = [&] {
        QFile f(caminhoBanco());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    const ConferenciaInicio inicio = conferirInicio(caminhoBanco(), test::kChaveTeste);
    EXPECT_EQ(inicio.estado, EstadoConferenciaInicio::AbertoEmOutraJanela);
    EXPECT_EQ(bytes(), bytesAntes);

    GdbBancoDados = Database::open(caminhoBanco(), test::kChaveTeste);
    QString causa;
    EXPECT_EQ(restaurarCopiaBanco(copia, &causa), ResultadoRestauracao::EmUso);
    EXPECT_EQ(causa, textoAbertoEmOutraJanela());
    causa.clear();
    EXPECT_EQ(compactarBanco(&causa), ResultadoCompactacao::EmUso);
    EXPECT_EQ(causa, textoAbertoEmOutraJanela());
    GdbBancoDados.reset();
    EXPECT_EQ(bytes(), bytesAntes);
    EXPECT_EQ(outraJanela->scalar("SELECT count(*) FROM Contribuinte").toInt(), 1) << "the other run reads on";

    // The other run ended: the start mends the file.
    outraJanela.reset();
    outraTrava.reset();
    EXPECT_EQ(conferirInicio(caminhoBanco(), test::kChaveTeste).estado, EstadoConferenciaInicio::Integro);
    EXPECT_NE(bytes(), bytesAntes) << "the counter set back";
}

// A file another program put at the database's name while a run has it open:
// the run's next read says so, and neither the backup nor the declaration's
// file is written from the file it had open.
TEST_F(DuasJanelasTest, UmBancoSubstituidoMesmoAssimNaoELidoNemCopiado) {
    GdbBancoDados = Database::open(caminhoBanco(), test::kChaveTeste);
    GdbBancoDados->vigiarSubstituicao();
    EXPECT_EQ(banco().scalar("SELECT count(*) FROM Outro").toInt(), 0);
    const QString outro = QDir(pasta()).filePath("outro.MDB");
    ASSERT_TRUE(QFile::copy(caminhoBanco(), outro));
    ASSERT_EQ(::rename(QFile::encodeName(outro).constData(), QFile::encodeName(caminhoBanco()).constData()), 0);
    try {
        banco().scalar("SELECT count(*) FROM Outro");
        ADD_FAILURE() << "a read from the replaced file";
    } catch (const DbError& e) {
        EXPECT_EQ(e.last().resultCode, SQLITE_READONLY_DBMOVED);
        EXPECT_EQ(causaFalhaBanco(e.last()), CausaFalha::BancoSubstituido);
    }
    QTemporaryDir copias;
    const QString copia = copias.filePath("KVO_05032012.BAK");
    EXPECT_NE(salvarCopiaBanco(copia), ResultadoCopiaSeguranca::Sucesso);
    EXPECT_FALSE(QFileInfo::exists(copia));
    // The declaration's file is not written from it either: its first read
    // fails so (not on the missing declaration).
    try {
        EscreverArquivoDeclaracao(banco(), ChaveDeclaracao{{1, 1, 0, 1, 1}, {2024, 3}}, 7, copias.path(),
                                  QDate(2024, 4, 2), QStringLiteral("7.9.0"));
        ADD_FAILURE() << "a delivery file from the replaced file";
    } catch (const DbError& e) {
        EXPECT_EQ(e.last().resultCode, SQLITE_READONLY_DBMOVED);
    }
    EXPECT_TRUE(nomes(copias.path()).isEmpty());
    GdbBancoDados.reset();
}

// A run killed at a varied moment of its saves (each save large enough that
// the engine writes part of it into the file before it commits, and removes
// what an earlier save added): the next start opens the last committed state
// with no box at all (nothing kept aside, nothing repaired), leaves no file
// behind, and every save the run reported is there whole. The run's lock,
// left by a run that did not end, tells the start that a journal beside the
// file is that run's. KVO_MORTES sets how many kills (the measurement runs
// a hundred and more).
TEST_F(DuasJanelasTest, UmaJanelaMortaNoMeioDeUmaGravacaoAbreSemNenhumaCaixa) {
    GdbBancoDados = Database::open(caminhoBanco(), test::kChaveTeste);
    banco().execute("CREATE TABLE Grande (gravacao INT NOT NULL, x BLOB)");
    banco().execute("CREATE INDEX IX_Grande ON Grande (gravacao)");
    GdbBancoDados.reset();
    const QStringList pastaAntes = nomes(pasta());
    const int mortes = qEnvironmentVariableIsSet("KVO_MORTES") ? qEnvironmentVariableIntValue("KVO_MORTES") : 12;
    QTemporaryDir controle;
    const QString parar = controle.filePath("parar");
    qint64 proximo = 0;
    int caixas = 0, sobras = 0, perdidos = 0, metades = 0, comDiario = 0;
    for (int morte = 0; morte < mortes; ++morte) {
        SCOPED_TRACE(morte);
        // Each run numbers its saves on from the last one reported.
        const qint64 base = proximo;
        const OutraJanela::Trabalho gravar = [base](Database& db, const std::function<void(qint64)>& informar) {
            static qint64 id = base;
            db.execute("PRAGMA cache_size = 20");
            db.execute("BEGIN IMMEDIATE");
            ++id;
            db.execute("INSERT INTO Outro (id, valor) VALUES (?, ?)", {id, id * 2.5});
            db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                       "INSERT INTO Grande SELECT ?, randomblob(600) FROM n",
                       {id});
            db.execute("DELETE FROM Grande WHERE gravacao < ?", {id - 3});
            db.execute("COMMIT");
            informar(id);
            return 0;
        };
        QFile::remove(parar);
        std::vector<qint64> informados;
        {
            OutraJanela janela(caminhoBanco(), parar, gravar);
            ASSERT_TRUE(janela.iniciou());
            ASSERT_TRUE(janela.esperar(1)) << "the run does not save";
            ::usleep(QRandomGenerator::global()->bounded(200000));
            janela.matar();
            informados = janela.informados();
        }
        if (!informados.empty()) proximo = std::max(proximo, informados.back());
        if (QFileInfo::exists(caminhoBanco() + "-journal")) ++comDiario;
        const ConferenciaInicio inicio = conferirInicio(caminhoBanco(), test::kChaveTeste);
        const bool abre =
            inicio.estado == EstadoConferenciaInicio::Integro || inicio.estado == EstadoConferenciaInicio::Reparado;
        ASSERT_TRUE(abre) << "state " << static_cast<int>(inicio.estado) << ": " << inicio.causa.toStdString();
        if (!inicio.diarios.isEmpty() || inicio.estado != EstadoConferenciaInicio::Integro) ++caixas;
        {
            auto db = Database::open(caminhoBanco(), test::kChaveTeste);
            ASSERT_EQ(db->scalar("PRAGMA integrity_check").toString(), "ok");
            QSet<qint64> guardados;
            db->forEachRow("SELECT id FROM Outro", [&](const RowView& r) { guardados.insert(r.integer("id")); });
            for (qint64 id : informados)
                if (!guardados.contains(id)) ++perdidos;
            // Each save whole, or not at all.
            metades += db->scalar("SELECT count(*) FROM (SELECT gravacao FROM Grande GROUP BY gravacao "
                                  "HAVING count(*) <> 100 OR gravacao NOT IN (SELECT id FROM Outro))")
                           .toInt();
            proximo = std::max(proximo, db->scalar("SELECT max(id) FROM Outro").toLongLong());
        }
        soltarTravaBancoAberto();
        for (const QString& n : nomes(pasta()))
            if (!pastaAntes.contains(n)) ++sobras;
        // What a kept file would be: each start begins from the folder as it was.
        for (const QString& n : nomes(pasta()))
            if (!pastaAntes.contains(n)) QFile::remove(QDir(pasta()).filePath(n));
    }
    std::printf("%d kills (%d with a journal beside the file): %d boxes, %d files left, %d reported saves lost, "
                "%d half saves\n",
                mortes, comDiario, caixas, sobras, perdidos, metades);
    EXPECT_EQ(caixas, 0);
    EXPECT_EQ(sobras, 0);
    EXPECT_EQ(perdidos, 0);
    EXPECT_EQ(metades, 0);
}

// A write of the file's own cut short at its first page, beside an index
// that disagrees with its table: the journal's bytes cannot tell whose it
// is. Where the lock of a run that did not end names this very file, the
// journal is that run's: the start rolls it in and rebuilds the index, every
// row kept, no box about the journal, nothing kept aside. Without that
// evidence the journal is not rolled in where it would leave a fault that
// the file alone has too: it may be another copy's.
TEST_F(DuasJanelasTest, ODiarioDeUmaJanelaQueNaoTerminouEDoArquivo) {
    const QString limpo = QDir(pasta()).filePath("limpo.MDB");
    ASSERT_NO_FATAL_FAILURE(fazerModelos({}, limpo));
    const QStringList pastaAntes = nomes(pasta());
    for (const bool evidencia : {true, false}) {
        SCOPED_TRACE(evidencia ? "the lock of a run that did not end" : "no such lock");
        ASSERT_NO_FATAL_FAILURE(porComEscritaInterrompida(limpo));
        if (evidencia) ASSERT_NO_FATAL_FAILURE(deixarTravaDeUmaJanelaMorta());
        const ConferenciaInicio inicio = conferirInicio(caminhoBanco(), test::kChaveTeste);
        if (!evidencia) {
            EXPECT_EQ(inicio.estado, EstadoConferenciaInicio::Danificado);
            EXPECT_TRUE(QFileInfo::exists(caminhoBanco() + "-journal")) << "not rolled in";
            QFile::remove(caminhoBanco() + "-journal");
            continue;
        }
        EXPECT_EQ(inicio.estado, EstadoConferenciaInicio::Reparado);
        EXPECT_EQ(inicio.dono, DonoDiario::DoArquivo);
        EXPECT_TRUE(inicio.diarios.isEmpty()) << "nothing kept aside";
        EXPECT_FALSE(QFileInfo::exists(caminhoBanco() + "-journal"));
        {
            auto db = Database::open(caminhoBanco(), test::kChaveTeste);
            EXPECT_EQ(db->scalar("PRAGMA integrity_check").toString(), "ok");
            EXPECT_EQ(db->scalar("SELECT count(*) FROM Outro").toInt(), 80) << "every row kept";
            EXPECT_EQ(db->scalar("SELECT count(*) FROM Outro WHERE valor > 1000").toInt(), 0)
                << "the write that never committed";
        }
        soltarTravaBancoAberto();
        EXPECT_EQ(nomes(pasta()), pastaAntes) << "no file left";
    }
}

// A start killed after its copy, the journal rolled in and the index
// rebuilt, took the file's name and before the journal went: the journal
// left beside the copy is the one rolled into it already. The next start
// removes it, never rolls it over the rebuilt copy, and opens the copy as
// it is, every row kept, with no box; with or without the evidence that
// showed the journal to be the file's.
TEST_F(DuasJanelasTest, UmInicioMortoDepoisDeRenomearNaoAplicaODiarioDeNovo) {
    const QString semDano = QDir(pasta()).filePath("semdano.MDB");
    const QString limpo = QDir(pasta()).filePath("limpo.MDB");
    ASSERT_NO_FATAL_FAILURE(fazerModelos(semDano, limpo));
    const QStringList pastaAntes = nomes(pasta());
    // Without the evidence, a journal nothing shows to be the file's is
    // rolled in only beside a file with no fault: the copy differs from the
    // file by the journal alone.
    for (const bool evidencia : {true, false}) {
        SCOPED_TRACE(evidencia ? "the lock of a run that did not end, an index rebuilt" : "no such lock");
        const int linhas = evidencia ? 80 : 50;
        ASSERT_NO_FATAL_FAILURE(porComEscritaInterrompida(evidencia ? limpo : semDano));
        const auto antes = arquivo(caminhoBanco());
        if (evidencia) ASSERT_NO_FATAL_FAILURE(deixarTravaDeUmaJanelaMorta());
        soltarTravaBancoAberto();
        const pid_t inicio = ::fork();
        ASSERT_GE(inicio, 0);
        if (inicio == 0) {
            definirAntesDeRemoverAplicados([] { ::raise(SIGKILL); });
            conferirInicio(caminhoBanco(), test::kChaveTeste);
            ::_exit(0);
        }
        int estado = 0;
        ASSERT_EQ(::waitpid(inicio, &estado, 0), inicio);
        ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << "the start ended with status " << estado;
        ASSERT_NE(arquivo(caminhoBanco()), antes) << "the copy took the name";
        ASSERT_TRUE(QFileInfo::exists(caminhoBanco() + "-journal")) << "killed before the journal went";

        const ConferenciaInicio depois = conferirInicio(caminhoBanco(), test::kChaveTeste);
        EXPECT_EQ(depois.estado, EstadoConferenciaInicio::Integro) << depois.causa.toStdString();
        EXPECT_TRUE(depois.diarios.isEmpty()) << "nothing kept aside";
        EXPECT_FALSE(QFileInfo::exists(caminhoBanco() + "-journal"));
        {
            auto db = Database::open(caminhoBanco(), test::kChaveTeste);
            EXPECT_EQ(db->scalar("PRAGMA integrity_check").toString(), "ok");
            EXPECT_EQ(db->scalar("SELECT count(*) FROM Outro").toInt(), linhas) << "every row kept";
            EXPECT_EQ(db->scalar("SELECT count(*) FROM Outro WHERE valor > 1000").toInt(), 0)
                << "the write that never committed";
        }
        soltarTravaBancoAberto();
        // The pair the killed start kept where the journal was undecided,
        // and the mark that it is yet to be told of.
        for (const QString& n : nomes(pasta()))
            if (!evidencia && !pastaAntes.contains(n) && n.contains("-com-diario"))
                QFile::remove(QDir(pasta()).filePath(n));
        EXPECT_EQ(nomes(pasta()), pastaAntes) << "no file left";
    }
}

// The lock itself: runs share it, a replacement takes it alone; the last run
// to end removes it; one left by a run that did not end names the file it
// had open; a file the program did not write at its name is neither held
// nor removed.
TEST_F(DuasJanelasTest, ATravaDoBancoAberto) {
    const QString nome = TravaBancoAberto::nomePara(caminhoBanco());
    const auto [dispositivo, inode] = arquivo(caminhoBanco());
    {
        TravaBancoAberto a(caminhoBanco());
        TravaBancoAberto b(caminhoBanco());
        ASSERT_TRUE(a.compartilhada(0));
        ASSERT_TRUE(b.compartilhada(0));
        EXPECT_FALSE(b.exclusiva()) << "another run has the file open";
        EXPECT_TRUE(a.compartilhada(0)) << "what it held stays held";
        EXPECT_FALSE(a.exclusiva());
        a.marcar(dispositivo, inode);
    }
    EXPECT_FALSE(QFileInfo::exists(nome)) << "removed by the last run to end";
    {
        TravaBancoAberto a(caminhoBanco());
        ASSERT_TRUE(a.exclusiva());
        EXPECT_TRUE(a.emExclusiva());
        TravaBancoAberto b(caminhoBanco());
        EXPECT_FALSE(b.compartilhada(100)) << "a start at work holds it alone";
        ASSERT_TRUE(a.compartilhada(0));
        EXPECT_TRUE(b.compartilhada(0));
    }
    // A run that did not end.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto* t = new TravaBancoAberto(caminhoBanco());
        t->compartilhada(0);
        t->marcar(dispositivo, inode);
        ::_exit(0);
    }
    ::waitpid(pid, nullptr, 0);
    {
        TravaBancoAberto a(caminhoBanco());
        EXPECT_FALSE(a.deixadaPor(dispositivo, inode)) << "known only once held alone";
        ASSERT_TRUE(a.exclusiva());
        EXPECT_TRUE(a.deixadaPor(dispositivo, inode));
        EXPECT_FALSE(a.deixadaPor(dispositivo, inode + 1)) << "another file at the name";
    }
    EXPECT_TRUE(QFileInfo::exists(nome)) << "the evidence stays until a run settles it";
    {
        TravaBancoAberto a(caminhoBanco());
        ASSERT_TRUE(a.exclusiva());
        a.marcar(dispositivo, inode);
    }
    EXPECT_FALSE(QFileInfo::exists(nome));
    // A file of the user's at the name.
    {
        QFile f(nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("notas do usuário\n");
    }
    {
        TravaBancoAberto a(caminhoBanco());
        EXPECT_TRUE(a.exclusiva());
        EXPECT_FALSE(a.deixadaPor(dispositivo, inode));
        a.marcar(dispositivo, inode);
    }
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("notas do usuário\n")) << "neither written nor removed";
}

}  // namespace
