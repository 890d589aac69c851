#pragma once

#include "declaration/AberturaMapaDeducao.h"
#include "declaration/LinhasDeclaracao.h"

namespace kvo::test {

// The map of service `servico` ("Obra ...", number `sq`) of the editor's
// taxpayer in 05/2009, for a declaration of `tipo` ("CC" or "PP").
inline ArgumentosMapaDeducao argumentosMapa(qint64 sq, const QString& tipo, const QString& servico) {
    ArgumentosMapaDeducao a;
    a.PnuAno = 2009;
    a.PnuMes = 5;
    const ChaveContribuinte& k = kContribuinteEditor;
    a.PnuCNPJCPFBase = k.nuCNPJCPFBase;
    a.PnuCNPJCPFFilial = k.nuCNPJCPFFilial;
    a.PnuCNPJCPFDigito = k.nuCNPJCPFDigito;
    a.PnuINMBase = k.nuINMBase;
    a.PnuINMFilial = k.nuINMFilial;
    a.PdsServico = servico;
    a.PnuServico = sq;
    a.PtpDeducao = tipo;
    a.PnmContribuinte = "Empresa Teste";
    a.PflPossuiAtividade75 = true;
    return a;
}

}  // namespace kvo::test
