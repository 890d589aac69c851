/*
 * Builds database failures from error lists whose last item is the failure's own number and text,
 * and sorts those numbers into refusals of written values and faults of the database itself.
 */
#include "platform/DbError.h"

namespace kvo {

// The exception text, as "3022: description", comes from the last item; an empty list gives a
// fixed text.
static std::string resumo(const QList<DbErrorItem>& errors) {
    if (errors.isEmpty()) return "database error";
    const auto& e = errors.last();
    return QStringLiteral("%1: %2").arg(e.number).arg(e.description).toStdString();
}

DbError::DbError(QList<DbErrorItem> errors)
    : std::runtime_error(resumo(errors)), m_errors(std::move(errors)) {
    // An empty list gets an Unknown (3000) item, so number() and last() always have an item to
    // read.
    if (m_errors.isEmpty()) m_errors.append(DbErrorItem{erro::Desconhecido, QStringLiteral("Unknown error")});
}

DbError::DbError(int number, const QString& description)
    : DbError(QList<DbErrorItem>{DbErrorItem{number, description}}) {}

int DbError::number() const { return m_errors.last().number; }

bool recusaDosValores(const DbError& e) {
    switch (e.number()) {
    case erro::ChaveDuplicada:
    case erro::RegistrosRelacionados:
    case erro::RegistroRelacionadoExigido:
    case erro::ValorObrigatorio:
    case erro::RegraValidacao:
    case erro::CampoPequeno:
    case erro::TipoIncompativel:
        return true;
    default:
        return false;
    }
}

void lancarSemRegistroCorrente() { throw DbError(erro::SemRegistroCorrente, QStringLiteral("No current record.")); }

}  // namespace kvo
