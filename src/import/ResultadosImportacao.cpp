#include "import/ResultadosImportacao.h"

namespace kvo {

void ResultadosImportacao::AdicionarResultado(int linha, int numeroLinha, const QString& descricao,
                                              const QString& situacao) {
    if (numeroLinha < 1) return;
    m_linhas.resize(numeroLinha);
    m_linhas[numeroLinha - 1] = LinhaResultado{situacao, linha, descricao};
}

bool ResultadosImportacao::possuiErro() const {
    for (const LinhaResultado& l : m_linhas)
        if (l.situacao == kSituacaoErro) return true;
    return false;
}

}  // namespace kvo
