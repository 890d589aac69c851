#include "core/rules/Caminhos.h"

namespace kvo {

QString CortarNoNulo(const QString& texto) {
    const qsizetype nulo = texto.indexOf(QChar(u'\0'));
    return nulo < 0 ? texto : texto.left(nulo);
}

void IncluirBarraFinal(QString& caminho) {
    qsizetype fim = caminho.size();
    while (fim > 0 && caminho.at(fim - 1) == QLatin1Char(' ')) --fim;
    caminho.truncate(fim);
    if (!caminho.endsWith(QLatin1Char('/')) && !caminho.endsWith(QLatin1Char('\\')))
        caminho += QLatin1Char('\\');
}

QString DiretorioWindows() {
    return DiretorioWindows([](QByteArray&, unsigned) -> unsigned { return 0; });
}

QString DiretorioWindows(const ConsultaPastaWindows& consulta) {
    constexpr unsigned tamanho = 255;
    QByteArray buffer(tamanho, ' ');
    if (consulta(buffer, tamanho) == 0) return QString();
    QString pasta = CortarNoNulo(QString::fromLatin1(buffer));
    IncluirBarraFinal(pasta);
    return pasta;
}

}  // namespace kvo
