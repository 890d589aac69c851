/*
 * Tests how the editor validates and writes the taxpayer area. Each test seeds rows with the
 * helpers of LinhasDeclaracao.h, loads them into an EstadoEditor through abrirRegistrosEditor,
 * then runs ValidarAreaContribuinte and, when it passes, GravarAreaContribuinte on the same
 * fields. Order matters: validation fills the ValidacaoContribuinte that the write consumes. Any
 * question validation asks must be scripted beforehand with msgs.expect, and its answer decides
 * whether the fiscal-data deletes run. CascataTest adds fiscal rows in 03/2010 and 04/2010 to
 * check that only the edited month's data is removed, and TotaisAnotados records which
 * recalculations the write requested.
 */
#include "core/rules/Documentos.h"
#include "declaration/CascataDadosFiscais.h"
#include "declaration/GravacaoContribuinte.h"
#include "declaration/LinhasDeclaracao.h"
#include "declaration/TotaisAnotados.h"
#include "support/TestDatabase.h"

#include <functional>

namespace kvo {
namespace {

using namespace kvo::test;

// The editor's taxpayer has a valid INM (123.456/001 and its check digits).
int digitoINM() { return CalcularDigitoINM(123456001); }

// Formats base 123456, branch 1 and the computed check digit with the "INM" mask, so the text
// passes the INM rule and matches the stored taxpayer when its nuINMDigito is digitoINM().
QString textoINM() { return FormatarDocumento(QVariant(DigitosINM(123456, 1, digitoINM())), QStringLiteral("INM")); }

// What the area holds for the stored SG taxpayer, every rule satisfied.
CamposAreaContribuinte camposValidos(int indiceTipo = 0) {
    CamposAreaContribuinte c;
    // The index picks the service type; the tests expect 0 to be stored as "SG", 1 as "CC", 3 as
    // "AD", 4 as "ED" and 6 as "SU".
    c.indiceTipoServico = indiceTipo;
    c.contribuinte.inm = textoINM();
    // Its parts, 11222333, 0001 and 81, are the CNPJ part of kContribuinteEditor, so a stored
    // editor taxpayer and these fields name the same row.
    c.contribuinte.cnpj = QStringLiteral("11.222.333/0001-81");
    c.contribuinte.razaoSocial = QStringLiteral("Empresa Teste");
    c.contribuinte.endereco = QStringLiteral("Rua A");
    c.contribuinte.numero = QStringLiteral("10");
    c.contribuinte.bairro = QStringLiteral("Centro");
    // The masked CEP is stored as the integer 40000123, as the write test checks.
    c.contribuinte.cep = QStringLiteral("40.000-123");
    c.contribuinte.telefone = QStringLiteral("7133335555");
    return c;
}

// DbTest supplies db() and msgs; e is the editor state that abrir fills and that validation and
// writing both read, and totais collects the recalculations a write asks for.
class GravacaoContribuinteTest : public DbTest {
protected:
    // A stored taxpayer with its declaration of 03/2010, open in the editor's state.
    void abrirArmazenado(const QString& tipo, QVariantMap extras = {}, int mes = 3, int ano = 2010) {
        // The stored check digit must equal digitoINM(), or the INM text in camposValidos would
        // not match the stored taxpayer; without this key, inserirContribuinte writes 7.
        inserirContribuinte(db(), tipo, {{"nuINMDigito", digitoINM()}});
        // Both estimates start as "S" so the tests can see a type change turn them to "N".
        extras.insert("flEstimativaCupomFiscal", "S");
        extras.insert("flEstimativaMovEconomico", "S");
        inserirDeclaracaoEditor(db(), mes, ano, tipo, extras);
        abrir(kContribuinteEditor, mes, ano);
    }
    // The month and year go into e before loading, since abrirRegistrosEditor loads the records
    // for that competence.
    void abrir(const ChaveContribuinte& k, int mes = 3, int ano = 2010) {
        e.PaaRef = ano;
        e.PmmRef = mes;
        abrirRegistrosEditor(db(), e, k);
        // No taxpayer row found means insertion mode; an empty ChaveContribuinte is how the
        // new-taxpayer tests reach it.
        e.blnInserindoContribuinte = e.rsContribuinte.isEmpty();
    }
    QVariantMap com(QVariantMap v) const {
        v.insert("aaRef", 2010);
        v.insert("mmRef", 3);
        return v;
    }
    // The row gets the declaration's month plus the five taxpayer key columns, so doMes and the
    // cascade see it as data of that declaration.
    void inserir(const char* tabela, const QVariantMap& v, const ChaveDeclaracao& d) {
        QVariantMap linha = v;
        linha.insert("aaRef", d.competencia.aaRef);
        linha.insert("mmRef", d.competencia.mmRef);
        inserirLinha(db(), tabela, kColunasContribuinte, chaveDe(d.contribuinte), linha);
    }
    int contar(const QString& tabela) { return db().scalar("SELECT count(*) FROM " + tabela).toInt(); }
    // The column name is spliced into the SQL text, so only fixed column names are passed; the row
    // is picked by the editor's month.
    QVariant declaracao(const char* coluna) {
        return db().scalar(QStringLiteral("SELECT %1 FROM Declaracao WHERE aaRef = ? AND mmRef = ?").arg(coluna),
                           {e.PaaRef, e.PmmRef});
    }
    ValidacaoContribuinte validar(CamposAreaContribuinte& c) { return ValidarAreaContribuinte(db(), e, c); }
    // Validates and, when valid, writes.
    ValidacaoContribuinte salvar(CamposAreaContribuinte c) {
        ValidacaoContribuinte v = validar(c);
        if (v.valido) GravarAreaContribuinte(db(), e, c, v, false, totais);
        return v;
    }

    EstadoEditor e;
    TotaisAnotados totais;
};

TEST_F(GravacaoContribuinteTest, RegrasNaOrdemComSuasMensagens) {
    abrirArmazenado("SG");
    struct Caso {
        const char* nome;
        std::function<void(CamposAreaContribuinte&)> mudar;
        const char* mensagem;
    };
    // Each case changes one field of a valid area; the expected message is the first rule that
    // fails, and an empty message means the area passes.
    const Caso casos[] = {
        {"valido", [](auto&) {}, ""},
        {"sem tipo", [](auto& c) { c.indiceTipoServico = -1; },
         "Campo Tipo de Serviço Prestado é de preenchimento obrigatório."},
        {"habilitação antes de 10/2009", [](auto& c) { c.dataHabilitacao = "30/09/2009"; },
         "Data de habilitação inválida."},
        {"dia que não existe", [](auto& c) { c.dataHabilitacao = "31/02/2010"; }, "Data de habilitação inválida."},
        {"data antes do INM", [](auto& c) { c.dataHabilitacao = "1/1/2010"; c.contribuinte.inm = ""; },
         "Data de habilitação inválida."},
        {"INM vazio", [](auto& c) { c.contribuinte.inm = "  "; }, "Campo INM é de preenchimento obrigatório."},
        {"INM dígito errado", [](auto& c) { c.contribuinte.inm = "123.456/001-00"; }, "INM inválido."},
        {"CNPJ vazio", [](auto& c) { c.contribuinte.cnpj = ""; }, "Campo CPF/CNPJ é de preenchimento obrigatório."},
        {"CNPJ dígito errado", [](auto& c) { c.contribuinte.cnpj = "11.222.333/0001-82"; }, "CNPJ inválido."},
        {"nome em branco", [](auto& c) { c.contribuinte.razaoSocial = "   "; },
         "Campo Nome ou Razão Social do Declarante é de preenchimento obrigatório."},
        {"endereço", [](auto& c) { c.contribuinte.endereco = ""; },
         "Campo Rua, Avenida, Praça... é de preenchimento obrigatório."},
        {"número", [](auto& c) { c.contribuinte.numero = ""; }, "Campo Número é de preenchimento obrigatório."},
        {"bairro", [](auto& c) { c.contribuinte.bairro = ""; }, "Campo Bairro é de preenchimento obrigatório."},
        {"CEP", [](auto& c) { c.contribuinte.cep = ""; }, "Campo CEP é de preenchimento obrigatório."},
        {"telefone", [](auto& c) { c.contribuinte.telefone = ""; }, "Campo Telefone é de preenchimento obrigatório."},
        {"atividades sem principal",
         [](auto& c) { c.contribuinte.atividades.linhas = QStringList{LinhaAtividade(8512100, "Ensino")}; },
         "É obrigatório informar a principal atividade prestada. Selecione a atividade e clique no botão "
         "'Atividade Principal'."},
        {"atividade principal marcada",
         [](auto& c) {
             // A tab and kMarcadorPrincipal after the activity line mark it as the principal one.
             c.contribuinte.atividades.linhas =
                 QStringList{LinhaAtividade(8512100, "Ensino") + "\t" + kMarcadorPrincipal};
         },
         ""},
        {"sem fax, e-mail, edifício, complemento e fantasia",
         [](auto& c) { c.contribuinte.fax = c.contribuinte.email = c.contribuinte.nomeFantasia = ""; }, ""},
    };
    // Every case starts from a fresh valid copy, so one case's change never leaks into the next.
    for (const Caso& caso : casos) {
        CamposAreaContribuinte c = camposValidos();
        caso.mudar(c);
        const ValidacaoContribuinte v = validar(c);
        EXPECT_EQ(v.mensagem, QString::fromUtf8(caso.mensagem)) << caso.nome;
        // valido must be true exactly when the message is empty.
        EXPECT_EQ(v.valido, QString::fromUtf8(caso.mensagem).isEmpty()) << caso.nome;
    }
    // Validation reports only through its message; no dialog may be shown.
    EXPECT_TRUE(msgs.shown().empty());
}

TEST_F(GravacaoContribuinteTest, NovoContribuinteRecusadoPorDeclaracaoDoINMOuContribuinteExistente) {
    // Another taxpayer (other CNPJ) holds the INM's declaration of the month.
    const ChaveContribuinte outro{33000167, 1, 0, 123456, 1};
    // Same INM, 123456 branch 1, but another CNPJ base and digit, so only the INM links it to the
    // new taxpayer.
    inserirContribuinte(db(), "SG", {}, outro);
    inserirDeclaracaoEditor(db(), 3, 2010, "SG", {}, outro);
    // An empty key opens no taxpayer, which puts the editor in insertion mode.
    abrir(ChaveContribuinte{});
    ASSERT_TRUE(e.blnInserindoContribuinte);

    CamposAreaContribuinte c = camposValidos();
    // The wrong CNPJ digit is still reported after the duplicate-declaration check, which shows
    // that check comes first.
    c.contribuinte.cnpj = "11.222.333/0001-00";  // refused later, the declaration first
    EXPECT_EQ(validar(c).mensagem, "Já existe uma declaração para esta competência e INM. Para inserir esta nova "
                                   "declaração é necessário excluir a existente para esta competência e INM.");
    // A bad habilitation date is refused for a new taxpayer too.
    c = camposValidos();
    c.dataHabilitacao = "15/08/2009";
    EXPECT_EQ(validar(c).mensagem, "Data de habilitação inválida.");

    // With the other taxpayer's declaration gone, the next refusal can only come from the stored
    // taxpayer with the same INM and CNPJ.
    db().execute("DELETE FROM Declaracao");
    // The same INM and CNPJ (base and branch) are stored: refused.
    inserirContribuinte(db(), "SG", {{"nuINMDigito", digitoINM()}});
    c = camposValidos();
    EXPECT_EQ(validar(c).mensagem,
              "Impossível Inserir Contribuinte. Já Existe Contribuinte com o INM e CNPJ informados.");
    // Fewer than 12 CNPJ digits: no lookup, the CNPJ rule refuses.
    c.contribuinte.cnpj = "11.222.333/0";
    EXPECT_EQ(validar(c).mensagem, "CNPJ inválido.");
    EXPECT_TRUE(msgs.shown().empty());
}

TEST_F(GravacaoContribuinteTest, NovoContribuinteGravaContribuinteEDeclaracaoJuntos) {
    struct Caso {
        int indice;
        bool retificadora;
        QVariant protocolo;
    };
    // Index 6 with a correcting declaration and index 0 without; the protocol is always "4455" but
    // is expected to be stored only when retificadora is set, and NULL otherwise.
    for (const Caso& caso : {Caso{6, true, "4455"}, Caso{0, false, QVariant()}}) {
        // Both tables are emptied so each case inserts a brand-new taxpayer and declaration.
        db().execute("DELETE FROM Declaracao");
        db().execute("DELETE FROM Contribuinte");
        abrir(ChaveContribuinte{});
        CamposAreaContribuinte c = camposValidos(caso.indice);
        c.retificadora = caso.retificadora;
        c.protocolo = "4455";
        c.simples = true;
        c.dataHabilitacao = "01/03/2010";
        const ValidacaoContribuinte v = validar(c);
        ASSERT_TRUE(v.valido) << v.mensagem.toStdString();
        const ChaveContribuinte chave = GravarAreaContribuinte(db(), e, c, v, false, totais);
        // The returned key is built from the fields' CNPJ parts 11222333/0001/81 and INM
        // 123456/001, the same as kContribuinteEditor.
        EXPECT_EQ(chave, (ChaveContribuinte{11222333, 1, 81, 123456, 1}));
        Recordset t = db().query("SELECT * FROM Contribuinte");
        Recordset d = db().query("SELECT * FROM Declaracao");
        ASSERT_EQ(t.recordCount(), 1);
        ASSERT_EQ(d.recordCount(), 1);
        const QString tipo = caso.indice == 6 ? "SU" : "SG";
        EXPECT_EQ(t.text("stTipoServicoPrestado"), tipo);
        EXPECT_EQ(d.text("stTipoServicoPrestado"), tipo);
        EXPECT_EQ(t.integer("nuINMDigito"), digitoINM());
        // "J" is expected for a taxpayer identified by a CNPJ.
        EXPECT_EQ(t.text("stTipoPessoa"), "J");
        EXPECT_EQ(t.integer("nuCEP"), 40000123);
        // The dd/MM/yyyy text 01/03/2010 is stored as a date.
        EXPECT_EQ(t.date("dthabilitadoNFS"), QDate(2010, 3, 1));
        EXPECT_EQ(d.text("flRetificadora"), caso.retificadora ? "S" : "N");
        EXPECT_EQ(d.value("nuProtocolo"), caso.protocolo);
        EXPECT_EQ(d.text("flOpcaoSimplesNacional"), "S");
        EXPECT_EQ(d.text("flSemMovimento"), "N");
        // A new declaration leaves the NFS option and the responsible person NULL.
        EXPECT_TRUE(d.isNull("flOpcaoNFS"));
        EXPECT_TRUE(d.isNull("nmResponsavelInformacao"));
    }

    // The declaration refused by the engine: the taxpayer row goes too.
    db().execute("DELETE FROM Declaracao");
    db().execute("DELETE FROM Contribuinte");
    CamposAreaContribuinte c = camposValidos();
    const ValidacaoContribuinte v = validar(c);
    // Only the next INSERT INTO Declaracao fails, after the taxpayer row has been inserted.
    db().failNextMatching("INSERT INTO Declaracao");
    EXPECT_THROW(GravarAreaContribuinte(db(), e, c, v, false, totais), DbError);
    // No taxpayer row and no open transaction remain, so both inserts share one transaction that
    // the failure rolls back.
    EXPECT_EQ(contar("Contribuinte"), 0);
    EXPECT_EQ(db().transactionDepth(), 0);
}

// dadosFiscais adds rows of each fiscal table in 03/2010 plus a 04/2010 declaration, so the tests
// can tell what the cascade removes from what it must keep.
class CascataTest : public GravacaoContribuinteTest {
protected:
    // Fiscal data of every kind in 03/2010, a service declared only there and
    // one also declared in 04/2010.
    void dadosFiscais() {
        const ChaveDeclaracao mar{kContribuinteEditor, {2010, 3}};
        // April gets the same type as March, read from the one declaration row stored at this
        // point.
        const ChaveDeclaracao abr = inserirDeclaracaoEditor(db(), 4, 2010, db().scalar("SELECT stTipoServicoPrestado FROM Declaracao").toString());
        inserir("NotaFiscalEmitida", {{"nuNotaFiscalEmit", 1}, {"cdTipoDocumento", 1}, {"stSituacaoNotaFiscal", "N"}}, mar);
        inserir("NotaFiscalRecebida", {{"nuNotaFiscalRec", 2}, {"cdTipoDocumento", 6}}, mar);
        inserir("CupomEmitido", {{"nuMaquina", 3}, {"nuContadorZ", 1}}, mar);
        inserir("MovimentoEconomico", {{"sqMovimentoEconomico", 1}}, mar);
        inserir("ProfissionaisHabilitados", {{"nuProfissionaisHabilitados", 2}}, mar);
        inserir("Compensacao", {{"aaRefCompensacao", 2009}, {"mmRefCompensacao", 12}, {"cdMotivoCompensacao", 8}}, mar);
        // so is linked only to March, compartilhado to March and April.
        so = inserirServico(db(), {}, {mar});
        compartilhado = inserirServico(db(), {}, {mar, abr});
        // This April invoice must survive the March cascade.
        inserir("NotaFiscalEmitida", {{"nuNotaFiscalEmit", 9}, {"cdTipoDocumento", 1}, {"stSituacaoNotaFiscal", "N"}}, abr);
    }
    int doMes(const char* tabela) {
        return db()
            .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE aaRef = ? AND mmRef = ?").arg(tabela),
                    {e.PaaRef, e.PmmRef})
            .toInt();
    }
    // True when the ServicoPrestado row still exists.
    bool servico(qint64 sq) { return db().scalar("SELECT count(*) FROM ServicoPrestado WHERE sqServico = ?", {sq}).toInt() == 1; }
    qint64 so = 0;
    qint64 compartilhado = 0;
};

// The question asked before a type change deletes fiscal data; the tests script it with
// msgs.expect.
const char kPerguntaTipo[] = "Existem dados fiscais cadastrados. Para alterar o Tipo de Serviço Prestado esses dados "
                             "serão excluídos. Deseja Continuar?";

TEST_F(CascataTest, MudancaDeTipoPerguntaEExcluiOsDadosFiscaisDoMes) {
    abrirArmazenado("SG");
    dadosFiscais();
    // The Yes answer is scripted before saving, since validation asks during salvar.
    msgs.expect(QString::fromUtf8(kPerguntaTipo), Resposta::Sim);
    const ValidacaoContribuinte v = salvar(camposValidos(1));
    ASSERT_TRUE(v.valido);
    // The question uses the critical icon with Yes and No buttons.
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
    EXPECT_EQ(msgs.last().botoes, Botoes::SimNao);
    for (const char* t : {"NotaFiscalEmitida", "NotaFiscalRecebida", "CupomEmitido", "MovimentoEconomico",
                          "ProfissionaisHabilitados", "Compensacao", "DeclaracaoServicoPrestado"})
        EXPECT_EQ(doMes(t), 0) << t;
    // The service linked only to March loses its only link and is deleted with it.
    EXPECT_FALSE(servico(so));
    // Still declared in April: kept, with April's link and invoice.
    EXPECT_TRUE(servico(compartilhado));
    // The single link left is April's, and the single invoice left is April's too.
    EXPECT_EQ(contar("DeclaracaoServicoPrestado"), 1);
    EXPECT_EQ(contar("NotaFiscalEmitida"), 1);
    // Index 1 is written as "CC" to both the declaration and the taxpayer.
    EXPECT_EQ(declaracao("stTipoServicoPrestado"), "CC");
    // A type change also switches both estimates off.
    EXPECT_EQ(declaracao("flEstimativaCupomFiscal"), "N");
    EXPECT_EQ(declaracao("flEstimativaMovEconomico"), "N");
    EXPECT_EQ(db().scalar("SELECT stTipoServicoPrestado FROM Contribuinte"), "CC");
    // The totals after the deletes, for the type still stored then.
    EXPECT_EQ(totais.chamadas, QStringList{"D 03/2010 SG"});
}

TEST_F(CascataTest, RecusaNaPerguntaOuNumaRegraNaoExcluiNada) {
    abrirArmazenado("SG");
    dadosFiscais();
    const int antes = contar("NotaFiscalEmitida");

    // Answering No makes validation fail without a message and report the stored type's index, 0,
    // so nothing is written.
    msgs.expect(QString::fromUtf8(kPerguntaTipo), Resposta::Nao);
    ValidacaoContribuinte v = salvar(camposValidos(1));
    EXPECT_FALSE(v.valido);
    EXPECT_EQ(v.mensagem, "");
    EXPECT_EQ(v.indiceTipoArmazenado, 0);

    // A rule refuses: no question, nothing deleted.
    CamposAreaContribuinte c = camposValidos(1);
    c.contribuinte.telefone = "";
    v = salvar(c);
    EXPECT_EQ(v.mensagem, "Campo Telefone é de preenchimento obrigatório.");

    EXPECT_EQ(contar("NotaFiscalEmitida"), antes);
    // Both March links remain, the March-only one and the shared one.
    EXPECT_EQ(doMes("DeclaracaoServicoPrestado"), 2);
    EXPECT_EQ(declaracao("stTipoServicoPrestado"), "SG");
    EXPECT_EQ(declaracao("flEstimativaCupomFiscal"), "S");
    EXPECT_TRUE(totais.chamadas.isEmpty());
}

TEST_F(CascataTest, MudancaDeTipoSemDadosSoDesligaAsEstimativas) {
    abrirArmazenado("SG");
    // Index 4 is "ED"; with no fiscal data in the month the type changes without a question and
    // with no totals.
    ASSERT_TRUE(salvar(camposValidos(4)).valido);
    EXPECT_EQ(declaracao("stTipoServicoPrestado"), "ED");
    EXPECT_EQ(declaracao("flEstimativaCupomFiscal"), "N");
    EXPECT_EQ(declaracao("flEstimativaMovEconomico"), "N");
    EXPECT_TRUE(totais.chamadas.isEmpty());
    EXPECT_TRUE(msgs.shown().empty());
}

TEST_F(CascataTest, HabilitacaoNFSePerguntaConformeOMesDaData) {
    // Asked before enabling NFS-e deletes the month's issued invoices.
    const char* pergunta = "Contribuinte habilitado NFS-e . Para continuar esses dados serão excluídos. Deseja Continuar?";
    struct Caso {
        const char* data;
        bool pergunta;
        const char* flag;
        int mes = 3;
    };
    // The question comes when the date falls on the first day of the declaration's month or in an
    // earlier month; flOpcaoNFS becomes "S" whenever the date's month is not after the
    // declaration's, and "N" for a later month or no date.
    const Caso casos[] = {
        {"01/03/2010", true, "S"},   // first day of the declaration's month
        {"15/03/2010", false, "S"},  // later in the month: the documents stay
        {"15/02/2010", true, "S"},   // an earlier month
        {"15/11/2009", true, "S", 11},  // same month number, a year before
        {"01/04/2010", false, "N"},  // after the declaration's month
        {"", false, "N"},
    };
    // Every case rebuilds the taxpayer and a declaration of month caso.mes of 2010 with flOpcaoNFS
    // "N" and one issued and one received invoice.
    for (const Caso& caso : casos) {
        db().execute("DELETE FROM NotaFiscalEmitida");
        db().execute("DELETE FROM NotaFiscalRecebida");
        db().execute("DELETE FROM Declaracao");
        db().execute("DELETE FROM Contribuinte");
        const int ano = 2010;
        abrirArmazenado("SG", {{"flOpcaoNFS", "N"}}, caso.mes, ano);
        inserir("NotaFiscalEmitida", {{"nuNotaFiscalEmit", 1}, {"cdTipoDocumento", 1}, {"stSituacaoNotaFiscal", "N"}},
                {kContribuinteEditor, {ano, caso.mes}});
        inserir("NotaFiscalRecebida", {{"nuNotaFiscalRec", 2}, {"cdTipoDocumento", 6}}, {kContribuinteEditor, {ano, caso.mes}});
        CamposAreaContribuinte c = camposValidos();
        c.dataHabilitacao = caso.data;
        if (caso.pergunta) msgs.expect(QString::fromUtf8(pergunta), Resposta::Sim);
        ASSERT_TRUE(salvar(c).valido) << caso.data;
        // Fails when a scripted question was not asked.
        msgs.verify();
        EXPECT_EQ(declaracao("flOpcaoNFS"), caso.flag) << caso.data;
        // Issued invoices are deleted exactly when the question was asked and answered Yes.
        EXPECT_EQ(doMes("NotaFiscalEmitida"), caso.pergunta ? 0 : 1) << caso.data;
        // The services taken stay.
        EXPECT_EQ(doMes("NotaFiscalRecebida"), 1) << caso.data;
    }

    // No: nothing written, the option included.
    db().execute("DELETE FROM NotaFiscalEmitida");
    db().execute("DELETE FROM NotaFiscalRecebida");
    db().execute("DELETE FROM Declaracao");
    db().execute("DELETE FROM Contribuinte");
    abrirArmazenado("SG", {{"flOpcaoNFS", "N"}});
    inserir("NotaFiscalEmitida", {{"nuNotaFiscalEmit", 1}, {"cdTipoDocumento", 1}, {"stSituacaoNotaFiscal", "N"}},
            {kContribuinteEditor, {2010, 3}});
    CamposAreaContribuinte c = camposValidos();
    c.dataHabilitacao = "01/03/2010";
    // The No answer cancels the whole save: the flag, the invoice and the enabling date all stay
    // as stored.
    msgs.expect(QString::fromUtf8(pergunta), Resposta::Nao);
    EXPECT_FALSE(salvar(c).valido);
    EXPECT_EQ(declaracao("flOpcaoNFS"), "N");
    EXPECT_EQ(doMes("NotaFiscalEmitida"), 1);
    EXPECT_TRUE(db().scalar("SELECT dthabilitadoNFS FROM Contribuinte").isNull());
}

TEST_F(GravacaoContribuinteTest, ContribuinteArmazenadoAtualizaLinhasEFalhaSemDeclaracao) {
    abrirArmazenado("SG");
    // Index 3 is stored as "AD".
    CamposAreaContribuinte c = camposValidos(3);
    c.simples = true;  // not for a financial institution
    c.retificadora = true;
    c.protocolo = "778";
    c.semMovimento = true;
    c.enderecoDiferente = true;
    c.contribuinte.razaoSocial = "Nova 'Razão'";
    const ValidacaoContribuinte v = salvar(c);
    ASSERT_TRUE(v.valido);
    // The result reports that Simples was blocked, and the declaration keeps "N" though the field
    // asked for it.
    EXPECT_TRUE(v.simplesBloqueado);
    Recordset d = db().query("SELECT * FROM Declaracao");
    EXPECT_EQ(d.text("stTipoServicoPrestado"), "AD");
    EXPECT_EQ(d.text("flOpcaoSimplesNacional"), "N");
    EXPECT_EQ(d.text("flRetificadora"), "S");
    EXPECT_EQ(d.text("nuProtocolo"), "778");
    EXPECT_EQ(d.text("flSemMovimento"), "S");
    EXPECT_EQ(d.text("flEnderecoDiferenteDecAnterior"), "S");
    EXPECT_EQ(d.text("flOpcaoNFS"), "N");
    // The apostrophes of the typed name are gone from the stored company name.
    EXPECT_EQ(db().scalar("SELECT dsRazaoSocial FROM Contribuinte"), "Nova Razão");

    // The declaration deleted meanwhile: the save fails instead of reporting success.
    db().execute("DELETE FROM Declaracao");
    c = camposValidos(3);
    ValidacaoContribuinte v2 = validar(c);
    ASSERT_TRUE(v2.valido);
    try {
        // Updating a declaration row that no longer exists must throw rather than return normally.
        GravarAreaContribuinte(db(), e, c, v2, false, totais);
        ADD_FAILURE() << "no failure";
    } catch (const DbError& erro) {
        // The test expects a DbError carrying the number 3021.
        EXPECT_EQ(erro.number(), 3021);
    }
    // The taxpayer still holds "AD", the type of the first save.
    EXPECT_EQ(db().scalar("SELECT stTipoServicoPrestado FROM Contribuinte"), "AD");
}

}  // namespace
}  // namespace kvo
