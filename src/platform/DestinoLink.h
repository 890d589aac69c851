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
// follow the chain either (links that name one another, or a folder of the
// chain that is missing); errno then holds why.
QString destinoDoLink(const QString& caminho);

}  // namespace kvo
