// What judging a database file from outside costs (julgarArquivoDeFora: the
// gate, the checker beside the program, in a process of its own, copies the
// file beside the place it is for, rolls in its journal and judges the copy
// whole: its schema against the schemas the program makes, every page and
// index), on a database of 100,000 issued invoices, beside the opening of the
// same file that the start and the restore make anyway. The start and the
// restore are measured side by side as they work through the gate (the
// judged copy takes the database's name, or becomes the restore's copy) and
// as they worked before it: the schema alone judged in the checker, the
// file opened and checked whole in the program's own process.
#include "BancoBench.h"

#include "core/arquivo/ConferirInicio.h"
#include "core/db/BancoDados.h"
#include "core/rules/Chaves.h"
#include "platform/ConferenciaBanco.h"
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
        if (julgarArquivoDeFora(b.caminho, kChave).estado != EstadoJulgamento::Proprio)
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
        if (julgarArquivoDeFora(b.caminho, kChave).estado != EstadoJulgamento::Proprio)
            state.SkipWithError("the file is not judged the program's own");
    }
    QFile::remove(diario);
    state.counters["MB"] = QFileInfo(b.caminho).size() / 1e6;
}

// A copy of the file in a folder of its own, made outside the timing: what
// the start finds at the database's name, or the backup a restore reads.
struct CopiaDoBanco {
    QTemporaryDir pasta;
    QString caminho;
    explicit CopiaDoBanco(const QString& origem) : caminho(pasta.filePath(QStringLiteral("KVO.MDB"))) {
        QFile::copy(origem, caminho);
        QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
};

// The start through the gate: the judged copy takes the name, then opens.
void BM_InicioPeloPortao(benchmark::State& state) {
    BancoCemMilNotas& b = bancoCemMilNotas();
    for (auto _ : state) {
        state.PauseTiming();
        CopiaDoBanco c(b.caminho);
        state.ResumeTiming();
        if (conferirInicio(c.caminho, kChave).estado != EstadoConferenciaInicio::Integro)
            state.SkipWithError("the file is not judged sound");
        auto db = Database::open(c.caminho, kChave);
        benchmark::DoNotOptimize(db->scalar("SELECT count(*) FROM Contribuinte"));
    }
}

// The start as it was: the schema judged in the checker, the file opened
// and checked whole in the program's process.
void BM_InicioComoEra(benchmark::State& state) {
    BancoCemMilNotas& b = bancoCemMilNotas();
    for (auto _ : state) {
        state.PauseTiming();
        CopiaDoBanco c(b.caminho);
        state.ResumeTiming();
        if (julgarEsquemaDoBanco(c.caminho, kChave).estado != EstadoJulgamento::Proprio)
            state.SkipWithError("the file is not judged the program's own");
        auto db = Database::open(c.caminho, kChave);
        if (conferirArquivoBanco(*db) != EstadoArquivoBanco::Integro) state.SkipWithError("not sound");
    }
}

// The restore's work on the backup through the gate: the checker's copy
// beside the database, judged whole, opened for its tables.
void BM_RestauracaoPeloPortao(benchmark::State& state) {
    BancoCemMilNotas& b = bancoCemMilNotas();
    for (auto _ : state) {
        state.PauseTiming();
        CopiaDoBanco c(b.caminho);
        const QString copia = criarCopiaPortao(c.caminho);
        state.ResumeTiming();
        if (julgarArquivoDeFora(b.caminho, kChave, copia).estado != EstadoJulgamento::Proprio)
            state.SkipWithError("the file is not judged the program's own");
        auto db = Database::open(copia, kChave);
        benchmark::DoNotOptimize(db->tableExists(QStringLiteral("Contribuinte")));
    }
}

// The restore's work on the backup as it was: a byte copy beside the
// database, its schema judged in the checker, the copy opened and checked
// whole in the program's process.
void BM_RestauracaoComoEra(benchmark::State& state) {
    BancoCemMilNotas& b = bancoCemMilNotas();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir pasta;
        const QString copia = pasta.filePath(QStringLiteral("candidato"));
        state.ResumeTiming();
        QFile::copy(b.caminho, copia);
        if (julgarEsquemaDoBanco(copia, kChave).estado != EstadoJulgamento::Proprio)
            state.SkipWithError("the file is not judged the program's own");
        auto db = Database::open(copia, kChave);
        if (!db->tableExists(QStringLiteral("Contribuinte")) || conferirArquivoBanco(*db) != EstadoArquivoBanco::Integro)
            state.SkipWithError("not sound");
    }
}

}  // namespace

BENCHMARK(BM_AberturaDoArquivo)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JulgarArquivoDeFora)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JulgarArquivoDeForaComDiario)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InicioComoEra)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InicioPeloPortao)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RestauracaoComoEra)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RestauracaoPeloPortao)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
