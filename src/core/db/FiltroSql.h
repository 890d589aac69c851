#pragma once
// Conditions of a search by value (the duplicate checks of the document
// grids): fixed column names, every value bound.

#include "platform/Database.h"

#include <QString>

namespace kvo {

// Adds " AND coluna = ?" with the value; a Null value asks for a stored Null.
void filtrarIgualOuNulo(QString& sql, Params& p, const char* coluna, const QVariant& valor);

// Adds " AND coluna = ?" with the value; a Null value matches a stored Null
// or an empty text.
void filtrarTextoOuVazio(QString& sql, Params& p, const char* coluna, const QVariant& valor);

}  // namespace kvo
