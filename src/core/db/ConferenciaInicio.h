#pragma once
// The start's judgement of the database file, before any figure is read from
// it: what the one check of a file (conferirArquivoBanco) finds, and what was
// done. An index that disagrees with its table would make every total read
// through it wrong with no word: such a file is repaired at once by the
// rebuild "Compactar/Reparar" makes; a file with real damage goes to the
// restore. The work on the file lives above this floor (the tools' write
// lock and work files): the program installs it (definirConferenciaNoInicio).
// Every start judges the file: on a database of 100,000 invoices the check
// costs about a second beside the opening's tens of milliseconds (see the
// benchmark of conferirArquivoBanco), and a file put in place between two
// starts of one day is judged at the next one, so no delivery file of that
// day is written from it unjudged.

#include "platform/DiarioOrfao.h"

#include <QList>
#include <QString>

#include <functional>

namespace kvo {

// Integro: the check found nothing. Reparado: only indexes disagreed with
// their tables; they were rebuilt in a work copy, judged again, which took
// the database's name (`diarios`: what was kept aside then). Danificado:
// real damage, `achado` says which. NaoReparado: only indexes disagreed,
// and the rebuild could not be made (`causa`: why, for a box); the file is
// as it was. NaoConferido: the check itself could not run (`causa`: why).
enum class EstadoConferenciaInicio { Integro, Reparado, Danificado, NaoReparado, NaoConferido };
struct ConferenciaInicio {
    EstadoConferenciaInicio estado = EstadoConferenciaInicio::Integro;
    QString achado = {};
    QString causa = {};
    QList<DiarioGuardado> diarios = {};
};

// Judges the program's open database (GdbBancoDados) and repairs it where
// only its indexes are at fault.
using ConferenciaNoInicio = std::function<ConferenciaInicio()>;
void definirConferenciaNoInicio(ConferenciaNoInicio conferencia);
const ConferenciaNoInicio& conferenciaNoInicio();

// The sentence of the start's box for a file it repaired, or could not.
QString textoReparadoNoInicio(const ConferenciaInicio& c);
QString textoNaoReparadoNoInicio(const ConferenciaInicio& c);

}  // namespace kvo
