#pragma once
// The schema upgrade that runs at every start.

namespace kvo {

enum class ResultadoAtualizacao {
    Concluida,         // every pending step ran, or a failed step let the run go on
    Interrompida,      // a failed step ended the upgrades; the program goes on
    EncerrarPrograma,  // a failed step asks the main window to close
};

// Makes sure the table of applied steps exists; false when it cannot.
bool CriarTabelaAtualizaDados();
// Runs the steps the database has not recorded yet, in their fixed order.
ResultadoAtualizacao AtualizarBancoDados();

}  // namespace kvo
