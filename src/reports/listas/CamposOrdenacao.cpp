/*
 * Holds the fixed sort-field lists of the three sortable list reports and checks a requested sort
 * text against them. camposOrdenacao returns a reference to a function-local static list, built on
 * first use and kept for the program's life, so callers may hold the reference.
 * campoOrdenacaoAceito trims the text and accepts it only when it is empty or equals one of the
 * report's column lists exactly. The statement builders rely on that check before they paste the
 * text into an ORDER BY.
 */
#include "reports/listas/CamposOrdenacao.h"

namespace kvo {

const QList<CampoOrdenacao>& camposOrdenacao(RelatorioOrdenavel relatorio) {
    // A multi-column entry is one text with commas and no spaces. Acceptance compares the whole
    // text, so the same columns written with spaces after the commas would be rejected.
    static const QList<CampoOrdenacao> emitidas = {
        {QStringLiteral("Data de Emissão"), QStringLiteral("dtEmissaoNFiscalEmit")},
        {QStringLiteral("Tipo do Documento"), QStringLiteral("dsTipoDocumento")},
        {QStringLiteral("Série"), QStringLiteral("cdSerieNFiscalEmit")},
        {QStringLiteral("Número"), QStringLiteral("nuNotaFiscalEmit")},
        {QStringLiteral("Valor da Nota"), QStringLiteral("vlServicoNFiscalEmit")},
        {QStringLiteral("Situação"), QStringLiteral("stSituacaoNotaFiscal")},
        {QStringLiteral("Alíquota"), QStringLiteral("pcAliquotaISS")},
        {QStringLiteral("CNPJ do Tomador"),
         QStringLiteral("nuCNPJCPFBaseTomador,nuCNPJCPFFilialTomador,nuCNPJCPFDigitoTomador")},
    };
    static const QList<CampoOrdenacao> cupons = {
        {QStringLiteral("Data da Redução Z"), QStringLiteral("dtReducaoZ")},
        {QStringLiteral("Número do Contador Z"), QStringLiteral("nuContadorZ")},
        {QStringLiteral("Número da Máquina"), QStringLiteral("nuMaquina")},
        {QStringLiteral("Número Inicial"), QStringLiteral("nuInicial")},
        {QStringLiteral("Número Final"), QStringLiteral("nuFinal")},
        {QStringLiteral("Base de Cálculo ISS"), QStringLiteral("vlBaseCalculoISSCupom")},
        {QStringLiteral("Aliquota"), QStringLiteral("pcAliquotaISS")},
    };
    static const QList<CampoOrdenacao> recebidos = {
        {QStringLiteral("Data de Emissão"), QStringLiteral("dtEmissaoNFiscalRec")},
        {QStringLiteral("Tipo do Documento"), QStringLiteral("dsTipoDocumento")},
        {QStringLiteral("Série"), QStringLiteral("cdSerieNFiscalRec")},
        {QStringLiteral("Número"), QStringLiteral("nuNotaFiscalRec")},
        {QStringLiteral("Valor do Serviço"), QStringLiteral("vlServicoNFiscalRec")},
        {QStringLiteral("Alíquota"), QStringLiteral("pcAliquotaISS")},
        {QStringLiteral("CNPJ/CPF do Prestador"),
         QStringLiteral("nuCNPJCPFBasePrestador,nuCNPJCPFFilialPrestador,nuCNPJCPFDigitoPrestador")},
    };
    // Received documents, and any value outside the three named cases, fall through to the
    // received list.
    switch (relatorio) {
    case RelatorioOrdenavel::NotaFiscalUtilizada: return emitidas;
    case RelatorioOrdenavel::CupomFiscalUtilizado: return cupons;
    case RelatorioOrdenavel::DocFiscalRecebido: break;
    }
    return recebidos;
}

bool campoOrdenacaoAceito(RelatorioOrdenavel relatorio, const QString& campo) {
    // Surrounding spaces are ignored, but each comparison with a column list is exact and
    // case-sensitive.
    const QString c = campo.trimmed();
    // An empty choice means no sort field, which the statement builders turn into no ORDER BY at
    // all.
    if (c.isEmpty()) return true;
    for (const CampoOrdenacao& f : camposOrdenacao(relatorio))
        if (f.colunas == c) return true;
    return false;
}

}  // namespace kvo
