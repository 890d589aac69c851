#pragma once
// "Observação": the free-text observation of the open declaration. "Ok"
// writes it at once, outside the editor's edit cycle, and leaves the dialog
// open; "Fechar" closes without writing.

#include "core/rules/Chaves.h"

#include <QDialog>

class QPlainTextEdit;

namespace kvo {

class frmObservacaoDeclaracao : public QDialog {
    Q_OBJECT

public:
    explicit frmObservacaoDeclaracao(QWidget* parent = nullptr);

    // Reads the observation of the declaration and shows the dialog modally
    // (through the dialog service), centred on the screen.
    void Exibir(const ChaveDeclaracao& chave);
    // Reads the observation of the declaration into the box (what Exibir
    // does before it shows the dialog).
    void carregar(const ChaveDeclaracao& chave);

private:
    void limitarTexto();
    void gravar();
    void fechar();

    ChaveDeclaracao m_chave;
    QPlainTextEdit* txtObservacao = nullptr;
};

// The editor's button "Observações": refused while the editor waits for a
// confirmation (`contextoEdicao` "CONFIRMACAO"), otherwise the dialog on the
// open declaration.
void ExibirObservacaoDeclaracao(QWidget* editor, const QString& contextoEdicao, const ChaveDeclaracao& chave);

}  // namespace kvo
