#include "core/ui/EscolhaPasta.h"

#include "platform/Messages.h"
#include "platform/WaitCursor.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTreeView>

namespace kvo::escolha_pasta {

void preencherDrives(QComboBox* drives) {
    drives->addItem(QDir::rootPath());
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && drives->findText(v.rootPath()) < 0) drives->addItem(v.rootPath());
}

namespace {

// The model reads and sorts the folders in the background, after the chosen
// one is already current: its row moves as its neighbours arrive. This keeps
// it in view until the user first scrolls, clicks or types in the list.
class SeguirPastaAtual : public QObject {
public:
    explicit SeguirPastaAtual(QTreeView* pastas) : QObject(pastas), m_pastas(pastas) {
        pastas->installEventFilter(this);
        pastas->viewport()->installEventFilter(this);
        pastas->verticalScrollBar()->installEventFilter(this);
    }
    void seguir() {
        if (m_ativo && m_pastas->currentIndex().isValid()) m_pastas->scrollTo(m_pastas->currentIndex());
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::Wheel || e->type() == QEvent::KeyPress)
            m_ativo = false;
        return false;
    }

private:
    QTreeView* m_pastas;
    bool m_ativo = true;
};

}  // namespace

QFileSystemModel* montarPastas(QTreeView* pastas, QObject* dono) {
    auto* modelo = new QFileSystemModel(dono);
    modelo->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    pastas->setModel(modelo);
    auto* seguidor = new SeguirPastaAtual(pastas);
    QObject::connect(modelo, &QAbstractItemModel::layoutChanged, seguidor, [seguidor] { seguidor->seguir(); });
    QObject::connect(modelo, &QAbstractItemModel::rowsInserted, seguidor, [seguidor] { seguidor->seguir(); });
    for (int c = 1; c < modelo->columnCount(); ++c) pastas->hideColumn(c);
    pastas->header()->hide();
    return modelo;
}

namespace {
QHash<QString, QString>& pastasUsadas() {
    static QHash<QString, QString> pastas;
    return pastas;
}
bool existe(const QString& pasta) { return !pasta.isEmpty() && QFileInfo(pasta).isDir(); }
}  // namespace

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
    const QSignalBlocker bloqueio(drives);
    drives->setCurrentIndex(ultimoLegivel);
    return false;
}

}  // namespace kvo::escolha_pasta
