// Cancelled and lost notes without the dialog: the checks of OK in order,
// the lost range stored all or nothing, and the writes of each mode.

#include "documents/NotaExtraviadaCancelada.h"

#include "declaration/LinhasDeclaracao.h"
#include "platform/DbError.h"
#include "support/TestDatabase.h"

#include <functional>

namespace kvo {
namespace {

using namespace kvo::test;

// Builds a cancelled-note entry that passes every check of mode "C". It has a substitute note
// dated 20/03/2010, which matches the 3/2010 of modo(). Each "C" validation case starts from it
// and breaks one or two fields.
EntradaNotaExtraviadaCancelada canceladaValida() {
    EntradaNotaExtraviadaCancelada e;
    e.notaSubstituta = true;
    e.txtDtEmissao = "20/03/2010";
    e.txtNotaSubstituta = "77";
    e.txtSerie = "A";
    e.tipoDocumento = 1;
    e.justificativa = 4;
    e.textoJustificativa = "Erro de Preenchimento";
    return e;
}

// The lost-note counterpart, dated within 3/2010. Its range 5 to 7 holds three numbers, so writing
// it stores rows 5, 6 and 7, as the range test checks.
EntradaNotaExtraviadaCancelada extraviadaValida() {
    EntradaNotaExtraviadaCancelada e;
    e.txtDtExtravio = "10/03/2010";
    e.txtSerieNFExtraviada = "A";
    e.tipoDocumentoNFExtraviada = 1;
    e.txtNumeracaoInicial = "5";
    e.txtNumeracaoFinal = "7";
    e.justificativa = 1;
    e.textoJustificativa = "Roubo";
    return e;
}

// Both reference pairs are fixed at month 3 of 2010, so any date in another month or year is
// refused. insercao defaults to true, the path of a newly typed range. The end of the validation
// test passes false to show that the range limit is then skipped.
ModoNotaExtraviadaCancelada modo(const char* situacao, bool insercao = true) {
    ModoNotaExtraviadaCancelada m;
    m.situacao = QString::fromLatin1(situacao);
    m.insercao = insercao;
    m.mes = 3;
    m.ano = 2010;
    m.mmRefNota = 3;
    m.aaRefNota = 2010;
    return m;
}

// Each test gets a database with one taxpayer and one declaration for 3/2010 of type "SG". chave
// is that declaration's key and the target of every range insert.
class NotaExtraviadaCanceladaTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        inserirContribuinte(db(), "SG");
        chave = inserirDeclaracaoEditor(db(), 3, 2010, "SG");
    }
    // Counts every row of NotaFiscalEmitida, so a test can show that a refused or failed write
    // left the table unchanged.
    int notas() { return db().scalar("SELECT count(*) FROM NotaFiscalEmitida").toInt(); }
    ChaveDeclaracao chave;
};

// One validation case: a named tweak applied to the valid entry of its situation, and the single
// message that must be shown.
struct CasoValidacao {
    const char* nome;
    const char* situacao;
    std::function<void(EntradaNotaExtraviadaCancelada&)> mudar;
    QString mensagem;  // empty: accepted
};

TEST_F(NotaExtraviadaCanceladaTest, ValidacaoNaOrdemDeCadaSituacao) {
    using E = EntradaNotaExtraviadaCancelada;
    // The cases follow the order of the checks. Where a tweak breaks two fields, only the earlier
    // check's message may appear. For example, "data vazia primeiro" blanks the date and the
    // number, and "mes antes do ano" uses 20/04/2011, which is wrong in month and year but must
    // name the month. Reordering the checks in ValidarDadosNota would change these expectations.
    const CasoValidacao casos[] = {
        {"cancelada valida", "C", [](E&) {}, ""},
        {"sem substituta basta a justificativa", "C",
         [](E& e) { e = E{}; e.justificativa = 4; e.textoJustificativa = "Erro de Preenchimento"; }, ""},
        {"data vazia primeiro", "C", [](E& e) { e.txtDtEmissao = " "; e.txtNotaSubstituta.clear(); },
         "Campo Data de Emissão é de preenchimento obrigatório."},
        {"data curta", "C", [](E& e) { e.txtDtEmissao = "1/3/2010"; },
         "Campo Data de Cancelamento inválida. A Data de Cancelamento deve ter o formato DD/MM/YYYY."},
        {"data inexistente", "C", [](E& e) { e.txtDtEmissao = "31/02/2010"; }, "Data de Cancelamento inválida."},
        {"mes antes do ano", "C", [](E& e) { e.txtDtEmissao = "20/04/2011"; },
         "Mês da Data de Emissão deve ser igual a 3."},
        {"ano", "C", [](E& e) { e.txtDtEmissao = "20/03/2011"; }, "Ano da Data de Emissão deve ser igual a 2010."},
        {"numero vazio", "C", [](E& e) { e.txtNotaSubstituta.clear(); e.txtSerie.clear(); },
         "Campo Número é de preenchimento obrigatório."},
        {"numero com letra", "C", [](E& e) { e.txtNotaSubstituta = "12a"; },
         "Campo Número inválido. Informe um número inteiro de até 10 dígitos."},
        {"serie", "C", [](E& e) { e.txtSerie = "  "; }, "Campo Série é de preenchimento obrigatório."},
        {"item em branco da especie", "C", [](E& e) { e.tipoDocumento = 0; },
         "Campo Espécie de Documento é de preenchimento obrigatório."},
        {"justificativa em branco", "C", [](E& e) { e.justificativa = 0; e.textoJustificativa.clear(); },
         "Campo Justificativa é de preenchimento obrigatório."},
        {"outros sem descricao", "C", [](E& e) { e.justificativa = 8; e.textoJustificativa = "Outros"; },
         "Campo Outro Motivo é de preenchimento obrigatório."},
        {"descricao longa", "C",
         [](E& e) { e.justificativa = 8; e.textoJustificativa = "Outros"; e.txtOutroMotivo = QString(101, 'x'); },
         "Campo Descrição deve ter no máximo 100 caracteres."},
        {"aspas nao contam", "C",
         [](E& e) {
             // Justification 8 with text "Outros" needs a description. Here 100 x's plus two
             // single quotes, 102 characters as typed, are still accepted, so the quotes are left
             // out when the length is counted against the 100 limit.
             e.justificativa = 8;
             e.textoJustificativa = "Outros";
             e.txtOutroMotivo = QString(100, 'x') + "''";
         },
         ""},
        {"extraviada valida", "E", [](E&) {}, ""},
        {"extravio vazio", "E", [](E& e) { e.txtDtExtravio.clear(); e.txtSerieNFExtraviada.clear(); },
         "Campo Data de Extravio é de preenchimento obrigatório."},
        {"extravio curto", "E", [](E& e) { e.txtDtExtravio = "10/3/2010"; },
         "Campo Data de Extravio inválida. A Data de extravio deve ter o formato DD/MM/YYYY."},
        {"extravio inexistente", "E", [](E& e) { e.txtDtExtravio = "32/03/2010"; }, "Data de Extravio inválida."},
        {"mes do extravio antes do ano", "E", [](E& e) { e.txtDtExtravio = "10/04/2009"; },
         "Mês da Data de Extravio deve ser igual a 3."},
        {"ano do extravio", "E", [](E& e) { e.txtDtExtravio = "10/03/2009"; },
         "Ano da Data de Extravio deve ser igual a 2010."},
        {"serie extraviada", "E", [](E& e) { e.txtSerieNFExtraviada.clear(); e.tipoDocumentoNFExtraviada = 0; },
         "Campo Série é de preenchimento obrigatório."},
        {"especie extraviada", "E", [](E& e) { e.tipoDocumentoNFExtraviada = 0; },
         "Campo Espécie de Documento é de preenchimento obrigatório."},
        {"inicial", "E", [](E& e) { e.txtNumeracaoInicial.clear(); e.txtNumeracaoFinal.clear(); },
         "Campo Número Inicial é de preenchimento obrigatório."},
        {"final", "E", [](E& e) { e.txtNumeracaoFinal = " "; }, "Campo Número Final é de preenchimento obrigatório."},
        {"inicial nao inteiro", "E", [](E& e) { e.txtNumeracaoInicial = "5,5"; },
         "Campo Número Inicial inválido. Informe um número inteiro de até 10 dígitos."},
        {"final nao inteiro", "E", [](E& e) { e.txtNumeracaoFinal = "-7"; },
         "Campo Número Final inválido. Informe um número inteiro de até 10 dígitos."},
        {"final abaixo do inicial", "E", [](E& e) { e.txtNumeracaoFinal = "4"; }, "Numeração inválida."},
        {"iguais aceitos", "E", [](E& e) { e.txtNumeracaoFinal = "5"; }, ""},
        {"mil numeros aceitos", "E", [](E& e) { e.txtNumeracaoInicial = "1"; e.txtNumeracaoFinal = "1000"; }, ""},
        {"mil e um recusados", "E",
         [](E& e) { e.txtNumeracaoInicial = "9999998999"; e.txtNumeracaoFinal = "9999999999"; },
         "Numeração inválida. Informe no máximo 1.000 notas extraviadas de uma vez."},
        {"justificativa da extraviada", "E", [](E& e) { e.justificativa = 0; },
         "Campo Justificativa é de preenchimento obrigatório."},
        {"outros extraviada", "E", [](E& e) { e.justificativa = 9; e.textoJustificativa = " Outros "; },
         "Campo Outro Motivo é de preenchimento obrigatório."},
        {"publicacao invalida", "E", [](E& e) { e.txtDtPublicacao = "31/04/2010"; },
         "Data da Publicação inválida. A Data da Publicação deve ter o formato DD/MM/YYYY."},
        {"publicacao opcional", "E", [](E& e) { e.txtDtPublicacao = "  "; }, ""},
    };
    // For each case the valid entry of its situation is built and tweaked. The expected message is
    // registered with msgs before the call, and msgs.verify() afterwards compares it with what was
    // shown.
    for (const CasoValidacao& c : casos) {
        // All cases run inside one test, so the trace labels any failure with the case's name.
        SCOPED_TRACE(c.nome);
        // "C" takes the cancelled base entry; any other situation takes the lost one.
        E e = QString::fromLatin1(c.situacao) == "C" ? canceladaValida() : extraviadaValida();
        c.mudar(e);
        if (!c.mensagem.isEmpty()) msgs.expect(c.mensagem);
        // ValidarDadosNota returns true to accept. An accepted case must therefore show nothing,
        // and a refused one must show exactly its own message.
        EXPECT_EQ(ValidarDadosNota(e, modo(c.situacao)), c.mensagem.isEmpty());
        msgs.verify();
        if (!c.mensagem.isEmpty()) {
            // Every refusal here is shown with the information icon and the fixed title.
            EXPECT_EQ(msgs.last().icone, Icone::Informacao);
            EXPECT_EQ(msgs.last().titulo, "KVO - Quarvelo");
        }
    }
    // A stored lost note shows its own number in both boxes: no range limit.
    E e = extraviadaValida();
    // 9999999999 is the largest ten-digit value, the top of the integer check. With insercao false
    // a one-number range there is accepted, even though a range ending there is refused on
    // insertion when it spans 1,001 numbers.
    e.txtNumeracaoInicial = e.txtNumeracaoFinal = "9999999999";
    EXPECT_TRUE(ValidarDadosNota(e, modo("E", false)));
}

// A range is written one row per number inside a single transaction. The returned count is the
// number of rows written.
TEST_F(NotaExtraviadaCanceladaTest, FaixaExtraviadaGravaUmaLinhaPorNumeroOuNenhuma) {
    EntradaNotaExtraviadaCancelada e = extraviadaValida();
    // The leading space stays: the subseries is stored exactly as typed, " 1".
    e.txtSubSerieNFExtraviada = " 1";
    e.txtDtPublicacao = "12/03/2010";
    e.txtNuOcorrencia = "BO-1";
    // Both double and single quotes are stripped on store, which leaves "sem aspas dagua" in
    // dsOutroMotivo.
    e.txtOutroMotivo = "sem \"aspas\" d'agua";
    // faixaDigitada turns the typed entry into the numeric range, here 5 to 7, that
    // inserirNotasExtraviadas writes.
    FaixaNotasExtraviadas f = faixaDigitada(e);
    EXPECT_EQ(inserirNotasExtraviadas(db(), chave, f, "E", QVariant()), 3);
    Recordset r = db().query("SELECT * FROM NotaFiscalEmitida ORDER BY nuNotaFiscalEmit");
    ASSERT_EQ(r.recordCount(), 3);
    // Ordered by number, the rows must be 5, 6 and 7. Each has zero value, ISS and rate, dates
    // turned from DD/MM/YYYY into ISO, Null activity, taker and service, and the taxpayer base and
    // month taken from the declaration key.
    for (int i = 0; i < 3; ++i, r.moveNext()) {
        EXPECT_DOUBLE_EQ(r.number("nuNotaFiscalEmit"), 5 + i);
        EXPECT_DOUBLE_EQ(r.number("vlServicoNFiscalEmit"), 0);
        EXPECT_DOUBLE_EQ(r.number("vlISSNFiscalEmit"), 0);
        EXPECT_DOUBLE_EQ(r.number("pcAliquotaISS"), 0);
        EXPECT_EQ(r.text("dtEmissaoNFiscalEmit"), "2010-03-10");
        EXPECT_EQ(r.text("cdSerieNFiscalEmit"), "A");
        EXPECT_EQ(r.text("cdSubSerieNFiscalEmit"), " 1") << "as typed";
        EXPECT_EQ(r.integer("cdTipoDocumento"), 1);
        EXPECT_EQ(r.text("stSituacaoNotaFiscal"), "E");
        EXPECT_EQ(r.integer("sqMotivo"), 1);
        EXPECT_EQ(r.text("dsOutroMotivo"), "sem aspas dagua");
        EXPECT_EQ(r.text("dtPublicacao"), "2010-03-12");
        EXPECT_EQ(r.text("nuOcorrenciaRoubo"), "BO-1");
        EXPECT_TRUE(r.isNull("cdAtividade"));
        EXPECT_TRUE(r.isNull("nuCNPJCPFBaseTomador"));
        EXPECT_TRUE(r.isNull("sqServico"));
        EXPECT_EQ(r.integer("nuINMBase"), kContribuinteEditor.nuINMBase);
        EXPECT_EQ(r.integer("mmRef"), 3);
    }
    // The same range again stores further rows with the same numbers.
    EXPECT_EQ(inserirNotasExtraviadas(db(), chave, f, "E", QVariant()), 3);
    // No check for numbers already stored: 3 earlier rows plus 3 new ones make 6.
    EXPECT_EQ(notas(), 6);

    // A failure at the third row (20, 21, 22) leaves none of the range.
    db().failNextMatching("INSERT INTO NotaFiscalEmitida", kvo::erro::Desconhecido, "recusada", 2);
    // 20 to 24 is five numbers, far under the limit, so the error comes from the injected database
    // failure and not from the range check.
    f.inicial = 20;
    f.final = 24;
    // The DbError reaches the caller, and rows 20 and 21, already inserted, are rolled back, so
    // the count stays at 6.
    EXPECT_THROW(inserirNotasExtraviadas(db(), chave, f, "E", QVariant()), DbError);
    EXPECT_EQ(notas(), 6);
    // A depth of 0 shows that the failed write closed its transaction rather than leaving it open.
    EXPECT_EQ(db().transactionDepth(), 0);

    // 1,001 numbers are refused before anything is written.
    f.inicial = 1;
    // 1 to 1001 is 1001 − 1 + 1 = 1,001 numbers, one more than allowed. inserirNotasExtraviadas
    // refuses it itself with std::invalid_argument, so the bound holds even without
    // ValidarDadosNota.
    f.final = 1001;
    EXPECT_THROW(inserirNotasExtraviadas(db(), chave, f, "E", QVariant()), std::invalid_argument);
    EXPECT_EQ(notas(), 6);
}

// Writes to rows that already exist: a cancelled note filled with substitute data and then
// cleared, a stored lost note updated, and a cancelled note deleted.
TEST_F(NotaExtraviadaCanceladaTest, GravacoesDaNotaCanceladaEDaExtraviadaGuardada) {
    // Inserts one row with situation given, number 9, series "B", publication '2010-03-01' and
    // occurrence 'X', and returns its id. These fixed columns show what the later writes
    // overwrite, clear or leave alone.
    auto inserir = [&](const char* situacao) {
        db().execute("INSERT INTO NotaFiscalEmitida (stSituacaoNotaFiscal, nuNotaFiscalEmit, cdTipoDocumento, "
                     "dtPublicacao, nuOcorrenciaRoubo, cdSerieNFiscalEmit, aaRef, mmRef, nuCNPJCPFBase, "
                     "nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial) "
                     "VALUES (?, 9, 1, '2010-03-01', 'X', 'B', 2010, 3, ?, ?, ?, ?, ?)",
                     Params{situacao} + chave.contribuinte.valores());
        return db().lastInsertId();
    };
    const qint64 cancelada = inserir("C");
    EntradaNotaExtraviadaCancelada e = canceladaValida();
    // An empty subseries is stored as Null, not as empty text.
    e.txtSubSerie = "";
    e.txtOutroMotivo = "o \"x\"";
    // Sets the substitute columns from the entry, with the date in ISO form and the description
    // stripped of quotes. It also clears dtPublicacao and nuOcorrenciaRoubo, which the row had as
    // '2010-03-01' and 'X'.
    gravarDadosNotaCancelada(db(), cancelada, e, 0);
    Recordset r = db().query("SELECT * FROM NotaFiscalEmitida WHERE sqNotaFiscalEmit = ?", {cancelada});
    EXPECT_EQ(r.text("dtEmissaoNFSubstituta"), "2010-03-20");
    EXPECT_DOUBLE_EQ(r.number("nuNotaFiscalSubstituta"), 77);
    EXPECT_EQ(r.text("cdSerieNFSubstituta"), "A");
    EXPECT_TRUE(r.isNull("cdSubSerieNFSubstituta"));
    EXPECT_EQ(r.integer("cdTipoDocumentoNotaSubstituta"), 1);
    EXPECT_EQ(r.integer("sqMotivo"), 4);
    EXPECT_TRUE(r.isNull("sqServico"));
    EXPECT_EQ(r.text("dsOutroMotivo"), "o x");
    EXPECT_TRUE(r.isNull("dtPublicacao"));
    EXPECT_TRUE(r.isNull("nuOcorrenciaRoubo"));

    // Without a substitute every substitute column is Null.
    gravarDadosNotaCancelada(db(), cancelada, EntradaNotaExtraviadaCancelada{}, 0);
    // Reloads the same row. After an empty entry is written, all five substitute and motive
    // columns hold Null.
    r.requery();
    for (const char* c : {"dtEmissaoNFSubstituta", "nuNotaFiscalSubstituta", "cdSerieNFSubstituta",
                          "cdTipoDocumentoNotaSubstituta", "sqMotivo"})
        EXPECT_TRUE(r.isNull(c)) << c;

    // A stored lost note: only justification, description, publication and occurrence.
    const qint64 extraviada = inserir("E");
    // The series is changed to "Z", yet the row keeps "B" and number 9, so this write touches only
    // justification, description, publication and occurrence.
    EntradaNotaExtraviadaCancelada x = extraviadaValida();
    x.justificativa = 2;
    x.txtDtPublicacao = "";
    x.txtNuOcorrencia = "";
    x.txtSerieNFExtraviada = "Z";
    gravarDadosNotaExtraviada(db(), extraviada, x);
    Recordset s = db().query("SELECT * FROM NotaFiscalEmitida WHERE sqNotaFiscalEmit = ?", {extraviada});
    EXPECT_EQ(s.integer("sqMotivo"), 2);
    EXPECT_TRUE(s.isNull("dtPublicacao"));
    // An empty publication date is stored as Null, but an empty occurrence is stored as empty
    // text.
    EXPECT_EQ(s.text("nuOcorrenciaRoubo"), "");
    EXPECT_EQ(s.text("cdSerieNFiscalEmit"), "B");
    EXPECT_DOUBLE_EQ(s.number("nuNotaFiscalEmit"), 9);

    // The cancelled row is removed and the lost one remains, so one row is left.
    excluirNotaCancelada(db(), cancelada);
    EXPECT_EQ(notas(), 1);
}

}  // namespace
}  // namespace kvo
