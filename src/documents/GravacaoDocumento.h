#pragma once
// What storing any document row of a declaration shares, whatever the
// document: the messages of a row that cannot be stored, the id of the row
// being changed, and the add or change of the row together with the totals
// it moves.

#include "platform/Database.h"
#include "platform/GradeDesvinculada.h"

#include <QString>

#include <optional>
#include <vector>

namespace kvo {

// A value of the row cannot stand for its column.
QString mensagemValorForaDaColuna();
// The messages of a refused duplicate.
QString mensagemDuplicada(bool inserir);

// An amount column of a grid: its index and caption.
struct ColunaValor {
    int coluna;
    QString legenda;
};

// The box for the first amount cell the user typed in the row that the
// amount's definition refuses (a third decimal, more than 12 integer digits,
// a sign); nothing when every typed amount fits. A cell the user did not
// type keeps what is stored and is not judged here.
std::optional<QString> recusaValoresDigitados(const LinhaGrade& linha, const std::vector<ColunaValor>& colunas);

// The stored row's id when the row is changed; nothing when it is added.
inline std::optional<qint64> idAlterado(const LinhaGrade& linha, bool inserir) {
    return inserir ? std::nullopt : std::optional<qint64>(linha.id.toLongLong());
}

// Adds the document (`proprio` empty, `inserir` answers the new id) or
// changes the stored one (`alterar`), then brings the totals up to date
// (`totais`), in one transaction: after a failure neither changed and the
// DbError reaches the caller. Answers the document's id.
template <class Inserir, class Alterar, class Totais>
qint64 gravarComTotais(Database& db, std::optional<qint64> proprio, Inserir&& inserir, Alterar&& alterar,
                       Totais&& totais) {
    Transaction t(db);
    const qint64 id = proprio ? *proprio : inserir();
    if (proprio) alterar(id);
    totais();
    t.commit();
    return id;
}

}  // namespace kvo
