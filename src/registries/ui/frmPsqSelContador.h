#pragma once
// "Pesquisa de Contador": the modal picker with which the declaration editor
// chooses the accountant of the open declaration. It lists every accountant
// by name, finds names as the user types, and on OK writes the chosen CRC,
// its state and the name into the caller.

#include "platform/Database.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace kvo {

// What the picker writes into its caller (the editor's boxes txtCRC,
// txtUFCRC and txtNomeContador). OK calls the three in this order; with no
// accountant registered it writes the empty text into all three. Each write
// is expected to raise the caller's own change handling.
class ChamadorPsqSelContador {
public:
    virtual ~ChamadorPsqSelContador() = default;
    virtual void definirCRC(const QString& txtCRC) = 0;  // "NNNNNNNN-DD"
    virtual void definirUFCRC(const QString& txtUFCRC) = 0;
    virtual void definirNomeContador(const QString& txtNomeContador) = 0;
};

class frmPsqSelContador : public QDialog {
    Q_OBJECT

public:
    explicit frmPsqSelContador(ChamadorPsqSelContador& chamador, QWidget* parent = nullptr);

    // Shows the picker modally (through the dialog service), centred.
    int Exibir();

private:
    void carregar();
    void pesquisar();
    void aoSoltarLinha(QListWidgetItem* item);
    void confirmar();

    ChamadorPsqSelContador& m_chamador;
    Recordset m_rs;
    QLineEdit* txtNomeContador = nullptr;
    QListWidget* lstContador = nullptr;
};

}  // namespace kvo
