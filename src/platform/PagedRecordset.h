#pragma once
// The rows of a set that can reach 100,000 rows (a document grid), with the
// read interface of Recordset: exact row count, absolute position, fields by
// name. Opening reads only the row ids, in display order; the rows come from
// the database a page of ids at a time, when a position is read. After the
// program stores a row, refresh() reads that row again and moves it to its
// place; add() places a new row by its order key; neither reads the whole set
// again. Writes never go through it.

#include "platform/Database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <deque>
#include <memory>
#include <vector>

namespace kvo {

// One column of the display order. caseInsensitive must match the column's
// collation (the VARCHAR columns compare without regard to case).
struct SortKey {
    QString column;
    bool caseInsensitive = false;
};

// What the set holds. Table, columns, filter and order are fixed SQL pieces
// the program chooses; every value goes in params, bound in order.
struct PagedQuery {
    QString table;
    QString idColumn;                       // the row id (an integer key)
    QString columns = QStringLiteral("*");  // must include the id and the order columns
    QString filter;                         // condition with "?" for params; empty for every row
    Params params;
    QList<SortKey> order;                   // display order; the id breaks ties
};

class PagedRecordset : public TypedReads<PagedRecordset>, public RowPosition<PagedRecordset> {
public:
    static constexpr int kDefaultPageSize = 500;
    // Pages kept in memory at once; older ones are read again when needed.
    static constexpr int kPagesKept = 8;

    PagedRecordset() = default;
    // Reads the ordered ids. Throws DbError (3265 when the columns lack the
    // id or an order column).
    PagedRecordset(Database& db, PagedQuery query, int pageSize = kDefaultPageSize);

    int recordCount() const { return static_cast<int>(m_ids.size()); }
    bool isEmpty() const { return m_ids.empty(); }

    const QStringList& fieldNames() const { return m_names; }
    int fieldIndex(const QString& name) const;  // -1 when absent
    // Field of the current row (3021 without one; 3167 when the row no
    // longer exists in the database).
    QVariant value(const QString& name) const;
    QVariant value(int column) const;
    QVariant value(int row, const QString& name) const;

    // The row id at a position (3021 outside the rows), and the position of
    // an id (-1 when not in the set).
    qint64 id(int row) const;
    int position(qint64 id) const;

    // After the program stored the row: reads it again and moves it to its
    // place in the order; the answer is its position, which becomes current,
    // or -1 when the row is gone (it leaves the set).
    int refresh(qint64 id);
    // After the program added a row: reads it and places it by its order key;
    // the answer is its position, which becomes current. 3167 when no such row.
    int add(qint64 id);
    // After the program deleted a row: it leaves the set.
    void remove(qint64 id);
    // Reads the ids again (the whole set); the position is kept when still valid.
    void requery();

    int pageSize() const { return m_pageSize; }
    // Statements that read rows or keys since opening (for tests of laziness).
    int reads() const { return m_reads; }

private:
    struct Linha {
        QVector<QVariant> valores;
        bool excluida = false;
        quint64 lote = 0;
    };
    std::shared_ptr<Database> banco() const;
    void carregarIds();
    const Linha& linha(int row) const;
    void carregar(const std::vector<qint64>& ids) const;
    QVector<QVariant> chave(qint64 id) const;  // empty when the row is gone
    QVector<QVariant> chaveDe(const QVector<QVariant>& valores, qint64 id) const;
    int comparar(const QVector<QVariant>& a, const QVector<QVariant>& b) const;
    int lugar(const QVector<QVariant>& chaveNova, qint64 ignorar) const;
    QString selecao() const;

    std::weak_ptr<Database> m_db;
    PagedQuery m_q;
    int m_pageSize = kDefaultPageSize;
    QStringList m_names;
    ColumnIndex m_index;
    int m_idColumn = -1;
    QVector<int> m_keyColumns;
    std::vector<qint64> m_ids;
    mutable QHash<qint64, Linha> m_cache;
    mutable std::deque<std::pair<quint64, std::vector<qint64>>> m_lotes;
    mutable quint64 m_serial = 0;
    mutable int m_reads = 0;
};

}  // namespace kvo
