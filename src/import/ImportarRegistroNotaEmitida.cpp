/*
 * Defines the general issued-invoice layout and exposes its field list and its line importer, both
 * built on the shared issued-invoice code in NotaEmitida. The layout is built once, on first use,
 * and every later call returns the same object.
 */
#include "import/ImportarRegistroNotaEmitida.h"

#include "import/NotaEmitida.h"

namespace kvo {

namespace {

using V = VerificacaoNota;

const LeiauteNotaEmitida& leiauteGeral() {
    // A function-local static built by a lambda is initialised once, on the first call, and the
    // reference returned stays valid for the rest of the program.
    static const LeiauteNotaEmitida l = [] {
        LeiauteNotaEmitida r;
        r.comprimento = 295;
        r.geral = true;
        // The positions chain: the 4-place rate at 52 ends where the 15-place ISS starts at 56,
        // which ends at the 7-place activity at 71, which ends at the tomador block at 78 (base 9,
        // filial 4, digit 2 places), which ends where the motive block starts at 93.
        r.pAliquota = 52;
        r.pIss = 56;
        r.pAtividade = 71;
        r.pTomador = 78;
        r.pMotivo = 93;
        r.pCupom = 254;
        // Each pair gives a check its code, and textosNota puts the code before the check's
        // general text, so DataAusente becomes "DE03 - Data de Emissão não informada.".
        r.textos = textosNota({{V::Comprimento, "DE02"},
                               {V::DataAusente, "DE03"},
                               {V::DataFora, "DE04"},
                               {V::DataFormato, "DE05"},
                               {V::SerieAusente, "DE06"},
                               {V::NumeroAusente, "DE07"},
                               {V::NumeroZero, "DE08"},
                               {V::TipoAusente, "DE09"},
                               {V::TipoInvalido, "DE10"},
                               {V::SituacaoAusente, "DE12"},
                               {V::ValorAusente, "DE16"},
                               {V::AliquotaAusente, "DE17"},
                               {V::IssAusente, "DE18"},
                               {V::AtividadeAusente, "DE19"},
                               {V::AtividadeInexistente, "DE20"},
                               {V::AtividadeAlheia, "DE21"},
                               {V::AtividadeZero, "DE22"},
                               {V::TomadorBase, "DE23"},
                               {V::TomadorFilial, "DE24"},
                               {V::TomadorDigito, "DE25"},
                               {V::TomadorCPF, "DE26"},
                               {V::TomadorCNPJ, "DE27"},
                               {V::TomadorDeclarante, "DE27"},
                               {V::MotivoAusente, "DE28"},
                               {V::MotivoInvalido, "DE29"},
                               {V::MotivoCancelamento, "DE30"},
                               {V::SubstitutaData, "DE31"},
                               {V::SubstitutaSerie, "DE32"},
                               {V::SubstitutaNumero, "DE33"},
                               {V::SubstitutaTipo, "DE34"},
                               {V::JustificativaCancelamento, "DE35"},
                               {V::MotivoExtravio, "DE36"},
                               {V::RouboOcorrencia, "DE37"},
                               {V::RouboData, "DE38"},
                               {V::PerdaData, "DE39"},
                               {V::AcidenteData, "DE40"},
                               {V::JustificativaExtravio, "DE41"},
                               {V::CupomMaquina, "DE42"},
                               {V::CupomContador, "DE43"},
                               {V::CupomNumero, "DE44"},
                               {V::Serie, "DE45"},
                               {V::Duplicada, "DE43"}});
        // Must come after the texts, because camposNota reads each field's error code back out of
        // these texts.
        r.campos = camposNota(r);
        return r;
    }();
    return l;
}

}  // namespace

const registro::LeiauteCampos& camposNotaEmitida() { return leiauteGeral().campos; }

// The checks and the write are all done by importarNotaEmitida with this layout; mensagem is
// passed straight through to it.
bool ImportarRegistroNotaEmitida(ContextoRegistro& contexto, const QString& linha, QString& mensagem) {
    return importarNotaEmitida(leiauteGeral(), contexto, linha, mensagem);
}

}  // namespace kvo
