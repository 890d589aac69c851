#include "core/rules/CampoLinha.h"

#include "core/rules/CodecCampo.h"
#include "core/rules/ValorMonetario.h"
#include "platform/Database.h"
#include "platform/Win1252.h"

#include <cmath>
#include <optional>

namespace kvo {

namespace {

// The number a value stands for as the codec writes it in a numeric field:
// a number as it is, a text as a box's amount reads it ("-7,0", "1.000");
// nothing for any other value.
std::optional<double> numeroDoValor(const QVariant& valor) {
    switch (valor.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float:
        return valor.toDouble();
    case QMetaType::QString: return valor_monetario::lerTexto(valor.toString());
    default: return std::nullopt;
    }
}

// Appends the field by `acrescentar(tipo)`, then holds it to its width;
// the codec's failures become the sentence that names the field.
// `texto()` gives the value's text for a failure, read only then, and
// `numero()` the number the value stands for (numeroDoValor), read only
// where a number's form is judged: a whole-number field refuses one with a
// fraction, which it would carry rounded, another number; a negative
// number or rate that does not fit is refused for its sign, which a field
// without one cannot hold.
// `veredito()` judges the stored value of a numeric field first: one that is
// no finite number (infinity, a text no number reads, a blob) is refused
// for what it is, never written as a number. Its width is the codec's own
// check below (a number too wide is NaoCabe).
template <class Acrescentar, class Texto, class Numero, class Veredito>
void campoLinha(QString& linha, TipoCampo tipo, int largura, const char* coluna, const QString& registro,
                Acrescentar&& acrescentar, Texto&& texto, Numero&& numero, Veredito&& veredito) {
    using Motivo = ErroCampoLinha::Motivo;
    if (tipo == TipoCampo::Numero || tipo == TipoCampo::Dinheiro || tipo == TipoCampo::Aliquota) {
        if (const valor_armazenado::Valor v = veredito(); v.naoNumero())
            throw ErroCampoLinha(v.estado, coluna, registro, largura, texto());
    }
    if (tipo == TipoCampo::Numero) {
        const std::optional<double> n = numero();
        if (n && std::isfinite(*n) && std::floor(*n) != *n)
            throw ErroCampoLinha(Motivo::NaoInteiro, coluna, registro, largura, texto());
    }
    const qsizetype inicio = linha.size();
    try {
        acrescentar(tipo);
    } catch (const ErroCampo& e) {
        switch (e.motivo()) {
        case ErroCampo::Motivo::TextoLongo:
            throw ErroCampoLinha(Motivo::TextoLongo, coluna, registro, largura, texto());
        case ErroCampo::Motivo::Estouro:
            break;
        case ErroCampo::Motivo::ValorInvalido:
            throw ErroCampoLinha(Motivo::ValorInvalido, coluna, registro, largura, e.valor());
        }
    }
    // Byte count: one byte per character of the code page.
    if (linha.size() - inicio != largura) {
        linha.truncate(inicio);
        if (tipo == TipoCampo::Numero || tipo == TipoCampo::Aliquota) {
            const std::optional<double> n = numero();
            if (n && *n < 0) throw ErroCampoLinha(Motivo::Negativo, coluna, registro, largura, texto());
        }
        throw ErroCampoLinha(Motivo::NaoCabe, coluna, registro, largura, texto());
    }
}

// The decimals a numeric field carries: an amount's centavos, a rate's
// hundredths; none for a whole number.
int casasDoCampo(TipoCampo tipo) { return tipo == TipoCampo::Numero ? 0 : 2; }

void acrescentarValor(QString& linha, const QVariant& valor, TipoCampo tipo, int largura) {
    AcrescentarCampo(linha, valor, tipo, static_cast<quint8>(largura));
}

}  // namespace

namespace {

QString textoErro(ErroCampoLinha::Motivo motivo, const QString& coluna, const QString& registro, int largura,
                  const QString& valor, valor_armazenado::Estado estado = valor_armazenado::Estado::Numero) {
    switch (motivo) {
    case ErroCampoLinha::Motivo::TextoLongo:
        return QStringLiteral("O texto do campo %1 (registro %2) tem mais de %3 caracteres.")
            .arg(coluna, registro)
            .arg(largura);
    case ErroCampoLinha::Motivo::ValorInvalido:
        return QStringLiteral("O valor do campo %1 (registro %2) não é válido: \"%3\".").arg(coluna, registro, valor);
    case ErroCampoLinha::Motivo::NaoInteiro:
        return QStringLiteral("O número %3 do campo %1 (registro %2) não é inteiro, e o campo leva um número inteiro.")
            .arg(coluna, registro, valor);
    case ErroCampoLinha::Motivo::Negativo:
        return QStringLiteral("O valor \"%3\" do campo %1 (registro %2) não pode ser negativo: o campo não tem sinal.")
            .arg(coluna, registro, valor);
    case ErroCampoLinha::Motivo::NaoNumero:
        return QStringLiteral("O valor %3 do campo %1 (registro %2) %4, e o campo leva um número.")
            .arg(coluna, registro, valor, valor_armazenado::predicado(estado));
    case ErroCampoLinha::Motivo::NaoCabe:
        break;
    }
    return QStringLiteral("O valor do campo %1 (registro %2) não cabe em %3 posições.").arg(coluna, registro).arg(largura);
}

}  // namespace

ErroCampoLinha::ErroCampoLinha(Motivo motivo, const char* coluna, const QString& registro, int largura, QString valor)
    : std::runtime_error(textoErro(motivo, QLatin1String(coluna), registro, largura, valor).toStdString()),
      m_motivo(motivo),
      m_coluna(QLatin1String(coluna)),
      m_registro(registro),
      m_largura(largura),
      m_valor(std::move(valor)),
      m_texto(textoErro(motivo, m_coluna, registro, largura, m_valor)) {}

ErroCampoLinha::ErroCampoLinha(valor_armazenado::Estado estado, const char* coluna, const QString& registro,
                               int largura, QString valor)
    : ErroCampoLinha(Motivo::NaoNumero, coluna, registro, largura, std::move(valor)) {
    m_estadoValor = estado;
    m_texto = textoErro(Motivo::NaoNumero, m_coluna, registro, largura, m_valor, estado);
}

QString ErroCampoLinha::texto(const QString& nomeCampo) const {
    return textoErro(m_motivo, nomeCampo, m_registro, m_largura, m_valor, m_estadoValor);
}

void AcrescentarCampoLinha(QString& linha, const QVariant& valor, TipoCampo tipo, int largura, const char* coluna,
                           const QString& registro) {
    campoLinha(
        linha, tipo, largura, coluna, registro, [&](TipoCampo t) { acrescentarValor(linha, valor, t, largura); },
        [&] { return TextoDoValor(valor, tipo); }, [&] { return numeroDoValor(valor); },
        [&] { return valor_armazenado::julgar(valor, {casasDoCampo(tipo), valor_armazenado::kSemMedida}); });
}

void AcrescentarCampoLinha(QString& linha, const RowView& row, int column, TipoCampo tipo, int largura,
                           const char* coluna, const QString& registro) {
    try {
        // The column read once, as the engine holds it: the verdict, the
        // number and the field's text all take that one read, so a value
        // that passes costs its read, its check and its digits.
        const RowView::Typed lido = row.typed(column);
        campoLinha(
            linha, tipo, largura, coluna, registro,
            [&](TipoCampo t) { AcrescentarCampo(linha, row, column, lido, t, static_cast<quint8>(largura)); },
            [&] { return TextoDoValor(row.value(column), tipo); },
            [&]() -> std::optional<double> {
                switch (lido.type) {
                case RowView::ColumnType::Integer: return static_cast<double>(lido.integer);
                case RowView::ColumnType::Real: return lido.real;
                case RowView::ColumnType::Text: return numeroDoValor(row.value(column));
                default: return std::nullopt;
                }
            },
            [&] { return valor_armazenado::julgar(lido, {casasDoCampo(tipo), valor_armazenado::kSemMedida}); });
    } catch (ErroCampoLinha& e) {
        QVariantList valores;
        for (int i = 0; i < row.columnCount(); ++i) valores << row.value(i);
        e.definirValoresDaLinha(std::move(valores));
        throw;
    }
}

QString CampoLinha(const QVariant& valor, TipoCampo tipo, int largura, const char* coluna,
                   const QString& registro) {
    QString texto;
    AcrescentarCampoLinha(texto, valor, tipo, largura, coluna, registro);
    return texto;
}

}  // namespace kvo
