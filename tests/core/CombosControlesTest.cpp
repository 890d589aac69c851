#include "core/db/BancoDados.h"
#include "core/ui/Combos.h"
#include "core/ui/ControlesJanela.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace kvo;

namespace {

class CombosTest : public test::DbTest {
protected:
    Recordset tres() {
        return db().query("SELECT 3 AS cd, 'Três' AS ds UNION ALL SELECT 5, NULL UNION ALL SELECT 7, 'Sete'");
    }
    QStringList textos(const QComboBox& c) {
        QStringList t;
        for (int i = 0; i < c.count(); ++i) t << c.itemText(i);
        return t;
    }
};

TEST_F(CombosTest, FillsFromTheCurrentRowWithOptionalBlankItem) {
    QComboBox combo;
    combo.addItem("antigo", 1);
    Recordset vazio = db().query("SELECT 1 AS cd, 'x' AS ds WHERE 0");
    PreencherCombo(vazio, &combo, "ds", "cd", false, false, true);
    EXPECT_EQ(combo.count(), 0);

    Recordset rs = tres();
    PreencherCombo(rs, &combo, "ds", "cd", false, false, true);
    EXPECT_EQ(textos(combo), QStringList({"", "Três", "", "Sete"}));
    EXPECT_EQ(combo.itemData(0).toInt(), 0);
    EXPECT_EQ(combo.itemData(3).toInt(), 7);
    EXPECT_TRUE(rs.eof());

    Recordset rs2 = tres();
    rs2.moveNext();
    PreencherCombo(rs2, &combo, "ds", "cd", true, false, false);
    EXPECT_EQ(textos(combo), QStringList({"", "7 - Sete"}));
}

TEST_F(CombosTest, SelectsByCodeAndKeepsTheSelectionForAnUnknownCode) {
    QComboBox combo;
    Recordset rs = tres();
    PreencherCombo(rs, &combo, "ds", "cd", false, false, false);
    SelecionarItemCombo(&combo, "7");
    EXPECT_EQ(combo.currentIndex(), 2);
    SelecionarItemCombo(&combo, "4");
    EXPECT_EQ(combo.currentIndex(), 2);
    SelecionarItemCombo(&combo, " 3");
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_THROW(SelecionarItemCombo(&combo, "x"), std::invalid_argument);
}

TEST(ControlesJanela, NavigationButtonsAndContainers) {
    QWidget janela;
    for (const char* nome : {"cmdPri", "cmdAnt", "cmdProx", "cmdUlt"}) (new QPushButton(&janela))->setObjectName(nome);
    HabilitarNavegacao(&janela, false, false, true, true);
    EXPECT_FALSE(janela.findChild<QPushButton*>("cmdPri")->isEnabled());
    EXPECT_FALSE(janela.findChild<QPushButton*>("cmdAnt")->isEnabled());
    EXPECT_TRUE(janela.findChild<QPushButton*>("cmdProx")->isEnabled());
    EXPECT_TRUE(janela.findChild<QPushButton*>("cmdUlt")->isEnabled());

    auto* fra = new QGroupBox(&janela);
    auto* dentro = new QGroupBox(fra);
    auto* txt = new QLineEdit(dentro);
    auto* fora = new QLineEdit(&janela);
    HabilitarControlesContainer(&janela, false, fra);
    EXPECT_FALSE(fra->testAttribute(Qt::WA_Disabled));  // the container itself is left
    EXPECT_TRUE(dentro->testAttribute(Qt::WA_Disabled));
    EXPECT_TRUE(txt->testAttribute(Qt::WA_Disabled));
    EXPECT_FALSE(fora->testAttribute(Qt::WA_Disabled));
    HabilitarControlesContainer(&janela, true, fra);
    EXPECT_FALSE(txt->testAttribute(Qt::WA_Disabled));
}

}  // namespace
