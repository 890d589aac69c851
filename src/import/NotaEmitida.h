#pragma once
// The engine of the issued-invoice record lines. Four layouts carry issued
// invoices: the general one of a declaration (295 characters) and three of a
// declared construction or publicity service (280, 234 and 249). They share
// their checks and differ in where the fields stand, the code of each check,
// the situations they allow, where the rate and the taker come from and how
// the ISS is found; a layout description says all of that, and one engine
// runs the checks for any of them.

#include "core/rules/CodigosDominio.h"
#include "import/CamposRegistro.h"
#include "import/RegistrosDocumentosFiscais.h"

#include <QHash>
#include <QString>

#include <initializer_list>
#include <utility>
#include <vector>

namespace kvo {

// The checks of an issued-invoice line that the layouts share, in the order
// they run. A layout gives the whole text of each check it makes.
enum class VerificacaoNota {
    Comprimento,
    DataAusente,
    DataFora,
    DataFormato,
    SerieAusente,
    SubSerieEletronica,  // a subsérie on an electronic invoice (type 12 or missing)
    NumeroAusente,
    NumeroZero,
    TipoAusente,
    TipoInvalido,
    SituacaoAusente,
    SituacaoLista,
    SituacaoSimples,  // "L" by a declaration without Simples Nacional
    ValorAusente,
    RetidoValorZero,
    AliquotaAusente,
    AliquotaFaixa,
    IssAusente,
    RetidoIssZero,
    IssAcimaValor,
    AtividadeAusente,
    AtividadeInexistente,
    AtividadeAlheia,
    AtividadeZero,
    TomadorBase,
    TomadorFilial,
    TomadorDigito,
    TomadorCPF,
    TomadorCNPJ,
    TomadorDeclarante,
    MotivoAusente,
    MotivoInvalido,
    MotivoCancelamento,
    SubstitutaData,
    SubstitutaSerie,
    SubstitutaNumero,
    SubstitutaTipo,
    JustificativaCancelamento,
    MotivoExtravio,
    RouboOcorrencia,
    RouboData,
    PerdaData,
    AcidenteData,
    JustificativaExtravio,
    CupomMaquina,
    CupomContador,
    CupomNumero,
    Serie,      // the prefix of the série rules' answer ("DE45 - ")
    Duplicada,  // the notice of a document already stored
};

struct LeiauteNotaEmitida {
    int comprimento = 0;
    // The general layout's own rules: the emission date must be a calendar
    // date not after the NFS-e enablement date, a receipt needs situation
    // "F" and may go without série or number, and the situations are ruled
    // by the declaration's service type.
    bool geral = false;

    // 1-based positions; 0 where the layout has no such field.
    int pAliquota = 0;
    int pIss = 0;
    int pAtividade = 0;
    int pTomador = 0;  // base (9); branch (4) and check digits (2) follow it
    // The motive (9); the substitute document (date 10, série 5, subsérie
    // 5, number 10, type 2), the occurrence (10), the publication date (10)
    // and the justification (100) follow it in that order.
    int pMotivo = 0;
    int pCupom = 0;  // machine, Z counter, coupon number (14 each)
    // The substitute type is written as text (a number is stored).
    bool tipoSubstitutaTexto = false;

    // Rates outside 2,00 to 5,00 are refused.
    bool faixaAliquota = false;
    // The declared service's: the row takes its number (also in the
    // duplicate test), its rate and, without a taker in the line, its client.
    bool doServico = false;

    // Situations allowed with and without Simples Nacional (a general
    // layout checks its own way); a box tells the user when the Simples
    // Nacional list refuses the line.
    std::vector<Codigo> situacoesSimples;
    std::vector<Codigo> situacoesOutras;
    bool avisoSimples = false;

    QHash<VerificacaoNota, QString> textos;
    // The fields of the line, made from the positions and texts above by
    // camposNota once the layout is whole.
    registro::LeiauteCampos campos;

    QString texto(VerificacaoNota v) const { return textos.value(v); }
};

// The fields of an issued-invoice line of the layout, each with its kind,
// its name and the code of its own rule.
registro::LeiauteCampos camposNota(const LeiauteNotaEmitida& leiaute);

// The texts of a layout: for each check its code, " - " and the text the
// general layout gives that check; `proprios` are whole texts that differ.
QHash<VerificacaoNota, QString> textosNota(std::initializer_list<std::pair<VerificacaoNota, const char*>> codigos,
                                           std::initializer_list<std::pair<VerificacaoNota, const char*>> proprios = {});

// Checks an issued-invoice line of the layout and stores it: the contract
// of every record function.
bool importarNotaEmitida(const LeiauteNotaEmitida& leiaute, ContextoRegistro& contexto, const QString& linha,
                         QString& mensagem);

}  // namespace kvo
