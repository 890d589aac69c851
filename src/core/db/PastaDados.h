#pragma once
// The user's data folder at start: when it holds no database yet, it is
// created and given a copy of the database that ships beside the program,
// with its settings. A database already there is never touched.

#include "platform/DiarioOrfao.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kvo {

// The template that ships beside the program, under names that cannot be
// taken for the user's own files.
QString caminhoModeloBanco();
QString caminhoModeloIni();

// What a start found in the data folder. SemBanco: the folder has held a
// database (its KVO.ini holds a key, or backups or a damaged database the
// program kept are there) and KVO.MDB is missing: nothing was copied, and
// the user chooses between a restore and a new empty database.
enum class EstadoPastaDados { Pronta, SemBanco, Falhou };
struct PreparoPastaDados {
    EstadoPastaDados estado = EstadoPastaDados::Pronta;
    // The sentence of the box, when the folder is not ready.
    QString falha;
    // This start wrote KVO.ini: settings missing from a folder whose
    // database was there or had been were copied from the template.
    bool iniDoModelo = false;
    // The engine's files found at the database's name, of no database,
    // kept aside before the new database took the name (see DiarioOrfao).
    QList<DiarioGuardado> diarios = {};
    // What the check found in the copied database whose indexes, alone at
    // fault, were rebuilt in the copy before it took the database's name
    // (see repararIndicesNaCopia), or the indexes under a name of the
    // program with another definition, rebuilt in the copy by the program's
    // (see refazerIndices); empty when they were sound.
    QString indicesReconstruidos = {};
    // What the judgement of the copied database found beside it and did
    // (see agirSobreVeredito): a journal of its own rolled into the copy,
    // or a journal or log left where it was, not applied; sentences for the
    // box, empty when there is nothing to say.
    QString notaDiarios = {};
};

// Makes sure the data folder holds KVO.MDB and KVO.ini. At every start a
// folder that is already there is made readable by its owner only and
// loses the work files a start killed while copying left
// (".KVO.MDB.<process id>.copiando", ".KVO.ini.<process id>.copiando",
// of a process that no longer runs; nothing else); a link to nothing or a
// folder under either name is refused; settings deleted while the database
// stays come back from the template when its key opens the database,
// else the box names them. Only the exact names count where they exist: an
// entry whose name differs only in case (a folder "kvo.mdb") is judged only
// when no file of the exact name is there.
// When the database is missing from a folder that has held one, nothing is
// copied unless `bancoNovo` says the user asked for a new empty database
// (settings deleted with it come back from the template, so that a restore
// has a key); the work file of a start cut short does not make it a folder
// that never held one. A start killed once its settings were written and
// before its copy of the database took the final name is taken up: that
// copy, whole and opening with the key of the settings, takes the name;
// not where backups or a damaged database kept show that the folder held a
// database of the user's: the user is asked first, as above. A work file
// named after a running process that started after the file was last
// written and given its name (the id given again) is a leftover like any
// other; a copy another start took up and renamed as its own is that
// start's, whatever the time of its bytes.
// Else (a first start, or the user's word): the folder is created
// (readable by its owner only), the database is copied under a work name
// and checked to open with its key and to be sound (an index alone at fault is
// rebuilt in the copy, see indicesReconstruidos); when the folder's KVO.ini holds another key, the copy is given that
// key (a key is never rewritten: the user's backups keep opening); then the
// settings are copied (or, when the user kept a KVO.ini without a key, given
// the key of the copied database) and only then is the copy renamed to
// KVO.MDB, so no half copy ever stands under the final name; a journal or
// log of the engine's at that name, of no database, is kept aside first
// (see DiarioOrfao) and named in `diarios`, once the name is known to be
// free: beside a database another start put there first, nothing is moved.
// At the first start of a folder that never held a database, the copy comes from a
// KVO.MDB with its KVO.ini beside the program when there is one (data kept
// in the program's folder are carried over, not left behind), else from the
// template. Those two files are the user's own and stay where they are; when
// that database does not open with the key beside it, nothing is copied,
// nothing is left in the data folder (a KVO.ini the user kept there stays as
// it was) and the sentence names them and what the user can do.
PreparoPastaDados prepararPastaDados(bool bancoNovo);
// The same without the user's word: the sentence of the box, empty when the
// folder is ready.
QString prepararPastaDados();

// The backups in the data folder, where the program saves them unless the
// user chose another folder, the newest first; a copy the backup itself
// named as damaged is none to restore.
QStringList copiasNaPastaDados();

}  // namespace kvo
