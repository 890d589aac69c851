#pragma once
// The state of the declaration editor that its rules read and write, without
// a widget: the open month and taxpayer, the current area and edit context,
// the loading and insert flags, and the open rows. The editor window carries
// it under these names; the area rules take it as their view of the editor.

#include "core/edit/CicloCadastro.h"
#include "core/rules/Chaves.h"
#include "platform/Database.h"
#include "platform/PagedRecordset.h"

#include <QString>

namespace kvo {

struct EstadoEditor {
    // The open declaration's month and year.
    int PmmRef = 0;
    int PaaRef = 0;
    // The taxpayer of the open declaration, once its area was filled from a
    // stored row; 0 while a new taxpayer is being entered.
    qint64 PnuCNPJCPFBase = 0;
    int PnuCNPJCPFFilial = 0;
    int PnuCNPJCPFDigito = 0;
    qint64 PnuINMBase = 0;
    int PnuINMFilial = 0;

    // Name of the current area's frame in capitals; empty before the first.
    QString AreaAtual;
    // "INICIAL", "NEXCLUSAO", "CONFIRMACAO" or "SOALTERACAO"; empty until the
    // first area fill.
    QString ContextoEdicao;
    // True while an area's controls are filled or cleared by the program.
    bool blnCarregando = false;
    bool blnInserindoContribuinte = false;
    bool blnInserindoMovimento = false;
    bool blnInserindoServico = false;
    bool blnInserindoProfissionais = false;

    Recordset rsContribuinte;
    Recordset rsDeclaracao;
    Recordset rsProfissionais;
    Recordset rsResumo;
    Recordset rsMovimentoEconomico;
    Recordset rsServicoPrestado;
    // Opened by the sub-area buttons of "Dados Fiscais": the value lists of
    // the document grids and the movement's activities, and the grids' rows.
    Recordset rsTipoDocumento;
    Recordset rsAtividadeNota;
    Recordset rsAtividadeMovimento;
    PagedRecordset rsNotaFiscalEmitida;
    PagedRecordset rsNotaFiscalRecebida;
    PagedRecordset rsCupomEmitido;

    // Row counts of the three document grids and of the summary grid.
    qint64 lngQtdNotasEmitidas = 0;
    qint64 lngQtdNotasRecebidas = 0;
    qint64 lngQtdCupons = 0;
    qint64 lngQtdResumo = 0;

    Competencia competencia() const { return {PaaRef, PmmRef}; }
    bool temContribuinte() const { return !rsContribuinte.isEmpty(); }
    bool temDeclaracao() const { return !rsDeclaracao.isEmpty(); }
    // The key of the stored taxpayer row (zeros without one).
    ChaveContribuinte chaveContribuinte() const;
    ChaveDeclaracao chaveDeclaracao() const { return {chaveContribuinte(), competencia()}; }
    // The declaration's service type, or the taxpayer's when the
    // declaration has none (empty without either).
    QString tipoDeclaracao() const;
    QString tipoContribuinte() const;
    // The edit context as a value (Inicial for an empty or unknown text).
    Contexto contexto() const;
    bool emConfirmacao() const { return ContextoEdicao == QLatin1String("CONFIRMACAO"); }
};

}  // namespace kvo
