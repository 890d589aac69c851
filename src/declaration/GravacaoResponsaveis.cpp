/*
 * Judges and stores the responsible-person area, which lives on the declaration row.
 * ValidarAreaResponsaveis stops at the first required box that is blank, or at a CPF that fails
 * its checks. GravarAreaResponsaveis strips masks and quotes and writes all sixteen columns in one
 * update keyed by the declaration. Building, complement, email, CRC and its state are optional and
 * written as Null when blank.
 */
#include "declaration/GravacaoResponsaveis.h"

#include "core/rules/Documentos.h"
#include "declaration/RegrasArea.h"

namespace kvo {

using namespace regrasArea;

namespace {

// A box holding only whitespace counts as empty.
bool vazio(const QString& texto) { return texto.trimmed().isEmpty(); }

// Null for an empty box, else the value.
QVariant ouNulo(const QString& texto, const QVariant& valor) { return vazio(texto) ? QVariant() : valor; }

}  // namespace

std::optional<RecusaArea> ValidarAreaResponsaveis(const CamposResponsaveis& c) {
    if (vazio(c.nome)) return recusa("Campo Nome do Responsável é de preenchimento obrigatório.", "txtNomeResponsavel");
    const QString cpf = RetirarMascara(c.cpf);
    // A CPF box holding only mask characters strips to empty, and a stripped text ValidarNumero
    // rejects also gets the "required" message, not "invalid".
    if (vazio(c.cpf) || cpf.isEmpty() || !ValidarNumero(cpf)) return recusa("Campo CPF é de preenchimento obrigatório.");
    if (!ValidarCPF(cpf)) return recusa("CPF inválido.");
    // The qualification is the combo's item data, and -1 means no choice.
    if (c.qualificacao < 0) return recusa("Campo Qualificação é de preenchimento obrigatório.", "cmbQualificacao");
    if (vazio(c.endereco)) return recusa("Campo Rua, Avenida, Praça... é de preenchimento obrigatório.");
    if (vazio(c.numero)) return recusa("Campo Número é de preenchimento obrigatório.");
    if (vazio(c.bairro)) return recusa("Campo Bairro é de preenchimento obrigatório.");
    if (vazio(c.cep)) return recusa("Campo CEP é de preenchimento obrigatório.");
    // Building, complement, email, CRC and CRC state are never required.
    if (vazio(c.telefone))
        return recusa("Campo Telefone é de preenchimento obrigatório.", "txtTelefoneResponsavel");
    return std::nullopt;
}

void GravarAreaResponsaveis(Database& db, const ChaveDeclaracao& chave, const CamposResponsaveis& c) {
    const QString cpf = RetirarMascara(c.cpf);
    const QString crc = RetirarMascara(c.crc);
    // The order must match the update's SET list; the key values are appended after it for the
    // WHERE.
    const Params valores{
        RetirarAspas(c.nome),
        RetirarAspas(c.telefone),
        c.qualificacao,
        RetirarAspas(c.endereco),
        RetirarAspas(c.edificio),
        RetirarAspas(c.complemento),
        RetirarAspas(c.bairro),
        RetirarMascara(c.cep),
        RetirarAspas(c.numero),
        cpf.left(9).toLongLong(),
        cpf.right(2).toInt(),
        c.enderecoDiferente ? QStringLiteral("S") : QStringLiteral("N"),
        ouNulo(c.email, RetirarAspas(c.email)),
        ouNulo(c.crc, crc.left(8).toLongLong()),
        ouNulo(c.crc, crc.right(2).toInt()),
        ouNulo(c.ufCRC, c.ufCRC),
    };
    const int linhas = db.execute(
        QStringLiteral("UPDATE Declaracao SET nmResponsavelInformacao = ?, nuTelefoneResponsavel = ?, "
                       "cdQualificacao = ?, dsEnderecoResp = ?, dsEdificioResp = ?, dsComplementoResp = ?, "
                       "dsBairroResp = ?, nuCEPResp = ?, nuEnderecoResp = ?, nuCPFBaseResponsavel = ?, "
                       "nuCPFDigitoResponsavel = ?, flEndDiferenteAntResp = ?, dsEmailResp = ?, nuCRCBase = ?, "
                       "nuCRCDigito = ?, sgUFCRC = ? WHERE ") +
            ChaveDeclaracao::filtro(),
        valores + chave.valores());
    // An update matching zero or several declaration rows throws the no-current-record error.
    if (linhas != 1) lancarSemRegistroCorrente();
}

}  // namespace kvo
