// The issued-invoice area's side of cancelled and lost notes: the lost range stored into the grid, and the
// substitute note of a cancelled one copied into the next new row.

#include "core/db/BancoDados.h"
#include "core/rules/SituacaoNota.h"
#include "declaration/ui/AreaNotasEmitidas.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "platform/ui/VisaoGrade.h"
#include "platform/WaitCursor.h"
#include "platform/Win1252.h"

namespace kvo {

using namespace colunaNota;

void AreaNotasEmitidas::AtualizarNotaFiscalExtraviada(frmDecDeclaracao& editor, const FaixaNotasExtraviadas& faixa) {
    WaitCursor espera;
    // The situation the user chose on the row that opened the dialog.
    QString situacao = m_grade ? win1252::maiusculas(celula::texto(m_grade->valor(Situacao))) : QString();
    if (situacao.isEmpty()) situacao = SituacaoNota::Extraviada;
    inserirNotasExtraviadas(banco(), editor.chaveDeclaracao(), faixa, situacao, QVariant());

    PagedRecordset& rs = registros(editor);
    rs.requery();
    contador(editor) = rs.recordCount();
    if (m_grade) {
        // The row on which "E" was chosen stands for the range just stored:
        // it is dropped, never stored afterwards.
        m_grade->cancelarEdicao();
        m_grade->recarregarNaLinha(static_cast<int>(contador(editor)) - 1);
    }
    contexto(editor, "INICIAL");
}

void AreaNotasEmitidas::PopularNotaCancelada(frmDecDeclaracao& editor) {
    // Reaching the new row already copied it (the grid's move comes first
    // when the save places the cursor there): copy once, never the reset values.
    if (!m_grade || !editor.FstNotaSubstituta) return;
    contexto(editor, "CONFIRMACAO");
    const int linha = m_grade->linhaAtual();
    const QString subSerie = editor.FnuSubSerie.trimmed().isEmpty() ? QString() : editor.FnuSubSerie;
    m_grade->escreverCelula(linha, EspecieDocumento, QString::number(editor.FcdTipoDocumento));
    m_grade->escreverCelula(linha, Numero, QString::number(static_cast<qint64>(editor.FnuNotaSubstituta)));
    m_grade->escreverCelula(linha, Serie, editor.FnuSerie);
    m_grade->escreverCelula(linha, Emissao, editor.FdtEmissao);
    m_grade->escreverCelula(linha, SubSerie, subSerie);
    m_grade->definirPosicao(linha, Situacao);
    if (m_visao) m_visao->setFocus();
    editor.limparNotaSubstituta();
}

void frmDecDeclaracao::AtualizarNotaFiscalExtraviada(const FaixaNotasExtraviadas& faixa) {
    if (auto* notas = dynamic_cast<AreaNotasEmitidas*>(area(Area::NotasEmitidas)))
        notas->AtualizarNotaFiscalExtraviada(*this, faixa);
}

void frmDecDeclaracao::PopularNotaCancelada() {
    if (AreaEditor* notas = area(Area::NotasEmitidas)) notas->PopularNotaCancelada(*this);
}

}  // namespace kvo
