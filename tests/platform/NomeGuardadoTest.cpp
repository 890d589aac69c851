// An earlier file kept under a second name while a new file takes its name:
// a link at the name is kept as the link it is, given back as it was, and
// what it leads to is never moved, renamed or written.

#include "platform/ArquivoPrivado.h"
#include "platform/NomeGuardado.h"

#include "support/OQueEstaNoNome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kvo;
using namespace kvo::test;

namespace {

TEST(NomeGuardadoTest, UmLinkNoNomeEGuardadoComoLink) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString nome = pasta.filePath(QStringLiteral("12345600170-01de02.kvo"));
    const QString fora = pasta.filePath(QStringLiteral("fora"));
    const QString banco = pasta.filePath(QStringLiteral("KVO.MDB"));
    {
        QFile f(banco);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("SQLite format 3") + QByteArray(4096, 'b'));
    }
    struct AoFim {
        ~AoFim() { definirSemSegundoNome(false); }
    } aoFim;
    for (const bool semSegundo : {false, true}) {
        definirSemSegundoNome(semSegundo);
        for (const CasoNoNome& c : kCasosNoNome) {
            if (!ehLink(c.oQue)) continue;
            for (const bool devolver : {true, false}) {
                SCOPED_TRACE(std::string(c.nome) + (semSegundo ? ", one name per file" : ", second names") +
                             (devolver ? ", given back" : ", let go"));
                const PostoNoNome posto = porNoNome(c.oQue, nome, fora, banco, {});
                NomeGuardado g;
                ASSERT_TRUE(guardarSobSegundoNome(nome, QStringLiteral("anterior"), SemSegundosNomes::Mover, g));
                ASSERT_FALSE(g.guardado.isEmpty());
                EXPECT_EQ(QFileInfo(pasta.path()).absoluteFilePath(), QFileInfo(g.guardado).absolutePath());
                EXPECT_EQ(QFile::symLinkTarget(g.guardado), posto.lugar);
                EXPECT_EQ(g.movido, semSegundo);
                // The new file takes the name, then the kept link is given
                // back or let go.
                QFile::remove(nome);
                {
                    QFile f(nome);
                    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                    f.write("novo");
                }
                if (devolver) {
                    ASSERT_TRUE(devolverNomeGuardado(g));
                    EXPECT_EQ(QFile::symLinkTarget(nome), posto.lugar);
                } else {
                    ASSERT_TRUE(soltarNomeGuardado(g));
                    conferirArquivoNoNome(posto, "novo");
                }
                EXPECT_FALSE(QFileInfo(g.guardado).isSymLink() || QFileInfo::exists(g.guardado));
                conferirLugarIntacto(posto);
            }
        }
    }
}

}  // namespace
