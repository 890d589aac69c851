/*
 * Validates one fixed-width line of an issued invoice against a layout, then records it as a
 * NotaFiscalEmitida row unless an equal document already exists. A LeiauteNotaEmitida gives the
 * field positions, the check codes and the flags that separate the general layout from the service
 * layouts. camposNota turns the layout into a field list, and textosNota turns it into refusal
 * texts. For each line, importarNotaEmitida builds a NotaEmitida, whose importar runs the checks
 * in a fixed order; each check stores values that later checks, the duplicate test and the insert
 * read. A failed check throws Recusa carrying the check's coded text.
 */
#include "import/NotaEmitida.h"

#include "core/rules/Aliquota.h"
#include "core/rules/CodecCampo.h"
#include "core/rules/DuplicataDocumento.h"
#include "core/rules/ISSDocumento.h"
#include "core/rules/Serie.h"
#include "core/rules/SituacaoNota.h"
#include "core/rules/TipoServicoPrestado.h"
#include "core/rules/TiposDocumento.h"
#include "import/CamposRegistro.h"
#include "import/ImportarRegistroNotaEmitida.h"
#include "platform/Messages.h"
#include "platform/Money.h"
#include "platform/Win1252.h"


namespace kvo {

namespace {

using namespace registro;
using V = VerificacaoNota;

// Holds one line's parsed values between checks. Each instance serves one line and keeps
// references to the layout, the context and the line, so all three must outlive it.
class NotaEmitida {
public:
    NotaEmitida(const LeiauteNotaEmitida& l, ContextoRegistro& c, const QString& linha)
        : m_l(l), m_c(c), m_linha(linha) {}

    // True when stored; a duplicate answers true with its text in `aviso`.
    bool importar(QString& aviso);

private:
    // Declared noreturn, so callers such as the switch in verificarTomador need no break after a
    // refusal.
    [[noreturn]] void recusar(V v) const { throw Recusa{m_l.texto(v)}; }
    const CampoLeiaute& campo(Campo c) const { return m_l.campos[c]; }
    QVariant lerCampo(Campo c) const { return ler(m_linha, campo(c)); }
    void verificarData();
    void verificarDocumento();
    void verificarSituacao();
    void verificarSituacaoGeral();
    void verificarValores();
    void verificarAtividade();
    void verificarTomador();
    void verificarMotivo();
    void verificarCupom();
    bool duplicada();
    void gravar();

    QString situacao() const { return m_situacao.toString(); }
    // The span form takes the layout's own situation lists; the initializer_list form takes lists
    // written at the call.
    bool situacaoEm(std::span<const Codigo> codigos) const { return codigoEm(situacao(), codigos); }
    bool situacaoEm(std::initializer_list<Codigo> codigos) const { return codigoEm(situacao(), codigos); }
    const QString& tipoServico() const { return m_c.cabecalho.stTipoServicoPrestado; }
    // An absent type counts as no receipt, so the receipt exceptions in verificarDocumento never
    // apply while the type is unknown.
    bool recibo() const { return !ausente(m_tipo) && m_tipo.toInt() == CodigoTipoDocumento::Recibo; }

    const LeiauteNotaEmitida& m_l;
    ContextoRegistro& m_c;
    const QString& m_linha;

    QString m_textoData;
    QDate m_emissao;
    QVariant m_serie, m_subSerie, m_numero, m_tipo, m_situacao;
    QVariant m_valor, m_aliquota, m_iss;
    QVariant m_atividade;
    QVariant m_baseTomador, m_filialTomador, m_digitoTomador;
    // The columns of the motive block and of the related coupon.
    QVariant m_motivo, m_dtSubstituta, m_serieSubstituta, m_subSerieSubstituta, m_numeroSubstituta,
        m_tipoSubstituta, m_ocorrencia, m_dtPublicacao, m_justificativa;
    QVariant m_maquina, m_contadorZ, m_cupom;
};

bool NotaEmitida::importar(QString& aviso) {
    // Length comes first: every field is a fixed slice of the line, so a line of another length
    // cannot be read field by field.
    if (m_linha.size() != m_l.comprimento) recusar(V::Comprimento);
    verificarCampos(m_linha, m_l.campos);
    // The order matters. verificarDocumento reads the situation that verificarSituacao,
    // verificarValores, verificarAtividade, verificarMotivo and verificarCupom test, and the
    // values gathered feed the série rule, duplicada and gravar.
    verificarData();
    verificarDocumento();
    verificarSituacao();
    verificarValores();
    verificarAtividade();
    verificarTomador();
    verificarMotivo();
    verificarCupom();

    // A receipt has no série to rule; the service layouts take no receipts.
    if (!recibo()) {
        // An empty answer means the série passes. Otherwise the answer follows the série check's
        // code, whose general text is empty, giving "DE45 - " plus the answer in the general
        // layout.
        const QString resposta =
            MensagemSerieInvalida(QString::number(m_tipo.toInt()), win1252::maiusculas(m_serie.toString()),
                                  m_subSerie.toString(), m_c.cabecalho.declaracao.competencia.aaRef);
        if (!resposta.isEmpty()) throw Recusa{m_l.texto(V::Serie) + resposta};
    }

    // A duplicate is not written but still counts as imported, with a warning instead of a
    // refusal.
    if (duplicada()) {
        aviso = m_l.texto(V::Duplicada);
        return true;
    }
    // The row is written by the gravar callback, which is handed to gravarNoTotalDoMes together
    // with the document value and the value field's code.
    gravarNoTotalDoMes(m_c, m_valor.toDouble(), campo(Campo::Valor).codigo, [this] { gravar(); });
    return true;
}

void NotaEmitida::verificarData() {
    const QVariant data = lerCampo(Campo::Data);
    if (ausente(data)) recusar(V::DataAusente);
    m_textoData = data.toString();
    // The month and year are compared before the form is checked: a date
    // whose places hold no number there cannot be explained by a rule.
    if (!(competenciaDoTexto(m_textoData) == m_c.cabecalho.declaracao.competencia)) recusar(V::DataFora);
    if (!barrasNoLugar(m_textoData)) recusar(V::DataFormato);
    // The converted date can still be invalid when month and year match, for example 31/02 in a
    // February declaration; only the general layout turns that into a refusal.
    m_emissao = dataDiaMesAno(m_textoData, false);
    if (!m_l.geral) {
        // Converted for the duplicate test; no rule names a date that is none.
        if (!m_emissao.isValid()) throw FalhaInesperada{};
        return;
    }
    if (!m_emissao.isValid()) throw Recusa{QStringLiteral("DE05 - Data de Emissão inválida.")};
    // The habilitation cut-off applies only when a date is set. A document issued on that very day
    // still passes; only later dates are refused.
    if (m_c.estado.dtHabilitadoNFS.isValid() && m_emissao > m_c.estado.dtHabilitadoNFS)
        throw Recusa{QStringLiteral("DE05 - Data de Emissão inválida. As Notas Fiscais Emitidas após a data de "
                                    "habilitação a NFS-e não podem ser declaradas")};
}

void NotaEmitida::verificarDocumento() {
    m_serie = lerCampo(Campo::Serie);
    m_subSerie = lerCampo(Campo::SubSerie);
    m_numero = lerCampo(Campo::Numero);
    m_tipo = lerCampo(Campo::Tipo);
    m_situacao = lerCampo(Campo::Situacao);
    // In the general layout a receipt may omit the série and carry number 0. While the type is
    // absent the number-zero test is skipped, and such a line falls to TipoAusente instead.
    if (m_l.geral) {
        if (ausente(m_serie) && !recibo()) recusar(V::SerieAusente);
        if (ausente(m_numero)) recusar(V::NumeroAusente);
        if (m_numero.toDouble() == 0 && !ausente(m_tipo) && !recibo()) recusar(V::NumeroZero);
    } else {
        if (ausente(m_serie)) recusar(V::SerieAusente);
        // An electronic invoice has no subsérie.
        if (!ausente(m_subSerie) && (ausente(m_tipo) || m_tipo.toInt() == CodigoTipoDocumento::NotaEletronica))
            recusar(V::SubSerieEletronica);
        // The service layouts accept no zero number and report it as an absent number.
        if (ausente(m_numero) || m_numero.toDouble() == 0) recusar(V::NumeroAusente);
    }
    if (ausente(m_tipo)) recusar(V::TipoAusente);
    // tipoDeArquivo limits the types a file may carry, and the service layouts refuse receipts
    // here as well.
    if (!CodigoTipoDocumento::tipoDeArquivo(m_tipo.toInt()) || (!m_l.geral && recibo())) recusar(V::TipoInvalido);
    // A general receipt with an absent situation is not refused with DE11 but falls through to
    // SituacaoAusente.
    if (m_l.geral && recibo() && !ausente(m_situacao) && situacao() != SituacaoNota::AliquotaFixa)
        throw Recusa{QStringLiteral("DE11 - Para recibo a Situação do documento deve ser Alíquota Fixa.")};
    if (ausente(m_situacao)) recusar(V::SituacaoAusente);
}

void NotaEmitida::verificarSituacao() {
    if (m_l.geral) {
        verificarSituacaoGeral();
        return;
    }
    // The service layouts check against the layout's list for Simples Nacional filers or its list
    // for other filers. For Simples filers, when the layout asks for it, a message box is shown
    // before the refusal.
    const bool simples = m_c.declaracao.flOpcaoSimplesNacional == QLatin1String("S");
    if (!situacaoEm(simples ? m_l.situacoesSimples : m_l.situacoesOutras)) {
        if (simples && m_l.avisoSimples)
            msgBox(QStringLiteral("Situação do Documento inválida para optantes do Simples Nacional."),
                   Icone::Exclamacao);
        recusar(V::SituacaoLista);
    }
    // Checked after the list, so a situation the list allows is still refused when a non-Simples
    // filer declares Simples Nacional.
    if (situacao() == SituacaoNota::SimplesNacional && !simples) recusar(V::SituacaoSimples);
}

void NotaEmitida::verificarSituacaoGeral() {
    const QString s = situacao();
    const bool simples = m_c.declaracao.flOpcaoSimplesNacional == QLatin1String("S");
    const bool su = tipoServico() == TipoServicoPrestado::Uniprofissional;
    // A Simples filer that is not a Sociedade Uniprofissional is checked against
    // kPermitidasSimples. Every other filer, Simples uniprofessionals included, is checked against
    // the full list below.
    if (simples && !su) {
        if (!situacaoEm(SituacaoNota::kPermitidasSimples))
            throw Recusa{QStringLiteral(" DE13 - Situação do documento fiscal incorreta para optantes do Simples "
                                        "Nacional. Código Situação: ") + s};
    } else if (!situacaoEm({SituacaoNota::Proprio, SituacaoNota::Retido, SituacaoNota::Cancelada,
                            SituacaoNota::Extraviada, SituacaoNota::ImuneIsento, SituacaoNota::MovimentoEconomico,
                            SituacaoNota::RetidoMovimentoEconomico, SituacaoNota::AliquotaFixa,
                            SituacaoNota::Estimativa, SituacaoNota::EnsinoFundamental, SituacaoNota::NaoIncidencia,
                            SituacaoNota::CupomFiscal, SituacaoNota::RetidoCupomFiscal,
                            SituacaoNota::SimplesNacional})) {
        throw Recusa{QStringLiteral("DE13 - Situação do documento fiscal incorreta. Código Situação: ") + s};
    }
    // The Simples Nacional situation can pass the full list for a non-Simples filer or a
    // uniprofessional, so both cases are refused here.
    if (s == SituacaoNota::SimplesNacional) {
        if (!simples)
            throw Recusa{QStringLiteral("DE13 - Situação do documento fiscal Simples Nacional deve ser informada "
                                        "apenas por contribuintes optantes do Simples Nacional")};
        if (su)
            throw Recusa{QStringLiteral("DE13 - Inválida Situação do documento fiscal Simples Nacional para o tipo de "
                                        "serviço prestado Sociedade Uniprofissional")};
    }
    const QString& t = tipoServico();
    if (su &&
        situacaoEm({SituacaoNota::Proprio, SituacaoNota::MovimentoEconomico, SituacaoNota::RetidoMovimentoEconomico}))
        throw Recusa{QStringLiteral("DE15 - Situação do documento fiscal: ") + s +
                     QStringLiteral(" incorreta para o tipo de serviço 'Sociedade Uni-Profissioal'.")};
    if (codigoEm(t, {TipoServicoPrestado::ServicosGerais, TipoServicoPrestado::InstituicaoFinanceira,
                     TipoServicoPrestado::Educacao}) &&
        s == SituacaoNota::AliquotaFixa)
        throw Recusa{QStringLiteral("DE14 - A Situação do documento fiscal Aliquota Fixa deve ser informada apenas "
                                    "por Sociedades Uni-Profissionais.")};
    if ((codigoEm(t, {TipoServicoPrestado::ServicosGerais, TipoServicoPrestado::InstituicaoFinanceira}) || su) &&
        s == SituacaoNota::EnsinoFundamental)
        throw Recusa{QStringLiteral("DE44 - A Situação do documento fiscal: ") + s +
                     QStringLiteral(" Ensino Fundamental deve ser informada apenas por empresas de Ensino "
                                    "Fundamental.")};
    if (t == TipoServicoPrestado::InstituicaoFinanceira && s == SituacaoNota::SimplesNacional)
        throw Recusa{QStringLiteral("DE45 - A Situação do documento fiscal Simples Nacional é inválida para os "
                                    "serviços de Publicidade e Propaganda e Inst. Financeira.")};
}

// The ISS of a value at a rate, to the centavo as the import stores it. The value
// field holds whole centavos, its layout's kind having been checked.
QVariant issCalculado(const QString& campoValor, double pcAliquota) {
    // Both conversions must succeed: a rate with no hundredths form, or a value field that is not
    // an integer, throws FalhaInesperada rather than a refusal. The rounded centavos are divided
    // by 100, so 1234 centavos store as 12.34.
    const auto centesimos = aliquota::centesimos(pcAliquota);
    qint64 centavos = 0;
    if (!centesimos || !inteiroDoCampo(campoValor, centavos)) throw FalhaInesperada{};
    return static_cast<double>(iss_documento::centavosArredondados(centavos, *centesimos)) / 100.0;
}

void NotaEmitida::verificarValores() {
    m_valor = lerCampo(Campo::Valor);
    if (ausente(m_valor)) recusar(V::ValorAusente);
    const bool retido = situacao() == SituacaoNota::Retido;
    // Only service layouts with an ISS field refuse a withheld document whose value is zero.
    if (m_l.doServico && m_l.pIss && retido && m_valor.toDouble() == 0) recusar(V::RetidoValorZero);
    if (m_l.pAliquota) {
        m_aliquota = lerCampo(Campo::Aliquota);
        // An absent rate passes only for the Estimativa situation, and then m_aliquota and m_iss
        // stay empty.
        if (ausente(m_aliquota) && situacao() != SituacaoNota::Estimativa) recusar(V::AliquotaAusente);
        if (m_l.faixaAliquota && !ausente(m_aliquota) && !aliquota::naFaixaSimples(m_aliquota.toDouble()))
            recusar(V::AliquotaFaixa);
    } else {
        // Without a rate field, the rate is that of the declared service, taken from the import
        // state.
        m_aliquota = m_c.estado.pcAliquotaISS;
    }
    QVariant issLinha;
    if (m_l.pIss) {
        issLinha = lerCampo(Campo::Iss);
        if (ausente(issLinha)) recusar(V::IssAusente);
    }
    // The ISS is computed from the value field's raw text, read as whole centavos, not from the
    // converted double.
    const QString campoValor = trecho(m_linha, campo(Campo::Valor).inicio, campo(Campo::Valor).largura);
    if (m_l.pAliquota) {
        // The line's rate; the line's ISS, where there is one, is not used.
        // With no rate (situation "S") rate and ISS stay empty.
        if (!ausente(m_aliquota)) m_iss = issCalculado(campoValor, m_aliquota.toDouble());
        return;
    }
    // The declared service's rate: the ISS is computed for an own ISS, and
    // is the line's, within the value, for any other situation.
    if (situacao() == SituacaoNota::Proprio) {
        m_iss = issCalculado(campoValor, m_aliquota.toDouble());
        return;
    }
    // Any other situation stores the line's ISS.
    if (retido && issLinha.toDouble() == 0) recusar(V::RetidoIssZero);
    if (issLinha.toDouble() > m_valor.toDouble()) recusar(V::IssAcimaValor);
    m_iss = issLinha.toDouble();
}

void NotaEmitida::verificarAtividade() {
    m_atividade = lerCampo(Campo::Atividade);
    if (ausente(m_atividade)) recusar(V::AtividadeAusente);
    const qint64 codigo = m_atividade.toLongLong();
    // A zero code is accepted only for cancelled or lost documents.
    if (codigo == 0) {
        if (!situacaoEm({SituacaoNota::Cancelada, SituacaoNota::Extraviada})) recusar(V::AtividadeZero);
        // The general layout keeps no activity; the service layouts keep 0.
        m_atividade = m_l.geral ? QVariant() : QVariant(qint64{0});
        return;
    }
    m_atividade = codigo;
    // Built once. The contribuinte's key values fill the placeholders of filtro, and the activity
    // code, appended last, fills the final one.
    static const QString atividadeContribuinte = QStringLiteral(
        "SELECT 1 FROM AtividadeEconomicaContribuinte WHERE ") + ChaveContribuinte::filtro() +
        QStringLiteral(" AND cdAtividade = ?");
    Params valores = m_c.cabecalho.declaracao.contribuinte.valores();
    valores << codigo;
    // The taxpayer's own activities are checked first. A code found only in CNAE is refused as
    // foreign to the taxpayer, and a code found nowhere is refused as nonexistent.
    if (existe(m_c.db, atividadeContribuinte, valores)) return;
    if (existe(m_c.db, QStringLiteral("SELECT 1 FROM CNAE WHERE cdAtividade = ?"), {codigo}))
        recusar(V::AtividadeAlheia);
    recusar(V::AtividadeInexistente);
}

void NotaEmitida::verificarTomador() {
    // Layouts without a tomador field store the client recorded in the import state.
    if (!m_l.pTomador) {
        m_baseTomador = m_c.estado.nuCNPJCPFBaseCliente;
        m_filialTomador = m_c.estado.nuCNPJCPFFilialCliente;
        m_digitoTomador = m_c.estado.nuCNPJCPFDigitoCliente;
        return;
    }
    const int base = campo(Campo::Base).inicio, filial = campo(Campo::Filial).inicio,
              digito = campo(Campo::Digito).inicio;
    m_baseTomador = lerCampo(Campo::Base);
    if (ausente(m_baseTomador)) recusar(V::TomadorBase);
    m_filialTomador = lerCampo(Campo::Filial);
    if (ausente(m_filialTomador)) recusar(V::TomadorFilial);
    m_digitoTomador = lerCampo(Campo::Digito);
    if (ausente(m_digitoTomador)) recusar(V::TomadorDigito);
    // Converted only after all three fields are known to be present.
    m_baseTomador = m_baseTomador.toLongLong();
    m_filialTomador = m_filialTomador.toInt();
    m_digitoTomador = m_digitoTomador.toInt();
    // The check runs on the raw line at the fields' start positions and compares against the
    // declarant's own key.
    switch (verificarCPFCNPJ(m_linha, base, filial, digito, m_c.cabecalho.declaracao.contribuinte)) {
    case ResultadoDocumento::Valido: return;
    case ResultadoDocumento::CPFInvalido: recusar(V::TomadorCPF);
    case ResultadoDocumento::CNPJInvalido: recusar(V::TomadorCNPJ);
    case ResultadoDocumento::CNPJDoDeclarante: recusar(V::TomadorDeclarante);
    }
}

void NotaEmitida::verificarMotivo() {
    const bool cancelada = situacao() == SituacaoNota::Cancelada;
    const bool extraviada = situacao() == SituacaoNota::Extraviada;
    if (!cancelada && !extraviada) {
        // Neither cancelled nor lost: no motive block is read, and the substitute number is left
        // at 0, which gravar stores through real().
        m_numeroSubstituta = 0;
        return;
    }
    m_motivo = lerCampo(Campo::Motivo);
    if (ausente(m_motivo)) recusar(V::MotivoAusente);
    const qint64 motivo = m_motivo.toLongLong();
    // Motives run from 1 to 9. Cancellation accepts 4 to 8 and loss accepts 1, 2, 3 and 9, so no
    // motive serves both.
    if (motivo < 1 || motivo > 9) recusar(V::MotivoInvalido);
    const QVariant justificativa = lerCampo(Campo::Justificativa);
    if (cancelada) {
        if (motivo < 4 || motivo > 8) recusar(V::MotivoCancelamento);
        m_dtSubstituta = lerCampo(Campo::DataSubstituta);
        m_serieSubstituta = lerCampo(Campo::SerieSubstituta);
        m_subSerieSubstituta = lerCampo(Campo::SubSerieSubstituta);
        m_numeroSubstituta = lerCampo(Campo::NumeroSubstituta);
        m_tipoSubstituta = lerCampo(Campo::TipoSubstituta);
        const bool numero = !ausente(m_numeroSubstituta) && m_numeroSubstituta.toDouble() != 0;
        // Any one substitute detail makes the block required; for example, a line giving only the
        // substitute série is refused for its missing date. The subsérie can trigger the block but
        // is never required, and a number of 0 counts as not given.
        const bool informada = !ausente(m_dtSubstituta) || !ausente(m_serieSubstituta) ||
                               !ausente(m_subSerieSubstituta) || !ausente(m_tipoSubstituta) || numero;
        if (informada) {
            if (ausente(m_dtSubstituta)) recusar(V::SubstitutaData);
            if (ausente(m_serieSubstituta)) recusar(V::SubstitutaSerie);
            if (!numero) recusar(V::SubstitutaNumero);
            if (ausente(m_tipoSubstituta)) recusar(V::SubstitutaTipo);
        }
        // Uppercased, as the document série is in duplicada and gravar.
        m_serieSubstituta = maiusculo(m_serieSubstituta);
        // Only motive 8 keeps its justification; the other cancellation motives drop any text in
        // that field.
        if (motivo == 8) {
            if (ausente(justificativa)) recusar(V::JustificativaCancelamento);
            m_justificativa = justificativa;
        }
        return;
    }
    if (motivo != 1 && motivo != 2 && motivo != 3 && motivo != 9) recusar(V::MotivoExtravio);
    const QVariant ocorrencia = lerCampo(Campo::Ocorrencia);
    const QVariant publicacao = lerCampo(Campo::Publicacao);
    // Fields that a motive does not use are read but not kept, so they reach the insert as null.
    switch (motivo) {
    case 1:
        if (ausente(ocorrencia)) recusar(V::RouboOcorrencia);
        if (ausente(publicacao)) recusar(V::RouboData);
        m_ocorrencia = ocorrencia;
        m_dtPublicacao = publicacao;
        break;
    case 2:
        if (ausente(publicacao)) recusar(V::PerdaData);
        m_dtPublicacao = publicacao;
        break;
    case 3:
        if (ausente(publicacao)) recusar(V::AcidenteData);
        m_dtPublicacao = publicacao;
        break;
    default:
        if (ausente(justificativa)) recusar(V::JustificativaExtravio);
        m_justificativa = justificativa;
        break;
    }
}

void NotaEmitida::verificarCupom() {
    // The coupon block is read only when the layout has one and the situation is a coupon
    // situation; otherwise the three values stay null.
    if (!m_l.pCupom || !situacaoEm({SituacaoNota::CupomFiscal, SituacaoNota::RetidoCupomFiscal})) return;
    // Absent and zero are both refused, each under its own check's code.
    auto numero = [this](Campo c, V v) {
        const QVariant lido = lerCampo(c);
        if (ausente(lido) || lido.toDouble() == 0) recusar(v);
        return lido;
    };
    m_maquina = numero(Campo::Maquina, V::CupomMaquina);
    m_contadorZ = numero(Campo::ContadorZ, V::CupomContador);
    m_cupom = numero(Campo::Cupom, V::CupomNumero);
}

bool NotaEmitida::duplicada() {
    // The rule of a repeated issued invoice, with its ISS, and its declared
    // service where the layout is a service's; the values as the row would
    // store them.
    const RegraDuplicata regra{&kDocumentoNotaEmitida,
                               grupo_duplicata::ISS | (m_l.doServico ? grupo_duplicata::Servico : 0u)};
    // The values are converted as gravar binds them: série uppercased, and number and value as
    // doubles. The comparison therefore sees the row as it would be stored.
    const ValoresDuplicata valores = {
        {"dtEmissaoNFiscalEmit", m_emissao},
        {"nuNotaFiscalEmit", m_numero.toDouble()},
        {"stSituacaoNotaFiscal", m_situacao},
        {"cdSerieNFiscalEmit", maiusculo(m_serie)},
        {"cdSubSerieNFiscalEmit", m_subSerie},
        {"cdTipoDocumento", m_tipo.toInt()},
        {"vlServicoNFiscalEmit", m_valor.toDouble()},
        {"pcAliquotaISS", real(m_aliquota)},
        {"cdAtividade", m_atividade},
        {"nuCNPJCPFBaseTomador", m_baseTomador},
        {"nuCNPJCPFFilialTomador", m_filialTomador},
        {"nuCNPJCPFDigitoTomador", m_digitoTomador},
        {"vlISSNFiscalEmit", m_iss},
        {"sqServico", m_c.estado.sqServico},
    };
    // Any match counts, and which existing document matched is not used.
    return documentoDuplicado(m_c.db, m_c.cabecalho.declaracao, regra, valores).has_value();
}

void NotaEmitida::gravar() {
    // What the store refuses: a date column that is given no date, a
    // substitute type that is no number, and a motive or substitute type
    // without its code row.
    const QVariant dtSubstituta = dataOuNulo(m_dtSubstituta);
    const QVariant dtPublicacao = dataOuNulo(m_dtPublicacao);
    QVariant tipoSubstituta;
    if (!ausente(m_tipoSubstituta)) {
        qint64 tipo = 0;
        // In layouts with tipoSubstitutaTexto the substitute type is read as text, so it is parsed
        // to an integer here; a non-integer throws FalhaInesperada.
        if (!inteiroDoCampo(m_tipoSubstituta.toString(), tipo)) throw FalhaInesperada{};
        tipoSubstituta = tipo;
    }
    // A motive or substitute type without its code row throws FalhaInesperada rather than a
    // refusal, which stops the line before the insert.
    if (!ausente(m_motivo) &&
        !existe(m_c.db, QStringLiteral("SELECT 1 FROM MotivoCancelamentoExtravio WHERE sqMotivo = ?"),
                {m_motivo.toLongLong()}))
        throw FalhaInesperada{};
    if (!ausente(tipoSubstituta) &&
        !existe(m_c.db, QStringLiteral("SELECT 1 FROM TipoDocumento WHERE cdTipoDocumento = ?"), {tipoSubstituta}))
        throw FalhaInesperada{};

    const ChaveDeclaracao& chave = m_c.cabecalho.declaracao;
    // Built once. The bound values below follow the column order, so a new column must be added at
    // the same place in both lists.
    static const QString sql = QStringLiteral(
        "INSERT INTO NotaFiscalEmitida (nuINMBase, nuINMFilial, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
        "aaRef, mmRef, dtEmissaoNFiscalEmit, cdSerieNFiscalEmit, cdSubSerieNFiscalEmit, nuNotaFiscalEmit, "
        "cdTipoDocumento, stSituacaoNotaFiscal, vlServicoNFiscalEmit, pcAliquotaISS, vlISSNFiscalEmit, cdAtividade, "
        "nuCNPJCPFBaseTomador, nuCNPJCPFFilialTomador, nuCNPJCPFDigitoTomador, sqMotivo, dtEmissaoNFSubstituta, "
        "cdSerieNFSubstituta, cdSubSerieNFSubstituta, nuNotaFiscalSubstituta, cdTipoDocumentoNotaSubstituta, "
        "nuOcorrenciaRoubo, dtPublicacao, dsOutroMotivo, nuMaquina, nuContadorZ, nuCupomFiscal, sqServico) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QVariant serie = maiusculo(m_serie);
    m_c.db.execute(sql, {chave.contribuinte.nuINMBase, chave.contribuinte.nuINMFilial,
                         chave.contribuinte.nuCNPJCPFBase, chave.contribuinte.nuCNPJCPFFilial,
                         chave.contribuinte.nuCNPJCPFDigito, chave.competencia.aaRef, chave.competencia.mmRef,
                         m_emissao, serie, m_subSerie, m_numero.toDouble(), m_tipo.toInt(), m_situacao,
                         m_valor.toDouble(), real(m_aliquota), m_iss, m_atividade, m_baseTomador, m_filialTomador,
                         m_digitoTomador, inteiro(m_motivo), dtSubstituta, m_serieSubstituta, m_subSerieSubstituta,
                         real(m_numeroSubstituta), tipoSubstituta, m_ocorrencia, dtPublicacao, m_justificativa,
                         real(m_maquina), real(m_contadorZ), real(m_cupom),
                         m_l.doServico ? QVariant(m_c.estado.sqServico) : QVariant()});
}

// The text of each check in the general layout, without its code.
const QHash<V, QString>& textosGerais() {
    // V::Serie has no text of its own, because importar appends MensagemSerieInvalida's answer
    // after its code. A check missing from this table gets an empty text from value().
    static const QHash<V, QString> t = {
        {V::Comprimento, "Comprimento da linha diferente do padrão."},
        {V::DataAusente, "Data de Emissão não informada."},
        {V::DataFora, "Data de Emissão do documento fora da competência."},
        {V::DataFormato, "Formato da data de emissão do documento inválido. Formato correto: DD/MM/AAAA"},
        {V::SerieAusente, "Para documentos que não são recibos o campo série deve ser informado."},
        {V::NumeroAusente, "Número do documento fiscal inválido. Caso seja recibo pode ser informado 0 (zero)."},
        {V::NumeroZero, "Número do documento fiscal inválido. Apenas para recibo pode ser informado 0 (zero)."},
        {V::TipoAusente, "Tipo de documento não informado."},
        {V::TipoInvalido, "Espécie do Documento informada inválida."},
        {V::SituacaoAusente, "Situação do documento fiscal não informada."},
        {V::ValorAusente, "Não foi possível identificar o valor do documento fiscal. No caso de não haver valor, deve "
                          "ser informado 0 (zero)."},
        {V::AliquotaAusente, "Não foi possível identificar a alíquota do ISS."},
        {V::IssAusente, "Não foi possível identificar o valor do ISS do documento fiscal. No caso de não haver valor, "
                        "deve ser informado 0 (zero)."},
        {V::AtividadeAusente, "Não foi possível identificar o código da atividade informado."},
        {V::AtividadeInexistente,
         "O código da atividade informado não existe no cadastro nacional de atividades econômicas."},
        {V::AtividadeAlheia, "O código da atividade informado não existe no cadastro do contribuinte."},
        {V::AtividadeZero, "O código da atividade não foi informado. Apenas para documentos cancelados ou extraviados o "
                           "código da atividade pode ser 0 (zero)."},
        {V::TomadorBase, "Não foi possível identificar o número base do CNPJ ou CPF."},
        {V::TomadorFilial, "Não foi possível identificar o filial do CNPJ ou CPF."},
        {V::TomadorDigito, "Não foi possível identificar o dígito do CNPJ ou CPF."},
        {V::TomadorCPF, "O CPF do tomador está incorreto."},
        {V::TomadorCNPJ, "O CNPJ do tomador está incorreto."},
        {V::TomadorDeclarante, "O CNPJ do tomador deve ser diferente do CNPJ do Declarante."},
        {V::MotivoAusente, "Deve haver um motivo informado quando o documento fiscal é cancelado / extraviado."},
        {V::MotivoInvalido, "Código do motivo de cancelamento / extravio incorreto."},
        {V::MotivoCancelamento, "Código do motivo de cancelamento incorreto."},
        {V::SubstitutaData, "Não foi informado a data de emissão do documento substituto. Caso tenha informado algum "
                            "dado do documento substituto, os outros devem ser informados."},
        {V::SubstitutaSerie, "Não foi informado a série do documento substituto. Caso tenha informado algum dado do "
                             "documento substituto, os outros devem ser informados."},
        {V::SubstitutaNumero, "Não foi informado o número do documento substituto. Caso tenha informado algum dado do "
                              "documento substituto, os outros devem ser informados."},
        {V::SubstitutaTipo, "Não foi informado o tipo do documento substituto. Caso tenha informado algum dado do "
                            "documento substituto, os outros devem ser informados."},
        {V::JustificativaCancelamento, "Não foi informada justificativa para o motivo '8 - Outros' de cancelamento."},
        {V::MotivoExtravio, "Código do motivo de extravio incorreto."},
        {V::RouboOcorrencia, "Para o motivo roubo deve ser informado o número da ocorrência."},
        {V::RouboData, "Para o motivo roubo deve ser informado a data de publicação da ocorrência."},
        {V::PerdaData, "Para o motivo perda deve ser informado a data de publicação."},
        {V::AcidenteData, "Para o motivo acidente deve ser informado a data de publicação."},
        {V::JustificativaExtravio, "Não foi informada justificativa para o motivo '9 - Outros' de extravio."},
        {V::CupomMaquina, "Número da Maquina emissora do Cupom Fiscal Correspondente inválido."},
        {V::CupomContador, "Número do Contador da Redução Z do Cupom Fiscal Correspondente invalido."},
        {V::CupomNumero, "Número do Cupom Fiscal Correspondente invalido."},
        {V::Serie, ""},
        {V::Duplicada, "O documento fiscal emitido já existe."},
    };
    return t;
}

}  // namespace

QHash<VerificacaoNota, QString> textosNota(std::initializer_list<std::pair<VerificacaoNota, const char*>> codigos,
                                           std::initializer_list<std::pair<VerificacaoNota, const char*>> proprios) {
    QHash<VerificacaoNota, QString> r;
    // Each coded check gets "code - general text"; in the general layout V::Duplicada becomes
    // "DE43 - O documento fiscal emitido já existe.".
    for (const auto& [v, codigo] : codigos)
        r.insert(v, QString::fromUtf8(codigo) + QStringLiteral(" - ") + textosGerais().value(v));
    // Texts from proprios are inserted after the coded ones and replace any entry for the same
    // check, with no code placed in front.
    for (const auto& [v, texto] : proprios) r.insert(v, QString::fromUtf8(texto));
    return r;
}

LeiauteCampos camposNota(const LeiauteNotaEmitida& l) {
    LeiauteCampos r;
    // A field's error code is taken back out of its check's text, so the layout's textos must be
    // filled before this runs.
    auto codigo = [&](V regra) { return codigoDoTexto(l.texto(regra)); };
    auto campo = [&](Campo id, int inicio, int largura, TipoCampo tipo, const char* nome, V regra) {
        r.acrescentar(id, inicio, largura, tipo, nome, codigo(regra));
    };
    using T = TipoCampo;
    // The document fields come first. The fields below are added only when their start position is
    // non-zero; a zero position means the layout has no such field.
    acrescentarDocumento(r, codigo(V::DataAusente), codigo(V::SerieAusente), codigo(V::NumeroAusente),
                         codigo(V::TipoAusente));
    campo(Campo::Situacao, 36, 1, T::Texto, "situação do documento", V::SituacaoAusente);
    campo(Campo::Valor, 37, 15, T::Dinheiro, "valor do documento fiscal", V::ValorAusente);
    if (l.pAliquota) campo(Campo::Aliquota, l.pAliquota, 4, T::Aliquota, "alíquota do ISS", V::AliquotaAusente);
    if (l.pIss) campo(Campo::Iss, l.pIss, 15, T::Dinheiro, "valor do ISS", V::IssAusente);
    if (l.pAtividade)
        campo(Campo::Atividade, l.pAtividade, 7, T::Inteiro32, "código da atividade", V::AtividadeAusente);
    if (const int p = l.pTomador) {
        campo(Campo::Base, p, 9, T::Inteiro32, "base do CNPJ/CPF do tomador", V::TomadorBase);
        campo(Campo::Filial, p + 9, 4, T::Inteiro16, "filial do CNPJ/CPF do tomador", V::TomadorFilial);
        campo(Campo::Digito, p + 13, 2, T::Inteiro16, "dígito do CNPJ/CPF do tomador", V::TomadorDigito);
    }
    // Offsets count from the motive position. In the general layout the motive sits at 93, the
    // substitute date at 102 and the justificativa at 154, whose 100 places run up to the coupon
    // block at 254.
    if (const int p = l.pMotivo) {
        campo(Campo::Motivo, p, 9, T::Inteiro32, "motivo do cancelamento ou extravio", V::MotivoAusente);
        campo(Campo::DataSubstituta, p + 9, 10, T::Data, "data de emissão do documento substituto",
              V::SubstitutaData);
        campo(Campo::SerieSubstituta, p + 19, 5, T::Texto, "série do documento substituto", V::SubstitutaSerie);
        // The substitute subsérie, the occurrence, the publication date and the justificativa
        // reuse the codes of the substitute série, roubo and cancellation-justification checks.
        campo(Campo::SubSerieSubstituta, p + 24, 5, T::Texto, "subsérie do documento substituto", V::SubstitutaSerie);
        campo(Campo::NumeroSubstituta, p + 29, 10, T::Real, "número do documento substituto", V::SubstitutaNumero);
        // With tipoSubstitutaTexto the type is read as text, and gravar later parses it to an
        // integer.
        campo(Campo::TipoSubstituta, p + 39, 2, l.tipoSubstitutaTexto ? T::Texto : T::Inteiro16,
              "tipo do documento substituto", V::SubstitutaTipo);
        campo(Campo::Ocorrencia, p + 41, 10, T::Texto, "número da ocorrência", V::RouboOcorrencia);
        campo(Campo::Publicacao, p + 51, 10, T::Data, "data de publicação", V::RouboData);
        campo(Campo::Justificativa, p + 61, 100, T::Texto, "justificativa", V::JustificativaCancelamento);
    }
    if (const int p = l.pCupom) {
        // The three coupon fields are 14 places each, at 254, 268 and 282 in the general layout.
        campo(Campo::Maquina, p, 14, T::Real, "número da máquina do cupom fiscal", V::CupomMaquina);
        campo(Campo::ContadorZ, p + 14, 14, T::Real, "contador da redução Z do cupom fiscal", V::CupomContador);
        campo(Campo::Cupom, p + 28, 14, T::Real, "número do cupom fiscal", V::CupomNumero);
    }
    return r;
}

bool importarNotaEmitida(const LeiauteNotaEmitida& leiaute, ContextoRegistro& contexto, const QString& linha,
                         QString& mensagem) {
    // A fresh NotaEmitida is built for each line, so no parsed value carries over from one line to
    // the next; executar receives the lambda along with the message.
    return executar(mensagem, [&](QString& aviso) { return NotaEmitida(leiaute, contexto, linha).importar(aviso); });
}

}  // namespace kvo
