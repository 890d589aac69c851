#include "import/NotasSubEmpreitada.h"

#include "core/rules/CodigosDeducao.h"
#include "core/rules/TipoServicoDeclarado.h"
#include "import/CamposRegistro.h"
#include "import/DocumentoRecebido.h"

namespace kvo {

namespace {

using namespace registro;
using V = VerificacaoRecebido;

LeiauteRecebido leiauteBase() {
    LeiauteRecebido r;
    r.regrasSubEmpreitada = true;
    r.tabela = "NotaServicoSubEmpreitado";
    r.duplicata = &kDocumentoNotaSubEmpreitada;
    r.colData = "dtEmissaoNFSubEmp";
    r.colSerie = "cdSerieNFiscalSubEmp";
    r.colSubSerie = "cdSubSerieNFiscalSubEmp";
    r.colNumero = "nuNotaFiscalSubEmp";
    r.colValor = "vlServicoSubEmp";
    r.colRetido = "flISSRetidoNFSubEmp";
    r.colIss = "vlISSRetidoSubEmp";
    r.colBase = "nuCNPJCPFBaseSubEmp";
    r.colFilial = "nuCNPJCPFFilialSubEmp";
    r.colDigito = "nuCNPJCPFDigitoSubEmp";
    r.colPagamento = "dtPagamentoNFSubEmp";
    r.textos = textosRecebido({
        {V::Comprimento, "DR01 - Comprimento da linha diferente do padrão."},
        {V::DataAusente, "DR02 - Data de Emissão não informada."},
        {V::DataFormato, "DR03 - Formato da data de emissão do documento inválido. Formato correto: DD/MM/AAAA"},
        {V::DataFora, "DR04 - Data de Emissão do documento diferente da competência."},
        {V::DataPosterior, "DR04 - Data de Emissão do documento posterior a competência."},
        {V::SerieAusente, "DR05 - Para documentos que não são Recibos o campo série do documento Fiscal deve ser "
                          "informado."},
        {V::NumeroAusente, "DR06 - Número do documento fiscal inválido. Caso seja recibo pode ser informado 0 (zero)."},
        {V::NumeroZero, "DR07 - Número do documento fiscal inválido. Apenas para recibo pode ser informado 0 (zero)."},
        {V::TipoAusente, "DR08 - Tipo de documento não informado."},
        {V::TipoInvalido, "DR09 - Espécie do Documento informada inválida."},
        {V::ValorAusente, "DR10 - Não foi possível identificar o valor do documento fiscal. No caso de não haver "
                          "valor, deve ser informado 0 (zero)."},
        {V::RetencaoAusente, "DR11 - O campo que indica se o ISS foi retido ou não foi informado."},
        {V::RetencaoInvalida, "DR12 - O campo que indica se o ISS foi retido ou não está incorreto."},
        {V::SimplesInvalido,
         "DR40 - O campo que indica se o prestador de Serviços é Optante do Simples Nacional está inválido."},
        {V::AliquotaAusente, "DR13 - Não foi possível identificar a alíquota do ISS."},
        {V::AliquotaRetidoZero, "DR14 - Para documento com retenção, deve haver um valor para a alíquota do ISS."},
        {V::AliquotaFaixa, "DR14 - Valores das Alíquota informada para Serviços de SubEmpreitada/Produção deverão ser "
                           "multiplicados por 100 e formatado sem as casas decimais.Ex: 0300 corresponde a uma "
                           "alíquota de 3,00%, verifique o documento de Lay Out dos Arquivos de Importação)"},
        {V::AliquotaNaoRetido, "DR15 - Para documento sem retenção, deve ser informado 0 (zero) para a alíquota do ISS."},
        {V::IssAusente, "DR16 - Não foi possível identificar o valor do ISS retido. Para documentos sem retenção, deve "
                        "ser informado 0 (zero)."},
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
        {V::MunicipioInvalido, "DR26 - O município do prestador informado está incorreto."},
        {V::PagamentoAusente, "DR27 - Data de Pagamento/Retenção não informada. Para ISS retido, deve ser informada a "
                              "data de pagamento/retenção."},
        {V::PagamentoFora, "DR28 - Data de Pagamento/Retenção do documento fora da competência."},
        {V::PagamentoAnterior,
         "DR29 - A data de Pagamento/Retenção não pode ser anterior a data de emissão do documento."},
        {V::PagamentoFormato, "DR30 - Formato da data de emissão do documento inválido. Formato correto: DD/MM/AAAA"},
        {V::PagamentoNaoRetido, "DR31 - O ISS não é retido, a data de Pagamento/Retenção do documento deve ser "
                                "preenchida com espaços em branco."},
        {V::Serie, "DE38 - "},
        {V::Duplicado, "DR39 - O documento fiscal recebido já existe."},
    });
    return r;
}

// The layout of the kind of the declared service. A concrete or
// works-in-progress line ends with the value applied (113) or, with the
// provider's Simples Nacional option after it, at 114; a publicity line
// ends with the kind of its service and that option (100).
const LeiauteRecebido& leiaute(const QString& kind) {
    auto com = [](QList<int> comprimentos, int pSimples, std::initializer_list<CampoLeiaute> proprios) {
        LeiauteRecebido r = leiauteBase();
        r.comprimentos = std::move(comprimentos);
        r.pSimples = pSimples;
        r.campos = camposRecebido(r);
        for (const CampoLeiaute& c : proprios) r.campos.definir(c);
        return r;
    };
    auto aplicado = [](const char* codigo) {
        return CampoLeiaute{Campo::Aplicado, 99, 15, TipoCampo::Dinheiro, QStringLiteral("valor aplicado"),
                            QString::fromLatin1(codigo)};
    };
    static const LeiauteRecebido construcao = com({99}, 0, {});
    static const LeiauteRecebido concretagem = com({113, 114}, 114, {aplicado("DR34")});
    static const LeiauteRecebido outros = com({113, 114}, 114, {aplicado("DR32")});
    static const LeiauteRecebido publicidade =
        com({100}, 100,
            {{Campo::TipoPublicidade, 99, 1, TipoCampo::Texto, QStringLiteral("tipo de serviço"),
              QStringLiteral("DR36")}});
    if (kind == TipoServicoArquivo::Concretagem) return concretagem;
    if (kind == TipoServicoArquivo::OutrosConstrucao) return outros;
    if (kind == TipoServicoDeclarado::Publicidade) return publicidade;
    return construcao;
}

QVariant simplesNacional(const QString& linha, const LeiauteRecebido& l) {
    return maiusculo(ler(linha, l.campos[Campo::Simples]));
}

}  // namespace

const LeiauteCampos& camposNotaSubEmpreitada(const QString& kind) { return leiaute(kind).campos; }

bool ImportarRegistroNotaSubEmpreitada(ContextoRegistro& contexto, const QString& linha, QString& mensagem) {
    const QString& kind = contexto.estado.subtipoArquivo;
    const LeiauteRecebido& l = leiaute(kind);
    return importarDocumentoRecebido(l, contexto, linha, mensagem, [&] {
        QList<ColunaExtra> extras = {{"sqServico", contexto.estado.sqServico, true}};
        const double valor = ler(linha, l.campos[Campo::Valor]).toDouble();
        if (kind == TipoServicoArquivo::OutrosConstrucao) {
            const QVariant aplicado = ler(linha, l.campos[Campo::Aplicado]);
            if (ausente(aplicado))
                throw Recusa{QStringLiteral(
                    "DR32 - Não foi possível identificar o valor aplicado. Se não houver valor informe zero.")};
            if (aplicado.toDouble() > valor)
                throw Recusa{QStringLiteral(
                    "DR33 - O valor aplicado não pode ser maior do que o valor do serviço contratado.")};
            extras.append({"vlServicoAplicado", aplicado.toDouble(), true});
            extras.append({"FLPrestadorSimplesNacional", simplesNacional(linha, l), false});
        } else if (kind == TipoServicoArquivo::Concretagem) {
            const QVariant aplicado = ler(linha, l.campos[Campo::Aplicado]);
            if (ausente(aplicado))
                throw Recusa{QStringLiteral("DR34 - Não foi possível identificar o valor aplicado. Para Serviço de "
                                            "Concretagem deve ser informado zero para o valor aplicado.")};
            if (aplicado.toDouble() > 0)
                throw Recusa{QStringLiteral(
                    "DR35 - Para serviço de Concretagem deve ser informado zero para o valor aplicado.")};
        } else if (kind == TipoServicoDeclarado::Publicidade) {
            const QVariant publicidade = ler(linha, l.campos[Campo::TipoPublicidade]);
            if (ausente(publicidade))
                throw Recusa{QStringLiteral("DR36 - Não foi possível identificar o tipo de serviço.")};
            if (!codigoEm(publicidade.toString(),
                          {TipoServicoPublicidade::Producao, TipoServicoPublicidade::Veiculacao}))
                throw Recusa{QStringLiteral("DR37 - O valor do campo tipo de serviço esté incorreto.")};
            extras.append({"stTipoServicoPublicidade", publicidade, true});
            extras.append({"FLPrestadorSimplesNacional", simplesNacional(linha, l), false});
        }
        return extras;
    });
}

}  // namespace kvo
