#include "reports/NomeArquivoDocumento.h"

#include "core/rules/Documentos.h"
#include "core/rules/TextoMarcado.h"
#include "core/rules/TiposGuiaRecibo.h"
#include "reports/ComposicaoRelatorio.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

namespace kvo {

QString nomeArquivoDocumento(const QString& titulo, qint64 inmBase, int inmFilial, int inmDigito, int mes, int ano) {
    QStringList partes;
    if (!titulo.trimmed().isEmpty()) partes << titulo.trimmed();
    if (inmBase > 0) partes << QStringLiteral("INM ") + DigitosINM(inmBase, inmFilial, inmDigito);
    if (mes >= 1 && mes <= 12 && ano > 0)
        partes << QStringLiteral("%1-%2").arg(mes, 2, 10, QLatin1Char('0')).arg(ano, 4, 10, QLatin1Char('0'));
    return partes.join(QStringLiteral(" - "));
}

QString nomeArquivoRelatorio(const QString& nmRelatorio, const FiltroRelatorio& f) {
    return nomeArquivoDocumento(tituloRelatorio(nmRelatorio), f.nuINMBase, f.nuINMFilial, f.nuINMDigito, f.mmRef,
                                f.aaRef);
}

QString nomeArquivoDAM(const ParametrosDAM& p, int inmDigito) {
    const QString titulo = p.tpDAM == TipoDAM::Proprio ? QStringLiteral("DAM - ISS Declarado")
                                                         : QStringLiteral("DAM - ISS Substituto Tributário");
    return nomeArquivoDocumento(titulo, p.nuINMBase, p.nuINMFilial, inmDigito, p.nuMes, p.nuAno);
}

QString nomeArquivoReciboRetencao(bool agrupado, const Recordset& contribuinte, const Recordset& documentos) {
    const auto inteiro = [](const Recordset& rs, const char* campo) {
        return rs.isEmpty() ? 0 : rs.value(QString::fromLatin1(campo)).toLongLong();
    };
    return nomeArquivoDocumento(
        agrupado ? QStringLiteral("Recibo de Retenção Agrupado") : QStringLiteral("Recibo de Retenção"),
        inteiro(contribuinte, "nuINMBase"), int(inteiro(contribuinte, "nuINMFilial")),
        int(inteiro(contribuinte, "nuINMDigito")), int(inteiro(documentos, "mmRef")),
        int(inteiro(documentos, "aaRef")));
}

QString nomeArquivoReciboEntrega(const QString& primeiroRecibo) {
    QString tag = QStringLiteral("inm");
    static const QRegularExpression naoDigitos(QStringLiteral("\\D"));
    const QString inm = ValorTagXML(tag, primeiroRecibo).remove(naoDigitos);
    tag = QStringLiteral("ref");
    const QDate mes = QDate::fromString(QStringLiteral("01/") + ValorTagXML(tag, primeiroRecibo).trimmed(),
                                        QStringLiteral("dd/MM/yyyy"));
    const bool inmInteiro = inm.size() == 11;
    return nomeArquivoDocumento(QStringLiteral("Recibo de Entrega"), inmInteiro ? inm.left(6).toLongLong() : 0,
                                inmInteiro ? inm.mid(6, 3).toInt() : 0, inmInteiro ? inm.right(2).toInt() : 0,
                                mes.month(), mes.year());
}

}  // namespace kvo
