#pragma once
// Small helpers the editor areas' validation and save rules share. For their
// .cpp files, which take them with `using namespace kvo::regrasArea;`.

#include "core/rules/Aliquota.h"
#include "core/rules/ValorMonetario.h"
#include "declaration/RecusaArea.h"

#include <optional>

namespace kvo::regrasArea {

// The pattern of the amounts the areas show.
inline const QString kValor = QStringLiteral("#,##0.#0");

// The refusal with a fixed text and, when given, the control to focus.
inline RecusaArea recusa(const char* texto, const char* foco = nullptr) {
    return {QString::fromUtf8(texto), foco ? QString::fromLatin1(foco) : QString(), false};
}

// An amount box's text read by the amount's definition (blank is 0);
// false when it is no amount.
inline bool quantia(const QString& texto, double* valor = nullptr) {
    const std::optional<double> v = valor_monetario::lerTexto(texto);
    if (valor) *valor = v.value_or(0.0);
    return v.has_value();
}

// A rate box's text read by the rate's definition (blank is 0); false when
// it is no rate.
inline bool taxa(const QString& texto, double* valor = nullptr) {
    const std::optional<double> v = texto.trimmed().isEmpty() ? std::optional<double>(0.0) : aliquota::ler(texto);
    if (valor) *valor = v.value_or(0.0);
    return v.has_value();
}

// What an amount box stands for: the stored amount while the box still
// shows it, else the text read by the amount's definition; 0 when it is no
// amount (the save's rules refused it before).
inline double valorDaCaixa(const QString& texto, const QVariant& armazenado = {}) {
    return valor_monetario::lerCaixa(texto, armazenado).value_or(valor_monetario::lerTexto(texto).value_or(0.0));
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
