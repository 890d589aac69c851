// The judgement of a whole database file (conferirArquivoBanco, the engine's
// full check: every page and every row against each index of its table) on
// a database of 100,000 issued invoices, beside the engine's check of pages
// alone (quick_check), which misses an index that disagrees with its table.
// The file is closed and opened again before each pass, so the page cache
// the writes filled does not flatter either. The start's cost side by side:
// the opening alone with its first read (what a start did before it judged
// the file) and the opening followed by the judgement.
#include "BancoBench.h"

#include "core/db/BancoDados.h"
#include "core/rules/Chaves.h"
#include "platform/ConferenciaBanco.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kvo;

namespace {

void BM_AberturaSemConferencia(benchmark::State& state) {
    BancoCemMilNotas& b = bancoCemMilNotas();
    for (auto _ : state) {
        auto db = Database::open(b.caminho, "00112233445566778899");
        benchmark::DoNotOptimize(db->scalar("SELECT count(*) FROM sqlite_master"));
    }
    state.counters["MB"] = QFileInfo(b.caminho).size() / 1e6;
}

void BM_QuickCheck(benchmark::State& state) {
    BancoCemMilNotas& b = bancoCemMilNotas();
    for (auto _ : state) {
        auto db = Database::open(b.caminho, "00112233445566778899");
        benchmark::DoNotOptimize(db->scalar("PRAGMA quick_check"));
    }
    state.counters["MB"] = QFileInfo(b.caminho).size() / 1e6;
}

void BM_ConferirArquivoBanco(benchmark::State& state) {
    BancoCemMilNotas& b = bancoCemMilNotas();
    for (auto _ : state) {
        auto db = Database::open(b.caminho, "00112233445566778899");
        if (conferirArquivoBanco(*db) != EstadoArquivoBanco::Integro) state.SkipWithError("the file is not sound");
    }
    state.counters["MB"] = QFileInfo(b.caminho).size() / 1e6;
}

}  // namespace

BENCHMARK(BM_AberturaSemConferencia)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QuickCheck)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ConferirArquivoBanco)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
