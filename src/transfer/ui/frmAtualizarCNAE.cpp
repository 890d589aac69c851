/*
 * The CNAE update window: it sets up the shared base to list files ending in ".CNAE" (in any case)
 * and passes each selected file to ImportarCNAE, which reports whether the file was applied.
 */
#include "transfer/ui/frmAtualizarCNAE.h"

#include "platform/Messages.h"
#include "core/tabelas/ImportarCNAE.h"

namespace kvo {

frmAtualizarCNAE::frmAtualizarCNAE(QWidget* parent)
    : JanelaAtualizacaoTabela({QStringLiteral("frmAtualizarCNAE"), QStringLiteral("Atualização da tabela CNAE"),
                               QStringLiteral("Selecione o arquivo de atualização da CNAE."), QStringLiteral(".CNAE"),
                               QStringLiteral("Não foi possível encontrar o arquivo de atualização da CNAE.")},
                              parent) {}

bool frmAtualizarCNAE::importarArquivo(const QString& caminho) { return ImportarCNAE(caminho); }

// Shown only when no file of this "Importar" failed.
void frmAtualizarCNAE::concluirImportacao() { msgBox(QStringLiteral("CNAE atualizada com sucesso.")); }

}  // namespace kvo
