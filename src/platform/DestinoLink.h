#pragma once
// The file a name stands for. A user may keep a file elsewhere and leave a
// symbolic link under its name (the database on another disk, say): what
// replaces that file replaces the file the link names, never the link,
// which would leave the file it named silently out of use.

#include <QString>

namespace kvo {

// The name at the end of the chain of links that starts at `caminho`
// (absolute; it may not exist yet). `caminho` itself when it is no link, or
// when the chain never ends (links that name one another).
QString destinoDoLink(const QString& caminho);

}  // namespace kvo
