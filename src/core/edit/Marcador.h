#pragma once
// Bookmarks of the unbound grids: a row's bookmark is its zero-based index,
// written with a leading blank (" 5") and read back as a number.

#include <QString>
#include <QVariant>

namespace kvo {

// The index that stands for "no such row".
inline constexpr int kSemLinha = -9999;

// The bookmark text of an index: " 5" for 5, "-1" for -1.
QString CriarMarcador(int indice);

// The row the grid asks for: from a bookmark and an offset, or, with a Null
// bookmark, counted from the first row (offset 1) or from the last (offset
// -1). kSemLinha when the row is outside 0 .. total - 1.
int IndiceMarcador(const QVariant& marcador, int deslocamento, int totalLinhas);

// The bookmark of that row, or Null when there is none.
QVariant MarcadorRelativo(const QVariant& marcador, int deslocamento, int totalLinhas);

// Adds 1 to the counter and answers the new value.
int IncrementarContador(int& contador);

}  // namespace kvo
