// The fiscal-document import of a 100,000-line file of issued invoices,
// beside a plain bulk INSERT of the same rows in one transaction, so the
// cost of the checks, the duplicate test and the totals can be read as a ratio.
#include "BancoBench.h"

#include "core/db/BancoDados.h"
#include "core/rules/Chaves.h"
#include "import/ArquivoDocumentosFiscais.h"
#include "platform/Services.h"
#include "platform/Win1252.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kvo;

namespace {

constexpr int kLinhas = 100000;
constexpr int kPorTabela = 25000;  // the count of a table header has 5 digits

class MensagensMudas : public MessageService {
public:
    Resposta mostrar(const Mensagem&) override { return Resposta::Ok; }
};

QString campo(const QString& t, int largura) { return t.leftJustified(largura, QLatin1Char(' '), true); }
QString zeros(qint64 v, int largura) { return QStringLiteral("%1").arg(v, largura, 10, QLatin1Char('0')); }

struct Banco {
    QTemporaryDir pasta;
    MensagensMudas mensagens;
    EstadoImportacao estado;
    QString caminho;
    Banco() {
        Servicos::definirMensagens(&mensagens);
        Database& db = abrirBancoBench(pasta);
        estado.declaracao = {{12345678, 1, 99, 123456, 1}, {2024, 5}};
        estado.nuINMDigito = 47;
        estado.stTipoServicoPrestado = QStringLiteral("SG");
        const Params chave = estado.declaracao.contribuinte.valores();
        db.execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                   "nuINMFilial, nuINMDigito, dsRazaoSocial) VALUES (?, ?, ?, ?, ?, 47, 'Bench')",
                   chave);
        db.execute("INSERT INTO AtividadeEconomicaContribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                   "nuINMBase, nuINMFilial, cdAtividade) VALUES (?, ?, ?, ?, ?, 6201501)",
                   chave);
        db.execute("INSERT INTO Declaracao (aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                   "nuINMBase, nuINMFilial, stTipoServicoPrestado, flOpcaoSimplesNacional) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, 'SG', 'N')",
                   estado.declaracao.valores());

        QStringList linhas{QStringLiteral("IN0520241234567800019912345600147SG")};
        for (int i = 0; i < kLinhas; ++i) {
            if (i % kPorTabela == 0) linhas << QStringLiteral("H01") + zeros(kPorTabela, 5);
            const qint64 valor = 10000 + (i % 997) * 137;
            QString l = QStringLiteral("L01") + zeros(1 + i % 28, 2) + QStringLiteral("/05/2024") + campo("A1", 5) +
                        campo("", 5) + zeros(i + 1, 10) + QStringLiteral("01P") + zeros(valor, 15) +
                        QStringLiteral("0500") + zeros(valor / 20, 15) + QStringLiteral("6201501") +
                        QStringLiteral("011222333000181");
            linhas << campo(l, 295);
        }
        linhas << QStringLiteral("F");
        caminho = QDir(pasta.path()).filePath(QStringLiteral("12345600147_052024_SG.DFI"));
        win1252::gravarLinhas(caminho, linhas);
    }
    void limpar() { GdbBancoDados->execute("DELETE FROM NotaFiscalEmitida"); }
};

Banco& banco() {
    static Banco b;
    return b;
}

void BM_ImportarArquivo100000Linhas(benchmark::State& state) {
    Banco& b = banco();
    for (auto _ : state) {
        ImportacaoDocumentosFiscais imp(*GdbBancoDados, b.estado);
        if (!imp.ImportarArquivo(b.caminho)) state.SkipWithError("import refused the file");
        state.PauseTiming();
        b.limpar();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLinhas);
}

// The same rows: the same statement with every column bound, one INSERT per
// row in one transaction, no checks.
void BM_InsertSimplesMesmasLinhas(benchmark::State& state) {
    Banco& b = banco();
    const Params chave = b.estado.declaracao.valores();
    const QString sql = QStringLiteral(
        "INSERT INTO NotaFiscalEmitida (nuINMBase, nuINMFilial, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
        "aaRef, mmRef, dtEmissaoNFiscalEmit, cdSerieNFiscalEmit, cdSubSerieNFiscalEmit, nuNotaFiscalEmit, "
        "cdTipoDocumento, stSituacaoNotaFiscal, vlServicoNFiscalEmit, pcAliquotaISS, vlISSNFiscalEmit, cdAtividade, "
        "nuCNPJCPFBaseTomador, nuCNPJCPFFilialTomador, nuCNPJCPFDigitoTomador, sqMotivo, dtEmissaoNFSubstituta, "
        "cdSerieNFSubstituta, cdSubSerieNFSubstituta, nuNotaFiscalSubstituta, cdTipoDocumentoNotaSubstituta, "
        "nuOcorrenciaRoubo, dtPublicacao, dsOutroMotivo, nuMaquina, nuContadorZ, nuCupomFiscal, sqServico) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL)");
    const ChaveDeclaracao& c = b.estado.declaracao;
    for (auto _ : state) {
        {
            Transaction t(*GdbBancoDados);
            for (int i = 0; i < kLinhas; ++i) {
                const qint64 valor = 10000 + (i % 997) * 137;
                GdbBancoDados->execute(
                    sql, {c.contribuinte.nuINMBase, c.contribuinte.nuINMFilial, c.contribuinte.nuCNPJCPFBase,
                          c.contribuinte.nuCNPJCPFFilial, c.contribuinte.nuCNPJCPFDigito, c.competencia.aaRef,
                          c.competencia.mmRef, QDate(2024, 5, 1 + i % 28), QStringLiteral("A1"), QVariant(),
                          double(i + 1), 1, QStringLiteral("P"), valor / 100.0, 5.0, valor * 5 / 10000.0, 6201501,
                          11222333, 1, 81, QVariant(), QVariant(), QVariant(), QVariant(), 0.0, QVariant(), QVariant(),
                          QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
            }
            t.commit();
        }
        state.PauseTiming();
        b.limpar();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLinhas);
}

}  // namespace

BENCHMARK(BM_ImportarArquivo100000Linhas)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertSimplesMesmasLinhas)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
