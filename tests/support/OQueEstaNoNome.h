#pragma once
// What may stand at the name of a file the program writes, put there for a
// test: the program's own earlier file, a user's text file, a link (to a
// user's text file in another folder, to nothing, to the database in use,
// to a folder) or a folder. A writer replaces the file or the link itself
// and never writes where a link leads: conferirLugarIntacto() sees that the
// place a link leads to holds what it held.

#include "support/BytesArquivo.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kvo::test {

enum class NoNome { Nada, ArquivoDoPrograma, TextoDoUsuario, LinkParaTexto, LinkParaNada, LinkParaBanco, LinkParaPasta, Pasta };

struct CasoNoNome {
    const char* nome;
    NoNome oQue;
};

inline constexpr CasoNoNome kCasosNoNome[] = {
    {"nothing", NoNome::Nada},
    {"the program's earlier file", NoNome::ArquivoDoPrograma},
    {"a user's text file", NoNome::TextoDoUsuario},
    {"a link to a text file in another folder", NoNome::LinkParaTexto},
    {"a link to nothing", NoNome::LinkParaNada},
    {"a link to the database in use", NoNome::LinkParaBanco},
    {"a link to a folder", NoNome::LinkParaPasta},
    {"a folder", NoNome::Pasta},
};

inline bool ehLink(NoNome o) {
    return o == NoNome::LinkParaTexto || o == NoNome::LinkParaNada || o == NoNome::LinkParaBanco ||
           o == NoNome::LinkParaPasta;
}

inline const QByteArray kTextoDoUsuario = QByteArrayLiteral("notas do usuario\r\n");

// What a case put at a name, and the place a link there leads to.
struct PostoNoNome {
    NoNome oQue = NoNome::Nada;
    QString nome;          // the name written to
    QString lugar;         // where a link leads; empty for no link
    QByteArray bytes;      // what the file at the name or at `lugar` held
    QStringList conteudo;  // what the folder at the name or at `lugar` held
    ino_t inode = 0;       // the database's file, which its own saves change
};

inline ino_t inodeDe(const QString& caminho) {
    struct stat st {};
    return ::stat(QFile::encodeName(caminho).constData(), &st) == 0 ? st.st_ino : 0;
}

// The database's first bytes, which its saves never change (the engine's
// salt of the encrypted file).
inline QByteArray inicioBanco(const QString& caminho) { return lerBytes(caminho).left(16); }

inline QStringList conteudoPasta(const QString& pasta) {
    return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Puts `o` at `nome`. `fora` is a folder apart from the name's, where a
// link's place goes; `banco` the database in use; `doPrograma` the bytes of
// the program's earlier file. Whatever stood at the name goes first.
inline PostoNoNome porNoNome(NoNome o, const QString& nome, const QString& fora, const QString& banco,
                             const QByteArray& doPrograma) {
    PostoNoNome p;
    p.oQue = o;
    p.nome = nome;
    QFile::remove(nome);
    QDir(nome).removeRecursively();
    QDir().mkpath(fora);
    const auto gravar = [](const QString& caminho, const QByteArray& bytes) {
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << caminho.toStdString();
        f.write(bytes);
    };
    const auto ligar = [&](const QString& lugar) {
        p.lugar = lugar;
        EXPECT_TRUE(QFile::link(lugar, nome)) << nome.toStdString();
    };
    switch (o) {
    case NoNome::Nada:
        break;
    case NoNome::ArquivoDoPrograma:
        gravar(nome, doPrograma);
        p.bytes = doPrograma;
        break;
    case NoNome::TextoDoUsuario:
        gravar(nome, kTextoDoUsuario);
        p.bytes = kTextoDoUsuario;
        break;
    case NoNome::LinkParaTexto:
        gravar(QDir(fora).filePath(QStringLiteral("notas.txt")), kTextoDoUsuario);
        p.bytes = kTextoDoUsuario;
        ligar(QDir(fora).filePath(QStringLiteral("notas.txt")));
        break;
    case NoNome::LinkParaNada:
        QFile::remove(QDir(fora).filePath(QStringLiteral("sumido.txt")));
        ligar(QDir(fora).filePath(QStringLiteral("sumido.txt")));
        break;
    case NoNome::LinkParaBanco:
        p.bytes = inicioBanco(banco);
        p.inode = inodeDe(banco);
        EXPECT_EQ(p.bytes.size(), 16) << banco.toStdString();
        ligar(banco);
        break;
    case NoNome::LinkParaPasta:
        QDir().mkpath(QDir(fora).filePath(QStringLiteral("pasta")));
        gravar(QDir(fora).filePath(QStringLiteral("pasta/dentro.txt")), kTextoDoUsuario);
        p.conteudo = conteudoPasta(QDir(fora).filePath(QStringLiteral("pasta")));
        ligar(QDir(fora).filePath(QStringLiteral("pasta")));
        break;
    case NoNome::Pasta:
        QDir().mkpath(nome);
        gravar(QDir(nome).filePath(QStringLiteral("dentro.txt")), kTextoDoUsuario);
        p.conteudo = conteudoPasta(nome);
        break;
    }
    return p;
}

// The place a link led to holds what it held (nothing stays nothing), and
// a folder at the name is as it was. The database a link led to is the
// same file, its beginning as it was (the program's own saves change the
// rest).
inline void conferirLugarIntacto(const PostoNoNome& p) {
    switch (p.oQue) {
    case NoNome::LinkParaTexto:
        EXPECT_EQ(lerBytes(p.lugar), p.bytes) << "written through the link: " << p.lugar.toStdString();
        break;
    case NoNome::LinkParaBanco:
        // The very file the program has open, its own saves aside.
        EXPECT_EQ(inodeDe(p.lugar), p.inode) << "the database was replaced through the link";
        EXPECT_EQ(inicioBanco(p.lugar), p.bytes) << "written through the link: " << p.lugar.toStdString();
        break;
    case NoNome::LinkParaNada: {
        struct stat st {};
        EXPECT_NE(::lstat(QFile::encodeName(p.lugar).constData(), &st), 0)
            << "made where the link led: " << p.lugar.toStdString();
        break;
    }
    case NoNome::LinkParaPasta:
        EXPECT_EQ(conteudoPasta(p.lugar), p.conteudo);
        break;
    case NoNome::Pasta:
        EXPECT_TRUE(QFileInfo(p.nome).isDir());
        EXPECT_EQ(conteudoPasta(p.nome), p.conteudo);
        break;
    default:
        break;
    }
}

// What stands at the name is the file a writer made: a plain file (no link)
// holding `bytes`, or, where `bytes` is empty, any plain file.
inline void conferirArquivoNoNome(const PostoNoNome& p, const QByteArray& bytes = {}) {
    const QFileInfo info(p.nome);
    EXPECT_FALSE(info.isSymLink()) << p.nome.toStdString();
    EXPECT_TRUE(info.isFile()) << p.nome.toStdString();
    if (!bytes.isEmpty()) EXPECT_EQ(lerBytes(p.nome), bytes);
}

}  // namespace kvo::test
