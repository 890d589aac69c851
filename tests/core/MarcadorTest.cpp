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
