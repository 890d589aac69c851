#pragma once
// The captions of the name and CPF/CNPJ frames of the provider and
// accountant registries, which follow the person type the window has
// chosen; a refusal names a box by the caption the window shows.

#include <QString>

namespace kvo {

struct LegendasPessoa {
    QString nome;       // "Nome", "Razão Social", or "Nome / Razão Social" before a type is chosen
    QString documento;  // "CPF", "CNPJ", or "CPF / CNPJ"
};

// The captions for a person type: `escolhido` false before one is chosen.
inline LegendasPessoa legendasPessoa(bool escolhido, bool pessoaFisica) {
    if (!escolhido) return {QStringLiteral("Nome / Razão Social"), QStringLiteral("CPF / CNPJ")};
    if (pessoaFisica) return {QStringLiteral("Nome"), QStringLiteral("CPF")};
    return {QStringLiteral("Razão Social"), QStringLiteral("CNPJ")};
}

// "Campo <caption> é de preenchimento obrigatório." for the name and the
// CPF/CNPJ of a registry.
inline QString campoObrigatorio(const QString& legenda) {
    return QStringLiteral("Campo %1 é de preenchimento obrigatório.").arg(legenda);
}

}  // namespace kvo
