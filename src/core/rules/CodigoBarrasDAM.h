#pragma once
// The bar code of the municipal payment slip (DAM): the 44-digit bank
// collection code for public bodies, its 48-digit typed line and the text
// that draws the bars in an Interleaved 2 of 5 font.

#include <QDate>
#include <QString>

#include <stdexcept>

namespace kvo {

// The municipality's creditor code at the banks (positions 16-19).
inline const QString kCodigoCredorDAM = QStringLiteral("0417");

// A slip whose data the 44 digits cannot hold (a negative amount, one of a
// billion reais or more, a registry number or date longer than its
// positions). what() is the text to show.
class ErroCodigoBarras : public std::runtime_error {
public:
    explicit ErroCodigoBarras(const QString& texto);
    QString texto() const { return m_texto; }

private:
    QString m_texto;
};

// Modulo 10 of the first `quantidade` digits, the leftmost weighing 2, then
// 1, 2, 1 ...; a product above 9 counts as the product minus 9.
int CalcularDigitoModulo10(const QString& texto, int quantidade);

// Fills codigoBarras with the 44 digits and answers the 48-digit typed line.
// tpDAM "P" is the own ISS, anything else the withheld ISS. The CNPJ/CPF
// arguments are part of the call but not of the code. Throws ErroCodigoBarras.
QString GerarCodigoBarrasDAM(int aaRef, int mmRef, qint64 nuCNPJCPFBase, int nuCNPJCPFFilial,
                             int nuCNPJCPFDigito, const QString& tpDAM, const QDate& dtPagamento,
                             double vlTotal, QString& codigoBarras, qint64 nuINMBase, int nuINMFilial);

}  // namespace kvo
