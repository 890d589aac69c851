/*
 * Checks a row of the services-taken grid in a fixed order (emission date, then document, série
 * and number, then value, then withholding with its retention date, rate and withheld ISS, then
 * provider) and answers the first rule that fails as a FalhaRegra. The helpers aviso and simples
 * build the two box forms most refusals use. The reference month and year in the context bound the
 * emission and retention dates. The rate table, the série rules and the provider confirmation
 * arrive as function objects, which doBanco fills from the database. The row is taken by non-const
 * reference because a withheld row without possuiAtividadeCNAE84 gets its retention cell
 * overwritten with the emission cell.
 */
#include "documents/RegrasNotaRecebida.h"

#include "core/rules/Aliquota.h"
#include "core/rules/CodigoMunicipio.h"
#include "core/rules/Datas.h"
#include "core/rules/DocumentoPessoa.h"
#include "core/rules/Documentos.h"
#include "core/rules/PrestadorDocumento.h"
#include "core/rules/RegrasRecebido.h"
#include "core/rules/TiposDocumento.h"
#include "platform/Win1252.h"

#include <QDate>

namespace kvo {

namespace {

using celula::inteiroLongo;
using celula::texto;
using celula::vazia;

std::optional<FalhaRegra> aviso(const QString& mensagem) { return FalhaRegra{mensagem, FormaFalha::Aviso, {}}; }
std::optional<FalhaRegra> simples(const QString& mensagem) { return FalhaRegra{mensagem, FormaFalha::Simples, {}}; }

// mes pads to two digits (3 gives "03") and ano to four (987 gives "0987") for the refusal
// messages.
QString mes(int m) { return QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')); }
QString ano(int a) { return QStringLiteral("%1").arg(a, 4, 10, QLatin1Char('0')); }

// Month, then year, of the emission date against the reference month.
std::optional<FalhaRegra> emissaoNoMes(const QDate& d, int mm, int aa) {
    // When the shared rule accepts the date, nothing is refused. Otherwise the month is reported
    // before the year, so a date wrong in both gets only the month message. If the shared rule
    // refuses a date whose month and year both match, no refusal is answered.
    if (recebido::emissaoNoMes(d, mm, aa)) return std::nullopt;
    if (d.month() != mm) return aviso(QStringLiteral("Data de Emissão deve ser do mes ") + mes(mm) + QStringLiteral("."));
    if (d.year() != aa) return aviso(QStringLiteral("Data de Emissão deve ser do ano ") + ano(aa) + QStringLiteral("."));
    return std::nullopt;
}

}  // namespace

// The letters are compared case-insensitively, so "l" and "L" both give the Orvalina code; any
// other text comes back trimmed as it stands.
QString codigoMunicipioPrestador(const QVariant& c) {
    const QString t = texto(c);
    if (t.compare(CodigoMunicipio::LetraOrvalina, Qt::CaseInsensitive) == 0) return CodigoMunicipio::Orvalina;
    if (t.compare(CodigoMunicipio::LetraOutros, Qt::CaseInsensitive) == 0) return CodigoMunicipio::Outros;
    return t;
}

// An empty cell reads as empty text, matching neither form of Outros, so it counts as local. The
// Outros code is compared case-sensitively, its letter case-insensitively.
bool prestadorLocal(const QVariant& municipio) {
    const QString t = texto(municipio);
    return t != CodigoMunicipio::Outros && t.compare(CodigoMunicipio::LetraOutros, Qt::CaseInsensitive) != 0;
}

ContextoNotaRecebida ContextoNotaRecebida::doBanco() {
    ContextoNotaRecebida k;
    k.consultas = ConsultasRegrasNota::doBanco();
    // The lambda hands a local copy of the number to ConfirmarPrestadorDocumento, so nothing done
    // to that argument reaches the caller's string.
    k.confirmarPrestador = [](const QString& cpfCnpj, const QString& municipio) {
        QString numero = cpfCnpj;
        return ConfirmarPrestadorDocumento(numero, municipio);
    };
    return k;
}

std::optional<FalhaRegra> RegrasNotaRecebida(CelulasNotaRecebida& n, const ContextoNotaRecebida& k) {
    // Emission date.
    if (vazia(n.emissao)) return aviso(QStringLiteral("Campo Emissão é de preenchimento obrigatório."));
    // Every later *emissao relies on this return for a cell that holds no valid date.
    const auto emissao = celula::data(n.emissao);
    if (!emissao) return aviso(QStringLiteral("Data de Emissão inválida."));
    // ultimo only feeds the message; the bound itself is decided by recebido::emissaoAteOMes.
    const QDate ultimo = UltimoDiaMes(k.mmRef, k.aaRef);
    if (!recebido::emissaoAteOMes(*emissao, k.mmRef, k.aaRef))
        return aviso(QStringLiteral("Data de Emissão deve ser menor que ") + ultimo.toString(QStringLiteral("dd/MM/yyyy")) +
                     QStringLiteral("."));

    // Document, série and number.
    if (vazia(n.tipoDocumento))
        return aviso(QStringLiteral("Campo Espécie de Documento é de Preenchimento Obrigatório."));
    // The provider's municipality is the row's last cell: until it is
    // chosen, the rules that hold for a local provider only (the série, the
    // Simples Nacional answer and its rate) wait for it, and the row is
    // refused for the missing municipality instead.
    const bool local = !vazia(n.municipio) && prestadorLocal(n.municipio);
    // A non-empty number cell that does not parse leaves numero empty, so it passes both the zero
    // test and the emptiness test below.
    const auto numero = celula::inteiro(n.numero);
    // A receipt skips the série rules and the zero-number rule, which is how a receipt may carry
    // 0.
    if (texto(n.tipoDocumento) != QString::number(CodigoTipoDocumento::Recibo)) {
        if (local && vazia(n.serie)) return aviso(QStringLiteral("Campo Série é de Preenchimento Obrigatório."));
        if (numero && *numero == 0)
            return aviso(QStringLiteral("Campo Número é de Preenchimento Obrigatório. Apenas para recibo é permitido 0 "
                                        "(zero)."));
        // The série lookup runs only for a local provider and only when one was supplied. Its
        // first broken rule becomes the message, and the whole list travels with FormaFalha::Serie
        // for one box per rule.
        if (local && k.consultas.regrasSerie) {
            const QStringList quebradas =
                k.consultas.regrasSerie(texto(n.tipoDocumento), texto(n.serie), texto(n.subSerie), k.aaRefDeclaracao);
            if (!quebradas.isEmpty()) return FalhaRegra{quebradas.first(), FormaFalha::Serie, quebradas};
        }
    }
    // This emptiness test comes after the série rules, so for a non-receipt a broken série rule is
    // reported before a missing number.
    if (vazia(n.numero))
        return aviso(QStringLiteral("Campo Número é de Preenchimento Obrigatório. No caso de Recibo sem número, "
                                    "preencher com zero."));

    // Value.
    if (vazia(n.valor)) return aviso(QStringLiteral("Campo Valor do Serviço é de Preenchimento Obrigatório."));
    const auto valor = celula::valor(n.valor);
    if (!valor) return aviso(QStringLiteral("Valor do Serviço inválido."));
    // The amount must parse before the 12-digit test; this refusal uses the Simples form (OK only,
    // no icon).
    if (inteiroLongo(n.valor))
        return simples(QStringLiteral("Não é possível inserir um valor de serviço onde a parte inteira possua mais do "
                                      "que 12 dígitos!"));

    // Withholding.
    if (vazia(n.issRetido)) return aviso(QStringLiteral("Campo Iss Retido? é de preenchimento obrigatório."));
    // The cell counts as withheld only when it reads "S" once capitalised, so "s" counts too; any
    // other non-empty text is treated as not withheld.
    if (win1252::maiusculas(texto(n.issRetido)) == QLatin1String("S")) {
        if (k.possuiAtividadeCNAE84) {
            if (vazia(n.retencao)) return aviso(QStringLiteral("Campo Data de Retenção é de preenchimento obrigatório."));
            const auto retencao = celula::data(n.retencao);
            if (!retencao) return aviso(QStringLiteral("Data de Retenção inválida."));
            // ForaDoMes is split into a month message when the retention month differs, and a year
            // message otherwise.
            switch (recebido::conferirRetencao(*retencao, *emissao, k.mmRef, k.aaRef)) {
            case recebido::Retencao::ForaDoMes:
                if (retencao->month() != k.mmRef)
                    return aviso(QStringLiteral("Data de Retenção deve ser do mes ") + mes(k.mmRef) + QStringLiteral("."));
                return aviso(QStringLiteral("Data de Retenção deve ser do ano ") + ano(k.aaRef) + QStringLiteral("."));
            case recebido::Retencao::AntesDaEmissao:
                return aviso(QStringLiteral("Data de Retenção deve ser maior ou igual a Data de Emissão."));
            case recebido::Retencao::Valida: break;
            }
        } else {
            // The retention is the emission here: the row keeps the copy.
            n.retencao = n.emissao;
        }
        // exigeEmissaoNoMes decides from the withholding answer and the CNAE 84 flag whether the
        // emission must fall in the reference month. The same helper guards the not-withheld
        // branch.
        if (recebido::exigeEmissaoNoMes(true, k.possuiAtividadeCNAE84))
            if (auto f = emissaoNoMes(*emissao, k.mmRef, k.aaRef)) return f;
        if (local) {
            const QString optante = win1252::maiusculas(texto(n.prestadorSimples));
            if (optante.isEmpty())
                return aviso(QStringLiteral("Campo Prestador Optante do Simples Nacional? é de preenchimento obrigatório."));
            const auto aliquota = celula::aliquota(n.aliquota);
            // An untouched stored rate skips both rate rules here and also the file-range rule
            // below.
            if (n.aliquotaIntocada) {
                // The stored rate is kept as it is.
            } else if (optante == QLatin1String("S")) {
                // A Simples provider's rate must parse and lie in naFaixaSimples. Any other
                // answer, "N" or otherwise, must match a row of the rate table, and a missing
                // existeAliquota lookup refuses every rate.
                if (!aliquota || !kvo::aliquota::naFaixaSimples(*aliquota))
                    return aviso(QStringLiteral(
                        "Alíquota inválida.(%) Alíquota para os optantes do Simples Nacional, nas situações de ISS "
                        "Retido ou Retido e Emitido Cupom, deverão estar dentro do intervalo de 2,00% a 5,00%"));
            } else if (!aliquota || !k.consultas.existeAliquota || !k.consultas.existeAliquota(*aliquota)) {
                return aviso(QStringLiteral("Alíquota inválida. Selecione um valor da lista de alíquotas."));
            }
        }
        // A rate the files carry: of another municipality any, of the
        // Simples range one of two decimals.
        if (!n.aliquotaIntocada)
            if (auto f = RegraAliquotaNosArquivos(n.aliquota)) return f;
        // An empty cell and an unparsable one get separate messages. A zero ISS gets the same
        // message as an empty cell.
        const auto iss = celula::valor(n.valorISS);
        const QString issObrigatorio = QStringLiteral("O campo Valor ISS Retido é de Preenchimento Obrigatório.");
        if (vazia(n.valorISS)) return aviso(issObrigatorio);
        if (!iss) return aviso(QStringLiteral("Formato numérico do Campo Valor ISS Retido inválido."));
        switch (recebido::conferirISSRetido(*iss, *valor)) {
        case recebido::ISSRetido::Zero: return aviso(issObrigatorio);
        case recebido::ISSRetido::AcimaDoValor:
            return aviso(QStringLiteral("Valor ISS Retido deve ser menor que o Valor do Serviço."));
        case recebido::ISSRetido::Valido: break;
        }
        // The 12-digit test on the withheld ISS runs only after its value has passed the range
        // checks.
        if (inteiroLongo(n.valorISS))
            return simples(QStringLiteral("Não é possível inserir um valor do ISS retido onde a parte inteira possua "
                                          "mais do que 12 dígitos!"));
    } else if (recebido::exigeEmissaoNoMes(false, k.possuiAtividadeCNAE84)) {
        if (auto f = emissaoNoMes(*emissao, k.mmRef, k.aaRef)) return f;
    }

    // Provider.
    if (vazia(n.municipio)) return aviso(QStringLiteral("Campo Município Prestador é de Preenchimento Obrigatório."));
    // The municipality's emptiness is tested here, after the withholding rules that waited for it,
    // so a non-receipt row without one has already skipped the série, Simples and table-rate
    // rules.
    if (vazia(n.prestador)) return aviso(QStringLiteral("Campo CNPJ/CPF Prestador é de Preenchimento Obrigatório."));
    const QString prestador = texto(n.prestador);
    // After stripping the mask, 11 digits is taken as a CPF and 14 as a CNPJ; lerDocumentoGrade
    // then checks the document itself.
    const QString digitos = RetirarMascara(prestador);
    if (digitos.size() != 11 && digitos.size() != 14)
        return aviso(QStringLiteral("CNPJ/CPF deve ter 14 ou 11 caracteres respectivamente."));
    if (!lerDocumentoGrade(prestador))
        return aviso(QStringLiteral("CNPJ/CPF do Prestador incorreto."));
    // Both sides are compared stripped of their masks, so a masked and an unmasked form of the
    // same number still match.
    if (digitos == RetirarMascara(k.cnpjDeclarante))
        return aviso(QStringLiteral("CNPJ do prestador deve ser diferente do CNPJ do declarante."));
    // The confirmation runs only when the box is ticked and a confirmer exists, and it receives
    // the municipality as its code ("L" goes as the Orvalina code). Mostrada carries no message
    // because the confirmer has already shown its boxes.
    if (k.verificaPrestador && k.confirmarPrestador &&
        !k.confirmarPrestador(prestador, codigoMunicipioPrestador(n.municipio)))
        return FalhaRegra{QString(), FormaFalha::Mostrada, {}};
    return std::nullopt;
}

}  // namespace kvo
