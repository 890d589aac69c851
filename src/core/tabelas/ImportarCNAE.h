#pragma once
// The loader of CNAE update files.

#include <QSet>
#include <QString>

namespace kvo {

// How a file meets the rows the tables hold already.
enum class AplicacaoCNAE {
    // The file's state and successor of each code it holds replace the
    // table's, and its tree rows their descriptions and parents.
    Integral,
    // A file that may be older than the tables (a table the program ships,
    // over a table the user updated by hand): it never undoes a later update.
    // A code an update took out of use stays out of use with its successor,
    // whatever that successor is (an update never brings a code it retired
    // back into use); and
    // when the tables show a later update than the file (such a code the
    // file holds in use, or a code in use, written by an update, that the
    // file lacks), the rows of the tree they hold keep their descriptions and
    // parents. What the tables lack is added all the same.
    SemDesfazerPosterior,
};

// Loads a CNAE update file into the CNAE tables in one transaction; shows its
// own failure boxes and answers false when the file was not stored whole.
bool ImportarCNAE(const QString& dsPathArquivo, AplicacaoCNAE modo = AplicacaoCNAE::Integral);

// The activity codes (the records of section H05) a CNAE update file holds,
// read without a box; empty when the file cannot be read.
QSet<qint64> AtividadesArquivoCNAE(const QString& caminho);

}  // namespace kvo
