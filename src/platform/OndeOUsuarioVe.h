#pragma once

#include <QString>

// Where the user meets the rows of a table of the program's database: the
// window or the button that shows them, as the screens caption it
// ("em \"Notas Emitidas\""). A box that speaks of a table's rows names this,
// never the table's own name; a table no window shows is named as internal.
QString ondeOUsuarioVe(const QString& tabela);
