#pragma once
// The municipal payment slip (DAM) of one declaration's ISS: the payment
// date moved to a business day, the late fee, the bank-collection code and
// the two copies of the slip on one page of the report's document.

#include <QDate>
#include <QString>

namespace kvo {

class ComposicaoRelatorio;
class Database;

// What the editor's "Emitir DAM" buttons hand over. dtPagamento comes back
// as the adjusted payment date.
struct ParametrosDAM {
    int nuAno = 0;
    int nuMes = 0;
    qint64 nuCNPJCPFBase = 0;
    int nuCNPJCPFFilial = 0;
    int nuCNPJCPFDigito = 0;
    QString tpDAM;              // "P" own ISS; anything else withheld ISS
    QDate dtVencimento;
    QDate dtPagamento;          // replaced by the adjusted payment date
    double vlTributo = 0;
    bool stValorCalculado = true;  // false: the user typed the value
    qint64 nuINMBase = 0;
    int nuINMFilial = 0;
};

// Payment date, fee and total of a slip.
struct CalculoDAM {
    QDate dtPagamento;   // the date the bank may receive it until ("NÃO RECEBER APÓS:")
    int diasAtraso = 0;  // days from the due date the fee is counted for (0: no fee)
    double vlMulta = 0;  // full precision
    double vlTotal = 0;  // tax plus fee, rounded to the cent (half away from zero)
};

// The payment date becomes the last business day on or before it; on or
// before the due date it becomes the first business day on or after the
// due date, with no fee; later than that day, the fee is 0.33% of the tax
// per calendar day counted from the due date. Reads the holiday table.
CalculoDAM CalcularDAM(const QDate& dtVencimento, const QDate& dtPagamento, double vlTributo);

// Composes the slip on the report (its kind empty: no page header) and ends
// the document, naming it for its PDF (nomeArquivoDAM). Answers false, after its message and with nothing drawn,
// for a taxpayer without a principal activity or an amount the code cannot
// hold. Database failures are thrown (DbError). The adjusted payment date
// goes back in p.dtPagamento.
bool ComporDAM(ComposicaoRelatorio& relatorio, Database& db, ParametrosDAM& p);

}  // namespace kvo
