#include "platform/Shell.h"

#include "platform/WaitCursor.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace kvo {

namespace {
ShellService* gShell = nullptr;

// How long the desktop's opener may take to say whether it found a viewer.
// Openers hand the address over and end at once; one still running after
// this is showing the document itself.
constexpr int kEsperaAbridorMs = 3000;
}  // namespace

bool DesktopShell::abrir(const QUrl& endereco) {
    // The desktop's opener tells by its exit status whether a viewer took
    // the address; the toolkit's own call answers as soon as the opener has
    // started, so a desktop without a viewer would fail in silence.
    const QString abridor = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (abridor.isEmpty()) return QDesktopServices::openUrl(endereco);
    WaitCursor espera;
    auto* processo = new QProcess(QCoreApplication::instance());
    processo->setProcessChannelMode(QProcess::ForwardedChannels);
    processo->start(abridor, {endereco.toString(QUrl::FullyEncoded)});
    if (!processo->waitForStarted(kEsperaAbridorMs)) {
        delete processo;
        return false;
    }
    if (!processo->waitForFinished(kEsperaAbridorMs)) {
        // Left to run; it is freed when it ends.
        QObject::connect(processo, &QProcess::finished, processo, &QObject::deleteLater);
        return true;
    }
    const bool aberto = processo->exitStatus() == QProcess::NormalExit && processo->exitCode() == 0;
    delete processo;
    return aberto;
}

void Shell::definir(ShellService* s) { gShell = s; }

bool Shell::abrir(const QUrl& endereco) { return gShell && gShell->abrir(endereco); }

}  // namespace kvo
