#pragma once
// The check of the parts of one export read whole, each of which has passed
// the whole check of a single file, before the import stores any of them.
// Every part carries the taxpayer's own records as the export wrote them
// for all its parts: the identification, the taxpayer's record and its
// activities (H02); and of the months, only those its trailer says it
// covers. The accountants, services and providers a part's months name
// differ from part to part, and one carried by several is stored once.
// (The identification and the taxpayer's record are compared with the
// marks, IdentidadeExportacao.h.)

#include "transfer/IdentidadeExportacao.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kvo {

// A line of one of the parts that the import refuses, and why.
struct ProblemaParte {
    qsizetype arquivo = 0;  // the part's place among the files, in the order of the parts
    int linha = 0;          // 1-based
    QString descricao;
};

// `arquivos`: the lines of each part, in the order of the parts; `partes`,
// the mark of each; `nomes`, each file's name. The first line of a part
// that carries a month it does not cover, or an activity of the taxpayer
// that another part does not carry the same; or nothing.
std::optional<ProblemaParte> ProblemaPartesContribuinte(const QList<QStringList>& arquivos,
                                                        const QList<IdentidadeParte>& partes, const QStringList& nomes);

}  // namespace kvo
