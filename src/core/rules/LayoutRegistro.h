#pragma once
// What the fixed-width record layouts of the program's files share: a field
// described by its place on the line, and the check that a record's fields
// cover the line with no gap or overlap.
//
// A detail line is "L" followed by the fields, each exactly its width, with
// no separator; positions count from 1, the "L" included. Field kinds are
// those of the field codec (TipoCampo.h).

#include "core/rules/TipoCampo.h"

#include <span>

namespace kvo::layout_registro {

struct Campo {
    int posicao;         // first position on the line, counted from 1
    int largura;         // width in bytes
    TipoCampo tipo;      // field kind of the codec
    const char* coluna;  // column of the section's table
};

// Whether the fields follow one another from `inicio` with no gap, each at
// most 255 bytes wide, and end exactly at position `fim` (the line length
// for a detail line).
constexpr bool contiguos(std::span<const Campo> campos, int inicio, int fim) {
    int proxima = inicio;
    for (const Campo& c : campos) {
        if (c.posicao != proxima || c.largura <= 0 || c.largura > 255) return false;
        proxima += c.largura;
    }
    return proxima == fim + 1;
}

}  // namespace kvo::layout_registro
