// A report table of 100,000 documents fed from the streaming read, laid out
// to pages and written to PDF, beside a plain scan of the same rows writing
// the same texts straight to a PDF, so the ratio between them can be read.
// Each reports its peak memory (resident set) and what it added to it.
#include "platform/Database.h"
#include "platform/DocumentoImpressao.h"
#include "platform/FontesImpressao.h"
#include "platform/Money.h"

#include <QDate>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "MemoriaBench.h"

#include <memory>

using namespace kvo;

namespace {

constexpr int kDocumentos = 100000;

const QString kConsulta = QStringLiteral(
    "SELECT dtEmissao, cdSerie, nuNota, nmTomador, stSituacao, vlServico FROM Nota ORDER BY nuNota");

struct Banco {
    QTemporaryDir pasta;
    std::shared_ptr<Database> db;
    Banco() {
        db = Database::open(pasta.filePath("bench.db"), "00112233445566778899", Database::Mode::Create);
        db->executeScript(
            "CREATE TABLE Nota (nuNota INT NOT NULL PRIMARY KEY, dtEmissao VARCHAR(10), cdSerie VARCHAR(5), "
            "nmTomador VARCHAR(60), stSituacao VARCHAR(1), vlServico DOUBLE)");
        Transaction t(*db);
        const char* situacoes = "PRDICUSNL";
        for (int i = 1; i <= kDocumentos; ++i)
            db->execute("INSERT INTO Nota VALUES (?, ?, ?, ?, ?, ?)",
                        {i, QDate(2024, 5, 1 + i % 28).toString(Qt::ISODate), QStringLiteral("A"),
                         QStringLiteral("Tomador de Serviços %1; Filial|%2 Ltda").arg(i % 4999).arg(i % 7),
                         QString(QChar(situacoes[i % 9])), 100 + (i % 997) * 1.37});
        t.commit();
    }
};

Banco& banco() {
    static Banco b;
    return b;
}

QStringList celulas(const RowView& r) {
    return {r.date("dtEmissao").toString(QStringLiteral("dd/MM/yyyy")), r.text("cdSerie"), r.text("nuNota"),
            r.text("nmTomador"), r.text("stSituacao"), formatarValor(r.number("vlServico"))};
}

void cabecalhoRelatorio(DocumentoImpressao& doc) {
    doc.definirMargemEsquerda(250);
    doc.definirMargemSuperior(310);
    doc.definirFonte({"Arial", 12, true});
    doc.paragrafo("");
    doc.paragrafo("KVO - QUARVELO");
    doc.paragrafo("");
    doc.definirAlinhamento(Alinhamento::CentroTopo);
    doc.paragrafo("Notas Fiscais Utilizadas");
    doc.definirFonte({"Arial", 8});
    doc.definirAlinhamento(Alinhamento::EsquerdaTopo);
    doc.paragrafo("");
}

}  // namespace

// The report: rows from the streaming read into a ruled table with its caption
// row on every page, the page header drawn by the new-page event; the whole
// document written to the file set on `doc`, when one is.
static void comporRelatorio(DocumentoImpressao& doc, Database& db) {
    doc.definirAoIniciarPagina([&doc] { cabecalhoRelatorio(doc); });
    doc.iniciarDocumento();
    doc.definirBordaTabela(BordaTabela::ColunasSuperiorInferior);
    doc.iniciarTabela();
    doc.adicionarTabela("<+1100|^+500|>+900|<+5000|^+700|>+1300", "Emissão|Série|Número|Tomador|Situação|Valor (R$)");
    doc.celula(PropriedadeCelula::FonteNegrito, 0, DocumentoImpressao::kTodas, true);
    doc.adicionarLinhas(db, kConsulta, QVariantList{}, celulas);
    doc.finalizarTabela();
    doc.finalizarDocumento();
}

static void BM_RelatorioTabelaParaPdf(benchmark::State& state) {
    Database& db = *banco().db;
    QTemporaryDir pasta;
    int paginas = 0;
    Memoria memoria;
    for (auto _ : state) {
        DocumentoImpressao doc;
        doc.definirArquivoExportacao(pasta.filePath("relatorio.pdf"));
        doc.definirFormatoExportacao(FormatoExportacao::Pdf);
        comporRelatorio(doc, db);
        if (!doc.erroExportacao().isEmpty()) state.SkipWithError(doc.erroExportacao().toStdString().c_str());
        paginas = doc.numeroPaginas();
    }
    memoria.informar(state);
    state.counters["paginas"] = paginas;
    state.counters["linhas"] = kDocumentos;
}
BENCHMARK(BM_RelatorioTabelaParaPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same report composed only, as the preview receives it (no file).
static void BM_RelatorioTabelaComposta(benchmark::State& state) {
    Database& db = *banco().db;
    int paginas = 0;
    Memoria memoria;
    for (auto _ : state) {
        DocumentoImpressao doc;
        comporRelatorio(doc, db);
        paginas = doc.numeroPaginas();
    }
    memoria.informar(state);
    state.counters["paginas"] = paginas;
}
BENCHMARK(BM_RelatorioTabelaComposta)->Unit(benchmark::kMillisecond)->Iterations(2);

// The floor: the same rows scanned and their texts written straight to a PDF,
// one line of fixed height per row, at the same column places, no layout.
static void BM_VarreduraEPdfSimples(benchmark::State& state) {
    Database& db = *banco().db;
    QTemporaryDir pasta;
    const double xs[] = {250, 1350, 1850, 2750, 7750, 8450};
    const FonteImpressao fonte{"Arial", 8};
    const double altura = fontes::alturaLinha(fonte) + 60;
    int paginas = 0;
    Memoria memoria;
    for (auto _ : state) {
        QPdfWriter pdf(pasta.filePath("simples.pdf"));
        pdf.setResolution(1200);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter pintor(&pdf);
        pintor.scale(pdf.logicalDpiX() / 1440.0, pdf.logicalDpiY() / 1440.0);
        pintor.setFont(fontes::fonteQt(fonte));
        double y = 1440;
        paginas = 1;
        db.forEachRow(kConsulta, [&](const RowView& r) {
            if (y + altura > 16838 - 1440) {
                pdf.newPage();
                y = 1440;
                ++paginas;
            }
            const QStringList t = celulas(r);
            for (int c = 0; c < t.size(); ++c) pintor.drawText(QPointF(xs[c] + 60, y + 30 + 150), t.at(c));
            y += altura;
        });
        pintor.end();
    }
    memoria.informar(state);
    state.counters["paginas"] = paginas;
    state.counters["linhas"] = kDocumentos;
}
BENCHMARK(BM_VarreduraEPdfSimples)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    banco();  // the rows are written once, before either is timed
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
