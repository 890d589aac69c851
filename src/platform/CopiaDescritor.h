#pragma once
// Copies an open file into an open file descriptor, writing every byte
// (a write cut short by a signal goes on where it stopped) and syncing it.

#include <QFile>

namespace kvo {

enum class FalhaCopia { Nenhuma, Leitura, Escrita };

struct ResultadoCopia {
    FalhaCopia falha = FalhaCopia::Nenhuma;
    int erro = 0;  // errno of the failed write or sync
    bool ok() const { return falha == FalhaCopia::Nenhuma; }
};

// Reads `entrada` to its end into `fd` and forces `fd` to the disk; the
// descriptor stays open. A file system that cannot sync a file (EINVAL)
// still holds it whole.
ResultadoCopia copiarParaDescritor(QFile& entrada, int fd);

}  // namespace kvo
