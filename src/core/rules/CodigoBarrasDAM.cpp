/*
 * Builds the DAM bar code and its typed line. Each part (amount, payment date, reference year and
 * month, registry number) is checked and zero-padded to its exact positions, or ErroCodigoBarras
 * is thrown before any output is written. The parts are joined behind "816" with the creditor code
 * and the slip kind, and a modulo 10 digit is inserted at index 3 to make 44 digits. The typed
 * line is four blocks of 11 digits, each followed by its own modulo 10 digit.
 */
#include "core/rules/CodigoBarrasDAM.h"

#include "core/rules/Documentos.h"
#include "core/rules/TiposGuiaRecibo.h"
#include "platform/Money.h"

#include <cmath>

namespace kvo {

namespace {

// A position past the end, or one holding a non-digit, counts as 0.
int digitoEm(const QString& s, int i) {
    return i < s.size() && s.at(i) >= QLatin1Char('0') && s.at(i) <= QLatin1Char('9') ? s.at(i).unicode() - '0' : 0;
}

bool soDigitos(const QString& s) {
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// A part of the code must fill its positions exactly, or the code is wrong.
void exigir(const QString& parte, int digitos, const QString& oque) {
    // A sign also fails the digit test, so a negative amount such as "-000000012" is refused here.
    if (parte.size() != digitos || !soDigitos(parte))
        throw ErroCodigoBarras(QStringLiteral("Não é possível gerar o código de barras do DAM: ") + oque);
}

}  // namespace

ErroCodigoBarras::ErroCodigoBarras(const QString& texto)
    : std::runtime_error(texto.toLocal8Bit().toStdString()), m_texto(texto) {}

int CalcularDigitoModulo10(const QString& texto, int quantidade) {
    int soma = 0;
    int peso = 2;
    for (int i = 0; i < quantidade; ++i) {
        const int produto = digitoEm(texto, i) * peso;
        // For example, 8 weighing 2 gives 16, which counts as 7.
        soma += produto < 10 ? produto : produto - 9;
        peso = peso == 2 ? 1 : 2;
    }
    // A sum of 23 gives 7, and a sum of 30 gives 0 rather than 10.
    return soma % 10 == 0 ? 0 : 10 - soma % 10;
}

QString GerarCodigoBarrasDAM(int aaRef, int mmRef, qint64, int, int, const QString& tpDAM,
                             const QDate& dtPagamento, double vlTotal, QString& codigoBarras,
                             qint64 nuINMBase, int nuINMFilial) {
    // Centavos: the amount to the nearest centavo, a half away from zero.
    const QString centavos = std::isfinite(vlTotal)
                                 ? formatarNumero(vlTotal, QStringLiteral("0.00")).remove(QLatin1Char(','))
                                 : QString();
    // For example, 12.34 becomes "1234" and then "00000001234". Twelve or more digits are left
    // unpadded and then fail exigir.
    const QString valor = !centavos.isEmpty() && centavos.size() < 11
                              ? QString(11 - centavos.size(), QLatin1Char('0')) + centavos
                              : centavos;
    exigir(valor, 11, QStringLiteral("valor fora do limite (0,00 a 999.999.999,99)."));
    const QString data = dtPagamento.isValid() ? dtPagamento.toString(QStringLiteral("yyyyMMdd")) : QString();
    exigir(data, 8, QStringLiteral("data de pagamento inválida."));
    // A reference year below 10 leaves a single character and fails exigir.
    const QString ano = QString::number(aaRef).right(2);
    exigir(ano, 2, QStringLiteral("ano de referência inválido."));
    const QString mes = mmRef >= 0 ? PreencherZeros(mmRef, 2) : QString();
    exigir(mes, 2, QStringLiteral("mês de referência inválido."));
    const QString base = nuINMBase >= 0 ? PreencherZeros(nuINMBase, 6) : QString();
    const QString filial = nuINMFilial >= 0 ? PreencherZeros(nuINMFilial, 3) : QString();
    exigir(base + filial, 9, QStringLiteral("INM inválido."));

    const QString semDigito = QStringLiteral("816") + valor + kCodigoCredorDAM + data + QStringLiteral("02") +
                              (tpDAM == TipoDAM::Proprio ? QStringLiteral("01") : QStringLiteral("03")) +
                              ano + mes + base + filial;
    // The digit is computed over the 43 digits without it.
    codigoBarras = semDigito.left(3) + QString::number(CalcularDigitoModulo10(semDigito, 43)) + semDigito.mid(3);

    QString linha;
    for (int bloco = 0; bloco < 4; ++bloco) {
        // The blocks start at 0, 11, 22 and 33 and cover all 44 digits.
        const QString parte = codigoBarras.mid(11 * bloco, 11);
        linha += parte + QString::number(CalcularDigitoModulo10(parte, 11));
    }
    return linha;
}

}  // namespace kvo
