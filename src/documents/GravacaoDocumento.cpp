/*
 * Supplies the document editor's refusal messages and checks each edited value cell of a grid row
 * against the monetary rules, answering the first refusal message or nothing.
 */
#include "documents/GravacaoDocumento.h"

#include "core/rules/ValorMonetario.h"

namespace kvo {

QString mensagemValorForaDaColuna() {
    return QStringLiteral("A linha tem um valor que não corresponde à sua coluna. Corrija-o e confirme de novo.");
}

QString mensagemDuplicada(bool inserir) {
    return inserir ? QStringLiteral("Impossível Inserir. Documento Duplicado.")
                   : QStringLiteral("Impossível Alterar. Documento Duplicado.");
}

std::optional<QString> recusaValoresDigitados(const LinhaGrade& linha, const std::vector<ColunaValor>& colunas) {
    for (const ColunaValor& c : colunas) {
        // Only cells changed in this edit that hold a value are checked; untouched stored values
        // pass.
        if (!linha.alterada(c.coluna)) continue;
        const QVariant v = linha.valor(c.coluna);
        if (!v.isValid() || v.isNull()) continue;
        // A cell of a text column holds what was typed; of a number column,
        // what the grid read from it.
        const bool texto = v.typeId() == QMetaType::QString;
        const QString digitado =
            texto ? v.toString().trimmed()
                  : QString::number(v.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
        if (texto && digitado.isEmpty()) continue;
        valor_monetario::Recusa motivo = valor_monetario::Recusa::Nenhuma;
        if (texto) {
            if (valor_monetario::lerDigitado(digitado, &motivo)) continue;
        } else {
            motivo = valor_monetario::recusaDocumento(v.toDouble());
            if (motivo == valor_monetario::Recusa::Nenhuma) continue;
        }
        return valor_monetario::mensagemRecusa(c.legenda, digitado, motivo);
    }
    return std::nullopt;
}

}  // namespace kvo
