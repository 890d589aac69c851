#include "core/edit/EscolhaPorLetras.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

using namespace kvo;

namespace {

// The system's keyboard interval for the length of one test, so that no
// machine's speed decides what a test sees: an hour for letters typed one
// after the other; a millisecond, and a pause well past it, for letters typed
// apart.
class IntervaloTeclado {
public:
    explicit IntervaloTeclado(int ms) : m_antes(QGuiApplication::styleHints()->keyboardInputInterval()) {
        QGuiApplication::styleHints()->setKeyboardInputInterval(ms);
    }
    ~IntervaloTeclado() { QGuiApplication::styleHints()->setKeyboardInputInterval(m_antes); }

private:
    int m_antes;
};

std::optional<QString> digitar(EscolhaPorLetras& e, const QString& letras, int linha = 0, int coluna = 0) {
    std::optional<QString> ultimo;
    for (QChar c : letras) ultimo = e.digitar(linha, coluna, c);
    return ultimo;
}

}  // namespace

TEST(EscolhaPorLetras, LetrasSeguidasEscolhemOItemQueComecam) {
    const IntervaloTeclado seguidas(60 * 60 * 1000);
    const struct {
        const char* letras;
        std::optional<QString> codigo;
    } casos[] = {
        {"Orv", QString(CodigoMunicipio::Orvalina)},
        {"ou", QString(CodigoMunicipio::Outros)},
        {"L", QString(CodigoMunicipio::Orvalina)},
        {"O", QString(CodigoMunicipio::Outros)},
        {"x", std::nullopt},
        // A letter no caption continues starts again from itself.
        {"OrvL", QString(CodigoMunicipio::Orvalina)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.letras);
        auto e = escolhaDoMunicipio();
        EXPECT_EQ(digitar(e, QString::fromLatin1(c.letras)), c.codigo);
    }
}

// Letters typed apart (a pause past the keyboard interval, another cell, a
// move of the cursor) start again: "r" after a pause begins no caption.
TEST(EscolhaPorLetras, UmaPausaOutraCelulaOuUmMovimentoRecomecam) {
    {
        const IntervaloTeclado apartadas(1);
        auto e = escolhaDoMunicipio();
        EXPECT_EQ(e.digitar(0, 0, QLatin1Char('O')), QString(CodigoMunicipio::Outros));
        QThread::msleep(20);
        EXPECT_EQ(e.digitar(0, 0, QLatin1Char('r')), std::nullopt);
    }
    const IntervaloTeclado seguidas(60 * 60 * 1000);
    auto e = escolhaDoMunicipio();
    e.digitar(0, 0, QLatin1Char('O'));
    EXPECT_EQ(e.digitar(0, 1, QLatin1Char('r')), std::nullopt) << "another cell";
    e.digitar(1, 1, QLatin1Char('O'));
    e.reiniciar();
    EXPECT_EQ(e.digitar(1, 1, QLatin1Char('r')), std::nullopt) << "the cursor moved";
    e.digitar(2, 2, QLatin1Char('O'));
    EXPECT_EQ(e.digitar(2, 2, QLatin1Char('r')), QString(CodigoMunicipio::Orvalina));
}
