// The main of every test program: windows are drawn offscreen, the locale is
// Brazilian, the toolkit's dialogs speak Portuguese, entering a box selects
// its text, text boxes take only what the files carry and F1 opens the help,
// as on a user's machine.

#include "core/edit/ui/CaracteresArquivo.h"
#include "core/edit/ui/SelecaoAoEntrar.h"
#include "core/ui/TeclaAjuda.h"
#include "platform/ui/TraducoesToolkit.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication app(argc, argv);
    // No test reaches the data folder of whoever runs the suite: the
    // desktop's per-user data folder is one of the test program's own.
    QTemporaryDir dados;
    if (!dados.isValid()) return 1;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dados.path()));
    kvo::instalarTraducoesToolkit();
    kvo::instalarSelecaoAoEntrar();
    kvo::instalarCaracteresArquivo();
    kvo::instalarTeclaAjuda();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
