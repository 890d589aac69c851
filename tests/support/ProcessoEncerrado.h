#pragma once
// The id of a process that has run and ended: a work file carrying it is the
// leftover of a run that no longer goes on. And a process that runs under
// an id chosen for it: the id of a run that ended, given again to another.

#include <QtGlobal>

#include <cstdint>
#include <cstring>

#include <signal.h>
#include <sys/syscall.h>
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

// A process that waits, doing nothing, under the id `pid` (a free one, as
// idProcessoEncerrado gives): the system hands out an id again once its
// process has ended. Choosing the id needs root; where it is refused (or the
// id was taken meanwhile) pronto() is false. The process ends with the object.
class ProcessoComId {
public:
    explicit ProcessoComId(qint64 pid) {
        // The kernel's arguments of clone3, up to the chosen ids.
        struct Argumentos {
            std::uint64_t flags, pidfd, child_tid, parent_tid, exit_signal, stack, stack_size, tls, set_tid,
                set_tid_size, cgroup;
        } args;
        std::memset(&args, 0, sizeof args);
        pid_t id = static_cast<pid_t>(pid);
        args.exit_signal = SIGCHLD;
        args.set_tid = reinterpret_cast<std::uintptr_t>(&id);
        args.set_tid_size = 1;
        const long r = ::syscall(SYS_clone3, &args, sizeof args);
        if (r == 0) {
            for (;;) ::pause();
        }
        m_pid = r > 0 ? static_cast<pid_t>(r) : 0;
    }
    ~ProcessoComId() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        int estado = 0;
        ::waitpid(m_pid, &estado, 0);
    }
    ProcessoComId(const ProcessoComId&) = delete;
    ProcessoComId& operator=(const ProcessoComId&) = delete;
    bool pronto() const { return m_pid > 0; }
    qint64 pid() const { return m_pid; }

private:
    pid_t m_pid = 0;
};

}  // namespace kvo::test
