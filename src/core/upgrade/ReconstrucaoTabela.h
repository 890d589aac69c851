#pragma once
// Changes of structure the engine cannot make in place (drop or retype a
// column, drop or add a key or a foreign key): the table is rebuilt from its
// definition, keeping its rows, the order of its columns, its indexes and its
// row counter.

#include "platform/Database.h"

#include <QStringList>

namespace kvo {

namespace erro {
constexpr int RestricaoInexistente = 3371;  // no such table or constraint
}

// The definition of a table as the database holds it: one entry per column
// and one per table constraint, in the order of the text.
class DefinicaoTabela {
public:
    // Reads the definition of an existing table; throws DbError 3078 when
    // there is none.
    static DefinicaoTabela ler(Database& db, const QString& tabela);

    const QString& nome() const { return m_nome; }
    const QStringList& colunas() const { return m_colunas; }
    const QStringList& restricoes() const { return m_restricoes; }
    QStringList nomesColunas() const;
    // Names of the named constraints (CONSTRAINT name ...), in order.
    QStringList nomesRestricoes() const;
    // The text of a named constraint; empty when there is none.
    QString restricao(const QString& nome) const;

    void acrescentarColuna(const QString& definicao);
    // Throws DbError 3265 when the table has no such column.
    void substituirColuna(const QString& coluna, const QString& definicao);
    void removerColuna(const QString& coluna);
    // Key columns hold a value: adds NOT NULL to the column.
    void exigirValor(const QString& coluna);
    // Throws DbError 3371 when no constraint has that name.
    void removerRestricao(const QString& nome);
    void acrescentarRestricao(const QString& definicao);

    QString sqlCriacao() const;

    // The name an entry of a definition starts with (unquoted).
    static QString nomeEntrada(const QString& entrada);

private:
    int indiceColuna(const QString& coluna) const;
    QString m_nome;
    QStringList m_colunas;
    QStringList m_restricoes;
};

// Replaces the table by one of the new definition: the columns both share
// keep their values (converted to the new types), indexes and the row
// counter survive. Runs inside the caller's transaction, or its own when
// there is none. Foreign keys of the rebuilt table and of the tables that
// refer to it are checked at the end of the outermost transaction.
void reconstruirTabela(Database& db, const DefinicaoTabela& nova);

// True once a table was rebuilt since the flag was last cleared.
bool houveReconstrucao();
void limparReconstrucao();

}  // namespace kvo
