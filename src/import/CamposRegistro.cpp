/*
 * Implements the field reading shared by the record functions: cuts by 1-based position, layouts
 * that tie each field to a reading kind and a rule code, a sign, decimal and size check run over
 * every field before the rules read any, and date and CPF/CNPJ parsing. Rules end a line by
 * throwing Recusa with a coded text or FalhaInesperada with none. executar is the only place in
 * this file that catches them, turning them into the answer and message of a record function; a
 * throwing helper called outside it passes the exception to its caller.
 */
#include "import/CamposRegistro.h"

#include "core/rules/Brancos.h"
#include "core/rules/CodecCampo.h"
#include "core/rules/Documentos.h"
#include "core/rules/ValorMonetario.h"
#include "platform/Money.h"
#include "platform/Win1252.h"

#include <QStringList>

namespace kvo::registro {

// Positions are 1-based: trecho(l, 4, 10) is l.mid(3, 10), characters 4 to 13; past the end of the
// line mid gives fewer characters or none.
QString trecho(const QString& linha, int inicio, int largura) { return linha.mid(inicio - 1, largura); }

QVariant ler(const QString& linha, TipoCampo tipo, int inicio, int largura) {
    return LerCampo(tipo, trecho(linha, inicio, largura));
}

// A null stays null, so a missing field is still seen as missing after the capitals.
QVariant maiusculo(const QVariant& v) { return ausente(v) ? v : QVariant(win1252::maiusculas(v.toString())); }

bool LeiauteCampos::tem(Campo c) const {
    for (const CampoLeiaute& f : m_campos)
        if (f.campo == c) return true;
    return false;
}

// Linear search; it throws FalhaInesperada instead of answering a default, so a layout lacking the
// field ends the line with no text.
const CampoLeiaute& LeiauteCampos::operator[](Campo c) const {
    for (const CampoLeiaute& f : m_campos)
        if (f.campo == c) return f;
    throw FalhaInesperada{};
}

// A field of a kind already present keeps its place in the line order; only a new kind is
// appended.
void LeiauteCampos::definir(const CampoLeiaute& campo) {
    for (CampoLeiaute& f : m_campos)
        if (f.campo == campo.campo) {
            f = campo;
            return;
        }
    m_campos.append(campo);
}

void acrescentarDocumento(LeiauteCampos& leiaute, const QString& codigoData, const QString& codigoSerie,
                          const QString& codigoNumero, const QString& codigoTipo) {
    leiaute.acrescentar(Campo::Data, 4, 10, TipoCampo::Data, "data de emissão", codigoData);
    leiaute.acrescentar(Campo::Serie, 14, 5, TipoCampo::Texto, "série", codigoSerie);
    // Série and subsérie share the série rule's code, so a refusal of either is given under the
    // same code.
    leiaute.acrescentar(Campo::SubSerie, 19, 5, TipoCampo::Texto, "subsérie", codigoSerie);
    leiaute.acrescentar(Campo::Numero, 24, 10, TipoCampo::Real, "número do documento fiscal", codigoNumero);
    leiaute.acrescentar(Campo::Tipo, 34, 2, TipoCampo::Inteiro16, "tipo do documento", codigoTipo);
}

// Texto, Data and DataHora fall through to false; with every enumerator listed, a compiler can
// warn of a new kind left out.
bool campoNumerico(TipoCampo tipo) {
    switch (tipo) {
    case TipoCampo::Dinheiro: case TipoCampo::Aliquota: case TipoCampo::Inteiro16: case TipoCampo::Inteiro32:
    case TipoCampo::Real: case TipoCampo::Numero:
        return true;
    case TipoCampo::Texto: case TipoCampo::Data: case TipoCampo::DataHora:
        break;
    }
    return false;
}

namespace {

// Never returns. For example, "+5" in a Dinheiro field at 70 with width 15 gives "CE10 - O campo
// base de cálculo (posições 70 a 84) não leva sinal: "+5"." with the field's text trimmed.
[[noreturn]] void recusarCampo(const QString& linha, const CampoLeiaute& c, const QString& motivo) {
    throw Recusa{QStringLiteral("%1 - O campo %2 (posições %3 a %4) %5: \"%6\".")
                     .arg(c.codigo, c.nome)
                     .arg(c.inicio)
                     .arg(c.fim())
                     .arg(motivo, trecho(linha, c.inicio, c.largura).trimmed())};
}

// What a number field of the kind holds, as a refusal of a decimal says it.
QString formaDoNumero(TipoCampo tipo) {
    switch (tipo) {
    case TipoCampo::Dinheiro: return QStringLiteral("o valor em centavos, só em algarismos (12345 é 123,45)");
    case TipoCampo::Aliquota: return QStringLiteral("a alíquota em centésimos, só em algarismos (0500 é 5,00%)");
    default: break;
    }
    return QStringLiteral("um número inteiro, só em algarismos");
}

QString textoSinal(QChar sinal) {
    return sinal == QLatin1Char('-') ? QStringLiteral("não pode ser negativo") : QStringLiteral("não leva sinal");
}

// The largest amount of a document, as a refusal shows it.
QString maiorValorDocumento() {
    // With n integer digits the largest amount is n nines plus 0.99 (for n = 3, 999.99), formatted
    // with the "#,##0.00" mask.
    QString noves(valor_monetario::kDigitosInteirosDocumento, QLatin1Char('9'));
    return formatarNumero(noves.toDouble() + 0.99, QStringLiteral("#,##0.00"));
}

void verificarCampo(const QString& linha, const CampoLeiaute& c) {
    // Text fields take no check at all.
    if (!campoSemSinal(c.tipo)) return;
    // Trimmed at both ends, so a blank field gives an empty text and passes every check below.
    const QString t = semBrancosNasPontas(trecho(linha, c.inicio, c.largura));
    const bool data = !campoNumerico(c.tipo);
    // A sign anywhere in the text is refused, not only at its front: "12-3" is refused as negative
    // too.
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar ch = t.at(i);
        // The 3rd and 6th characters of a date are its separators: what
        // stands there is the rule of the date's form.
        if (data && (i == 2 || i == 5)) continue;
        if (ch == QLatin1Char('-') || ch == QLatin1Char('+')) recusarCampo(linha, c, textoSinal(ch));
    }
    if (data) return;
    // Any comma or point refuses the field, even between digits: "1,50" gets a refusal naming the
    // form of number its kind holds.
    if (t.contains(QLatin1Char(',')) || t.contains(QLatin1Char('.')))
        recusarCampo(linha, c, QStringLiteral("não leva vírgula nem ponto: traz ") + formaDoNumero(c.tipo));
    // Only an amount made wholly of digits is compared with the document's limit; one holding
    // other characters is left to the rules.
    if (c.tipo != TipoCampo::Dinheiro || !somenteDigitos(t)) return;
    // Centavos as digits, within what a document holds.
    if (!valor_monetario::cabeNoDocumento(ler(linha, c).toDouble()))
        recusarCampo(linha, c, QStringLiteral("passa de ") + maiorValorDocumento() +
                                   QStringLiteral(", o maior valor de um documento"));
}

}  // namespace

// Stops at the first failing field in layout order, since each check throws.
void verificarCampos(const QString& linha, const LeiauteCampos& leiaute) {
    for (const CampoLeiaute& c : leiaute.campos()) verificarCampo(linha, c);
}

QVariant ler(const QString& linha, const CampoLeiaute& campo) {
    return ler(linha, campo.tipo, campo.inicio, campo.largura);
}

// An invalid date passes without a word, so the rules decide what a text that spells no date
// means. A date of the year 1997 ends the line under codigo; one of 1998 passes.
void recusarAntesDoPrimeiroAno(const QDate& data, const QString& codigo) {
    if (!data.isValid() || data.year() >= kPrimeiroAnoDocumento) return;
    throw Recusa{codigo + QStringLiteral(" - O ano da Data de Emissão deve ser a partir de %1: \"%2\".")
                              .arg(kPrimeiroAnoDocumento)
                              .arg(data.toString(QStringLiteral("dd/MM/yyyy")))};
}

void gravarNoTotalDoMes(ContextoRegistro& contexto, double valor, const QString& codigo,
                        const std::function<void()>& gravar) {
    // Without shared totals in the context, a local object serves this one call; with them, the
    // same TotaisDoMes is used by every call that shares the context.
    TotaisDoMes local;
    TotaisDoMes& totais = contexto.totais ? *contexto.totais : local;
    // gravar is handed to totais.gravar; a returned value means the amount did not fit, and the
    // line is refused with the text built from the amount and that value.
    if (const auto fora = totais.gravar(contexto.db, contexto.cabecalho.declaracao,
                                        contexto.cabecalho.stTipoServicoPrestado, valor, gravar))
        throw Recusa{codigo + QStringLiteral(" - ") + textoTotalDoMes(valor, *fora)};
}

// Trims, then keeps what stands before the first space: "  DR13 - x" gives "DR13"; a text without
// spaces is answered whole.
QString codigoDoTexto(const QString& texto) { return texto.trimmed().section(QLatin1Char(' '), 0, 0); }

// An empty text is not digits; only ASCII 0-9 count.
bool somenteDigitos(const QString& t) {
    if (t.isEmpty()) return false;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

bool inteiroDoCampo(const QString& campo, qint64& valor) {
    QString t = campo.trimmed();
    bool negativo = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negativo = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    // At most 17 digits keeps the value well inside qint64; a lone "+" or "-" leaves an empty
    // text, which is refused. For example, " -0042 " gives -42.
    if (!somenteDigitos(t) || t.size() > 17) return false;
    valor = t.toLongLong();
    if (negativo) valor = -valor;
    return true;
}

// Every part must be digits and the year exactly four; day and month must be two digits each, or,
// with curta, one or two. "1/2/aaaa" with digits in place of aaaa is a date only with curta; a day
// 31 in a 30-day month gives QDate's invalid date.
QDate dataDiaMesAno(const QString& texto, bool curta) {
    const QStringList partes = texto.split(QLatin1Char('/'));
    if (partes.size() != 3 || partes[2].size() != 4) return {};
    for (const QString& p : partes)
        if (!somenteDigitos(p)) return {};
    const bool larguras = partes[0].size() == 2 && partes[1].size() == 2;
    const bool curtas = partes[0].size() <= 2 && partes[1].size() <= 2;
    if (!(larguras || (curta && curtas))) return {};
    return QDate(partes[2].toInt(), partes[1].toInt(), partes[0].toInt());
}

QDate dataDoTexto(const QString& texto) {
    const QDate d = dataDiaMesAno(texto, true);
    // The FalhaInesperada makes a text that spells no date end the line with no message.
    if (!d.isValid()) throw FalhaInesperada{};
    return d;
}

QVariant dataOuNulo(const QVariant& texto) {
    if (ausente(texto)) return {};
    return dataDoTexto(texto.toString());
}

// Reads by fixed places, not by the slashes: month from 0-based 3-4 and year from 6-9, so only a
// text already in dd/mm/aaaa places gives its competence.
Competencia competenciaDoTexto(const QString& textoData) {
    const QVariant mes = LerCampo(TipoCampo::Inteiro16, textoData.mid(3, 2));
    const QVariant ano = LerCampo(TipoCampo::Inteiro16, textoData.mid(6, 4));
    if (mes.isNull() || ano.isNull()) throw FalhaInesperada{};
    return {ano.toInt(), mes.toInt()};
}

// A text shorter than six characters is false, so at() is never called out of range.
bool barrasNoLugar(const QString& textoData) {
    return textoData.size() >= 6 && textoData.at(2) == QLatin1Char('/') && textoData.at(5) == QLatin1Char('/');
}

// True when db.scalar answers any non-null value.
bool existe(Database& db, const QString& sql, const Params& valores) { return !db.scalar(sql, valores).isNull(); }

ResultadoDocumento verificarCPFCNPJ(const QString& linha, int base, int filial, int digito,
                                      const ChaveContribuinte& declarante) {
    // The branch read as a whole number; a blank branch reads as null, whose toInt is 0, so it is
    // taken as a CPF too.
    if (ler(linha, TipoCampo::Inteiro16, filial, 4).toInt() == 0) {
        // The CPF is the nine base characters plus the two check digits: base "123456789" and
        // digits "09" give "12345678909".
        const QString cpf = trecho(linha, base, 9) + trecho(linha, digito, 2);
        // The check digits are computed on the characters themselves: any
        // other character than a digit there cannot be checked.
        if (!somenteDigitos(cpf)) throw FalhaInesperada{};
        return ValidarCPF(cpf) ? ResultadoDocumento::Valido : ResultadoDocumento::CPFInvalido;
    }
    // A CNPJ's base has eight digits: the first of the field's nine is 0,
    // or the number is no CNPJ the grids take.
    if (trecho(linha, base, 1) != QStringLiteral("0")) return ResultadoDocumento::CNPJInvalido;
    // The 14 CNPJ characters: base characters 2 to 9, then the 4 of the branch and the 2 digits.
    const QString cnpj = trecho(linha, base + 1, 8) + trecho(linha, filial, 4) + trecho(linha, digito, 2);
    if (!ValidarCNPJ(cnpj)) return ResultadoDocumento::CNPJInvalido;
    // A valid CNPJ equal to the declarant's own is answered apart from Valido.
    if (cnpj == DigitosCPFCNPJ(declarante.nuCNPJCPFBase, declarante.nuCNPJCPFFilial, declarante.nuCNPJCPFDigito, false))
        return ResultadoDocumento::CNPJDoDeclarante;
    return ResultadoDocumento::Valido;
}

bool executar(QString& mensagem, const std::function<bool(QString& aviso)>& corpo) {
    // Cleared first, so a body that succeeds without a warning leaves the message empty.
    mensagem.clear();
    try {
        return corpo(mensagem);
    } catch (const Recusa& r) {
        // The refusal's text replaces any warning the body wrote before it threw.
        mensagem = r.texto;
        return false;
    } catch (const FalhaInesperada&) {
        // Cleared again, dropping any warning the body wrote before the failure.
        mensagem.clear();
        return false;
    }
}

}  // namespace kvo::registro
