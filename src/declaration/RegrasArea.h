#pragma once
// Small helpers the editor areas' validation and save rules share. For their
// .cpp files, which take them with `using namespace kvo::regrasArea;`.

#include "declaration/RecusaArea.h"
#include "platform/Money.h"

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

}  // namespace kvo::regrasArea
