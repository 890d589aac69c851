#include "ArquivoAtualizacaoTeste.h"
#include "TabelasCNAE.h"

#include "core/db/BancoDados.h"
#include "platform/Messages.h"
#include "platform/Win1252.h"
#include "support/FalhasMotor.h"
#include "support/TestDatabase.h"
#include "core/tabelas/ImportarCNAE.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

using namespace kvo;

using test::bytesDe;

namespace {

const QString kRecusado = QStringLiteral("Não foi possível atualizar CNAE.");

QString problema(const QString& descricao) {
    return QStringLiteral("Houve um problema (") + descricao + QStringLiteral(") ao tentar atualizar a CNAE.");
}

QString texto(const QString& s, int largura) { return s.leftJustified(largura, QLatin1Char(' '), true); }
QString numero(int n) { return QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0')); }

QString classe(const QString& cd, const QString& ds) { return "L" + cd + texto(ds, 120); }
QString nivel1(int cd, const QString& classe, const QString& ds) { return "L" + numero(cd) + classe + texto(ds, 255); }
QString nivel2(int pai, int cd, const QString& ds) { return "L" + numero(pai) + numero(cd) + texto(ds, 255); }
QString nivel3(int cd, int pai, const QString& ds) { return "L" + numero(cd) + numero(pai) + texto(ds, 255); }
QString atividade(int cd, int pai, const QString& ds, const QString& servico, const QString& ativo, QString para) {
    return "L" + numero(cd) + numero(pai) + texto(ds, 255) + servico + ativo + texto(para, 7);
}
QString cabecalho(int secao, int registros) {
    return QStringLiteral("H%1%2").arg(secao, 2, 10, QLatin1Char('0')).arg(registros, 5, 10, QLatin1Char('0'));
}

class ImportarCNAETest : public kvo::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        kvo::test::esvaziarTabelasCNAE(db());
    }
    QString arquivo(const QStringList& linhas, const QString& nome = QStringLiteral("teste.CNAE")) {
        const QString caminho = QDir(pasta()).filePath(nome);
        EXPECT_TRUE(win1252::gravarLinhas(caminho, linhas));
        return caminho;
    }
    QList<int> contagem() { return kvo::test::contarTabelasCNAE(db()); }

    // A small tree: one class, one of each level and two activity codes.
    QStringList arquivoBom() {
        return {QStringLiteral("CNAE atualizacao de teste"),
                cabecalho(1, 1), classe("F", QStringLiteral("CONSTRUÇÃO")),
                cabecalho(2, 1), nivel1(41, "F", QStringLiteral("CONSTRUÇÃO DE EDIFÍCIOS")),
                QStringLiteral("CNA linha que se pula"),
                cabecalho(3, 1), nivel2(41, 412, QStringLiteral("Construção de edifícios")),
                cabecalho(4, 2), nivel3(41204, 412, QStringLiteral("Construção de edifícios")),
                nivel3(70107, 701, QStringLiteral("Sedes de empresas")),  // a class without codes
                cabecalho(5, 2),
                atividade(4120400, 41204, QStringLiteral("  Construção de \"edifícios\" d'água "), "S", "S", ""),
                atividade(4521700, 41204, QStringLiteral("Código antigo"), "N", "N", "4120400"),
                QStringLiteral("F00015"),
                cabecalho(1, 1), classe("Z", QStringLiteral("DEPOIS DO FIM"))};
    }
};

TEST_F(ImportarCNAETest, GoodFileLoadsEveryLevel) {
    ASSERT_TRUE(ImportarCNAE(arquivo(arquivoBom())));
    EXPECT_EQ(contagem(), (QList<int>{1, 1, 1, 2, 2}));
    EXPECT_EQ(db().scalar("SELECT dsClasseAtividade FROM ClasseAtividade WHERE cdClasseAtividade = 'F'").toString(),
              QStringLiteral("CONSTRUÇÃO"));
    EXPECT_EQ(db().scalar("SELECT cdClasseAtividade FROM AtividadeNivel1 WHERE cdNivelAtiv1 = 41").toString(), "F");
    EXPECT_EQ(db().scalar("SELECT cdNivelAtiv1 FROM AtividadeNivel2 WHERE cdNivelAtiv2 = 412").toInt(), 41);
    EXPECT_EQ(db().scalar("SELECT cdNivelAtiv2 FROM AtividadeNivel3 WHERE cdNivelAtiv3 = 41204").toInt(), 412);
    Recordset rs = db().query("SELECT * FROM CNAE ORDER BY cdAtividade");
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.text("dsAtividade"), QStringLiteral("Construção de edifícios dágua"));
    EXPECT_EQ(rs.integer("cdNivelAtiv3"), 41204);
    EXPECT_EQ(rs.text("flPrestacaoServico"), "S");
    EXPECT_EQ(rs.text("STATIVO"), "S");
    EXPECT_TRUE(rs.isNull("CDATIVIDADE_PARA"));
    rs.moveNext();
    EXPECT_EQ(rs.text("STATIVO"), "N");
    EXPECT_EQ(rs.integer("CDATIVIDADE_PARA"), 4120400);
}

// Applying again: the upper levels are written again, an existing code only
// changes its active flag and successor (a blank successor clears it).
// A failure of the database itself after some records (the disk full, the
// engine rolling the transaction back on its own; another program holding
// the database) ends the update with one box naming its cause, no line
// blamed; the tables stay as they were, and the file goes in afterwards.
TEST_F(ImportarCNAETest, AFailureOfTheDatabaseShowsItsCauseInOneBoxAndNoLine) {
    const QString caminho = arquivo(arquivoBom());
    const QList<int> antes = contagem();
    for (const auto& c : kvo::test::kFalhasMotorComuns) {
        SCOPED_TRACE(c.causa);
        // After the class and the first level were stored.
        db().failNextMatchingAsEngine(QStringLiteral("^INSERT INTO AtividadeNivel2"), c.codigo, c.desfazMotor);
        msgs.expect(problema(QString::fromUtf8(c.causa)));
        EXPECT_FALSE(ImportarCNAE(caminho));
        msgs.verify();
        EXPECT_EQ(contagem(), antes);
        EXPECT_EQ(db().transactionDepth(), 0);
    }
    ASSERT_TRUE(ImportarCNAE(caminho));
    EXPECT_EQ(contagem(), (QList<int>{1, 1, 1, 2, 2}));
}

TEST_F(ImportarCNAETest, ExistingRowsKeepWhatTheFileDoesNotUpdate) {
    ASSERT_TRUE(ImportarCNAE(arquivo(arquivoBom())));
    const QStringList segundo{QStringLiteral("CNAE"),
                              cabecalho(5, 2),
                              atividade(4521700, 99999, QStringLiteral("Outro texto"), "S", "S", ""),
                              atividade(4521700, 99999, QStringLiteral("Outro texto"), "S", "N", "1234567"),
                              cabecalho(2, 1), nivel1(41, "X", QStringLiteral("NOVO TEXTO")),
                              QString()};
    ASSERT_TRUE(ImportarCNAE(arquivo(segundo, "segundo.CNAE")));
    EXPECT_EQ(contagem(), (QList<int>{1, 1, 1, 2, 2}));
    Recordset rs = db().query("SELECT * FROM CNAE WHERE cdAtividade = 4521700");
    EXPECT_EQ(rs.text("dsAtividade"), QStringLiteral("Código antigo"));
    EXPECT_EQ(rs.integer("cdNivelAtiv3"), 41204);
    EXPECT_EQ(rs.text("flPrestacaoServico"), "N");
    EXPECT_EQ(rs.text("STATIVO"), "N");
    EXPECT_EQ(rs.integer("CDATIVIDADE_PARA"), 1234567);
    rs = db().query("SELECT * FROM AtividadeNivel1");
    EXPECT_EQ(rs.text("dsNivelAtiv1"), "NOVO TEXTO");
    EXPECT_EQ(rs.text("cdClasseAtividade"), "X");
}

// The bytes of a file: each line in Windows-1252, ended as given.
QByteArray arquivoEntregue();

QByteArray arquivoEntregueEmUtf8() {
    QFile f(QStringLiteral(KVO_SOURCE_DIR "/data/AtualizacaoCNAE_2_3.CNAE"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return win1252::decodificar(f.readAll()).toUtf8();
}

using CasoFalha = test::CasoFalhaAtualizacao;

class ImportarCNAEFalhaTest : public ImportarCNAETest, public ::testing::WithParamInterface<CasoFalha> {};

// Every file that cannot be read whole shows its box and leaves the tables
// exactly as they were, also the rows the file wrote before the line that
// failed.
TEST_P(ImportarCNAEFalhaTest, ShowsItsBoxAndLeavesTheTablesUnchanged) {
    ASSERT_TRUE(ImportarCNAE(arquivo(arquivoBom(), "antes.CNAE")));
    const QByteArray antes = kvo::test::somaTabelas(db(), kvo::test::kTabelasCNAE);
    const CasoFalha& caso = GetParam();
    QString caminho = QDir(pasta()).filePath("teste.CNAE");
    if (caso.bytes == "-") {
        caminho = QDir(pasta()).filePath("nao_existe.CNAE");
    } else {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(caso.bytes);
    }
    // The engine refuses the record's own values (a rule of the table).
    if (caso.falharComando) db().failNextMatching(QString::fromLatin1(caso.falharComando), erro::RegraValidacao);
    test::esperarCaixas(msgs, caso.caixas);
    EXPECT_FALSE(ImportarCNAE(caminho));
    EXPECT_EQ(kvo::test::somaTabelas(db(), kvo::test::kTabelasCNAE), antes);
    EXPECT_EQ(db().transactionDepth(), 0);
    ASSERT_FALSE(msgs.shown().empty());
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
}

const QStringList kInicioBom{QStringLiteral("CNAE"), cabecalho(1, 1), classe("Q", QStringLiteral("SAÚDE"))};
const QString kAtividadeBoa = atividade(8630501, 41204, QStringLiteral("Clínica"), "S", "S", "");

INSTANTIATE_TEST_SUITE_P(
    Casos, ImportarCNAEFalhaTest,
    ::testing::Values(
        CasoFalha{"semArquivo", "-", {kRecusado}},
        CasoFalha{"arquivoVazio", "", {kRecusado}},
        CasoFalha{"primeiraLinhaErrada", bytesDe({"XNAE", cabecalho(1, 0), "F00003"}), {kRecusado}},
        CasoFalha{"primeiraLinhaMinuscula", bytesDe({"cnae", cabecalho(1, 0), "F00003"}), {kRecusado}},
        CasoFalha{"primeiraLinhaDeOito", bytesDe({"CNAE1234", "F00002"}),
                  {problema(QStringLiteral("linha 1: a quantidade de registros \"E1234\" não é um número"))}},
        CasoFalha{"salvoEmUtf8", arquivoEntregueEmUtf8(),
                  {problema(QStringLiteral("linha 3: caracteres em UTF-8; o arquivo deve estar em Windows-1252"))}},
        CasoFalha{"byteNulo", bytesDe(kInicioBom + QStringList{"F00004"}).replace("SA", QByteArray("S\0", 2)),
                  {problema(QStringLiteral("linha 3: byte nulo; o arquivo não é texto Windows-1252"))}},
        CasoFalha{"linhasSoComLF", bytesDe(kInicioBom + QStringList{"F00004"}, "\n"),
                  {problema(QStringLiteral("linha 1: fim de linha sem CR; as linhas devem terminar em CR LF"))}},
        CasoFalha{"linhasComCrCrLf", bytesDe(kInicioBom + QStringList{"F00004"}, "\r\r\n"),
                  {problema(QStringLiteral("linha 2: linha em branco antes do fim dos dados"))}},
        CasoFalha{"linhaEmBrancoNoMeio",
                  bytesDe(kInicioBom + QStringList{"", cabecalho(2, 1), nivel1(86, "Q", "X"), "F00007"}),
                  {problema(QStringLiteral("linha 4: linha em branco antes do fim dos dados"))}},
        CasoFalha{"linhaForaDoLeiaute", bytesDe(kInicioBom + QStringList{"Comentario qualquer", "F00005"}),
                  {problema(QStringLiteral("linha 4: linha fora do leiaute do arquivo"))}},
        CasoFalha{"secaoDesconhecidaNoMeio",
                  bytesDe(kInicioBom + QStringList{"H0700001", "L1", cabecalho(2, 1), nivel1(86, "Q", "X"), "F00008"}),
                  {problema(QStringLiteral("linha 4: seção desconhecida H07"))}},
        CasoFalha{"contagemAlemDasLinhas",
                  bytesDe(kInicioBom + QStringList{cabecalho(2, 3), nivel1(86, "Q", "X"), "F00006"}),
                  {problema(QStringLiteral("linha 4: a seção H02 anuncia 3 registros, mas só 1 vêm depois dela"))}},
        CasoFalha{"contagemAquemDasLinhas",
                  bytesDe(kInicioBom + QStringList{cabecalho(2, 1), nivel1(86, "Q", "X"), nivel1(87, "Q", "Y"), "F00007"}),
                  {problema(QStringLiteral("linha 6: registro a mais depois dos 1 que a seção H02 da linha 4 anuncia"))}},
        CasoFalha{"contagemAlemDoArquivo", bytesDe(kInicioBom + QStringList{cabecalho(2, 2), nivel1(86, "Q", "X")}),
                  {problema(QStringLiteral("linha 4: a seção H02 anuncia 2 registros, mas só 1 vêm depois dela"))}},
        CasoFalha{"finalContaMenosLinhas", bytesDe(kInicioBom + QStringList{"F00003"}),
                  {problema(QStringLiteral("linha 4: a linha final conta 3 linhas, mas o arquivo tem 4 até ela"))}},
        CasoFalha{"arquivoEntregueComFinalTrocado", arquivoEntregue().replace("F02429", "F00099"),
                  {problema(QStringLiteral("linha 2429: a linha final conta 99 linhas, mas o arquivo tem 2429 até ela"))}},
        CasoFalha{"semFimDosDados", bytesDe(kInicioBom),
                  {problema(QStringLiteral("o arquivo termina sem a linha final dos dados"))}},
        CasoFalha{"contagemAcimaDe32767", bytesDe(kInicioBom + QStringList{"H0232768", "F00006"}),
                  {problema(QStringLiteral("linha 4: a seção H02 anuncia 32768 registros; o limite é 32767"))}},
        CasoFalha{"registroCurto", bytesDe(kInicioBom + QStringList{cabecalho(5, 1), kAtividadeBoa.left(278), "F00006"}),
                  {problema(QStringLiteral("linha 5: registro da seção H05 com 278 caracteres; o leiaute pede 279"))}},
        CasoFalha{"indicadorAtivoInvalido",
                  bytesDe(kInicioBom + QStringList{cabecalho(5, 1),
                                                   atividade(8630501, 41204, "X", "S", "s", ""), "F00006"}),
                  {problema(QStringLiteral(
                      "linha 5: o indicador de atividade ativa \"s\" (posição 272) deve ser S ou N"))}},
        CasoFalha{"indicadorServicoEmBranco",
                  bytesDe(kInicioBom + QStringList{cabecalho(5, 1),
                                                   atividade(8630501, 41204, "X", " ", "S", ""), "F00006"}),
                  {problema(QStringLiteral(
                      "linha 5: o indicador de prestação de serviço \" \" (posição 271) deve ser S ou N"))}},
        CasoFalha{"sucessorNaoNumerico",
                  bytesDe(kInicioBom + QStringList{cabecalho(5, 1),
                                                   atividade(8630501, 41204, "X", "S", "N", "86305O1"), "F00006"}),
                  {problema(QStringLiteral("linha 5: o código que substitui a atividade \"86305O1\" (posições 273 a "
                                           "279) não é um número"))}},
        CasoFalha{"chaveNumericaEmBranco",
                  bytesDe(kInicioBom + QStringList{cabecalho(2, 1), "L" + QString(7, ' ') + "Q" + texto("X", 255),
                                                   "F00006"}),
                  {problema(QStringLiteral("linha 5: o código (posições 2 a 8) está em branco"))}},
        CasoFalha{"classeSemChave",
                  bytesDe(kInicioBom + QStringList{cabecalho(1, 1), classe(" ", "SEM CHAVE"), "F00006"}),
                  {problema(QStringLiteral("linha 5: o código da classe (posição 2) está em branco"))}},
        CasoFalha{"bancoRecusaRegistro",
                  bytesDe(kInicioBom + QStringList{cabecalho(2, 1), nivel1(86, "Q", "X"), "F00006"}),
                  {"~Injected failure", problema(QStringLiteral("linha 5: o banco de dados recusou o registro"))},
                  "INSERT INTO AtividadeNivel1"}),
    [](const auto& info) { return std::string(info.param.nome); });

struct CasoBom {
    const char* nome;
    QByteArray bytes;
    QList<int> contagem;  // rows of the five tables after the load
};

class ImportarCNAEBomTest : public ImportarCNAETest, public ::testing::WithParamInterface<CasoBom> {};

// Files that are read whole are applied, in the order of the file, and a
// second application changes nothing.
TEST_P(ImportarCNAEBomTest, IsAppliedAndASecondTimeChangesNothing) {
    const QString caminho = QDir(pasta()).filePath("bom.CNAE");
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(GetParam().bytes);
    f.close();
    ASSERT_TRUE(ImportarCNAE(caminho));
    EXPECT_EQ(contagem(), GetParam().contagem);
    const QByteArray soma = kvo::test::somaTabelas(db(), kvo::test::kTabelasCNAE);
    ASSERT_TRUE(ImportarCNAE(caminho));
    EXPECT_EQ(kvo::test::somaTabelas(db(), kvo::test::kTabelasCNAE), soma);
    EXPECT_EQ(db().transactionDepth(), 0);
}

QByteArray arquivoEntregue() {
    QFile f(QStringLiteral(KVO_SOURCE_DIR "/data/AtualizacaoCNAE_2_3.CNAE"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ImportarCNAEBomTest,
    ::testing::Values(
        CasoBom{"arquivoEntregue", arquivoEntregue(), {21, 87, 285, 673, 1356}},
        CasoBom{"soCNAENaPrimeiraLinhaESecaoVazia", bytesDe({"CNAE", cabecalho(3, 0), "F00003"}), {0, 0, 0, 0, 0}},
        CasoBom{"linhasComCRSozinho", bytesDe(kInicioBom + QStringList{"F00004"}, "\r"), {1, 0, 0, 0, 0}},
        CasoBom{"brancosNoFimSemLinhaFinal", bytesDe(kInicioBom + QStringList{"", "  "}), {1, 0, 0, 0, 0}},
        CasoBom{"H05AntesDeH01ELinhaCNAEntreSecoes",
                bytesDe({"CNAE", cabecalho(5, 1), kAtividadeBoa, "CNAE outra identificacao", cabecalho(1, 1),
                         classe("Q", "SAÚDE"), "F00007"}),
                {1, 0, 0, 0, 1}},
        CasoBom{"linhasDepoisDaFinalNaoSaoLidas",
                bytesDe(kInicioBom + QStringList{"F00004", "qualquer coisa", "", cabecalho(1, 1)}), {1, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.nome); });

// The load is a savepoint inside the caller's transaction: its failure undoes
// only the file, and its success stays pending until the caller commits.
TEST_F(ImportarCNAETest, NestsInsideTheCallersTransaction) {
    Transaction externa(db());
    db().execute("INSERT INTO ClasseAtividade (cdClasseAtividade, dsClasseAtividade) VALUES ('M', 'MARCA')");
    msgs.expect(problema(QStringLiteral("o arquivo termina sem a linha final dos dados")));
    EXPECT_FALSE(ImportarCNAE(arquivo(kInicioBom)));
    EXPECT_TRUE(ImportarCNAE(arquivo(arquivoBom(), "bom.CNAE")));
    EXPECT_EQ(db().transactionDepth(), 1);
    externa.rollback();
    EXPECT_EQ(contagem(), (QList<int>{0, 0, 0, 0, 0}));
}

// The update files the program ships load into an empty tree, each alone and
// one after the other in the order the upgrade applies them.
TEST_F(ImportarCNAETest, ShippedFilesLoad) {
    struct Arquivo { const char* nome; int codigos; int ativos; };
    const Arquivo arquivos[] = {{"ATUALIZACAOCNAEKVO_02_03_2007.CNAE", 1301, 1301},
                                {"ATUALIZACAOCNAEKVO_03_01_2011.CNAE", 1327, 1318},
                                {"ATUALIZACAOCNAEKVO_03_01_2012.CNAE", 1347, 1329},
                                {"AtualizacaoCNAE_2_3.CNAE", 1356, 1332}};
    const QString dados = QStringLiteral(KVO_SOURCE_DIR "/data/");
    for (const Arquivo& a : arquivos) {
        SCOPED_TRACE(a.nome);
        Transaction t(db());
        ASSERT_TRUE(ImportarCNAE(dados + a.nome));
        EXPECT_EQ(contagem(), (QList<int>{21, 87, 285, 673, a.codigos}));
        EXPECT_EQ(db().scalar("SELECT count(*) FROM CNAE WHERE STATIVO = 'S'").toInt(), a.ativos);
        // Every inactive code points at an active one.
        EXPECT_EQ(db().scalar("SELECT count(*) FROM CNAE C LEFT JOIN CNAE P ON P.cdAtividade = C.CDATIVIDADE_PARA "
                              "WHERE C.STATIVO = 'N' AND (P.STATIVO IS NULL OR P.STATIVO <> 'S')")
                      .toInt(),
                  0);
        t.rollback();
    }
    for (const Arquivo& a : arquivos) ASSERT_TRUE(ImportarCNAE(dados + a.nome)) << a.nome;
    EXPECT_EQ(contagem(), (QList<int>{21, 87, 285, 673, 1356}));
    EXPECT_EQ(db().scalar("SELECT count(*) FROM CNAE WHERE STATIVO = 'S'").toInt(), 1332);
    EXPECT_EQ(db().scalar("SELECT CDATIVIDADE_PARA FROM CNAE WHERE cdAtividade = 4721101").toInt(), 1091102);
}

}  // namespace
