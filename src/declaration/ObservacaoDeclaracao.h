#pragma once
// The free-text observation of a declaration (dsObservacao) and the protocol
// number of the declaration a rectifying one replaces, as the two small
// dialogs of the editor read and write them.

#include "core/rules/Chaves.h"
#include "platform/Database.h"

#include <QString>

#include <optional>

namespace kvo {

// The longest observation the column holds.
inline constexpr int kTamanhoObservacao = 255;

// The stored observation of the declaration, without blanks at its ends;
// the empty text when it has none.
QString lerObservacao(Database& db, const ChaveDeclaracao& chave);

// Writes the observation without blanks at its ends, or Null when nothing is
// left. Answers false, writing nothing, when it is longer than the column.
bool gravarObservacao(Database& db, const ChaveDeclaracao& chave, const QString& texto);

// The protocol number typed: its digits without leading zeros. Nothing when
// the text is empty or not a number; "0" for zero.
std::optional<QString> lerProtocolo(const QString& texto);

}  // namespace kvo
