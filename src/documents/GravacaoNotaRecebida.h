#pragma once
// A service taken of the declaration editor as it is stored: the row's cells
// read into the table's columns, the duplicate test over the declaration and
// the add or change of the row. Every value is bound; a failure reaches the
// caller as DbError.

#include "core/rules/Chaves.h"
#include "documents/RegrasNotaRecebida.h"
#include "platform/Database.h"

#include <QDate>
#include <QVariant>

#include <optional>

namespace kvo {

struct NotaRecebida {
    QDate emissao;
    QVariant retencao;          // Null unless withheld
    QVariant tipoDocumento;     // the code as a number
    QVariant serie;             // Null when blank
    QVariant subSerie;          // Null when blank
    double numero = 0;
    double valor = 0;
    QString issRetido;          // "S" or "N"
    QVariant prestadorSimples;  // "S"/"N"; blank: "N" when withheld, Null when not
    QVariant aliquota;          // withheld: the rate (blank: 0 on add, Null on change); else 0
    double valorISS = 0;        // 0 unless withheld
    qint64 basePrestador = 0;
    int filialPrestador = 0;
    int digitoPrestador = 0;
    QString municipio;          // "ORV", "OUT", or what the cell held

    bool retido() const { return issRetido == QLatin1String("S"); }
};

// The row's cells as the table's values (`inserir`: the row is added).
// Nothing when a cell cannot stand for its column (a date or a number that is
// none).
std::optional<NotaRecebida> notaRecebidaDasCelulas(const CelulasNotaRecebida& celulas, bool inserir);

// A stored service taken of the declaration equal in every compared column
// (the retention date and the provider's Simples answer are not compared);
// `excluir` is the row's own id when it is changed.
bool existeNotaRecebidaDuplicada(Database& db, const ChaveDeclaracao& chave, const NotaRecebida& nota,
                                 std::optional<qint64> excluir = std::nullopt);

// Adds the row to the declaration; answers its new id.
qint64 inserirNotaRecebida(Database& db, const ChaveDeclaracao& chave, const NotaRecebida& nota);
void alterarNotaRecebida(Database& db, qint64 sqNotaFiscalRec, const NotaRecebida& nota);

}  // namespace kvo
