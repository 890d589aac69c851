#include "core/rules/ValorDeMaisCasas.h"

#include "core/rules/ISSDocumento.h"
#include "core/rules/SituacaoNota.h"
#include "core/rules/TipoServicoPrestado.h"
#include "core/rules/ValorMonetario.h"

#include <QByteArrayView>

#include <cmath>

namespace kvo {

namespace {

// The value of the row's column of that name; Null when the fields have none.
QVariant coluna(std::span<const layout_registro::Campo> campos, const RowView& row, const char* nome) {
    for (std::size_t i = 0; i < campos.size(); ++i)
        if (QByteArrayView(campos[i].coluna) == QByteArrayView(nome)) return row.value(static_cast<int>(i));
    return {};
}

// Whether the ISS `iss` of the field `c` is one the program computed rather
// than one a user typed: an issued invoice's own, or a withheld one equal
// to its value times its rate (its grid computes it where it shows no
// withheld ISS), and a uni-professional society's.
bool issCalculado(std::span<const layout_registro::Campo> campos, const layout_registro::Campo& c,
                  const RowView& row, double iss) {
    const QByteArrayView nome(c.coluna);
    if (nome == "vlISS") return true;
    if (nome != "vlISSNFiscalEmit") return false;
    if (coluna(campos, row, "stSituacaoNotaFiscal").toString().trimmed() != SituacaoNota::Retido) return true;
    return iss == iss_documento::comTodasAsCasas(coluna(campos, row, "vlServicoNFiscalEmit").toDouble(),
                                                 coluna(campos, row, "pcAliquotaISS").toDouble());
}

// Whether the amount of field `c` of a declaration's or a declared
// service's row is one the user typed: a uni-professional society's
// "Total Faturado" and "Faturado com ISS Retido por Terceiros" (every other
// kind of declaration sums them from its documents), a service's "Saldo
// Inicial". The other amounts of those rows are totals the program sums.
bool digitadoNaDeclaracao(int secao, std::span<const layout_registro::Campo> campos,
                          const layout_registro::Campo& c, const RowView& row) {
    const QByteArrayView nome(c.coluna);
    if (secao == 6) return nome == "vlSaldoDeducaoInicial";
    if (secao != 4 || (nome != "vlTotalFaturado" && nome != "vlReceitaSujeitoRetencao")) return false;
    return coluna(campos, row, "stTipoServicoPrestado").toString().trimmed() == TipoServicoPrestado::Uniprofissional;
}

}  // namespace

bool ValorDeMaisCasas(int secao, std::span<const layout_registro::Campo> campos, const RowView& row, int i) {
    const layout_registro::Campo& c = campos[static_cast<std::size_t>(i)];
    if (c.tipo != TipoCampo::Dinheiro || row.columnType(i) != RowView::ColumnType::Real) return false;
    if (secao < 7 && !digitadoNaDeclaracao(secao, campos, c, row)) return false;
    const double v = row.value(i).toDouble();
    if (!std::isfinite(v) || std::fabs(v) >= 1e13 || valor_monetario::centavos(v)) return false;
    return secao < 7 || !issCalculado(campos, c, row, v);
}

}  // namespace kvo
