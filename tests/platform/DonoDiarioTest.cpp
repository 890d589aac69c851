// Whose journal a journal beside a database file is, judged from what the
// journal records of the file: every pair here is made by the real engine
// (a write stopped at a chosen write into the file, as a killed writer
// leaves it), then placed beside the file it is judged against.

#include "platform/DonoDiario.h"

#include "platform/Database.h"
#include "platform/DbError.h"
#include "platform/DiarioOrfao.h"
#include "platform/Services.h"
#include "support/BancoEmWAL.h"
#include "support/DanoIndice.h"
#include "support/EscritaInterrompida.h"
#include "support/EsquemaDoTeste.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace kvo {
namespace {

using test::kChaveTeste;

QByteArray ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void gravar(const QString& caminho, const QByteArray& bytes) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QString diarioDe(const QString& banco) { return banco + QStringLiteral("-journal"); }

// A database of the program's schema with a table of many pages, its
// index, and rows in both.
void prepararBanco(const QString& banco) {
    ASSERT_TRUE(QFile::copy(test::bancoModelo(), banco));
    QFile::setPermissions(banco, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    auto db = Database::open(banco, kChaveTeste);
    db->execute(QStringLiteral("CREATE TABLE Teste (id INTEGER PRIMARY KEY, v VARCHAR(200))"));
    db->execute(QStringLiteral("CREATE INDEX IX_Teste_v ON Teste (v)"));
    db->execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                               "INSERT INTO Teste (v) SELECT 'linha ' || i || ' ' || hex(randomblob(60)) FROM n"));
}

void interromper(const QString& banco, const QStringList& comandos, int escritas, bool cachePequeno = false) {
    ASSERT_TRUE(test::interromperEscrita(banco, kChaveTeste, comandos, escritas, cachePequeno));
}

const QStringList kAlteracao{QStringLiteral("UPDATE Teste SET v = 'alterada ' || id WHERE id % 5 = 0"),
                             QStringLiteral("INSERT INTO Teste (v) VALUES ('nova')")};

// Commits `n` changes of its own to the file.
void gravarDepois(const QString& banco, int n) {
    auto db = Database::open(banco, kChaveTeste);
    for (int i = 0; i < n; ++i)
        db->execute(QStringLiteral("UPDATE Teste SET v = 'editada %1 ' || id WHERE id % 7 = %2").arg(i).arg(i % 7));
}

// Zeroes the page `pagina` (from 1) of the file, pages of `tamanho` bytes.
void zerarPagina(const QString& banco, int pagina, int tamanho = 1024) {
    QFile f(banco);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(qint64(pagina - 1) * tamanho));
    ASSERT_EQ(f.write(QByteArray(tamanho, '\0')), tamanho);
}

// The journal of a write interrupted on a copy of `banco`, made as it is
// now; the copy stays in `pasta`.
QByteArray diarioDeUmaCopia(const QString& banco, const QString& pasta, int escritas = 1) {
    const QString copia = QDir(pasta).filePath(QStringLiteral("copia.MDB"));
    QFile::remove(copia);
    QFile::remove(diarioDe(copia));
    if (!QFile::copy(banco, copia)) return {};
    interromper(copia, kAlteracao, escritas);
    return ler(diarioDe(copia));
}

struct CasoDiario {
    const char* nome;
    // Leaves at `banco`, a database made by prepararBanco, a file and a
    // journal beside it; `pasta` holds what else it needs.
    std::function<void(const QString& banco, const QString& pasta)> preparar;
    DonoDiario esperado;
};

class DonoDiarioTest : public ::testing::TestWithParam<CasoDiario> {};

TEST_P(DonoDiarioTest, JulgaPeloQueODiarioRegistraDoArquivo) {
    const CasoDiario& caso = GetParam();
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString banco = pasta.filePath(QStringLiteral("KVO.MDB"));
    prepararBanco(banco);
    caso.preparar(banco, pasta.path());
    if (::testing::Test::HasFatalFailure()) return;
    const QByteArray arquivo = ler(banco);
    const QByteArray diario = ler(diarioDe(banco));
    const VereditoDiario v = julgarDonoDiario(banco, diarioDe(banco), kChaveTeste);
    EXPECT_EQ(int(v.dono), int(caso.esperado)) << v.motivo.toStdString();
    EXPECT_FALSE(v.motivo.isEmpty());
    EXPECT_EQ(ler(banco), arquivo) << "the file is only read";
    EXPECT_EQ(ler(diarioDe(banco)), diario) << "the journal is only read";
}

INSTANTIATE_TEST_SUITE_P(
    Pares, DonoDiarioTest,
    ::testing::Values(
        // The file's own journal, the writer stopped before it wrote
        // anything into the file: each image is the page the file holds.
        CasoDiario{"ProprioAntesDeEscreverNoArquivo",
                   [](const QString& banco, const QString&) { interromper(banco, kAlteracao, 0); },
                   DonoDiario::DoArquivo},
        // Stopped once page 1 took its new version: the file's page 1 is
        // later than the journal's, as it is beside the journal of a copy
        // on which other transactions were committed. Nothing tells the two
        // apart, the page damaged since or not.
        CasoDiario{"ProprioDepoisDaPagina1",
                   [](const QString& banco, const QString&) { interromper(banco, kAlteracao, 1); },
                   DonoDiario::Indeciso},
        CasoDiario{"ProprioNoMeioDaConfirmacao",
                   [](const QString& banco, const QString&) { interromper(banco, kAlteracao, 4); },
                   DonoDiario::Indeciso},
        CasoDiario{"ProprioComUmaPaginaDoArquivoZerada",
                   [](const QString& banco, const QString&) {
                       interromper(banco, kAlteracao, 4);
                       zerarPagina(banco, 3);
                   },
                   DonoDiario::Indeciso},
        // A schema change in a transaction too large for the cache: page 1
        // is in the journal, pages reach the file before the commit.
        CasoDiario{"ProprioDeUmaGravacaoGrande",
                   [](const QString& banco, const QString&) {
                       interromper(banco,
                                   {QStringLiteral("CREATE TABLE Outra (x)"),
                                    QStringLiteral("INSERT INTO Outra SELECT randomblob(900) FROM Teste")},
                                   6, true);
                   },
                   DonoDiario::DoArquivo},
        // Killed before the journal was ever synced: its header has no
        // mark, and the file was not written.
        CasoDiario{"ProprioNuncaSincronizado",
                   [](const QString& banco, const QString&) {
                       QByteArray diario;
                       {
                           auto db = Database::open(banco, kChaveTeste);
                           db->execute(QStringLiteral("BEGIN"));
                           for (const QString& c : kAlteracao) db->execute(c);
                           diario = ler(diarioDe(banco));
                           db->execute(QStringLiteral("ROLLBACK"));
                       }
                       ASSERT_FALSE(diario.isEmpty());
                       ASSERT_EQ(diario.left(8), QByteArray(8, '\0'));
                       gravar(diarioDe(banco), diario);
                   },
                   DonoDiario::DoArquivo},
        // Rows changed in place, the cache too small: pages of the table
        // reach the file, page 1 is never in the journal. Nothing in it
        // tells whose it is.
        CasoDiario{"ProprioSemAPagina1",
                   [](const QString& banco, const QString&) {
                       interromper(banco, {QStringLiteral("UPDATE Teste SET v = upper(v)")}, 3, true);
                   },
                   DonoDiario::Indeciso},
        // The journal of another copy of the same database, beside the
        // file that has had edits of its own committed since the copy: as
        // it is, damaged in a page of its table, or with an index that
        // disagrees with its table.
        CasoDiario{"DeOutraCopiaAoLadoDoArquivoComGravacoesDepois",
                   [](const QString& banco, const QString& pasta) {
                       const QByteArray alheio = diarioDeUmaCopia(banco, pasta);
                       gravarDepois(banco, 5);
                       gravar(diarioDe(banco), alheio);
                   },
                   DonoDiario::Indeciso},
        CasoDiario{"DeOutraCopiaAoLadoDoArquivoDanificado",
                   [](const QString& banco, const QString& pasta) {
                       const QByteArray alheio = diarioDeUmaCopia(banco, pasta);
                       gravarDepois(banco, 5);
                       zerarPagina(banco, 4);
                       gravar(diarioDe(banco), alheio);
                   },
                   DonoDiario::Indeciso},
        CasoDiario{"DeOutraCopiaAoLadoDoArquivoComIndiceEmDesacordo",
                   [](const QString& banco, const QString& pasta) {
                       const QByteArray alheio = diarioDeUmaCopia(banco, pasta);
                       gravarDepois(banco, 5);
                       ASSERT_TRUE(test::desacordarIndice(banco, kChaveTeste, QStringLiteral("IX_Teste_v"),
                                                          QStringLiteral("DELETE FROM Teste WHERE id < 50")));
                       gravar(diarioDe(banco), alheio);
                   },
                   DonoDiario::Indeciso},
        // A copy's journal without page 1 beside a file that has grown
        // since: the file's own would leave page 1 as the transaction found
        // it, recording the page count the journal records.
        CasoDiario{"DeOutraCopiaSemAPagina1AoLadoDoArquivoQueCresceu",
                   [](const QString& banco, const QString& pasta) {
                       const QString copia = QDir(pasta).filePath(QStringLiteral("copia.MDB"));
                       ASSERT_TRUE(QFile::copy(banco, copia));
                       interromper(copia, {QStringLiteral("UPDATE Teste SET v = upper(v)")}, 3, true);
                       auto db = Database::open(banco, kChaveTeste);
                       db->execute(QStringLiteral("INSERT INTO Teste (v) SELECT v FROM Teste"));
                       db.reset();
                       gravar(diarioDe(banco), ler(diarioDe(copia)));
                   },
                   DonoDiario::Alheio},
        // Another copy's journal beside a file that has not changed since
        // the copy: each image is the page the file holds, and rolling it
        // in changes nothing.
        CasoDiario{"DeOutraCopiaAoLadoDoArquivoIgual",
                   [](const QString& banco, const QString& pasta) {
                       gravar(diarioDe(banco), diarioDeUmaCopia(banco, pasta));
                   },
                   DonoDiario::DoArquivo},
        // Another database under the same key: its images do not open
        // with this file's salt.
        CasoDiario{"DeOutroBanco",
                   [](const QString& banco, const QString& pasta) {
                       const QByteArray alheio = test::diarioDeOutroBanco(pasta, kChaveTeste, 1024);
                       ASSERT_FALSE(alheio.isEmpty());
                       gravar(diarioDe(banco), alheio);
                   },
                   DonoDiario::Alheio},
        CasoDiario{"DeOutroTamanhoDePagina",
                   [](const QString& banco, const QString& pasta) {
                       const QByteArray alheio = test::diarioDeOutroBanco(pasta, kChaveTeste, 4096);
                       ASSERT_FALSE(alheio.isEmpty());
                       gravar(diarioDe(banco), alheio);
                   },
                   DonoDiario::Alheio},
        // The file's own journal cut short: fewer records than its header
        // counts. Or its header zeroed.
        CasoDiario{"ProprioCortado",
                   [](const QString& banco, const QString&) {
                       interromper(banco, kAlteracao, 4);
                       const QByteArray diario = ler(diarioDe(banco));
                       gravar(diarioDe(banco), diario.left(diario.size() - 1500));
                   },
                   DonoDiario::Indeciso},
        CasoDiario{"ProprioComOCabecalhoZerado",
                   [](const QString& banco, const QString&) {
                       interromper(banco, kAlteracao, 4);
                       QByteArray diario = ler(diarioDe(banco));
                       diario.replace(0, 28, QByteArray(28, '\0'));
                       gravar(diarioDe(banco), diario);
                   },
                   DonoDiario::Indeciso},
        CasoDiario{"CurtoDemais",
                   [](const QString& banco, const QString&) {
                       interromper(banco, kAlteracao, 4);
                       gravar(diarioDe(banco), ler(diarioDe(banco)).left(20));
                   },
                   DonoDiario::Indeciso},
        CasoDiario{"QueNaoEDiario",
                   [](const QString& banco, const QString&) {
                       gravar(diarioDe(banco), QByteArray("anotações do usuário\n").repeated(300));
                   },
                   DonoDiario::Alheio},
        // A file whose page 1 does not open: nothing to compare with.
        CasoDiario{"ProprioComAPagina1DoArquivoZerada",
                   [](const QString& banco, const QString&) {
                       interromper(banco, kAlteracao, 4);
                       zerarPagina(banco, 1);
                   },
                   DonoDiario::Indeciso}),
    [](const ::testing::TestParamInfo<CasoDiario>& info) { return std::string(info.param.nome); });

// A journal or a file that cannot be read at all is no evidence either way.
TEST(DonoDiarioLeituraTest, ArquivoQueNaoSeLeNaoDecide) {
    QTemporaryDir pasta;
    const QString banco = pasta.filePath(QStringLiteral("KVO.MDB"));
    prepararBanco(banco);
    interromper(banco, kAlteracao, 1);
    EXPECT_EQ(int(julgarDonoDiario(banco, pasta.filePath(QStringLiteral("nenhum")), kChaveTeste).dono),
              int(DonoDiario::Indeciso));
    EXPECT_EQ(int(julgarDonoDiario(pasta.filePath(QStringLiteral("nenhum.MDB")), diarioDe(banco), kChaveTeste).dono),
              int(DonoDiario::Indeciso));
    // A key that does not open the file: its page 1 cannot be compared.
    EXPECT_EQ(int(julgarDonoDiario(banco, diarioDe(banco), "outra chave").dono), int(DonoDiario::Indeciso));
}

// The examination before an opening acts on the verdict: a journal nothing
// shows to be the file's is rolled in only once the file and the journal as
// they were are kept together, byte for byte; a question of the key alone
// keeps nothing; another database's journal is kept aside and the file
// stands alone.
TEST(DonoDiarioExameTest, OExameGuardaOQueOVereditoPede) {
    // The file holds a table of the test's own; the gate judges the pair.
    test::EsquemaDoTesteAceito esquemaDoTeste;
    QTemporaryDir pasta;
    const QString banco = pasta.filePath(QStringLiteral("KVO.MDB"));
    prepararBanco(banco);
    interromper(banco, kAlteracao, 1);
    const QByteArray arquivo = ler(banco);
    const QByteArray diario = ler(diarioDe(banco));
    const QStringList antes = QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden);

    const ExameComDiario chave = examinarComDiario(banco, kChaveTeste, false);
    EXPECT_EQ(int(chave.estado), int(EstadoComDiario::Abre));
    EXPECT_TRUE(chave.guardados.isEmpty());
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), antes) << "nothing kept, no copy left";

    const ExameComDiario exame = examinarComDiario(banco, kChaveTeste, true);
    EXPECT_EQ(int(exame.estado), int(EstadoComDiario::Abre));
    EXPECT_EQ(int(exame.dono), int(DonoDiario::Indeciso));
    ASSERT_EQ(exame.guardados.size(), 2);
    const QString guardado = nomeParGuardado(banco, Servicos::relogio().hoje(), 1);
    EXPECT_EQ(exame.guardados.at(0).guardado, guardado);
    EXPECT_EQ(ler(guardado), arquivo);
    EXPECT_EQ(ler(diarioDe(guardado)), diario);
    EXPECT_EQ(ler(banco), arquivo) << "the file itself is not touched";
    EXPECT_EQ(ler(diarioDe(banco)), diario);
    EXPECT_TRUE(textoExameDiario(exame, true).contains(QFileInfo(guardado).fileName()));
    diariosInformados(exame.guardados);
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("naoinformado")).isEmpty());

    // Another database's journal in its place.
    QTemporaryDir outra;
    const QByteArray alheio = test::diarioDeOutroBanco(outra.path(), kChaveTeste);
    ASSERT_FALSE(alheio.isEmpty());
    gravar(diarioDe(banco), alheio);
    const ExameComDiario deOutro = examinarComDiario(banco, kChaveTeste, true);
    // What stands at the name then is the file alone, which the gate judged
    // as it is: page 1 of the interrupted write in it, the pages it names
    // not yet written, it is damaged (and goes to the restore).
    EXPECT_EQ(int(deOutro.estado), int(EstadoComDiario::Danificado));
    EXPECT_EQ(int(deOutro.dono), int(DonoDiario::Alheio));
    ASSERT_EQ(deOutro.guardados.size(), 1);
    EXPECT_EQ(ler(deOutro.guardados.at(0).guardado), alheio);
    EXPECT_FALSE(QFileInfo::exists(diarioDe(banco)));
    EXPECT_EQ(ler(banco), arquivo);
    diariosInformados(deOutro.guardados);
}

// A journal changed in any field the engine relies on is never taken for
// the file's own: the file's own journal, stopped before anything reached
// the file (which rolled in changes nothing), mutated field by field.
TEST(DonoDiarioMutacaoTest, UmDiarioAlteradoNuncaEDoArquivo) {
    QTemporaryDir pasta;
    const QString banco = pasta.filePath(QStringLiteral("KVO.MDB"));
    prepararBanco(banco);
    interromper(banco, kAlteracao, 0);
    const QByteArray original = ler(diarioDe(banco));
    ASSERT_EQ(int(julgarDonoDiario(banco, diarioDe(banco), kChaveTeste).dono), int(DonoDiario::DoArquivo));
    const auto be32 = [](quint32 v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i) b[i] = char(v >> (24 - 8 * i));
        return b;
    };
    const int setor = int(quint8(original[20])) << 24 | int(quint8(original[21])) << 16 |
                      int(quint8(original[22])) << 8 | int(quint8(original[23]));
    const int pagina = 1024;
    ASSERT_GE(original.size(), setor + pagina + 8);
    const quint32 paginas = quint32(quint8(original[16])) << 24 | quint32(quint8(original[17])) << 16 |
                            quint32(quint8(original[18])) << 8 | quint32(quint8(original[19]));
    const struct {
        const char* nome;
        std::function<QByteArray(QByteArray)> mudar;
    } mutacoes[] = {
        {"page count one more", [&](QByteArray d) { return d.replace(16, 4, be32(paginas + 1)); }},
        {"page count out of reach", [&](QByteArray d) { return d.replace(16, 4, be32(0xfffffff0U)); }},
        {"more records than it holds", [&](QByteArray d) { return d.replace(8, 4, be32(0x7fffffffU)); }},
        {"another nonce", [&](QByteArray d) { return d.replace(12, 4, be32(0x12345678U)); }},
        {"an odd sector size", [&](QByteArray d) { return d.replace(20, 4, be32(3)); }},
        {"a page size of zero", [&](QByteArray d) { return d.replace(24, 4, be32(0)); }},
        {"another page size", [&](QByteArray d) { return d.replace(24, 4, be32(4096)); }},
        {"a byte of an image", [&](QByteArray d) {
             d[setor + 4 + 300] = char(d[setor + 4 + 300] ^ 0x01);
             return d;
         }},
        {"a byte the sum reads", [&](QByteArray d) {
             d[setor + 4 + pagina - 200] = char(d[setor + 4 + pagina - 200] ^ 0x01);
             return d;
         }},
        {"the page an image names", [&](QByteArray d) {
             const quint8 n = quint8(d[setor + 3]);
             d[setor + 3] = char(n == 2 ? 3 : 2);
             return d;
         }},
        {"cut in the header", [&](QByteArray d) { return d.left(14); }},
        {"cut in the first image", [&](QByteArray d) { return d.left(setor + 500); }},
        {"cut by one byte", [&](QByteArray d) { return d.left(d.size() - 1); }},
    };
    const QByteArray arquivo = ler(banco);
    for (const auto& m : mutacoes) {
        SCOPED_TRACE(m.nome);
        const QByteArray mudado = m.mudar(original);
        ASSERT_NE(mudado, original);
        gravar(diarioDe(banco), mudado);
        const VereditoDiario v = julgarDonoDiario(banco, diarioDe(banco), kChaveTeste);
        EXPECT_NE(int(v.dono), int(DonoDiario::DoArquivo)) << v.motivo.toStdString();
        EXPECT_FALSE(v.motivo.isEmpty());
        EXPECT_EQ(ler(banco), arquivo);
        EXPECT_EQ(ler(diarioDe(banco)), mudado);
    }
}

// A log ("-wal") beside a file is judged as a journal is, from its own
// evidence against the file: its header and the sums of its frames (the
// commits the engine would take), the file's header (the engine keeps such
// a log only for a file in that mode), and its pages against the file's key
// and salt. Only a log all of that shows to be the file's own is.
TEST(DonoRegistroTest, JulgaOLogPeloQueEleRegistraDoArquivo) {
    const QString insercao = QStringLiteral("INSERT INTO Teste (v) VALUES ('do log')");
    // The log of a file put in WAL, and that file as it stands beside it.
    const auto logDe = [&](const QString& banco, QByteArray* arquivo = nullptr) {
        EXPECT_TRUE(test::passarParaWAL(banco, kChaveTeste, {insercao}));
        if (arquivo) *arquivo = ler(banco);
        return ler(banco + QStringLiteral("-wal"));
    };
    const struct {
        const char* nome;
        // Leaves beside `banco` (made by prepararBanco) a log, `pasta`
        // holding what else it needs.
        std::function<void(const QString& banco, const QString& pasta)> preparar;
        DonoDiario esperado;
    } casos[] = {
        {"o do arquivo em WAL", [&](const QString& banco, const QString&) { logDe(banco); }, DonoDiario::DoArquivo},
        {"de outra cópia, ao lado de um arquivo no diário de reversão",
         [&](const QString& banco, const QString& pasta) {
             const QString copia = QDir(pasta).filePath(QStringLiteral("copia.MDB"));
             ASSERT_TRUE(QFile::copy(banco, copia));
             gravar(banco + QStringLiteral("-wal"), logDe(copia));
         },
         DonoDiario::Alheio},
        {"de outro banco de dados, ao lado de um arquivo em WAL",
         [&](const QString& banco, const QString& pasta) {
             const QString outro = QDir(pasta).filePath(QStringLiteral("outro.MDB"));
             {
                 auto db = Database::open(outro, kChaveTeste, Database::Mode::Create);
                 db->execute(QStringLiteral("CREATE TABLE Teste (id INTEGER PRIMARY KEY, v VARCHAR(200))"));
             }
             const QByteArray log = logDe(outro);
             QByteArray arquivo;
             logDe(banco, &arquivo);
             gravar(banco + QStringLiteral("-wal"), log);
         },
         DonoDiario::Alheio},
        {"com a soma de um quadro errada",
         [&](const QString& banco, const QString&) {
             QByteArray log = logDe(banco);
             log[32 + 24 + 100] = char(log[32 + 24 + 100] ^ 0x01);
             gravar(banco + QStringLiteral("-wal"), log);
         },
         DonoDiario::Alheio},
        {"um texto",
         [&](const QString& banco, const QString&) {
             gravar(banco + QStringLiteral("-wal"), QByteArray("nada aqui\n"));
         },
         DonoDiario::Alheio},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir pasta;
        const QString banco = pasta.filePath(QStringLiteral("KVO.MDB"));
        prepararBanco(banco);
        c.preparar(banco, pasta.path());
        if (::testing::Test::HasFatalFailure()) return;
        const QByteArray arquivo = ler(banco);
        const QByteArray log = ler(banco + QStringLiteral("-wal"));
        const VereditoDiario v = julgarDonoRegistro(banco, banco + QStringLiteral("-wal"), kChaveTeste);
        EXPECT_EQ(int(v.dono), int(c.esperado)) << v.motivo.toStdString();
        EXPECT_FALSE(v.motivo.isEmpty());
        EXPECT_EQ(ler(banco), arquivo) << "the file is only read";
        EXPECT_EQ(ler(banco + QStringLiteral("-wal")), log) << "the log is only read";
    }
}

// Whether every page of a file reads with its key tells a structure whose
// pages point wrongly at one another from a page that cannot be read.
TEST(DonoRegistroTest, TodasAsPaginasAbremSoNumArquivoSemPaginaIlegivel) {
    QTemporaryDir pasta;
    const QString banco = pasta.filePath(QStringLiteral("KVO.MDB"));
    prepararBanco(banco);
    EXPECT_EQ(todasPaginasAbrem(banco, kChaveTeste), std::optional<bool>(true));
    EXPECT_EQ(todasPaginasAbrem(banco, "outra chave"), std::nullopt);
    zerarPagina(banco, 5);
    EXPECT_EQ(todasPaginasAbrem(banco, kChaveTeste), std::optional<bool>(false));
}

}  // namespace
}  // namespace kvo
