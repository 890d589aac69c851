#pragma once
// Reading the tagged text of the department's receipt files, and the sort key
// that lists receipts newest first.

#include <QString>
#include <QStringList>

namespace kvo {

// The content of the first element "<tag>...</tag>" of the text (tag names
// compared without regard to case, the content keeps its case), or an empty
// text when there is none. The tag passed is left in upper case.
QString ValorTagXML(QString& tag, const QString& texto);

// One text per "error" element inside "errors": a tab, its "errid", " - "
// and its "errdesc". The item at index i has the key i + 1 ("1", "2", ...).
QStringList ListarErrosXML(const QString& texto);

// Each digit replaced by a letter so that, for texts of equal length, the
// ascending order of the keys is the descending order of the numbers.
QString ChaveOrdenacaoInversa(const QString& digitos);

}  // namespace kvo
