/*
 * Checks one row of the deduction map against the rules of its tab and answers the first failure,
 * a retention date to copy, or a question about the provider. RegrasLinhaDeducao sends material
 * rows to regrasMaterial and both service tabs to regrasServico. Each of these walks its rules in
 * a fixed order and stops at the first one broken, so that order decides which message the user
 * sees. Every failure is built by falhou, which also carries any retention date already derived,
 * so the caller can copy it even when a later rule fails. ValidarLinhaDeducao applies that date to
 * the cells and shows the failure or asks the question; ContextoDeducao::doBanco wires the
 * provider lookups to the open database.
 */
#include "deductions/RegrasDeducao.h"

#include "core/rules/Aliquota.h"
#include "core/rules/CodigoMunicipio.h"
#include "core/rules/CodigosDeducao.h"
#include "core/rules/ConsultaPrestador.h"
#include "core/rules/Datas.h"
#include "core/rules/DocumentoPessoa.h"
#include "core/rules/Documentos.h"
#include "core/rules/TiposDocumento.h"
#include "core/rules/TiposPessoa.h"
#include "platform/Messages.h"
#include "platform/Win1252.h"

#include <cmath>

namespace kvo {

namespace {

using celula::texto;
using celula::vazia;

// Every failure built here is a plain warning with no list of broken rules; it comes back as an
// engaged optional, so callers can write `if (auto f = ...)` and return it as it is.
std::optional<FalhaRegra> aviso(const QString& mensagem) { return FalhaRegra{mensagem, FormaFalha::Aviso, {}}; }

// Zero-pads the reference month or year for the messages: 3 gives "03", and 998 in quatroDigitos
// gives "0998".
QString doisDigitos(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
QString quatroDigitos(int n) { return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); }

// The date the typed text stands for, if it stands for one.
std::optional<QDate> data(const QVariant& v) { return celula::data(v); }

// Empty, or a number equal to 0.
// A rate or an amount cell: the two read "0" and "0,00" alike.
bool vaziaOuZero(const QVariant& v) {
    // A text that is no number gives false, not true, so the later rule reports it as invalid
    // rather than as missing.
    if (vazia(v)) return true;
    const auto x = celula::valor(v);
    return x && *x == 0;
}

// 12 and 12,0 pass, 12,5 fails, and any magnitude of 1e10 or more is refused, so a number of
// eleven or more digits is invalid.
bool inteiro(const QVariant& v) {
    const auto x = celula::inteiro(v);
    return x && std::floor(*x) == *x && std::fabs(*x) < 1e10;
}

const QString kNumeroInvalido = QStringLiteral("Campo Número inválido.");
const QString kCNPJDeclarante = QStringLiteral("CNPJ do tomador deve ser diferente do CNPJ do declarante.");
const QString kSerieObrigatoria = QStringLiteral("Campo Série é de Preenchimento Obrigatório.");
const QString kNumeroObrigatorio = QStringLiteral("Campo Número é de Preenchimento Obrigatório.");
const QString kValorObrigatorio = QStringLiteral("Campo Valor do Serviço é de Preenchimento Obrigatório.");
const QString kValorInvalido = QStringLiteral("Valor do Serviço inválido.");
const QString kAliquotaObrigatoria = QStringLiteral("Campo Aliquota (%) é de Preenchimento Obrigatório.");
const QString kSimplesObrigatorio =
    QStringLiteral("Campo Prestador Optante do Simples Nacional? é de preenchimento obrigatório.");
const QString kAliquotaSimples = QStringLiteral(
    "Alíquota inválida.(%) Alíquota para os optantes do Simples Nacional, nas situações de ISS Retido, deverão "
    "estar dentro do intervalo de 2,00% a 5,00%");
const QString kAliquotaLista = QStringLiteral("Alíquota inválida. Selecione um valor da lista de alíquotas.");
const QString kAliquotaInvalida = QStringLiteral("Campo Valor Aliquota inválido.");
const QString kRetidoObrigatorio = QStringLiteral("Campo Valor ISS Retido é de Preenchimento Obrigatório.");
const QString kRetidoInvalido = QStringLiteral("Campo Valor ISS Retido inválido.");
const QString kRetidoMaior = QStringLiteral("Valor ISS Retido deve ser menor que o Valor do Serviço.");
const QString kPrestadorObrigatorio = QStringLiteral("Campo CNPJ/CPF Prestador é de Preenchimento Obrigatório.");
const QString kMunicipioObrigatorio = QStringLiteral("Campo Município do Prestador é de Preenchimento Obrigatório.");
const QString kTamanhoDocumento = QStringLiteral("CNPJ/CPF deve ter 14 ou 11 caracteres respectivamente.");
const QString kDocumentoIncorreto = QStringLiteral("CNPJ/CPF do Fornecedor incorreto.");

// The emission date: M1-M5 and H1-H5.
std::optional<FalhaRegra> regrasEmissao(const QVariant& celula, const ContextoDeducao& k) {
    // The checks run in this order: blank, not a date, not exactly ten characters (a text that
    // reads as a date but is typed shorter is refused for its format), year before 1998, and later
    // than the date UltimoDiaMes gives for the reference month and year, which the message quotes.
    if (vazia(celula)) return aviso(QStringLiteral("Campo Emissão é de preenchimento obrigatório."));
    const auto d = data(celula);
    if (!d) return aviso(QStringLiteral("Data de Emissão inválida."));
    if (texto(celula).size() != 10) return aviso(QStringLiteral("Data de Emissão deve ter o formato 'DD/MM/YYYY'."));
    if (d->year() < 1998) return aviso(QStringLiteral("O ano da Data de Emissão deve ser a partir de 1998."));
    const QDate ultimo = UltimoDiaMes(k.mmRef, k.aaRef);
    if (*d > ultimo)
        return aviso(QStringLiteral("Data de Emissão deve ser menor que ") + ultimo.toString(QStringLiteral("dd/MM/yyyy")) +
                     QStringLiteral("."));
    return std::nullopt;
}

// R2 to R5: a retention date that is filled in.
std::optional<FalhaRegra> regrasRetencao(const QVariant& celula, const QDate& emissao, const ContextoDeducao& k) {
    // The caller checks for a blank cell first, because a blank cell here is reported as invalid.
    // The date may equal the emission date; only an earlier one is refused.
    const auto d = data(celula);
    if (!d) return aviso(QStringLiteral("Data de Retenção inválida."));
    if (texto(celula).size() != 10) return aviso(QStringLiteral("Data de Retenção deve ter o formato 'DD/MM/YYYY'."));
    const QDate ultimo = UltimoDiaMes(k.mmRef, k.aaRef);
    if (*d > ultimo)
        return aviso(QStringLiteral("Data de Retenção deve ser menor que ") + ultimo.toString(QStringLiteral("dd/MM/yyyy")) +
                     QStringLiteral("."));
    if (*d < emissao) return aviso(QStringLiteral("Data de Retenção deve ser maior ou igual a Data de Emissão."));
    return std::nullopt;
}

// A retained row stores its rate, and the files carry it in four digits, two
// of them decimals: the rate of a provider of another municipality, or of
// the Simples range, is typed freely. A row without retention stores none.
std::optional<FalhaRegra> aliquotaRetidaNosArquivos(bool retido, const QVariant& aliquota) {
    // A row without retention never reaches the files' rule, whatever its rate cell holds.
    if (!retido) return std::nullopt;
    return RegraAliquotaNosArquivos(aliquota);
}

// With an empty f the result passes, but it can still carry the retention date copied from the
// emission date.
ResultadoRegrasDeducao falhou(std::optional<FalhaRegra> f, std::optional<QString> dataRetencao = std::nullopt) {
    ResultadoRegrasDeducao r;
    r.falha = std::move(f);
    r.dataRetencao = std::move(dataRetencao);
    return r;
}

// Material rows check no document type and no municipality. Their number must be an integer, but 0
// is accepted here, unlike on the service tabs.
ResultadoRegrasDeducao regrasMaterial(const CelulasDeducao& c, const ContextoDeducao& k) {
    if (auto f = regrasEmissao(c.dtEmissao, k)) return falhou(f);
    if (vazia(c.cdSerie)) return falhou(aviso(kSerieObrigatoria));
    if (vazia(c.nuNotaFiscal)) return falhou(aviso(kNumeroObrigatorio));
    if (!inteiro(c.nuNotaFiscal)) return falhou(aviso(kNumeroInvalido));
    if (vazia(c.vlServico)) return falhou(aviso(kValorObrigatorio));
    const auto valor = celula::valor(c.vlServico);
    if (!valor || *valor < 0) return falhou(aviso(kValorInvalido));
    // The applied value is checked only while its column is shown; a value equal to the invoice
    // value passes, and only a greater one is refused.
    if (k.aplicadoVisivel) {
        if (vazia(c.vlAplicado))
            return falhou(aviso(QStringLiteral("Campo Valor do Material Aplicado é de Preenchimento Obrigatório.")));
        const auto aplicado = celula::valor(c.vlAplicado);
        if (!aplicado || *aplicado < 0) return falhou(aviso(QStringLiteral("Valor do Material Aplicado inválido.")));
        if (*aplicado > *valor)
            return falhou(aviso(QStringLiteral("Valor do Material Aplicado deve ser menor que o valor do Material.")));
    }
    if (vazia(c.nuCNPJCPF)) return falhou(aviso(QStringLiteral("Campo CNPJ/CPF Tomador é de Preenchimento Obrigatório.")));
    // Both this number and the declarant's go through RetirarMascara, so a masked and an unmasked
    // CNPJ compare alike.
    const QString digitos = RetirarMascara(texto(c.nuCNPJCPF));
    if (digitos.size() != 14) return falhou(aviso(QStringLiteral("CNPJ deve ter 14 caracteres.")));
    if (ClassificarCPFCNPJ(digitos) != ClasseCPFCNPJ::CNPJ)
        return falhou(aviso(QStringLiteral("CNPJ do Fornecedor incorreto.")));
    // Upper-cased, so "a" matches Aquisicao; any other non-empty text passes both operation checks
    // below.
    const QString operacao = win1252::maiusculas(texto(c.stOperacao));
    if (operacao.isEmpty())
        return falhou(aviso(QStringLiteral("Campo Situação da Operação é de preenchimento obrigatório.")));
    const QString declarante = numeroDeclarante(k.cnpjBase, k.cnpjFilial, k.cnpjDigito);
    if (operacao == OperacaoMaterial::Aquisicao && digitos == declarante)
        return falhou(aviso(QStringLiteral("CNPJ do tomador deve ser diferente do CNPJ do declarante.")));
    if (operacao == OperacaoMaterial::Transferencia && digitos != declarante)
        return falhou(aviso(QStringLiteral("Para Tipo de Operação igual a Transferência o CNPJ do tomador deve ser igual "
                                           "ao CNPJ do declarante.")));
    return {};
}

// Serves the subcontract and production tabs; the two share every check up to the retention date
// and then part into two orders of rate and provider checks.
ResultadoRegrasDeducao regrasServico(AbaDeducao aba, const CelulasDeducao& c, const ContextoDeducao& k) {
    const bool producao = aba == AbaDeducao::Producao;
    if (auto f = regrasEmissao(c.dtEmissao, k)) return falhou(f);
    // The dereference relies on regrasEmissao having already accepted the cell as a date.
    const QDate emissao = *data(c.dtEmissao);
    const QString tipo = texto(c.cdTipoDocumento);
    if (tipo.isEmpty()) return falhou(aviso(QStringLiteral("Campo Tipo do Documento é de Preenchimento Obrigatório.")));
    const QString municipio = win1252::maiusculas(texto(c.flMunicipioPrestador));
    // The provider's municipality is the row's last cell: until it is
    // chosen, the rules of a local provider wait for it, and the row is
    // refused for the missing municipality instead.
    const bool local = !municipio.isEmpty() && municipio != CodigoMunicipio::LetraOutros &&
                       municipio != CodigoMunicipio::Outros;
    // The type cell's text is compared with the Recibo code written as a number.
    const bool recibo = tipo == QString::number(CodigoTipoDocumento::Recibo);
    // Série is required only for a local provider and never for a receipt; a provider of another
    // municipality may leave it blank.
    if (local && !recibo && vazia(c.cdSerie)) return falhou(aviso(kSerieObrigatoria));
    // Without a regrasSerie lookup the série rules are skipped. A failure has the Serie shape and
    // carries every broken message; the first is the one shown.
    if (local && k.consultas.regrasSerie) {
        const QStringList quebradas = k.consultas.regrasSerie(tipo, texto(c.cdSerie), texto(c.cdSubSerie), k.aaRefDeclaracao);
        if (!quebradas.isEmpty()) return falhou(FalhaRegra{quebradas.first(), FormaFalha::Serie, quebradas});
    }
    if (vazia(c.nuNotaFiscal))
        return falhou(aviso(QStringLiteral(
            "Campo Número é de Preenchimento Obrigatório. No caso de Recibo sem número, preencher com zero.")));
    if (!inteiro(c.nuNotaFiscal)) return falhou(aviso(kNumeroInvalido));
    // Only a receipt may have the number 0; the dereference relies on inteiro having just accepted
    // the cell.
    if (!recibo && *celula::inteiro(c.nuNotaFiscal) == 0) return falhou(aviso(kNumeroObrigatorio));
    if (vazia(c.vlServico)) return falhou(aviso(kValorObrigatorio));
    const auto valor = celula::valor(c.vlServico);
    if (!valor || *valor < 0) return falhou(aviso(kValorInvalido));
    // The production tab has no applied-value column, so only subcontract rows check it.
    if (!producao && k.aplicadoVisivel) {
        if (vazia(c.vlAplicado))
            return falhou(aviso(QStringLiteral("Campo Valor do Serviço Aplicado é de Preenchimento Obrigatório.")));
        const auto aplicado = celula::valor(c.vlAplicado);
        if (!aplicado || *aplicado < 0) return falhou(aviso(QStringLiteral("Valor do Serviço Aplicado inválido.")));
        if (*aplicado > *valor)
            return falhou(aviso(QStringLiteral("Valor do Serviço Aplicado deve ser menor que o valor do Serviço.")));
    }
    const QString retidoCelula = win1252::maiusculas(texto(c.stISSRetido));
    if (retidoCelula.isEmpty()) return falhou(aviso(QStringLiteral("Campo ISS Retido? é de Preenchimento Obrigatório.")));
    // Only "S" counts as retained; any other non-empty text counts as not retained here, although
    // the rate rule below treats "N" apart from other text.
    const bool retido = retidoCelula == QLatin1String("S");

    // The retention date.
    std::optional<QString> dataRetencao;
    // Three cases: a retained row with a free retention date, which must then be filled in and
    // fall in the reference month and year; a retained row whose retention date is the emission
    // date; and a production row without retention whose optional date is checked only when filled
    // in.
    if (retido && k.dataRetencaoLivre) {
        if (vazia(c.dtPagamento))
            return falhou(aviso(QStringLiteral("Campo Data de Retenção é de preenchimento obrigatório.")));
        if (auto f = regrasRetencao(c.dtPagamento, emissao, k)) return falhou(f);
        const QDate d = *data(c.dtPagamento);
        if (d.month() != k.mmRef)
            return falhou(aviso(QStringLiteral("Data de Retenção deve ser do mes ") + doisDigitos(k.mmRef) + QStringLiteral(".")));
        if (d.year() != k.aaRef)
            return falhou(
                aviso(QStringLiteral("Data de Retenção deve ser do ano ") + quatroDigitos(k.aaRef) + QStringLiteral(".")));
    } else if (retido) {
        // The emission text becomes the retention date before the month and year checks, so it
        // reaches the cells even when those checks fail.
        dataRetencao = texto(c.dtEmissao);
        if (emissao.month() != k.mmRef)
            return falhou(aviso(QStringLiteral("Data de Emissão deve ser do mes ") + doisDigitos(k.mmRef) + QStringLiteral(".")),
                          dataRetencao);
        if (emissao.year() != k.aaRef)
            return falhou(
                aviso(QStringLiteral("Data de Emissão deve ser do ano ") + quatroDigitos(k.aaRef) + QStringLiteral(".")),
                dataRetencao);
    } else if (producao && !vazia(c.dtPagamento)) {
        if (auto f = regrasRetencao(c.dtPagamento, emissao, k)) return falhou(f);
    }

    const QString simples = win1252::maiusculas(texto(c.FLPrestadorSimplesNacional));
    const auto aliquota = celula::aliquota(c.pcAliquotaISS);
    const bool aliquotaVaziaOuZero = vaziaOuZero(c.pcAliquotaISS);
    // For example, a blank rate with "N" and not retained is not required; with "S" it is; with
    // any other text it is required unless the document is a receipt.
    const bool aliquotaObrigatoria =
        aliquotaVaziaOuZero && (retido || (retidoCelula != QLatin1String("N") && !recibo));
    // A stored rate kept as it is passes the range, the list and the files' rule.
    const bool foraDaFaixa = !c.aliquotaIntocada && (!aliquota || !kvo::aliquota::naFaixaSimples(*aliquota));
    // Kept as a lambda so that the rate lookup runs only when the conditions before it hold.
    // Without an existeAliquota lookup, every typed non-zero rate counts as not listed.
    auto naoListada = [&] {
        return !c.aliquotaIntocada && !aliquotaVaziaOuZero &&
               (!aliquota || !k.consultas.existeAliquota || !k.consultas.existeAliquota(*aliquota));
    };
    const auto retidoValor = celula::valor(c.vlISSRetido);
    const QString digitos = RetirarMascara(texto(c.nuCNPJCPF));
    const QString declarante = numeroDeclarante(k.cnpjBase, k.cnpjFilial, k.cnpjDigito);

    // Production checks the required rate first and the Simples rules only for retained rows, and
    // it compares the provider with the declarant before the municipality and the number's length.
    if (producao) {
        if (aliquotaObrigatoria) return falhou(aviso(kAliquotaObrigatoria), dataRetencao);
        // A retained row keeps its rate and amount: neither may be a non-number.
        if (retido && !aliquotaVaziaOuZero && !aliquota) return falhou(aviso(kAliquotaInvalida), dataRetencao);
        if (local && retido && simples.isEmpty()) return falhou(aviso(kSimplesObrigatorio), dataRetencao);
        if (local && retido && simples == QLatin1String("S") && foraDaFaixa)
            return falhou(aviso(kAliquotaSimples), dataRetencao);
        if (local && retido && simples != QLatin1String("S") && naoListada())
            return falhou(aviso(kAliquotaLista), dataRetencao);
        // An untouched stored rate skips the files' rule, just as it skips the range and the list.
        if (auto f = aliquotaRetidaNosArquivos(retido && !c.aliquotaIntocada, c.pcAliquotaISS)) return falhou(f, dataRetencao);
        if (retido && vaziaOuZero(c.vlISSRetido)) return falhou(aviso(kRetidoObrigatorio), dataRetencao);
        if (retido && !retidoValor) return falhou(aviso(kRetidoInvalido), dataRetencao);
        // The dereference relies on the two checks above; a retained amount equal to the service
        // value passes.
        if (retido && *retidoValor > *valor) return falhou(aviso(kRetidoMaior), dataRetencao);
        if (vazia(c.stTipoServico))
            return falhou(aviso(QStringLiteral("Campo Tipo de Serviço é de Preenchimento Obrigatório.")), dataRetencao);
        if (vazia(c.nuCNPJCPF)) return falhou(aviso(kPrestadorObrigatorio), dataRetencao);
        if (digitos == declarante) return falhou(aviso(kCNPJDeclarante), dataRetencao);
        if (municipio.isEmpty()) return falhou(aviso(kMunicipioObrigatorio), dataRetencao);
        if (digitos.size() != 11 && digitos.size() != 14) return falhou(aviso(kTamanhoDocumento), dataRetencao);
        if (!lerDocumentoGrade(digitos)) return falhou(aviso(kDocumentoIncorreto), dataRetencao);
        // Production never asks about the provider registry; a passing row can only carry the
        // retention date.
        return falhou(std::nullopt, dataRetencao);
    }

    // On the subcontract tab a local provider marked "S" has its rate range-checked even when not
    // retained, and the required-rate rule comes after the range and list rules.
    if (local && retido && simples.isEmpty()) return falhou(aviso(kSimplesObrigatorio), dataRetencao);
    if (local && simples == QLatin1String("S") && foraDaFaixa) return falhou(aviso(kAliquotaSimples), dataRetencao);
    if (local && simples != QLatin1String("S") && naoListada()) return falhou(aviso(kAliquotaLista), dataRetencao);
    if (aliquotaObrigatoria) return falhou(aviso(kAliquotaObrigatoria), dataRetencao);
    if (!aliquotaVaziaOuZero && !aliquota) return falhou(aviso(kAliquotaInvalida), dataRetencao);
    if (auto f = aliquotaRetidaNosArquivos(retido && !c.aliquotaIntocada, c.pcAliquotaISS)) return falhou(f, dataRetencao);
    if (retido && vaziaOuZero(c.vlISSRetido)) return falhou(aviso(kRetidoObrigatorio), dataRetencao);
    if (retido && !retidoValor) return falhou(aviso(kRetidoInvalido), dataRetencao);
    if (retido && *retidoValor > *valor) return falhou(aviso(kRetidoMaior), dataRetencao);
    if (vazia(c.nuCNPJCPF)) return falhou(aviso(kPrestadorObrigatorio), dataRetencao);
    if (municipio.isEmpty()) return falhou(aviso(kMunicipioObrigatorio), dataRetencao);
    if (digitos.size() != 11 && digitos.size() != 14) return falhou(aviso(kTamanhoDocumento), dataRetencao);
    if (!lerDocumentoGrade(digitos)) return falhou(aviso(kDocumentoIncorreto), dataRetencao);
    // Here the declarant comparison comes last, after the length and the number's own check.
    if (digitos == declarante) return falhou(aviso(kCNPJDeclarante), dataRetencao);

    ResultadoRegrasDeducao r = falhou(std::nullopt, dataRetencao);
    // When verificarPrestador is not ticked, the row passes with no question. An 11-digit number
    // is looked up as a natural person and any other (by now 14 digits) as a legal one.
    if (!k.verificarPrestador) return r;
    const QString pessoa = digitos.size() == 11 ? TipoPessoa::Fisica : TipoPessoa::Juridica;
    // A missing lookup counts as a provider not found. The municipality lookup gets the cell as
    // typed, not upper-cased.
    if (!k.existePrestador || !k.existePrestador(pessoa, digitos))
        r.pergunta = QStringLiteral("Prestador não cadastrado no sistema KVO, deseja inserir/alterar o documento?");
    else if (!k.existePrestadorMunicipio || !k.existePrestadorMunicipio(pessoa, digitos, texto(c.flMunicipioPrestador)))
        r.pergunta = QStringLiteral(
            "Município informado não pertence ao prestador cadastrado no sistema KVO, deseja inserir/alterar o documento?");
    return r;
}

}  // namespace

// An AbaDeducao value outside the three tabs gives an empty string.
QString modoDeducao(AbaDeducao aba) {
    switch (aba) {
    case AbaDeducao::Material: return QStringLiteral("DEDUCAOMATERIAL");
    case AbaDeducao::SubEmpreitada: return QStringLiteral("DEDUCAOSUBEMPREITADA");
    case AbaDeducao::Producao: return QStringLiteral("DEDUCAOPRODUCAO");
    }
    return {};
}

QString numeroDeclarante(qint64 base, int filial, int digito) {
    // For example, base 1234567, branch 1 and check digits 5 give "01234567" + "0001" + "05", the
    // same fourteen-character form the rules take from the typed CNPJ.
    return RetirarMascara(PreencherZeros(base, 8) + PreencherZeros(filial, 4) + PreencherZeros(digito, 2));
}

// Only the lookups are set; the reference month and year, the declarant and the flags keep their
// defaults for the caller to fill in.
ContextoDeducao ContextoDeducao::doBanco() {
    ContextoDeducao k;
    k.consultas = ConsultasRegrasNota::doBanco();
    k.existePrestador = [](const QString& pessoa, const QString& digitos) {
        return consultaPrestador().ExistePrestador(pessoa, digitos, QString());
    };
    k.existePrestadorMunicipio = [](const QString& pessoa, const QString& digitos, const QString& municipio) {
        return consultaPrestador().ExistePrestadorMunicipio(pessoa, digitos, municipio);
    };
    return k;
}

ResultadoRegrasDeducao RegrasLinhaDeducao(AbaDeducao aba, const CelulasDeducao& celulas,
                                          const ContextoDeducao& contexto) {
    if (aba == AbaDeducao::Material) return regrasMaterial(celulas, contexto);
    return regrasServico(aba, celulas, contexto);
}

bool ValidarLinhaDeducao(AbaDeducao aba, CelulasDeducao& celulas, const ContextoDeducao& contexto) {
    const ResultadoRegrasDeducao r = RegrasLinhaDeducao(aba, celulas, contexto);
    // The date is copied before the failure is looked at, so a row refused by a later rule still
    // shows the emission date as its retention date.
    if (r.dataRetencao) celulas.dtPagamento = *r.dataRetencao;
    if (r.falha) {
        mostrarFalha(*r.falha);
        return false;
    }
    // The question is asked only when no rule failed; Yes lets the row be stored and No keeps it
    // unsaved.
    if (!r.pergunta.isEmpty()) return msgBox(r.pergunta, Icone::Exclamacao, Botoes::SimNao) == Resposta::Sim;
    return true;
}

}  // namespace kvo
