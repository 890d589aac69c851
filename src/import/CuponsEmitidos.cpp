/*
 * Imports one issued-coupon record line. Its fields are checked in a fixed order, and each failure
 * ends the line with its CE-coded text; then the education kind is read, and a coupon already
 * stored with the same values gives a warning instead of a row. Any other coupon is inserted
 * through the month total check. The ConstrucaoCivil and Publicidade types use a layout one
 * character shorter, with no education field, and tie each row to the state's sqServico. A
 * CupomEmitido object serves one line, and executar turns its exceptions into the answer.
 */
#include "import/CuponsEmitidos.h"

#include "core/rules/Aliquota.h"
#include "core/rules/TipoServicoPrestado.h"
#include "core/rules/TributacaoCupom.h"
#include "import/CamposRegistro.h"

#include <optional>

namespace kvo {

using namespace registro;

namespace {

class CupomEmitido {
public:
    CupomEmitido(ContextoRegistro& c, const QString& linha) : m_c(c), m_linha(linha) {}
    bool importar(QString& aviso);

private:
    // True for ConstrucaoCivil and Publicidade, the types whose rows carry the service's
    // sqServico.
    bool importacaoServico() const {
        const QString& t = m_c.cabecalho.stTipoServicoPrestado;
        return codigoEm(t, {TipoServicoPrestado::ConstrucaoCivil, TipoServicoPrestado::Publicidade});
    }
    // Every field is read through the layout the declaration's type selects, so positions and
    // codes come from camposCupomEmitido alone.
    const CampoLeiaute& campo(Campo c) const { return camposCupomEmitido(m_c.cabecalho.stTipoServicoPrestado)[c]; }
    QVariant lerCampo(Campo c) const { return ler(m_linha, campo(c)); }
    void verificar();
    void lerEducacao();
    bool duplicado();
    void gravar();

    ContextoRegistro& m_c;
    // A reference: the line must outlive the object, as in ImportarRegistroCupomEmitido, where
    // both live for the one call.
    const QString& m_linha;
    QVariant m_maquina, m_contadorZ, m_inicial, m_final, m_base, m_aliquota;
    QDate m_data;
    // Stay "N" unless lerEducacao finds the matching kind.
    QString m_estimativa = QStringLiteral("N"), m_educacao = QStringLiteral("N");
};

void CupomEmitido::verificar() {
    // A declared service's lines have no education kind at the end.
    if (m_linha.size() != (importacaoServico() ? 88 : 89))
        throw Recusa{QStringLiteral("CE02 - Comprimento da linha diferente do padrão.")};
    // Run after the length check, so every position read below exists, and before CE03, so signs
    // and decimals are refused first.
    verificarCampos(m_linha, camposCupomEmitido(m_c.cabecalho.stTipoServicoPrestado));
    m_maquina = lerCampo(Campo::Maquina);
    if (ausente(m_maquina))
        throw Recusa{QStringLiteral("CE03 - Número da máquina de emissora de cupom fiscal inválido.")};
    const QVariant data = lerCampo(Campo::Data);
    if (ausente(data)) throw Recusa{QStringLiteral("CE04 - Data da Redução Z não informada.")};
    const QString texto = data.toString();
    // The month and year at characters 4-5 and 7-10 must equal the declaration's competence; other
    // text there ends the line with no message.
    if (!(competenciaDoTexto(texto) == m_c.cabecalho.declaracao.competencia))
        throw Recusa{QStringLiteral("CE05 - Data da Redução Z fora da competência.")};
    if (!barrasNoLugar(texto))
        throw Recusa{QStringLiteral("CE06 - Formato da data da Redução Z inválido. Formato correto: DD/MM/AAAA")};
    // Stored as the date its text spells; one that spells none cannot be
    // compared, nor stored.
    m_data = dataDiaMesAno(texto, true);
    // An unreadable date is a failure here only when an NFS-e habilitation date is set; otherwise
    // it passes, and duplicado ends the line instead.
    if (m_c.estado.dtHabilitadoNFS.isValid() && !m_data.isValid()) throw FalhaInesperada{};
    // Only dates after the habilitation are refused; the habilitation day itself passes.
    if (m_c.estado.dtHabilitadoNFS.isValid() && m_data > m_c.estado.dtHabilitadoNFS)
        throw Recusa{QStringLiteral("CE06 - Data da Redução Z inválida. Cupons Emitidos com data da Reduçao após a "
                                    "data de habilitação a NFS-e não podem ser declaradas")};
    m_contadorZ = lerCampo(Campo::ContadorZ);
    if (ausente(m_contadorZ)) throw Recusa{QStringLiteral("CE07 - Número do contador da redução Z inválido.")};
    m_inicial = lerCampo(Campo::Inicial);
    if (ausente(m_inicial))
        throw Recusa{QStringLiteral(
            "CE08 - Número do Contador de Ordem de Operação do Primeiro Cupom Fiscal inválido.")};
    m_final = lerCampo(Campo::Final);
    if (ausente(m_final))
        throw Recusa{QStringLiteral("CE09 - Número do Contador de Ordem de Operação do Último Cupom Fiscal inválido.")};
    m_base = lerCampo(Campo::Valor);
    if (ausente(m_base))
        throw Recusa{QStringLiteral("CE10 - Não foi possível identificar a base de cálculo. No caso de não haver "
                                    "valor, deve ser informado 0 (zero).")};
    m_aliquota = lerCampo(Campo::Aliquota);
    if (ausente(m_aliquota))
        throw Recusa{QStringLiteral("CE11 - Não foi possível identificar a alíquota. No caso de não haver valor, deve "
                                    "ser informado 0 (zero).")};
    // The rate table holds rates of two decimals (single precision): both
    // are compared in hundredths, the field's as the rate's definition reads it.
    const std::optional<int> centesimos = aliquota::centesimos(m_aliquota.toDouble());
    // No hundredths means the rate cannot be taken at all. A zero rate needs no table row; any
    // other rate must equal a stored pcAliquota rounded to hundredths, so a stored 3 matches 300.
    if (!centesimos ||
        (*centesimos != 0 &&
         !existe(m_c.db, QStringLiteral("SELECT 1 FROM Aliquota WHERE CAST(round(pcAliquota * 100) AS INTEGER) = ?"),
                 {*centesimos})))
        throw Recusa{QStringLiteral("CE11 - Alíquota Inválida Cupons Emitidos. Os valores deverão ser multiplicados "
                                    "por 100 e formatado sem a as casas decimais.Ex: Ex: 0300 corresponde a uma "
                                    "alíquota de 3,00%")};
}

void CupomEmitido::lerEducacao() {
    // Only the Educacao type reads the kind; other types keep both flags at "N".
    if (m_c.cabecalho.stTipoServicoPrestado != TipoServicoPrestado::Educacao) return;
    // Blank and "O" are a coupon of no special kind, as is any other letter.
    const QString kind = trecho(m_linha, campo(Campo::Educacao).inicio, campo(Campo::Educacao).largura);
    if (kind == TributacaoCupom::Estimativa) m_estimativa = QStringLiteral("S");
    if (kind == TributacaoCupom::ServicoEducacao) m_educacao = QStringLiteral("S");
}

bool CupomEmitido::duplicado() {
    // A date that spells none ends the line with no message here, which is reached when no
    // habilitation date made verificar do so.
    if (!m_data.isValid()) throw FalhaInesperada{};
    // The declaration's key values come first and must follow the order of the placeholders in
    // ChaveDeclaracao::filtro(); the seven coupon values follow in the order of the SQL.
    Params valores = m_c.cabecalho.declaracao.valores();
    valores << m_maquina.toDouble() << m_data << m_contadorZ.toDouble() << m_inicial.toDouble()
            << m_final.toDouble() << m_base.toDouble() << m_aliquota.toDouble();
    QString sql = QStringLiteral("SELECT 1 FROM CupomEmitido WHERE ") + ChaveDeclaracao::filtro() +
                  QStringLiteral(" AND nuMaquina = ? AND dtReducaoZ = ? AND nuContadorZ = ? AND nuInicial = ?"
                                 " AND nuFinal = ? AND vlBaseCalculoISSCupom = ? AND pcAliquotaISS = ?");
    // Service imports compare only with rows of the same sqServico; declaration imports do not
    // filter on it.
    if (importacaoServico()) {
        sql += QStringLiteral(" AND sqServico = ?");
        valores << m_c.estado.sqServico;
    }
    return existe(m_c.db, sql + QStringLiteral(" LIMIT 1"), valores);
}

void CupomEmitido::gravar() {
    const ChaveDeclaracao& chave = m_c.cabecalho.declaracao;
    // Static: built once and shared by every call.
    static const QString sql = QStringLiteral(
        "INSERT INTO CupomEmitido (nuINMBase, nuINMFilial, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, "
        "mmRef, nuMaquina, dtReducaoZ, nuContadorZ, nuInicial, nuFinal, vlBaseCalculoISSCupom, pcAliquotaISS, "
        "flEstimativaCupomFiscal, flServicoEducacao, sqServico) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?)");
    // sqServico is stored as NULL for a declaration import.
    m_c.db.execute(sql, {chave.contribuinte.nuINMBase, chave.contribuinte.nuINMFilial,
                         chave.contribuinte.nuCNPJCPFBase, chave.contribuinte.nuCNPJCPFFilial,
                         chave.contribuinte.nuCNPJCPFDigito, chave.competencia.aaRef, chave.competencia.mmRef,
                         m_maquina.toDouble(), m_data, m_contadorZ.toDouble(), m_inicial.toDouble(),
                         m_final.toDouble(), m_base.toDouble(), m_aliquota.toDouble(), m_estimativa, m_educacao,
                         importacaoServico() ? QVariant(m_c.estado.sqServico) : QVariant()});
}

bool CupomEmitido::importar(QString& aviso) {
    verificar();
    lerEducacao();
    // A duplicate is no error: the line counts as imported (true), and only its warning is left in
    // aviso.
    if (duplicado()) {
        aviso = QStringLiteral("CE12 - O cupom fiscal emitido já existe.");
        return true;
    }
    // gravar runs only when the base fits the month total; otherwise the refusal carries CE10, the
    // code of the Valor field.
    gravarNoTotalDoMes(m_c, m_base.toDouble(), campo(Campo::Valor).codigo, [this] { gravar(); });
    return true;
}

}  // namespace

const LeiauteCampos& camposCupomEmitido(const QString& stTipoServicoPrestado) {
    // Builds one variant of the layout; both variants are built once, as function statics.
    auto campos = [](bool educacao) {
        LeiauteCampos r;
        using T = TipoCampo;
        r.acrescentar(Campo::Maquina, 4, 14, T::Real, "número da máquina", "CE03");
        r.acrescentar(Campo::Data, 18, 10, T::Data, "data da redução Z", "CE04");
        r.acrescentar(Campo::ContadorZ, 28, 14, T::Real, "contador da redução Z", "CE07");
        r.acrescentar(Campo::Inicial, 42, 14, T::Real, "número do primeiro cupom fiscal", "CE08");
        r.acrescentar(Campo::Final, 56, 14, T::Real, "número do último cupom fiscal", "CE09");
        r.acrescentar(Campo::Valor, 70, 15, T::Dinheiro, "base de cálculo", "CE10");
        r.acrescentar(Campo::Aliquota, 85, 4, T::Aliquota, "alíquota", "CE11");
        // The education field has no rule code, and as a Texto field verificarCampos never checks
        // it.
        if (educacao) r.acrescentar(Campo::Educacao, 89, 1, T::Texto, "tributação do cupom", "");
        return r;
    };
    // A declared service's lines have no education kind at the end.
    static const LeiauteCampos declaracao = campos(true);
    static const LeiauteCampos servico = campos(false);
    // The same test as importacaoServico: ConstrucaoCivil and Publicidade get the layout without
    // the education field.
    return codigoEm(stTipoServicoPrestado, {TipoServicoPrestado::ConstrucaoCivil, TipoServicoPrestado::Publicidade})
               ? servico
               : declaracao;
}

bool ImportarRegistroCupomEmitido(ContextoRegistro& contexto, const QString& linha, QString& mensagem) {
    // A new CupomEmitido for each line, so nothing read from one line carries to the next.
    return executar(mensagem, [&](QString& aviso) { return CupomEmitido(contexto, linha).importar(aviso); });
}

}  // namespace kvo
