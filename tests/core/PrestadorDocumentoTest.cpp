/*
 * Tests ConfirmarPrestadorDocumento against a fake provider registry and scripted message boxes.
 * The fixture installs a fake that knows one document number and one municipality, records every
 * lookup it answers, and uninstalls it after each test. A registered number in its own
 * municipality passes with no box. Any other case asks a yes/no exclamation question, and the
 * user's answer becomes the result. The tests also check that the number is stripped of
 * punctuation in place, that the lookups carry the person type, and that with no registry
 * installed no provider is known.
 */
#include "core/rules/ConsultaPrestador.h"
#include "core/rules/PrestadorDocumento.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

using namespace kvo;

namespace {

// Asked when the registry does not know the stripped number.
const QString kNaoCadastrado = "Prestador não cadastrado no sistema KVO, deseja inserir/alterar o documento?";
// Asked when the number is registered but the municipality does not match the registered one.
const QString kOutroMunicipio =
    "Município informado não pertence ao prestador cadastrado no sistema KVO, deseja inserir/alterar o documento?";

// One registered provider, and what the lookups were asked.
class ConsultaFalsa : public ConsultaPrestador {
public:
    // Both are compared against what the code under test passes, so numero must be in stripped
    // form, with digits only.
    QString numero, municipio;
    // Each lookup appends one line in call order, "existe tipo num [inm]" or "municipio tipo num
    // mun", and the second test compares these lines.
    QStringList perguntas;
    bool RetornaDadosPrestador(Recordset&, qint64, int, int) override { return false; }
    bool ExistePrestador(const QString& tipo, const QString& num, const QString& inm) override {
        perguntas << QString("existe %1 %2 [%3]").arg(tipo, num, inm);
        // A number counts as registered whatever the type or inscription passed.
        return num == numero;
    }
    bool ExistePrestadorMunicipio(const QString& tipo, const QString& num, const QString& mun) override {
        perguntas << QString("municipio %1 %2 %3").arg(tipo, num, mun);
        // Both the number and the municipality have to match.
        return num == numero && mun == municipio;
    }
};

class PrestadorDocumentoTest : public ::testing::Test {
protected:
    void SetUp() override {
        consulta.numero = "12345678000195";
        consulta.municipio = "ORV";
        // Installs the fake as the registry that ConfirmarPrestadorDocumento consults. TearDown
        // resets it to null so that no pointer to this member outlives the fixture.
        definirConsultaPrestador(&consulta);
    }
    void TearDown() override { definirConsultaPrestador(nullptr); }
    ConsultaFalsa consulta;
    test::ScriptedMessages msgs;
};

TEST_F(PrestadorDocumentoTest, AnswersByRegistryAndUser) {
    struct Caso { const char* numero; const char* municipio; QString pergunta; Resposta resposta; bool esperado; };
    // Trace: "12.345.678/0001-95" strips to 12345678000195, which is registered. In "ORV" no
    // question is asked and the result is true. In "OUT" the municipality check fails and the
    // answer decides. The CPF strips to 11144477735, which is unknown, so the not-registered
    // question decides.
    const Caso casos[] = {
        {"12.345.678/0001-95", "ORV", QString(), Resposta::Sim, true},
        {"12.345.678/0001-95", "OUT", kOutroMunicipio, Resposta::Nao, false},
        {"12.345.678/0001-95", "OUT", kOutroMunicipio, Resposta::Sim, true},
        {"111.444.777-35", "ORV", kNaoCadastrado, Resposta::Sim, true},
        {"111.444.777-35", "ORV", kNaoCadastrado, Resposta::Nao, false}};
    for (const Caso& c : casos) {
        // Queue an answer only for the cases that are expected to ask a question.
        if (!c.pergunta.isEmpty()) msgs.expect(c.pergunta, c.resposta);
        QString numero = c.numero;
        // Count the boxes shown before the call, so the next check sees exactly one new box per
        // question and none for the silent case.
        const int antes = static_cast<int>(msgs.shown().size());
        EXPECT_EQ(ConfirmarPrestadorDocumento(numero, c.municipio), c.esperado) << c.numero << " " << c.municipio;
        EXPECT_EQ(static_cast<int>(msgs.shown().size()) - antes, c.pergunta.isEmpty() ? 0 : 1);
        if (!c.pergunta.isEmpty()) {
            EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
            EXPECT_EQ(msgs.last().botoes, Botoes::SimNao);
        }
    }
}

TEST_F(PrestadorDocumentoTest, StripsTheNumberInPlaceAndPicksThePersonType) {
    QString cpf = "111.444.777-35";
    msgs.expect(kNaoCadastrado, Resposta::Sim);
    ConfirmarPrestadorDocumento(cpf, "OUT");
    EXPECT_EQ(cpf, "11144477735");
    // A CPF is looked up with type F, and an empty inscription shows as "[]".
    EXPECT_EQ(consulta.perguntas.first(), "existe F 11144477735 []");

    QString cnpj = "12.345.678/0001-95";
    consulta.perguntas.clear();
    // No answer is queued here, because the registered CNPJ in its own municipality shows no box.
    ConfirmarPrestadorDocumento(cnpj, "ORV");
    EXPECT_EQ(cnpj, "12345678000195");
    // A registered CNPJ gets the existence check and then the municipality check, both with type
    // J.
    EXPECT_EQ(consulta.perguntas, QStringList({"existe J 12345678000195 []", "municipio J 12345678000195 ORV"}));
}

TEST_F(PrestadorDocumentoTest, WithoutAnInstalledRegistryNoProviderIsKnown) {
    // With no registry, the existence check finds nothing, so the not-registered question is asked
    // and "Nao" gives false.
    definirConsultaPrestador(nullptr);
    QString numero = "12345678000195";
    msgs.expect(kNaoCadastrado, Resposta::Nao);
    EXPECT_FALSE(ConfirmarPrestadorDocumento(numero, "ORV"));
}

}  // namespace
