/*
 * Turns stored rows of the declaration editor into the texts and option states its areas show.
 * Small formatters handle the accountant, responsible person and client documents, and three
 * builders each fill a plain result struct from one recordset row. Amounts pass through the
 * monetary box format, flags are trimmed and passed through win1252::maiusculas before comparison,
 * and a Null amount shows as an empty box. Only the accountant's name and the initial balance read
 * the database beyond the row given.
 */
#include "declaration/ExibicaoAreas.h"

#include "core/rules/Aliquota.h"
#include "core/rules/CodigosDeducao.h"
#include "core/rules/Documentos.h"
#include "core/rules/TipoServicoDeclarado.h"
#include "core/rules/TipoServicoPrestado.h"
#include "core/rules/ValorMonetario.h"
#include "declaration/AberturaDeclaracao.h"
#include "platform/Money.h"
#include "platform/Win1252.h"

#include <QDate>

namespace kvo {

namespace {
// An amount column as its box shows it.
QString valor(const Recordset& rs, const char* coluna) {
    const QVariant v = rs.value(QString::fromLatin1(coluna));
    // A Null column gives an empty box rather than a zero amount.
    if (v.isNull()) return {};
    return valor_monetario::textoCaixa(v.toDouble());
}

QString flag(const Recordset& rs, const char* coluna) {
    // Trimmed and passed through win1252::maiusculas, so the comparisons with "S" below ignore
    // surrounding spaces.
    return win1252::maiusculas(rs.value(QString::fromLatin1(coluna)).toString().trimmed());
}
}  // namespace

std::optional<int> indiceTipoServico(const QString& codigo) {
    const int i = posicaoDe(TipoServicoPrestado::kLista, codigo.trimmed());
    // A code absent from the list (a negative position) yields no index.
    return i < 0 ? std::nullopt : std::optional<int>(i);
}

QString codigoTipoServico(int indice) { return codigoNaPosicao(TipoServicoPrestado::kLista, indice); }

int indiceSimNao(const QVariant& f) {
    // Anything other than "S", including Null or empty, selects "Não", index 0.
    return win1252::maiusculas(f.toString().trimmed()) == QLatin1String("S") ? 1 : 0;
}

QString textoCRC(const QVariant& base, const QVariant& digito) {
    if (base.isNull()) return {};
    // Example: base 1234 and digit 5 give "00001234-05"; a Null digit reads as 0.
    return PreencherZeros(base.toLongLong(), 8) + QLatin1Char('-') + PreencherZeros(digito.toLongLong(), 2);
}

QString textoCPFResponsavel(const QVariant& base, const QVariant& digito) {
    if (base.isNull()) return {};
    // Both parts are joined into one digit string before FormatarDocumento applies the CPF mask.
    const QString digitos = PreencherZeros(base.toLongLong(), 8) + PreencherZeros(digito.toLongLong(), 2);
    return FormatarDocumento(QVariant(digitos), QStringLiteral("CPF"));
}

QString textoDocumentoCliente(const QVariant& base, const QVariant& filial, const QVariant& digito) {
    // A zero base counts as no document, the same as Null.
    if (base.isNull() || base.toLongLong() == 0) return {};
    // A Null or zero branch marks a CPF; any other branch marks a CNPJ, and the digits are built
    // accordingly.
    const bool cpf = filial.isNull() || filial.toLongLong() == 0;
    return FormatarDocumento(QVariant(DigitosCPFCNPJ(base.toLongLong(), filial.toInt(), digito.toInt(), cpf)),
                             cpf ? QStringLiteral("CPF") : QStringLiteral("CNPJ"));
}

QString nomeContador(Database& db, const QVariant& base, const QVariant& digito, const QVariant& uf) {
    // Without a state no query runs.
    if (uf.isNull()) return {};
    return db
        .scalar(QStringLiteral("SELECT nmContador FROM Contador WHERE nuCRCBase = ? AND nuCRCDigito = ? AND sgUFCRC = ?"),
                {base, digito, uf})
        .toString();
}

ExibicaoMovimento exibicaoMovimento(const Recordset& m, bool simples) {
    ExibicaoMovimento e;
    const QVariant aliquota = m.value(QStringLiteral("pcAliquotaISS"));
    const double tributavel = m.number(QStringLiteral("vlReceitaTributavel"));
    // Under the Simples, a stored nonzero rate is replaced by "0,0" and locked, and the estimate
    // option is always off. Example: a stored rate of 5 on a taxable 1000 shows "0,0" and a total
    // of 0.
    if (simples) {
        e.estimativa = false;
        if (!aliquota.isNull() && aliquota.toDouble() != 0.0) {
            e.aliquota = QStringLiteral("0,0");
            e.aliquotaTravada = true;
            e.aliquotaZeradaPeloSimples = true;
        } else {
            e.aliquota = aliquota::texto(aliquota);
        }
        // The total uses the shown rate, so after the zeroing above it is 0, and a text
        // aliquota::ler cannot read also counts as 0.
        const double taxa = aliquota::ler(e.aliquota).value_or(0.0);
        e.totalISS = formatarNumero(taxa * tributavel / 100.0, QStringLiteral("#,##0.#0"));
    } else {
        if (flag(m, "flEstimativaMovEconomico") == QLatin1String("S")) {
            // An estimate declares no rate: the box stays empty, so the row
            // can be saved again as it is stored.
            e.estimativa = true;
        } else {
            e.receitaISSProprio = valor(m, "vlReceitaTributavel");
            e.aliquota = aliquota::texto(aliquota);
        }
        // Without a rate (an estimate) the ISS is 0, shown as a figure.
        e.totalISS = formatarNumero(tributavel * aliquota.toDouble() / 100.0, QStringLiteral("#,##0.#0"));
    }
    // Filled in both branches, whatever the Simples option.
    e.receita = valor(m, "vlMesAtual");
    e.receitaSujeitaRetencao = valor(m, "vlReceitaSujeitoRetencao");
    return e;
}

// Example: 12/2006 gives 200612 and counts; 01/2007 gives 200701 and does not.
bool competenciaAte2006(const Competencia& c) { return c.numero() <= 200612; }

ExibicaoMovimentoEducacao exibicaoMovimentoEducacao(const Recordset& m, bool simplesDeclaracao, bool simples,
                                                    bool ate2006) {
    ExibicaoMovimentoEducacao e;
    // With the Simples on the declaration, the convênio and immunity options stay false whatever
    // the row holds.
    if (!simplesDeclaracao) {
        // An empty flag (rows written before the column existed) reads as
        // "Não", as the movement report reads it.
        e.conveniado = flag(m, "flEscolaConveniada") == QLatin1String("S");
        e.imune = flag(m, "flImuneServicoEducacao") == QLatin1String("S");
    }
    e.receitaMesesAnteriores = valor(m, "vlAtrasado");
    e.previsaoReceitaTotalMensal = valor(m, "vlMesAtual");
    e.receitaAntecipada = valor(m, "vlReceitaAntecipada");
    e.valorTotalMensalDescontos = valor(m, "vlDesconto");
    if (ate2006) {
        e.valorTotalMensalBolsas = valor(m, "vlBolsaConcedida");
        e.valorTotalMensalInadimplentes = valor(m, "vlInadimplencia");
    } else {
        // From 2007 the grants and defaults show "0,00" instead of the stored columns.
        e.valorTotalMensalBolsas = e.valorTotalMensalInadimplentes = QStringLiteral("0,00");
    }
    const QVariant aliquota = m.value(QStringLiteral("pcAliquotaISS"));
    // The same Simples lock as the general movement: a nonzero stored rate shows as a locked
    // "0,0".
    if (simples && !aliquota.isNull() && aliquota.toDouble() != 0.0) {
        e.aliquota = QStringLiteral("0,0");
        e.aliquotaTravada = true;
        e.aliquotaZeradaPeloSimples = true;
    } else {
        e.aliquota = aliquota::texto(aliquota);
    }
    e.receitaRetencaoEducacao = valor(m, "vlReceitaSujeitoRetencao");
    e.receitaAntecipadaCompetencia = valor(m, "vlReceitaAntecipadaCompetencia");
    e.receitaTributavel = valor(m, "vlReceitaTributavel");
    e.totalISS = formatarNumero(m.number(QStringLiteral("vlReceitaTributavel")) * aliquota.toDouble() / 100.0,
                                QStringLiteral("#,##0.#0"));
    return e;
}

ExibicaoSaldoInicial exibicaoSaldoInicial(Database& db, const Recordset& s, const QString& tipoDeclaracao,
                                          const Competencia& competencia, bool inserindo) {
    ExibicaoSaldoInicial e;
    const bool cc = tipoDeclaracao == TipoServicoPrestado::ConstrucaoCivil;
    if (inserindo) {
        // A new service's balance is editable only in a "CC" declaration and shows no text.
        e.habilitado = cc;
        return e;
    }
    // Without a current service row the box stays disabled and empty.
    if (s.isEmpty() || s.bof() || s.eof()) return e;
    const QString deducao = flag(s, "stTipoDeducaoMaterial");
    const QString tipo = flag(s, "stTipoServico");
    // Disabled outside "CC", for a blank or not-applicable deduction, and for the three excluded
    // service kinds.
    if (!cc || deducao.isEmpty() || deducao == TipoDeducaoMaterial::NaoAplicavel ||
        codigoEm(tipo, {TipoServicoDeclarado::OutrosConstrucao, TipoServicoDeclarado::Concretagem,
                        TipoServicoDeclarado::OutrosNaoConstrucao}))
        return e;
    const qint64 sq = s.value(QStringLiteral("sqServico")).toLongLong();
    const int primeira = primeiraCompetenciaServico(db, sq);
    // Only the service's first month may carry the initial balance; later months leave it
    // disabled.
    if (primeira != competencia.numero()) return e;
    e.habilitado = true;
    // The balance is read from the first month's link row, matched by the service and the
    // year*100+month number.
    const QVariant saldo = db.scalar(QStringLiteral("SELECT vlSaldoDeducaoInicial FROM DeclaracaoServicoPrestado "
                                                    "WHERE sqServico = ? AND aaRef * 100 + mmRef = ?"),
                                     {sq, primeira});
    // A Null balance leaves the box empty while still editable.
    if (!saldo.isNull()) e.texto = valor_monetario::textoCaixa(saldo.toDouble());
    return e;
}

}  // namespace kvo
