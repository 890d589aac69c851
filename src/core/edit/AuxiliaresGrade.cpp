/*
 * Lays out the columns of unbound grids. Fixed sample texts size masked columns, number columns
 * take their parser from a rule definition, and code columns become drop-down lists filled from a
 * recordset. The issued-invoice grid's layout depends on the service type. indiceColuna is the one
 * mapping from ColunaNotaEmitida to grid positions. definirColunasNotaEmitida and
 * CopiarLinhaAnterior both go through it, so the grid must be laid out for the same service type
 * that CopiarLinhaAnterior is later given.
 */
#include "core/edit/AuxiliaresGrade.h"

#include "core/rules/TipoServicoPrestado.h"
#include "core/rules/Aliquota.h"
#include "core/rules/NumeroInteiro.h"
#include "core/rules/ValorMonetario.h"

#include <cmath>

namespace kvo {

void definirColunaCPFCNPJ(GradeDesvinculada& grade, int coluna) {
    // Only the length of this sample text matters: the widest text the cell shows sets the
    // column's width.
    grade.definirTextoMaisLongo(coluna, QStringLiteral("00.000.000/0000-00"));
}

void definirColunaTextoData(GradeDesvinculada& grade, int coluna) {
    grade.definirTextoMaisLongo(coluna, QStringLiteral("00/00/0000"));
}

void definirColunaNumeroDocumento(GradeDesvinculada& grade, int coluna) {
    grade.definirTextoMaisLongo(coluna, QStringLiteral("0000000000"));
}

void PreencherValoresColuna(Recordset& rs, GradeDesvinculada& grade, int coluna, const QString& colunaDescricao,
                            const QString& colunaCodigo, bool mostrarCodigo) {
    grade.definirListaSuspensa(coluna, true);
    grade.definirTraducao(coluna, true);
    grade.limparValores(coluna);
    // An empty recordset leaves the column a drop-down list with no values; otherwise the loop
    // runs from the current row and leaves the recordset at its end.
    if (rs.bof() || rs.eof()) return;
    for (; !rs.eof(); rs.moveNext()) {
        const QString codigo = rs.text(colunaCodigo);
        QString texto;
        // A null description gives an empty shown text, even with mostrarCodigo, while the code is
        // still stored.
        if (!rs.isNull(colunaDescricao))
            texto = mostrarCodigo ? codigo + QStringLiteral(" - ") + rs.text(colunaDescricao) : rs.text(colunaDescricao);
        grade.adicionarValor(coluna, codigo, texto);
    }
}

namespace {

bool comColunaISS(const QString& tipoServico) {
    // Only these two service types give the grid its ISS column.
    return codigoEm(tipoServico, {TipoServicoPrestado::ConstrucaoCivil, TipoServicoPrestado::Publicidade});
}

}  // namespace

int indiceColuna(ColunaNotaEmitida coluna, const QString& tipoServico) {
    const int c = static_cast<int>(coluna);
    if (comColunaISS(tipoServico)) return c;
    if (coluna == ColunaNotaEmitida::ValorISS) return -1;
    // Without the ISS column, the columns after it move back by one: Atividade 10 becomes 9 and
    // Tomador 11 becomes 10, while Numero stays 5.
    return c < static_cast<int>(ColunaNotaEmitida::ValorISS) ? c : c - 1;
}

void definirColunasNotaEmitida(GradeDesvinculada& grade, const QString& tipoServico) {
    using C = ColunaNotaEmitida;
    static const QList<QPair<C, QString>> titulos = {
        {C::Id, QString()},
        {C::Situacao, QStringLiteral("Situação")},
        {C::Emissao, QStringLiteral("Emissão")},
        {C::Serie, QStringLiteral("Série")},
        {C::SubSerie, QStringLiteral("Sub Série")},
        {C::Numero, QStringLiteral("Número")},
        {C::EspecieDocumento, QStringLiteral("Espécie de Documento")},
        {C::ValorServico, QStringLiteral("Valor Serviço")},
        {C::Aliquota, QStringLiteral("Alíquota (%)")},
        {C::ValorISS, QStringLiteral("Valor ISS Retido")},
        {C::Atividade, QStringLiteral("Atividade")},
        {C::Tomador, QStringLiteral("CNPJ/CPF Tomador")},
    };
    QStringList lista;
    // Captions are taken in the enum's order, skipping the missing ISS column, so the list's
    // positions match indiceColuna; the table must keep that order.
    for (const auto& [coluna, titulo] : titulos)
        if (indiceColuna(coluna, tipoServico) >= 0) lista << titulo;
    grade.definirColunas(lista);
    // Only ValorISS can map to -1, so these always-present columns go unchecked.
    grade.ocultarColuna(indiceColuna(C::Id, tipoServico));
    for (C c : {C::EspecieDocumento, C::Atividade}) grade.definirExpansivel(indiceColuna(c, tipoServico));
    grade.definirTipo(indiceColuna(C::Emissao, tipoServico), TipoValor::Data);
    definirColunaCPFCNPJ(grade, indiceColuna(C::Tomador, tipoServico));
    if (const int i = indiceColuna(C::Numero, tipoServico); i >= 0) {
        definirColunaInteiro(grade, i);
        definirColunaNumeroDocumento(grade, i);
    }
    for (C c : {C::ValorServico, C::ValorISS})
        if (const int i = indiceColuna(c, tipoServico); i >= 0) definirColunaValor(grade, i);
    if (const int i = indiceColuna(C::Aliquota, tipoServico); i >= 0) definirColunaTaxa(grade, i);
}

void definirColunaValor(GradeDesvinculada& grade, int coluna) {
    grade.definirNumero(coluna, [](const QString& t) { return valor_monetario::lerTexto(t); });
}

void definirColunaTaxa(GradeDesvinculada& grade, int coluna) {
    grade.definirNumero(coluna, [](const QString& t) { return aliquota::ler(t); });
    definirDigitacaoTaxa(grade, coluna);
}

void definirDigitacaoTaxa(GradeDesvinculada& grade, int coluna) {
    grade.definirDigitacao(coluna, aliquota::padraoDigitacao(), aliquota::caractereDigitavel);
}

void definirColunaInteiro(GradeDesvinculada& grade, int coluna) {
    grade.definirNumero(coluna, [](const QString& t) -> std::optional<double> {
        const auto n = numero_inteiro::ler(t);
        return n ? std::optional<double>(static_cast<double>(*n)) : std::nullopt;
    });
    // Shown and opened for editing as its digits, however the engine hands it.
    grade.definirFormato(coluna, [](const QVariant& v) { return numero_inteiro::texto(v); });
    grade.definirFormatoEdicao(coluna, [](const QVariant& v) { return numero_inteiro::texto(v); });
}

namespace {
// The next document number as text ("41" gives "42").
QString proximoNumero(const QVariant& numero) {
    double v = 0;
    // Text is read as a whole number, and unreadable text counts as 0; a null value also gives 0,
    // so the next number is "1".
    if (numero.typeId() == QMetaType::QString) v = static_cast<double>(numero_inteiro::ler(numero.toString()).value_or(0));
    else v = numero.toDouble();
    v += 1;
    // Whole values below 9e15 fit exactly in a double and print as plain digits ("41" gives "42");
    // any other value prints with up to 15 significant digits (2.5 gives "3.5").
    if (std::floor(v) == v && std::fabs(v) < 9e15) return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'g', 15);
}
}  // namespace

void CopiarLinhaAnterior(GradeDesvinculada& grade, const QString& tipoServico) {
    const int nova = grade.linhaAtual();
    // A new row may sit at index totalLinhas, one past the stored rows; row 0, or a row past that,
    // has no row above to copy.
    if (nova <= 0 || nova > grade.totalLinhas()) return;
    const int anterior = nova - 1;
    using C = ColunaNotaEmitida;
    const int numero = indiceColuna(C::Numero, tipoServico);
    QList<QPair<int, QVariant>> copias;
    for (C coluna : {C::Situacao, C::Serie, C::SubSerie, C::Numero, C::EspecieDocumento, C::Aliquota, C::Atividade}) {
        const int c = indiceColuna(coluna, tipoServico);
        // ValorISS is not in this list, so c is never -1; a column past the grid's width is
        // skipped.
        if (c >= grade.columnCount()) continue;
        // As the text the cell edits (pt-BR for a number), which the parse
        // step reads back as the same value.
        const QVariant v = grade.data(grade.index(anterior, c), Qt::EditRole);
        // The number becomes the one above plus one; every other value is written as text, and
        // null as an empty string.
        copias.append({c, c == numero ? QVariant(proximoNumero(v)) : QVariant(v.isNull() ? QString() : v.toString())});
    }
    for (const auto& [c, v] : copias) grade.escreverCelula(nova, c, v);
}

}  // namespace kvo
