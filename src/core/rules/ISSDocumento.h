#pragma once
// The one definition of the ISS of an issued invoice, in each form a door
// stores it. The grids and the service window (its invoices and its change
// of rate) store the rate times the value over 100 with all its decimals,
// so a month's own ISS is its base times its rate (ten invoices of 0,50 at
// 5 % declare 0,25). The fiscal-document import stores it to the centavo,
// an exact half going to the even one. The files write either form as an
// amount field writes it (to the centavo, half to the even one), and the
// check of the taxpayer file takes exactly those. A row keeps the form it
// was stored in until its row or its rate is saved again.

namespace kvo::iss_documento {

// The ISS of the grids and the service window: `pcAliquota` × `valor` / 100,
// with all its decimals (100,10 at 3 % is 3,003).
double comTodasAsCasas(double valor, double pcAliquota);

// The ISS of the fiscal-document import, on the whole centavos of an amount
// and the hundredths of a rate as its file writes them; the answer in
// centavos, an exact half going to the even centavo (123,45 at 5 % is
// 6,17; 0,50 at 5 % is 0,02). Multiplied as whole numbers, so the half is
// judged exactly at any size.
long long centavosArredondados(long long valorCentavos, long long aliquotaCentesimos);

// Whether `issCentavos`, an ISS as an amount field of a file carries it, is
// the ISS of that amount and rate (centavos, hundredths) in either form,
// written as an amount field writes it.
bool umaDasFormasNoArquivo(long long issCentavos, long long valorCentavos, long long aliquotaCentesimos);

}  // namespace kvo::iss_documento
