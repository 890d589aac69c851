#include "core/rules/DuplicataDocumento.h"

#include "core/rules/NumeroInteiro.h"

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
    {"dtEmissaoNFiscalEmit", C::Igual},      {"nuNotaFiscalEmit", C::Nulo, g::Todas, false, true},
    {"stSituacaoNotaFiscal", C::Texto},      {"cdSerieNFiscalEmit", C::Texto},
    {"cdSubSerieNFiscalEmit", C::Texto},     {"cdTipoDocumento", C::Nulo},
    {"vlServicoNFiscalEmit", C::Numero},     {"pcAliquotaISS", C::Numero},
    {"cdAtividade", C::Numero},              {"nuCNPJCPFBaseTomador", C::Numero},
    {"nuCNPJCPFFilialTomador", C::Numero},   {"nuCNPJCPFDigitoTomador", C::Numero},
    {"vlISSNFiscalEmit", C::Numero, g::ISS}, {"sqServico", C::Nulo, g::Servico, true},
};

constexpr ColunaComparada kNotaRecebida[] = {
    {"dtEmissaoNFiscalRec", C::Igual},          {"nuNotaFiscalRec", C::Nulo, g::Todas, false, true},
    {"cdSerieNFiscalRec", C::Texto},            {"cdSubSerieNFiscalRec", C::Texto},
    {"cdTipoDocumento", C::Nulo},               {"vlServicoNFiscalRec", C::Numero},
    {"pcAliquotaISS", C::Numero},               {"flISSRetidoNFiscalRec", C::Texto},
    {"vlISSRetidoNFiscalRec", C::Numero},       {"flMunicipioPrestador", C::Texto},
    {"nuCNPJCPFBasePrestador", C::Numero},      {"nuCNPJCPFFilialPrestador", C::Numero},
    {"nuCNPJCPFDigitoPrestador", C::Numero},    {"dtPagamentoNFiscalRec", C::Nulo, g::Pagamento},
};

constexpr ColunaComparada kNotaMaterial[] = {
    {"dtEmissaoNFiscalMaterial", C::Igual},       {"cdSerieNFiscalMaterial", C::Texto},
    {"cdSubSerieNFiscalMaterial", C::Texto},      {"nuNotaFiscalMaterial", C::Nulo, g::Todas, false, true},
    {"vlMaterial", C::Numero},                    {"nuCNPJBaseFornecedor", C::Numero},
    {"nuCNPJFilialFornecedor", C::Numero},        {"nuCNPJDigitoFornecedor", C::Numero},
    {"sqServico", C::Nulo, g::Servico},           {"vlMaterialAplicado", C::Numero, g::Aplicado},
};

constexpr ColunaComparada kNotaSubEmpreitada[] = {
    {"dtEmissaoNFSubEmp", C::Igual},
    {"cdSerieNFiscalSubEmp", C::Texto},
    {"cdSubSerieNFiscalSubEmp", C::Texto},
    {"nuNotaFiscalSubEmp", C::Nulo, g::Todas, false, true},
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
    const QString inicio = QStringLiteral("SELECT %1 FROM %2 WHERE ")
                               .arg(QLatin1String(regra.id()), QLatin1String(regra.tabela())) +
                           ChaveDeclaracao::filtro();
    QString sql = inicio;
    Params p = chave.valores();
    // The same conditions with the document's number taken among the
    // stored texts (a text sorts after every number, so the index's range
    // gives them alone), which are then read as numbers.
    QString sqlTexto;
    Params pTexto;
    const ColunaComparada* colunaNumero = nullptr;
    std::optional<qint64> numero;
    for (const ColunaComparada* c : regra.colunas()) {
        QVariant v = valor(c->coluna);
        if (c->numero && !v.isNull()) {
            numero = numero_inteiro::armazenado(v);
            if (numero) {
                v = *numero;
                colunaNumero = c;
                sqlTexto = sql + QStringLiteral(" AND %1 >= ''").arg(QLatin1String(c->coluna));
                pTexto = p;
                condicao(sql, p, *c, v);
                continue;
            }
        }
        condicao(sql, p, *c, v);
        if (colunaNumero) condicao(sqlTexto, pTexto, *c, v);
    }
    if (excluir) {
        const QString outro = QStringLiteral(" AND %1 <> ?").arg(QLatin1String(regra.id()));
        sql += outro;
        p << *excluir;
        sqlTexto += outro;
        pTexto << *excluir;
    }
    const QVariant id = db.scalar(sql + QStringLiteral(" LIMIT 1"), p);
    if (!id.isNull()) return id.toLongLong();
    if (!colunaNumero) return std::nullopt;
    sqlTexto.replace(0, inicio.indexOf(QLatin1String(" FROM ")),
                     QStringLiteral("SELECT %1, %2").arg(QLatin1String(regra.id()), QLatin1String(colunaNumero->coluna)));
    const Recordset textos = db.query(sqlTexto, pTexto);
    for (int i = 0; i < textos.recordCount(); ++i)
        if (numero_inteiro::armazenado(textos.value(i, QLatin1String(colunaNumero->coluna))) == numero)
            return textos.value(i, QLatin1String(regra.id())).toLongLong();
    return std::nullopt;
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

}  // namespace kvo
