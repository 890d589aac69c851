#pragma once
// The drive and folder chooser that the transfer windows share, and how
// their frame sits in the main window.

class QComboBox;
class QFileSystemModel;
class QIcon;
class QObject;
class QTreeView;
class QWidget;

namespace kvo::escolha_pasta {

// Fills the drive list: the root first, then every mounted volume once (the
// volumes stand for the drive letters).
void preencherDrives(QComboBox* drives);

// Makes the tree a folder list: folders only, the name column alone, no
// header. Answers its model, owned by `dono`.
QFileSystemModel* montarPastas(QTreeView* pastas, QObject* dono);

// Whether the drive at `indice` can be read. When it cannot, says so and
// puts the list back on the last readable drive; otherwise that drive
// becomes the last readable one.
bool aceitarDrive(QComboBox* drives, int indice, int& ultimoLegivel);

// Fixed border, no minimise or maximise box, the icon, top left of the
// client area: for a window inside a frame of the main window.
void posicionarNaMoldura(QWidget* janela, const QIcon& icone);

}  // namespace kvo::escolha_pasta
