#pragma once
// What the row writers of the editor's document grid areas (issued invoices,
// services taken, coupons) share: the row being stored, which the area's
// rules read instead of the grid's current row, the steps around the store
// itself, and the refusals they show.

#include "platform/Database.h"
#include "platform/GradeDesvinculada.h"
#include "platform/WaitCursor.h"

#include <functional>
#include <optional>

namespace kvo {

class frmDecDeclaracao;

// One store of a grid row by its area. While it lives, the wait cursor shows
// and `gravando` holds the row, whose values the area's rules then read.
class GravacaoLinhaArea {
public:
    GravacaoLinhaArea(const LinhaGrade*& gravando, const LinhaGrade& linha);
    ~GravacaoLinhaArea();
    GravacaoLinhaArea(const GravacaoLinhaArea&) = delete;
    GravacaoLinhaArea& operator=(const GravacaoLinhaArea&) = delete;

    // The editor's rules check the row; then `gravar` reads the row's
    // document and stores it with the declaration's totals, answering its id,
    // or nothing when it refused the row (having said why). A document that
    // takes a month's total past what the files carry is undone and refused
    // by its name, `documento`. A database error is shown. Answers the stored
    // id; nothing when the row was not stored (the grid keeps it in edit as
    // typed).
    std::optional<qint64> gravar(frmDecDeclaracao& editor, const QString& documento,
                                 const std::function<std::optional<qint64>(Database&)>& gravar);

private:
    WaitCursor m_espera;
    const LinhaGrade*& m_gravando;
};

// The values the area's rules check: the row being stored, else the grid's
// current row (none without a grid).
QVector<QVariant> valoresParaRegras(const LinhaGrade* gravando, const GradeDesvinculada* grade);

// Say why the row is not stored (a value that does not fit its column, a
// duplicate) and answer nothing.
std::optional<qint64> recusarValorForaDaColuna();
std::optional<qint64> recusarDuplicada(bool inserir);
// Say why a typed amount is refused (recusaValoresDigitados) and answer nothing.
std::optional<qint64> recusarValor(const QString& mensagem);

}  // namespace kvo
