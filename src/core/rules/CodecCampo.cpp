#include "core/rules/CodecCampo.h"

#include "platform/Database.h"
#include "platform/Money.h"
#include "platform/Win1252.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace kvo {

namespace detalhe {
// What LerCampo answers for a kind it does not know: neither Null nor a value.
struct CampoVazio {};
}  // namespace detalhe

namespace {

using detalhe::CampoVazio;

QString descricaoDe(ErroCampo::Motivo motivo) {
    switch (motivo) {
    case ErroCampo::Motivo::TextoLongo:
        return QStringLiteral("Chamada de procedimento ou argumento inválido");
    case ErroCampo::Motivo::Estouro:
        return QStringLiteral("Estouro");
    case ErroCampo::Motivo::ValorInvalido:
        break;
    }
    return QStringLiteral("Tipos incompatíveis");
}

QString brancos(int n) { return n > 0 ? QString(n, QLatin1Char(' ')) : QString(); }

// Blanks only, as the files pad with blanks; tabs and other spaces are text.
QString aparar(const QString& s) {
    int ini = 0, fim = s.size();
    while (ini < fim && s.at(ini) == QLatin1Char(' ')) ++ini;
    while (fim > ini && s.at(fim - 1) == QLatin1Char(' ')) --fim;
    return s.mid(ini, fim - ini);
}

bool ehNumerico(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Short:
    case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString textoDoValor(const QVariant& v) {
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        // A number in a text field is its plain digits, with the comma of the
        // regional settings when it has a fraction.
        const double d = v.toDouble();
        QString t = QLocale::c().toString(d, 'g', QLocale::FloatingPointShortest);
        if (t.contains(QLatin1Char('e'))) t = QLocale::c().toString(d, 'f', 0);
        return t.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return v.toString();
}

double numeroDoValor(const QVariant& v, const QString& tipo, int largura) {
    if (ehNumerico(v)) return v.toDouble();
    bool ok = false;
    const QString t = v.toString().trimmed();
    const double d = t.isEmpty() ? 0 : lerNumero(t, &ok);
    if (!ok || !std::isfinite(d))
        throw ErroCampo(ErroCampo::Motivo::ValorInvalido, tipo, largura, v.toString());
    return d;
}

// Digits of a whole number text ("-123"), padded with zeros to at least
// `minimo` digits after the sign.
QString preencher(QString inteiro, int minimo) {
    const bool negativo = inteiro.startsWith(QLatin1Char('-'));
    if (negativo) inteiro.remove(0, 1);
    while (inteiro.size() > 1 && inteiro.startsWith(QLatin1Char('0'))) inteiro.remove(0, 1);
    if (inteiro.size() < minimo) inteiro.prepend(QString(minimo - inteiro.size(), QLatin1Char('0')));
    return negativo ? QLatin1Char('-') + inteiro : inteiro;
}

// The value in hundredths as a whole-number text: the decimal value rounded
// to two places (half away from zero) with the comma taken out.
QString centesimos(double valor) {
    return formatarNumero(valor, QStringLiteral("0.00")).remove(QLatin1Char(','));
}

QDateTime dataDoValor(const QVariant& v, const QString& tipo, int largura) {
    QDateTime dt;
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) {
        dt = Database::toDateTime(v);
    } else {
        const QString t = v.toString().trimmed();
        // Stored dates are ISO text; a typed one is day first.
        dt = Database::toDateTime(t);
        if (!dt.isValid()) dt = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        if (!dt.isValid()) dt = QDate::fromString(t, QStringLiteral("dd/MM/yyyy")).startOfDay();
    }
    if (!dt.isValid()) throw ErroCampo(ErroCampo::Motivo::ValorInvalido, tipo, largura, v.toString());
    return dt;
}

// The number of a field: blanks around it, an optional sign, digits and an
// optional "," decimal part. A field of blanks is no number.
bool lerNumeroCampo(const QString& campo, double& valor) {
    const QString t = aparar(campo);
    int i = 0;
    QString normal;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+'))) {
        if (t.at(i) == QLatin1Char('-')) normal += QLatin1Char('-');
        ++i;
    }
    int digitos = 0;
    bool virgula = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            normal += c;
            ++digitos;
        } else if (c == QLatin1Char(',') && !virgula) {
            normal += QLatin1Char('.');
            virgula = true;
        } else {
            return false;
        }
    }
    if (digitos == 0) return false;
    // A whole number of up to 15 digits is exact as a double: it is read
    // digit by digit, the common case of the fixed-width files.
    if (!virgula && digitos <= 15) {
        qint64 inteiro = 0;
        for (const QChar c : normal)
            if (c != QLatin1Char('-')) inteiro = inteiro * 10 + (c.unicode() - '0');
        valor = static_cast<double>(normal.startsWith(QLatin1Char('-')) ? -inteiro : inteiro);
        return true;
    }
    bool ok = false;
    valor = QLocale::c().toDouble(normal, &ok);
    return ok && std::isfinite(valor);
}

// A whole number of the given range, a fraction going to the even neighbour.
QVariant inteiroNaFaixa(const QString& tipo, const QString& campo, double lido, qint64 minimo, qint64 maximo) {
    const double inteiro = std::floor(lido) == lido ? lido : arredondarPar(lido, 0);
    if (inteiro < static_cast<double>(minimo) || inteiro > static_cast<double>(maximo))
        throw ErroCampo(ErroCampo::Motivo::Estouro, tipo, campo.size(), campo);
    return static_cast<qint64>(inteiro);
}

}  // namespace

ErroCampo::ErroCampo(Motivo motivo, QString tipo, int largura, QString valor)
    : std::runtime_error(descricaoDe(motivo).toLocal8Bit().toStdString()),
      m_motivo(motivo), m_tipo(std::move(tipo)), m_largura(largura), m_valor(std::move(valor)) {}

int ErroCampo::numero() const {
    switch (m_motivo) {
    case Motivo::TextoLongo: return 5;
    case Motivo::Estouro: return 6;
    case Motivo::ValorInvalido: break;
    }
    return 13;
}

QString ErroCampo::descricao() const { return descricaoDe(m_motivo); }

QString FormatarCampo(const QVariant& valor, const QString& tipo, quint8 largura) {
    static const QStringList tipos = {QStringLiteral("A"), QStringLiteral("N"), QStringLiteral("M"),
                                      QStringLiteral("%"), QStringLiteral("D"), QStringLiteral("T")};
    if (!tipos.contains(tipo)) return {};
    if (valor.isNull()) return brancos(largura);

    if (tipo == QLatin1String("A")) {
        QString t = textoDoValor(valor);
        const int fimLinha = t.indexOf(QStringLiteral("\r\n"));
        if (fimLinha >= 0) t.truncate(fimLinha);
        t = aparar(t);
        const int bytes = static_cast<int>(win1252::codificar(t).size());
        if (bytes > largura) throw ErroCampo(ErroCampo::Motivo::TextoLongo, tipo, largura, t);
        return brancos(largura - bytes) + t;
    }
    if (tipo == QLatin1String("N")) {
        const double v = numeroDoValor(valor, tipo, largura);
        return preencher(formatarNumero(v, QStringLiteral("0")), largura);
    }
    if (tipo == QLatin1String("M")) {
        // The centavo first, a tie of the decimal value going to the even centavo.
        const double v = arredondarPar(numeroDoValor(valor, tipo, largura), 2);
        const QString c = centesimos(v);
        return preencher(c, c.startsWith(QLatin1Char('-')) ? largura - 1 : largura);
    }
    if (tipo == QLatin1String("%")) {
        // Not rounded to the hundredth first: the rate times 100 to the
        // nearest whole number, a half away from zero.
        return preencher(centesimos(numeroDoValor(valor, tipo, largura)), largura);
    }
    const QDateTime dt = dataDoValor(valor, tipo, largura);
    if (tipo == QLatin1String("D")) return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
    return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QVariant LerCampo(const QString& tipo, const QString& campo) {
    if (tipo == QLatin1String("A")) {
        const QString t = aparar(QString(campo).remove(QLatin1Char('\'')).remove(QLatin1Char('"')));
        return t.isEmpty() ? QVariant() : QVariant(t);
    }
    if (tipo == QLatin1String("D") || tipo == QLatin1String("T")) {
        const QString t = aparar(campo);
        return t.isEmpty() ? QVariant() : QVariant(t);
    }
    const bool numerico = tipo == QLatin1String("M") || tipo == QLatin1String("%") || tipo == QLatin1String("I") ||
                          tipo == QLatin1String("L") || tipo == QLatin1String("DB");
    if (!numerico) return QVariant::fromValue(CampoVazio{});

    double lido = 0;
    if (!lerNumeroCampo(campo, lido)) return {};
    if (tipo == QLatin1String("M")) return lido / 100.0;
    if (tipo == QLatin1String("DB")) return lido;
    if (tipo == QLatin1String("L"))
        return static_cast<qint32>(inteiroNaFaixa(tipo, campo, lido, std::numeric_limits<qint32>::min(),
                                                  std::numeric_limits<qint32>::max()).toLongLong());
    const auto inteiro = static_cast<qint16>(inteiroNaFaixa(tipo, campo, lido, std::numeric_limits<qint16>::min(),
                                                            std::numeric_limits<qint16>::max()).toLongLong());
    if (tipo == QLatin1String("I")) return inteiro;
    return inteiro / 100.0;
}

bool ehVazio(const QVariant& valor) { return valor.metaType() == QMetaType::fromType<CampoVazio>(); }

}  // namespace kvo
