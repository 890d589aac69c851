// The withholding receipts composed on the report's document: the
// authentication code, the two copies of the single receipt, the deduction
// tables, the grouped receipt with its annex and page numbers, the summary
// blocks, and each receipt written to PDF and read back.

#include "core/rules/Documentos.h"
#include "core/rules/Relatorio.h"
#include "platform/RenderizadorImpressao.h"
#include "platform/Services.h"
#include "reports/ComposicaoRelatorio.h"
#include "reports/DocumentosRecibo.h"
#include "reports/ReciboRetencao.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kvo;
using kvo::test::DocumentosRecibo;

namespace {

const QString kVia1 = QStringLiteral("1ª VIA, ao Contribuinte Substituído");
const QString kVia2 = QStringLiteral("2ª VIA, ao Contribuinte Substituto");
const QString kTitulo = QStringLiteral("RECIBO DE RETENÇÃO NA FONTE - ISS");
const QString kAnexo = QStringLiteral("ANEXO AO RECIBO DE RETENÇÃO NA FONTE - ISS");

// Written out by hand from the receipt's layout; the digests were computed
// outside the program (the text in Windows-1252 through md5sum).
const QString kTextoSimples = QStringLiteral(
    "CONSTRUTORA AÇAÍ LTDA" "123456" "001" "07" "11222333" "0001" "81"
    "JOSÉ DA SILVA" "000000" "000" "00" "123456789" "09"
    "1.234,50" "5,0" "61,73" "07/03/2010" "1" "A" "7");
const QString kCodigoSimples = QStringLiteral("30D3E5E4C8A9745E70E9EEDB06940C91");
const QString kTextoAgrupado = QStringLiteral(
    "CONSTRUTORA AÇAÍ LTDA" "123456" "001" "07" "11222333" "0001" "81"
    "SERVIÇOS LTDA" "654321" "002" "33" "11444777" "0001" "61"
    "1.500,00" ",00" ",00" "250,50");
const QString kCodigoAgrupado = QStringLiteral("ED11E87E0EF0B0813C268C2265B3B781");
// The parties of the single receipt, before its tail.
const QString kPartesSimples = kTextoSimples.left(kTextoSimples.indexOf(QStringLiteral("1.234,50")));

class ReciboRetencaoTest : public kvo::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Servicos::definirRelogio(&relogio);
        docs = std::make_unique<DocumentosRecibo>(DocumentosRecibo{db()});
        docs->criar();
    }
    void TearDown() override {
        Servicos::definirRelogio(nullptr);
        DbTest::TearDown();
    }
    // The pages as pdftotext reads them back from the PDF of the document.
    QStringList paginasPdf(const DocumentoImpressao& d) {
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath("recibo.pdf");
        QString erro;
        EXPECT_TRUE(exportarPdf(d, pdf, &erro)) << erro.toStdString();
        // KVO_GUARDAR_RECIBO=<folder> keeps a copy of each receipt to look at.
        if (const QString destino = qEnvironmentVariable("KVO_GUARDAR_RECIBO"); !destino.isEmpty()) {
            const QString nome = QDir(destino).filePath(
                QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".pdf");
            QFile::remove(nome);
            QFile::copy(pdf, nome);
        }
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        EXPECT_TRUE(p.waitForStarted(10000) && p.waitForFinished(60000)) << "pdftotext must be installed";
        QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(QChar('\f'));
        if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty()) paginas.removeLast();
        return paginas;
    }
    std::unique_ptr<DocumentosRecibo> docs;
    FixedClock relogio{QDateTime(QDate(2010, 4, 15), QTime(10, 0))};
};

// The page number the report window wrote last on the page.
QString numeroPagina(const PaginaImpressao& p) {
    for (auto it = p.itens.rbegin(); it != p.itens.rend(); ++it)
        if (it->tipo == ItemImpressao::Tipo::Texto) return it->texto;
    return {};
}

// Whether the page shows the text, as one item or wrapped over several
// lines of a cell.
bool mostra(const QStringList& textos, const QString& texto) {
    return textos.contains(texto) || (texto.contains(' ') && textos.join(' ').contains(texto));
}

// The texts between two paragraphs of a page.
QStringList entre(const QStringList& textos, const QString& de, const QString& ate) {
    const qsizetype i = textos.indexOf(de);
    const qsizetype j = textos.indexOf(ate, i + 1);
    if (i < 0 || j < 0) return {QStringLiteral("<missing>")};
    return textos.mid(i + 1, j - i - 1);
}

}  // namespace

TEST_F(ReciboRetencaoTest, AuthenticationCodeIsTheDigestOfTheComposedTextAndBothReceiptsPrintIt) {
    docs->notaRecebida();
    docs->subEmpreitada();
    // Neither changes the grouped totals: not withheld, or another provider.
    docs->subEmpreitada({{"flISSRetidoNFSubEmp", "N"}, {"vlServicoSubEmp", 999.0}});
    docs->subEmpreitada({{"nuCNPJCPFBaseSubEmp", 22333444}, {"vlServicoSubEmp", 777.0}, {"vlISSRetidoSubEmp", 7.0}});
    // The taxpayer is found by the registry number of the document row.
    const Recordset contribuinte = ContribuinteDosDocumentos(db(), docs->notasRecebidas());
    ASSERT_EQ(contribuinte.recordCount(), 1);

    Recordset recebidas = docs->notasRecebidas();
    EXPECT_EQ(MontarTextoAutenticacao(contribuinte, recebidas, DocumentosRecibo::jose()), kTextoSimples);
    EXPECT_EQ(CalcularMD5(kTextoSimples), kCodigoSimples);
    ComposicaoRelatorio simples;
    ComporReciboRetencaoISSFonte(simples, db(), contribuinte, recebidas, 0, DocumentosRecibo::jose());
    EXPECT_EQ(simples.FdsAutenticacao, kCodigoSimples);

    Recordset subEmpreitadas = docs->subEmpreitadasRetidas();
    const ParametrosReciboRetencao p = DocumentosRecibo::servicosLtda();
    const TotaisReciboAgrupado totais = SomarReciboAgrupado(db(), contribuinte, subEmpreitadas, p.PstrNmTabela);
    EXPECT_DOUBLE_EQ(totais.vlTotalNota, 1500);
    EXPECT_DOUBLE_EQ(totais.vlTotalISSRet, 0);
    EXPECT_EQ(MontarTextoAutenticacao(contribuinte, subEmpreitadas, p, &totais), kTextoAgrupado);
    EXPECT_EQ(CalcularMD5(kTextoAgrupado), kCodigoAgrupado);
    ComposicaoRelatorio agrupado;
    ComporReciboRetencaoAgrupadoISSFonte(agrupado, db(), contribuinte, subEmpreitadas, p);
    EXPECT_EQ(agrupado.FdsAutenticacao, kCodigoAgrupado);
}

TEST_F(ReciboRetencaoTest, TailsOfTheSingleReceiptByTypeWithTheirPicturesAndAbsentValues) {
    struct Caso {
        const char* nome;
        QVariantMap nota;
        QString tipo;
        double material, subEmpreitada, producao;
        QString esperado;
    };
    const QVariant nulo;
    const Caso casos[] = {
        {"S: absent value, ISS, série and number write nothing; rate 0 in ###.0",
         {{"vlServicoNFiscalRec", nulo}, {"vlIssRetidoNFiscalRec", nulo}, {"pcAliquotaISS", 0.0},
          {"cdSerieNFiscalRec", nulo}, {"nuNotaFiscalRec", nulo}},
         "S", 0, 0, 0, kPartesSimples + ",0" "07/03/2010" "1"},
        {"C: absent value is ,00; zero deductions 0,00; 3,15 rounds half away to 3,2",
         {{"vlServicoNFiscalRec", nulo}, {"pcAliquotaISS", 3.15}, {"vlIssRetidoNFiscalRec", 0.0}},
         "C", 0, 0, 99, kPartesSimples + ",00" "0,00" "0,00" "3,2" "0,00" "07/03/2010" "1A7"},
        {"P: absent rate is 0,0; the construction amounts are left out",
         {{"pcAliquotaISS", nulo}}, "P", 5, 6, 1234.5,
         kPartesSimples + "1.234,50" "1.234,50" "0,0" "61,73" "07/03/2010" "1A7"},
        {"a provider with branch 12 writes root, 0012 and the check digits",
         {{"nuCNPJCPFBasePrestador", 11444777}, {"nuCNPJCPFFilialPrestador", 12}, {"nuCNPJCPFDigitoPrestador", 5}},
         "S", 0, 0, 0,
         kPartesSimples.left(kPartesSimples.size() - 11) + "11444777" "0012" "05" "1.234,50" "5,0" "61,73"
         "07/03/2010" "1A7"},
        // A number an earlier version stored as its grouped text goes in by
        // its plain digits, as the same number stored by its value does.
        {"a number stored as the text 2.000.000 writes 2000000",
         {{"nuNotaFiscalRec", QStringLiteral("2.000.000")}}, "S", 0, 0, 0,
         kPartesSimples + "1.234,50" "5,0" "61,73" "07/03/2010" "1A2000000"},
        {"the number 2000000 stored by its value writes the same", {{"nuNotaFiscalRec", 2000000.0}}, "S", 0, 0, 0,
         kPartesSimples + "1.234,50" "5,0" "61,73" "07/03/2010" "1A2000000"},
    };
    const Recordset contribuinte = docs->contribuinte();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db().execute("DELETE FROM NotaFiscalRecebida");
        docs->notaRecebida(c.nota);
        const Recordset notas = docs->notasRecebidas();
        ParametrosReciboRetencao p = DocumentosRecibo::jose(c.tipo);
        p.PdblMaterial = c.material;
        p.PdblSubEmpreitada = c.subEmpreitada;
        p.PdblProducao = c.producao;
        EXPECT_EQ(MontarTextoAutenticacao(contribuinte, notas, p), c.esperado);
    }
}

TEST_F(ReciboRetencaoTest, ACaseChangeLeavesTheCodeAnAccentChangesIt) {
    docs->notaRecebida();
    const Recordset notas = docs->notasRecebidas();
    const auto codigo = [&](const QString& prestador) {
        ParametrosReciboRetencao p = DocumentosRecibo::jose();
        p.PstrNmRazaoSocialPrestador = prestador;
        return CalcularMD5(MontarTextoAutenticacao(docs->contribuinte(), notas, p));
    };
    EXPECT_EQ(codigo("josé DA silva"), kCodigoSimples);
    EXPECT_NE(codigo("Jose da Silva"), kCodigoSimples);
    db().execute("UPDATE Contribuinte SET dsRazaoSocial = 'CONSTRUTORA aÇAÍ ltda'");
    EXPECT_EQ(codigo("José da Silva"), kCodigoSimples);
    db().execute("UPDATE Contribuinte SET dsRazaoSocial = 'Construtora Acai Ltda'");
    EXPECT_NE(codigo("José da Silva"), kCodigoSimples);
}

TEST_F(ReciboRetencaoTest, SingleReceiptHasTwoCopiesThatDifferOnlyInTheCopyText) {
    docs->notaRecebida({{"nuNotaFiscalRec", 3}});
    docs->notaRecebida();  // the receipt's document, the second row
    Recordset notas = docs->notasRecebidas();
    ComposicaoRelatorio r;
    r.FnmRelatorio = kRelReciboRetencaoAgrupado;  // left by an earlier receipt
    ComporReciboRetencaoISSFonte(r, db(), docs->contribuinte(), notas, 1, DocumentosRecibo::jose());
    EXPECT_EQ(notas.absolutePosition(), 1);
    EXPECT_TRUE(r.FnmRelatorio.isEmpty());
    const DocumentoImpressao& d = r.vpRelatorio();
    ASSERT_EQ(d.numeroPaginas(), 2);
    EXPECT_FALSE(d.documentoAberto());

    const QStringList t1 = d.pagina(1).textos();
    QStringList t2 = d.pagina(2).textos();
    EXPECT_EQ(t1.count(kVia1), 1);
    EXPECT_EQ(t2.count(kVia2), 1);
    t2.replaceInStrings(kVia2, kVia1);
    EXPECT_EQ(t1, t2);

    const QString cpf = FormatarDocumento(QVariant("12345678909"), "CPF");
    for (const char* esperado :
         {"Prefeitura do Orvalina ", "Tesourana ", "Data da Emissão: 15/04/2010", "Contribuinte Substituto",
          "Nome: Construtora Açaí Ltda", "Complemento: ", "Contribuinte Substituído", "Nome: José da Silva",
          "Inscrição Municipal:", "DA RETENÇÃO EM GERAL", "Dados do Documento", "07/03/2010",
          "Nota Fiscal de Prestação de Serviços", "A", "7", "1.234,50", "5,00", "61,73", "Valor do ISS Retido (R$)",
          "ASSINATURA", "NOME POR EXTENSO", "CPF"})
        EXPECT_TRUE(mostra(t1, QString::fromUtf8(esperado))) << esperado;
    EXPECT_TRUE(t1.contains(kTitulo));
    EXPECT_TRUE(t1.contains("CNPJ/CPF: " + cpf));
    EXPECT_TRUE(t1.contains("CNPJ/CPF: " + FormatarCNPJ(11222333, 1, 81)));
    EXPECT_TRUE(t1.contains("Inscrição Municipal: " + FormatarINM(123456, 1, 7)));
    EXPECT_TRUE(t1.contains("CEP: " + FormatarDocumento(QVariant("40020000"), "CEP")));
    EXPECT_FALSE(t1.contains("3"));  // the other document
    EXPECT_EQ(t1.count("Autenticação: " + kCodigoSimples), 1);
    EXPECT_EQ(t1.last(), "Autenticação: " + kCodigoSimples);
    EXPECT_EQ(t1.count(QString(44, '_')), 2);

    // The emblem at the top left of each copy; the date line is bold.
    for (int n = 1; n <= 2; ++n) {
        const PaginaImpressao& p = d.pagina(n);
        std::vector<QRectF> figuras;
        for (const ItemImpressao& i : p.itens)
            if (i.tipo == ItemImpressao::Tipo::Figura) figuras.push_back(i.area);
        EXPECT_EQ(figuras, (std::vector<QRectF>{QRectF(250, 350, 600, 600)}));
        const ItemImpressao* prefeitura = p.procurarTexto("Prefeitura do Orvalina ");
        EXPECT_GT(prefeitura->area.left(), 850);
        EXPECT_EQ(prefeitura->fonte(), (FonteImpressao{"Arial", 12, true}));
        const ItemImpressao* via = p.procurarTexto(n == 1 ? kVia1 : kVia2);
        const ItemImpressao* data = p.procurarTexto("Data da Emissão: 15/04/2010");
        EXPECT_EQ(via->area.top(), data->area.top());
        EXPECT_NEAR(via->area.right(), d.larguraPagina() - d.margemDireita(), 0.01);
        EXPECT_TRUE(data->fonte().negrito);
    }

    const QStringList pdf = paginasPdf(d);
    ASSERT_EQ(pdf.size(), 2);
    for (const QString& pagina : pdf) {
        EXPECT_TRUE(pagina.contains(kTitulo));
        EXPECT_EQ(pagina.count(kCodigoSimples), 1);
        EXPECT_TRUE(pagina.contains(cpf));
    }
    EXPECT_TRUE(pdf[0].contains(kVia1));
    EXPECT_TRUE(pdf[1].contains(kVia2));
}

TEST_F(ReciboRetencaoTest, DeductionSectionsPrintTheirValueTablesWithoutClampingTheBase) {
    struct Caso {
        const char* nome;
        QString tipo;
        QString tabela;
        double material, subEmpreitada, producao;
        QStringList presentes, ausentes;
    };
    const Caso casos[] = {
        {"construction, deductions above the value", "C", kTabelaNotaFiscalRecebida, 1000, 500, 77,
         {"CONSTRUÇÃO CIVIL", "Descrição da Obra: ", "Edifício Aurora", "Av. Sete, 100", "DEDUÇÕES",
          "Materiais Aplicados (R$)", "Sub-Empreitadas (R$)", "1.000,00", "500,00", "1.500,00", "-265,50", "5,0"},
         {"77,00", "PUBLICIDADE E PROPAGANDA"}},
        {"publicity", "P", kTabelaNotaFiscalRecebida, 1000, 500, 234.5,
         {"PUBLICIDADE E PROPAGANDA", "Deduções de Produção (R$)", "234,50", "1.000,00", "5,0", "61,73"},
         {"Descrição da Obra: ", "-265,50", "CONSTRUÇÃO CIVIL"}},
        {"an unknown type draws no section", "X", kTabelaNotaFiscalRecebida, 0, 0, 0,
         {"ASSINATURA"}, {"Dados do Documento", "DA RETENÇÃO EM GERAL", "DA RETENÇÃO COM DEDUÇÃO"}},
    };
    docs->notaRecebida();
    const Recordset contribuinte = docs->contribuinte();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Recordset notas = docs->notasRecebidas();
        ParametrosReciboRetencao p = DocumentosRecibo::servicosLtda(c.tipo);
        p.PstrNmTabela = c.tabela;
        p.PdblMaterial = c.material;
        p.PdblSubEmpreitada = c.subEmpreitada;
        p.PdblProducao = c.producao;
        ComposicaoRelatorio r;
        ComporReciboRetencaoISSFonte(r, db(), contribuinte, notas, 0, p);
        ASSERT_EQ(r.vpRelatorio().numeroPaginas(), 2);
        const QStringList t = r.vpRelatorio().pagina(1).textos();
        for (const QString& s : c.presentes) EXPECT_TRUE(mostra(t, s)) << s.toStdString();
        for (const QString& s : c.ausentes) EXPECT_FALSE(mostra(t, s)) << s.toStdString();
    }
}

TEST_F(ReciboRetencaoTest, GroupedReceiptOfOneDocumentHasFourPagesNumberedPerCopy) {
    docs->subEmpreitada();
    Recordset notas = docs->subEmpreitadasRetidas();
    ComposicaoRelatorio r;
    ComporReciboRetencaoAgrupadoISSFonte(r, db(), docs->contribuinte(), notas, DocumentosRecibo::servicosLtda());
    EXPECT_EQ(notas.absolutePosition(), 0);
    EXPECT_EQ(r.FnuViaAnexo, 0);
    const DocumentoImpressao& d = r.vpRelatorio();
    ASSERT_EQ(d.numeroPaginas(), 4);
    const QString autenticacao = "Autenticação: " + kCodigoAgrupado;
    const QStringList numeros = {"1", "2", "1", "2"};
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const PaginaImpressao& p = d.pagina(n);
        const QStringList t = p.textos();
        const bool anexo = n % 2 == 0;
        const QString via = n <= 2 ? kVia1 : kVia2;
        EXPECT_EQ(numeroPagina(p), numeros.at(n - 1));
        EXPECT_EQ(t.count(autenticacao), 1);
        EXPECT_EQ(t.count(via), 1);
        EXPECT_EQ(t.count(kAnexo), anexo ? 1 : 0);
        EXPECT_EQ(t.count(kTitulo), anexo ? 0 : 1);
        EXPECT_EQ(t.count("ASSINATURA"), 1);
        if (anexo) {
            EXPECT_EQ(t.mid(0, 3), (QStringList{kAnexo, autenticacao, via}));
            for (const char* esperado : {"10/03/2010", "Nota Fiscal Fatura de Serviços", "B", "1", "1234", "1.500,00",
                                         "5,00", "0,00", "Valor do ISS Retido (R$)"})
                EXPECT_TRUE(mostra(t, QString::fromUtf8(esperado))) << esperado;
        } else {
            EXPECT_EQ(entre(t, "Resumo dos documentos", "Dados dos documentos em anexo"),
                      (QStringList{"Quantidade de notas: 1", "Valor total das notas: R$ 1.500,00",
                                   "Valor total de gastos com materiais: R$ 0,00",
                                   "Valor total de gastos com sub-empreitdas: R$ 250,50",
                                   "Valor total do ISS retido: R$ 0,00"}));
            EXPECT_TRUE(t.contains("Nome: Serviços Ltda"));
            EXPECT_TRUE(t.contains("Inscrição Municipal: " + FormatarINM(654321, 2, 33)));
            EXPECT_TRUE(t.contains("CNPJ/CPF: " + FormatarCNPJ(11444777, 1, 61)));
            EXPECT_TRUE(t.contains("Edifício Aurora"));
        }
    }

    const QStringList pdf = paginasPdf(d);
    ASSERT_EQ(pdf.size(), 4);
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n + 1);
        EXPECT_EQ(pdf[n].count(kCodigoAgrupado), 1);
        EXPECT_EQ(pdf[n].contains(kAnexo), n % 2 == 1);
        EXPECT_TRUE(pdf[n].contains(n < 2 ? kVia1 : kVia2));
    }
}

TEST_F(ReciboRetencaoTest, AnAnnexLongerThanAPageCarriesItsHeadingOnEveryPage) {
    for (int i = 0; i < 70; ++i) docs->subEmpreitada({{"nuNotaFiscalSubEmp", 1000.0 + i}});
    Recordset notas = docs->subEmpreitadasRetidas();
    ComposicaoRelatorio r;
    ComporReciboRetencaoAgrupadoISSFonte(r, db(), docs->contribuinte(), notas,
                                         DocumentosRecibo::servicosLtda(QStringLiteral("S")));
    const DocumentoImpressao& d = r.vpRelatorio();
    const int n = d.numeroPaginas();
    ASSERT_GE(n, 6);
    ASSERT_EQ(n % 2, 0);
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(r.FdsAutenticacao).hasMatch());
    int linhas = 0;
    for (int i = 1; i <= n; ++i) {
        SCOPED_TRACE(i);
        const QStringList t = d.pagina(i).textos();
        const bool primeira = i == 1 || i == n / 2 + 1;
        EXPECT_EQ(numeroPagina(d.pagina(i)), QString::number(i <= n / 2 ? i : i - n / 2));
        EXPECT_EQ(t.count(kAnexo), primeira ? 0 : 1);
        EXPECT_EQ(t.count("Autenticação: " + r.FdsAutenticacao), 1);
        EXPECT_EQ(t.count(i <= n / 2 ? kVia1 : kVia2), 1);
        linhas += t.count("10/03/2010");
        // The second signature follows the table on the copy's last page.
        const bool ultima = i == n / 2 || i == n;
        EXPECT_EQ(t.contains("ASSINATURA"), primeira || ultima);
    }
    EXPECT_EQ(linhas, 140);
    EXPECT_TRUE(d.pagina(1).textos().contains("Quantidade de notas: 70"));
    EXPECT_TRUE(d.pagina(1).textos().contains("Valor total das notas: R$ 105.000,00"));
}

TEST_F(ReciboRetencaoTest, SummaryBlocksPrintTheirLinesBetweenTheTwoHeadings) {
    struct Caso {
        const char* nome;
        std::function<void(DocumentoImpressao&)> imprimir;
        QStringList linhas;
    };
    const Caso casos[] = {
        {"general", [](DocumentoImpressao& d) { ImprimirResumoDocumentos(d, 1234, 0, 1234567.891); },
         {"Quantidade de notas: 1.234", "Valor total das notas: R$ 0,00", "Valor total do ISS retido: R$ 1.234.567,89"}},
        {"construction",
         [](DocumentoImpressao& d) { ImprimirResumoDocumentosConstrucao(d, 0, 10.005, 0, 0.5, 2); },
         {"Quantidade de notas: 0", "Valor total das notas: R$ 10,01", "Valor total de gastos com materiais: R$ 0,50",
          "Valor total de gastos com sub-empreitdas: R$ 2,00", "Valor total do ISS retido: R$ 0,00"}},
        {"publicity", [](DocumentoImpressao& d) { ImprimirResumoDocumentosPublicidade(d, 3, 1, 2, 3); },
         {"Quantidade de notas: 3", "Valor total das notas: R$ 1,00",
          "Valor total de gastos com produção / veiculação: R$ 3,00", "Valor total do ISS retido: R$ 2,00"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        DocumentoImpressao d;
        d.iniciarDocumento();
        RedefinirRelatorio(d);
        c.imprimir(d);
        const PaginaImpressao& p = d.pagina(1);
        EXPECT_EQ(entre(p.textos(), "Resumo dos documentos", "Dados dos documentos em anexo"), c.linhas);
        const ItemImpressao* titulo = p.procurarTexto("Resumo dos documentos");
        EXPECT_TRUE(titulo->fonte().negrito && titulo->fonte().sublinhado);
        EXPECT_FALSE(p.procurarTexto(c.linhas.first())->fonte().negrito);
        EXPECT_EQ(d.espacamentoParagrafo(), 0);
        EXPECT_FALSE(d.fonte().negrito || d.fonte().sublinhado);
    }
}
