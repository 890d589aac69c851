// The totals engine on realistic volumes, beside the floor of the same rows
// (their amounts read typed and summed in C, BancoBench.h), so the ratio
// between them can be read.
#include "BancoBench.h"

#include "core/db/BancoDados.h"
#include "core/rules/Chaves.h"
#include "core/totals/TotaisDeclaracao.h"
#include "declaration/ResumoISS.h"
#include "documents/GravacaoNotaEmitida.h"
#include "documents/RegrasNotaEmitida.h"
#include "platform/GradeDesvinculada.h"
#include "platform/PagedRecordset.h"

#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>

using namespace kvo;

namespace {

ChaveDeclaracao chaveGeral() { return {{11222333, 1, 81, 100200, 1}, {2024, 5}}; }
ChaveDeclaracao chaveObras() { return {{44555666, 1, 10, 300400, 1}, {2024, 5}}; }

void contribuinte(Database& db, const ChaveDeclaracao& c, const char* tipo) {
    db.execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial, "
               "dsRazaoSocial, stTipoServicoPrestado) VALUES (?, ?, ?, ?, ?, 'Bench', ?)",
               c.contribuinte.valores() + Params{tipo});
    db.execute("INSERT INTO Declaracao (aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
               "nuINMFilial, stTipoServicoPrestado) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
               c.valores() + Params{tipo});
}

const QString kNota = QStringLiteral(
    "INSERT INTO NotaFiscalEmitida (aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
    "nuINMFilial, dtEmissaoNFiscalEmit, cdSerieNFiscalEmit, nuNotaFiscalEmit, cdTipoDocumento, stSituacaoNotaFiscal, "
    "vlServicoNFiscalEmit, pcAliquotaISS, vlISSNFiscalEmit, sqServico) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'A', ?, 1, ?, ?, 5, ?, ?)");

struct Banco {
    QTemporaryDir pasta;
    Banco() {
        Database& db = abrirBancoBench(pasta);
        Transaction t(db);
        const char* situacoes = "PRDICUSNL";
        const ChaveDeclaracao g = chaveGeral();
        contribuinte(db, g, "SG");
        for (int i = 0; i < 100000; ++i) {
            const double v = 100 + (i % 997) * 1.37;
            db.execute(kNota, g.valores() + Params{QDate(2024, 5, 1 + i % 28), i, QString(QChar(situacoes[i % 9])), v,
                                                   v * 0.05, QVariant()});
        }
        for (int i = 0; i < 20000; ++i)
            db.execute("INSERT INTO CupomEmitido (aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                       "nuINMBase, nuINMFilial, dtReducaoZ, nuContadorZ, nuMaquina, vlBaseCalculoISSCupom, "
                       "pcAliquotaISS, flEstimativaCupomFiscal, flServicoEducacao) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, 5, ?, 'N')",
                       g.valores() + Params{QDate(2024, 5, 1 + i % 28), i, 50.0 + i % 300, i % 7 ? "N" : "S"});
        for (int i = 0; i < 10000; ++i)
            db.execute("INSERT INTO NotaFiscalRecebida (aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, "
                       "nuCNPJCPFDigito, nuINMBase, nuINMFilial, dtEmissaoNFiscalRec, cdTipoDocumento, "
                       "vlServicoNFiscalRec, vlISSRetidoNFiscalRec, flISSRetidoNFiscalRec) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?)",
                       g.valores() + Params{QDate(2024, 5, 1 + i % 28), 80.0 + i % 50, 4.0, i % 3 ? "S" : "N"});

        // A construction firm: 50 declared services sharing 100,000 documents.
        const ChaveDeclaracao o = chaveObras();
        contribuinte(db, o, "CC");
        for (int s = 0; s < 50; ++s) {
            db.execute("INSERT INTO ServicoPrestado (stTipoServico, stTipoDeducaoMaterial, dsServico, dtInicio, "
                       "pcAliquotaISS, tsCriacao) VALUES (?, 'M', 'Obra', ?, 5, ?)",
                       {s % 10 ? "CS" : "CO", QDate(2024, 1, 1), QDateTime(QDate(2024, 1, 1), QTime(0, 0, s))});
            servicos.push_back(db.lastInsertId());
            db.execute("INSERT INTO DeclaracaoServicoPrestado (sqServico, aaRef, mmRef, nuCNPJCPFBase, "
                       "nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial, pcAliquotaISS, "
                       "vlSaldoDeducaoInicial) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 5, 0)",
                       Params{servicos.back()} + o.valores());
        }
        for (int i = 0; i < 60000; ++i) {
            const double v = 500 + (i % 313) * 2.11;
            db.execute(kNota, o.valores() + Params{QDate(2024, 5, 1 + i % 28), i, i % 4 ? "P" : "R", v, v * 0.05,
                                                   servicos[i % 50]});
        }
        for (int i = 0; i < 20000; ++i)
            db.execute("INSERT INTO NotaFiscalMaterial (sqServico, aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, "
                       "nuCNPJCPFDigito, nuINMBase, nuINMFilial, dtEmissaoNFiscalMaterial, nuNotaFiscalMaterial, "
                       "cdSerieNFiscalMaterial, vlMaterial, nuCNPJBaseFornecedor, nuCNPJFilialFornecedor, "
                       "nuCNPJDigitoFornecedor, stOperacao, vlMaterialAplicado) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'A', ?, 1, 1, 1, 'A', 0)",
                       Params{servicos[i % 50]} + o.valores() + Params{QDate(2024, 5, 2), i, 30.0 + i % 90});
        for (int i = 0; i < 20000; ++i)
            db.execute("INSERT INTO NotaServicoSubEmpreitado (sqServico, aaRef, mmRef, nuCNPJCPFBase, "
                       "nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial, dtEmissaoNFSubEmp, "
                       "nuNotaFiscalSubEmp, cdTipoDocumento, vlServicoSubEmp, flISSRetidoNFSubEmp, "
                       "vlISSRetidoSubEmp, nuCNPJCPFBaseSubEmp, nuCNPJCPFFilialSubEmp, nuCNPJCPFDigitoSubEmp, "
                       "flMunicipioPrestador, pcAliquotaISS, vlServicoAplicado) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, 1, 1, 1, 'ORV', 5, 0)",
                       Params{servicos[i % 50]} + o.valores() +
                           Params{QDate(2024, 5, 3), i, 40.0 + i % 70, i % 2 ? "S" : "N", i % 2 ? 2.0 : 0.0});
        t.commit();
    }
    std::vector<qint64> servicos;
};

Banco& banco() {
    static Banco b;
    return b;
}

// The floor: the declaration's invoice amounts read by the engine with its
// own plan, typed, summed in C (BancoBench.h).
double somaDiretaNotas(const ChaveDeclaracao& c) {
    const QByteArray sql =
        (QStringLiteral("SELECT vlServicoNFiscalEmit FROM NotaFiscalEmitida WHERE ") + ChaveDeclaracao::filtro()).toLatin1();
    return somaDireta(*GdbBancoDados, sql.constData(), c.valores());
}

// The floor of the same rows the totals read: one amount of every document
// of the declaration (invoices, coupons, received invoices, economic
// movement, subcontracts), each table read by the engine with its own plan.
double somaDiretaDocumentos(const ChaveDeclaracao& c) {
    double total = 0;
    for (const char* soma : {"SELECT vlServicoNFiscalEmit FROM NotaFiscalEmitida WHERE ",
                             "SELECT vlBaseCalculoISSCupom FROM CupomEmitido WHERE ",
                             "SELECT vlServicoNFiscalRec FROM NotaFiscalRecebida WHERE ",
                             "SELECT vlReceitaTributavel FROM MovimentoEconomico WHERE ",
                             "SELECT vlServicoSubEmp FROM NotaServicoSubEmpreitado WHERE "}) {
        const QByteArray sql = (QString::fromLatin1(soma) + ChaveDeclaracao::filtro()).toLatin1();
        total += somaDireta(*GdbBancoDados, sql.constData(), c.valores());
    }
    return total;
}

// The same rows with every column the totals read of them, typed
// (BancoBench.h): what reading them costs the engine, without any sum.
qint64 leituraColunasTotais(const ChaveDeclaracao& c) {
    qint64 total = 0;
    for (const char* leitura :
         {"SELECT stSituacaoNotaFiscal, vlServicoNFiscalEmit, vlISSNFiscalEmit FROM NotaFiscalEmitida WHERE ",
          "SELECT flEstimativaCupomFiscal, flServicoEducacao, vlBaseCalculoISSCupom, pcAliquotaISS FROM CupomEmitido WHERE ",
          "SELECT flISSRetidoNFiscalRec, vlServicoNFiscalRec, vlISSRetidoNFiscalRec FROM NotaFiscalRecebida WHERE ",
          "SELECT vlReceitaTributavel FROM MovimentoEconomico WHERE ",
          "SELECT vlServicoSubEmp FROM NotaServicoSubEmpreitado WHERE "}) {
        const QByteArray sql = (QString::fromLatin1(leitura) + ChaveDeclaracao::filtro()).toLatin1();
        total += varreduraTipada(*GdbBancoDados, sql.constData(), c.valores());
    }
    return total;
}

double segundosPorVez(const std::function<void()>& trabalho, int vezes) {
    const auto inicio = std::chrono::steady_clock::now();
    for (int i = 0; i < vezes; ++i) trabalho();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count() / vezes;
}

// The general declaration's totals, each round beside both floors taken in
// the same round (the machine's speed drifts between rounds): xSomaNotas is
// the ratio to the invoice amounts alone, xSomaDocumentos to one amount of
// the same rows, xLeitura to the same rows and columns read typed.
void BM_TotaisGeral(benchmark::State& state) {
    banco();
    const ChaveDeclaracao c = chaveGeral();
    std::vector<double> notas, documentos, leitura;
    for (auto _ : state) {
        const double totais = segundosPorVez([&] { AtualizarTotaisDeclaracao(c, QStringLiteral("SG")); }, 1);
        state.PauseTiming();
        notas.push_back(totais / segundosPorVez([&] { benchmark::DoNotOptimize(somaDiretaNotas(c)); }, 1));
        documentos.push_back(totais / segundosPorVez([&] { benchmark::DoNotOptimize(somaDiretaDocumentos(c)); }, 1));
        leitura.push_back(totais / segundosPorVez([&] { benchmark::DoNotOptimize(leituraColunasTotais(c)); }, 1));
        state.ResumeTiming();
    }
    auto mediana = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    state.counters["xSomaNotas"] = mediana(notas);
    state.counters["xSomaDocumentos"] = mediana(documentos);
    state.counters["xLeitura"] = mediana(leitura);
}

void BM_SomaSimplesGeral(benchmark::State& state) {
    banco();
    const ChaveDeclaracao c = chaveGeral();
    for (auto _ : state) benchmark::DoNotOptimize(somaDiretaNotas(c));
}

void BM_SomaDocumentosGeral(benchmark::State& state) {
    banco();
    const ChaveDeclaracao c = chaveGeral();
    for (auto _ : state) benchmark::DoNotOptimize(somaDiretaDocumentos(c));
}

void BM_TotaisObras(benchmark::State& state) {
    Banco& b = banco();
    const ChaveDeclaracao c = chaveObras();
    for (auto _ : state) {
        AtualizarTotaisDeclaracao(c, QStringLiteral("CC"));
        for (qint64 s : b.servicos) AtualizarTotaisServico({c, s}, QStringLiteral("CC"));
    }
}

void BM_TotaisUmServicoObras(benchmark::State& state) {
    Banco& b = banco();
    const ChaveDeclaracao c = chaveObras();
    for (auto _ : state) AtualizarTotaisServico({c, b.servicos[7]}, QStringLiteral("CC"));
}

void BM_SomaSimplesObras(benchmark::State& state) {
    banco();
    const ChaveDeclaracao c = chaveObras();
    for (auto _ : state) benchmark::DoNotOptimize(somaDiretaNotas(c));
}


// The construction declaration's recompute of every declared service beside
// one plain scan of all its documents (notes, materials, subcontracts); the
// counter xVarredura is the ratio of the two. The recompute runs in one
// transaction, as one operation; without one, each service's write is a
// commit of its own, and that form is measured too.
double varrerDocumentosObras() {
    const ChaveDeclaracao c = chaveObras();
    double total = 0;
    for (const char* soma : {"SELECT vlServicoNFiscalEmit FROM NotaFiscalEmitida WHERE ",
                             "SELECT vlMaterial FROM NotaFiscalMaterial WHERE ",
                             "SELECT vlServicoSubEmp FROM NotaServicoSubEmpreitado WHERE "}) {
        const QByteArray sql = (QString::fromLatin1(soma) + ChaveDeclaracao::filtro()).toLatin1();
        total += somaDireta(*GdbBancoDados, sql.constData(), c.valores());
    }
    return total;
}

void BM_VarreduraDocumentosObras(benchmark::State& state) {
    banco();
    for (auto _ : state) benchmark::DoNotOptimize(varrerDocumentosObras());
}

void todosServicosObras(benchmark::State& state, bool umaTransacao) {
    Banco& b = banco();
    const ChaveDeclaracao c = chaveObras();
    // Commits as durable as the program's own connection makes them (the
    // bench database was built without waiting for the disk).
    const QVariant sincronia = GdbBancoDados->scalar(QStringLiteral("PRAGMA synchronous"));
    GdbBancoDados->execute(QStringLiteral("PRAGMA synchronous = FULL"));
    const std::function<void()> servicos = [&] {
        for (qint64 s : b.servicos) AtualizarTotaisServico({c, s}, QStringLiteral("CC"));
    };
    const std::function<void()> todos = !umaTransacao ? servicos : [&] {
        Transaction t(*GdbBancoDados);
        servicos();
        t.commit();
    };
    const double varredura = segundosPorVez([] { benchmark::DoNotOptimize(varrerDocumentosObras()); }, 10);
    double gasto = 0;
    int vezes = 0;
    for (auto _ : state) {
        gasto += segundosPorVez(todos, 1);
        ++vezes;
    }
    state.counters["xVarredura"] = vezes ? gasto / vezes / varredura : 0;
    GdbBancoDados->execute(QStringLiteral("PRAGMA synchronous = %1").arg(sincronia.toInt()));
}

// The construction declaration's own totals alone (its row in Declaracao),
// beside the same plain scan.
// One piece of work on the construction declaration, timed each round, and
// its ratio to the plain scan in the counter xVarredura.
void contraVarreduraObras(benchmark::State& state, const std::function<void()>& trabalho) {
    banco();
    const double varredura = segundosPorVez([] { benchmark::DoNotOptimize(varrerDocumentosObras()); }, 10);
    double gasto = 0;
    int vezes = 0;
    for (auto _ : state) {
        gasto += segundosPorVez(trabalho, 1);
        ++vezes;
    }
    state.counters["xVarredura"] = vezes ? gasto / vezes / varredura : 0;
}

void BM_TotaisDeclaracaoObras(benchmark::State& state) {
    contraVarreduraObras(state, [] { AtualizarTotaisDeclaracao(chaveObras(), QStringLiteral("CC")); });
}

// The own-ISS summary's breakdown grid of the construction declaration, every
// row read, beside the same plain scan. The publicity breakdown reads the
// same kinds of documents by service; it is measured on the same documents
// (neither query looks at the declaration's type).
void detalheResumoObras(benchmark::State& state, const char* consulta) {
    contraVarreduraObras(state, [consulta] {
        Recordset rs = abrirDetalheResumo(kvo::banco(), QString::fromLatin1(consulta), chaveObras());
        benchmark::DoNotOptimize(rs.recordCount());
    });
}

void BM_DetalheResumoObras(benchmark::State& state) { detalheResumoObras(state, "ResumoISSProprioCC"); }
void BM_DetalheResumoPublicidade(benchmark::State& state) { detalheResumoObras(state, "ResumoISSProprioPP"); }

void BM_TodosServicosObras(benchmark::State& state) { todosServicosObras(state, true); }
void BM_TodosServicosObrasSemTransacao(benchmark::State& state) { todosServicosObras(state, false); }

}  // namespace

BENCHMARK(BM_TotaisGeral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SomaSimplesGeral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SomaDocumentosGeral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TotaisObras)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TotaisUmServicoObras)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SomaSimplesObras)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VarreduraDocumentosObras)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TotaisDeclaracaoObras)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetalheResumoObras)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetalheResumoPublicidade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TodosServicosObras)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TodosServicosObrasSemTransacao)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    GdbBancoDados.reset();
    return 0;
}

// ---- The issued-invoice grid of the 100,000-invoice declaration through the
// paged row source: opening it, and storing one row (the typed text parsed,
// the duplicate test as a lookup in the display-order index, the write, the
// totals, the row read again), beside the totals alone and the plain scan
// above (the counters xTotais and xVarredura are the ratios), and beside the
// in-memory Recordset the grid no longer uses.

namespace {

PagedQuery notasGrade() {
    PagedQuery q;
    q.table = QStringLiteral("NotaFiscalEmitida");
    q.idColumn = QStringLiteral("sqNotaFiscalEmit");
    q.filter = ChaveDeclaracao::filtro();
    q.params = chaveGeral().valores();
    q.order = {{QStringLiteral("dtEmissaoNFiscalEmit")}, {QStringLiteral("nuNotaFiscalEmit")}};
    return q;
}

// The grid as the editor holds it: row count and cells from the paged rows.
class DonoPaginado : public DonoGrade {
public:
    explicit DonoPaginado(PagedRecordset& rs) : m_rs(rs) {}
    int totalLinhas(const GradeDesvinculada&) override { return m_rs.recordCount(); }
    QVariant valorCelula(const GradeDesvinculada&, int linha, int coluna) override {
        static const char* const campos[] = {"sqNotaFiscalEmit", "stSituacaoNotaFiscal", "dtEmissaoNFiscalEmit",
                                             "cdSerieNFiscalEmit", "cdSubSerieNFiscalEmit", "nuNotaFiscalEmit",
                                             "cdTipoDocumento", "vlServicoNFiscalEmit", "pcAliquotaIss", "cdAtividade"};
        m_rs.setAbsolutePosition(linha);
        return coluna < 10 ? m_rs.value(QString::fromLatin1(campos[coluna])) : QVariant();
    }
    QVariant idLinha(const GradeDesvinculada&, int linha) override { return m_rs.id(linha); }
    int linhaDoId(const GradeDesvinculada&, const QVariant& id) override { return m_rs.position(id.toLongLong()); }

private:
    PagedRecordset& m_rs;
};

double varreduraGeral() {
    return segundosPorVez([] { benchmark::DoNotOptimize(somaDiretaNotas(chaveGeral())); }, 5);
}

void BM_GradeNotasAbrirPaginada(benchmark::State& state) {
    banco();
    const double varredura = varreduraGeral();
    double gasto = 0;
    int vezes = 0;
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        PagedRecordset rs(kvo::banco(), notasGrade());
        DonoPaginado dono(rs);
        GradeDesvinculada grade(dono);
        grade.definirColunas(QStringList(11, QString()));
        grade.permitirInclusao(true);
        grade.recarregar();
        for (int l = 0; l < 30; ++l) benchmark::DoNotOptimize(grade.texto(l, 7));  // the first screen
        gasto += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        ++vezes;
    }
    state.counters["xVarredura"] = vezes ? gasto / vezes / varredura : 0;
}

void BM_GradeNotasAbrirRecordset(benchmark::State& state) {
    banco();
    for (auto _ : state)
        benchmark::DoNotOptimize(kvo::banco()
                                     .query(QStringLiteral("SELECT * FROM NotaFiscalEmitida WHERE ") +
                                                ChaveDeclaracao::filtro() +
                                                QStringLiteral(" ORDER BY dtEmissaoNFiscalEmit, nuNotaFiscalEmit"),
                                            chaveGeral().valores())
                                     .recordCount());
}

void BM_GradeNotasGravarLinha(benchmark::State& state) {
    // One row of the grid changed and stored as the editor's writer does it:
    // the cells parsed, the rules (rate and série lookups included), the
    // duplicate test, the write and the totals in one transaction, the row
    // read again and placed, the grid reloaded, the totals line's sums.
    banco();
    Database& db = kvo::banco();
    const ChaveDeclaracao c = chaveGeral();
    PagedRecordset rs(db, notasGrade());
    DonoPaginado dono(rs);
    GradeDesvinculada grade(dono);
    grade.definirColunas(QStringList(11, QString()));
    grade.permitirInclusao(true);
    grade.recarregar();
    const int linha = rs.recordCount() / 2;
    const qint64 id = rs.id(linha);
    ContextoNotaEditor contexto;
    contexto.mmRef = 5;
    contexto.aaRef = contexto.aaRefDeclaracao = 2024;
    contexto.tipoDeclaracao = contexto.tipoServicoContribuinte = QStringLiteral("SG");
    contexto.consultas = ConsultasRegrasNota::doBanco();
    // The totals line is shown (and summed, with the totals) for a
    // uni-professional declaration only; state.range(0) measures that case,
    // its totals beside the row stored with them.
    const QString tipo = state.range(0) ? QStringLiteral("SU") : QStringLiteral("SG");
    const double totais = segundosPorVez([&] { AtualizarTotaisDeclaracao(c, tipo); }, 5);
    const double varredura = varreduraGeral();
    bool alterna = false;
    double gasto = 0;
    int vezes = 0;
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        alterna = !alterna;
        rs.setAbsolutePosition(linha);
        CelulasNotaEmitida celulas;
        celulas.situacao = QStringLiteral("P");
        GradeDesvinculada::converterValor(TipoValor::Data, rs.date(QStringLiteral("dtEmissaoNFiscalEmit")), celulas.emissao);
        celulas.serie = rs.value(QStringLiteral("cdSerieNFiscalEmit"));
        celulas.numero = rs.value(QStringLiteral("nuNotaFiscalEmit"));
        celulas.tipoDocumento = rs.value(QStringLiteral("cdTipoDocumento"));
        GradeDesvinculada::converterValor(TipoValor::Numero, alterna ? QStringLiteral("1.234,57")
                                                                     : QStringLiteral("1.234,58"), celulas.valor);
        celulas.aliquota = 5.0;
        celulas.atividade = 6201501;
        celulas.tomador = QStringLiteral("11.444.777/0001-61");
        if (RegrasNotaEmitidaEditor(celulas, contexto)) state.SkipWithError("rule");
        const auto nota = notaDasCelulas(celulas);
        if (!nota || existeNotaEmitidaDuplicada(db, c, *nota, id)) state.SkipWithError("duplicate");
        {
            Transaction t(db);
            alterarNotaEmitida(db, id, *nota);
            benchmark::DoNotOptimize(AtualizarTotaisDeclaracao(c, tipo));
            t.commit();
        }
        benchmark::DoNotOptimize(rs.refresh(id));
        grade.recarregar();
        benchmark::DoNotOptimize(grade.texto(linha, 7));
        gasto += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        ++vezes;
    }
    state.counters["xTotais"] = vezes ? gasto / vezes / totais : 0;
    state.counters["xVarredura"] = vezes ? gasto / vezes / varredura : 0;
}

}  // namespace

BENCHMARK(BM_GradeNotasAbrirPaginada)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GradeNotasAbrirRecordset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GradeNotasGravarLinha)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
