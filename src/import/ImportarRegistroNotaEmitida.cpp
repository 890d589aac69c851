#include "import/ImportarRegistroNotaEmitida.h"

#include "core/rules/CodecCampo.h"
#include "core/rules/Documentos.h"
#include "core/rules/Serie.h"
#include "platform/Money.h"
#include "platform/Win1252.h"

#include <QStringList>

#include <array>
#include <cmath>

namespace kvo {

namespace {

constexpr int kComprimento = 295;

// A check that fails ends the line with its text.
struct Recusa {
    QString texto;
};
// A failure the line cannot explain (a field that is no number where one is
// compared, a code row the store would refuse): the line is refused with no text.
struct FalhaInesperada {};

QString trecho(const QString& linha, int inicio, int largura) { return linha.mid(inicio - 1, largura); }

QVariant ler(const QString& linha, const char* tipo, int inicio, int largura) {
    return LerCampo(QString::fromLatin1(tipo), trecho(linha, inicio, largura));
}

bool ausente(const QVariant& v) { return v.isNull(); }

bool somenteDigitos(const QString& t);

// The calendar date of "dd/mm/aaaa" (or, when `curta`, also with one-digit
// day or month); an invalid date when the text spells none.
QDate dataDiaMesAno(const QString& texto, bool curta) {
    const QStringList partes = texto.split(QLatin1Char('/'));
    if (partes.size() != 3 || partes[2].size() != 4) return {};
    for (const QString& p : partes)
        if (!somenteDigitos(p)) return {};
    const bool larguras = partes[0].size() == 2 && partes[1].size() == 2;
    const bool curtas = partes[0].size() <= 2 && partes[1].size() <= 2;
    if (!(larguras || (curta && curtas))) return {};
    return QDate(partes[2].toInt(), partes[1].toInt(), partes[0].toInt());
}

// A date text spelled day first; an invalid date when it is none.
QDate dataDoTexto(const QString& texto) { return dataDiaMesAno(texto, true); }

bool somenteDigitos(const QString& t) {
    if (t.isEmpty()) return false;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// The whole number a numeric field spells (blanks around, optional sign,
// digits); false when it has a decimal part.
bool inteiroDoCampo(const QString& campo, qint64& valor) {
    QString t = campo.trimmed();
    bool negativo = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negativo = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    if (!somenteDigitos(t) || t.size() > 17) return false;
    valor = t.toLongLong();
    if (negativo) valor = -valor;
    return true;
}

bool existe(Database& db, const QString& sql, const Params& valores) {
    return !db.scalar(sql, valores).isNull();
}

class NotaEmitida {
public:
    NotaEmitida(ContextoRegistro& c, const QString& linha) : m_c(c), m_linha(linha) {}

    // True when stored; a duplicate answers true with its text in `aviso`.
    bool importar(QString& aviso);

private:
    void verificarData();
    void verificarSituacao();
    void verificarValores();
    void verificarAtividade();
    void verificarTomador();
    void verificarMotivo();
    void verificarCupom();
    bool duplicada();
    void gravar();

    QString situacao() const { return m_situacao.toString(); }
    bool situacaoEm(const char* codigos) const {
        const QString s = situacao();
        return s.size() == 1 && QString::fromLatin1(codigos).contains(s.at(0));
    }
    const QString& tipoServico() const { return m_c.cabecalho.stTipoServicoPrestado; }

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
    if (m_linha.size() != kComprimento) throw Recusa{QStringLiteral("DE02 - Comprimento da linha diferente do padrão.")};
    verificarData();

    m_serie = ler(m_linha, "A", 14, 5);
    m_subSerie = ler(m_linha, "A", 19, 5);
    m_numero = ler(m_linha, "DB", 24, 10);
    m_tipo = ler(m_linha, "I", 34, 2);
    m_situacao = ler(m_linha, "A", 36, 1);
    const bool recibo = !ausente(m_tipo) && m_tipo.toInt() == 6;
    if (ausente(m_serie) && !recibo)
        throw Recusa{QStringLiteral("DE06 - Para documentos que não são recibos o campo série deve ser informado.")};
    if (ausente(m_numero))
        throw Recusa{QStringLiteral(
            "DE07 - Número do documento fiscal inválido. Caso seja recibo pode ser informado 0 (zero).")};
    if (m_numero.toDouble() == 0 && !ausente(m_tipo) && !recibo)
        throw Recusa{QStringLiteral(
            "DE08 - Número do documento fiscal inválido. Apenas para recibo pode ser informado 0 (zero).")};
    if (ausente(m_tipo)) throw Recusa{QStringLiteral("DE09 - Tipo de documento não informado.")};
    static const QList<int> tipos = {1, 2, 3, 4, 5, 6, 9, 12};
    if (!tipos.contains(m_tipo.toInt())) throw Recusa{QStringLiteral("DE10 - Espécie do Documento informada inválida.")};
    if (recibo && !ausente(m_situacao) && situacao() != QLatin1String("F"))
        throw Recusa{QStringLiteral("DE11 - Para recibo a Situação do documento deve ser Alíquota Fixa.")};
    if (ausente(m_situacao)) throw Recusa{QStringLiteral("DE12 - Situação do documento fiscal não informada.")};
    verificarSituacao();
    verificarValores();
    verificarAtividade();
    verificarTomador();
    verificarMotivo();
    verificarCupom();

    if (!recibo) {
        const QString resposta =
            MensagemSerieInvalida(QString::number(m_tipo.toInt()), win1252::maiusculas(m_serie.toString()),
                                  m_subSerie.toString(), m_c.cabecalho.declaracao.competencia.aaRef);
        if (!resposta.isEmpty()) throw Recusa{QStringLiteral("DE45 - ") + resposta};
    }

    if (duplicada()) {
        aviso = QStringLiteral("DE43 - O documento fiscal emitido já existe.");
        return true;
    }
    gravar();
    return true;
}

void NotaEmitida::verificarData() {
    const QVariant data = ler(m_linha, "D", 4, 10);
    if (ausente(data)) throw Recusa{QStringLiteral("DE03 - Data de Emissão não informada.")};
    m_textoData = data.toString();
    // The month and year are compared before the form is checked: a date
    // whose places hold no number there cannot be explained by a rule.
    const QVariant mes = LerCampo(QStringLiteral("I"), m_textoData.mid(3, 2));
    const QVariant ano = LerCampo(QStringLiteral("I"), m_textoData.mid(6, 4));
    if (mes.isNull() || ano.isNull()) throw FalhaInesperada{};
    const Competencia& comp = m_c.cabecalho.declaracao.competencia;
    if (mes.toInt() != comp.mmRef || ano.toInt() != comp.aaRef)
        throw Recusa{QStringLiteral("DE04 - Data de Emissão do documento fora da competência.")};
    if (m_textoData.size() < 6 || m_textoData.at(2) != QLatin1Char('/') || m_textoData.at(5) != QLatin1Char('/'))
        throw Recusa{QStringLiteral(
            "DE05 - Formato da data de emissão do documento inválido. Formato correto: DD/MM/AAAA")};
    m_emissao = dataDiaMesAno(m_textoData, false);
    if (!m_emissao.isValid()) throw Recusa{QStringLiteral("DE05 - Data de Emissão inválida.")};
    if (m_c.estado.dtHabilitadoNFS.isValid() && m_emissao > m_c.estado.dtHabilitadoNFS)
        throw Recusa{QStringLiteral("DE05 - Data de Emissão inválida. As Notas Fiscais Emitidas após a data de "
                                    "habilitação a NFS-e não podem ser declaradas")};
}

void NotaEmitida::verificarSituacao() {
    const QString s = situacao();
    const bool simples = m_c.declaracao.flOpcaoSimplesNacional == QLatin1String("S");
    const bool su = tipoServico() == QLatin1String("SU");
    if (simples && !su) {
        if (!situacaoEm("RDCELINA"))
            throw Recusa{QStringLiteral(" DE13 - Situação do documento fiscal incorreta para optantes do Simples "
                                        "Nacional. Código Situação: ") + s};
    } else if (!situacaoEm("PRCEIMTFSUNADL")) {
        throw Recusa{QStringLiteral("DE13 - Situação do documento fiscal incorreta. Código Situação: ") + s};
    }
    if (s == QLatin1String("L")) {
        if (!simples)
            throw Recusa{QStringLiteral("DE13 - Situação do documento fiscal Simples Nacional deve ser informada "
                                        "apenas por contribuintes optantes do Simples Nacional")};
        if (su)
            throw Recusa{QStringLiteral("DE13 - Inválida Situação do documento fiscal Simples Nacional para o tipo de "
                                        "serviço prestado Sociedade Uniprofissional")};
    }
    const QString& t = tipoServico();
    if (su && situacaoEm("PMT"))
        throw Recusa{QStringLiteral("DE15 - Situação do documento fiscal: ") + s +
                     QStringLiteral(" incorreta para o tipo de serviço 'Sociedade Uni-Profissioal'.")};
    if ((t == QLatin1String("SG") || t == QLatin1String("AD") || t == QLatin1String("ED")) && s == QLatin1String("F"))
        throw Recusa{QStringLiteral("DE14 - A Situação do documento fiscal Aliquota Fixa deve ser informada apenas "
                                    "por Sociedades Uni-Profissionais.")};
    if ((t == QLatin1String("SG") || t == QLatin1String("AD") || su) && s == QLatin1String("U"))
        throw Recusa{QStringLiteral("DE44 - A Situação do documento fiscal: ") + s +
                     QStringLiteral(" Ensino Fundamental deve ser informada apenas por empresas de Ensino "
                                    "Fundamental.")};
    if (t == QLatin1String("AD") && s == QLatin1String("L"))
        throw Recusa{QStringLiteral("DE45 - A Situação do documento fiscal Simples Nacional é inválida para os "
                                    "serviços de Publicidade e Propaganda e Inst. Financeira.")};
}

void NotaEmitida::verificarValores() {
    m_valor = ler(m_linha, "M", 37, 15);
    if (ausente(m_valor))
        throw Recusa{QStringLiteral("DE16 - Não foi possível identificar o valor do documento fiscal. No caso de "
                                    "não haver valor, deve ser informado 0 (zero).")};
    m_aliquota = ler(m_linha, "%", 52, 4);
    if (ausente(m_aliquota) && situacao() != QLatin1String("S"))
        throw Recusa{QStringLiteral("DE17 - Não foi possível identificar a alíquota do ISS.")};
    if (ausente(ler(m_linha, "M", 56, 15)))
        throw Recusa{QStringLiteral("DE18 - Não foi possível identificar o valor do ISS do documento fiscal. No "
                                    "caso de não haver valor, deve ser informado 0 (zero).")};
    if (ausente(m_aliquota)) return;  // situation "S" with no rate: rate and ISS stay empty
    const qint64 aliquota = std::llround(m_aliquota.toDouble() * 100);
    qint64 centavos = 0;
    if (inteiroDoCampo(trecho(m_linha, 37, 15), centavos))
        m_iss = static_cast<double>(issEmCentavos(centavos, aliquota)) / 100.0;
    else  // a value written with a decimal comma: not whole centavos
        m_iss = arredondarPar(m_valor.toDouble() * m_aliquota.toDouble() / 100.0, 2);
}

void NotaEmitida::verificarAtividade() {
    m_atividade = ler(m_linha, "L", 71, 7);
    if (ausente(m_atividade))
        throw Recusa{QStringLiteral("DE19 - Não foi possível identificar o código da atividade informado.")};
    const qint64 codigo = m_atividade.toLongLong();
    if (codigo == 0) {
        if (!situacaoEm("CE"))
            throw Recusa{QStringLiteral("DE22 - O código da atividade não foi informado. Apenas para documentos "
                                        "cancelados ou extraviados o código da atividade pode ser 0 (zero).")};
        m_atividade = QVariant();
        return;
    }
    static const QString atividadeContribuinte = QStringLiteral(
        "SELECT 1 FROM AtividadeEconomicaContribuinte WHERE ") + ChaveContribuinte::filtro() +
        QStringLiteral(" AND cdAtividade = ?");
    Params valores = m_c.cabecalho.declaracao.contribuinte.valores();
    valores << codigo;
    if (existe(m_c.db, atividadeContribuinte, valores)) return;
    if (existe(m_c.db, QStringLiteral("SELECT 1 FROM CNAE WHERE cdAtividade = ?"), {codigo}))
        throw Recusa{QStringLiteral("DE21 - O código da atividade informado não existe no cadastro do contribuinte.")};
    throw Recusa{QStringLiteral(
        "DE20 - O código da atividade informado não existe no cadastro nacional de atividades econômicas.")};
}

void NotaEmitida::verificarTomador() {
    m_baseTomador = ler(m_linha, "L", 78, 9);
    if (ausente(m_baseTomador))
        throw Recusa{QStringLiteral("DE23 - Não foi possível identificar o número base do CNPJ ou CPF.")};
    m_filialTomador = ler(m_linha, "I", 87, 4);
    if (ausente(m_filialTomador))
        throw Recusa{QStringLiteral("DE24 - Não foi possível identificar o filial do CNPJ ou CPF.")};
    m_digitoTomador = ler(m_linha, "I", 91, 2);
    if (ausente(m_digitoTomador))
        throw Recusa{QStringLiteral("DE25 - Não foi possível identificar o dígito do CNPJ ou CPF.")};
    if (m_filialTomador.toInt() == 0) {
        const QString cpf = trecho(m_linha, 78, 9) + trecho(m_linha, 91, 2);
        // The check digits are computed on the characters themselves: any
        // other character than a digit there cannot be checked.
        if (!somenteDigitos(cpf)) throw FalhaInesperada{};
        if (!ValidarCPF(cpf)) throw Recusa{QStringLiteral("DE26 - O CPF do tomador está incorreto.")};
        return;
    }
    const QString cnpj = trecho(m_linha, 79, 8) + trecho(m_linha, 87, 4) + trecho(m_linha, 91, 2);
    if (!ValidarCNPJ(cnpj)) throw Recusa{QStringLiteral("DE27 - O CNPJ do tomador está incorreto.")};
    const ChaveContribuinte& d = m_c.cabecalho.declaracao.contribuinte;
    if (cnpj == DigitosCPFCNPJ(d.nuCNPJCPFBase, d.nuCNPJCPFFilial, d.nuCNPJCPFDigito, false))
        throw Recusa{QStringLiteral("DE27 - O CNPJ do tomador deve ser diferente do CNPJ do Declarante.")};
}

void NotaEmitida::verificarMotivo() {
    const bool cancelada = situacao() == QLatin1String("C");
    const bool extraviada = situacao() == QLatin1String("E");
    if (!cancelada && !extraviada) {
        m_numeroSubstituta = 0;
        return;
    }
    m_motivo = ler(m_linha, "L", 93, 9);
    if (ausente(m_motivo))
        throw Recusa{QStringLiteral("DE28 - Deve haver um motivo informado quando o documento fiscal é cancelado / "
                                    "extraviado.")};
    const qint64 motivo = m_motivo.toLongLong();
    if (motivo < 1 || motivo > 9)
        throw Recusa{QStringLiteral("DE29 - Código do motivo de cancelamento / extravio incorreto.")};
    const QVariant justificativa = ler(m_linha, "A", 154, 100);
    if (cancelada) {
        if (motivo < 4 || motivo > 8) throw Recusa{QStringLiteral("DE30 - Código do motivo de cancelamento incorreto.")};
        m_dtSubstituta = ler(m_linha, "D", 102, 10);
        m_serieSubstituta = ler(m_linha, "A", 112, 5);
        m_subSerieSubstituta = ler(m_linha, "A", 117, 5);
        m_numeroSubstituta = ler(m_linha, "DB", 122, 10);
        m_tipoSubstituta = ler(m_linha, "I", 132, 2);
        const bool numero = !ausente(m_numeroSubstituta) && m_numeroSubstituta.toDouble() != 0;
        const bool informada = !ausente(m_dtSubstituta) || !ausente(m_serieSubstituta) ||
                               !ausente(m_subSerieSubstituta) || !ausente(m_tipoSubstituta) || numero;
        const QString resto = QStringLiteral(
            " Caso tenha informado algum dado do documento substituto, os outros devem ser informados.");
        if (informada) {
            if (ausente(m_dtSubstituta))
                throw Recusa{QStringLiteral("DE31 - Não foi informado a data de emissão do documento substituto.") +
                             resto};
            if (ausente(m_serieSubstituta))
                throw Recusa{QStringLiteral("DE32 - Não foi informado a série do documento substituto.") + resto};
            if (!numero) throw Recusa{QStringLiteral("DE33 - Não foi informado o número do documento substituto.") + resto};
            if (ausente(m_tipoSubstituta))
                throw Recusa{QStringLiteral("DE34 - Não foi informado o tipo do documento substituto.") + resto};
        }
        if (!ausente(m_serieSubstituta)) m_serieSubstituta = win1252::maiusculas(m_serieSubstituta.toString());
        if (motivo == 8) {
            if (ausente(justificativa))
                throw Recusa{QStringLiteral(
                    "DE35 - Não foi informada justificativa para o motivo '8 - Outros' de cancelamento.")};
            m_justificativa = justificativa;
        }
        return;
    }
    if (motivo != 1 && motivo != 2 && motivo != 3 && motivo != 9)
        throw Recusa{QStringLiteral("DE36 - Código do motivo de extravio incorreto.")};
    const QVariant ocorrencia = ler(m_linha, "A", 134, 10);
    const QVariant publicacao = ler(m_linha, "D", 144, 10);
    switch (motivo) {
    case 1:
        if (ausente(ocorrencia))
            throw Recusa{QStringLiteral("DE37 - Para o motivo roubo deve ser informado o número da ocorrência.")};
        if (ausente(publicacao))
            throw Recusa{QStringLiteral("DE38 - Para o motivo roubo deve ser informado a data de publicação da "
                                        "ocorrência.")};
        m_ocorrencia = ocorrencia;
        m_dtPublicacao = publicacao;
        break;
    case 2:
        if (ausente(publicacao))
            throw Recusa{QStringLiteral("DE39 - Para o motivo perda deve ser informado a data de publicação.")};
        m_dtPublicacao = publicacao;
        break;
    case 3:
        if (ausente(publicacao))
            throw Recusa{QStringLiteral("DE40 - Para o motivo acidente deve ser informado a data de publicação.")};
        m_dtPublicacao = publicacao;
        break;
    default:
        if (ausente(justificativa))
            throw Recusa{QStringLiteral(
                "DE41 - Não foi informada justificativa para o motivo '9 - Outros' de extravio.")};
        m_justificativa = justificativa;
        break;
    }
}

void NotaEmitida::verificarCupom() {
    if (!situacaoEm("AD")) return;
    auto numero = [this](int inicio) {
        const QVariant v = ler(m_linha, "DB", inicio, 14);
        return ausente(v) || v.toDouble() == 0 ? QVariant() : v;
    };
    m_maquina = numero(254);
    if (ausente(m_maquina))
        throw Recusa{QStringLiteral("DE42 - Número da Maquina emissora do Cupom Fiscal Correspondente inválido.")};
    m_contadorZ = numero(268);
    if (ausente(m_contadorZ))
        throw Recusa{QStringLiteral("DE43 - Número do Contador da Redução Z do Cupom Fiscal Correspondente invalido.")};
    m_cupom = numero(282);
    if (ausente(m_cupom)) throw Recusa{QStringLiteral("DE44 - Número do Cupom Fiscal Correspondente invalido.")};
}

bool NotaEmitida::duplicada() {
    // The declaration, date and number lead the grid-order index, so the
    // candidates are found by a lookup; the other columns are then compared.
    // A missing série or subsérie matches a column with no value or an empty
    // text: one text per combination.
    static const std::array<QString, 4> consultas = [] {
        auto texto = [](const char* coluna, bool semValor) {
            const QString c = QString::fromLatin1(coluna);
            return semValor ? QStringLiteral(" AND (") + c + QStringLiteral(" IS NULL OR ") + c + QStringLiteral(" = '')")
                            : QStringLiteral(" AND ") + c + QStringLiteral(" = ?");
        };
        std::array<QString, 4> r;
        for (int i = 0; i < 4; ++i)
            r[i] = QStringLiteral("SELECT 1 FROM NotaFiscalEmitida WHERE ") + ChaveDeclaracao::filtro() +
                   QStringLiteral(" AND dtEmissaoNFiscalEmit = ? AND nuNotaFiscalEmit = ?") +
                   texto("cdSerieNFiscalEmit", i & 1) + texto("cdSubSerieNFiscalEmit", i & 2) +
                   QStringLiteral(" AND cdTipoDocumento IS ? AND stSituacaoNotaFiscal = ? AND vlServicoNFiscalEmit IS ?"
                                  " AND pcAliquotaISS IS ? AND vlISSNFiscalEmit IS ? AND cdAtividade IS ?"
                                  " AND nuCNPJCPFBaseTomador IS ? AND nuCNPJCPFFilialTomador IS ?"
                                  " AND nuCNPJCPFDigitoTomador IS ? LIMIT 1");
        return r;
    }();
    Params valores = m_c.cabecalho.declaracao.valores();
    valores << m_emissao << m_numero.toDouble();
    if (!ausente(m_serie)) valores << m_serie;
    if (!ausente(m_subSerie)) valores << m_subSerie;
    valores << m_tipo.toInt() << m_situacao << m_valor.toDouble()
            << (ausente(m_aliquota) ? QVariant() : QVariant(m_aliquota.toDouble())) << m_iss
            << (ausente(m_atividade) ? QVariant() : QVariant(m_atividade.toLongLong())) << m_baseTomador.toLongLong()
            << m_filialTomador.toInt() << m_digitoTomador.toInt();
    const int variante = (ausente(m_serie) ? 1 : 0) | (ausente(m_subSerie) ? 2 : 0);
    return existe(m_c.db, consultas[static_cast<size_t>(variante)], valores);
}

void NotaEmitida::gravar() {
    // What the store refuses: a date column that is given no date, and a
    // motive or substitute type without its code row.
    auto data = [](const QVariant& texto) -> QVariant {
        if (ausente(texto)) return {};
        const QDate d = dataDoTexto(texto.toString());
        if (!d.isValid()) throw FalhaInesperada{};
        return d;
    };
    const QVariant dtSubstituta = data(m_dtSubstituta);
    const QVariant dtPublicacao = data(m_dtPublicacao);
    if (!ausente(m_motivo) &&
        !existe(m_c.db, QStringLiteral("SELECT 1 FROM MotivoCancelamentoExtravio WHERE sqMotivo = ?"),
                {m_motivo.toLongLong()}))
        throw FalhaInesperada{};
    if (!ausente(m_tipoSubstituta) &&
        !existe(m_c.db, QStringLiteral("SELECT 1 FROM TipoDocumento WHERE cdTipoDocumento = ?"),
                {m_tipoSubstituta.toInt()}))
        throw FalhaInesperada{};

    const ChaveDeclaracao& chave = m_c.cabecalho.declaracao;
    static const QString sql = QStringLiteral(
        "INSERT INTO NotaFiscalEmitida (nuINMBase, nuINMFilial, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
        "aaRef, mmRef, dtEmissaoNFiscalEmit, cdSerieNFiscalEmit, cdSubSerieNFiscalEmit, nuNotaFiscalEmit, "
        "cdTipoDocumento, stSituacaoNotaFiscal, vlServicoNFiscalEmit, pcAliquotaISS, vlISSNFiscalEmit, cdAtividade, "
        "nuCNPJCPFBaseTomador, nuCNPJCPFFilialTomador, nuCNPJCPFDigitoTomador, sqMotivo, dtEmissaoNFSubstituta, "
        "cdSerieNFSubstituta, cdSubSerieNFSubstituta, nuNotaFiscalSubstituta, cdTipoDocumentoNotaSubstituta, "
        "nuOcorrenciaRoubo, dtPublicacao, dsOutroMotivo, nuMaquina, nuContadorZ, nuCupomFiscal, sqServico) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL)");
    const QVariant serie = ausente(m_serie) ? QVariant() : QVariant(win1252::maiusculas(m_serie.toString()));
    auto real = [](const QVariant& v) { return ausente(v) ? QVariant() : QVariant(v.toDouble()); };
    auto inteiro = [](const QVariant& v) { return ausente(v) ? QVariant() : QVariant(v.toLongLong()); };
    m_c.db.execute(sql, {chave.contribuinte.nuINMBase, chave.contribuinte.nuINMFilial,
                         chave.contribuinte.nuCNPJCPFBase, chave.contribuinte.nuCNPJCPFFilial,
                         chave.contribuinte.nuCNPJCPFDigito, chave.competencia.aaRef, chave.competencia.mmRef,
                         m_emissao, serie, m_subSerie, m_numero.toDouble(), m_tipo.toInt(), m_situacao,
                         m_valor.toDouble(), real(m_aliquota), m_iss, inteiro(m_atividade),
                         m_baseTomador.toLongLong(), m_filialTomador.toInt(), m_digitoTomador.toInt(),
                         inteiro(m_motivo), dtSubstituta, m_serieSubstituta, m_subSerieSubstituta,
                         real(m_numeroSubstituta), inteiro(m_tipoSubstituta), m_ocorrencia, dtPublicacao,
                         m_justificativa, real(m_maquina), real(m_contadorZ), real(m_cupom)});
}

}  // namespace

qint64 issEmCentavos(qint64 valorCentavos, qint64 aliquotaCentesimos) {
    const __int128 produto = static_cast<__int128>(valorCentavos) * aliquotaCentesimos;
    const bool negativo = produto < 0;
    const __int128 absoluto = negativo ? -produto : produto;
    __int128 quociente = absoluto / 10000;
    const __int128 resto = absoluto % 10000;
    if (resto > 5000 || (resto == 5000 && quociente % 2 == 1)) ++quociente;
    return static_cast<qint64>(negativo ? -quociente : quociente);
}

bool ImportarRegistroNotaEmitida(ContextoRegistro& contexto, const QString& linha, QString& mensagem) {
    mensagem.clear();
    try {
        NotaEmitida nota(contexto, linha);
        return nota.importar(mensagem);
    } catch (const Recusa& r) {
        mensagem = r.texto;
        return false;
    } catch (const FalhaInesperada&) {
        mensagem.clear();
        return false;
    }
}

}  // namespace kvo
