#pragma once
// The areas of the declaration editor and what the editor's record toolbar
// does in each: the buttons shown and where, the toolbar and sub-area strip
// widths, the help topic of "Ajuda" and the context an area rests in after it
// is filled. Positions and widths are in twips, as the layout is drawn.

#include "core/sessao/Ajuda.h"
#include "core/edit/CicloCadastro.h"

#include <QString>

#include <optional>
#include <vector>

namespace kvo {

enum class Area {
    Contribuinte,
    Responsaveis,
    NotasEmitidas,
    NotasRecebidas,
    CupomFiscal,
    MovimentoEconomico,
    MovimentoEconomicoEducacao,
    Servico,
    ResumoISSProprio,
    ResumoISSRetido,
};

inline constexpr Area kTodasAreas[] = {Area::Contribuinte,       Area::Responsaveis,
                                       Area::NotasEmitidas,      Area::NotasRecebidas,
                                       Area::CupomFiscal,        Area::MovimentoEconomico,
                                       Area::MovimentoEconomicoEducacao, Area::Servico,
                                       Area::ResumoISSProprio,   Area::ResumoISSRetido};

// "FRADADOSCADASTRAISCONTRIBUINTE" ... (the name AreaAtual holds).
QString nomeArea(Area area);
std::optional<Area> areaPeloNome(const QString& nome);
// The object name of the area's frame ("fraDadosCadastraisContribuinte").
QString nomeFrameArea(Area area);
// Areas that show one record with insert flags of their own, filled by the
// shared steps (taxpayer, responsible persons, the two movements, service).
bool areaRegistroUnico(Area area);

// How an area's resting context follows from its rows and insert flag.
enum class RegraRepouso {
    Cadastral,     // taxpayer and responsible persons
    Grade,         // document grids
    Registro,      // movement and service: the table's context when shown
    Profissionais, // uni-professional part of the own-ISS summary
    Inalterado,    // the summaries of other types: the context stays
};

struct BotaoBarra {
    const char* nome;  // cmdInserir, cmdAlterar, ... cmdPri, cmdAnt, cmdProx, cmdUlt
    int x;
    bool operator==(const BotaoBarra& o) const { return QString::fromLatin1(nome) == QString::fromLatin1(o.nome) && x == o.x; }
};

struct ConfiguracaoBarra {
    // Empty: the toolbar is hidden.
    std::vector<BotaoBarra> botoes;
    int larguraBarra = 0;
    // -1: left as they are.
    int larguraFaixa = -1;
    int esquerdaBarra = -1;
    TopicoAjuda topicoAjuda = TopicoAjuda::Indice;
    RegraRepouso regra = RegraRepouso::Inalterado;
    // The context of a shown record under the Registro rule.
    Contexto contextoRegistro = Contexto::Inicial;
    // The area shows the four navigation buttons.
    bool navegacao = false;
};

// The toolbar of an area. `tipoDeclaracao` decides the own-ISS summary
// ("SU" or not); `tipoContribuinte` the help topics of the service and
// summary areas; `movimentosEducacao` is the number of MovimentoEconomico
// rows of the declaration (education: two rows take no third).
ConfiguracaoBarra configuracaoBarra(Area area, const QString& tipoDeclaracao, const QString& tipoContribuinte,
                                    int movimentosEducacao = 0);

// The context an area rests in after a fill. `temContribuinte` is for the
// cadastral rule (the taxpayer row exists), `temRegistro` for the others;
// `inserindo` is the area's insert flag. Nothing for RegraRepouso::Inalterado.
std::optional<Contexto> contextoRepouso(const ConfiguracaoBarra& barra, bool temRegistro, bool inserindo);

// The refusals of the areas whose saving or deleting is not in place.
QString mensagemConfirmacaoIndisponivel();
QString mensagemExclusaoIndisponivel();

}  // namespace kvo
