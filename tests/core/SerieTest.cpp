/*
 * Tests the série and sub-série rules. RegrasSerieQuebradas returns the message of every broken
 * rule, in order, for a document type, série, sub-série and reference year, and an empty list
 * means valid. ValidarSerie shows one critical box per broken rule and returns whether none broke.
 * MensagemSerieInvalida returns only the last message and shows no box. A parameterized table
 * covers both the rules from 2004 on and those up to 2003.
 */
#include "core/rules/Serie.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

using namespace kvo;

namespace {

// The texts are compared exactly. M8 and M10 have no space after the period, unlike M1, so they
// are distinct expectations.
const QString M1 = "Série inválida. Deve ter no máximo 1 caracter.";
const QString M2 = "Série inválida. Deve ter no máximo 2 caracteres.";
const QString M3 = "Série inválida. Deve iniciar com letra.";
const QString M4 = "Série inválida. Deve terminar com numérico.";
const QString M5 = "Série inválida para a Espécie de Documento.";
const QString M6 = "Sub Série inválida para a série digitada.";
const QString M7 = "A Série para Espécie de Documento Nota Fiscal Eletronica deverá ser Letra.";
const QString M8 = "Série inválida.Deve ter no máximo 1 caracter.";
const QString M9 = "Não Existe Sub Série para a Espécie de Documento : Nota Fiscal Eletrônica.";
const QString M10 = "Sub Série inválida.Deve ter no máximo 1 caracter.";

// ano picks the rule set and tipo is the document type code. esperadas lists the messages in the
// order the rules report them.
struct Caso {
    int ano;
    const char* tipo;
    const char* serie;
    const char* subSerie;
    QStringList esperadas;
};

class SerieCasos : public ::testing::TestWithParam<Caso> {};

TEST_P(SerieCasos, BrokenRulesInOrder) {
    const Caso& c = GetParam();
    // The streamed text names the failing case, because the table has no per-row names.
    EXPECT_EQ(RegrasSerieQuebradas(c.tipo, QString::fromUtf8(c.serie), QString::fromUtf8(c.subSerie), c.ano),
              c.esperadas)
        << c.ano << " tipo " << c.tipo << " serie '" << c.serie << "' sub '" << c.subSerie << "'";
}

// Example: in 2005, type 1 with "1A" starts with a digit (M3), ends with a letter (M4) and fails
// the type rule (M5), while "A1" passes. In 2003 the same "A1" breaks only M1, the one-character
// limit. Type 12 with "A" and "bc" gives M9 for having any sub-série and M10 for its length.
INSTANTIATE_TEST_SUITE_P(
    Tabela, SerieCasos,
    ::testing::Values(
        // From 2004 on.
        Caso{2005, "1", "A1", "", {}}, Caso{2005, "1", "AB", "", {M4}}, Caso{2005, "1", "1A", "", {M3, M4, M5}},
        Caso{2005, "1", "U", "a", {}}, Caso{2005, "1", "U", "A", {M6}}, Caso{2005, "1", "A", "a", {M6}},
        Caso{2005, "2", "D1", "", {}}, Caso{2005, "2", "B1", "", {M5}},
        Caso{2005, "3", "B", "", {}}, Caso{2005, "3", "B", "x", {M6}},
        Caso{2005, "4", "123", "", {M2}}, Caso{2005, "4", "12", "x", {M6}},
        Caso{2005, "9", "C", "", {}}, Caso{2005, "9", "A", "", {M5}},
        Caso{2005, "12", "A", "", {}}, Caso{2005, "12", "1", "", {M7}}, Caso{2005, "12", "AB", "", {M4, M8}},
        Caso{2005, "12", "A", "b", {M9}}, Caso{2005, "12", "A", "bc", {M9, M10}},
        Caso{2005, "6", "9Z", "", {M3, M4}}, Caso{2005, "6", "Z9", "", {}},
        // A leading blank is the série's first character for the type rules.
        Caso{2005, "1", " A", "", {M5}},
        // Up to 2003.
        Caso{2003, "1", "A1", "", {M1}}, Caso{2003, "1", "Q", "", {}}, Caso{2003, "1", "q", "", {M5}},
        Caso{2003, "4", "12", "", {}}, Caso{2003, "4", "123", "", {M2}}, Caso{2003, "12", "1", "", {}},
        Caso{2003, "12", "Z", "", {}}, Caso{2003, "2", "U", "b", {}},
        // Two-character sub-séries end with M10; a sub-série of blanks is blank.
        Caso{2005, "1", "A", "ab", {M6, M10}}, Caso{2003, "3", "A", "ab", {M6, M10}},
        Caso{2005, "1", "A1", "   ", {}}, Caso{2003, "5", "1", "  ", {}}));

// "1A" breaks three rules, so three boxes appear in M3, M4, M5 order, each critical and with the
// same title. A valid série then shows no box and returns true.
TEST(Serie, ValidarSerieShowsOneCriticalBoxPerBrokenRule) {
    test::ScriptedMessages msgs;
    msgs.expect(M3).expect(M4).expect(M5);
    EXPECT_FALSE(ValidarSerie("1", "1A", "", 2005));
    EXPECT_EQ(msgs.shown().size(), 3u);
    for (const Mensagem& m : msgs.shown()) {
        EXPECT_EQ(m.icone, Icone::Critico);
        EXPECT_EQ(m.titulo, "KVO - Quarvelo");
    }
    EXPECT_TRUE(ValidarSerie("1", "A1", "", 2005));
}

TEST(Serie, MensagemSerieInvalidaAnswersTheLastBrokenRuleWithoutBoxes) {
    test::ScriptedMessages msgs;  // any box would fail the test
    // "1A" breaks M3, M4 and M5, and the last of these is returned. "1" for type 12 breaks only
    // M7. A valid série gives an empty string.
    EXPECT_EQ(MensagemSerieInvalida("1", "1A", "", 2005), M5);
    EXPECT_EQ(MensagemSerieInvalida("12", "1", "", 2005), M7);
    EXPECT_EQ(MensagemSerieInvalida("1", "A1", "", 2005), QString());
}

}  // namespace
