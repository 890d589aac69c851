/*
 * Checks the document-number rules: masks chosen by a type name, stripping of masks and quotes,
 * the mod-11 check digits of CPF and CNPJ, the INM and property-registration digits, key filters,
 * and masks built from the stored base, branch and digit columns. The CPF and CNPJ validators are
 * compared with an independent copy of the published rule, across random numbers and every
 * one-digit change. A scripted message box captures the warning an over-long INM raises. The
 * column masks are compared with the general mask over their digits, so both paths must give the
 * same text.
 */
#include "core/rules/Documentos.h"

#include "support/ScriptedMessages.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace kvo;

// Each case checks the masked text and what the variable passed in holds afterwards. Short values
// are zero-padded on the left ("191" as CPF gives 000.000.001-91), a value longer than the mask
// widens its first group, and a non-digit, empty value or unknown type gives an empty mask.
TEST(Documentos, MascarasPorTipo) {
    struct Caso { const char* valor; const char* tipo; const char* mascarado; const char* semMascara; };
    const Caso casos[] = {
        {"12345678901", "CPF", "123.456.789-01", "12345678901"},
        {"191", "CPF", "000.000.001-91", "191"},
        {"1", "CNPJ", "00.000.000/0000-01", "1"},
        {"40000123", "CEP", "40.000-123", "40000123"},
        {"12345678901", "INM", "123.456/789-01", "12345678901"},
        {"5", "INSCIMOB", "00000000-5", "5"},
        {"12345", "LOGRA", "1234-5", "12345"},
        {"5", "LOGRA", "-5", "5"},
        {"1234567890", "PROCBAIXA", "12345678/90", "1234567890"},
        {"1234567890", "CRC", "12.345.678-90", "1234567890"},
        {"12345678901", "RG", "123.456.789-01", "12345678901"},
        {"123.456.789-01", "CPF", "123.456.789-01", "12345678901"},
        {"123456789012", "CPF", "1234.567.890-12", "123456789012"},
        {"11.222.333/0001-81", "CNPJ", "11.222.333/0001-81", "11222333000181"},
        {"12A", "CPF", "", "12A"},
        {"", "CPF", "", ""},
        {"123", "XYZ", "", "123"},
    };
    for (const auto& c : casos) {
        // The call rewrites this string to its digits alone, which the second check reads; a value
        // it cannot mask, such as "12A", stays as given.
        QString variavel = QString::fromUtf8(c.valor);
        EXPECT_EQ(FormatarDocumento(variavel, QString::fromLatin1(c.tipo)), QString::fromUtf8(c.mascarado))
            << c.valor << " " << c.tipo;
        EXPECT_EQ(variavel, QString::fromUtf8(c.semMascara)) << c.valor;
    }
    // A value that must not change keeps its text.
    const QString caixa = QStringLiteral("123.456.789-01");
    // A QVariant argument leaves no variable to rewrite, and a number is masked from its digits
    // just as a text is.
    EXPECT_EQ(FormatarDocumento(QVariant(caixa), QStringLiteral("CPF")), QStringLiteral("123.456.789-01"));
    EXPECT_EQ(FormatarDocumento(QVariant(qint64(12345678901)), QStringLiteral("INM")),
              QStringLiteral("123.456/789-01"));
}

TEST(Documentos, RetiraMascaraEAspas) {
    // Only ASCII letters and digits survive: "ç" and "ã" are dropped while their "o" stays, giving
    // 1234567aBo.
    EXPECT_EQ(RetirarMascara(QStringLiteral("12.345/6-7 aB ção")), QStringLiteral("1234567aBo"));
    EXPECT_EQ(RetirarMascara(QVariant(4321)), QStringLiteral("4321"));
    EXPECT_EQ(RetirarAspas(QStringLiteral("O'Brien \"X\"")), QStringLiteral("OBrien X"));
}

TEST(Documentos, ValidarNumero) {
    // One comma or dot as a decimal separator is accepted; grouping, letters, a leading space or a
    // second separator is refused.
    for (const char* s : {"", "123", "12,50", "12.5"}) EXPECT_TRUE(ValidarNumero(QString::fromLatin1(s))) << s;
    for (const char* s : {"1.234,56", "12a", " 12", "1,2,3"})
        EXPECT_FALSE(ValidarNumero(QString::fromLatin1(s))) << s;
}

TEST(Documentos, ExemplosDeCpfCnpjEClassificacao) {
    EXPECT_TRUE(ValidarCPF(QStringLiteral("11144477735")));
    // A CPF of one repeated digit passes here; only the all-zero one is refused below.
    EXPECT_TRUE(ValidarCPF(QStringLiteral("11111111111")));
    EXPECT_FALSE(ValidarCPF(QStringLiteral("11144477734")));
    EXPECT_FALSE(ValidarCPF(QStringLiteral("00000000000")));
    EXPECT_FALSE(ValidarCPF(QStringLiteral("1114447773")));
    EXPECT_FALSE(ValidarCPF(QStringLiteral("1114447773A")));
    EXPECT_FALSE(ValidarCPF(QVariant()));

    EXPECT_TRUE(ValidarCNPJ(QStringLiteral("11222333000181")));
    EXPECT_FALSE(ValidarCNPJ(QStringLiteral("11222333000182")));
    EXPECT_FALSE(ValidarCNPJ(QStringLiteral("00000000000000")));
    EXPECT_FALSE(ValidarCNPJ(QStringLiteral("1122233300018")));
    EXPECT_FALSE(ValidarCNPJ(QStringLiteral("1122233300018X")));
    EXPECT_FALSE(ValidarCNPJ(QVariant()));
    // Twelve digits in, the two check digits out as text.
    EXPECT_EQ(CalcularDigitoCNPJ(QStringLiteral("112223330001")), QStringLiteral("81"));

    struct Caso { const char* numero; const char* classe; };
    // A length that is neither a CPF nor a CNPJ, like "1234", gives an empty class rather than
    // INVALIDO, while an empty text is INVALIDO.
    const Caso casos[] = {{"111.444.777-35", "CPF"},       {"11.222.333/0001-81", "CNPJ"},
                          {"000.000.000-00", "INVALIDO"},  {"111.444.777-34", "INVALIDO"},
                          {"1234", ""},                     {"", "INVALIDO"},
                          {"111.444.777-3A", "INVALIDO"}};
    for (const auto& c : casos)
        EXPECT_EQ(ClassificarCPFCNPJ(QString::fromUtf8(c.numero)), QString::fromLatin1(c.classe)) << c.numero;
}

namespace {
// The published rule, written apart from the code under test: the number
// with its two check digits.
QString comDigitos(QString base, std::vector<int> pesos1, std::vector<int> pesos2) {
    // Weighted digit sum modulo 11. For CPF 111444777 the first weights give 162, remainder 8,
    // digit 11 - 8 = 3; the second pass over 1114447773 gives 204, remainder 6, digit 5, hence
    // 11144477735.
    auto dv = [&](const std::vector<int>& pesos) {
        int soma = 0;
        for (size_t i = 0; i < pesos.size(); ++i) soma += (base.at(int(i)).unicode() - '0') * pesos[i];
        return soma % 11 < 2 ? 0 : 11 - soma % 11;
    };
    // The second digit is computed after the first is appended, which is why the second weight
    // list is one longer.
    base += QString::number(dv(pesos1));
    base += QString::number(dv(pesos2));
    return base;
}
const std::vector<int> kCpf1 = {10, 9, 8, 7, 6, 5, 4, 3, 2}, kCpf2 = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
const std::vector<int> kCnpj1 = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2},
                       kCnpj2 = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
QString cpfCom(const QString& base) { return comDigitos(base, kCpf1, kCpf2); }
QString cnpjCom(const QString& base) { return comDigitos(base, kCnpj1, kCnpj2); }
}  // namespace

TEST(Documentos, GeradosValidamEUmDigitoTrocadoInvalida) {
    // A fixed seed makes every run test the same numbers.
    QRandomGenerator gerador(20050307);
    auto* rng = &gerador;
    int trocas = 0, colisoes = 0;
    for (int n = 0; n < 300; ++n) {
        const bool ehCpf = n % 2 == 0;
        const int tamanhoBase = ehCpf ? 9 : 12;
        QString base;
        for (int i = 0; i < tamanhoBase; ++i) base += QChar('0' + rng->bounded(10));
        const QString numero = ehCpf ? cpfCom(base) : cnpjCom(base);
        // An all-zero number is skipped: its computed digits are correct, yet the validators
        // refuse it.
        if (numero.count(QLatin1Char('0')) == numero.size()) continue;
        auto valida = [&](const QString& s) { return ehCpf ? ValidarCPF(s) : ValidarCNPJ(s); };
        ASSERT_TRUE(valida(numero)) << qPrintable(numero);
        for (int pos = 0; pos < numero.size(); ++pos) {
            for (int d = 0; d < 10; ++d) {
                if (numero.at(pos) == QChar('0' + d)) continue;
                QString trocado = numero;
                trocado[pos] = QChar('0' + d);
                ++trocas;
                // The rule maps the remainders 0 and 1 to the same digit, so a
                // change that only moves a remainder between them keeps valid
                // digits (about one change in a thousand); every other is refused.
                const QString refeito = ehCpf ? cpfCom(trocado.left(9)) : cnpjCom(trocado.left(12));
                // Recomputing the digits from the changed base decides whether the changed number
                // is still a correct one.
                const bool aindaCorreto = refeito == trocado;
                if (aindaCorreto) ++colisoes;
                EXPECT_EQ(valida(trocado), aindaCorreto) << qPrintable(numero) << " -> " << qPrintable(trocado);
                // A changed check digit can never equal the digits its unchanged base yields, so
                // it must always be refused.
                if (pos >= tamanhoBase) EXPECT_FALSE(valida(trocado)) << qPrintable(trocado);
            }
        }
    }
    // Collisions must stay under one change in a hundred.
    EXPECT_LT(colisoes * 100, trocas);
}

TEST(Documentos, ExemplosNaoAceitamNenhumDigitoTrocado) {
    // For these two numbers no single-digit change lands on another valid number.
    for (const QString& numero : {QStringLiteral("11144477735"), QStringLiteral("11222333000181")}) {
        for (int pos = 0; pos < numero.size(); ++pos) {
            for (int d = 0; d < 10; ++d) {
                if (numero.at(pos) == QChar('0' + d)) continue;
                QString trocado = numero;
                trocado[pos] = QChar('0' + d);
                EXPECT_EQ(ClassificarCPFCNPJ(trocado), QStringLiteral("INVALIDO")) << qPrintable(trocado);
            }
        }
    }
    // The published rule's own blind spot: both carry correct digits.
    EXPECT_TRUE(ValidarCPF(QStringLiteral("70915469200")));
    // These two differ only in their sixth digit and both validate, a case of the collision
    // counted above.
    EXPECT_TRUE(ValidarCPF(QStringLiteral("70915669200")));
}

TEST(Documentos, DigitosDoInm) {
    // ValidarINM takes the base and its two-digit check together: 123456789 with 78 is
    // 12345678978, and 1 with 82 is 182; a zero base gives digit 0 yet 0 is refused.
    EXPECT_EQ(CalcularDigitoINM(123456789), 78);
    EXPECT_EQ(CalcularDigitoINM(1), 82);
    EXPECT_EQ(CalcularDigitoINM(0), 0);
    EXPECT_TRUE(ValidarINM(12345678978));
    EXPECT_TRUE(ValidarINM(182));
    EXPECT_FALSE(ValidarINM(12345678977));
    EXPECT_FALSE(ValidarINM(0));
    // Changing any one digit of a valid INM breaks it.
    const QString valido = QStringLiteral("12345678978");
    for (int pos = 0; pos < valido.size(); ++pos) {
        QString trocado = valido;
        // Adding 3 modulo 10 gives each position a digit different from the original.
        trocado[pos] = QChar('0' + (valido.at(pos).unicode() - '0' + 3) % 10);
        EXPECT_FALSE(ValidarINM(trocado.toLongLong())) << qPrintable(trocado);
    }
}

TEST(Documentos, InmComMaisDeNoveDigitosAvisa) {
    // The expected text must be shown; a ten-digit base returns -1 and raises it with the
    // exclamation icon and the program's title.
    test::ScriptedMessages msgs;
    msgs.expect(QStringLiteral("INM Inválido. Retifique"));
    EXPECT_EQ(CalcularDigitoINM(1234567890), -1);
    EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
    EXPECT_EQ(msgs.last().titulo, QStringLiteral("KVO - Quarvelo"));
}

TEST(Documentos, InscricaoImobiliaria) {
    EXPECT_TRUE(ValidarInscricaoImobiliaria(12345678, 5));
    EXPECT_FALSE(ValidarInscricaoImobiliaria(12345678, 4));
    EXPECT_TRUE(ValidarInscricaoImobiliaria(1, 9));
    // 11 - r of 10 or 11 is the digit 0: 19 weighs 9*2 + 1*3 = 21, r = 10, 11 - 10 = 1;
    // 6 weighs 12, r = 1 -> 10 -> 0.
    EXPECT_TRUE(ValidarInscricaoImobiliaria(6, 0));
    EXPECT_TRUE(ValidarInscricaoImobiliaria(19, 1));
}

TEST(Documentos, FiltrosDeTeclaEZeros) {
    struct Caso { int tecla; int numero; int decimal; };
    // Digits and 8 pass both filters; 44 (comma) passes only the decimal filter; 46 (dot) and any
    // other key become 0 in both.
    const Caso casos[] = {{'0', '0', '0'}, {'9', '9', '9'}, {8, 8, 8}, {44, 0, 44}, {46, 0, 0}, {'a', 0, 0}, {'-', 0, 0}};
    for (const auto& c : casos) {
        EXPECT_EQ(FiltrarTeclaNumero(c.tecla), c.numero) << c.tecla;
        EXPECT_EQ(FiltrarTeclaDecimal(c.tecla), c.decimal) << c.tecla;
    }
}

// The stored columns of a person number and an INM, shown masked.
TEST(Documentos, NumerosMontadosDasColunas) {
    // Branch 0 selects the CPF mask with a nine-digit base; any other branch the CNPJ mask, base
    // padded to eight and branch to four digits.
    struct Caso {
        qint64 base;
        int filial, digito;
        const char* esperado;
    } casos[] = {
        {11222333, 1, 81, "11.222.333/0001-81"},
        {111444777, 0, 35, "111.444.777-35"},
        {1444777, 0, 5, "001.444.777-05"},
        {1222333, 12, 4, "01.222.333/0012-04"},
    };
    for (const auto& c : casos) EXPECT_EQ(FormatarCPFCNPJ(c.base, c.filial, c.digito), c.esperado) << c.base;
    // A taxpayer's number is a CNPJ even with branch 0.
    EXPECT_EQ(FormatarCNPJ(11222333, 0, 81), "11.222.333/0000-81");
    EXPECT_EQ(FormatarINM(123456, 789, 78), "123.456/789-78");
    // Each part is zero-padded to its width: 456 to 000.456, 1 to 001, 3 to 03.
    EXPECT_EQ(FormatarINM(456, 1, 3), "000.456/001-03");
    // True asks for the CPF digits, base to nine plus two check digits; false gives eight base,
    // four branch and two check digits.
    EXPECT_EQ(DigitosCPFCNPJ(1444777, 0, 5, true), "00144477705");
    EXPECT_EQ(DigitosCPFCNPJ(11222333, 1, 81, false), "11222333000181");
    EXPECT_EQ(DigitosINM(456, 1, 3), "00045600103");
    EXPECT_EQ(PreencherZeros(42, 5), "00042");
    // Padding never cuts a number longer than the width.
    EXPECT_EQ(PreencherZeros(123456, 3), "123456");
}

// The grids read the three columns as stored, where any may be Null: only a
// branch stored as 0 makes a CPF, and a CNPJ needs its base.
TEST(Documentos, NumeroDasColunasComNulos) {
    const QVariant nulo;
    // A Null branch with a base gives a CNPJ of branch 0000, while a stored 0 gives a CPF; a Null
    // base gives no text at all.
    struct Caso {
        QVariant base, filial, digito;
        const char* esperado;
    } casos[] = {
        {111444777, 0, 35, "111.444.777-35"},
        {11222333, 1, 81, "11.222.333/0001-81"},
        {11222333, nulo, 81, "11.222.333/0000-81"},
        {nulo, 1, 81, ""},
        {nulo, nulo, nulo, ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormatarColunasCPFCNPJ(c.base, c.filial, c.digito), c.esperado) << c.base.toString().toStdString();
}

// Numbers that fit their columns are masked straight from their digits;
// every one gives the text the general mask gives its digits, and those
// that do not fit (negative, too long) still go the general way.
TEST(Documentos, MascaraDasColunasComoAGeral) {
    // Bases, branches and digits past their column widths, and negatives, reach the general path;
    // the rest the direct one.
    const qint64 bases[] = {0, 1, 7, 444777, 1444777, 11222333, 99999999, 100000000, 111444777, 999999999,
                            1000000000, 12345678901, -1, -11222333};
    const int filiais[] = {0, 1, 12, 999, 9999, 10000, -1};
    const int digitos[] = {0, 5, 35, 81, 99, 100, -3};
    for (const qint64 b : bases)
        for (const int f : filiais)
            for (const int d : digitos) {
                // The general mask over the same digits gives the reference texts.
                const QString cpf = FormatarDocumento(QVariant(DigitosCPFCNPJ(b, f, d, true)), QStringLiteral("CPF"));
                const QString cnpj = FormatarDocumento(QVariant(DigitosCPFCNPJ(b, f, d, false)), QStringLiteral("CNPJ"));
                ASSERT_EQ(FormatarCNPJ(b, f, d), cnpj) << b << " " << f << " " << d;
                // FormatarCNPJ must always match the CNPJ text; FormatarCPFCNPJ matches the CPF
                // text only when the branch is 0.
                ASSERT_EQ(FormatarCPFCNPJ(b, f, d), f == 0 ? cpf : cnpj) << b << " " << f << " " << d;
            }
    // All-zero columns still give a masked CPF of zeros, unlike Null columns, which give no text.
    EXPECT_EQ(FormatarCPFCNPJ(0, 0, 0), "000.000.000-00");
    EXPECT_EQ(FormatarCNPJ(0, 1, 55), "00.000.000/0001-55");
}
