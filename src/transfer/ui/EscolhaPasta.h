#pragma once
// The drive and folder chooser that the transfer windows share.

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

// Whether the drive at `indice` can be read. When it cannot, says so and
// puts the list back on the last readable drive; otherwise that drive
// becomes the last readable one.
bool aceitarDrive(QComboBox* drives, int indice, int& ultimoLegivel);

}  // namespace kvo::escolha_pasta
