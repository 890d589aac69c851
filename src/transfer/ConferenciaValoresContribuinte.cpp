#include "transfer/ConferenciaValoresContribuinte.h"

#include "core/rules/CodigoMunicipio.h"
#include "core/rules/DocumentoPessoa.h"
#include "core/rules/RegrasRecebido.h"
#include "core/rules/Documentos.h"
#include "core/rules/ISSDocumento.h"
#include "core/rules/SituacaoNota.h"
#include "core/rules/TiposDocumento.h"
#include "core/rules/TipoServicoDeclarado.h"
#include "core/rules/TiposPessoa.h"
#include "platform/Money.h"
#include "transfer/LayoutArquivoContribuinte.h"
#include "transfer/LayoutImportacaoContribuinte.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace kvo {

namespace {

namespace lc = layout_contribuinte;

qint64 numero(const QString& linha, const lc::Campo& c) { return NumeroCampo(linha, c); }

bool emBranco(const QString& linha, const lc::Campo& c) { return trechoAparado(linha, c).isEmpty(); }

qint64 potencia10(int n) {
    qint64 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// The three fields of a CPF/CNPJ of a section, by their columns.
struct CamposDocumento {
    const lc::Campo& base;
    const lc::Campo& filial;
    const lc::Campo& digito;
};

constexpr CamposDocumento documento(int secao, std::string_view base, std::string_view filial,
                                    std::string_view digito) {
    return {lc::campo(secao, base), lc::campo(secao, filial), lc::campo(secao, digito)};
}

// No number at all: the three fields blank.
bool emBranco(const QString& linha, const CamposDocumento& d) {
    return emBranco(linha, d.base) && emBranco(linha, d.filial) && emBranco(linha, d.digito);
}

bool cnpjValido(qint64 base, int filial, int digito) {
    return ValidarCNPJ(DigitosCPFCNPJ(base, filial, digito, false));
}

// A registry number a taxpayer's box takes: all eleven digits, checked.
bool inmCompleto(qint64 base, int filial, int digito) {
    return ValidarINM(DigitosINM(base, filial, digito).toLongLong());
}

// A registry number the provider registry can store: none (all zeros), or
// the digits of a number the registry validated, of 1 to 11 digits, split
// as typed: the first six the base, the next three (or fewer) the branch,
// the last two the check digits, which may overlap the branch.
bool inmDigitadoPrestador(qint64 base, int filial, int digito) {
    if (base == 0 && filial == 0 && digito == 0) return true;
    for (int n = 1; n <= 11; ++n) {
        const int digitosBase = std::min(n, 6);
        const int digitosFilial = std::clamp(n - 6, 0, 3);
        const int digitosFinais = std::min(n, 2);
        if (base >= potencia10(digitosBase) || digito >= potencia10(digitosFinais)) continue;
        if (digitosFilial == 0 ? filial != 0 : filial >= potencia10(digitosFilial)) continue;
        QString t = PreencherZeros(base, digitosBase);
        if (digitosFilial > 0) t += PreencherZeros(filial, digitosFilial);
        if (n == 10) t += QString::number(digito % 10);
        if (n == 11) t += PreencherZeros(digito, 2);
        if (t.right(digitosFinais).toInt() != digito) continue;
        if (ValidarINM(t.toLongLong())) return true;
    }
    return false;
}

// The number of the three fields, refused unless `armazenavel` takes it;
// `documento` names its kind in the message ("CNPJ", "INM").
std::optional<QString> conferirNumero(const QString& linha, int secao, const CamposDocumento& d,
                                      bool (*armazenavel)(qint64, int, int), QString (*formatar)(qint64, int, int),
                                      const char* documento) {
    const qint64 base = numero(linha, d.base);
    const int filial = static_cast<int>(numero(linha, d.filial));
    const int digito = static_cast<int>(numero(linha, d.digito));
    if (armazenavel(base, filial, digito)) return std::nullopt;
    return DescreverProblemaCampos({&d.base, &d.filial, &d.digito}, secao, formatar(base, filial, digito),
                                   QStringLiteral("os dígitos verificadores do %1 não conferem")
                                       .arg(QLatin1String(documento)));
}

// The identification line: the taxpayer's CNPJ (a taxpayer is always a
// legal person, and both of its windows check the number).
std::optional<QString> problemaIdentificacao(const QString& linha) {
    static constexpr CamposDocumento kCNPJ{lc::campo(lc::kIdentificacao, "nuCNPJCPFBase"),
                                           lc::campo(lc::kIdentificacao, "nuCNPJCPFFilial"),
                                           lc::campo(lc::kIdentificacao, "nuCNPJCPFDigito")};
    return conferirNumero(linha, 0, kCNPJ, cnpjValido, FormatarCNPJ, "CNPJ");
}

std::optional<QString> problemaINMContribuinte(const QString& linha) {
    static constexpr CamposDocumento kINM = documento(1, "nuINMBase", "nuINMFilial", "nuINMDigito");
    return conferirNumero(linha, 1, kINM, inmCompleto, FormatarINM, "INM");
}

// The responsible person's CPF, when the declaration has one.
std::optional<QString> problemaCPFResponsavel(const QString& linha) {
    static constexpr const lc::Campo& kBase = lc::campo(4, "nuCPFBaseResponsavel");
    static constexpr const lc::Campo& kDigito = lc::campo(4, "nuCPFDigitoResponsavel");
    if (emBranco(linha, kBase) && emBranco(linha, kDigito)) return std::nullopt;
    const QString cpf = DigitosCPFCNPJ(numero(linha, kBase), 0, static_cast<int>(numero(linha, kDigito)), true);
    if (ValidarCPF(cpf)) return std::nullopt;
    return DescreverProblemaCampos({&kBase, &kDigito}, 4, FormatarDocumento(QVariant(cpf), QStringLiteral("CPF")),
                                   QStringLiteral("os dígitos verificadores do CPF não conferem"));
}

// A material supplier's CNPJ: the grid and the document import take a
// valid CNPJ only.
std::optional<QString> problemaFornecedor(const QString& linha) {
    static constexpr CamposDocumento kFornecedor =
        documento(7, "nuCNPJBaseFornecedor", "nuCNPJFilialFornecedor", "nuCNPJDigitoFornecedor");
    if (emBranco(linha, kFornecedor)) return std::nullopt;
    return conferirNumero(linha, 7, kFornecedor, cnpjValido, FormatarCNPJ, "CNPJ");
}

std::optional<QString> problemaDocumentoGrade(const QString& linha, int secao, const CamposDocumento& d) {
    return conferirNumero(linha, secao, d, DocumentoGradeArmazenavel, FormatarCPFCNPJ, "CPF/CNPJ");
}

// Whether a registry could have stored the three columns from a number
// shorter than a CPF (pessoaFisica) or a CNPJ, which it takes unchecked and
// splits as dividirCPFCNPJ does.
bool numeroCurtoDoRegistro(qint64 base, int filial, int digito, bool pessoaFisica) {
    const int completo = pessoaFisica ? 11 : 14;
    const int digitosBase = pessoaFisica ? 9 : 8;
    for (int n = 1; n < completo; ++n) {
        const int naBase = std::min(n, digitosBase);
        if (base < 0 || base >= potencia10(naBase)) continue;
        QString t = PreencherZeros(base, naBase);
        if (!pessoaFisica && n > digitosBase) {
            const int naFilial = std::min(n - digitosBase, 4);
            if (filial < 0 || filial >= potencia10(naFilial)) continue;
            t += PreencherZeros(filial, naFilial);
        }
        if (n == completo - 1) t += QString::number(digito % 10);
        const auto partes = dividirCPFCNPJ(t, pessoaFisica);
        if (partes && partes->base == base && partes->filial == filial && partes->digito == digito) return true;
    }
    return false;
}

// An accountant's or provider's number as its registry stores it: a CPF
// or CNPJ of full length whose check digits the registry validated, or a
// shorter number it takes unchecked. `tipo` is the person type, which tells
// the two apart; blank, either.
bool numeroDoRegistro(qint64 base, int filial, int digito, const QString& tipo) {
    const bool fisica = tipo != TipoPessoa::Juridica, juridica = tipo != TipoPessoa::Fisica;
    if (fisica && (numeroCurtoDoRegistro(base, filial, digito, true) ||
                   (filial == 0 && base < 1000000000 && ValidarCPF(DigitosCPFCNPJ(base, 0, digito, true)))))
        return true;
    return juridica && (numeroCurtoDoRegistro(base, filial, digito, false) ||
                        (base < 100000000 && filial < 10000 && ValidarCNPJ(DigitosCPFCNPJ(base, filial, digito, false))));
}

std::optional<QString> problemaNumeroRegistro(const QString& linha, int secao, const CamposDocumento& d) {
    if (emBranco(linha, d)) return std::nullopt;
    const qint64 base = numero(linha, d.base);
    const int filial = static_cast<int>(numero(linha, d.filial));
    const int digito = static_cast<int>(numero(linha, d.digito));
    if (digito <= 99 && numeroDoRegistro(base, filial, digito, trechoAparado(linha, lc::campo(secao, "stTipoPessoa"))))
        return std::nullopt;
    return DescreverProblemaCampos({&d.base, &d.filial, &d.digito}, secao, FormatarCPFCNPJ(base, filial, digito),
                                   QStringLiteral("os dígitos verificadores do CPF/CNPJ não conferem"));
}

std::optional<QString> problemaNumeroContador(const QString& linha) {
    static constexpr CamposDocumento kNumero =
        documento(3, "nuCNPJCPFBaseContador", "nuCNPJCPFFilialContador", "nuCNPJCPFDigitoContador");
    return problemaNumeroRegistro(linha, 3, kNumero);
}

std::optional<QString> problemaNumeroPrestador(const QString& linha) {
    static constexpr CamposDocumento kNumero =
        documento(15, "nuCNPJCPFBasePrestador", "nuCNPJCPFFilialPrestador", "nuCNPJCPFDigitoPrestador");
    return problemaNumeroRegistro(linha, 15, kNumero);
}

QDate dataCampo(const QString& linha, const lc::Campo& c) {
    return QDate::fromString(trechoAparado(linha, c), QStringLiteral("dd/MM/yyyy"));
}

// The first day a document's date may have: no window takes an earlier one.
const QDate kPrimeiroDia(1998, 1, 1);

// A document's date as its window bounds it, by the declaration of the
// line: in the declaration's month (`noMes`), or from 1998 up to the end of
// that month (`ateOMes`), or from 1998 on; and not before `depoisDe`, a
// date of the same line, where one is named.
enum class Limite { NoMes, AteOMes, De1998 };

std::optional<QString> problemaData(const QString& linha, int secao, const char* coluna, Limite limite,
                                    const char* depoisDe = nullptr) {
    const lc::Campo& c = lc::campo(secao, coluna);
    if (emBranco(linha, c)) return std::nullopt;
    const QDate d = dataCampo(linha, c);
    const int ano = static_cast<int>(numero(linha, lc::campo(secao, "aaRef")));
    const int mes = static_cast<int>(numero(linha, lc::campo(secao, "mmRef")));
    const QDate primeiro(ano, mes, 1);
    const QDate ultimo = primeiro.isValid() ? QDate(ano, mes, primeiro.daysInMonth()) : QDate();
    QString problema;
    if (limite == Limite::NoMes && (d.year() != ano || d.month() != mes))
        problema = QStringLiteral("a data deve ser do mês da declaração (%1/%2)")
                       .arg(mes, 2, 10, QLatin1Char('0'))
                       .arg(ano, 4, 10, QLatin1Char('0'));
    else if (d < kPrimeiroDia)
        problema = QStringLiteral("a data deve ser a partir de 01/01/1998");
    else if (limite == Limite::AteOMes && ultimo.isValid() && d > ultimo)
        problema = QStringLiteral("a data deve ser até o fim do mês da declaração (%1)")
                       .arg(ultimo.toString(QStringLiteral("dd/MM/yyyy")));
    if (problema.isEmpty() && depoisDe) {
        const lc::Campo& antes = lc::campo(secao, depoisDe);
        if (!emBranco(linha, antes) && d < dataCampo(linha, antes))
            return DescreverProblemaCampos({&antes, &c}, secao,
                                           trechoAparado(linha, antes) + QStringLiteral(" e ") + trechoAparado(linha, c),
                                           QStringLiteral("a data de pagamento é anterior à de emissão"));
    }
    if (problema.isEmpty()) return std::nullopt;
    return DescreverProblemaCampos({&c}, secao, trechoAparado(linha, c), problema);
}

// The centavos of an amount field, or the hundredths of a rate field, as
// the file writes them ("-" and digits, or digits); nothing when blank.
std::optional<qint64> inteiroDoCampo(const QString& linha, const lc::Campo& c) {
    const QString t = trechoAparado(linha, c);
    if (t.isEmpty()) return std::nullopt;
    return t.toLongLong();
}

// The month of the line's declaration, as "MM/AAAA".
QString mesDaDeclaracao(const QString& linha, int secao) {
    return QStringLiteral("%1/%2")
        .arg(numero(linha, lc::campo(secao, "mmRef")), 2, 10, QLatin1Char('0'))
        .arg(numero(linha, lc::campo(secao, "aaRef")), 4, 10, QLatin1Char('0'));
}

// A received invoice held to the rules of its grid and of the fiscal-document
// import (core/rules/RegrasRecebido.h). The line does not tell whether its
// declarant withheld on a day of its own when the row was stored (its
// activities may have changed since), so a withheld invoice's emission is
// bounded by the end of the month only; its payment date, when it has one,
// is in the month (a row stored before the column existed has none).
std::optional<QString> problemaRegrasRecebida(const QString& linha) {
    static constexpr const lc::Campo& kEmissao = lc::campo(9, "dtEmissaoNFiscalRec");
    static constexpr const lc::Campo& kPagamento = lc::campo(9, "dtPagamentoNFiscalRec");
    static constexpr const lc::Campo& kRetido = lc::campo(9, "flISSRetidoNFiscalRec");
    static constexpr const lc::Campo& kValor = lc::campo(9, "vlServicoNFiscalRec");
    static constexpr const lc::Campo& kISS = lc::campo(9, "vlISSRetidoNFiscalRec");
    static constexpr CamposDocumento kPrestador =
        documento(9, "nuCNPJCPFBasePrestador", "nuCNPJCPFFilialPrestador", "nuCNPJCPFDigitoPrestador");
    const bool retido = trechoAparado(linha, kRetido) == QLatin1String("S");
    const int ano = static_cast<int>(numero(linha, lc::campo(9, "aaRef")));
    const int mes = static_cast<int>(numero(linha, lc::campo(9, "mmRef")));
    const QDate emissao = dataCampo(linha, kEmissao);
    const QString mesDeclaracao = mesDaDeclaracao(linha, 9);
    // Whether it withheld on a day of its own is not known: it may have.
    if (emissao.isValid() && recebido::exigeEmissaoNoMes(retido, true) && !recebido::emissaoNoMes(emissao, mes, ano))
        return DescreverProblemaCampos({&kRetido, &kEmissao}, 9,
                                       trechoAparado(linha, kRetido) + QStringLiteral(" e ") + trechoAparado(linha, kEmissao),
                                       QStringLiteral("uma nota sem ISS retido é emitida no mês da declaração (%1)")
                                           .arg(mesDeclaracao));
    if (!emBranco(linha, kPagamento)) {
        const QDate pagamento = dataCampo(linha, kPagamento);
        if (!retido)
            return DescreverProblemaCampos({&kRetido, &kPagamento}, 9,
                                           trechoAparado(linha, kRetido) + QStringLiteral(" e ") +
                                               trechoAparado(linha, kPagamento),
                                           QStringLiteral("uma nota sem ISS retido não tem data de pagamento"));
        if (emissao.isValid() &&
            recebido::conferirRetencao(pagamento, emissao, mes, ano) == recebido::Retencao::ForaDoMes)
            return DescreverProblemaCampos({&kPagamento}, 9, trechoAparado(linha, kPagamento),
                                           QStringLiteral("o ISS retido é pago no mês da declaração (%1)")
                                               .arg(mesDeclaracao));
    }
    // The grid asks a withheld invoice for its ISS and stores 0 for one
    // without withholding; the fiscal-document import refuses an ISS above 0
    // there (an earlier version of it stored a negative one as read).
    const auto iss = inteiroDoCampo(linha, kISS);
    if (retido) {
        const QString problema = QStringLiteral("uma nota com ISS retido tem o valor do ISS retido");
        if (emBranco(linha, kISS)) return DescreverCampoEmBranco(kISS, 9, problema);
        const auto valor = inteiroDoCampo(linha, kValor);
        if (iss && valor &&
            recebido::conferirISSRetido(static_cast<double>(*iss), static_cast<double>(*valor)) ==
                recebido::ISSRetido::Zero)
            return DescreverProblemaCampos({&kISS}, 9, trechoAparado(linha, kISS), problema);
    } else if (iss && *iss > 0) {
        return DescreverProblemaCampos({&kRetido, &kISS}, 9,
                                       trechoAparado(linha, kRetido) + QStringLiteral(" e ") + trechoAparado(linha, kISS),
                                       QStringLiteral("uma nota sem ISS retido não tem ISS retido"));
    }
    const qint64 base = numero(linha, kPrestador.base);
    const int filial = static_cast<int>(numero(linha, kPrestador.filial));
    const int digito = static_cast<int>(numero(linha, kPrestador.digito));
    if (!recebido::temPrestador(base, filial, digito))
        return DescreverProblemaCampos({&kPrestador.base, &kPrestador.filial, &kPrestador.digito}, 9,
                                       FormatarCPFCNPJ(base, filial, digito),
                                       QStringLiteral("a nota recebida deve ter o CPF/CNPJ do prestador"));
    return std::nullopt;
}

// A substitute invoice is a cancelled invoice's: every save of another
// situation clears it, and the fiscal-document import reads it for a
// cancelled invoice only.
std::optional<QString> problemaSubstituta(const QString& linha) {
    static constexpr const lc::Campo& kData = lc::campo(10, "dtEmissaoNFSubstituta");
    static constexpr const lc::Campo& kSituacao = lc::campo(10, "stSituacaoNotaFiscal");
    if (emBranco(linha, kData) || trechoAparado(linha, kSituacao) == SituacaoNota::Cancelada) return std::nullopt;
    return DescreverProblemaCampos({&kSituacao, &kData}, 10,
                                   trechoAparado(linha, kSituacao) + QStringLiteral(" e ") + trechoAparado(linha, kData),
                                   QStringLiteral("só uma nota cancelada tem nota substituta"));
}

// An issued invoice's activity and number: 0 only where a store path
// writes it, the activity of a cancelled or lost invoice (the service
// layouts of the document file) and the number of a receipt.
std::optional<QString> problemaZerosNotaEmitida(const QString& linha) {
    static constexpr const lc::Campo& kAtividade = lc::campo(10, "cdAtividade");
    static constexpr const lc::Campo& kNumero = lc::campo(10, "nuNotaFiscalEmit");
    static constexpr const lc::Campo& kTipo = lc::campo(10, "cdTipoDocumento");
    const QString situacao = trechoAparado(linha, lc::campo(10, "stSituacaoNotaFiscal"));
    if (!emBranco(linha, kAtividade) && numero(linha, kAtividade) == 0 && situacao != SituacaoNota::Cancelada &&
        situacao != SituacaoNota::Extraviada)
        return DescreverProblemaCampos({&kAtividade}, 10, trechoAparado(linha, kAtividade),
                                       QStringLiteral("uma nota fiscal que não foi cancelada nem extraviada tem "
                                                      "atividade"));
    const qint64 tipo = numero(linha, kTipo);
    if (!emBranco(linha, kNumero) && numero(linha, kNumero) == 0 && !emBranco(linha, kTipo) &&
        tipo != CodigoTipoDocumento::Recibo && tipo != CodigoTipoDocumento::ReciboCartao)
        return DescreverProblemaCampos({&kNumero}, 10, trechoAparado(linha, kNumero),
                                       QStringLiteral("só um recibo pode ter o número 0"));
    return std::nullopt;
}

std::optional<QString> problemaINMPrestador(const QString& linha) {
    static constexpr CamposDocumento kINM =
        documento(15, "nuINMBasePrestador", "nuINMFilialPrestador", "nuINMDigitoPrestador");
    return conferirNumero(linha, 15, kINM, inmDigitadoPrestador, FormatarINM, "INM");
}

std::optional<QString> problemaAliquota(const QString& linha, int secao) {
    const lc::Campo& c = lc::campo(secao, "pcAliquotaISS");
    if (numero(linha, c) <= kAliquotaMaximaCentesimos) return std::nullopt;
    return DescreverProblemaCampos({&c}, secao, trechoAparado(linha, c), QStringLiteral("a alíquota passa de 5,00 %"));
}

// The rate of a received or subcontracted invoice: the grids hold a local
// provider's to the list or to 2 to 5 %, and take any rate of a provider of
// another municipality.
std::optional<QString> problemaAliquotaPrestador(const QString& linha, int secao) {
    if (trechoAparado(linha, lc::campo(secao, "flMunicipioPrestador")) != CodigoMunicipio::Orvalina)
        return std::nullopt;
    return problemaAliquota(linha, secao);
}

// A retained ISS is no more than the amount it is of: every window and the
// document import refuse more. `retido`: the flag that says it was
// retained, or nullptr where the ISS is always checked.
std::optional<QString> problemaISS(const QString& linha, int secao, const char* valor, const char* iss,
                                   const char* retido) {
    const lc::Campo& v = lc::campo(secao, valor);
    const lc::Campo& i = lc::campo(secao, iss);
    if (retido && trechoAparado(linha, lc::campo(secao, retido)) != QLatin1String("S")) return std::nullopt;
    if (emBranco(linha, v) || emBranco(linha, i) || numero(linha, v) < 0) return std::nullopt;
    if (numero(linha, i) <= numero(linha, v)) return std::nullopt;
    return DescreverProblemaCampos({&v, &i}, secao, trechoAparado(linha, v) + QStringLiteral(" e ") + trechoAparado(linha, i),
                                   QStringLiteral("o ISS passa do valor do serviço"));
}

// The ISS of an issued invoice of no service, where every store path
// computes it from the invoice's amount and rate: the editor's grid
// (whatever the situation) with all its decimals, the general layout of the
// fiscal-document import to the centavo. The line carries it to the
// centavo, as an amount field writes it: either form so written is taken,
// no other. A rate of 0 is not judged: the editor zeroes the rates of a
// declaration's invoices and keeps their ISS. An invoice of a service is not
// judged either: its grid computes the ISS on the rate its cell shows and
// takes a withheld ISS as typed, and the service layouts of the
// fiscal-document file store the line's ISS outside situation "P".
std::optional<QString> problemaISSCalculado(const QString& linha) {
    static constexpr const lc::Campo& kValor = lc::campo(10, "vlServicoNFiscalEmit");
    static constexpr const lc::Campo& kAliquota = lc::campo(10, "pcAliquotaISS");
    static constexpr const lc::Campo& kISS = lc::campo(10, "vlISSNFiscalEmit");
    if (!emBranco(linha, lc::campo(10, "sqServico"))) return std::nullopt;
    const auto valor = inteiroDoCampo(linha, kValor);
    const auto aliquota = inteiroDoCampo(linha, kAliquota);
    const auto iss = inteiroDoCampo(linha, kISS);
    if (!valor || !aliquota || !iss || *aliquota <= 0 || *valor < 0) return std::nullopt;
    if (iss_documento::umaDasFormasNoArquivo(*iss, *valor, *aliquota)) return std::nullopt;
    return DescreverProblemaCampos(
        {&kValor, &kAliquota, &kISS}, 10,
        trechoAparado(linha, kValor) + QStringLiteral(", ") + trechoAparado(linha, kAliquota) + QStringLiteral(" e ") +
            trechoAparado(linha, kISS),
        QStringLiteral("o ISS não é o valor vezes a alíquota (seria %1)")
            .arg(formatarValor(static_cast<double>(iss_documento::centavosArredondados(*valor, *aliquota)) / 100.0)));
}

// A declared service's client: none (a per-month kind, a service of other
// works entered as such), or the CPF or CNPJ the service window validated
// for every kind it stores a client of, split as it splits them: a CPF's
// nine digits with branch 0, a CNPJ's eight and its branch. No other path
// writes the client: the copy into a new declaration and the upgrade steps
// leave it as it was.
bool clienteArmazenavel(qint64 base, int filial, int digito) {
    return (base != 0 || filial != 0 || digito != 0) && DocumentoGradeArmazenavel(base, filial, digito);
}

std::optional<QString> problemaCliente(const QString& linha) {
    static constexpr CamposDocumento kCliente =
        documento(5, "nuCNPJCPFBaseCliente", "nuCNPJCPFFilialCliente", "nuCNPJCPFDigitoCliente");
    if (emBranco(linha, kCliente)) return std::nullopt;
    return conferirNumero(linha, 5, kCliente, clienteArmazenavel, FormatarCPFCNPJ, "CPF/CNPJ");
}

// A service's rate: any for construction in another municipality.
std::optional<QString> problemaAliquotaServico(const QString& linha) {
    if (trechoAparado(linha, lc::campo(5, "stTipoServico")) == TipoServicoDeclarado::ConstrucaoOutrosMunicipios)
        return std::nullopt;
    return problemaAliquota(linha, 5);
}

// A service's end date is not before its start: the service window refuses
// it, and the upgrade's fix-up moves an end date to the last day of the
// start's month.
std::optional<QString> problemaDatasServico(const QString& linha) {
    static constexpr const lc::Campo& kInicio = lc::campo(5, "dtInicio");
    static constexpr const lc::Campo& kFinal = lc::campo(5, "dtFinal");
    const QString inicio = trechoAparado(linha, kInicio), fim = trechoAparado(linha, kFinal);
    if (inicio.isEmpty() || fim.isEmpty()) return std::nullopt;
    const QString formato = QStringLiteral("dd/MM/yyyy");
    if (QDate::fromString(fim, formato) >= QDate::fromString(inicio, formato)) return std::nullopt;
    return DescreverProblemaCampos({&kInicio, &kFinal}, 5, inicio + QStringLiteral(" e ") + fim,
                                   QStringLiteral("o serviço termina antes de começar"));
}

// A compensation: a credit of the declaration's month or before, of which
// no more is compensated than there was to compensate (the window refuses
// either; a new declaration carries the balance with nothing compensated).
std::optional<QString> problemaCompensacao(const QString& linha) {
    static constexpr const lc::Campo& kAnoCredito = lc::campo(13, "aaRefCompensacao");
    static constexpr const lc::Campo& kMesCredito = lc::campo(13, "mmRefCompensacao");
    static constexpr const lc::Campo& kAno = lc::campo(13, "aaRef");
    static constexpr const lc::Campo& kMes = lc::campo(13, "mmRef");
    static constexpr const lc::Campo& kACompensar = lc::campo(13, "vlACompensar");
    static constexpr const lc::Campo& kCompensado = lc::campo(13, "vlCompensado");
    const qint64 credito = numero(linha, kAnoCredito) * 100 + numero(linha, kMesCredito);
    if (credito > numero(linha, kAno) * 100 + numero(linha, kMes))
        return DescreverProblemaCampos({&kAnoCredito, &kMesCredito, &kAno, &kMes}, 13,
                                       trechoAparado(linha, kMesCredito) + QLatin1Char('/') +
                                           trechoAparado(linha, kAnoCredito) + QStringLiteral(" e ") +
                                           trechoAparado(linha, kMes) + QLatin1Char('/') + trechoAparado(linha, kAno),
                                       QStringLiteral("o crédito é posterior à declaração"));
    if (emBranco(linha, kACompensar) || emBranco(linha, kCompensado)) return std::nullopt;
    if (numero(linha, kCompensado) <= numero(linha, kACompensar)) return std::nullopt;
    return DescreverProblemaCampos({&kACompensar, &kCompensado}, 13,
                                   trechoAparado(linha, kACompensar) + QStringLiteral(" e ") +
                                       trechoAparado(linha, kCompensado),
                                   QStringLiteral("o valor compensado passa do valor a compensar"));
}

}  // namespace

qint64 NumeroCampo(const QString& linha, const lc::Campo& campo) { return trechoAparado(linha, campo).toLongLong(); }

namespace {

// "campo X da seção H09", "campos X e Y da identificação".
QString nomearCampos(const QList<const lc::Campo*>& campos, int secao) {
    QStringList nomes;
    for (const lc::Campo* c : campos) nomes << QLatin1String(c->coluna);
    const QString ultimo = nomes.takeLast();
    const QString lista = nomes.isEmpty() ? ultimo : nomes.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultimo;
    const QString onde = secao == 0 ? QStringLiteral("da identificação")
                                    : QStringLiteral("da seção H%1").arg(secao, 2, 10, QLatin1Char('0'));
    return (campos.size() > 1 ? QStringLiteral("campos ") : QStringLiteral("campo ")) + lista + QLatin1Char(' ') + onde;
}

}  // namespace

QString DescreverProblemaCampos(const QList<const lc::Campo*>& campos, int secao, const QString& valor,
                                const QString& problema) {
    return nomearCampos(campos, secao) + QStringLiteral(" com \"") + valor + QStringLiteral("\": ") + problema;
}

QString DescreverProblemaCampos(std::initializer_list<const lc::Campo*> campos, int secao, const QString& valor,
                                const QString& problema) {
    return DescreverProblemaCampos(QList<const lc::Campo*>(campos), secao, valor, problema);
}

QString DescreverCampoEmBranco(const lc::Campo& campo, int secao, const QString& problema) {
    return nomearCampos({&campo}, secao) + QStringLiteral(" em branco: ") + problema;
}

std::optional<QString> ProblemaValoresIdentificacao(const QString& linha) { return problemaIdentificacao(linha); }

std::optional<QString> ProblemaValoresRegistro(const QString& linha, int numero) {
    switch (numero) {
    case 1: return problemaINMContribuinte(linha);
    case 3: return problemaNumeroContador(linha);
    case 4: return problemaCPFResponsavel(linha);
    case 5:
        return PrimeiroProblema([&] { return problemaCliente(linha); }, [&] { return problemaDatasServico(linha); },
                                [&] { return problemaAliquotaServico(linha); });
    case 7:
        return PrimeiroProblema([&] { return problemaData(linha, 7, "dtEmissaoNFiscalMaterial", Limite::AteOMes); },
                                [&] { return problemaFornecedor(linha); });
    case 8:
        return PrimeiroProblema(
            [&] { return problemaData(linha, 8, "dtEmissaoNFSubEmp", Limite::AteOMes); },
            [&] { return problemaData(linha, 8, "dtPagamentoNFSubEmp", Limite::AteOMes, "dtEmissaoNFSubEmp"); },
            [&] { return problemaISS(linha, 8, "vlServicoSubEmp", "vlISSRetidoSubEmp", "flISSRetidoNFSubEmp"); },
            [&] {
                return problemaDocumentoGrade(
                    linha, 8, documento(8, "nuCNPJCPFBaseSubEmp", "nuCNPJCPFFilialSubEmp", "nuCNPJCPFDigitoSubEmp"));
            },
            [&] { return problemaAliquotaPrestador(linha, 8); });
    case 9:
        return PrimeiroProblema(
            [&] { return problemaData(linha, 9, "dtEmissaoNFiscalRec", Limite::AteOMes); },
            [&] { return problemaData(linha, 9, "dtPagamentoNFiscalRec", Limite::AteOMes, "dtEmissaoNFiscalRec"); },
            [&] { return problemaRegrasRecebida(linha); },
            [&] {
                return problemaISS(linha, 9, "vlServicoNFiscalRec", "vlISSRetidoNFiscalRec", "flISSRetidoNFiscalRec");
            },
            [&] { return problemaAliquotaPrestador(linha, 9); },
            [&] {
                return problemaDocumentoGrade(
                    linha, 9,
                    documento(9, "nuCNPJCPFBasePrestador", "nuCNPJCPFFilialPrestador", "nuCNPJCPFDigitoPrestador"));
            });
    case 10:
        return PrimeiroProblema(
            [&] { return problemaData(linha, 10, "dtEmissaoNFiscalEmit", Limite::NoMes); },
            [&] { return problemaZerosNotaEmitida(linha); },
            [&] { return problemaISS(linha, 10, "vlServicoNFiscalEmit", "vlISSNFiscalEmit", nullptr); },
            [&] { return problemaISSCalculado(linha); },
            [&] {
                return problemaDocumentoGrade(
                    linha, 10,
                    documento(10, "nuCNPJCPFBaseTomador", "nuCNPJCPFFilialTomador", "nuCNPJCPFDigitoTomador"));
            },
            [&] { return problemaSubstituta(linha); },
            [&] { return problemaData(linha, 10, "dtEmissaoNFSubstituta", Limite::De1998); },
            [&] { return problemaData(linha, 10, "dtPublicacao", Limite::De1998); });
    case 11:
        return PrimeiroProblema([&] { return problemaData(linha, 11, "dtReducaoZ", Limite::NoMes); });
    case 13: return problemaCompensacao(linha);
    case 15:
        return PrimeiroProblema([&] { return problemaNumeroPrestador(linha); },
                                [&] { return problemaINMPrestador(linha); });
    default: return std::nullopt;
    }
}

}  // namespace kvo
