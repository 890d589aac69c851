#pragma once
// Saving the editor's taxpayer and declaration area without a widget: the
// rules of what the area's controls hold, the questions before fiscal data
// is deleted, and the write of the taxpayer and declaration rows.
//
// Every check runs before anything is written: a refused save writes and
// deletes nothing. The deletes a question announced, the electronic-invoice
// option and the rows of the area are then written in one transaction.
// Database failures pass to the caller.

#include "core/rules/Contribuintes.h"
#include "declaration/AberturaDeclaracao.h"
#include "declaration/EstadoEditor.h"

#include <QString>

#include <optional>

namespace kvo {

// What the area's controls hold.
struct CamposAreaContribuinte {
    // The taxpayer's boxes and activity list; tipoServico follows the list index.
    CamposContribuinte contribuinte;
    // cmbTipoServicoPrestado: 0 to 6, -1 without a choice.
    int indiceTipoServico = -1;
    // txtdthabilitado as typed.
    QString dataHabilitacao;
    // The "Sim" side of each option pair.
    bool retificadora = false;
    bool semMovimento = false;
    bool simples = false;
    bool nfs = false;
    bool enderecoDiferente = false;
    // The previous protocol of a rectifying declaration.
    QString protocolo;
};

// The outcome of the rules and what the save then writes.
struct ValidacaoContribuinte {
    bool valido = false;
    // The first rule that failed; empty when the save stopped at a question
    // answered No, or passed.
    QString mensagem;
    // Financial institutions and publicity firms take no Simples Nacional:
    // the option reads "Não" and its frame is off.
    bool simplesBloqueado = false;
    // The service-type question answered No: the list goes back to the
    // stored type.
    std::optional<int> indiceTipoArmazenado;

    // The writes of a valid save of a stored declaration.
    bool mudancaTipo = false;          // estimate flags off, then the fiscal data deleted
    bool excluirDadosFiscais = false;
    std::optional<QString> opcaoNFS;   // flOpcaoNFS settled from the date
    bool habilitacaoNFS = false;       // estimate flags off, then the documents deleted
    bool excluirDocumentosNFS = false;
};

// The rules of the area for the editor's state (new taxpayer or stored one)
// and the controls. The questions of the cascades are asked (critical icon,
// Yes and No) only when every check passed. Writes nothing. `campos.simples`
// is put to false where the Simples Nacional does not apply.
ValidacaoContribuinte ValidarAreaContribuinte(Database& db, const EstadoEditor& estado, CamposAreaContribuinte& campos);

// "S" when the habilitation date's month is not after the declaration's
// month, else "N"; "N" without a date. `data` must be valid or empty.
QString opcaoNFSHabilitacao(const QDate& data, const Competencia& competencia);

// Writes a valid save. A new taxpayer: its row (with the picked activities
// when `atualizaCNAE`) and the declaration row; answers the new key. A stored
// one: the cascades of `validacao`, then the taxpayer row (the activity list
// when `atualizaCNAE`) and the declaration's options; answers its key. All in
// one transaction. An update that finds no row fails (3021).
ChaveContribuinte GravarAreaContribuinte(Database& db, const EstadoEditor& estado, const CamposAreaContribuinte& campos,
                                         const ValidacaoContribuinte& validacao, bool atualizaCNAE,
                                         RecalculoTotais& totais);

}  // namespace kvo
