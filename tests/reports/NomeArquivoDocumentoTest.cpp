// The names the printed documents propose for their PDF files.

#include "platform/Services.h"
#include "reports/ComposicaoRelatorio.h"
#include "reports/ContribuinteDAM.h"
#include "reports/DocumentosRecibo.h"
#include "reports/EmissaoDAM.h"
#include "reports/NomeArquivoDocumento.h"
#include "reports/ReciboRetencao.h"
#include "reports/consolidado/RelatorioConsolidado.h"
#include "support/TestDatabase.h"

#include <QSet>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace kvo;
using kvo::test::ContribuinteDAM;
using kvo::test::DocumentosRecibo;

namespace {

// The name of a document: title, INM and month, each left out when the
// document does not know it.
TEST(NomeArquivoDocumento, TituloINMEMesQuandoConhecidos) {
    // Each case gives the title, the INM as base, filial and digit, the month and year, and the
    // expected name. The INM is padded to eleven digits (42, 7, 3 gives 000042 + 007 + 03 =
    // 00004200703). A base of 0 drops the INM, month 0 or 13 drops the month, the title is
    // trimmed, and an empty title with nothing else gives an empty name.
    const struct {
        QString titulo;
        qint64 inmBase;
        int inmFilial, inmDigito, mes, ano;
        QString nome;
    } casos[] = {
        {"Movimento Econômico", 123456, 1, 47, 4, 2012, "Movimento Econômico - INM 12345600147 - 04-2012"},
        {"Movimento Econômico", 42, 7, 3, 1, 2009, "Movimento Econômico - INM 00004200703 - 01-2009"},
        {" Recibo de Retenção ", 0, 0, 0, 12, 2009, "Recibo de Retenção - 12-2009"},
        {"Recibo de Entrega", 123456, 1, 47, 0, 0, "Recibo de Entrega - INM 12345600147"},
        {"DAM - ISS Declarado", 123456, 1, 47, 13, 2012, "DAM - ISS Declarado - INM 12345600147"},
        {"", 0, 0, 0, 0, 0, ""},
    };
    for (const auto& c : casos) {
        // The expected name labels a failing case; the last case traces as an empty string.
        SCOPED_TRACE(c.nome.toStdString());
        EXPECT_EQ(nomeArquivoDocumento(c.titulo, c.inmBase, c.inmFilial, c.inmDigito, c.mes, c.ano), c.nome);
    }
}

// The delivery receipts take the INM and month from every receipt's tags:
// each taxpayer and month once, or how many when the list would be long;
// an INM tag without its eleven digits is left out, not half written.
TEST(NomeArquivoDocumento, ReciboDeEntregaLeINMEMesDeCadaRecibo) {
    // A minimal receipt holding only the lower-case inm and ref tags, with the INM in its
    // punctuated form.
    const auto recibo = [](const QString& inm, const QString& ref) {
        return "<recibo><inm>" + inm + "</inm><ref>" + ref + "</ref></recibo>";
    };
    // Reused so that repeats of one taxpayer and month can be shown to collapse into a single
    // mention.
    const QString a = recibo("123.456/001-47", "06/2004");
    // The expected names show the INM's punctuation dropped ("123.456/001-47" gives 12345600147)
    // and distinct INMs joined by ", " in the order the receipts give them. A month "06/2004" is
    // written 06-2004. Five distinct taxpayers become a count while two are still listed.
    const struct {
        const char* caso;
        QStringList recibos;
        QString nome;
    } casos[] = {
        {"one", {a}, "Recibo de Entrega - INM 12345600147 - 06-2004"},
        {"tags in capitals", {"<RECIBO><INM>12345600147</INM><REF>12/2010</REF></RECIBO>"},
         "Recibo de Entrega - INM 12345600147 - 12-2010"},
        {"two of one taxpayer and month", {a, a}, "Recibo de Entrega - INM 12345600147 - 06-2004"},
        {"two taxpayers", {a, recibo("654.321/001-23", "06/2004")},
         "Recibo de Entrega - INM 12345600147, 65432100123 - 06-2004"},
        {"two taxpayers, two months", {a, recibo("654.321/001-23", "07/2004")},
         "Recibo de Entrega - INM 12345600147, 65432100123 - 06-2004, 07-2004"},
        {"five taxpayers",
         {a, recibo("654.321/001-23", "06/2004"), recibo("111.111/001-11", "06/2004"),
          recibo("222.222/001-22", "06/2004"), recibo("333.333/001-33", "06/2004")},
         "Recibo de Entrega - 5 contribuintes - 06-2004"},
        {"INM cut short", {recibo("123.456/001", "06/2004")}, "Recibo de Entrega - 06-2004"},
        {"no INM, a month that does not exist", {"<recibo><ref>13/2004</ref></recibo>"}, "Recibo de Entrega"},
        {"empty", {""}, "Recibo de Entrega"},
        {"none", {}, "Recibo de Entrega"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(nomeArquivoReciboEntrega(c.recibos), c.nome);
    }
}

// Adds to the DAM fixture a way to read the file name a composed payment slip carries.
class NomeArquivoDocumentoTest : public kvo::test::DAMTest {
protected:
    // The name the payment slip of this kind gives itself as it is composed.
    QString nomeDAM(const QString& tipo) {
        // The dates and the amount of 1000 only need to give a slip that composes. The kind passed
        // in decides the title: "P" for own ISS, "R" for withheld ISS, as the cases below expect.
        ParametrosDAM p = parametros(QDate(2012, 5, 5), QDate(2012, 5, 8), 1000, tipo);
        ComposicaoRelatorio r;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in void functions. A
        // failed composition still returns whatever FdsArquivo holds, and the caller's comparison
        // then fails.
        EXPECT_TRUE(ComporDAM(r, db(), p));
        return r.FdsArquivo;
    }
};

// A consolidated report names the services of its pages: the one, every
// one while the list is short, else how many; a long description is cut.
TEST_F(NomeArquivoDocumentoTest, ConsolidadoNomeiaOsServicosDasPaginas) {
    // Month 4 of 2012, INM 123456/1/47 and CNPJ 12345678/1/95, in that order. `base` shows these
    // as "INM 12345600147 - 04-2012".
    const FiltroRelatorio filtro{4, 2012, 123456, 1, 47, 12345678, 1, 95};
    const QString base = "Consolidado de Construção Civil e Assemelhados - INM 12345600147 - 04-2012";
    // Each SQL builds the service rows from literals, so no table is needed. With UNION ALL the
    // first SELECT names the column dsServico for every row. The long description is expected cut
    // to "…edifício sede da", dropping "cooperativa dos produtores".
    const struct {
        const char* caso;
        QString sql;
        QString nome;
    } casos[] = {
        {"one", "SELECT 'Edifício Aurora' AS dsServico", base + " - Serviço Edifício Aurora"},
        {"two", "SELECT 'Edifício Aurora' AS dsServico UNION ALL SELECT 'Galpão'",
         base + " - Serviços Edifício Aurora, Galpão"},
        {"a long description, cut",
         "SELECT 'Reforma e ampliação do edifício sede da cooperativa dos produtores' AS dsServico",
         base + " - Serviço Reforma e ampliação do edifício sede da"},
        {"four", "SELECT 'Edifício Aurora' AS dsServico UNION ALL SELECT 'Galpão do porto' UNION ALL "
                 "SELECT 'Ponte do rio' UNION ALL SELECT 'Escola municipal'",
         base + " - 4 serviços"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The query's recordset goes straight to the name builder, which reads dsServico from
        // every row.
        EXPECT_EQ(nomeArquivoConsolidado(kRelConsolidadoCCivil, filtro, db().query(c.sql)), c.nome);
    }
}

// Every kind of document of one taxpayer's month proposes a name of its own,
// made of its title, the INM written the one way (its eleven digits) and the
// month.
TEST_F(NomeArquivoDocumentoTest, CadaDocumentoPropoeUmNomeProprioComOINMEscritoDeUmSoJeito) {
    // Built from the DAM fixture's taxpayer, so the reports and the slips name the same INM. All
    // of them must come out as 12345600147 for 04-2012.
    const FiltroRelatorio filtro{4,
                                 2012,
                                 ContribuinteDAM::kINMBase,
                                 ContribuinteDAM::kINMFilial,
                                 ContribuinteDAM::kINMDigito,
                                 ContribuinteDAM::kCNPJBase,
                                 ContribuinteDAM::kCNPJFilial,
                                 ContribuinteDAM::kCNPJDigito};
    // Written with punctuation on purpose: the receipt must still give the same eleven-digit INM
    // as the other documents.
    const QString recibo = QStringLiteral("<recibo><inm>123.456/001-47</inm><ref>04/2012</ref></recibo>");

    // Each name is computed in a lambda, so it is produced inside the loop under its own
    // SCOPED_TRACE.
    const struct {
        const char* documento;
        std::function<QString()> nome;
        QString titulo;
    } casos[] = {
        {"own-ISS slip", [&] { return nomeDAM("P"); }, "DAM - ISS Declarado"},
        {"withheld-ISS slip", [&] { return nomeDAM("R"); }, "DAM - ISS Substituto Tributário"},
        {"issued notes", [&] { return nomeArquivoRelatorio(kRelNotaFiscalUtilizada, filtro); },
         "Notas Fiscais Utilizadas"},
        {"issued coupons", [&] { return nomeArquivoRelatorio(kRelCupomFiscalUtilizado, filtro); },
         "Cupons Fiscais Emitidos"},
        {"documents received", [&] { return nomeArquivoRelatorio(kRelDocumentoFiscalRecebido, filtro); },
         "Documentos Recebidos"},
        {"economic movement", [&] { return nomeArquivoRelatorio(kRelMovimentoEconomico, filtro); },
         "Movimento Econômico"},
        {"consolidated construction", [&] { return nomeArquivoRelatorio(kRelConsolidadoCCivil, filtro); },
         "Consolidado de Construção Civil e Assemelhados"},
        {"consolidated publicity", [&] { return nomeArquivoRelatorio(kRelConsolidadoPublicidade, filtro); },
         "Consolidado de Serviços de Propaganda, Publicidade e afins"},
        {"delivery receipts", [&] { return nomeArquivoReciboEntrega({recibo}); }, "Recibo de Entrega"},
    };
    // Every name seen so far; meeting one again means two kinds of document would propose the same
    // file.
    QSet<QString> nomes;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.documento);
        const QString nome = c.nome();
        EXPECT_EQ(nome, c.titulo + QStringLiteral(" - INM 12345600147 - 04-2012"));
        EXPECT_FALSE(nomes.contains(nome)) << "proposed by another document too: " << nome.toStdString();
        nomes.insert(nome);
    }
}

// Fixture holding the receipt documents of one taxpayer's month.
class NomeArquivoReciboTest : public kvo::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Built after DbTest::SetUp, since it is constructed with db(). It is held by pointer so
        // that it can be created here rather than when the fixture itself is constructed.
        m_docs = std::make_unique<DocumentosRecibo>(DocumentosRecibo{db()});
        // criar() must run before the inserts below, which add to its documents and use
        // docs().sqServico.
        m_docs->criar();
    }
    DocumentosRecibo& docs() { return *m_docs; }

private:
    std::unique_ptr<DocumentosRecibo> m_docs;
};

// The receipts and reports of one taxpayer's month that used to share a
// name each propose their own: the single receipts by their provider and
// note, the grouped ones by their provider, those of the deduction map by
// their service too, the consolidated report by its services.
TEST_F(NomeArquivoReciboTest, CadaReciboERelatorioDoMesPropoeUmNomeProprio) {
    // A second construction service, so that deduction-map names can differ by service alone.
    db().execute("INSERT INTO ServicoPrestado (stTipoServico, dsServico, pcAliquotaISS) VALUES ('CO', 'Galpão', 5)");
    const qint64 galpao = db().lastInsertId();
    docs().inserir("DeclaracaoServicoPrestado", {{"sqServico", galpao}});
    // A second provider by CNPJ. The names write it as base, filial padded to four and digit:
    // 11444777, 0001 and 61 give 11444777000161.
    const QVariantMap servicosLtda = {{"nuCNPJCPFBasePrestador", 11444777},
                                      {"nuCNPJCPFFilialPrestador", 1},
                                      {"nuCNPJCPFDigitoPrestador", 61}};
    // Notes 55 and 56 of the default provider, then another note 55 of the second provider. The
    // same number under two providers must still give two names.
    docs().notaRecebida({{"nuNotaFiscalRec", 55}});  // José da Silva's, série A
    docs().notaRecebida({{"nuNotaFiscalRec", 56}});
    QVariantMap outro = servicosLtda;
    outro.insert("nuNotaFiscalRec", 55);
    docs().notaRecebida(outro);
    // The sub-contract note 55 has series A and a null sub-series, so its name carries no
    // "Sub-Série" part. Note 80 on Galpão has one.
    docs().subEmpreitada(
        {{"nuNotaFiscalSubEmp", 55.0}, {"cdSerieNFiscalSubEmp", "A"}, {"cdSubSerieNFiscalSubEmp", QVariant()}});
    docs().subEmpreitada({{"sqServico", galpao}, {"nuNotaFiscalSubEmp", 80.0}});  // série B, sub-série 1

    // The taxpayer is found from the received notes, and all names read its INM (12345600107) from
    // this single row.
    const Recordset contribuinte = ContribuinteDosDocumentos(db(), docs().notasRecebidas());
    ASSERT_EQ(contribuinte.recordCount(), 1);
    // The WHERE fragment is spliced in. The ordering makes rows 0, 1 and 2 the notes that the
    // cases expect: 55, 56 and the other provider's 55.
    const auto recebidas = [&](const char* onde) {
        return db().query(QStringLiteral("SELECT * FROM NotaFiscalRecebida WHERE %1 ORDER BY sqNotaFiscalRec")
                              .arg(QString::fromLatin1(onde)));
    };
    const auto subEmpreitadas = [&](qint64 servico) {
        return db().query("SELECT * FROM NotaServicoSubEmpreitado WHERE sqServico = ? ORDER BY sqNotaFiscalSubEmp",
                          {servico});
    };
    // The name as the report window gives it: read at the receipt's row.
    const auto recibo = [&](Recordset documentos, bool agrupado, const QString& tabela, int linha = 0) {
        // The name is read at the recordset's current row, so the position is set first, as the
        // report window does.
        documentos.setAbsolutePosition(linha);
        return nomeArquivoReciboRetencao(db(), agrupado, contribuinte, documentos, tabela);
    };
    // The table name tells the name builder which kind of document's columns to read.
    const QString& recebida = kTabelaNotaFiscalRecebida;
    const QString& subEmp = kTabelaNotaServicoSubEmpreitado;
    const FiltroRelatorio filtro{DocumentosRecibo::kMes,      DocumentosRecibo::kAno,
                                 DocumentosRecibo::kINMBase,  DocumentosRecibo::kINMFilial,
                                 DocumentosRecibo::kINMDigito, DocumentosRecibo::kCNPJBase,
                                 DocumentosRecibo::kCNPJFilial, DocumentosRecibo::kCNPJDigito};

    // Names are built as title, INM and month, then the service for deduction-map receipts, then
    // the provider. Single receipts add the note, series and any sub-series; grouped ones stop at
    // the provider.
    const QString simples = "Recibo de Retenção - INM 12345600107 - 03-2010";
    const QString agrupado = "Recibo de Retenção Agrupado - INM 12345600107 - 03-2010";
    const QString jose = " - Prestador CPF 12345678909";
    const QString ltda = " - Prestador CNPJ 11444777000161";
    const struct {
        const char* documento;
        std::function<QString()> nome;
        QString esperado;
    } casos[] = {
        {"note 55", [&] { return recibo(recebidas("1 = 1"), false, recebida, 0); },
         simples + jose + " - Nota 55 Série A"},
        {"note 56", [&] { return recibo(recebidas("1 = 1"), false, recebida, 1); },
         simples + jose + " - Nota 56 Série A"},
        {"note 55 of another provider", [&] { return recibo(recebidas("1 = 1"), false, recebida, 2); },
         simples + ltda + " - Nota 55 Série A"},
        {"grouped, one provider", [&] { return recibo(recebidas("nuCNPJCPFFilialPrestador = 0"), true, recebida); },
         agrupado + jose},
        {"grouped, the other", [&] { return recibo(recebidas("nuCNPJCPFFilialPrestador = 1"), true, recebida); },
         agrupado + ltda},
        {"deduction map, note 55", [&] { return recibo(subEmpreitadas(docs().sqServico), false, subEmp); },
         simples + " - Serviço Obra" + ltda + " - Nota 55 Série A"},
        {"deduction map, note 80 of another service", [&] { return recibo(subEmpreitadas(galpao), false, subEmp); },
         simples + " - Serviço Galpão" + ltda + " - Nota 80 Série B Sub-Série 1"},
        {"deduction map, grouped", [&] { return recibo(subEmpreitadas(docs().sqServico), true, subEmp); },
         agrupado + " - Serviço Obra" + ltda},
        {"deduction map, grouped, another service", [&] { return recibo(subEmpreitadas(galpao), true, subEmp); },
         agrupado + " - Serviço Galpão" + ltda},
        {"consolidated construction",
         [&] {
             // Picks the month's services of the construction kinds; both Obra and Galpão must
             // appear, in that order.
             const Recordset servicos = SelecionarServicosConsolidado(db(), tiposServicoConsolidadoCCivil(), filtro);
             return nomeArquivoConsolidado(kRelConsolidadoCCivil, filtro, servicos);
         },
         "Consolidado de Construção Civil e Assemelhados - INM 12345600107 - 03-2010 - Serviços Obra, Galpão"},
    };
    QSet<QString> nomes;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.documento);
        const QString nome = c.nome();
        // Besides matching its expectation, each name must differ from every earlier one.
        EXPECT_EQ(nome, c.esperado);
        EXPECT_FALSE(nomes.contains(nome)) << "proposed by another document too: " << nome.toStdString();
        nomes.insert(nome);
    }
}

}  // namespace
