#include "core/rules/CodecCampo.h"

#include "core/rules/Aliquota.h"
#include "core/rules/ValorMonetario.h"
#include "core/rules/Brancos.h"
#include "core/rules/NumeroInteiro.h"
#include "platform/Database.h"
#include "platform/Money.h"
#include "platform/Win1252.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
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

QString textoNoCampoTexto(const QVariant& v) {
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

double numeroDoValor(const QVariant& v, TipoCampo tipo, int largura) {
    // No field carries a value that is no finite number, nor a blob's bytes
    // read as digits: refused, never written as some number.
    if (ehNumerico(v)) {
        const double d = v.toDouble();
        if (!std::isfinite(d)) throw ErroCampo(ErroCampo::Motivo::ValorInvalido, tipo, largura, TextoDoValor(v, tipo));
        return d;
    }
    if (v.typeId() == QMetaType::QByteArray)
        throw ErroCampo(ErroCampo::Motivo::ValorInvalido, tipo, largura, TextoDoValor(v, tipo));
    const auto lido = valor_monetario::lerTexto(v.toString());
    const double d = lido.value_or(0.0);
    if (!lido || !std::isfinite(d))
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

QDateTime dataDoValor(const QVariant& v, TipoCampo tipo, int largura) {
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
    const QString t = semBrancosNasPontas(campo);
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
QVariant inteiroNaFaixa(TipoCampo tipo, const QString& campo, double lido, qint64 minimo, qint64 maximo) {
    const double inteiro = std::floor(lido) == lido ? lido : arredondarPar(lido, 0);
    if (inteiro < static_cast<double>(minimo) || inteiro > static_cast<double>(maximo))
        throw ErroCampo(ErroCampo::Motivo::Estouro, tipo, campo.size(), campo);
    return static_cast<qint64>(inteiro);
}


// ---- Fast paths of the writing kinds ----
// A file of 100,000 lines formats millions of fields: the common values (a
// stored text, a whole number, an amount well inside the range of a typed
// amount, a stored date) are written straight into the line, with the same
// rules and the same bytes as the general path below them, which takes every
// other value.

constexpr quint64 kPotencia10[] = {1ULL,
                                   10ULL,
                                   100ULL,
                                   1000ULL,
                                   10000ULL,
                                   100000ULL,
                                   1000000ULL,
                                   10000000ULL,
                                   100000000ULL,
                                   1000000000ULL,
                                   10000000000ULL,
                                   100000000000ULL,
                                   1000000000000ULL,
                                   10000000000000ULL,
                                   100000000000000ULL,
                                   1000000000000000ULL};

// The sign, then the digits of n with zeros in front up to `minimo` digits,
// appended at once.
void acrescentarNumero(QString& saida, bool negativo, quint64 n, int minimo) {
    char16_t texto[48];
    char16_t* fim = texto + sizeof texto / sizeof texto[0];
    char16_t* p = fim;
    int k = 0;
    do {
        *--p = static_cast<char16_t>(u'0' + n % 10);
        n /= 10;
        ++k;
    } while (n);
    for (; k < minimo && p > texto + 1; ++k) *--p = u'0';
    if (k < minimo) {
        // Wider than any field of a file: the general way.
        if (negativo) saida += QLatin1Char('-');
        for (int i = k; i < minimo; ++i) saida += QLatin1Char('0');
        saida.append(QStringView(p, fim));
        return;
    }
    if (negativo) *--p = u'-';
    saida.append(QStringView(p, fim));
}

// `n` blanks, appended at once (from a row of blanks: cheaper than a fill).
void acrescentarBrancos(QString& saida, qsizetype n) {
    static const QString brancos(256, QLatin1Char(' '));
    if (n <= 0) return;
    if (n <= brancos.size())
        saida.append(QStringView(brancos).first(n));
    else
        saida.resize(saida.size() + n, QLatin1Char(' '));
}

// The value times 10^casas rounded to a whole number, decided as Money
// decides it (on the value written with 15 significant digits; a tie half
// away from zero, or to even with `par`), into n, without its sign. Only
// for a magnitude below 10^(14 - casas), where those 15 digits always reach
// past the cut; false for any other value (the general path takes it).
bool escalar(double v, int casas, bool par, quint64& n) {
    const double x = std::fabs(v);
    if (!(x < static_cast<double>(kPotencia10[14 - casas]))) return false;  // NaN too
    if (x == 0) {
        n = 0;
        return true;
    }
    // Most amounts sit close to a whole number of centavos: scaled below
    // 10^14, the value's 15 digits and the product here each stray less
    // than 0.1 from the exact scaled value, so a product within 0.4 of a
    // whole number rounds to it whatever the tie rule; only the others need
    // their digits written out.
    const double escalado = x * static_cast<double>(kPotencia10[casas]);
    const double inteiro = std::nearbyint(escalado);
    if (std::fabs(escalado - inteiro) < 0.4) {
        n = static_cast<quint64>(inteiro);
        return true;
    }
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
    if (r.ec != std::errc() || r.ptr - buf < 19 || buf[16] != 'e') return false;
    char digitos[15];
    digitos[0] = buf[0];
    for (int i = 0; i < 14; ++i) digitos[i + 1] = buf[i + 2];
    int expoente = 0;
    for (const char* c = buf + 18; c < r.ptr; ++c) expoente = expoente * 10 + (*c - '0');
    if (buf[17] == '-') expoente = -expoente;
    const int inteiros = expoente + 1 + casas;  // digits kept before the cut
    if (inteiros < 0) {
        n = 0;
        return true;
    }
    if (inteiros >= 15) return false;
    quint64 mantidos = 0;
    for (int i = 0; i < inteiros; ++i) mantidos = mantidos * 10 + static_cast<quint64>(digitos[i] - '0');
    bool sobe = false;
    const char primeiro = digitos[inteiros];
    if (primeiro > '5') {
        sobe = true;
    } else if (primeiro == '5') {
        bool exato = true;
        for (int i = inteiros + 1; i < 15; ++i)
            if (digitos[i] != '0') exato = false;
        sobe = !exato || !par || (mantidos % 2) == 1;
    }
    n = mantidos + (sobe ? 1 : 0);
    return true;
}

// The number a numeric field is given, when it is one of the program's
// own numbers: a whole number (exact below 10^15) or a double.
enum class Numero { Inteiro, Real, Outro };

Numero numeroRapido(const QVariant& v, qint64& inteiro, double& real) {
    switch (v.typeId()) {
    case QMetaType::LongLong: inteiro = v.toLongLong(); break;
    case QMetaType::Int: inteiro = v.toInt(); break;
    case QMetaType::Double:
        real = v.toDouble();
        return Numero::Real;
    default: return Numero::Outro;
    }
    if (inteiro <= -static_cast<qint64>(kPotencia10[15]) || inteiro >= static_cast<qint64>(kPotencia10[15]))
        return Numero::Outro;
    return Numero::Inteiro;
}

// "N", "M" and "%" of a whole number or a double; false sends the value to
// the general path.
bool numeroDireto(QString& saida, Numero forma, qint64 inteiro, double real, TipoCampo tipo, int largura) {
    if (forma == Numero::Inteiro &&
        (inteiro <= -static_cast<qint64>(kPotencia10[15]) || inteiro >= static_cast<qint64>(kPotencia10[15])))
        return false;
    if (forma == Numero::Outro) return false;
    const int casas = tipo == TipoCampo::Numero ? 0 : 2;
    bool negativo = false;
    quint64 n = 0;
    if (forma == Numero::Inteiro) {
        const quint64 absoluto = inteiro < 0 ? 0 - static_cast<quint64>(inteiro) : static_cast<quint64>(inteiro);
        if (absoluto >= kPotencia10[14 - casas]) return false;
        n = absoluto * kPotencia10[casas];
        negativo = inteiro < 0;
    } else {
        // "M" takes the centavo to even first; rounding that exact centavo
        // again changes nothing, so one rounding gives both.
        if (!escalar(real, casas, tipo == TipoCampo::Dinheiro, n)) return false;
        negativo = real < 0;
    }
    negativo = negativo && n != 0;
    acrescentarNumero(saida, negativo, n, tipo == TipoCampo::Dinheiro && negativo ? largura - 1 : largura);
    return true;
}

bool numeroDireto(QString& saida, const QVariant& valor, TipoCampo tipo, int largura) {
    qint64 inteiro = 0;
    double real = 0;
    const Numero forma = numeroRapido(valor, inteiro, real);
    return numeroDireto(saida, forma, inteiro, real, tipo, largura);
}

// A stored date's text ("yyyy-MM-dd", blanks around it allowed), its code
// units read by `unidade(i)`, into year, month and day (not checked as a
// date); false for any other text.
template <class Unidade>
bool lerDataIso(qsizetype tamanho, Unidade&& unidade, int (&partes)[3]) {
    const auto ehBranco = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    qsizetype ini = 0, fim = tamanho;
    while (ini < fim && ehBranco(unidade(ini))) ++ini;
    while (fim > ini && ehBranco(unidade(fim - 1))) --fim;
    if (fim - ini != 10 || unidade(ini + 4) != u'-' || unidade(ini + 7) != u'-') return false;
    partes[0] = partes[1] = partes[2] = 0;
    const int inicio[3] = {0, 5, 8}, tamanhoParte[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p)
        for (qsizetype i = ini + inicio[p]; i < ini + inicio[p] + tamanhoParte[p]; ++i) {
            const char16_t c = unidade(i);
            if (c < u'0' || c > u'9') return false;
            partes[p] = partes[p] * 10 + (c - u'0');
        }
    return true;
}

// "DD/MM/YYYY" of a valid date of four-digit year; false for any other.
bool acrescentarData(QString& saida, int ano, int mes, int dia) {
    if (ano < 1000 || ano > 9999 || !QDate::isValid(ano, mes, dia)) return false;
    const char16_t texto[10] = {char16_t(u'0' + dia / 10), char16_t(u'0' + dia % 10), u'/',
                                char16_t(u'0' + mes / 10), char16_t(u'0' + mes % 10), u'/',
                                char16_t(u'0' + ano / 1000), char16_t(u'0' + ano / 100 % 10),
                                char16_t(u'0' + ano / 10 % 10), char16_t(u'0' + ano % 10)};
    saida.append(QStringView(texto, 10));
    return true;
}

bool acrescentarData(QString& saida, const QDate& data) {
    int ano = 0, mes = 0, dia = 0;
    if (!data.isValid()) return false;
    data.getDate(&ano, &mes, &dia);
    return acrescentarData(saida, ano, mes, dia);
}

// "D" of a date or of a stored date's text ("yyyy-MM-dd"); false sends
// any other value to the general path.
bool dataDireta(QString& saida, const QVariant& valor) {
    if (valor.typeId() == QMetaType::QDate) return acrescentarData(saida, valor.toDate());
    if (valor.typeId() != QMetaType::QString) return false;
    const QStringView t = QStringView(*static_cast<const QString*>(valor.constData())).trimmed();
    int partes[3];
    return lerDataIso(t.size(), [&](qsizetype i) { return t[i].unicode(); }, partes) &&
           acrescentarData(saida, partes[0], partes[1], partes[2]);
}

bool ehControle(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }

// "A": the text on one line, without blanks around it, right-aligned.
void acrescentarTexto(QString& saida, QStringView texto, TipoCampo tipo, int largura) {
    QString umaLinha;
    QStringView t = texto;
    if (std::any_of(texto.begin(), texto.end(), ehControle)) {
        umaLinha = TextoEmUmaLinha(texto);
        t = umaLinha;
    }
    qsizetype ini = 0, fim = t.size();
    while (ini < fim && t[ini] == QLatin1Char(' ')) ++ini;
    while (fim > ini && t[fim - 1] == QLatin1Char(' ')) --fim;
    t = t.mid(ini, fim - ini);
    // One byte per character in the code page.
    if (t.size() > largura)
        throw ErroCampo(ErroCampo::Motivo::TextoLongo, tipo, largura, t.toString());
    acrescentarBrancos(saida, largura - t.size());
    saida += t;
}

}  // namespace

QString TextoEmUmaLinha(QStringView texto) {
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        // CR LF is one line break, so one blank.
        if (c == u'\r' && i + 1 < texto.size() && texto[i + 1] == u'\n') ++i;
        r += ehControle(c) ? QChar(u' ') : c;
    }
    return r;
}

ErroCampo::ErroCampo(Motivo motivo, TipoCampo tipo, int largura, QString valor)
    : std::runtime_error(descricaoDe(motivo).toLocal8Bit().toStdString()),
      m_motivo(motivo), m_tipo(tipo), m_largura(largura), m_valor(std::move(valor)) {}

int ErroCampo::numero() const {
    switch (m_motivo) {
    case Motivo::TextoLongo: return 5;
    case Motivo::Estouro: return 6;
    case Motivo::ValorInvalido: break;
    }
    return 13;
}

QString ErroCampo::descricao() const { return descricaoDe(m_motivo); }

void AcrescentarCampo(QString& linha, const QVariant& valor, TipoCampo tipo, quint8 largura) {
    switch (tipo) {
    case TipoCampo::Texto: case TipoCampo::Numero: case TipoCampo::Dinheiro: case TipoCampo::Aliquota:
    case TipoCampo::Data: case TipoCampo::DataHora: break;
    // The reading kinds are never written.
    case TipoCampo::Inteiro16: case TipoCampo::Inteiro32: case TipoCampo::Real: return;
    }
    if (valor.isNull()) {
        acrescentarBrancos(linha, largura);
        return;
    }
    switch (tipo) {
    case TipoCampo::Texto:
        if (valor.typeId() == QMetaType::QString)
            acrescentarTexto(linha, *static_cast<const QString*>(valor.constData()), tipo, largura);
        else
            acrescentarTexto(linha, textoNoCampoTexto(valor), tipo, largura);
        return;
    case TipoCampo::Numero: {
        if (numeroDireto(linha, valor, tipo, largura)) return;
        const double v = numeroDoValor(valor, tipo, largura);
        linha += preencher(formatarNumero(v, QStringLiteral("0")), largura);
        return;
    }
    case TipoCampo::Dinheiro: {
        if (numeroDireto(linha, valor, tipo, largura)) return;
        // The centavo first, a tie of the decimal value going to the even centavo.
        const double v = arredondarPar(numeroDoValor(valor, tipo, largura), 2);
        const QString c = centesimos(v);
        linha += preencher(c, c.startsWith(QLatin1Char('-')) ? largura - 1 : largura);
        return;
    }
    case TipoCampo::Aliquota:
        if (numeroDireto(linha, valor, tipo, largura)) return;
        // Not rounded to the hundredth first: the rate times 100 to the
        // nearest whole number, a half away from zero.
        linha += preencher(centesimos(numeroDoValor(valor, tipo, largura)), largura);
        return;
    case TipoCampo::Data:
        if (dataDireta(linha, valor)) return;
        linha += dataDoValor(valor, tipo, largura).date().toString(QStringLiteral("dd/MM/yyyy"));
        return;
    default:
        linha += dataDoValor(valor, tipo, largura).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        return;
    }
}

namespace {

// The digits of a whole number, as its generic value's text.
QStringView textoDoInteiro(qint64 v, char16_t (&texto)[24]) {
    char16_t* fim = texto + 24;
    char16_t* p = fim;
    quint64 n = v < 0 ? 0 - static_cast<quint64>(v) : static_cast<quint64>(v);
    do {
        *--p = static_cast<char16_t>(u'0' + n % 10);
        n /= 10;
    } while (n);
    if (v < 0) *--p = u'-';
    return QStringView(p, fim);
}

// Whether every byte is ASCII, so bytes and characters match one to one.
bool ehAscii(QByteArrayView t) {
    unsigned char todos = 0;
    for (const char c : t) todos |= static_cast<unsigned char>(c);
    return todos < 0x80;
}

// "A" of a stored text without a control character: as acrescentarTexto,
// the ASCII text straight from its bytes.
void acrescentarTextoUtf8(QString& saida, QByteArrayView t, TipoCampo tipo, int largura) {
    if (!ehAscii(t)) {
        acrescentarTexto(saida, QString::fromUtf8(t), tipo, largura);
        return;
    }
    qsizetype ini = 0, fim = t.size();
    while (ini < fim && t[ini] == ' ') ++ini;
    while (fim > ini && t[fim - 1] == ' ') --fim;
    const QLatin1StringView texto(t.data() + ini, fim - ini);
    if (texto.size() > largura)
        throw ErroCampo(ErroCampo::Motivo::TextoLongo, tipo, largura, QString(texto));
    acrescentarBrancos(saida, largura - texto.size());
    saida += texto;
}

// The typed path of a column; false sends it to the general path.
bool campoDaColuna(QString& linha, const RowView::Typed& lido, TipoCampo tipo, quint8 largura) {
    switch (lido.type) {
    case RowView::ColumnType::Null:
        acrescentarBrancos(linha, largura);
        return true;
    case RowView::ColumnType::Integer: {
        const qint64 v = lido.integer;
        if (tipo == TipoCampo::Texto) {
            char16_t texto[24];
            acrescentarTexto(linha, textoDoInteiro(v, texto), tipo, largura);
            return true;
        }
        return tipo != TipoCampo::Data && numeroDireto(linha, Numero::Inteiro, v, 0, tipo, largura);
    }
    case RowView::ColumnType::Real:
        return tipo != TipoCampo::Texto && tipo != TipoCampo::Data &&
               numeroDireto(linha, Numero::Real, 0, lido.real, tipo, largura);
    case RowView::ColumnType::Text: {
        const QByteArrayView t = lido.text;
        if (tipo == TipoCampo::Texto) {
            // A text with a line break or a tab takes the general path, which puts it on one line.
            if (std::any_of(t.begin(), t.end(), [](char b) { return ehControle(QChar(static_cast<uchar>(b))); }))
                return false;
            acrescentarTextoUtf8(linha, t, tipo, largura);
            return true;
        }
        int partes[3];
        return tipo == TipoCampo::Data && ehAscii(t) &&
               lerDataIso(t.size(), [&](qsizetype i) { return static_cast<char16_t>(t[i]); }, partes) &&
               acrescentarData(linha, partes[0], partes[1], partes[2]);
    }
    case RowView::ColumnType::Blob:
        break;
    }
    return false;
}

}  // namespace

void AcrescentarCampo(QString& linha, const RowView& row, int coluna, TipoCampo tipo, quint8 largura) {
    AcrescentarCampo(linha, row, coluna, row.typed(coluna), tipo, largura);
}

void AcrescentarCampo(QString& linha, const RowView& row, int coluna, const RowView::Typed& lido, TipoCampo tipo,
                      quint8 largura) {
    switch (tipo) {
    case TipoCampo::Texto: case TipoCampo::Numero: case TipoCampo::Dinheiro: case TipoCampo::Aliquota:
    case TipoCampo::Data:
        if (campoDaColuna(linha, lido, tipo, largura)) return;
        break;
    default:
        break;
    }
    AcrescentarCampo(linha, row.value(coluna), tipo, largura);
}

QVariant LerCampo(TipoCampo tipo, const QString& campo) {
    switch (tipo) {
    case TipoCampo::Texto: {
        const QString t = semBrancosNasPontas(QString(campo).remove(QLatin1Char('\'')).remove(QLatin1Char('"')));
        return t.isEmpty() ? QVariant() : QVariant(t);
    }
    case TipoCampo::Data:
    case TipoCampo::DataHora: {
        const QString t = semBrancosNasPontas(campo);
        return t.isEmpty() ? QVariant() : QVariant(t);
    }
    // "N" is a writing kind only.
    case TipoCampo::Numero: return QVariant::fromValue(CampoVazio{});
    case TipoCampo::Dinheiro:
    case TipoCampo::Aliquota:
    case TipoCampo::Inteiro16:
    case TipoCampo::Inteiro32:
    case TipoCampo::Real: break;
    }

    double lido = 0;
    if (!lerNumeroCampo(campo, lido)) return {};
    switch (tipo) {
    case TipoCampo::Dinheiro: return lido / 100.0;
    case TipoCampo::Real: return lido;
    case TipoCampo::Inteiro32:
        return static_cast<qint32>(inteiroNaFaixa(tipo, campo, lido, std::numeric_limits<qint32>::min(),
                                                  std::numeric_limits<qint32>::max()).toLongLong());
    default: break;
    }
    const auto inteiro = static_cast<qint16>(inteiroNaFaixa(tipo, campo, lido, std::numeric_limits<qint16>::min(),
                                                            std::numeric_limits<qint16>::max()).toLongLong());
    if (tipo == TipoCampo::Inteiro16) return inteiro;
    return inteiro / 100.0;
}

bool ehVazio(const QVariant& valor) { return valor.metaType() == QMetaType::fromType<CampoVazio>(); }

QString TextoDoValor(const QVariant& valor, TipoCampo tipo) {
    if (valor.typeId() == QMetaType::QString) return TextoEmUmaLinha(*static_cast<const QString*>(valor.constData()));
    if (valor.typeId() == QMetaType::QByteArray) return QStringLiteral("(dado binário)");
    if (valor.typeId() != QMetaType::Double && valor.typeId() != QMetaType::Float) return valor.toString();
    const double v = valor.toDouble();
    if (!std::isfinite(v)) return formatarNumero(v, QStringLiteral("0"));
    if (tipo == TipoCampo::Dinheiro) return valor_monetario::textoCaixa(v);
    if (tipo == TipoCampo::Aliquota) return aliquota::texto(v);
    // A whole number by its digits, of any size, as every sentence that
    // names the row writes it ("-9223372036854775808", not rounded).
    if (tipo == TipoCampo::Numero) return numero_inteiro::texto(valor);
    return textoNoCampoTexto(valor);
}

}  // namespace kvo
