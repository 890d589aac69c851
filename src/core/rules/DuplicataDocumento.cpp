#include "core/rules/DuplicataDocumento.h"

#include "core/db/FiltroSql.h"

namespace kvo {

namespace {

using C = ComparacaoColuna;

// Declaration, date and number first: the order index of each table finds
// the few candidates at once.
constexpr ColunaComparada kNotaEmitida[] = {
    {"dtEmissaoNFiscalEmit", C::Igual},        {"nuNotaFiscalEmit", C::IgualOuNulo},
    {"stSituacaoNotaFiscal", C::Igual},        {"cdSerieNFiscalEmit", C::TextoOuVazio},
    {"cdSubSerieNFiscalEmit", C::TextoOuVazio}, {"cdTipoDocumento", C::IgualOuNulo},
    {"vlServicoNFiscalEmit", C::Igual},        {"pcAliquotaISS", C::Igual},
    {"cdAtividade", C::IgualOuNulo},           {"nuCNPJCPFBaseTomador", C::Igual},
    {"nuCNPJCPFFilialTomador", C::Igual},      {"nuCNPJCPFDigitoTomador", C::Igual},
    {"vlISSNFiscalEmit", C::Igual},
};

constexpr ColunaComparada kNotaRecebida[] = {
    {"dtEmissaoNFiscalRec", C::Igual},          {"nuNotaFiscalRec", C::Igual},
    {"cdSerieNFiscalRec", C::TextoOuVazio},     {"cdSubSerieNFiscalRec", C::TextoOuVazio},
    {"cdTipoDocumento", C::IgualOuNulo},        {"vlServicoNFiscalRec", C::Igual},
    {"pcAliquotaISS", C::NuloComoZero},         {"flISSRetidoNFiscalRec", C::Igual},
    {"vlISSRetidoNFiscalRec", C::Igual},        {"flMunicipioPrestador", C::Igual},
    {"nuCNPJCPFBasePrestador", C::Igual},       {"nuCNPJCPFFilialPrestador", C::Igual},
    {"nuCNPJCPFDigitoPrestador", C::Igual},
};

constexpr ColunaComparada kNotaMaterial[] = {
    {"dtEmissaoNFiscalMaterial", C::Igual},          {"cdSerieNFiscalMaterial", C::Igual},
    {"cdSubSerieNFiscalMaterial", C::TextoOuVazio},  {"nuNotaFiscalMaterial", C::Igual},
    {"vlMaterial", C::Igual},                        {"nuCNPJBaseFornecedor", C::Igual},
    {"nuCNPJFilialFornecedor", C::Igual},            {"nuCNPJDigitoFornecedor", C::Igual},
};

constexpr ColunaComparada kNotaSubEmpreitada[] = {
    {"dtEmissaoNFSubEmp", C::Igual},         {"cdSerieNFiscalSubEmp", C::TextoOuVazio},
    {"cdSubSerieNFiscalSubEmp", C::TextoOuVazio}, {"nuNotaFiscalSubEmp", C::Igual},
    {"cdTipoDocumento", C::Igual},           {"pcAliquotaISS", C::Igual},
    {"flISSRetidoNFSubEmp", C::Igual},       {"vlISSRetidoSubEmp", C::Igual},
    {"flMunicipioPrestador", C::Igual},      {"vlServicoSubEmp", C::Igual},
    {"nuCNPJCPFBaseSubEmp", C::Igual},       {"nuCNPJCPFFilialSubEmp", C::Igual},
    {"nuCNPJCPFDigitoSubEmp", C::Igual},     {"stTipoServicoPublicidade", C::Igual},
};

constexpr std::span<const ColunaComparada> semUltima(std::span<const ColunaComparada> c) {
    return c.first(c.size() - 1);
}

}  // namespace

const RegraDuplicata kDuplicataNotaEmitida{"NotaFiscalEmitida", "sqNotaFiscalEmit", semUltima(kNotaEmitida)};
const RegraDuplicata kDuplicataNotaEmitidaComISS{"NotaFiscalEmitida", "sqNotaFiscalEmit", kNotaEmitida};
const RegraDuplicata kDuplicataNotaRecebida{"NotaFiscalRecebida", "sqNotaFiscalRec", kNotaRecebida};
const RegraDuplicata kDuplicataNotaMaterial{"NotaFiscalMaterial", "sqNotaFiscalMaterial", kNotaMaterial};
const RegraDuplicata kDuplicataNotaSubEmpreitada{"NotaServicoSubEmpreitado", "sqNotaFiscalSubEmp",
                                                 semUltima(kNotaSubEmpreitada)};
const RegraDuplicata kDuplicataNotaProducao{"NotaServicoSubEmpreitado", "sqNotaFiscalSubEmp", kNotaSubEmpreitada};

std::optional<qint64> documentoDuplicado(Database& db, const ChaveDeclaracao& chave, const RegraDuplicata& regra,
                                         const Params& valores, std::optional<qint64> excluir) {
    Q_ASSERT(static_cast<std::size_t>(valores.size()) == regra.colunas.size());
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE ")
                      .arg(QLatin1String(regra.id), QLatin1String(regra.tabela)) +
                  ChaveDeclaracao::filtro();
    Params p = chave.valores();
    for (std::size_t i = 0; i < regra.colunas.size(); ++i) {
        const ColunaComparada& c = regra.colunas[i];
        const QVariant& v = valores.at(static_cast<qsizetype>(i));
        switch (c.comparacao) {
        case C::IgualOuNulo: filtrarIgualOuNulo(sql, p, c.coluna, v); break;
        case C::TextoOuVazio: filtrarTextoOuVazio(sql, p, c.coluna, v); break;
        case C::Igual:
        case C::NuloComoZero:
            sql += QStringLiteral(" AND %1 = ?").arg(QLatin1String(c.coluna));
            p << (c.comparacao == C::NuloComoZero && v.isNull() ? QVariant(0.0) : v);
            break;
        }
    }
    if (excluir) {
        sql += QStringLiteral(" AND %1 <> ?").arg(QLatin1String(regra.id));
        p << *excluir;
    }
    sql += QStringLiteral(" LIMIT 1");
    const QVariant id = db.scalar(sql, p);
    if (id.isNull()) return std::nullopt;
    return id.toLongLong();
}

}  // namespace kvo
