#include "platform/CodigoBarras.h"

#include <zint.h>

#include <memory>

namespace kvo {

QString modulosIntercalado2de5(const QString& digitos, QString* erro) {
    auto falha = [&](const QString& motivo) {
        if (erro) *erro = motivo;
        return QString();
    };
    if (digitos.isEmpty() || digitos.size() % 2 != 0)
        return falha(QStringLiteral("o código deve ter um número par de dígitos"));
    for (QChar c : digitos)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return falha(QStringLiteral("o código deve ter só dígitos"));

    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> simbolo(ZBarcode_Create(), &ZBarcode_Delete);
    if (!simbolo) return falha(QStringLiteral("sem memória para o código de barras"));
    simbolo->symbology = BARCODE_C25INTER;
    simbolo->option_2 = 0;  // no check digit of its own: the code carries its own
    const QByteArray dados = digitos.toLatin1();
    const int rc = ZBarcode_Encode(simbolo.get(), reinterpret_cast<const unsigned char*>(dados.constData()),
                                   static_cast<int>(dados.size()));
    if (rc >= ZINT_ERROR) return falha(QString::fromLatin1(simbolo->errtxt));

    QString modulos;
    modulos.reserve(simbolo->width);
    for (int i = 0; i < simbolo->width; ++i) {
        const bool barra = (simbolo->encoded_data[0][i >> 3] >> (i & 7)) & 1;
        modulos += barra ? QLatin1Char('1') : QLatin1Char('0');
    }
    if (erro) erro->clear();
    return modulos;
}

}  // namespace kvo
