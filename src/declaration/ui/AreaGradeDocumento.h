#pragma once
// A document grid area of the declaration editor (issued invoices, services
// taken, coupons): the area's paged rows feed the grid row by row, the
// grid's store and add requests reach the area's row writer, a delete
// request deletes silently, and the grid's moves and edits drive the edit
// context. Each grid area subclasses it with its columns, cell values and
// writer.
//
// For deleting selected rows (the toolbar's Excluir): linhasSelecionadas()
// and idsSelecionados() say what the user selected; after deleting them,
// aposExclusao() takes the rows out of the source and reloads the grid.

#include "declaration/ui/AreaEditor.h"
#include "platform/GradeDesvinculada.h"
#include "platform/PagedRecordset.h"

#include <QHash>
#include <QList>

namespace kvo {

class VisaoGrade;

class AreaGradeDocumento : public AreaEditor, public DonoGrade {
public:
    AreaGradeDocumento(Area area, const char* nomeGrade);

    GradeDesvinculada* grade() const { return m_grade; }
    VisaoGrade* visao() const { return m_visao; }
    frmDecDeclaracao* editor() const { return m_editor; }

    // The rows selected in the grid (ascending indexes), and their ids.
    QList<int> linhasSelecionadas() const;
    QList<qint64> idsSelecionados() const;
    // After the program deleted those rows: they leave the source, the row
    // count follows, the grid reads its rows again.
    virtual void aposExclusao(frmDecDeclaracao& editor, const QList<qint64>& ids);

    // The area's paged rows and the row count the grid shows.
    virtual PagedRecordset& registros(EstadoEditor& e) const = 0;
    virtual qint64& contador(EstadoEditor& e) const = 0;
    // The table and its id column, for the grid's delete request.
    virtual QString tabela() const = 0;
    virtual QString colunaId() const = 0;

    // AreaEditor
    void InserirRegistro(frmDecDeclaracao& editor) override;
    void CancelarOperacao(frmDecDeclaracao& editor) override;
    void ArmazenarLinhaPendente(frmDecDeclaracao& editor) override;
    void IrParaLinhaNova(frmDecDeclaracao& editor) override;

    // DonoGrade
    int totalLinhas(const GradeDesvinculada&) override;
    QVariant valorCelula(const GradeDesvinculada&, int linha, int coluna) override;
    QVariant idLinha(const GradeDesvinculada&, int linha) override;
    int linhaDoId(const GradeDesvinculada&, const QVariant& id) override;
    bool gravarLinha(GradeDesvinculada&, const LinhaGrade& linha) override;
    bool incluirLinha(GradeDesvinculada&, const LinhaGrade& linha) override;
    bool excluirLinhas(GradeDesvinculada&, const QList<int>& linhas) override;
    // Editing a cell puts the editor in confirmation.
    bool antesEditarCelula(GradeDesvinculada&, int linha, int coluna) override;

protected:
    // Builds the grid into the frame (the caller lays it out) and wires its
    // signals; call from montar.
    VisaoGrade* criarGrade(frmDecDeclaracao& editor, QWidget* pai);
    // The value a column shows for the source's current row.
    virtual QVariant formatar(const PagedRecordset& rs, int coluna) const = 0;
    // Stores the row: true when stored. On an add, `marcador` becomes the
    // new row's bookmark.
    virtual bool GravarLinhaDocumento(frmDecDeclaracao& editor, const LinhaGrade& linha, QVariant& marcador,
                                      bool inserir) = 0;
    // The grid's events; the defaults set the context as every document grid does.
    virtual void posicaoAlterada(frmDecDeclaracao& editor, int linhaAnterior, int colunaAnterior);
    virtual void celulaAlterada(frmDecDeclaracao&, int /*linha*/, int /*coluna*/) {}
    // A click on a cell; true when it opened something of its own (a
    // dialog), which ends the click.
    virtual bool clique(frmDecDeclaracao&, int /*linha*/, int /*coluna*/) { return false; }
    // The first column the cursor takes on a new row.
    virtual int primeiraColuna() const { return 0; }
    // After a store: the row's place in the source, where the cursor goes.
    void colocarCursor(int linha) { m_linhaColocada = linha; }
    // Reads the stored row again (or places the added one) and reloads the grid.
    int atualizarLinha(frmDecDeclaracao& editor, qint64 id, bool nova);
    // After a row and the totals were stored: the row read back (an added
    // row's bookmark into `marcador`), rest context, the declaration read
    // again. Failures are reported; the row stays stored.
    void concluirGravacaoLinha(frmDecDeclaracao& editor, qint64 id, bool inserir, QVariant& marcador);
    // Sets the editor's context and its toolbar.
    static void contexto(frmDecDeclaracao& e, const char* nome);

    frmDecDeclaracao* m_editor = nullptr;
    GradeDesvinculada* m_grade = nullptr;
    VisaoGrade* m_visao = nullptr;

private:
    const char* m_nomeGrade;
    int m_linhaColocada = -1;
    // Rows whose deleted-row warning was shown (once per row supplied).
    int m_linhaAvisada = -1;
};

}  // namespace kvo
