#include "core/rules/CampoLinha.h"

#include "core/rules/CodecCampo.h"
#include "platform/Database.h"
#include "platform/Win1252.h"

namespace kvo {

namespace {

// Appends the field by `acrescentar(tipo)`, then holds it to its width;
// the codec's failures become the sentence that names the field.
// `texto()` gives the value's text for a failure, read only then.
template <class Acrescentar, class Texto>
void campoLinha(QString& linha, TipoCampo tipo, int largura, const char* coluna, const QString& registro,
                Acrescentar&& acrescentar, Texto&& texto) {
    using Motivo = ErroCampoLinha::Motivo;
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
        throw ErroCampoLinha(Motivo::NaoCabe, coluna, registro, largura, texto());
    }
}

void acrescentarValor(QString& linha, const QVariant& valor, TipoCampo tipo, int largura) {
    AcrescentarCampo(linha, valor, tipo, static_cast<quint8>(largura));
}

}  // namespace

namespace {

QString textoErro(ErroCampoLinha::Motivo motivo, const QString& coluna, const QString& registro, int largura,
                  const QString& valor) {
    switch (motivo) {
    case ErroCampoLinha::Motivo::TextoLongo:
        return QStringLiteral("O texto do campo %1 (registro %2) tem mais de %3 caracteres.")
            .arg(coluna, registro)
            .arg(largura);
    case ErroCampoLinha::Motivo::ValorInvalido:
        return QStringLiteral("O valor do campo %1 (registro %2) não é válido: \"%3\".").arg(coluna, registro, valor);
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

void AcrescentarCampoLinha(QString& linha, const QVariant& valor, TipoCampo tipo, int largura, const char* coluna,
                           const QString& registro) {
    campoLinha(
        linha, tipo, largura, coluna, registro, [&](TipoCampo t) { acrescentarValor(linha, valor, t, largura); },
        [&] { return TextoDoValor(valor, tipo); });
}

void AcrescentarCampoLinha(QString& linha, const RowView& row, int column, TipoCampo tipo, int largura,
                           const char* coluna, const QString& registro) {
    try {
        campoLinha(
            linha, tipo, largura, coluna, registro,
            [&](TipoCampo t) { AcrescentarCampo(linha, row, column, t, static_cast<quint8>(largura)); },
            [&] { return TextoDoValor(row.value(column), tipo); });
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
