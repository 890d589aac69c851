// The desktop shell answers whether a viewer took the address, as the
// desktop's opener says by its exit status.

#include "platform/Shell.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace kvo {
namespace {

class DesktopShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pasta.isValid());
        qputenv("PATH", QFile::encodeName(pasta.path()) + ":" + pathAnterior);
    }
    void TearDown() override { qputenv("PATH", pathAnterior); }

    // An opener that writes what it was given and ends with `codigo`.
    void abridor(int codigo) {
        QFile f(pasta.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n")
                    .arg(pasta.filePath(QStringLiteral("pedido")))
                    .arg(codigo)
                    .toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QByteArray pedido() const {
        QFile f(pasta.filePath(QStringLiteral("pedido")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir pasta;
    const QByteArray pathAnterior = qgetenv("PATH");
};

TEST_F(DesktopShellTest, UmVisualizadorQueAceitaOEnderecoEAberto) {
    abridor(0);
    const QUrl ajuda = QUrl::fromLocalFile(QStringLiteral("/opt/kvo/KVOHelp.html"));
    EXPECT_TRUE(DesktopShell().abrir(ajuda));
    EXPECT_EQ(pedido(), ajuda.toEncoded());
}

// xdg-open ends with 3 when no viewer takes the address, 4 when the action
// failed: the caller hears it and shows the document another way.
TEST_F(DesktopShellTest, SemVisualizadorARespostaEFalsa) {
    for (const int codigo : {1, 3, 4}) {
        abridor(codigo);
        EXPECT_FALSE(DesktopShell().abrir(QUrl::fromLocalFile(QStringLiteral("/opt/kvo/KVOHelp.html")))) << codigo;
    }
}

}  // namespace
}  // namespace kvo
