#pragma once
// The CNAE update window: applies the chosen CNAE update files.

#include "transfer/ui/JanelaAtualizacaoTabela.h"

namespace kvo {

class frmAtualizarCNAE : public JanelaAtualizacaoTabela {
    Q_OBJECT

public:
    explicit frmAtualizarCNAE(QWidget* parent = nullptr);

protected:
    bool importarArquivo(const QString& caminho) override;
    void concluirImportacao() override;
};

}  // namespace kvo
