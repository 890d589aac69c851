#include "core/db/BancoDados.h"
#include "core/ui/Combos.h"
#include "core/ui/ControlesJanela.h"
#include "support/ScriptedMessages.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QLabel>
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

TEST(ControlesJanela, NavigationButtons) {
    QWidget janela;
    for (const char* nome : {"cmdPri", "cmdAnt", "cmdProx", "cmdUlt"}) (new QPushButton(&janela))->setObjectName(nome);
    HabilitarNavegacao(&janela, false, false, true, true);
    EXPECT_FALSE(janela.findChild<QPushButton*>("cmdPri")->isEnabled());
    EXPECT_FALSE(janela.findChild<QPushButton*>("cmdAnt")->isEnabled());
    EXPECT_TRUE(janela.findChild<QPushButton*>("cmdProx")->isEnabled());
    EXPECT_TRUE(janela.findChild<QPushButton*>("cmdUlt")->isEnabled());
}

// The labels the windows build: named when a name is given, bold when asked,
// placed where asked with the text aligned so (left and centred by default).
TEST(ControlesJanela, Labels) {
    QWidget janela;
    QLabel* simples = rotulo(&janela, nullptr, QStringLiteral("Contribuinte:"));
    EXPECT_EQ(simples->parentWidget(), &janela);
    EXPECT_EQ(simples->text(), "Contribuinte:");
    EXPECT_TRUE(simples->objectName().isEmpty());
    EXPECT_FALSE(simples->font().bold());

    QLabel* placed = rotulo(&janela, "lblTotal", QStringLiteral("0,00"), QRect(12, 294, 100, 18), true);
    EXPECT_EQ(placed->objectName(), "lblTotal");
    EXPECT_TRUE(placed->font().bold());
    EXPECT_EQ(placed->geometry(), QRect(12, 294, 100, 18));
    EXPECT_EQ(placed->alignment(), Qt::AlignLeft | Qt::AlignVCenter);

    QLabel* direita = rotulo(&janela, "lblValor", QString(), QRect(0, 0, 80, 18), false,
                             Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(direita->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_FALSE(direita->font().bold());

    // Layout lengths are given in twips, 15 to the pixel, the rest cut off.
    EXPECT_EQ(px(3300), 220);
    EXPECT_EQ(px(29), 1);
}

TEST(ControlesJanela, WarningIsAnExclamationWithOk) {
    test::ScriptedMessages msgs;
    msgs.expect(QStringLiteral("Confirme ou Cancele a Operação."));
    aviso(QStringLiteral("Confirme ou Cancele a Operação."));
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
    EXPECT_EQ(msgs.last().botoes, Botoes::Ok);
}

}  // namespace
