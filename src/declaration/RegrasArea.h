#pragma once
// Small helpers the editor areas' validation and save rules share. For their
// .cpp files, which take them with `using namespace kvo::regrasArea;`.

#include "core/rules/ValorMonetario.h"
#include "declaration/RecusaArea.h"
#include "platform/Money.h"

#include <optional>

namespace kvo::regrasArea {

// The pattern of the amounts the areas show.
inline const QString kValor = QStringLiteral("#,##0.#0");

// The refusal with a fixed text and, when given, the control to focus.
inline RecusaArea recusa(const char* texto, const char* foco = nullptr) {
    return {QString::fromUtf8(texto), foco ? QString::fromLatin1(foco) : QString(), false};
}

// A box's text read as a number; false when it is not one.
inline bool numero(const QString& texto, double* valor = nullptr) {
    bool ok = false;
    const double v = lerNumero(texto, &ok);
    if (valor) *valor = v;
    return ok;
}

// The refusal of an amount box whose text the amount's definition does not
// take (blank is 0), naming the box by its caption `legenda`; nothing when it
// takes it. `armazenado`: what the box showed from the row (a box the save
// did not touch keeps it).
inline std::optional<RecusaArea> recusaValor(const QString& texto, const char* legenda, const char* foco = nullptr,
                                             const QVariant& armazenado = {}) {
    valor_monetario::Recusa motivo = valor_monetario::Recusa::Nenhuma;
    if (valor_monetario::lerCaixa(texto, armazenado, &motivo)) return std::nullopt;
    return RecusaArea{valor_monetario::mensagemRecusa(QString::fromUtf8(legenda), texto, motivo),
                      foco ? QString::fromLatin1(foco) : QString(), false};
}

}  // namespace kvo::regrasArea
