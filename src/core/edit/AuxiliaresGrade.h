#pragma once
// Helpers of the unbound grids: a column's value list filled from a code
// table, the widths of masked columns, and the fill-in assistant of the
// issued-invoice grids.

#include "platform/Database.h"
#include "platform/GradeDesvinculada.h"

namespace kvo {

// The columns of the issued-invoice grids, named once for the grid and the
// fill-in assistant. The editor's grid has no ISS column; the issued-documents
// window of a construction or publicity service ("CC", "PP") has one at 9,
// which puts the activity at 10 and the buyer at 11.
enum class ColunaNotaEmitida {
    Id,                // sqNotaFiscalEmit, hidden
    Situacao,
    Emissao,
    Serie,
    SubSerie,
    Numero,
    EspecieDocumento,
    ValorServico,
    Aliquota,
    ValorISS,          // only with "CC" and "PP"
    Atividade,
    Tomador,
};

// The grid index of a column for the declaration's service type; -1 for the
// ISS column where the grid has none.
int indiceColuna(ColunaNotaEmitida coluna, const QString& tipoServico);
// Sets the grid's columns for the service type: captions in grid order, the
// row id hidden, the date and the numbers typed, so what is typed there
// reaches the writer as a QDate or a double; the document type and the
// activity take the grid's free width.
void definirColunasNotaEmitida(GradeDesvinculada& grade, const QString& tipoServico);

// A column that shows a masked CPF/CNPJ is as wide as the CNPJ mask.
void definirColunaCPFCNPJ(GradeDesvinculada& grade, int coluna);
// Number columns whose typed text their kind's definition reads: an amount
// (valor_monetario), a rate (aliquota), a whole number (numero_inteiro, which
// also gives the text a whole number's cell shows and opens its editor with).
// A rate column takes, typed or pasted, exactly the characters the rate's
// definition reads, whatever the window's key filter says of other columns.
void definirColunaValor(GradeDesvinculada& grade, int coluna);
void definirColunaTaxa(GradeDesvinculada& grade, int coluna);
// The typing of a rate alone, for a column that keeps the typed text for its
// rules to read by the rate's definition.
void definirDigitacaoTaxa(GradeDesvinculada& grade, int coluna);
void definirColunaInteiro(GradeDesvinculada& grade, int coluna);
// A column that shows a date as text (not a date column) is as wide as one.
void definirColunaTextoData(GradeDesvinculada& grade, int coluna);
// A column that shows a document's number is as wide as the widest number a
// document takes (ten digits).
void definirColunaNumeroDocumento(GradeDesvinculada& grade, int coluna);

// Makes the column a drop-down list of the recordset's rows, from its
// current row to the end: the cell stores the code and shows the
// description ("code - description" with mostrarCodigo).
void PreencherValoresColuna(Recordset& rs, GradeDesvinculada& grade, int coluna, const QString& colunaDescricao,
                            const QString& colunaCodigo, bool mostrarCodigo);

// Copies into the new row being added the situation (1), série (3),
// sub-série (4), document type (6) and rate (8) of the row above it, and its
// activity (9, or 10 for "CC" and "PP"); the number (5) is the one above plus
// one. Does nothing when no row is in edit or it has no row above.
void CopiarLinhaAnterior(GradeDesvinculada& grade, const QString& tipoServico);

}  // namespace kvo
