#pragma once
// Helpers every printed report uses: the printer check before a preview, the
// reset of the print document before each report or block, and the
// authentication digest of the withholding receipts.

#include <QString>

namespace kvo {

class DocumentoImpressao;

// True when the printer service counts at least one print device (in the
// program the PDF writer always counts); otherwise warns (exclamation box)
// and answers False, and the caller goes no further.
bool ExisteImpressora();

// Puts the document's settings back to the report defaults: Arial 8, not
// bold, italic or underlined; then, in this order, text colour black, brush
// none, paragraph spacing 0, line spacing 100 %, table border none,
// alignment left (top), pen colour black, page header and footer texts
// empty, pen width 6. Margins and the current position are not touched.
void RedefinirRelatorio(DocumentoImpressao& doc);

// MD5 (RFC 1321) of the text taken one byte per character in Windows-1252,
// as 32 upper-case hexadecimal digits.
QString CalcularMD5(const QString& texto);

}  // namespace kvo
