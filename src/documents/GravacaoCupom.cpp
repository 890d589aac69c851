/*
 * Parses an editor coupon row into a CupomFiscal, works out its estimate and education flags from
 * the declaration type, and inserts or updates the row in CupomEmitido. cupomDasCelulas refuses
 * the row when any required cell does not parse. flagsCupom answers the two flags through its
 * out-parameters. alterarCupom writes those flags only when they are not Null.
 */
#include "documents/GravacaoCupom.h"

#include "core/rules/TipoServicoPrestado.h"
#include "core/rules/TributacaoCupom.h"
#include "platform/Win1252.h"

namespace kvo {

void flagsCupom(const QString& tipo, const QVariant& tributacao, bool estimativaMarcada, QVariant& estimativa,
                QVariant& educacao) {
    const QString s = QStringLiteral("S"), n = QStringLiteral("N");
    // For every type but education, the estimate follows the checkbox and education is N, whatever
    // the taxation cell holds.
    if (tipo != TipoServicoPrestado::Educacao) {
        estimativa = estimativaMarcada ? s : n;
        educacao = n;
        return;
    }
    // The text is uppercased so lower-case input matches. Both flags start as Null, so a code that
    // matches no branch leaves them Null, which alterarCupom takes as keeping the stored flags.
    const QString t = win1252::maiusculas(celula::texto(tributacao));
    estimativa = QVariant();
    educacao = QVariant();
    if (t.isEmpty() || t == TributacaoCupom::Outros) {
        estimativa = n;
        educacao = n;
    } else if (t == TributacaoCupom::Estimativa) {
        estimativa = s;
        educacao = n;
    } else if (t == TributacaoCupom::ServicoEducacao) {
        estimativa = n;
        educacao = s;
    }
}

std::optional<CupomFiscal> cupomDasCelulas(const CelulasCupom& c, bool inserir) {
    CupomFiscal r;
    const auto maquina = inteiroCelula(c.maquina);
    const auto data = celula::data(c.reducaoZ);
    const auto contador = inteiroCelula(c.contadorZ);
    const auto inicial = inteiroCelula(c.inicial);
    const auto final = inteiroCelula(c.final);
    const auto base = celula::valor(c.base);
    // Machine, Z date, Z counter, both counter numbers and the base are required: if any one of
    // them does not parse, the row is refused.
    if (!maquina || !data || !contador || !inicial || !final || !base) return std::nullopt;
    r.maquina = *maquina;
    r.reducaoZ = *data;
    r.contadorZ = *contador;
    r.inicial = *inicial;
    r.final = *final;
    r.base = *base;
    if (celula::vazia(c.aliquota)) {
        if (!inserir) r.aliquota = 0.0;
    } else {
        const auto aliquota = celula::aliquota(c.aliquota);
        if (!aliquota) return std::nullopt;
        r.aliquota = *aliquota;
    }
    return r;
}

// Binds the nine coupon values and then the key's values, in the order of the column list;
// lastInsertId gives the new row's id.
qint64 inserirCupom(Database& db, const ChaveDeclaracao& chave, const CupomFiscal& c) {
    db.execute(QStringLiteral("INSERT INTO CupomEmitido (nuMaquina, dtReducaoZ, nuContadorZ, nuInicial, nuFinal, "
                              "vlBaseCalculoISSCupom, pcAliquotaISS, flEstimativaCupomFiscal, flServicoEducacao, "
                              "aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               Params{c.maquina, c.reducaoZ, c.contadorZ, c.inicial, c.final, c.base, c.aliquota, c.estimativa,
                      c.educacao} +
                   chave.valores());
    return db.lastInsertId();
}

void alterarCupom(Database& db, qint64 id, const CupomFiscal& c) {
    QString sql = QStringLiteral("UPDATE CupomEmitido SET nuMaquina = ?, dtReducaoZ = ?, nuContadorZ = ?, nuInicial = ?, "
                                 "nuFinal = ?, vlBaseCalculoISSCupom = ?, pcAliquotaISS = ?");
    Params p{c.maquina, c.reducaoZ, c.contadorZ, c.inicial, c.final, c.base, c.aliquota};
    // An unknown taxation code leaves the stored flags alone.
    if (!c.estimativa.isNull()) {
        sql += QStringLiteral(", flEstimativaCupomFiscal = ?, flServicoEducacao = ?");
        p << c.estimativa << c.educacao;
    }
    sql += QStringLiteral(" WHERE sqCupomEmitido = ?");
    // The id goes last because the WHERE placeholder follows every SET placeholder, with or
    // without the flags.
    p << id;
    db.execute(sql, p);
}

}  // namespace kvo
