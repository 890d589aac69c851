#pragma once
// The id of a process that has run and ended: a work file carrying it is the
// leftover of a run that no longer goes on.

#include <QtGlobal>

#include <sys/wait.h>
#include <unistd.h>

namespace kvo::test {

inline qint64 idProcessoEncerrado() {
    const pid_t filho = ::fork();
    if (filho == 0) ::_exit(0);
    if (filho < 0) return 0;
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    return filho;
}

}  // namespace kvo::test
