/*
 * Maps each editing context to its name and button set through one constant table. It derives the
 * context and navigation buttons from a row count and position, and picks the row that follows a
 * delete. It also finds a recordset row by key values. The functions keep no state between calls.
 */
#include "core/edit/CicloCadastro.h"

namespace kvo {

namespace {
struct DefinicaoContexto {
    Contexto contexto;
    const char* nome;
    BotoesContexto botoes;  // inserir, alterar, excluir, confirmar, cancelar, fechar
};
// The booleans follow BotoesContexto's field order; every Contexto value has a row here.
constexpr DefinicaoContexto kContextos[] = {
    {Contexto::Inicial, "INICIAL", {true, true, true, false, false, true}},
    {Contexto::NExclusao, "NEXCLUSAO", {true, false, false, false, false, true}},
    {Contexto::Confirmacao, "CONFIRMACAO", {false, false, false, true, true, false}},
    {Contexto::SoAlteracao, "SOALTERACAO", {false, true, true, false, false, true}},
};
const DefinicaoContexto& definicao(Contexto contexto) {
    for (const auto& d : kContextos)
        if (d.contexto == contexto) return d;
    // Only a value outside the enum reaches this fallback, which takes Inicial's buttons.
    return kContextos[0];
}
}  // namespace

QString nomeContexto(Contexto contexto) { return QString::fromLatin1(definicao(contexto).nome); }

std::optional<Contexto> contextoPeloNome(const QString& nome) {
    for (const auto& d : kContextos)
        if (nome == QLatin1String(d.nome)) return d.contexto;
    return std::nullopt;
}

BotoesContexto botoesDoContexto(Contexto contexto) { return definicao(contexto).botoes; }

EstadoNavegacao estadoNavegacao(int linhas, int posicao, bool inserindo) {
    // A pending insert wins over everything else: Confirmacao with navigation off, whatever the
    // row count.
    if (inserindo) return {Contexto::Confirmacao, false, false, false, false};
    if (linhas <= 0) return {Contexto::NExclusao, false, false, false, false};
    EstadoNavegacao e{Contexto::Inicial};
    if (posicao < 0 || posicao >= linhas) return e;
    const bool haDepois = posicao + 1 < linhas;
    // With 3 rows, position 0 turns on only next and last, position 2 only first and previous, and
    // position 1 all four.
    e.primeiro = e.anterior = posicao >= 1;
    e.proximo = e.ultimo = haDepois;
    return e;
}

int posicaoAposExclusao(int posicaoAntiga, int linhasRestantes) {
    if (linhasRestantes <= 0) return -1;
    if (posicaoAntiga < 0) return 0;
    // Old position 4 with 3 rows left gives 2; old position 1 gives 1.
    return posicaoAntiga < linhasRestantes ? posicaoAntiga : linhasRestantes - 1;
}

namespace {
bool iguais(const QVariant& a, const QVariant& b) {
    // Null matches only null.
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    bool okA = false, okB = false;
    const qint64 na = a.toLongLong(&okA);
    const qint64 nb = b.toLongLong(&okB);
    // Values that both read as whole numbers compare as numbers, so "7" equals 7; "7.5" fails that
    // read and is compared as text.
    if (okA && okB) return na == nb;
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
}
}  // namespace

int localizarLinha(const Recordset& rs, const QVariantMap& chave) {
    for (int linha = 0; linha < rs.recordCount(); ++linha) {
        bool achou = true;
        // An empty key matches row 0 when the recordset has any row; the loop stops at the first
        // column that differs.
        for (auto it = chave.cbegin(); it != chave.cend() && achou; ++it)
            achou = iguais(rs.value(linha, it.key()), it.value());
        if (achou) return linha;
    }
    return -1;
}

}  // namespace kvo
