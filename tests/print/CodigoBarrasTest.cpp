#include "platform/CodigoBarras.h"
#include "platform/DocumentoImpressao.h"

#include <gtest/gtest.h>

using namespace kvo;

namespace {

// The Interleaved 2 of 5 digit patterns of the standard: five elements,
// N narrow and W wide; the first digit of a pair takes the bars, the second
// the spaces between them.
const char* const kPadrao[10] = {"NNWWN", "WNNNW", "NWNNW", "WWNNN", "NNWNW",
                                 "WNWNN", "NWWNN", "NNNWW", "WNNWN", "NWNWN"};

QString esperado(const QString& digitos) {
    QString s = "NNNN";  // start: bar, space, bar, space, all narrow
    for (int i = 0; i < digitos.size(); i += 2) {
        const char* barras = kPadrao[digitos.at(i).digitValue()];
        const char* espacos = kPadrao[digitos.at(i + 1).digitValue()];
        for (int k = 0; k < 5; ++k) {
            s += QLatin1Char(barras[k]);
            s += QLatin1Char(espacos[k]);
        }
    }
    return s + "WNN";  // stop: wide bar, narrow space, narrow bar
}

}  // namespace

TEST(CodigoBarras, BarsOfA44DigitCodeFollowTheStandard) {
    const QString codigo = "81660000010099012342012050802011205000123001";
    ASSERT_EQ(codigo.size(), 44);
    DocumentoImpressao doc;
    doc.iniciarDocumento();
    ASSERT_TRUE(doc.codigoBarrasIntercalado2de5(codigo, 550, 4600, 5839, 737));
    const auto& itens = doc.pagina(1).itens;
    ASSERT_EQ(itens.size(), 1u);
    const ItemImpressao& item = itens.front();
    ASSERT_EQ(item.tipo, ItemImpressao::Tipo::Barras);
    EXPECT_EQ(item.area, QRectF(550, 4600, 5839, 737));

    // Elements from the drawn bars: each bar, then the gap to the next one.
    QList<double> elementos;
    for (qsizetype i = 0; i < item.barras().size(); ++i) {
        const QRectF& b = item.barras().at(i);
        EXPECT_EQ(b.top(), 4600);
        EXPECT_EQ(b.height(), 737);
        elementos << b.width();
        if (i + 1 < item.barras().size()) elementos << item.barras().at(i + 1).left() - b.right();
    }
    const double estreito = *std::min_element(elementos.begin(), elementos.end());
    const double largo = *std::max_element(elementos.begin(), elementos.end());
    EXPECT_GE(largo / estreito, 2.0 - 1e-6);
    EXPECT_LE(largo / estreito, 3.0 + 1e-6);
    QString padrao;
    for (double e : elementos) padrao += e > 1.5 * estreito ? QLatin1Char('W') : QLatin1Char('N');
    EXPECT_EQ(padrao, esperado(codigo));
    // The bars fill the width asked for, quiet zones being the page's.
    EXPECT_NEAR(item.barras().front().left(), 550, 1e-6);
    EXPECT_NEAR(item.barras().back().right(), 550 + 5839, 1e-6);
}

TEST(CodigoBarras, RefusesWhatIsNotAnEvenRunOfDigits) {
    DocumentoImpressao doc;
    doc.iniciarDocumento();
    for (const char* ruim : {"", "123", "12a4"}) {
        QString erro;
        EXPECT_TRUE(modulosIntercalado2de5(ruim, &erro).isEmpty()) << ruim;
        EXPECT_FALSE(erro.isEmpty());
        EXPECT_FALSE(doc.codigoBarrasIntercalado2de5(ruim, 0, 0, 1000, 500));
    }
    EXPECT_TRUE(doc.pagina(1).itens.empty());
}
