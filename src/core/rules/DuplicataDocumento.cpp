#include "core/rules/DuplicataDocumento.h"

#include "platform/TextCollation.h"

#include <QStringList>

namespace kvo {

namespace {

using C = ComparacaoColuna;
namespace g = grupo_duplicata;

// Each kind's columns: first those the windows compare, in the order in
// which the windows give their values, then those of the other doors. The
// declaration, date and number lead the grid-order index of the issued and
// received invoices, so a search finds its few candidates at once; the other
// conditions only sort those out. The declared service of an issued invoice
// takes no index: it leads a per-service index whose other columns
// (situation, rate, value, ISS) many invoices of a service may share, which
// the engine would otherwise prefer. A material or subcontract note has no
// grid-order index, and the per-service one, with its value, serves it.
constexpr ColunaComparada kNotaEmitida[] = {
    {"dtEmissaoNFiscalEmit", C::Igual},      {"nuNotaFiscalEmit", C::Nulo},
    {"stSituacaoNotaFiscal", C::Texto},      {"cdSerieNFiscalEmit", C::Texto},
    {"cdSubSerieNFiscalEmit", C::Texto},     {"cdTipoDocumento", C::Nulo},
    {"vlServicoNFiscalEmit", C::Numero},     {"pcAliquotaISS", C::Numero},
    {"cdAtividade", C::Numero},              {"nuCNPJCPFBaseTomador", C::Numero},
    {"nuCNPJCPFFilialTomador", C::Numero},   {"nuCNPJCPFDigitoTomador", C::Numero},
    {"vlISSNFiscalEmit", C::Numero, g::ISS}, {"sqServico", C::Nulo, g::Servico, true},
};

constexpr ColunaComparada kNotaRecebida[] = {
    {"dtEmissaoNFiscalRec", C::Igual},          {"nuNotaFiscalRec", C::Nulo},
    {"cdSerieNFiscalRec", C::Texto},            {"cdSubSerieNFiscalRec", C::Texto},
    {"cdTipoDocumento", C::Nulo},               {"vlServicoNFiscalRec", C::Numero},
    {"pcAliquotaISS", C::Numero},               {"flISSRetidoNFiscalRec", C::Texto},
    {"vlISSRetidoNFiscalRec", C::Numero},       {"flMunicipioPrestador", C::Texto},
    {"nuCNPJCPFBasePrestador", C::Numero},      {"nuCNPJCPFFilialPrestador", C::Numero},
    {"nuCNPJCPFDigitoPrestador", C::Numero},    {"dtPagamentoNFiscalRec", C::Nulo, g::Pagamento},
};

constexpr ColunaComparada kNotaMaterial[] = {
    {"dtEmissaoNFiscalMaterial", C::Igual},       {"cdSerieNFiscalMaterial", C::Texto},
    {"cdSubSerieNFiscalMaterial", C::Texto},      {"nuNotaFiscalMaterial", C::Nulo},
    {"vlMaterial", C::Numero},                    {"nuCNPJBaseFornecedor", C::Numero},
    {"nuCNPJFilialFornecedor", C::Numero},        {"nuCNPJDigitoFornecedor", C::Numero},
    {"sqServico", C::Nulo, g::Servico},           {"vlMaterialAplicado", C::Numero, g::Aplicado},
};

constexpr ColunaComparada kNotaSubEmpreitada[] = {
    {"dtEmissaoNFSubEmp", C::Igual},
    {"cdSerieNFiscalSubEmp", C::Texto},
    {"cdSubSerieNFiscalSubEmp", C::Texto},
    {"nuNotaFiscalSubEmp", C::Nulo},
    {"cdTipoDocumento", C::Nulo},
    {"pcAliquotaISS", C::Numero},
    {"flISSRetidoNFSubEmp", C::Texto},
    {"vlISSRetidoSubEmp", C::Numero},
    {"flMunicipioPrestador", C::Texto},
    {"vlServicoSubEmp", C::Numero},
    {"nuCNPJCPFBaseSubEmp", C::Numero},
    {"nuCNPJCPFFilialSubEmp", C::Numero},
    {"nuCNPJCPFDigitoSubEmp", C::Numero},
    {"stTipoServicoPublicidade", C::Texto, g::Publicidade},
    {"sqServico", C::Nulo, g::Servico},
    {"vlServicoAplicado", C::Numero, g::Aplicado},
    {"dtPagamentoNFSubEmp", C::Nulo, g::Pagamento},
};

// Whether a value is the empty value of its column: Null, an empty text,
// and for a number also 0.
bool vazio(const QVariant& v, ComparacaoColuna c) {
    if (v.isNull()) return true;
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty()) return true;
    if (c != C::Numero) return false;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && d == 0;
}

// The condition on a column for a value, every value bound. An empty value
// asks for either empty form; any other is compared by the column itself,
// as its type and collation compare, so that the index can serve it.
void condicao(QString& sql, Params& p, const ColunaComparada& c, const QVariant& v) {
    const QString coluna = c.semIndice ? QStringLiteral("+") + QLatin1String(c.coluna) : QString::fromLatin1(c.coluna);
    switch (c.comparacao) {
    case C::Igual: break;
    case C::Nulo:
        if (v.isNull()) {
            sql += QStringLiteral(" AND %1 IS NULL").arg(coluna);
            return;
        }
        break;
    case C::Texto:
        if (vazio(v, c.comparacao)) {
            sql += QStringLiteral(" AND (%1 IS NULL OR %1 = '')").arg(coluna);
            return;
        }
        break;
    case C::Numero:
        if (vazio(v, c.comparacao)) {
            sql += QStringLiteral(" AND (%1 IS NULL OR %1 = 0)").arg(coluna);
            return;
        }
        break;
    }
    sql += QStringLiteral(" AND %1 = ?").arg(coluna);
    p << v;
}

// The same comparison as a key of grouping: rows of one key are the rows
// the condition above matches of each other.
QString chaveDeGrupo(const ColunaComparada& c) {
    const QString coluna = QString::fromLatin1(c.coluna);
    switch (c.comparacao) {
    case C::Texto:
        return QStringLiteral("CASE WHEN %1 = '' THEN NULL ELSE %1 END COLLATE %2")
            .arg(coluna, QLatin1String(kCollationName));
    case C::Numero: return QStringLiteral("CASE WHEN %1 = 0 THEN NULL ELSE %1 END").arg(coluna);
    case C::Igual:
    case C::Nulo: break;
    }
    return coluna;
}

}  // namespace

const DocumentoDuplicata kDocumentoNotaEmitida{"NotaFiscalEmitida", "sqNotaFiscalEmit", kNotaEmitida};
const DocumentoDuplicata kDocumentoNotaRecebida{"NotaFiscalRecebida", "sqNotaFiscalRec", kNotaRecebida};
const DocumentoDuplicata kDocumentoNotaMaterial{"NotaFiscalMaterial", "sqNotaFiscalMaterial", kNotaMaterial};
const DocumentoDuplicata kDocumentoNotaSubEmpreitada{"NotaServicoSubEmpreitado", "sqNotaFiscalSubEmp",
                                                     kNotaSubEmpreitada};

const RegraDuplicata kDuplicataNotaEmitida{&kDocumentoNotaEmitida};
const RegraDuplicata kDuplicataNotaEmitidaComISS{&kDocumentoNotaEmitida, g::ISS};
const RegraDuplicata kDuplicataNotaRecebida{&kDocumentoNotaRecebida};
const RegraDuplicata kDuplicataNotaMaterial{&kDocumentoNotaMaterial};
const RegraDuplicata kDuplicataNotaSubEmpreitada{&kDocumentoNotaSubEmpreitada};
const RegraDuplicata kDuplicataNotaProducao{&kDocumentoNotaSubEmpreitada, g::Publicidade};

std::vector<const ColunaComparada*> RegraDuplicata::colunas() const {
    std::vector<const ColunaComparada*> r;
    for (const ColunaComparada& c : documento->colunas)
        if (compara(c)) r.push_back(&c);
    return r;
}

std::optional<qint64> documentoDuplicado(Database& db, const ChaveDeclaracao& chave, const RegraDuplicata& regra,
                                         const ValorDaColuna& valor, std::optional<qint64> excluir) {
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE ")
                      .arg(QLatin1String(regra.id()), QLatin1String(regra.tabela())) +
                  ChaveDeclaracao::filtro();
    Params p = chave.valores();
    for (const ColunaComparada* c : regra.colunas()) condicao(sql, p, *c, valor(c->coluna));
    if (excluir) {
        sql += QStringLiteral(" AND %1 <> ?").arg(QLatin1String(regra.id()));
        p << *excluir;
    }
    sql += QStringLiteral(" LIMIT 1");
    const QVariant id = db.scalar(sql, p);
    if (id.isNull()) return std::nullopt;
    return id.toLongLong();
}

std::optional<qint64> documentoDuplicado(Database& db, const ChaveDeclaracao& chave, const RegraDuplicata& regra,
                                         const Params& valores, std::optional<qint64> excluir) {
    const std::vector<const ColunaComparada*> colunas = regra.colunas();
    Q_ASSERT(static_cast<std::size_t>(valores.size()) == colunas.size());
    return documentoDuplicado(
        db, chave, regra,
        [&](const char* coluna) {
            for (std::size_t i = 0; i < colunas.size(); ++i)
                if (qstrcmp(colunas[i]->coluna, coluna) == 0) return valores.value(static_cast<qsizetype>(i));
            return QVariant();
        },
        excluir);
}

std::optional<qint64> documentoDuplicado(Database& db, const ChaveDeclaracao& chave, const RegraDuplicata& regra,
                                         const ValoresDuplicata& valores, std::optional<qint64> excluir) {
    return documentoDuplicado(
        db, chave, regra,
        [&](const char* coluna) {
            const auto v = valores.constFind(QByteArray(coluna));
            Q_ASSERT(v != valores.cend());
            return v == valores.cend() ? QVariant() : *v;
        },
        excluir);
}

std::optional<ParDuplicado> primeiroParDuplicado(Database& db, const ChaveContribuinte& chave,
                                                 const RegraDuplicata& regra) {
    // One pass over the taxpayer's rows, grouped by declaration and by
    // every compared column as the search above compares it: a group of
    // more than one row is a document stored more than once. A column
    // compared by "=" never matches a Null, so a row with a Null there
    // repeats none.
    QStringList chaves{QStringLiteral("aaRef"), QStringLiteral("mmRef")};
    QString onde = ChaveContribuinte::filtro();
    for (const ColunaComparada* c : regra.colunas()) {
        chaves << chaveDeGrupo(*c);
        if (c->comparacao == C::Igual) onde += QStringLiteral(" AND %1 IS NOT NULL").arg(QLatin1String(c->coluna));
    }
    const QString id = QLatin1String(regra.id());
    const Recordset r = db.query(QStringLiteral("SELECT min(%1) AS primeiro, max(%1) AS segundo, aaRef, mmRef FROM %2 "
                                                "WHERE %3 GROUP BY %4 HAVING count(*) > 1 "
                                                "ORDER BY aaRef, mmRef, min(%1) LIMIT 1")
                                     .arg(id, QLatin1String(regra.tabela()), onde, chaves.join(QStringLiteral(", "))),
                                 chave.valores());
    if (r.isEmpty()) return std::nullopt;
    return ParDuplicado{r.integer(QStringLiteral("primeiro")), r.integer(QStringLiteral("segundo")),
                        {static_cast<int>(r.integer(QStringLiteral("aaRef"))),
                         static_cast<int>(r.integer(QStringLiteral("mmRef")))}};
}

}  // namespace kvo
