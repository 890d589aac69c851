// Another program holding the database (a connection of its own with a
// write transaction open) while the database tools run: each tool refuses
// to work on the file, and the other program's work, once it commits, is
// in the database the program opens afterwards; nothing is lost, nothing
// damaged.

#include "core/arquivo/ArquivoBanco.h"
#include "core/arquivo/CompactarReparar.h"
#include "core/db/BancoDados.h"
#include "platform/CausaFalha.h"
#include "platform/Settings.h"
#include "support/EsquemaDoTeste.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace kvo;

namespace {

class OutroProgramaBancoTest : public kvo::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        inserir(banco(), 1);
    }
    static void inserir(Database& db, int base) {
        db.execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                   "nuINMFilial, dsRazaoSocial) VALUES (?, 1, 0, ?, 1, 'Teste')",
                   {base, base});
    }
    static QStringList nomes(const QString& pasta) {
        return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
};

TEST_F(OutroProgramaBancoTest, AsFerramentasNaoTomamOBancoDeOutroPrograma) {
    QTemporaryDir copias;
    const QString copia = copias.filePath("KVO_05032012.BAK");
    ASSERT_EQ(salvarCopiaBanco(copia), ResultadoCopiaSeguranca::Sucesso);
    inserir(banco(), 2);
    const struct {
        const char* caso;
        std::function<bool()> ferramenta;  // true when it reports that another program holds the database
    } casos[] = {
        {"compactação", [] { return compactarBanco() == ResultadoCompactacao::EmUso; }},
        {"restauração", [&] { return restaurarCopiaBanco(copia) == ResultadoRestauracao::EmUso; }},
    };
    int base = 100;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QStringList antes = nomes(pasta());
        const int linhasAntes = banco().scalar("SELECT count(*) FROM Contribuinte").toInt();
        {
            auto outro = Database::open(caminhoBanco(), Settings::chaveBanco());
            outro->execute("BEGIN IMMEDIATE");
            inserir(*outro, ++base);
            EXPECT_TRUE(c.ferramenta()) << "the tool took the file";
            outro->execute("COMMIT");
        }
        ASSERT_TRUE(GdbBancoDados);
        reabrir();
        EXPECT_EQ(banco().scalar("PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(banco().scalar("SELECT count(*) FROM Contribuinte WHERE nuCNPJCPFBase = ?", {base}).toInt(), 1)
            << "the other program's row is lost";
        EXPECT_EQ(banco().scalar("SELECT count(*) FROM Contribuinte").toInt(), linhasAntes + 1);
        EXPECT_EQ(nomes(pasta()), antes);
    }
}

// A transaction of the other program so large that the engine has written
// part of it into the file already: no backup is made of that half written
// file (it would hold pages never committed, without the journal that undoes
// them), restore and compaction do nothing and say why, and the program's
// own connection stays open throughout.
TEST_F(OutroProgramaBancoTest, UmaTransacaoQueJaEscreveNoArquivo) {
    QTemporaryDir copias;
    const QString copia = copias.filePath("KVO_05032012.BAK");
    const QString anterior = copias.filePath("KVO_04032012.BAK");
    ASSERT_EQ(salvarCopiaBanco(anterior), ResultadoCopiaSeguranca::Sucesso);
    auto outro = Database::open(caminhoBanco(), Settings::chaveBanco());
    outro->execute("PRAGMA cache_size = 2");
    outro->execute("BEGIN");
    outro->execute("CREATE TABLE Enchimento (x BLOB)");
    for (int i = 0; i < 200; ++i) outro->execute("INSERT INTO Enchimento VALUES (randomblob(2000))");
    inserir(*outro, 77);

    QString causa;
    const bool salvo = salvarCopiaBanco(copia, &causa) == ResultadoCopiaSeguranca::Sucesso;
    EXPECT_FALSE(salvo) << "a copy of a half written file";
    EXPECT_EQ(causa, textoCausa(CausaFalha::BancoEmUso));
    EXPECT_EQ(restaurarCopiaBanco(anterior), ResultadoRestauracao::EmUso);
    msgs.expect(QStringLiteral("Não foi possível Compactar/Reparar a base de dados: banco de dados em uso por outro "
                               "programa: feche o outro programa e tente novamente. O banco de dados não foi "
                               "alterado."));
    CompactarRepararBancoDados();
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
    outro->execute("ROLLBACK");
    outro.reset();

    ASSERT_TRUE(GdbBancoDados);
    reabrir();
    EXPECT_EQ(banco().scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(banco().scalar("SELECT count(*) FROM Contribuinte").toInt(), 1);
    EXPECT_EQ(nomes(copias.path()), QStringList{"KVO_04032012.BAK"});
}

}  // namespace

#include "core/db/ErrosBanco.h"
#include "platform/DiarioOrfao.h"
#include "support/BytesArquivo.h"
#include "support/ProcessoEncerrado.h"
#include "support/ProcessoQueRelata.h"

#include <sqlcipher/sqlite3.h>

#include <QElapsedTimer>
#include <QSet>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A commit the other program reported: its number and the connection it
// made it on (1, then one more each time its file was replaced under it).
struct Commit {
    qint32 id;
    qint32 conexao;
};

// Another program, a process of its own, that commits one small
// transaction after another into the database until told to stop, and
// reports each commit once the engine said it was done. When the file is
// replaced under it (a restore or a compaction), its next write is refused
// and it opens the database again, as a user would restart it.
class OutroProgramaGravando {
public:
    OutroProgramaGravando(const QString& banco, const QString& parar)
        : m_processo([&](int saida) { return gravar(banco, parar, saida); }) {}
    bool iniciou() const { return m_processo.iniciou(); }

    // Reads the reports that came, waiting until there are `n` in all, the
    // last `depois` of them made on the connection `conexao` or a later one.
    bool esperar(int n, qint32 conexao = 1, int depois = 0) {
        return m_processo.esperar([&] {
            if (static_cast<int>(commits().size()) < n) return false;
            int naConexao = 0;
            for (const Commit& c : commits())
                if (c.conexao >= conexao) ++naConexao;
            return naConexao >= depois;
        });
    }
    // Reads to the end after the stop file was made; the process's status.
    int terminar() { return m_processo.terminar(); }
    const std::vector<Commit>& commits() const { return m_processo.relatos(); }

private:
    static int gravar(const QString& banco, const QString& parar, int saida) {
        try {
            qint32 conexao = 1;
            auto db = Database::open(banco, test::kChaveTeste);
            for (qint32 id = 1; !QFileInfo::exists(parar); ++id) {
                try {
                    db->execute("BEGIN IMMEDIATE");
                    db->execute("INSERT INTO Outro (id, conexao) VALUES (?, ?)", {id, conexao});
                    db->execute("COMMIT");
                } catch (const DbError& e) {
                    try {
                        db->execute("ROLLBACK");
                    } catch (const DbError&) {
                    }
                    if (e.last().resultCode == SQLITE_READONLY_DBMOVED) {
                        db = Database::open(banco, test::kChaveTeste);
                        ++conexao;
                    }
                    continue;
                }
                const Commit c{id, conexao};
                if (::write(saida, &c, sizeof c) != sizeof c) return 3;
                // A moment between commits, as a program's saves have: the
                // engine's wait for the lock takes turns only then.
                ::usleep(10000);
            }
        } catch (const std::exception&) {
            return 2;
        }
        ::close(saida);
        return 0;
    }

    test::ProcessoQueRelata<Commit> m_processo;
};

// Another program commits small transactions throughout a compaction, a
// backup and a restore. The tools hold the write lock from before they read
// the file until it is replaced, so every commit the other program was told
// is done is in the database afterwards (for the restore: every commit made
// after it, on the restored database), the backup is a whole database and
// nothing is damaged.
TEST_F(OutroProgramaBancoTest, OutroProgramaGravandoDuranteAsFerramentasNaoPerdeNada) {
    // The file holds a table of the test's own.
    test::EsquemaDoTesteAceito esquemaDoTeste;
    banco().execute("CREATE TABLE Outro (id INT NOT NULL, conexao INT NOT NULL)");
    // Enough pages that copying and checking the file takes a while.
    banco().execute("CREATE TABLE Enchimento (x BLOB)");
    banco().execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                    "INSERT INTO Enchimento SELECT randomblob(1000) FROM n");
    QTemporaryDir copias;
    const QString anterior = copias.filePath("KVO_04032012.BAK");
    ASSERT_EQ(salvarCopiaBanco(anterior), ResultadoCopiaSeguranca::Sucesso);
    const QString copia = copias.filePath("KVO_05032012.BAK");
    const QString parar = copias.filePath("parar");

    const struct {
        const char* caso;
        std::function<bool()> ferramenta;
        bool substitui;  // the file is replaced: the other program opens it again
        bool restaura;   // the commits before it are replaced by the backup's
    } casos[] = {
        {"compactação", [] { return compactarBanco() == ResultadoCompactacao::Sucesso; }, true, false},
        {"cópia de segurança", [&] { return salvarCopiaBanco(copia) == ResultadoCopiaSeguranca::Sucesso; }, false,
         false},
        {"restauração", [&] { return restaurarCopiaBanco(anterior) == ResultadoRestauracao::Sucesso; }, true, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QFile::remove(parar);
        OutroProgramaGravando outro(caminhoBanco(), parar);
        ASSERT_TRUE(outro.iniciou());
        ASSERT_TRUE(outro.esperar(20)) << "the other program does not commit";
        // Each tool three times while the other program writes. A tool
        // that finds the other program's transaction open after the
        // engine's wait refuses, and the user tries again.
        qint32 substituicoes = 0;
        for (int vez = 0; vez < 3; ++vez) {
            const int antes = static_cast<int>(outro.commits().size());
            bool feita = false;
            for (int tentativa = 0; tentativa < 10 && !feita; ++tentativa) feita = c.ferramenta();
            EXPECT_TRUE(feita) << "time " << vez << " after " << antes << " commits";
            if (feita && c.substitui) ++substituicoes;
            // Commits on the file as it is now: after a replacement, on a
            // connection opened after it.
            ASSERT_TRUE(outro.esperar(antes + 10, substituicoes + 1, 5)) << "the other program stopped committing";
        }
        {
            QFile f(parar);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        const int estado = outro.terminar();
        EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "the other program ended with " << estado;

        ASSERT_TRUE(GdbBancoDados);
        EXPECT_EQ(banco().scalar("PRAGMA integrity_check").toString(), "ok");
        QSet<qint32> guardados;
        banco().forEachRow("SELECT id FROM Outro", [&](const RowView& r) { guardados.insert(r.integer("id")); });
        const qint32 ultimaConexao = outro.commits().back().conexao;
        EXPECT_EQ(ultimaConexao, substituicoes + 1);
        int perdidos = 0;
        int contados = 0;
        for (const Commit& k : outro.commits()) {
            // Before the last restore, the backup's rows replaced them.
            if (c.restaura && k.conexao <= substituicoes) continue;
            ++contados;
            if (!guardados.contains(k.id)) ++perdidos;
        }
        EXPECT_EQ(perdidos, 0) << "of " << contados << " reported commits";
        EXPECT_GE(contados, 5);
        if (!c.restaura) EXPECT_EQ(guardados.size(), static_cast<qsizetype>(outro.commits().size()));
        if (!c.substitui) {
            // The backup holds the commits up to a moment, all of them.
            auto db = Database::open(copia, test::kChaveTeste);
            EXPECT_EQ(db->scalar("PRAGMA integrity_check").toString(), "ok");
            QSet<qint32> naCopia;
            db->forEachRow("SELECT id FROM Outro", [&](const RowView& r) { naCopia.insert(r.integer("id")); });
            qint32 maior = 0;
            for (qint32 id : naCopia) maior = std::max(maior, id);
            for (const Commit& k : outro.commits())
                if (k.id <= maior) EXPECT_TRUE(naCopia.contains(k.id)) << "commit " << k.id << " torn out of the copy";
        }
        banco().execute("DELETE FROM Outro");
    }
}

// A second window or program that had the database open while a compaction
// (or a restore) replaced it: its next save is refused, and the box says
// the database was replaced and the program must be started again, not
// that a permission is missing.
TEST_F(OutroProgramaBancoTest, QuemTinhaOBancoAbertoSabeQueEleFoiSubstituido) {
    auto janela = Database::open(caminhoBanco(), Settings::chaveBanco());
    EXPECT_EQ(janela->scalar("SELECT count(*) FROM Contribuinte").toInt(), 1);
    ASSERT_EQ(compactarBanco(), ResultadoCompactacao::Sucesso);
    try {
        inserir(*janela, 2);
        FAIL() << "a save into the replaced file";
    } catch (const DbError& e) {
        EXPECT_EQ(e.last().resultCode, SQLITE_READONLY_DBMOVED);
        msgs.expect(QStringLiteral("Ocorreram os seguintes erros: \r3051: O banco de dados foi substituído por outro "
                                   "arquivo depois que esta janela o abriu (por outro programa, ou pelo KVO aberto em "
                                   "outra janela), e esta janela não lê nem grava mais nele: o que foi gravado agora "
                                   "não entrou no banco de dados. Feche o programa e inicie-o novamente\r"
                                   "Persistindo o erro envie um e-mail para \r") +
                    Settings::emailSuporte() + QStringLiteral(" ou entre em contato com o suporte do Sistema KVO."));
        ExibirErrosBanco(e.errors());
        msgs.verify();
    }
    EXPECT_EQ(banco().scalar("SELECT count(*) FROM Contribuinte").toInt(), 1);
}

// Another program, a process of its own, with a write transaction so large
// that part of it is in the file already: its journal beside the database is
// its own, live, no file a writer cut short left. The examination of a
// journal beside the database leaves it and the file as they are (the engine
// would not roll it in either), and the tools then find the database in use.
TEST_F(OutroProgramaBancoTest, ODiarioVivoDeOutroProgramaNaoEExaminado) {
    int pronto[2];
    int fim[2];
    ASSERT_EQ(::pipe(pronto), 0);
    ASSERT_EQ(::pipe(fim), 0);
    const QString caminho = caminhoBanco();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(pronto[0]);
        ::close(fim[1]);
        int codigo = 0;
        try {
            auto db = Database::open(caminho, test::kChaveTeste);
            db->execute("PRAGMA cache_size = 2");
            db->execute("BEGIN");
            db->execute("CREATE TABLE Enchimento (x BLOB)");
            for (int i = 0; i < 200; ++i) db->execute("INSERT INTO Enchimento VALUES (randomblob(2000))");
            char c = 1;
            if (::write(pronto[1], &c, 1) != 1) codigo = 3;
            if (::read(fim[0], &c, 1) < 0) codigo = 4;
            db->execute("ROLLBACK");
        } catch (const std::exception&) {
            codigo = 2;
        }
        ::_exit(codigo);
    }
    ::close(pronto[1]);
    ::close(fim[0]);
    char c = 0;
    ASSERT_EQ(::read(pronto[0], &c, 1), 1) << "the other program did not begin";
    ::close(pronto[0]);
    const QString diario = caminho + "-journal";
    ASSERT_TRUE(QFileInfo::exists(diario));
    const QByteArray arquivoAntes = test::lerBytes(caminho);
    const QByteArray diarioAntes = test::lerBytes(diario);
    const QStringList antes = nomes(pasta());

    EXPECT_EQ(examinarComDiario(caminho, Settings::chaveBanco()).estado, EstadoComDiario::SemDiario);
    EXPECT_EQ(compactarBanco(), ResultadoCompactacao::EmUso);
    EXPECT_EQ(test::lerBytes(caminho), arquivoAntes);
    EXPECT_EQ(test::lerBytes(diario), diarioAntes);
    EXPECT_EQ(nomes(pasta()), antes) << "a work file left, or the journal moved";

    c = 1;
    EXPECT_EQ(::write(fim[1], &c, 1), 1);
    ::close(fim[1]);
    int estado = -1;
    ::waitpid(pid, &estado, 0);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "the other program ended with " << estado;
    reabrir();
    EXPECT_EQ(banco().scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(banco().scalar("SELECT count(*) FROM Contribuinte").toInt(), 1);
}

}  // namespace
