#include "FixturePendencias.h"
#include "core/db/BancoDados.h"
#include "delivery/CarimboCriacaoServicos.h"

#include <gtest/gtest.h>

using namespace kvo;
using kvo::test::DeclaracaoPendencias;

namespace {

class CarimboCriacaoTest : public kvo::test::DbTest {
protected:
    QString carimbo(qint64 sq) {
        return db().scalar("SELECT tsCriacao FROM ServicoPrestado WHERE sqServico = ?", {sq}).toString();
    }
};

TEST_F(CarimboCriacaoTest, MidnightServicesGetDistinctSecondsOfTheirDay) {
    DeclaracaoPendencias d{db()};
    d.criar();
    const QDateTime dia1(QDate(2024, 3, 5), QTime(0, 0));
    const QDateTime dia2(QDate(2024, 3, 6), QTime(0, 0));
    const qint64 a = d.servico(QStringLiteral("CS"), 5.0, dia1);
    const qint64 b = d.servico(QStringLiteral("CS"), 5.0, QStringLiteral("2024-03-05"));  // a day without its time
    const qint64 outro = d.servico(QStringLiteral("CS"), 5.0, dia2);
    const qint64 c = d.servico(QStringLiteral("CS"), 5.0, dia1);
    const qint64 tarde = d.servico(QStringLiteral("CS"), 5.0, QDateTime(QDate(2024, 3, 5), QTime(0, 0, 1)));
    // A service of another declaration holds a second of the first day.
    db().execute("INSERT INTO ServicoPrestado (stTipoServico, tsCriacao) VALUES ('CS', '2024-03-05 00:00:03')");
    const qint64 alheio = db().lastInsertId();
    db().execute("INSERT INTO ServicoPrestado (stTipoServico, tsCriacao) VALUES ('CS', '2024-03-05 00:00:00')");
    const qint64 foraDaDeclaracao = db().lastInsertId();

    ValidarTimeStamp(d.chave());
    EXPECT_EQ(carimbo(a), QStringLiteral("2024-03-05 00:00:02"));
    EXPECT_EQ(carimbo(b), QStringLiteral("2024-03-05 00:00:04"));
    EXPECT_EQ(carimbo(outro), QStringLiteral("2024-03-06 00:00:01"));
    EXPECT_EQ(carimbo(c), QStringLiteral("2024-03-05 00:00:05"));  // interleaved days stay distinct
    EXPECT_EQ(carimbo(tarde), QStringLiteral("2024-03-05 00:00:01"));
    EXPECT_EQ(carimbo(alheio), QStringLiteral("2024-03-05 00:00:03"));
    EXPECT_EQ(carimbo(foraDaDeclaracao), QStringLiteral("2024-03-05 00:00:00"));

    // Once no service of the declaration is at midnight nothing changes.
    ValidarTimeStamp(d.chave());
    EXPECT_EQ(carimbo(c), QStringLiteral("2024-03-05 00:00:05"));
}

TEST_F(CarimboCriacaoTest, ThreeMidnightServicesOfOneDay) {
    DeclaracaoPendencias d{db()};
    d.criar();
    qint64 sq[3];
    for (qint64& s : sq) s = d.servico(QStringLiteral("CS"), 5.0, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    ValidarTimeStamp(d.chave());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(carimbo(sq[i]), QStringLiteral("2024-03-05 00:00:0%1").arg(i + 1));
}

TEST_F(CarimboCriacaoTest, WithoutTheDeclarationNothingChangesAndAFailureUndoesThePass) {
    DeclaracaoPendencias d{db()};
    d.criar();
    const qint64 a = d.servico(QStringLiteral("CS"), 5.0, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    const qint64 b = d.servico(QStringLiteral("CS"), 5.0, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    ChavePendencia outra = d.chave();
    outra.mmRef = 4;
    ValidarTimeStamp(outra);
    EXPECT_EQ(carimbo(a), QStringLiteral("2024-03-05 00:00:00"));

    // Both stamps are written, then the pass fails to commit: neither stays.
    db().failNextMatching(QStringLiteral("^RELEASE"));
    EXPECT_THROW(ValidarTimeStamp(d.chave()), DbError);
    EXPECT_EQ(carimbo(a), QStringLiteral("2024-03-05 00:00:00"));
    EXPECT_EQ(carimbo(b), QStringLiteral("2024-03-05 00:00:00"));
    EXPECT_EQ(db().transactionDepth(), 0);
}

}  // namespace
