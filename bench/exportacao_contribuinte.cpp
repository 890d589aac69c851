// The taxpayer export of a history of 209,845 rows over 24 months: issued
// and received invoices, material and subcontract notes beside the months'
// declarations, services and registries. Past one file's 99,999 lines, it
// is written as a set of parts, each checked whole by the import's check,
// and every document judged for repeats as the import would judge it.
#include "BancoBench.h"

#include "transfer/ArquivoExportacaoContribuinte.h"
#include "transfer/HistoricoLongo.h"
#include "transfer/LayoutArquivoContribuinte.h"
#include "transfer/TabelasExportacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kvo;
using namespace kvo::test;

namespace {

namespace lc = layout_contribuinte;

const ChaveContribuinte kChave{11222333, 1, 81, 123456, 1};
constexpr qint64 kLinhasHistoria = 209845;
constexpr int kMeses = 24;

qint64 linhasDaHistoria(Database& db) {
    qint64 n = 0;
    for (const lc::Secao& s : lc::kSecoes)
        n += db.scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(s.tabela)).toLongLong();
    return n;
}

struct Banco {
    QTemporaryDir pasta;
    QString saida;
    qint64 linhas = 0;
    Banco() {
        saida = pasta.filePath("saida");
        QDir().mkpath(saida);
        Database& db = abrirBancoBench(pasta);
        Transaction t(db);
        preencherContribuinteCompleto(db, kChave);
        mesesAnteriores(db, kMeses);
        // Documents of every kind the repeat check judges, numbered apart,
        // spread over the months.
        const QMap<QString, QString> mes{{"aaRef", anoSql(kMeses)}, {"mmRef", mesSql(kMeses)}};
        QMap<QString, QString> recebida = mes;
        recebida.insert("nuNotaFiscalRec", QStringLiteral("1000 + i"));
        recebida.insert("dtEmissaoNFiscalRec", diaSql(kMeses, 12));
        copiar(db, "NotaFiscalRecebida", QStringLiteral("s.nuNotaFiscalRec = 77 AND s.aaRef = 2024"), 30000, recebida,
               QStringLiteral("sqNotaFiscalRec"));
        QMap<QString, QString> material = mes;
        material.insert("nuNotaFiscalMaterial", QStringLiteral("1000 + i"));
        material.insert("dtEmissaoNFiscalMaterial", diaSql(kMeses, 10));
        copiar(db, "NotaFiscalMaterial", QStringLiteral("s.nuNotaFiscalMaterial = 123"), 10000, material,
               QStringLiteral("sqNotaFiscalMaterial"));
        QMap<QString, QString> sub = mes;
        sub.insert("nuNotaFiscalSubEmp", QStringLiteral("1000 + i"));
        sub.insert("dtEmissaoNFSubEmp", diaSql(kMeses, 11));
        sub.insert("dtPagamentoNFSubEmp", diaSql(kMeses, 20));
        copiar(db, "NotaServicoSubEmpreitado", QStringLiteral("s.nuNotaFiscalSubEmp = 55"), 10000, sub,
               QStringLiteral("sqNotaFiscalSubEmp"));
        notasEmitidas(db, static_cast<int>(kLinhasHistoria - linhasDaHistoria(db)), 100000, kMeses);
        t.commit();
        linhas = linhasDaHistoria(db);
    }
};

Banco& banco() {
    static Banco b;
    return b;
}

void BM_ExportacaoContribuinte209845Linhas(benchmark::State& state) {
    Banco& b = banco();
    OpcoesExportacao opcoes;
    opcoes.dataExportacao = QDate(2024, 3, 15);
    int partes = 0;
    for (auto _ : state) {
        try {
            const auto arquivos = GravarArquivosExportacaoContribuinte(*GdbBancoDados, kChave, b.saida, opcoes);
            partes = arquivos ? static_cast<int>(arquivos->size()) : 0;
        } catch (const ErroExportacao& e) {
            state.SkipWithError(e.texto().toStdString().c_str());
            return;
        }
    }
    state.counters["linhas"] = static_cast<double>(b.linhas);
    state.counters["partes"] = partes;
}

}  // namespace

BENCHMARK(BM_ExportacaoContribuinte209845Linhas)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
