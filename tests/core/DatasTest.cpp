/*
 * Tests the date rules: validation of text dates, the last day of a month, and the next and
 * previous business day read against the Feriado table. It also tests the creation timestamp built
 * from the installable clock and the latest ServicoPrestado of the day.
 */
#include "core/rules/Datas.h"

#include "platform/Clock.h"
#include "platform/Services.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace kvo;

namespace {

// Parses dd/MM/yyyy. Text that does not parse gives an invalid QDate.
QDate d(const char* ddmmyyyy) { return QDate::fromString(QString::fromLatin1(ddmmyyyy), QStringLiteral("dd/MM/yyyy")); }

// The holiday and service tables as the schema gives them; a no-op where the
// model database already has them.
class DatasBanco : public test::DbTest {
protected:
    void SetUp() override {
        test::DbTest::SetUp();
        // Starts from an empty holiday table so that each test sees only the holidays it inserts.
        db().execute(QStringLiteral("DELETE FROM Feriado"));
    }
    void TearDown() override {
        // Removes the fixed clock a test installed, which lives on that test's stack.
        Servicos::definirRelogio(nullptr);
        test::DbTest::TearDown();
    }
    void feriado(const QVariant& data, const QString& nome) {
        db().execute(QStringLiteral("INSERT INTO Feriado (dtFeriado, dsFeriado) VALUES (?, ?)"), {data, nome});
    }
};

}  // namespace

TEST(Datas, ValidarData) {
    struct Caso { const char* texto; bool valida; };
    // By the century rules, 2000 is a leap year and 1900 and 2100 are not. A dash separator is
    // accepted and a one-digit day is not.
    const Caso casos[] = {
        {"29/02/2004", true},  {"29/02/2005", false}, {"31/04/2005", false}, {"00/01/2005", false},
        {"01/13/2005", false}, {"31-12-2005", true},  {"1/01/2005", false},  {"30/04/2005", true},
        {"31/01/2005", true},  {"28/02/2005", true},  {"29/02/2000", true},  {"29/02/1900", false},
        {"29/02/2100", false}, {"32/12/2005", false}, {"", false},           {"ab/cd/efgh", false},
    };
    for (const auto& c : casos) EXPECT_EQ(ValidarData(QString::fromLatin1(c.texto)), c.valida) << c.texto;
}

TEST(Datas, UltimoDiaMes) {
    struct Caso { int mes, ano; const char* ultimo; };
    // Months 13 and 14 roll over into January and February of the next year.
    const Caso casos[] = {{2, 2004, "29/02/2004"}, {2, 2005, "28/02/2005"}, {2, 1900, "28/02/1900"},
                          {2, 2000, "29/02/2000"}, {12, 2005, "31/12/2005"}, {4, 2005, "30/04/2005"},
                          {13, 2005, "31/01/2006"}, {14, 2005, "28/02/2006"}};
    for (const auto& c : casos) EXPECT_EQ(UltimoDiaMes(c.mes, c.ano), d(c.ultimo)) << c.mes << "/" << c.ano;
}

TEST_F(DatasBanco, DiasUteisPulamFimDeSemanaEFeriados) {
    feriado(d("07/02/2005"), QStringLiteral("Carnaval - 2ª Feira"));
    feriado(d("08/02/2005"), QStringLiteral("Carnaval - 3ª Feira"));
    feriado(d("25/03/2005"), QStringLiteral("Paixão de Cristo - 6º Feira"));
    // A date stored with a time of day still marks the whole day.
    feriado(QStringLiteral("2005-04-21 00:00:00"), QStringLiteral("Tiradentes - 5ª Feira"));

    struct Caso { const char* data; const char* proximo; const char* anterior; };
    // 05/02/2005 is a Saturday. Going forward skips Sunday and the Monday and Tuesday holidays to
    // Wednesday the 9th, and going back lands on Friday the 4th.
    const Caso casos[] = {
        {"05/02/2005", "09/02/2005", "04/02/2005"},  // Saturday before a Monday-Tuesday holiday
        {"08/02/2005", "09/02/2005", "04/02/2005"},
        {"09/02/2005", "09/02/2005", "09/02/2005"},  // a business day stays
        {"27/03/2005", "28/03/2005", "24/03/2005"},  // Sunday after a Friday holiday: Thursday
        {"13/03/2005", "14/03/2005", "11/03/2005"},  // plain weekend
        {"21/04/2005", "22/04/2005", "20/04/2005"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(ProximoDiaUtil(d(c.data)), d(c.proximo)) << c.data;
        EXPECT_EQ(DiaUtilAnterior(d(c.data)), d(c.anterior)) << c.data;
    }
}

TEST_F(DatasBanco, SemFeriadosSaoDeSegundaASexta) {
    // With the table empty, Monday 7 February is a business day.
    EXPECT_EQ(ProximoDiaUtil(d("07/02/2005")), d("07/02/2005"));
    EXPECT_EQ(ProximoDiaUtil(d("06/02/2005")), d("07/02/2005"));
    EXPECT_EQ(DiaUtilAnterior(d("06/02/2005")), d("04/02/2005"));
}

TEST_F(DatasBanco, CarimboDeCriacao) {
    // Milliseconds are dropped, so 14:05:09.500 gives 14:05:09.
    FixedClock relogio(QDateTime(d("07/03/2005"), QTime(14, 5, 9, 500)));
    Servicos::definirRelogio(&relogio);
    EXPECT_EQ(ProximoTsCriacao(), QDateTime(d("07/03/2005"), QTime(14, 5, 9)));

    // At midnight with no service of the day: midnight itself.
    relogio.definir(QDateTime(d("07/03/2005"), QTime(0, 0, 0)));
    // A service from the previous day does not count.
    db().execute(QStringLiteral("INSERT INTO ServicoPrestado (tsCriacao) VALUES (?)"),
                 {QDateTime(d("06/03/2005"), QTime(23, 59, 59))});
    EXPECT_EQ(ProximoTsCriacao(), QDateTime(d("07/03/2005"), QTime(0, 0, 0)));

    // After the latest service created that day.
    for (const QTime& t : {QTime(0, 0, 3), QTime(0, 0, 1)})
        db().execute(QStringLiteral("INSERT INTO ServicoPrestado (tsCriacao) VALUES (?)"), {QDateTime(d("07/03/2005"), t)});
    // One second after the latest time of the day, 00:00:03, even though 00:00:01 was inserted
    // last.
    EXPECT_EQ(ProximoTsCriacao(), QDateTime(d("07/03/2005"), QTime(0, 0, 4)));
}
