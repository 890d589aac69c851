/*
 * Sets up a rate column of a document grid. It gives the column the rate style and an editable
 * drop-down, and a display pattern that never shows fewer than casasMinimas decimals. It then adds
 * one list item for each rate in the recordset that is not null.
 */
#include "declaration/ui/ColunaAliquota.h"

#include "core/edit/AuxiliaresGrade.h"
#include "core/rules/Aliquota.h"
#include "platform/Database.h"

namespace kvo {

void definirColunaAliquota(GradeDesvinculada& grade, int coluna, Recordset& rsAliquota, int casasMinimas) {
    definirColunaTaxa(grade, coluna);
    grade.definirListaSuspensa(coluna, true);
    grade.definirListaEditavel(coluna, true);
    // The cell shows the rate in the column's pattern, an item as the same text.
    grade.definirTraducao(coluna, false);
    grade.definirFormato(coluna, [casasMinimas](const QVariant& v) { return aliquota::texto(v, casasMinimas); });
    grade.limparValores(coluna);
    // An empty recordset leaves the list cleared but still editable, so a rate can then only be
    // typed.
    if (rsAliquota.isEmpty()) return;
    for (rsAliquota.moveFirst(); !rsAliquota.eof(); rsAliquota.moveNext()) {
        const QVariant pc = rsAliquota.value(QStringLiteral("pcAliquota"));
        if (!pc.isNull()) grade.adicionarValor(coluna, pc.toDouble(), aliquota::texto(pc, casasMinimas));
    }
}

}  // namespace kvo
