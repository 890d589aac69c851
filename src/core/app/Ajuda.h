#pragma once
// The help document that ships in the program folder (KVOHelp.html), opened
// at a topic through the shell service.

#include <QUrl>

namespace kvo {

// The address of a help topic: the document with the anchor "topico-N",
// or its index ("indice") for topic 0.
QUrl enderecoAjuda(int topico);

// Opens the help at the topic, or at its index when the topic is 0.
void ExibirAjuda(int topico);

}  // namespace kvo
