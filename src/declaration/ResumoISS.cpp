/*
 * Computes the own-ISS and withheld-ISS summaries of a declaration by summing its document rows
 * into CaixaResumo boxes that hold whole centavos. calcularResumoISSProprio first reads the
 * compensation total, then branches on the trimmed service type to one of four builders. Each
 * builder sets a box with definir and adds further sums with somar, so each partial total is
 * rounded to the cent before the next one is added. Once a builder has run, a month with a stored
 * non-number value empties every box. A Somador binds the database and the declaration key, so
 * each query head supplies only its SELECT and its own conditions.
 */
#include "declaration/ResumoISS.h"

#include "core/rules/NumeroInteiro.h"
#include "core/rules/SituacaoNota.h"
#include "core/rules/TipoServicoDeclarado.h"
#include "core/rules/TipoServicoPrestado.h"
#include "core/rules/ValorMonetario.h"
#include "core/totals/ConsultasArmazenadas.h"
#include "declaration/EstadoEditor.h"
#include "platform/DbError.h"
#include "platform/Money.h"
#include "platform/Win1252.h"

#include <limits>


namespace kvo {

namespace {

// One single-value sum over the declaration's rows: the head (a SELECT of
// one or two sums with its own conditions, ending in "WHERE" or "AND") and
// the declaration's key as bound values. A Null sum counts as 0.
struct Somador {
    // Held by reference, so a Somador must not outlive the database and key it was built from;
    // every use shown is local to one call.
    Database& db;
    const ChaveDeclaracao& chave;

    double operator()(const QString& cabeca, const QString& alias = {}) const {
        // The key filter follows the head after a space, which is why every head ends in "WHERE"
        // or "AND". The alias qualifies the key columns when the head joins tables.
        const QVariant v = db.scalar(cabeca + QLatin1Char(' ') + ChaveDeclaracao::filtro(alias), chave.valores());
        return v.isNull() ? 0.0 : v.toDouble();
    }
    // Both columns of a two-sum head.
    std::pair<double, double> par(const QString& cabeca) const {
        // Only the first row is read, because a two-sum head yields a single row.
        Recordset rs = db.query(cabeca + QLatin1Char(' ') + ChaveDeclaracao::filtro(), chave.valores());
        // A result with no rows counts both sums as 0, as a Null sum does.
        if (rs.isEmpty()) return {0.0, 0.0};
        rs.moveFirst();
        auto n = [&rs](int c) {
            const QVariant v = rs.value(c);
            return v.isNull() ? 0.0 : v.toDouble();
        };
        return {n(0), n(1)};
    }
};

// The sums of the own-ISS summary. Flag tests such as "<> 'S'" leave the rows
// whose flag is Null out, as the database evaluates them.
const QString kNotasFaturadas =
    QStringLiteral("SELECT sum(vlServicoNFiscalEmit) FROM NotaFiscalEmitida WHERE stSituacaoNotaFiscal NOT IN ") +
    sqlCodigos({SituacaoNota::Cancelada, SituacaoNota::MovimentoEconomico, SituacaoNota::RetidoMovimentoEconomico,
                SituacaoNota::Extraviada, SituacaoNota::CupomFiscal, SituacaoNota::RetidoCupomFiscal}) +
    QStringLiteral(" AND");
const QString kCuponsTodos = QStringLiteral("SELECT sum(vlBaseCalculoISSCupom) FROM CupomEmitido WHERE");
const QString kCuponsNaoEstimados =
    QStringLiteral("SELECT sum(vlBaseCalculoISSCupom) FROM CupomEmitido WHERE flEstimativaCupomFiscal <> 'S' AND");
const QString kCuponsNaoEducacao =
    QStringLiteral("SELECT sum(vlBaseCalculoISSCupom) FROM CupomEmitido WHERE flServicoEducacao NOT IN ('S') AND");
const QString kCuponsNenhum = QStringLiteral(
    "SELECT sum(vlBaseCalculoISSCupom) FROM CupomEmitido "
    "WHERE flEstimativaCupomFiscal <> 'S' AND flServicoEducacao NOT IN ('S') AND");
// The situations counted as own ISS by the financial and education types. The general type uses
// only the Proprio situation (kNotasP).
const QString kProprias = sqlCodigos({SituacaoNota::Proprio, SituacaoNota::EnsinoFundamental});
const QString kNotasP = QStringLiteral("SELECT sum(vlServicoNFiscalEmit) FROM NotaFiscalEmitida WHERE stSituacaoNotaFiscal = ") +
                        sqlCodigo(SituacaoNota::Proprio) + QStringLiteral(" AND");
const QString kNotasPU =
    QStringLiteral("SELECT sum(vlServicoNFiscalEmit) FROM NotaFiscalEmitida WHERE stSituacaoNotaFiscal IN ") +
    kProprias + QStringLiteral(" AND");
const QString kNotasRD =
    QStringLiteral("SELECT sum(vlServicoNFiscalEmit) FROM NotaFiscalEmitida WHERE stSituacaoNotaFiscal IN ") +
    sqlCodigos({SituacaoNota::Retido, SituacaoNota::RetidoCupomFiscal}) + QStringLiteral(" AND");
const QString kMovimentoFaturado =
    QStringLiteral("SELECT sum(vlReceitaTributavel + vlReceitaSujeitoRetencao) FROM MovimentoEconomico WHERE");
const QString kMovimentoEducacao = QStringLiteral(
    "SELECT sum(coalesce(vlMesAtual, 0) + coalesce(vlAtrasado, 0) + coalesce(vlReceitaAntecipada, 0)) "
    "FROM MovimentoEconomico WHERE");
const QString kMovimentoTributavelNaoEstimado = QStringLiteral(
    "SELECT sum(vlReceitaTributavel) FROM MovimentoEconomico WHERE flEstimativaMovEconomico <> 'S' AND");
const QString kMovimentoTributavel = QStringLiteral("SELECT sum(vlReceitaTributavel) FROM MovimentoEconomico WHERE");
const QString kMovimentoRetido = QStringLiteral("SELECT sum(vlReceitaSujeitoRetencao) FROM MovimentoEconomico WHERE");
const QString kISSNotasP = QStringLiteral("SELECT sum(vlISSNFiscalEmit) FROM NotaFiscalEmitida WHERE stSituacaoNotaFiscal = ") +
                           sqlCodigo(SituacaoNota::Proprio) + QStringLiteral(" AND");
const QString kISSNotasPU =
    QStringLiteral("SELECT sum(vlISSNFiscalEmit) FROM NotaFiscalEmitida WHERE stSituacaoNotaFiscal IN ") + kProprias +
    QStringLiteral(" AND");
const QString kISSCuponsNaoEstimados = QStringLiteral(
    "SELECT sum((vlBaseCalculoISSCupom * pcAliquotaISS) / 100) FROM CupomEmitido "
    "WHERE flEstimativaCupomFiscal <> 'S' AND");
const QString kISSCuponsNenhum = QStringLiteral(
    "SELECT sum((vlBaseCalculoISSCupom * pcAliquotaISS) / 100) FROM CupomEmitido "
    "WHERE flEstimativaCupomFiscal <> 'S' AND flServicoEducacao <> 'S' AND");
const QString kISSMovimentoNaoEstimado = QStringLiteral(
    "SELECT sum((vlReceitaTributavel * pcAliquotaISS) / 100) FROM MovimentoEconomico "
    "WHERE flEstimativaMovEconomico <> 'S' AND");
const QString kISSMovimento =
    QStringLiteral("SELECT sum((vlReceitaTributavel * pcAliquotaISS) / 100) FROM MovimentoEconomico WHERE");
// The ISS sum comes first and the value sum second, the order in which descontarNotasD unpacks
// them.
const QString kNotasD = QStringLiteral(
                            "SELECT sum(vlISSNFiscalEmit), sum(vlServicoNFiscalEmit) FROM NotaFiscalEmitida "
                            "WHERE stSituacaoNotaFiscal = ") +
                        sqlCodigo(SituacaoNota::RetidoCupomFiscal) + QStringLiteral(" AND");

// Invoices in situation "D" (withheld and also in a fiscal coupon): the sale
// counts through its coupon, so its value leaves the base and, outside the
// Simples Nacional, its ISS leaves the own ISS due.
void descontarNotasD(const Somador& soma, ResumoISSProprio& r) {
    const auto [iss, valor] = soma.par(kNotasD);
    // Only option "N" takes the ISS off. Option "S" and an empty option leave the due ISS as it
    // is, but the value still leaves the base.
    if (r.naoSimples()) r.impostoDevido.subtrair(iss);
    r.baseCalculoTotal.subtrair(valor);
}

// The order of the calls decides the result, because each somar rounds the running total to the
// cent. For example, definir(0.004) holds 0 centavos and somar(0.004) still holds 0, while the raw
// sum 0.008 would round to 1 centavo.
void geral(const Somador& soma, ResumoISSProprio& r) {
    r.consultaDetalhe = QStringLiteral("ResumoISSProprioSG");
    r.totalFaturado.definir(soma(kNotasFaturadas));
    r.totalFaturado.somar(soma(kCuponsTodos));
    r.baseCalculoTotal.definir(soma(kCuponsNaoEstimados));
    r.baseCalculoTotal.somar(soma(kNotasP));
    r.totalFaturado.somar(soma(kMovimentoFaturado));
    r.baseCalculoTotal.somar(soma(kMovimentoTributavelNaoEstimado));
    r.issRetidoTerceiros.definir(soma(kNotasRD));
    r.issRetidoTerceiros.somar(soma(kMovimentoRetido));
    r.impostoDevido.definir(soma(kISSNotasP));
    r.impostoDevido.somar(soma(kISSCuponsNaoEstimados));
    r.impostoDevido.somar(soma(kISSMovimentoNaoEstimado));
    // The compensations are taken off before the D invoices are discounted, and only under option
    // "N".
    if (r.naoSimples()) r.impostoDevido.subtrair(r.compensarISS.numero());
    descontarNotasD(soma, r);
}

void financeiraOuEducacao(const Somador& soma, ResumoISSProprio& r) {
    r.consultaDetalhe = QStringLiteral("ResumoISSProprioME");
    r.totalFaturado.definir(soma(kNotasFaturadas));
    r.totalFaturado.somar(soma(kCuponsNaoEducacao));
    // Education takes the month, overdue and advance revenues with Null as 0. The financial type
    // takes taxable plus withheld revenue.
    r.totalFaturado.somar(soma(r.tipo == TipoServicoPrestado::Educacao ? kMovimentoEducacao : kMovimentoFaturado));
    r.baseCalculoTotal.definir(soma(kCuponsNenhum));
    r.baseCalculoTotal.somar(soma(kMovimentoTributavel));
    r.baseCalculoTotal.somar(soma(kNotasPU));
    r.issRetidoTerceiros.definir(soma(kNotasRD));
    r.issRetidoTerceiros.somar(soma(kMovimentoRetido));
    r.impostoDevido.definir(soma(kISSNotasPU));
    r.impostoDevido.somar(soma(kISSCuponsNenhum));
    // The movement's ISS and the compensations go into the box in one write.
    const double movimento = soma(kISSMovimento);
    // Adding the movement ISS and taking off the compensation as one sum rounds once. Two separate
    // writes could differ by a centavo.
    r.impostoDevido.somar(r.naoSimples() ? movimento - r.compensarISS.numero() : movimento);
    // Runs last, so the D invoices come off a base and a due ISS that already include the coupons
    // and the movement.
    descontarNotasD(soma, r);
}

// The billed total and the withheld ISS come from document sums as in the other types. The base
// and the declared ISS come from the stored per-type query, read from its first row.
void obrasOuPublicidade(Database& db, const ChaveDeclaracao& chave, const Somador& soma, ResumoISSProprio& r) {
    const bool construcao = r.tipo == TipoServicoPrestado::ConstrucaoCivil;
    r.consultaDetalhe = construcao ? QStringLiteral("ResumoISSProprioCC") : QStringLiteral("ResumoISSProprioPP");
    r.totalFaturado.definir(soma(kNotasFaturadas));
    r.totalFaturado.somar(soma(kCuponsTodos));
    r.totalFaturado.somar(soma(kMovimentoFaturado));
    r.issRetidoTerceiros.definir(soma(kNotasRD));
    r.issRetidoTerceiros.somar(soma(kMovimentoRetido));

    const QString nome = construcao ? QStringLiteral("ResumoISSCCDeclaracao") : QStringLiteral("ResumoISSPPDeclaracao");
    Recordset q = db.query(textoConsulta(nome), chave.parametros());
    auto campo = [&q](const char* coluna) {
        // An empty result counts every column as 0, and so does a Null column.
        if (q.isEmpty()) return 0.0;
        const QVariant v = q.value(0, QString::fromLatin1(coluna));
        return v.isNull() ? 0.0 : v.toDouble();
    };
    r.baseCalculoTotal.definir(campo("vlBaseCalculoProprio"));
    // Construction subtracts the compensations outside the Simples Nacional
    // only; publicity always does.
    const double declarado = campo("vlISSProprioDeclarado");
    const bool desconta = construcao ? r.naoSimples() : true;
    // Under option "S", a construction summary keeps the declared ISS whole; a publicity summary
    // subtracts the compensations in every case.
    r.impostoDevido.definir(desconta ? declarado - r.compensarISS.numero() : declarado);
}

// The figures are the declaration row's own stored totals, not sums over documents. No detail
// query is set, so consultaDetalhe stays empty.
void uniProfissional(Database& db, const ChaveDeclaracao& chave, ResumoISSProprio& r) {
    Recordset d = db.query(QStringLiteral("SELECT vlReceitaSujeitoRetencao, vlIssProprioDeclarado, vlTotalFaturado, "
                                          "vlBaseCalculoISSTotal FROM Declaracao WHERE ") +
                               ChaveDeclaracao::filtro(),
                           chave.valores());
    auto campo = [&d](const char* coluna) {
        // No declaration row, or a Null column, gives 0.
        if (d.isEmpty()) return 0.0;
        const QVariant v = d.value(0, QString::fromLatin1(coluna));
        return v.isNull() ? 0.0 : v.toDouble();
    };
    r.totalFaturado.definir(campo("vlTotalFaturado"));
    r.baseCalculoTotal.definir(campo("vlBaseCalculoISSTotal"));
    r.issRetidoTerceiros.definir(campo("vlReceitaSujeitoRetencao"));
    // The compensations are subtracted whatever the Simples Nacional option.
    r.impostoDevido.definir(campo("vlIssProprioDeclarado") - r.compensarISS.numero());
}

}  // namespace

// Replaces whatever the box held, a figure or none, with the result of rounding this sum alone.
void CaixaResumo::definir(double soma) { m_centavos = valor_monetario::centavosArredondados(soma); }

void CaixaResumo::somar(double soma) {
    // Once the box holds no figure it stays that way, because later sums are ignored. Otherwise
    // the sum is added to the box's value in reais and the result is rounded again: a box at 1000
    // centavos given somar(0.004) stays at 1000.
    if (m_centavos) m_centavos = valor_monetario::centavosArredondados(soma + numero());
}

double CaixaResumo::numero() const {
    // NaN for an empty box, so any figure derived from it, such as issAntesDasCompensacoes, is NaN
    // too.
    return m_centavos ? double(*m_centavos) / 100.0 : std::numeric_limits<double>::quiet_NaN();
}

QString CaixaResumo::texto() const { return m_centavos ? formatarValor(numero()) : kTextoSemValor; }

bool ResumoISSProprio::porAliquota() const {
    return codigoEm(tipo, {TipoServicoPrestado::ServicosGerais, TipoServicoPrestado::InstituicaoFinanceira,
                           TipoServicoPrestado::Educacao});
}

bool ResumoISSProprio::porServico() const {
    return codigoEm(tipo, {TipoServicoPrestado::ConstrucaoCivil, TipoServicoPrestado::Publicidade});
}

// A declaration without compensation rows gives a Null sum, read as 0.
double totalCompensado(Database& db, const ChaveDeclaracao& chave) {
    const QVariant v =
        db.scalar(QStringLiteral("SELECT sum(vlCompensado) FROM Compensacao WHERE ") + ChaveDeclaracao::filtro(),
                  chave.valores());
    return v.isNull() ? 0.0 : v.toDouble();
}

ResumoISSProprio calcularResumoISSProprio(Database& db, const ChaveDeclaracao& chave, const QString& tipo,
                                          const QString& opcaoSimples) {
    ResumoISSProprio r;
    // Trimmed here so the builders' comparisons with the type codes match a padded stored code.
    r.tipo = tipo.trimmed();
    // Upper-cased so a lower-case "s" or "n" still selects the Simples Nacional branches.
    r.opcaoSimples = win1252::maiusculas(opcaoSimples.trimmed());
    // Set before the branch because every builder subtracts it. It is also the only box filled
    // when no branch matches.
    r.compensarISS.definir(totalCompensado(db, chave));
    const Somador soma{db, chave};
    if (r.tipo == TipoServicoPrestado::ServicosGerais) {
        geral(soma, r);
    } else if (codigoEm(r.tipo, {TipoServicoPrestado::InstituicaoFinanceira, TipoServicoPrestado::Educacao})) {
        financeiraOuEducacao(soma, r);
    } else if (codigoEm(r.tipo, {TipoServicoPrestado::ConstrucaoCivil, TipoServicoPrestado::Publicidade})) {
        obrasOuPublicidade(db, chave, soma, r);
    } else if (r.tipo == TipoServicoPrestado::Uniprofissional) {
        uniProfissional(db, chave, r);
    } else {
        // A type outside the four branches returns with calculado false and no detail query. The
        // non-number check below is skipped for it.
        return r;
    }
    r.calculado = true;
    // The check runs after the builder, so an empty box overrides figures already computed, the
    // compensation box included.
    r.naoNumero = valorNaoNumeroDoMes(db, chave, ResumoDoValor::Proprio);
    if (r.naoNumero)
        for (CaixaResumo* caixa : {&r.totalFaturado, &r.issRetidoTerceiros, &r.baseCalculoTotal, &r.compensarISS,
                                   &r.impostoDevido})
            caixa->anular();
    return r;
}

ResumoISSProprio resumoISSProprio(Database& db, const EstadoEditor& e) {
    const Recordset& d = e.rsDeclaracao;
    // Without a declaration row, the empty type falls to the branch that computes nothing past the
    // compensations.
    if (d.isEmpty()) return calcularResumoISSProprio(db, e.chaveDeclaracao(), QString(), QString());
    return calcularResumoISSProprio(db, e.chaveDeclaracao(), d.text(QStringLiteral("stTipoServicoPrestado")),
                                    d.text(QStringLiteral("flOpcaoSimplesNacional")));
}

namespace {

// The value per professional of the bands of the year that hold the count;
// Null when none does.
QVariant valorBanda(Database& db, int ano, double profissionais) {
    // The count is bound twice, once for each end of the band range. SUM adds the value of every
    // band of the year that holds the count and gives Null when none does.
    return db.scalar(QStringLiteral("SELECT SUM(vlISSUniProfissional) FROM ISSUniProfissional "
                                    "WHERE nuProfissionaisInicial <= ? AND ? <= nuProfissionaisFinal AND aaRef = ?"),
                     {profissionais, profissionais, ano});
}

QString textoValorBanda(const QVariant& v) {
    // The same text for a missing band as for a band worth nothing.
    return v.isNull() ? QStringLiteral("0,00") : formatarNumero(v.toDouble(), QStringLiteral("#,###,###.#0"));
}

}  // namespace

QString valorPorProfissional(Database& db, int ano, double profissionais) {
    return textoValorBanda(valorBanda(db, ano, profissionais));
}

BandaUniProfissional calcularBandaUniProfissional(Database& db, int ano, const QString& textoProfissionais) {
    BandaUniProfissional b;
    // Blank is no professional yet; any other text a whole number must read.
    const auto digitado = textoProfissionais.trimmed().isEmpty() ? std::optional<double>(0.0)
                                                                 : numero_inteiro::lerContagem(textoProfissionais);
    // A text the count reader rejects returns numero false with every other field empty and
    // valorISS 0.
    if (!digitado) return b;
    b.numero = true;
    // Leaving the box rounds the count to a whole number, in sight.
    b.profissionais = formatarNumero(*digitado, QStringLiteral("########0"));
    if (b.profissionais.isEmpty()) b.profissionais = QStringLiteral("0");
    // The count is read back from the formatted text, so the band and the ISS use the count
    // exactly as the box shows it.
    const double n = numero_inteiro::lerContagem(b.profissionais).value_or(0.0);
    const QVariant v = valorBanda(db, ano, n);
    b.valorProfissional = textoValorBanda(v);
    // A count no band holds gives an ISS of 0, not Null.
    b.valorISS = n * (v.isNull() ? 0.0 : v.toDouble());
    b.iss = formatarNumero(b.valorISS, QStringLiteral("#,###,##0.#0"));
    return b;
}

// The total covers every received invoice and every sub-contract note. The base and the ISS take
// only received invoices flagged as withheld and sub-contract notes flagged as withheld whose
// service is not construction in other municipalities.
ResumoISSRetido calcularResumoISSRetido(Database& db, const ChaveDeclaracao& chave) {
    const Somador soma{db, chave};
    const QString subEmpreitadas =
        QStringLiteral("FROM NotaServicoSubEmpreitado NFS JOIN ServicoPrestado SP ON NFS.sqServico = SP.sqServico "
                       "WHERE SP.stTipoServico <> ") +
        sqlCodigo(TipoServicoDeclarado::ConstrucaoOutrosMunicipios) +
        QStringLiteral(" AND NFS.flISSRetidoNFSubEmp = 'S' AND");
    ResumoISSRetido r;
    r.totalNotasRecebidas.definir(soma(QStringLiteral("SELECT sum(vlServicoNFiscalRec) FROM NotaFiscalRecebida WHERE")));
    r.totalNotasRecebidas.somar(soma(QStringLiteral("SELECT sum(vlServicoSubEmp) FROM NotaServicoSubEmpreitado WHERE")));
    r.baseCalculoISSRetido.definir(soma(QStringLiteral(
        "SELECT sum(vlServicoNFiscalRec) FROM NotaFiscalRecebida WHERE flISSRetidoNFiscalRec = 'S' AND")));
    // The alias qualifies the key filter as NFS's columns, since the head joins ServicoPrestado.
    r.baseCalculoISSRetido.somar(soma(QStringLiteral("SELECT sum(NFS.vlServicoSubEmp) ") + subEmpreitadas,
                                      QStringLiteral("NFS")));
    r.issRetidoDevido.definir(soma(QStringLiteral(
        "SELECT sum(vlISSRetidoNFiscalRec) FROM NotaFiscalRecebida WHERE flISSRetidoNFiscalRec = 'S' AND")));
    r.issRetidoDevido.somar(soma(QStringLiteral("SELECT sum(NFS.vlISSRetidoSubEmp) ") + subEmpreitadas,
                                 QStringLiteral("NFS")));
    // Checked after every sum, so a month with a non-number value empties all three boxes whatever
    // they summed to.
    r.naoNumero = valorNaoNumeroDoMes(db, chave, ResumoDoValor::Retido);
    if (r.naoNumero)
        for (CaixaResumo* caixa : {&r.totalNotasRecebidas, &r.baseCalculoISSRetido, &r.issRetidoDevido})
            caixa->anular();
    return r;
}

Recordset abrirDetalheResumo(Database& db, const QString& consulta, const ChaveDeclaracao& chave) {
    const QString sql = textoConsulta(consulta);
    // An empty stored text for the name means no such query, and it throws instead of running an
    // empty statement.
    if (sql.isEmpty())
        throw DbError(erro::TabelaInexistente, QStringLiteral("Could not find query '%1'.").arg(consulta));
    return db.query(sql, chave.parametros());
}

}  // namespace kvo
