#pragma once
// The first stored amount, ISS or rate of a declaration's rows in a table
// that is no number by its one verdict (valor_armazenado::julgar): a text no
// number reads, a blob, infinity. A sum over such a value is no figure, so
// each reader that sums or charges the month's values asks this first.

#include "core/rules/Chaves.h"
#include "core/rules/ValorArmazenado.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace kvo {

class Database;

struct ValorNaoNumeroLinha {
    qint64 rowid = 0;
    QString coluna;
    QVariant valor;  // as stored
    valor_armazenado::Estado estado = valor_armazenado::Estado::Nenhum;
};

// The first, in the order of the rows and then of `colunas`, of the
// declaration's rows of `tabela` (the declaration's key columns): nothing
// when every value is a number or none. Only the rows with a value the
// engine holds as a text, a blob or an infinity are read and judged, so a
// month whose values are numbers costs one pass of its rows.
std::optional<ValorNaoNumeroLinha> primeiroValorNaoNumero(Database& db, const QString& tabela,
                                                           const QStringList& colunas, const ChaveDeclaracao& chave);

// The same, left out the engine's infinity, which a sum carries as such: a
// text or blob no number reads, which a sum of the engine would take as 0.
bool temValorIlegivel(Database& db, const QString& tabela, const QStringList& colunas, const ChaveDeclaracao& chave);

}  // namespace kvo
