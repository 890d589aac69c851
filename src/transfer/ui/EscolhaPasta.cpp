/*
 * Fills the drive lists and folder trees of the transfer windows, remembers each window's last
 * folder, and checks a drive before a window uses it. The remembered folders sit in one in-memory
 * map shared by every window and keyed by the window's name. lembrarPasta stores a folder only if
 * it exists. pastaInicial tries that folder first, then the caller's default, then the home
 * folder. aceitarDrive updates the caller's last readable index, so a bad choice can be undone.
 */
#include "transfer/ui/EscolhaPasta.h"

#include "platform/Messages.h"
#include "platform/WaitCursor.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QHeaderView>
#include <QStorageInfo>
#include <QTreeView>

namespace kvo::escolha_pasta {

void preencherDrives(QComboBox* drives) {
    // The root goes first; findText then skips a volume whose root path is already listed, such as
    // "/" when it is also mounted.
    drives->addItem(QDir::rootPath());
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && drives->findText(v.rootPath()) < 0) drives->addItem(v.rootPath());
}

QFileSystemModel* montarPastas(QTreeView* pastas, QObject* dono) {
    auto* modelo = new QFileSystemModel(dono);
    modelo->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    pastas->setModel(modelo);
    for (int c = 1; c < modelo->columnCount(); ++c) pastas->hideColumn(c);
    pastas->header()->hide();
    return modelo;
}

namespace {
// A function-local static, so it is built on first use and lasts as long as the process; nothing
// here writes it anywhere else.
QHash<QString, QString>& pastasUsadas() {
    static QHash<QString, QString> pastas;
    return pastas;
}
bool existe(const QString& pasta) { return !pasta.isEmpty() && QFileInfo(pasta).isDir(); }
}  // namespace

// A remembered folder that has since been removed fails existe and falls through to the default.
QString pastaInicial(const QString& janela, const QString& padrao) {
    const QString usada = pastasUsadas().value(janela);
    if (existe(usada)) return usada;
    if (existe(padrao)) return QDir(padrao).absolutePath();
    return QDir::homePath();
}

void lembrarPasta(const QString& janela, const QString& pasta) {
    if (existe(pasta)) pastasUsadas().insert(janela, pasta);
}

bool aceitarDrive(QComboBox* drives, int indice, int& ultimoLegivel) {
    const QString drive = drives->itemText(indice);
    if (QFileInfo(drive).isReadable()) {
        ultimoLegivel = indice;
        return true;
    }
    WaitCursor::cursorNormal();
    msgBox(QStringLiteral("Erro ao ler o drive '") + drive + QStringLiteral("'!"), Icone::Critico);
    // Without the blocker, setCurrentIndex would emit currentIndexChanged and run the window's
    // drive handler again with the old index.
    const QSignalBlocker bloqueio(drives);
    drives->setCurrentIndex(ultimoLegivel);
    return false;
}

}  // namespace kvo::escolha_pasta
