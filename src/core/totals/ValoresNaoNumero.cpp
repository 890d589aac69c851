/*
 * Both public searches share one walk, procurar, which builds a single SELECT over the
 * declaration's rows of the table. The query filters by the declaration key and by a SQL prefilter
 * on how the engine stores each column. Each returned column is then judged with
 * valor_armazenado::julgar, and the first verdict the caller's predicate accepts is kept.
 * Infinities are included in the prefilter only for primeiroValorNaoNumero; temValorIlegivel
 * accepts only unreadable texts and blobs.
 */
#include "core/totals/ValoresNaoNumero.h"

#include "platform/Database.h"

namespace kvo {

namespace va = valor_armazenado;

namespace {

// The walk of the suspect rows; `aceita(estado)` decides which verdict is
// answered.
template <class Aceita>
std::optional<ValorNaoNumeroLinha> procurar(Database& db, const QString& tabela, const QStringList& colunas,
                                            const ChaveDeclaracao& chave, bool infinitos, Aceita&& aceita) {
    // With no columns the WHERE would end in an empty OR group, so nothing is asked of the
    // database.
    if (colunas.isEmpty()) return std::nullopt;
    QStringList suspeitos, lidas;
    for (const QString& c : colunas) {
        // The engine reads 9e999 as an overflowing literal, so it compares equal to a stored plus
        // or minus infinity. Column names are spliced into the SQL as given.
        suspeitos << (infinitos ? QStringLiteral("typeof(t.%1) IN ('text', 'blob') OR t.%1 IN (9e999, -9e999)")
                                : QStringLiteral("typeof(t.%1) IN ('text', 'blob')"))
                         .arg(c);
        // Column i of colunas is read at position i + 1, because the rowid sits at position 0.
        lidas << QStringLiteral("t.") + c;
    }
    std::optional<ValorNaoNumeroLinha> achado;
    db.forEachRow(QStringLiteral("SELECT t.rowid, ") + lidas.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                      tabela + QStringLiteral(" t WHERE ") + ChaveDeclaracao::filtro(QStringLiteral("t")) +
                      QStringLiteral(" AND (") + suspeitos.join(QStringLiteral(" OR ")) +
                      QStringLiteral(") ORDER BY t.rowid"),
                  chave.valores(), [&](const RowView& row) {
                      // The callback still runs for every matching row, but once a value is found
                      // the remaining rows are skipped here.
                      if (achado) return;
                      for (int i = 0; i < colunas.size(); ++i) {
                          const va::Valor v = va::julgar(row, i + 1, {2, va::kSemMedida});
                          // Columns are tried in the order of colunas within each row, and the
                          // rows come ordered by rowid. So the first accepted column of the lowest
                          // rowid wins.
                          if (!aceita(v.estado)) continue;
                          achado = ValorNaoNumeroLinha{row.int64(0), colunas.at(i), row.value(i + 1), v.estado};
                          return;
                      }
                  });
    return achado;
}

}  // namespace

std::optional<ValorNaoNumeroLinha> primeiroValorNaoNumero(Database& db, const QString& tabela,
                                                           const QStringList& colunas, const ChaveDeclaracao& chave) {
    return procurar(db, tabela, colunas, chave, true,
                    [](va::Estado e) { return va::Valor{e, 0}.naoNumero(); });
}

bool temValorIlegivel(Database& db, const QString& tabela, const QStringList& colunas, const ChaveDeclaracao& chave) {
    // The infinities are neither prefiltered nor accepted here, so they never count as unreadable.
    return procurar(db, tabela, colunas, chave, false, [](va::Estado e) {
               return e == va::Estado::Ilegivel || e == va::Estado::Binario;
           }).has_value();
}

}  // namespace kvo
