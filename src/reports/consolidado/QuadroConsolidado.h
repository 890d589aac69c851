#pragma once
// The frame both consolidated reports are drawn on: the page flow (one
// service per page, the rule at y 1400 and the taxpayer header on its first
// page only), the tables and their styles (service block, list with its
// title, totals, summary), the lists both reports share (issued invoices,
// fiscal coupons, economic movement, subcontracted invoices) and the text
// forms of the cells.
// Each report adds its own layouts and sums on top of it.

#include "platform/Database.h"
#include "platform/DocumentoImpressao.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace kvo {

class ComposicaoRelatorio;

class QuadroConsolidado {
public:
    QuadroConsolidado(ComposicaoRelatorio& relatorio, Database& db, int mmRef, int aaRef);

    // Sets the report kind, starts the document and, for each services row
    // in order, begins its page (a new one from the second on), draws the
    // rule and the taxpayer header, reads the service again and hands it to
    // `desenhar` for the rest of the page; then ends the document.
    using DesenharServico = std::function<void(const Recordset& servico)>;
    void compor(const QString& tipoRelatorio, Recordset& servicos, const DesenharServico& desenhar);

    DocumentoImpressao& doc() { return m_doc; }
    Database& db() { return m_db; }
    int mmRef() const { return m_mm; }
    int aaRef() const { return m_aa; }

    // " WHERE <alias>.sqServico = ? AND ..." restricting a list to the current
    // service, the taxpayer's CNPJ and the report's month, and its values.
    QString restricao(const QString& alias) const;
    Params parametros() const;

    // A block of rows with no caption row, Arial 8, the given rules.
    void bloco(const QString& formato, const QList<QStringList>& linhas, BordaTabela borda);
    // A title paragraph: bold, underlined, centred, in the current font;
    // alignment, underline and bold are off again afterwards.
    void titulo(const QString& texto);
    // A list: the query streamed into a table with column rules, Arial 8,
    // its caption row and one row per result row (`linha` gives the cells
    // and may add to the sums). Title and table are drawn only when a row
    // comes, after an empty line when `linhaAntes`. Answers the number of
    // rows listed.
    using LinhaLista = std::function<QStringList(const RowView&)>;
    int lista(const QString& titulo, const QString& formato, const QString& cabecalho, const QString& sql,
              const LinhaLista& linha, bool linhaAntes = false);
    // The totals under a list: "3500|1500|6340", rules above and below, bold,
    // row 1 empty, then one row per caption and value.
    void totais(const QList<QStringList>& linhas);
    // "RESUMO" as a title, then its table in `formato` (rules above and
    // below, bold, column 2 right-aligned), one row per caption and value.
    void resumo(const QString& formato, const QList<QStringList>& linhas);

    // The block of a service of kind "OC" or "OP": name, dates and the
    // kind "Outros Serviços", under a rule.
    void blocoOutrosServicos(const Recordset& servico);

    // The lists both reports share. The invoice list's situation texts
    // include "S" when `estimativa`; with `aliquotaSoPRC` the rate and the
    // activity are shown only for situations "P", "R" and "C" (a Null then
    // shown as 0). `somar` sees each listed row.
    using SomarLinha = std::function<void(const RowView&)>;
    int notasEmitidas(const QString& formato, bool estimativa, bool aliquotaSoPRC, const SomarLinha& somar);
    int cuponsFiscais(const QString& formato, const SomarLinha& somar);
    int movimentoEconomico(const QString& formato, const SomarLinha& somar);

    // The subcontracted invoices of the service with their document kind:
    // each row's cells are the issue and payment dates, the kind, series,
    // sub-series, number and the amount of `colunaValor`, then those
    // `demais` gives. Title, widths and captions are the report's own.
    // `somas` takes every amount, and of those with withheld ISS the amount
    // and the ISS.
    struct SomasSubEmpreitadas {
        double total = 0;
        double baseRetida = 0;
        double issRetido = 0;
    };
    int notasSubEmpreitadas(const QString& titulo, const QString& formato, const QString& cabecalho,
                            const QString& colunaValor, SomasSubEmpreitadas& somas, const LinhaLista& demais,
                            bool linhaAntes = false);

    // Text forms. An absent value gives the empty text.
    static QString dinheiro(double valor);          // "###,###,###,##0.00"
    static QString dinheiro(const QVariant& valor);
    static QString limitado(double valor);          // "0,00" below zero
    static QString data(const QVariant& valor);     // "DD/MM/YYYY"
    static QString aliquota(const QVariant& valor); // "##0.00"
    static QString atividade(const QVariant& valor);// "0000-0/00"
    static QString texto(const QVariant& valor);    // as stored
    static QString numero(const QVariant& valor);   // a whole number by its digits
    // A party's CPF (branch 0) or CNPJ from its three columns.
    static QString documento(const QVariant& base, const QVariant& filial, const QVariant& digito);
    // An amount to sum: Null counts as 0.
    static double valor(const RowView& linha, const QString& coluna) { return linha.number(coluna, 0.0); }

private:
    // Gives each cell of body row `linha` whose text is one word (a figure,
    // a date, a number, a CNPJ) and would break over two lines of its
    // column, in the table's font, a smaller size at which it stands whole.
    void ajustarFiguras(int linha, const QStringList& celulas, const QList<double>& larguras, bool negrito);

    ComposicaoRelatorio& m_relatorio;
    DocumentoImpressao& m_doc;
    Database& m_db;
    int m_mm, m_aa;
    Params m_chave;  // sqServico, CNPJ base, branch, digits, year, month of the current service
};

}  // namespace kvo
