#pragma once
// Stale data of one declaration: activity codes of an old CNAE version, and
// rates on the documents of a Simples Nacional taxpayer; and whether a rate
// is one of the table Aliquota, and one the files carry.
//
// The lookups pass a database failure to their caller. The repairs report a
// failure themselves (database error box) and return; each repair changes its
// rows in one transaction, so a failure leaves none of them changed.

#include "core/rules/Chaves.h"

#include <QString>

#include <optional>

namespace kvo {

// An issued invoice or an economic movement of the declaration has an
// inactive activity code.
bool ExisteAtividadeInativa(const ChaveDeclaracao& chave);
// Moves the declaration's issued invoices from inactive activity codes to
// their successors (economic movements are left). When an inactive code has
// no successor (a code of an earlier table, as the upgrade left it), or one
// that is no code of the CNAE table, or is a code a taxpayer import took in
// from another computer, nothing is changed and a box says which code
// cannot be moved and what the user does instead.
void SubstituirAtividadesInativas(const ChaveDeclaracao& chave);
// The box for a code of the declaration's issued invoices or movements that
// a taxpayer import took in from another computer (the CNAE update that
// computer applied brings it here; no successor can be chosen for it);
// nothing when the declaration has none. A database failure reaches the
// caller.
std::optional<QString> AvisoAtividadeTrazida(const ChaveDeclaracao& chave);

// The rate rule of a coupon under the Simples Nacional: an optant declares
// its coupons with a rate of zero, whatever was typed, unless it is a
// uni-professional society (SU), whose coupons take a rate of the table as
// any taxpayer's. The one rule of the coupon cells, of the question the
// editor asks when it opens a declaration and of the pending check.
bool CupomSemAliquota(const QString& tipoDeclaracao, bool optanteSimples);
// The refusal of a coupon's rate other than zero where CupomSemAliquota holds.
inline QString mensagemCupomSemAliquota() {
    return QStringLiteral("Alíquota inválida. Aliquota deve ser Zero para Optantes do simples Nacional.");
}

// A coupon, or an issued invoice outside situations "R" and "D", has a rate
// other than zero. The service type is not read.
bool ExisteAliquotaInformada(const ChaveDeclaracao& chave, const QString& tipoServico = QString());
// Zeroes the positive rates of the declaration's coupons.
void ZerarAliquotaCupons(const ChaveDeclaracao& chave);
// Zeroes the positive rates of the declaration's issued invoices outside "R" and "D".
void ZerarAliquotaNotas(const ChaveDeclaracao& chave);

// The table Aliquota has that rate.
bool ExisteAliquota(double pcAliquota);

// The files carry a rate in four digits, two of them decimals: 0,00 to
// 99,99 %, in hundredths.
bool AliquotaCabeNosArquivos(double pcAliquota);

}  // namespace kvo
