// Table bodies given as rows of cell texts, and fed from the database's
// streaming read while the pages are laid out.

#include "core/rules/Relatorio.h"
#include "platform/Database.h"
#include "platform/DocumentoImpressao.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kvo;

namespace {

// Cell texts holding ";" and "|", the characters that separate cells and rows
// in a table's format text.
const QList<QStringList> kLinhasComSeparadores = {
    {"1", "Silva; Souza Ltda", "1.234,50"},
    {"2", "Vidros | Espelhos", "10,00"},
    {"3", ";|;", "0,01"},
    {"4", "a;b|c;d", "99,90"},
};

void cabecalho(DocumentoImpressao& doc) {
    doc.definirMargemEsquerda(250);
    doc.definirMargemSuperior(310);
    doc.definirFonte({"Arial", 12, true});
    doc.definirAlinhamento(Alinhamento::CentroTopo);
    doc.paragrafo("Notas Fiscais Utilizadas");
    RedefinirRelatorio(doc);
    doc.paragrafo("");
}

void iniciarTabelaNotas(DocumentoImpressao& doc) {
    doc.definirBordaTabela(BordaTabela::ColunasSuperiorInferior);
    doc.iniciarTabela();
    doc.adicionarTabela("<+900|<+4000|>+1500", "Número|Tomador|Valor");
    // Settings given before the body: a shade on row 2, a name spanning rows 5 and 6.
    doc.celula(PropriedadeCelula::FonteNegrito, DocumentoImpressao::kTodas, 3, true);
    doc.celula(PropriedadeCelula::CorFundo, 2, DocumentoImpressao::kTodas, QColor(0xE0, 0xE0, 0xE0));
    doc.celula(PropriedadeCelula::ExpandirLinhas, 5, 2, 2);
}

QStringList linhaNota(int n) {
    return {QString::number(n), n % 7 ? QString("Tomador %1; filial|%2").arg(n).arg(n % 3) : QString(),
            QString("%1,00").arg(n * 10)};
}

QString textoDoPdf(const QString& caminho) {
    QProcess p;
    p.start("pdftotext", {"-layout", caminho, "-"});
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every item of every page, in drawing order, as text for comparison.
QStringList descricao(const DocumentoImpressao& doc) {
    QStringList d;
    for (int n = 1; n <= doc.numeroPaginas(); ++n) {
        for (const ItemImpressao& i : doc.pagina(n).itens) {
            const QRectF a = i.tipo == ItemImpressao::Tipo::Linha ? QRectF(i.linha().p1(), i.linha().p2()) : i.area;
            d << QString("%1|%2|%3,%4,%5,%6|%7|%8")
                     .arg(n)
                     .arg(int(i.tipo))
                     .arg(a.left(), 0, 'f', 2)
                     .arg(a.top(), 0, 'f', 2)
                     .arg(a.right(), 0, 'f', 2)
                     .arg(a.bottom(), 0, 'f', 2)
                     .arg(i.texto)
                     .arg(i.fonte().negrito);
        }
    }
    return d;
}

}  // namespace

TEST(CorpoTabela, CellHoldingSemicolonAndBarPrintsAsOneCell) {
    QTemporaryDir pasta;
    DocumentoImpressao doc;
    doc.definirArquivoExportacao(pasta.filePath("tabela.pdf"));
    doc.definirFormatoExportacao(FormatoExportacao::Pdf);
    RedefinirRelatorio(doc);
    doc.iniciarDocumento();
    doc.definirMargemEsquerda(250);
    doc.iniciarTabela();
    doc.adicionarTabela("<+900|<+4000|>+1500", "Número|Tomador|Valor", kLinhasComSeparadores);
    doc.finalizarTabela();
    doc.finalizarDocumento();
    ASSERT_TRUE(doc.erroExportacao().isEmpty()) << doc.erroExportacao().toStdString();

    const PaginaImpressao& p = doc.pagina(1);
    QStringList esperado = {"Número", "Tomador", "Valor"};
    for (const QStringList& l : kLinhasComSeparadores) esperado << l;
    EXPECT_EQ(p.textos(), esperado);
    const QString pdf = textoDoPdf(pasta.filePath("tabela.pdf"));
    double topoAnterior = p.procurarTexto("Tomador")->area.top();
    for (const QStringList& l : kLinhasComSeparadores) {
        const ItemImpressao* numero = p.procurarTexto(l.at(0));
        const ItemImpressao* nome = p.procurarTexto(l.at(1));
        ASSERT_NE(nome, nullptr) << l.at(1).toStdString();
        // One row per list, the whole text in the second column.
        EXPECT_EQ(nome->area.top(), numero->area.top());
        EXPECT_GT(nome->area.top(), topoAnterior);
        EXPECT_DOUBLE_EQ(nome->area.left(), 250 + 900 + 60);
        topoAnterior = nome->area.top();
        EXPECT_TRUE(pdf.contains(l.at(1))) << l.at(1).toStdString() << "\n" << pdf.toStdString();
    }
}

TEST(CorpoTabela, BodyFromTheStreamingReadIsLaidOutAsRowsArriveLikeTheSameRowsGivenAsLists) {
    QTemporaryDir pasta;
    auto db = Database::open(pasta.filePath("corpo.db"), "00112233445566778899", Database::Mode::Create);
    db->executeScript("CREATE TABLE Nota (nu INT NOT NULL PRIMARY KEY, nm VARCHAR(60), vl DOUBLE)");
    constexpr int kLinhas = 150;
    for (int n = 1; n <= kLinhas; ++n) {
        const QStringList l = linhaNota(n);
        db->execute("INSERT INTO Nota VALUES (?, ?, ?)", {n, l.at(1), n * 10});
    }

    // The same rows given as lists, all before the table is laid out.
    DocumentoImpressao lista;
    lista.definirAoIniciarPagina([&] { cabecalho(lista); });
    lista.iniciarDocumento();
    iniciarTabelaNotas(lista);
    for (int n = 1; n <= kLinhas; ++n) lista.adicionarLinha(linhaNota(n));
    lista.celula(PropriedadeCelula::FonteItalico, kLinhas + 1, 1, true);
    lista.adicionarLinha({"Total", "", "113.250,00"});
    lista.finalizarTabela();
    lista.paragrafo("Fim");
    lista.finalizarDocumento();

    DocumentoImpressao fluxo;
    fluxo.definirAoIniciarPagina([&] { cabecalho(fluxo); });
    fluxo.iniciarDocumento();
    iniciarTabelaNotas(fluxo);
    std::vector<int> paginasAoChegar;
    fluxo.adicionarLinhas(*db, "SELECT nu, nm, vl FROM Nota WHERE nu <= ? ORDER BY nu", {kLinhas},
                          [&](const RowView& r) {
                              paginasAoChegar.push_back(fluxo.numeroPaginas());
                              return QStringList{r.text("nu"), r.text("nm"), QString("%1,00").arg(r.integer("vl"))};
                          });
    // A setting given after the streamed rows applies to the row that follows.
    fluxo.celula(PropriedadeCelula::FonteItalico, fluxo.linhasTabela() + 1, 1, true);
    fluxo.adicionarLinha({"Total", "", "113.250,00"});
    fluxo.finalizarTabela();
    fluxo.paragrafo("Fim");
    fluxo.finalizarDocumento();

    ASSERT_GE(lista.numeroPaginas(), 3);
    EXPECT_EQ(fluxo.linhasTabela(), 0);  // the table is closed
    EXPECT_EQ(descricao(fluxo), descricao(lista));
    // Pages were begun while the rows were still arriving.
    ASSERT_EQ(paginasAoChegar.size(), size_t(kLinhas));
    EXPECT_EQ(paginasAoChegar.front(), 1);
    EXPECT_EQ(paginasAoChegar.back(), fluxo.numeroPaginas());

    // What the settings did: the shade on row 2, the span keeping rows 5 and 6
    // together, the italic total.
    const PaginaImpressao& p1 = fluxo.pagina(1);
    int sombreadas = 0;
    for (const ItemImpressao& i : p1.itens)
        if (i.tipo == ItemImpressao::Tipo::Retangulo && i.preenchimento() == QColor(0xE0, 0xE0, 0xE0)) ++sombreadas;
    EXPECT_EQ(sombreadas, 3);
    EXPECT_EQ(p1.procurarTexto("6")->area.top() - p1.procurarTexto("5")->area.top(),
              p1.procurarTexto("5")->area.top() - p1.procurarTexto("4")->area.top());
    EXPECT_EQ(p1.procurarTexto("Tomador 6; filial|0"), nullptr);  // covered by row 5's name
    const PaginaImpressao& ultima = fluxo.pagina(fluxo.numeroPaginas());
    ASSERT_NE(ultima.procurarTexto("Total"), nullptr);
    EXPECT_TRUE(ultima.procurarTexto("Total")->fonte().italico);
    EXPECT_FALSE(ultima.procurarTexto(QString::number(kLinhas))->fonte().italico);
    EXPECT_TRUE(ultima.procurarTexto("113.250,00")->fonte().negrito);
}
