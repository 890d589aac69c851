#include "core/rules/CampoLinha.h"

#include "core/rules/CodecCampo.h"
#include "platform/Win1252.h"

namespace kvo {

namespace {

QString semCRSolto(QString texto) {
    for (qsizetype i = 0; i < texto.size(); ++i)
        if (texto.at(i) == QLatin1Char('\r') && (i + 1 >= texto.size() || texto.at(i + 1) != QLatin1Char('\n')))
            texto[i] = QLatin1Char(' ');
    return texto;
}

}  // namespace

ErroCampoLinha::ErroCampoLinha(const QString& texto) : std::runtime_error(texto.toStdString()), m_texto(texto) {}

void AcrescentarCampoLinha(QString& linha, const QVariant& valor, const char* tipo, int largura, const char* coluna,
                           const QString& registro) {
    // The codec's kinds are one letter; any other kind writes nothing.
    const char letra = tipo && tipo[0] && !tipo[1] ? tipo[0] : '\0';
    const qsizetype inicio = linha.size();
    try {
        if (letra == 'A' && valor.typeId() == QMetaType::QString &&
            static_cast<const QString*>(valor.constData())->contains(QLatin1Char('\r')))
            AcrescentarCampo(linha, semCRSolto(valor.toString()), letra, static_cast<quint8>(largura));
        else
            AcrescentarCampo(linha, valor, letra, static_cast<quint8>(largura));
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

QString CampoLinha(const QVariant& valor, const char* tipo, int largura, const char* coluna,
                   const QString& registro) {
    QString texto;
    AcrescentarCampoLinha(texto, valor, tipo, largura, coluna, registro);
    return texto;
}

}  // namespace kvo
