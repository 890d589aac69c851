#pragma once
// The two consolidated monthly reports of a taxpayer, one page per declared
// service of the month: construction firms (kinds "CS", "CO", "RF", "EX",
// "OC", "IN") and publicity firms ("PP", "OP"). The selection of the
// services, and the composing rules that draw them on the report's document
// (both drawn by one shared frame, QuadroConsolidado). No widget: the report
// window's entry points call these.

#include "platform/Database.h"
#include "reports/FiltroRelatorio.h"

#include <QStringList>

namespace kvo {

class ComposicaoRelatorio;

// The lists the user ticked. The construction report reads subEmpreitado and
// materiais (every kind but "OC"), the publicity report producao (kind
// "PP"); coupons and movement belong to kinds "OC" and "OP".
struct SecoesConsolidado {
    bool subEmpreitado = false;
    bool materiais = false;
    bool producao = false;
    bool notasEmitidas = false;
    bool cupomFiscal = false;
    bool movEconomica = false;
};

const QStringList& tiposServicoConsolidadoCCivil();
const QStringList& tiposServicoConsolidadoPublicidade();

// The declared services of the taxpayer's month whose kind is one of
// `tipos`: every column of ServicoPrestado with the taxpayer's name,
// registry number and CNPJ, in ascending sqServico.
Recordset SelecionarServicosConsolidado(Database& db, const QStringList& tipos, const FiltroRelatorio& filtro);

// Compose the report of the selected services (at least one) on the
// report's document and end it; answer true. Database failures are thrown.
bool ComporRelatorioConsolidadoCCivil(ComposicaoRelatorio& relatorio, Database& db, Recordset& servicos,
                                      const SecoesConsolidado& secoes, int mmRef, int aaRef);
bool ComporRelatorioConsolidadoPublicidade(ComposicaoRelatorio& relatorio, Database& db, Recordset& servicos,
                                           const SecoesConsolidado& secoes, int mmRef, int aaRef);

}  // namespace kvo
