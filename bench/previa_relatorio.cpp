// The issued-invoices report of a declaration of 100,000 invoices, from the
// request to its first page painted in the report preview: the document
// composed from the streaming read (rows, totals, page headers), then the
// preview given the document and its first page painted, at the size of a
// 1366x768 screen. Each part is reported apart (composicao_ms,
// primeira_pagina_ms) with the peak memory from just before composing
// (pico_MB) and its growth over the size before it (acrescimo_MB).
#include "BancoBench.h"
#include "MemoriaBench.h"

#include "core/db/BancoDados.h"
#include "core/rules/Chaves.h"
#include "platform/ui/PreviaImpressao.h"
#include "reports/ComposicaoRelatorio.h"
#include "reports/FiltroRelatorio.h"
#include "reports/listas/RelatoriosListas.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>


using namespace kvo;

namespace {

const ChaveDeclaracao kChave{{11222333, 1, 81, 100200, 1}, {2024, 5}};
constexpr int kNotas = 100000;

struct Banco {
    QTemporaryDir pasta;
    Banco() {
        Database& db = abrirBancoBench(pasta);
        Transaction t(db);
        const ChaveDeclaracao& c = kChave;
        inserirContribuinteDeclaracaoSG(db, c, 0);
        const char* situacoes = "PRDICUSNL";
        for (int i = 0; i < kNotas; ++i) {
            const double v = 100 + (i % 997) * 1.37;
            db.execute("INSERT INTO NotaFiscalEmitida (aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                       "nuINMBase, nuINMFilial, dtEmissaoNFiscalEmit, cdSerieNFiscalEmit, nuNotaFiscalEmit, "
                       "cdTipoDocumento, stSituacaoNotaFiscal, vlServicoNFiscalEmit, pcAliquotaISS, vlISSNFiscalEmit, "
                       "cdAtividade, nuCNPJCPFBaseTomador, nuCNPJCPFFilialTomador, nuCNPJCPFDigitoTomador) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'A', ?, 1, ?, ?, 5, ?, 6201501, ?, 1, 55)",
                       c.valores() + Params{QDate(2024, 5, 1 + i % 28), i + 1, QString(QChar(situacoes[i % 9])), v,
                                            v * 0.05, i % 3 ? QVariant(33444555) : QVariant()});
        }
        t.commit();
        // The report is asked of a database written before, not of the
        // connection that just wrote it: its page cache starts empty.
        const QString arquivo = db.path();
        GdbBancoDados.reset();
        GdbBancoDados = Database::open(arquivo, "00112233445566778899");
    }
};

Banco& bancoRelatorio() {
    static Banco b;
    return b;
}

double segundosDesde(std::chrono::steady_clock::time_point inicio) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

void BM_RelatorioNotasAtePrimeiraPagina(benchmark::State& state) {
    bancoRelatorio();
    const FiltroRelatorio f{5, 2024, 100200, 1, 7, 11222333, 1, 81};
    const ConsultaRelatorio consulta = ConsultaNotaFiscalUtilizada(
        SituacoesNotaFiscal{}, f, QStringLiteral("dtEmissaoNFiscalEmit"), QStringLiteral("nuNotaFiscalEmit"));
    double composicao = 0, primeira = 0;
    int vezes = 0, paginas = 0;
    Memoria memoria;
    for (auto _ : state) {
        // What the previous document freed goes back: each run composes from
        // the same start, as a preview opened once does.
        malloc_trim(0);
        const auto inicio = std::chrono::steady_clock::now();
        ComposicaoRelatorio relatorio;
        if (!ComporRelatorioNotaFiscalUtilizada(relatorio, kvo::banco(), consulta, 5, 2024))
            state.SkipWithError("no rows");
        const double composto = segundosDesde(inicio);
        PreviaImpressao previa;
        previa.resize(1366, 700);
        previa.definirDocumento(&relatorio.vpRelatorio());
        benchmark::DoNotOptimize(previa.grab());  // the first page, painted
        primeira += segundosDesde(inicio);
        composicao += composto;
        paginas = relatorio.vpRelatorio().numeroPaginas();
        ++vezes;
    }
    state.counters["composicao_ms"] = vezes ? composicao / vezes * 1000 : 0;
    state.counters["primeira_pagina_ms"] = vezes ? primeira / vezes * 1000 : 0;
    state.counters["paginas"] = paginas;
    memoria.informar(state);
}

}  // namespace

BENCHMARK(BM_RelatorioNotasAtePrimeiraPagina)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bancoRelatorio();  // the rows are written once, before anything is timed
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GdbBancoDados.reset();
    return 0;
}
