// Ships beside the program: the gate a database file the program did not
// just write goes through (see julgarArquivoDeFora). It runs in a process
// of its own, so that a file the engine cannot read without ending the
// process ends only this one.
// Usage: kvo_portao_banco <list of schemas> <database file> <work copy|->
// <conferidor|chamador|chamador-programa>, the key in hex on standard
// input. With a work copy (an empty file the caller made beside the place
// the file is for), the file is copied there with its journal under a
// reader's lock taken here ("conferidor"), or the caller, which holds the
// lock, made that copy itself ("chamador"; "chamador-programa": and the
// program's own evidence shows a journal beside the file to be what a run
// of the program left); the journal is rolled into the copy, and the copy
// judged whole; with "-", the schema of the file alone
// is read, nothing changed. Exit code 0: the program's own schema, sound;
// 40: something else, named on standard output; 41: the key does not open
// the file; 42: the list of schemas is missing or the call is wrong; 43:
// another program writes to the file; 44: the copy could not be made; 45:
// damaged; 46: only an index disagrees with its table; 47: the check
// stopped for a cause that is not the file's; 48: the key opens the file
// only in the format of another version of the encryption library, one
// this library does not read.

#include "platform/EsquemaBanco.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <string>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: kvo_portao_banco <list> <database> <work copy|-> "
                     "<conferidor|chamador|chamador-programa>\n");
        return 42;
    }
    std::string linha;
    for (int c; (c = std::fgetc(stdin)) != EOF && c != '\n';) linha.push_back(static_cast<char>(c));
    const QByteArray chave = QByteArray::fromHex(QByteArray::fromStdString(linha));
    const QString copia = QFile::decodeName(argv[3]);
    const QByteArray quem(argv[4]);
    const bool diarioDoPrograma = quem == "chamador-programa";
    const kvo::TravaOrigem trava = quem == "chamador" || diarioDoPrograma ? kvo::TravaOrigem::DoChamador
                                                                          : kvo::TravaOrigem::DoConferidor;
    return kvo::executarConferenciaArquivo(QFile::decodeName(argv[2]), chave, QFile::decodeName(argv[1]),
                                           copia == QLatin1String("-") ? QString() : copia, trava, diarioDoPrograma);
}
