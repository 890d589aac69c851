#pragma once
// The printout of the finance department's delivery receipts and status
// files: one page per file text, with the identification of the taxpayer and
// either the summary of an accepted declaration or the errors of a refused
// one. The texts are read as tagged text (ValorTagXML); a missing tag prints
// as an empty value.

#include <QString>
#include <QStringList>

namespace kvo {

class ComposicaoRelatorio;

// The error list of a receipt text: for each "error" element inside
// "errors", its "errid", " - ", its "errdesc" and a carriage return, in file
// order; "" when there is none.
QString XMLErros(const QString& texto);

// The text with every occurrence of `procurado` (case counts) replaced,
// scanning on after each replacement; an empty `procurado` changes nothing.
QString SubstituirTexto(const QString& texto, const QString& procurado, const QString& substituto);

// The number a text begins with, the rest of the text ignored ("2 msgs" -> 2,
// "abc" and "" -> 0).
double ValorInicial(const QString& texto);

// Composes one page per text, in order, on the report (its kind empty: no
// page header) and ends the document. Answers false, after a box that names
// the tag and its value, when the amount to pay cannot be computed because
// "isspdec" or "comp" is not a number; false with nothing drawn when there
// is no text.
bool ComporProtocoloEntrega(ComposicaoRelatorio& relatorio, const QStringList& textos);

}  // namespace kvo
