/*
 * Deletes the record of the editor's current area, asking first, and dispatches by area. Deleting
 * the declaration closes the editor. Services, movements and professionals are deleted through the
 * ExclusaoRegistros functions; then rsDeclaracao is read again and the area's recordset is
 * requeried and repositioned. Document grids delete their selected ids in one transaction and let
 * the area redraw itself. Responsaveis and ResumoISSRetido delete nothing.
 */
#include "declaration/ui/ExclusaoArea.h"

#include "core/db/BancoDados.h"
#include "declaration/ExclusaoRegistros.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "declaration/ui/AreaNotasEmitidas.h"
#include "platform/GradeDesvinculada.h"
#include "platform/WaitCursor.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"


namespace kvo {

namespace {

const QString kPerguntaRegistro = QStringLiteral("Deseja Excluir o registro selecionado?");

bool confirmar(const QString& pergunta) {
    return msgBox(pergunta, Icone::Exclamacao, Botoes::SimNao) == Resposta::Sim;
}

bool atual(const Recordset& rs) { return !rs.isEmpty() && !rs.bof() && !rs.eof(); }

// The list read again (the area's controls quiet meanwhile) on the row that
// took the deleted one's place, or the last; an empty area when none is left.
void reposicionar(frmDecDeclaracao& e, Recordset& rs, int posicao) {
    // The loading flag is held during the re-read so the controls do not count it as a user edit.
    e.blnCarregando = true;
    rs.requery();
    // Example: with 5 rows, deleting the row at position 4 leaves 4 rows. Position 4 is not below
    // 4, so the cursor goes to position 3, the new last row.
    if (!rs.isEmpty()) rs.setAbsolutePosition(posicao < rs.recordCount() ? posicao : rs.recordCount() - 1);
    e.blnCarregando = false;
    e.PreencherRegistro();
}

void excluirDeclaracao(frmDecDeclaracao& e) {
    if (e.rsDeclaracao.isEmpty()) return;
    if (!confirmar(QStringLiteral("Deseja Excluir a Declaração selecionada?"))) return;
    if (!ExcluirDeclaracao(banco(), e.chaveDeclaracao())) {
        msgBox(QStringLiteral("Impossível Excluir Declaração. Existem Dados Fiscais e/ou Compensações Relacionadas. "
                              "Para excluir a Declaração é necessário excluir os Dados Fiscais e/ou Compensações "
                              "cadastradas."),
               Icone::Exclamacao);
        // When the deletion is refused, the declaration is only read again, with the loading flag
        // set.
        e.blnCarregando = true;
        e.rsDeclaracao.requery();
        e.blnCarregando = false;
        return;
    }
    msgBox(QStringLiteral("Declaração excluída com sucesso."), Icone::Exclamacao);
    // The row is gone: the closing has no totals of it to recompute.
    e.rsDeclaracao = Recordset();
    e.Fechar();
}

void excluirServico(frmDecDeclaracao& e) {
    Recordset& servicos = e.rsServicoPrestado;
    // A service needs a current row, because its key is read from that row.
    if (!atual(servicos) || !confirmar(kPerguntaRegistro)) return;
    const int posicao = servicos.absolutePosition();
    const ChaveServicoDeclarado chave{e.chaveDeclaracao(), servicos.integer(QStringLiteral("sqServico"))};
    if (!ExcluirServicoDeclarado(banco(), chave, e.tipoDeclaracaoArmazenado(), e.recalculo())) {
        msgBox(QStringLiteral("Impossível Excluir Serviço Prestado. Existem Documentos Fiscais relacionados."),
               Icone::Exclamacao);
        e.RecalcularTotaisDeclaracao();
        return;
    }
    // The declaration row is read again before the area's list, so the refill shows its totals as
    // they stand after the deletion.
    e.rsDeclaracao.requery();
    reposicionar(e, servicos, posicao);
}

void excluirMovimento(frmDecDeclaracao& e) {
    Recordset& movimento = e.rsMovimentoEconomico;
    if (!atual(movimento) || !confirmar(kPerguntaRegistro)) return;
    const int posicao = movimento.absolutePosition();
    ExcluirMovimento(banco(), e.chaveDeclaracao(), movimento.integer(QStringLiteral("sqMovimentoEconomico")),
                     e.tipoDeclaracaoArmazenado(), e.recalculo());
    e.rsDeclaracao.requery();
    reposicionar(e, movimento, posicao);
}

void excluirProfissionais(frmDecDeclaracao& e) {
    Recordset& profissionais = e.rsProfissionais;
    if (profissionais.isEmpty() || !confirmar(kPerguntaRegistro)) return;
    // std::max keeps the remembered position at 0 or above.
    const int posicao = std::max(0, profissionais.absolutePosition());
    ExcluirProfissionais(banco(), e.chaveDeclaracao(), e.tipoDeclaracaoArmazenado(), e.recalculo());
    e.rsDeclaracao.requery();
    reposicionar(e, profissionais, posicao);
}

// The selected rows of a document grid, by their ids: deleted from the
// highest row down, each on its own (a row that cannot be deleted is passed
// over, nothing is reported), then the grid drops them and reads its rows
// again, the cursor returns to the remembered row (or the last), the
// issued-invoice totals line and the declaration's totals follow.
void excluirLinhasGrade(frmDecDeclaracao& e, Area a) {
    auto* area = dynamic_cast<AreaGradeDocumento*>(e.area(a));
    GradeDesvinculada* grade = area ? area->grade() : nullptr;
    if (!grade) {
        msgBox(mensagemExclusaoIndisponivel(), Icone::Exclamacao);
        return;
    }
    const QList<qint64> ids = area->idsSelecionados();
    // The question states how many rows are selected.
    if (!confirmar(perguntaExclusaoLinhas(static_cast<int>(ids.size())))) return;
    WaitCursor espera;
    // The row to return to is taken before any deletion, and a negative current row counts as 0.
    const int lembrada = std::max(0, grade->linhaAtual());
    QList<qint64> excluidas;
    try {
        Database& db = banco();
        Transaction t(db);
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(area->tabela(), area->colunaId());
        for (auto it = ids.crbegin(); it != ids.crend(); ++it) {
            // Each DELETE has its own try, so a failing id is skipped and the rest still run
            // inside the same transaction.
            try {
                db.execute(sql, {*it});
                excluidas << *it;
            } catch (const DbError&) {
                registrarFalhaIgnorada("Deleting a row of the grid");
            }
        }
        t.commit();
    } catch (...) {
        registrarFalhaIgnorada("Deleting the chosen rows of the grid");
        // If the transaction as a whole fails, no id counts as deleted, so aposExclusao drops none
        // from the grid.
        excluidas.clear();
    }
    try {
        area->aposExclusao(e, excluidas);
        const int linha = linhaAposExclusao(lembrada, grade->totalLinhas());
        // When linhaAposExclusao gives a negative row, the editor switches to the NEXCLUSAO
        // context and the cursor goes to the grid's new-row line.
        if (linha < 0) {
            e.ContextoEdicao = QStringLiteral("NEXCLUSAO");
            e.AtivarContexto(e.ContextoEdicao);
            grade->definirPosicao(grade->linhaNova(), 0);
        } else {
            grade->definirPosicao(linha, 0);
        }
        // Only the issued-invoice area has a totals line to refresh.
        if (auto* notas = dynamic_cast<AreaNotasEmitidas*>(area)) notas->ExibirTotaisNotasEmitidas();
        e.RecalcularTotaisDeclaracao();
    } catch (...) {
        registrarFalhaIgnorada("Showing the grid again after deleting rows");
    }
}

}  // namespace

void ExcluirRegistroArea(frmDecDeclaracao& e, Area a) {
    switch (a) {
    case Area::Contribuinte: excluirDeclaracao(e); break;
    case Area::NotasEmitidas:
    case Area::NotasRecebidas:
    case Area::CupomFiscal: excluirLinhasGrade(e, a); break;
    case Area::MovimentoEconomico:
    case Area::MovimentoEconomicoEducacao: excluirMovimento(e); break;
    case Area::Servico: excluirServico(e); break;
    case Area::ResumoISSProprio: excluirProfissionais(e); break;
    case Area::Responsaveis:
    case Area::ResumoISSRetido: break;
    }
}

}  // namespace kvo
