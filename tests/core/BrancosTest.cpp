#include "core/rules/Brancos.h"

#include <gtest/gtest.h>

namespace kvo {
namespace {

// The files and the screens pad with blanks only; any other space is data
// that a trim must not lose.
TEST(BrancosTest, SoBrancosSaemDasPontas) {
    const struct {
        const char* nome;
        QString entrada;
        QString esperado;
    } casos[] = {
        {"brancos nas duas pontas", QStringLiteral("  Rua A  1  "), QStringLiteral("Rua A  1")},
        {"tabulação e quebra de linha ficam", QStringLiteral("\t abc \r\n"), QStringLiteral("\t abc \r\n")},
        {"espaço não separável fica", QString(QChar(0xA0)) + QStringLiteral(" x "),
         QString(QChar(0xA0)) + QStringLiteral(" x")},
        {"só brancos", QStringLiteral("     "), QString()},
        {"vazio", QString(), QString()},
    };
    for (const auto& c : casos) EXPECT_EQ(semBrancosNasPontas(c.entrada), c.esperado) << c.nome;
}

}  // namespace
}  // namespace kvo
