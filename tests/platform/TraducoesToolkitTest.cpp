// The toolkit's own dialogs speak Portuguese: its translations are installed
// with the program's dependencies and loaded at start (the test main loads
// them as the program's main does).

#include "platform/ui/TraducoesToolkit.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

TEST(TraducoesToolkit, ThePrintFileAndMessageDialogsSpeakPortuguese) {
    EXPECT_TRUE(kvo::instalarTraducoesToolkit());
    EXPECT_TRUE(kvo::instalarTraducoesToolkit()) << "a second call keeps the one installed";
    const struct {
        const char* contexto;
        const char* texto;
    } casos[] = {{"QPrintDialog", "Print to File (PDF)"},
                 {"QPrintDialog", "Print"},
                 {"QFileDialog", "Look in:"},
                 {"QPlatformTheme", "Cancel"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const QString traduzido = QCoreApplication::translate(c.contexto, c.texto);
        EXPECT_FALSE(traduzido.isEmpty());
        EXPECT_NE(traduzido, QString::fromLatin1(c.texto));
    }
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print to File (PDF)"), "Imprimir para arquivo (PDF)");
}
