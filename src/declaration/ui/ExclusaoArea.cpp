#include "declaration/ui/ExclusaoArea.h"

#include "core/db/BancoDados.h"
#include "declaration/ExclusaoRegistros.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "platform/GradeDesvinculada.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"

#include <QAbstractItemView>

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
    e.blnCarregando = true;
    rs.requery();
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
    if (!atual(servicos) || !confirmar(kPerguntaRegistro)) return;
    const int posicao = servicos.absolutePosition();
    const ChaveServicoDeclarado chave{e.chaveDeclaracao(), servicos.integer(QStringLiteral("sqServico"))};
    if (!ExcluirServicoDeclarado(banco(), chave, e.tipoDeclaracaoArmazenado(), e.recalculo())) {
        msgBox(QStringLiteral("Impossível Excluir Serviço Prestado. Existem Documentos Fiscais relacionados."),
               Icone::Exclamacao);
        e.RecalcularTotaisDeclaracao();
        return;
    }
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
    const int posicao = std::max(0, profissionais.absolutePosition());
    ExcluirProfissionais(banco(), e.chaveDeclaracao(), e.tipoDeclaracaoArmazenado(), e.recalculo());
    e.rsDeclaracao.requery();
    reposicionar(e, profissionais, posicao);
}

const char* nomeGrade(Area a) {
    switch (a) {
    case Area::NotasEmitidas: return "tdbNotaFiscalEmitida";
    case Area::NotasRecebidas: return "tdbNotaFiscalRecebida";
    default: return "tdbCupomFiscal";
    }
}

// The selected rows go through the grid's own delete request (its owner
// deletes the table rows and lowers its count). As in the grid's other
// requests, a failure here is the row writer's to report: nothing is shown.
void excluirLinhasGrade(frmDecDeclaracao& e, Area a) {
    auto* visao = e.findChild<QAbstractItemView*>(QString::fromLatin1(nomeGrade(a)));
    auto* grade = visao ? qobject_cast<GradeDesvinculada*>(visao->model()) : nullptr;
    if (!grade) {
        msgBox(mensagemExclusaoIndisponivel(), Icone::Exclamacao);
        return;
    }
    const QList<int> selecionadas = grade->linhasSelecionadas();
    if (!confirmar(perguntaExclusaoLinhas(static_cast<int>(selecionadas.size())))) return;
    try {
        const int lembrada = std::max(0, grade->linhaAtual());
        if (!selecionadas.isEmpty()) grade->excluirSelecionadas();
        const int linha = linhaAposExclusao(lembrada, grade->totalLinhas());
        if (linha < 0) {
            e.ContextoEdicao = QStringLiteral("NEXCLUSAO");
            e.AtivarContexto(e.ContextoEdicao);
        } else {
            grade->definirPosicao(linha, 0);
        }
        e.RecalcularTotaisDeclaracao();
    } catch (...) {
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
