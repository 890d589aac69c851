#pragma once
// A declaration of 03/2010 whose invoiced total stands at 9.999.999.999.999,90
// (ten issued invoices of the largest amount), and the movement revenues typed
// on it: one that takes the total past what the files carry, by much and by a
// cent, is refused naming the movement; one that keeps it within is stored.

#include "declaration/LinhasDeclaracao.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace kvo::test {

// The ten invoices, of activity `atividade` and service `sqServico` (none
// when Null).
inline void inserirNotasAteOTotalDoMes(Database& db, qint64 atividade, const QVariant& sqServico = {}) {
    for (int n = 1; n <= 10; ++n) {
        QVariantMap nota{{"dtEmissaoNFiscalEmit", "2010-03-05"}, {"nuNotaFiscalEmit", n},
                         {"stSituacaoNotaFiscal", "P"},      {"cdTipoDocumento", 1},
                         {"vlServicoNFiscalEmit", 999999999999.99}, {"pcAliquotaISS", 5.0},
                         {"cdAtividade", atividade}};
        if (!sqServico.isNull()) nota.insert("sqServico", sqServico);
        inserirLinha(db, "NotaFiscalEmitida", kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                     chaveDe(kContribuinteEditor) + Params{2010, 3}, nota);
    }
}

struct ReceitaNoTotalDoMes {
    QString receita;  // as typed
    QString recusa;   // the box; empty when stored
    double faturado;  // the declaration's invoiced total after it
};

// `movimento` names the movement as its box does, up to the amount.
inline std::vector<ReceitaNoTotalDoMes> receitasNoTotalDoMes(const QString& movimento) {
    const QString caixa = QStringLiteral("Não foi possível gravar %1 de %2: com esse documento o total faturado da "
                                         "declaração chegaria a %3");
    return {
        {"999999999999,99", caixa.arg(movimento, "999.999.999.999,99", "10.999.999.999.999,89"), 9999999999999.9},
        {"0,10", caixa.arg(movimento, "0,10", "10.000.000.000.000,00"), 9999999999999.9},
        {"0,09", {}, 9999999999999.99},
    };
}

}  // namespace kvo::test
