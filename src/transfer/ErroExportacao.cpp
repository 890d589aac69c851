/*
 * Builds the export failure from its message text.
 */
#include "transfer/ErroExportacao.h"

namespace kvo {

// what() gets a UTF-8 copy of the text, and texto() returns the QString unchanged.
ErroExportacao::ErroExportacao(const QString& texto) : std::runtime_error(texto.toStdString()), m_texto(texto) {}

}  // namespace kvo
