#pragma once
// Saving the editor's responsible-persons area without a widget: the person
// responsible for the information and the accountant, stored on the
// declaration row. The area has no insert and no delete: a save is always an
// update of the open declaration.

#include "core/rules/Chaves.h"
#include "declaration/RecusaArea.h"
#include "platform/Database.h"

#include <optional>

namespace kvo {

// What the area's controls hold, as shown.
struct CamposResponsaveis {
    QString nome;         // txtNomeResponsavel
    QString cpf;          // txtCPF (mask or not)
    int qualificacao = -1;  // item data of cmbQualificacao; -1 without a choice
    QString endereco;     // txtEndResp
    QString numero;       // txtNumResp
    QString edificio;     // txtEdificioResp
    QString complemento;  // txtCompResp
    QString bairro;       // txtBairroResp
    QString cep;          // txtCepResp
    QString telefone;     // txtTelefoneResponsavel
    QString email;        // TxtEmailResp
    QString crc;          // txtCRC ("NNNNNNNN-DD")
    QString ufCRC;        // txtUFCRC
    bool enderecoDiferente = false;  // chkEndDifAnteriorResp
};

// The area's rules in their order; the first one broken, or nothing.
std::optional<RecusaArea> ValidarAreaResponsaveis(const CamposResponsaveis& campos);

// Updates the declaration's responsible-person and accountant columns. An
// update that finds no declaration row fails (3021).
void GravarAreaResponsaveis(Database& db, const ChaveDeclaracao& chave, const CamposResponsaveis& campos);

}  // namespace kvo
