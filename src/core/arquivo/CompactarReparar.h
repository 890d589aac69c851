#pragma once
// The "Compactar/Reparar Banco de Dados" tool with its messages.

namespace kvo {

// Compacts and checks the database file and recreates the stored queries,
// telling the user how it went. Throws DbError only when the database cannot
// be opened again afterwards.
void CompactarRepararBancoDados();

}  // namespace kvo
