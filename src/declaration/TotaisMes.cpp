/*
 * Builds the text that names a document, the message for a refused store, and the guarded store of
 * one document of a declaration. gravarDentroDoMes runs the caller's store inside a Transaction
 * and reads the month's totals before and after it. It passes both readings to totalForaDoMes.
 * When that function names a total, the store is rolled back and mensagemTotalMes is shown, naming
 * the document. Otherwise the transaction is committed and the id is returned.
 */
#include "declaration/TotaisMes.h"

#include "core/rules/ValorMonetario.h"
#include "platform/Messages.h"
#include "platform/Money.h"


namespace kvo {

QString descreverDocumento(const QString& tipo, const QVariant& numero, const QVariant& valor) {
    // A non-text value that converts to a number is formatted: an amount as textoCaixa writes
    // money, anything else by the pattern "########0". A text, or a value that does not convert,
    // is trimmed. An invalid or null value gives "", and the caller then leaves that part out.
    auto texto = [](const QVariant& v, bool quantia) {
        if (!v.isValid() || v.isNull()) return QString();
        if (v.typeId() != QMetaType::QString) {
            bool ok = false;
            const double x = v.toDouble(&ok);
            if (ok) return quantia ? valor_monetario::textoCaixa(x) : formatarNumero(x, QStringLiteral("########0"));
        }
        return v.toString().trimmed();
    };
    QString d = tipo;
    if (const QString n = texto(numero, false); !n.isEmpty()) d += QStringLiteral(" nº ") + n;
    if (const QString v = texto(valor, true); !v.isEmpty()) d += QStringLiteral(" de ") + v;
    return d;
}

QString mensagemTotalMes(const QString& documento, const TotalDaDeclaracao& total) {
    return QStringLiteral("Não foi possível gravar %1: com esse documento o %2 da declaração chegaria a %3, e os "
                          "arquivos da declaração levam até %4. Corrija o valor do documento ou exclua da declaração os "
                          "documentos que não pertencem a ela.")
        .arg(documento, QLatin1String(total.legenda), valor_monetario::textoCaixa(arredondar(total.valor, 2)),
             valor_monetario::textoMaximoTotalDoMes());
}

std::optional<qint64> gravarDentroDoMes(Database& db, const ChaveDeclaracao& chave, const QString& documento,
                                        const std::function<std::optional<qint64>()>& gravar) {
    Transaction t(db);
    // The totals are read before the store so that totalForaDoMes can compare them with the totals
    // after it.
    const std::vector<TotalDaDeclaracao> antes = lerTotaisMes(db, chave);
    const std::optional<qint64> id = gravar();
    // A store that refused returns before any comparison. Nothing is committed in that case.
    if (!id) return std::nullopt;
    if (const auto fora = totalForaDoMes(antes, lerTotaisMes(db, chave))) {
        t.rollback();
        msgBox(mensagemTotalMes(documento, *fora), Icone::Exclamacao);
        return std::nullopt;
    }
    t.commit();
    return id;
}

}  // namespace kvo
