// The declaration file of a declaration with as many issued invoices as the
// file can carry (its counts have five digits: 99,999 lines in all, so
// 99,980 invoices beside the other lines; 100,000 are refused), beside a
// plain scan of the same rows and columns plus a sequential write of the same bytes, in
// the same run, so the ratio between them can be read.
//
// Each numeric field's value is judged by the one verdict of a stored value
// before it is written; the file itself reads each column once, as the
// engine holds it, so a value that passes costs a comparison and its digits,
// no text and no allocation. Measured against the writer before that check
// (b5a446d) and the writer that judged each value by reads of its own
// (f79e855), the three built alike (Release) and run in turn, on a shared
// machine under load: the writer's own instructions (callgrind, the six
// writes of one run, which load does not move) 10.69 G, 10.96 G and 13.78 G
// (0.98x and 1.26x that of b5a446d); the minimum of three runs of three
// repetitions, wall clock, 183 ms, 158 ms and 202 ms (1.16x and 1.28x),
// whose spread under that load (158 to 255 ms for one binary) is wider than
// the difference. On the same machine idle, the minimum of three runs of
// three repetitions, the two run in turn: 256 ms for this writer, 267 ms
// for b5a446d's (0.96x).
#include "BancoBench.h"

#include "core/db/BancoDados.h"
#include "core/rules/Chaves.h"
#include "core/sessao/Identidade.h"
#include "delivery/ArquivoDeclaracao.h"
#include "delivery/LayoutArquivoDeclaracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>

using namespace kvo;

namespace {

const ChaveDeclaracao kChave{{11222333, 1, 81, 100200, 1}, {2024, 5}};
constexpr int kNotas = 99980;

struct Banco {
    QTemporaryDir pasta;
    QString saida;
    Banco() {
        saida = pasta.filePath("saida");
        QDir().mkpath(saida);
        Database& db = abrirBancoBench(pasta);
        Transaction t(db);
        const ChaveDeclaracao& c = kChave;
        inserirContribuinteDeclaracaoSG(db, c, 1000);
        db.execute("INSERT OR IGNORE INTO CNAE (cdAtividade, dsAtividade, STATIVO) VALUES (4120400, 'Obras', 'S')");
        db.execute("INSERT INTO AtividadeEconomicaContribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                   "nuINMBase, nuINMFilial, cdAtividade, flAtividadePrincipal) VALUES (?, ?, ?, ?, ?, 4120400, 'S')",
                   c.contribuinte.valores());
        const char* situacoes = "NCEN";
        for (int i = 0; i < kNotas; ++i) {
            const double v = 100 + (i % 997) * 1.37;
            db.execute("INSERT INTO NotaFiscalEmitida (aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                       "nuINMBase, nuINMFilial, dtEmissaoNFiscalEmit, cdSerieNFiscalEmit, nuNotaFiscalEmit, "
                       "cdTipoDocumento, stSituacaoNotaFiscal, vlServicoNFiscalEmit, pcAliquotaISS, vlISSNFiscalEmit, "
                       "cdAtividade, nuCNPJCPFBaseTomador, nuCNPJCPFFilialTomador, nuCNPJCPFDigitoTomador, "
                       "dsOutroMotivo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'A', ?, 1, ?, ?, 5, ?, 4120400, ?, 1, 55, ?)",
                       c.valores() + Params{QDate(2024, 5, 1 + i % 28), i + 1, QString(QChar(situacoes[i % 4])), v,
                                            v * 0.05, i % 3 ? QVariant(33444555) : QVariant(),
                                            i % 50 ? QVariant() : QVariant(QStringLiteral("Nota cancelada"))});
        }
        t.commit();
    }
};

Banco& banco() {
    static Banco b;
    return b;
}

double segundos(const std::function<void()>& f) {
    const auto inicio = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

QString escrever() {
    return EscreverArquivoDeclaracao(*GdbBancoDados, kChave, 7, banco().saida, QDate(2024, 6, 10), versaoPrograma());
}

// The floor: the invoices' rows read once in the table's order, exactly the
// columns the file writes, each as the type it is held in, then the file's
// bytes written in one sequential pass.
QByteArray consultaPiso() {
    QStringList colunas;
    for (const auto& s : layout_declaracao::kSecoes)
        if (qstrcmp(s.tabela, "NotaFiscalEmitida") == 0)
            for (const auto& c : s.campos) colunas << QString::fromLatin1(c.coluna);
    return (QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) +
            QStringLiteral(" FROM NotaFiscalEmitida WHERE aaRef = ? AND mmRef = ? AND nuINMBase = ? AND "
                           "nuINMFilial = ? ORDER BY rowid"))
        .toLatin1();
}

void varreduraEGravacao(const QByteArray& bytes, const QString& caminho) {
    static const QByteArray consulta = consultaPiso();
    // Typed reads, in the table's order: no generic value per column.
    benchmark::DoNotOptimize(varreduraTipada(*GdbBancoDados, consulta.constData(),
                                             {kChave.competencia.aaRef, kChave.competencia.mmRef,
                                              kChave.contribuinte.nuINMBase, kChave.contribuinte.nuINMFilial}));
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly)) return;
    for (qsizetype i = 0; i < bytes.size(); i += 64 * 1024) f.write(bytes.constData() + i, std::min<qsizetype>(64 * 1024, bytes.size() - i));
    f.close();
}

void BM_ArquivoDeclaracao99980Notas(benchmark::State& state) {
    banco();
    const QByteArray bytes = [] {
        QFile f(escrever());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const QString simples = banco().pasta.filePath("simples.txt");
    double arquivo = 0, piso = 0;
    int vezes = 0;
    for (auto _ : state) {
        arquivo += segundos([] { benchmark::DoNotOptimize(escrever()); });
        state.PauseTiming();
        piso += segundos([&] { varreduraEGravacao(bytes, simples); });
        state.ResumeTiming();
        ++vezes;
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["piso_ms"] = vezes ? piso / vezes * 1000 : 0;
    state.counters["xPiso"] = piso > 0 ? arquivo / piso : 0;
}

}  // namespace

BENCHMARK(BM_ArquivoDeclaracao99980Notas)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
