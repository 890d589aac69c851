#pragma once
// Dates and business days.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace kvo {

// A typed date "DD/MM/YYYY": 10 characters, a day that exists in its month.
// The characters between the parts are not examined.
bool ValidarData(const QString& texto);

// The last calendar day of a month; month 13 is January and 14 February of
// the next year.
QDate UltimoDiaMes(int mes, int ano);

// Business days are Monday to Friday except the dates of the Feriado table.
// The first business day on or after the date.
QDate ProximoDiaUtil(const QDate& data);
// The last business day on or before the date.
QDate DiaUtilAnterior(const QDate& data);

// The creation time stamp of a new ServicoPrestado row: now, to the second;
// at exactly midnight, one second after the latest service created that day
// when there is one, so that it sorts after every row of the day.
QDateTime ProximoTsCriacao();

}  // namespace kvo
