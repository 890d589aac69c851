/*
 * Exercises two grid helpers on a GradeDesvinculada whose rows live in the in-memory Notas owner.
 * CopiarLinhaAnterior fills the new row from the row above it. PreencherValoresColuna loads a
 * column's code-and-description items from a recordset. Each test stores its rows in Notas first,
 * then sets the column titles and calls recarregar before it positions or reads the grid.
 */
#include "core/edit/AuxiliaresGrade.h"
#include "core/db/BancoDados.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace kvo;

namespace {

// Issued invoices in memory, as the editor's grid shows them.
class Notas : public DonoGrade {
public:
    // One inner vector per row, indexed by column; the three callbacks below read or grow it.
    QVector<QVector<QVariant>> linhas;
    int totalLinhas(const GradeDesvinculada&) override { return linhas.size(); }
    // QVector::value gives a default QVariant for an index out of range, so a cell past the data
    // reads as empty instead of failing.
    QVariant valorCelula(const GradeDesvinculada&, int l, int c) override { return linhas.value(l).value(c); }
    // Because every row is accepted, the test can measure a confirmed row by how much linhas
    // grows.
    bool incluirLinha(GradeDesvinculada&, const LinhaGrade& l) override {
        linhas.push_back(l.valores);
        return true;
    }
};

QStringList titulos(int n) {
    QStringList t;
    for (int i = 0; i < n; ++i) t << QString::number(i);
    return t;
}

TEST(CopiarLinhaAnterior, CopiesThePreviousInvoiceWithTheNextNumber) {
    // For each kind: the column count, and where the activity column and the untouched column sit.
    // SG has 11 columns with them at 9 and 10; CC and PP have 12 with them swapped to 10 and 9.
    struct Caso { const char* tipo; int colunas; int atividade; int vazia; };
    for (const Caso& c : {Caso{"SG", 11, 9, 10}, Caso{"CC", 12, 10, 9}, Caso{"PP", 12, 10, 9}}) {
        Notas notas;
        QVector<QVariant> anterior(c.colunas);
        anterior[0] = 17; anterior[1] = "P"; anterior[2] = "2024-03-05"; anterior[3] = "A1"; anterior[4] = "a";
        anterior[5] = 41.0; anterior[6] = 1; anterior[7] = 150.0; anterior[8] = 2.5;
        anterior[c.atividade] = 6201501; anterior[c.vazia] = 999;
        notas.linhas << anterior;
        GradeDesvinculada grade(notas);
        grade.definirColunas(titulos(c.colunas));
        grade.permitirInclusao(true);
        grade.recarregar();
        // Row 1 is one past the only stored row, the slot that inclusion opens for a new row.
        ASSERT_TRUE(grade.definirPosicao(1, 1));

        CopiarLinhaAnterior(grade, c.tipo);
        // The previous row's 41.0 in column 5 comes back as 42.
        EXPECT_EQ(grade.valor(1, 5).toString(), "42") << c.tipo;
        for (int col : {1, 3, 4, 6, 8, c.atividade})
            EXPECT_EQ(grade.valor(1, col).toString(), anterior[col].toString()) << c.tipo << " col " << col;
        // These columns receive no value, so the new row shows no edit there.
        for (int col : {0, 2, 7, c.vazia}) EXPECT_FALSE(grade.celulaEditada(1, col)) << c.tipo << " col " << col;
        EXPECT_TRUE(grade.confirmarLinha());
        EXPECT_EQ(notas.linhas.size(), 2);
    }
}

TEST(CopiarLinhaAnterior, DoesNothingWithoutARowAbove) {
    Notas notas;
    GradeDesvinculada grade(notas);
    grade.definirColunas(titulos(11));
    grade.permitirInclusao(true);
    grade.recarregar();
    ASSERT_TRUE(grade.definirPosicao(0, 1));
    CopiarLinhaAnterior(grade, "SG");
    // With no stored row there is nothing above to copy, and the grid never enters editing.
    EXPECT_FALSE(grade.emEdicao());
}

class ValoresColunaTest : public test::DbTest {};

TEST_F(ValoresColunaTest, ColumnStoresTheCodeAndShowsTheDescription) {
    Notas notas;
    notas.linhas << QVector<QVariant>{1, "P"} << QVector<QVariant>{2, "X"};
    GradeDesvinculada grade(notas);
    grade.definirColunas({"Id", "Situação"});
    grade.recarregar();
    Recordset rs = db().query("SELECT 'P' AS cd, 'ISS Próprio' AS ds UNION ALL SELECT 'R', 'ISS Retido' "
                              "UNION ALL SELECT 'N', NULL");
    // The items come from the "cd" and "ds" fields, for column 1.
    PreencherValoresColuna(rs, grade, 1, "ds", "cd", true);
    EXPECT_TRUE(grade.coluna(1).listaSuspensa);
    EXPECT_TRUE(grade.coluna(1).traduzir);
    ASSERT_EQ(grade.coluna(1).valores.size(), 3);
    // A NULL description becomes an empty text, and its item is still kept.
    EXPECT_EQ(grade.coluna(1).valores[2].texto, "");
    EXPECT_EQ(grade.data(grade.index(0, 1)).toString(), "P - ISS Próprio");
    EXPECT_EQ(grade.data(grade.index(1, 1)).toString(), "X");  // a code with no item shows as it is

    // WHERE 0 gives an empty recordset, and filling from it clears the items already loaded.
    Recordset vazio = db().query("SELECT 'P' AS cd, 'x' AS ds WHERE 0");
    PreencherValoresColuna(vazio, grade, 1, "ds", "cd", false);
    EXPECT_TRUE(grade.coluna(1).valores.isEmpty());
}

}  // namespace
