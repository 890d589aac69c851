#pragma once
// The provider lookups other subsystems ask: answered by the provider
// registry, which installs its implementation at start-up. They touch only
// the database, whether or not the registry's window is open.

#include "platform/Database.h"

#include <QString>

namespace kvo {

class ConsultaPrestador {
public:
    virtual ~ConsultaPrestador() = default;
    // Every provider row of that CPF/CNPJ (one per INM) into rs, first row
    // current; true when there is at least one.
    virtual bool RetornaDadosPrestador(Recordset& rs, qint64 nuCNPJCPFBase, int nuCNPJCPFFilial,
                                       int nuCNPJCPFDigito) = 0;
    // A provider with that number (digits: 11 for a CPF with tipoPessoa "F",
    // 14 for a CNPJ) and, when numINM is not empty, that INM (11 digits).
    virtual bool ExistePrestador(const QString& tipoPessoa, const QString& numCNPJCPF, const QString& numINM) = 0;
    // A provider with that number and that municipality code ("ORV", "OUT").
    virtual bool ExistePrestadorMunicipio(const QString& tipoPessoa, const QString& numCNPJCPF,
                                          const QString& dsMunicipio) = 0;
};

// The installed lookups. Until the registry installs its own, no provider is
// known to them.
ConsultaPrestador& consultaPrestador();
// Installs the lookups (not owned); nullptr goes back to the default.
void definirConsultaPrestador(ConsultaPrestador* consulta);

// The municipality code ("ORV" or "OUT") the installed lookups hold for the
// provider of a CPF (11 digits) or CNPJ (14 digits, no mask); empty when the
// provider is not known. A number of another length is looked up as zero.
QString municipioPrestador(const QString& digitos);

}  // namespace kvo
