#pragma once
// The one definition of the ISS of an issued invoice: its amount times its
// rate, to the centavo, an exact half going to the even centavo (123,45 at
// 5 % is 6,17; 0,50 at 5 % is 0,02). Every door that stores an invoice's
// own ISS (the grids, the service window that moves its invoices to a new
// rate, the fiscal-document import) and every check that judges one (the
// taxpayer file) takes it from here, so a month's ISS is the same however
// its invoices came in.

namespace kvo::iss_documento {

// The ISS of `valor` at `pcAliquota` per cent. An amount and a rate the
// files carry (centavos, hundredths) are multiplied as whole numbers, so
// the half is judged exactly at any size; a figure an earlier version stored
// with more decimals is rounded as the decimal it stands for.
double calcular(double valor, double pcAliquota);

// The same on the whole centavos of an amount and the hundredths of a rate,
// as the files write them; the answer in centavos.
long long centavos(long long valorCentavos, long long aliquotaCentesimos);

}  // namespace kvo::iss_documento
