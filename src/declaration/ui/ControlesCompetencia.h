#pragma once
// Controls the new-declaration and open-declaration dialogs share: the
// dialog's frame, the taxpayer list in three columns, the month and year
// boxes and the buttons at the foot.

#include "core/sessao/Ajuda.h"
#include "core/rules/Chaves.h"
#include "core/ui/ControlesJanela.h"
#include "platform/Database.h"

class QBoxLayout;
class QComboBox;
class QDialog;
class QHBoxLayout;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

namespace kvo {

// The dialog named `nome` with its caption, of a fixed size and with only a
// close button; answers its column of controls, which the dialog fits.
QVBoxLayout* novaJanelaDeclaracao(QDialog* janela, const char* nome, const QString& titulo);

// The row "OK", "Cancelar", "Ajuda" with their tips, added to `coluna`:
// Cancelar closes the dialog, Ajuda opens the help at `topico`. Answers OK,
// for the dialog to connect.
QPushButton* novaLinhaBotoes(QDialog* janela, QBoxLayout* coluna, const QString& dicaOk, const QString& dicaCancelar,
                             const QString& dicaAjuda, TopicoAjuda topico);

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
