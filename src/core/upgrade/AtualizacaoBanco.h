#pragma once
// The schema upgrade that runs at every start.

#include <QList>

#include <functional>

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

// How a run without windows (the build of the shipped database) treats a
// CNAE table load that fails: it goes on with the next step instead of
// ending the run, and the step is listed.
// `aposPasso`, where given, runs after each step that ran (whatever its end).
struct OpcoesAtualizacao {
    bool prosseguirAposFalhaCNAE = false;
    std::function<void(int passo)> aposPasso;
};
struct RelatorioAtualizacao {
    ResultadoAtualizacao resultado = ResultadoAtualizacao::Concluida;
    QList<int> passosFalhos;      // steps that failed, in run order
    QList<int> passosExecutados;  // steps that ran and were recorded, in run order
};
RelatorioAtualizacao executarAtualizacao(const OpcoesAtualizacao& opcoes);

// The steps whose action loads a CNAE update file.
bool ehPassoCargaCNAE(int passo);

}  // namespace kvo
