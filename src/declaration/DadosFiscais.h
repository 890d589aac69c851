#pragma once
// The "Dados Fiscais" tab of the declaration editor without a widget: which
// sub-area buttons a service type offers and where, the settings of the
// movement and service areas per type, the area opened first, and what each
// area reads from the database (value lists, document rows, the flags the
// estimate boxes store). Positions and widths are in twips, as drawn.

#include "core/rules/Chaves.h"
#include "declaration/AreasDeclaracao.h"
#include "platform/Database.h"
#include "platform/PagedRecordset.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kvo {

struct BotaoSubArea {
    const char* nome;  // cmdNotasEmitidas, cmdCupomFiscal, ...
    int x;
    int largura;
};

// The movement areas as a type shows them.
struct AjusteMovimento {
    bool atividade = false;   // "Atividade Econômica:" and cmbAtividadesPrestadas
    bool estimativa = false;  // chkEstimativaMovEconomico (cleared and hidden under Simples)
    bool educacao = false;    // chkImune and chkConveniadoTRZ (cleared and hidden under Simples)
};

// The service area of a construction ("CC") or publicity ("PP") firm.
struct AjusteServico {
    QString legendaEndereco;
    bool camposObra = false;  // alvará, initial balance, property registration
    bool tipoCCivil = false;  // construction kinds shown, publicity kinds hidden (else the reverse)
    bool deducoes = false;    // frame "Deduções"
};

struct LayoutDadosFiscais {
    QString tipo;
    std::vector<BotaoSubArea> botoes;  // left to right; the others are hidden
    int larguraFaixa = 0;
    int esquerdaBarra = 0;
    std::optional<AjusteMovimento> movimento;  // nothing: left as it is
    std::optional<AjusteServico> servico;
    Area primeiraArea = Area::NotasEmitidas;
};

// The row of a service type; nothing for a code outside the seven.
std::optional<LayoutDadosFiscais> layoutDadosFiscais(const QString& tipo);
// The four buttons whose width the types change, at their drawn widths.
const std::vector<BotaoSubArea>& largurasPadraoSubAreas();
// The sub-area buttons in the order a caller looks for the bold (current)
// one to reopen it: coupons, movement, issued invoices, service, services taken.
const QStringList& ordemSubAreasNegrito();

// The 27 state codes of the service area, each once.
const QStringList& ufsServico();
// Every rate of Aliquota from the recordset's first row, as a rate box shows it ("5,0").
QStringList textosAliquotas(Recordset& rsAliquota);

// The taxpayer's activities with their description; an inactive code says so.
// `colunaDescricao` names the description column ("atividade" for the invoice
// grid, "dsatividade" for the movement list).
Recordset abrirAtividadesDocumento(Database& db, const ChaveContribuinte& chave, const QString& colunaDescricao);
// Document types of the issued-invoice grid: every type for a
// uni-professional society, else the fiscal documents (kind "A").
Recordset abrirTiposDocumentoNotaEmitida(Database& db, bool todos);
// Document types of the services-taken grid (kinds "A" and "R").
Recordset abrirTiposDocumentoNotaRecebida(Database& db);

// The document rows of the three grids, read a page at a time. Issued
// invoices by emission date and number; the others in the order they were stored.
PagedQuery consultaNotasEmitidas(const ChaveDeclaracao& chave);
PagedQuery consultaNotasRecebidas(const ChaveDeclaracao& chave);
PagedQuery consultaCuponsEmitidos(const ChaveDeclaracao& chave);
Recordset abrirMovimentosEconomicos(Database& db, const ChaveDeclaracao& chave);
Recordset abrirServicosPrestados(Database& db, const ChaveDeclaracao& chave);

// The estimate flags: the declaration's and all its movements' (an estimate
// keeps no rate), or the declaration's and all its coupons', in one
// transaction. The caller recomputes the totals.
void gravarEstimativaMovimento(Database& db, const ChaveDeclaracao& chave, bool estimativa);
void gravarEstimativaCupom(Database& db, const ChaveDeclaracao& chave, bool estimativa);

// The notice of an education declaration not opted into Simples Nacional.
QString mensagemDoisRegistrosEducacao();

}  // namespace kvo
