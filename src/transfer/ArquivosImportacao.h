#pragma once
// The list of taxpayer export files of a folder that the import window
// offers: which files qualify and what each row shows.

#include "transfer/IdentidadeExportacao.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kvo {

struct ArquivoListado {
    QString texto;        // the row as one text
    // The row's columns: CNPJ, INM, last and first competence, export date,
    // razão social.
    QStringList colunas;
    QString razaoSocial;  // from the identification line, blanks trimmed
    int indice = 0;       // the file's place in the folder's file list
};

// The folder's files whose name ends in ".kvo" in any letter case, in name order.
QStringList arquivosImportacao(const QString& pasta);

// The first line of the file; "" when it cannot be opened or read.
QString LerPrimeiraLinha(const QString& caminho);

// The files of a folder the list leaves out, by why: a name that does not
// end in ".kvo"; a ".kvo" name that is not an export file's (the INM's 11
// digits, a part's name, or a name of 15 characters in all); and a file so
// named whose first line is not an export file's identification line
// (empty, cut short, damaged or of another kind).
struct ArquivosForaDaLista {
    int outraExtensao = 0;
    int outroNome = 0;
    int semIdentificacao = 0;
    int total() const { return outraExtensao + outroNome + semIdentificacao; }
};

// The rows of the files that can be imported, in order of razão social
// (letter case aside), then CNPJ. A part of a set (by its mark, or a file
// named as one) is a row of its own, its razão social column saying which
// part it is. `fora`, where given, counts the files of `arquivos` left out
// (its outraExtensao untouched).
QList<ArquivoListado> ListarArquivosImportacao(const QString& pasta, const QStringList& arquivos,
                                               ArquivosForaDaLista* fora = nullptr);

// The line under the list that says how many other files the folder holds
// and why each kind is not listed; empty when the list leaves none out.
QString textoForaDaLista(const ArquivosForaDaLista& fora);

// What one press of "Importar" does with the ticked files, in turn: a file
// alone, or the whole set of parts of one export (by the mark each part
// carries, whatever the files' names), in the order of their parts, taken
// where the first of them was ticked; or a set that cannot be imported, with
// the text that says why, which files go together and what to tick or copy
// (`recusa`): parts of different exports, an export whose parts are not all
// in the folder, a file named as a part without a part's mark (or cut short
// or damaged), one part ticked twice, a single file of the taxpayer ticked
// with parts of it (each named with its export and when it was made).
struct LoteImportacao {
    QList<int> indices;  // places in the folder's file list
    QString recusa;
};

// `arquivos`: the folder's file list; `lidos`: each file as it shows itself
// (nothing for a file that cannot be read as an export file); `marcados`:
// the places of the ticked files, in the order of the rows; `pasta`, where
// a file that cannot be read as an export file is read again to say why.
QList<LoteImportacao> LotesImportacao(const QStringList& arquivos, const QList<std::optional<ArquivoExportado>>& lidos,
                                      const QList<int>& marcados, const QString& pasta = {});
// The same, reading the folder's files.
QList<LoteImportacao> LotesImportacao(const QString& pasta, const QStringList& arquivos, const QList<int>& marcados);

}  // namespace kvo
