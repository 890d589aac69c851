#include "core/rules/DocumentoPessoa.h"

#include "core/rules/Documentos.h"

namespace kvo {

std::optional<qint64> lerDigitos(const QString& texto) {
    if (texto.isEmpty()) return std::nullopt;
    for (QChar c : texto)
        if (!c.isDigit() || c.unicode() > 127) return std::nullopt;
    bool ok = false;
    const qint64 n = texto.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

std::optional<PartesCPFCNPJ> dividirCPFCNPJ(const QString& digitos, bool pessoaFisica) {
    const auto base = lerDigitos(digitos.left(pessoaFisica ? 9 : 8));
    // A number shorter than a CNPJ has no branch digits: branch 0.
    const QString digitosFilial = pessoaFisica ? QString() : digitos.mid(8, 4);
    const auto filial = digitosFilial.isEmpty() ? std::optional<qint64>(0) : lerDigitos(digitosFilial);
    const auto digito = lerDigitos(digitos.right(2));
    if (!base || !filial || !digito) return std::nullopt;
    return PartesCPFCNPJ{*base, static_cast<int>(*filial), static_cast<int>(*digito)};
}

bool DocumentoGradeArmazenavel(qint64 base, int filial, int digito) {
    if (base == 0 && filial == 0 && digito == 0) return true;
    if (base < 0 || filial < 0 || digito < 0 || digito > 99) return false;
    if (filial == 0) return base < 1000000000 && ValidarCPF(DigitosCPFCNPJ(base, 0, digito, true));
    return base < 100000000 && filial < 10000 && ValidarCNPJ(DigitosCPFCNPJ(base, filial, digito, false));
}

std::optional<PartesCPFCNPJ> lerDocumentoGrade(const QString& texto) {
    const QString digitos = RetirarMascara(texto.trimmed());
    const QString tipo = ClassificarCPFCNPJ(digitos);
    if (tipo != ClasseCPFCNPJ::CPF && tipo != ClasseCPFCNPJ::CNPJ) return std::nullopt;
    const auto partes = dividirCPFCNPJ(digitos, tipo == ClasseCPFCNPJ::CPF);
    if (!partes || !DocumentoGradeArmazenavel(partes->base, partes->filial, partes->digito)) return std::nullopt;
    return partes;
}

QString conferirTipoPessoa(const QString& numero, bool pessoaFisica) {
    const QString tipo = ClassificarCPFCNPJ(numero);
    if (pessoaFisica && tipo == ClasseCPFCNPJ::CNPJ)
        return QStringLiteral("O número informado é um CNPJ. Para Pessoa Física informe um CPF.");
    if (!pessoaFisica && tipo == ClasseCPFCNPJ::CPF)
        return QStringLiteral("O número informado é um CPF. Para Pessoa Jurídica informe um CNPJ.");
    return {};
}

}  // namespace kvo
