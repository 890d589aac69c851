#pragma once
// "Abrir Declaração": the modal dialog that opens the editor on an existing
// declaration of a registered taxpayer. It writes nothing.

#include "platform/Database.h"

#include <QDialog>

class QComboBox;
class QTreeWidget;

namespace kvo {

class frmAbrirDeclaracao : public QDialog {
    Q_OBJECT

public:
    explicit frmAbrirDeclaracao(QWidget* parent = nullptr);

    // Shows the dialog modally (through the dialog service), centred on the screen.
    int Exibir();

private:
    void montar();
    void carregar();
    void mostrarUltimaCompetencia();
    void confirmar();

    Recordset m_contribuintes;
    QTreeWidget* lstContribuinteCadastrado = nullptr;
    QComboBox* cmbMes = nullptr;
    QComboBox* cmbAno = nullptr;
};

}  // namespace kvo
