#pragma once
// Which fiscal-document files of a folder the import window offers, and
// the text of each item of its list.

#include "import/EstadoImportacao.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kvo {

// The name on disk of the folder's file whose name equals `nome` without
// regard to letter case; empty when there is none.
QString nomeNoDisco(const QString& pasta, const QString& nome);

// The folder's files that match the service's pattern (letter case aside),
// in name order: what the hidden file list holds.
QStringList arquivosDoPadrao(const QString& pasta, const QString& padrao);

// The item of a declaration import.
QString itemDeclaracao(const EstadoImportacao& estado);

struct ItemArquivoServico {
    QString texto;
    int indice = 0;  // the name's place in the hidden file list
};

// The items of a service import: names of 29 characters whose sequence is
// numeric; a non-numeric sequence is reported in a box and skipped.
QList<ItemArquivoServico> ListarArquivosServico(const EstadoImportacao& estado, const QStringList& nomes);

}  // namespace kvo
