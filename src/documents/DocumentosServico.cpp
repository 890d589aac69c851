/*
 * Turns the grid cells of a construction or publicity service window into stored values. Invoice
 * rows take their rate and withheld ISS from the service's settings. Coupon rows are parsed cell
 * by cell and then inserted into or updated in CupomEmitido. The parsing functions answer nothing
 * on a bad cell, so the caller can refuse the row before any write. The write functions bind the
 * coupon values first, then the service id and, on insert, the declaration key's values, in the
 * order of the column list.
 */
#include "documents/DocumentosServico.h"

#include "core/rules/ISSDocumento.h"
#include "core/rules/SituacaoNota.h"
#include "core/rules/TipoServicoDeclarado.h"
#include "documents/RegrasCupom.h"

namespace kvo {

namespace {

// For the two kinds named here, aliquotaNotaServico uses the service's rate even when cupomFiscal
// is set.
bool semClienteProprio(const QString& tipo) {
    return codigoEm(tipo, {TipoServicoDeclarado::OutrosConstrucao, TipoServicoDeclarado::Concretagem});
}

// Null for a blank cell, the number otherwise; false when it is none.
bool numeroOuNulo(const QVariant& celulaValor, QVariant& saida, bool inteiro, bool taxa = false) {
    // Cleared first, so a blank or refused cell leaves Null and never a value from an earlier
    // call.
    saida = QVariant();
    if (celula::vazia(celulaValor)) return true;
    if (inteiro) {
        const auto n = inteiroCelula(celulaValor);
        if (!n) return false;
        saida = *n;
        return true;
    }
    // taxa picks the rate reader, otherwise the money reader; a cell neither can read makes the
    // answer false.
    const auto v = taxa ? celula::aliquota(celulaValor) : celula::valor(celulaValor);
    if (!v) return false;
    saida = *v;
    return true;
}

}  // namespace

double aliquotaNotaServico(const ServicoDocumentos& s, const CelulasNotaEmitida& c) {
    // Example: with cupomFiscal set, a kind outside the pair and a blank rate cell, the answer is
    // 0; the same row under a kind in the pair gives s.aliquotaServico.
    if (s.cupomFiscal && !semClienteProprio(s.tipoServico)) return celula::aliquota(c.aliquota).value_or(0);
    return s.aliquotaServico;
}

std::optional<NotaEmitida> notaDoServico(const CelulasNotaEmitida& c, const ServicoDocumentos& s, bool inserir) {
    auto nota = notaDasCelulas(c);
    if (!nota) return std::nullopt;
    nota->aliquota = aliquotaNotaServico(s, c);
    nota->sqServico = s.sqServico;
    // Only an insert of a lost note with an activity typed reads the activity; an activity cell
    // that is not a whole number refuses the whole row.
    if (inserir && nota->situacao == SituacaoNota::Extraviada && !celula::vazia(c.atividade)) {
        const auto atividade = inteiroCelula(c.atividade);
        if (!atividade) return std::nullopt;
        nota->atividade = *atividade;
    }
    // A withheld invoice whose ISS column is shown keeps the typed ISS, with blank as 0, and sets
    // compararISS only when the buyer cell is filled.
    if (nota->situacao == SituacaoNota::Retido && s.colunaISSVisivel) {
        if (!celula::vazia(c.valorISS)) {
            const auto iss = celula::valor(c.valorISS);
            if (!iss) return std::nullopt;
            nota->issRetido = *iss;
        } else {
            nota->issRetido = 0.0;
        }
        nota->compararISS = !celula::vazia(c.tomador);
    } else {
        // The ISS of the rate the row shows (blank counts as 0), every decimal kept.
        nota->issRetido = iss_documento::comTodasAsCasas(nota->valor, celula::aliquota(c.aliquota).value_or(0));
    }
    return nota;
}

std::optional<CupomServico> cupomDasCelulas(const QVector<QVariant>& v) {
    // An index past the end gives an invalid QVariant instead of reading out of range.
    auto c = [&](int i) { return i < v.size() ? v[i] : QVariant(); };
    CupomServico cupom;
    if (!numeroOuNulo(c(0), cupom.maquina, true)) return std::nullopt;
    // A blank Z date leaves reducaoZ invalid, which valoresCupom binds as Null.
    if (!celula::vazia(c(1))) {
        const auto d = celula::data(c(1));
        if (!d) return std::nullopt;
        cupom.reducaoZ = *d;
    }
    // Cells 2 to 4 must be whole numbers, cell 5 a money value and cell 6 a rate; the first
    // refusal stops the checks that follow it.
    if (!numeroOuNulo(c(2), cupom.contadorZ, true) || !numeroOuNulo(c(3), cupom.inicial, true) ||
        !numeroOuNulo(c(4), cupom.final_, true) || !numeroOuNulo(c(5), cupom.base, false) ||
        !numeroOuNulo(c(6), cupom.aliquota, false, true))
        return std::nullopt;
    return cupom;
}

namespace {
Params valoresCupom(const CupomServico& c, qint64 sqServico) {
    return {c.reducaoZ.isValid() ? QVariant(c.reducaoZ) : QVariant(),
            c.contadorZ, c.maquina, c.inicial, c.final_, c.base, c.aliquota, sqServico};
}
}  // namespace

// The id comes from lastInsertId, read right after the insert.
qint64 inserirCupomServico(Database& db, const ChaveDeclaracao& chave, qint64 sqServico, const CupomServico& c) {
    db.execute(QStringLiteral("INSERT INTO CupomEmitido (dtReducaoZ, nuContadorZ, nuMaquina, nuInicial, nuFinal, "
                              "vlBaseCalculoISSCupom, pcAliquotaISS, sqServico, aaRef, mmRef, nuCNPJCPFBase, "
                              "nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               valoresCupom(c, sqServico) + chave.valores());
    return db.lastInsertId();
}

void alterarCupomServico(Database& db, qint64 id, qint64 sqServico, const CupomServico& c) {
    const int linhas = db.execute(QStringLiteral("UPDATE CupomEmitido SET dtReducaoZ = ?, nuContadorZ = ?, nuMaquina = ?, "
                                                 "nuInicial = ?, nuFinal = ?, vlBaseCalculoISSCupom = ?, "
                                                 "pcAliquotaISS = ?, sqServico = ? WHERE sqCupomEmitido = ?"),
                                  valoresCupom(c, sqServico) + Params{id});
    // Any count other than exactly one changed row, such as a coupon deleted in the meantime, goes
    // to lancarSemRegistroCorrente.
    if (linhas != 1) lancarSemRegistroCorrente();
}

}  // namespace kvo
