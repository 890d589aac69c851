#pragma once
// The drive and folder chooser that the windows picking a folder share.

#include <QString>

class QComboBox;
class QFileSystemModel;
class QObject;
class QTreeView;

namespace kvo::escolha_pasta {

// Fills the drive list: the root first, then every mounted volume once (the
// volumes stand for the drive letters).
void preencherDrives(QComboBox* drives);

// Makes the tree a folder list: folders only, the name column alone, no
// header. Answers its model, owned by `dono`.
QFileSystemModel* montarPastas(QTreeView* pastas, QObject* dono);

// Keeps `pasta` reachable in a folder list made by montarPastas although a
// folder on its way is hidden (a name that begins with a dot, as the data
// folder's ~/.local): the list shows the hidden folders on the way to each
// folder given so, and no other hidden folder. May be called again for
// another folder.
void manterAlcancavel(QTreeView* pastas, QFileSystemModel* modelo, const QString& pasta);

// Whether the drive at `indice` can be read. When it cannot, says so and
// puts the list back on the last readable drive; otherwise that drive
// becomes the last readable one.
bool aceitarDrive(QComboBox* drives, int indice, int& ultimoLegivel);

// Where a window's chooser opens: the folder last used in that window
// (`janela`) during this run while it still exists, else `padrao` when it
// exists, else the user's home. Never the bare root of a program started
// from a menu.
QString pastaInicial(const QString& janela, const QString& padrao);
// Remembers the folder a window's chooser was left on.
void lembrarPasta(const QString& janela, const QString& pasta);

}  // namespace kvo::escolha_pasta
