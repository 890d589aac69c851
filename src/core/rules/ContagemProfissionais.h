#pragma once
// The count of qualified professionals a declaration holds
// (ProfissionaisHabilitados) as the declaration's kind uses it: only a
// uni-professional society's page shows the count and takes it. A
// declaration of another kind may still hold one (an earlier version's, an
// imported file's); the files and the slip declare it all the same, so one
// that is not whole is refused there as it is for a society. Its page has no
// box to type it again, so the way out those refusals name is the question
// the declaration's window asks when it opens: whether to drop it.

#include <QString>
#include <QStringView>

namespace kvo::contagem_profissionais {

// Whether the page of a declaration of the kind `tipoDeclaracao` shows its
// count and takes it.
bool tipoMostraContagem(QStringView tipoDeclaracao);

// The question asked of a declaration of a kind whose page has no count,
// when it holds one that is not whole (`contagem` as its box would show it).
QString perguntaExcluir(const QString& contagem, QStringView tipoDeclaracao);

// How a refusal of such a count names the way out, for the declaration of
// `mes`/`ano` of that kind: the kind uses none, and its window offers to
// drop it when opened.
QString comoExcluir(QStringView tipoDeclaracao, int mes, int ano);

}  // namespace kvo::contagem_profissionais
