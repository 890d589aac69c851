#pragma once
// The taxpayer and month every report of one taxpayer's month selects by.

#include <QtGlobal>

namespace kvo {

// The taxpayer (registry number and CNPJ/CPF, each base, branch and check
// digits) and the month of a report. The check digits take part in the
// selection too.
struct FiltroRelatorio {
    int mmRef = 0;
    int aaRef = 0;
    qint64 nuINMBase = 0;
    int nuINMFilial = 0;
    int nuINMDigito = 0;
    qint64 nuCNPJBase = 0;
    int nuCNPJFilial = 0;
    int nuCNPJDigito = 0;
};

}  // namespace kvo
