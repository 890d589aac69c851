/*
 * Reads the twelve stored totals of a declaration's Declaracao row and judges whether a change
 * pushed one past what the month's files can carry. lerTotaisMes builds a single SELECT from
 * kTotais. Its vector therefore lines up by index with any other reading. totalForaDoMes pairs a
 * reading taken before a change with one taken after, position by position.
 */
#include "core/totals/LimiteTotaisMes.h"

#include "core/rules/ValorMonetario.h"
#include "platform/Money.h"

#include <cmath>

namespace kvo {

namespace {

// This order fixes the SELECT's column order and the order of every returned vector, and
// totalForaDoMes pairs totals by this index.
const TotalDaDeclaracao kTotais[] = {
    {"vlTotalFaturado", "total faturado"},
    {"vlReceitaSujeitoRetencao", "total da receita sujeita a retenção"},
    {"vlBaseCalculoISSTotal", "total da base de cálculo do ISS"},
    {"vlBaseCalculoProprio", "total da base de cálculo do ISS próprio"},
    {"vlISSProprioDeclarado", "total do ISS próprio"},
    {"vlISSTotal", "total do ISS"},
    {"vlISSRetidoTerceiro", "total do ISS retido por terceiros"},
    {"vlBaseCalculoRetido", "total da base de cálculo do ISS retido"},
    {"vlISSRetidoDeclarado", "total do ISS retido"},
    {"vlTotalNotaRecebida", "total das notas recebidas"},
    {"vlMaterialTotal", "total de material"},
    {"vlSubEmpProdTotal", "total de subempreitadas e produção"},
};

}  // namespace

std::vector<TotalDaDeclaracao> lerTotaisMes(Database& db, const ChaveDeclaracao& chave) {
    QString colunas;
    for (const TotalDaDeclaracao& t : kTotais)
        colunas += (colunas.isEmpty() ? QString() : QStringLiteral(", ")) + QLatin1String(t.coluna);
    const Recordset rs = db.query(QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM Declaracao WHERE ") +
                                      ChaveDeclaracao::filtro(),
                                  chave.valores());
    std::vector<TotalDaDeclaracao> totais;
    // With no row the vector is empty. Passed as `antes`, it makes every total of `depois` count
    // as grown.
    if (rs.isEmpty()) return totais;
    for (const TotalDaDeclaracao& t : kTotais) totais.push_back({t.coluna, t.legenda, rs.number(QLatin1String(t.coluna))});
    return totais;
}

std::optional<TotalDaDeclaracao> totalForaDoMes(const std::vector<TotalDaDeclaracao>& antes, const std::vector<TotalDaDeclaracao>& depois) {
    for (std::size_t i = 0; i < depois.size(); ++i) {
        const TotalDaDeclaracao& t = depois[i];
        // A sum carries the noise of binary arithmetic: judged to the cent.
        if (valor_monetario::cabeNoTotalDoMes(arredondar(t.valor, 2))) continue;
        // Growth is by absolute value. Example: a total of -500.00 before and 300.00 after has not
        // grown, so it is skipped even if it is past the limit.
        const bool cresceu = i >= antes.size() || std::fabs(t.valor) > std::fabs(antes[i].valor);
        if (cresceu) return t;
    }
    return std::nullopt;
}

}  // namespace kvo
