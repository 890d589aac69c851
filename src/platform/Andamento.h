#pragma once
// What a long work the user waits on is doing, for the window that shows it
// (the start's, while the database is checked): the work tells each step as
// it begins, and beats while a step goes on, so that the window says what is
// being done and shows that it moves. With no window to show it, nothing
// happens.

#include <QString>

#include <functional>

namespace kvo {

// The window's part: called with a step's sentence as the step begins, and
// with an empty text on each beat of a step under way.
using MostradorAndamento = std::function<void(const QString& passo)>;
void definirMostradorAndamento(MostradorAndamento mostrador);

// A step begins ("Copiando o banco de dados para a conferência"), or, with
// no text, the step under way goes on.
void informarAndamento(const QString& passo = {});

}  // namespace kvo
