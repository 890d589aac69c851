#pragma once
// The month's totals a fiscal-document file adds to: each stored document
// adds its amount to the total it feeds, and a document that would take a
// total past what the files carry is refused where it is read, naming it.
// The sums start from what the declaration holds and follow the file's
// lines, so a file of many lines reads each table's sum once.

#include "core/rules/Chaves.h"
#include "platform/Database.h"

#include <QHash>
#include <QString>

namespace kvo {

// The month's totals the documents of these files feed. Each is bounded by
// the sum of every document of its tables (whatever their situation), which
// is never less than any total of the declaration they feed.
enum class TotalMes {
    Emitidos,       // issued invoices and coupons: the invoiced total
    Recebidos,      // services taken: the received total
    SubEmpreitada,  // subcontracts and production costs
    Material,       // material invoices
};

class TotaisDoMes {
public:
    // Adds a document's amount to its total when the total then still fits
    // the files, and answers whether it did. `total` gets the sum it reaches.
    bool somar(Database& db, const ChaveDeclaracao& declaracao, TotalMes qual, double valor, double& total);
    void limpar() { m_centavos.clear(); }

private:
    QHash<int, qint64> m_centavos;
};

// What a refusal of a document past its month's total says, after the code.
QString textoTotalDoMes(TotalMes qual, double valor, double total);

}  // namespace kvo
