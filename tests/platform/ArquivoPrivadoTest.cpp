// A file of a taxpayer's data is its owner's alone from its creation: the
// work file is 0600 before its first byte, whatever the creation mask lets
// through, and the finished file is 0600 also where an older file of a wider
// mode stood; until then the older file is as it was.

#include "platform/ArquivoPrivado.h"

#include "support/BytesArquivo.h"
#include "support/ModoArquivo.h"
#include "support/OQueEstaNoNome.h"
#include "support/ProcessoEncerrado.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

#include <unistd.h>

using namespace kvo;
using namespace kvo::test;

namespace {

void gravar(const QString& caminho, const QByteArray& bytes) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QStringList arquivos(const QString& pasta) {
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The work file of `nome` in the folder: hidden, after the name, with the
// program's name, this process's id, a number and "gravando".
QString trabalho(const QString& pasta, const QString& nome) {
    const QString inicio = QLatin1Char('.') + nome + QStringLiteral(".KVO.") +
                           QString::number(QCoreApplication::applicationPid()) + QLatin1Char('.');
    for (const QString& f : arquivos(pasta))
        if (f.startsWith(inicio) && f.endsWith(QStringLiteral(".gravando"))) return QDir(pasta).filePath(f);
    return {};
}

// What a run killed between the work name and the final one leaves.
QString sobra(const QString& nome, qint64 processo, int numero = 1) {
    return QLatin1Char('.') + nome + QStringLiteral(".KVO.") + QString::number(processo) + QLatin1Char('.') +
           QString::number(numero) + QStringLiteral(".gravando");
}

class ArquivoPrivadoTest : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    // A mask that takes nothing away: a file created with 0666 would show it.
    MascaraCriacao mascara{0};
    const QString nome = QStringLiteral("12345600107.kvo");
    QString alvo() const { return pasta.filePath(nome); }
};

TEST_F(ArquivoPrivadoTest, ANewFileIsTheOwnersFromItsFirstByte) {
    ASSERT_TRUE(pasta.isValid());
    ArquivoPrivado a(alvo());
    ASSERT_TRUE(a.abrir());
    const QString t = trabalho(pasta.path(), nome);
    ASSERT_FALSE(t.isEmpty());
    EXPECT_EQ(modoArquivo(t), 0600);
    EXPECT_EQ(QFileInfo(t).size(), 0);
    ASSERT_EQ(a.arquivo().write("IB\r\n"), 4);
    EXPECT_EQ(modoArquivo(t), 0600);
    EXPECT_FALSE(QFile::exists(alvo()));
    ASSERT_TRUE(a.concluir());
    EXPECT_EQ(modoArquivo(alvo()), 0600);
    EXPECT_EQ(lerBytes(alvo()), QByteArray("IB\r\n"));
    EXPECT_EQ(arquivos(pasta.path()), QStringList{nome});
}

// Written over an older file of each wider mode: the older file keeps its
// bytes and mode while the new one is written, and the new one is 0600.
// Dropped, the older file stays as it was and no work file is left.
TEST_F(ArquivoPrivadoTest, WritingOverAnOlderFileKeepsNoWiderMode) {
    ASSERT_TRUE(pasta.isValid());
    for (const mode_t anterior : {0644, 0664, 0666, 0640, 0777}) {
        SCOPED_TRACE(anterior);
        for (const bool concluido : {true, false}) {
            gravar(alvo(), "anterior\r\n");
            ASSERT_TRUE(definirModo(alvo(), anterior));
            {
                ArquivoPrivado a(alvo());
                ASSERT_TRUE(a.abrir());
                EXPECT_EQ(modoArquivo(trabalho(pasta.path(), nome)), 0600);
                a.arquivo().write("novo\r\n");
                EXPECT_EQ(lerBytes(alvo()), QByteArray("anterior\r\n"));
                EXPECT_EQ(modoArquivo(alvo()), static_cast<int>(anterior));
                if (concluido) ASSERT_TRUE(a.concluir());
            }
            EXPECT_EQ(lerBytes(alvo()), concluido ? QByteArray("novo\r\n") : QByteArray("anterior\r\n"));
            EXPECT_EQ(modoArquivo(alvo()), concluido ? 0600 : static_cast<int>(anterior));
            EXPECT_EQ(arquivos(pasta.path()), QStringList{nome});
        }
    }
}

// Whatever stands at the name, the file is written beside it and renamed
// over it: a file or a link at the name is replaced itself, and a link is
// never followed, so what it leads to (a user's text file elsewhere, a
// database, nothing, a folder) stays as it was, nothing is made where it
// leads, and no work file goes there. A folder at the name is refused.
// Where nothing may be replaced (concluirSemSubstituir) whatever stands at
// the name stays, a link as the link it was. A link made by the system's
// chains (links that name one another, a link into a folder that is
// missing) is a link like any other.
TEST_F(ArquivoPrivadoTest, UmLinkNoNomeESubstituidoNuncaSeguido) {
    ASSERT_TRUE(pasta.isValid());
    const QString fora = pasta.filePath(QStringLiteral("fora"));
    const QString banco = pasta.filePath(QStringLiteral("banco/KVO.MDB"));
    ASSERT_TRUE(QDir().mkpath(pasta.filePath(QStringLiteral("banco"))));
    gravar(banco, QByteArray("SQLite format 3") + QByteArray(4096, 'b'));
    struct Cadeia {
        const char* nome;
        QString texto;  // what the link at the name holds
        QString outro;  // a second link, that the first names, and what it holds
        QString outroTexto;
    };
    const Cadeia cadeias[] = {
        {"links that name one another", QStringLiteral("outro"), pasta.filePath(QStringLiteral("outro")), nome},
        {"a link into a folder that is missing", QStringLiteral("nao-ha/arquivo.kvo"), QString(), QString()},
    };
    for (const bool substituir : {true, false}) {
        for (const CasoNoNome& c : kCasosNoNome) {
            SCOPED_TRACE(std::string(c.nome) + (substituir ? ", replacing" : ", never replacing"));
            const PostoNoNome posto = porNoNome(c.oQue, alvo(), fora, banco, "anterior\r\n");
            const QString antes = QFile::symLinkTarget(alvo());
            bool feito = false;
            {
                ArquivoPrivado a(alvo());
                const bool aberto = a.abrir();
                if (c.oQue == NoNome::Pasta) {
                    EXPECT_FALSE(aberto);
                    EXPECT_EQ(errno, EISDIR);
                } else {
                    ASSERT_TRUE(aberto);
                    ASSERT_EQ(a.arquivo().write("novo\r\n"), 6);
                    feito = substituir ? a.concluir() : a.concluirSemSubstituir();
                }
            }
            conferirLugarIntacto(posto);
            if (c.oQue == NoNome::Pasta) {
                EXPECT_FALSE(feito);
            } else if (substituir || c.oQue == NoNome::Nada) {
                EXPECT_TRUE(feito);
                conferirArquivoNoNome(posto, "novo\r\n");
                EXPECT_EQ(modoArquivo(alvo()), 0600);
            } else {
                EXPECT_FALSE(feito);
                EXPECT_EQ(QFile::symLinkTarget(alvo()), antes);
                if (!ehLink(c.oQue)) EXPECT_EQ(lerBytes(alvo()), posto.bytes);
            }
            // No work file is left, beside the name or where a link led.
            for (const QString& p : {pasta.path(), fora, pasta.filePath(QStringLiteral("banco"))})
                for (const QString& f : conteudoPasta(p)) EXPECT_FALSE(f.endsWith(QStringLiteral(".gravando"))) << f.toStdString();
        }
        for (const Cadeia& c : cadeias) {
            SCOPED_TRACE(std::string(c.nome) + (substituir ? ", replacing" : ", never replacing"));
            QFile::remove(alvo());
            QDir(alvo()).removeRecursively();
            ASSERT_EQ(::symlink(QFile::encodeName(c.texto).constData(), QFile::encodeName(alvo()).constData()), 0);
            if (!c.outro.isEmpty())
                ASSERT_EQ(::symlink(QFile::encodeName(c.outroTexto).constData(), QFile::encodeName(c.outro).constData()), 0);
            {
                ArquivoPrivado a(alvo());
                ASSERT_TRUE(a.abrir());
                a.arquivo().write("novo\r\n");
                EXPECT_EQ(substituir ? a.concluir() : a.concluirSemSubstituir(), substituir);
            }
            if (substituir)
                EXPECT_EQ(lerBytes(alvo()), QByteArray("novo\r\n"));
            else
                EXPECT_EQ(QFile::symLinkTarget(alvo()), pasta.filePath(c.texto));
            EXPECT_FALSE(QFileInfo::exists(pasta.filePath(QStringLiteral("nao-ha"))));
            if (!c.outro.isEmpty()) {
                EXPECT_EQ(QFile::symLinkTarget(c.outro), alvo());
                ASSERT_TRUE(QFile::remove(c.outro));
            }
        }
        QFile::remove(alvo());
    }
}

// A link at the name to a file its owner protected: the link is replaced,
// the protected file, which nothing writes, stays as it was.
TEST_F(ArquivoPrivadoTest, UmLinkParaUmArquivoProtegidoESubstituido) {
    ASSERT_TRUE(pasta.isValid());
    const QString protegido = pasta.filePath(QStringLiteral("protegido.txt"));
    gravar(protegido, kTextoDoUsuario);
    ASSERT_TRUE(definirModo(protegido, 0444));
    ASSERT_TRUE(QFile::link(protegido, alvo()));
    ArquivoPrivado a(alvo());
    ASSERT_TRUE(a.abrir());
    a.arquivo().write("novo\r\n");
    ASSERT_TRUE(a.concluir());
    EXPECT_EQ(lerBytes(alvo()), QByteArray("novo\r\n"));
    EXPECT_FALSE(QFileInfo(alvo()).isSymLink());
    EXPECT_EQ(lerBytes(protegido), kTextoDoUsuario);
    EXPECT_EQ(modoArquivo(protegido), 0444);
}

// Beside the file, the user's older copies under names like a work file's
// and the work files of other names, of running programs, of other users,
// links and folders of the work files' shape: writing the file leaves every
// one of them byte for byte, and removes only the work files of this very
// name that an ended run left. Dropped, the write leaves the folder as well.
TEST_F(ArquivoPrivadoTest, SoSobrasDoProprioProgramaSaoRemovidasNuncaUmArquivoDoUsuario) {
    ASSERT_TRUE(pasta.isValid());
    const qint64 encerrado = idProcessoEncerrado();
    ASSERT_GT(encerrado, 0);
    const qint64 ativo = QCoreApplication::applicationPid();
    const QStringList doUsuario{
        nome + ".backup",
        nome + ".antigo",
        nome + ".copia1",
        nome + ".202405",
        nome + ".bak",
        nome + ".BACKUP",
        nome + ".AbCdEf",
        "12345600107.kvo.velho1",
        sobra(nome, encerrado).mid(1),                                 // not hidden
        sobra(nome, encerrado) + ".bak",                               // more after it
        sobra(nome, encerrado).replace(".KVO.", ".kvo."),              // another spelling of the marker
        sobra(nome.toUpper(), encerrado),                              // another final name
        sobra(QStringLiteral("12345600107_042024.kvo"), encerrado),    // another file's
        sobra(nome, ativo, 99),                                        // of a program still at work
        QLatin1Char('.') + nome + ".KVO.x1.1.gravando",                // no process id
    };
    const QStringList sobras{sobra(nome, encerrado), sobra(nome, encerrado, 4711)};
    const QString deOutroUsuario = sobra(nome, encerrado, 2);
    const QString pastaComForma = sobra(nome, encerrado, 3);
    const QString linkComForma = sobra(nome, encerrado, 5);
    const QString fora = pasta.filePath(QStringLiteral("fora.txt"));

    for (const bool concluido : {true, false}) {
        SCOPED_TRACE(concluido);
        gravar(alvo(), "anterior\r\n");
        for (const QString& n : doUsuario + sobras + QStringList{deOutroUsuario})
            gravar(pasta.filePath(n), "do usuario: " + n.toUtf8());
        // Root makes it another user's; as any other user it cannot, and stays ours.
        const bool outroDono = ::geteuid() == 0 && ::chown(QFile::encodeName(pasta.filePath(deOutroUsuario)), 65534, 65534) == 0;
        ASSERT_TRUE(QDir(pasta.path()).mkpath(pastaComForma));
        gravar(fora, "fora");
        QFile::remove(pasta.filePath(linkComForma));
        ASSERT_TRUE(QFile::link(fora, pasta.filePath(linkComForma)));
        {
            ArquivoPrivado a(alvo());
            ASSERT_TRUE(a.abrir());
            a.arquivo().write("novo\r\n");
            if (concluido) ASSERT_TRUE(a.concluir());
        }
        EXPECT_EQ(lerBytes(alvo()), concluido ? QByteArray("novo\r\n") : QByteArray("anterior\r\n"));
        for (const QString& n : doUsuario) EXPECT_EQ(lerBytes(pasta.filePath(n)), "do usuario: " + n.toUtf8()) << n.toStdString();
        for (const QString& n : sobras) EXPECT_FALSE(QFileInfo::exists(pasta.filePath(n))) << n.toStdString();
        EXPECT_EQ(QFileInfo::exists(pasta.filePath(deOutroUsuario)), outroDono);
        EXPECT_TRUE(QFileInfo(pasta.filePath(pastaComForma)).isDir());
        EXPECT_TRUE(QFileInfo(pasta.filePath(linkComForma)).isSymLink());
        EXPECT_EQ(lerBytes(fora), QByteArray("fora"));
        QStringList esperados = doUsuario + QStringList{nome, linkComForma, QStringLiteral("fora.txt")};
        if (outroDono) esperados << deOutroUsuario;
        esperados.sort();
        EXPECT_EQ(arquivos(pasta.path()), esperados);
        QFile::remove(pasta.filePath(deOutroUsuario));
    }
}

// With a link at the name, the work files are those of the name, in the
// name's folder: there only the ended run's work file of that name goes;
// the folder the link leads to, where no byte is written, keeps every file,
// even an ended run's work file of the file the link names.
TEST_F(ArquivoPrivadoTest, ComUmLinkSoSobrasDoNomeSaoRemovidas) {
    ASSERT_TRUE(pasta.isValid());
    const qint64 encerrado = idProcessoEncerrado();
    ASSERT_GT(encerrado, 0);
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("real")));
    const QString real = pasta.filePath(QStringLiteral("real"));
    const QString apontado = QStringLiteral("declaracao.kvo");
    gravar(QDir(real).filePath(apontado), "anterior\r\n");
    ASSERT_TRUE(QFile::link(QDir(real).filePath(apontado), alvo()));
    const QStringList juntoAoLink{nome + ".backup"};
    const QStringList juntoAoArquivo{apontado + ".backup", apontado + ".antigo", nome + ".backup",
                                     sobra(nome, encerrado), sobra(apontado, encerrado)};
    for (const QString& n : juntoAoLink) gravar(pasta.filePath(n), n.toUtf8());
    for (const QString& n : juntoAoArquivo) gravar(QDir(real).filePath(n), n.toUtf8());
    gravar(pasta.filePath(sobra(nome, encerrado)), "sobra");

    ArquivoPrivado a(alvo());
    ASSERT_TRUE(a.abrir());
    a.arquivo().write("novo\r\n");
    ASSERT_TRUE(a.concluir());

    EXPECT_FALSE(QFileInfo(alvo()).isSymLink());
    EXPECT_EQ(lerBytes(alvo()), QByteArray("novo\r\n"));
    EXPECT_EQ(lerBytes(QDir(real).filePath(apontado)), QByteArray("anterior\r\n"));
    for (const QString& n : juntoAoLink) EXPECT_EQ(lerBytes(pasta.filePath(n)), n.toUtf8()) << n.toStdString();
    for (const QString& n : juntoAoArquivo) EXPECT_EQ(lerBytes(QDir(real).filePath(n)), n.toUtf8()) << n.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pasta.filePath(sobra(nome, encerrado))));
}

}  // namespace

// Naming a whole file without replacing one, on each kind of file system:
// one whose rename refuses a taken name, one whose rename cannot (then a
// second name, which a taken name refuses), one with neither (then a rename
// once the name is seen free). A name taken by a file, a link to nothing or
// a folder is never replaced: false, EEXIST, and the work file stays.
TEST_F(ArquivoPrivadoTest, NomearSemSubstituirNuncaTomaUmNomeOcupado) {
    ASSERT_TRUE(pasta.isValid());
    struct Sistema {
        const char* nome;
        bool semRenomear, semSegundoNome;
    };
    const Sistema sistemas[] = {
        {"a rename that refuses a taken name", false, false},
        {"second names only", true, false},
        {"neither (the last fallback)", true, true},
    };
    enum class Ocupado { Livre, Arquivo, LinkParaNada, Pasta };
    const struct {
        const char* nome;
        Ocupado ocupado;
    } destinos[] = {
        {"a free name", Ocupado::Livre},
        {"a file", Ocupado::Arquivo},
        {"a link to nothing", Ocupado::LinkParaNada},
        {"a folder", Ocupado::Pasta},
    };
    struct AoFim {
        ~AoFim() {
            definirSemRenomearSemSubstituir(false);
            definirSemSegundoNome(false);
        }
    } aoFim;
    const QString trabalho = pasta.filePath(QStringLiteral(".trabalho"));
    for (const Sistema& s : sistemas) {
        definirSemRenomearSemSubstituir(s.semRenomear);
        definirSemSegundoNome(s.semSegundoNome);
        for (const auto& d : destinos) {
            SCOPED_TRACE(std::string(s.nome) + ", " + d.nome);
            QDir(alvo()).removeRecursively();
            QFile::remove(alvo());
            gravar(trabalho, "novo\r\n");
            switch (d.ocupado) {
            case Ocupado::Livre:
                break;
            case Ocupado::Arquivo:
                gravar(alvo(), "do usuário\r\n");
                break;
            case Ocupado::LinkParaNada:
                ASSERT_EQ(::symlink("nada", QFile::encodeName(alvo()).constData()), 0);
                break;
            case Ocupado::Pasta:
                ASSERT_TRUE(QDir().mkpath(alvo()));
                break;
            }
            errno = 0;
            const bool nomeado = nomearSemSubstituir(trabalho, alvo());
            const int erro = errno;
            if (d.ocupado == Ocupado::Livre) {
                EXPECT_TRUE(nomeado);
                EXPECT_EQ(lerBytes(alvo()), QByteArray("novo\r\n"));
                EXPECT_FALSE(QFileInfo::exists(trabalho));
                continue;
            }
            EXPECT_FALSE(nomeado);
            EXPECT_EQ(erro, EEXIST);
            EXPECT_EQ(lerBytes(trabalho), QByteArray("novo\r\n"));
            if (d.ocupado == Ocupado::Arquivo) EXPECT_EQ(lerBytes(alvo()), QByteArray("do usuário\r\n"));
            if (d.ocupado == Ocupado::LinkParaNada) EXPECT_EQ(QFileInfo(alvo()).symLinkTarget(), pasta.filePath("nada"));
            if (d.ocupado == Ocupado::Pasta) EXPECT_TRUE(QFileInfo(alvo()).isDir());
        }
    }
}
