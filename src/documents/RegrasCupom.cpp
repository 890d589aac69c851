/*
 * Holds the rules for a coupon row (one Z reduction) in two forms: RegrasCupomEditor for the
 * declaration editor's grid and RegrasCupomJanela for the issued-documents window. Both run
 * regrasComuns first, where the order is fixed: no-movement declaration, machine, date and its
 * month and year, counters, COO range, base. They then differ on the base's size and on the rate.
 * Rows of Simples Nacional optants that carry no rate go to regraCupomSemAliquota instead of the
 * list checks. inteiroCelula reads the COO numbers as exact 64-bit integers for the range test.
 */
#include "documents/RegrasCupom.h"

#include "core/rules/AtividadesAliquotas.h"

#include <QDate>

#include <cmath>

namespace kvo {

namespace {

using celula::texto;
using celula::vazia;

// A warning shown with the exclamation icon, carrying no series messages.
std::optional<FalhaRegra> aviso(const QString& mensagem) { return FalhaRegra{mensagem, FormaFalha::Aviso, {}}; }

const QString kAliquotaObrigatoria = QStringLiteral("Campo Aliquota (%) é de Preenchimento Obrigatório.");
const QString kAliquotaFormato = QStringLiteral("Formato numérico do Campo Aliquota (%) inválido.");
const QString kAliquotaLista = QStringLiteral("Alíquota inválida. Selecione um valor da lista de alíquotas.");

// The first eleven rules, shared by both grids; only the invalid-date text differs.
std::optional<FalhaRegra> regrasComuns(const CelulasCupom& c, const ContextoCupom& k, const QString& dataInvalida) {
    // A declaration without movement refuses the row before any cell is looked at.
    if (k.semMovimento) return aviso(QStringLiteral("Impossível Incluir Cupom Fiscal em uma declaração sem movimento."));
    if (vazia(c.maquina)) return aviso(QStringLiteral("Campo Nº Máquina é de preenchimento obrigatório."));
    if (vazia(c.reducaoZ)) return aviso(QStringLiteral("Campo Data Redução Z é de preenchimento obrigatório."));
    const auto data = celula::data(c.reducaoZ);
    if (!data) return aviso(dataInvalida);
    // The month is tested before the year and zero-padded in the text: mmRef 3 reads "03".
    if (data->month() != k.mmRef)
        return aviso(QStringLiteral("Data Redução Z deve ser do mes ") +
                     QStringLiteral("%1").arg(k.mmRef, 2, 10, QLatin1Char('0')) + QStringLiteral("."));
    if (data->year() != k.aaRef)
        return aviso(QStringLiteral("Data Redução Z deve ser do ano ") +
                     QStringLiteral("%1").arg(k.aaRef, 4, 10, QLatin1Char('0')) + QStringLiteral("."));
    if (vazia(c.contadorZ)) return aviso(QStringLiteral("Campo Nº Contador Z é de Preenchimento Obrigatório."));
    if (vazia(c.inicial)) return aviso(QStringLiteral("Campo Nº Inicial COO é de Preenchimento Obrigatório."));
    if (vazia(c.final)) return aviso(QStringLiteral("Campo Nº Final COO é de Preenchimento Obrigatório."));
    // A number that is none is the row writer's to refuse.
    const auto inicial = inteiroCelula(c.inicial);
    const auto final = inteiroCelula(c.final);
    // The range is compared only when both numbers read as whole numbers: inicial 100 with final
    // 99 is refused, while an unreadable one passes here.
    if (inicial && final && *final < *inicial)
        return aviso(QStringLiteral("Campo Nº Final deve ser maior ou igual ao Nº Inicial."));
    if (vazia(c.base)) return aviso(QStringLiteral("Campo Base de Cálculo é de preenchimento obrigatório."));
    return std::nullopt;
}

// When the context has no lookup, every rate counts as outside the list.
bool naLista(const ContextoCupom& k, double aliquota) { return k.existeAliquota && k.existeAliquota(aliquota); }

// Where an optant's coupons carry no rate: blank or 0 (a stored rate the
// user did not touch is kept).
std::optional<FalhaRegra> regraCupomSemAliquota(const CelulasCupom& c) {
    // An untouched stored rate is kept even if it is not 0, and an empty cell passes.
    if (c.aliquotaIntocada || vazia(c.aliquota)) return std::nullopt;
    const auto aliquota = celula::numero(c.aliquota);
    if (!aliquota) return aviso(kAliquotaFormato);
    // Any typed rate other than 0 is refused with the message for coupons that carry no rate.
    if (*aliquota != 0) return aviso(mensagemCupomSemAliquota());
    return std::nullopt;
}

}  // namespace

// Text is first tried as an exact integer after trimming, so a 14-digit COO keeps every digit
// without passing through double.
std::optional<qint64> inteiroCelula(const QVariant& v) {
    if (vazia(v)) return std::nullopt;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (ok) return n;
    }
    const auto x = celula::numero(v);
    // A number that is not whole, or whose size is above 9e15 (where doubles still hold every
    // integer exactly), reads as nothing: 1e16 is refused.
    if (!x || std::floor(*x) != *x || std::fabs(*x) > 9e15) return std::nullopt;
    return static_cast<qint64>(*x);
}

std::optional<FalhaRegra> RegrasCupomEditor(const CelulasCupom& c, const ContextoCupom& k) {
    if (auto f = regrasComuns(c, k, QStringLiteral("Data da Redução Z inválida."))) return f;
    const auto base = celula::numero(c.base);
    if (!base) return aviso(QStringLiteral("Formato numérico do Campo Base de Cálculo inválido."));
    // The integer part may have at most twelve digits: 999999999999.99 passes and 1000000000000 is
    // refused, shown in the plain form without an icon.
    if (std::floor(std::fabs(*base)) >= 1e12)
        return FalhaRegra{QStringLiteral("Não é possível inserir um valor de base de cálculo onde a parte inteira "
                                         "possua mais do que 12 dígitos!"),
                          FormaFalha::Simples, {}};
    // Rows of declarations that take no rate are judged only by regraCupomSemAliquota and skip the
    // list checks below.
    if (CupomSemAliquota(k.tipoDeclaracao, k.simples)) return regraCupomSemAliquota(c);
    if (vazia(c.aliquota)) return aviso(kAliquotaObrigatoria);
    const auto aliquota = celula::numero(c.aliquota);
    if (!aliquota) return aviso(kAliquotaFormato);
    // An untouched stored rate must still be readable, but it skips the list.
    if (c.aliquotaIntocada) return std::nullopt;
    if (!naLista(k, *aliquota)) return aviso(kAliquotaLista);
    return std::nullopt;
}

std::optional<FalhaRegra> RegrasCupomJanela(const CelulasCupom& c, const ContextoCupom& k) {
    if (auto f = regrasComuns(c, k, QStringLiteral("Data de Redução Z inválida."))) return f;
    // The window checks only that the base reads as a number; it has no twelve-digit limit.
    if (!celula::numero(c.base)) return aviso(QStringLiteral("Valor Campo Base de Cálculo inválido."));
    if (CupomSemAliquota(k.tipoDeclaracao, k.simples)) return regraCupomSemAliquota(c);
    if (vazia(c.aliquota)) return aviso(kAliquotaObrigatoria);
    const auto aliquota = celula::numero(c.aliquota);
    if (!aliquota) return aviso(kAliquotaFormato);
    if (c.aliquotaIntocada) return std::nullopt;
    // Unlike the editor, the window refuses a typed 0 as a missing rate before the list lookup.
    if (*aliquota == 0) return aviso(kAliquotaObrigatoria);
    if (!naLista(k, *aliquota)) return aviso(kAliquotaLista);
    return std::nullopt;
}

}  // namespace kvo
