/*
 * Tests the issued-note record function, ImportarRegistroNotaEmitida, by calling it directly with
 * a ContextoRegistro built from the fixture's database and estado, a file header and a
 * declaration. It then reads back the newest NotaFiscalEmitida row. LinhaNota builds a valid
 * 295-character note line whose setters replace single fields, so each case breaks or varies one
 * thing. The cases cover the coded refusal texts and their order, refusals with no text, ISS
 * rounding, the stored columns, service-type rules, the NFS-e date limit, and duplicate notices in
 * a whole-file import. tipo keeps the stored declaration, the header and decl on the same service
 * type and Simples option.
 */
#include "support/ImportacaoTeste.h"

#include "core/rules/ISSDocumento.h"
#include "import/ImportarRegistroNotaEmitida.h"

#include <gtest/gtest.h>

using namespace kvo;
using kvo::test::LinhaNota;

namespace {

// Holds the header and declaration given to the record function; tests change them between calls
// to reach other rules.
class NotaEmitidaTest : public kvo::test::ImportacaoTest {
protected:
    // The base SetUp runs first so that estado holds the declaration the header copies. The
    // defaults are an existing declaration of type SG that has not opted for Simples Nacional.
    void SetUp() override {
        ImportacaoTest::SetUp();
        cab.declaracao = estado.declaracao;
        cab.nuINMDigito = estado.nuINMDigito;
        cab.stTipoServicoPrestado = "SG";
        decl.existe = true;
        decl.flOpcaoSimplesNacional = "N";
        decl.stTipoServicoPrestado = "SG";
    }
    // Changes the stored declaration and both in-memory copies together, so rules that read any
    // one of them see the same type and option.
    void tipo(const QString& t, const QString& simples = "N") {
        declaracao(t, simples);
        cab.stTipoServicoPrestado = t;
        decl.stTipoServicoPrestado = t;
        decl.flOpcaoSimplesNacional = simples;
    }
    // Runs the record function; answers "ok|text" ("" for a stored line).
    std::string importar(const QString& linha) {
        // The context is built anew on each call, so changes to cab, decl or estado made between
        // calls take effect.
        ContextoRegistro c{db(), estado, cab, decl, false};
        QString msg;
        const bool ok = ImportarRegistroNotaEmitida(c, linha, msg);
        return ((ok ? QStringLiteral("ok|") : QStringLiteral("no|")) + msg).toStdString();
    }
    // The newest row is the one with the highest sqNotaFiscalEmit. The column name is spliced into
    // the query with arg.
    QVariant coluna(const char* nome) {
        return db().scalar(QStringLiteral("SELECT %1 FROM NotaFiscalEmitida ORDER BY sqNotaFiscalEmit DESC LIMIT 1")
                               .arg(nome));
    }
    CabecalhoArquivo cab;
    DeclaracaoImportacao decl;
};

// Each broken rule gives its own coded text; lines that break two rules
// give the text of the one checked first. Nothing is stored.
TEST_F(NotaEmitidaTest, EachBrokenRuleGivesItsCodedText) {
    // Suffix shared by the substitute-document texts DE31 to DE34.
    const QString mais = " Caso tenha informado algum dado do documento substituto, os outros devem ser informados.";
    // A valid cancelled note (motive 4), used as the base for the substitute cases.
    const LinhaNota cancelada = LinhaNota().situacao("C").motivo("000000004");
    const LinhaNota extraviada = LinhaNota().situacao("E");
    // Cases run as type SG, not Simples Nacional, unless they say otherwise.
    struct Caso { const char* nome; QString linha; QString esperado; const char* tipo = "SG"; const char* simples = "N"; };
    // Order matters. "out of month and bad form" gives DE04, so the competence check comes before
    // the format check. A blank série with a blank number gives DE06, so série is checked before
    // number. The expected "P for Simples" text begins with a space. Lower-case "p" is refused, so
    // situations are matched by exact case. Some codes, such as DE44 and DE45, appear for more
    // than one rule.
    const QList<Caso> casos = {
        {"294 characters", LinhaNota().texto().left(294), "DE02 - Comprimento da linha diferente do padrão."},
        {"296 characters", LinhaNota().texto() + " ", "DE02 - Comprimento da linha diferente do padrão."},
        {"no date", LinhaNota().data(""), "DE03 - Data de Emissão não informada."},
        {"another month", LinhaNota().data("25/04/2024"), "DE04 - Data de Emissão do documento fora da competência."},
        {"out of month and bad form", LinhaNota().data("25-04/2024"), "DE04 - Data de Emissão do documento fora da competência."},
        {"bad form", LinhaNota().data("10-03/2024"), "DE05 - Formato da data de emissão do documento inválido. Formato correto: DD/MM/AAAA"},
        {"no such day", LinhaNota().data("32/03/2024"), "DE05 - Data de Emissão inválida."},
        {"no série", LinhaNota().serie(""), "DE06 - Para documentos que não são recibos o campo série deve ser informado."},
        {"no série nor number", LinhaNota().serie("").numero(""), "DE06 - Para documentos que não são recibos o campo série deve ser informado."},
        {"no number", LinhaNota().numero(""), "DE07 - Número do documento fiscal inválido. Caso seja recibo pode ser informado 0 (zero)."},
        {"number 0", LinhaNota().numero("0000000000"), "DE08 - Número do documento fiscal inválido. Apenas para recibo pode ser informado 0 (zero)."},
        {"no type", LinhaNota().tipo(""), "DE09 - Tipo de documento não informado."},
        {"type 7", LinhaNota().tipo("07"), "DE10 - Espécie do Documento informada inválida."},
        {"receipt not F", LinhaNota().tipo("06"), "DE11 - Para recibo a Situação do documento deve ser Alíquota Fixa."},
        {"no situation", LinhaNota().situacao(""), "DE12 - Situação do documento fiscal não informada."},
        {"P for Simples", LinhaNota(), " DE13 - Situação do documento fiscal incorreta para optantes do Simples Nacional. Código Situação: P", "SG", "S"},
        {"unknown situation and no value", LinhaNota().situacao("X").valor(""), "DE13 - Situação do documento fiscal incorreta. Código Situação: X"},
        {"lower case", LinhaNota().situacao("p"), "DE13 - Situação do documento fiscal incorreta. Código Situação: p"},
        {"L without Simples", LinhaNota().situacao("L"), "DE13 - Situação do documento fiscal Simples Nacional deve ser informada apenas por contribuintes optantes do Simples Nacional"},
        {"L for SU", LinhaNota().situacao("L"), "DE13 - Inválida Situação do documento fiscal Simples Nacional para o tipo de serviço prestado Sociedade Uniprofissional", "SU", "S"},
        {"P for SU", LinhaNota(), "DE15 - Situação do documento fiscal: P incorreta para o tipo de serviço 'Sociedade Uni-Profissioal'.", "SU"},
        {"F for SG", LinhaNota().situacao("F"), "DE14 - A Situação do documento fiscal Aliquota Fixa deve ser informada apenas por Sociedades Uni-Profissionais."},
        {"U for SG", LinhaNota().situacao("U"), "DE44 - A Situação do documento fiscal: U Ensino Fundamental deve ser informada apenas por empresas de Ensino Fundamental."},
        {"L for AD", LinhaNota().situacao("L"), "DE45 - A Situação do documento fiscal Simples Nacional é inválida para os serviços de Publicidade e Propaganda e Inst. Financeira.", "AD", "S"},
        {"no value", LinhaNota().valor(""), "DE16 - Não foi possível identificar o valor do documento fiscal. No caso de não haver valor, deve ser informado 0 (zero)."},
        {"no rate", LinhaNota().aliquota(""), "DE17 - Não foi possível identificar a alíquota do ISS."},
        {"ISS no number", LinhaNota().iss("abc"), "DE18 - Não foi possível identificar o valor do ISS do documento fiscal. No caso de não haver valor, deve ser informado 0 (zero)."},
        {"no activity", LinhaNota().atividade(""), "DE19 - Não foi possível identificar o código da atividade informado."},
        {"activity nowhere", LinhaNota().atividade("9999999"), "DE20 - O código da atividade informado não existe no cadastro nacional de atividades econômicas."},
        {"activity of others", LinhaNota().atividade(QString::number(kvo::test::kAtividadeAlheia)), "DE21 - O código da atividade informado não existe no cadastro do contribuinte."},
        {"activity 0 and no taker", LinhaNota().atividade("0000000").tomador("", "", ""), "DE22 - O código da atividade não foi informado. Apenas para documentos cancelados ou extraviados o código da atividade pode ser 0 (zero)."},
        {"no taker base", LinhaNota().tomador("", "0001", "81"), "DE23 - Não foi possível identificar o número base do CNPJ ou CPF."},
        {"no taker branch", LinhaNota().tomador("011222333", "", "81"), "DE24 - Não foi possível identificar o filial do CNPJ ou CPF."},
        {"no taker digits", LinhaNota().tomador("011222333", "0001", ""), "DE25 - Não foi possível identificar o dígito do CNPJ ou CPF."},
        {"bad CPF", LinhaNota().tomador("529982247", "0000", "26"), "DE26 - O CPF do tomador está incorreto."},
        // A CNPJ of branch 0000 whose check digits follow is read as the CPF its columns stand for.
        {"CNPJ of branch 0000", LinhaNota().tomador("011222333", "0000", "09"), "DE26 - O CPF do tomador está incorreto."},
        {"bad CNPJ", LinhaNota().tomador("011222333", "0001", "82"), "DE27 - O CNPJ do tomador está incorreto."},
        {"nine-digit CNPJ root", LinhaNota().tomador("111222333", "0001", "81"), "DE27 - O CNPJ do tomador está incorreto."},
        {"no motive", LinhaNota().situacao("C"), "DE28 - Deve haver um motivo informado quando o documento fiscal é cancelado / extraviado."},
        {"motive 10", LinhaNota().situacao("C").motivo("000000010"), "DE29 - Código do motivo de cancelamento / extravio incorreto."},
        {"cancelled motive 3", LinhaNota().situacao("C").motivo("000000003"), "DE30 - Código do motivo de cancelamento incorreto."},
        {"substitute number only", LinhaNota(cancelada).substituta("", "", "0000000077", ""), "DE31 - Não foi informado a data de emissão do documento substituto." + mais},
        {"substitute date only", LinhaNota(cancelada).substituta("01/03/2024", "", "", ""), "DE32 - Não foi informado a série do documento substituto." + mais},
        {"substitute without number", LinhaNota(cancelada).substituta("01/03/2024", "A1", "", "01"), "DE33 - Não foi informado o número do documento substituto." + mais},
        {"substitute without type", LinhaNota(cancelada).substituta("01/03/2024", "A1", "0000000077", ""), "DE34 - Não foi informado o tipo do documento substituto." + mais},
        {"motive 8 unexplained", LinhaNota().situacao("C").motivo("000000008"), "DE35 - Não foi informada justificativa para o motivo '8 - Outros' de cancelamento."},
        {"lost motive 5", LinhaNota(extraviada).motivo("000000005"), "DE36 - Código do motivo de extravio incorreto."},
        {"theft without occurrence", LinhaNota(extraviada).motivo("000000001").publicacao("01/03/2024"), "DE37 - Para o motivo roubo deve ser informado o número da ocorrência."},
        {"theft without date", LinhaNota(extraviada).motivo("000000001").ocorrencia("BO123"), "DE38 - Para o motivo roubo deve ser informado a data de publicação da ocorrência."},
        {"loss without date", LinhaNota(extraviada).motivo("000000002"), "DE39 - Para o motivo perda deve ser informado a data de publicação."},
        {"accident without date", LinhaNota(extraviada).motivo("000000003"), "DE40 - Para o motivo acidente deve ser informado a data de publicação."},
        {"lost other unexplained", LinhaNota(extraviada).motivo("000000009"), "DE41 - Não foi informada justificativa para o motivo '9 - Outros' de extravio."},
        {"coupon machine 0", LinhaNota().situacao("A").cupom("00000000000000", "00000000000001", "00000000000001"), "DE42 - Número da Maquina emissora do Cupom Fiscal Correspondente inválido."},
        {"coupon no Z", LinhaNota().situacao("D").cupom("00000000000001", "", "00000000000001"), "DE43 - Número do Contador da Redução Z do Cupom Fiscal Correspondente invalido."},
        {"coupon no number", LinhaNota().situacao("A").cupom("00000000000001", "00000000000001", ""), "DE44 - Número do Cupom Fiscal Correspondente invalido."},
        {"série of another type", LinhaNota().serie("B1"), "DE45 - Série inválida para a Espécie de Documento."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The type is set on every pass, so an SU or AD case does not carry over into the SG cases
        // that follow.
        tipo(c.tipo, c.simples);
        EXPECT_EQ(importar(c.linha), ("no|" + c.esperado).toStdString());
    }
    // None of the refused lines is stored.
    EXPECT_EQ(notas(), 0);
}

// The declarant's CNPJ 11222333/0001-81 equals the taker of the default LinhaNota. Its
// Contribuinte and activity rows are inserted so that only the taker rule can fail.
TEST_F(NotaEmitidaTest, TakerCnpjMustDifferFromTheDeclarants) {
    cab.declaracao.contribuinte = {11222333, 1, 81, 123456, 1};
    db().execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial) "
                 "VALUES (11222333, 1, 81, 123456, 1)");
    db().execute("INSERT INTO AtividadeEconomicaContribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                 "nuINMBase, nuINMFilial, cdAtividade) VALUES (11222333, 1, 81, 123456, 1, ?)",
                 {kvo::test::kAtividade});
    EXPECT_EQ(importar(LinhaNota()), "no|DE27 - O CNPJ do tomador deve ser diferente do CNPJ do Declarante.");
    // A CPF taker is not compared.
    cab.declaracao = estado.declaracao;
    EXPECT_EQ(importar(LinhaNota().tomador("529982247", "0000", "25")), "ok|");
}

// What the store would refuse, and numbers that cannot be compared, refuse
// the line with no text.
TEST_F(NotaEmitidaTest, FailuresTheLineCannotExplainGiveNoText) {
    // Removing motive 7 leaves a cancellation with that motive nothing to point at. The lines
    // below hold a non-numeric month or year, an impossible substitute date, substitute type 88,
    // the removed motive, 31 February as a publication date, and a taker base with a leading
    // space. Each is refused with an empty text.
    db().execute("DELETE FROM MotivoCancelamentoExtravio WHERE sqMotivo = 7");
    const LinhaNota cancelada = LinhaNota().situacao("C").motivo("000000004");
    for (const QString& linha :
         {QString(LinhaNota().data("10/aa/2024")), QString(LinhaNota().data("10/03/20x4")),
          QString(LinhaNota(cancelada).substituta("99/99/2024", "A1", "0000000077", "01")),
          QString(LinhaNota(cancelada).substituta("01/03/2024", "A1", "0000000077", "88")),
          QString(LinhaNota().situacao("C").motivo("000000007")),
          QString(LinhaNota().situacao("E").motivo("000000002").publicacao("31/02/2024")),
          QString(LinhaNota().tomador(" 52998224", "0000", "25"))})
        EXPECT_EQ(importar(linha), "no|") << linha.left(160).toStdString();
    EXPECT_EQ(notas(), 0);
}

TEST_F(NotaEmitidaTest, IssIsValueTimesRateHalfToEvenWhateverTheLineSays) {
    struct Caso { const char* valor; const char* aliquota; double iss; };
    for (const Caso c : {Caso{"000000000000050", "0500", 0.02}, Caso{"000000000012345", "0500", 6.17},
                         Caso{"000000000010050", "0500", 5.02},
                         Caso{"000000000010070", "0500", 5.04}, Caso{"099999999999999", "9999", 999899999999.99}}) {
        // notas() + 1000 gives each note a new number so that none is taken as a duplicate.
        EXPECT_EQ(importar(LinhaNota().valor(c.valor).aliquota(c.aliquota).iss("000000000999999")
                               .numero(QString::number(notas() + 1000))),
                  "ok|");
        EXPECT_DOUBLE_EQ(coluna("vlISSNFiscalEmit").toDouble(), c.iss) << c.valor;
    }
    // The largest value, 099999999999999, is read as 999999999999.99. At 99,99% it yields
    // 99989999999999.0001 cents, which is kept as 999899999999.99.
    EXPECT_DOUBLE_EQ(coluna("vlServicoNFiscalEmit").toDouble(), 999999999999.99);
    // Negative amounts round the same way: -10050 × 500 / 10000 = -502.5, which goes to the even
    // -502.
    EXPECT_EQ(iss_documento::centavosArredondados(-10050, 500), -502);
}

TEST_F(NotaEmitidaTest, StoredRowTakesTheLineAndTheDeclarationKey) {
    // The série is stored in upper case, but the sub-série written at position 19 keeps its lower
    // case.
    EXPECT_EQ(importar(LinhaNota().serie("u1").campo(19, 5, "b")), "ok|");
    EXPECT_EQ(coluna("dtEmissaoNFiscalEmit").toString(), "2024-03-10");
    EXPECT_EQ(coluna("cdSerieNFiscalEmit").toString(), "U1");
    EXPECT_EQ(coluna("cdSubSerieNFiscalEmit").toString(), "b");
    EXPECT_EQ(coluna("nuNotaFiscalEmit").toDouble(), 123);
    EXPECT_EQ(coluna("cdAtividade").toLongLong(), kvo::test::kAtividade);
    EXPECT_EQ(coluna("nuCNPJCPFBaseTomador").toLongLong(), 11222333);
    EXPECT_EQ(coluna("nuNotaFiscalSubstituta").toDouble(), 0);
    EXPECT_TRUE(coluna("sqServico").isNull());
    EXPECT_TRUE(coluna("sqMotivo").isNull());
    // The row is stored under the declaration key held in estado.
    EXPECT_EQ(db().scalar("SELECT count(*) FROM NotaFiscalEmitida WHERE " + ChaveDeclaracao::filtro(),
                          estado.declaracao.valores()).toInt(), 1);
}

// The motive block: what each situation and motive keeps.
TEST_F(NotaEmitidaTest, CancelledAndLostNotesKeepOnlyTheirMotiveBlock) {
    // A justification the cases below either keep or drop.
    const QString tudo = "outra razao";
    // A cancellation with motive 4 and activity 0 stores a null activity and motive 4. It drops
    // the occurrence, the publication date and the justification even though the line gives them.
    EXPECT_EQ(importar(LinhaNota().numero("1").situacao("C").motivo("000000004").atividade("0000000")
                           .substituta("", "", "0000000000", "").ocorrencia("BO1").publicacao("01/03/2024")
                           .justificativa(tudo)),
              "ok|");
    EXPECT_TRUE(coluna("cdAtividade").isNull());
    EXPECT_EQ(coluna("sqMotivo").toInt(), 4);
    EXPECT_TRUE(coluna("nuOcorrenciaRoubo").isNull());
    EXPECT_TRUE(coluna("dtPublicacao").isNull());
    EXPECT_TRUE(coluna("dsOutroMotivo").isNull());

    // Motive 8 keeps its justification and the substitute document, whose série is stored in upper
    // case.
    EXPECT_EQ(importar(LinhaNota().numero("2").situacao("C").motivo("000000008").justificativa(tudo)
                           .substituta("01/03/2024", "a2", "0000000077", "01")),
              "ok|");
    EXPECT_EQ(coluna("dsOutroMotivo").toString(), tudo);
    EXPECT_EQ(coluna("dtEmissaoNFSubstituta").toString(), "2024-03-01");
    EXPECT_EQ(coluna("cdSerieNFSubstituta").toString(), "A2");
    EXPECT_EQ(coluna("nuNotaFiscalSubstituta").toDouble(), 77);

    // A loss (motive 2) keeps its publication date but drops the occurrence and the substitute
    // document.
    EXPECT_EQ(importar(LinhaNota().numero("3").situacao("E").motivo("000000002").ocorrencia("BO2")
                           .publicacao("05/03/2024").substituta("01/03/2024", "A1", "0000000077", "01")),
              "ok|");
    EXPECT_TRUE(coluna("nuOcorrenciaRoubo").isNull());
    EXPECT_EQ(coluna("dtPublicacao").toString(), "2024-03-05");
    EXPECT_TRUE(coluna("dtEmissaoNFSubstituta").isNull());

    // Theft (motive 1) keeps its occurrence number.
    EXPECT_EQ(importar(LinhaNota().numero("4").situacao("E").motivo("000000001").ocorrencia("BO3")
                           .publicacao("05/03/2024")),
              "ok|");
    EXPECT_EQ(coluna("nuOcorrenciaRoubo").toString(), "BO3");

    // The coupon numbers only for the coupon situations.
    EXPECT_EQ(importar(LinhaNota().numero("5").cupom("00000000000011", "00000000000012", "00000000000013")), "ok|");
    // In the default situation the coupon numbers given on the line are not stored.
    EXPECT_TRUE(coluna("nuMaquina").isNull());
    // Situation "A" is one of the coupon situations, so its numbers are kept.
    EXPECT_EQ(importar(LinhaNota().numero("6").situacao("A").cupom("00000000000011", "00000000000012",
                                                                   "00000000000013")),
              "ok|");
    EXPECT_EQ(coluna("nuCupomFiscal").toDouble(), 13);
}

TEST_F(NotaEmitidaTest, SituationsLeftToEachServiceType) {
    // Situation "S" may leave the rate blank: rate and ISS are stored empty.
    EXPECT_EQ(importar(LinhaNota().situacao("S").aliquota("")), "ok|");
    EXPECT_TRUE(coluna("pcAliquotaISS").isNull());
    EXPECT_TRUE(coluna("vlISSNFiscalEmit").isNull());
    // Situation "U" is accepted once the declaration is of type ED.
    tipo("ED");
    EXPECT_EQ(importar(LinhaNota().numero("9").situacao("U")), "ok|");
    // An SU declaration accepts a receipt (type 06, blank série, number 0) in situation "F". The
    // same line under SG is refused with DE14.
    tipo("SU");
    EXPECT_EQ(importar(LinhaNota().serie("").numero("0000000000").tipo("06").situacao("F")), "ok|");
    tipo("SG");
    EXPECT_EQ(importar(LinhaNota().serie("").numero("0000000000").tipo("06").situacao("F")),
              "no|DE14 - A Situação do documento fiscal Aliquota Fixa deve ser informada apenas por Sociedades "
              "Uni-Profissionais.");
}

// The enablement day itself passes and the next day is refused. An invalid QDate removes the
// limit.
TEST_F(NotaEmitidaTest, NfseEnablementDayPassesTheNextDayIsRefused) {
    estado.dtHabilitadoNFS = QDate(2024, 3, 10);
    EXPECT_EQ(importar(LinhaNota().data("10/03/2024")), "ok|");
    EXPECT_EQ(importar(LinhaNota().data("11/03/2024")),
              "no|DE05 - Data de Emissão inválida. As Notas Fiscais Emitidas após a data de habilitação a NFS-e não "
              "podem ser declaradas");
    estado.dtHabilitadoNFS = QDate();
    EXPECT_EQ(importar(LinhaNota().data("11/03/2024")), "ok|");
}

// A line equal to a stored row in the compared fields is a duplicate, also
// when its motive or justification differ; the file is still committed.
TEST_F(NotaEmitidaTest, DuplicateLineIsANoticeAndTheFileIsCommitted) {
    // A cancelled note with activity 0, used for the duplicate cases.
    const LinhaNota nota = LinhaNota().situacao("C").motivo("000000004").atividade("0000000");
    // The exact text of the duplicate notice expected as the last result line of the file import.
    const QString duplicata = "AVISO 4: DE43 - O documento fiscal emitido já existe.";
    ImportacaoDocumentosFiscais imp(db(), estado);
    // The second note differs only in motive, justification and a lower-case série, and these are
    // not among the compared fields. The file still imports, with a notice, and only one note is
    // stored.
    EXPECT_TRUE(ImportacaoTest::importar(
        imp, gravar(arquivo({nota, LinhaNota(nota).motivo("000000008").justificativa("x").serie("a1")}))));
    EXPECT_EQ(linhas(imp).last(), duplicata);
    EXPECT_EQ(notas(), 1);
    // Another value is another document.
    EXPECT_EQ(importar(LinhaNota(nota).valor("000000000012346")), "ok|");
    // A different ISS alone is a duplicate, because the ISS is recomputed from value and rate; the
    // line is still answered "ok|" with the notice.
    EXPECT_EQ(importar(LinhaNota(nota).iss("000000000000001")),
              "ok|DE43 - O documento fiscal emitido já existe.");
    EXPECT_EQ(notas(), 2);
}

}  // namespace
