#pragma once
// The rules of a received invoice (a service taken by the declarant) that
// do not depend on how it was typed: where its dates may fall against the
// declaration's month, what a withheld ISS must be, and that it names its
// provider. The services-taken grid decides by them, and the taxpayer
// import holds a stored row to them.
//
// A withheld invoice's retention (payment) date is its emission date, unless
// the declarant is a public administration, which withholds on a day of its
// own: in the declaration's month and not before the emission, which may
// then be of an earlier month. An invoice without withholding is of the
// declaration's month and has no retention date.

#include <QDate>
#include <QtGlobal>

namespace kvo::recebido {

// Whether the emission is in the declaration's month (month and year).
bool emissaoNoMes(const QDate& emissao, int mes, int ano);

// Whether the emission is no later than the last day of the declaration's month.
bool emissaoAteOMes(const QDate& emissao, int mes, int ano);

// Whether the emission must be of the declaration's month: an invoice without
// withholding, or a withheld one of a declarant that withholds on the
// emission day (`retencaoPropria` false).
bool exigeEmissaoNoMes(bool retido, bool retencaoPropria);

enum class Retencao {
    Valida,
    ForaDoMes,       // not in the declaration's month
    AntesDaEmissao,  // before the emission
};

// A withheld invoice's retention date against the month and the emission.
Retencao conferirRetencao(const QDate& retencao, const QDate& emissao, int mes, int ano);

enum class ISSRetido {
    Valido,
    Zero,          // a withheld invoice withholds an ISS
    AcimaDoValor,  // no more than the amount it is of
};

// A withheld invoice's ISS against its amount.
ISSRetido conferirISSRetido(double iss, double valor);

// Whether the three columns of the provider's CPF/CNPJ name one (a row of
// none, all three 0, has no provider).
bool temPrestador(qint64 base, int filial, int digito);

}  // namespace kvo::recebido
