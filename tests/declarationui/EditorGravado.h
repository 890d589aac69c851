#pragma once
// Stands for the declaration editor in the dialog tests: records each
// opening (month, year, taxpayer key) instead of showing a window.

#include "declaration/ui/AberturaEditor.h"

#include <QList>

namespace kvo::test {

class EditorGravado {
public:
    struct Abertura {
        Competencia competencia;
        ChaveContribuinte chave;
    };
    EditorGravado() {
        definirAberturaEditor([this](const Competencia& c, const ChaveContribuinte& k) { aberturas.append({c, k}); });
    }
    ~EditorGravado() { definirAberturaEditor({}); }
    EditorGravado(const EditorGravado&) = delete;
    EditorGravado& operator=(const EditorGravado&) = delete;

    QList<Abertura> aberturas;
};

}  // namespace kvo::test
