#pragma once
// A deduction row as typed in the grid, for the deduction tests.

#include "deductions/RegrasDeducao.h"

namespace kvo::test {

// A retained subcontract (or production) row of a local provider that
// passes every rule, in a declaration of 05/2009.
inline CelulasDeducao celulasServicoRetido() {
    CelulasDeducao c;
    c.dtEmissao = "10/05/2009";
    c.dtPagamento = "15/05/2009";
    c.cdTipoDocumento = "1";
    c.cdSerie = "A";
    c.nuNotaFiscal = "10";
    c.vlServico = "1.000,00";
    c.stISSRetido = "S";
    c.FLPrestadorSimplesNacional = "N";
    c.pcAliquotaISS = "5,00";
    c.vlISSRetido = "50,00";
    c.stTipoServico = "P";
    c.nuCNPJCPF = "11.444.777/0001-61";
    c.flMunicipioPrestador = "ORV";
    return c;
}

}  // namespace kvo::test
