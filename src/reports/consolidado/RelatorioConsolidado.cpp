/*
 * Builds the two lists of service kinds the consolidated reports select by, each from a
 * TipoServicoDeclarado list, computed on the first call and kept in a function-local static. It
 * also builds the query for a taxpayer's declared services of one month whose kind is in a given
 * list. That query has one "?" per kind, so its text depends on the list's length.
 */
#include "reports/consolidado/RelatorioConsolidado.h"

#include "core/rules/TipoServicoDeclarado.h"

namespace kvo {

const QStringList& tiposServicoConsolidadoCCivil() {
    static const QStringList tipos = codigosDe(TipoServicoDeclarado::kListaConstrucao);
    return tipos;
}

const QStringList& tiposServicoConsolidadoPublicidade() {
    static const QStringList tipos = codigosDe(TipoServicoDeclarado::kListaPublicidade);
    return tipos;
}

Recordset SelecionarServicosConsolidado(Database& db, const QStringList& tipos, const FiltroRelatorio& f) {
    QStringList marcas;
    // Values go in the order their "?" appear in the SQL: the six taxpayer columns, then one per
    // kind, then month and year.
    Params valores{f.nuINMBase, f.nuINMFilial, f.nuINMDigito, f.nuCNPJBase, f.nuCNPJFilial, f.nuCNPJDigito};
    for (const QString& t : tipos) {
        marcas << QStringLiteral("?");
        valores << t;
    }
    valores << f.mmRef << f.aaRef;
    // One page per service, in the order the services were created.
    const QString sql =
        QStringLiteral("SELECT SP.*, CTB.dsRazaoSocial, CTB.nuINMBase, CTB.nuINMFilial, CTB.nuINMDigito,"
                       " CTB.nuCNPJCPFBase, CTB.nuCNPJCPFFilial, CTB.nuCNPJCPFDigito"
                       " FROM DeclaracaoServicoPrestado DSP, Contribuinte CTB, ServicoPrestado SP"
                       " WHERE CTB.nuINMBase = ? AND CTB.nuINMFilial = ? AND CTB.nuINMDigito = ?"
                       " AND CTB.nuCNPJCPFBase = ? AND CTB.nuCNPJCPFFilial = ? AND CTB.nuCNPJCPFDigito = ?"
                       " AND DSP.nuINMBase = CTB.nuINMBase AND DSP.nuINMFilial = CTB.nuINMFilial"
                       " AND DSP.nuCNPJCPFBase = CTB.nuCNPJCPFBase AND DSP.nuCNPJCPFFilial = CTB.nuCNPJCPFFilial"
                       " AND SP.sqServico = DSP.sqServico"
                       " AND SP.stTipoServico IN (") +
        marcas.join(QLatin1Char(',')) +
        QStringLiteral(") AND DSP.mmRef = ? AND DSP.aaRef = ? ORDER BY SP.sqServico");
    return db.query(sql, valores);
}

}  // namespace kvo
