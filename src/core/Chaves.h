#pragma once
// The keys of the taxpayer tables, as structs: the routines pass their
// columns in different orders, and a struct ends that class of swap.

#include <QtGlobal>

namespace kvo {

struct ChaveContribuinte {
    qint64 nuCNPJCPFBase = 0;
    int nuCNPJCPFFilial = 0;
    int nuCNPJCPFDigito = 0;
    qint64 nuINMBase = 0;
    int nuINMFilial = 0;
};

struct ChaveDeclaracao {
    ChaveContribuinte contribuinte;
    int mmRef = 0;
    int aaRef = 0;
};

}  // namespace kvo
