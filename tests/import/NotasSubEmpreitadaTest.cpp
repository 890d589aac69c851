/*
 * Drives the subcontracted-service record function through the fixture, changing the declaration
 * type and service kind with usar before each group of lines, because the line width and the
 * fields from position 99 on depend on the kind. nota() reads the file subtype that usar leaves in
 * estado when the line is built, not when it is imported. Accepted lines are checked in
 * NotaServicoSubEmpreitado, including the sqServico of the service in use. A duplicate answers
 * "ok|" with DR39 and adds no row.
 */
#include "RegistroTeste.h"

#include "import/NotasSubEmpreitada.h"

#include <gtest/gtest.h>

using namespace kvo;
using kvo::test::Linha;

namespace {

class NotasSubEmpreitadaTest : public kvo::test::RegistroTest {
protected:
    // Every test starts on kind CS, whose valid line is 99 characters wide.
    void SetUp() override {
        RegistroTest::SetUp();
        usar("CC", "CS");
    }
    // The order matters: declaracao and servico update estado, and sincronizar then copies it into
    // the header and declaration row. Without that last call the record function would still see
    // the previous kind.
    void usar(const QString& tipo, const QString& stTipoServico) {
        declaracao(tipo);
        servico(tipo, stTipoServico);
        sincronizar();
    }
    // A document of the month, not retained, from a CNPJ of the municipality,
    // of the length of the service's kind.
    Linha nota(int largura = 0) const {
        const QString& k = estado.subtipoArquivo;
        if (!largura) largura = k == "PP" ? 100 : (k == "CT" || k == "OS") ? 113 : 99;
        Linha l(largura, 3);
        l.campo(4, 10, "10/03/2024").campo(14, 5, "A1").campo(24, 10, "0000000123").campo(34, 2, "01");
        l.campo(36, 15, "000000000100000").campo(51, 1, "N").campo(52, 4, "0000").campo(56, 15, "000000000000000");
        l.campo(71, 9, "011222333").campo(80, 4, "0001").campo(84, 2, "81").campo(86, 3, "ORV");
        // Lines of 113 or more carry the value applied at 99 to 113, zero by default.
        if (largura >= 113) l.campo(99, 15, "000000000000000");
        // PP puts its service-type letter at 99, leaving the Simples flag at 100 blank.
        if (k == "PP") l.campo(99, 1, "P");
        return l;
    }
    Linha retida(int largura = 0) const {
        return nota(largura).campo(51, 1, "S").campo(52, 4, "0300").campo(56, 15, "000000000003000");
    }
    std::string importar(const QString& linha) {
        return RegistroTest::importar(&ImportarRegistroNotaSubEmpreitada, linha);
    }
    // Reads the newest row by rowid, so it checks the line accepted last.
    QVariant coluna(const char* nome) { return ultima("NotaServicoSubEmpreitado", nome); }
};

TEST_F(NotasSubEmpreitadaTest, EachBrokenRuleGivesItsCodedText) {
    struct Caso { const char* nome; const char* kind; QString linha; QString esperado; bool cnae84 = false; };
    const QString foraDaFaixa = QStringLiteral(
        "DR14 - Valores das Alíquota informada para Serviços de SubEmpreitada/Produção deverão ser multiplicados "
        "por 100 e formatado sem as casas decimais.Ex: 0300 corresponde a uma alíquota de 3,00%, verifique o "
        "documento de Lay Out dos Arquivos de Importação)");
    // Changes the kind before the cases built for it, because nota() takes its width from the
    // subtype in force when it is called.
    auto em = [this](const char* tipo, const char* kind) {
        usar(tipo, kind);
        return kind;
    };
    QList<Caso> casos;
    em("CC", "CS");
    // The codes differ from those of received documents: the format error is DR03, the month rules
    // are DR04, and the payment and série rules move to DR27, DR29, DR31 and DE38. A bad retained
    // flag is reported as DR12 even when the emission month would also be refused.
    casos += {
        {"100 characters", "CS", nota(100), "DR01 - Comprimento da linha diferente do padrão."},
        {"no date", "CS", nota().campo(4, 10, ""), "DR02 - Data de Emissão não informada."},
        {"dashes in another month", "CS", nota().campo(4, 10, "10-04-2024"),
         "DR03 - Formato da data de emissão do documento inválido. Formato correto: DD/MM/AAAA"},
        {"retained, previous month", "CS", retida().campo(4, 10, "10/02/2024"),
         "DR04 - Data de Emissão do documento diferente da competência."},
        {"not retained, next month", "CS", nota().campo(4, 10, "10/04/2024"),
         "DR04 - Data de Emissão do documento posterior a competência."},
        {"retained, next month, public administration", "CS", retida().campo(4, 10, "10/04/2024"),
         "DR04 - Data de Emissão do documento posterior a competência.", true},
        {"flag X, next month", "CS", nota().campo(51, 1, "X").campo(4, 10, "10/04/2024"),
         "DR12 - O campo que indica se o ISS foi retido ou não está incorreto."},
        {"no série", "CS", nota().campo(14, 5, ""),
         "DR05 - Para documentos que não são Recibos o campo série do documento Fiscal deve ser informado."},
        {"number 0", "CS", nota().campo(24, 10, "0"),
         "DR07 - Número do documento fiscal inválido. Apenas para recibo pode ser informado 0 (zero)."},
        {"retained rate 1,99", "CS", retida().campo(52, 4, "0199"), foraDaFaixa},
        {"retained rate 5,01", "CS", retida().campo(52, 4, "0501"), foraDaFaixa},
        {"municipality XYZ", "CS", nota().campo(86, 3, "XYZ"),
         "DR26 - O município do prestador informado está incorreto."},
        {"no payment date", "CS", retida(),
         "DR27 - Data de Pagamento/Retenção não informada. Para ISS retido, deve ser informada a data de "
         "pagamento/retenção.", true},
        {"paid before emission", "CS", retida().campo(89, 10, "01/03/2024"),
         "DR29 - A data de Pagamento/Retenção não pode ser anterior a data de emissão do documento.", true},
        {"not retained with payment", "CS", nota().campo(89, 10, "11/03/2024"),
         "DR31 - O ISS não é retido, a data de Pagamento/Retenção do documento deve ser preenchida com espaços em "
         "branco."},
        {"série of another type", "CS", nota().campo(14, 5, "B1"), "DE38 - Série inválida para a Espécie de Documento."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        cnae84 = c.cnae84;
        // Every case here is refused.
        EXPECT_EQ(importar(c.linha), ("no|" + c.esperado).toStdString());
    }
    // Reset so that the kind-specific checks below run without the public-administration rules,
    // whatever the last case set.
    cnae84 = false;
    // The kinds' own fields.
    em("CC", "RF");
    // The RF kind's line is 113 wide, so a 99-character line is refused on its length.
    EXPECT_EQ(importar(nota(99)), "no|DR01 - Comprimento da linha diferente do padrão.");
    // In this kind the value applied must be zero, and a blank field is refused with its own code.
    EXPECT_EQ(importar(nota().campo(99, 15, "1")),
              "no|DR35 - Para serviço de Concretagem deve ser informado zero para o valor aplicado.");
    EXPECT_EQ(importar(nota().campo(99, 15, "")),
              "no|DR34 - Não foi possível identificar o valor aplicado. Para Serviço de Concretagem deve ser informado "
              "zero para o valor aplicado.");
    // A 114-character line adds the Simples flag at 114, where only S, N or blank pass.
    EXPECT_EQ(importar(nota(114).campo(114, 1, "X")),
              "no|DR40 - O campo que indica se o prestador de Serviços é Optante do Simples Nacional está inválido.");
    em("CC", "IN");
    // The IN kind takes a nonzero value applied, but not above the service value: 1000.01 against
    // 1000.00 is refused.
    EXPECT_EQ(importar(nota().campo(99, 15, "000000000100001")),
              "no|DR33 - O valor aplicado não pode ser maior do que o valor do serviço contratado.");
    EXPECT_EQ(importar(nota().campo(99, 15, "")),
              "no|DR32 - Não foi possível identificar o valor aplicado. Se não houver valor informe zero.");
    em("PP", "PP");
    // The PP type letter must be uppercase: "p" is refused, while the Simples flag below accepts a
    // lowercase letter.
    EXPECT_EQ(importar(nota().campo(99, 1, "p")), "no|DR37 - O valor do campo tipo de serviço esté incorreto.");
    EXPECT_EQ(importar(nota().campo(99, 1, "")), "no|DR36 - Não foi possível identificar o tipo de serviço.");
    // No refused line was stored.
    EXPECT_EQ(linhasDe("NotaServicoSubEmpreitado"), 0);
}

TEST_F(NotasSubEmpreitadaTest, KindsStoreTheirOwnFields) {
    // Not retained, three months earlier: allowed.
    EXPECT_EQ(importar(nota().campo(4, 10, "10/12/2023")), "ok|");
    EXPECT_EQ(coluna("sqServico").toLongLong(), estado.sqServico);
    EXPECT_TRUE(coluna("vlServicoAplicado").isNull());
    // Kind CS stores neither the value applied nor the advertising type.
    EXPECT_TRUE(coluna("stTipoServicoPublicidade").isNull());
    EXPECT_EQ(importar(nota().campo(4, 10, "10/12/2023")), "ok|DR39 - O documento fiscal recebido já existe.");

    usar("CC", "RF");
    EXPECT_EQ(importar(nota()), "ok|");
    // The number changes to 124 so the line is not a duplicate of the one before. In this kind
    // both the value applied and the flag are stored as null, although the line carries them.
    EXPECT_EQ(importar(nota(114).campo(24, 10, "124").campo(114, 1, "s")), "ok|");
    EXPECT_TRUE(coluna("vlServicoAplicado").isNull());
    EXPECT_TRUE(coluna("FLPrestadorSimplesNacional").isNull());

    usar("CC", "IN");
    EXPECT_EQ(importar(nota(114).campo(99, 15, "000000000100000").campo(114, 1, "s")), "ok|");
    // IN stores the value applied, 000000000100000 read as 1000.00, and the lowercase flag as "S".
    EXPECT_DOUBLE_EQ(coluna("vlServicoAplicado").toDouble(), 1000.0);
    EXPECT_EQ(coluna("FLPrestadorSimplesNacional").toString(), "S");
    // Another value applied is another document.
    EXPECT_EQ(importar(nota(114).campo(99, 15, "000000000050000")), "ok|");
    // The same 500.00 in a 113-character line, without the flag, is answered as a duplicate of the
    // line before: the value applied takes part in the duplicate check, but the Simples flag does
    // not.
    EXPECT_EQ(importar(nota(113).campo(99, 15, "000000000050000")), "ok|DR39 - O documento fiscal recebido já existe.");

    usar("PP", "PP");
    EXPECT_EQ(importar(nota().campo(99, 2, "Vn")), "ok|");
    // "Vn" sets type V at 99 and flag "n" at 100, stored as "N".
    EXPECT_EQ(coluna("stTipoServicoPublicidade").toString(), "V");
    EXPECT_EQ(coluna("FLPrestadorSimplesNacional").toString(), "N");
    // Type P with a blank flag differs from the stored V line and is not reported as a duplicate.
    EXPECT_EQ(importar(nota().campo(99, 2, "P")), "ok|");

    // Retained without a public-administration activity: paid on the emission day.
    usar("CC", "CS");
    EXPECT_EQ(importar(retida().campo(89, 10, "20/03/2024")), "ok|");
    // Without cnae84 the payment date 20/03 gives way to the emission date 10/03.
    EXPECT_EQ(coluna("dtPagamentoNFSubEmp").toString(), "2024-03-10");
    // 3,00% of 1000.00 gives 30.00.
    EXPECT_DOUBLE_EQ(coluna("vlISSRetidoSubEmp").toDouble(), 30.0);
}

TEST_F(NotasSubEmpreitadaTest, SameDocumentForTwoServicesIsStoredForEach) {
    EXPECT_EQ(importar(nota()), "ok|");
    // servico adds another service of the same kind, and sincronizar moves the state to it, so the
    // same line belongs to a new sqServico.
    servico("CC", "CS");
    sincronizar();
    EXPECT_EQ(importar(nota()), "ok|");
    // Within that second service the line is now a duplicate, so only two rows exist.
    EXPECT_EQ(importar(nota()), "ok|DR39 - O documento fiscal recebido já existe.");
    EXPECT_EQ(linhasDe("NotaServicoSubEmpreitado"), 2);
}

}  // namespace

// A rate, an amount or a number cannot be negative: a field spelled with a
// leading "-" refuses the line naming the field, its positions and what it
// holds.
TEST_F(NotasSubEmpreitadaTest, NegativeFieldIsRefusedNamingIt) {
    struct Caso { const char* nome; const char* kind; int inicio, largura; QString campo; QString esperado; };
    const QList<Caso> casos = {
        {"number", "CS", 24, 10, "-000000123",
         "DR06 - O campo número do documento fiscal (posições 24 a 33) não pode ser negativo: \"-000000123\"."},
        {"value", "CS", 36, 15, "-00000000100000",
         "DR10 - O campo valor do documento fiscal (posições 36 a 50) não pode ser negativo: \"-00000000100000\"."},
        {"rate", "CS", 52, 4, "-999", "DR13 - O campo alíquota do ISS (posições 52 a 55) não pode ser negativo: \"-999\"."},
        {"ISS", "CS", 56, 15, "-00000000000001",
         "DR16 - O campo valor do ISS retido (posições 56 a 70) não pode ser negativo: \"-00000000000001\"."},
        {"value applied", "OS", 99, 15, "-00000000000001",
         "DR32 - O campo valor aplicado (posições 99 a 113) não pode ser negativo: \"-00000000000001\"."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The kind is set for each case because the value-applied field exists only in the OS
        // line, which is 113 characters wide.
        usar("CC", c.kind);
        EXPECT_EQ(importar(nota().campo(c.inicio, c.largura, c.campo)), ("no|" + c.esperado).toStdString());
    }
    // No negative field was stored in any kind.
    EXPECT_EQ(linhasDe("NotaServicoSubEmpreitado"), 0);
}

// The windows take a subcontract from 1998 and a Simples Nacional flag S, N
// or blank: an earlier date or another letter is refused, in every kind
// whose line has the flag.
TEST_F(NotasSubEmpreitadaTest, DatesBefore1998AndSimplesFlagsOutsideSOrNAreRefused) {
    const std::string simples =
        "no|DR40 - O campo que indica se o prestador de Serviços é Optante do Simples Nacional está inválido.";
    // On kind CS the year rule carries code DR04.
    EXPECT_EQ(importar(nota().campo(4, 10, "15/02/0001")),
              "no|DR04 - O ano da Data de Emissão deve ser a partir de 1998: \"15/02/0001\".");
    usar("CC", "IN");
    // IN carries the flag at 114 and PP at 100, so the same letter is refused at the position of
    // each kind.
    EXPECT_EQ(importar(nota(114).campo(114, 1, "Z")), simples);
    usar("PP", "PP");
    EXPECT_EQ(importar(nota().campo(100, 1, "Z")), simples);
    EXPECT_EQ(linhasDe("NotaServicoSubEmpreitado"), 0);
    // 02/01/1998 passes the year rule, and "s" is stored as "S".
    EXPECT_EQ(importar(nota().campo(4, 10, "02/01/1998").campo(100, 1, "s")), "ok|");
    EXPECT_EQ(coluna("FLPrestadorSimplesNacional").toString(), "S");
}
