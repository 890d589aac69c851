#pragma once
// The check of every field of a taxpayer export line against its kind and
// domain (DominiosArquivoContribuinte.h), before the import stores anything.
// A line of the earlier layout is taken by its positions alone: a line of
// today's layout that lost exactly the appended length reads as one, with
// every field after the loss in its neighbour's place; the values those
// places then hold (a CEP of blanks and digits, a date in a service type, a
// text followed by blanks) are what tells it from a genuine line.

#include <QString>

#include <optional>

namespace kvo {

// What is wrong with the first field of the identification line that does
// not hold what its kind and domain allow, as "campo X da identificação com
// "…": …", or nothing. The line has its length.
std::optional<QString> ProblemaCamposIdentificacao(const QString& linha);

// The same for a detail line of section `numero` (1 to 15), of a length of
// its record in either layout: the fields that length holds.
std::optional<QString> ProblemaCamposRegistro(const QString& linha, int numero);

}  // namespace kvo
