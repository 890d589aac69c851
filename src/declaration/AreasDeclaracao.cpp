#include "declaration/AreasDeclaracao.h"

#include "core/rules/TipoServicoPrestado.h"

namespace kvo {

namespace {

struct DefinicaoArea {
    Area area;
    const char* nome;
    const char* frame;
};

constexpr DefinicaoArea kAreas[] = {
    {Area::Contribuinte, "FRADADOSCADASTRAISCONTRIBUINTE", "fraDadosCadastraisContribuinte"},
    {Area::Responsaveis, "FRADADOSCADASTRAISRESPONSAVEIS", "fraDadosCadastraisResponsaveis"},
    {Area::NotasEmitidas, "FRADADOSFISCAISNOTAFISCALEMITIDA", "fraNotasEmitidas"},
    {Area::NotasRecebidas, "FRADADOSFISCAISNOTAFISCALRECEBIDA", "fraNotasRecebidas"},
    {Area::CupomFiscal, "FRADADOSFISCAISCUPOMFISCAL", "fraCupomFiscal"},
    {Area::MovimentoEconomico, "FRADADOSFISCAISMOVIMENTOECONOMICO", "fraMovimentoEconomico"},
    {Area::MovimentoEconomicoEducacao, "FRADADOSFISCAISMOVIMENTOECONOMICOEDUCACAO", "fraMovimentoEconomicoEducacao"},
    {Area::Servico, "FRADADOSFISCAISSERVICO", "fraServico"},
    {Area::ResumoISSProprio, "FRARESUMOISSPROPRIO", "fraResumo"},
    {Area::ResumoISSRetido, "FRARESUMOISSRETIDO", "fraISSRetido"},
};

const DefinicaoArea& definicao(Area area) {
    for (const auto& d : kAreas)
        if (d.area == area) return d;
    return kAreas[0];
}

}  // namespace

QString nomeArea(Area area) { return QString::fromLatin1(definicao(area).nome); }
QString nomeFrameArea(Area area) { return QString::fromLatin1(definicao(area).frame); }

std::optional<Area> areaPeloNome(const QString& nome) {
    for (const auto& d : kAreas)
        if (nome == QLatin1String(d.nome)) return d.area;
    return std::nullopt;
}

bool areaRegistroUnico(Area area) {
    switch (area) {
    case Area::Contribuinte:
    case Area::Responsaveis:
    case Area::MovimentoEconomico:
    case Area::MovimentoEconomicoEducacao:
    case Area::Servico: return true;
    default: return false;
    }
}

ConfiguracaoBarra configuracaoBarra(Area area, const QString& tipoDeclaracao, const QString& tipoContribuinte,
                                    int movimentosEducacao) {
    ConfiguracaoBarra c;
    const std::vector<BotaoBarra> cinco = {
        {"cmdInserir", 0}, {"cmdAlterar", 390}, {"cmdExcluir", 780}, {"cmdConfirmar", 1170}, {"cmdCancelar", 1560}};
    const std::vector<BotaoBarra> grade = {
        {"cmdInserir", 0}, {"cmdExcluir", 390}, {"cmdConfirmar", 780}, {"cmdCancelar", 1170}};
    switch (area) {
    case Area::Contribuinte:
        c.botoes = {{"cmdAlterar", 0}, {"cmdExcluir", 375}, {"cmdConfirmar", 765}, {"cmdCancelar", 1155}};
        c.larguraBarra = 1590;
        c.larguraFaixa = 7350;
        c.esquerdaBarra = 7740;
        c.topicoAjuda = TopicoAjuda::AreaContribuinte;
        c.regra = RegraRepouso::Cadastral;
        c.navegacao = true;
        break;
    case Area::Responsaveis:
        c.botoes = {{"cmdAlterar", 0}, {"cmdConfirmar", 390}, {"cmdCancelar", 780}};
        c.larguraBarra = 1210;
        c.larguraFaixa = 7350;
        c.esquerdaBarra = 7740;
        c.topicoAjuda = TopicoAjuda::Responsaveis;
        c.regra = RegraRepouso::Cadastral;
        c.navegacao = true;
        break;
    case Area::NotasEmitidas:
    case Area::NotasRecebidas:
    case Area::CupomFiscal:
        c.botoes = grade;
        c.larguraBarra = 1610;
        c.topicoAjuda = area == Area::NotasEmitidas    ? TopicoAjuda::NotasEmitidas
                        : area == Area::NotasRecebidas ? TopicoAjuda::NotasRecebidas
                                                       : TopicoAjuda::CuponsEmitidos;
        c.regra = RegraRepouso::Grade;
        break;
    case Area::MovimentoEconomico:
        c.botoes = cinco;
        c.larguraBarra = 2000;
        c.topicoAjuda = TopicoAjuda::MovimentoEconomico;
        c.regra = RegraRepouso::Registro;
        c.contextoRegistro = Contexto::SoAlteracao;
        break;
    case Area::MovimentoEconomicoEducacao:
        c.botoes = cinco;
        c.botoes.push_back({"cmdPri", 1930});
        c.botoes.push_back({"cmdUlt", 2320});
        c.larguraBarra = 2765;
        c.topicoAjuda = TopicoAjuda::MovimentoEducacao;
        c.regra = RegraRepouso::Registro;
        c.contextoRegistro = movimentosEducacao < 2 ? Contexto::Inicial : Contexto::SoAlteracao;
        c.navegacao = true;
        break;
    case Area::Servico:
        c.botoes = cinco;
        for (BotaoBarra b : {BotaoBarra{"cmdPri", 1930}, BotaoBarra{"cmdAnt", 2320}, BotaoBarra{"cmdProx", 2710},
                             BotaoBarra{"cmdUlt", 3110}})
            c.botoes.push_back(b);
        c.larguraBarra = 3535;
        c.topicoAjuda = tipoContribuinte == TipoServicoPrestado::Publicidade ? TopicoAjuda::ServicoPublicidade
                                                             : TopicoAjuda::ServicoConstrucaoCivil;
        c.regra = RegraRepouso::Registro;
        c.contextoRegistro = Contexto::Inicial;
        c.navegacao = true;
        break;
    case Area::ResumoISSProprio:
        if (tipoDeclaracao == TipoServicoPrestado::Uniprofissional) {
            c.botoes = {{"cmdInserir", 0}, {"cmdExcluir", 375}, {"cmdConfirmar", 765}, {"cmdCancelar", 1155}};
            c.larguraBarra = 1590;
            c.larguraFaixa = 4050;
            c.esquerdaBarra = 7740;
            c.topicoAjuda = TopicoAjuda::ISSUniProfissional;
            c.regra = RegraRepouso::Profissionais;
        } else {
            if (codigoEm(tipoContribuinte, {TipoServicoPrestado::ConstrucaoCivil, TipoServicoPrestado::Publicidade}))
                c.topicoAjuda = TopicoAjuda::Indice;
            else if (tipoContribuinte == TipoServicoPrestado::Uniprofissional)
                c.topicoAjuda = TopicoAjuda::ISSUniProfissional;
            else
                c.topicoAjuda = TopicoAjuda::ResumoISSProprio;
        }
        break;
    case Area::ResumoISSRetido:
        c.topicoAjuda = TopicoAjuda::ResumoISSRetido;
        break;
    }
    return c;
}

std::optional<Contexto> contextoRepouso(const ConfiguracaoBarra& barra, bool temRegistro, bool inserindo) {
    switch (barra.regra) {
    case RegraRepouso::Cadastral:
    case RegraRepouso::Registro:
    case RegraRepouso::Profissionais:
        if (inserindo) return Contexto::Confirmacao;
        if (!temRegistro) return Contexto::NExclusao;
        if (barra.regra == RegraRepouso::Cadastral) return Contexto::Inicial;
        if (barra.regra == RegraRepouso::Profissionais) return Contexto::SoAlteracao;
        return barra.contextoRegistro;
    case RegraRepouso::Grade: return temRegistro ? Contexto::Inicial : Contexto::NExclusao;
    case RegraRepouso::Inalterado: break;
    }
    return std::nullopt;
}

QString mensagemConfirmacaoIndisponivel() {
    return QStringLiteral("A gravação dos dados desta área ainda não está disponível. Cancele a operação.");
}

QString mensagemExclusaoIndisponivel() {
    return QStringLiteral("A exclusão de registros desta área ainda não está disponível.");
}

}  // namespace kvo
