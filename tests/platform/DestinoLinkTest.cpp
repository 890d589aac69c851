// A name is followed to its file as the system follows it when the file is
// opened: a relative link is read from the folder it really stands in, so a
// ".." climbs out of the folder a linked folder leads to, never out of the
// text of the name it was reached by.

#include "platform/DestinoLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

#include <unistd.h>

using namespace kvo;

namespace {

class DestinoLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(raiz.isValid());
        for (const char* p : {"real/pasta", "real/db", "casa/share/db"}) ASSERT_TRUE(QDir(raiz.path()).mkpath(p));
        for (const char* f : {"real/db/arquivo", "casa/share/db/arquivo"}) {
            QFile a(raiz.filePath(f));
            ASSERT_TRUE(a.open(QIODevice::WriteOnly));
            a.write(f);
        }
        // A folder reached through a link, as a data folder kept on another disk.
        ligar("casa/share/ligada", "../../real/pasta");
    }
    void ligar(const QString& onde, const QString& texto) {
        ASSERT_EQ(::symlink(QFile::encodeName(texto).constData(), QFile::encodeName(raiz.filePath(onde)).constData()), 0)
            << onde.toStdString();
    }
    // The system's name of the temporary folder (it may itself be reached
    // through a link).
    QString real(const QString& dentro) const { return QFileInfo(raiz.path()).canonicalFilePath() + "/" + dentro; }

    QTemporaryDir raiz;
};

TEST_F(DestinoLinkTest, SegueOsLinksComoOSistema) {
    struct Caso {
        const char* nome;
        QList<QPair<QString, QString>> links;  // made for the case: where, text
        QString caminho;                       // under the temporary folder
        QString esperado;                      // the name the system opens; empty: none
        int erro;                              // errno when there is none
    };
    const QString abs = QFileInfo(raiz.path()).canonicalFilePath();
    const Caso casos[] = {
        {"no link", {}, "real/db/arquivo", "<mesmo>", 0},
        {"a name not there yet", {}, "real/db/novo", "<mesmo>", 0},
        {"absolute link", {{"real/pasta/kvo", abs + "/real/db/arquivo"}}, "real/pasta/kvo", real("real/db/arquivo"), 0},
        {"relative link in a real folder", {{"real/pasta/kvo", "../db/arquivo"}}, "real/pasta/kvo",
         real("real/db/arquivo"), 0},
        // The text would lead to casa/share/db/arquivo, another file.
        {"relative link climbing out of a linked folder", {{"real/pasta/kvo", "../db/arquivo"}},
         "casa/share/ligada/kvo", real("real/db/arquivo"), 0},
        {"a file still to be made", {{"real/pasta/kvo", "../db/ainda-nao"}}, "casa/share/ligada/kvo",
         real("real/db/ainda-nao"), 0},
        {"a chain of relative links, each read from its own folder",
         {{"real/pasta/kvo", "../elo"}, {"real/elo", "db/arquivo"}}, "casa/share/ligada/kvo", real("real/db/arquivo"),
         0},
        {"a text through a linked folder and out of it", {{"casa/share/kvo", "ligada/../db/arquivo"}},
         "casa/share/kvo", real("real/db/arquivo"), 0},
        {"an absolute text through a linked folder and out of it",
         {{"casa/share/kvo", abs + "/casa/share/ligada/../db/arquivo"}}, "casa/share/kvo", real("real/db/arquivo"), 0},
        {"links that name one another", {{"real/a", "b"}, {"real/b", "a"}}, "real/a", QString(), ELOOP},
        {"a folder of the chain missing", {{"real/pasta/kvo", "../nao-ha/arquivo"}}, "casa/share/ligada/kvo",
         QString(), ENOENT},
        // The system refuses a name through a file: it is no name to write.
        {"a name through a file", {}, "real/db/arquivo/KVO.MDB", QString(), ENOTDIR},
        {"a link through a file", {{"real/pasta/kvo", "../db/arquivo/KVO.MDB"}}, "real/pasta/kvo", QString(),
         ENOTDIR},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const auto& l : c.links) ligar(l.first, l.second);
        const QString caminho = raiz.filePath(c.caminho);
        errno = 0;
        const QString destino = destinoDoLink(caminho);
        const int e = errno;
        EXPECT_EQ(destino, c.esperado == "<mesmo>" ? caminho : c.esperado);
        if (c.esperado.isEmpty()) EXPECT_EQ(e, c.erro);
        for (const auto& l : c.links) ASSERT_TRUE(QFile::remove(raiz.filePath(l.first)));
    }
    // Nothing was made or changed on the way.
    for (const char* f : {"real/db/arquivo", "casa/share/db/arquivo"}) {
        QFile a(raiz.filePath(f));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), QByteArray(f));
    }
    EXPECT_FALSE(QFileInfo::exists(raiz.filePath("real/db/ainda-nao")));
}

// Where a chain that cannot be followed stops: the folder that is missing
// (or the file that stands for a folder) and the name the system looks for,
// by their real names; a loop is told as such.
TEST_F(DestinoLinkTest, OFimDeUmaCadeiaQueNaoSeSegue) {
    const QString abs = QFileInfo(raiz.path()).canonicalFilePath();
    const struct {
        const char* nome;
        QList<QPair<QString, QString>> links;
        QString caminho;
        int erro;
        QString pasta;
        QString lugar;
    } casos[] = {
        {"a missing folder, reached out of a linked folder", {{"casa/share/kvo", "ligada/../nao-ha/KVO.MDB"}},
         "casa/share/kvo", ENOENT, abs + "/real/nao-ha", abs + "/real/nao-ha/KVO.MDB"},
        {"two missing folders: the first is named", {{"real/pasta/kvo", abs + "/real/um/dois/KVO.MDB"}},
         "real/pasta/kvo", ENOENT, abs + "/real/um", abs + "/real/um/dois/KVO.MDB"},
        {"a file for a folder", {{"real/pasta/kvo", "../db/arquivo/KVO.MDB"}}, "real/pasta/kvo", ENOTDIR,
         abs + "/real/db/arquivo", abs + "/real/db/arquivo/KVO.MDB"},
        {"a loop", {{"real/a", "b"}, {"real/b", "a"}}, "real/a", ELOOP, QString(), QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const auto& l : c.links) ligar(l.first, l.second);
        const FimDoLink fim = fimDoLink(raiz.filePath(c.caminho));
        EXPECT_TRUE(fim.arquivo.isEmpty());
        EXPECT_EQ(fim.erro, c.erro);
        EXPECT_EQ(fim.pasta, c.pasta);
        EXPECT_EQ(fim.lugar, c.lugar);
        for (const auto& l : c.links) ASSERT_TRUE(QFile::remove(raiz.filePath(l.first)));
    }
    const FimDoLink seguida = fimDoLink(raiz.filePath("casa/share/ligada/../db/arquivo"));
    EXPECT_EQ(seguida.arquivo, raiz.filePath("casa/share/ligada/../db/arquivo")) << "no link: the name itself";
    EXPECT_EQ(seguida.erro, 0);
}

}  // namespace
