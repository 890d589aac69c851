/*
 * Tests the import of whole fiscal-document files through ImportacaoDocumentosFiscais, with each
 * file's lines grouped by table number. Each test builds fixed-width lines with Linha(length,
 * table).campo(start, width, text), groups them with arquivo, writes them with gravar and runs
 * importar. It then checks the output from linhas and msgs and reads stored columns back through
 * valor. The rollback test compares what soma returns before and after a failed import to show
 * that no table kept anything from that file.
 */
#include "support/ImportacaoTeste.h"

#include <gtest/gtest.h>

using namespace kvo;
using kvo::test::Linha;
using kvo::test::LinhaNota;

namespace {

// Whole files whose tables reach every kind of record function.
class ArquivoTabelasTest : public kvo::test::ImportacaoTest {
protected:
    // Reads one value from the test database so a test can check stored columns, concatenations
    // and counts.
    QVariant valor(const QString& sql) { return db().scalar(sql); }
};

// Both warnings are expected, in this order, as the whole output of the clean imports in the first
// two tests.
const QString kAviso1 = "AVISO 1: Data de Retenção pode ser diferente da Emissão somente para Serviços Administração "
                        "Pública, Defesa e Seguridade Social.";
const QString kAviso2 = "AVISO 1: A data de Retenção será substituída pela de Emissão em Serviços Tomados e Servços de "
                        "subEmpreitada/Produção.";

TEST_F(ArquivoTabelasTest, DeclarationFileStoresInvoicesServicesTakenAndCoupons) {
    // The amount 000000000100000 is in centavos, so 1000,00. This is why the declaration check
    // below looks for vlTotalNotaRecebida = 1000.
    const QString recebida = Linha(99, 2)
                                 .campo(4, 10, "10/03/2024").campo(14, 5, "A1").campo(24, 10, "77").campo(34, 2, "01")
                                 .campo(36, 15, "000000000100000").campo(51, 1, "S").campo(52, 4, "0300")
                                 .campo(56, 15, "000000000003000").campo(71, 9, "011222333").campo(80, 4, "0001")
                                 .campo(84, 2, "81").campo(86, 3, "ORV").campo(89, 10, "20/03/2024");
    const QString cupom = Linha(89, 3)
                              .campo(4, 14, "7").campo(18, 10, "10/03/2024").campo(28, 14, "21").campo(42, 14, "100")
                              .campo(56, 14, "150").campo(70, 15, "000000000050000").campo(85, 4, "0300")
                              .campo(89, 1, "E");
    ImportacaoDocumentosFiscais imp(db(), estado);
    // The two notes in table 1 differ in number (the default and "124"), so neither is warned as
    // already existing.
    EXPECT_TRUE(importar(imp, gravar(arquivo({{1, {LinhaNota(), LinhaNota().numero("124").valor("000000000100000")}},
                                              {2, {recebida}},
                                              {3, {cupom}}}))));
    EXPECT_EQ(linhas(imp), QStringList({kAviso1, kAviso2}));
    EXPECT_EQ(msgs.last().texto, "Importação de documentos fiscais finalizada com sucesso!");
    EXPECT_EQ(valor("SELECT group_concat(vlISSNFiscalEmit, ';') FROM NotaFiscalEmitida").toString(), "6.17;50.0");
    // Both flags are concatenated, so "NN" means each was stored as N.
    EXPECT_EQ(valor("SELECT flEstimativaCupomFiscal || flServicoEducacao FROM CupomEmitido").toString(), "NN");
    // Paid on the emission day: the taxpayer is no public administration.
    EXPECT_EQ(valor("SELECT dtPagamentoNFiscalRec FROM NotaFiscalRecebida").toString(), "2024-03-10");
    // The declaration's totals were brought up to date before the commit.
    EXPECT_GT(valor("SELECT count(*) FROM Declaracao WHERE vlTotalNotaRecebida = 1000 AND vlTotalFaturado > 0").toInt(), 0);
}

TEST_F(ArquivoTabelasTest, ServiceFileStoresUnderTheDeclaredServiceAndAgainForAnother) {
    // servico declares a service and returns its sqServico. The rows of the first import must
    // carry this id.
    const qint64 primeiro = servico("CC", "CS", 3.0);
    const QString nota = Linha(234, 1)
                             .campo(4, 10, "10/03/2024").campo(14, 5, "A1").campo(24, 10, "123").campo(34, 2, "01")
                             .campo(36, 1, "P").campo(37, 15, "000000000100000").campo(52, 15, "000000000000000")
                             .campo(67, 7, QString::number(kvo::test::kAtividade));
    const QString material = Linha(63, 2)
                                 .campo(4, 10, "01/02/2024").campo(14, 5, "M1").campo(24, 10, "555")
                                 .campo(34, 15, "000000000020000").campo(49, 14, "11222333000181").campo(63, 1, "A");
    const QString sub = Linha(99, 3)
                            .campo(4, 10, "10/03/2024").campo(14, 5, "A1").campo(24, 10, "9").campo(34, 2, "01")
                            .campo(36, 15, "000000000030000").campo(51, 1, "N").campo(52, 4, "0000")
                            .campo(56, 15, "0").campo(71, 9, "011222333").campo(80, 4, "0001").campo(84, 2, "81")
                            .campo(86, 3, "OUT");
    const QStringList linhasArquivo = arquivo({{1, {nota}}, {2, {material}}, {3, {sub}}});
    // The first line that arquivo yields for this file must be 37 characters long before it is
    // imported.
    ASSERT_EQ(linhasArquivo.first().size(), 37);
    {
        ImportacaoDocumentosFiscais imp(db(), estado);
        EXPECT_TRUE(importar(imp, gravar(linhasArquivo)));
        EXPECT_EQ(linhas(imp), QStringList({kAviso1, kAviso2}));
    }
    // A second service is declared after the first import, so the next import's rows belong to it.
    const qint64 segundo = servico("CC", "CS", 3.0);
    {
        ImportacaoDocumentosFiscais imp(db(), estado);
        // The repeated note is only warned about with AVISO 4. The import still succeeds, and the
        // loop below shows it was not stored a second time.
        EXPECT_TRUE(importar(imp, gravar(arquivo({{1, {nota, nota}}, {2, {material}}, {3, {sub}}}))));
        EXPECT_EQ(linhas(imp).last(), "AVISO 4: DE35 - O documento fiscal emitido já existe.");
    }
    // Each table holds exactly one row per import: the first under primeiro and the second under
    // segundo.
    for (const char* t : {"NotaFiscalEmitida", "NotaFiscalMaterial", "NotaServicoSubEmpreitado"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(valor(QStringLiteral("SELECT group_concat(sqServico) FROM %1").arg(t)).toString(),
                  QStringLiteral("%1,%2").arg(primeiro).arg(segundo));
    }
    // This is 3% of the note's 1000,00, matching the rate passed to servico.
    EXPECT_DOUBLE_EQ(valor("SELECT vlISSNFiscalEmit FROM NotaFiscalEmitida LIMIT 1").toDouble(), 30.0);
}

// An error in one table rolls back what the others stored.
TEST_F(ArquivoTabelasTest, AnErrorInAnyTableRollsBackTheWholeFile) {
    // A service import: here a coupon line must be 88 characters, so the 89-character cupomServico
    // is refused.
    servico("CC", "OC");
    const QString cupomServico = Linha(89, 2)
                                     .campo(4, 14, "7").campo(18, 10, "10/03/2024").campo(28, 14, "21")
                                     .campo(42, 14, "100").campo(56, 14, "150").campo(70, 15, "0")
                                     .campo(85, 4, "0000");
    const QString outros = Linha(280, 1)
                               .campo(4, 10, "10/03/2024").campo(14, 5, "A1").campo(24, 10, "123")
                               .campo(34, 2, "01").campo(36, 1, "P").campo(37, 15, "000000000100000")
                               .campo(52, 4, "0300").campo(56, 7, QString::number(kvo::test::kAtividade))
                               .campo(63, 9, "011222333").campo(72, 4, "0001").campo(76, 2, "81");
    const QByteArray antes = soma();
    ImportacaoDocumentosFiscais imp(db(), estado);
    EXPECT_FALSE(importar(imp, gravar(arquivo({{1, {outros}}, {2, {cupomServico}}}))));
    EXPECT_EQ(linhas(imp).last(), "ERRO 5: CE02 - Comprimento da linha diferente do padrão.");
    // The note from table 1 was refused with the coupon, so the database is unchanged.
    EXPECT_EQ(soma(), antes);
    // Cutting the coupon to 88 characters makes the same file pass.
    EXPECT_TRUE(importar(imp, gravar(arquivo({{1, {outros}}, {2, {cupomServico.left(88)}}}))));
    EXPECT_EQ(linhasDe("CupomEmitido"), 1);
    // Only one coupon and one note exist, so the failed run left nothing that the retry could
    // duplicate.
    EXPECT_EQ(notas(), 1);
}

}  // namespace
