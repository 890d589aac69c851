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

#include <malloc.h>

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

// Peak resident set of the process, in MB, from the kernel's own count;
// writing 5 to clear_refs starts that count again from the present size.
double memoriaMB(const char* campo) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith(campo)) return linha.mid(qstrlen(campo)).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}
void zerarPico() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

struct Memoria {
    double inicio = 0;
    Memoria() {
        malloc_trim(0);  // what an earlier run freed goes back, so it does not hide this one's growth
        zerarPico();
        inicio = memoriaMB("VmRSS:");
    }
    void informar(benchmark::State& state) const {
        const double pico = memoriaMB("VmHWM:");
        state.counters["pico_MB"] = pico;
        state.counters["acrescimo_MB"] = pico - inicio;
    }
};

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
// row on every page, the page header drawn by the new-page event, the whole
// document written to PDF.
static void BM_RelatorioTabelaParaPdf(benchmark::State& state) {
    Database& db = *banco().db;
    QTemporaryDir pasta;
    int paginas = 0;
    Memoria memoria;
    for (auto _ : state) {
        DocumentoImpressao doc;
        doc.definirAoIniciarPagina([&doc] { cabecalhoRelatorio(doc); });
        doc.definirArquivoExportacao(pasta.filePath("relatorio.pdf"));
        doc.definirFormatoExportacao(FormatoExportacao::Pdf);
        doc.iniciarDocumento();
        doc.definirBordaTabela(BordaTabela::ColunasSuperiorInferior);
        doc.iniciarTabela();
        doc.adicionarTabela("<+1100|^+500|>+900|<+5000|^+700|>+1300",
                            "Emissão|Série|Número|Tomador|Situação|Valor (R$)");
        doc.celula(PropriedadeCelula::FonteNegrito, 0, DocumentoImpressao::kTodas, true);
        doc.adicionarLinhas(db, kConsulta, QVariantList{}, celulas);
        doc.finalizarTabela();
        doc.finalizarDocumento();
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
        doc.definirAoIniciarPagina([&doc] { cabecalhoRelatorio(doc); });
        doc.iniciarDocumento();
        doc.definirBordaTabela(BordaTabela::ColunasSuperiorInferior);
        doc.iniciarTabela();
        doc.adicionarTabela("<+1100|^+500|>+900|<+5000|^+700|>+1300",
                            "Emissão|Série|Número|Tomador|Situação|Valor (R$)");
        doc.celula(PropriedadeCelula::FonteNegrito, 0, DocumentoImpressao::kTodas, true);
        doc.adicionarLinhas(db, kConsulta, QVariantList{}, celulas);
        doc.finalizarTabela();
        doc.finalizarDocumento();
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
