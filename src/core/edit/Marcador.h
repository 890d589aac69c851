#pragma once
// Bookmarks of the unbound grids: a row's bookmark is its zero-based index,
// written with a leading blank (" 5").

#include <QString>

namespace kvo {

// The bookmark text of an index: " 5" for 5, "-1" for -1.
QString CriarMarcador(int indice);

}  // namespace kvo
