#pragma once
// Saving the own-ISS summary of a uni-professional society ("SU") without a
// widget: the total invoiced and the part invoiced with ISS withheld go to
// the declaration row, the number of qualified professionals and their ISS
// to the declaration's one ProfissionaisHabilitados row.

#include "core/rules/Chaves.h"
#include "core/rules/ContagemProfissionais.h"
#include "declaration/RecusaArea.h"
#include "platform/Database.h"

#include <QVariant>

#include <optional>

namespace kvo {

// What the area's boxes hold, as shown.
struct CamposProfissionais {
    QString totalFaturado;       // txtTotalFaturado
    QString issRetidoTerceiros;  // txtISSRetidoTerceiros
    QString profissionais;       // txtnuProfissionais
    // What the two amount boxes showed from the declaration's row (Null for
    // none): a box the user did not change keeps it exactly.
    QVariant totalFaturadoArmazenado;
    QVariant issRetidoArmazenado;
};

// The rules in their order; the first one broken (with the box that gets the
// focus), or nothing.
std::optional<RecusaArea> ValidarResumoProfissionais(const CamposProfissionais& campos);

// The professionals' count and ISS as saved: the count as the box shows it
// (leaving the box rounds it to a whole number in sight of the user, and the
// window's save leaves the box first when it has the focus or the user
// changed it without the focus; a save never rounds) and the ISS of that
// count by the bands of the declaration's year, to the cent. The ISS is
// worked out again here, never read back from a box.
struct ValoresProfissionais {
    double profissionais = 0;
    double iss = 0;
};
ValoresProfissionais valoresProfissionais(Database& db, int ano, const QString& textoProfissionais);

// The declaration's stored count of professionals when the files and the
// slip cannot carry it (contagem_profissionais::julgar: none, a fraction, a
// sign, too many digits, a text that is no number). Nothing when every row
// of the declaration holds a whole count the files carry, or it has none.
std::optional<contagem_profissionais::Contagem> contagemRecusada(Database& db, const ChaveDeclaracao& chave);

// A declaration of a kind whose page has no count (every kind but "SU")
// holding one that is refused: the declaration's window offers to drop
// it, and on Sim ExcluirContagemSemUso deletes its professionals' row. The
// ISS of such a kind never comes from that row, so no total changes.
void ExcluirContagemSemUso(Database& db, const ChaveDeclaracao& chave);

// Writes the declaration's two totals first, then inserts (`inserir`) or
// updates the professionals' row; an update that finds no row fails (3021).
// With no transaction: a failure of the second write leaves the totals stored.
void GravarResumoProfissionais(Database& db, const ChaveDeclaracao& chave, const CamposProfissionais& campos,
                               bool inserir);

}  // namespace kvo
