/*
 * Describes the one layout of a received-invoice line and passes it, with the line, to the shared
 * engine for received documents. The description gives the length, the table and the column each
 * field goes to, the duplicate rule and the text of each check. It is built once, on the first
 * call of leiaute, and its field table is made last from the finished description. The entry point
 * adds the provider's Simples Nacional flag, read from the line, as an extra column.
 */
#include "import/NotasRecebidas.h"

#include "import/CamposRegistro.h"
#include "import/DocumentoRecebido.h"

namespace kvo {

namespace {

using V = VerificacaoRecebido;

const LeiauteRecebido& leiaute() {
    // A function-local static, so the layout is built once and the reference stays valid for the
    // program's life.
    static const LeiauteRecebido l = [] {
        LeiauteRecebido r;
        // A list with a single length, so only 99-character lines pass the length check.
        r.comprimentos = {99};
        // The Simples Nacional flag is the line's last character, at position 99 of 99.
        r.pSimples = 99;
        r.tabela = "NotaFiscalRecebida";
        // The rule the engine uses to find the same document already stored.
        r.duplicata = &kDocumentoNotaRecebida;
        // The NotaFiscalRecebida columns each field is written to and compared by.
        r.colData = "dtEmissaoNFiscalRec";
        r.colSerie = "cdSerieNFiscalRec";
        r.colSubSerie = "cdSubSerieNFiscalRec";
        r.colNumero = "nuNotaFiscalRec";
        r.colValor = "vlServicoNFiscalRec";
        r.colRetido = "flISSRetidoNFiscalRec";
        r.colIss = "vlISSRetidoNFiscalRec";
        r.colBase = "nuCNPJCPFBasePrestador";
        r.colFilial = "nuCNPJCPFFilialPrestador";
        r.colDigito = "nuCNPJCPFDigitoPrestador";
        r.colPagamento = "dtPagamentoNFiscalRec";
        // Whole texts with their codes. DataPosterior and DataFora share DR03, PrestadorCNPJ and
        // PrestadorDeclarante share DR24, and both municipality checks share DR25, so only the
        // text tells them apart; the série entry is just the prefix of the série rules' answer.
        r.textos = textosRecebido({
            {V::Comprimento, "DR01 - Comprimento da linha diferente do padrão. Verifique o documento de Lay Out dos "
                             "Arquivos de Importação"},
            {V::DataAusente, "DR02 - Data de Emissão não informada."},
            {V::DataPosterior, "DR03 - Data de Emissão do documento posterior a competência."},
            {V::DataFora, "DR03 - Data de Emissão do documento fora da competência."},
            {V::DataFormato, "DR04 - Formato da data de emissão do documento inválido. Formato correto: DD/MM/AAAA"},
            {V::SerieAusente, "DR05 - Para documentos que não são Recibos o campo série do documento Fiscal deve ser "
                              "informado."},
            {V::NumeroAusente,
             "DR06 - Número do documento fiscal inválido. Caso seja recibo pode ser informado 0 (zero)."},
            {V::NumeroZero,
             "DR07 - Número do documento fiscal inválido. Apenas para recibo pode ser informado 0 (zero)."},
            {V::TipoAusente, "DR08 - Tipo de documento não informado."},
            {V::TipoInvalido, "DR09 - Espécie do Documento informada inválida."},
            {V::ValorAusente, "DR10 - Não foi possível identificar o valor do documento fiscal. No caso de não haver "
                              "valor, deve ser informado 0 (zero)."},
            {V::RetencaoAusente, "DR11 - O campo que indica se o ISS foi retido ou não foi informado."},
            {V::RetencaoInvalida, "DR12 - O campo que indica se o ISS foi retido ou não está incorreto."},
            {V::SimplesInvalido, "DR40 - O campo que indica se o prestador de Serviços é Optante do Simples Nacional "
                                 "está inválido. Verifique o documento de Lay Out dos Arquivos de Importação"},
            {V::AliquotaAusente, "DR13 - Não foi possível identificar a alíquota do ISS."},
            {V::AliquotaRetidoZero, "DR14 - Para documento com retenção, deve haver um valor para a alíquota do ISS."},
            {V::AliquotaFaixa, "DR14 - Alíquota inválida para documentos Recebidos. Os valores deverão ser "
                               "multiplicados por 100 e formatado sem a as casas decimais.Ex: 0300 (alíquota de "
                               "3,00%), verifique o documento de Lay Out dos Arquivos de Importação"},
            {V::AliquotaNaoRetido,
             "DR15 - Para documento sem retenção, deve ser informado 0 (zero) para a alíquota do ISS."},
            {V::IssAusente, "DR16 - Não foi possível identificar o valor do ISS retido. Para documentos sem retenção, "
                            "deve ser informado 0 (zero)."},
            {V::IssRetidoZero, "DR17 - Para documento com retenção, deve haver um valor de ISS retido."},
            {V::IssAcimaValor, "DR18 - O valor do ISS retido não pode ser maior que o valor do serviço."},
            {V::IssNaoRetido, "DR19 - Para documento sem retenção, deve ser informado 0 (zero) para ISS retido."},
            {V::PrestadorBase, "DR20 - Não foi possível identificar o número base do CNPJ ou CPF."},
            {V::PrestadorFilial, "DR21 - Não foi possível identificar o filial do CNPJ ou CPF."},
            {V::PrestadorDigito, "DR22 - Não foi possível identificar o dígito do CNPJ ou CPF."},
            {V::PrestadorCPF, "DR23 - O CPF do prestador está incorreto."},
            {V::PrestadorCNPJ, "DR24 - O CNPJ do prestador está incorreto."},
            {V::PrestadorDeclarante, "DR24 - O CNPJ do prestador deve ser diferente do CNPJ do Declarante."},
            {V::MunicipioAusente, "DR25 - Não foi possível identificar o município do prestador."},
            {V::MunicipioInvalido, "DR25 - O município do prestador informado está incorreto."},
            {V::PagamentoAusente, "DR26 - Data de Pagamento/Retenção não informada. Para ISS retido, deve ser "
                                  "informada a data de pagamento/retenção."},
            {V::PagamentoFora, "DR27 - Data de Pagamento/Retenção do documento fora da competência."},
            {V::PagamentoAnterior,
             "DR28 - A data de Pagamento/Retenção não pode ser anterior a data de emissão do documento."},
            {V::PagamentoFormato,
             "DR29 - Formato da data de emissão do documento inválido. Formato correto: DD/MM/AAAA"},
            {V::PagamentoNaoRetido, "DR30 - O ISS não é retido, a data de Pagamento/Retenção do documento deve ser "
                                    "preenchida com espaços em branco."},
            {V::Serie, "DE31 - "},
            {V::Duplicado, "DR32 - O documento fiscal recebido já existe."},
        });
        // Made after the description above is whole, since camposRecebido reads it.
        r.campos = camposRecebido(r);
        return r;
    }();
    return l;
}

}  // namespace

// Calling it builds the layout first if that has not happened yet.
const registro::LeiauteCampos& camposNotaRecebida() { return leiaute().campos; }

bool ImportarRegistroNotaRecebida(ContextoRegistro& contexto, const QString& linha, QString& mensagem) {
    // The callback reads the Simples Nacional field from the same line and upper-cases it into
    // FLPrestadorSimplesNacional; it holds the line by reference, so it can only run while this
    // call lasts.
    return importarDocumentoRecebido(leiaute(), contexto, linha, mensagem, [&linha] {
        // The provider's Simples Nacional option; not compared.
        return QList<ColunaExtra>{
            {"FLPrestadorSimplesNacional", registro::maiusculo(registro::ler(linha, leiaute().campos[registro::Campo::Simples])),
             false}};
    });
}

}  // namespace kvo
