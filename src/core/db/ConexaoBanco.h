#pragma once
// Opening and closing the one database connection (GdbBancoDados).

#include "core/db/ConferenciaInicio.h"
#include "platform/Database.h"
#include "platform/TravaPrograma.h"

#include <QString>

#include <functional>
#include <memory>

namespace kvo {

// Makes sure the data folder holds the database (see prepararPastaDados).
// When it cannot, shows one critical box naming the cause and the folder,
// ends the program and answers false, as AbrirBancoDados does. A folder
// that has held a database and lacks it gets a box that says so, names the
// backups found in it and offers to restore one: Sim runs `restaurar` (the
// restore window, which answers whether a backup was restored and opened)
// and the program goes on with it, a restore not made asks again; Não asks
// whether to begin with a new empty database (given the key of the folder's
// KVO.ini), and Não to that ends the program without changing anything.
// A database made at start (the first start, a new empty database) with the
// engine's files of no database kept aside from its name (see
// prepararPastaDados) is reported in a box that names them; so are the
// files a run killed before its box kept aside (see diariosNaoInformados),
// after a restore made from the box as well.
// A journal at the name of the missing database is named by the boxes.
bool PrepararPastaDados(const std::function<bool()>& restaurar = {});

// Opens KVO.MDB of the data folder with the key of KVO.ini into
// GdbBancoDados. When it cannot, shows the three-line critical box, ends the
// program (see definirEncerramento) and answers false; a caller that gets
// false must stop at once.
bool AbrirBancoDados();

// At start: the file at the database's name goes through `conferir` (the
// gate, see conferirInicio), which judges it whole in a process of its
// own and puts the judged copy at the name; only then is it opened into
// GdbBancoDados. A database that is damaged (the key opens it, a page of it
// does not read, or a row breaks its table's rule) is met with a box that
// says so, names the backups found in the data folder and offers to restore
// one; Sim runs `restaurar` (the restore window, which answers whether a
// backup was restored and opened) and the program goes on with the restored
// file; a restore not made asks again; Não ends the program as
// AbrirBancoDados does. Nothing of the damaged file is removed here, and a
// journal beside it is not rolled into it (the box names it). A file whose
// indexes alone disagree with their tables is opened repaired, and a box
// says so. A file that holds what the program does not make, or that the
// engine cannot read without ending, gets one critical box that names it
// and what it holds; a judgement that could not be made (no room for the
// copy beside the database, the checker missing, not executable or stopped)
// one that says what failed and what to do; another program that writes
// to the file past the engine's wait, the box of a database in use. In
// each the program ends with nothing changed. Without `conferir` (the
// opening after the tools' own work on the file) the file is opened as it is.
bool AbrirBancoDadosNoInicio(const std::function<bool()>& restaurar, const ConferirInicio& conferir);

// The lock that says this run has the database open (see TravaBancoAberto):
// the start takes it for the file at the database's name `banco` (a lock
// taken before is let go), exclusive while it judges and may replace the
// file, shared from the opening on, for as long as the run lasts. Null
// before a start took it. soltarTravaBancoAberto lets it go.
TravaBancoAberto& tomarTravaBancoAberto(const QString& banco);
TravaBancoAberto* travaBancoAberto();
void soltarTravaBancoAberto();

// Held by whatever replaces the database file `banco` while no other run of
// the program has it open: the run's lock taken exclusive (back to shared
// when it ends), or, in a run that holds none, one of its own. sozinho()
// false: another run has it open, and the file must stay as it is.
class UsoExclusivoBanco {
public:
    explicit UsoExclusivoBanco(const QString& banco);
    ~UsoExclusivoBanco();
    UsoExclusivoBanco(const UsoExclusivoBanco&) = delete;
    UsoExclusivoBanco& operator=(const UsoExclusivoBanco&) = delete;
    bool sozinho() const { return m_sozinho; }

private:
    std::unique_ptr<TravaBancoAberto> m_propria;
    TravaBancoAberto* m_trava = nullptr;
    bool m_sozinho = false;
    bool m_antes = false;  // the run's lock was exclusive already
};

// Why a file another run of the program has open is not replaced, for a
// tool's box: what the user does.
QString textoAbertoEmOutraJanela();

// Closes GdbBancoDados and leaves it empty.
void FecharBancoDados();

// The text of the box shown when the database cannot be opened. A missing
// file is looked for in the data folder, which the box names; a database the
// key of KVO.ini does not open gets what the user can do, naming the
// database file as it is named in the folder (settings that hold no key at
// all are named as such) and telling to keep a copy of it before copying
// anything over it; a database another program is writing to is named with
// what to do.
QString MensagemFalhaAberturaBanco(int numero);
// The same from the engine's failure, whose own code tells a full disk, a
// failing disk or a lack of memory from one another.
QString MensagemFalhaAberturaBanco(const DbErrorItem& falha);

// How the program ends after that box. The program's default ends the
// process at once with exit code 1: no window is asked, nothing is written.
// Tests install a recorder instead. An empty function puts the default back.
using Encerramento = std::function<void(int codigo)>;
void definirEncerramento(Encerramento encerrar);

// How the file is opened. Tests install an opener that fails with a chosen
// engine number; an empty function puts Database::open back.
using AberturaBanco = std::function<std::shared_ptr<Database>(const QString& caminho, const QByteArray& chave)>;
void definirAberturaBanco(AberturaBanco abrir);

}  // namespace kvo
