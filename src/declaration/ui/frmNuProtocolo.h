#pragma once
// "É Declaração Retificadora?": asks for the protocol number of the
// declaration a rectifying one replaces. Its answer goes to the editor's
// FnuProtocoloAnterior, which the editor stores when its taxpayer area is
// confirmed; the dialog writes nothing to the database.

#include <QDialog>
#include <QString>

class QLineEdit;

namespace kvo {

class frmNuProtocolo : public QDialog {
    Q_OBJECT

public:
    // `FnuProtocoloAnterior` is the editor's variable: shown on opening,
    // replaced by "Ok" (digits without leading zeros), kept by "Cancelar".
    frmNuProtocolo(QString& FnuProtocoloAnterior, QWidget* editor = nullptr);

    // Shows the dialog modally (through the dialog service), centred on the editor.
    void Exibir();

private:
    void confirmar();

    QString& m_protocolo;
    QWidget* m_editor = nullptr;
    QLineEdit* txtSenha = nullptr;
};

// What the editor's rectifying option calls: the dialog over the editor.
// The caller then reads FnuProtocoloAnterior (empty: no protocol given).
void ExibirNuProtocolo(QString& FnuProtocoloAnterior, QWidget* editor);

}  // namespace kvo
