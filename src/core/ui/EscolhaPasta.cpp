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
#include <QSet>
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

// Hides the rows of the hidden folders the model lists, those on the way to
// a folder kept reachable excepted. The view keeps the rows it hides by
// persistent index, so a row stays hidden when the model sorts its folder.
class CaminhosOcultos : public QObject {
public:
    CaminhosOcultos(QTreeView* pastas, QFileSystemModel* modelo) : QObject(pastas), m_pastas(pastas), m_modelo(modelo) {
        setObjectName(QStringLiteral("CaminhosOcultos"));
        connect(modelo, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex& pai, int primeira, int ultima) {
                    for (int i = primeira; i <= ultima; ++i) ajustar(m_modelo->index(i, 0, pai));
                });
        modelo->setFilter(modelo->filter() | QDir::Hidden);
    }
    // `pasta` and every folder above it stay shown.
    void manter(const QString& pasta) {
        QString caminho = QDir::cleanPath(QDir(pasta).absolutePath());
        while (!caminho.isEmpty() && !m_caminho.contains(caminho)) {
            m_caminho.insert(caminho);
            const QModelIndex i = m_modelo->index(caminho);
            if (i.isValid()) m_pastas->setRowHidden(i.row(), i.parent(), false);
            const QString acima = QFileInfo(caminho).path();
            if (acima == caminho) break;
            caminho = acima;
        }
    }

private:
    void ajustar(const QModelIndex& i) {
        if (!i.isValid()) return;
        if (m_modelo->fileName(i).startsWith(QLatin1Char('.')) && !m_caminho.contains(m_modelo->filePath(i)))
            m_pastas->setRowHidden(i.row(), i.parent(), true);
    }

    QTreeView* m_pastas;
    QFileSystemModel* m_modelo;
    QSet<QString> m_caminho;
};

}  // namespace

void manterAlcancavel(QTreeView* pastas, QFileSystemModel* modelo, const QString& pasta) {
    // One per list; found by its name (it declares no meta-object of its own).
    QObject* existente = pastas->findChild<QObject*>(QStringLiteral("CaminhosOcultos"), Qt::FindDirectChildrenOnly);
    auto* ocultos = existente ? static_cast<CaminhosOcultos*>(existente) : new CaminhosOcultos(pastas, modelo);
    ocultos->manter(pasta);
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
