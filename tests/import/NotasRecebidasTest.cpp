/*
 * Drives the received-document record function one line at a time through the fixture's importar,
 * checking the "ok|" or "no|" answer with its coded text and, for accepted lines, the columns of
 * the last row stored in NotaFiscalRecebida. Each case starts from the valid line of nota() or
 * retida() and overwrites a single field with campo(start, width, text), so only the rule under
 * test can fire. The fixture's cnae84 flag is set before a call because the emission and payment
 * date rules depend on it; RegistroTest::importar passes it into the record context. Row counts at
 * the end show that refused lines store nothing.
 */
#include "RegistroTeste.h"

#include "import/NotasRecebidas.h"

#include <gtest/gtest.h>

using namespace kvo;
using kvo::test::Linha;

namespace {

class NotasRecebidasTest : public kvo::test::RegistroTest {
protected:
    // A document of the month, not retained, from a CNPJ of the municipality.
    static Linha nota() {
        // Positions are 1-based and inclusive, as the negative-field messages show: campo(24, 10,
        // ...) fills positions 24 to 33. Amounts carry two implied decimals, so 000000000100000 is
        // 1000.00. The line is 99 characters wide, which leaves the payment date at 89 to 98 and
        // the Simples flag at 99 blank.
        return Linha(99, 2)
            .campo(4, 10, "10/03/2024").campo(14, 5, "A1").campo(24, 10, "0000000123").campo(34, 2, "01")
            .campo(36, 15, "000000000100000").campo(51, 1, "N").campo(52, 4, "0000").campo(56, 15, "000000000000000")
            .campo(71, 9, "011222333").campo(80, 4, "0001").campo(84, 2, "81").campo(86, 3, "ORV");
    }
    // Rate 0300 is 3,00%, and 3% of 1000.00 is the ISS 000000000003000, i.e. 30.00, so the rate
    // range and ISS-versus-value rules pass. The payment date stays blank, which DR26 refuses only
    // while cnae84 is set.
    static Linha retida() { return nota().campo(51, 1, "S").campo(52, 4, "0300").campo(56, 15, "000000000003000"); }
    // Binds the fixture's generic call to this record function, so each test passes only the line
    // text.
    std::string importar(const QString& linha) { return RegistroTest::importar(&ImportarRegistroNotaRecebida, linha); }
    // Reads the row with the highest rowid, so it always checks the line accepted most recently.
    QVariant coluna(const char* nome) { return ultima("NotaFiscalRecebida", nome); }
};

TEST_F(NotasRecebidasTest, EachBrokenRuleGivesItsCodedText) {
    // cnae84 defaults to false; only the cases that exercise the public-administration date rules
    // set it.
    struct Caso { const char* nome; QString linha; QString esperado; bool cnae84 = false; };
    // Shared by the three out-of-range rate cases, whose text is matched exactly.
    const QString foraDaFaixa = QStringLiteral(
        "DR14 - Alíquota inválida para documentos Recebidos. Os valores deverão ser multiplicados por 100 e "
        "formatado sem a as casas decimais.Ex: 0300 (alíquota de 3,00%), verifique o documento de Lay Out dos "
        "Arquivos de Importação");
    // The accepted 2,00 and 5,00 cases also change the document number to 200 and 500. With number
    // 123 the second of them would match the row stored by the first and be answered "ok|" plus
    // the duplicate notice, not the bare "ok|" the case expects.
    const QList<Caso> casos = {
        {"100 characters", nota().texto() + " ",
         "DR01 - Comprimento da linha diferente do padrão. Verifique o documento de Lay Out dos Arquivos de "
         "Importação"},
        {"no date", nota().campo(4, 10, ""), "DR02 - Data de Emissão não informada."},
        {"retained, previous month", retida().campo(4, 10, "10/02/2024"),
         "DR03 - Data de Emissão do documento fora da competência."},
        {"retained, next month, public administration", retida().campo(4, 10, "10/04/2024"),
         "DR03 - Data de Emissão do documento posterior a competência.", true},
        {"dashes", nota().campo(4, 10, "10-03-2024"),
         "DR04 - Formato da data de emissão do documento inválido. Formato correto: DD/MM/AAAA"},
        {"no série", nota().campo(14, 5, ""),
         "DR05 - Para documentos que não são Recibos o campo série do documento Fiscal deve ser informado."},
        {"no number", nota().campo(24, 10, ""),
         "DR06 - Número do documento fiscal inválido. Caso seja recibo pode ser informado 0 (zero)."},
        {"number 0", nota().campo(24, 10, "0"),
         "DR07 - Número do documento fiscal inválido. Apenas para recibo pode ser informado 0 (zero)."},
        {"no type", nota().campo(34, 2, ""), "DR08 - Tipo de documento não informado."},
        {"type 7", nota().campo(34, 2, "07"), "DR09 - Espécie do Documento informada inválida."},
        {"no value", nota().campo(36, 15, ""),
         "DR10 - Não foi possível identificar o valor do documento fiscal. No caso de não haver valor, deve ser "
         "informado 0 (zero)."},
        {"no flag", nota().campo(51, 1, ""), "DR11 - O campo que indica se o ISS foi retido ou não foi informado."},
        {"flag X", nota().campo(51, 1, "X"), "DR12 - O campo que indica se o ISS foi retido ou não está incorreto."},
        {"Simples X", nota().campo(99, 1, "X"),
         "DR40 - O campo que indica se o prestador de Serviços é Optante do Simples Nacional está inválido. "
         "Verifique o documento de Lay Out dos Arquivos de Importação"},
        {"no rate", nota().campo(52, 4, ""), "DR13 - Não foi possível identificar a alíquota do ISS."},
        {"retained rate 0", retida().campo(52, 4, "0000"),
         "DR14 - Para documento com retenção, deve haver um valor para a alíquota do ISS."},
        {"retained rate 1,50", retida().campo(52, 4, "0150"), foraDaFaixa},
        // The bounds of the rate withheld from a Simples Nacional provider
        // (an empty text: the line is taken).
        {"retained rate 1,99", retida().campo(52, 4, "0199"), foraDaFaixa},
        {"retained rate 2,00", retida().campo(52, 4, "0200").campo(24, 10, "0000000200"), {}},
        {"retained rate 5,00", retida().campo(52, 4, "0500").campo(24, 10, "0000000500"), {}},
        {"retained rate 5,01", retida().campo(52, 4, "0501"), foraDaFaixa},
        {"not retained with rate", nota().campo(52, 4, "0300"),
         "DR15 - Para documento sem retenção, deve ser informado 0 (zero) para a alíquota do ISS."},
        {"no ISS", nota().campo(56, 15, ""),
         "DR16 - Não foi possível identificar o valor do ISS retido. Para documentos sem retenção, deve ser "
         "informado 0 (zero)."},
        {"retained ISS 0", retida().campo(56, 15, "0"),
         "DR17 - Para documento com retenção, deve haver um valor de ISS retido."},
        {"retained ISS above value", retida().campo(56, 15, "000000000100001"),
         "DR18 - O valor do ISS retido não pode ser maior que o valor do serviço."},
        {"not retained with ISS", nota().campo(56, 15, "1"),
         "DR19 - Para documento sem retenção, deve ser informado 0 (zero) para ISS retido."},
        {"no base", nota().campo(71, 9, ""), "DR20 - Não foi possível identificar o número base do CNPJ ou CPF."},
        {"no branch", nota().campo(80, 4, ""), "DR21 - Não foi possível identificar o filial do CNPJ ou CPF."},
        {"no digits", nota().campo(84, 2, ""), "DR22 - Não foi possível identificar o dígito do CNPJ ou CPF."},
        {"bad CPF", nota().campo(71, 9, "529982247").campo(80, 4, "0000").campo(84, 2, "26"),
         "DR23 - O CPF do prestador está incorreto."},
        {"bad CNPJ", nota().campo(84, 2, "82"), "DR24 - O CNPJ do prestador está incorreto."},
        // A CNPJ's root has eight digits: a ninth before them is no CNPJ,
        // though its last eight, branch and check digits are one.
        {"nine-digit CNPJ root", nota().campo(71, 9, "111222333"), "DR24 - O CNPJ do prestador está incorreto."},
        {"no municipality", nota().campo(86, 3, ""), "DR25 - Não foi possível identificar o município do prestador."},
        {"municipality XYZ", nota().campo(86, 3, "XYZ"), "DR25 - O município do prestador informado está incorreto."},
        {"no payment date", retida(),
         "DR26 - Data de Pagamento/Retenção não informada. Para ISS retido, deve ser informada a data de "
         "pagamento/retenção.", true},
        {"payment in April", retida().campo(89, 10, "01/04/2024"),
         "DR27 - Data de Pagamento/Retenção do documento fora da competência.", true},
        {"paid before emission", retida().campo(89, 10, "09/03/2024"),
         "DR28 - A data de Pagamento/Retenção não pode ser anterior a data de emissão do documento.", true},
        {"payment with dashes", retida().campo(89, 10, "11-03-2024"),
         "DR29 - Formato da data de emissão do documento inválido. Formato correto: DD/MM/AAAA", true},
        {"not retained with payment", nota().campo(89, 10, "11/03/2024"),
         "DR30 - O ISS não é retido, a data de Pagamento/Retenção do documento deve ser preenchida com espaços em "
         "branco."},
        {"not retained with payment, public administration", nota().campo(89, 10, "11/03/2024"),
         "DR30 - O ISS não é retido, a data de Pagamento/Retenção do documento deve ser preenchida com espaços em "
         "branco.", true},
        {"série of another type", nota().campo(14, 5, "B1"), "DE31 - Série inválida para a Espécie de Documento."},
    };
    // Counts the cases expected to be stored, so the final row count proves that each accepted
    // line added exactly one row and that refused lines added none.
    int aceitas = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Set on every pass because the fixture keeps the flag across iterations; otherwise a true
        // left by one case would change the date rules of the next.
        cnae84 = c.cnae84;
        if (c.esperado.isEmpty()) ++aceitas;
        // An accepted line answers only "ok|"; a refused one answers "no|" followed by the rule's
        // coded text.
        EXPECT_EQ(importar(c.linha), ((c.esperado.isEmpty() ? "ok|" : "no|") + c.esperado).toStdString());
    }
    // Two rows are expected, from the 2,00 and 5,00 rate cases.
    EXPECT_EQ(linhasDe("NotaFiscalRecebida"), aceitas);
}

// Only a public administration pays on another day than the emission; the
// others' retained documents are dated by the emission.
TEST_F(NotasRecebidasTest, PaymentDateIsStoredByItsRule) {
    // Without cnae84 the retained line's payment date of 25/04/2024 is not used: the emission date
    // 10/03/2024 is stored instead. The lowercase "s" and "orv" are also accepted and stored in
    // uppercase.
    cnae84 = false;
    EXPECT_EQ(importar(retida().campo(89, 10, "25/04/2024").campo(51, 1, "s").campo(86, 3, "orv")), "ok|");
    // Dates are stored as yyyy-MM-dd text.
    EXPECT_EQ(coluna("dtPagamentoNFiscalRec").toString(), "2024-03-10");
    EXPECT_EQ(coluna("flISSRetidoNFiscalRec").toString(), "S");
    EXPECT_EQ(coluna("flMunicipioPrestador").toString(), "ORV");
    // The duplicate compares the payment date as stored.
    EXPECT_EQ(importar(retida().campo(89, 10, "01/01/2000")), "ok|DR32 - O documento fiscal recebido já existe.");

    // With cnae84 set, a February emission is accepted when the payment falls in March, and the
    // payment date is stored as given.
    cnae84 = true;
    EXPECT_EQ(importar(retida().campo(4, 10, "10/02/2024").campo(89, 10, "15/03/2024")), "ok|");
    EXPECT_EQ(coluna("dtPagamentoNFiscalRec").toString(), "2024-03-15");
    EXPECT_EQ(coluna("dtEmissaoNFiscalRec").toString(), "2024-02-10");
    // The emission date differs from the row of the line before, so this is a new document.
    EXPECT_EQ(importar(retida().campo(89, 10, "15/03/2024")), "ok|");
    // This line differs from the previous one only in its payment date, and it is still stored,
    // because the duplicate check compares the stored payment date.
    EXPECT_EQ(importar(retida().campo(89, 10, "16/03/2024")), "ok|");
    // The number becomes 124 because number 123 with payment 10/03 would equal the row stored
    // first in this test, whose payment was set to the emission day.
    EXPECT_EQ(importar(retida().campo(24, 10, "0000000124").campo(89, 10, "10/03/2024")), "ok|");
    EXPECT_EQ(coluna("dtPagamentoNFiscalRec").toString(), "2024-03-10");

    // A line that is not retained stores a null payment date, and its lowercase Simples flag "n"
    // is stored as "N".
    EXPECT_EQ(importar(nota().campo(99, 1, "n")), "ok|");
    EXPECT_TRUE(coluna("dtPagamentoNFiscalRec").isNull());
    EXPECT_EQ(coluna("FLPrestadorSimplesNacional").toString(), "N");
    EXPECT_EQ(importar(nota().campo(24, 10, "124")), "ok|");
    // A blank Simples flag is stored as null, not as "N".
    EXPECT_TRUE(coluna("FLPrestadorSimplesNacional").isNull());
    // Seven rows come from the lines answered with a bare "ok|"; the duplicate answered "ok|DR32"
    // added no row.
    EXPECT_EQ(linhasDe("NotaFiscalRecebida"), 7);
}

TEST_F(NotasRecebidasTest, ProvidersFromElsewhereAndReceipts) {
    // A provider from elsewhere needs no série; a receipt neither, and may
    // have number 0.
    EXPECT_EQ(importar(nota().campo(14, 5, "").campo(86, 3, "OUT")), "ok|");
    // Type 06 with no série and number 0 is accepted, and the number is stored as 0.
    EXPECT_EQ(importar(nota().campo(14, 5, "").campo(24, 10, "0").campo(34, 2, "06")), "ok|");
    EXPECT_DOUBLE_EQ(coluna("nuNotaFiscalRec").toDouble(), 0);
    // A CPF provider is never compared with the declarant; a CNPJ one is.
    EXPECT_EQ(importar(nota().campo(71, 9, "529982247").campo(80, 4, "0000").campo(84, 2, "25")), "ok|");
    // The declarant's key now has root 11222333, branch 1 and digits 81, the same as the line's
    // 011222333/0001/81 once the leading zero is dropped, so the provider equals the declarant.
    cab.declaracao.contribuinte = {11222333, 1, 81, 123456, 1};
    EXPECT_EQ(importar(nota().campo(24, 10, "999")),
              "no|DR24 - O CNPJ do prestador deve ser diferente do CNPJ do Declarante.");
}

}  // namespace

// A rate, an amount or a number cannot be negative: a field spelled with a
// leading "-" refuses the line naming the field, its positions and what it
// holds, also where the other rules would let it through (a document not
// retained takes a rate or ISS of zero or less).
TEST_F(NotasRecebidasTest, NegativeFieldIsRefusedNamingIt) {
    struct Caso { const char* nome; QString linha; QString esperado; };
    // In the "rate, retained" case the field holds "  -3" and the message quotes it trimmed as
    // "-3"; the other cases quote the field unchanged.
    const QList<Caso> casos = {
        {"number", nota().campo(24, 10, "-000000123"),
         "DR06 - O campo número do documento fiscal (posições 24 a 33) não pode ser negativo: \"-000000123\"."},
        {"value", nota().campo(36, 15, "-00000000100000"),
         "DR10 - O campo valor do documento fiscal (posições 36 a 50) não pode ser negativo: \"-00000000100000\"."},
        {"rate, not retained", nota().campo(52, 4, "-999"),
         "DR13 - O campo alíquota do ISS (posições 52 a 55) não pode ser negativo: \"-999\"."},
        {"rate, retained", retida().campo(52, 4, "  -3"),
         "DR13 - O campo alíquota do ISS (posições 52 a 55) não pode ser negativo: \"-3\"."},
        {"ISS, not retained", nota().campo(56, 15, "-00000000000001"),
         "DR16 - O campo valor do ISS retido (posições 56 a 70) não pode ser negativo: \"-00000000000001\"."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Every case is refused before any other rule can accept it, including the rate and ISS of
        // a document that is not retained.
        EXPECT_EQ(importar(c.linha), ("no|" + c.esperado).toStdString());
    }
    // None of the negative lines was stored.
    EXPECT_EQ(linhasDe("NotaFiscalRecebida"), 0);
    // A field that takes no sign takes none on a zero either.
    EXPECT_EQ(importar(nota().campo(52, 4, "-000")),
              "no|DR13 - O campo alíquota do ISS (posições 52 a 55) não pode ser negativo: \"-000\".");
    EXPECT_EQ(linhasDe("NotaFiscalRecebida"), 0);
}

// A public administration may declare a service taken in an earlier month,
// not before 1998, where the windows' dates begin.
TEST_F(NotasRecebidasTest, DatesBefore1998AreRefused) {
    // cnae84 allows an emission before the period. The payment date 10/03/2024 lies in the period
    // and after each emission tried here, so only the year rule can refuse the line.
    cnae84 = true;
    const Linha paga = retida().campo(89, 10, "10/03/2024");
    // Linha(paga) copies the line, so paga stays unchanged for the next call.
    EXPECT_EQ(importar(Linha(paga).campo(4, 10, "15/02/0001")),
              "no|DR03 - O ano da Data de Emissão deve ser a partir de 1998: \"15/02/0001\".");
    EXPECT_EQ(linhasDe("NotaFiscalRecebida"), 0);
    // The first year allowed is accepted.
    EXPECT_EQ(importar(Linha(paga).campo(4, 10, "15/02/1998")), "ok|");
}
