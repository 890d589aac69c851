/*
 * The holiday update window: it lists files ending in ".fer" and passes each to ImportarFeriados
 * together with the address of DadosNovos. DadosNovos is reset before each "Importar", so it tells
 * whether any file of that run added a holiday.
 */
#include "transfer/ui/frmAtualizarFeriados.h"

#include "platform/Messages.h"
#include "core/tabelas/ImportarFeriados.h"

namespace kvo {

frmAtualizarFeriados::frmAtualizarFeriados(QWidget* parent)
    : JanelaAtualizacaoTabela({QStringLiteral("frmAtualizarFeriados"), QStringLiteral("Importação de tabela de feriados"),
                               QStringLiteral("Selecione o arquivo de atualização de Feriados"), QStringLiteral(".fer"),
                               QStringLiteral("Não foi possível encontrar o arquivo de atualização dos feriados.")},
                              parent) {}

bool frmAtualizarFeriados::importarArquivo(const QString& caminho) { return ImportarFeriados(caminho, &DadosNovos); }

// Reached only when every file succeeded; files that succeeded but added nothing give the "no new
// data" message.
void frmAtualizarFeriados::concluirImportacao() {
    msgBox(DadosNovos ? QStringLiteral("Feriados importados com sucesso.")
                      : QStringLiteral("Não foram encontrados dados novos para importação."));
}

}  // namespace kvo
