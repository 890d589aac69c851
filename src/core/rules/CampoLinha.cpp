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

QString CampoLinha(const QVariant& valor, const char* tipo, int largura, const char* coluna,
                   const QString& registro) {
    const QString nomeTipo = QString::fromLatin1(tipo);
    QVariant v = valor;
    if (nomeTipo == QLatin1String("A") && v.typeId() == QMetaType::QString) v = semCRSolto(v.toString());
    QString texto;
    try {
        texto = FormatarCampo(v, nomeTipo, static_cast<quint8>(largura));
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
    if (texto.size() != largura)
        throw ErroCampoLinha(QStringLiteral("O valor do campo %1 (registro %2) não cabe em %3 posições.")
                                 .arg(QLatin1String(coluna), registro)
                                 .arg(largura));
    return texto;
}

}  // namespace kvo
