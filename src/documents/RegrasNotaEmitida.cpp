/*
 * Reads grid cells and holds the rules for issued-invoice rows. The celula functions turn a
 * QVariant into trimmed text, a finite number (through the monetary, rate or integer reader), or a
 * date tried in several formats. The two rule functions, RegrasNotaEmitidaEditor for the
 * declaration editor and RegrasNotaEmitidaJanela for the issued-documents window, use them and
 * return the first failing FalhaRegra, or nothing, and show nothing. aliquotaIntocada decides
 * whether a stored rate was left as it was, so list checks can let it stand.
 * ConsultasRegrasNota::doBanco binds the rate and series lookups, and mostrarFalha and semFalha
 * show a failure in the form it carries.
 */
#include "documents/RegrasNotaEmitida.h"

#include "core/rules/Aliquota.h"
#include "core/rules/AtividadesAliquotas.h"
#include "core/rules/DocumentoPessoa.h"
#include "core/rules/Documentos.h"
#include "core/rules/NumeroInteiro.h"
#include "core/rules/Serie.h"
#include "core/rules/SituacaoNota.h"
#include "core/rules/TipoServicoDeclarado.h"
#include "core/rules/TipoServicoPrestado.h"
#include "core/rules/TiposDocumento.h"
#include "core/rules/ValorMonetario.h"
#include "platform/Database.h"
#include "platform/GradeDesvinculada.h"
#include "platform/Messages.h"
#include "platform/Money.h"
#include "platform/Win1252.h"

#include <QDate>

#include <cmath>

namespace kvo {

namespace celula {

QString texto(const QVariant& v) {
    // Invalid and null values give empty text, so vazia treats them like a blank cell.
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
    // Dates and date-times are shown as dd/MM/yyyy, which data also reads first.
    case QMetaType::QDateTime: return Database::toDate(v).toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Double:
    // Doubles use 15 significant digits and a decimal comma: 2.5 gives "2,5".
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    // Other values are trimmed, so a cell of spaces counts as empty.
    default: return v.toString().trimmed();
    }
}

bool vazia(const QVariant& v) { return texto(v).isEmpty(); }

namespace {
// A parsed number as it is; typed text as `ler` reads it.
template <typename Leitor>
std::optional<double> numero(const QVariant& v, Leitor ler) {
    if (vazia(v)) return std::nullopt;
    std::optional<double> x;
    if (v.typeId() == QMetaType::QString) {
        x = ler(v.toString());
    } else {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok) x = d;
    }
    // A failed reading, NaN or infinity all give nothing.
    if (!x || !std::isfinite(*x)) return std::nullopt;
    return x;
}
}  // namespace

std::optional<double> valor(const QVariant& v) {
    return numero(v, [](const QString& t) { return valor_monetario::lerTexto(t); });
}

std::optional<double> aliquota(const QVariant& v) {
    return numero(v, [](const QString& t) { return aliquota::ler(t); });
}

std::optional<double> inteiro(const QVariant& v) {
    return numero(v, [](const QString& t) -> std::optional<double> {
        const auto n = numero_inteiro::ler(t);
        // The integer reader's result is widened to double so all three readers share one
        // template.
        return n ? std::optional<double>(static_cast<double>(*n)) : std::nullopt;
    });
}

std::optional<QDate> data(const QVariant& v) {
    if (vazia(v)) return std::nullopt;
    QDate d;
    // Text is tried as zero-padded day/month/year, then as unpadded, then as ISO.
    // QDate::fromString refuses impossible days such as 31/02.
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) d = Database::toDate(v);
    else {
        const QString t = v.toString().trimmed();
        d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
        if (!d.isValid()) d = QDate::fromString(t, Qt::ISODate);
    }
    if (!d.isValid()) return std::nullopt;
    return d;
}

bool inteiroLongo(const QVariant& v) {
    // When the monetary reader takes the cell, an integer part of 1e12 or more means more than
    // twelve digits.
    if (const auto x = valor(v)) return std::floor(std::fabs(*x)) >= 1e12;
    // Otherwise the digits before the first comma are counted without dots or minus: "-1.234"
    // counts 4.
    QString inteiro = texto(v).section(QLatin1Char(','), 0, 0);
    inteiro.remove(QLatin1Char('.'));
    inteiro.remove(QLatin1Char('-'));
    return inteiro.size() > 12;
}

}  // namespace celula

ConsultasRegrasNota ConsultasRegrasNota::doBanco() {
    // Binds the default lookups to the global ExisteAliquota and RegrasSerieQuebradas.
    return {[](double aliquota) { return ExisteAliquota(aliquota); },
            [](const QString& tipo, const QString& serie, const QString& subSerie, int ano) {
                return RegrasSerieQuebradas(tipo, serie, subSerie, ano);
            }};
}

bool aliquotaIntocada(const LinhaGrade* linha, int coluna, const QVariant& gravada) {
    // A missing line, a new row or an empty stored rate is never untouched.
    if (!linha || linha->nova || celula::vazia(gravada)) return false;
    // A cell not edited is untouched. An edited one still is when the typed and the stored rates
    // both read to the same number.
    if (!linha->alterada(coluna)) return true;
    const auto digitada = celula::aliquota(linha->valor(coluna));
    const auto armazenada = celula::aliquota(gravada);
    return digitada && armazenada && *digitada == *armazenada;
}

bool aliquotaIntocada(const LinhaGrade* linha, int coluna, const QVariant& gravada,
                      std::initializer_list<CelulaDaRegra> regra) {
    // Beyond the rate itself, each listed rule cell that was edited must give the same code as its
    // stored value. A changed situation, for example, makes the rate be judged again.
    if (!aliquotaIntocada(linha, coluna, gravada)) return false;
    for (const CelulaDaRegra& c : regra) {
        if (!linha->alterada(c.coluna)) continue;
        const auto codigo = [&c](const QVariant& v) {
            // Without its own code function, a cell compares as Windows-1252 uppercased text.
            return c.codigo ? c.codigo(v) : win1252::maiusculas(celula::texto(v));
        };
        if (codigo(linha->valor(c.coluna)) != codigo(c.gravada)) return false;
    }
    return true;
}

std::optional<FalhaRegra> RegraAliquotaNosArquivos(const QVariant& aliquota) {
    const auto v = celula::aliquota(aliquota);
    // An unreadable rate passes here, and the format is refused by other rules.
    if (!v || AliquotaCabeNosArquivos(*v)) return std::nullopt;
    return FalhaRegra{aliquota::mensagemForaDosArquivos(), FormaFalha::Aviso, {}};
}

void mostrarFalha(const FalhaRegra& falha) {
    switch (falha.forma) {
    case FormaFalha::Aviso: msgBox(falha.mensagem, Icone::Exclamacao); break;
    case FormaFalha::Simples: msgBox(falha.mensagem); break;
    // Each broken series rule is shown in its own critical box, in the order the lookup gave them.
    case FormaFalha::Serie:
        for (const QString& m : falha.mensagensSerie) msgBox(m, Icone::Critico);
        break;
    // Mostrada shows nothing here.
    case FormaFalha::Mostrada: break;
    }
}

// True with no failure; otherwise the failure is shown and the answer is false, so callers can use
// it to gate a save.
bool semFalha(const std::optional<FalhaRegra>& falha) {
    if (!falha) return true;
    mostrarFalha(*falha);
    return false;
}

namespace {

using celula::texto;
using celula::vazia;

std::optional<FalhaRegra> aviso(const QString& mensagem) { return FalhaRegra{mensagem, FormaFalha::Aviso, {}}; }

const QString kAliquotaLista = aliquota::mensagemForaDaLista();
const QString kValorObrigatorio = QStringLiteral("Campo Valor do Serviço é de Preenchimento Obrigatório.");
const QString kSemMovimento = QStringLiteral("Impossível Incluir Nota Fiscal Emitida em uma declaração sem movimento.");
const QString kSerieObrigatoria = QStringLiteral("Campo Série é de Preenchimento Obrigatório.");
const QString kNumeroObrigatorio = QStringLiteral("Campo Número é de Preenchimento Obrigatório.");
const QString kAtividadeObrigatoria = QStringLiteral("Campo Atividade é de Preenchimento Obrigatório.");
const QString kTomadorObrigatorio = QStringLiteral("Campo CNPJ/CPF Tomador é de Preenchimento Obrigatório.");

// An unreadable rate, or no lookup, counts as outside the list.
bool naLista(const ConsultasRegrasNota& c, const QVariant& aliquota) {
    const auto v = celula::aliquota(aliquota);
    return v && c.existeAliquota && c.existeAliquota(*v);
}

// The row's rate passes the list: one of the table, or the stored rate kept.
bool aceitaLista(const ConsultasRegrasNota& c, const CelulasNotaEmitida& n) {
    return n.aliquotaIntocada || naLista(c, n.aliquota);
}

// Emission date: required, valid, of the reference month and year.
std::optional<FalhaRegra> regrasData(const QVariant& emissao, int mes, int ano) {
    if (vazia(emissao)) return aviso(QStringLiteral("Campo Emissão é de preenchimento obrigatório."));
    const auto d = celula::data(emissao);
    if (!d) return aviso(QStringLiteral("Data de Emissão inválida."));
    // The month is zero-padded in the text: 3 gives "03", and the year is padded to four digits.
    if (d->month() != mes)
        return aviso(QStringLiteral("Data de Emissão deve ser do mês ") + QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0')) +
                     QStringLiteral("."));
    if (d->year() != ano)
        return aviso(QStringLiteral("Data de Emissão deve ser do ano ") + QStringLiteral("%1").arg(ano, 4, 10, QLatin1Char('0')) +
                     QStringLiteral("."));
    return std::nullopt;
}

// The buyer's number: its length, its check digits and, where asked, that it
// is not the declarant's own.
std::optional<FalhaRegra> testeTomador(const QVariant& tomador, const QString* declarante) {
    const QString t = texto(tomador);
    const QString digitos = RetirarMascara(t);
    // Eleven digits is a CPF and fourteen a CNPJ; the length is tested before the check digits.
    if (digitos.size() != 11 && digitos.size() != 14)
        return aviso(QStringLiteral("CNPJ/CPF deve ter 14 ou 11 caracteres respectivamente."));
    if (!lerDocumentoGrade(t)) return aviso(QStringLiteral("CNPJ/CPF Tomador incorreto."));
    // Passing nullptr skips the test against the declarant's own number.
    if (declarante && digitos == *declarante)
        return aviso(QStringLiteral("CNPJ do tomador deve ser diferente do CNPJ do declarante."));
    return std::nullopt;
}

std::optional<FalhaRegra> regraSerie(const ConsultasRegrasNota& c, const CelulasNotaEmitida& n, int ano) {
    // With no series lookup bound, every series passes.
    if (!c.regrasSerie) return std::nullopt;
    const QStringList quebradas = c.regrasSerie(texto(n.tipoDocumento), texto(n.serie), texto(n.subSerie), ano);
    if (quebradas.isEmpty()) return std::nullopt;
    // The first message becomes the failure's text and the whole list goes to mensagensSerie, so
    // mostrarFalha shows each one.
    return FalhaRegra{quebradas.first(), FormaFalha::Serie, quebradas};
}

}  // namespace

std::optional<FalhaRegra> RegrasNotaEmitidaEditor(const CelulasNotaEmitida& n, const ContextoNotaEditor& k) {
    const QString sit = texto(n.situacao);
    if (sit.isEmpty()) return aviso(QStringLiteral("Campo Situação é de preenchimento obrigatório."));
    if (auto f = regrasData(n.emissao, k.mmRef, k.aaRef)) return f;
    if (vazia(n.tipoDocumento))
        return aviso(QStringLiteral("Campo Espécie de Documento é de Preenchimento Obrigatório."));

    // Optants of Simples Nacional follow their own rate rules, except uniprofessional societies.
    const bool soSimples = k.simples && k.tipoDeclaracao != TipoServicoPrestado::Uniprofissional;
    const QString declarante = RetirarMascara(k.cnpjDeclarante);
    // The value checks run only in the branches that call this, in order: no movement, then empty
    // or zero value, then more than twelve integer digits.
    auto valorObrigatorio = [&]() -> std::optional<FalhaRegra> {
        if (k.semMovimento) return aviso(kSemMovimento);
        const auto v = celula::valor(n.valor);
        if (vazia(n.valor) || (v && *v == 0)) return aviso(kValorObrigatorio);
        if (celula::inteiroLongo(n.valor))
            return FalhaRegra{QStringLiteral("Não é possível inserir um valor de serviço onde a parte inteira possua "
                                             "mais do que 12 dígitos!"),
                              FormaFalha::Simples, {}};
        return std::nullopt;
    };
    auto atividadeTomador = [&]() -> std::optional<FalhaRegra> {
        if (vazia(n.atividade)) return aviso(kAtividadeObrigatoria);
        if (vazia(n.tomador)) return aviso(kTomadorObrigatorio);
        return testeTomador(n.tomador, &declarante);
    };

    // Cancelled and lost rows need no value. A typed rate must still pass the list, and a buyer is
    // tested only when present and without the own-number test.
    if (codigoEm(sit, {SituacaoNota::Cancelada, SituacaoNota::Extraviada})) {
        if (!vazia(n.aliquota) && !aceitaLista(k.consultas, n)) return aviso(kAliquotaLista);
        if (!vazia(n.tomador))
            if (auto f = testeTomador(n.tomador, nullptr)) return f;
    } else if (codigoEm(sit, {SituacaoNota::ImuneIsento, SituacaoNota::AliquotaFixa})) {
        // Immune, exempt and fixed-rate rows need a value, activity and buyer but have no rate
        // check.
        if (auto f = valorObrigatorio()) return f;
        if (auto f = atividadeTomador()) return f;
    } else {
        if (auto f = valorObrigatorio()) return f;
        const auto aliquota = celula::aliquota(n.aliquota);
        if (codigoEm(sit, {SituacaoNota::RetidoMovimentoEconomico, SituacaoNota::MovimentoEconomico,
                           SituacaoNota::Estimativa})) {
            // Economic-movement and estimate rows accept an empty or zero rate; any other rate
            // must pass the list.
            if (!vazia(n.aliquota) && !(aliquota && *aliquota == 0) && !aceitaLista(k.consultas, n))
                return aviso(kAliquotaLista);
        } else if (soSimples && codigoEm(sit, {SituacaoNota::Retido, SituacaoNota::RetidoCupomFiscal})) {
            // Optants' withheld rows need a rate, and a typed one must fall in naFaixaSimples.
            if (vazia(n.aliquota)) return aviso(QStringLiteral("Alíquota inválida. Informe o valor da alíquota."));
            if (!n.aliquotaIntocada && (!aliquota || !kvo::aliquota::naFaixaSimples(*aliquota)))
                return aviso(QStringLiteral(
                    "Alíquota inválida. (%) Alíquota para os optantes do Simples Nacional, nas situações de ISS Retido "
                    "ou Retido e Emitido Cupom, deverão estar dentro do intervalo de 2,00% a 5,00%."));
        } else if (!soSimples) {
            // For every other situation of a non-optant, the rate is required and must pass the
            // list.
            if (vazia(n.aliquota) || !aceitaLista(k.consultas, n)) return aviso(kAliquotaLista);
        }
        // The Simples range takes a typed rate: of two decimals at most.
        if (!n.aliquotaIntocada)
            if (auto f = RegraAliquotaNosArquivos(n.aliquota)) return f;
        // Activity and buyer are tested only after every rate rule.
        if (auto f = atividadeTomador()) return f;
    }

    // Every branch that passed above ends here, so EnsinoFundamental is refused only after its
    // other checks pass.
    if (sit == SituacaoNota::EnsinoFundamental) return aviso(QStringLiteral("Situação do Documento inválida."));
    if (sit == SituacaoNota::Educacao && k.tipoServicoContribuinte != TipoServicoPrestado::Educacao)
        return aviso(QStringLiteral("Situação do Documento válida somente para Tipo de Serviço Prestado igual a Educação."));
    auto serieNumero = [&]() -> std::optional<FalhaRegra> {
        if (vazia(n.serie)) return aviso(kSerieObrigatoria);
        // The series lookup takes the declaration's year, aaRefDeclaracao, not the reference year
        // of the emission date.
        if (auto f = regraSerie(k.consultas, n, k.aaRefDeclaracao)) return f;
        const auto numero = celula::inteiro(n.numero);
        // A number is missing when the cell is empty, reads "0", or reads to zero as "000" does.
        if (vazia(n.numero) || texto(n.numero) == QLatin1String("0") || (numero && *numero == 0))
            return aviso(kNumeroObrigatorio);
        return std::nullopt;
    };
    const QString tipo = k.tipoDeclaracao;
    // General services, financial institutions and education refuse the fixed-rate situation, then
    // require a series and a number.
    if (codigoEm(tipo, {TipoServicoPrestado::ServicosGerais, TipoServicoPrestado::InstituicaoFinanceira,
                        TipoServicoPrestado::Educacao})) {
        if (sit == SituacaoNota::AliquotaFixa)
            return aviso(QStringLiteral("A situação Alíquota Fixa é permitida apenas para Sociedades Uni-Profissionais."));
        return serieNumero();
    }
    if (tipo == TipoServicoPrestado::Uniprofissional) {
        if (codigoEm(sit, {SituacaoNota::RetidoMovimentoEconomico, SituacaoNota::Proprio,
                           SituacaoNota::MovimentoEconomico, SituacaoNota::SimplesNacional}))
            return aviso(QStringLiteral("A situação selecionada não é permitida para Sociedades Uni-Profissionais."));
        // A receipt of a uniprofessional society needs no series or number.
        if (texto(n.tipoDocumento) == QString::number(CodigoTipoDocumento::Recibo)) return std::nullopt;
        return serieNumero();
    }
    // Other declaration types skip the series and number checks.
    return std::nullopt;
}

std::optional<FalhaRegra> RegrasNotaEmitidaJanela(const CelulasNotaEmitida& n, const ContextoNotaJanela& k) {
    const QString sit = texto(n.situacao);
    if (sit.isEmpty()) return aviso(QStringLiteral("Campo Situação é de preenchimento obrigatório."));
    // In the window, the allowed-situation list is tested before anything else, with a narrower
    // list for optants.
    if (k.simples && k.tipoDeclaracao != TipoServicoPrestado::Uniprofissional) {
        if (!codigoEm(sit, SituacaoNota::kPermitidasSimples))
            return aviso(QStringLiteral("Situação do Documento inválida para optantes do Simples Nacional."));
    } else if (!codigoEm(sit, {SituacaoNota::Estimativa, SituacaoNota::RetidoCupomFiscal, SituacaoNota::CupomFiscal,
                               SituacaoNota::Proprio, SituacaoNota::Retido, SituacaoNota::AliquotaFixa,
                               SituacaoNota::Cancelada, SituacaoNota::Extraviada, SituacaoNota::MovimentoEconomico,
                               SituacaoNota::ImuneIsento, SituacaoNota::RetidoMovimentoEconomico})) {
        return aviso(QStringLiteral("Situação do Documento inválida."));
    }
    // Coupon, estimate and economic-movement situations need the context's coupon permission. The
    // movement and estimate ones are also refused for the construction service types.
    if ((codigoEm(sit, {SituacaoNota::CupomFiscal, SituacaoNota::RetidoCupomFiscal, SituacaoNota::Estimativa,
                        SituacaoNota::RetidoMovimentoEconomico, SituacaoNota::MovimentoEconomico}) &&
         !k.cupomFiscal) ||
        (codigoEm(sit, {SituacaoNota::RetidoMovimentoEconomico, SituacaoNota::MovimentoEconomico,
                        SituacaoNota::Estimativa}) &&
         codigoEm(k.tipoServico,
                  {TipoServicoDeclarado::ConstrucaoOrvalina, TipoServicoDeclarado::ConstrucaoOutrosMunicipios,
                   TipoServicoDeclarado::Concretagem, TipoServicoDeclarado::ExecucaoAdministracao,
                   TipoServicoDeclarado::OutrosConstrucao})))
        return aviso(QStringLiteral("Situação do Documento válida somente para Tipo de Serviço Prestado igual a Outros Serviços."));
    const auto valor = celula::valor(n.valor);
    // Proprio checks its value early and demands more than zero; other situations accept zero
    // further on.
    if (sit == SituacaoNota::Proprio) {
        if (vazia(n.valor)) return aviso(kValorObrigatorio);
        if (!valor) return aviso(QStringLiteral("Valor do Serviço inválido."));
        if (*valor <= 0) return aviso(QStringLiteral("Valor do Serviço deve ser maior que zero(0,00)."));
    }
    // In a declaration without movement, only cancelled or lost rows pass.
    if (!codigoEm(sit, {SituacaoNota::Cancelada, SituacaoNota::Extraviada}) && k.semMovimento)
        return aviso(kSemMovimento);
    if (auto f = regrasData(n.emissao, k.mmRef, k.aaRef)) return f;
    if (vazia(n.serie)) return aviso(kSerieObrigatoria);
    if (auto f = regraSerie(k.consultas, n, k.aaRefDeclaracao)) return f;
    // The window checks only that the number is present, not that it is non-zero.
    if (vazia(n.numero)) return aviso(kNumeroObrigatorio);
    if (vazia(n.tipoDocumento))
        return aviso(QStringLiteral("Campo Espécie de Documento é de Preenchimento Obrigatório."));
    // Only a cancelled row may leave the value empty; a negative value is refused.
    if (!(sit == SituacaoNota::Cancelada && vazia(n.valor))) {
        if (vazia(n.valor)) return aviso(kValorObrigatorio);
        if (!valor || *valor < 0) return aviso(QStringLiteral("Valor do Serviço inválido."));
    }
    // The rate is checked only when typed and not taken from the service; a typed 0 skips the
    // list.
    if (!vazia(n.aliquota) && !k.aliquotaDoServico) {
        const auto aliquota = celula::aliquota(n.aliquota);
        if (!aliquota) return aviso(QStringLiteral("Formato numérico do Campo Aliquota (%) inválido."));
        if (*aliquota != 0 && !aceitaLista(k.consultas, n)) return aviso(kAliquotaLista);
    }
    if (sit != SituacaoNota::Cancelada) {
        if (k.colunaISSVisivel) {
            // A missing or unreadable ISS counts as 0.
            const double iss = celula::valor(n.valorISS).value_or(0);
            if (sit == SituacaoNota::Retido && iss == 0)
                return aviso(QStringLiteral("Valor do ISS Retido é de preenchimento obrigatório."));
            // Only a withheld ISS is typed: any other is the value times the
            // rate, computed again as the row is stored.
            if (sit == SituacaoNota::Retido && iss > valor.value_or(0))
                return aviso(QStringLiteral("Valor do ISS Retido deve ser menor que o Valor do Serviço."));
        }
        // Lost rows may omit the activity; cancelled rows never reach this check.
        if (sit != SituacaoNota::Extraviada && vazia(n.atividade)) return aviso(kAtividadeObrigatoria);
    }
    if (vazia(n.tomador)) {
        // An empty buyer is allowed for lost and cancelled rows and for simplified notes.
        if (!codigoEm(sit, {SituacaoNota::Extraviada, SituacaoNota::Cancelada}) &&
            texto(n.tipoDocumento) != QString::number(CodigoTipoDocumento::NotaSimplificada))
            return aviso(kTomadorObrigatorio);
        return std::nullopt;
    }
    // The declarant's CNPJ is rebuilt as 8 + 4 + 2 zero-padded digits, 14 in all, so it can be
    // compared with the buyer's unmasked digits.
    const QString declarante = PreencherZeros(k.cnpjBase, 8) + PreencherZeros(k.cnpjFilial, 4) + PreencherZeros(k.cnpjDigito, 2);
    return testeTomador(n.tomador, &declarante);
}

}  // namespace kvo
