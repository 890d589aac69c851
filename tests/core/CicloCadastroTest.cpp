/*
 * Tests the pure rules of the record-editing cycle: the context names and their reverse lookup,
 * the navigation state for a given row count, position and insert flag, and where the current row
 * lands after a deletion.
 */
#include "core/edit/CicloCadastro.h"

#include <gtest/gtest.h>

namespace kvo {
namespace {

TEST(CicloCadastro, NomesDosContextosSoNaFronteira) {
    for (Contexto c : {Contexto::Inicial, Contexto::NExclusao, Contexto::Confirmacao, Contexto::SoAlteracao})
        EXPECT_EQ(contextoPeloNome(nomeContexto(c)), c) << nomeContexto(c).toStdString();
    // The lookup matches names exactly, so an altered case, a different spelling or an empty name
    // gives nullopt.
    for (const char* outro : {"", "inicial", "CONFIRMAÇÃO", "EXCLUSAO"})
        EXPECT_EQ(contextoPeloNome(QString::fromUtf8(outro)), std::nullopt) << outro;
}

TEST(CicloCadastro, NavegacaoPelaPosicao) {
    struct Caso {
        int linhas, posicao;
        bool inserindo;
        EstadoNavegacao esperado;
    } casos[] = {
        {0, -1, false, {Contexto::NExclusao, false, false, false, false}},
        {0, -1, true, {Contexto::Confirmacao, false, false, false, false}},
        {3, 1, true, {Contexto::Confirmacao, false, false, false, false}},
        {1, 0, false, {Contexto::Inicial, false, false, false, false}},
        {3, 0, false, {Contexto::Inicial, false, false, true, true}},
        {3, 1, false, {Contexto::Inicial, true, true, true, true}},
        {3, 2, false, {Contexto::Inicial, true, true, false, false}},
        {3, 3, false, {Contexto::Inicial, false, false, false, false}},
    };
    // While inserting, the state is Confirmacao with every flag off. With no rows it is NExclusao.
    // Otherwise the first two flags need a row before the position and the last two need a row
    // after it, and all four are off past the last row.
    for (const auto& c : casos)
        EXPECT_EQ(estadoNavegacao(c.linhas, c.posicao, c.inserindo), c.esperado)
            << c.linhas << " " << c.posicao << " " << c.inserindo;
}

TEST(CicloCadastro, LinhaAtualAposExclusao) {
    // (old position, rows left) -> new position
    const int casos[][3] = {{0, 2, 0}, {1, 2, 1}, {2, 2, 1}, {0, 0, -1}, {5, 3, 2}};
    // A position past the rows left moves back to the last one, for example (5,3) becomes 2; when
    // no rows are left it becomes -1.
    for (const auto& c : casos) EXPECT_EQ(posicaoAposExclusao(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

}  // namespace
}  // namespace kvo
