// The work on one declaration (100,000 issued invoices, with coupons and
// services taken) in a database holding it alone and in one where it sits
// among 2,000,000 documents of other months and taxpayers. Each figure is
// read twice (argument 0: alone; 1: among the others), each as its best
// round, and the counter xSozinha of the second run is its ratio to the
// first. A declaration's work must not grow with the rest of the file: each
// figure must stay within 1.2 of the database alone, which the program
// checks at the end on rounds alternating between the two databases (the
// runs above are minutes apart, and a machine's load swings between them);
// it exits non-zero past the bound.
// The counter xSomaDireta is each figure's ratio to the floor in the same
// database: the amounts of the declaration's invoices, coupons and services
// taken read by the engine alone with its own plan, typed, summed in C,
// through the program's page cache.
//
// Opening the declaration in the editor is measured from a cold page cache
// (a fresh connection, as at the program's start): the editor's reads of the
// taxpayer and the declaration, the totals recomputed, the new-declaration
// option, the tests the editor runs on the documents' activities and rates,
// and the issued-invoice grid with its first screen.
#include "BancoBench.h"

#include "core/db/BancoDados.h"
#include "core/rules/AtividadesAliquotas.h"
#include "core/rules/Chaves.h"
#include "core/totals/TotaisDeclaracao.h"
#include "core/sessao/Identidade.h"
#include "declaration/AberturaDeclaracao.h"
#include "declaration/ResumoISS.h"
#include "delivery/ArquivoDeclaracao.h"
#include "delivery/Pendencias.h"
#include "platform/PagedRecordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace kvo;

namespace {

const QByteArray kChaveBanco = "00112233445566778899";
// The declaration measured, and a sibling month of the same taxpayer whose
// 99,980 invoices fill the declaration file as far as its counts allow.
const ChaveDeclaracao kDeclaracao{{11222333, 1, 81, 100200, 1}, {2024, 5}};
const ChaveDeclaracao kDeclaracaoArquivo{{11222333, 1, 81, 100200, 1}, {2024, 4}};
constexpr int kOutrosContribuintes = 20;
constexpr int kOutrosMeses = 10;
constexpr int kDocumentosPorOutra = 10000;  // 8,000 invoices, 1,500 coupons, 500 taken: 2,000,000 in all

// Rows made by the engine itself from a counter, all in one statement: a
// bulk insert at the engine's own speed.
QString contador(int n) {
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) ").arg(n);
}

void contribuinte(Database& db, qint64 cnpj, qint64 inm) {
    db.execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial, "
               "nuINMDigito, dsRazaoSocial, stTipoServicoPrestado, stTipoPessoa) VALUES (?, 1, 81, ?, 1, 7, 'Bench', 'SG', 'J')",
               {cnpj, inm});
    db.execute("INSERT INTO AtividadeEconomicaContribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
               "nuINMBase, nuINMFilial, cdAtividade, flAtividadePrincipal) VALUES (?, 1, 81, ?, 1, 4120400, 'S')",
               {cnpj, inm});
}

void declaracao(Database& db, const ChaveDeclaracao& c) {
    db.execute("INSERT INTO Declaracao (aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
               "nuINMFilial, stTipoServicoPrestado, flSemMovimento, FLOpcaoSimplesNacional, FLOpcaoNFS, flRetificadora) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, 'SG', 'N', 'N', 'N', 'N')",
               c.valores());
}

void notas(Database& db, const ChaveDeclaracao& c, int n, const char* situacoes) {
    db.execute(contador(n) +
                   QStringLiteral(
                       "INSERT INTO NotaFiscalEmitida (aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                       "nuINMBase, nuINMFilial, dtEmissaoNFiscalEmit, cdSerieNFiscalEmit, nuNotaFiscalEmit, "
                       "cdTipoDocumento, stSituacaoNotaFiscal, vlServicoNFiscalEmit, pcAliquotaISS, vlISSNFiscalEmit, "
                       "cdAtividade, nuCNPJCPFBaseTomador, nuCNPJCPFFilialTomador, nuCNPJCPFDigitoTomador) "
                       "SELECT ?, ?, ?, ?, ?, ?, ?, printf('%04d-%02d-%02d', ?, ?, 1 + i % 28), 'A', i + 1, 1, "
                       "substr(?, 1 + i % length(?), 1), 100 + (i % 997) * 1.37, 5, (100 + (i % 997) * 1.37) * 0.05, "
                       "4120400, 33444555 + i % 300, 1, 55 FROM n"),
               c.valores() + Params{c.competencia.aaRef, c.competencia.mmRef, situacoes, situacoes});
}

void cupons(Database& db, const ChaveDeclaracao& c, int n) {
    db.execute(contador(n) +
                   QStringLiteral(
                       "INSERT INTO CupomEmitido (aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                       "nuINMBase, nuINMFilial, dtReducaoZ, nuMaquina, nuContadorZ, nuInicial, nuFinal, "
                       "vlBaseCalculoISSCupom, pcAliquotaISS, flEstimativaCupomFiscal, flServicoEducacao) "
                       "SELECT ?, ?, ?, ?, ?, ?, ?, printf('%04d-%02d-%02d', ?, ?, 1 + i % 28), i % 10, i, i * 10, "
                       "i * 10 + 9, 50 + i % 300, 5, CASE WHEN i % 7 THEN 'N' ELSE 'S' END, 'N' FROM n"),
               c.valores() + Params{c.competencia.aaRef, c.competencia.mmRef});
}

void recebidas(Database& db, const ChaveDeclaracao& c, int n) {
    db.execute(contador(n) +
                   QStringLiteral(
                       "INSERT INTO NotaFiscalRecebida (aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                       "nuINMBase, nuINMFilial, dtEmissaoNFiscalRec, dtPagamentoNFiscalRec, nuNotaFiscalRec, "
                       "cdTipoDocumento, vlServicoNFiscalRec, vlISSRetidoNFiscalRec, flISSRetidoNFiscalRec, "
                       "FLPrestadorSimplesNacional, flMunicipioPrestador, pcAliquotaISS, nuCNPJCPFBasePrestador, "
                       "nuCNPJCPFFilialPrestador, nuCNPJCPFDigitoPrestador) "
                       "SELECT ?, ?, ?, ?, ?, ?, ?, printf('%04d-%02d-%02d', ?, ?, 1 + i % 28), "
                       "printf('%04d-%02d-%02d', ?, ?, 1 + i % 28), i + 1, 1, 80 + i % 50, 4, "
                       "CASE WHEN i % 3 THEN 'S' ELSE 'N' END, 'N', 'ORV', 5, 2000 + i % 300, 1, 10 FROM n"),
               c.valores() + Params{c.competencia.aaRef, c.competencia.mmRef, c.competencia.aaRef, c.competencia.mmRef});
}

// The other taxpayers' declarations, from `primeiro` on, `quantos` of them.
void outras(Database& db, int primeiro, int quantos) {
    for (int k = primeiro; k < primeiro + quantos; ++k) {
        const int contribuinteOutro = k / kOutrosMeses;
        const ChaveDeclaracao c{{50000000 + contribuinteOutro, 1, 81, 500000 + contribuinteOutro, 1},
                                {2023 + (k % kOutrosMeses) / 12, 1 + (k % kOutrosMeses) % 12}};
        if (k % kOutrosMeses == 0) contribuinte(db, c.contribuinte.nuCNPJCPFBase, c.contribuinte.nuINMBase);
        declaracao(db, c);
        notas(db, c, kDocumentosPorOutra * 8 / 10, "PRDICUSNL");
        cupons(db, c, kDocumentosPorOutra * 15 / 100);
        recebidas(db, c, kDocumentosPorOutra * 5 / 100);
    }
}

// One database file: the declarations measured and, when asked, the others
// around them (half inserted before and half after, as a file grows).
struct Banco {
    QTemporaryDir pasta;
    QString caminho;
    QString saida;
    explicit Banco(bool entreOutras) {
        caminho = pasta.filePath(QStringLiteral("bench.mdb"));
        saida = pasta.filePath(QStringLiteral("saida"));
        QDir().mkpath(saida);
        Database& db = abrirBancoBench(pasta);
        db.execute(QStringLiteral("PRAGMA cache_size = -262144"));  // building only
        Transaction t(db);
        db.execute("INSERT OR IGNORE INTO CNAE (cdAtividade, dsAtividade, STATIVO) VALUES (4120400, 'Obras', 'S')");
        const int metade = kOutrosContribuintes * kOutrosMeses / 2;
        if (entreOutras) outras(db, 0, metade);
        contribuinte(db, kDeclaracao.contribuinte.nuCNPJCPFBase, kDeclaracao.contribuinte.nuINMBase);
        declaracao(db, kDeclaracaoArquivo);
        notas(db, kDeclaracaoArquivo, 99980, "NCEN");
        declaracao(db, kDeclaracao);
        notas(db, kDeclaracao, 100000, "PRDICUSNL");
        cupons(db, kDeclaracao, 20000);
        recebidas(db, kDeclaracao, 10000);
        if (entreOutras) outras(db, metade, metade);
        t.commit();
        GdbBancoDados.reset();
    }
};

std::unique_ptr<Banco> g_bancos[2];

// Makes database `qual` the program's connection; `fria` opens it anew, with
// an empty page cache.
Banco& usar(int qual, bool fria = false) {
    if (!g_bancos[qual]) {
        GdbBancoDados.reset();
        g_bancos[qual] = std::make_unique<Banco>(qual == 1);
        fria = true;
    }
    static int aberto = -1;
    if (fria || aberto != qual || !GdbBancoDados) {
        GdbBancoDados.reset();
        GdbBancoDados = Database::open(g_bancos[qual]->caminho, kChaveBanco, Database::Mode::Existing);
        aberto = qual;
    }
    return *g_bancos[qual];
}

double segundos(const std::function<void()>& f) {
    const auto inicio = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

// The floor: the amounts of every document the totals read (the
// declaration's invoices, coupons and services taken).
double somaDiretaDocumentos() {
    double soma = 0;
    for (const char* tabela : {"NotaFiscalEmitida", "CupomEmitido", "NotaFiscalRecebida"}) {
        const char* coluna = qstrcmp(tabela, "NotaFiscalEmitida") == 0 ? "vlServicoNFiscalEmit"
                             : qstrcmp(tabela, "CupomEmitido") == 0   ? "vlBaseCalculoISSCupom"
                                                                        : "vlServicoNFiscalRec";
        const QByteArray sql = QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(QLatin1String(coluna), QLatin1String(tabela)).toLatin1() +
                               ChaveDeclaracao::filtro().toLatin1();
        soma += somaDireta(*GdbBancoDados, sql.constData(), kDeclaracao.valores());
    }
    return soma;
}

// The figures of the database alone, by benchmark, for the ratio of the
// second run; and the ratios over the bound, reported at the end.
std::map<std::string, double> g_sozinha;
std::map<std::string, double> g_razoes;  // from the alternating rounds at the end

// Times `trabalho` on database state.range(0); `fria` opens the connection
// anew (untimed) before each round.
void medir(benchmark::State& state, const char* nome, bool fria, const std::function<void()>& trabalho) {
    const int qual = static_cast<int>(state.range(0));
    usar(qual, true);
    trabalho();  // once untimed: its statements prepared, a warm run's pages read
    double piso = 0;
    for (int i = 0; i < 5; ++i) {
        const double vez = segundos([] { benchmark::DoNotOptimize(somaDiretaDocumentos()); });
        if (piso == 0 || vez < piso) piso = vez;
    }
    // The best round stands for the figure: on a shared machine a round is
    // only ever slowed by others, and the two databases are timed minutes
    // apart.
    double melhor = 0;
    for (auto _ : state) {
        if (fria) {
            state.PauseTiming();
            usar(qual, true);
            state.ResumeTiming();
        }
        const double gasto = segundos(trabalho);
        if (melhor == 0 || gasto < melhor) melhor = gasto;
    }
    state.counters["xSomaDireta"] = piso > 0 ? melhor / piso : 0;
    if (qual == 0) {
        g_sozinha[nome] = melhor;
    } else if (g_sozinha.count(nome) && g_sozinha[nome] > 0) {
        const double razao = melhor / g_sozinha[nome];
        state.counters["xSozinha"] = razao;
    }
}

void abrirNoEditor() {
    Database& db = *GdbBancoDados;
    EstadoEditor e;
    e.PmmRef = kDeclaracao.competencia.mmRef;
    e.PaaRef = kDeclaracao.competencia.aaRef;
    abrirRegistrosEditor(db, e, kDeclaracao.contribuinte);
    const QString tipo = e.rsDeclaracao.text(QStringLiteral("stTipoServicoPrestado")).trimmed();
    recalcularTotais(db, kDeclaracao, tipo, recalculoPadrao());
    preencherOpcaoNFS(db, e);
    benchmark::DoNotOptimize(ExisteAtividadeInativa(kDeclaracao));
    benchmark::DoNotOptimize(ExisteAliquotaInformada(kDeclaracao, tipo));
    PagedQuery q;
    q.table = QStringLiteral("NotaFiscalEmitida");
    q.idColumn = QStringLiteral("sqNotaFiscalEmit");
    q.filter = ChaveDeclaracao::filtro();
    q.params = kDeclaracao.valores();
    q.order = {{QStringLiteral("dtEmissaoNFiscalEmit")}, {QStringLiteral("nuNotaFiscalEmit")}};
    PagedRecordset rs(db, q);
    for (int l = 0; l < 30 && l < rs.recordCount(); ++l) {
        rs.setAbsolutePosition(l);
        benchmark::DoNotOptimize(rs.value(QStringLiteral("vlServicoNFiscalEmit")));
    }
}

void BM_AbrirDeclaracaoFria(benchmark::State& state) { medir(state, "abrir", true, abrirNoEditor); }

void BM_TotaisDeclaracao(benchmark::State& state) {
    medir(state, "totais", false, [] { AtualizarTotaisDeclaracao(kDeclaracao, QStringLiteral("SG")); });
}

void BM_ResumoISSProprio(benchmark::State& state) {
    medir(state, "resumo", false, [] {
        benchmark::DoNotOptimize(
            calcularResumoISSProprio(*GdbBancoDados, kDeclaracao, QStringLiteral("SG"), QStringLiteral("N")));
    });
}

void BM_VerificarPendencias(benchmark::State& state) {
    const ChavePendencia p{kDeclaracao.competencia.aaRef, kDeclaracao.competencia.mmRef,
                           kDeclaracao.contribuinte.nuINMBase, kDeclaracao.contribuinte.nuINMFilial,
                           kDeclaracao.contribuinte.nuCNPJCPFBase, kDeclaracao.contribuinte.nuCNPJCPFFilial};
    medir(state, "pendencias", false, [p] { benchmark::DoNotOptimize(VerificarPendencias(p).linhas.size()); });
}

void BM_ArquivoDeclaracao(benchmark::State& state) {
    const int qual = static_cast<int>(state.range(0));
    medir(state, "arquivo", false, [qual] {
        benchmark::DoNotOptimize(EscreverArquivoDeclaracao(*GdbBancoDados, kDeclaracaoArquivo, 7, g_bancos[qual]->saida,
                                                           QDate(2024, 6, 10), versaoPrograma()));
    });
}

void BM_SomaDireta(benchmark::State& state) {
    medir(state, "somaDireta", false, [] { benchmark::DoNotOptimize(somaDiretaDocumentos()); });
}

// The bound itself is checked on rounds that alternate between the two
// databases, each kept open with its page cache (a cold figure opens its
// connection anew each round), so a swing of the machine's load falls on
// both alike; each figure's best round of each database is compared.
void conferirAlternando() {
    usar(0);
    usar(1);
    std::shared_ptr<Database> conexoes[2];
    for (int qual = 0; qual < 2; ++qual)
        conexoes[qual] = Database::open(g_bancos[qual]->caminho, kChaveBanco, Database::Mode::Existing);
    const ChavePendencia p{kDeclaracao.competencia.aaRef, kDeclaracao.competencia.mmRef,
                           kDeclaracao.contribuinte.nuINMBase, kDeclaracao.contribuinte.nuINMFilial,
                           kDeclaracao.contribuinte.nuCNPJCPFBase, kDeclaracao.contribuinte.nuCNPJCPFFilial};
    struct Figura {
        const char* nome;
        bool fria;
        int rodadas;
        std::function<void(int)> trabalho;
    };
    const Figura figuras[] = {
        {"somaDireta", false, 10, [](int) { benchmark::DoNotOptimize(somaDiretaDocumentos()); }},
        {"abrir", true, 5, [](int) { abrirNoEditor(); }},
        {"totais", false, 10, [](int) { AtualizarTotaisDeclaracao(kDeclaracao, QStringLiteral("SG")); }},
        {"resumo", false, 10,
         [](int) {
             benchmark::DoNotOptimize(
                 calcularResumoISSProprio(*GdbBancoDados, kDeclaracao, QStringLiteral("SG"), QStringLiteral("N")));
         }},
        {"pendencias", false, 10, [p](int) { benchmark::DoNotOptimize(VerificarPendencias(p).linhas.size()); }},
        {"arquivo", false, 5,
         [](int qual) {
             benchmark::DoNotOptimize(EscreverArquivoDeclaracao(*GdbBancoDados, kDeclaracaoArquivo, 7,
                                                                g_bancos[qual]->saida, QDate(2024, 6, 10),
                                                                versaoPrograma()));
         }},
    };
    for (const Figura& f : figuras) {
        double melhor[2] = {0, 0};
        for (int qual = 0; qual < 2; ++qual) {  // once untimed: statements prepared, pages read
            GdbBancoDados = conexoes[qual];
            f.trabalho(qual);
        }
        for (int r = 0; r < f.rodadas; ++r)
            for (int qual = 0; qual < 2; ++qual) {
                GdbBancoDados = f.fria ? Database::open(g_bancos[qual]->caminho, kChaveBanco, Database::Mode::Existing)
                                       : conexoes[qual];
                const double vez = segundos([&] { f.trabalho(qual); });
                if (melhor[qual] == 0 || vez < melhor[qual]) melhor[qual] = vez;
            }
        g_razoes[f.nome] = melhor[0] > 0 ? melhor[1] / melhor[0] : 0;
        std::fprintf(stderr, "alternating rounds, %s: alone %.1f ms, among the others %.1f ms, %.2fx\n", f.nome,
                     melhor[0] * 1000, melhor[1] * 1000, g_razoes[f.nome]);
    }
    GdbBancoDados.reset();
}

}  // namespace

// Alone first, then among the others, for every figure: the databases are
// built once each, on first use.
BENCHMARK(BM_SomaDireta)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AbrirDeclaracaoFria)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TotaisDeclaracao)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResumoISSProprio)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerificarPendencias)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArquivoDeclaracao)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SomaDireta)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AbrirDeclaracaoFria)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TotaisDeclaracao)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResumoISSProprio)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerificarPendencias)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArquivoDeclaracao)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    conferirAlternando();
    bool dentro = true;
    for (const auto& [nome, razao] : g_razoes) {
        if (razao <= 1.2) continue;
        std::fprintf(stderr, "more than 1.2x the database alone: %s %.2f\n", nome.c_str(), razao);
        dentro = false;
    }
    GdbBancoDados.reset();
    for (auto& b : g_bancos) b.reset();
    return dentro ? 0 : 1;
}
