#include "core/totals/ConsultasArmazenadas.h"

#include "core/db/BancoDados.h"
#include "core/rules/CodigoMunicipio.h"
#include "core/rules/SituacaoNota.h"
#include "core/rules/TipoServicoDeclarado.h"

#include <QHash>
#include <QRegularExpression>

// The calculation queries of construction ("CC") and publicity ("PP")
// declarations, the own-ISS breakdowns and the withheld-ISS breakdown.
//
// They are written in the SQLite dialect with these conventions, which keep
// the results of the tax rules unchanged:
// - a name defined in a select list cannot be read again in the same list, so
//   the service amounts are computed one level down and combined one level up;
// - "/ 100.0" keeps the division by 100 in floating point whatever the stored
//   type of the amounts;
// - SaldoDeducao, which five queries read as a source, is a WITH clause of
//   theirs, so the caller sets its parameters once with the outer ones;
// - a sum over no rows stays Null, as the callers expect (they read Null as 0).
// - a branch that reads notes, coupons, subcontracts or materials by service
//   goes through the services first (CROSS JOIN keeps that order) and reads
//   each service's documents from its own stretch of the index by service,
//   which carries the amounts; it groups by SP.sqServico, the order those
//   reads come in, so no sort is needed. Read the other way round, each
//   branch would fetch every row of a declaration from the table and sort
//   them, several times the cost of one pass over the declaration's rows.
//   A branch that takes notes of two situations also groups by the
//   situation, which the index gives next: the rows come in group order
//   again, and the level above adds the two groups up.
//
// In the texts below "$KEY(X)" stands for the declaration filter on the table
// alias X (an empty alias filters unqualified columns), "$KEY5(X)" for the
// same filter without the registry-number columns, "$SALDO" for the WITH
// clause of SaldoDeducao, and a code's name in braces ("{SituacaoNota::
// Proprio}") for that code as a text literal. They expand to fixed text;
// every value is a bound named parameter.

namespace kvo {

namespace {

const char* const kSaldoDeducao = R"(
SELECT sum(vlSaldoDed) AS vlSaldoDeducao, sqServico FROM (
  SELECT D.vlSaldoDeducao AS vlSaldoDed, D.sqServico AS sqServico
    FROM DeclaracaoServicoPrestado D
   WHERE D.aaRef * 100 + D.mmRef =
         (SELECT max(X.aaRef * 100 + X.mmRef) FROM DeclaracaoServicoPrestado X
           WHERE X.aaRef * 100 + X.mmRef < :pAARef * 100 + :pMMRef
             AND X.nuCNPJCPFBase = :pnuCNPJCPFBase AND X.nuCNPJCPFFilial = :pnuCNPJCPFFilial
             AND X.nuCNPJCPFDigito = :pnuCNPJCPFDigito AND X.nuINMBase = :pnuINMBase
             AND X.nuINMFilial = :pnuINMFilial)
     AND D.nuCNPJCPFBase = :pnuCNPJCPFBase AND D.nuCNPJCPFFilial = :pnuCNPJCPFFilial
     AND D.nuCNPJCPFDigito = :pnuCNPJCPFDigito AND D.nuINMBase = :pnuINMBase
     AND D.nuINMFilial = :pnuINMFilial
  UNION ALL
  SELECT -D.vlSaldoDeducaoInicial AS vlSaldoDed, D.sqServico AS sqServico
    FROM DeclaracaoServicoPrestado D
   WHERE $KEY(D) AND D.vlSaldoDeducaoInicial > 0)
GROUP BY sqServico
)";

// Branch columns of the "CC" queries: sqServico, pcAliquotaISS, vlServico,
// vlBaseCalculoProprio, vlBaseCalculoRetido, vlISSProprio, vlISSRet, vlMat,
// vlSubEmp, vlSaldoDeducao, stTipoServico, vlISSRetCupom, vlRetCupom.
// $SERV is the extra filter of the per-service form.
const char* const kRamosCC_NotasP = R"(
  SELECT NF.sqServico AS sqServico, NF.pcAliquotaISS AS pcAliquotaISS,
         sum(NF.vlServicoNFiscalEmit) AS vlServico, sum(NF.vlServicoNFiscalEmit) AS vlBaseCalculoProprio,
         0 AS vlBaseCalculoRetido, sum(NF.vlISSNFiscalEmit) AS vlISSProprio, 0 AS vlISSRet,
         0 AS vlMat, 0 AS vlSubEmp, 0 AS vlSaldoDeducao, SP.stTipoServico AS stTipoServico,
         0 AS vlISSRetCupom, 0 AS vlRetCupom
    FROM ServicoPrestado SP CROSS JOIN NotaFiscalEmitida NF
   WHERE NF.sqServico = SP.sqServico AND NF.stSituacaoNotaFiscal = {SituacaoNota::Proprio} AND $KEY(NF) $SERV
   GROUP BY SP.sqServico, NF.pcAliquotaISS, SP.stTipoServico
)";

const char* const kRamosCC_Deducoes = R"(
  SELECT NS.sqServico, SP.pcAliquotaISS, 0, 0, 0, 0, 0, 0,
         sum(CASE WHEN SP.stTipoServico = {TipoServicoDeclarado::OutrosConstrucao} THEN NS.vlServicoAplicado ELSE NS.vlServicoSubEmp END),
         0, SP.stTipoServico, 0, 0
    FROM ServicoPrestado SP CROSS JOIN NotaServicoSubEmpreitado NS
   WHERE NS.flISSRetidoNFSubEmp = 'S' AND NS.sqServico = SP.sqServico AND $KEY(NS) $SERV
   GROUP BY SP.sqServico, SP.pcAliquotaISS, SP.stTipoServico
  UNION ALL
  SELECT NS.sqServico, SP.pcAliquotaISS, 0, 0, 0, 0, 0,
         sum(CASE WHEN SP.stTipoServico = {TipoServicoDeclarado::OutrosConstrucao} THEN NS.vlMaterialAplicado ELSE NS.vlMaterial END),
         0, 0, SP.stTipoServico, 0, 0
    FROM ServicoPrestado SP CROSS JOIN NotaFiscalMaterial NS
   WHERE NS.sqServico = SP.sqServico AND $KEY(NS) $SERV
   GROUP BY SP.sqServico, SP.pcAliquotaISS, SP.stTipoServico
  UNION ALL
  SELECT C.sqServico, C.pcAliquotaISS, sum(C.vlBaseCalculoISSCupom), sum(C.vlBaseCalculoISSCupom), 0,
         sum(C.vlBaseCalculoISSCupom * C.pcAliquotaISS / 100.0), 0, 0, 0, 0, SP.stTipoServico, 0, 0
    FROM ServicoPrestado SP CROSS JOIN CupomEmitido C
   WHERE (C.flEstimativaCupomFiscal = 'N' OR C.flEstimativaCupomFiscal IS NULL)
     AND C.sqServico = SP.sqServico AND $KEY(C) $SERV
   GROUP BY SP.sqServico, C.pcAliquotaISS, SP.stTipoServico
  UNION ALL
  SELECT C.sqServico, C.pcAliquotaISS, sum(C.vlMesAtual), sum(C.vlReceitaTributavel),
         sum(C.vlReceitaSujeitoRetencao), sum(C.vlReceitaTributavel * C.pcAliquotaISS / 100.0),
         sum(C.vlReceitaSujeitoRetencao * C.pcAliquotaISS / 100.0), 0, 0, 0, SP.stTipoServico, 0, 0
    FROM MovimentoEconomico C, ServicoPrestado SP
   WHERE C.sqServico = SP.sqServico AND $KEY(C) $SERV
   GROUP BY C.sqServico, C.pcAliquotaISS, SP.stTipoServico
  UNION ALL
  SELECT SP.sqServico, SP.pcAliquotaISS, 0, 0, 0, 0, 0, 0, 0, SD.vlSaldoDeducao, SP.stTipoServico, 0, 0
    FROM DeclaracaoServicoPrestado D, ServicoPrestado SP, SaldoDeducao SD
   WHERE SP.sqServico = D.sqServico AND SP.sqServico = SD.sqServico AND $KEY(D)
     AND SP.stTipoServico <> {TipoServicoDeclarado::OutrosConstrucao} $SERV
   GROUP BY SP.sqServico, SP.pcAliquotaISS, SD.vlSaldoDeducao, D.vlSaldoDeducaoInicial, SP.stTipoServico
)";

// The middle level of the "CC" queries: one row per service, rate and kind.
// A service of kind "CO" keeps its invoiced value, materials and
// subcontracts; its base and ISS count as 0.
const char* const kMeioCC = R"(
SELECT sqServico, pcAliquotaISS, stTipoServico, vlServicoTotalServico, vlBaseCalculoRetidoTotal,
       vlMaterialServico, vlSubEmpServico,
       CASE WHEN stTipoServico = {TipoServicoDeclarado::ConstrucaoOutrosMunicipios} THEN 0 ELSE vlBase - vlDeducao + vlSaldo END AS vlBaseCalculoTotalServico,
       CASE WHEN stTipoServico = {TipoServicoDeclarado::ConstrucaoOutrosMunicipios} THEN 0
            ELSE vlBase - vlDeducao + vlSaldo - vlBaseCalculoRetidoTotal END AS vlBaseCalculoProprioTotal,
       CASE WHEN stTipoServico = {TipoServicoDeclarado::ConstrucaoOutrosMunicipios} THEN 0
            ELSE (vlBase - vlDeducao + vlSaldo) * pcAliquotaISS / 100.0 END AS vlISSProprio,
       CASE WHEN stTipoServico = {TipoServicoDeclarado::ConstrucaoOutrosMunicipios} THEN 0 ELSE vlISSRetSoma END AS vlISSRetid,
       CASE WHEN stTipoServico = {TipoServicoDeclarado::ConstrucaoOutrosMunicipios} THEN 0
            ELSE (vlBase - vlDeducao + vlSaldo) * pcAliquotaISS / 100.0 - vlISSRetSoma END AS vlISSProprioDev
  FROM (SELECT sqServico, pcAliquotaISS, stTipoServico,
               sum(vlServico - vlRetCupom) AS vlServicoTotalServico,
               sum(vlBaseCalculoRetido) AS vlBaseCalculoRetidoTotal,
               sum(vlBaseCalculoRetido) + sum(vlBaseCalculoProprio - vlRetCupom) AS vlBase,
               sum(vlMat) + sum(vlSubEmp) AS vlDeducao,
               sum(vlMat) AS vlMaterialServico, sum(vlSubEmp) AS vlSubEmpServico,
               sum(vlSaldoDeducao) AS vlSaldo, sum(vlISSRet) AS vlISSRetSoma
          FROM ($RAMOS)
         GROUP BY sqServico, pcAliquotaISS, stTipoServico)
)";

const char* const kResumoISSCCDeclaracao = R"(
$SALDO
SELECT sum(vlServicoTotalServico) AS vlTotalFaturado,
       sum(vlBaseCalculoRetidoTotal) AS vlTotalReceitaSujeitoRetencao,
       sum(vlMaterialServico) AS vlMaterialTotal,
       sum(vlSubEmpServico) AS vlSubEmpTotal,
       sum(CASE WHEN vlBaseCalculoTotalServico < 0 THEN 0 ELSE vlBaseCalculoTotalServico END) AS vlBaseCalculoTotal,
       sum(CASE WHEN vlBaseCalculoProprioTotal < 0 THEN 0 ELSE vlBaseCalculoProprioTotal END) AS vlBaseCalculoProprio,
       sum(CASE WHEN vlISSProprio < 0 THEN 0 ELSE vlISSProprio END) AS vlISSTotal,
       sum(vlISSRetid) AS vlISSRetidoTerceiro,
       sum(CASE WHEN vlISSProprioDev < 0 THEN 0 ELSE vlISSProprioDev END) AS vlISSProprioDeclarado
  FROM ($MEIOCC)
)";

// Notes "R" and "D" count in the withheld base and ISS; "D" notes, for which
// a coupon was also issued, come out of the invoiced value and the own base.
const char* const kRamosCCDeclaracao_NotasRD = R"(
  UNION ALL
  SELECT NF.sqServico, NF.pcAliquotaISS, sum(NF.vlServicoNFiscalEmit), 0, sum(NF.vlServicoNFiscalEmit), 0,
         sum(NF.vlISSNFiscalEmit), 0, 0, 0, SP.stTipoServico, 0, 0
    FROM ServicoPrestado SP CROSS JOIN NotaFiscalEmitida NF
   WHERE NF.sqServico = SP.sqServico AND NF.stSituacaoNotaFiscal IN ({SituacaoNota::Retido}, {SituacaoNota::RetidoCupomFiscal}) AND $KEY(NF)
   GROUP BY SP.sqServico, NF.pcAliquotaISS, SP.stTipoServico
  UNION ALL
  SELECT NF.sqServico, NF.pcAliquotaISS, 0, 0, 0, 0, 0, 0, 0, 0, SP.stTipoServico,
         sum(NF.vlISSNFiscalEmit), sum(NF.vlServicoNFiscalEmit)
    FROM ServicoPrestado SP CROSS JOIN NotaFiscalEmitida NF
   WHERE NF.sqServico = SP.sqServico AND NF.stSituacaoNotaFiscal = {SituacaoNota::RetidoCupomFiscal} AND $KEY(NF)
   GROUP BY SP.sqServico, NF.pcAliquotaISS, SP.stTipoServico
  UNION ALL
)";

const char* const kRamosCCServico_NotasRD = R"(
  UNION ALL
  SELECT NF.sqServico, NF.pcAliquotaISS, sum(NF.vlServicoNFiscalEmit), 0, sum(NF.vlServicoNFiscalEmit), 0,
         sum(NF.vlISSNFiscalEmit), 0, 0, 0, SP.stTipoServico,
         sum(CASE WHEN NF.stSituacaoNotaFiscal = {SituacaoNota::RetidoCupomFiscal} THEN NF.vlISSNFiscalEmit ELSE 0 END),
         sum(CASE WHEN NF.stSituacaoNotaFiscal = {SituacaoNota::RetidoCupomFiscal} THEN NF.vlServicoNFiscalEmit ELSE 0 END)
    FROM ServicoPrestado SP CROSS JOIN NotaFiscalEmitida NF
   WHERE NF.sqServico = SP.sqServico AND NF.stSituacaoNotaFiscal IN ({SituacaoNota::Retido}, {SituacaoNota::RetidoCupomFiscal}) AND $KEY(NF) $SERV
   GROUP BY SP.sqServico, NF.pcAliquotaISS, SP.stTipoServico
  UNION ALL
)";

const char* const kResumoISSporServicoCC = R"(
$SALDO
SELECT sum(vlServicoTotalServico) AS vlTotalFaturado, sum(vlMaterialServico) AS vlMaterialTotal,
       sum(vlSubEmpServico) AS vlSubEmpTotal, sum(vlBaseCalculoTotalServico) AS vlBaseCalculoTotal,
       sum(vlISSProprio) AS vlISSTotal, sum(vlISSRetid) AS vlISSRetidoTerceiro,
       sum(vlISSProprioDev) AS vlISSProprioDeclarado
  FROM ($MEIOCC)
 GROUP BY sqServico
)";

// A second form of the "CC" totals, which nothing opens: notes "R" only, no
// "D" branch, the withheld total also 0 for "CO", no clamping, and only the
// services whose base and own ISS due are both 0 or more.
const char* const kResumoISSCCTotal = R"(
$SALDO
SELECT sum(vlServicoTotalServico) AS vlTotalFaturado,
       sum(vlBaseCalculoRetidoTotal) AS vlTotalReceitaSujeitoRetencao,
       sum(vlMaterialServico) AS vlMaterialTotal, sum(vlSubEmpServico) AS vlSubEmpTotal,
       sum(vlBaseCalculoTotalServico) AS vlBaseCalculoTotal,
       sum(vlBaseCalculoProprioTotal) AS vlBaseCalculoProprio, sum(vlISSProprio) AS vlISSTotal,
       sum(vlISSRetid) AS vlISSRetidoTerceiro, sum(vlISSProprioDev) AS vlISSProprioDeclarado
  FROM (SELECT sqServico, pcAliquotaISS, vlServicoTotalServico,
               CASE WHEN stTipoServico = {TipoServicoDeclarado::ConstrucaoOutrosMunicipios} THEN 0 ELSE vlBaseCalculoRetidoTotal END AS vlBaseCalculoRetidoTotal,
               vlMaterialServico, vlSubEmpServico, vlBaseCalculoTotalServico, vlBaseCalculoProprioTotal,
               vlISSProprio, vlISSRetid, vlISSProprioDev
          FROM ($MEIOCC))
 WHERE vlISSProprioDev >= 0 AND vlBaseCalculoTotalServico >= 0
)";

const char* const kRamosCCTotal_NotasR = R"(
  UNION ALL
  SELECT NF.sqServico, NF.pcAliquotaISS, sum(NF.vlServicoNFiscalEmit), 0, sum(NF.vlServicoNFiscalEmit), 0,
         sum(NF.vlISSNFiscalEmit), 0, 0, 0, SP.stTipoServico, 0, 0
    FROM ServicoPrestado SP CROSS JOIN NotaFiscalEmitida NF
   WHERE NF.sqServico = SP.sqServico AND NF.stSituacaoNotaFiscal = {SituacaoNota::Retido} AND $KEY(NF)
   GROUP BY SP.sqServico, NF.pcAliquotaISS, SP.stTipoServico
  UNION ALL
)";

// Branch columns of the "PP" queries: sqServico, pcAliquotaISS, vlServico,
// vlBaseCalculoProprio, vlBaseCalculoRetido, vlISSProprio, vlISSRet, vlMat,
// vlSubEmp, vlSaldoDeducao, vlISSRetCupom, vlRetCupom. Every subcontract is
// deducted, withheld or not.
const char* const kRamosPP = R"(
  SELECT NF.sqServico AS sqServico, NF.pcAliquotaISS AS pcAliquotaISS,
         sum(NF.vlServicoNFiscalEmit) AS vlServico, sum(NF.vlServicoNFiscalEmit) AS vlBaseCalculoProprio,
         0 AS vlBaseCalculoRetido, sum(NF.vlISSNFiscalEmit) AS vlISSProprio, 0 AS vlISSRet,
         0 AS vlMat, 0 AS vlSubEmp, 0 AS vlSaldoDeducao, 0 AS vlISSRetCupom, 0 AS vlRetCupom
    FROM ServicoPrestado SP CROSS JOIN NotaFiscalEmitida NF
   WHERE NF.sqServico = SP.sqServico AND NF.stSituacaoNotaFiscal = {SituacaoNota::Proprio} AND $KEY(NF) $SERV
   GROUP BY SP.sqServico, NF.pcAliquotaISS
  UNION ALL
  SELECT NF.sqServico, NF.pcAliquotaISS, sum(NF.vlServicoNFiscalEmit), 0, sum(NF.vlServicoNFiscalEmit), 0,
         sum(NF.vlISSNFiscalEmit), 0, 0, 0, 0, 0
    FROM ServicoPrestado SP CROSS JOIN NotaFiscalEmitida NF
   WHERE NF.sqServico = SP.sqServico AND NF.stSituacaoNotaFiscal = {SituacaoNota::Retido} AND $KEY(NF) $SERV
   GROUP BY SP.sqServico, NF.pcAliquotaISS
  UNION ALL
  SELECT NS.sqServico, SP.pcAliquotaISS, 0, 0, 0, 0, 0, 0, sum(NS.vlServicoSubEmp), 0, 0, 0
    FROM ServicoPrestado SP CROSS JOIN NotaServicoSubEmpreitado NS
   WHERE NS.sqServico = SP.sqServico AND $KEY(NS) $SERV
   GROUP BY SP.sqServico, SP.pcAliquotaISS
  UNION ALL
  SELECT NF.sqServico, NF.pcAliquotaISS, sum(NF.vlServicoNFiscalEmit), 0, sum(NF.vlServicoNFiscalEmit), 0,
         sum(NF.vlISSNFiscalEmit), 0, 0, 0, sum(NF.vlISSNFiscalEmit), sum(NF.vlServicoNFiscalEmit)
    FROM ServicoPrestado SP CROSS JOIN NotaFiscalEmitida NF
   WHERE NF.sqServico = SP.sqServico AND NF.stSituacaoNotaFiscal = {SituacaoNota::RetidoCupomFiscal} AND $KEY(NF) $SERV
   GROUP BY SP.sqServico, NF.pcAliquotaISS
  UNION ALL
  SELECT C.sqServico, C.pcAliquotaISS, sum(C.vlBaseCalculoISSCupom), sum(C.vlBaseCalculoISSCupom), 0,
         sum(C.vlBaseCalculoISSCupom * C.pcAliquotaISS / 100.0), 0, 0, 0, 0, 0, 0
    FROM ServicoPrestado SP CROSS JOIN CupomEmitido C
   WHERE C.sqServico = SP.sqServico
     AND (C.flEstimativaCupomFiscal = 'N' OR C.flEstimativaCupomFiscal IS NULL) AND $KEY(C) $SERV
   GROUP BY SP.sqServico, C.pcAliquotaISS
  UNION ALL
  SELECT C.sqServico, C.pcAliquotaISS, sum(C.vlMesAtual), sum(C.vlReceitaTributavel),
         sum(C.vlReceitaSujeitoRetencao), sum(C.vlReceitaTributavel * C.pcAliquotaISS / 100.0),
         sum(C.vlReceitaSujeitoRetencao * C.pcAliquotaISS / 100.0), 0, 0, 0, 0, 0
    FROM MovimentoEconomico C, ServicoPrestado SP
   WHERE C.sqServico = SP.sqServico AND $KEY(C) $SERV
   GROUP BY C.sqServico, C.pcAliquotaISS
)";

const char* const kResumoISSPPDeclaracao = R"(
SELECT sum(vlServicoTotalServico) AS vlTotalFaturado,
       sum(vlBaseCalculoRetidoTotal) AS vlTotalReceitaSujeitoRetencao,
       sum(vlSubEmpServico) AS vlSubEmpTotal,
       sum(CASE WHEN vlBaseCalculoTotalServico < 0 THEN 0 ELSE vlBaseCalculoTotalServico END) AS vlBaseCalculoTotal,
       sum(CASE WHEN vlBaseCalculoProprioTotal < 0 THEN 0 ELSE vlBaseCalculoProprioTotal END) AS vlBaseCalculoProprio,
       sum(CASE WHEN vlISSProprio < 0 THEN 0 ELSE vlISSProprio END) AS vlISSTotal,
       sum(vlISSRetid) AS vlISSRetidoTerceiro,
       sum(CASE WHEN vlISSProprioDev < 0 THEN 0 ELSE vlISSProprioDev END) AS vlISSProprioDeclarado
  FROM (SELECT sqServico, pcAliquotaISS, vlServicoTotalServico, vlBaseCalculoRetidoTotal, vlSubEmpServico,
               vlBaseCalculoTotalServico,
               CASE WHEN vlBaseCalculoTotalServico - vlBaseCalculoRetidoTotal < 0 THEN 0
                    ELSE vlBaseCalculoTotalServico - vlBaseCalculoRetidoTotal END AS vlBaseCalculoProprioTotal,
               vlISSProprio, vlISSRetid,
               CASE WHEN vlISSProprio - vlISSRetid < 0 THEN 0 ELSE vlISSProprio - vlISSRetid END AS vlISSProprioDev
          FROM (SELECT sqServico, pcAliquotaISS, vlServicoTotalServico, vlBaseCalculoRetidoTotal, vlSubEmpServico,
                       CASE WHEN vlBase - vlSubEmpServico < 0 THEN 0
                            ELSE vlBase - vlSubEmpServico END AS vlBaseCalculoTotalServico,
                       (vlBase - vlSubEmpServico) * pcAliquotaISS / 100.0 AS vlISSProprio, vlISSRetid
                  FROM (SELECT sqServico, pcAliquotaISS,
                               sum(vlServico - vlRetCupom) AS vlServicoTotalServico,
                               sum(vlBaseCalculoRetido) AS vlBaseCalculoRetidoTotal,
                               sum(vlBaseCalculoRetido) + sum(vlBaseCalculoProprio - vlRetCupom) AS vlBase,
                               sum(vlSubEmp) AS vlSubEmpServico, sum(vlISSRet) AS vlISSRetid
                          FROM ($RAMOSPP)
                         GROUP BY sqServico, pcAliquotaISS)))
)";

const char* const kResumoISSporServicoPP = R"(
SELECT sum(vlServicoTotalServico) AS vlTotalFaturado, sum(vlMaterialServico) AS vlMaterialTotal,
       sum(vlSubEmpServico) AS vlSubEmpTotal, sum(vlBaseCalculoTotalServico) AS vlBaseCalculoTotal,
       sum(vlISSProprio) AS vlISSTotal, sum(vlISSRetid) AS vlISSRetidoTerceiro,
       sum(vlISSProprioDev) AS vlISSProprioDeclarado
  FROM (SELECT sqServico, vlServicoTotalServico, vlMaterialServico, vlSubEmpServico,
               vlBase - vlDeducao + vlSaldo AS vlBaseCalculoTotalServico,
               (vlBase - vlDeducao + vlSaldo) * pcAliquotaISS / 100.0 AS vlISSProprio,
               vlISSRetid,
               (vlBase - vlDeducao + vlSaldo) * pcAliquotaISS / 100.0 - vlISSRetid AS vlISSProprioDev
          FROM (SELECT sqServico, pcAliquotaISS,
                       sum(vlServico - vlRetCupom) AS vlServicoTotalServico,
                       sum(vlBaseCalculoRetido) + sum(vlBaseCalculoProprio - vlRetCupom) AS vlBase,
                       sum(vlMat) AS vlMaterialServico, sum(vlSubEmp) AS vlSubEmpServico,
                       sum(vlMat) + sum(vlSubEmp) AS vlDeducao,
                       sum(vlSaldoDeducao) AS vlSaldo, sum(vlISSRet) AS vlISSRetid
                  FROM ($RAMOSPP)
                 GROUP BY sqServico, pcAliquotaISS))
 GROUP BY sqServico
)";

// Branch columns of the per-service own-ISS breakdowns of "PP" (and of the
// older "PP" totals): sqServico, pcAliquotaISS, vlBaseCalculo, vlISSProprio,
// dsServico, vlProducao, vlISSRet, vlISSRetCupom, vlRetCupom. $ISSRETD is
// what a "D" note adds to the withheld ISS in its own branch.
const char* const kRamosProprioPP = R"(
  SELECT NF.sqServico AS sqServico, NF.pcAliquotaISS AS pcAliquotaISS,
         sum(NF.vlServicoNFiscalEmit) AS vlBaseCalculo, sum(NF.vlISSNFiscalEmit) AS vlISSProprio,
         SP.dsServico AS dsServico, 0 AS vlProducao, 0 AS vlISSRet, 0 AS vlISSRetCupom, 0 AS vlRetCupom
    FROM ServicoPrestado SP CROSS JOIN NotaFiscalEmitida NF
   WHERE NF.sqServico = SP.sqServico AND NF.stSituacaoNotaFiscal IN ({SituacaoNota::Proprio}, {SituacaoNota::Retido}) AND $KEY(NF)
   GROUP BY SP.sqServico, NF.stSituacaoNotaFiscal, NF.pcAliquotaISS, SP.dsServico
  UNION ALL
  SELECT NS.sqServico, SP.pcAliquotaISS, 0, 0, SP.dsServico, sum(NS.vlServicoSubEmp), 0, 0, 0
    FROM ServicoPrestado SP CROSS JOIN NotaServicoSubEmpreitado NS
   WHERE NS.sqServico = SP.sqServico AND $KEY(NS)
   GROUP BY SP.sqServico, SP.pcAliquotaISS, SP.dsServico
  UNION ALL
  SELECT C.sqServico, C.pcAliquotaISS, sum(C.vlBaseCalculoISSCupom),
         sum(C.vlBaseCalculoISSCupom * C.pcAliquotaISS / 100.0), SP.dsServico, 0, 0, 0, 0
    FROM ServicoPrestado SP CROSS JOIN CupomEmitido C
   WHERE (C.flEstimativaCupomFiscal = 'N' OR C.flEstimativaCupomFiscal IS NULL)
     AND C.sqServico = SP.sqServico AND $KEY(C)
   GROUP BY SP.sqServico, C.pcAliquotaISS, SP.dsServico
  UNION ALL
  SELECT C.sqServico, C.pcAliquotaISS, sum(C.vlReceitaTributavel + C.vlReceitaSujeitoRetencao),
         sum((C.vlReceitaTributavel + C.vlReceitaSujeitoRetencao) * C.pcAliquotaISS / 100.0), SP.dsServico, 0,
         sum(C.vlReceitaSujeitoRetencao * C.pcAliquotaISS / 100.0), 0, 0
    FROM MovimentoEconomico C, ServicoPrestado SP
   WHERE C.sqServico = SP.sqServico AND $KEY(C)
   GROUP BY C.sqServico, C.pcAliquotaISS, SP.dsServico
  UNION ALL
  SELECT NF.sqServico, NF.pcAliquotaISS, 0, 0, SP.dsServico, 0, $ISSRETD,
         sum(NF.vlISSNFiscalEmit), sum(NF.vlServicoNFiscalEmit)
    FROM ServicoPrestado SP CROSS JOIN NotaFiscalEmitida NF
   WHERE NF.sqServico = SP.sqServico AND NF.stSituacaoNotaFiscal = {SituacaoNota::RetidoCupomFiscal} AND $KEY(NF)
   GROUP BY SP.sqServico, NF.pcAliquotaISS, SP.dsServico
  UNION ALL
  SELECT NF.sqServico, NF.pcAliquotaISS, 0, 0, SP.dsServico, 0, sum(NF.vlISSNFiscalEmit), 0, 0
    FROM ServicoPrestado SP CROSS JOIN NotaFiscalEmitida NF
   WHERE NF.sqServico = SP.sqServico AND NF.stSituacaoNotaFiscal IN ({SituacaoNota::Retido}, {SituacaoNota::RetidoCupomFiscal}) AND $KEY(NF)
   GROUP BY SP.sqServico, NF.stSituacaoNotaFiscal, NF.pcAliquotaISS, SP.dsServico
)";

const char* const kResumoISSProprioPP = R"(
SELECT sqServico, pcAliquotaISS, vlBaseCalculoTotal, dsServico, vlProducaoTotal, vlBaseCalculoISSPP,
       vlISSProprioTotal, vlISSRetido, vlISSProprioTotal - vlISSRetido AS vlISSProprioDevido
  FROM (SELECT sqServico, pcAliquotaISS, sum(vlBaseCalculo) AS vlBaseCalculoTotal, dsServico,
               sum(vlProducao) AS vlProducaoTotal, sum(vlBaseCalculo - vlProducao) AS vlBaseCalculoISSPP,
               sum(vlBaseCalculo - vlProducao) * pcAliquotaISS / 100.0 AS vlISSProprioTotal,
               sum(vlISSRet) AS vlISSRetido
          FROM ($RAMOSPROPRIOPP)
         GROUP BY sqServico, pcAliquotaISS, dsServico)
 ORDER BY sqServico, pcAliquotaISS, dsServico
)";

// A second form of the "PP" totals, which nothing opens: the services whose
// base less production and own ISS due are both 0 or more.
const char* const kResumoISSPPTotal = R"(
SELECT sum(vlBaseCalculoISSPP) AS vlBaseCalculoISSPPTotal, sum(vlISSProprio) AS vlISSProprioTotal,
       sum(vlISSRetid) AS vlISSRetido, sum(vlISSProprioDev) AS vlISSProprioDevido
  FROM (SELECT vlBaseCalculoISSPP, vlISSProprio, vlISSRetid, vlISSProprio - vlISSRetid AS vlISSProprioDev
          FROM (SELECT sum(vlBaseCalculo) - sum(vlProducao) AS vlBaseCalculoISSPP,
                       (sum(vlBaseCalculo) - sum(vlProducao)) * pcAliquotaISS / 100.0 AS vlISSProprio,
                       sum(vlISSRet) AS vlISSRetid
                  FROM ($RAMOSPROPRIOPP)
                 GROUP BY sqServico, pcAliquotaISS, dsServico))
 WHERE vlISSProprioDev >= 0 AND vlBaseCalculoISSPP >= 0
)";

// Own-ISS breakdown of "CC": one row per declared service, rate, description
// and kind. Branch columns: sqServico, pcAliquotaISS, vlBaseCalculo,
// vlISSProprio, dsServico, vlDeducao, vlMaterial, vlProducao, vlSaldoDed,
// vlISSRet, vlServico, stTipoServico, vlISSRetCupom, vlRetCupom.
const char* const kResumoISSProprioCC = R"(
$SALDO
SELECT sqServico, pcAliquotaISS,
       CASE WHEN stTipoServico = {TipoServicoDeclarado::ConstrucaoOutrosMunicipios} THEN 0 ELSE sBase END AS vlBaseCalculoTotal,
       dsServico, vlDeducaoTotal,
       CASE WHEN stTipoServico = {TipoServicoDeclarado::ConstrucaoOutrosMunicipios} THEN 0 ELSE sBase - vlDeducaoTotal + vlSaldoDeducao END AS vlBaseCalculoISSPP,
       CASE WHEN stTipoServico = {TipoServicoDeclarado::ConstrucaoOutrosMunicipios} THEN 0
            ELSE (sBase - vlDeducaoTotal + vlSaldoDeducao) * pcAliquotaISS / 100.0 END AS vlISSProprioTotal,
       vlMaterialTotal, vlProducaoTotal, vlSaldoDeducao,
       CASE WHEN stTipoServico = {TipoServicoDeclarado::ConstrucaoOutrosMunicipios} THEN 0 ELSE sISSRet END AS vlISSRetido,
       CASE WHEN stTipoServico = {TipoServicoDeclarado::ConstrucaoOutrosMunicipios} THEN 0
            ELSE (sBase - vlDeducaoTotal + vlSaldoDeducao) * pcAliquotaISS / 100.0 - sISSRet END AS vlISSProprioDevido,
       vlServicoPrestado
  FROM (SELECT sqServico, pcAliquotaISS, dsServico, stTipoServico,
               sum(vlBaseCalculo - vlRetCupom) AS sBase,
               sum(vlDeducao) AS vlDeducaoTotal, sum(vlMaterial) AS vlMaterialTotal,
               sum(vlProducao) AS vlProducaoTotal, sum(vlSaldoDed) AS vlSaldoDeducao,
               sum(vlISSRet) AS sISSRet, sum(vlServico - vlRetCupom) AS vlServicoPrestado
          FROM (
  SELECT NF.sqServico AS sqServico, NF.pcAliquotaISS AS pcAliquotaISS,
         sum(NF.vlServicoNFiscalEmit) AS vlBaseCalculo, sum(NF.vlISSNFiscalEmit) AS vlISSProprio,
         SP.dsServico AS dsServico, 0 AS vlDeducao, 0 AS vlMaterial, 0 AS vlProducao, 0 AS vlSaldoDed,
         0 AS vlISSRet, sum(NF.vlServicoNFiscalEmit) AS vlServico, SP.stTipoServico AS stTipoServico,
         0 AS vlISSRetCupom, 0 AS vlRetCupom
    FROM ServicoPrestado SP CROSS JOIN NotaFiscalEmitida NF
   WHERE NF.sqServico = SP.sqServico AND NF.stSituacaoNotaFiscal = {SituacaoNota::Proprio} AND $KEY(NF)
   GROUP BY SP.sqServico, NF.pcAliquotaISS, SP.dsServico, SP.stTipoServico
  UNION ALL
  SELECT NS.sqServico, SP.pcAliquotaISS, 0, 0, SP.dsServico,
         sum(CASE WHEN SP.stTipoServico = {TipoServicoDeclarado::OutrosConstrucao} THEN NS.vlServicoAplicado ELSE NS.vlServicoSubEmp END), 0,
         sum(CASE WHEN SP.stTipoServico = {TipoServicoDeclarado::OutrosConstrucao} THEN NS.vlServicoAplicado ELSE NS.vlServicoSubEmp END),
         0, 0, 0, SP.stTipoServico, 0, 0
    FROM ServicoPrestado SP CROSS JOIN NotaServicoSubEmpreitado NS
   WHERE NS.sqServico = SP.sqServico AND NS.flISSRetidoNFSubEmp = 'S' AND $KEY(NS)
   GROUP BY SP.sqServico, SP.pcAliquotaISS, SP.dsServico, SP.stTipoServico
  UNION ALL
  SELECT NS.sqServico, SP.pcAliquotaISS, 0, 0, SP.dsServico,
         sum(CASE WHEN SP.stTipoServico = {TipoServicoDeclarado::OutrosConstrucao} THEN NS.vlMaterialAplicado ELSE NS.vlMaterial END),
         sum(CASE WHEN SP.stTipoServico = {TipoServicoDeclarado::OutrosConstrucao} THEN NS.vlMaterialAplicado ELSE NS.vlMaterial END),
         0, 0, 0, 0, SP.stTipoServico, 0, 0
    FROM ServicoPrestado SP CROSS JOIN NotaFiscalMaterial NS
   WHERE NS.sqServico = SP.sqServico AND $KEY(NS)
   GROUP BY SP.sqServico, SP.pcAliquotaISS, SP.dsServico, SP.stTipoServico
  UNION ALL
  SELECT C.sqServico, C.pcAliquotaISS, sum(C.vlBaseCalculoISSCupom),
         sum(C.vlBaseCalculoISSCupom * C.pcAliquotaISS / 100.0), SP.dsServico, 0, 0, 0, 0, 0,
         sum(C.vlBaseCalculoISSCupom), SP.stTipoServico, 0, 0
    FROM ServicoPrestado SP CROSS JOIN CupomEmitido C
   WHERE (C.flEstimativaCupomFiscal = 'N' OR C.flEstimativaCupomFiscal IS NULL)
     AND C.sqServico = SP.sqServico AND $KEY(C)
   GROUP BY SP.sqServico, C.pcAliquotaISS, SP.dsServico, SP.stTipoServico
  UNION ALL
  SELECT C.sqServico, C.pcAliquotaISS, sum(C.vlReceitaTributavel + C.vlReceitaSujeitoRetencao),
         sum((C.vlReceitaTributavel + C.vlReceitaSujeitoRetencao) * C.pcAliquotaISS / 100.0), SP.dsServico,
         0, 0, 0, 0, sum(C.vlReceitaSujeitoRetencao * C.pcAliquotaISS / 100.0),
         sum(C.vlReceitaTributavel + C.vlReceitaSujeitoRetencao), SP.stTipoServico, 0, 0
    FROM MovimentoEconomico C, ServicoPrestado SP
   WHERE C.sqServico = SP.sqServico AND $KEY(C)
   GROUP BY C.sqServico, C.pcAliquotaISS, SP.dsServico, SP.stTipoServico
  UNION ALL
  SELECT SP.sqServico, SP.pcAliquotaISS, 0, 0, SP.dsServico, 0, 0, 0, sum(SD.vlSaldoDeducao), 0, 0,
         SP.stTipoServico, 0, 0
    FROM DeclaracaoServicoPrestado D, ServicoPrestado SP, SaldoDeducao SD
   WHERE SP.sqServico = D.sqServico AND SP.sqServico = SD.sqServico AND $KEY(D)
     AND SP.stTipoServico <> {TipoServicoDeclarado::OutrosConstrucao}
   GROUP BY SP.sqServico, SP.pcAliquotaISS, SP.dsServico, SP.stTipoServico
  UNION ALL
  SELECT NF.sqServico, NF.pcAliquotaISS, sum(NF.vlServicoNFiscalEmit), 0, SP.dsServico, 0, 0, 0, 0,
         sum(NF.vlISSNFiscalEmit), sum(NF.vlServicoNFiscalEmit), SP.stTipoServico,
         sum(CASE WHEN NF.stSituacaoNotaFiscal = {SituacaoNota::RetidoCupomFiscal} THEN NF.vlISSNFiscalEmit ELSE 0 END),
         sum(CASE WHEN NF.stSituacaoNotaFiscal = {SituacaoNota::RetidoCupomFiscal} THEN NF.vlServicoNFiscalEmit ELSE 0 END)
    FROM ServicoPrestado SP CROSS JOIN NotaFiscalEmitida NF
   WHERE NF.sqServico = SP.sqServico AND NF.stSituacaoNotaFiscal IN ({SituacaoNota::Retido}, {SituacaoNota::RetidoCupomFiscal}) AND $KEY(NF)
   GROUP BY SP.sqServico, NF.stSituacaoNotaFiscal, NF.pcAliquotaISS, SP.dsServico, SP.stTipoServico)
         GROUP BY sqServico, pcAliquotaISS, dsServico, stTipoServico)
 ORDER BY sqServico, pcAliquotaISS, dsServico, stTipoServico
)";

// A per-service form, which nothing opens: without the registry-number
// filter (the balance still takes it from SaldoDeducao), without the rules
// of the kinds "CO" and "IN", and deducting only withheld subcontracts of
// providers established in the municipality.
const char* const kResumoISSPorServico = R"(
$SALDO
SELECT sqServico, pcAliquotaISS, vlBaseCalculoTotal, dsServico, vlDeducaoTotal, vlBaseCalculoISSPP,
       vlISSProprioTotal, vlMaterialTotal, vlProducaoTotal, vlSaldoDeducao, vlIssRetido,
       vlISSProprioTotal - vlIssRetido AS vlISSProprioDevido
  FROM (SELECT sqServico, pcAliquotaISS, sum(vlBaseCalculo) AS vlBaseCalculoTotal, dsServico,
               sum(vlDeducao) AS vlDeducaoTotal,
               sum(vlBaseCalculo) - sum(vlDeducao) + sum(vlSaldoDed) AS vlBaseCalculoISSPP,
               (sum(vlBaseCalculo) - sum(vlDeducao) + sum(vlSaldoDed)) * pcAliquotaISS / 100.0 AS vlISSProprioTotal,
               sum(vlMaterial) AS vlMaterialTotal, sum(vlProducao) AS vlProducaoTotal,
               sum(vlSaldoDed) AS vlSaldoDeducao, sum(vlISSRet) AS vlIssRetido
          FROM (
  SELECT NF.sqServico AS sqServico, NF.pcAliquotaISS AS pcAliquotaISS,
         sum(NF.vlServicoNFiscalEmit) AS vlBaseCalculo, sum(NF.vlISSNFiscalEmit) AS vlISSProprio,
         SP.dsServico AS dsServico, 0 AS vlDeducao, 0 AS vlMaterial, 0 AS vlProducao, 0 AS vlSaldoDed,
         0 AS vlISSRet
    FROM NotaFiscalEmitida NF, ServicoPrestado SP
   WHERE NF.sqServico = SP.sqServico AND NF.stSituacaoNotaFiscal IN ({SituacaoNota::Proprio}, {SituacaoNota::Retido}) AND $KEY5(NF)
     AND NF.sqServico = :pnuServico
   GROUP BY NF.sqServico, NF.pcAliquotaISS, SP.dsServico
  UNION ALL
  SELECT NS.sqServico, SP.pcAliquotaISS, 0, 0, SP.dsServico, sum(NS.vlServicoSubEmp), 0,
         sum(NS.vlServicoSubEmp), 0, 0
    FROM NotaServicoSubEmpreitado NS, ServicoPrestado SP
   WHERE NS.flMunicipioPrestador = {CodigoMunicipio::Orvalina} AND NS.sqServico = SP.sqServico AND NS.flISSRetidoNFSubEmp = 'S'
     AND $KEY5(NS) AND NS.sqServico = :pnuServico
   GROUP BY NS.sqServico, SP.pcAliquotaISS, SP.dsServico
  UNION ALL
  SELECT NS.sqServico, SP.pcAliquotaISS, 0, 0, SP.dsServico, sum(NS.vlMaterial), sum(NS.vlMaterial), 0, 0, 0
    FROM NotaFiscalMaterial NS, ServicoPrestado SP
   WHERE NS.sqServico = SP.sqServico AND $KEY5(NS) AND NS.sqServico = :pnuServico
   GROUP BY NS.sqServico, SP.pcAliquotaISS, SP.dsServico
  UNION ALL
  SELECT C.sqServico, C.pcAliquotaISS, sum(C.vlBaseCalculoISSCupom),
         sum(C.vlBaseCalculoISSCupom * C.pcAliquotaISS / 100.0), SP.dsServico, 0, 0, 0, 0, 0
    FROM CupomEmitido C, ServicoPrestado SP
   WHERE C.sqServico = SP.sqServico AND C.flEstimativaCupomFiscal <> 'S' AND $KEY5(C)
     AND C.sqServico = :pnuServico
   GROUP BY C.sqServico, C.pcAliquotaISS, SP.dsServico
  UNION ALL
  SELECT C.sqServico, C.pcAliquotaISS, sum(C.vlReceitaTributavel + C.vlReceitaSujeitoRetencao),
         sum((C.vlReceitaTributavel + C.vlReceitaSujeitoRetencao) * C.pcAliquotaISS / 100.0), SP.dsServico,
         0, 0, 0, 0, sum(C.vlReceitaSujeitoRetencao * C.pcAliquotaISS / 100.0)
    FROM MovimentoEconomico C, ServicoPrestado SP
   WHERE C.sqServico = SP.sqServico AND $KEY5(C) AND C.sqServico = :pnuServico
   GROUP BY C.sqServico, C.pcAliquotaISS, SP.dsServico
  UNION ALL
  SELECT SP.sqServico, SP.pcAliquotaISS, 0, 0, SP.dsServico, 0, 0, 0, sum(S.vlSaldoDeducao), 0
    FROM ServicoPrestado SP, SaldoDeducao S
   WHERE S.sqServico = SP.sqServico AND SP.sqServico = :pnuServico
   GROUP BY SP.sqServico, SP.pcAliquotaISS, SP.dsServico
  UNION ALL
  SELECT NF.sqServico, NF.pcAliquotaISS, 0, 0, SP.dsServico, 0, 0, 0, 0, sum(NF.vlISSNFiscalEmit)
    FROM NotaFiscalEmitida NF, ServicoPrestado SP
   WHERE NF.sqServico = SP.sqServico AND NF.stSituacaoNotaFiscal = {SituacaoNota::Retido} AND $KEY5(NF)
     AND NF.sqServico = :pnuServico
   GROUP BY NF.sqServico, NF.pcAliquotaISS, SP.dsServico)
         GROUP BY sqServico, pcAliquotaISS, dsServico)
 ORDER BY sqServico, pcAliquotaISS, dsServico
)";

// Own ISS of general services ("SG"), one row per rate. A flag compared with
// "S" leaves the rows whose flag is Null out.
const char* const kResumoISSProprioSG = R"(
SELECT pcAliquotaISS, sum(vlBaseCalculo) - sum(vlRetEmitCupomFiscal) AS vlBaseCalculoTotal,
       sum(vlISSProprio) - sum(vlISSRetEmitCupomFiscal) AS vlISSProprioTotal
  FROM (SELECT pcAliquotaISS, sum(vlServicoNFiscalEmit) AS vlBaseCalculo, sum(vlISSNFiscalEmit) AS vlISSProprio,
               0 AS vlRetEmitCupomFiscal, 0 AS vlISSRetEmitCupomFiscal
          FROM NotaFiscalEmitida
         WHERE stSituacaoNotaFiscal = {SituacaoNota::Proprio} AND $KEY()
         GROUP BY pcAliquotaISS
        UNION ALL
        SELECT pcAliquotaISS, 0, 0, sum(vlServicoNFiscalEmit), sum(vlISSNFiscalEmit)
          FROM NotaFiscalEmitida
         WHERE stSituacaoNotaFiscal = {SituacaoNota::RetidoCupomFiscal} AND $KEY()
         GROUP BY pcAliquotaISS
        UNION ALL
        SELECT pcAliquotaISS, sum(vlBaseCalculoISSCupom), sum(vlBaseCalculoISSCupom * pcAliquotaISS / 100.0), 0, 0
          FROM CupomEmitido
         WHERE flEstimativaCupomFiscal <> 'S' AND $KEY()
         GROUP BY pcAliquotaISS
        UNION ALL
        SELECT pcAliquotaISS, sum(vlReceitaTributavel), sum(vlReceitaTributavel * pcAliquotaISS / 100.0), 0, 0
          FROM MovimentoEconomico
         WHERE flEstimativaMovEconomico <> 'S' AND $KEY()
         GROUP BY pcAliquotaISS)
 GROUP BY pcAliquotaISS
 ORDER BY pcAliquotaISS
)";

// Own ISS of financial ("AD") and education ("ED") declarations.
const char* const kResumoISSProprioME = R"(
SELECT pcAliquotaISS, sum(vlBaseCalculo - vlRetEmitCupomFiscal) AS vlBaseCalculoTotal,
       sum(vlISSProprio - vlISSRetEmitCupomFiscal) AS vlISSProprioTotal
  FROM (SELECT pcAliquotaISS, sum(vlServicoNFiscalEmit) AS vlBaseCalculo, sum(vlISSNFiscalEmit) AS vlISSProprio,
               0 AS vlRetEmitCupomFiscal, 0 AS vlISSRetEmitCupomFiscal
          FROM NotaFiscalEmitida
         WHERE stSituacaoNotaFiscal IN ({SituacaoNota::Proprio}, {SituacaoNota::EnsinoFundamental}) AND $KEY()
         GROUP BY pcAliquotaISS
        UNION ALL
        SELECT pcAliquotaISS, 0, 0, sum(vlServicoNFiscalEmit), sum(vlISSNFiscalEmit)
          FROM NotaFiscalEmitida
         WHERE stSituacaoNotaFiscal = {SituacaoNota::RetidoCupomFiscal} AND $KEY()
         GROUP BY pcAliquotaISS
        UNION ALL
        SELECT pcAliquotaISS, sum(vlBaseCalculoISSCupom), sum(vlBaseCalculoISSCupom * pcAliquotaISS / 100.0), 0, 0
          FROM CupomEmitido
         WHERE flEstimativaCupomFiscal <> 'S' AND flServicoEducacao <> 'S' AND $KEY()
         GROUP BY pcAliquotaISS
        UNION ALL
        SELECT pcAliquotaISS, sum(vlReceitaTributavel), sum(vlReceitaTributavel * pcAliquotaISS / 100.0), 0, 0
          FROM MovimentoEconomico
         WHERE $KEY()
         GROUP BY pcAliquotaISS)
 GROUP BY pcAliquotaISS
 ORDER BY pcAliquotaISS
)";

// ISS the taxpayer withheld on services it took, one row per rate; the
// withheld subcontracts of a "CO" service count as 0.
const char* const kResumoISSRetido = R"(
SELECT pcAliquotaISS, sum(vlBaseCalculo) AS vlBaseCalculoTotal, sum(vlISSRetido) AS vlISSRetidoTotal
  FROM (SELECT pcAliquotaISS, sum(vlServicoNFiscalRec) AS vlBaseCalculo, sum(vlISSRetidoNFiscalRec) AS vlISSRetido
          FROM NotaFiscalRecebida
         WHERE flISSRetidoNFiscalRec = 'S' AND $KEY()
         GROUP BY pcAliquotaISS
        UNION ALL
        SELECT NS.pcAliquotaISS,
               sum(CASE WHEN SP.stTipoServico = {TipoServicoDeclarado::ConstrucaoOutrosMunicipios} THEN 0 ELSE NS.vlServicoSubEmp END),
               sum(CASE WHEN SP.stTipoServico = {TipoServicoDeclarado::ConstrucaoOutrosMunicipios} THEN 0 ELSE NS.vlISSRetidoSubEmp END)
          FROM NotaServicoSubEmpreitado NS, ServicoPrestado SP
         WHERE NS.sqServico = SP.sqServico AND NS.flISSRetidoNFSubEmp = 'S' AND $KEY(NS)
         GROUP BY NS.pcAliquotaISS)
 GROUP BY pcAliquotaISS
 ORDER BY pcAliquotaISS
)";

QString filtroDeclaracao(const QString& alias, bool comInm) {
    const QString p = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QString f = QStringLiteral("%1aaRef = :pAARef AND %1mmRef = :pMMRef AND %1nuCNPJCPFBase = :pnuCNPJCPFBase"
                               " AND %1nuCNPJCPFFilial = :pnuCNPJCPFFilial AND %1nuCNPJCPFDigito = :pnuCNPJCPFDigito")
                    .arg(p);
    if (comInm)
        f += QStringLiteral(" AND %1nuINMBase = :pnuINMBase AND %1nuINMFilial = :pnuINMFilial").arg(p);
    return f;
}

// Replaces $KEY(X) and $KEY5(X) by the declaration filter on alias X.
QString expandirFiltros(QString sql) {
    static const QRegularExpression re(QStringLiteral(R"(\$KEY(5?)\((\w*)\))"));
    QString saida;
    qsizetype ultimo = 0;
    auto it = re.globalMatch(sql);
    while (it.hasNext()) {
        const auto m = it.next();
        saida += sql.mid(ultimo, m.capturedStart() - ultimo);
        saida += filtroDeclaracao(m.captured(2), m.captured(1).isEmpty());
        ultimo = m.capturedEnd();
    }
    saida += sql.mid(ultimo);
    return saida;
}

QString com(QString texto, const char* marca, const QString& valor) {
    return texto.replace(QLatin1String(marca), valor);
}

// The codes the texts name. A name missing here stays in braces, which no
// statement compiles.
QString expandirCodigos(QString sql) {
    const std::pair<const char*, Codigo> codigos[] = {
        {"{SituacaoNota::Proprio}", SituacaoNota::Proprio},
        {"{SituacaoNota::Retido}", SituacaoNota::Retido},
        {"{SituacaoNota::RetidoCupomFiscal}", SituacaoNota::RetidoCupomFiscal},
        {"{SituacaoNota::EnsinoFundamental}", SituacaoNota::EnsinoFundamental},
        {"{TipoServicoDeclarado::ConstrucaoOutrosMunicipios}", TipoServicoDeclarado::ConstrucaoOutrosMunicipios},
        {"{TipoServicoDeclarado::OutrosConstrucao}", TipoServicoDeclarado::OutrosConstrucao},
        {"{CodigoMunicipio::Orvalina}", CodigoMunicipio::Orvalina},
    };
    for (const auto& [marca, codigo] : codigos) sql = com(std::move(sql), marca, sqlCodigo(codigo));
    return sql;
}

QString clausulaSaldo() {
    return QStringLiteral("WITH SaldoDeducao AS (") + QString::fromLatin1(kSaldoDeducao) + QStringLiteral(")");
}

QString meioCC(const QString& ramos) { return com(QString::fromLatin1(kMeioCC), "$RAMOS", ramos); }

QHash<QString, QString> montarTextos() {
    const QString L;
    auto t = [](const char* s) { return QString::fromLatin1(s); };
    const QString servico = QStringLiteral(" AND SP.sqServico = :pnuServico");

    // "CC": declaration totals, per-service totals, older totals.
    const QString ramosCCDeclaracao = com(t(kRamosCC_NotasP) + t(kRamosCCDeclaracao_NotasRD) + t(kRamosCC_Deducoes), "$SERV", L);
    const QString ramosCCServico = com(t(kRamosCC_NotasP) + t(kRamosCCServico_NotasRD) + t(kRamosCC_Deducoes), "$SERV", servico);
    const QString ramosCCTotal = com(t(kRamosCC_NotasP) + t(kRamosCCTotal_NotasR) + t(kRamosCC_Deducoes), "$SERV", L);

    // "PP": the same branches for the declaration and for one service.
    const QString ramosPPDeclaracao = com(t(kRamosPP), "$SERV", L);
    const QString ramosPPServico = com(t(kRamosPP), "$SERV", servico);

    QHash<QString, QString> textos;
    auto guardar = [&](const char* nome, QString sql) {
        sql = com(std::move(sql), "$SALDO", clausulaSaldo());
        textos.insert(QString::fromLatin1(nome).toUpper(), expandirFiltros(expandirCodigos(sql)).trimmed());
    };
    guardar("SaldoDeducao", t(kSaldoDeducao));
    guardar("ResumoISSCCDeclaracao", com(t(kResumoISSCCDeclaracao), "$MEIOCC", meioCC(ramosCCDeclaracao)));
    guardar("ResumoISSporServicoCC", com(t(kResumoISSporServicoCC), "$MEIOCC", meioCC(ramosCCServico)));
    guardar("ResumoISSCCTotal", com(t(kResumoISSCCTotal), "$MEIOCC", meioCC(ramosCCTotal)));
    guardar("ResumoISSPPDeclaracao", com(t(kResumoISSPPDeclaracao), "$RAMOSPP", ramosPPDeclaracao));
    guardar("ResumoISSporServicoPP", com(t(kResumoISSporServicoPP), "$RAMOSPP", ramosPPServico));
    // In the own-ISS breakdown a "D" note's ISS counts once, in the withheld
    // ISS; ResumoISSPPTotal, which nothing opens, counts it in both.
    guardar("ResumoISSProprioPP", com(t(kResumoISSProprioPP), "$RAMOSPROPRIOPP", com(t(kRamosProprioPP), "$ISSRETD", QStringLiteral("0"))));
    guardar("ResumoISSPPTotal", com(t(kResumoISSPPTotal), "$RAMOSPROPRIOPP",
                                    com(t(kRamosProprioPP), "$ISSRETD", QStringLiteral("sum(NF.vlISSNFiscalEmit)"))));
    guardar("ResumoISSProprioCC", t(kResumoISSProprioCC));
    guardar("ResumoISSPorServico", t(kResumoISSPorServico));
    guardar("ResumoISSProprioSG", t(kResumoISSProprioSG));
    guardar("ResumoISSProprioME", t(kResumoISSProprioME));
    guardar("ResumoISSRetido", t(kResumoISSRetido));
    return textos;
}

const QHash<QString, QString>& textos() {
    static const QHash<QString, QString> todos = montarTextos();
    return todos;
}

}  // namespace

QStringList nomesConsultas() {
    return {QStringLiteral("ResumoISSCCDeclaracao"), QStringLiteral("ResumoISSCCTotal"),
            QStringLiteral("ResumoISSPorServico"),   QStringLiteral("ResumoISSporServicoCC"),
            QStringLiteral("ResumoISSporServicoPP"), QStringLiteral("ResumoISSPPDeclaracao"),
            QStringLiteral("ResumoISSPPTotal"),      QStringLiteral("ResumoISSProprioCC"),
            QStringLiteral("ResumoISSProprioME"),    QStringLiteral("ResumoISSProprioPP"),
            QStringLiteral("ResumoISSProprioSG"),    QStringLiteral("ResumoISSRetido"),
            QStringLiteral("SaldoDeducao")};
}

QString textoConsulta(const QString& nome) { return textos().value(nome.toUpper()); }

bool RecriarConsultas() {
    // Each text is compiled against the schema as it is now (a statement kept
    // from before a schema change is compiled again when it runs); with no
    // row asked for and every parameter Null, nothing is read. A table or
    // column the schema does not hold yet does not count against a query:
    // the upgrade recreates the queries before the steps that add what they
    // read, and a query opened while a name is still missing fails then with
    // the engine's error, which its caller reports.
    NamedParams nenhum;
    for (const char* p : {"pAARef", "pMMRef", "pnuCNPJCPFBase", "pnuCNPJCPFFilial", "pnuCNPJCPFDigito",
                          "pnuINMBase", "pnuINMFilial", "pnuServico"})
        nenhum.insert(QString::fromLatin1(p), QVariant());
    int prontas = 0;
    for (const QString& nome : nomesConsultas()) {
        const QString sql = textoConsulta(nome);
        if (sql.isEmpty()) return false;
        try {
            banco().query(QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") LIMIT 0"), nenhum);
        } catch (const DbError& e) {
            if (e.number() != erro::ParametrosInsuficientes && e.number() != erro::TabelaInexistente) return false;
        }
        ++prontas;
    }
    return prontas == 13;
}

Recordset abrirConsulta(const QString& nome, const NamedParams& parametros) {
    const QString sql = textoConsulta(nome);
    if (sql.isEmpty()) throw DbError(erro::TabelaInexistente, QStringLiteral("Could not find query '%1'.").arg(nome));
    return banco().query(sql, parametros);
}

}  // namespace kvo
