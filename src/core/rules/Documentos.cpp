#include "core/rules/Documentos.h"

#include "platform/Messages.h"

namespace kvo {

namespace {

QString texto(const QVariant& valor) { return valor.isNull() ? QString() : valor.toString(); }

bool ehDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool soDigitos(const QString& s) {
    for (QChar c : s)
        if (!ehDigito(c)) return false;
    return true;
}

bool soZeros(const QString& s) {
    for (QChar c : s)
        if (c != QLatin1Char('0')) return false;
    return true;
}

int digito(const QString& s, int i) {
    return i < s.size() && ehDigito(s.at(i)) ? s.at(i).unicode() - '0' : 0;
}

// A separator placed in front once the text built from the right reaches a length.
struct Separador { int comprimento; char caractere; };

struct Mascara {
    const char* tipo;
    int largura;  // 0: the digits are used as they are
    Separador separadores[4];
    int quantos;
    bool separaAposPrimeiro;  // a separator may also stand before the leftmost digit
};

const Mascara kMascaras[] = {
    {"CPF", 11, {{2, '-'}, {6, '.'}, {10, '.'}}, 3, true},
    {"RG", 11, {{2, '-'}, {6, '.'}, {10, '.'}}, 3, false},
    {"CNPJ", 14, {{2, '-'}, {7, '/'}, {11, '.'}, {15, '.'}}, 4, false},
    {"CEP", 8, {{3, '-'}, {7, '.'}}, 2, false},
    {"INM", 11, {{2, '-'}, {6, '/'}, {10, '.'}}, 3, false},
    {"INSCIMOB", 9, {{1, '-'}}, 1, true},
    {"LOGRA", 0, {{1, '-'}}, 1, true},
    {"PROCBAIXA", 10, {{2, '/'}}, 1, true},
    {"CRC", 10, {{2, '-'}, {6, '.'}, {10, '.'}}, 3, false},
};

// Modulo 10 with the weights 2 and 1 alternating, the rightmost digit weighing 2.
int modulo10DaDireita(const QString& digitos) {
    int soma = 0;
    int peso = 2;
    for (int i = digitos.size() - 1; i >= 0; --i) {
        const int produto = digito(digitos, i) * peso;
        soma += produto > 9 ? produto - 9 : produto;
        peso = peso == 2 ? 1 : 2;
    }
    return soma % 10 == 0 ? 0 : 10 - soma % 10;
}

// The federal revenue's rule: 0 when the remainder is below 2, else 11 - remainder.
int digitoModulo11(int soma) {
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

}  // namespace

QString RetirarMascara(const QVariant& valor) {
    QString r;
    for (QChar c : texto(valor)) {
        const char16_t u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) r += c;
    }
    return r;
}

QString RetirarAspas(const QVariant& valor) {
    QString r = texto(valor);
    r.remove(QLatin1Char('\''));
    r.remove(QLatin1Char('"'));
    return r;
}

bool ValidarNumero(const QVariant& valor) {
    bool separador = false;
    for (QChar c : texto(valor)) {
        if (ehDigito(c)) continue;
        if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !separador) {
            separador = true;
            continue;
        }
        return false;
    }
    return true;
}

QString FormatarDocumento(QString& valor, const QString& tipo) {
    valor = RetirarMascara(valor);
    if (valor.isEmpty() || !ValidarNumero(valor)) return {};
    const Mascara* m = nullptr;
    for (const auto& k : kMascaras)
        if (tipo == QLatin1String(k.tipo)) m = &k;
    if (!m) return {};

    QString digitos = valor;
    if (m->largura > 0) {
        // Read as a number: leading zeros go, then zeros fill up to the width.
        while (digitos.size() > 1 && digitos.startsWith(QLatin1Char('0'))) digitos.remove(0, 1);
        if (digitos.size() < m->largura) digitos.prepend(QString(m->largura - digitos.size(), QLatin1Char('0')));
    }

    QString r;
    for (int i = digitos.size() - 1; i >= 0; --i) {
        r.prepend(digitos.at(i));
        if (i == 0 && !m->separaAposPrimeiro) break;
        for (int s = 0; s < m->quantos; ++s)
            if (r.size() == m->separadores[s].comprimento) {
                r.prepend(QLatin1Char(m->separadores[s].caractere));
                break;
            }
    }
    return r;
}

QString FormatarDocumento(const QVariant& valor, const QString& tipo) {
    QString copia = texto(valor);
    return FormatarDocumento(copia, tipo);
}

bool ValidarCPF(const QVariant& cpf) {
    if (cpf.isNull()) return false;
    const QString s = cpf.toString();
    if (s.size() != 11 || !soDigitos(s) || soZeros(s)) return false;
    int soma1 = 0, soma2 = 0;
    for (int i = 0; i < 9; ++i) {
        soma1 += digito(s, i) * (10 - i);
        soma2 += digito(s, i) * (11 - i);
    }
    const int d1 = digitoModulo11(soma1);
    const int d2 = digitoModulo11(soma2 + d1 * 2);
    return digito(s, 9) == d1 && digito(s, 10) == d2;
}

QString CalcularDigitoCNPJ(const QString& cnpj) {
    static const int pesosA[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int pesosB[12] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3};
    int a = 0, b = 0;
    for (int i = 0; i < 12; ++i) {
        a += digito(cnpj, i) * pesosA[i];
        b += digito(cnpj, i) * pesosB[i];
    }
    const int d1 = digitoModulo11(a);
    const int d2 = digitoModulo11(b + 2 * d1);
    return QString::number(d1) + QString::number(d2);
}

bool ValidarCNPJ(const QVariant& cnpj) {
    if (cnpj.isNull()) return false;
    const QString s = cnpj.toString();
    if (s.size() != 14 || !soDigitos(s) || soZeros(s)) return false;
    return s.right(2) == CalcularDigitoCNPJ(s);
}

QString ClassificarCPFCNPJ(const QString& numero) {
    const QString s = RetirarMascara(numero).trimmed();
    // A number that holds letters is no document number.
    if (s.isEmpty() || soZeros(s) || !soDigitos(s)) return ClasseCPFCNPJ::Invalido;
    if (s.size() == 11) return ValidarCPF(s) ? ClasseCPFCNPJ::CPF : ClasseCPFCNPJ::Invalido;
    if (s.size() == 14) return ValidarCNPJ(s) ? ClasseCPFCNPJ::CNPJ : ClasseCPFCNPJ::Invalido;
    return {};
}

int CalcularDigitoINM(qint64 baseFilial) {
    if (baseFilial < 0 || baseFilial > 999999999) {
        msgBox(QStringLiteral("INM Inválido. Retifique"), Icone::Exclamacao);
        return -1;
    }
    const QString nove = PreencherZeros(baseFilial, 9);
    const int primeiro = modulo10DaDireita(nove);
    const int segundo = modulo10DaDireita(nove + QString::number(primeiro));
    return 10 * primeiro + segundo;
}

bool ValidarINM(qint64 inm) {
    if (inm <= 0) return false;
    const QString s = PreencherZeros(inm, 11);
    return s.mid(9, 2).toInt() == CalcularDigitoINM(s.left(9).toLongLong());
}

int DigitoInscricaoImobiliaria(qint64 numero) {
    if (numero < 0) return -1;
    const QString s = QString::number(numero);
    int soma = 0;
    int peso = 2;
    for (int i = s.size() - 1; i >= 0; --i) {
        soma += digito(s, i) * peso;
        peso = peso == 7 ? 2 : peso + 1;
    }
    const int dv = 11 - soma % 11;
    return dv >= 10 ? 0 : dv;
}

bool ValidarInscricaoImobiliaria(qint64 numero, int digitoInformado) {
    return numero >= 0 && digitoInformado == DigitoInscricaoImobiliaria(numero);
}

int FiltrarTeclaNumero(int tecla) { return tecla == 8 || (tecla >= '0' && tecla <= '9') ? tecla : 0; }

int FiltrarTeclaDecimal(int tecla) { return tecla == ',' ? tecla : FiltrarTeclaNumero(tecla); }

QString PreencherZeros(qint64 valor, int largura) {
    return QStringLiteral("%1").arg(valor, largura, 10, QLatin1Char('0'));
}

QString DigitosCPFCNPJ(qint64 base, int filial, int digito, bool pessoaFisica) {
    if (pessoaFisica) return PreencherZeros(base, 9) + PreencherZeros(digito, 2);
    return PreencherZeros(base, 8) + PreencherZeros(filial, 4) + PreencherZeros(digito, 2);
}

QString DigitosINM(qint64 base, int filial, int digito) {
    return PreencherZeros(base, 6) + PreencherZeros(filial, 3) + PreencherZeros(digito, 2);
}

namespace {

// Writes `largura` digits of `valor` (zeros on the left) before `p`; answers the new start.
char16_t* digitosAntes(char16_t* p, qint64 valor, int largura) {
    for (int i = 0; i < largura; ++i, valor /= 10) *--p = u'0' + valor % 10;
    return p;
}

}  // namespace

// Columns that fit their widths take the mask straight from their digits;
// any other (negative, too long) goes the general way of a typed number.
QString FormatarCPFCNPJ(qint64 base, int filial, int digito) {
    if (filial != 0) return FormatarCNPJ(base, filial, digito);
    if (base < 0 || base > 999999999 || digito < 0 || digito > 99)
        return FormatarDocumento(QVariant(DigitosCPFCNPJ(base, filial, digito, true)), QStringLiteral("CPF"));
    char16_t t[14];  // 000.000.000-00
    char16_t* p = digitosAntes(t + 14, digito, 2);
    *--p = u'-';
    p = digitosAntes(p, base % 1000, 3);
    *--p = u'.';
    p = digitosAntes(p, base / 1000 % 1000, 3);
    *--p = u'.';
    digitosAntes(p, base / 1000000, 3);
    return QString(reinterpret_cast<const QChar*>(t), 14);
}

QString FormatarCNPJ(qint64 base, int filial, int digito) {
    if (base < 0 || base > 99999999 || filial < 0 || filial > 9999 || digito < 0 || digito > 99)
        return FormatarDocumento(QVariant(DigitosCPFCNPJ(base, filial, digito, false)), QStringLiteral("CNPJ"));
    char16_t t[18];  // 00.000.000/0000-00
    char16_t* p = digitosAntes(t + 18, digito, 2);
    *--p = u'-';
    p = digitosAntes(p, filial, 4);
    *--p = u'/';
    p = digitosAntes(p, base % 1000, 3);
    *--p = u'.';
    p = digitosAntes(p, base / 1000 % 1000, 3);
    *--p = u'.';
    digitosAntes(p, base / 1000000, 2);
    return QString(reinterpret_cast<const QChar*>(t), 18);
}

QString FormatarColunasCPFCNPJ(const QVariant& base, const QVariant& filial, const QVariant& digito) {
    if (!filial.isNull() && filial.toLongLong() == 0)
        return FormatarDocumento(QVariant(PreencherZeros(base.toLongLong(), 9) + PreencherZeros(digito.toLongLong(), 2)),
                                 QStringLiteral("CPF"));
    if (base.isNull()) return QString();
    return FormatarDocumento(QVariant(PreencherZeros(base.toLongLong(), 8) + PreencherZeros(filial.toLongLong(), 4) +
                                      PreencherZeros(digito.toLongLong(), 2)),
                             QStringLiteral("CNPJ"));
}

QString FormatarINM(qint64 base, int filial, int digito) {
    return FormatarDocumento(QVariant(DigitosINM(base, filial, digito)), QStringLiteral("INM"));
}

}  // namespace kvo
