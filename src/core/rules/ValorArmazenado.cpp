#include "core/rules/ValorArmazenado.h"

#include "core/rules/ValorMonetario.h"
#include "platform/Money.h"

#include <cmath>
#include <limits>

namespace kvo::valor_armazenado {

namespace {

// Units of the field's last decimal below which a value fits: 10^positions
// (one fewer for a sign), or 10^15 for no width.
bool cabe(double v, const Campo& campo) {
    if (campo.largura == kSemMedida) return true;
    const int posicoes = campo.largura > 0 ? (v < 0 ? campo.largura - 1 : campo.largura) : 15;
    if (posicoes <= 0) return false;
    // Far from the limit the product decides; near it, the value's units
    // as it is rounded.
    const double limite = std::pow(10.0, posicoes);
    const double escalado = std::fabs(v) * std::pow(10.0, campo.casas);
    if (escalado < limite * (1 - 1e-9)) return true;
    if (escalado > limite * (1 + 1e-9)) return false;
    const auto unidades = arredondarEmUnidades(v, campo.casas);
    if (!unidades) return false;
    return std::fabs(static_cast<double>(*unidades)) < limite;
}

Valor deNumero(double v, const Campo& campo) {
    if (!std::isfinite(v)) return {Estado::NaoFinito, v};
    return {cabe(v, campo) ? Estado::Numero : Estado::GrandeDemais, v};
}

// A text: read as a box reads an amount; a text of that form too long for
// a double is a number too large, any other unread text ("-", ",", "1.2.3",
// "1e999", "abc") is no number.
Valor deTexto(const QString& texto, const Campo& campo) {
    if (const auto lido = valor_monetario::lerTexto(texto)) return deNumero(*lido, campo);
    // Of the form a box reads, whatever its size: its digits as zeros read.
    QString zeros = texto;
    for (QChar& c : zeros)
        if (c.isDigit()) c = QLatin1Char('0');
    if (valor_monetario::lerTexto(zeros)) return {Estado::GrandeDemais, std::numeric_limits<double>::quiet_NaN()};
    return {Estado::Ilegivel, 0};
}

}  // namespace

Valor julgar(const QVariant& armazenado, const Campo& campo) {
    if (!armazenado.isValid() || armazenado.isNull()) return {};
    switch (armazenado.typeId()) {
    case QMetaType::QByteArray: return {Estado::Binario, 0};
    case QMetaType::QString: return deTexto(armazenado.toString(), campo);
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Double: case QMetaType::Float:
        return deNumero(armazenado.toDouble(), campo);
    default: break;
    }
    bool ok = false;
    const double v = armazenado.toDouble(&ok);
    return ok ? deNumero(v, campo) : Valor{Estado::Ilegivel, 0};
}

Valor julgar(const RowView& row, int coluna, const Campo& campo) { return julgar(row.typed(coluna), campo); }

Valor julgarLido(const RowView::Typed& lido, const Campo& campo) {
    switch (lido.type) {
    case RowView::ColumnType::Null: return {};
    case RowView::ColumnType::Integer: return deNumero(static_cast<double>(lido.integer), campo);
    case RowView::ColumnType::Real: return deNumero(lido.real, campo);
    case RowView::ColumnType::Blob: return {Estado::Binario, 0};
    case RowView::ColumnType::Text: break;
    }
    return deTexto(QString::fromUtf8(lido.text), campo);
}

namespace {
double numeroDe(const Valor& v, double seNenhum) {
    switch (v.estado) {
    case Estado::Nenhum: return seNenhum;
    case Estado::Ilegivel:
    case Estado::Binario: return std::numeric_limits<double>::quiet_NaN();
    default: return v.numero;
    }
}
}  // namespace

double numeroLido(const QVariant& armazenado, double seNenhum) {
    return numeroDe(julgar(armazenado, {2, kSemMedida}), seNenhum);
}

double numeroLido(const RowView::Typed& lido, double seNenhum) {
    return numeroDe(julgar(lido, {2, kSemMedida}), seNenhum);
}

QString predicado(Estado estado) {
    switch (estado) {
    case Estado::Numero: return {};
    case Estado::Nenhum: return QStringLiteral("não tem valor");
    case Estado::NaoFinito: return QStringLiteral("não é um número finito");
    case Estado::GrandeDemais: return QStringLiteral("é grande demais para o campo");
    case Estado::Ilegivel: return QStringLiteral("é um texto que não é um número");
    case Estado::Binario: return QStringLiteral("é um dado binário, não um número");
    }
    return {};
}

QString guardado(const QVariant& armazenado) {
    if (!armazenado.isValid() || armazenado.isNull()) return QStringLiteral("nenhum");
    switch (armazenado.typeId()) {
    case QMetaType::QByteArray: return QStringLiteral("(dado binário)");
    case QMetaType::QString: return QLatin1Char('"') + armazenado.toString() + QLatin1Char('"');
    case QMetaType::Double: case QMetaType::Float: {
        const double v = armazenado.toDouble();
        if (!std::isfinite(v)) return formatarNumero(v, QStringLiteral("0"));
        return valor_monetario::textoCaixa(v);
    }
    default: break;
    }
    return armazenado.toString();
}

}  // namespace kvo::valor_armazenado
