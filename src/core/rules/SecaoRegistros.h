#pragma once
// How both data file writers put a record table's rows on the file: each
// row a detail line of the table's fields (layout_registro), and a section
// of such lines under a header that counts them (ArquivoSecoes). Only the
// tables, the queries and how failures reach the user differ per file.

#include "core/rules/ArquivoSecoes.h"
#include "core/rules/CampoLinha.h"
#include "core/rules/LayoutRegistro.h"
#include "platform/Database.h"

#include <QString>

#include <span>
#include <type_traits>

namespace kvo {

// A detail line, "L" and the text of each field, built in `linha`: it is
// emptied first and keeps its room, so one buffer serves every row.
// `valor(i)` answers the value of the i-th field; `registro` ("H01") names
// the record in a failure. Throws ErroCampoLinha.
template <class Valor>
void MontarLinhaDetalhe(QString& linha, std::span<const layout_registro::Campo> campos, const QString& registro,
                        Valor&& valor) {
    linha.resize(0);
    linha += QLatin1Char('L');
    int i = 0;
    for (const layout_registro::Campo& c : campos)
        AcrescentarCampoLinha(linha, valor(i++), c.tipo, c.largura, c.coluna, registro);
}

// The same detail line of a streaming row whose columns are the fields in
// order, each read as the engine holds it, without a generic value.
inline void MontarLinhaDetalhe(QString& linha, std::span<const layout_registro::Campo> campos,
                               const QString& registro, const RowView& row) {
    linha.resize(0);
    linha += QLatin1Char('L');
    int i = 0;
    for (const layout_registro::Campo& c : campos)
        AcrescentarCampoLinha(linha, row, i++, c.tipo, c.largura, c.coluna, registro);
}

namespace detalhe {

// The walk both forms of EscreverSecaoRegistros share; `montar(row)`
// builds the row's line in `linha`.
template <class Conferir, class Montar>
void EscreverSecao(ArquivoSecoes& arquivo, Database& db, const QString& sql, const Params& valores,
                   const QString& cabecalho, QString& linha, Conferir&& conferir, Montar&& montar) {
    int registros = 0;
    db.forEachRow(sql, valores, [&](const RowView& row) {
        // The header goes before the first row; its count is written once
        // every row is out.
        if (registros++ == 0) arquivo.abrirSecao(cabecalho);
        arquivo.contarRegistro();
        conferir(row);
        montar(row);
        arquivo.linha(linha);
    });
    if (registros > 0) arquivo.fecharSecao();
}

}  // namespace detalhe

// A section of the file: the header `cabecalho` before the first row the
// query answers, each row counted and written as the detail line of
// `campos` (the query's columns in the fields' order), and the count once
// every row is out; a query with no row writes nothing. `conferir(row)`
// sees each row before its line is built and may throw to end the file.
// `linha` is the buffer the lines are built in.
// Where a field holds the column's value in another form, `especial(row, i)`
// says so for the i-th field and `valor(row, i)` answers the value written
// (or, taking the line first, `valor(linha, row, i)` appends the field's
// text itself); every other column is written as it stands, read typed. In this form
// `conferirLinha(row, linha)` sees each row's line once built, before it is
// written, and may throw to end the file; a `conferirLinha(row)` sees the
// row before its line is built, as `conferir` does in the form below.
template <class ConferirLinha, class Especial, class Valor>
void EscreverSecaoRegistros(ArquivoSecoes& arquivo, Database& db, const QString& sql, const Params& valores,
                            const QString& cabecalho, std::span<const layout_registro::Campo> campos, QString& linha,
                            ConferirLinha&& conferirLinha, Especial&& especial, Valor&& valor) {
    constexpr bool depois = std::is_invocable_v<ConferirLinha&, const RowView&, const QString&>;
    const auto antes = [&](const RowView& row) {
        if constexpr (!depois) conferirLinha(row);
    };
    detalhe::EscreverSecao(arquivo, db, sql, valores, cabecalho, linha, antes, [&](const RowView& row) {
        linha.resize(0);
        linha += QLatin1Char('L');
        int i = 0;
        for (const layout_registro::Campo& c : campos) {
            if (especial(row, i)) {
                if constexpr (std::is_invocable_v<Valor&, QString&, const RowView&, int>)
                    valor(linha, row, i);
                else
                    AcrescentarCampoLinha(linha, valor(row, i), c.tipo, c.largura, c.coluna, cabecalho);
            } else
                AcrescentarCampoLinha(linha, row, i, c.tipo, c.largura, c.coluna, cabecalho);
            ++i;
        }
        if constexpr (depois) conferirLinha(row, static_cast<const QString&>(linha));
    });
}

template <class Conferir>
void EscreverSecaoRegistros(ArquivoSecoes& arquivo, Database& db, const QString& sql, const Params& valores,
                            const QString& cabecalho, std::span<const layout_registro::Campo> campos, QString& linha,
                            Conferir&& conferir) {
    // Each column as it stands: read typed, straight into the line.
    detalhe::EscreverSecao(arquivo, db, sql, valores, cabecalho, linha, conferir,
                           [&](const RowView& row) { MontarLinhaDetalhe(linha, campos, cabecalho, row); });
}

inline void EscreverSecaoRegistros(ArquivoSecoes& arquivo, Database& db, const QString& sql, const Params& valores,
                                   const QString& cabecalho, std::span<const layout_registro::Campo> campos,
                                   QString& linha) {
    EscreverSecaoRegistros(arquivo, db, sql, valores, cabecalho, campos, linha, [](const RowView&) {});
}

}  // namespace kvo
