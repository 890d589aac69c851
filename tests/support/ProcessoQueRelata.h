#pragma once
// Another process of the test's, forked, that writes reports of a fixed
// size (a number, a record) into a pipe while it works: the test reads them
// as they come, waits for it to end, or kills it at once as a user or a
// power loss ends a program. Killed on destruction when it still runs.

#include <QElapsedTimer>

#include <functional>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kvo::test {

template <typename Relato>
class ProcessoQueRelata {
public:
    // `corpo` runs in the child with the pipe's writing end; its result is
    // the child's exit code.
    explicit ProcessoQueRelata(const std::function<int(int saida)>& corpo) {
        int canal[2];
        if (::pipe(canal) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(canal[0]);
            ::_exit(corpo(canal[1]));
        }
        ::close(canal[1]);
        m_leitura = canal[0];
    }
    ~ProcessoQueRelata() {
        if (m_pid > 0 && !m_terminou) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_leitura >= 0) ::close(m_leitura);
    }
    ProcessoQueRelata(const ProcessoQueRelata&) = delete;
    ProcessoQueRelata& operator=(const ProcessoQueRelata&) = delete;

    bool iniciou() const { return m_pid > 0 && m_leitura >= 0; }
    // Reads the reports that come until `pronto` holds or 30 s pass.
    bool esperar(const std::function<bool()>& pronto) {
        QElapsedTimer relogio;
        relogio.start();
        while (!pronto() && relogio.elapsed() < 30000) ler(100);
        return pronto();
    }
    // Reads to the end (the child told to stop); the child's wait status.
    int terminar() {
        while (ler(20000)) {
        }
        int estado = -1;
        ::waitpid(m_pid, &estado, 0);
        m_terminou = true;
        return estado;
    }
    // Killed at once; the reports it wrote before are read.
    void matar() {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_terminou = true;
        while (ler(0)) {
        }
    }
    const std::vector<Relato>& relatos() const { return m_relatos; }

private:
    bool ler(int esperaMs) {
        pollfd p{m_leitura, POLLIN, 0};
        if (::poll(&p, 1, esperaMs) <= 0) return false;
        Relato r{};
        if (::read(m_leitura, &r, sizeof r) != sizeof r) return false;
        m_relatos.push_back(r);
        return true;
    }

    pid_t m_pid = -1;
    int m_leitura = -1;
    bool m_terminou = false;
    std::vector<Relato> m_relatos;
};

}  // namespace kvo::test
