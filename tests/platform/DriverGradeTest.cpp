/*
 * Tests the grid driver used by the window tests against an in-memory owner whose rows are vectors
 * of values. The grid reads cells from the owner and hands edited rows back through its callbacks.
 * The test runs one chain in order: add a row, edit row 0 and move away, then select and delete.
 * Each step's checks depend on the row count the step before left.
 */
#include "support/DriverGrade.h"

#include <gtest/gtest.h>

namespace kvo {
namespace {

// An owner that keeps its rows as texts.
class DonoTextos : public DonoGrade {
public:
    QVector<QVector<QVariant>> linhas;
    int totalLinhas(const GradeDesvinculada&) override { return linhas.size(); }
    QVariant valorCelula(const GradeDesvinculada&, int linha, int coluna) override {
        return linhas.value(linha).value(coluna);
    }
    bool gravarLinha(GradeDesvinculada&, const LinhaGrade& l) override {
        linhas[l.linha] = l.valores;
        return true;
    }
    bool incluirLinha(GradeDesvinculada&, const LinhaGrade& l) override {
        linhas.push_back(l.valores);
        return true;
    }
    bool excluirLinhas(GradeDesvinculada&, const QList<int>& ls) override {
        // Removes from the back so earlier removals do not shift later indexes: for {0, 2}, row 2
        // goes first, and 0 still names "a".
        for (int i = ls.size() - 1; i >= 0; --i) linhas.removeAt(ls[i]);
        return true;
    }
};

// The window tests' grid driver: type, move (commits), confirm, select, delete.
TEST(DriverGrade, DigitaMoveConfirmaSelecionaEExclui) {
    DonoTextos dono;
    dono.linhas = {{"a", "1"}, {"b", "2"}};
    GradeDesvinculada grade(dono);
    grade.definirColunas({"Nome", "Número"});
    grade.permitirInclusao(true);
    grade.permitirExclusao(true);
    grade.recarregar();
    test::DriverGrade driver(grade);

    ASSERT_TRUE(driver.digitarLinhaNova({"c", "3"}));
    ASSERT_TRUE(driver.confirmar());
    EXPECT_EQ(dono.linhas.size(), 3);
    EXPECT_EQ(driver.textosLinha(2), QStringList({"c", "3"}));

    // An empty text leaves its cell as it was, which the check on column 0 below expects.
    ASSERT_TRUE(driver.digitarLinha(0, {"", "9"}));
    // Leaving the row is what stores it, so the owner holds "9" only after this move.
    EXPECT_TRUE(driver.irParaLinha(1));
    EXPECT_EQ(dono.linhas[0].value(1).toString(), "9");
    EXPECT_EQ(dono.linhas[0].value(0).toString(), "a");

    driver.selecionar({0, 2});
    EXPECT_TRUE(driver.excluirSelecionadas());
    ASSERT_EQ(dono.linhas.size(), 1);
    // Rows 0 ("a") and 2 ("c") were deleted, leaving "b".
    EXPECT_EQ(dono.linhas[0].value(0).toString(), "b");
}

}  // namespace
}  // namespace kvo
