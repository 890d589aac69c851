#include "core/rules/CampoLinha.h"

#include "core/rules/CodecCampo.h"
#include "platform/Database.h"
#include "platform/Win1252.h"

namespace kvo {

namespace {

// The text up to its first CR, alone or followed by LF: a line break of
// either form ends it, as the codec ends a text at CR LF.
QString antesDoCR(const QString& texto) { return texto.left(texto.indexOf(QLatin1Char('\r'))); }

// Appends the field by `acrescentar(tipo)`, then holds it to its width;
// the codec's failures become the sentence that names the field.
template <class Acrescentar>
void campoLinha(QString& linha, TipoCampo tipo, int largura, const char* coluna, const QString& registro,
                Acrescentar&& acrescentar) {
    const qsizetype inicio = linha.size();
    try {
        acrescentar(tipo);
    } catch (const ErroCampo& e) {
        switch (e.motivo()) {
        case ErroCampo::Motivo::TextoLongo:
            throw ErroCampoLinha(QStringLiteral("O texto do campo %1 (registro %2) tem mais de %3 caracteres.")
                                     .arg(QLatin1String(coluna), registro)
                                     .arg(largura));
        case ErroCampo::Motivo::Estouro:
            break;
        case ErroCampo::Motivo::ValorInvalido:
            throw ErroCampoLinha(QStringLiteral("O valor do campo %1 (registro %2) não é válido: \"%3\".")
                                     .arg(QLatin1String(coluna), registro, e.valor()));
        }
    }
    // Byte count: one byte per character of the code page.
    if (linha.size() - inicio != largura) {
        linha.truncate(inicio);
        throw ErroCampoLinha(QStringLiteral("O valor do campo %1 (registro %2) não cabe em %3 posições.")
                                 .arg(QLatin1String(coluna), registro)
                                 .arg(largura));
    }
}

void acrescentarValor(QString& linha, const QVariant& valor, TipoCampo tipo, int largura) {
    if (tipo == TipoCampo::Texto && valor.typeId() == QMetaType::QString &&
        static_cast<const QString*>(valor.constData())->contains(QLatin1Char('\r')))
        AcrescentarCampo(linha, antesDoCR(valor.toString()), tipo, static_cast<quint8>(largura));
    else
        AcrescentarCampo(linha, valor, tipo, static_cast<quint8>(largura));
}

}  // namespace

ErroCampoLinha::ErroCampoLinha(const QString& texto) : std::runtime_error(texto.toStdString()), m_texto(texto) {}

void AcrescentarCampoLinha(QString& linha, const QVariant& valor, TipoCampo tipo, int largura, const char* coluna,
                           const QString& registro) {
    campoLinha(linha, tipo, largura, coluna, registro,
               [&](TipoCampo t) { acrescentarValor(linha, valor, t, largura); });
}

void AcrescentarCampoLinha(QString& linha, const RowView& row, int column, TipoCampo tipo, int largura,
                           const char* coluna, const QString& registro) {
    campoLinha(linha, tipo, largura, coluna, registro, [&](TipoCampo t) {
        const RowView::Typed lido = row.typed(column);
        // A text with a CR takes the general value, whose CR rules live here.
        if (t == TipoCampo::Texto && lido.type == RowView::ColumnType::Text && lido.text.contains('\r'))
            acrescentarValor(linha, row.value(column), t, largura);
        else
            AcrescentarCampo(linha, row, column, lido, t, static_cast<quint8>(largura));
    });
}

QString CampoLinha(const QVariant& valor, TipoCampo tipo, int largura, const char* coluna,
                   const QString& registro) {
    QString texto;
    AcrescentarCampoLinha(texto, valor, tipo, largura, coluna, registro);
    return texto;
}

}  // namespace kvo
