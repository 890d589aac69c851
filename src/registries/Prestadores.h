#pragma once
// The service providers (table Prestador): validation and writing of a
// record of the provider registry, and the provider lookups the other
// subsystems ask, which touch only the database.

#include "core/rules/ConsultaPrestador.h"
#include "platform/Database.h"

#include <QString>
#include <QVariantMap>

namespace kvo {

// Municipality choices of the registry.
enum class MunicipioPrestador { Nenhum = -1, Orvalina = 0, Outros = 1 };

// What the registry's boxes hold (texts as shown, masked or not).
struct CamposPrestador {
    bool pessoaFisica = true;
    QString nome;
    QString cpfcnpj;
    QString inm;
    MunicipioPrestador municipio = MunicipioPrestador::Nenhum;
    bool tipoPessoaEscolhido = true;  // false while neither person type is chosen
};

// The refusal message of the first check that fails, or the empty text.
// The duplicate check runs only while inserting.
QString validarPrestador(const CamposPrestador& campos, bool inserindo);

// Adds the row; answers its key (the six key columns and their values).
QVariantMap inserirPrestador(Database& db, const CamposPrestador& campos);
// Writes person type, name, INM and municipality of the row of that key;
// the CPF/CNPJ columns are never rewritten.
void alterarPrestador(Database& db, const QVariantMap& chave, const CamposPrestador& campos);
void excluirPrestador(Database& db, const QVariantMap& chave);
// The key of the current row of a Prestador recordset.
QVariantMap chavePrestador(const Recordset& rs);

// The lookups over the program's database (GdbBancoDados), every value
// bound. A database failure is reported and the lookup answers false.
class ConsultaPrestadorBanco : public ConsultaPrestador {
public:
    bool RetornaDadosPrestador(Recordset& rs, qint64 nuCNPJCPFBase, int nuCNPJCPFFilial,
                               int nuCNPJCPFDigito) override;
    bool ExistePrestador(const QString& tipoPessoa, const QString& numCNPJCPF, const QString& numINM) override;
    bool ExistePrestadorMunicipio(const QString& tipoPessoa, const QString& numCNPJCPF,
                                  const QString& dsMunicipio) override;
};

// The one instance the program installs with definirConsultaPrestador.
ConsultaPrestadorBanco& consultaPrestadorBanco();

}  // namespace kvo
