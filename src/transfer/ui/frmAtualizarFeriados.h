#pragma once
// The holiday update window: adds the holidays of the chosen update files.

#include "transfer/ui/JanelaAtualizacaoTabela.h"

namespace kvo {

class frmAtualizarFeriados : public JanelaAtualizacaoTabela {
    Q_OBJECT

public:
    explicit frmAtualizarFeriados(QWidget* parent = nullptr);

protected:
    bool importarArquivo(const QString& caminho) override;
    void iniciarImportacao() override { DadosNovos = false; }
    void concluirImportacao() override;

private:
    // A holiday was added during the current "Importar".
    bool DadosNovos = false;
};

}  // namespace kvo
