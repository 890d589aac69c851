/*
 * Connects an area's paged record source to an unbound grid. The grid asks for the row count, cell
 * values and row ids through the DonoGrade callbacks. Its store and add requests go to the
 * subclass's row writer, and its delete request becomes one SQL DELETE per row inside a
 * transaction. criarGrade must run before any callback, because it sets m_editor and most
 * callbacks dereference it. Grid moves, edits and cancellations switch the editor's context among
 * INICIAL, CONFIRMACAO and NEXCLUSAO, and m_linhaColocada carries the row that a store wants the
 * cursor on until the grid's next linhaAtualizada.
 */
#include "declaration/ui/AreaGradeDocumento.h"

#include "core/db/BancoDados.h"
#include "core/edit/Marcador.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"
#include "platform/WaitCursor.h"
#include "platform/ui/VisaoGrade.h"

#include <QGroupBox>

#include <algorithm>

namespace kvo {

// m_nomeGrade keeps the pointer, not a copy, and criarGrade reads it later, so the string must
// still be alive then; a literal serves.
AreaGradeDocumento::AreaGradeDocumento(Area area, const char* nomeGrade) : AreaEditor(area), m_nomeGrade(nomeGrade) {}

VisaoGrade* AreaGradeDocumento::criarGrade(frmDecDeclaracao& editor, QWidget* pai) {
    m_editor = &editor;
    m_grade = new GradeDesvinculada(*this, &editor);
    // The model gets the grid name plus "Modelo", so the model and the view never share an
    // objectName; for example "grdNotas" gives "grdNotasModelo" for the model and "grdNotas" for
    // the view.
    m_grade->setObjectName(QString::fromLatin1(m_nomeGrade) + QStringLiteral("Modelo"));
    m_visao = new VisaoGrade(pai);
    m_visao->setObjectName(QString::fromLatin1(m_nomeGrade));
    m_visao->definirGrade(m_grade);
    // Each connection uses the editor as its context object, so Qt drops it when the editor is
    // destroyed; the subclass hooks run through executarProtegido.
    QObject::connect(m_grade, &GradeDesvinculada::posicaoAlterada, &editor, [this](int linha, int coluna) {
        executarProtegido([&] { posicaoAlterada(*m_editor, linha, coluna); });
    });
    QObject::connect(m_grade, &GradeDesvinculada::celulaAlterada, &editor, [this](int linha, int coluna) {
        executarProtegido([&] { celulaAlterada(*m_editor, linha, coluna); });
    });
    QObject::connect(m_grade, &GradeDesvinculada::linhaAtualizada, &editor, [this](int, bool) {
        contexto(*m_editor, "INICIAL");
        // A store recorded the row the cursor should land on; std::exchange resets it to -1 before
        // definirPosicao, so a linhaAtualizada raised by that move finds nothing left to place.
        if (m_linhaColocada >= 0) {
            const int linha = std::exchange(m_linhaColocada, -1);
            m_grade->definirPosicao(linha, m_grade->colunaAtual());
        }
    });
    m_visao->definirAoClicar([this](int linha, int coluna) { return clique(*m_editor, linha, coluna); });
    return m_visao;
}

// ---- selection and delete --------------------------------------------------------

QList<int> AreaGradeDocumento::linhasSelecionadas() const {
    // Without a grid built yet there is no selection.
    return m_grade ? m_grade->linhasSelecionadas() : QList<int>();
}

QList<qint64> AreaGradeDocumento::idsSelecionados() const {
    QList<qint64> ids;
    if (!m_editor) return ids;
    PagedRecordset& rs = registros(*m_editor);
    // Indexes outside 0..recordCount-1 give no id, so a stale index or one past the last record is
    // simply dropped.
    for (int l : linhasSelecionadas())
        if (l >= 0 && l < rs.recordCount()) ids << rs.id(l);
    return ids;
}

void AreaGradeDocumento::aposExclusao(frmDecDeclaracao& editor, const QList<qint64>& ids) {
    PagedRecordset& rs = registros(editor);
    // The count is copied from the source after the removals and before recarregar, so the reload
    // reads the new total through totalLinhas.
    for (qint64 id : ids) rs.remove(id);
    contador(editor) = rs.recordCount();
    if (m_grade) m_grade->recarregar();
}

bool AreaGradeDocumento::excluirLinhas(GradeDesvinculada&, const QList<int>& linhas) {
    // The grid's own delete request: no question, no totals, silent on failure.
    WaitCursor espera;
    try {
        PagedRecordset& rs = registros(*m_editor);
        QList<qint64> ids;
        // All ids are read from the current indexes before any DELETE runs, and every DELETE goes
        // through one transaction.
        for (int l : linhas) ids << rs.id(l);
        Database& db = banco();
        Transaction t(db);
        for (qint64 id : ids)
            db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(tabela(), colunaId()), {id});
        t.commit();
        aposExclusao(*m_editor, ids);
        return true;
    } catch (...) {
        return false;
    }
}

// ---- rows -----------------------------------------------------------------------------

int AreaGradeDocumento::totalLinhas(const GradeDesvinculada&) {
    return m_editor ? static_cast<int>(contador(*m_editor)) : 0;
}

QVariant AreaGradeDocumento::valorCelula(const GradeDesvinculada&, int linha, int coluna) {
    PagedRecordset& rs = registros(*m_editor);
    try {
        // Moves the shared paged source to the row, and formatar then reads that current row, so
        // each cell read changes the source's position.
        rs.setAbsolutePosition(linha);
        return formatar(rs, coluna);
    } catch (const DbError& e) {
        // The warning comes only for error 3167 on column 0, so there is one per row rather than
        // one per cell. Only the last warned row is kept: row 5 warns, row 5 again is silent, row
        // 6 warns, and then row 5 warns again.
        if (e.number() == 3167 && coluna == 0 && m_linhaAvisada != linha) {
            m_linhaAvisada = linha;
            msgBox(QStringLiteral("Foi detectado um problema na base de dados. Feche a declaração. No menu "
                                  "Ferramentas, clique em Compactar/Reparar Banco de Dados."),
                   Icone::Exclamacao);
        }
        return {};
    } catch (...) {
        return {};
    }
}

QVariant AreaGradeDocumento::idLinha(const GradeDesvinculada&, int linha) {
    PagedRecordset& rs = registros(*m_editor);
    // A row outside the source gives a null id, which linhaDoId maps back to -1.
    if (linha < 0 || linha >= rs.recordCount()) return {};
    return rs.id(linha);
}

int AreaGradeDocumento::linhaDoId(const GradeDesvinculada&, const QVariant& id) {
    return id.isNull() ? -1 : registros(*m_editor).position(id.toLongLong());
}

bool AreaGradeDocumento::gravarLinha(GradeDesvinculada&, const LinhaGrade& linha) {
    // Storing an existing row passes a bookmark built from the grid row; an add at 125 passes an
    // empty one for the writer to fill.
    QVariant marcador = CriarMarcador(linha.linha);
    return GravarLinhaDocumento(*m_editor, linha, marcador, false);
}

bool AreaGradeDocumento::incluirLinha(GradeDesvinculada&, const LinhaGrade& linha) {
    QVariant marcador;
    return GravarLinhaDocumento(*m_editor, linha, marcador, true);
}

void AreaGradeDocumento::contexto(frmDecDeclaracao& e, const char* nome) {
    e.ContextoEdicao = QString::fromLatin1(nome);
    e.AtivarContexto(e.ContextoEdicao);
}

bool AreaGradeDocumento::antesEditarCelula(GradeDesvinculada&, int, int) {
    contexto(*m_editor, "CONFIRMACAO");
    return true;
}

void AreaGradeDocumento::concluirGravacaoLinha(frmDecDeclaracao& editor, qint64 id, bool inserir,
                                               QVariant& marcador) {
    // The two protected blocks are separate, so a failure while reading the row back still lets
    // the context reset and the declaration requery run.
    executarProtegido([&] {
        const int pos = atualizarLinha(editor, id, inserir);
        // If the row was not placed (pos -1), the bookmark is the count after the update; for
        // example, with 4 rows left the bookmark is 4.
        if (inserir) marcador = CriarMarcador(pos >= 0 ? pos : static_cast<int>(contador(editor)));
    });
    contexto(editor, "INICIAL");
    executarProtegido([&] { editor.rsDeclaracao.requery(); });
}

int AreaGradeDocumento::atualizarLinha(frmDecDeclaracao& editor, qint64 id, bool nova) {
    PagedRecordset& rs = registros(editor);
    int pos = -1;
    try {
        // add answers the new id's position and refresh the existing one's. Only error 3167 is
        // absorbed (pos stays -1); any other error propagates before the count, the cursor or the
        // grid are touched.
        pos = nova ? rs.add(id) : rs.refresh(id);
    } catch (const DbError& e) {
        // A follow-up dialog deleted the row it was told about.
        if (e.number() != 3167) throw;
        rs.remove(id);
    }
    contador(editor) = rs.recordCount();
    // A -1 stores a pending placement that the linhaAtualizada handler ignores, because it checks
    // for >= 0.
    colocarCursor(pos);
    if (m_grade) m_grade->recarregar();
    return pos;
}

// ---- the edit cycle -------------------------------------------------------------------

void AreaGradeDocumento::InserirRegistro(frmDecDeclaracao& editor) {
    if (!m_grade) return;
    m_visao->setFocus();
    // With 3 rows the cursor goes to row 2 first and then to the new row; with none it goes
    // straight to the new row.
    const int ultima = static_cast<int>(contador(editor)) - 1;
    if (ultima >= 0) m_grade->definirPosicao(ultima, primeiraColuna());
    m_grade->definirPosicao(m_grade->linhaNova(), primeiraColuna());
}

void AreaGradeDocumento::CancelarOperacao(frmDecDeclaracao& editor) {
    if (m_grade) {
        // The open cell editor is closed before the row's edit is cancelled.
        if (m_visao) m_visao->concluirEdicaoCelula();
        m_grade->cancelarEdicao();
    }
    // This is computed after the cancel. On the new row with records, the cursor returns to the
    // last record; with no records the context is NEXCLUSAO; otherwise it is INICIAL.
    const bool naLinhaNova = m_grade && m_grade->linhaAtual() == m_grade->linhaNova();
    if (naLinhaNova && contador(editor) > 0) {
        m_grade->definirPosicao(static_cast<int>(contador(editor)) - 1, m_grade->colunaAtual());
        contexto(editor, "INICIAL");
    } else if (contador(editor) == 0) {
        contexto(editor, "NEXCLUSAO");
    } else {
        contexto(editor, "INICIAL");
    }
    editor.blnCarregando = false;
    editor.PreencherRegistro();
}

void AreaGradeDocumento::ArmazenarLinhaPendente(frmDecDeclaracao&) {
    if (!m_grade) return;
    if (m_visao) m_visao->concluirEdicaoCelula();
    // Pending cell text is committed before the row is confirmed.
    m_grade->confirmarLinha();
    // A click on the toolbar took the keyboard from the grid: the user goes
    // on in the grid, correcting a refused row or typing the next one.
    if (m_visao && m_visao->isVisible()) m_visao->setFocus();
}

void AreaGradeDocumento::IrParaLinhaNova(frmDecDeclaracao&) {
    // A refused row keeps the cursor where it was: leaving it would hand it
    // to the writer again.
    if (!m_grade || m_grade->linhaNova() < 0 || m_grade->emEdicao()) return;
    m_grade->definirPosicao(m_grade->linhaNova(), m_grade->colunaAtual());
}

void AreaGradeDocumento::posicaoAlterada(frmDecDeclaracao& editor, int linhaAnterior, int colunaAnterior) {
    Q_UNUSED(colunaAnterior);
    // An empty grid, and on a stored row a move within the same row (a column change), leave the
    // context as it is; on the new row every move is handled.
    if (!m_grade || m_grade->rowCount() == 0) return;
    const int linha = m_grade->linhaAtual();
    const bool naLinhaNova = linha == m_grade->linhaNova();
    if (!naLinhaNova && linha == linhaAnterior) return;
    if (m_grade->emEdicao() && m_grade->linhaEmEdicao() == linha) {
        contexto(editor, "CONFIRMACAO");
    } else if (naLinhaNova) {
        contexto(editor, "NEXCLUSAO");
        // The new row is started at the subclass's first column, and the grid is told the row it
        // came from.
        m_grade->iniciarLinhaNaColuna(linha, linhaAnterior, primeiraColuna());
    } else {
        contexto(editor, "INICIAL");
    }
}

}  // namespace kvo
