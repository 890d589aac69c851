/*
 * Writes the rate rule of a month's documents as SQL fragments. partes lists, for the taxpayer's
 * option, the rows each table holds to a rate and the rates it refuses, and condicao joins the
 * two. aceitaNaLinha runs those row conditions on a single row, bound as a one-row subquery, to
 * learn which rates pass there. textoAceita turns that answer into words, reading the table
 * Aliquota for the list.
 */
#include "core/rules/AliquotaEntrega.h"

#include "core/rules/Aliquota.h"
#include "core/rules/CodigoMunicipio.h"
#include "core/rules/CodigosDominio.h"
#include "core/rules/SituacaoNota.h"
#include "core/rules/TipoServicoDeclarado.h"
#include "core/rules/TipoServicoPrestado.h"
#include "platform/Database.h"

namespace kvo::aliquota_entrega {

namespace {

// The column name is unqualified, so the one string works in whichever table a part is applied to.
const QString kNaoCadastrada = QStringLiteral("pcAliquotaISS NOT IN (SELECT pcAliquota FROM Aliquota)");
// Built once from the range constants: "(pcAliquotaISS < 2 OR pcAliquotaISS > 5)".
const QString kForaDaFaixa = aliquota::sqlForaDaFaixaSimples(QStringLiteral("pcAliquotaISS"));

// The situation of an issued invoice is a one-letter code: compared without
// regard to case by the engine's own ASCII folding.
const QString kSituacao = QStringLiteral("NFE.stSituacaoNotaFiscal COLLATE NOCASE");

}  // namespace

// An empty `linhas` holds every row of the table, so the refusal stands alone; otherwise a row
// must meet both.
QString Parte::condicao() const { return linhas.isEmpty() ? recusa : linhas + QStringLiteral(" AND ") + recusa; }

// The uni-professional kind wins over any option; only an exact "N" selects this rule, so "n" or a
// blank fall to the optant's.
bool naoOptante(const QString& flOpcaoSimplesNacional, const QString& stTipoServicoPrestado) {
    return stTipoServicoPrestado == TipoServicoPrestado::Uniprofissional ||
           flOpcaoSimplesNacional == QLatin1String("N");
}

std::vector<Parte> partes(bool naoOptanteSimples) {
    const QString retidas = sqlCodigos({SituacaoNota::Retido, SituacaoNota::RetidoCupomFiscal});
    const QString semServico = QStringLiteral("sqServico IS NULL AND ") + kSituacao;
    const QString foraMunicipio =
        QStringLiteral(" AND flMunicipioPrestador NOT IN (") + sqlCodigo(CodigoMunicipio::Outros) + QLatin1Char(')');
    // A service taken, a subcontract, whose ISS was withheld.
    const QString recebida = QStringLiteral("flIssRetidoNFiscalRec = 'S'");
    const QString subEmpreitada = QStringLiteral("flIssRetidoNFSubEmp = 'S'");
    // Two different non-optant tests: this one takes a Null or any flag but 'S', while
    // prestadorNaoOptante takes only an exact 'N'. Under the optant rule, a received invoice whose
    // flag is neither 'S' nor 'N' falls in no part.
    const QString naoOptantePrestador =
        QStringLiteral(" AND (FLPrestadorSimplesNacional IS NULL OR FLPrestadorSimplesNacional <> 'S')");
    const QString optantePrestador = QStringLiteral(" AND FLPrestadorSimplesNacional = 'S'");
    const QString prestadorNaoOptante = QStringLiteral(" AND FLPrestadorSimplesNacional = 'N'");
    // A movement row is held unless both of its flags are 'S'.
    const QString tributavel =
        QStringLiteral("(flImuneServicoEducacao NOT IN ('S') OR flEstimativaMovEconomico NOT IN ('S'))");
    using T = Tabela;
    using A = Aceita;
    // The non-optant rule has seven parts and the optant rule eight; d10c and d10e are the same
    // parts in both. For an optant, issued invoices without a service are split by withholding:
    // the withheld ones take 2 to 5 %, the rest only zero.
    if (naoOptanteSimples)
        return {
            {"d10a", T::NotaEmitida,
             semServico + QStringLiteral(" IN ") +
                 sqlCodigos({SituacaoNota::Proprio, SituacaoNota::Retido, SituacaoNota::RetidoCupomFiscal,
                             SituacaoNota::CupomFiscal, SituacaoNota::NaoIncidencia}),
             kNaoCadastrada, A::DaLista},
            {"d10b", T::NotaRecebida, recebida + naoOptantePrestador + foraMunicipio, kNaoCadastrada, A::DaLista},
            {"d10c", T::NotaRecebida, recebida + optantePrestador + foraMunicipio, kForaDaFaixa, A::DeDoisACinco},
            {"d10d", T::SubEmpreitada, subEmpreitada + prestadorNaoOptante + foraMunicipio, kNaoCadastrada,
             A::DaLista},
            {"d10e", T::SubEmpreitada, subEmpreitada + optantePrestador + foraMunicipio, kForaDaFaixa,
             A::DeDoisACinco},
            {"d10f", T::Cupom, QString(), kNaoCadastrada, A::DaLista},
            {"d10g", T::Movimento, tributavel, kNaoCadastrada, A::DaLista},
        };
    // An optant's coupons carry no rate: a uni-professional society counts
    // as no optant here, its coupons keeping the rates of the table.
    return {
        {"d11a", T::NotaEmitida, semServico + QStringLiteral(" IN ") + retidas, kForaDaFaixa, A::DeDoisACinco},
        {"d11b", T::NotaRecebida, recebida + prestadorNaoOptante + foraMunicipio, kNaoCadastrada, A::DaLista},
        {"d10c", T::NotaRecebida, recebida + optantePrestador + foraMunicipio, kForaDaFaixa, A::DeDoisACinco},
        {"d11d", T::NotaEmitida, semServico + QStringLiteral(" NOT IN ") + retidas,
         QStringLiteral("pcAliquotaISS <> 0"), A::Zero},
        {"d11e", T::SubEmpreitada, subEmpreitada + naoOptantePrestador + foraMunicipio, kNaoCadastrada, A::DaLista},
        {"d10e", T::SubEmpreitada, subEmpreitada + optantePrestador + foraMunicipio, kForaDaFaixa,
         A::DeDoisACinco},
        {"d11g", T::Cupom, QString(), QStringLiteral("pcAliquotaISS > 0"), A::Zero},
        {"d11h", T::Movimento, tributavel, QStringLiteral("pcAliquotaISS > 0"), A::Zero},
    };
}

QString servicoComAliquotaDaLista(const QString& alias) {
    return alias + QStringLiteral(".stTipoServico NOT IN ") +
           sqlCodigos({TipoServicoDeclarado::ConstrucaoOutrosMunicipios, TipoServicoDeclarado::OutrosNaoConstrucao,
                       TipoServicoDeclarado::OutrosPublicidade});
}

QString textoAceita(Database& db, Aceita aceita) {
    switch (aceita) {
    case Aceita::DaLista: {
        QStringList taxas;
        // With rates 2, 3 and 5 the list reads "2,0%, 3,0% ou 5,0%", and a single rate stands
        // alone; with an empty table, value(0) is empty and the parentheses are dropped.
        db.forEachRow(QStringLiteral("SELECT pcAliquota FROM Aliquota ORDER BY pcAliquota"),
                      [&](const RowView& r) { taxas << aliquota::texto(r.value(0)) + QLatin1Char('%'); });
        QString lista = taxas.value(0);
        if (taxas.size() > 1)
            lista = taxas.mid(0, taxas.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" ou ") + taxas.last();
        return QStringLiteral("uma alíquota da lista de alíquotas") +
               (lista.isEmpty() ? QString() : QStringLiteral(" (") + lista + QLatin1Char(')'));
    }
    case Aceita::DeDoisACinco:
        return QStringLiteral("uma alíquota de %1% a %2%, com duas casas decimais")
            .arg(aliquota::texto(aliquota::kMinimoSimplesCentesimos / 100.0, 2),
                 aliquota::texto(aliquota::kMaximoSimplesCentesimos / 100.0, 2));
    case Aceita::Zero: return QStringLiteral("a alíquota zero");
    }
    return {};
}

std::optional<Aceita> aceitaNaLinha(Database& db, Tabela tabela, const QStringList& colunas,
                                    const QVariantList& valores, bool naoOptanteSimples) {
    // The row as a table of one row, under the names its parts use.
    QStringList campos;
    // Each column becomes a bound parameter under its own name, so `valores` must follow `colunas`
    // in order and in count. {sqServico, stSituacaoNotaFiscal} gives "SELECT 1 FROM (SELECT ? AS
    // sqServico, ? AS stSituacaoNotaFiscal) NFE WHERE …".
    for (const QString& c : colunas) campos << QStringLiteral("? AS ") + c;
    // The alias NFE matches the qualified situation column in the issued invoice's parts; the
    // other tables' parts use bare names.
    const QString linha = QStringLiteral("SELECT 1 FROM (SELECT ") + campos.join(QStringLiteral(", ")) +
                          QStringLiteral(") ") +
                          (tabela == Tabela::NotaEmitida ? QStringLiteral("NFE") : QStringLiteral("t")) +
                          QStringLiteral(" WHERE ");
    if (tabela == Tabela::Servico) {
        // A Null answer is taken as the WHERE dropping the one row, meaning the service's kind is
        // not held to the list.
        if (db.scalar(linha + servicoComAliquotaDaLista(QStringLiteral("t")), valores).isNull()) return std::nullopt;
        return Aceita::DaLista;
    }
    // The first part of this table whose rows take the row decides. A part without `linhas` (the
    // coupons) takes it with no query. The refusal is never run: the question is what passes, not
    // whether the row's own rate does.
    for (const Parte& p : partes(naoOptanteSimples)) {
        if (p.tabela != tabela) continue;
        if (p.linhas.isEmpty() || !db.scalar(linha + p.linhas, valores).isNull()) return p.aceita;
    }
    return std::nullopt;
}

}  // namespace kvo::aliquota_entrega
