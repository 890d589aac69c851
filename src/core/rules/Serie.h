#pragma once
// Which séries and sub-séries a fiscal document type admits, by the
// reference year of the declaration (two-character séries from 2004 on).

#include <QString>
#include <QStringList>

namespace kvo {

// Every broken rule's message, in the order the rules are checked; empty
// when the série and sub-série are valid. Shows nothing.
QStringList RegrasSerieQuebradas(const QString& tipo, const QString& serie, const QString& subSerie,
                                 int aaRef);

// Shows one critical box per broken rule; true when every rule held.
bool ValidarSerie(const QString& tipo, const QString& serie, const QString& subSerie, int aaRef);

// The message of the last broken rule, or the empty text; shows nothing.
QString MensagemSerieInvalida(const QString& tipo, const QString& serie, const QString& subSerie,
                              int aaRef);

}  // namespace kvo
