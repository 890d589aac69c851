// The main of every test program: windows are drawn offscreen, the locale is
// Brazilian, the toolkit's dialogs speak Portuguese, entering a box selects
// its text, text boxes take only what the files carry and F1 opens the help,
// as on a user's machine; the per-user folders are the program's own.

#include "core/edit/ui/CaracteresArquivo.h"
#include "core/edit/ui/SelecaoAoEntrar.h"
#include "core/ui/TeclaAjuda.h"
#include "platform/ui/TraducoesToolkit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // No test reaches the home of whoever runs the suite: the desktop's
    // per-user folders of data, settings (where the toolkit keeps the file
    // dialog's last folder and view, QtProject.conf), cache and state are
    // the test program's own, set before the toolkit first looks them up.
    // A program that cannot make them says which folder and why, rather
    // than ending with no word.
    QTemporaryDir usuario;
    if (!usuario.isValid()) {
        std::fprintf(stderr, "%s: cannot make its temporary folder under %s: %s\n", argv[0],
                     QDir::tempPath().toLocal8Bit().constData(), usuario.errorString().toLocal8Bit().constData());
        return 1;
    }
    for (const char* pasta : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const QString caminho = usuario.filePath(QString::fromLatin1(pasta));
        if (!QDir().mkpath(caminho)) {
            std::fprintf(stderr, "%s: cannot make the folder %s\n", argv[0], caminho.toLocal8Bit().constData());
            return 1;
        }
        qputenv(pasta, QFile::encodeName(caminho));
    }
    QApplication app(argc, argv);
    kvo::instalarTraducoesToolkit();
    kvo::instalarSelecaoAoEntrar();
    kvo::instalarCaracteresArquivo();
    kvo::instalarTeclaAjuda();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
