/*
 * Reads one detail line of the taxpayer file by the section tables. It picks a section from a head
 * line, cuts a field out of a line by its 1-based position and width, and turns the text into the
 * value lc::leitura names for that section and field. A blank field becomes Null. Text that cannot
 * be read, or a value too large, throws ErroCampo, and the caller decides what that ends.
 */
#include "transfer/LayoutImportacaoContribuinte.h"

#include "core/rules/Brancos.h"
#include "core/rules/CodecCampo.h"
#include "core/rules/Documentos.h"

#include <QDate>
#include <QDateTime>

#include <cmath>
#include <limits>

namespace kvo {

namespace {

namespace lc = layout_contribuinte;

// Never returns; the error carries the field's type, width and trimmed text.
[[noreturn]] void invalido(TipoCampo tipo, int largura, const QString& t) {
    throw ErroCampo(ErroCampo::Motivo::ValorInvalido, tipo, largura, t);
}

}  // namespace

// Positions are 1-based, so position 2 is index 1. On a line shorter than the field, mid gives
// fewer characters or none, so a field past a line's end reads as blank.
QString trechoLinha(const QString& linha, const lc::Campo& c) { return linha.mid(c.posicao - 1, c.largura); }

// A head is exactly 8 characters, begins with 'H' and carries a number from 1 to 15 in characters
// 2 and 3. "H05" followed by five more characters gives section 5; anything else gives nullptr.
const lc::Secao* SecaoDoCabecalho(const QString& linha) {
    if (linha.size() != 8 || !linha.startsWith(QLatin1Char('H'))) return nullptr;
    bool ok = false;
    const int numero = linha.mid(1, 2).toInt(&ok);
    if (!ok || numero < 1 || numero > static_cast<int>(lc::kSecoes.size())) return nullptr;
    return &lc::secao(numero);
}

QString trechoAparado(const QString& linha, const lc::Campo& c) {
    return semBrancosNasPontas(trechoLinha(linha, c));
}

QVariant lerCampoImportacao(const QString& linha, int numero, const lc::Campo& c) {
    const QString trecho = trechoLinha(linha, c);
    switch (lc::leitura(numero, c)) {
    case Leitura::Texto: {
        const QString t = semBrancosNasPontas(trecho);
        return t.isEmpty() ? QVariant() : QVariant(t);
    }
    case Leitura::Data: {
        const QString t = semBrancosNasPontas(trecho);
        if (t.isEmpty()) return {};
        const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid()) invalido(TipoCampo::Data, c.largura, t);
        return d;
    }
    case Leitura::DataHora: {
        const QString t = semBrancosNasPontas(trecho);
        if (t.isEmpty()) return {};
        // A value with no time part is accepted as that day at midnight before the field is
        // refused.
        QDateTime dt = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
            if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
        }
        if (!dt.isValid()) invalido(TipoCampo::DataHora, c.largura, t);
        return dt;
    }
    case Leitura::Dinheiro: return LerCampo(TipoCampo::Dinheiro, trecho);
    case Leitura::Aliquota: return LerCampo(TipoCampo::Aliquota, trecho);
    case Leitura::Inteiro32:
    case Leitura::Servico: return LerCampo(TipoCampo::Inteiro32, trecho);
    case Leitura::Real: return LerCampo(TipoCampo::Real, trecho);
    case Leitura::InscricaoImobiliaria: {
        // The file holds the number without its check digit (the stored
        // value would not fit the field); the registration's rule gives it back.
        const QVariant v = LerCampo(TipoCampo::Inteiro32, trecho);
        // The stored value is the read number with its check digit appended as the last digit,
        // which is why it is multiplied by ten.
        if (v.isNull()) return {};
        const qint64 numero = v.toLongLong();
        if (numero < 0) invalido(TipoCampo::Inteiro32, c.largura, semBrancosNasPontas(trecho));
        return numero * 10 + DigitoInscricaoImobiliaria(numero);
    }
    case Leitura::Inteiro64: {
        const QVariant v = LerCampo(TipoCampo::Real, trecho);
        if (v.isNull()) return {};
        const double d = v.toDouble();
        // Whole numbers only, and only as many digits as a double holds exactly.
        if (d != std::floor(d)) invalido(TipoCampo::Inteiro32, c.largura, semBrancosNasPontas(trecho));
        // This bound is 2^53. Past it, a double no longer holds every whole number, so larger
        // values are refused as an overflow rather than silently rounded.
        if (std::fabs(d) > 9007199254740992.0)
            throw ErroCampo(ErroCampo::Motivo::Estouro, TipoCampo::Inteiro32, c.largura,
                            semBrancosNasPontas(trecho));
        return static_cast<qint64>(d);
    }
    }
    return {};
}

QVariant NumeroServicoArquivo(const QVariant& valor) {
    // Both Null and 0 mean "no service", so both give Null and neither is looked up as a file
    // number.
    if (valor.isNull() || valor.toLongLong() == 0) return {};
    return valor.toLongLong();
}

qint64 lerChaveNumerica(const QString& linha, const lc::Campo& c, int bits) {
    const int largura = c.largura;
    const QString t = trechoAparado(linha, c);
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    const TipoCampo tipo = bits == 16 ? TipoCampo::Inteiro16 : TipoCampo::Inteiro32;
    // A key must be present: a blank key fails toLongLong and throws here instead of becoming
    // Null.
    if (!ok) invalido(tipo, largura, t);
    const qint64 maximo = bits == 16 ? std::numeric_limits<qint16>::max() : std::numeric_limits<qint32>::max();
    const qint64 minimo = bits == 16 ? std::numeric_limits<qint16>::min() : std::numeric_limits<qint32>::min();
    // With bits 16, "40000" parses but exceeds 32767, so it throws Estouro rather than
    // ValorInvalido.
    if (n > maximo || n < minimo)
        throw ErroCampo(ErroCampo::Motivo::Estouro, tipo, largura, t);
    return n;
}

}  // namespace kvo
