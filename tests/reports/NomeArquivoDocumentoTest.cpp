// The names the printed documents propose for their PDF files.

#include "platform/Services.h"
#include "reports/ComposicaoRelatorio.h"
#include "reports/ContribuinteDAM.h"
#include "reports/EmissaoDAM.h"
#include "reports/NomeArquivoDocumento.h"
#include "support/TestDatabase.h"

#include <QSet>

#include <functional>

#include <gtest/gtest.h>

using namespace kvo;
using kvo::test::ContribuinteDAM;

namespace {

// The name of a document: title, INM and month, each left out when the
// document does not know it.
TEST(NomeArquivoDocumento, TituloINMEMesQuandoConhecidos) {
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
        SCOPED_TRACE(c.nome.toStdString());
        EXPECT_EQ(nomeArquivoDocumento(c.titulo, c.inmBase, c.inmFilial, c.inmDigito, c.mes, c.ano), c.nome);
    }
}

// The delivery receipts take the INM and month from the first receipt's
// tags; an INM tag without its eleven digits is left out, not half written.
TEST(NomeArquivoDocumento, ReciboDeEntregaLeINMEMesDasTags) {
    const struct {
        QString recibo, nome;
    } casos[] = {
        {"<recibo><inm>123.456/001-47</inm><ref>06/2004</ref></recibo>",
         "Recibo de Entrega - INM 12345600147 - 06-2004"},
        {"<RECIBO><INM>12345600147</INM><REF>12/2010</REF></RECIBO>", "Recibo de Entrega - INM 12345600147 - 12-2010"},
        {"<recibo><inm>123.456/001</inm><ref>06/2004</ref></recibo>", "Recibo de Entrega - 06-2004"},
        {"<recibo><ref>13/2004</ref></recibo>", "Recibo de Entrega"},
        {"", "Recibo de Entrega"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.recibo.toStdString());
        EXPECT_EQ(nomeArquivoReciboEntrega(c.recibo), c.nome);
    }
}

class NomeArquivoDocumentoTest : public kvo::test::DAMTest {
protected:
    // The name the payment slip of this kind gives itself as it is composed.
    QString nomeDAM(const QString& tipo) {
        ParametrosDAM p = parametros(QDate(2012, 5, 5), QDate(2012, 5, 8), 1000, tipo);
        ComposicaoRelatorio r;
        EXPECT_TRUE(ComporDAM(r, db(), p));
        return r.FdsArquivo;
    }
};

// Every document of one taxpayer's month proposes a name of its own, made of
// its title, the INM written the one way (its eleven digits) and the month.
TEST_F(NomeArquivoDocumentoTest, CadaDocumentoPropoeUmNomeProprioComOINMEscritoDeUmSoJeito) {
    const FiltroRelatorio filtro{4,
                                 2012,
                                 ContribuinteDAM::kINMBase,
                                 ContribuinteDAM::kINMFilial,
                                 ContribuinteDAM::kINMDigito,
                                 ContribuinteDAM::kCNPJBase,
                                 ContribuinteDAM::kCNPJFilial,
                                 ContribuinteDAM::kCNPJDigito};
    const Recordset contribuinte = db().query(QStringLiteral("SELECT * FROM Contribuinte"));
    ASSERT_FALSE(contribuinte.isEmpty());
    const Recordset documentos = db().query(QStringLiteral("SELECT 4 AS mmRef, 2012 AS aaRef"));
    const QString recibo = QStringLiteral("<recibo><inm>123.456/001-47</inm><ref>04/2012</ref></recibo>");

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
        {"withholding receipt", [&] { return nomeArquivoReciboRetencao(false, contribuinte, documentos); },
         "Recibo de Retenção"},
        {"grouped withholding receipt", [&] { return nomeArquivoReciboRetencao(true, contribuinte, documentos); },
         "Recibo de Retenção Agrupado"},
        {"delivery receipts", [&] { return nomeArquivoReciboEntrega(recibo); }, "Recibo de Entrega"},
    };
    QSet<QString> nomes;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.documento);
        const QString nome = c.nome();
        EXPECT_EQ(nome, c.titulo + QStringLiteral(" - INM 12345600147 - 04-2012"));
        EXPECT_FALSE(nomes.contains(nome)) << "proposed by another document too: " << nome.toStdString();
        nomes.insert(nome);
    }
}

}  // namespace
