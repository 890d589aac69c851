/*
 * Reads and writes a declaration's observation column by the declaration's key, trimming blanks at
 * both ends, and turns a typed protocol number into its bare digits.
 */
#include "declaration/ObservacaoDeclaracao.h"

#include "core/rules/Brancos.h"

namespace kvo {

QString lerObservacao(Database& db, const ChaveDeclaracao& chave) {
    const QVariant v =
        db.scalar(QStringLiteral("SELECT dsObservacao FROM Declaracao WHERE ") + ChaveDeclaracao::filtro(),
                  chave.valores());
    return v.isNull() ? QString() : semBrancosNasPontas(v.toString());
}

bool gravarObservacao(Database& db, const ChaveDeclaracao& chave, const QString& texto) {
    const QString limpo = semBrancosNasPontas(texto);
    // The length is checked after trimming, so a text that fits only once its end blanks are cut
    // is still accepted.
    if (limpo.size() > kTamanhoObservacao) return false;
    // An observation that is blank after trimming is stored as Null rather than as an empty
    // string.
    db.execute(QStringLiteral("UPDATE Declaracao SET dsObservacao = ? WHERE ") + ChaveDeclaracao::filtro(),
               Params{limpo.isEmpty() ? QVariant() : QVariant(limpo)} + chave.valores());
    return true;
}

std::optional<QString> lerProtocolo(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // Only the ASCII digits 0 to 9 pass, so a sign, a separator or an inner space gives nothing.
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    // The scan stops one character short of the end, so an all-zero text keeps its last zero:
    // "000" gives "0" and "0042" gives "42".
    qsizetype i = 0;
    while (i < t.size() - 1 && t.at(i) == QLatin1Char('0')) ++i;
    return t.mid(i);
}

}  // namespace kvo
