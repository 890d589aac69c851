#pragma once
// The checks of a taxpayer export line whose fields each hold what their
// kind and domain allow (ConferenciaCamposContribuinte.h) but whose values
// no store path of the program can give together: a document number whose
// check digits do not follow from its base and branch, a service's rate
// above what the window takes for its kind, a retained ISS above the
// amount it is of, a service that ends before it starts, a compensation of
// a later credit or of more than there was to compensate. They read the
// line alone, so the writer can run them on a line before it writes it.
//
// A CPF/CNPJ is checked as the place that stores it checks it. The
// taxpayer's CNPJ and registry number, the responsible person's CPF, a
// material supplier's CNPJ and a declared service's client are always
// validated; the document grids (issued, received and subcontracted
// invoices) and the fiscal-document import take a CPF of 11 digits or a
// CNPJ of 14 of a branch other than 0000 whose check digits follow, or
// none (DocumentoGradeArmazenavel); the accountant and
// provider registries check a number of full length and take a shorter one
// unchecked, split as typed.
//
// A document's dates are bounded as its window bounds them: an issued
// invoice's emission and a coupon's reduction in the declaration's month, a
// material, subcontracted or received invoice's emission and payment from
// 1998 to the end of that month (a payment not before its emission), a
// substitute invoice's emission and a lost invoice's publication from 1998.
// An issued invoice of no service carries the ISS of its amount and rate
// (ProblemaValoresRegistro says where that holds).
//
// A service's own rate (H05) is at most 5 % unless it is of construction in
// another municipality: the window offers the rates of the table Aliquota
// (2, 3 and 5) to every other kind, and a change of kind takes one of them.
// The rates of a month's rows are not judged by the service's kind today:
// a construction service of another municipality takes any rate, its month
// (H06) and its documents follow it, and the service may later become any
// other kind while those months keep their rows. Nor are the documents'
// rates bound to the table: the general layout of the fiscal-document file
// stores an issued invoice's rate as it stands, a movement of a service
// follows the service's rate, and a database the upgrade steps brought up
// keeps the coupons and movements stored before the step that created the
// table (the delivery file's check lists a rate outside it as pending). The grids of received
// and subcontracted invoices hold a local provider's rate to at most 5 %
// and take any rate of a provider of another municipality. Every amount is
// checked by its field alone, as the delivery file carries it: a document's
// amount of 13 integer digits, which an earlier fiscal-document import
// stored and no box takes today, travels as its month was delivered. Two
// amounts swapped, each valid where it lands, stay undetected unless one is
// an issued invoice's ISS.
//
// A received invoice is held to the rules its grid decides by
// (core/rules/RegrasRecebido.h): without withholding it is of the month and
// has no payment date; withheld, its payment date (when the row has one) is
// in the month and its ISS is not 0; it names its provider. A substitute
// invoice's date stands on a cancelled invoice only. A month's totals (H04,
// H06) are not judged against its documents: the editor recomputes them
// only when the month is saved, and the typed revenues and the rates it
// zeroes leave totals of earlier saves beside documents that now give others.

#include "core/rules/DocumentoPessoa.h"  // DocumentoGradeArmazenavel, the check of a document's CPF/CNPJ
#include "transfer/LayoutArquivoContribuinte.h"

#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>

namespace kvo {

// What is wrong with the values of the identification line, as "campos …
// da identificação com "…": …", or nothing. The fields have passed their
// own check.
std::optional<QString> ProblemaValoresIdentificacao(const QString& linha);

// The same for a detail line of section `numero` (1 to 15), of a length of
// its record in either layout.
std::optional<QString> ProblemaValoresRegistro(const QString& linha, int numero);

// The greatest rate, in hundredths of a per cent, of a document or service
// outside a construction service of another municipality.
inline constexpr int kAliquotaMaximaCentesimos = 500;


// The number a field holds, 0 when blank (a field that passed its own
// check holds digits or blanks).
qint64 NumeroCampo(const QString& linha, const layout_contribuinte::Campo& campo);

// The first problem that the checks, called in turn, find.
template <class... Conferencias>
std::optional<QString> PrimeiroProblema(Conferencias&&... conferencias) {
    std::optional<QString> problema;
    ((problema ? void() : void(problema = conferencias())), ...);
    return problema;
}

// "campo X da seção Hnn com "valor": problema", or "campos X, Y e Z …" for
// several; section 0 is the identification line.
QString DescreverProblemaCampos(std::initializer_list<const layout_contribuinte::Campo*> campos, int secao,
                                const QString& valor, const QString& problema);
QString DescreverProblemaCampos(const QList<const layout_contribuinte::Campo*>& campos, int secao,
                                const QString& valor, const QString& problema);
// "campo X da seção Hnn em branco: problema".
QString DescreverCampoEmBranco(const layout_contribuinte::Campo& campo, int secao, const QString& problema);

}  // namespace kvo
