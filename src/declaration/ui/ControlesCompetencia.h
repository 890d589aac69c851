#pragma once
// Controls the new-declaration and open-declaration dialogs share: the
// taxpayer list in three columns and the month and year boxes.

#include "core/rules/Chaves.h"
#include "platform/Database.h"

class QComboBox;
class QHBoxLayout;
class QTreeWidget;
class QWidget;

namespace kvo {

// The list "CNPJ", "INM", "Razão Social", one line per taxpayer.
QTreeWidget* novaListaContribuintes(QWidget* pai);
// One line per row of the recordset, in its order; the line at index i
// belongs to the row at position i (its item data).
void preencherListaContribuintes(QTreeWidget* lista, Recordset& rs);
// The row position of the selected line, or -1 when none is selected.
int linhaSelecionada(QTreeWidget* lista);

// An editable box of whole numbers from `de` to `ate`. Only digits and
// backspace are typed; a number above `maximo` is cut to its first
// `digitos` characters.
QComboBox* novaCaixaNumero(QWidget* pai, const char* nome, int de, int ate, int maximo, int digitos);

// The line "Competência:" month "/" year: boxes cmbMes (1 to 12) and cmbAno
// (2002 to `anoFinal`), children of `pai`, returned through `mes` and `ano`.
QHBoxLayout* novaLinhaCompetencia(QWidget* pai, int anoFinal, QComboBox*& mes, QComboBox*& ano);

// The month as two digits and the year as four.
void mostrarCompetencia(QComboBox* mes, QComboBox* ano, const Competencia& competencia);

// Places the window in the middle of its screen.
void centralizarNaTela(QWidget* janela);
// Places the window in the middle of another one (or of the screen).
void centralizarSobre(QWidget* janela, QWidget* dono);

}  // namespace kvo
