#pragma once
// Building blocks of the editor's area frames: a scrolling content inside a
// frame, boxes and lists named as the window names them, and the wiring of
// their change handlers to the editor.

#include <QString>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace kvo {

class frmDecDeclaracao;

namespace area {

// The frame's content: a widget inside a scroll area that fills the frame,
// laid out by the returned grid.
QGridLayout* conteudo(QGroupBox* frame);

// A box of at most 20 characters is wide enough for all of them.
QLineEdit* caixa(QWidget* pai, const char* nome, int tamanho);
// The list is as wide as its longest item, unless not `inteira` (items too
// long for any area, which its drop-down shows whole).
QComboBox* lista(QWidget* pai, const char* nome, bool editavel = false, bool inteira = true);
QCheckBox* marca(QWidget* pai, const char* nome, const QString& legenda);
QLabel* rotulo(QWidget* pai, const QString& texto, const char* nome = nullptr);
// A frame with the option pair nome_0 "Não" and nome_1 "Sim".
QGroupBox* simNao(QWidget* pai, const char* frame, const char* nome, const QString& legenda);
QRadioButton* opcao(QWidget* janela, const char* nome, int indice);
void marcarSimNao(QWidget* janela, const char* nome, int indice);

// A change the user makes to the box's content (typing, paste, Delete) is an
// edit; the program filling it, or a mask going on or off, is not.
void ligarAlteracao(frmDecDeclaracao& editor, QLineEdit* caixa);
// A list's choice or typed text, outside the loading flag, is an edit.
void ligarAlteracao(frmDecDeclaracao& editor, QComboBox* lista);
void ligarAlteracao(frmDecDeclaracao& editor, QCheckBox* marca);
// Either option of the pair chosen, outside the loading flag, is an edit.
void ligarAlteracaoSimNao(frmDecDeclaracao& editor, const char* nome);

}  // namespace area
}  // namespace kvo
