#pragma once
// The empty new-row line of a grid under the mouse and Tab: a click on a later
// cell keeps that cell, and Tab and Shift+Tab move along the line without
// leaving it or starting a row edit.

#include "support/DriverGrade.h"

#include <gtest/gtest.h>

namespace kvo::test {

inline void conferirCliqueETabNaLinhaNova(GradeDesvinculada& g, int clicada) {
    DriverGrade d(g);
    ASSERT_TRUE(d.clicar(g.linhaNova(), clicada));
    EXPECT_EQ(g.linhaAtual(), g.linhaNova());
    EXPECT_EQ(g.colunaAtual(), clicada);
    ASSERT_TRUE(d.tab());
    EXPECT_EQ(g.linhaAtual(), g.linhaNova());
    EXPECT_EQ(g.colunaAtual(), g.celulaVizinha(g.linhaNova(), clicada, true, false).second);
    ASSERT_TRUE(d.tab(false));
    EXPECT_EQ(g.colunaAtual(), clicada);
    EXPECT_FALSE(g.emEdicao());
}

}  // namespace kvo::test
