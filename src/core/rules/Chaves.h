#pragma once
// The keys that travel between windows and rules. Passing them as structs
// ends the class of faults where the key columns are passed in another order.

#include "platform/Database.h"

#include <QString>

namespace kvo {

struct ChaveContribuinte {
    qint64 nuCNPJCPFBase = 0;
    int nuCNPJCPFFilial = 0;
    int nuCNPJCPFDigito = 0;
    qint64 nuINMBase = 0;
    int nuINMFilial = 0;

    // "nuCNPJCPFBase = ? AND ... AND nuINMFilial = ?", the columns optionally
    // prefixed by a table alias; its values come from valores(), in order.
    static QString filtro(const QString& alias = {});
    Params valores() const;
    // The stored-query parameters pnuCNPJCPFBase ... pnuINMFilial.
    NamedParams parametros() const;
    bool operator==(const ChaveContribuinte&) const = default;
};

struct Competencia {
    int aaRef = 0;
    int mmRef = 0;
    // Compared as the number AAAAMM.
    int numero() const { return aaRef * 100 + mmRef; }
    // "MM/AAAA".
    QString texto() const;
    bool operator==(const Competencia&) const = default;
};

struct ChaveDeclaracao {
    ChaveContribuinte contribuinte;
    Competencia competencia;

    // "aaRef = ? AND mmRef = ? AND " followed by the taxpayer's filter.
    static QString filtro(const QString& alias = {});
    Params valores() const;
    // pAARef, pMMRef and the taxpayer's parameters.
    NamedParams parametros() const;
    bool operator==(const ChaveDeclaracao&) const = default;
};

struct ChaveServicoDeclarado {
    ChaveDeclaracao declaracao;
    qint64 sqServico = 0;

    // "sqServico = ? AND " followed by the declaration's filter.
    static QString filtro(const QString& alias = {});
    Params valores() const;
    // The declaration's parameters and pnuServico.
    NamedParams parametros() const;
    bool operator==(const ChaveServicoDeclarado&) const = default;
};

}  // namespace kvo
