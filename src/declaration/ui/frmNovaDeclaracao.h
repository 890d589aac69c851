#pragma once
// "Nova Declaração": the modal dialog where every declaration starts. The
// user says whether the taxpayer is new or picks a registered one and types
// the month; OK creates the declaration (for a registered taxpayer) and
// opens the editor on it.

#include "platform/Database.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QRadioButton;
class QTreeWidget;

namespace kvo {

class frmNovaDeclaracao : public QDialog {
    Q_OBJECT

public:
    explicit frmNovaDeclaracao(QWidget* parent = nullptr);

    // Shows the dialog modally (through the dialog service), centred on the screen.
    int Exibir();

private:
    void montar();
    void carregar();
    void escolherOpcao();
    void proporCompetencia();
    void confirmar();

    Recordset m_contribuintes;
    QRadioButton* optContribuinte0 = nullptr;
    QRadioButton* optContribuinte1 = nullptr;
    QGroupBox* fraContribuinteCadastrado = nullptr;
    QTreeWidget* lstContribuinteCadastrado = nullptr;
    QComboBox* cmbMes = nullptr;
    QComboBox* cmbAno = nullptr;
};

}  // namespace kvo
