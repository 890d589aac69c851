#include "core/rules/ValorMonetario.h"

#include "platform/Money.h"

#include <algorithm>
#include <cmath>

namespace kvo::valor_monetario {

namespace {
constexpr double kLimiteCentavos = 1e15;  // exact in a double, with the centavo
}

std::optional<qint64> centavos(double valor) {
    if (!std::isfinite(valor)) return std::nullopt;
    const double escalado = valor * 100;
    if (std::fabs(escalado) >= kLimiteCentavos) return std::nullopt;
    const double inteiro = std::round(escalado);
    // A value typed with two decimals is a whole number of centavos but for
    // the binary fraction (0,29 is 28,999999999999996 centavos).
    if (std::fabs(escalado - inteiro) >= 1e-6 * std::max(1.0, std::fabs(escalado) / 1e9)) return std::nullopt;
    return static_cast<qint64>(inteiro);
}

bool cabeNoDocumento(double valor) {
    const auto c = centavos(valor);
    return c && *c >= 0 && *c < 100000000000000LL;  // 10^12 reais
}

bool cabeNaLargura(double valor, int largura) {
    const auto c = centavos(valor);
    if (!c || largura <= 0 || largura > 18) return false;
    qint64 limite = 1;
    for (int i = 0; i < (*c < 0 ? largura - 1 : largura); ++i) limite *= 10;
    return (*c < 0 ? -*c : *c) < limite;
}

bool cabeNoTotalDoMes(double total) { return cabeNaLargura(total, kLarguraTotalMes); }

QString textoCaixa(double valor) {
    const QString duasCasas = formatarValor(valor);
    if (!std::isfinite(valor) || lerNumero(duasCasas) == valor || centavos(valor)) return duasCasas;
    // More than two decimals: as many as the value holds, up to the 15
    // significant digits of a typed amount.
    for (int casas = 3; casas < 15; ++casas) {
        const QString texto = formatarNumero(valor, QStringLiteral("#,##0.") + QString(casas, QLatin1Char('0')));
        if (lerNumero(texto) == valor) return texto;
    }
    return duasCasas;
}

QString textoCelula(const QVariant& valor) {
    if (!valor.isValid() || valor.isNull()) return {};
    if (valor.typeId() == QMetaType::QString) return valor.toString();
    bool ok = false;
    const double v = valor.toDouble(&ok);
    return ok ? textoCaixa(v) : valor.toString();
}

Recusa recusaDocumento(double valor) {
    if (!std::isfinite(valor)) return Recusa::NaoNumero;
    if (valor < 0) return Recusa::Negativo;
    if (std::floor(valor) >= 1e12) return Recusa::InteirosDemais;
    if (!cabeNoDocumento(valor)) return Recusa::CasasDemais;
    return Recusa::Nenhuma;
}

std::optional<double> lerDigitado(const QString& texto, Recusa* motivo) {
    bool ok = false;
    const double valor = lerNumero(texto, &ok);
    const Recusa r = ok ? recusaDocumento(valor) : Recusa::NaoNumero;
    if (motivo) *motivo = r;
    if (r != Recusa::Nenhuma) return std::nullopt;
    return valor;
}

std::optional<double> lerCaixa(const QString& texto, const QVariant& armazenado, Recusa* motivo) {
    if (armazenado.isValid() && !armazenado.isNull()) {
        bool ok = false;
        const double v = armazenado.toDouble(&ok);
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
    case Recusa::NaoNumero:
    case Recusa::Nenhuma: break;
    }
    return QStringLiteral("\"%1\" não é um valor válido no campo %2. Digite o valor em reais, com até 12 dígitos "
                          "inteiros e 2 casas decimais (por exemplo 1.234,56).")
        .arg(t, campo);
}

}  // namespace kvo::valor_monetario
