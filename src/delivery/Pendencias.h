#pragma once
// The pending-items check of one declaration: what is missing or
// inconsistent before its file is written for sending. One rule set, two
// forms: the list form keeps every row for the pending-items window; the
// counting form keeps the counts for the delivery-file window. Both give the
// same verdict on the same declaration.
//
// The check only reads. A database failure ends it and is thrown (DbError)
// to the operation that started it.

#include <QString>
#include <QtGlobal>

#include <vector>

namespace kvo {

// What the check is given. The check digits of either number are not part of
// it; the declaration is found by year, month and registry number, and the
// CNPJ/CPF base and branch serve only the activities-by-CNPJ rule.
struct ChavePendencia {
    int aaRef = 0;
    int mmRef = 0;
    qint64 nuINMBase = 0;
    int nuINMFilial = 0;
    qint64 nuCNPJCPFBase = 0;
    int nuCNPJCPFFilial = 0;
    bool operator==(const ChavePendencia&) const = default;
};

// One row of the result: status "ERRO", "AVISO" or "OK"; an empty status
// marks the second line of a two-line message, which counts for nothing.
struct ResultadoPendencia {
    QString status;
    QString mensagem;
    bool operator==(const ResultadoPendencia&) const = default;
};

struct ListaPendencias {
    std::vector<ResultadoPendencia> linhas;
    int erros = 0;
    int avisos = 0;
};

// List form. Shows "Não foi possível encontrar os dados da declaração." when
// the declaration is missing (empty list) and "Não foi possível encontrar os
// dados do contribuinte." when its taxpayer is.
ListaPendencias VerificarPendencias(const ChavePendencia& chave);

// What the counting form answers: the summary and the error count.
struct ContagemPendencias {
    QString status;  // "OK", "    AVISOS" or "    ERROS"
    int erros = 0;   // a declaration is written only when this is 0 or less
};

// Counting form: status "    ERROS" when there is an error, else
// "    AVISOS" when there is a warning, else "OK" (also for a missing
// declaration, silently, with no error). Shows only the missing-taxpayer box.
ContagemPendencias ContarPendencias(const ChavePendencia& chave);

// The summary ContarPendencias answers for these counts.
QString ResumoPendencias(int erros, int avisos);

}  // namespace kvo
