// What judging a database file from outside costs (julgarArquivoDeFora: the
// checker beside the program, in a process of its own, reads the file's
// schema and compares it with the schemas the program makes), on a database
// of 100,000 issued invoices, beside the opening of the same file that the
// start and the restore make anyway. The start judges the database's file
// once, and a restore its copy of the backup once: this is what each adds.
#include "BancoBench.h"

#include "core/db/BancoDados.h"
#include "core/rules/Chaves.h"
#include "platform/EsquemaBanco.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kvo;

namespace {

const QByteArray kChave = "00112233445566778899";


// The opening the start makes of the database, and a restore of its copy:
// the key proved, the schema read.
void BM_AberturaDoArquivo(benchmark::State& state) {
    BancoCemMilNotas& b = bancoCemMilNotas();
    for (auto _ : state) {
        auto db = Database::open(b.caminho, kChave);
        benchmark::DoNotOptimize(db->scalar("SELECT count(*) FROM Contribuinte"));
    }
    state.counters["MB"] = QFileInfo(b.caminho).size() / 1e6;
}

// The judgement in a process of its own.
void BM_JulgarArquivoDeFora(benchmark::State& state) {
    BancoCemMilNotas& b = bancoCemMilNotas();
    for (auto _ : state) {
        if (julgarArquivoDeFora(b.caminho, kChave).estado != EstadoEsquema::Proprio)
            state.SkipWithError("the file is not judged the program's own");
    }
    state.counters["MB"] = QFileInfo(b.caminho).size() / 1e6;
}

// The same with an engine journal beside the file: the pair is judged in a
// copy, as the engine would open it (a start after a write cut short).
void BM_JulgarArquivoDeForaComDiario(benchmark::State& state) {
    BancoCemMilNotas& b = bancoCemMilNotas();
    const QString diario = b.caminho + QStringLiteral("-journal");
    {
        QFile f(diario);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(512, '\0'));
    }
    for (auto _ : state) {
        if (julgarArquivoDeFora(b.caminho, kChave).estado != EstadoEsquema::Proprio)
            state.SkipWithError("the file is not judged the program's own");
    }
    QFile::remove(diario);
    state.counters["MB"] = QFileInfo(b.caminho).size() / 1e6;
}

}  // namespace

BENCHMARK(BM_AberturaDoArquivo)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_JulgarArquivoDeFora)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_JulgarArquivoDeForaComDiario)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
