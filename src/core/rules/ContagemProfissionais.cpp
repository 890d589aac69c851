#include "core/rules/ContagemProfissionais.h"

#include "core/rules/TipoServicoPrestado.h"

namespace kvo::contagem_profissionais {

namespace {
QString nomeDoTipo(QStringView tipo) {
    const QString legenda = legendaDe(TipoServicoPrestado::kLista, tipo.trimmed());
    return legenda.isEmpty() ? tipo.trimmed().toString() : legenda;
}
}  // namespace

bool tipoMostraContagem(QStringView tipoDeclaracao) {
    return tipoDeclaracao.trimmed() == TipoServicoPrestado::Uniprofissional;
}

QString perguntaExcluir(const QString& contagem, QStringView tipoDeclaracao) {
    return QStringLiteral("Esta declaração guarda um Número de Profissionais Habilitados que não é um número inteiro "
                          "(%1), deixado por uma versão anterior do programa ou por um arquivo importado. Declarações "
                          "do tipo \"%2\" não usam esse número, e a página Resumo não o mostra; enquanto ele estiver "
                          "guardado, o DAM, a verificação de pendências e a exportação do contribuinte recusam a "
                          "declaração. Deseja excluí-lo desta declaração?")
        .arg(contagem, nomeDoTipo(tipoDeclaracao));
}

QString comoExcluir(QStringView tipoDeclaracao, int mes, int ano) {
    return QStringLiteral("Declarações do tipo \"%1\" não usam esse número, e a página Resumo não o mostra: abra a "
                          "declaração %2/%3 na janela \"Declaração\" e responda Sim à pergunta que propõe excluí-lo.")
        .arg(nomeDoTipo(tipoDeclaracao))
        .arg(mes, 2, 10, QLatin1Char('0'))
        .arg(ano);
}

}  // namespace kvo::contagem_profissionais
