#include "core/edit/CicloCadastro.h"

#include <gtest/gtest.h>

namespace kvo {
namespace {

TEST(CicloCadastro, BotoesPorContexto) {
    struct Caso {
        const char* contexto;
        std::optional<BotoesContexto> botoes;
    } casos[] = {
        {"INICIAL", BotoesContexto{true, true, true, false, false, true}},
        {"NEXCLUSAO", BotoesContexto{true, false, false, false, false, true}},
        {"CONFIRMACAO", BotoesContexto{false, false, false, true, true, false}},
        {"SOALTERACAO", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : casos) EXPECT_EQ(botoesDoContexto(QString::fromLatin1(c.contexto)), c.botoes) << c.contexto;
}

TEST(CicloCadastro, NavegacaoPelaPosicao) {
    struct Caso {
        int linhas, posicao;
        bool inserindo;
        EstadoNavegacao esperado;
    } casos[] = {
        {0, -1, false, {"NEXCLUSAO", false, false, false, false}},
        {0, -1, true, {"CONFIRMACAO", false, false, false, false}},
        {3, 1, true, {"CONFIRMACAO", false, false, false, false}},
        {1, 0, false, {"INICIAL", false, false, false, false}},
        {3, 0, false, {"INICIAL", false, false, true, true}},
        {3, 1, false, {"INICIAL", true, true, true, true}},
        {3, 2, false, {"INICIAL", true, true, false, false}},
        {3, 3, false, {"INICIAL", false, false, false, false}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(estadoNavegacao(c.linhas, c.posicao, c.inserindo), c.esperado)
            << c.linhas << " " << c.posicao << " " << c.inserindo;
}

TEST(CicloCadastro, LinhaAtualAposExclusao) {
    // (old position, rows left) -> new position
    const int casos[][3] = {{0, 2, 0}, {1, 2, 1}, {2, 2, 1}, {0, 0, -1}, {5, 3, 2}};
    for (const auto& c : casos) EXPECT_EQ(posicaoAposExclusao(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

}  // namespace
}  // namespace kvo
