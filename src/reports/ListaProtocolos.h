#pragma once
// The list of the delivery-receipt browser: which files of a folder are the
// finance department's delivery receipts and status files, the line shown
// for each and the order of the lines (newest reference month first, then
// taxpayer's name, then registry number).

#include <QList>
#include <QString>
#include <QStringList>

namespace kvo {

class Database;

// The mask of every receipt and status file.
inline const QString kMascaraProtocolos = QStringLiteral("*R*_??????.KVO");
// The mask of one reference month ("*R*_032005.KVO").
QString MascaraCompetencia(int mes, int ano);

// The files of the folder whose names match the mask without regard to
// case ("*" any run, "?" one character), sorted by name without regard to
// case: the positions the lines refer to.
QStringList ListarArquivos(const QString& pasta, const QString& mascara);

// The folder and the name joined by one separator.
QString CaminhoArquivo(const QString& pasta, const QString& nome);

// Reads the whole file, one character per byte in Windows-1252. False when
// it cannot be opened or read (the text is then empty).
bool LerArquivoCompleto(const QString& caminho, QString& texto);

struct LinhaProtocolo {
    int posicao = -1;  // the file's position in the file list
    QString texto;     // the line as built (tabs between its parts)
    QString chave;     // the sort key
    // The parts the list shows in its columns.
    QString competencia, inm, nome, status;
};

// One line per receipt or status file of `arquivos` (names in `pasta`), in
// the order of their keys. A receipt whose text is empty or cannot be read,
// a file whose name or "inm" has no digits where the key is read, and any
// other name get no line. Taxpayers' names are read from the registry;
// database failures are thrown (DbError).
QList<LinhaProtocolo> MontarListaProtocolos(Database& db, const QString& pasta, const QStringList& arquivos);

}  // namespace kvo
