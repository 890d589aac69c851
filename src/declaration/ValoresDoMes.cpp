#include "declaration/ValoresDoMes.h"

#include "core/rules/ValorArmazenado.h"
#include "core/totals/ValoresNaoNumero.h"
#include "platform/Database.h"
#include "platform/Win1252.h"
#include "transfer/CaixasArquivoContribuinte.h"
#include "transfer/LayoutArquivoContribuinte.h"

#include <QStringList>

#include <span>

namespace kvo {

namespace lc = layout_contribuinte;
namespace va = valor_armazenado;

namespace {

// The sections of the taxpayer file whose tables each summary reads, in the
// order they are named: the documents first, the declaration's own totals
// (which the totals engine sums from them) last.
std::span<const int> secoesDoResumo(ResumoDoValor resumo) {
    static constexpr int proprio[] = {10, 11, 12, 7, 8, 6, 13, 14, 4};
    static constexpr int retido[] = {9, 8};
    if (resumo == ResumoDoValor::Proprio) return proprio;
    return retido;
}

bool numerico(TipoCampo tipo) { return tipo == TipoCampo::Dinheiro || tipo == TipoCampo::Aliquota; }

// The stored value as the sentence quotes it: a text in quotes, as a box
// shows it; infinity by its name; a blob as such.
QString citado(const QVariant& valor, va::Estado estado) {
    if (estado == va::Estado::Ilegivel)
        return QLatin1Char('"') + win1252::textoParaMensagem(valor.toString()) + QLatin1Char('"');
    return va::guardado(valor);
}

std::optional<ValorNaoNumero> naSecao(Database& db, const ChaveDeclaracao& chave, const lc::Secao& s) {
    QStringList colunas;
    for (const lc::Campo& c : s.campos)
        if (numerico(c.tipo)) colunas << QLatin1String(c.coluna);
    const auto achado = primeiroValorNaoNumero(db, QLatin1String(s.tabela), colunas, chave);
    if (!achado) return std::nullopt;
    // The row, for its name and for the window that sets the field.
    const Recordset linha = db.query(QStringLiteral("SELECT * FROM ") + QLatin1String(s.tabela) +
                                         QStringLiteral(" WHERE rowid = ?"),
                                     {achado->rowid});
    const auto valor = [&](const QString& coluna) {
        return linha.isEmpty() || linha.fieldIndex(coluna) < 0 ? QVariant() : linha.value(0, coluna);
    };
    LugarDaLinha lugar;
    if (s.numero == 10) lugar = ServicoDaNotaEmitida(db, valor(QStringLiteral("sqServico")));
    const QString quem = s.numero == 4 ? QStringLiteral("a declaração")
                                       : QuemNaSecao(s.numero, [&](const char* c) { return valor(QLatin1String(c)); });
    QString onde = OndeCorrigir(s.numero, achado->coluna, lugar);
    if (onde.isEmpty()) onde = OndeRecalcular(s.numero, achado->coluna, lugar);
    return ValorNaoNumero{QStringLiteral("%1 tem no campo %2 o valor %3, que %4")
                              .arg(quem, NomeDoCampo(s.numero, achado->coluna, lugar),
                                   citado(achado->valor, achado->estado), va::predicado(achado->estado)),
                          onde};
}

}  // namespace

std::optional<ValorNaoNumero> valorNaoNumeroDoMes(Database& db, const ChaveDeclaracao& chave, ResumoDoValor resumo) {
    for (int secao : secoesDoResumo(resumo))
        if (auto achado = naSecao(db, chave, lc::secao(secao))) return achado;
    return std::nullopt;
}

}  // namespace kvo
