/*
 * Tests the coupon record import, ImportarRegistroCupomEmitido, through the RegistroTest fixture.
 * Each case builds a valid Redução Z line from a template, overwrites one fixed-width field with
 * campo(start, width, text), imports it, and compares the "ok|" or "no|" answer with the expected
 * coded text. The stored CupomEmitido rows are then checked through coluna and linhasDe. Tests
 * that change estado's service type or declare a service call sincronizar before importing.
 */
#include "RegistroTeste.h"

#include "import/CuponsEmitidos.h"

#include <gtest/gtest.h>

using namespace kvo;
using kvo::test::Linha;

namespace {

// Adds a valid template line to the shared fixture, plus shortcuts that run the coupon record
// function and read the last stored coupon row.
class CuponsEmitidosTest : public kvo::test::RegistroTest {
protected:
    // A valid Redução Z of the fixture's month (89 characters, or 88 for a
    // declared service).
    Linha cupom(int largura = 89) const {
        // Field layout: machine at 4–17, date at 18–27, Z counter at 28–41, first COO at 42–55,
        // last COO at 56–69, base at 70–84 and rate at 85–88, which is why an 88-character line
        // ends at the rate. The base "000000000050000" is later read back as 500.0 (two implied
        // decimals), and the rate "0300" stands for 3,00%.
        return Linha(largura, 3)
            .campo(4, 14, "00000000000007")
            .campo(18, 10, "10/03/2024")
            .campo(28, 14, "00000000000021")
            .campo(42, 14, "00000000000100")
            .campo(56, 14, "00000000000150")
            .campo(70, 15, "000000000050000")
            .campo(85, 4, "0300");
    }
    // The answer is "ok|" or "no|" followed by the record function's message; an empty message
    // means a plain stored line.
    std::string importar(const QString& linha) { return RegistroTest::importar(&ImportarRegistroCupomEmitido, linha); }
    // The tests use this to read the row they have just stored.
    QVariant coluna(const char* nome) { return ultima("CupomEmitido", nome); }
};

// Every case breaks exactly one field of a valid line, so the text shows which rule caught it. The
// "88 characters" case shows that, with no declared service, only 89 is accepted. "29/02/2024"
// falls outside the March competence. "0400" fails because only the rates held in the Aliquota
// table pass.
TEST_F(CuponsEmitidosTest, EachBrokenRuleGivesItsCodedText) {
    struct Caso { const char* nome; QString linha; QString esperado; };
    const QList<Caso> casos = {
        {"88 characters", cupom(88), "CE02 - Comprimento da linha diferente do padrão."},
        {"no machine", cupom().campo(4, 14, ""), "CE03 - Número da máquina de emissora de cupom fiscal inválido."},
        {"no date", cupom().campo(18, 10, ""), "CE04 - Data da Redução Z não informada."},
        {"previous month", cupom().campo(18, 10, "29/02/2024"), "CE05 - Data da Redução Z fora da competência."},
        {"dashes", cupom().campo(18, 10, "10-03-2024"),
         "CE06 - Formato da data da Redução Z inválido. Formato correto: DD/MM/AAAA"},
        {"no Z counter", cupom().campo(28, 14, "x"), "CE07 - Número do contador da redução Z inválido."},
        {"no first COO", cupom().campo(42, 14, ""),
         "CE08 - Número do Contador de Ordem de Operação do Primeiro Cupom Fiscal inválido."},
        {"no last COO", cupom().campo(56, 14, ""),
         "CE09 - Número do Contador de Ordem de Operação do Último Cupom Fiscal inválido."},
        {"no base", cupom().campo(70, 15, ""),
         "CE10 - Não foi possível identificar a base de cálculo. No caso de não haver valor, deve ser informado 0 "
         "(zero)."},
        {"no rate", cupom().campo(85, 4, ""),
         "CE11 - Não foi possível identificar a alíquota. No caso de não haver valor, deve ser informado 0 (zero)."},
        {"rate not in the table", cupom().campo(85, 4, "0400"),
         "CE11 - Alíquota Inválida Cupons Emitidos. Os valores deverão ser multiplicados por 100 e formatado sem a "
         "as casas decimais.Ex: Ex: 0300 corresponde a uma alíquota de 3,00%"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A refused line answers "no|" followed by exactly the rule's text.
        EXPECT_EQ(importar(c.linha), ("no|" + c.esperado).toStdString());
    }
    // A date whose month holds no number cannot be explained by a rule.
    EXPECT_EQ(importar(cupom().campo(18, 10, "10/xx/2024")), "no|");
    // Neither the coded refusals nor the unexplained one store anything.
    EXPECT_EQ(linhasDe("CupomEmitido"), 0);
}

// Rate "0000" is accepted with no table entry. "0400" passes only after 4 is inserted into
// Aliquota, and is stored as 4.0, so the four digits are divided by 100. The lines differ only in
// rate, so the first three are distinct documents. Repeating "0300" still answers "ok|" but
// carries the CE12 notice, and that repeat is not stored, which leaves three rows.
TEST_F(CuponsEmitidosTest, RateZeroOrOneOfTheTable) {
    EXPECT_EQ(importar(cupom().campo(85, 4, "0000")), "ok|");
    db().execute("INSERT INTO Aliquota (pcAliquota) VALUES (4)");
    EXPECT_EQ(importar(cupom().campo(85, 4, "0400")), "ok|");
    EXPECT_DOUBLE_EQ(coluna("pcAliquotaISS").toDouble(), 4.0);
    EXPECT_EQ(importar(cupom().campo(85, 4, "0300")), "ok|");
    EXPECT_EQ(importar(cupom().campo(85, 4, "0300")), "ok|CE12 - O cupom fiscal emitido já existe.");
    EXPECT_EQ(linhasDe("CupomEmitido"), 3);
}

// With enablement on 1 April, a 5 March reduction passes. With enablement on 1 March, 5 March and
// 31 March are refused under CE06. Machine 8 keeps those lines distinct from the stored machine-7
// line, so the refusal comes from the date rule and not from the duplicate check.
TEST_F(CuponsEmitidosTest, NfseEnablementDateLimitsTheReducaoZ) {
    estado.dtHabilitadoNFS = QDate(2024, 4, 1);
    EXPECT_EQ(importar(cupom().campo(18, 10, "05/03/2024")), "ok|");
    estado.dtHabilitadoNFS = QDate(2024, 3, 1);
    EXPECT_EQ(importar(cupom().campo(18, 10, "05/03/2024").campo(4, 14, "8")),
              "no|CE06 - Data da Redução Z inválida. Cupons Emitidos com data da Reduçao após a data de habilitação "
              "a NFS-e não podem ser declaradas");
    EXPECT_EQ(importar(cupom().campo(18, 10, "31/03/2024").campo(4, 14, "8")).substr(0, 7), "no|CE06");
}

// Position 89 of an education declaration gives the two flags; any other
// letter stores neither; other declarations do not read it.
TEST_F(CuponsEmitidosTest, EducationKindGivesTheTwoFlags) {
    // Each case gives the service type, the character at position 89, and the expected estimativa
    // and educação flags.
    struct Caso { const char* tipo; const char* posicao; const char* estimativa; const char* educacao; };
    int n = 0;
    for (const Caso c : {Caso{"ED", " ", "N", "N"}, Caso{"ED", "O", "N", "N"}, Caso{"ED", "E", "S", "N"},
                         Caso{"ED", "S", "N", "S"}, Caso{"ED", "X", "N", "N"}, Caso{"ED", "e", "N", "N"},
                         Caso{"SG", "E", "N", "N"}, Caso{"SG", "S", "N", "N"}}) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.posicao);
        estado.stTipoServicoPrestado = c.tipo;
        sincronizar();
        // ++n gives every line its own machine number, so no case is answered as a duplicate.
        EXPECT_EQ(importar(cupom().campo(89, 1, c.posicao).campo(4, 14, QString::number(++n))), "ok|");
        // A lower-case "e" stores "N", so the letter is matched by exact case.
        EXPECT_EQ(coluna("flEstimativaCupomFiscal").toString(), c.estimativa);
        EXPECT_EQ(coluna("flServicoEducacao").toString(), c.educacao);
        // No service is declared here, so the coupon takes no service number.
        EXPECT_TRUE(coluna("sqServico").isNull());
    }
}

// Once a CC/OC service is declared, the 89-character line is refused and the 88-character one is
// stored. The stored row carries the service's number, the date in ISO form, and the base
// "000000000050000" read as 500.0.
TEST_F(CuponsEmitidosTest, DeclaredServiceTakesLinesOf88AndItsNumber) {
    const qint64 sq = servico("CC", "OC");
    sincronizar();
    EXPECT_EQ(importar(cupom(89)), "no|CE02 - Comprimento da linha diferente do padrão.");
    EXPECT_EQ(importar(cupom(88)), "ok|");
    EXPECT_EQ(coluna("sqServico").toLongLong(), sq);
    EXPECT_EQ(coluna("dtReducaoZ").toString(), "2024-03-10");
    EXPECT_DOUBLE_EQ(coluna("vlBaseCalculoISSCupom").toDouble(), 500.0);
    // After a second CC/OC service is declared, the same line is stored again without a notice.
    // Only the repeat that follows is a duplicate, so two rows remain.
    servico("CC", "OC");
    EXPECT_EQ(importar(cupom(88)), "ok|");
    EXPECT_EQ(importar(cupom(88)), "ok|CE12 - O cupom fiscal emitido já existe.");
    EXPECT_EQ(linhasDe("CupomEmitido"), 2);
}

}  // namespace

// An amount or a number cannot be negative: a field spelled with a leading
// "-" refuses the line naming the field, its positions and what it holds.
TEST_F(CuponsEmitidosTest, NegativeFieldIsRefusedNamingIt) {
    // Each case puts a leading "-" in one numeric field while keeping the field's width. The
    // expected text names the field and its first and last positions.
    struct Caso { int inicio, largura; QString campo; QString esperado; };
    const QList<Caso> casos = {
        {4, 14, "-0000000000007", "CE03 - O campo número da máquina (posições 4 a 17)"},
        {28, 14, "-0000000000021", "CE07 - O campo contador da redução Z (posições 28 a 41)"},
        {42, 14, "-0000000000100", "CE08 - O campo número do primeiro cupom fiscal (posições 42 a 55)"},
        {56, 14, "-0000000000150", "CE09 - O campo número do último cupom fiscal (posições 56 a 69)"},
        {70, 15, "-00000000050000", "CE10 - O campo base de cálculo (posições 70 a 84)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado.toStdString());
        EXPECT_EQ(importar(cupom().campo(c.inicio, c.largura, c.campo)),
                  ("no|" + c.esperado + " não pode ser negativo: \"" + c.campo + "\".").toStdString());
    }
    // No negative field is stored.
    EXPECT_EQ(linhasDe("CupomEmitido"), 0);
}
