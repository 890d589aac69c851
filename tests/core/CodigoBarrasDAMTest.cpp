#include "core/rules/CodigoBarrasDAM.h"

#include <QRandomGenerator>
#include <limits>
#include <gtest/gtest.h>

using namespace kvo;

namespace {

// The standard's modulo 10, written apart from the code under test: from
// the right, weights 2, 1, 2, ...; the digits of each product are added.
int modulo10(const QString& digitos) {
    int soma = 0;
    for (int i = 0; i < digitos.size(); ++i) {
        const int peso = (digitos.size() - 1 - i) % 2 == 0 ? 2 : 1;
        const int p = (digitos.at(i).unicode() - '0') * peso;
        soma += p / 10 + p % 10;
    }
    return (10 - soma % 10) % 10;
}

QString gerar(const QString& tipo, double valor, QString& codigo, qint64 base = 123456, int filial = 1,
              QDate pagamento = QDate(2005, 4, 10)) {
    return GerarCodigoBarrasDAM(2005, 3, 11222333, 1, 81, tipo, pagamento, valor, codigo, base, filial);
}

void conferir(const QString& codigo, const QString& linha) {
    ASSERT_EQ(codigo.size(), 44);
    ASSERT_EQ(linha.size(), 48);
    EXPECT_EQ(codigo.at(3).unicode() - '0', modulo10(codigo.left(3) + codigo.mid(4))) << qPrintable(codigo);
    for (int b = 0; b < 4; ++b) {
        EXPECT_EQ(linha.mid(12 * b, 11), codigo.mid(11 * b, 11));
        EXPECT_EQ(linha.at(12 * b + 11).unicode() - '0', modulo10(linha.mid(12 * b, 11))) << qPrintable(linha);
    }
}

}  // namespace

TEST(CodigoBarras, Modulo10) {
    EXPECT_EQ(CalcularDigitoModulo10(QStringLiteral("12345678901"), 11), 5);
    EXPECT_EQ(CalcularDigitoModulo10(QStringLiteral("00000000000"), 11), 0);
    EXPECT_EQ(CalcularDigitoModulo10(QStringLiteral("12345678901999"), 11), 5);  // only the count is read
}

TEST(CodigoBarras, ExemploDoDam) {
    QString proprio, retido;
    const QString linhaProprio = gerar(QStringLiteral("P"), 150.00, proprio);
    const QString linhaRetido = gerar(QStringLiteral("R"), 150.00, retido);

    EXPECT_EQ(proprio.left(3), QStringLiteral("816"));
    EXPECT_EQ(proprio.mid(4, 11), QStringLiteral("00000015000"));
    EXPECT_EQ(proprio.mid(15, 4), kCodigoCredorDAM);
    EXPECT_EQ(proprio.mid(19, 8), QStringLiteral("20050410"));
    EXPECT_EQ(proprio.mid(27, 4), QStringLiteral("0201"));
    EXPECT_EQ(proprio.mid(31, 4), QStringLiteral("0503"));
    EXPECT_EQ(proprio.mid(35, 9), QStringLiteral("123456001"));
    EXPECT_EQ(retido.mid(27, 4), QStringLiteral("0203"));
    EXPECT_NE(retido.at(3), proprio.at(3));
    EXPECT_EQ(retido.left(3) + retido.mid(4, 23), proprio.left(3) + proprio.mid(4, 23));
    conferir(proprio, linhaProprio);
    conferir(retido, linhaRetido);

    // Removing the 12th, 24th, 36th and 48th digits of the line gives the code.
    QString semDigitos = linhaProprio;
    for (int pos : {47, 35, 23, 11}) semDigitos.remove(pos, 1);
    EXPECT_EQ(semDigitos, proprio);
}

TEST(CodigoBarras, ValoresArredondadosEGerados) {
    struct Caso { double valor; const char* centavos; };
    const Caso casos[] = {{0, "00000000000"}, {0.005, "00000000001"}, {10.125, "00000001013"},
                          {1234.5, "00000123450"}, {999999999.99, "99999999999"}};
    for (const auto& c : casos) {
        QString codigo;
        conferir(codigo, gerar(QStringLiteral("P"), c.valor, codigo));
        EXPECT_EQ(codigo.mid(4, 11), QString::fromLatin1(c.centavos)) << c.valor;
    }
    QRandomGenerator gerador(44);
    for (int i = 0; i < 300; ++i) {
        QString codigo;
        const double valor = double(gerador.bounded(100000000)) / 100.0;
        const QDate pagamento = QDate(2005, 1, 1).addDays(gerador.bounded(3000));
        const QString linha = gerar(i % 2 ? QStringLiteral("P") : QStringLiteral("R"), valor, codigo,
                                    gerador.bounded(1000000), int(gerador.bounded(1000)), pagamento);
        conferir(codigo, linha);
    }
}

TEST(CodigoBarras, RecusaOQueNaoCabe) {
    struct Caso { double valor; qint64 base; int filial; QDate pagamento; };
    const Caso casos[] = {
        {-0.01, 123456, 1, QDate(2005, 4, 10)},         {1000000000.0, 123456, 1, QDate(2005, 4, 10)},
        {999999999.995, 123456, 1, QDate(2005, 4, 10)}, {std::numeric_limits<double>::quiet_NaN(), 1, 1, QDate(2005, 4, 10)},
        {150, 1234567, 1, QDate(2005, 4, 10)},          {150, 123456, 1000, QDate(2005, 4, 10)},
        {150, -1, 1, QDate(2005, 4, 10)},               {150, 123456, 1, QDate()},
    };
    for (const auto& c : casos) {
        QString codigo = QStringLiteral("anterior");
        EXPECT_THROW(gerar(QStringLiteral("P"), c.valor, codigo, c.base, c.filial, c.pagamento), ErroCodigoBarras)
            << c.valor << " " << c.base << " " << c.filial;
        EXPECT_EQ(codigo, QStringLiteral("anterior"));
    }
}

