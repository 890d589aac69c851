#pragma once
// A check's answer against the expectation of a table's case: nothing
// (nullptr), or exactly that text.

#include <QString>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kvo::test {

inline void esperarProblema(const std::optional<QString>& problema, const char* esperado) {
    if (!esperado) {
        EXPECT_FALSE(problema.has_value()) << problema.value_or(QString()).toStdString();
        return;
    }
    ASSERT_TRUE(problema.has_value());
    EXPECT_EQ(problema->toStdString(), std::string(esperado));
}

}  // namespace kvo::test
