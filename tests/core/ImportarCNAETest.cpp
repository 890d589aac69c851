/*
 * Tests ImportarCNAE, which reads a CNAE update file of fixed-width Windows-1252 lines into five
 * tables: activity classes, three activity levels and activity codes. The helpers build records at
 * the widths the reader expects, plus section headers carrying record counts. The fixture empties
 * the five tables and writes each file into the test folder. Parameterized suites cover files that
 * must be refused with a box and no change to the tables, files that must load and leave the same
 * tables when loaded twice, and lines whose trailing blanks were trimmed. Other tests cover
 * updates of existing rows, engine failures midway, nesting inside a caller's transaction and the
 * shipped files.
 */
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

// The box for a file refused as a whole: a missing or empty file, or a first line not starting
// with uppercase "CNAE".
const QString kRecusado = QStringLiteral("Não foi possível atualizar CNAE.");

// The box for a problem found inside the file; the description names the line or the cause.
QString problema(const QString& descricao) {
    return QStringLiteral("Houve um problema (") + descricao + QStringLiteral(") ao tentar atualizar a CNAE.");
}

// Pads with blanks to the width and, with truncation on, cuts a longer text, so each field keeps
// its exact width.
QString texto(const QString& s, int largura) { return s.leftJustified(largura, QLatin1Char(' '), true); }
// Seven digits with leading zeros: 41 becomes "0000041".
QString numero(int n) { return QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0')); }

// 1 + 1 + 120 = 122 characters, the width of a section H01 record.
QString classe(const QString& cd, const QString& ds) { return "L" + cd + texto(ds, 120); }
// 1 + 7 + 1 + 255 = 264 characters for H02: the code, then the class letter, then the description.
QString nivel1(int cd, const QString& classe, const QString& ds) { return "L" + numero(cd) + classe + texto(ds, 255); }
// Level 2 puts the parent before its own code, so the code sits at positions 9 to 15; the record
// is 270 characters.
QString nivel2(int pai, int cd, const QString& ds) { return "L" + numero(pai) + numero(cd) + texto(ds, 255); }
// Level 3 puts its own code first and the parent after it; this record is also 270 characters.
QString nivel3(int cd, int pai, const QString& ds) { return "L" + numero(cd) + numero(pai) + texto(ds, 255); }
// 1 + 7 + 7 + 255 = 270, so the service flag is position 271, the active flag 272 and the
// successor 273 to 279, the positions the error texts name.
QString atividade(int cd, int pai, const QString& ds, const QString& servico, const QString& ativo, QString para) {
    return "L" + numero(cd) + numero(pai) + texto(ds, 255) + servico + ativo + texto(para, 7);
}
// "H", a two-digit section and a five-digit count: cabecalho(4, 2) is "H0400002".
QString cabecalho(int secao, int registros) {
    return QStringLiteral("H%1%2").arg(secao, 2, 10, QLatin1Char('0')).arg(registros, 5, 10, QLatin1Char('0'));
}

class ImportarCNAETest : public kvo::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The five tables start empty, so every count afterwards belongs to the load alone.
        kvo::test::esvaziarTabelasCNAE(db());
    }
    QString arquivo(const QStringList& linhas, const QString& nome = QStringLiteral("teste.CNAE")) {
        const QString caminho = QDir(pasta()).filePath(nome);
        // Lines are written in Windows-1252; the failure cases write raw bytes instead.
        EXPECT_TRUE(win1252::gravarLinhas(caminho, linhas));
        return caminho;
    }
    // Row counts in the order classes, level 1, level 2, level 3, codes, which is the order of
    // every expected list.
    QList<int> contagem() { return kvo::test::contarTabelasCNAE(db()); }

    // A small tree: one class, one of each level and two activity codes.
    QStringList arquivoBom() {
        // The final line "F00015" counts the 15 lines up to and including itself. The "CNA" line
        // between sections is skipped, and class Z after the final line is never read, which is
        // why only one class is stored.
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
    // Blanks at both ends are dropped, and the double quotes and the apostrophe are removed from
    // the stored text.
    EXPECT_EQ(rs.text("dsAtividade"), QStringLiteral("Construção de edifícios dágua"));
    EXPECT_EQ(rs.integer("cdNivelAtiv3"), 41204);
    EXPECT_EQ(rs.text("flPrestacaoServico"), "S");
    EXPECT_EQ(rs.text("STATIVO"), "S");
    // A blank successor is stored as Null.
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
    // Each common engine cause in turn, along with whether the engine itself rolls the transaction
    // back.
    for (const auto& c : kvo::test::kFalhasMotorComuns) {
        SCOPED_TRACE(c.causa);
        // After the class and the first level were stored.
        db().failNextMatchingAsEngine(QStringLiteral("^INSERT INTO AtividadeNivel2"), c.codigo, c.desfazMotor);
        msgs.expect(problema(QString::fromUtf8(c.causa)));
        EXPECT_FALSE(ImportarCNAE(caminho));
        msgs.verify();
        // Those earlier rows are undone: the counts stay those of the empty tables, and no
        // transaction or savepoint is left open.
        EXPECT_EQ(contagem(), antes);
        EXPECT_EQ(db().transactionDepth(), 0);
    }
    // The same file then loads in full, so no injected cause left the connection unusable.
    ASSERT_TRUE(ImportarCNAE(caminho));
    EXPECT_EQ(contagem(), (QList<int>{1, 1, 1, 2, 2}));
}

TEST_F(ImportarCNAETest, ExistingRowsKeepWhatTheFileDoesNotUpdate) {
    ASSERT_TRUE(ImportarCNAE(arquivo(arquivoBom())));
    // No final line and a blank last line, which a file may end with. Code 4521700 appears twice,
    // so its second line is the one that stays, and level-1 row 41 comes back with another class
    // and text.
    const QStringList segundo{QStringLiteral("CNAE"),
                              cabecalho(5, 2),
                              atividade(4521700, 99999, QStringLiteral("Outro texto"), "S", "S", ""),
                              atividade(4521700, 99999, QStringLiteral("Outro texto"), "S", "N", "1234567"),
                              cabecalho(2, 1), nivel1(41, "X", QStringLiteral("NOVO TEXTO")),
                              QString()};
    ASSERT_TRUE(ImportarCNAE(arquivo(segundo, "segundo.CNAE")));
    // No row is added, because both kinds of record name existing keys.
    EXPECT_EQ(contagem(), (QList<int>{1, 1, 1, 2, 2}));
    Recordset rs = db().query("SELECT * FROM CNAE WHERE cdAtividade = 4521700");
    // Description, level-3 code and service flag of the existing code are kept even though the
    // file gives others; only the active flag and successor are taken, from the last line.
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

// The shipped file decoded from Windows-1252 and saved again as UTF-8, for the case that must be
// refused as UTF-8.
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
    // A good load comes first, so a failing load has rows it could alter if it left anything
    // behind.
    ASSERT_TRUE(ImportarCNAE(arquivo(arquivoBom(), "antes.CNAE")));
    // A digest of the five tables, compared after the failed load.
    const QByteArray antes = kvo::test::somaTabelas(db(), kvo::test::kTabelasCNAE);
    const CasoFalha& caso = GetParam();
    QString caminho = QDir(pasta()).filePath("teste.CNAE");
    // The "-" bytes mark the case with no file: the path points at a name that is never written.
    if (caso.bytes == "-") {
        caminho = QDir(pasta()).filePath("nao_existe.CNAE");
    } else {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(caso.bytes);
    }
    // The engine refuses the record's own values (a rule of the table).
    if (caso.falharComando) db().failNextMatching(QString::fromLatin1(caso.falharComando), erro::RegraValidacao);
    // The boxes are expected in the order the case lists them.
    test::esperarCaixas(msgs, caso.caixas);
    EXPECT_FALSE(ImportarCNAE(caminho));
    EXPECT_EQ(kvo::test::somaTabelas(db(), kvo::test::kTabelasCNAE), antes);
    // The failed load leaves no transaction or savepoint open.
    EXPECT_EQ(db().transactionDepth(), 0);
    ASSERT_FALSE(msgs.shown().empty());
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
}

const QStringList kInicioBom{QStringLiteral("CNAE"), cabecalho(1, 1), classe("Q", QStringLiteral("SAÚDE"))};
// A full 279-character activity line; with one blank more it becomes the 280-character line of
// registroLongo.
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
        CasoFalha{"registroLongo", bytesDe(kInicioBom + QStringList{cabecalho(5, 1), kAtividadeBoa + " ", "F00006"}),
                  {problema(QStringLiteral("linha 5: registro da seção H05 com 280 caracteres, além dos 279 do leiaute"))}},
        // A short line reads its missing fields as blank, but a key cannot be.
        CasoFalha{"classeSemAChave", bytesDe(kInicioBom + QStringList{cabecalho(1, 1), "L", "F00006"}),
                  {problema(QStringLiteral(
                      "linha 5: o código da classe (posição 2) falta: o registro da seção H01 termina na posição 1"))}},
        CasoFalha{"nivel1SemAChave", bytesDe(kInicioBom + QStringList{cabecalho(2, 1), "L", "F00006"}),
                  {problema(QStringLiteral(
                      "linha 5: o código (posições 2 a 8) falta: o registro da seção H02 termina na posição 1"))}},
        CasoFalha{"nivel2SoComONivelSuperior", bytesDe(kInicioBom + QStringList{cabecalho(3, 1), "L0000041", "F00006"}),
                  {problema(QStringLiteral(
                      "linha 5: o código (posições 9 a 15) falta: o registro da seção H03 termina na posição 8"))}},
        CasoFalha{"nivel2ComAChaveEmBranco",
                  bytesDe(kInicioBom + QStringList{cabecalho(3, 1), "L0000041       Texto", "F00006"}),
                  {problema(QStringLiteral("linha 5: o código (posições 9 a 15) está em branco"))}},
        // What a short line holds is read as strictly as a whole line.
        CasoFalha{"curtoComNivelSuperiorInvalido",
                  bytesDe(kInicioBom + QStringList{cabecalho(5, 1), "L8630501004120XClínica", "F00006"}),
                  {problema(QStringLiteral(
                      "linha 5: o código do nível superior \"004120X\" (posições 9 a 15) não é um número"))}},
        CasoFalha{"curtoComIndicadorAtivoInvalido",
                  bytesDe(kInicioBom + QStringList{cabecalho(5, 1),
                                                   atividade(8630501, 41204, "X", "S", "s", "").left(272), "F00006"}),
                  {problema(QStringLiteral(
                      "linha 5: o indicador de atividade ativa \"s\" (posição 272) deve ser S ou N"))}},
        // A record line that is there but does not begin "L" is named with
        // what it holds; a line that is no record is a record missing.
        CasoFalha{"registroSemL",
                  bytesDe({"CNAE", cabecalho(1, 2), classe("Q", QStringLiteral("SAÚDE")), "XRSERVIÇOS", "F00005"}),
                  {problema(QStringLiteral("linha 4: registro da seção H01 que não começa por \"L\": \"XRSERVIÇOS\""))}},
        CasoFalha{"registroLongoSemL",
                  bytesDe(kInicioBom + QStringList{cabecalho(5, 1),
                                                   "M" + atividade(8630501, 41204, "Atividades de atendimento hospitalar",
                                                                   "S", "S", "").mid(1),
                                                   "F00006"}),
                  {problema(QStringLiteral("linha 5: registro da seção H05 que não começa por \"L\": "
                                           "\"M86305010041204Atividades de atendimento…\""))}},
        CasoFalha{"contagemAlemDaSecaoSeguinte",
                  bytesDe(kInicioBom + QStringList{cabecalho(2, 2), nivel1(86, "Q", "X"), cabecalho(3, 0), "F00007"}),
                  {problema(QStringLiteral("linha 4: a seção H02 anuncia 2 registros, mas só 1 vêm depois dela"))}},
        CasoFalha{"linhaEmBrancoEntreRegistros",
                  bytesDe(kInicioBom + QStringList{cabecalho(2, 2), nivel1(86, "Q", "X"), "", nivel1(87, "Q", "Y"),
                                                   "F00008"}),
                  {problema(QStringLiteral("linha 4: a seção H02 anuncia 2 registros, mas só 1 vêm depois dela"))}},
        CasoFalha{"indicadorAtivoInvalido",
                  bytesDe(kInicioBom + QStringList{cabecalho(5, 1),
                                                   atividade(8630501, 41204, "X", "S", "s", ""), "F00006"}),
                  {problema(QStringLiteral(
                      "linha 5: o indicador de atividade ativa \"s\" (posição 272) deve ser S ou N"))}},
        CasoFalha{"indicadorServicoInvalido",
                  bytesDe(kInicioBom + QStringList{cabecalho(5, 1),
                                                   atividade(8630501, 41204, "X", "?", "S", ""), "F00006"}),
                  {problema(QStringLiteral(
                      "linha 5: o indicador de prestação de serviço \"?\" (posição 271) deve ser S ou N"))}},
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

// One file that must load, with the row counts it must leave in the five tables.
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
    // The first load must leave the case's counts.
    ASSERT_TRUE(ImportarCNAE(caminho));
    EXPECT_EQ(contagem(), GetParam().contagem);
    const QByteArray soma = kvo::test::somaTabelas(db(), kvo::test::kTabelasCNAE);
    // A second load of the same file must leave the digest unchanged.
    ASSERT_TRUE(ImportarCNAE(caminho));
    EXPECT_EQ(kvo::test::somaTabelas(db(), kvo::test::kTabelasCNAE), soma);
    EXPECT_EQ(db().transactionDepth(), 0);
}

// The shipped file's raw bytes. They serve as a good case and, with the count of their final line
// changed, as a failing one; the declaration sits above both suites so each can use it.
QByteArray arquivoEntregue() {
    QFile f(QStringLiteral(KVO_SOURCE_DIR "/data/AtualizacaoCNAE_2_3.CNAE"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// The shipped file gives 21 classes, 87, 285 and 673 rows at the three levels, and 1356 codes. The
// other cases accept bare CR line ends, blank lines at the end with no final line, sections in any
// order with a second "CNAE" line between them, and lines after the final line, which are not
// read.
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

// A line whose trailing blanks were trimmed on its way reads the fields it
// lacks as blank: it stores what the whole line stores, Null where a field
// is blank, the active flag included.
struct CasoCurto {
    const char* nome;
    int secao;
    QString linha;        // the whole line
    int tamanho;          // its length without the blanks at its end
    const char* confere;  // counts the row as it must be stored: 1
};

class ImportarCNAECurtoTest : public ImportarCNAETest, public ::testing::WithParamInterface<CasoCurto> {};

TEST_P(ImportarCNAECurtoTest, StoresWhatTheWholeLineStores) {
    const CasoCurto& c = GetParam();
    // Only blanks at the end are cut, as they would be on a line trimmed on its way.
    QString curta = c.linha;
    while (curta.endsWith(QLatin1Char(' '))) curta.chop(1);
    // Full widths of sections H01 to H05, indexed by section - 1; the case's line must have
    // exactly its section's width.
    const int larguras[] = {122, 264, 270, 270, 279};
    ASSERT_EQ(c.linha.size(), larguras[c.secao - 1]);
    // Pins where the trimmed line ends: classe("F", "CONSTRUÇÃO") trims to "L", "F" and ten
    // letters, 12 characters, which ends inside the description.
    ASSERT_EQ(curta.size(), c.tamanho);
    QByteArray inteira;
    {
        // The whole line is loaded inside a transaction only to take its digest. The rollback
        // empties the tables again before the trimmed line loads.
        Transaction t(db());
        ASSERT_TRUE(ImportarCNAE(arquivo({"CNAE", cabecalho(c.secao, 1), c.linha, "F00004"}, "inteira.CNAE")));
        inteira = kvo::test::somaTabelas(db(), kvo::test::kTabelasCNAE);
        t.rollback();
    }
    ASSERT_TRUE(ImportarCNAE(arquivo({"CNAE", cabecalho(c.secao, 1), curta, "F00004"}, "curta.CNAE")));
    // The case's query proves the row holds the expected values, with Null where a field was
    // blank.
    EXPECT_EQ(db().scalar(QString::fromUtf8(c.confere)).toInt(), 1);
    // The trimmed line must give exactly the tables the whole line gave.
    EXPECT_EQ(kvo::test::somaTabelas(db(), kvo::test::kTabelasCNAE), inteira);
}

const QString kEdificios = QStringLiteral("Construção de edifícios");

// Lengths traced: nivel1(41, "F", "") trims to "L0000041F", 9 characters. An activity with both
// flags blank and no successor trims right after the description, 15 + 23 = 38 characters. The
// blank class code in nivel1SoAChave is stored as Null.
INSTANTIATE_TEST_SUITE_P(
    Casos, ImportarCNAECurtoTest,
    ::testing::Values(
        CasoCurto{"classeDentroDaDescricao", 1, classe("F", QStringLiteral("CONSTRUÇÃO")), 12,
                  "SELECT count(*) FROM ClasseAtividade WHERE cdClasseAtividade = 'F' AND dsClasseAtividade = 'CONSTRUÇÃO'"},
        CasoCurto{"classeSoAChave", 1, classe("F", ""), 2,
                  "SELECT count(*) FROM ClasseAtividade WHERE cdClasseAtividade = 'F' AND dsClasseAtividade IS NULL"},
        CasoCurto{"nivel1DentroDaDescricao", 2, nivel1(41, "F", kEdificios), 32,
                  "SELECT count(*) FROM AtividadeNivel1 WHERE cdNivelAtiv1 = 41 AND cdClasseAtividade = 'F' "
                  "AND dsNivelAtiv1 = 'Construção de edifícios'"},
        CasoCurto{"nivel1NoUltimoCampo", 2, nivel1(41, "F", ""), 9,
                  "SELECT count(*) FROM AtividadeNivel1 WHERE cdNivelAtiv1 = 41 AND cdClasseAtividade = 'F' "
                  "AND dsNivelAtiv1 IS NULL"},
        CasoCurto{"nivel1SoAChave", 2, nivel1(41, " ", ""), 8,
                  "SELECT count(*) FROM AtividadeNivel1 WHERE cdNivelAtiv1 = 41 AND cdClasseAtividade IS NULL "
                  "AND dsNivelAtiv1 IS NULL"},
        CasoCurto{"nivel2DentroDaDescricao", 3, nivel2(41, 412, kEdificios), 38,
                  "SELECT count(*) FROM AtividadeNivel2 WHERE cdNivelAtiv2 = 412 AND cdNivelAtiv1 = 41 "
                  "AND dsNivelAtiv2 = 'Construção de edifícios'"},
        CasoCurto{"nivel2AteAChave", 3, nivel2(41, 412, ""), 15,
                  "SELECT count(*) FROM AtividadeNivel2 WHERE cdNivelAtiv2 = 412 AND cdNivelAtiv1 = 41 "
                  "AND dsNivelAtiv2 IS NULL"},
        CasoCurto{"nivel3DentroDaDescricao", 4, nivel3(41204, 412, kEdificios), 38,
                  "SELECT count(*) FROM AtividadeNivel3 WHERE cdNivelAtiv3 = 41204 AND cdNivelAtiv2 = 412 "
                  "AND dsNivelAtiv3 = 'Construção de edifícios'"},
        CasoCurto{"nivel3SoAChave", 4, "L" + numero(41204) + QString(262, ' '), 8,
                  "SELECT count(*) FROM AtividadeNivel3 WHERE cdNivelAtiv3 = 41204 AND cdNivelAtiv2 IS NULL "
                  "AND dsNivelAtiv3 IS NULL"},
        CasoCurto{"atividadeNoUltimoCampo", 5, atividade(4120400, 41204, kEdificios, "S", "S", ""), 272,
                  "SELECT count(*) FROM CNAE WHERE cdAtividade = 4120400 AND cdNivelAtiv3 = 41204 "
                  "AND dsAtividade = 'Construção de edifícios' AND flPrestacaoServico = 'S' AND STATIVO = 'S' "
                  "AND CDATIVIDADE_PARA IS NULL"},
        CasoCurto{"atividadeDentroDoUltimoCampo", 5, atividade(4120400, 41204, kEdificios, "N", "N", "412"), 275,
                  "SELECT count(*) FROM CNAE WHERE cdAtividade = 4120400 AND STATIVO = 'N' AND CDATIVIDADE_PARA = 412"},
        CasoCurto{"atividadeComAtivoEmBranco", 5, atividade(4120400, 41204, kEdificios, "S", " ", ""), 271,
                  "SELECT count(*) FROM CNAE WHERE cdAtividade = 4120400 AND flPrestacaoServico = 'S' "
                  "AND STATIVO IS NULL AND CDATIVIDADE_PARA IS NULL"},
        CasoCurto{"atividadeInteiraComAtivoEmBranco", 5, atividade(4120400, 41204, kEdificios, "S", " ", "4520001"),
                  279,
                  "SELECT count(*) FROM CNAE WHERE cdAtividade = 4120400 AND STATIVO IS NULL "
                  "AND CDATIVIDADE_PARA = 4520001"},
        CasoCurto{"atividadeDentroDaDescricao", 5, atividade(4120400, 41204, kEdificios, " ", " ", ""), 38,
                  "SELECT count(*) FROM CNAE WHERE cdAtividade = 4120400 AND dsAtividade = 'Construção de edifícios' "
                  "AND flPrestacaoServico IS NULL AND STATIVO IS NULL AND CDATIVIDADE_PARA IS NULL"},
        CasoCurto{"atividadeSoAChave", 5, "L" + numero(4120400) + QString(271, ' '), 8,
                  "SELECT count(*) FROM CNAE WHERE cdAtividade = 4120400 AND cdNivelAtiv3 IS NULL "
                  "AND dsAtividade IS NULL AND flPrestacaoServico IS NULL AND STATIVO IS NULL "
                  "AND CDATIVIDADE_PARA IS NULL"}),
    [](const auto& info) { return std::string(info.param.nome); });

// A code that exists takes the file's blank active flag and successor as
// Null, and keeps its description, level-3 code and service flag.
TEST_F(ImportarCNAETest, ATrimmedLineClearsTheActiveFlagAndSuccessorOfAnExistingCode) {
    // Loads arquivoBom first, so code 4521700 exists with active flag N and successor 4120400.
    ASSERT_TRUE(ImportarCNAE(arquivo(arquivoBom())));
    // "L4521700" is only the key, so every trimmed field reads as blank.
    ASSERT_TRUE(ImportarCNAE(arquivo({"CNAE", cabecalho(5, 1), "L4521700", "F00004"}, "curta.CNAE")));
    Recordset rs = db().query("SELECT * FROM CNAE WHERE cdAtividade = 4521700");
    // For an existing code, a blank active flag and successor replace the stored ones with Null.
    // The other fields are not taken, blank or not, as the earlier test with other values also
    // shows.
    EXPECT_TRUE(rs.isNull("STATIVO"));
    EXPECT_TRUE(rs.isNull("CDATIVIDADE_PARA"));
    EXPECT_EQ(rs.text("dsAtividade"), QStringLiteral("Código antigo"));
    EXPECT_EQ(rs.integer("cdNivelAtiv3"), 41204);
    EXPECT_EQ(rs.text("flPrestacaoServico"), "N");
}

// The shipped file with the blanks at the end of every line trimmed stores
// exactly what the file stores.
TEST_F(ImportarCNAETest, TheShippedFileTrimmedStoresWhatTheFileStores) {
    const QString entregue = QStringLiteral(KVO_SOURCE_DIR "/data/AtualizacaoCNAE_2_3.CNAE");
    QStringList linhas;
    {
        QFile f(entregue);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // separarLinhas splits the raw bytes into decoded lines, so they can be trimmed and
        // written again.
        linhas = win1252::separarLinhas(f.readAll());
    }
    int aparadas = 0;
    for (QString& l : linhas) {
        const qsizetype antes = l.size();
        while (l.endsWith(QLatin1Char(' '))) l.chop(1);
        if (l.size() < antes) ++aparadas;
    }
    // More than 1000 trimmed lines make sure the comparison really covers trimmed records.
    EXPECT_GT(aparadas, 1000);
    QByteArray inteiro;
    {
        // The untrimmed load runs in a rolled-back transaction only to take its digest, leaving
        // the tables empty.
        Transaction t(db());
        ASSERT_TRUE(ImportarCNAE(entregue));
        inteiro = kvo::test::somaTabelas(db(), kvo::test::kTabelasCNAE);
        t.rollback();
    }
    ASSERT_TRUE(ImportarCNAE(arquivo(linhas, "aparado.CNAE")));
    // The trimmed file gives the same counts as the shipped file.
    EXPECT_EQ(contagem(), (QList<int>{21, 87, 285, 673, 1356}));
    EXPECT_EQ(kvo::test::somaTabelas(db(), kvo::test::kTabelasCNAE), inteiro);
}

// The load is a savepoint inside the caller's transaction: its failure undoes
// only the file, and its success stays pending until the caller commits.
TEST_F(ImportarCNAETest, NestsInsideTheCallersTransaction) {
    // The outer transaction plays the caller's.
    Transaction externa(db());
    // A row of the caller's own, which the failed load must not undo.
    db().execute("INSERT INTO ClasseAtividade (cdClasseAtividade, dsClasseAtividade) VALUES ('M', 'MARCA')");
    msgs.expect(problema(QStringLiteral("o arquivo termina sem a linha final dos dados")));
    // kInicioBom has no final line, so this load fails and undoes only its own savepoint.
    EXPECT_FALSE(ImportarCNAE(arquivo(kInicioBom)));
    EXPECT_TRUE(ImportarCNAE(arquivo(arquivoBom(), "bom.CNAE")));
    // Depth 1: the successful load released its savepoint, but the caller's transaction is still
    // open.
    EXPECT_EQ(db().transactionDepth(), 1);
    externa.rollback();
    // The outer rollback removes the caller's row and the loaded file together, so all five counts
    // are zero.
    EXPECT_EQ(contagem(), (QList<int>{0, 0, 0, 0, 0}));
}

// The update files the program ships load into an empty tree, each alone and
// one after the other in the order the upgrade applies them.
TEST_F(ImportarCNAETest, ShippedFilesLoad) {
    // Each file with its total of codes and how many of them are active.
    struct Arquivo { const char* nome; int codigos; int ativos; };
    const Arquivo arquivos[] = {{"ATUALIZACAOCNAEKVO_02_03_2007.CNAE", 1301, 1301},
                                {"ATUALIZACAOCNAEKVO_03_01_2011.CNAE", 1327, 1318},
                                {"ATUALIZACAOCNAEKVO_03_01_2012.CNAE", 1347, 1329},
                                {"AtualizacaoCNAE_2_3.CNAE", 1356, 1332}};
    const QString dados = QStringLiteral(KVO_SOURCE_DIR "/data/");
    for (const Arquivo& a : arquivos) {
        SCOPED_TRACE(a.nome);
        // Each file runs alone in a transaction that is rolled back, so it loads into an empty
        // tree.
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
    // Then all four load in the listed order into the same tables, and the end state matches the
    // last file loaded alone.
    for (const Arquivo& a : arquivos) ASSERT_TRUE(ImportarCNAE(dados + a.nome)) << a.nome;
    EXPECT_EQ(contagem(), (QList<int>{21, 87, 285, 673, 1356}));
    EXPECT_EQ(db().scalar("SELECT count(*) FROM CNAE WHERE STATIVO = 'S'").toInt(), 1332);
    // The successor the last file gives this code is the one that remains.
    EXPECT_EQ(db().scalar("SELECT CDATIVIDADE_PARA FROM CNAE WHERE cdAtividade = 4721101").toInt(), 1091102);
}

}  // namespace
