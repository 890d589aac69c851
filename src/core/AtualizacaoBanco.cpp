#include "core/AtualizacaoBanco.h"

#include "core/BancoDados.h"

namespace kvo {

bool CriarTabelaAtualizaDados() {
    try {
        if (!banco().tableExists(QStringLiteral("AtualizaDados")))
            banco().executeScript(QStringLiteral(
                "CREATE TABLE AtualizaDados (CdAtualizacao INT NOT NULL PRIMARY KEY, "
                "DsAtualizacao VARCHAR(200) COLLATE NOCASE_PT)"));
        return true;
    } catch (const DbError&) {
        return false;
    }
}

ResultadoAtualizacao AtualizarBancoDados() { return ResultadoAtualizacao::Concluida; }

}  // namespace kvo
