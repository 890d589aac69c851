/*
 * Converts amounts between typed text, doubles and whole centavos, and judges whether an amount
 * fits a document or a file width. lerTexto reads the typed form (dots between thousands, a
 * decimal comma), and centavos reads a double's 15 significant digits to tell whether it is an
 * exact count of centavos. The width checks, recusaDocumento and lerDigitado build on both, and
 * mensagemRecusa words their refusal. textoCaixa and lerCaixa pair up, so a box still showing a
 * stored value gives that stored double back unchanged.
 */
#include "core/rules/ValorMonetario.h"

#include "core/rules/ValorArmazenado.h"
#include "platform/Money.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace kvo::valor_monetario {

namespace {
constexpr double kLimiteCentavos = 1e15;  // exact in a double, with the centavo
// The significant digits of a typed amount: 13 integer digits and centavos.
constexpr int kDigitosDigitados = 15;
}  // namespace

std::optional<qint64> centavos(double valor) {
    if (!std::isfinite(valor)) return std::nullopt;
    // Below 10^15 centavos the whole count has at most 15 digits, so it fits the digits read below
    // and a qint64.
    if (std::fabs(valor) * 100 >= kLimiteCentavos) return std::nullopt;
    if (valor == 0) return 0;
    // d.dddddddddddddde+XX: the value's 15 significant digits and exponent.
    char buf[40];
    // With two decimals, 1234.5 gives "1.23450000000000e+03": digits "123450000000000", exponent
    // 3, so 6 digits make 123450 centavos and the rest must be zeros. 1.005 gives 3 digits "100"
    // followed by a '5', so it returns nothing.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(valor), std::chars_format::scientific,
                                   kDigitosDigitados - 1);
    const char* e = std::find(buf, res.ptr, 'e');
    std::string digitos;
    for (const char* c = buf; c < e; ++c)
        if (*c != '.') digitos += *c;
    int expoente = 0;
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), res.ptr, expoente);
    // The digits before the centavos' place make the whole number of
    // centavos; every digit after it must be a zero.
    const int inteiros = expoente + 1 + kCasas;
    if (inteiros > kDigitosDigitados) return std::nullopt;
    // Below a centavo (0.001, exponent -3) the count of digits is negative, so every digit is
    // checked and any nonzero one refuses the value.
    for (int i = std::max(0, inteiros); i < kDigitosDigitados; ++i)
        if (digitos[i] != '0') return std::nullopt;
    qint64 c = 0;
    for (int i = 0; i < inteiros; ++i) c = c * 10 + (digitos[i] - '0');
    return valor < 0 ? -c : c;
}

std::optional<double> lerTexto(const QString& digitado) {
    static const QRegularExpression forma(
        QStringLiteral("^-?([0-9]+|[0-9]{1,3}(\\.[0-9]{3})+)?(,[0-9]*)?$"));
    const QString t = digitado.trimmed();
    // An empty or blank box reads as zero, not as a refusal.
    if (t.isEmpty()) return 0.0;
    // The pattern alone accepts "-", "," and "-,", so at least one digit is also required.
    if (!forma.match(t).hasMatch() || !t.contains(QRegularExpression(QStringLiteral("[0-9]")))) return std::nullopt;
    // "1.234,5" becomes "1234.5"; a leading ",5" becomes "0.5" and a trailing "12," becomes "12"
    // below, since from_chars would not read either form.
    std::string s = QString(t).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toStdString();
    const bool negativo = s.front() == '-';
    if (negativo) s.erase(s.begin());
    if (s.front() == '.') s.insert(s.begin(), '0');
    if (s.back() == '.') s.pop_back();
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // Too many digits for a double fails here through from_chars' out-of-range result, and that is
    // what deTexto in ValorArmazenado reports as too large.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    // "-0,00" reads as plain 0, never as negative zero.
    return negativo && v != 0 ? -v : v;
}

std::optional<qint64> centavosArredondados(double valor) { return arredondarEmUnidades(valor, kCasas); }

bool cabeNoDocumento(double valor) {
    const auto c = centavos(valor);
    // 10^14 centavos is 10^12 reais, so at most 12 integer digits; a negative amount never fits a
    // document.
    return c && *c >= 0 && *c < 100000000000000LL;  // 10^12 reais
}

bool cabeNaLargura(double valor, int largura) {
    const auto c = centavos(valor);
    // Up to 18 positions keeps the limit of 10^18 inside a qint64.
    if (!c || largura <= 0 || largura > 18) return false;
    qint64 limite = 1;
    // A negative takes one position for its sign: width 5 allows 99999 centavos, but only down to
    // -9999.
    for (int i = 0; i < (*c < 0 ? largura - 1 : largura); ++i) limite *= 10;
    return (*c < 0 ? -*c : *c) < limite;
}

bool cabeNoTotalDoMes(double total) { return cabeNaLargura(total, kLarguraTotalMes); }

QString textoMaximoNaLargura(int largura) {
    // Width 8 builds ",99", then six nines with a dot before each group of three: "999.999,99".
    QString texto = QStringLiteral(",") + QString(kCasas, QLatin1Char('9'));
    for (int i = 0; i < largura - kCasas; ++i) {
        if (i > 0 && i % 3 == 0) texto.prepend(QLatin1Char('.'));
        texto.prepend(QLatin1Char('9'));
    }
    return texto;
}

QString textoCaixa(double valor) {
    const QString duasCasas = formatarValor(valor);
    // Two decimals are kept when they read back as the same double or the value is whole centavos;
    // 1000.555 goes on to "1.000,555".
    if (!std::isfinite(valor) || lerTexto(duasCasas) == valor || centavos(valor)) return duasCasas;
    // More than two decimals: as many as the value holds, up to the 15
    // significant digits of a typed amount.
    for (int casas = 3; casas < 15; ++casas) {
        const QString texto = formatarNumero(valor, QStringLiteral("#,##0.") + QString(casas, QLatin1Char('0')));
        if (lerTexto(texto) == valor) return texto;
    }
    return duasCasas;
}

QString textoCelula(const QVariant& valor) {
    if (!valor.isValid() || valor.isNull()) return {};
    // A stored text or blob no number reads is no figure, in the one word the
    // reports print for it.
    if (valor_armazenado::julgar(valor, {kCasas, valor_armazenado::kSemMedida}).estado ==
            valor_armazenado::Estado::Ilegivel ||
        valor.typeId() == QMetaType::QByteArray)
        return formatarNumero(std::numeric_limits<double>::quiet_NaN(), QStringLiteral("0"));
    if (valor.typeId() == QMetaType::QString) return valor.toString();
    bool ok = false;
    const double v = valor.toDouble(&ok);
    return ok ? textoCaixa(v) : valor.toString();
}

Recusa recusaDocumento(double valor) {
    if (!std::isfinite(valor)) return Recusa::NaoNumero;
    if (valor < 0) return Recusa::Negativo;
    // Checked before the decimals, so a 13-digit amount is refused for its integers rather than
    // for its centavos.
    if (std::floor(valor) >= 1e12) return Recusa::InteirosDemais;
    if (!cabeNoDocumento(valor)) return Recusa::CasasDemais;
    return Recusa::Nenhuma;
}

std::optional<double> lerDigitado(const QString& texto, Recusa* motivo) {
    const auto valor = lerTexto(texto);
    const Recusa r = valor ? recusaDocumento(*valor) : Recusa::NaoNumero;
    if (motivo) *motivo = r;
    if (r != Recusa::Nenhuma) return std::nullopt;
    return valor;
}

std::optional<double> lerCaixa(const QString& texto, const QVariant& armazenado, Recusa* motivo) {
    if (armazenado.isValid() && !armazenado.isNull()) {
        bool ok = false;
        const double v = armazenado.toDouble(&ok);
        // A box left as textoCaixa showed the stored value keeps that value, even one of more
        // decimals that lerDigitado would refuse.
        if (ok && texto.trimmed() == textoCaixa(v)) {
            if (motivo) *motivo = Recusa::Nenhuma;
            return v;
        }
    }
    return lerDigitado(texto, motivo);
}

QString mensagemRecusa(const QString& campo, const QString& digitado, Recusa motivo) {
    const QString t = digitado.trimmed();
    switch (motivo) {
    case Recusa::Negativo:
        return QStringLiteral("O campo %1 não pode ser negativo (\"%2\"). Digite um valor de 0,00 a "
                              "999.999.999.999,99.")
            .arg(campo, t);
    case Recusa::CasasDemais:
        return QStringLiteral("O valor \"%1\" do campo %2 tem mais de 2 casas decimais. Digite o valor com até 2 "
                              "casas decimais (centavos).")
            .arg(t, campo);
    case Recusa::InteirosDemais:
        return QStringLiteral("O valor \"%1\" do campo %2 tem mais de 12 dígitos inteiros. Digite um valor de até "
                              "999.999.999.999,99.")
            .arg(t, campo);
    // A value that is not a number, and a refusal of none, both get the general message with an
    // example of the form.
    case Recusa::NaoNumero:
    case Recusa::Nenhuma: break;
    }
    return QStringLiteral("\"%1\" não é um valor válido no campo %2. Digite o valor em reais, com até 12 dígitos "
                          "inteiros e 2 casas decimais (por exemplo 1.234,56).")
        .arg(t, campo);
}

}  // namespace kvo::valor_monetario
