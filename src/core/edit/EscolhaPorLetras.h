#pragma once
// A list cell that takes typing, as a user expects of a list: the letters
// typed one after the other pick the item whose caption begins with them
// ("Orv" Orvalina, "Ou" Outros), in either case. A letter the list gives an
// item of its own (the municipality's "L" for Orvalina, "O" for the
// others) picks that item when typed alone. Letters that no caption begins
// with start again from the last one; what no item begins with picks
// nothing, and the cell keeps what it held. Letters typed apart (a pause
// longer than the system's keyboard interval, or in another cell) start
// again.

#include "core/rules/CodigoMunicipio.h"
#include "core/rules/CodigosDominio.h"

#include <QElapsedTimer>
#include <QString>

#include <optional>
#include <span>

namespace kvo {

// A code of the list and the letter that picks it alone.
struct LetraDoItem {
    Codigo codigo;
    Codigo letra;
};

class EscolhaPorLetras {
public:
    EscolhaPorLetras(std::span<const ItemCodigo> itens, std::span<const LetraDoItem> letras)
        : m_itens(itens), m_letras(letras) {}

    // The code the letter typed in the cell (row, column) picks, with the
    // letters typed before it there; nothing when it picks none.
    std::optional<QString> digitar(int linha, int coluna, QChar letra);
    // The cursor moved: the next letter starts again.
    void reiniciar() { m_digitado.clear(); m_desde.invalidate(); }

private:
    std::optional<QString> escolha(const QString& digitado) const;

    std::span<const ItemCodigo> m_itens;
    std::span<const LetraDoItem> m_letras;
    QString m_digitado;
    int m_linha = -1;
    int m_coluna = -1;
    QElapsedTimer m_desde;
};

// The provider's municipality of the grids of documents taken.
inline constexpr LetraDoItem kLetrasMunicipio[] = {
    {CodigoMunicipio::Orvalina, CodigoMunicipio::LetraOrvalina},
    {CodigoMunicipio::Outros, CodigoMunicipio::LetraOutros},
};
inline EscolhaPorLetras escolhaDoMunicipio() { return {CodigoMunicipio::kLista, kLetrasMunicipio}; }

}  // namespace kvo
