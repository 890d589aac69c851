#pragma once
// The start's judgement of the database file, before any figure is read from
// it. The file at the database's name goes through the gate (see
// julgarArquivoDeFora): the checker copies it with its journal beside it,
// rolls the journal into the copy and judges the copy whole in a process of
// its own. A judged copy that differs from the file (a mend) takes the
// database's name, which the program then opens; one that does not is
// dropped, and the file it was copied from, judged so, is opened.
// An index that disagrees with its table would make every total read
// through it wrong with no word: such a copy has its indexes rebuilt, as
// "Compactar/Reparar" rebuilds them, and is judged again before it takes the
// name; a file with real damage goes to the restore. The work on the file
// lives above this floor (the tools' work files and repair): the start is
// handed it, as it is handed the restore (see AbrirBancoDadosNoInicio).

#include "platform/DiarioOrfao.h"

#include <QList>
#include <QString>

#include <functional>

namespace kvo {

// Integro: the file is sound (the judged copy took its name where it
// mended it: a journal rolled in, a counter set back). Reparado: only
// indexes disagreed with their tables (`achado`); they were rebuilt in the
// copy, judged again, which took the name (`diarios`: what was kept aside
// then). Danificado: real damage, `achado` says which (with `comDiario`:
// found once the journal beside the file was rolled in, the file and the
// journal left as they were). NaoAbre: the key of KVO.ini does not open it
// (`outroFormato`: it opens it only in the format of another version of the
// encryption library, one this library does not read).
// Ausente: no file at the name. Recusado: the gate refused the file (it
// holds what the program does not make, or the engine ended on it):
// `causa` is the whole sentence that names it. NaoConferido: the judgement
// could not be made (no room for the copy beside the database, the checker
// missing, not executable or stopped): `causa` says what failed and what to
// do; nothing was opened. EmUso: another program writes to the file, after
// the engine's wait for it. NaoReparado: only indexes disagreed, and the
// rebuild could not be made (`causa`: why). AbertoEmOutraJanela: the file
// needed a mend (a journal to roll in, an index to rebuild, a counter to set
// back) while another run of the program has it open: the file that run
// uses stays as it is. On every state but Integro and
// Reparado the file at the name is as it was. A journal beside the file is
// judged as every door judges it (see julgarArquivoDeFora): one shown to be
// another file's was kept aside, never rolled in, and one nothing shows to
// be the file's (`dono` Indeciso) was rolled in only once the file and the
// journal as they were were kept together; `diarios` names what was kept,
// `motivoDiario` the evidence.
enum class EstadoConferenciaInicio {
    Integro,
    Reparado,
    Danificado,
    NaoAbre,
    Ausente,
    Recusado,
    NaoConferido,
    EmUso,
    NaoReparado,
    AbertoEmOutraJanela
};
struct ConferenciaInicio {
    EstadoConferenciaInicio estado = EstadoConferenciaInicio::Integro;
    QString achado = {};
    QString causa = {};
    QList<DiarioGuardado> diarios = {};
    bool comDiario = false;
    // Recusado: the engine ended on the file (a fault while it read it),
    // rather than the file naming what it holds.
    bool interrompido = false;
    bool outroFormato = false;
    QString motivoDiario = {};
    DonoDiario dono = DonoDiario::DoArquivo;
    // The log beside the file, not shown to be its own and kept aside: the
    // evidence (see agirSobreVeredito).
    QString motivoRegistro = {};
};

// Judges the file at `caminho` (the database's name) with `chave` through
// the gate and, where it is sound or repaired, puts the judged copy at that
// name (see conferirInicio).
using ConferirInicio = std::function<ConferenciaInicio(const QString& caminho, const QByteArray& chave)>;

// The sentence of the start's box for a file it repaired, or could not.
QString textoReparadoNoInicio(const ConferenciaInicio& c);
QString textoNaoReparadoNoInicio(const ConferenciaInicio& c);

}  // namespace kvo
