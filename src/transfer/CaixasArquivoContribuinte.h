#pragma once
// Where the user typed the values of the taxpayer export file: for the
// fields of the registry and declaration windows that a box fills, the
// window and the box's caption, so that a refusal of the export can say
// which box to mend rather than only the file's field name.

#include <QString>

#include <optional>

namespace kvo {

struct CaixaDigitada {
    const char* janela;  // the window, and the button of it that shows the box
    const char* quadro;  // the caption of the frame around the box, or nullptr
    const char* caixa;   // the box's caption
};

// The box of the field `coluna` of section `secao` (0 for the
// identification line), or nothing for a field no box fills.
std::optional<CaixaDigitada> CaixaDoCampo(int secao, const QString& coluna);

// " Esse valor vem da caixa "…" [do quadro "…"] da janela …." for the
// field, or "".
QString OndeCorrigir(int secao, const QString& coluna);

// The same for every field of the section whose name the text mentions
// (a refusal that names several fields): each box once, or "".
QString OndeCorrigirNoTexto(int secao, const QString& texto);

}  // namespace kvo
