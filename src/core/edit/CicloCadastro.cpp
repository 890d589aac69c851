#include "core/edit/CicloCadastro.h"

namespace kvo {

std::optional<BotoesContexto> botoesDoContexto(const QString& contexto) {
    if (contexto == kContextoInicial) return BotoesContexto{true, true, true, false, false, true};
    if (contexto == kContextoNExclusao) return BotoesContexto{true, false, false, false, false, true};
    if (contexto == kContextoConfirmacao) return BotoesContexto{false, false, false, true, true, false};
    return std::nullopt;
}

EstadoNavegacao estadoNavegacao(int linhas, int posicao, bool inserindo) {
    if (inserindo) return {kContextoConfirmacao, false, false, false, false};
    if (linhas <= 0) return {kContextoNExclusao, false, false, false, false};
    EstadoNavegacao e{kContextoInicial};
    if (posicao < 0 || posicao >= linhas) return e;
    const bool haDepois = posicao + 1 < linhas;
    e.primeiro = e.anterior = posicao >= 1;
    e.proximo = e.ultimo = haDepois;
    return e;
}

int posicaoAposExclusao(int posicaoAntiga, int linhasRestantes) {
    if (linhasRestantes <= 0) return -1;
    if (posicaoAntiga < 0) return 0;
    return posicaoAntiga < linhasRestantes ? posicaoAntiga : linhasRestantes - 1;
}

namespace {
bool iguais(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    bool okA = false, okB = false;
    const qint64 na = a.toLongLong(&okA);
    const qint64 nb = b.toLongLong(&okB);
    if (okA && okB) return na == nb;
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
}
}  // namespace

int localizarLinha(const Recordset& rs, const QVariantMap& chave) {
    for (int linha = 0; linha < rs.recordCount(); ++linha) {
        bool achou = true;
        for (auto it = chave.cbegin(); it != chave.cend() && achou; ++it)
            achou = iguais(rs.value(linha, it.key()), it.value());
        if (achou) return linha;
    }
    return -1;
}

}  // namespace kvo
