// A dialog drawn with a fixed border is fixed in size before it runs, so a
// window manager offers it no resize handle (the line under its buttons) and
// no maximise; one laid out keeps following its layout as it shows more.

#include "platform/ui/QtDialogService.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kvo;

namespace {

bool tamanhoFixo(const QWidget& w) { return w.minimumSize() == w.maximumSize(); }

TEST(PreparoDialogo, FixedBorderDialogsGetAFixedSizeThatFollowsTheirLayout) {
    // Laid out: fixed at the layout's size, and growing with what it shows.
    QDialog comLayout;
    comLayout.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                             Qt::WindowCloseButtonHint);
    auto* caixa = new QVBoxLayout(&comLayout);
    caixa->addWidget(new QLabel(QStringLiteral("Impressora"), &comLayout));
    auto* opcoes = new QLabel(QStringLiteral("Opções\n\n\n\n\nmais opções"), &comLayout);
    opcoes->hide();
    caixa->addWidget(opcoes);
    prepararDialogo(comLayout);
    comLayout.show();
    EXPECT_TRUE(tamanhoFixo(comLayout));
    const int antes = comLayout.height();
    opcoes->show();
    caixa->activate();
    EXPECT_TRUE(tamanhoFixo(comLayout));
    EXPECT_GT(comLayout.height(), antes);

    // Placed by hand at a size of its own: fixed at that size.
    QDialog semLayout;
    semLayout.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    (new QPushButton(QStringLiteral("OK"), &semLayout))->setGeometry(300, 150, 90, 26);
    semLayout.resize(400, 190);
    prepararDialogo(semLayout);
    semLayout.show();
    EXPECT_TRUE(tamanhoFixo(semLayout));
    EXPECT_EQ(semLayout.size(), QSize(400, 190));

    // A sizeable window (the report preview) stays sizeable.
    QDialog livre;
    livre.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint);
    livre.resize(400, 190);
    prepararDialogo(livre);
    EXPECT_FALSE(tamanhoFixo(livre));
}

}  // namespace
