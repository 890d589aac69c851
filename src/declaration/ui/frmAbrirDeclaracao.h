#pragma once
// "Abrir Declaração": the modal dialog that opens the editor on an existing
// declaration of a registered taxpayer. It writes nothing.

#include "core/rules/Chaves.h"
#include "platform/Database.h"

#include <QDialog>

#include <vector>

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
    void oferecerMeses();
    void confirmar();

    Recordset m_contribuintes;
    // The months of the selected taxpayer's declarations, the latest first.
    std::vector<Competencia> m_competencias;
    QTreeWidget* lstContribuinteCadastrado = nullptr;
    QComboBox* cmbMes = nullptr;
    QComboBox* cmbAno = nullptr;
};

}  // namespace kvo
