/*
 * Tests the importers of the four issued-invoice layouts (295, 280, 234 and 249 characters) by
 * building fixed-width lines field by field and checking the "ok|" or "no|" text each importer
 * returns, together with the rows it leaves in NotaFiscalEmitida. Each Leiaute holds a layout's
 * width, its importer and the start of the fields whose place differs between layouts. The
 * fixture's usar must run before nota(), because nota() reads the stored layout and the
 * declaration state that usar prepares. A refused line stores nothing, and a repeated line is
 * accepted with a duplicate text but is not stored again.
 */
#include "RegistroTeste.h"

#include "import/ImportarRegistroNotaEmitida.h"
#include "import/NotasEmitidasServico.h"

#include <gtest/gtest.h>

using namespace kvo;
using kvo::test::Linha;

namespace {

// Where the fields of each issued-invoice layout stand.
struct Leiaute {
    // Shown in SCOPED_TRACE, so a failure names the layout.
    const char* nome;
    // Exact length the importer demands: one character more or less is refused with the length
    // code.
    int largura;
    ImportadorRegistro funcao;
    // Null only for k295, which makes usar set up a declaration with no service and makes the
    // sqServico column Null.
    const char* kind;  // of the declared service; none for the declaration's layout
    // Field start positions, in the same 1-based inclusive numbering the error texts use; a
    // pTomador of 0 means the line carries no taker, and nota() then writes none.
    int pAtividade, pTomador, pMotivo;
};
const Leiaute k295{"295", 295, &ImportarRegistroNotaEmitida, nullptr, 71, 78, 93};
const Leiaute k280{"280", 280, &ImportarRegistroNotaEmitidaOutros, "OC", 56, 63, 78};
// The 234 layout has no taker field: its client comes from the declared service (checked in
// ServiceLayoutTakesRateAndClientOfTheService).
const Leiaute k234{"234", 234, &ImportarRegistroNotaEmitidaServico, "CS", 67, 0, 74};
const Leiaute k249{"249", 249, &ImportarRegistroNotaEmitidaTomador, "RF", 67, 74, 89};

class NotasEmitidasServicoTest : public kvo::test::RegistroTest {
protected:
    // Points the state at a fresh declaration (and service) of the layout.
    void usar(const Leiaute& l, const QString& simples = "N") {
        // Layouts with a kind import under a "CC" declaration and a service of that kind at rate
        // 3.0; the declaration's own layout uses "SG" and clears the service key and subtype, so
        // nothing is left over from a previous call.
        if (l.kind) {
            declaracao("CC", simples);
            servico("CC", l.kind, 3.0);
        } else {
            declaracao("SG", simples);
            estado.sqServico = 0;
            estado.subtipoArquivo.clear();
        }
        // Must follow the declaration and service calls so the importer sees the new state; m_l is
        // set last so nota() uses this layout.
        sincronizar(simples);
        m_l = l;
    }
    // A valid line of the current layout: 1000,00 of an own ISS.
    Linha nota() const {
        // Values carry two implied decimals: 000000000100000 is 1000,00.
        Linha n(m_l.largura, 1);
        n.campo(4, 10, "10/03/2024").campo(14, 5, "A1").campo(24, 10, "0000000123").campo(34, 2, "01");
        n.campo(36, 1, "P").campo(37, 15, "000000000100000");
        // Layouts of 280 or more have a 4-digit rate at 52, so 0500 is 5,00%; the 295 layout also
        // has an ISS of 50,00 at 56; the narrower layouts put a 15-digit ISS of 30,00 at 52
        // instead.
        if (m_l.largura >= 280) n.campo(52, 4, "0500");
        if (m_l.largura == 295) n.campo(56, 15, "000000000005000");
        if (m_l.largura < 280) n.campo(52, 15, "000000000003000");
        // Activity at the layout's own position: 71, 56 or 67.
        n.campo(m_l.pAtividade, 7, QString::number(kvo::test::kAtividade));
        // Taker CNPJ split into a 9-digit base, a 4-digit branch and 2 check digits.
        if (m_l.pTomador) tomador(n, "011222333", "0001", "81");
        return n;
    }
    // Writes the three taker parts one after the other from pTomador (base, base+9, base+13);
    // returns the same line so calls can be chained.
    Linha& tomador(Linha& n, const QString& base, const QString& filial, const QString& digito) const {
        return n.campo(m_l.pTomador, 9, base).campo(m_l.pTomador + 9, 4, filial).campo(m_l.pTomador + 13, 2, digito);
    }
    std::string importar(const QString& linha) { return RegistroTest::importar(m_l.funcao, linha); }
    QVariant coluna(const char* nome) { return ultima("NotaFiscalEmitida", nome); }
    Leiaute m_l = k295;
};

// The same fault gives each layout's own code and text.
TEST_F(NotasEmitidasServicoTest, SameFaultGivesEachLayoutsCode) {
    struct Caso {
        Leiaute leiaute;
        const char *comprimento, *serie, *numero, *recibo, *duplicada;
    };
    // The three service layouts share these texts, so they are kept once.
    const char* numeroServico = "DE06 - Número do documento fiscal inválido. Este campo não pode ser nulo ou zero.";
    const char* reciboServico = "DE08 - Espécie do Documento informada inválida.";
    const QList<Caso> casos = {
        {k295, "DE02 - Comprimento da linha diferente do padrão.",
         "DE06 - Para documentos que não são recibos o campo série deve ser informado.",
         "DE08 - Número do documento fiscal inválido. Apenas para recibo pode ser informado 0 (zero).",
         "DE11 - Para recibo a Situação do documento deve ser Alíquota Fixa.",
         "DE43 - O documento fiscal emitido já existe."},
        {k280, "DE02 - Comprimento da linha diferente do padrão.",
         "DE06 - O campo série do documento Fiscal deve ser informado.", numeroServico, reciboServico,
         "DE37 - O documento fiscal emitido já existe."},
        {k234,
         "DE01 - Comprimento da linha diferente do padrão. Favor verificar se o arquivo gerado está correto ou se "
         "existe um novo leiaute no site da GARPE.",
         "DE05 - O campo série do documento Fiscal deve ser informado.", numeroServico, reciboServico,
         "DE35 - O documento fiscal emitido já existe."},
        {k249, "DE01 - Comprimento da linha diferente do padrão.",
         "DE05 - O campo série do documento Fiscal deve ser informado.", numeroServico, reciboServico,
         "DE40 - O documento fiscal emitido já existe."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.leiaute.nome);
        usar(c.leiaute);
        const std::string no = "no|";
        // A line one character too long and one too short must both give the length text.
        EXPECT_EQ(importar(nota().texto() + " "), no + c.comprimento);
        EXPECT_EQ(importar(nota().texto().chopped(1)), no + c.comprimento);
        EXPECT_EQ(importar(nota().campo(14, 5, "")), no + c.serie);
        EXPECT_EQ(importar(nota().campo(24, 10, "0000000000")), no + c.numero);
        // Type 06 with the situation P of nota() breaks a receipt rule, which each layout words
        // differently.
        EXPECT_EQ(importar(nota().campo(34, 2, "06")), no + c.recibo);
        // None of the refused lines above stored a row.
        EXPECT_EQ(notas(), 0);
        EXPECT_EQ(importar(nota()), "ok|");
        // A second import of the same line is accepted but reports the duplicate and leaves the
        // count at 1.
        EXPECT_EQ(importar(nota()), std::string("ok|") + c.duplicada);
        EXPECT_EQ(notas(), 1);
        // Service layouts store the declared service's key; the 295 layout stores Null.
        EXPECT_EQ(coluna("sqServico"), c.leiaute.kind ? QVariant(estado.sqServico) : QVariant());
    }
}

TEST_F(NotasEmitidasServicoTest, OtherServicesTakeRatesFromTwoToFive) {
    usar(k280);
    const std::string dr12 =
        "no|DR12 - Alíquota inválida nos documentos Emitidos. Os valores deverão ser multiplicados por 100 e "
        "formatado sem a as casas decimais.Ex: 0300 corresponde a uma alíquota de 3,00%, verifique o documento de "
        "Lay Out dos Arquivos de Importação)";
    // 0199 and 0501 fall just outside the 2,00 to 5,00 range; 0200 and 0500 are its edges and
    // pass.
    EXPECT_EQ(importar(nota().campo(52, 4, "0199")), dr12);
    EXPECT_EQ(importar(nota().campo(52, 4, "0501")), dr12);
    EXPECT_EQ(importar(nota().campo(52, 4, "0200")), "ok|");
    // A new number keeps the line from counting as a duplicate of the previous one.
    EXPECT_EQ(importar(nota().campo(52, 4, "0500").campo(24, 10, "124")), "ok|");
    // 1000,00 at 5,00: the ISS is computed, there is no ISS field.
    EXPECT_DOUBLE_EQ(coluna("vlISSNFiscalEmit").toDouble(), 50.0);
    // Situation S with a blank rate is accepted and leaves rate and ISS Null; the taker still
    // comes from the line.
    EXPECT_EQ(importar(nota().campo(36, 1, "S").campo(52, 4, "").campo(24, 10, "125")), "ok|");
    EXPECT_TRUE(coluna("pcAliquotaISS").isNull());
    EXPECT_TRUE(coluna("vlISSNFiscalEmit").isNull());
    EXPECT_EQ(coluna("nuCNPJCPFBaseTomador").toLongLong(), 11222333);
}

// Under Simples Nacional a refused situation is told in a box, line by line.
TEST_F(NotasEmitidasServicoTest, SimplesNacionalSituationOfOtherServicesShowsABox) {
    usar(k280, "S");
    // Two boxes are expected, one for each refused line below.
    for (int i = 0; i < 2; ++i)
        msgs.expect("Situação do Documento inválida para optantes do Simples Nacional.");
    EXPECT_EQ(importar(nota()), "no|DE10 - Situação do documento fiscal incorreta.");
    EXPECT_EQ(importar(nota().campo(36, 1, "M")), "no|DE10 - Situação do documento fiscal incorreta.");
    ASSERT_EQ(msgs.shown().size(), 2u);
    EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
    EXPECT_EQ(msgs.last().titulo, "KVO - Quarvelo");
    // A 42-character block of three 14-digit numbers at 239 (239, 253, 267): machine 11, then 12,
    // then coupon 13.
    EXPECT_EQ(importar(nota().campo(36, 1, "A").campo(239, 42, "000000000000110000000000001200000000000013")),
              "ok|");
    EXPECT_DOUBLE_EQ(coluna("nuMaquina").toDouble(), 11);
    EXPECT_DOUBLE_EQ(coluna("nuCupomFiscal").toDouble(), 13);
    // Without Simples Nacional "L" is refused with its own text, no box.
    usar(k280);
    EXPECT_EQ(importar(nota().campo(36, 1, "L")),
              "no|DE10 - A Situação do documento fiscal Simples Nacional deve ser informada apenas por contribuintes "
              "optantes do Simples Nacional");
    // The 234 layout under Simples Nacional refuses A with the short text but shows no box, so the
    // count stays at 2.
    usar(k234, "S");
    EXPECT_EQ(importar(nota().campo(36, 1, "A")), "no|DE10 - Situação do documento fiscal incorreta.");
    EXPECT_EQ(msgs.shown().size(), 2u);
}

// The declared service's rate and client; the ISS computed for an own ISS,
// the line's for a retained one.
TEST_F(NotasEmitidasServicoTest, ServiceLayoutTakesRateAndClientOfTheService) {
    usar(k234);
    // For an own ISS the line's 999,99 is ignored: 1000,00 at the service's 3,00% gives 30,00.
    EXPECT_EQ(importar(nota().campo(52, 15, "000000000099999")), "ok|");
    EXPECT_DOUBLE_EQ(coluna("vlISSNFiscalEmit").toDouble(), 30.0);
    EXPECT_DOUBLE_EQ(coluna("pcAliquotaISS").toDouble(), 3.0);
    EXPECT_EQ(coluna("nuCNPJCPFBaseTomador").toLongLong(), 11222333);
    EXPECT_EQ(coluna("nuCNPJCPFDigitoTomador").toInt(), 81);
    EXPECT_TRUE(coluna("nuMaquina").isNull());

    // Situation R takes the ISS from the line; each import below changes the value or number to
    // reach one rule.
    const Linha retida = nota().campo(36, 1, "R").campo(24, 10, "200");
    EXPECT_EQ(importar(Linha(retida).campo(52, 15, "000000000002000")), "ok|");
    EXPECT_DOUBLE_EQ(coluna("vlISSNFiscalEmit").toDouble(), 20.0);
    EXPECT_DOUBLE_EQ(coluna("pcAliquotaISS").toDouble(), 3.0);
    // An ISS equal to the service value (1000,00) is still accepted; one cent more gives DE15.
    EXPECT_EQ(importar(Linha(retida).campo(52, 15, "000000000100000").campo(24, 10, "201")), "ok|");
    EXPECT_EQ(importar(Linha(retida).campo(52, 15, "000000000100001")),
              "no|DE15 - O valor do ISS Retido não pode ser maior do que o valor do serviço.");
    EXPECT_EQ(importar(Linha(retida).campo(37, 15, "000000000000000")),
              "no|DE12 - Para documento com ISS retido, o valor do documento fiscal não pode ser 0 (zero).");
    EXPECT_EQ(importar(Linha(retida).campo(52, 15, "000000000000000")),
              "no|DE14 - Para documento com ISS retido, deve haver um valor de ISS retido.");
    // A blank ISS is told apart from a zero one: blank gives DE13, zero gives DE14.
    EXPECT_EQ(importar(Linha(retida).campo(52, 15, "")),
              "no|DE13 - Não foi possível identificar o valor do ISS do documento fiscal. No caso de não haver "
              "valor, deve ser informado 0 (zero).");
    EXPECT_EQ(importar(nota().campo(36, 1, "I").campo(37, 15, "000000000000000").campo(52, 15, "000000000000000")
                           .campo(24, 10, "202")),
              "ok|");

    usar(k249);
    // The 249 layout refuses the same excess with its own wording.
    EXPECT_EQ(importar(nota().campo(36, 1, "R").campo(52, 15, "000000000100001")),
              "no|DE15 - O valor do ISS retido não pode ser maior que o valor do serviço.");
}

TEST_F(NotasEmitidasServicoTest, TakerInTheLineMustNotBeTheDeclarant) {
    for (const Leiaute& l : {k249, k280}) {
        SCOPED_TRACE(l.nome);
        usar(l);
        // Makes the declarant's CNPJ equal to the taker that nota() writes (11222333/0001-81),
        // with matching rows in the database.
        cab.declaracao.contribuinte = {11222333, 1, 81, 123456, 1};
        // INSERT OR IGNORE lets the second layout's pass reuse the rows the first one inserted.
        db().execute("INSERT OR IGNORE INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                     "nuINMBase, nuINMFilial) VALUES (11222333, 1, 81, 123456, 1)");
        db().execute("INSERT OR IGNORE INTO AtividadeEconomicaContribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, "
                     "nuCNPJCPFDigito, nuINMBase, nuINMFilial, cdAtividade) VALUES (11222333, 1, 81, 123456, 1, ?)",
                     {kvo::test::kAtividade});
        const std::string codigo = l.largura == 249 ? "DE24" : "DE21";
        EXPECT_EQ(importar(nota()), "no|" + codigo + " - O CNPJ do tomador deve ser diferente do CNPJ do Declarante.");
        Linha errado = nota();
        // Changing only the check digit from 81 to 82 gives the "incorrect" text instead of the
        // "same as declarant" text.
        EXPECT_EQ(importar(tomador(errado, "011222333", "0001", "82")), "no|" + codigo + " - O CNPJ do tomador está incorreto.");
        Linha cpf = nota();
        // Branch 0000 makes the taker checked as a CPF, under a code one lower than the CNPJ one.
        EXPECT_EQ(importar(tomador(cpf, "529982247", "0000", "26")),
                  "no|" + std::string(l.largura == 249 ? "DE23" : "DE20") + " - O CPF do tomador está incorreto.");
    }
}

TEST_F(NotasEmitidasServicoTest, ElectronicInvoiceHasNoSubserie) {
    usar(k249);
    // A subseries at 19 is refused together with type 12 in the 249 layout and with an empty type
    // in the 234 layout.
    EXPECT_EQ(importar(nota().campo(34, 2, "12").campo(19, 5, "1")),
              "no|DE05 - Nota Fiscal Eletrônica não possui o campo sub série do documento Fiscal deve ser informado.");
    usar(k234);
    EXPECT_EQ(importar(nota().campo(34, 2, "").campo(19, 5, "1")),
              "no|DE05 - Nota Fiscal eletrônica não possui o campo sub série do documento Fiscal deve ser informado.");
    // With no subseries, an empty type gives its own code.
    EXPECT_EQ(importar(nota().campo(34, 2, "")), "no|DE07 - Tipo de documento não informado.");
}

// The motive block at each layout's place; the activity 0 of a cancelled
// note is kept as 0; a date that is none and a substitute type that is no
// number refuse the line without a text.
TEST_F(NotasEmitidasServicoTest, CancelledNotesAndFailuresWithoutText) {
    usar(k234);
    // Cancelled note with activity 0 and motive 8 at 74, the motive block of the 234 layout.
    const Linha cancelada = nota().campo(36, 1, "C").campo(67, 7, "0000000").campo(74, 9, "000000008");
    EXPECT_EQ(importar(cancelada),
              "no|DE27 - Não foi informada justificativa para o motivo '8 - Outros' de cancelamento.");
    // Motive 8 needs a justification at 135; once it is given, a substitute date alone asks for
    // the substitute series.
    EXPECT_EQ(importar(Linha(cancelada).campo(135, 100, "erro de digitação").campo(83, 10, "01/03/2024")),
              "no|DE24 - Não foi informado a série do documento substituto. Caso tenha informado algum dado do "
              "documento substituto, os outros devem ser informados.");
    // The substitute block at 83: date (83-92), series padded to 10 (93-102), number (103-112);
    // the 2-character type follows at 113.
    const Linha completa = Linha(cancelada).campo(135, 100, "erro").campo(83, 30, "01/03/2024B1        0000000077");
    // A type that is not a number refuses the line with no text and stores nothing.
    EXPECT_EQ(importar(Linha(completa).campo(113, 2, "AB")), "no|");
    EXPECT_EQ(notas(), 0);
    EXPECT_EQ(importar(Linha(completa).campo(113, 2, " 1")), "ok|");
    // The activity 0 is stored as the integer 0, not Null.
    EXPECT_EQ(coluna("cdAtividade"), QVariant(qint64{0}));
    EXPECT_EQ(coluna("cdTipoDocumentoNotaSubstituta").toInt(), 1);
    EXPECT_EQ(coluna("cdSerieNFSubstituta").toString(), "B1");
    EXPECT_EQ(coluna("dsOutroMotivo").toString(), "erro");

    usar(k249);
    EXPECT_EQ(importar(nota().campo(4, 10, "31/03/2024").campo(24, 10, "5")), "ok|");
    // The empty series would give its DE05 text, but the invalid day 32 gives a bare "no|"
    // instead.
    EXPECT_EQ(importar(nota().campo(4, 10, "32/03/2024").campo(14, 5, "")), "no|");
    // Motive 2 at 89, the 249 layout's motive position.
    EXPECT_EQ(importar(nota().campo(36, 1, "E").campo(89, 9, "000000002")),
              "no|DE36 - Para o motivo perda deve ser informado a data de publicação.");
}

// The duplicate test includes the declared service: the same line for
// another service is another document.
TEST_F(NotasEmitidasServicoTest, SameLineForAnotherServiceIsStoredAgain) {
    usar(k249);
    EXPECT_EQ(importar(nota()), "ok|");
    // A new service of the same kind makes the same line a new document; importing it once more
    // reports the duplicate.
    servico("CC", "RF", 3.0);
    EXPECT_EQ(importar(nota()), "ok|");
    EXPECT_EQ(importar(nota()), "ok|DE40 - O documento fiscal emitido já existe.");
    EXPECT_EQ(notas(), 2);
}

// An empty value is the same whether the row holds it as Null or as zero:
// the rate and ISS an estimate ("S") leaves blank match a row that holds
// them as zeros (as a window stores an empty box), and a buyer an older row
// holds as Null matches the zeros of an invoice without one.
TEST_F(NotasEmitidasServicoTest, AnEmptyValueMatchesARowThatHoldsItAsZeroOrNull) {
    usar(k280);
    const QString estimativa = nota().campo(36, 1, "S").campo(52, 4, "");
    EXPECT_EQ(importar(estimativa), "ok|");
    // Writes zeros where the estimate left Null, to show the duplicate test treats both as empty.
    db().execute("UPDATE NotaFiscalEmitida SET pcAliquotaISS = 0, vlISSNFiscalEmit = 0");
    EXPECT_EQ(importar(estimativa), "ok|DE37 - O documento fiscal emitido já existe.");
    EXPECT_EQ(notas(), 1);

    // A service without a client: its invoices have no buyer.
    usar(k234);
    // The zero arguments give the service no client, so the stored taker base is 0.
    servico("CC", "CS", 3.0, 0, 0, 0);
    EXPECT_EQ(importar(nota()), "ok|");
    EXPECT_EQ(coluna("nuCNPJCPFBaseTomador").toLongLong(), 0);
    // Only this service's rows are given a Null taker, so the next line must match Null against
    // its own zeros.
    db().execute("UPDATE NotaFiscalEmitida SET nuCNPJCPFBaseTomador = NULL, nuCNPJCPFFilialTomador = NULL, "
                 "nuCNPJCPFDigitoTomador = NULL WHERE sqServico = ?",
                 {estado.sqServico});
    EXPECT_EQ(importar(nota()), "ok|DE35 - O documento fiscal emitido já existe.");
}

}  // namespace

// A rate, an amount or a number that is stored cannot be negative: a field
// spelled with a leading "-" refuses the line, in every layout, naming the
// field, its positions and what it holds under the code of the field's own
// rules, an ISS field whose value is not used as well.
TEST_F(NotasEmitidasServicoTest, NegativeFieldIsRefusedNamingIt) {
    // esperado holds the code and the field's name; the test adds the "não pode ser negativo" part
    // and the field's text.
    struct Caso {
        const char* nome;
        Leiaute leiaute;
        const char* situacao;
        int inicio, largura;
        QString campo;
        QString esperado;  // the code and the field's name; none: stored
    };
    const QString numero = "-000000123", valor = "-00000000100000", cupom = "-0000000000011";
    const QList<Caso> casos = {
        {"295 number", k295, "P", 24, 10, numero, "DE07 - O campo número do documento fiscal (posições 24 a 33)"},
        {"280 number", k280, "P", 24, 10, numero, "DE06 - O campo número do documento fiscal (posições 24 a 33)"},
        {"234 number", k234, "P", 24, 10, numero, "DE06 - O campo número do documento fiscal (posições 24 a 33)"},
        {"295 value", k295, "P", 37, 15, valor, "DE16 - O campo valor do documento fiscal (posições 37 a 51)"},
        {"280 value, immune", k280, "I", 37, 15, valor, "DE11 - O campo valor do documento fiscal (posições 37 a 51)"},
        {"249 value", k249, "P", 37, 15, valor, "DE11 - O campo valor do documento fiscal (posições 37 a 51)"},
        {"295 rate", k295, "P", 52, 4, "-500", "DE17 - O campo alíquota do ISS (posições 52 a 55)"},
        {"280 rate", k280, "P", 52, 4, "-500", "DE12 - O campo alíquota do ISS (posições 52 a 55)"},
        {"234 ISS, withheld", k234, "R", 52, 15, valor, "DE13 - O campo valor do ISS (posições 52 a 66)"},
        {"249 ISS, immune", k249, "I", 52, 15, valor, "DE13 - O campo valor do ISS (posições 52 a 66)"},
        {"295 machine", k295, "A", 254, 14, cupom, "DE42 - O campo número da máquina do cupom fiscal (posições 254 a 267)"},
        {"295 Z counter", k295, "A", 268, 14, cupom,
         "DE43 - O campo contador da redução Z do cupom fiscal (posições 268 a 281)"},
        {"280 coupon", k280, "A", 267, 14, cupom, "DE38 - O campo número do cupom fiscal (posições 267 a 280)"},
        // Not used, the ISS of these being computed from the value and the
        // rate, and still a field that takes no sign.
        {"295 ISS", k295, "P", 56, 15, valor, "DE18 - O campo valor do ISS (posições 56 a 70)"},
        {"234 ISS, own", k234, "P", 52, 15, valor, "DE13 - O campo valor do ISS (posições 52 a 66)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        usar(c.leiaute);
        Linha n = nota();
        n.campo(36, 1, c.situacao);
        // Situation A needs the 42-character coupon block, which ends at the line's last
        // character: it starts at 239 for 280 and at 254 for 295.
        if (QString(c.situacao) == "A")
            n.campo(c.leiaute.largura - 41, 42, "000000000000110000000000001200000000000013");
        n.campo(c.inicio, c.largura, c.campo);
        const std::string esperado =
            c.esperado.isEmpty() ? "ok|" : ("no|" + c.esperado + " não pode ser negativo: \"" + c.campo + "\".").toStdString();
        const int antes = linhasDe("NotaFiscalEmitida");
        EXPECT_EQ(importar(n), esperado);
        // A refused line must leave the row count as it was.
        EXPECT_EQ(linhasDe("NotaFiscalEmitida"), antes + (c.esperado.isEmpty() ? 1 : 0));
        if (c.esperado.isEmpty()) EXPECT_GT(coluna("vlISSNFiscalEmit").toDouble(), 0);
    }

    // A cancelled note's substitute document.
    usar(k234);
    // A cancelled 234 note with motive 4 and a complete substitute block whose number is negative.
    const Linha cancelada = nota().campo(36, 1, "C").campo(67, 7, "0000000").campo(74, 9, "000000004");
    EXPECT_EQ(importar(Linha(cancelada).campo(83, 30, "01/03/2024B1        -000000077").campo(113, 2, " 1")),
              "no|DE25 - O campo número do documento substituto (posições 103 a 112) não pode ser negativo: "
              "\"-000000077\".");
}
