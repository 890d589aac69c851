#include "core/rules/TextoMarcado.h"

#include "platform/Win1252.h"

namespace kvo {

QString ValorTagXML(QString& tag, const QString& texto) {
    // The code page's own upper case keeps every character in place, so the
    // positions found in the copy are those of the text.
    tag = win1252::maiusculas(tag);
    const QString copia = win1252::maiusculas(texto);
    const QString abre = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString fecha = QStringLiteral("</") + tag + QLatin1Char('>');
    const qsizetype inicio = copia.indexOf(abre);
    const qsizetype fim = copia.indexOf(fecha);
    if (inicio < 0 || fim < 0) return {};
    const qsizetype conteudo = inicio + abre.size();
    if (fim <= conteudo) return {};
    return texto.mid(conteudo, fim - conteudo);
}

QStringList ListarErrosXML(const QString& texto) {
    QStringList erros;
    QString tag = QStringLiteral("errors");
    QString resto = ValorTagXML(tag, texto);
    for (;;) {
        tag = QStringLiteral("error");
        const QString erro = ValorTagXML(tag, resto);
        if (erro.isEmpty()) break;
        QString id = QStringLiteral("errid");
        QString descricao = QStringLiteral("errdesc");
        erros << QLatin1Char('\t') + ValorTagXML(id, erro) + QStringLiteral(" - ") + ValorTagXML(descricao, erro);
        // Drop everything up to the end of this element, so text before it
        // (line breaks, indentation) cannot leave its closing tag behind.
        const QString fecha = QStringLiteral("</ERROR>");
        resto.remove(0, win1252::maiusculas(resto).indexOf(fecha) + fecha.size());
    }
    return erros;
}

QString ChaveOrdenacaoInversa(const QString& digitos) {
    QString chave = digitos;
    for (QChar& c : chave)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) c = QChar(u'J' - (c.unicode() - u'0'));
    return chave;
}

}  // namespace kvo
