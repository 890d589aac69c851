/*
 * Checks and stores the material-invoice lines of a declared construction service, with one
 * NotaMaterial object made for each line. The entry point gives executar a callback that builds
 * the object and runs importar. Within it, verificar reads the fields and throws a Recusa carrying
 * a code at the first check that fails. Then duplicada asks the store whether the same document is
 * already there, and only if it is not does gravar insert the row, run through gravarNoTotalDoMes.
 * The declared service's subtype, kept in the context, picks the field table, so concrete (CT) and
 * works in progress (OS) read an applied value that the other kinds lack.
 */
#include "import/NotasMaterial.h"

#include "core/rules/CodigosDeducao.h"
#include "core/rules/Documentos.h"
#include "core/rules/DuplicataDocumento.h"
#include "core/rules/TipoServicoDeclarado.h"
#include "import/CamposRegistro.h"
#include "platform/Win1252.h"

namespace kvo {

namespace {

using namespace registro;

class NotaMaterial {
public:
    // Holds references to the context and the line, so the object must not outlive either; the
    // entry point makes it and uses it in one expression.
    NotaMaterial(ContextoRegistro& c, const QString& linha) : m_c(c), m_linha(linha) {}
    bool importar(QString& aviso);

private:
    const QString& kind() const { return m_c.estado.subtipoArquivo; }
    // Concrete (CT) and works in progress (OS) carry the material applied.
    bool comAplicado() const {
        return codigoEm(kind(), {TipoServicoArquivo::Concretagem, TipoServicoArquivo::OutrosConstrucao});
    }
    const CampoLeiaute& campo(Campo c) const { return camposNotaMaterial(kind())[c]; }
    QVariant lerCampo(Campo c) const { return ler(m_linha, campo(c)); }
    void verificar();
    bool duplicada();
    void gravar();

    ContextoRegistro& m_c;
    const QString& m_linha;
    QDate m_emissao;
    // Filled by verificar and then read by duplicada and gravar; m_aplicado is set only for OS and
    // stays empty for every other kind.
    QVariant m_serie, m_subSerie, m_numero, m_valor, m_base, m_filial, m_digito, m_aplicado, m_operacao;
};

void NotaMaterial::verificar() {
    // With the applied value the operation moves from 63 to 78, so the line is 78 characters long
    // for CT and OS and 63 for the others.
    if (m_linha.size() != (comAplicado() ? 78 : 63))
        throw Recusa{QStringLiteral("DM01 - Comprimento da linha diferente do padrão.")};
    verificarCampos(m_linha, camposNotaMaterial(kind()));
    const QVariant data = lerCampo(Campo::Data);
    if (ausente(data)) throw Recusa{QStringLiteral("DM02 - Data de Emissão não informada.")};
    const QString texto = data.toString();
    // An invoice may come from an earlier month, not from a later one.
    if (competenciaDoTexto(texto).numero() > m_c.cabecalho.declaracao.competencia.numero())
        throw Recusa{QStringLiteral("DM03 - Data de Emissão do documento fora da competência.")};
    // The month is taken from the text before the slashes are checked, so a date in a later month
    // is refused as DM03 even when its format is also wrong.
    if (!barrasNoLugar(texto))
        throw Recusa{QStringLiteral(
            "DM04 - Formato da data de emissão do documento inválido. Formato correto: DD/MM/AAAA")};
    m_emissao = dataDiaMesAno(texto, false);
    // Given the code DM03, the same code as a date outside the competência.
    recusarAntesDoPrimeiroAno(m_emissao, QStringLiteral("DM03"));
    m_serie = lerCampo(Campo::Serie);
    if (ausente(m_serie))
        throw Recusa{QStringLiteral("DM05 - O campo série do documento Fiscal deve ser informado.")};
    m_subSerie = lerCampo(Campo::SubSerie);
    m_numero = lerCampo(Campo::Numero);
    // A number read as 0 is refused with the same code as a missing one.
    if (ausente(m_numero) || m_numero.toDouble() == 0)
        throw Recusa{QStringLiteral("DM06 - Número do documento fiscal inválido.")};
    m_valor = lerCampo(Campo::Valor);
    if (ausente(m_valor))
        throw Recusa{QStringLiteral("DM07 - Não foi possível identificar o valor do documento fiscal.")};
    m_base = lerCampo(Campo::Base);
    if (ausente(m_base)) throw Recusa{QStringLiteral("DM08 - Não foi possível identificar o número base do CNPJ")};
    m_filial = lerCampo(Campo::Filial);
    if (ausente(m_filial) || m_filial.toInt() == 0)
        throw Recusa{QStringLiteral("DM09 - Não foi possível identificar o filial do CNPJ.")};
    m_digito = lerCampo(Campo::Digito);
    if (ausente(m_digito))
        throw Recusa{QStringLiteral("DM10 - Não foi possível identificar o dígito do CNPJ ou CPF.")};
    // The text from the base's first position (49) through the digit's last (62) is 62 − 49 + 1 =
    // 14 characters, the whole CNPJ as written; it is both validated here and compared below with
    // the declarant's.
    const QString cnpj = trecho(m_linha, campo(Campo::Base).inicio, campo(Campo::Digito).fim() - campo(Campo::Base).inicio + 1);
    if (!ValidarCNPJ(cnpj)) throw Recusa{QStringLiteral("DM11 - O CNPJ do fornecedor está incorreto.")};
    // Only OS keeps the applied value; CT must give one that is not above zero, and it is then
    // dropped.
    if (kind() == TipoServicoArquivo::OutrosConstrucao) {
        m_aplicado = lerCampo(Campo::Aplicado);
        if (ausente(m_aplicado))
            throw Recusa{QStringLiteral(
                "DM12 - Não foi possível identificar o valor aplicado. Se não houver valor informe zero.")};
        // The applied part may equal the invoice value but not exceed it: 100,00 applied on a
        // 100,00 invoice passes, and 100,01 is refused.
        if (m_aplicado.toDouble() > m_valor.toDouble())
            throw Recusa{QStringLiteral(
                "DM13 - O valor aplicado não pode ser maior do que o valor do serviço contratado.")};
        m_aplicado = m_aplicado.toDouble();
    } else if (kind() == TipoServicoArquivo::Concretagem) {
        const QVariant aplicado = lerCampo(Campo::Aplicado);
        if (ausente(aplicado))
            throw Recusa{QStringLiteral("DM14 - Não foi possível identificar o valor aplicado. Para Serviços de "
                                        "Concretagem deve ser informado zero para o valor aplicado.")};
        if (aplicado.toDouble() > 0)
            throw Recusa{QStringLiteral(
                "DM15 - Para Serviços de Concretagem deve ser informado zero para o valor aplicado.")};
    }
    // Upper-cased before the test, so a lower-case letter passes as the same code.
    m_operacao = maiusculo(lerCampo(Campo::Operacao));
    if (ausente(m_operacao))
        throw Recusa{QStringLiteral("DR24 - Não foi possível identificar a situação da Operação.")};
    if (!codigoEm(m_operacao.toString(), {OperacaoMaterial::Aquisicao, OperacaoMaterial::Transferencia}))
        throw Recusa{QStringLiteral("DR24 - A situação da Operação deve ser A (Aquisição) ou T (Transferência): \"%1\".")
                         .arg(m_operacao.toString())};
    // A purchase comes from another firm; a transfer may come from the
    // declarant's own CNPJ.
    const ChaveContribuinte& d = m_c.cabecalho.declaracao.contribuinte;
    // The CNPJ text read from the line is compared with the declarant's digits; a transfer skips
    // this test.
    if (m_operacao.toString() == OperacaoMaterial::Aquisicao &&
        cnpj == DigitosCPFCNPJ(d.nuCNPJCPFBase, d.nuCNPJCPFFilial, d.nuCNPJCPFDigito, false))
        throw Recusa{QStringLiteral("DR24 - O CNPJ do prestador deve ser diferente do CNPJ do Declarante.")};
}

bool NotaMaterial::duplicada() {
    // Stored as the date its text spells; one that spells none is refused
    // by the store.
    if (!m_emissao.isValid()) throw FalhaInesperada{};
    // The rule of a material note with its declared service, and the value
    // applied where the kind has it; the values as the row would store them.
    const RegraDuplicata regra{&kDocumentoNotaMaterial,
                               grupo_duplicata::Servico | (kind() == TipoServicoArquivo::OutrosConstrucao
                                                               ? grupo_duplicata::Aplicado
                                                               : 0u)};
    // The série is upper-cased the same way gravar stores it, so the test meets the stored form;
    // sqServico ties the test to the declared service, and for every kind but OS the applied value
    // is empty.
    const ValoresDuplicata valores = {
        {"dtEmissaoNFiscalMaterial", m_emissao},
        {"cdSerieNFiscalMaterial", win1252::maiusculas(m_serie.toString())},
        {"cdSubSerieNFiscalMaterial", m_subSerie},
        {"nuNotaFiscalMaterial", m_numero.toDouble()},
        {"vlMaterial", m_valor.toDouble()},
        {"nuCNPJBaseFornecedor", m_base.toLongLong()},
        {"nuCNPJFilialFornecedor", m_filial.toInt()},
        {"nuCNPJDigitoFornecedor", m_digito.toInt()},
        {"sqServico", m_c.estado.sqServico},
        {"vlMaterialAplicado", m_aplicado},
    };
    return documentoDuplicado(m_c.db, m_c.cabecalho.declaracao, regra, valores).has_value();
}

void NotaMaterial::gravar() {
    const ChaveDeclaracao& chave = m_c.cabecalho.declaracao;
    // Built once; its 18 placeholders take the values below in column order, starting with the
    // declarant's key and competência.
    static const QString sql = QStringLiteral(
        "INSERT INTO NotaFiscalMaterial (nuINMBase, nuINMFilial, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
        "aaRef, mmRef, sqServico, dtEmissaoNFiscalMaterial, cdSerieNFiscalMaterial, cdSubSerieNFiscalMaterial, "
        "nuNotaFiscalMaterial, vlMaterial, nuCNPJBaseFornecedor, nuCNPJFilialFornecedor, nuCNPJDigitoFornecedor, "
        "stOperacao, vlMaterialAplicado) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    m_c.db.execute(sql, {chave.contribuinte.nuINMBase, chave.contribuinte.nuINMFilial,
                         chave.contribuinte.nuCNPJCPFBase, chave.contribuinte.nuCNPJCPFFilial,
                         chave.contribuinte.nuCNPJCPFDigito, chave.competencia.aaRef, chave.competencia.mmRef,
                         m_c.estado.sqServico, m_emissao, win1252::maiusculas(m_serie.toString()), m_subSerie,
                         m_numero.toDouble(), m_valor.toDouble(), m_base.toLongLong(), m_filial.toInt(),
                         m_digito.toInt(), m_operacao, m_aplicado});
}

bool NotaMaterial::importar(QString& aviso) {
    verificar();
    // A duplicate is not a refusal: the line counts as accepted, with notice DM16, and nothing is
    // written.
    if (duplicada()) {
        aviso = QStringLiteral("DM16 - O documento fiscal já existe.");
        return true;
    }
    // Passes the document's value and the value field's code to gravarNoTotalDoMes, together with
    // the insert as a callback.
    gravarNoTotalDoMes(m_c, m_valor.toDouble(), campo(Campo::Valor).codigo, [this] { gravar(); });
    return true;
}

}  // namespace

// Three tables, each built once; CT and OS share positions and differ only in the applied field's
// code, DM14 and DM12, the codes verificar gives a missing applied value of each kind.
const LeiauteCampos& camposNotaMaterial(const QString& kind) {
    auto campos = [](bool aplicado, const char* codigoAplicado) {
        LeiauteCampos r;
        using T = TipoCampo;
        r.acrescentar(Campo::Data, 4, 10, T::Data, "data de emissão", "DM02");
        r.acrescentar(Campo::Serie, 14, 5, T::Texto, "série", "DM05");
        r.acrescentar(Campo::SubSerie, 19, 5, T::Texto, "subsérie", "DM05");
        r.acrescentar(Campo::Numero, 24, 10, T::Real, "número do documento fiscal", "DM06");
        r.acrescentar(Campo::Valor, 34, 15, T::Dinheiro, "valor do documento fiscal", "DM07");
        r.acrescentar(Campo::Base, 49, 8, T::Inteiro32, "base do CNPJ do fornecedor", "DM08");
        r.acrescentar(Campo::Filial, 57, 4, T::Inteiro16, "filial do CNPJ do fornecedor", "DM09");
        r.acrescentar(Campo::Digito, 61, 2, T::Inteiro16, "dígito do CNPJ do fornecedor", "DM10");
        if (aplicado) r.acrescentar(Campo::Aplicado, 63, 15, T::Dinheiro, "valor aplicado", codigoAplicado);
        // The supplier digits end at 62, so without the applied value the operation is at 63; with
        // it, the 15 characters 63 to 77 push the operation to 78.
        r.acrescentar(Campo::Operacao, aplicado ? 78 : 63, 1, T::Texto, "operação", "DR24");
        return r;
    };
    static const LeiauteCampos semAplicado = campos(false, "");
    static const LeiauteCampos concretagem = campos(true, "DM14");
    static const LeiauteCampos outros = campos(true, "DM12");
    if (kind == TipoServicoArquivo::Concretagem) return concretagem;
    if (kind == TipoServicoArquivo::OutrosConstrucao) return outros;
    // Any kind other than CT and OS gets the table without the applied value.
    return semAplicado;
}

bool ImportarRegistroNotaMaterial(ContextoRegistro& contexto, const QString& linha, QString& mensagem) {
    // A new NotaMaterial for each line; executar receives the import as a callback that fills the
    // notice.
    return executar(mensagem, [&](QString& aviso) { return NotaMaterial(contexto, linha).importar(aviso); });
}

}  // namespace kvo
