#pragma once
// How the declaration dialogs open the editor on a declaration: the month,
// the year and the taxpayer's key (all zero for a taxpayer not registered
// yet, which the editor then registers first). The program installs the
// editor; tests install a recorder.

#include "core/rules/Chaves.h"

#include <functional>

namespace kvo {

using AberturaEditorDeclaracao = std::function<void(const Competencia& competencia, const ChaveContribuinte& chave)>;

// Installs the opener; an empty function puts the program's default back.
void definirAberturaEditor(AberturaEditorDeclaracao abrir);

// Opens the editor through the installed opener.
void abrirEditorDeclaracao(const Competencia& competencia, const ChaveContribuinte& chave);

}  // namespace kvo
