/*
 * Keeps one process-wide opener for the declaration editor. abrirEditorDeclaracao calls that
 * opener when one is set, and otherwise shows a notice that the editor is unavailable. Setting an
 * empty function brings the notice back.
 */
#include "declaration/ui/AberturaEditor.h"

#include "platform/Messages.h"

namespace kvo {

namespace {

void aberturaPadrao(const Competencia&, const ChaveContribuinte&) {
    msgBox(QStringLiteral("O editor de declarações ainda não está disponível nesta versão."), Icone::Informacao);
}

AberturaEditorDeclaracao& aberturaAtual() {
    static AberturaEditorDeclaracao abrir;
    return abrir;
}

}  // namespace

void definirAberturaEditor(AberturaEditorDeclaracao abrir) { aberturaAtual() = std::move(abrir); }

void abrirEditorDeclaracao(const Competencia& competencia, const ChaveContribuinte& chave) {
    if (aberturaAtual())
        aberturaAtual()(competencia, chave);
    else
        aberturaPadrao(competencia, chave);
}

}  // namespace kvo
