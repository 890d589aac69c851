#include "platform/PagedRecordset.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kvo;

namespace {

// Documents of two groups; the set is group 1 in the order date, série
// (without regard to case), id, read two ids per page.
class PagedRecordsetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db = Database::open(dir.filePath("paged.mdb"), test::kChaveTeste, Database::Mode::Create);
        db->executeScript("CREATE TABLE Doc (id INTEGER PRIMARY KEY AUTOINCREMENT, grupo INT, dt DATETIME, "
                          "serie VARCHAR(5) COLLATE NOCASE_PT, valor DOUBLE)");
        for (const auto& [grupo, dt, serie, valor] :
             std::initializer_list<std::tuple<int, const char*, const char*, double>>{
                 {1, "2024-03-05", "B", 50}, {1, "2024-03-01", "A", 10}, {2, "2024-03-02", "A", 99},
                 {1, "2024-03-03", "A", 30}, {1, "2024-03-02", "A", 20}, {1, "2024-03-07", "A", 70}})
            inserir(grupo, dt, serie, valor);
    }
    qint64 inserir(int grupo, const char* dt, const char* serie, double valor) {
        db->execute("INSERT INTO Doc (grupo, dt, serie, valor) VALUES (?, ?, ?, ?)", {grupo, dt, serie, valor});
        return db->lastInsertId();
    }
    PagedRecordset abrir() {
        PagedQuery q;
        q.table = "Doc";
        q.idColumn = "id";
        q.filter = "grupo = ?";
        q.params = {1};
        q.order = {{"dt"}, {"serie", true}};
        return PagedRecordset(*db, q, 2);
    }
    QList<double> valores(const PagedRecordset& rs) {
        QList<double> v;
        for (int r = 0; r < rs.recordCount(); ++r) v << rs.value(r, "valor").toDouble();
        return v;
    }
    QTemporaryDir dir;
    std::shared_ptr<Database> db;
};

TEST_F(PagedRecordsetTest, ReadsPagesOnDemandInDisplayOrderAcrossAPageEdge) {
    PagedRecordset rs = abrir();
    EXPECT_EQ(rs.recordCount(), 5);
    EXPECT_EQ(rs.reads(), 0);  // only the ids so far
    ASSERT_EQ(rs.fieldIndex("VALOR"), 4);

    rs.setAbsolutePosition(1);
    EXPECT_EQ(rs.number("valor"), 20.0);
    EXPECT_EQ(rs.date("dt"), QDate(2024, 3, 2));
    EXPECT_EQ(rs.reads(), 1);
    rs.moveNext();  // the first row of the second page
    EXPECT_EQ(rs.text("serie"), "A");
    EXPECT_EQ(rs.number("valor"), 30.0);
    EXPECT_EQ(rs.reads(), 2);
    rs.movePrevious();
    EXPECT_EQ(rs.integer("valor"), 20);
    EXPECT_EQ(rs.reads(), 2);  // still in memory
    EXPECT_EQ(valores(rs), QList<double>({10, 20, 30, 50, 70}));
    EXPECT_EQ(rs.reads(), 3);

    rs.moveLast();
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_THROW(rs.value("valor"), DbError);
    EXPECT_THROW(rs.value(0, "nada"), DbError);
}

TEST_F(PagedRecordsetTest, AddedAndStoredRowsTakeTheirPlaceWithoutARequery) {
    PagedRecordset rs = abrir();
    EXPECT_EQ(valores(rs), QList<double>({10, 20, 30, 50, 70}));

    // A row someone else adds is not seen: nothing reads the whole set again.
    inserir(1, "2024-03-01", "A", 1);
    // The série is compared without regard to case: "a" comes before "B".
    const qint64 novo = inserir(1, "2024-03-05", "a", 45);
    EXPECT_EQ(rs.add(novo), 3);
    EXPECT_EQ(rs.absolutePosition(), 3);
    EXPECT_EQ(rs.recordCount(), 6);
    EXPECT_EQ(valores(rs), QList<double>({10, 20, 30, 45, 50, 70}));

    // A stored row is read again; a new date moves it to its place.
    const qint64 vinte = rs.id(1);
    db->execute("UPDATE Doc SET dt = '2024-03-06', valor = 21 WHERE id = ?", {vinte});
    EXPECT_EQ(rs.refresh(vinte), 4);
    EXPECT_EQ(valores(rs), QList<double>({10, 30, 45, 50, 21, 70}));
    db->execute("UPDATE Doc SET valor = 22 WHERE id = ?", {vinte});
    EXPECT_EQ(rs.refresh(vinte), 4);
    EXPECT_EQ(rs.number("valor"), 22.0);

    // A stored row that is gone leaves the set.
    db->execute("DELETE FROM Doc WHERE id = ?", {vinte});
    EXPECT_EQ(rs.refresh(vinte), -1);
    EXPECT_EQ(rs.recordCount(), 5);
    EXPECT_THROW(rs.add(vinte), DbError);

    rs.requery();  // the same date and série: the id breaks the tie
    EXPECT_EQ(valores(rs), QList<double>({10, 1, 30, 45, 50, 70}));
}

TEST_F(PagedRecordsetTest, ARowDeletedUnderneathAnswersRecordDeleted) {
    PagedRecordset rs = abrir();
    const qint64 trinta = rs.id(2);
    db->execute("DELETE FROM Doc WHERE id = ?", {trinta});
    try {
        rs.value(2, "valor");
        FAIL() << "a deleted row was read";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), 3167);
    }
    EXPECT_EQ(rs.value(3, "valor").toDouble(), 50.0);  // its page mate is there
    rs.remove(trinta);
    EXPECT_EQ(valores(rs), QList<double>({10, 20, 50, 70}));
}

}  // namespace
