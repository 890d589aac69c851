// Every number and amount field of the taxpayer file, taken from the
// layouts with their domains: a number that takes no sign refuses "-" with
// words that say so, a number or rate whose domain takes a sign keeps it, and
// an amount the program cannot hold to the centavo (past
// 9.999.999.999.999,99, which only the fields of 18 positions can carry) is
// refused rather than stored as another figure.

#include "transfer/ArquivoContribuinteTeste.h"
#include "transfer/ConferenciaCamposContribuinte.h"
#include "transfer/DominiosArquivoContribuinte.h"
#include "transfer/LayoutArquivoContribuinte.h"

#include <gtest/gtest.h>

#include <string>

using namespace kvo;
using namespace kvo::test;

namespace {

namespace lc = layout_contribuinte;

// The first detail line of each section of the genuine file.
QMap<int, QString> linhasGenuinas() {
    QMap<int, QString> r;
    int secao = 0;
    for (const QString& l : genuino()) {
        if (l.size() == 8 && l.startsWith(QLatin1Char('H'))) secao = l.mid(1, 2).toInt();
        else if (l.startsWith(QLatin1Char('L')) && !r.contains(secao)) r.insert(secao, l);
    }
    return r;
}

std::optional<ProblemaCampo> comCampo(QString linha, int secao, const lc::Campo& c, const QString& texto) {
    linha.replace(c.posicao - 1, c.largura, texto.rightJustified(c.largura, QLatin1Char(' ')));
    return ProblemaRegistroContribuinte(linha, secao);
}

// An amount over the field's whole width: zeros on the left, after the sign.
QString largo(const QString& valor, int largura) {
    if (valor.startsWith(QLatin1Char('-'))) return QLatin1Char('-') + valor.mid(1).rightJustified(largura - 1, QLatin1Char('0'));
    return valor.rightJustified(largura, QLatin1Char('0'));
}

const QString kSemSinal = QStringLiteral("não pode ser negativo: o campo não tem sinal");
const QString kMaiorValor =
    QStringLiteral("passa de 9.999.999.999.999,99, o maior valor que o programa guarda ao centavo");

TEST(SinaisEValoresContribuinte, ANumberThatTakesNoSignRefusesOneAndOneThatTakesItKeepsIt) {
    const QMap<int, QString> linhas = linhasGenuinas();
    int semSinal = 0, comSinal = 0;
    for (const lc::Secao& s : lc::kSecoes) {
        ASSERT_TRUE(linhas.contains(s.numero)) << s.numero;
        for (std::size_t i = 0; i < s.campos.size(); ++i) {
            const lc::Campo& c = s.campos[i];
            if (c.tipo != TipoCampo::Numero && c.tipo != TipoCampo::Aliquota) continue;
            SCOPED_TRACE("H" + std::to_string(s.numero) + " " + c.coluna);
            const QString negativo = QLatin1Char('-') + QString(c.largura - 1, QLatin1Char('0')).replace(c.largura - 2, 1, QLatin1Char('1'));
            const auto p = comCampo(linhas.value(s.numero), s.numero, c, negativo);
            if (lc::dominios(s.numero)[i].restricao == lc::Restricao::ComSinal) {
                ++comSinal;
                EXPECT_FALSE(p && p->coluna == QLatin1String(c.coluna)) << p->motivo.toStdString();
            } else {
                ++semSinal;
                ASSERT_TRUE(p);
                EXPECT_EQ(p->coluna, QLatin1String(c.coluna));
                EXPECT_EQ(p->motivo, kSemSinal);
                // Padded with blanks on the left, as a hand edit may leave it.
                const auto curto = comCampo(linhas.value(s.numero), s.numero, c, QStringLiteral("-1"));
                ASSERT_TRUE(curto);
                EXPECT_EQ(curto->motivo, kSemSinal);
            }
        }
    }
    EXPECT_GT(semSinal, 50);
    EXPECT_GT(comSinal, 10);
}

TEST(SinaisEValoresContribuinte, AnAmountIsHeldToTheCentavoOrRefused) {
    const QMap<int, QString> linhas = linhasGenuinas();
    int largos = 0;
    for (const lc::Secao& s : lc::kSecoes) {
        for (const lc::Campo& c : s.campos) {
            if (c.tipo != TipoCampo::Dinheiro) continue;
            SCOPED_TRACE("H" + std::to_string(s.numero) + " " + c.coluna);
            const QString linha = linhas.value(s.numero);
            // The largest amount held, and its negative, in any width.
            EXPECT_FALSE(comCampo(linha, s.numero, c, largo(QStringLiteral("999999999999999"), c.largura)));
            EXPECT_FALSE(comCampo(linha, s.numero, c, largo(QStringLiteral("-99999999999999"), c.largura)));
            if (c.largura < 16) continue;
            ++largos;
            for (const QString& t : {QStringLiteral("1000000000000000"), QString(c.largura, QLatin1Char('9')),
                                     QLatin1Char('-') + QString(c.largura - 1, QLatin1Char('9'))}) {
                SCOPED_TRACE(t.toStdString());
                const auto p = comCampo(linha, s.numero, c, largo(t, c.largura));
                ASSERT_TRUE(p);
                EXPECT_EQ(p->coluna, QLatin1String(c.coluna));
                EXPECT_EQ(p->motivo, kMaiorValor);
            }
        }
    }
    EXPECT_GT(largos, 5);
}

}  // namespace
