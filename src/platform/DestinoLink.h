#pragma once
// The file a name stands for. A user may keep a file elsewhere and leave a
// symbolic link under its name (the database on another disk, say): what
// replaces that file replaces the file the link names, never the link,
// which would leave the file it named silently out of use.

#include <QString>

namespace kvo {

// The name at the end of the chain of links that starts at `caminho`
// (absolute; it may not exist yet), found as the system finds it when the
// file is opened: a link's relative target is read from the real folder of
// the link (that folder's own links followed first), so a ".." of the target
// climbs out of the folder the link really stands in, not out of the name
// it was reached by. The answer is that real folder joined to the last
// name, with no link, "." or ".." left in it; the last name need not exist
// (a link that names a file yet to be made).
// `caminho` itself when it is no link. Empty when the system could not
// follow the chain either (links that name one another, a folder of the
// chain that is missing, or a file where the chain or `caminho` itself needs
// a folder); errno then holds why.
QString destinoDoLink(const QString& caminho);

// Where a chain of links ends, and why it cannot be followed when it cannot:
// `arquivo` is destinoDoLink's answer; when it is empty, `erro` holds the
// system's reason (ELOOP: the links name one another; ENOENT: a folder on
// the way is missing; ENOTDIR: a file stands where a folder should), and
// for the last two `pasta` is that folder (or file) and `lugar` the name the
// system looks for, each with the part that exists in its real name.
struct FimDoLink {
    QString arquivo;
    int erro = 0;
    QString pasta;
    QString lugar;
};
FimDoLink fimDoLink(const QString& caminho);

// Whether a symbolic link stands at `caminho` itself (one that leads to
// nothing included).
bool linkNoNome(const QString& caminho);

// What a link at `caminho` leads to, for a box that says a writer would
// replace it: "um link para /x/notas.txt", with ", que não leva a nenhum
// arquivo" (it leads to nothing, or the system cannot follow it) or ", que
// leva a uma pasta" after it; the place as the system finds it, else as the
// link holds it. Empty when no link stands at the name.
QString textoLinkNoNome(const QString& caminho);

}  // namespace kvo
