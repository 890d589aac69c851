#pragma once
// The database every benchmark starts from: the shipped database, built in
// the benchmark's temporary folder from the project's data, with the
// program's indexes, opened as the program's connection.

#include "core/db/BancoDados.h"
#include "core/db/BancoEntregue.h"
#include "core/db/IndicesBanco.h"

#include <QTemporaryDir>

inline kvo::Database& abrirBancoBench(const QTemporaryDir& pasta) {
    using namespace kvo;
    GdbBancoDados = Database::open(pasta.filePath("bench.mdb"), "00112233445566778899", Database::Mode::Create);
    construirBancoEntregue(*GdbBancoDados, QStringLiteral(KVO_SOURCE_DIR "/data"));
    garantirIndices();
    return *GdbBancoDados;
}
