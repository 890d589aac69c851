#pragma once
// An issued invoice of the declaration editor as it is stored: the row's
// cells read into the table's columns, the duplicate test (one lookup in the
// index by declaration, date and number) and the add or change of the row.
// Every value is bound; a failure reaches the caller as DbError.

#include "core/rules/Chaves.h"
#include "core/rules/ISSDocumento.h"
#include "core/totals/TotaisDeclaracao.h"
#include "documents/GravacaoDocumento.h"
#include "documents/RegrasNotaEmitida.h"
#include "platform/Database.h"

#include <QDate>
#include <QVariant>

#include <optional>

namespace kvo {

struct NotaEmitida {
    QString situacao;
    QDate emissao;
    QVariant serie;           // Null when blank
    QVariant subSerie;        // Null when blank
    QVariant numero;          // Null when blank, else a whole number
    QVariant tipoDocumento;   // the code as a number
    double valor = 0;         // blank is 0
    double aliquota = 0;      // blank is 0
    QVariant atividade;       // Null when blank and for a lost note ("E")
    qint64 baseTomador = 0;   // 0, 0, 0 without a buyer
    int filialTomador = 0;
    int digitoTomador = 0;
    // The ISS withheld as typed, where the row states it (the issued-documents
    // window's "R" invoices); nothing: the ISS is computed.
    std::optional<double> issRetido;
    // The duplicate test compares the stored ISS too.
    bool compararISS = false;
    // The declared service the invoice belongs to; Null for the editor's rows.
    QVariant sqServico;

    // The ISS withheld when stated, else the grid's ISS of its value and rate
    // (every decimal kept).
    double iss() const { return issRetido ? *issRetido : iss_documento::comTodasAsCasas(valor, aliquota); }
};

// The buyer's or provider's number split into base, branch and check digits:
// a CPF as its first nine digits, branch 0 and the last two; anything else
// as a CNPJ, its digits zero-padded on the left to 14.
void dividirDocumentoPessoa(const QString& celula, qint64& base, int& filial, int& digito);

// The row's cells as the table's values. Nothing when a cell cannot stand for
// its column (a date or a number that is none, a number too large).
std::optional<NotaEmitida> notaDasCelulas(const CelulasNotaEmitida& celulas);

// A stored invoice of the declaration equal in every compared column (the
// situation included); `excluir` is the row's own id when it is changed.
bool existeNotaEmitidaDuplicada(Database& db, const ChaveDeclaracao& chave, const NotaEmitida& nota,
                                std::optional<qint64> excluir = std::nullopt);

// Adds the row to the declaration (with its declared service, if any);
// answers its new id.
qint64 inserirNotaEmitida(Database& db, const ChaveDeclaracao& chave, const NotaEmitida& nota);

// Changes a stored row (its declared service stays). A situation other than "C" clears the substitute
// note's columns, and one that is neither "C" nor "E" the reason too.
void alterarNotaEmitida(Database& db, qint64 sqNotaFiscalEmit, const NotaEmitida& nota);

// The totals line's sums (somarNotasEmitidas) come with the totals.
// A sum of the totals line as shown: "0,00" when no row counts.
QString textoTotalNotas(const std::optional<double>& soma);

}  // namespace kvo
