#pragma once
// The declared services of a construction ("CC") or publicity ("PP")
// declaration without a widget: the kinds and their groups, the rules of the
// service area, and the write of a new or stored service with its link to
// the declaration and the issued invoices that follow its rate and client.
//
// Per-month kinds ("RF", "OC", "OP") carry only the kind (and "RF" its
// rate); works kinds ("CS", "CO", "EX", "IN", "PP") carry the whole record.
// Database failures pass to the caller.

#include "declaration/AberturaDeclaracao.h"
#include "declaration/EstadoEditor.h"

#include <QString>
#include <QStringList>

namespace kvo {

// The kind codes of the kind list of a declaration type ("CC": the
// construction list, any other: the publicity list), by list position.
const QStringList& tiposServicoDeclarado(const QString& tipoDeclaracao);
// The code at a list position; "" without a choice.
QString codigoServicoDeclarado(const QString& tipoDeclaracao, int indice);
// The caption of a kind code ("" for an unknown code).
QString legendaServicoDeclarado(const QString& codigo);
// "RF", "OC" and "OP": one per declaration ("RF" one per rate), no works data.
bool servicoMensal(const QString& codigo);
// "CS", "CO", "EX" and "PP": the works kinds with a client.
bool servicoComCliente(const QString& codigo);

// What the service area's controls hold, as typed.
struct CamposServico {
    int indiceTipo = -1;     // position in the kind list of the declaration's type
    int indiceDeducao = -1;  // cmbDeducaoMaterial: 0 "Comprovada por Mapas", 1 "Não Aplicável"
    QString descricao;
    QString cliente;
    QString documentoCliente;  // txtnuCNPJCPF as shown
    QString inicio;
    QString fim;
    QString alvara;
    QString inscricao;
    QString aliquota;          // cmbAliquotaServico's text
    QString saldoInicial;
    bool saldoInicialHabilitado = false;
    QString endereco;
    QString numero;
    QString cep;
    QString bairro;
    QString complemento;
    QString municipio;
    QString uf;
    QString cnpjDeclarante;    // txtCNPJ of the taxpayer area
};

// The outcome of the rules.
struct ValidacaoServico {
    bool valido = false;
    // The warning of the first rule that failed; empty after a question
    // answered No.
    QString mensagem;
    // The control that takes the focus after the refusal; empty to leave it.
    QString foco;
    // A kind change refused for the service's documents: the pending edit is
    // dropped as by Cancelar.
    bool cancelarEdicao = false;
};

// The rules of the area, in order, for the editor's state (the service list's
// current row is the stored service; `blnInserindoServico` a new one). The
// initial-balance question and the deduction notice are shown here; the
// refusal's warning is left to the caller. Writes nothing.
ValidacaoServico ValidarAreaServico(Database& db, const EstadoEditor& estado, const CamposServico& campos);

// The deduction type against the service's deduction notes: false when a
// stored "M" service becomes "N" while it has material or subcontract notes
// in this declaration. A service already "N" with notes gets a critical
// notice and passes.
bool ValidarTipoDeducao(Database& db, const EstadoEditor& estado, int indiceDeducao);

// Writes a service the rules accepted: a new one (ServicoPrestado, its link
// and its own totals) while `blnInserindoServico`, else the shown one with
// its link and its issued invoices of the month. One transaction: a failure
// leaves nothing of it. Answers the service's number.
qint64 GravarServicoDeclarado(Database& db, const EstadoEditor& estado, const CamposServico& campos,
                              RecalculoTotais& totais);

// The position in a service list of a service number; -1 when absent.
int posicaoServico(const Recordset& servicos, qint64 sqServico);

}  // namespace kvo
