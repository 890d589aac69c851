// The document and rate rules of the check, and the one pass over each
// document table that counts what every rule of the check asks about.
#include "core/db/BancoDados.h"
#include "core/rules/Aliquota.h"
#include "core/rules/AtividadesContribuinte.h"
#include "core/rules/CodigoMunicipio.h"
#include "core/rules/CodigosDeducao.h"
#include "core/rules/SituacaoNota.h"
#include "core/rules/TipoServicoDeclarado.h"
#include "core/rules/TipoServicoPrestado.h"
#include "delivery/RegrasPendencias.h"

#include <functional>
#include <span>
#include <vector>

namespace kvo {

namespace {

// A count of the rows that meet the condition (a Null condition counts no row).
QString conta(const QString& condicao, const char* nome) {
    return QStringLiteral("SUM(CASE WHEN ") + condicao + QStringLiteral(" THEN 1 ELSE 0 END) AS ") +
           QString::fromLatin1(nome);
}

QString contas(const std::vector<std::pair<QString, const char*>>& itens) {
    QStringList partes;
    for (const auto& [condicao, nome] : itens) partes << conta(condicao, nome);
    return partes.join(QStringLiteral(", "));
}

const QString kAliquotaNaoCadastrada = QStringLiteral("pcAliquotaISS NOT IN (SELECT pcAliquota FROM Aliquota)");
const QString kForaDaFaixa = aliquota::sqlForaDaFaixaSimples(QStringLiteral("pcAliquotaISS"));
// A service taken, a subcontract, whose ISS was withheld.
const QString kRecebidaRetida = QStringLiteral("flIssRetidoNFiscalRec = 'S'");
const QString kSubEmpreitadaRetida = QStringLiteral("flIssRetidoNFSubEmp = 'S'");

// The situation of an issued invoice is a one-letter code: compared without
// regard to case by the engine's own ASCII folding, not by the
// accent-folding text collation, which would be called back for every
// comparison of every invoice and makes the pass several times slower.
const QString kSituacao = QStringLiteral("NFE.stSituacaoNotaFiscal COLLATE NOCASE");

// The document tables a rate rule reads.
enum class TabelaDocumento { NotaEmitida, NotaRecebida, SubEmpreitada, Cupom, Movimento, Material };

// One part of the rate rule of the month's documents (D10 for a taxpayer
// that does not opt for the Simples Nacional, D11 otherwise): the rows of
// one table whose rate the rule refuses. The same condition counts the rows
// and, when the rule fires, names each of them.
struct ParteAliquota {
    const char* nome;
    TabelaDocumento tabela;
    QString condicao;
};

std::vector<ParteAliquota> partesAliquota(const VerificacaoPendencias& v) {
    const QString sit = kSituacao;
    const QString retidas = sqlCodigos({SituacaoNota::Retido, SituacaoNota::RetidoCupomFiscal});
    const QString foraMunicipio =
        QStringLiteral(" AND flMunicipioPrestador NOT IN (") + sqlCodigo(CodigoMunicipio::Outros) + QStringLiteral(") AND ");
    const QString& recebida = kRecebidaRetida;
    const QString& subEmpreitada = kSubEmpreitadaRetida;
    const QString naoOptante = QStringLiteral(" AND (FLPrestadorSimplesNacional IS NULL OR FLPrestadorSimplesNacional <> 'S')");
    const QString optante = QStringLiteral(" AND FLPrestadorSimplesNacional = 'S'");
    const QString tributavel =
        QStringLiteral("(flImuneServicoEducacao NOT IN ('S') OR flEstimativaMovEconomico NOT IN ('S')) AND ");
    using T = TabelaDocumento;
    if (v.naoOptanteSimples())
        return {
            {"d10a", T::NotaEmitida,
             QStringLiteral("sqServico IS NULL AND ") + sit + QStringLiteral(" IN ") +
                 sqlCodigos({SituacaoNota::Proprio, SituacaoNota::Retido, SituacaoNota::RetidoCupomFiscal,
                             SituacaoNota::CupomFiscal, SituacaoNota::NaoIncidencia}) +
                 QStringLiteral(" AND ") + kAliquotaNaoCadastrada},
            {"d10b", T::NotaRecebida, recebida + naoOptante + foraMunicipio + kAliquotaNaoCadastrada},
            {"d10c", T::NotaRecebida, recebida + optante + foraMunicipio + kForaDaFaixa},
            {"d10d", T::SubEmpreitada,
             subEmpreitada + QStringLiteral(" AND FLPrestadorSimplesNacional = 'N'") + foraMunicipio +
                 kAliquotaNaoCadastrada},
            {"d10e", T::SubEmpreitada, subEmpreitada + optante + foraMunicipio + kForaDaFaixa},
            {"d10f", T::Cupom, kAliquotaNaoCadastrada},
            {"d10g", T::Movimento, tributavel + kAliquotaNaoCadastrada},
        };
    // An optant's coupons carry no rate (CupomSemAliquota): a
    // uni-professional society counts as no optant here, its coupons keeping
    // the rates of the table.
    return {
        {"d11a", T::NotaEmitida,
         QStringLiteral("sqServico IS NULL AND ") + sit + QStringLiteral(" IN ") + retidas + QStringLiteral(" AND ") +
             kForaDaFaixa},
        {"d11b", T::NotaRecebida,
         recebida + QStringLiteral(" AND FLPrestadorSimplesNacional = 'N'") + foraMunicipio + kAliquotaNaoCadastrada},
        {"d10c", T::NotaRecebida, recebida + optante + foraMunicipio + kForaDaFaixa},
        {"d11d", T::NotaEmitida,
         QStringLiteral("sqServico IS NULL AND ") + sit + QStringLiteral(" NOT IN ") + retidas +
             QStringLiteral(" AND pcAliquotaISS <> 0")},
        {"d11e", T::SubEmpreitada, subEmpreitada + naoOptante + foraMunicipio + kAliquotaNaoCadastrada},
        {"d10e", T::SubEmpreitada, subEmpreitada + optante + foraMunicipio + kForaDaFaixa},
        {"d11g", T::Cupom, QStringLiteral("pcAliquotaISS > 0")},
        {"d11h", T::Movimento, tributavel + QStringLiteral("pcAliquotaISS > 0")},
    };
}

// The rate rule's counts of one table, for the one pass over it.
void contasAliquota(const VerificacaoPendencias& v, TabelaDocumento tabela,
                    std::vector<std::pair<QString, const char*>>& itens) {
    for (const ParteAliquota& p : partesAliquota(v))
        if (p.tabela == tabela) itens.push_back({p.condicao, p.nome});
}

std::vector<std::pair<QString, const char*>> comAliquota(const VerificacaoPendencias& v, TabelaDocumento tabela,
                                                         std::vector<std::pair<QString, const char*>> itens) {
    contasAliquota(v, tabela, itens);
    return itens;
}

QString tabelaSql(TabelaDocumento t) {
    switch (t) {
    case TabelaDocumento::NotaEmitida: return QStringLiteral("NotaFiscalEmitida NFE");
    case TabelaDocumento::NotaRecebida: return QStringLiteral("NotaFiscalRecebida");
    case TabelaDocumento::SubEmpreitada: return QStringLiteral("NotaServicoSubEmpreitado");
    case TabelaDocumento::Cupom: return QStringLiteral("CupomEmitido");
    case TabelaDocumento::Movimento: return QStringLiteral("MovimentoEconomico");
    case TabelaDocumento::Material: return QStringLiteral("NotaFiscalMaterial");
    }
    return {};
}

QString dataDe(const Recordset& rs, int i, const char* coluna) {
    return Database::toDate(rs.value(i, QString::fromLatin1(coluna))).toString(QStringLiteral("dd/MM/yyyy"));
}

QString textoDe(const Recordset& rs, int i, const char* coluna) {
    return rs.value(i, QString::fromLatin1(coluna)).toString().trimmed();
}

// Where a document is kept: the area of the editor by its button's caption,
// or, for a document of a declared service, that tab of the service's
// window, which its button in the editor's service area opens.
QString lugar(const char* area, const Recordset& rs, int i) {
    const QString servico = textoDe(rs, i, "dsServicoDocumento");
    if (rs.value(i, QStringLiteral("sqServico")).isNull()) return QString::fromUtf8(area);
    return QString::fromUtf8(area) + QStringLiteral(" do serviço \"%1\" (botão \"Dados Fiscais do Serviço\")").arg(servico);
}

// The document of a row a rule refused, named where it is kept and as its
// grid shows it.
QString nomeDocumento(const VerificacaoPendencias& v, TabelaDocumento t, const Recordset& rs, int i) {
    switch (t) {
    case TabelaDocumento::NotaEmitida:
        return lugar("Notas Emitidas", rs, i) +
               QStringLiteral(": nota nº %1 de %2").arg(textoDe(rs, i, "nuNotaFiscalEmit"),
                                                       dataDe(rs, i, "dtEmissaoNFiscalEmit"));
    case TabelaDocumento::NotaRecebida:
        return QStringLiteral("Serviços Tomados: nota nº %1 de %2").arg(textoDe(rs, i, "nuNotaFiscalRec"),
                                                                      dataDe(rs, i, "dtEmissaoNFiscalRec"));
    case TabelaDocumento::SubEmpreitada:
        // A construction's map shows its subcontracts under their tab; a
        // publicity map shows its production only.
        return (v.tipoServico() == TipoServicoPrestado::ConstrucaoCivil ? QStringLiteral("Sub Empreitada do ")
                                                                         : QString()) +
               QStringLiteral("Mapa de Deduções do serviço \"%1\": nota nº %2 de %3")
                   .arg(textoDe(rs, i, "dsServicoDocumento"), textoDe(rs, i, "nuNotaFiscalSubEmp"),
                        dataDe(rs, i, "dtEmissaoNFSubEmp"));
    case TabelaDocumento::Cupom:
        return lugar("Cupons Emitidos", rs, i) +
               QStringLiteral(": máquina %1, Redução Z de %2, COO %3 a %4")
                   .arg(textoDe(rs, i, "nuMaquina"), dataDe(rs, i, "dtReducaoZ"), textoDe(rs, i, "nuInicial"),
                        textoDe(rs, i, "nuFinal"));
    case TabelaDocumento::Movimento: {
        const QVariant atividade = rs.value(i, QStringLiteral("cdAtividade"));
        return lugar("Movimento Econômico", rs, i) +
               QStringLiteral(": atividade %1")
                   .arg(atividade.isNull() ? QStringLiteral("em branco")
                                           : FormatarCodigoAtividade(atividade.toLongLong()));
    }
    case TabelaDocumento::Material:
        return QStringLiteral("MATERIAL do Mapa de Deduções do serviço \"%1\": nota nº %2 de %3")
            .arg(textoDe(rs, i, "dsServicoDocumento"), textoDe(rs, i, "nuNotaFiscalMaterial"),
                 dataDe(rs, i, "dtEmissaoNFiscalMaterial"));
    }
    return {};
}

// The rate of a refused row as a box shows it.
QString textoAliquota(const Recordset& rs, int i) {
    const QString taxa = aliquota::texto(rs.value(i, QStringLiteral("pcAliquotaISS")));
    return QStringLiteral(": alíquota ") + (taxa.isEmpty() ? QStringLiteral("em branco") : taxa + QLatin1Char('%')) +
           QLatin1Char('.');
}

QString ordemDocumentos(TabelaDocumento t) {
    switch (t) {
    case TabelaDocumento::NotaEmitida: return QStringLiteral("dtEmissaoNFiscalEmit, nuNotaFiscalEmit");
    case TabelaDocumento::NotaRecebida: return QStringLiteral("dtEmissaoNFiscalRec, nuNotaFiscalRec");
    case TabelaDocumento::SubEmpreitada: return QStringLiteral("dtEmissaoNFSubEmp, nuNotaFiscalSubEmp");
    case TabelaDocumento::Cupom: return QStringLiteral("dtReducaoZ, nuMaquina, nuInicial");
    case TabelaDocumento::Movimento: return QStringLiteral("cdAtividade, pcAliquotaISS");
    case TabelaDocumento::Material: return QStringLiteral("dtEmissaoNFiscalMaterial, nuNotaFiscalMaterial");
    }
    return {};
}

// One continuation row per row of the table that meets the rule's
// condition, naming the document and what to mend in it (the list form
// only), so the user knows which to open when several could be at fault.
void nomearDocumentos(VerificacaoPendencias& v, TabelaDocumento t, const QString& condicao,
                      const std::function<QString(const Recordset&, int)>& correcao) {
    if (!v.listar) return;
    const QString tabela = tabelaSql(t);
    const QString alias = t == TabelaDocumento::NotaEmitida ? QStringLiteral("NFE") : QString();
    const QString dono = alias.isEmpty() ? tabela : alias;
    // The service a document belongs to names where it is kept (a service
    // taken belongs to none).
    const QString servico =
        t == TabelaDocumento::NotaRecebida
            ? QString()
            : QStringLiteral(", (SELECT SP.dsServico FROM ServicoPrestado SP WHERE SP.sqServico = ") + dono +
                  QStringLiteral(".sqServico) AS dsServicoDocumento");
    const Recordset rs = banco().query(QStringLiteral("SELECT *") + servico + QStringLiteral(" FROM ") + tabela +
                                           QStringLiteral(" WHERE ") + VerificacaoPendencias::filtro(alias) +
                                           QStringLiteral(" AND ") + condicao + QStringLiteral(" ORDER BY ") +
                                           ordemDocumentos(t),
                                       v.valores());
    for (int i = 0; i < rs.recordCount(); ++i) v.continuacao(nomeDocumento(v, t, rs, i) + correcao(rs, i));
}

// A refused rate: each document named with its rate.
void nomearDocumentosAliquota(VerificacaoPendencias& v) {
    for (const ParteAliquota& p : partesAliquota(v))
        if (v.contagens[p.nome] > 0) nomearDocumentos(v, p.tabela, p.condicao, textoAliquota);
}

// The column of the document's grid that takes the mend.
std::function<QString(const Recordset&, int)> naColuna(const QString& coluna) {
    return [coluna](const Recordset&, int) { return QStringLiteral(": coluna \"") + coluna + QStringLiteral("\"."); };
}

// A declared service whose rate is not in the table (its kinds of another
// municipality excepted), under the names D for DeclaracaoServicoPrestado
// and SP for ServicoPrestado.
QString condicaoAliquotaServico() {
    return QStringLiteral("SP.stTipoServico NOT IN ") +
           sqlCodigos({TipoServicoDeclarado::ConstrucaoOutrosMunicipios, TipoServicoDeclarado::OutrosNaoConstrucao,
                       TipoServicoDeclarado::OutrosPublicidade}) +
           QStringLiteral(" AND SP.pcAliquotaISS NOT IN (SELECT pcAliquota FROM Aliquota)");
}

// A refused service rate: each service named with its rate, where its box is.
void nomearServicosAliquota(VerificacaoPendencias& v) {
    if (!v.listar) return;
    const Recordset rs = banco().query(
        QStringLiteral("SELECT SP.dsServico, SP.pcAliquotaISS FROM DeclaracaoServicoPrestado D INNER JOIN "
                       "ServicoPrestado SP ON SP.sqServico = D.sqServico WHERE ") +
            VerificacaoPendencias::filtro(QStringLiteral("D")) + QStringLiteral(" AND ") + condicaoAliquotaServico() +
            QStringLiteral(" ORDER BY SP.dsServico, SP.sqServico"),
        v.valores());
    for (int i = 0; i < rs.recordCount(); ++i)
        v.continuacao(QStringLiteral("Serviço \"%1\" (botão \"Serviço\"), caixa \"(%) Alíquota\"")
                          .arg(textoDe(rs, i, "dsServico")) +
                      textoAliquota(rs, i));
}

// The conditions of the document rules that name their documents; the same
// condition counts the rows and names them.
const QString kD1 = kRecebidaRetida + QStringLiteral(" AND dtPagamentoNFiscalRec IS NULL");
const QString kD2 = kSubEmpreitadaRetida + QStringLiteral(" AND dtPagamentoNFSubEmp IS NULL");
const QString kD3 = kRecebidaRetida + QStringLiteral(" AND FLPrestadorSimplesNacional IS NULL");
const QString kD4 = kSubEmpreitadaRetida + QStringLiteral(" AND FLPrestadorSimplesNacional IS NULL");
const QString kD5 =
    kRecebidaRetida + QStringLiteral(" AND julianday(dtPagamentoNFiscalRec) <> julianday(dtEmissaoNFiscalRec)");
const QString kD6 =
    kSubEmpreitadaRetida + QStringLiteral(" AND julianday(dtPagamentoNFSubEmp) <> julianday(dtEmissaoNFSubEmp)");
const QString kD7 = QStringLiteral("stOperacao IS NULL");
// A document whose other party is the declarant itself.
const QString kD13NotaEmitida = QStringLiteral(
    "nuCNPJCPFBaseTomador = :cnpjBase AND nuCNPJCPFFilialTomador = :cnpjFilial AND nuCNPJCPFDigitoTomador = :cnpjDigito");
const QString kD13Recebida = QStringLiteral(
    "nuCNPJCPFBasePrestador = :cnpjBase AND nuCNPJCPFFilialPrestador = :cnpjFilial AND "
    "nuCNPJCPFDigitoPrestador = :cnpjDigito");
const QString kD13SubEmpreitada = QStringLiteral(
    "nuCNPJCPFBaseSubEmp = :cnpjBase AND nuCNPJCPFFilialSubEmp = :cnpjFilial AND nuCNPJCPFDigitoSubEmp = :cnpjDigito");
const QString kFornecedorDeclarante = QStringLiteral(
    "nuCNPJBaseFornecedor = :cnpjBase AND nuCNPJFilialFornecedor = :cnpjFilial AND "
    "nuCNPJDigitoFornecedor = :cnpjDigito");
const QString kD13Material =
    kFornecedorDeclarante + QStringLiteral(" AND stOperacao = ") + sqlCodigo(OperacaoMaterial::Aquisicao);
// A transfer comes from another establishment of the declarant only.
const QString kD14 = QStringLiteral("stOperacao = ") + sqlCodigo(OperacaoMaterial::Transferencia) +
                     QStringLiteral(" AND NOT (") + kFornecedorDeclarante + QLatin1Char(')');
const QString kN1 = QStringLiteral("nuInicial > nuFinal");

// Where the retention date of a service taken is typed: its own column for
// a taxpayer of an activity of group 84; for any other it is the emission
// date, which the grid copies into it when the row is confirmed.
std::function<QString(const Recordset&, int)> correcaoRetencaoTomada(const VerificacaoPendencias& v) {
    if (v.atividadeComeca(QStringLiteral("84"))) return naColuna(QStringLiteral("Data de Retenção"));
    return [](const Recordset&, int) {
        return QStringLiteral(": redigite \"Data de Emissão\", que é a de retenção.");
    };
}

// The declared services of the declaration whose kind is in the list.
QString servicosDoTipo(std::span<const ItemCodigo> tipos) {
    return QStringLiteral("(SELECT DSP.sqServico FROM DeclaracaoServicoPrestado DSP INNER JOIN ServicoPrestado SP "
                          "ON SP.sqServico = DSP.sqServico WHERE ") +
           VerificacaoPendencias::filtro(QStringLiteral("DSP")) + QStringLiteral(" AND SP.stTipoServico IN ") +
           sqlCodigos(tipos) + QLatin1Char(')');
}

// The activity rules look at the documents of the taxpayer row's own
// CNPJ/CPF (the declaration filter leaves it out), and at its activity list.
const QString kInvoiceDoContribuinte = QStringLiteral(
    " AND nuCNPJCPFBase = :tBase AND nuCNPJCPFFilial = :tFilial AND nuCNPJCPFDigito = :tDigito");
const QString kAtividadesContribuinte = QStringLiteral(
    "(SELECT A.cdAtividade FROM AtividadeEconomicaContribuinte A WHERE A.nuCNPJCPFBase = :tBase "
    "AND A.nuCNPJCPFFilial = :tFilial AND A.nuCNPJCPFDigito = :tDigito AND A.nuINMBase = :tInm "
    "AND A.nuINMFilial = :tInmFilial)");

// The codes out of use: those of an earlier CNAE table, which the fix-up
// moves to their successors, and those a taxpayer import took in from
// another computer, which an update of this computer's table brings.
const QString kAtividadesAntigas = QStringLiteral("(SELECT cdAtividade FROM CNAE WHERE STATIVO = 'N' AND NOT ") +
                                   CondicaoAtividadeTrazida() + QLatin1Char(')');
const QString kAtividadesTrazidas = QStringLiteral("(SELECT cdAtividade FROM CNAE WHERE STATIVO = 'N' AND ") +
                                    CondicaoAtividadeTrazida() + QLatin1Char(')');

// The kinds of declared service of a construction and of a publicity firm.
const std::span<const ItemCodigo> kTiposObra = TipoServicoDeclarado::kListaConstrucao;
const std::span<const ItemCodigo> kTiposPublicidade = TipoServicoDeclarado::kListaPublicidade;

bool obraOuPublicidade(const VerificacaoPendencias& v) {
    return codigoEm(v.tipoServico(), {TipoServicoPrestado::ConstrucaoCivil, TipoServicoPrestado::Publicidade});
}

// What the one pass over the issued invoices counts, by name: only the
// counts this declaration's rules read.
std::vector<std::pair<QString, const char*>> itensNotasEmitidas(const VerificacaoPendencias& v) {
    const QString mesmoServico = obraOuPublicidade(v) ? QStringLiteral(" AND ME.sqServico = NFE.sqServico") : QString();
    // An invoice issued against a coupon: the coupon of the declaration it
    // points to (of its service, for construction and publicity), or, for an
    // optant outside those types, a coupon that carries a rate.
    const QString cupom = QStringLiteral(
        "SELECT 1 FROM CupomEmitido CE WHERE %1 AND CE.nuMaquina = NFE.nuMaquina AND CE.nuContadorZ = NFE.nuContadorZ "
        "AND NFE.nuCupomFiscal BETWEEN CE.nuInicial AND CE.nuFinal").arg(VerificacaoPendencias::filtro(QStringLiteral("CE")));
    QString d15;
    if (obraOuPublicidade(v))
        d15 = QStringLiteral("NOT EXISTS (") + cupom +
              QStringLiteral(" AND CE.sqServico = NFE.sqServico AND NFE.pcAliquotaISS = CE.pcAliquotaISS)");
    else if (v.naoOptanteSimples())
        d15 = QStringLiteral("NOT EXISTS (") + cupom + QStringLiteral(" AND NFE.pcAliquotaISS = CE.pcAliquotaISS)");
    else
        d15 = QStringLiteral("EXISTS (") + cupom + QStringLiteral(" AND CE.pcAliquotaISS > 0)");
    const QString movimento = QStringLiteral("SELECT 1 FROM MovimentoEconomico ME WHERE ") +
                              VerificacaoPendencias::filtro(QStringLiteral("ME")) + mesmoServico;
    const QString sit = kSituacao;
    const QString valida =
        sit + QStringLiteral(" NOT IN ") + sqlCodigos({SituacaoNota::Extraviada, SituacaoNota::Cancelada});

    std::vector<std::pair<QString, const char*>> itens;
    if (v.optanteSimples())
        itens.push_back({sit + QStringLiteral(" NOT IN ") + sqlCodigos(SituacaoNota::kPermitidasSimples), "d8"});
    else if (v.naoOptanteSimples())
        itens.push_back({QStringLiteral("sqServico IS NULL AND ") + sit + QStringLiteral(" = ") +
                             sqlCodigo(SituacaoNota::SimplesNacional),
                         "d9"});
    contasAliquota(v, TabelaDocumento::NotaEmitida, itens);
    itens.push_back({kD13NotaEmitida, "d13nfe"});
    itens.push_back({sit + QStringLiteral(" IN ") +
                         sqlCodigos({SituacaoNota::RetidoCupomFiscal, SituacaoNota::CupomFiscal}) +
                         QStringLiteral(" AND ") + d15,
                     "d15"});
    const QString movimentoEconomico =
        sqlCodigos({SituacaoNota::MovimentoEconomico, SituacaoNota::RetidoMovimentoEconomico});
    itens.push_back({sit + QStringLiteral(" IN ") + movimentoEconomico +
                         QStringLiteral(" AND pcAliquotaISS IS NOT NULL AND pcAliquotaISS <> 0 "
                                        "AND NOT EXISTS (") + movimento +
                         QStringLiteral(" AND NFE.pcAliquotaISS = ME.pcAliquotaISS)"), "d16"});
    itens.push_back({sit + QStringLiteral(" IN ") + movimentoEconomico +
                         QStringLiteral(" AND (pcAliquotaISS IS NULL OR pcAliquotaISS = 0) "
                                        "AND NOT EXISTS (") + movimento +
                         QStringLiteral(" AND ME.flEstimativaMovEconomico IN ('S'))"), "d17"});
    itens.push_back({sit + QStringLiteral(" = ") + sqlCodigo(SituacaoNota::EnsinoFundamental), "d18"});
    itens.push_back({valida, "notas"});
    if (v.tipoServico() == TipoServicoPrestado::ConstrucaoCivil)
        itens.push_back({valida + QStringLiteral(" AND sqServico IN ") + servicosDoTipo(kTiposObra), "notasObra"});
    if (v.tipoServico() == TipoServicoPrestado::Publicidade)
        itens.push_back({valida + QStringLiteral(" AND sqServico IN ") + servicosDoTipo(kTiposPublicidade),
                         "notasPublicidade"});
    if (v.temContribuinte) {
        itens.push_back({QStringLiteral("cdAtividade IN ") + kAtividadesAntigas + kInvoiceDoContribuinte,
                         "atividadeInativa"});
        itens.push_back({QStringLiteral("cdAtividade IN ") + kAtividadesTrazidas + kInvoiceDoContribuinte,
                         "atividadeTrazida"});
        itens.push_back({QStringLiteral("cdAtividade IS NOT NULL AND cdAtividade NOT IN ") + kAtividadesContribuinte +
                             kInvoiceDoContribuinte, "atividadeNaoCadastrada"});
    }
    return itens;
}

// The condition an issued-invoice count of this declaration was taken by.
QString condicaoNotaEmitida(const VerificacaoPendencias& v, const char* nome) {
    for (const auto& [condicao, item] : itensNotasEmitidas(v))
        if (qstrcmp(item, nome) == 0) return condicao;
    return QStringLiteral("0 = 1");
}

void contarNotasEmitidas(VerificacaoPendencias& v) {
    const QString sql = QStringLiteral("SELECT ") + contas(itensNotasEmitidas(v)) +
                        QStringLiteral(" FROM NotaFiscalEmitida NFE WHERE ") +
                        VerificacaoPendencias::filtro(QStringLiteral("NFE"));
    v.contagens.juntar(banco().query(sql, v.valores()));
}

void contarRetidos(VerificacaoPendencias& v) {
    {
        const QString sql =
            QStringLiteral("SELECT ") +
            contas(comAliquota(v, TabelaDocumento::NotaRecebida, {
                {kD1, "d1"},
                {kD3, "d3"},
                {kD5, "d5"},
                {kD13Recebida, "d13nfr"},
                {QStringLiteral("1 = 1"), "recebidas"},
            })) +
            QStringLiteral(" FROM NotaFiscalRecebida WHERE ") + VerificacaoPendencias::filtro({});
        v.contagens.juntar(banco().query(sql, v.valores()));
    }
    {
        const QString sql =
            QStringLiteral("SELECT ") +
            contas(comAliquota(v, TabelaDocumento::SubEmpreitada, {
                {kD2, "d2"},
                {kD4, "d4"},
                {kD6, "d6"},
                {kD13SubEmpreitada, "d13sub"},
            })) +
            QStringLiteral(" FROM NotaServicoSubEmpreitado WHERE ") + VerificacaoPendencias::filtro({});
        v.contagens.juntar(banco().query(sql, v.valores()));
    }
}

void contarOutros(VerificacaoPendencias& v) {
    v.contagens.juntar(banco().query(
        QStringLiteral("SELECT ") +
            contas({
                {kD7, "d7"},
                {kD13Material, "d13mat"},
                {kD14, "d14"},
            }) +
            QStringLiteral(" FROM NotaFiscalMaterial WHERE ") + VerificacaoPendencias::filtro({}),
        v.valores()));
    v.contagens.juntar(banco().query(
        QStringLiteral("SELECT ") +
            contas(comAliquota(v, TabelaDocumento::Cupom, {
                {kN1, "n1"},
                {QStringLiteral("1 = 1"), "cupons"},
            })) +
            QStringLiteral(" FROM CupomEmitido WHERE ") + VerificacaoPendencias::filtro({}),
        v.valores()));
    v.contagens.juntar(banco().query(
        QStringLiteral("SELECT ") +
            contas(comAliquota(v, TabelaDocumento::Movimento, {
                {QStringLiteral("pcAliquotaISS > 0"), "s2"},
                {QStringLiteral("1 = 1"), "movimentos"},
                {QStringLiteral("vlMesAtual > 0"), "movimentosMes"},
                {QStringLiteral("vlAtrasado + vlMesAtual > 0"), "movimentosEducacao"},
                {QStringLiteral("vlMesAtual > 0 AND sqServico IN ") + servicosDoTipo(kTiposObra), "movimentosObra"},
                {QStringLiteral(":tBase IS NOT NULL AND cdAtividade IN ") + kAtividadesAntigas + kInvoiceDoContribuinte,
                 "movimentoInativa"},
                {QStringLiteral(":tBase IS NOT NULL AND cdAtividade IN ") + kAtividadesTrazidas + kInvoiceDoContribuinte,
                 "movimentoTrazida"},
                {QStringLiteral(":tBase IS NOT NULL AND cdAtividade IS NOT NULL AND cdAtividade NOT IN ") +
                     kAtividadesContribuinte + kInvoiceDoContribuinte, "movimentoNaoCadastrada"},
                {QStringLiteral("vlMesAtual > 0 AND sqServico IN ") + servicosDoTipo(kTiposPublicidade),
                 "movimentosPublicidade"},
            })) +
            QStringLiteral(" FROM MovimentoEconomico WHERE ") + VerificacaoPendencias::filtro({}),
        v.valores()));
    v.contagens.juntar(banco().query(
        QStringLiteral("SELECT ") +
            contas({
                {condicaoAliquotaServico(), "d12"},
                {QStringLiteral("SP.stTipoServico IN ") + sqlCodigos(kTiposObra), "servicosObra"},
                {QStringLiteral("SP.stTipoServico IN ") + sqlCodigos(kTiposPublicidade), "servicosPublicidade"},
            }) +
            QStringLiteral(" FROM DeclaracaoServicoPrestado D INNER JOIN ServicoPrestado SP ON SP.sqServico = D.sqServico "
                           "WHERE ") + VerificacaoPendencias::filtro(QStringLiteral("D")),
        v.valores()));
}

void regra(VerificacaoPendencias& v, qint64 contagem, const char* erro, const char* ok = nullptr) {
    if (contagem > 0)
        v.erro(QString::fromUtf8(erro));
    else if (ok)
        v.ok(QString::fromUtf8(ok));
}

}  // namespace

void nomearCuponsNumeracaoInvalida(VerificacaoPendencias& v) {
    // The error names the two numbers; the row names the coupon.
    nomearDocumentos(v, TabelaDocumento::Cupom, kN1, [](const Recordset&, int) { return QStringLiteral("."); });
}

void contarDocumentos(VerificacaoPendencias& v) {
    contarNotasEmitidas(v);
    contarRetidos(v);
    contarOutros(v);
}

void regrasDocumentos(VerificacaoPendencias& v) {
    const ContagensDocumentos& c = v.contagens;
    using T = TabelaDocumento;
    // A rule on documents names each document it refused on the rows after it.
    const auto regraDocumentos = [&v](qint64 contagem, const char* erro, T tabela, const QString& condicao,
                                      const std::function<QString(const Recordset&, int)>& correcao,
                                      const char* ok = nullptr) {
        regra(v, contagem, erro, ok);
        if (contagem > 0) nomearDocumentos(v, tabela, condicao, correcao);
    };
    const auto retencaoTomada = correcaoRetencaoTomada(v);
    const auto retencaoSubEmpreitada = naColuna(QStringLiteral("Data de Retenção"));
    regraDocumentos(c["d1"], "Data de Retenção não informada para Serviços Tomados com ISS Retido.", T::NotaRecebida,
                    kD1, retencaoTomada);
    regraDocumentos(c["d2"], "Data de Retenção não informada para Serviços de SubEmpreitada/Produção com ISS Retido.",
                    T::SubEmpreitada, kD2, retencaoSubEmpreitada);
    // The grids call the column by a name of their own.
    regraDocumentos(c["d3"],
                    "Campo Prestador Optante do Simples Nacional não informado para Serviços Tomados com ISS Retido.",
                    T::NotaRecebida, kD3, naColuna(QStringLiteral("Prestador Optante Simples Nacional ?")));
    regraDocumentos(c["d4"],
                    "Campo Prestador Optante do Simples Nacional não informado para Serviços de SubEmpreitada/Produção "
                    "com ISS Retido.",
                    T::SubEmpreitada, kD4,
                    naColuna(v.tipoServico() == TipoServicoPrestado::ConstrucaoCivil
                                 ? QStringLiteral("Prestador optante Simples Nacional?")
                                 : QStringLiteral("Prestador Optante Simples Nacional ?")));
    // Retention dates may differ from emission dates up to May 2004, and
    // always for a taxpayer with an activity of group 84.
    if (v.chave.aaRef * 100 + v.chave.mmRef >= 200406 && !v.atividadeComeca(QStringLiteral("84"))) {
        regraDocumentos(c["d5"], "Data de Retenção diferente da Data de Emissão para Serviços Tomados com ISS Retido.",
                        T::NotaRecebida, kD5, retencaoTomada);
        regraDocumentos(c["d6"],
                        "Data de Retenção diferente da Data de Emissão para Serviços de SubEmpreitada/Produção com ISS "
                        "Retido.",
                        T::SubEmpreitada, kD6, retencaoSubEmpreitada);
    }
    regraDocumentos(c["d7"], "Campo situação da Operação é de preenchimento obrigatório.", T::Material, kD7,
                    naColuna(QStringLiteral("Situação da Operação")),
                    "Campo Situação da Operação preenchido corretamente.");
    const auto situacao = naColuna(QStringLiteral("Situação"));
    const auto documento = [](const Recordset&, int) { return QStringLiteral("."); };
    if (v.optanteSimples())
        regraDocumentos(c["d8"], "Situação de Notas Emitidas Inválida para optantes do Simples Nacional.",
                        T::NotaEmitida, condicaoNotaEmitida(v, "d8"), situacao,
                        "Situação de Notas Emitidas preenchida corretamente.");
    else if (v.naoOptanteSimples())
        regraDocumentos(c["d9"], "A situação Simples Nacional deve ser apenas para optantes do Simples Nacional.",
                        T::NotaEmitida, condicaoNotaEmitida(v, "d9"), situacao,
                        "Situação de Notas Emitidas preenchida corretamente.");
    qint64 aliquotasInvalidas = 0;
    for (const ParteAliquota& p : partesAliquota(v)) aliquotasInvalidas += c[p.nome];
    if (v.naoOptanteSimples())
        regra(v, aliquotasInvalidas, "Aliquota Inválida para Documentos Emitidos/Recebidos.",
              "Aliquota Válida para Documentos Emitidos/Recebidos.");
    else
        regra(v, aliquotasInvalidas,
              "Aliquota Inválida. Documentos Emitidos/Recebidos para optantes do Simples Nacional.",
              "Aliquota Válida. Documentos Emitidos/Recebidos para optantes do Simples Nacional.");
    nomearDocumentosAliquota(v);
    regra(v, c["d12"], "Aliquota Inválida do Serviço.");
    if (c["d12"] > 0) nomearServicosAliquota(v);
    const qint64 d13 = c["d13sub"] + c["d13nfr"] + c["d13nfe"] + c["d13mat"];
    regra(v, d13, "CNPJ de Tomadores e/ou Prestadores de Serviços deve ser diferente do CNPJ do declarante.");
    if (d13 > 0) {
        const auto prestador = naColuna(QStringLiteral("CNPJ/CPF Prestador"));
        if (c["d13sub"] > 0) nomearDocumentos(v, T::SubEmpreitada, kD13SubEmpreitada, prestador);
        if (c["d13nfr"] > 0) nomearDocumentos(v, T::NotaRecebida, kD13Recebida, prestador);
        if (c["d13nfe"] > 0)
            nomearDocumentos(v, T::NotaEmitida, kD13NotaEmitida, naColuna(QStringLiteral("CNPJ/CPF Tomador")));
        if (c["d13mat"] > 0)
            nomearDocumentos(v, T::Material, kD13Material, naColuna(QStringLiteral("CNPJ do Fornecedor")));
    }
    regraDocumentos(c["d14"], "CNPJ do Fornecedor inválido para Tipo de Operação igual a Transferência.", T::Material,
                    kD14, naColuna(QStringLiteral("CNPJ do Fornecedor")));
    regraDocumentos(c["d15"],
                    "Dados de Cupom Fiscal de Documentos Cadastrados não conferem com os Cupons cadastrados.",
                    T::NotaEmitida, condicaoNotaEmitida(v, "d15"), documento);
    regraDocumentos(c["d16"],
                    "Dados de Movimento Econômico de Documentos Cadastrados não conferem com o Movimento Economico "
                    "cadastrado.",
                    T::NotaEmitida, condicaoNotaEmitida(v, "d16"), documento);
    regraDocumentos(c["d17"],
                    "Dados de Movimento Econômico de Documentos Cadastrados não conferem com o Movimento Economico "
                    "cadastrado.",
                    T::NotaEmitida, condicaoNotaEmitida(v, "d17"), documento);
}

namespace {

// Each code the documents use that the taxpayer's activity list lacks, on a
// row of its own, so the user knows which activity to add (the list form only).
void nomearAtividadesNaoCadastradas(VerificacaoPendencias& v) {
    if (!v.listar) return;
    const QString naoCadastrada = QStringLiteral(" AND cdAtividade IS NOT NULL AND cdAtividade NOT IN ") +
                                  kAtividadesContribuinte + kInvoiceDoContribuinte;
    const Recordset rs = banco().query(
        QStringLiteral("SELECT cdAtividade FROM NotaFiscalEmitida WHERE ") + VerificacaoPendencias::filtro({}) +
            naoCadastrada + QStringLiteral(" UNION SELECT cdAtividade FROM MovimentoEconomico WHERE ") +
            VerificacaoPendencias::filtro({}) + naoCadastrada + QStringLiteral(" ORDER BY cdAtividade"),
        v.valores());
    for (int i = 0; i < rs.recordCount(); ++i)
        v.continuacao(QStringLiteral("Atividade que falta no cadastro do contribuinte: %1.")
                          .arg(FormatarCodigoAtividade(rs.value(i, QStringLiteral("cdAtividade")).toLongLong())));
}

}  // namespace

void regrasAtividadesDocumentos(VerificacaoPendencias& v) {
    regra(v, v.contagens["d18"],
          "Situação Ensino Fundamental inválida.Os valores devem ser cadastrados em Movimento Econômico.");
    if (v.contagens["d18"] > 0)
        nomearDocumentos(v, TabelaDocumento::NotaEmitida, condicaoNotaEmitida(v, "d18"),
                         naColuna(QStringLiteral("Situação")));
    // An issued invoice or a movement with a code no longer in force, with a
    // code another computer's table holds and this one's lacks, or with a
    // code the taxpayer's activity list lacks (all counted in the one pass
    // over each table).
    if (v.contagens["atividadeInativa"] + v.contagens["movimentoInativa"] > 0) {
        v.erro(QStringLiteral("Existem documentos fiscais cadastrados com código de Atividade Econômica antigo (CNAE). "));
        v.continuacao(QStringLiteral("Verificar o cadastro de Notas Emitidas e o Movimento Econômico."));
    }
    if (v.contagens["atividadeTrazida"] + v.contagens["movimentoTrazida"] > 0) {
        v.erro(QStringLiteral("Existem documentos fiscais com atividade que a tabela CNAE deste computador não tem. "));
        v.continuacao(QStringLiteral("Aplicar a atualização CNAE do outro computador (Ferramentas, Importação, Atualizar "
                                     "CNAE)."));
    }
    if (v.contagens["atividadeNaoCadastrada"] + v.contagens["movimentoNaoCadastrada"] > 0) {
        v.erro(QStringLiteral("Existem Códigos de atividades econômicas nos documentos fiscais cadastrados que não "
                              "constam"));
        v.continuacao(QStringLiteral("no cadastro de Atividades do Contribuinte. Verificar o Cadastro do Contribuinte."));
        nomearAtividadesNaoCadastradas(v);
    }
}

}  // namespace kvo
