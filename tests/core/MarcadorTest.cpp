#include "core/db/ContagemRegistros.h"
#include "core/edit/Marcador.h"
#include "core/db/BancoDados.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace kvo;

TEST(Marcador, IsTheIndexWithALeadingBlank) {
    EXPECT_EQ(CriarMarcador(5), " 5");
    EXPECT_EQ(CriarMarcador(0), " 0");
    EXPECT_EQ(CriarMarcador(-1), "-1");
}

TEST(Marcador, IndexAndRelativeBookmarkOfTenRows) {
    struct Caso { QVariant marcador; int deslocamento; int indice; };
    const Caso casos[] = {
        {QVariant(), 1, 0}, {QVariant(), -1, 9}, {QVariant(), 0, kSemLinha},
        {CriarMarcador(3), 2, 5}, {CriarMarcador(9), 1, kSemLinha}, {CriarMarcador(0), -1, kSemLinha},
        {QVariant(7), 0, 7}};
    for (const Caso& c : casos) {
        EXPECT_EQ(IndiceMarcador(c.marcador, c.deslocamento, 10), c.indice)
            << c.marcador.toString().toStdString() << " " << c.deslocamento;
        const QVariant relativo = MarcadorRelativo(c.marcador, c.deslocamento, 10);
        if (c.indice == kSemLinha) EXPECT_TRUE(relativo.isNull());
        else EXPECT_EQ(relativo.toString(), CriarMarcador(c.indice));
    }
    EXPECT_EQ(IndiceMarcador(QVariant(), 1, 0), kSemLinha);
}

TEST(Marcador, CounterAnswersTheNewValue) {
    int contador = 41;
    EXPECT_EQ(IncrementarContador(contador), 42);
    EXPECT_EQ(contador, 42);
}

class RecordCountTest : public test::DbTest {};

TEST_F(RecordCountTest, MakesTheFirstRowCurrentAndLeavesAnEmptyRecordsetAlone) {
    Recordset vazio = db().query("SELECT 1 AS n WHERE 0");
    vazio.setAbsolutePosition(-1);
    AtualizarRecordCount(vazio);
    EXPECT_EQ(vazio.absolutePosition(), -1);
    EXPECT_EQ(vazio.recordCount(), 0);

    Recordset rs = db().query("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                              "SELECT i FROM n");
    rs.setAbsolutePosition(250);
    AtualizarRecordCount(rs);
    EXPECT_EQ(rs.recordCount(), 500);
    EXPECT_EQ(rs.absolutePosition(), 0);
    EXPECT_EQ(rs.integer("i"), 1);
}
