#include "platform/CausaFalha.h"
#include "platform/Database.h"
#include "support/DanoEsquema.h"
#include "support/DiscoPequeno.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <cerrno>

using namespace kvo;

namespace {

const QString kDiscoCheio = QStringLiteral("disco cheio: libere espaço no disco e tente novamente");
const QString kBancoEmUso =
    QStringLiteral("banco de dados em uso por outro programa: feche o outro programa e tente novamente");
const QString kSemPermissao = QStringLiteral(
    "sem permissão de gravação na pasta: escolha outra pasta ou peça a permissão ao administrador do computador");

DbErrorItem falha(int numero, const char* texto, int codigo) {
    DbErrorItem e{numero, QString::fromUtf8(texto)};
    e.resultCode = codigo;
    return e;
}

// The engine's failures read as their cause, in Portuguese and nothing else
// (the engine's English text would tell the user nothing more); the
// engine's refusal of a value, or a failure with no common cause, keeps the
// engine's text alone.
TEST(CausaFalha, EngineFailuresReadAsTheirCauseAlone) {
    const struct {
        DbErrorItem erro;
        QString texto;
    } casos[] = {
        {falha(3043, "database or disk is full", SQLITE_FULL), kDiscoCheio},
        {falha(3043, "disk I/O error", SQLITE_IOERR_WRITE),
         "erro de leitura ou gravação no disco: verifique o disco e tente novamente"},
        {falha(3260, "database is locked", SQLITE_BUSY), kBancoEmUso},
        {falha(3260, "database table is locked", SQLITE_LOCKED_SHAREDCACHE),
         kBancoEmUso},
        {falha(3051, "attempt to write a readonly database", SQLITE_READONLY),
         "sem permissão de gravação no banco de dados ou na sua pasta: peça a permissão ao administrador do "
         "computador"},
        // The file replaced under the connection: no permission is missing.
        {falha(3051, "attempt to write a readonly database", SQLITE_READONLY_DBMOVED),
         "o banco de dados foi substituído por outro arquivo depois que esta janela o abriu (por outro programa, ou "
         "pelo KVO aberto em outra janela), e esta janela não lê nem grava mais nele: o que foi gravado agora não "
         "entrou no banco de dados. Feche o programa e inicie-o novamente"},
        {falha(3049, "database disk image is malformed", SQLITE_CORRUPT),
         "banco de dados danificado: restaure uma cópia de segurança"},
        {falha(3000, "out of memory", SQLITE_NOMEM),
         "memória insuficiente: feche outros programas e tente novamente"},
        // Known by the number alone (a failure the program numbered itself).
        {falha(erro::Bloqueado, "Locked", 0), kBancoEmUso},
        // No common cause: the text as it came.
        {falha(3022, "UNIQUE constraint failed: Pai.cd", SQLITE_CONSTRAINT_PRIMARYKEY),
         "UNIQUE constraint failed: Pai.cd"},
        {falha(3000, "no such savepoint: sp1", SQLITE_ERROR), "no such savepoint: sp1"},
        // A cause the engine passed on under a plain code (its copy
        // function's statements on a full disk) reads by its sentence.
        {falha(3000, "database or disk is full", SQLITE_ERROR), kDiscoCheio},
        {falha(3000, "database or disk is full", 0), kDiscoCheio},
        {falha(3000, "disk I/O error", SQLITE_ERROR),
         "erro de leitura ou gravação no disco: verifique o disco e tente novamente"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.erro.description.toStdString());
        EXPECT_EQ(textoFalhaBanco(c.erro), c.texto);
    }
}

// Through the connection's failure hook: the engine's own number and text
// for a full disk reach the sentence.
TEST(CausaFalha, AFullDiskFromTheConnectionReadsAsDiscoCheio) {
    QTemporaryDir dir;
    auto db = Database::open(dir.filePath("KVO.MDB"), "00112233445566778899", Database::Mode::Create);
    db->execute("CREATE TABLE T (cd INT NOT NULL PRIMARY KEY)");
    db->failNextMatchingAsEngine("^INSERT INTO T", SQLITE_FULL, false);
    try {
        db->execute("INSERT INTO T (cd) VALUES (1)");
        ADD_FAILURE() << "stored";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), erro::ErroDisco);
        EXPECT_EQ(causaFalhaBanco(e.last()), CausaFalha::DiscoCheio);
        EXPECT_EQ(textoFalhaBanco(e.last()), kDiscoCheio);
    }
}

// One byte of the text of the schema damaged: the engine calls the schema
// malformed (a syntax error in a definition it cut), with its code of a
// damaged file, or with its plain error code where it read on past the page
// that does not read; either way the connection names the file damaged, as
// any other page that does not read, and not one the key does not open.
TEST(CausaFalha, AMalformedSchemaIsADamagedDatabase) {
    for (const int codigo : {SQLITE_CORRUPT, SQLITE_ERROR}) {
        SCOPED_TRACE(codigo);
        QTemporaryDir dir;
        const QString caminho = dir.filePath("KVO.MDB");
        const QByteArray chave = "00112233445566778899";
        Database::open(caminho, chave, Database::Mode::Create)->execute("CREATE TABLE T (cd INT)");
        ASSERT_TRUE(test::danificarEsquema(caminho, chave, codigo));
        try {
            Database::open(caminho, chave);
            ADD_FAILURE() << "opened";
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), erro::ArquivoDanificado);
            EXPECT_EQ(causaFalhaBanco(e.last()), CausaFalha::BancoDanificado);
            EXPECT_EQ(textoFalhaBanco(e.last()), "banco de dados danificado: restaure uma cópia de segurança");
        }
    }
}

// A failed write of a file: the system's number where it tells, else the
// place (a folder that is no folder), its sentence alone.
TEST(CausaFalha, FileFailuresReadAsTheirCause) {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("saida.kvo");
    const QString bloqueio = dir.filePath("bloqueio");
    {
        QFile f(bloqueio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A file no one may write, which even a user who may write anything
    // takes for protected, and a folder where the file should be.
    const QString protegido = dir.filePath("protegido.kvo");
    {
        QFile f(protegido);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir("pasta.kvo"));
    const struct {
        const char* nome;
        int erroSistema;
        QString caminho;
        QString original;
        QString texto;
    } casos[] = {
        {"disco cheio", ENOSPC, arquivo, "Unknown error", kDiscoCheio},
        {"disco cheio com texto", ENOSPC, arquivo, "No space left on device",
         kDiscoCheio},
        {"permissão negada", EACCES, arquivo, "Permission denied", kSemPermissao},
        {"disco só de leitura", EROFS, arquivo, "Read-only file system",
         "o disco só permite leitura, pois está protegido contra gravação ou montado só para leitura: libere a "
         "gravação no disco ou escolha uma pasta em outro disco"},
        {"arquivo em uso", ETXTBSY, arquivo, "Text file busy",
         "arquivo em uso por outro programa: feche o outro programa e tente novamente"},
        {"a pasta é um arquivo", ENOTDIR, bloqueio + "/sub/saida.kvo", "Not a directory",
         "a pasta não existe: escolha outra pasta"},
        {"arquivo protegido", EACCES, protegido, "Permission denied",
         "o arquivo existente está protegido contra gravação: retire a proteção ou escolha outra pasta"},
        {"arquivo protegido sem número", 0, protegido, "Existing file is not writable",
         "o arquivo existente está protegido contra gravação: retire a proteção ou escolha outra pasta"},
        {"uma pasta com o nome do arquivo", EISDIR, dir.filePath("pasta.kvo"), "Is a directory",
         "há uma pasta com o nome do arquivo: mude o nome da pasta ou escolha outra pasta"},
        {"sem causa conhecida", EFBIG, arquivo, "File too large", "File too large"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(textoFalhaArquivo(c.erroSistema, c.caminho, c.original), c.texto);
    }
}

// A folder on a disk mounted read-only is named as such whatever number the
// failed call left (a refusal to create a file reads EACCES as well, or
// none): no permission of the administrator makes that disk writable.
TEST(CausaFalha, AReadOnlyDiskIsNoMissingPermission) {
    QTemporaryDir dir;
    const QString pasta = dir.filePath("disco");
    test::DiscoPequeno disco(pasta, 64);
    if (!disco.pronto()) GTEST_SKIP() << "cannot mount a small disk";
    ASSERT_TRUE(disco.somenteLeitura());
    for (const int erroSistema : {EROFS, EACCES, 0}) {
        SCOPED_TRACE(erroSistema);
        EXPECT_EQ(causaFalhaArquivo(erroSistema, pasta + QStringLiteral("/saida.kvo")), CausaFalha::DiscoSomenteLeitura);
    }
}

// A database on a disk that takes no write (a copy examined there, say): the
// engine's refusal to write is the disk's, as the file tools name it; the
// same refusal on a writable disk stays a missing permission.
TEST(CausaFalha, ADatabaseOnAReadOnlyDiskIsNoMissingPermission) {
    QTemporaryDir dir;
    const QString pasta = dir.filePath("disco");
    test::DiscoPequeno disco(pasta, 256);
    if (!disco.pronto()) GTEST_SKIP() << "cannot mount a small disk";
    const QString banco = pasta + QStringLiteral("/KVO.MDB");
    const QByteArray chave = "00112233445566778899";
    Database::open(banco, chave, Database::Mode::Create)->execute("CREATE TABLE T (cd INT)");
    ASSERT_TRUE(disco.somenteLeitura());
    const QString kSomenteLeitura = QStringLiteral(
        "o disco só permite leitura, pois está protegido contra gravação ou montado só para leitura: libere a "
        "gravação no disco ou escolha uma pasta em outro disco");
    try {
        Database::open(banco, chave);
        ADD_FAILURE() << "opened for writing";
    } catch (const DbError& e) {
        EXPECT_EQ(causaFalhaBancoEm(e.last(), banco), CausaFalha::DiscoSomenteLeitura);
        EXPECT_EQ(textoFalhaBancoEm(e.last(), banco), kSomenteLeitura);
    }
    const DbErrorItem recusa = falha(3051, "attempt to write a readonly database", SQLITE_READONLY);
    EXPECT_EQ(textoFalhaBancoEm(recusa, banco), kSomenteLeitura);
    EXPECT_EQ(textoFalhaBancoEm(recusa, dir.filePath("KVO.MDB")),
              "sem permissão de gravação no banco de dados ou na sua pasta: peça a permissão ao administrador do "
              "computador");
}

}  // namespace
