/*
 * Tests the material-invoice importer on fixed-width lines, checking its coded refusal texts and
 * the rows it leaves in NotaFiscalMaterial. The fixture's usar sets up a "CC" declaration and a
 * service of the given kind, and SetUp starts each test with kind CS. nota() builds a line of 63
 * characters, or of 78 when the service subtype is CT or OS; the longer line adds a 15-digit
 * applied value at 63 and moves the operation letter from 63 to 78. The tests with RF and IN write
 * their applied value at 63, so those kinds also get the 78-character line.
 */
#include "RegistroTeste.h"

#include "import/NotasMaterial.h"

#include <gtest/gtest.h>

using namespace kvo;
using kvo::test::Linha;

namespace {

class NotasMaterialTest : public kvo::test::RegistroTest {
protected:
    void SetUp() override {
        RegistroTest::SetUp();
        usar("CS");
    }
    void usar(const QString& stTipoServico) {
        declaracao("CC");
        servico("CC", stTipoServico);
        sincronizar();
    }
    // A purchase of the month from another firm, of the service's kind.
    Linha nota() const {
        // The subtype set by usar decides the width, so usar must run before nota().
        const bool aplicado = estado.subtipoArquivo == "CT" || estado.subtipoArquivo == "OS";
        Linha l(aplicado ? 78 : 63, 2);
        // The value 000000000020000 is 200,00.
        l.campo(4, 10, "10/03/2024").campo(14, 5, "m1").campo(24, 10, "0000000555").campo(34, 15, "000000000020000");
        // Supplier CNPJ: base 49-56, branch 57-60, check digits 61-62.
        l.campo(49, 14, "11222333000181");
        if (aplicado) l.campo(63, 15, "000000000000000");
        l.campo(aplicado ? 78 : 63, 1, "A");
        return l;
    }
    std::string importar(const QString& linha) { return RegistroTest::importar(&ImportarRegistroNotaMaterial, linha); }
    QVariant coluna(const char* nome) { return ultima("NotaFiscalMaterial", nome); }
};

TEST_F(NotasMaterialTest, EachBrokenRuleGivesItsCodedText) {
    struct Caso { const char* nome; QString linha; QString esperado; };
    const QList<Caso> casos = {
        {"78 characters", nota().texto() + QString(15, ' '), "DM01 - Comprimento da linha diferente do padrão."},
        {"no date", nota().campo(4, 10, ""), "DM02 - Data de Emissão não informada."},
        {"next month", nota().campo(4, 10, "02/04/2024"), "DM03 - Data de Emissão do documento fora da competência."},
        {"dashes", nota().campo(4, 10, "02-03-2024"),
         "DM04 - Formato da data de emissão do documento inválido. Formato correto: DD/MM/AAAA"},
        {"no série", nota().campo(14, 5, ""), "DM05 - O campo série do documento Fiscal deve ser informado."},
        {"number 0", nota().campo(24, 10, "0"), "DM06 - Número do documento fiscal inválido."},
        {"no value", nota().campo(34, 15, ""), "DM07 - Não foi possível identificar o valor do documento fiscal."},
        {"no root", nota().campo(49, 8, ""), "DM08 - Não foi possível identificar o número base do CNPJ"},
        {"branch 0", nota().campo(57, 4, "0000"), "DM09 - Não foi possível identificar o filial do CNPJ."},
        {"no digits", nota().campo(61, 2, ""), "DM10 - Não foi possível identificar o dígito do CNPJ ou CPF."},
        {"bad CNPJ", nota().campo(61, 2, "82"), "DM11 - O CNPJ do fornecedor está incorreto."},
        {"no operation", nota().campo(63, 1, ""), "DR24 - Não foi possível identificar a situação da Operação."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(importar(c.linha), ("no|" + c.esperado).toStdString());
    }
    // With RF the 78-character line is needed: the first 63 characters alone are refused.
    usar("RF");
    EXPECT_EQ(importar(nota().texto().left(63)), "no|DM01 - Comprimento da linha diferente do padrão.");
    // For this kind the applied value must be zero; a blank value and a non-zero value get
    // different texts.
    EXPECT_EQ(importar(nota().campo(63, 15, "1")),
              "no|DM15 - Para Serviços de Concretagem deve ser informado zero para o valor aplicado.");
    EXPECT_EQ(importar(nota().campo(63, 15, "")),
              "no|DM14 - Não foi possível identificar o valor aplicado. Para Serviços de Concretagem deve ser "
              "informado zero para o valor aplicado.");
    usar("IN");
    // An applied value one cent over the 200,00 of the invoice is refused.
    EXPECT_EQ(importar(nota().campo(63, 15, "000000000020001")),
              "no|DM13 - O valor aplicado não pode ser maior do que o valor do serviço contratado.");
    EXPECT_EQ(importar(nota().campo(63, 15, "")),
              "no|DM12 - Não foi possível identificar o valor aplicado. Se não houver valor informe zero.");
    EXPECT_EQ(linhasDe("NotaFiscalMaterial"), 0);
}

// Not after the reference month, year first: earlier months and years pass.
TEST_F(NotasMaterialTest, InvoicesOfEarlierMonthsPassLaterOnesDoNot) {
    // A declaration for March 2010; a date passes if its year is earlier, or if it is the same
    // year and the month is not later.
    declaracao("CC", "N", 2010, 3);
    servico("CC", "CS");
    sincronizar();
    int n = 0;
    for (const char* data : {"15/01/2010", "20/03/2010", "10/05/2009"})
        EXPECT_EQ(importar(nota().campo(4, 10, data).campo(24, 10, QString::number(++n))), "ok|") << data;
    for (const char* data : {"02/04/2010", "05/01/2011"})
        EXPECT_EQ(importar(nota().campo(4, 10, data)), "no|DM03 - Data de Emissão do documento fora da competência.")
            << data;
    // The date is stored as ISO year-month-day.
    EXPECT_EQ(coluna("dtEmissaoNFiscalMaterial").toString(), "2009-05-10");
}

TEST_F(NotasMaterialTest, OwnCnpjOnlyForATransfer) {
    cab.declaracao.contribuinte = {11222333, 1, 81, 123456, 1};
    // The supplier 11222333/0001-81 is the declarant, so an acquisition (A) is refused.
    EXPECT_EQ(importar(nota()), "no|DR24 - O CNPJ do prestador deve ser diferente do CNPJ do Declarante.");
    // Gives back the declarant before the transfer case.
    cab.declaracao = estado.declaracao;
    EXPECT_EQ(importar(nota().campo(63, 1, "T")), "ok|");
    EXPECT_EQ(coluna("stOperacao").toString(), "T");
    // The series "m1" from the line is stored in upper case.
    EXPECT_EQ(coluna("cdSerieNFiscalMaterial").toString(), "M1");
    EXPECT_EQ(coluna("sqServico").toLongLong(), estado.sqServico);
    // Kind CS has no applied-value field, so the column is Null.
    EXPECT_TRUE(coluna("vlMaterialAplicado").isNull());
    // The same line with operation A still counts as the document already stored.
    EXPECT_EQ(importar(nota().campo(63, 1, "A")), "ok|DM16 - O documento fiscal já existe.");
}

TEST_F(NotasMaterialTest, WorksInProgressStoreTheMaterialApplied) {
    usar("IN");
    EXPECT_EQ(importar(nota().campo(63, 15, "000000000020000")), "ok|");
    EXPECT_DOUBLE_EQ(coluna("vlMaterialAplicado").toDouble(), 200.0);
    // The same number with another applied value is a new document; repeating it reports the
    // duplicate.
    EXPECT_EQ(importar(nota().campo(63, 15, "000000000010000")), "ok|");
    EXPECT_EQ(importar(nota().campo(63, 15, "000000000010000")), "ok|DM16 - O documento fiscal já existe.");
    usar("RF");
    // RF's applied value of zero is stored as Null.
    EXPECT_EQ(importar(nota()), "ok|");
    EXPECT_TRUE(coluna("vlMaterialAplicado").isNull());
}

}  // namespace

// An amount or a number cannot be negative: a field spelled with a leading
// "-" refuses the line naming the field, its positions and what it holds.
TEST_F(NotasMaterialTest, NegativeFieldIsRefusedNamingIt) {
    struct Caso { const char* nome; const char* kind; int inicio, largura; QString campo; QString esperado; };
    const QList<Caso> casos = {
        {"number", "CS", 24, 10, "-000000555",
         "DM06 - O campo número do documento fiscal (posições 24 a 33) não pode ser negativo: \"-000000555\"."},
        {"value", "CS", 34, 15, "-00000000020000",
         "DM07 - O campo valor do documento fiscal (posições 34 a 48) não pode ser negativo: \"-00000000020000\"."},
        {"value applied", "OS", 63, 15, "-00000000000001",
         "DM12 - O campo valor aplicado (posições 63 a 77) não pode ser negativo: \"-00000000000001\"."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The kind sets the line width, and OS gives the applied-value field at 63.
        usar(c.kind);
        EXPECT_EQ(importar(nota().campo(c.inicio, c.largura, c.campo)), ("no|" + c.esperado).toStdString());
    }
    EXPECT_EQ(linhasDe("NotaFiscalMaterial"), 0);
}

// The windows take a material invoice from 1998 and an operation A or T:
// an earlier date or another letter is refused, not stored to be filed as
// it came. A lower-case letter is taken in upper case.
TEST_F(NotasMaterialTest, DatesBefore1998AndOperationsOutsideAOrTAreRefused) {
    const std::string operacao =
        "no|DR24 - A situação da Operação deve ser A (Aquisição) ou T (Transferência): \"Z\".";
    // The year must be 1998 or later; the text quotes the date as it was written.
    EXPECT_EQ(importar(nota().campo(4, 10, "15/02/0001")),
              "no|DM03 - O ano da Data de Emissão deve ser a partir de 1998: \"15/02/0001\".");
    EXPECT_EQ(importar(nota().campo(4, 10, "31/12/1997")),
              "no|DM03 - O ano da Data de Emissão deve ser a partir de 1998: \"31/12/1997\".");
    EXPECT_EQ(importar(nota().campo(63, 1, "Z")), operacao);
    usar("OS");
    EXPECT_EQ(importar(nota().campo(78, 1, "Z")), operacao);
    EXPECT_EQ(linhasDe("NotaFiscalMaterial"), 0);
    // A lower-case "t" passes and is stored as "T".
    EXPECT_EQ(importar(nota().campo(4, 10, "01/01/1998").campo(78, 1, "t")), "ok|");
    EXPECT_EQ(coluna("stOperacao").toString(), "T");
    EXPECT_EQ(coluna("dtEmissaoNFiscalMaterial").toString(), "1998-01-01");
}
