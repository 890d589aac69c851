/*
 * Describes the three issued-invoice layouts of a declared construction or publicity service and
 * hands each line to the shared engine with the matching description. Each layout is built once,
 * on the first call of its accessor, inside a function-local static, so later calls reuse the same
 * object and its field table. The 234- and 249-character layouts start from a copy of a common
 * base and then add their length, their later positions and the codes of their later checks. The
 * field table of each is made last, from the finished positions and texts, and the public
 * accessors return it by reference.
 */
#include "import/NotasEmitidasServico.h"

#include "core/rules/SituacaoNota.h"
#include "import/NotaEmitida.h"

namespace kvo {

namespace {

using V = VerificacaoNota;

// Whole texts that more than one layout gives as its own, instead of a code joined to the general
// layout's text.
const char* const kNumero = "DE06 - Número do documento fiscal inválido. Este campo não pode ser nulo ou zero.";
const char* const kSituacao = "DE10 - Situação do documento fiscal incorreta.";
const char* const kSituacaoSimples = "DE10 - A Situação do documento fiscal Simples Nacional deve ser informada apenas "
                                     "por contribuintes optantes do Simples Nacional";

// Other services of the firm: the general layout without the ISS field.
const LeiauteNotaEmitida& leiauteOutros() {
    // Built on the first call and kept for the program's life, so the reference returned stays
    // valid.
    static const LeiauteNotaEmitida l = [] {
        LeiauteNotaEmitida r;
        r.comprimento = 280;
        r.pAliquota = 52;
        r.faixaAliquota = true;
        r.pAtividade = 56;
        // The rate takes 52 to 55 and the activity 56 to 62, so the taker starts at 63; base,
        // branch and digits take 9 + 4 + 2 = 15 characters, putting the motive at 63 + 15 = 78.
        r.pTomador = 63;
        r.pMotivo = 78;
        // The motive block is 9 + 32 for the substitute + 10 + 10 + 100 = 161 characters, so the
        // coupon fields start at 78 + 161 = 239, and their 3 × 14 = 42 characters end the line at
        // 280.
        r.pCupom = 239;
        r.doServico = true;
        r.situacoesSimples.assign(std::begin(SituacaoNota::kPermitidasSimples),
                                  std::end(SituacaoNota::kPermitidasSimples));
        r.situacoesOutras = {SituacaoNota::Proprio, SituacaoNota::Retido, SituacaoNota::Cancelada,
                             SituacaoNota::Extraviada, SituacaoNota::ImuneIsento, SituacaoNota::MovimentoEconomico,
                             SituacaoNota::RetidoMovimentoEconomico, SituacaoNota::CupomFiscal,
                             SituacaoNota::RetidoCupomFiscal, SituacaoNota::Estimativa, SituacaoNota::SimplesNacional,
                             SituacaoNota::NaoIncidencia};
        // When the Simples Nacional list refuses a line of this layout, the engine also tells the
        // user in a box.
        r.avisoSimples = true;
        // Codes joined to the general texts, then the texts this layout words its own way, among
        // them the rate-range text.
        r.textos = textosNota(
            {{V::Comprimento, "DE02"},       {V::DataAusente, "DE03"},        {V::DataFora, "DE04"},
             {V::DataFormato, "DE05"},       {V::TipoAusente, "DE07"},        {V::TipoInvalido, "DE08"},
             {V::SituacaoAusente, "DE09"},   {V::ValorAusente, "DE11"},       {V::AliquotaAusente, "DE12"},
             {V::AtividadeAusente, "DE13"},  {V::AtividadeInexistente, "DE14"}, {V::AtividadeAlheia, "DE15"},
             {V::AtividadeZero, "DE16"},     {V::TomadorBase, "DE17"},        {V::TomadorFilial, "DE18"},
             {V::TomadorDigito, "DE19"},     {V::TomadorCPF, "DE20"},         {V::TomadorCNPJ, "DE21"},
             {V::TomadorDeclarante, "DE21"}, {V::MotivoAusente, "DE22"},      {V::MotivoInvalido, "DE23"},
             {V::MotivoCancelamento, "DE24"}, {V::SubstitutaData, "DE25"},    {V::SubstitutaSerie, "DE26"},
             {V::SubstitutaNumero, "DE27"},  {V::SubstitutaTipo, "DE28"},     {V::JustificativaCancelamento, "DE29"},
             {V::MotivoExtravio, "DE30"},    {V::RouboOcorrencia, "DE31"},    {V::RouboData, "DE32"},
             {V::PerdaData, "DE33"},         {V::AcidenteData, "DE34"},       {V::JustificativaExtravio, "DE35"},
             {V::CupomMaquina, "DE36"},      {V::CupomContador, "DE37"},      {V::CupomNumero, "DE38"},
             {V::Serie, "DE39"},             {V::Duplicada, "DE37"}},
            {{V::SerieAusente, "DE06 - O campo série do documento Fiscal deve ser informado."},
             {V::SubSerieEletronica, "DE05 - Nota Fiscal Eletrônica não possui o campo sub série do documento Fiscal "
                                     "deve ser informado."},
             {V::NumeroAusente, kNumero},
             {V::SituacaoLista, kSituacao},
             {V::SituacaoSimples, kSituacaoSimples},
             {V::AliquotaFaixa, "DR12 - Alíquota inválida nos documentos Emitidos. Os valores deverão ser "
                                "multiplicados por 100 e formatado sem a as casas decimais.Ex: 0300 corresponde a "
                                "uma alíquota de 3,00%, verifique o documento de Lay Out dos Arquivos de "
                                "Importação)"}});
        // Made only after every position and text above is set, since camposNota reads them.
        r.campos = camposNota(r);
        return r;
    }();
    return l;
}

// What the 234- and 249-character layouts share: the ISS in the line, the
// rate of the declared service, the same situations, and the same codes and
// texts of the checks up to the activity.
LeiauteNotaEmitida leiauteIssRetido() {
    LeiauteNotaEmitida r;
    // The ISS fills 15 characters, 52 to 66, so the activity begins at 67; no rate position is
    // set, so the rate comes from the declared service.
    r.pIss = 52;
    r.pAtividade = 67;
    r.doServico = true;
    r.situacoesSimples = {SituacaoNota::Proprio,         SituacaoNota::Retido,      SituacaoNota::Cancelada,
                          SituacaoNota::Extraviada,      SituacaoNota::SimplesNacional, SituacaoNota::ImuneIsento,
                          SituacaoNota::NaoIncidencia};
    // One list holds with and without Simples Nacional, and avisoSimples keeps its default of off,
    // so no box is shown.
    r.situacoesOutras = r.situacoesSimples;
    // Only the texts up to the activity; each layout adds the codes of the checks that follow,
    // which differ between the two.
    r.textos = textosNota(
        {{V::DataAusente, "DE02"},       {V::DataFora, "DE03"},          {V::DataFormato, "DE04"},
         {V::TipoAusente, "DE07"},       {V::TipoInvalido, "DE08"},      {V::SituacaoAusente, "DE09"},
         {V::IssAusente, "DE13"},        {V::AtividadeAusente, "DE16"},  {V::AtividadeInexistente, "DE17"},
         {V::AtividadeAlheia, "DE18"},   {V::AtividadeZero, "DE19"}},
        {{V::SerieAusente, "DE05 - O campo série do documento Fiscal deve ser informado."},
         {V::NumeroAusente, kNumero},
         {V::SituacaoLista, kSituacao},
         {V::SituacaoSimples, kSituacaoSimples},
         {V::ValorAusente, "DE11 - Não foi possível identificar o valor do documento fiscal."},
         // A retained ISS needs a value and an ISS.
         {V::RetidoValorZero, "DE12 - Para documento com ISS retido, o valor do documento fiscal não pode ser 0 "
                              "(zero)."},
         {V::RetidoIssZero, "DE14 - Para documento com ISS retido, deve haver um valor de ISS retido."}});
    // Returned by value with no length and no field table; each caller sets its own and builds the
    // fields afterwards.
    return r;
}

const LeiauteNotaEmitida& leiauteServico() {
    static const LeiauteNotaEmitida l = [] {
        LeiauteNotaEmitida r = leiauteIssRetido();
        r.comprimento = 234;
        // Without a taker the motive follows the activity (67 to 73) at 74, and its 161-character
        // block ends at 74 + 161 − 1 = 234, the line's length.
        r.pMotivo = 74;
        r.tipoSubstitutaTexto = true;
        // Adds this layout's codes and texts for the later checks to the ones the base already
        // holds.
        r.textos.insert(textosNota(
            {{V::MotivoAusente, "DE20"},     {V::MotivoInvalido, "DE21"},    {V::MotivoCancelamento, "DE22"},
             {V::SubstitutaData, "DE23"},    {V::SubstitutaSerie, "DE24"},   {V::SubstitutaNumero, "DE25"},
             {V::SubstitutaTipo, "DE26"},    {V::JustificativaCancelamento, "DE27"}, {V::MotivoExtravio, "DE28"},
             {V::RouboOcorrencia, "DE29"},   {V::RouboData, "DE30"},         {V::PerdaData, "DE31"},
             {V::AcidenteData, "DE32"},      {V::JustificativaExtravio, "DE33"}, {V::Serie, "DE34"},
             {V::Duplicada, "DE35"}},
            {{V::Comprimento, "DE01 - Comprimento da linha diferente do padrão. Favor verificar se o arquivo gerado "
                              "está correto ou se existe um novo leiaute no site da GARPE."},
             {V::SubSerieEletronica, "DE05 - Nota Fiscal eletrônica não possui o campo sub série do documento Fiscal "
                                     "deve ser informado."},
             {V::IssAcimaValor, "DE15 - O valor do ISS Retido não pode ser maior do que o valor do serviço."}}));
        r.campos = camposNota(r);
        return r;
    }();
    return l;
}

const LeiauteNotaEmitida& leiauteTomador() {
    static const LeiauteNotaEmitida l = [] {
        LeiauteNotaEmitida r = leiauteIssRetido();
        r.comprimento = 249;
        // The taker's 15 characters (74 to 88) follow the activity and push the motive to 89; 89 +
        // 161 − 1 = 249, the line's length.
        r.pTomador = 74;
        r.pMotivo = 89;
        // The taker's checks take DE20 to DE24, so each later code is five above the 234-character
        // layout's: the motive is DE25 against DE20 and the duplicate notice DE40 against DE35.
        r.textos.insert(textosNota(
            {{V::Comprimento, "DE01"},       {V::TomadorBase, "DE20"},       {V::TomadorFilial, "DE21"},
             {V::TomadorDigito, "DE22"},     {V::TomadorCPF, "DE23"},        {V::TomadorCNPJ, "DE24"},
             {V::TomadorDeclarante, "DE24"}, {V::MotivoAusente, "DE25"},     {V::MotivoInvalido, "DE26"},
             {V::MotivoCancelamento, "DE27"}, {V::SubstitutaData, "DE28"},   {V::SubstitutaSerie, "DE29"},
             {V::SubstitutaNumero, "DE30"},  {V::SubstitutaTipo, "DE31"},    {V::JustificativaCancelamento, "DE32"},
             {V::MotivoExtravio, "DE33"},    {V::RouboOcorrencia, "DE34"},   {V::RouboData, "DE35"},
             {V::PerdaData, "DE36"},         {V::AcidenteData, "DE37"},      {V::JustificativaExtravio, "DE38"},
             {V::Serie, "DE39"},             {V::Duplicada, "DE40"}},
            {{V::SubSerieEletronica, "DE05 - Nota Fiscal Eletrônica não possui o campo sub série do documento Fiscal "
                                     "deve ser informado."},
             {V::IssAcimaValor, "DE15 - O valor do ISS retido não pode ser maior que o valor do serviço."}}));
        r.campos = camposNota(r);
        return r;
    }();
    return l;
}

}  // namespace

// Field tables for outside use; calling one builds its layout first if that has not happened yet.
const registro::LeiauteCampos& camposNotaEmitidaOutros() { return leiauteOutros().campos; }
const registro::LeiauteCampos& camposNotaEmitidaServico() { return leiauteServico().campos; }
const registro::LeiauteCampos& camposNotaEmitidaTomador() { return leiauteTomador().campos; }

// Each entry point passes the line to the engine with its own layout and returns the engine's
// result and message unchanged.
bool ImportarRegistroNotaEmitidaOutros(ContextoRegistro& contexto, const QString& linha, QString& mensagem) {
    return importarNotaEmitida(leiauteOutros(), contexto, linha, mensagem);
}

bool ImportarRegistroNotaEmitidaServico(ContextoRegistro& contexto, const QString& linha, QString& mensagem) {
    return importarNotaEmitida(leiauteServico(), contexto, linha, mensagem);
}

bool ImportarRegistroNotaEmitidaTomador(ContextoRegistro& contexto, const QString& linha, QString& mensagem) {
    return importarNotaEmitida(leiauteTomador(), contexto, linha, mensagem);
}

}  // namespace kvo
