/*
 * Checks and stores one line of a received-document layout. importarDocumentoRecebido builds a
 * DocumentoRecebido for the line and runs its importar inside executar. importar checks the length
 * and the field kinds, reads the retention flag, then checks the date, the document, the tax, the
 * provider and the payment in that order. Each step throws a Recusa with the layout's own text at
 * its first failure. The values read are kept as members, because later steps, the duplicate test
 * and the INSERT all use them. A duplicate yields a warning and stores nothing; any other passing
 * line is inserted through gravarNoTotalDoMes with the document value.
 */
#include "import/DocumentoRecebido.h"

#include "core/rules/Aliquota.h"
#include "core/rules/CodigoMunicipio.h"
#include "core/rules/Serie.h"
#include "core/rules/TiposDocumento.h"
#include "import/CamposRegistro.h"
#include "platform/Win1252.h"


namespace kvo {

namespace {

using namespace registro;
using V = VerificacaoRecebido;

// Lives for a single line and holds references to the layout, the context and the line, so it must
// not outlive the call that creates it.
class DocumentoRecebido {
public:
    DocumentoRecebido(const LeiauteRecebido& l, ContextoRegistro& c, const QString& linha)
        : m_l(l), m_c(c), m_linha(linha) {}
    bool importar(QString& aviso, const std::function<QList<ColunaExtra>()>& extras);

private:
    [[noreturn]] void recusar(V v) const { throw Recusa{m_l.texto(v)}; }
    const CampoLeiaute& campo(Campo c) const { return m_l.campos[c]; }
    QVariant lerCampo(Campo c) const { return ler(m_linha, campo(c)); }
    void verificarData();
    void verificarDocumento();
    void verificarImposto();
    void verificarPrestador();
    void verificarPagamento();
    bool duplicado(const QList<ColunaExtra>& extras);
    void gravar(const QList<ColunaExtra>& extras);
    bool retido() const { return m_retido.toString() == QLatin1String("S"); }
    const Competencia& referencia() const { return m_c.cabecalho.declaracao.competencia; }

    const LeiauteRecebido& m_l;
    ContextoRegistro& m_c;
    const QString& m_linha;

    QString m_textoData;
    // Filled step by step, so the order of the checks in importar matters. verificarData reads
    // m_retido, verificarImposto reads m_valor, verificarPrestador reads m_municipio set by
    // verificarDocumento, and verificarPagamento reads m_textoData.
    QVariant m_serie, m_subSerie, m_numero, m_tipo, m_valor, m_retido, m_aliquota, m_iss;
    QVariant m_base, m_filial, m_digito, m_municipio, m_pagamento;
};

void DocumentoRecebido::verificarData() {
    const QVariant data = lerCampo(Campo::Data);
    if (ausente(data)) recusar(V::DataAusente);
    m_textoData = data.toString();
    if (m_l.regrasSubEmpreitada && !barrasNoLugar(m_textoData)) recusar(V::DataFormato);
    const int mes = competenciaDoTexto(m_textoData).numero();
    const int ref = referencia().numero();
    // Under the subcontract rules, a retained document outside a public-administration activity
    // must be of the reference month. A retained one with that activity, or an "N" one, only must
    // not be later. Any other flag value skips the month test here and is refused later by
    // verificarDocumento.
    if (m_l.regrasSubEmpreitada) {
        if (retido() && !m_c.possuiAtividadeCNAE84) {
            if (mes != ref) recusar(V::DataFora);
        } else if (retido() || m_retido.toString() == QLatin1String("N")) {
            if (mes > ref) recusar(V::DataPosterior);
        }
    } else {
        // Under the other rules, only a retained document with the public-administration activity
        // may be of an earlier month. Everything else, including an absent flag, must be of the
        // reference month, and the slash form is checked after the month.
        if (retido() && m_c.possuiAtividadeCNAE84) {
            if (mes > ref) recusar(V::DataPosterior);
        } else if (mes != ref) {
            recusar(V::DataFora);
        }
        if (!barrasNoLugar(m_textoData)) recusar(V::DataFormato);
    }
    // The earliest-year check reports under the code taken from the DataFora text.
    recusarAntesDoPrimeiroAno(dataDiaMesAno(m_textoData, true), codigoDoTexto(m_l.texto(V::DataFora)));
}

void DocumentoRecebido::verificarDocumento() {
    m_serie = lerCampo(Campo::Serie);
    m_subSerie = lerCampo(Campo::SubSerie);
    m_numero = lerCampo(Campo::Numero);
    m_tipo = lerCampo(Campo::Tipo);
    m_valor = lerCampo(Campo::Valor);
    m_municipio = maiusculo(lerCampo(Campo::Municipio));
    const bool recibo = !ausente(m_tipo) && m_tipo.toInt() == CodigoTipoDocumento::Recibo;
    // A provider from elsewhere, and a receipt, may go without série.
    if (ausente(m_serie) && !recibo && m_municipio.toString() == CodigoMunicipio::Orvalina) recusar(V::SerieAusente);
    if (ausente(m_numero)) recusar(V::NumeroAusente);
    // A zero number is refused only for a known non-receipt type. When the type is absent, the
    // line is refused on the next check as TipoAusente instead.
    if (m_numero.toDouble() == 0 && !ausente(m_tipo) && !recibo) recusar(V::NumeroZero);
    if (ausente(m_tipo)) recusar(V::TipoAusente);
    if (!CodigoTipoDocumento::tipoDeArquivo(m_tipo.toInt())) recusar(V::TipoInvalido);
    if (ausente(m_valor)) recusar(V::ValorAusente);
    if (ausente(m_retido)) recusar(V::RetencaoAusente);
    if (!retido() && m_retido.toString() != QLatin1String("N")) recusar(V::RetencaoInvalida);
    // The Simples flag is read only when the layout defines it and the line is long enough to
    // reach its start. Blank is allowed; anything other than S or N is refused.
    if (m_l.campos.tem(Campo::Simples) && m_linha.size() >= campo(Campo::Simples).inicio) {
        const QVariant simples = maiusculo(lerCampo(Campo::Simples));
        if (!ausente(simples) && simples.toString() != QLatin1String("S") && simples.toString() != QLatin1String("N"))
            recusar(V::SimplesInvalido);
    }
}

void DocumentoRecebido::verificarImposto() {
    m_aliquota = lerCampo(Campo::Aliquota);
    if (ausente(m_aliquota)) recusar(V::AliquotaAusente);
    const double pcAliquota = m_aliquota.toDouble();
    // A retained document needs a positive rate inside the Simples range. A non-retained one is
    // refused for any rate above zero.
    if (retido()) {
        if (pcAliquota <= 0) recusar(V::AliquotaRetidoZero);
        if (!aliquota::naFaixaSimples(pcAliquota)) recusar(V::AliquotaFaixa);
    } else if (pcAliquota > 0) {
        recusar(V::AliquotaNaoRetido);
    }
    m_iss = lerCampo(Campo::Iss);
    if (ausente(m_iss)) recusar(V::IssAusente);
    // A retained ISS must satisfy 0 < ISS ≤ value. For a value of 100, an ISS of 100 passes and
    // 100.01 is refused.
    if (retido()) {
        if (m_iss.toDouble() <= 0) recusar(V::IssRetidoZero);
        if (m_iss.toDouble() > m_valor.toDouble()) recusar(V::IssAcimaValor);
    } else if (m_iss.toDouble() > 0) {
        recusar(V::IssNaoRetido);
    }
}

void DocumentoRecebido::verificarPrestador() {
    m_base = lerCampo(Campo::Base);
    if (ausente(m_base)) recusar(V::PrestadorBase);
    m_filial = lerCampo(Campo::Filial);
    if (ausente(m_filial)) recusar(V::PrestadorFilial);
    m_digito = lerCampo(Campo::Digito);
    if (ausente(m_digito)) recusar(V::PrestadorDigito);
    // Each refusing case needs no break, because recusar is [[noreturn]] and always throws.
    switch (verificarCPFCNPJ(m_linha, campo(Campo::Base).inicio, campo(Campo::Filial).inicio,
                             campo(Campo::Digito).inicio, m_c.cabecalho.declaracao.contribuinte)) {
    case ResultadoDocumento::Valido: break;
    case ResultadoDocumento::CPFInvalido: recusar(V::PrestadorCPF);
    case ResultadoDocumento::CNPJInvalido: recusar(V::PrestadorCNPJ);
    case ResultadoDocumento::CNPJDoDeclarante: recusar(V::PrestadorDeclarante);
    }
    if (ausente(m_municipio)) recusar(V::MunicipioAusente);
    if (!codigoEm(m_municipio.toString(), {CodigoMunicipio::Orvalina, CodigoMunicipio::Outros}))
        recusar(V::MunicipioInvalido);
}

// The date of "dd?mm?aaaa" whatever stands between its numbers; a failure
// the line cannot explain when it names no day.
QDate dataPorPosicao(const QString& texto) {
    // Rebuilds the text with slashes at positions 2 and 5, so "dd.mm.aaaa" is read as "dd/mm/aaaa"
    // before parsing.
    const QDate d = dataDiaMesAno(texto.left(2) + QLatin1Char('/') + texto.mid(3, 2) + QLatin1Char('/') + texto.mid(6),
                                  false);
    if (!d.isValid()) throw FalhaInesperada{};
    return d;
}

void DocumentoRecebido::verificarPagamento() {
    const QVariant pagamento = lerCampo(Campo::Pagamento);
    // A non-retained line must leave the payment blank, and m_pagamento stays a null QVariant.
    if (!retido()) {
        if (!ausente(pagamento)) recusar(V::PagamentoNaoRetido);
        return;  // stored empty
    }
    if (!m_c.possuiAtividadeCNAE84) {
        // Only a public administration pays on another day than the emission.
        m_pagamento = dataPorPosicao(m_textoData);
        return;
    }
    // With the public-administration activity, the payment is required and must be of the
    // reference month and not before the emission. The month is compared on the raw text, and the
    // slash form is checked last.
    if (ausente(pagamento)) recusar(V::PagamentoAusente);
    const QString texto = pagamento.toString();
    if (!(competenciaDoTexto(texto) == referencia())) recusar(V::PagamentoFora);
    const QDate data = dataPorPosicao(texto);
    if (data < dataPorPosicao(m_textoData)) recusar(V::PagamentoAnterior);
    if (!barrasNoLugar(texto)) recusar(V::PagamentoFormato);
    m_pagamento = data;
}

bool DocumentoRecebido::duplicado(const QList<ColunaExtra>& extras) {
    // The rule of the kind with its payment date, and each column the
    // family adds that it compares (the declared service, the value
    // applied, the publicity service type); the values as the row would
    // store them.
    unsigned grupos = grupo_duplicata::Pagamento;
    // Typed as gravar stores them (double number, int type, long long base), so the comparison
    // sees the stored types.
    ValoresDuplicata valores = {
        {m_l.colData, dataPorPosicao(m_textoData)},
        {m_l.colSerie, maiusculo(m_serie)},
        {m_l.colSubSerie, m_subSerie},
        {m_l.colNumero, m_numero.toDouble()},
        {"cdTipoDocumento", m_tipo.toInt()},
        {m_l.colValor, m_valor.toDouble()},
        {"pcAliquotaISS", m_aliquota.toDouble()},
        {m_l.colRetido, m_retido},
        {m_l.colIss, m_iss.toDouble()},
        {"flMunicipioPrestador", m_municipio},
        {m_l.colBase, m_base.toLongLong()},
        {m_l.colFilial, m_filial.toInt()},
        {m_l.colDigito, m_digito.toInt()},
        {m_l.colPagamento, m_pagamento},
    };
    for (const ColunaExtra& e : extras) {
        if (!e.comparada) continue;
        valores.insert(e.coluna, e.valor);
        // An extra column the rule does not list still goes into the values but adds no group.
        for (const ColunaComparada& c : m_l.duplicata->colunas)
            if (qstrcmp(c.coluna, e.coluna) == 0) grupos |= c.grupo;
    }
    return documentoDuplicado(m_c.db, m_c.cabecalho.declaracao, RegraDuplicata{m_l.duplicata, grupos}, valores)
        .has_value();
}

void DocumentoRecebido::gravar(const QList<ColunaExtra>& extras) {
    const ChaveDeclaracao& chave = m_c.cabecalho.declaracao;
    // Must stay in the same order as the values below. Each list has 21 entries before the extras,
    // which are appended to both in step.
    QStringList colunas = {"nuINMBase", "nuINMFilial", "nuCNPJCPFBase", "nuCNPJCPFFilial", "nuCNPJCPFDigito", "aaRef",
                           "mmRef", m_l.colData, m_l.colSerie, m_l.colSubSerie, m_l.colNumero, "cdTipoDocumento",
                           m_l.colValor, m_l.colRetido, "pcAliquotaISS", m_l.colIss, m_l.colBase, m_l.colFilial,
                           m_l.colDigito, "flMunicipioPrestador", m_l.colPagamento};
    Params valores = {chave.contribuinte.nuINMBase, chave.contribuinte.nuINMFilial, chave.contribuinte.nuCNPJCPFBase,
                      chave.contribuinte.nuCNPJCPFFilial, chave.contribuinte.nuCNPJCPFDigito, chave.competencia.aaRef,
                      chave.competencia.mmRef, dataPorPosicao(m_textoData), maiusculo(m_serie), m_subSerie,
                      m_numero.toDouble(), m_tipo.toInt(), m_valor.toDouble(), m_retido, m_aliquota.toDouble(),
                      m_iss.toDouble(), m_base.toLongLong(), m_filial.toInt(), m_digito.toInt(), m_municipio,
                      m_pagamento};
    for (const ColunaExtra& e : extras) {
        colunas << QString::fromLatin1(e.coluna);
        valores << e.valor;
    }
    QStringList marcas;
    // Exactly one placeholder per column. Values are bound, while table and column names come from
    // the layout and the extras.
    for (qsizetype i = 0; i < colunas.size(); ++i) marcas << QStringLiteral("?");
    m_c.db.execute(QStringLiteral("INSERT INTO ") + QString::fromLatin1(m_l.tabela) + QStringLiteral(" (") +
                       colunas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                       marcas.join(QStringLiteral(", ")) + QStringLiteral(")"),
                   valores);
}

bool DocumentoRecebido::importar(QString& aviso, const std::function<QList<ColunaExtra>()>& extras) {
    // The length must be one of the layout's allowed lengths before any field is read.
    if (!m_l.comprimentos.contains(static_cast<int>(m_linha.size()))) recusar(V::Comprimento);
    // The retention flag rules the date checks before its own check.
    verificarCampos(m_linha, m_l.campos);
    m_retido = maiusculo(lerCampo(Campo::Retido));
    verificarData();
    verificarDocumento();
    verificarImposto();
    verificarPrestador();
    verificarPagamento();
    // Runs only after every check has passed. An empty std::function yields no extra columns.
    const QList<ColunaExtra> colunas = extras ? extras() : QList<ColunaExtra>{};
    // The série rules apply only to an Orvalina provider and a non-receipt type. Their non-empty
    // answer is appended to the layout's Serie prefix.
    if (m_municipio.toString() == CodigoMunicipio::Orvalina && m_tipo.toInt() != CodigoTipoDocumento::Recibo) {
        const QString resposta = MensagemSerieInvalida(QString::number(m_tipo.toInt()),
                                                       win1252::maiusculas(m_serie.toString()), m_subSerie.toString(),
                                                       referencia().aaRef);
        if (!resposta.isEmpty()) throw Recusa{m_l.texto(V::Serie) + resposta};
    }
    // A duplicate still returns true, with the warning in aviso and no row stored.
    if (duplicado(colunas)) {
        aviso = m_l.texto(V::Duplicado);
        return true;
    }
    // The insert runs through gravarNoTotalDoMes together with the document value and the value
    // field's code.
    gravarNoTotalDoMes(m_c, m_valor.toDouble(), campo(Campo::Valor).codigo, [&] { gravar(colunas); });
    return true;
}

}  // namespace

LeiauteCampos camposRecebido(const LeiauteRecebido& l) {
    LeiauteCampos r;
    auto codigo = [&](V regra) { return codigoDoTexto(l.texto(regra)); };
    // Each field gets the rule code taken from the text of its own check, so a field-kind failure
    // reports under that check's code.
    auto campo = [&](Campo id, int inicio, int largura, TipoCampo tipo, const char* nome, V regra) {
        r.acrescentar(id, inicio, largura, tipo, nome, codigo(regra));
    };
    using T = TipoCampo;
    // The date, série, number and type fields come first.
    acrescentarDocumento(r, codigo(V::DataAusente), codigo(V::SerieAusente), codigo(V::NumeroAusente),
                         codigo(V::TipoAusente));
    // Each field starts where the one before ends: Valor 36+15 gives 51 for Retido, and so on up
    // to Pagamento at 89 with width 10.
    campo(Campo::Valor, 36, 15, T::Dinheiro, "valor do documento fiscal", V::ValorAusente);
    campo(Campo::Retido, 51, 1, T::Texto, "ISS retido", V::RetencaoAusente);
    campo(Campo::Aliquota, 52, 4, T::Aliquota, "alíquota do ISS", V::AliquotaAusente);
    campo(Campo::Iss, 56, 15, T::Dinheiro, "valor do ISS retido", V::IssAusente);
    campo(Campo::Base, 71, 9, T::Inteiro32, "base do CNPJ/CPF do prestador", V::PrestadorBase);
    campo(Campo::Filial, 80, 4, T::Inteiro16, "filial do CNPJ/CPF do prestador", V::PrestadorFilial);
    campo(Campo::Digito, 84, 2, T::Inteiro16, "dígito do CNPJ/CPF do prestador", V::PrestadorDigito);
    campo(Campo::Municipio, 86, 3, T::Texto, "município do prestador", V::MunicipioAusente);
    campo(Campo::Pagamento, 89, 10, T::Data, "data de pagamento/retenção", V::PagamentoAusente);
    // Added only when the layout sets pSimples to a nonzero position.
    if (l.pSimples) campo(Campo::Simples, l.pSimples, 1, T::Texto, "optante do Simples Nacional", V::SimplesInvalido);
    return r;
}

QHash<VerificacaoRecebido, QString> textosRecebido(
    std::initializer_list<std::pair<VerificacaoRecebido, const char*>> textos) {
    QHash<VerificacaoRecebido, QString> r;
    // Texts are decoded as UTF-8. A repeated code keeps the last text, because QHash::insert
    // replaces.
    for (const auto& [v, t] : textos) r.insert(v, QString::fromUtf8(t));
    return r;
}

bool importarDocumentoRecebido(const LeiauteRecebido& leiaute, ContextoRegistro& contexto, const QString& linha,
                               QString& mensagem, const std::function<QList<ColunaExtra>()>& extras) {
    // A new DocumentoRecebido is built for each line, so no state carries over from one line to
    // the next.
    return executar(mensagem, [&](QString& aviso) {
        return DocumentoRecebido(leiaute, contexto, linha).importar(aviso, extras);
    });
}

}  // namespace kvo
