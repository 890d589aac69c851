#pragma once
// The memory a benchmark reports: the peak resident set of the process, in
// MB, from the kernel's own count, counted from when the probe is made.

#include <QFile>
#include <benchmark/benchmark.h>

#include <malloc.h>

// A line of /proc/self/status ("VmRSS:", "VmHWM:") in MB.
inline double memoriaMB(const char* campo) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith(campo)) return linha.mid(qstrlen(campo)).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

// What an earlier run freed is given back first, so it does not hide this
// one's growth, and the kernel's peak restarts from the present size
// (writing 5 to clear_refs): only what runs after counts.
struct Memoria {
    double inicio = 0;
    Memoria() {
        malloc_trim(0);
        QFile f(QStringLiteral("/proc/self/clear_refs"));
        if (f.open(QIODevice::WriteOnly)) f.write("5");
        f.close();
        inicio = memoriaMB("VmRSS:");
    }
    void informar(benchmark::State& state) const {
        const double pico = memoriaMB("VmHWM:");
        state.counters["pico_MB"] = pico;
        state.counters["acrescimo_MB"] = pico - inicio;
    }
};
