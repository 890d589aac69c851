/*
 * Tests AtualizarEditorAoFechar against an EditorDadosFiscais stub that records each call as text.
 * Each case sets which area the stub reports as bold, and the declaration type. The function must
 * always configure the tab with that type, then click the bold area only when it belongs to the
 * type.
 */
#include "import/AtualizacaoEditor.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace kvo;

namespace {

using A = EditorDadosFiscais::Area;

// Records the calls; the bold area is given.
class EditorGravador : public EditorDadosFiscais {
public:
    // When empty, no area is bold, so areaEmNegrito returns false for every area.
    std::optional<A> negrito;
    QStringList chamadas;
    bool areaEmNegrito(A area) const override { return negrito == area; }
    void ConfigurarDadosFiscais(const QString& tipo) override { chamadas << "Configurar " + tipo; }
    void clicarArea(A area) override { chamadas << "Clicar " + QString::number(static_cast<int>(area)); }
};

// Fechar lays the tab out again and clicks the area shown, when that area
// belongs to the declaration's type.
TEST(AtualizacaoEditorTest, ClosingRerunsTheActiveAreaOfTheType) {
    struct Caso { const char* tipo; std::optional<A> negrito; bool clica; };
    // The same area can pass for one type and not another: Servico is clicked for CC but not for
    // AD.
    const Caso casos[] = {
        {"SG", A::NotasEmitidas, true},   {"NP", A::NotasRecebidas, true}, {"SU", A::CupomFiscal, true},
        {"ED", A::MovimentoEconomico, true}, {"AD", A::Servico, false},   {"CC", A::Servico, true},
        {"PP", A::NotasRecebidas, true},  {"CC", A::NotasEmitidas, false}, {"SG", std::nullopt, false},
        {"PP", std::nullopt, false},
    };
    for (const Caso& c : casos) {
        EditorGravador e;
        e.negrito = c.negrito;
        AtualizarEditorAoFechar(e, c.tipo);
        QStringList esperado{QString("Configurar ") + c.tipo};
        // The dereference is reached only in cases with clica set, and each of those has a bold
        // area.
        if (c.clica) esperado << "Clicar " + QString::number(static_cast<int>(*c.negrito));
        EXPECT_EQ(e.chamadas, esperado) << c.tipo;
    }
}

}  // namespace
