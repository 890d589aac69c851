// Ships beside the program: judges a database file from outside in a
// process of its own, so that a file the engine cannot read without ending
// the process ends only this one (see julgarArquivoDeFora).
// Usage: kvo_conferir_banco <database file> [<work folder>], the key in hex
// on standard input; a database with a journal beside it is copied with it
// into the work folder, which the caller made and removes; the schemas the
// program makes are read from modelo/KVO-esquemas.lst beside it. Exit code 0: the program's own schema; 40: something else,
// named one per line on standard output; 41: the key does not open the
// file; 42: the list of schemas is missing or the call is wrong.

#include "platform/EsquemaBanco.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <string>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: kvo_conferir_banco <database> [<work folder>]\n");
        return 42;
    }
    std::string linha;
    for (int c; (c = std::fgetc(stdin)) != EOF && c != '\n';) linha.push_back(static_cast<char>(c));
    const QByteArray chave = QByteArray::fromHex(QByteArray::fromStdString(linha));
    const QString lista = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("modelo/KVO-esquemas.lst"));
    const QString trabalho = argc == 3 ? QFile::decodeName(argv[2]) : QString();
    return kvo::executarConferenciaEsquema(QFile::decodeName(argv[1]), chave, lista, trabalho);
}
