/*
 * Tests ImportarFeriados, which reads a holiday update file and inserts into the Feriado table
 * each date the table lacks. The fixture writes raw bytes to a file in the test folder, calls the
 * importer and compares a checksum of the Feriado table (somaTabelas) taken before and after;
 * every case also requires that no transaction is left open. The good cases check the rows added,
 * the "new data" flag, and that a second run changes nothing. The failure cases expect exact
 * message boxes and an unchanged table, and one test injects engine errors on the INSERT. A last
 * test opens a copy of the shipped model database and checks the movable holidays against known
 * Easter Sundays up to ten years past the current year.
 */
#include "ArquivoAtualizacaoTeste.h"
#include "TabelasCNAE.h"

#include "core/db/BancoDados.h"
#include "platform/Messages.h"
#include "platform/Win1252.h"
#include "support/FalhasMotor.h"
#include "support/TestDatabase.h"
#include "core/tabelas/ImportarFeriados.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

using namespace kvo;

using test::bytesDe;

namespace {

// The one table whose checksum somaTabelas takes, so every comparison covers Feriado only.
const QStringList kFeriado{QStringLiteral("Feriado")};

// The box text for a failed update whose cause is known; the failure cases expect it with the line
// and reason filled in.
QString problema(const QString& descricao) {
    return QStringLiteral("Houve um problema (") + descricao + QStringLiteral(") ao tentar atualizar os Feriados.");
}

// A block's count line: "H01" and the count padded to five digits, e.g. contagem(2) gives
// "H0100002", announcing the number of H02 lines that follow.
QString contagem(int n) { return QStringLiteral("H01%1").arg(n, 5, 10, QLatin1Char('0')); }
// A holiday line: "H02", a ten-character dd/mm/aaaa date, then the description, so the date sits
// at positions 4 to 13 as the error texts name them.
QString feriado(const char* data, const QString& nome) { return "H02" + QLatin1String(data) + nome; }

class ImportarFeriadosTest : public kvo::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The model database carries the shipped holidays: the tests start
        // from the rows the upgrade inserts (2004 and 2005).
        db().execute("DELETE FROM Feriado WHERE dtFeriado >= '2006-01-01'");
    }
    // Writes the bytes as they are, with no encoding step, so each case controls the exact file
    // content; the QFile closes when the function returns, before the importer opens the path.
    QString gravar(const QByteArray& bytes, const QString& nome = QStringLiteral("teste.fer")) {
        const QString caminho = QDir(pasta()).filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return caminho;
    }
    // Reads the stored description of the day given as an ISO date, to check what the import wrote
    // or kept.
    QString descricao(const char* iso) {
        const QDate dia = QDate::fromString(QLatin1String(iso), Qt::ISODate);
        return db().scalar(QStringLiteral("SELECT dsFeriado FROM Feriado WHERE dtFeriado = ?"), {dia}).toString();
    }
    // Counts every row of Feriado, so the difference around one import gives the rows it added.
    int linhas() { return db().scalar("SELECT count(*) FROM Feriado").toInt(); }
};

// One file that must import; nome names the test instance.
struct CasoBom {
    const char* nome;
    QStringList linhas;
    int novos;             // holidays added
    bool dadosNovos;       // what the flag says
};

class ImportarFeriadosBomTest : public ImportarFeriadosTest, public ::testing::WithParamInterface<CasoBom> {};

// A file read whole adds the holidays whose date the table lacks, says so,
// and a second application adds nothing.
TEST_P(ImportarFeriadosBomTest, AddsTheNewDatesOnceOnly) {
    const int antes = linhas();
    // The file's lines go through bytesDe before being written.
    const QString caminho = gravar(bytesDe(GetParam().linhas));
    bool novos = false;
    ASSERT_TRUE(ImportarFeriados(caminho, &novos));
    EXPECT_EQ(linhas() - antes, GetParam().novos);
    EXPECT_EQ(novos, GetParam().dadosNovos);
    // The checksum after the first import is the baseline that the second run must leave
    // untouched.
    const QByteArray soma = kvo::test::somaTabelas(db(), kFeriado);
    // Reset so the check below sees the second call's own result rather than the true left by the
    // first.
    novos = false;
    ASSERT_TRUE(ImportarFeriados(caminho, &novos));
    EXPECT_FALSE(novos);
    EXPECT_EQ(kvo::test::somaTabelas(db(), kFeriado), soma);
    // The importer must close its transaction on success as well as on failure.
    EXPECT_EQ(db().transactionDepth(), 0);
}

// Each final line counts every line up to and including itself, e.g. title, count, two holidays
// and F00005 make 5. Dates are read as dd/mm, so 03/05 and 05/03 are two days. A date repeated in
// the file adds one row. 07/02/2005 already exists from the upgrade, so nothing is added and the
// flag stays false. A bare "H02"+date line still counts as a holiday. Blank lines after the final
// line are accepted: F00007 counts title, count, one holiday, count, two holidays and itself.
INSTANTIATE_TEST_SUITE_P(
    Casos, ImportarFeriadosBomTest,
    ::testing::Values(
        CasoBom{"duasLinhasComContagem",
                {"Feriados de 2030", contagem(2), feriado("01/01/2030", "Confraternização Universal - 3ª Feira"),
                 feriado("05/03/2030", "Carnaval - 3ª Feira"), "F00005"},
                2, true},
        CasoBom{"diaEMesTrocadosSaoDuasDatas",
                {"Feriados de teste", contagem(2), feriado("03/05/2031", "A"), feriado("05/03/2031", "B"), "F00005"}, 2, true},
        CasoBom{"mesmaDataDuasVezesNoArquivo",
                {"Feriados 2032", contagem(2), feriado("25/12/2032", "Natal"), feriado("25/12/2032", "Outro"), "F00005"},
                1, true},
        CasoBom{"dataJaNaTabelaFicaComoEsta",
                {"Feriados 2005", contagem(1), feriado("07/02/2005", "Outro nome"), "F00004"}, 0, false},
        // Windows-1252 text whose bytes read whole as UTF-8 ("É" before a
        // typographic quote or a no-break space), as characters no text
        // saved as UTF-8 holds: Windows-1252, taken.
        CasoBom{"textoQueSeLeComoUtf8",
                {"Feriados 2038", contagem(1), feriado("20/11/2038", "CAFÉ” JOSÉ\u00A0SILVA"), "F00004"}, 1, true},
        CasoBom{"feriadoSemDescricao",
                {"Feriados de 2037", contagem(2), "H0201/01/2037", feriado("21/04/2037", "Tiradentes"), "F00005"}, 2,
                true},
        CasoBom{"doisBlocosEBrancosNoFim",
                {"Feriados 2033 e 2034", contagem(1), feriado("01/01/2033", "A"), contagem(2),
                 feriado("01/01/2034", "B"), feriado("21/04/2034", "C"), "F00007", "", ""},
                3, true}),
    [](const auto& info) { return std::string(info.param.nome); });

// Spaces around the text, double quotes and the apostrophe are removed, so "  \"Proclamação\" d'a
// República  " is stored as "Proclamação da República".
TEST_F(ImportarFeriadosTest, StoresTheDescriptionTrimmedWithoutQuotes) {
    const QString nome = QStringLiteral("  \"Proclamação\" d'a República  ");
    ASSERT_TRUE(ImportarFeriados(gravar(bytesDe({"Feriados de teste", contagem(1), feriado("15/11/2035", nome), "F00004"}))));
    EXPECT_EQ(descricao("2035-11-15"), QStringLiteral("Proclamação da República"));
    // The existing 2005 row keeps its upgrade description, so the import touched only the new
    // date.
    EXPECT_EQ(descricao("2005-02-07"), QStringLiteral("Carnaval - 2ª Feira"));
}

// A failure of the database itself (the disk full, the engine rolling the
// transaction back on its own; another program holding the database) ends
// the update with one box naming its cause, no line blamed; the table stays
// as it was, and the file goes in afterwards.
TEST_F(ImportarFeriadosTest, AFailureOfTheDatabaseShowsItsCauseInOneBoxAndNoLine) {
    // Two new dates, so each injected failure strikes the first INSERT of the run.
    const QString caminho = gravar(bytesDe({"Feriados de teste", contagem(2), feriado("01/01/2036", "Ano Novo"),
                                            feriado("21/04/2036", "Tiradentes"), "F00005"}));
    const QByteArray antes = kvo::test::somaTabelas(db(), kFeriado);
    // Runs the same file once for each common engine failure, with its code and the flag that the
    // engine itself rolls back.
    for (const auto& c : kvo::test::kFalhasMotorComuns) {
        SCOPED_TRACE(c.causa);
        db().failNextMatchingAsEngine(QStringLiteral("^INSERT INTO Feriado"), c.codigo, c.desfazMotor);
        // Exactly one box is expected, naming the failure's cause text and no line of the file.
        msgs.expect(problema(QString::fromUtf8(c.causa)));
        EXPECT_FALSE(ImportarFeriados(caminho));
        msgs.verify();
        // The table must match the pre-run checksum after every failure, and no transaction may
        // remain open for the next iteration.
        EXPECT_EQ(kvo::test::somaTabelas(db(), kFeriado), antes);
        EXPECT_EQ(db().transactionDepth(), 0);
    }
    // With no failure armed, the same file must now import and report new data; this proves the
    // failed runs left neither rows nor state that would make the dates look already present.
    bool novos = false;
    ASSERT_TRUE(ImportarFeriados(caminho, &novos));
    EXPECT_TRUE(novos);
}

using CasoFalha = test::CasoFalhaAtualizacao;

// One file or injected refusal that must fail.
class ImportarFeriadosFalhaTest : public ImportarFeriadosTest, public ::testing::WithParamInterface<CasoFalha> {};

// A file that cannot be read whole shows its box and leaves the table as it
// was, also the holidays of its lines before the one that failed.
TEST_P(ImportarFeriadosFalhaTest, ShowsItsBoxAndLeavesTheTableUnchanged) {
    const QByteArray antes = kvo::test::somaTabelas(db(), kFeriado);
    const CasoFalha& caso = GetParam();
    // The bytes "-" mean that no file is written: the path names a file that does not exist.
    const QString caminho =
        caso.bytes == "-" ? QDir(pasta()).filePath(QStringLiteral("nao_existe.fer")) : gravar(caso.bytes);
    // The engine refuses the holiday's own values (a rule of the table).
    if (caso.falharComando) db().failNextMatching(QString::fromLatin1(caso.falharComando), erro::RegraValidacao);
    // Registers the boxes that must appear, in order, for msgs.verify-style checking.
    test::esperarCaixas(msgs, caso.caixas);
    bool novos = false;
    EXPECT_FALSE(ImportarFeriados(caminho, &novos));
    // A failed import must not report new data.
    EXPECT_FALSE(novos);
    // Even the holidays of lines before the failing one must be absent, so the import is all or
    // nothing.
    EXPECT_EQ(kvo::test::somaTabelas(db(), kFeriado), antes);
    EXPECT_EQ(db().transactionDepth(), 0);
    // At least one box must have been shown, and the last one must be critical.
    ASSERT_FALSE(msgs.shown().empty());
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
}

// A title, a count announcing 2 and the first holiday; the cases append the second holiday and a
// final line, so a well-formed file built from it ends with F00005.
const QStringList kInicio{"Feriados de teste", contagem(2), feriado("01/01/2036", "Confraternização Universal")};
const QString kSegundo = feriado("21/04/2036", "Tiradentes");

QByteArray emUtf8(const QStringList& linhas) { return (linhas.join("\r\n") + "\r\n").toUtf8(); }

// The file the program ships: 40 yearly blocks, 544 lines with the trailer.
QByteArray arquivoEntregue() {
    // An open failure is recorded without stopping the test; readAll then returns empty bytes.
    QFile f(QStringLiteral(KVO_SOURCE_DIR "/data/AtualizacaoFeriados.fer"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// The shipped file cut right after the count line of its second year.
QByteArray arquivoEntregueCortadoNaContagem() {
    const QByteArray b = arquivoEntregue();
    // Searches again from one past the first match, so corte is the second year's count line; a
    // missing line gives -1, caught by the next check.
    const qsizetype corte = b.indexOf("H0100012\r\n", b.indexOf("H0100012\r\n") + 1);
    EXPECT_GT(corte, 0);
    return b.left(corte + 10);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ImportarFeriadosFalhaTest,
    ::testing::Values(
        CasoFalha{"semArquivo", "-", {QStringLiteral("Não foi possível atualizar Feriados.")}},
        CasoFalha{"arquivoVazio", "", {QStringLiteral("Não foi possível atualizar Feriados.")}},
        CasoFalha{"primeiraLinhaEmOutraCaixa", bytesDe({"FERIADOS 2036", contagem(0), "F00003"}),
                  {QStringLiteral("Não foi possível atualizar Fariados.")}},
        CasoFalha{"primeiraLinhaDeOito", bytesDe({"Feriados", "F00002"}),
                  {problema(QStringLiteral("linha 1: a quantidade de feriados \"iados\" não é um número"))}},
        CasoFalha{"salvoEmUtf8", emUtf8(kInicio + QStringList{kSegundo, "F00005"}),
                  {problema(QStringLiteral("linha 3: caracteres em UTF-8; o arquivo deve estar em Windows-1252"))}},
        CasoFalha{"byteNulo", bytesDe(kInicio + QStringList{kSegundo, "F00005"}).replace("Tira", QByteArray("T\0ra", 4)),
                  {problema(QStringLiteral("linha 4: byte nulo; o arquivo não é texto Windows-1252"))}},
        CasoFalha{"linhasComCrCrLf", bytesDe(kInicio + QStringList{kSegundo, "F00005"}, "\r\r\n"),
                  {problema(QStringLiteral("linha 2: linha em branco antes do fim dos dados"))}},
        CasoFalha{"linhaForaDoLeiaute", bytesDe({"Feriados de teste", "comentario", contagem(1), kSegundo, "F00005"}),
                  {problema(QStringLiteral("linha 2: linha fora do leiaute do arquivo"))}},
        CasoFalha{"contagemMaiorQueOsFeriados", bytesDe({"Feriados de teste", contagem(3), kSegundo, "F00004"}),
                  {problema(QStringLiteral("linha 3: o bloco anuncia 3 feriados, mas só 1 vêm nele"))}},
        CasoFalha{"contagemMenorQueOsFeriados", bytesDe(kInicio + QStringList{kSegundo, kSegundo, "F00006"}),
                  {problema(QStringLiteral("linha 5: feriado a mais depois dos 2 que o bloco da linha 3 anuncia"))}},
        // A line of the block that is there but does not begin "H02" is
        // named with what it holds; a line that is no holiday is one missing.
        CasoFalha{"feriadoSemH02", bytesDe(kInicio + QStringList{"X0221/04/2036Tiradentes", "F00005"}),
                  {problema(QStringLiteral(
                      "linha 4: feriado do bloco da linha 3 que não começa por \"H02\": \"X0221/04/2036Tiradentes\""))}},
        CasoFalha{"linhaEmBrancoNoBloco", bytesDe(kInicio + QStringList{"", kSegundo, "F00006"}),
                  {problema(QStringLiteral("linha 3: o bloco anuncia 2 feriados, mas só 1 vêm nele"))}},
        CasoFalha{"linhaEmBrancoEntreBlocos",
                  bytesDe(kInicio + QStringList{kSegundo, "", contagem(1), feriado("25/12/2036", "Natal"), "F00008"}),
                  {problema(QStringLiteral("linha 5: linha em branco antes do fim dos dados"))}},
        CasoFalha{"arquivoEntregueCortadoNaContagem", arquivoEntregueCortadoNaContagem(),
                  {problema(QStringLiteral("linha 15: a linha de quantidade anuncia 12 feriados, mas nenhum vem depois dela"))}},
        CasoFalha{"contagemSeguidaDaLinhaFinal", bytesDe({"Feriados de teste", contagem(1), kSegundo, contagem(2), "F00005"}),
                  {problema(QStringLiteral("linha 4: a linha de quantidade anuncia 2 feriados, mas nenhum vem depois dela"))}},
        CasoFalha{"finalContaMaisLinhas", bytesDe(kInicio + QStringList{kSegundo, "F00099"}),
                  {problema(QStringLiteral("linha 5: a linha final conta 99 linhas, mas o arquivo tem 5 até ela"))}},
        CasoFalha{"arquivoEntregueComFinalTrocado", arquivoEntregue().replace("F00544", "F00543"),
                  {problema(QStringLiteral("linha 544: a linha final conta 543 linhas, mas o arquivo tem 544 até ela"))}},
        CasoFalha{"feriadoSemContagem", bytesDe({"Feriados de teste", kSegundo, "F00003"}),
                  {problema(QStringLiteral("linha 2: feriado sem uma linha de quantidade de feriados antes dele"))}},
        CasoFalha{"contagemAcimaDe32767", bytesDe({"Feriados de teste", "H0132768", kSegundo, "F00004"}),
                  {problema(QStringLiteral("linha 3: o bloco anuncia 32768 feriados; o limite é 32767"))}},
        CasoFalha{"ultimaLinhaEhFeriado", bytesDe(kInicio + QStringList{kSegundo}),
                  {problema(QStringLiteral("linha 4: o arquivo termina no último feriado, sem a linha final"))}},
        CasoFalha{"cabecalhoH02DeOito", bytesDe({"Feriados de teste", "H0200001", "F00003"}),
                  {problema(QStringLiteral("linha 2: feriado com 8 caracteres; a data ocupa as posições 4 a 13"))}},
        CasoFalha{"registroCurto", bytesDe(kInicio + QStringList{"H0221/04/203", "F00005"}),
                  {problema(QStringLiteral("linha 4: feriado com 12 caracteres; a data ocupa as posições 4 a 13"))}},
        CasoFalha{"dataInvalida", bytesDe(kInicio + QStringList{feriado("31/04/2036", "X"), "F00005"}),
                  {problema(QStringLiteral("linha 4: a data \"31/04/2036\" (posições 4 a 13) não é uma data dd/mm/aaaa"))}},
        CasoFalha{"dataEmBranco", bytesDe(kInicio + QStringList{feriado("          ", "X"), "F00005"}),
                  {problema(QStringLiteral("linha 4: a data \"\" (posições 4 a 13) não é uma data dd/mm/aaaa"))}},
        CasoFalha{"descricaoLongaDemais", bytesDe(kInicio + QStringList{feriado("21/04/2036", QString(51, 'x')), "F00005"}),
                  {problema(QStringLiteral("linha 4: a descrição do feriado tem 51 caracteres; cabem 50"))}},
        CasoFalha{"bancoRecusaFeriado", bytesDe(kInicio + QStringList{kSegundo, "F00005"}),
                  {"~Injected failure", problema(QStringLiteral("linha 3: o banco de dados recusou o feriado"))},
                  "INSERT INTO Feriado"}),
    [](const auto& info) { return std::string(info.param.nome); });

// The database that ships: every national holiday of the years the file
// covers, the movable ones checked against known Easter Sundays, so that a
// declaration of the current year and of the next ten finds its holidays.
TEST(FeriadosEntregues, CoverTheCurrentYearAndTheNextTenWithTheMovableHolidaysRight) {
    // The key of the encrypted model database, read from the model INI as Latin-1 bytes.
    const QByteArray chave =
        QSettings(QStringLiteral(KVO_MODELO_INI), QSettings::IniFormat).value("BancoDados/Chave").toString().toLatin1();
    // The process id makes the temporary copy's name unique to this run.
    const QString copia = QDir::temp().filePath(QStringLiteral("kvo_feriados_%1.mdb").arg(QCoreApplication::applicationPid()));
    // QFile::copy does not overwrite, so a copy left by an earlier run is removed first.
    QFile::remove(copia);
    ASSERT_TRUE(QFile::copy(QStringLiteral(KVO_MODELO_BANCO), copia));
    // Makes the copy readable and writable by its owner, whatever permissions it took from the
    // model.
    QFile::setPermissions(copia, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        // Opened inside the block so the database is destroyed before the copy is removed at the
        // end.
        auto db = Database::open(copia, chave);
        // Easter Sunday for each year the check may reach, 2006 to 2045.
        const QMap<int, QDate> pascoa{
            {2006, {2006, 4, 16}}, {2007, {2007, 4, 8}},  {2008, {2008, 3, 23}}, {2009, {2009, 4, 12}},
            {2010, {2010, 4, 4}},  {2011, {2011, 4, 24}}, {2012, {2012, 4, 8}},  {2013, {2013, 3, 31}},
            {2014, {2014, 4, 20}}, {2015, {2015, 4, 5}},  {2016, {2016, 3, 27}}, {2017, {2017, 4, 16}},
            {2018, {2018, 4, 1}},  {2019, {2019, 4, 21}}, {2020, {2020, 4, 12}}, {2021, {2021, 4, 4}},
            {2022, {2022, 4, 17}}, {2023, {2023, 4, 9}},  {2024, {2024, 3, 31}}, {2025, {2025, 4, 20}},
            {2026, {2026, 4, 5}},  {2027, {2027, 3, 28}}, {2028, {2028, 4, 16}}, {2029, {2029, 4, 1}},
            {2030, {2030, 4, 21}}, {2031, {2031, 4, 13}}, {2032, {2032, 3, 28}}, {2033, {2033, 4, 17}},
            {2034, {2034, 4, 9}},  {2035, {2035, 3, 25}}, {2036, {2036, 4, 13}}, {2037, {2037, 4, 5}},
            {2038, {2038, 4, 25}}, {2039, {2039, 4, 10}}, {2040, {2040, 4, 1}},  {2041, {2041, 4, 21}},
            {2042, {2042, 4, 6}},  {2043, {2043, 3, 29}}, {2044, {2044, 4, 17}}, {2045, {2045, 4, 9}}};
        auto nome = [&](const QDate& d) {
            return db->scalar(QStringLiteral("SELECT dsFeriado FROM Feriado WHERE dtFeriado = ?"), {d}).toString();
        };
        const int atual = QDate::currentDate().year();
        // The loop runs to at least 2045 and to ten years past the current year. Once that passes
        // 2045, the assertion below fails until this table and the shipped holidays are extended.
        for (int ano = 2006; ano <= std::max(2045, atual + 10); ++ano) {
            SCOPED_TRACE(ano);
            ASSERT_TRUE(pascoa.contains(ano)) << "the shipped holidays must reach ten years ahead";
            // Movable holidays are offsets from Easter: for 2026, Easter on 5 April gives Carnival
            // Monday 16 February (-48), Tuesday 17 February (-47), Good Friday 3 April (-2) and
            // Corpus Christi 4 June (+60).
            const QDate p = pascoa.value(ano);
            EXPECT_EQ(nome(p.addDays(-48)), QStringLiteral("Carnaval - 2ª Feira"));
            EXPECT_EQ(nome(p.addDays(-47)), QStringLiteral("Carnaval - 3ª Feira"));
            EXPECT_EQ(nome(p.addDays(-2)), QStringLiteral("Paixão de Cristo - 6ª Feira"));
            EXPECT_EQ(nome(p.addDays(60)), QStringLiteral("Corpus Christi - 5ª Feira"));
            // Fixed holidays are checked only by prefix, because the suffix is their weekday,
            // which changes each year.
            EXPECT_TRUE(nome(QDate(ano, 1, 1)).startsWith(QStringLiteral("Confraternização Universal - ")));
            EXPECT_TRUE(nome(QDate(ano, 4, 21)).startsWith(QStringLiteral("Tiradentes - ")));
            EXPECT_TRUE(nome(QDate(ano, 9, 7)).startsWith(QStringLiteral("Independência do Brasil - ")));
            EXPECT_TRUE(nome(QDate(ano, 12, 25)).startsWith(QStringLiteral("Natal - ")));
            // The holidays of each year must number exactly 12 before 2024 and 13 from 2024 on, so
            // no year holds a holiday in excess or one missing.
            EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Feriado WHERE dtFeriado >= ? AND dtFeriado < ?"),
                                 {QDate(ano, 1, 1), QDate(ano + 1, 1, 1)})
                          .toInt(),
                      ano >= 2024 ? 13 : 12);
        }
        // The names carry their day of the week.
        EXPECT_EQ(nome(QDate(2026, 1, 1)), QStringLiteral("Confraternização Universal - 5ª Feira"));
        // The weekday suffix is written out in full, as "Sábado", not in the "ª Feira" form.
        EXPECT_EQ(nome(QDate(2027, 11, 20)), QStringLiteral("Consciência Negra - Sábado"));
        // The rows of the first versions stay as the upgrade wrote them.
        EXPECT_EQ(nome(QDate(2005, 3, 25)), QStringLiteral("Paixão de Cristo - 6º Feira"));
    }
    // Runs after the block has destroyed db, so the copy is no longer in use when it is removed.
    QFile::remove(copia);
}

}  // namespace
