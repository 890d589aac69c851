/*
 * Tests three path helpers. CortarNoNulo keeps the text before the first NUL. IncluirBarraFinal
 * drops trailing blanks and ends the path with one separator. DiretorioWindows builds a folder
 * from a callback that fills a byte buffer, and gives empty text when the callback reports
 * nothing.
 */
#include "core/rules/Caminhos.h"

#include <gtest/gtest.h>

namespace kvo {
namespace {

struct CasoTexto {
    const char* nome;
    QString entrada;
    QString esperado;
};

TEST(CaminhosTest, CortarNoNulo) {
    const CasoTexto casos[] = {
        {"sem NUL fica igual", QStringLiteral("C:\\WINDOWS"), QStringLiteral("C:\\WINDOWS")},
        {"corta no primeiro NUL", QStringLiteral("C:\\WINDOWS") + QChar(0) + QStringLiteral("lixo") + QChar(0),
         QStringLiteral("C:\\WINDOWS")},
        {"começa com NUL", QString(QChar(0)) + QStringLiteral("abc"), QString()},
        {"vazio", QString(), QString()},
    };
    for (const auto& c : casos) EXPECT_EQ(CortarNoNulo(c.entrada), c.esperado) << c.nome;
}

TEST(CaminhosTest, IncluirBarraFinal) {
    // A path that already ends in a slash or a backslash keeps that ending; any other path gets a
    // backslash, even an empty one, while leading blanks stay.
    const CasoTexto casos[] = {
        {"acrescenta a barra", QStringLiteral("C:\\WINDOWS"), QStringLiteral("C:\\WINDOWS\\")},
        {"tira os brancos finais e acrescenta uma barra", QStringLiteral("C:\\WINDOWS   "),
         QStringLiteral("C:\\WINDOWS\\")},
        {"já termina em barra invertida: só perde os brancos", QStringLiteral("C:\\WINDOWS\\  "),
         QStringLiteral("C:\\WINDOWS\\")},
        {"já termina em barra: só perde os brancos", QStringLiteral("/home/kvo/ "), QStringLiteral("/home/kvo/")},
        {"brancos iniciais ficam", QStringLiteral("  pasta"), QStringLiteral("  pasta\\")},
        {"vazio", QString(), QStringLiteral("\\")},
    };
    for (const auto& c : casos) {
        // IncluirBarraFinal edits its argument in place, so each case works on a copy of its
        // input.
        QString caminho = c.entrada;
        IncluirBarraFinal(caminho);
        EXPECT_EQ(caminho, c.esperado) << c.nome;
    }
}

TEST(CaminhosTest, DiretorioWindowsCortaOBufferEAcrescentaABarra) {
    unsigned tamanhoPedido = 0;
    // The callback receives the buffer and the size asked for, writes the path with a closing NUL
    // and returns its length, the way a C-style fill call does.
    const QString pasta = DiretorioWindows([&](QByteArray& buffer, unsigned tamanho) -> unsigned {
        tamanhoPedido = tamanho;
        const QByteArray valor("C:\\WINDOWS");
        buffer.replace(0, valor.size() + 1, valor + '\0');
        return static_cast<unsigned>(valor.size());
    });
    // The helper asks for 255 bytes and cuts the buffer at the NUL before it appends the
    // backslash.
    EXPECT_EQ(tamanhoPedido, 255u);
    EXPECT_EQ(pasta, QStringLiteral("C:\\WINDOWS\\"));
}

TEST(CaminhosTest, DiretorioWindowsVazioQuandoAChamadaFalha) {
    // A returned length of zero counts as failure and yields empty text.
    EXPECT_EQ(DiretorioWindows([](QByteArray&, unsigned) -> unsigned { return 0; }), QString());
    // This platform has no Windows folder.
    EXPECT_EQ(DiretorioWindows(), QString());
}

}  // namespace
}  // namespace kvo
