/*
 * Converts a rate between its forms: centesimos judges a double against what the files carry, ler
 * reads typed text, and texto shows a stored value, reading a string variant through ler first.
 * The rest compare a box's text or a retyped rate with the stored rate, or write the Simples range
 * as SQL.
 */
#include "core/rules/Aliquota.h"

#include "platform/Money.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <string>

namespace kvo::aliquota {

std::optional<int> centesimos(double pcAliquota) {
    if (!std::isfinite(pcAliquota)) return std::nullopt;
    const double escalado = pcAliquota * 100;
    // This coarse bound keeps far-off values away from llround; the rounded integer is then held
    // to 0..9999 exactly.
    if (escalado < -0.5 || escalado > kMaximoCentesimos + 0.5) return std::nullopt;
    const long long inteiro = std::llround(escalado);
    if (inteiro < 0 || inteiro > kMaximoCentesimos) return std::nullopt;
    // 3,45 scales to 344,99999999999994, rounds to 345 and passes; 2,345 scales to 234,5, rounds
    // to 235 and, being 0,5 off, is refused as a third decimal.
    if (std::fabs(escalado - static_cast<double>(inteiro)) >= 1e-6) return std::nullopt;
    return static_cast<int>(inteiro);
}

QString texto(double pcAliquota, int casasMinimas) { return formatarAliquota(pcAliquota, casasMinimas); }

QString texto(const QVariant& pcAliquota, int casasMinimas) {
    if (!pcAliquota.isValid() || pcAliquota.isNull()) return {};
    // A rate typed and not yet stored stays as typed.
    if (pcAliquota.typeId() == QMetaType::QString) {
        const auto lida = ler(pcAliquota.toString());
        return lida ? texto(*lida, casasMinimas) : pcAliquota.toString().trimmed();
    }
    bool ok = false;
    const double v = pcAliquota.toDouble(&ok);
    return ok ? texto(v, casasMinimas) : pcAliquota.toString().trimmed();
}

std::optional<double> ler(const QString& digitado) {
    static const QRegularExpression forma(QStringLiteral("^[0-9]*([,.][0-9]*)?$"));
    const QString t = digitado.trimmed();
    if (!forma.match(t).hasMatch()) return std::nullopt;
    std::string s = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toStdString();
    // The pattern also matches "" and a lone separator, refused here; ",5" becomes "0.5" and "5,"
    // becomes "5" before from_chars, which reads only the "." point.
    if (s.empty() || s == ".") return std::nullopt;
    if (s.front() == '.') s.insert(s.begin(), '0');
    if (s.back() == '.') s.pop_back();
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool intocada(const QString& textoDaCaixa, const QVariant& gravada) {
    return !gravada.isNull() && gravada.isValid() && textoDaCaixa.trimmed() == texto(gravada);
}

bool redigitadaComDuasCasas(double digitada, const QVariant& gravada) {
    if (!gravada.isValid() || gravada.isNull()) return false;
    bool ok = false;
    const double g = gravada.toDouble(&ok);
    // A stored rate the files carry needs no mend. Stored 2,345 is 234,5 hundredths, so 2,34 and
    // 2,35 pass (0,5 away) and 2,33 does not (1,5 away).
    if (!ok || !std::isfinite(g) || cabeNosArquivos(g)) return false;
    const auto c = centesimos(digitada);
    // Within half a hundredth of the stored rate, either way (2,345 is
    // 2,34499999... in binary: both neighbours stand).
    return c && std::fabs(static_cast<double>(*c) - g * 100) <= 0.5 + 1e-9;
}

// The bounds are written as "2" and "5"; a Null column makes neither comparison true.
QString sqlForaDaFaixaSimples(const QString& coluna) {
    return QStringLiteral("(%1 < %2 OR %1 > %3)")
        .arg(coluna, QString::number(kMinimoSimplesCentesimos / 100.0), QString::number(kMaximoSimplesCentesimos / 100.0));
}

}  // namespace kvo::aliquota
