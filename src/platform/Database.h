#pragma once
// The one database connection of the program: an encrypted SQLite file
// (SQLCipher) opened with a key, with statements that take only bound
// values, savepoint transactions and failures carrying the error numbers
// the program reports (DbError.h).

#include "platform/DbError.h"

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <algorithm>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kvo {

class Recordset;
class RowView;
class AccumulatedRow;

// Values of a statement: positional (in the order the parameters appear in
// the text) or named (":name" in the text, matched without regard to case).
using Params = QVariantList;
using NamedParams = QVariantMap;

class Database : public std::enable_shared_from_this<Database> {
public:
    // Leitura: an existing file only read, as a file that nothing changes
    // (a backup): nothing is written into it nor beside it, and no journal
    // beside it is looked at, rolled in or removed.
    enum class Mode { Existing, Create, Leitura };

    // Opens (or, with Mode::Create, creates) the file and proves the key.
    // Throws DbError: 3024 when the file is missing, 3051 when it or its
    // folder cannot be written, 3049 when an existing file is empty or
    // shorter than the smallest page of a database (damaged), 3031
    // when the key does not open it (or it is no database; a file the key
    // opens in another version's file format that this library cannot read
    // fails so, its item marked outroFormato), 3260 when another program
    // holds it in WAL mode. Nothing is written into a file that fails. A
    // connection that writes runs with the rollback journal: a file whose
    // header says WAL is turned back to it at the opening (the commits of
    // its log rolled in first); one only read is read alone.
    static std::shared_ptr<Database> open(const QString& path, const QByteArray& key,
                                          Mode mode = Mode::Existing);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString path() const { return m_path; }

    // From now on every statement begun outside a transaction first asks
    // whether the file at the path is still the one this connection opened:
    // where another file took its name (or the file was removed), it fails
    // as the engine fails a write into such a file (SQLITE_READONLY_DBMOVED),
    // and nothing is read from the file that was replaced. For the
    // program's own database, which nothing is to replace while it is open.
    void vigiarSubstituicao() { m_vigiarSubstituicao = true; }

    // Runs one statement; answers the number of rows it changed.
    int execute(const QString& sql, const Params& params = {});
    int execute(const QString& sql, const NamedParams& params);
    // Runs a script of several statements with no values (schema files).
    void executeScript(const QString& sql);
    // Runs a query into memory.
    Recordset query(const QString& sql, const Params& params = {});
    Recordset query(const QString& sql, const NamedParams& params);
    // Streaming read: runs a query and hands each row to the callback as the
    // engine reads it, copying nothing, for walks over many rows. The row is
    // valid only inside the callback; the callback may run other statements.
    using RowCallback = std::function<void(const RowView&)>;
    void forEachRow(const QString& sql, const Params& params, const RowCallback& onRow);
    void forEachRow(const QString& sql, const NamedParams& params, const RowCallback& onRow);
    void forEachRow(const QString& sql, const RowCallback& onRow) { forEachRow(sql, Params{}, onRow); }
    // An aggregate walk: `sql` calls the aggregate acumular(a, b, ...) over
    // its rows, and the engine hands each row's arguments to `onRow` inside
    // its own walk, in the order it reads the rows. No row comes back
    // through the statement: for a few sums over 100,000 rows, handing rows
    // back costs as much again as reading them.
    using AccumulateCallback = std::function<void(const AccumulatedRow&)>;
    void accumulate(const QString& sql, const Params& params, const AccumulateCallback& onRow);
    // The first column of the first row, or a null QVariant when no row.
    QVariant scalar(const QString& sql, const Params& params = {});

    qint64 lastInsertId() const;
    bool tableExists(const QString& table);
    bool columnExists(const QString& table, const QString& column);
    QStringList columns(const QString& table);
    // How a column of a table of the main database is declared: its type as
    // written and its collation ("VARCHAR(5) COLLATE NOCASE_PT", "INT
    // COLLATE BINARY"), so that a scratch table can hold its values with the
    // same affinity and compare them the same way. Throws DbError for a
    // column that does not exist.
    QString columnDeclaration(const QString& table, const QString& column);

    // Savepoint transactions; they nest. Prefer the Transaction guard.
    // A savepoint leaves the stack only once its RELEASE or ROLLBACK TO
    // succeeded. When the outermost commit (or rollback) fails, the whole
    // transaction is rolled back, the stack emptied and the failure thrown;
    // when a nested commit fails, its savepoint stays open for its owner to
    // roll back. The depth always matches what the engine holds open.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

    // The engine may roll a transaction back on its own (a full disk, an I/O
    // error, no memory). After any failed statement the connection asks it
    // whether it is still inside a transaction; when not while savepoints are
    // open, the transaction is lost: every statement, begin and commit fails
    // at once with the first cause, and rollbacks only unwind the stack (the
    // engine has nothing left to undo). Once the stack is empty the
    // connection works again.
    bool transactionLost() const { return m_lost; }

    // Test hook: the next statement whose text matches the pattern fails with
    // the given engine number instead of running (once per call); with
    // `skip`, that many matching statements run first.
    void failNextMatching(const QString& pattern, int number = erro::Desconhecido,
                          const QString& description = QStringLiteral("Injected failure"), int skip = 0);
    // Test hook: the next statement matching the pattern fails as the engine
    // fails with the SQLite result code (SQLITE_FULL, SQLITE_BUSY, ...): its
    // number and text are the engine's own for that code. With `rollsBack`
    // the engine's transaction is really rolled back first, as the engine
    // does on its own on a full disk or an I/O error.
    void failNextMatchingAsEngine(const QString& pattern, int resultCode, bool rollsBack);
    void clearInjectedFailures() { m_injected.clear(); }

    // The error list of the last failure.
    const QList<DbErrorItem>& lastErrors() const { return m_lastErrors; }

    sqlite3* handle() const { return m_db; }

    // Value conversions shared by readers.
    static QDate toDate(const QVariant& v);
    static QDateTime toDateTime(const QVariant& v);

private:
    Database() = default;
    // open() in the given file format (FormatoBanco.h).
    static std::shared_ptr<Database> openAs(const QString& path, const QByteArray& key, Mode mode, int formatoArquivo);
    sqlite3_stmt* prepare(const QString& sql);
    void release(const QString& sql, sqlite3_stmt* stmt);
    void bindPositional(sqlite3_stmt* stmt, const Params& params);
    void bindNamed(sqlite3_stmt* stmt, const NamedParams& params);
    void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value);
    void checkInjected(const QString& sql);
    void checkMoved(const QString& sql);
    int step(sqlite3_stmt* stmt, const QString& sql);
    [[noreturn]] void fail(int rc, const QString& sql);
    [[noreturn]] void failWith(int number, const QString& description);
    [[noreturn]] void failWith(const DbErrorItem& item);
    [[noreturn]] void failLost();
    void checkLost();
    void forgetTransaction();
    void abandonTransaction();
    template <class Bind> int run(const QString& sql, Bind bind);
    template <class Bind> Recordset select(const QString& sql, Bind bind);
    template <class Bind> void stream(const QString& sql, Bind bind, const RowCallback& onRow);

    sqlite3* m_db = nullptr;
    QString m_path;
    QHash<QString, sqlite3_stmt*> m_cache;
    int m_depth = 0;
    bool m_vigiarSubstituicao = false;
    int m_savepointSerial = 0;
    QStringList m_savepoints;
    struct Injected {
        QRegularExpression pattern;
        DbErrorItem failure;
        bool rollsBack = false;
        int skip = 0;
    };
    std::vector<Injected> m_injected;
    QList<DbErrorItem> m_lastErrors;
    // The transaction the engine rolled back on its own, and why.
    bool m_lost = false;
    QList<DbErrorItem> m_lostErrors;
    // The walk acumular() hands rows to, during accumulate(); a failure
    // thrown inside it, kept until the engine has returned.
    const AccumulateCallback* m_accumulate = nullptr;
    std::exception_ptr m_accumulateFailure;
    friend struct AccumulateFunction;
};

// Commits on commit(), rolls back when it leaves scope uncommitted. A commit
// that fails rolls back this guard's own savepoint before the failure goes
// on (the enclosing ones are left to their guards), so the caller finds the
// work undone and the depth where it was before the guard began.
class Transaction {
public:
    explicit Transaction(Database& db) : m_db(db) {
        m_db.begin();
        m_level = m_db.transactionDepth();
    }
    ~Transaction() {
        if (!m_done) {
            try { undo(); } catch (...) {}
        }
    }
    void commit() {
        try {
            m_db.commit();
        } catch (...) {
            try { undo(); } catch (...) {}
            throw;
        }
        m_done = true;
    }
    void rollback() {
        if (!m_done) undo();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    // Rolls back this guard's savepoint (with any left open inside it); an
    // outermost commit that failed has already ended the whole transaction.
    void undo() {
        while (m_db.transactionDepth() >= m_level) m_db.rollback();
        m_done = true;
    }
    Database& m_db;
    int m_level = 0;
    bool m_done = false;
};

// The typed reads by field name that every row source (a streaming row, a
// Recordset, a paged row source) offers on top of its own value(name); Null
// gives the fallback. A number read from a value that holds none (a text no
// number reads, a blob) is NaN, never 0: what is shown or computed from it
// says it is no figure.
template <class Fonte>
class TypedReads {
public:
    bool isNull(const QString& name) const { return fonte().value(name).isNull(); }
    QString text(const QString& name, const QString& fallback = QString()) const {
        const QVariant v = fonte().value(name);
        return v.isNull() ? fallback : v.toString();
    }
    qint64 integer(const QString& name, qint64 fallback = 0) const {
        const QVariant v = fonte().value(name);
        return v.isNull() ? fallback : v.toLongLong();
    }
    double number(const QString& name, double fallback = 0.0) const {
        const QVariant v = fonte().value(name);
        if (v.isNull()) return fallback;
        bool ok = false;
        const double d = v.typeId() == QMetaType::QByteArray ? 0.0 : v.toDouble(&ok);
        return ok ? d : std::numeric_limits<double>::quiet_NaN();
    }
    QDate date(const QString& name) const { return Database::toDate(fonte().value(name)); }

private:
    const Fonte& fonte() const { return static_cast<const Fonte&>(*this); }
};

// The position of a set held as rows in order (a Recordset, a paged row
// source): before the first row (bof) at -1, after the last (eof) at the row
// count, first/last/next/previous and absolute moves.
template <class Fonte>
class RowPosition {
public:
    bool bof() const { return m_pos < 0 || fonte().isEmpty(); }
    bool eof() const { return m_pos >= fonte().recordCount() || fonte().isEmpty(); }
    int absolutePosition() const { return m_pos; }
    void setAbsolutePosition(int pos) { m_pos = std::clamp(pos, -1, fonte().recordCount()); }
    void moveFirst() { m_pos = 0; }
    void moveLast() { m_pos = fonte().recordCount() - 1; }
    void moveNext() { if (m_pos < fonte().recordCount()) ++m_pos; }
    void movePrevious() { if (m_pos >= 0) --m_pos; }

protected:
    int m_pos = 0;

private:
    const Fonte& fonte() const { return static_cast<const Fonte&>(*this); }
};

// A query's columns found by name without regard to case, as the engine
// names them; where two columns share a name, the later one. A name looked
// up as the query spells it is found without folding its case, which a walk
// that reads a dozen columns by name from each of 100,000 rows would repeat
// a million times.
class ColumnIndex {
public:
    void add(const QString& name, int column);  // in column order
    int find(const QString& name) const;        // -1 when absent

private:
    QHash<QString, int> m_lower;  // lower-case name -> column
    QHash<QString, int> m_exact;  // name as spelt -> column, where m_lower agrees
};

// One row of a streaming read, read straight from the statement; the same
// typed reads as Recordset.
class RowView : public TypedReads<RowView> {
public:
    int columnCount() const;
    int fieldIndex(const QString& name) const;  // -1 when absent
    QVariant value(int column) const;
    QVariant value(const QString& name) const;

    // Reads of a column by position as the engine holds it, without a
    // generic value: for walks that format millions of columns. Each checks
    // the position as value(int) does.
    enum class ColumnType { Null, Integer, Real, Text, Blob };
    using TypedReads<RowView>::isNull;
    ColumnType columnType(int column) const;
    bool isNull(int column) const { return columnType(column) == ColumnType::Null; }
    // The column as the engine's whole number or double (a text or Null
    // converted by the engine's own rules; ask columnType first).
    qint64 int64(int column) const;
    double real(int column) const;
    // The UTF-8 bytes of a text column, valid until the row moves on or the
    // same column is read in another form.
    QByteArrayView utf8(int column) const;
    // The column read once, as the engine holds it: its type and the value
    // of that type (a text as its UTF-8 bytes, valid until the row moves
    // on). One call where columnType and a read would take two.
    struct Typed {
        ColumnType type = ColumnType::Null;
        qint64 integer = 0;
        double real = 0;
        QByteArrayView text;
    };
    Typed typed(int column) const;

private:
    friend class Database;
    RowView(sqlite3_stmt* stmt, const ColumnIndex& index);
    void checkColumn(int column) const;
    sqlite3_stmt* m_stmt;
    const ColumnIndex& m_index;
    int m_columns;
};

// The arguments of one row of an aggregate walk (Database::accumulate), read
// as the engine holds them; valid only inside the walk's callback.
class AccumulatedRow {
public:
    int count() const { return m_count; }
    RowView::Typed typed(int argument) const;
    // A number read by the engine's own rules (0 for Null).
    double real(int argument) const;

private:
    friend struct AccumulateFunction;
    AccumulatedRow(int count, void** values) : m_count(count), m_values(values) {}
    void check(int argument) const;
    int m_count;
    void** m_values;  // the engine's sqlite3_value pointers
};

// The rows of a query, held in memory: exact row count, absolute position,
// first/last/next/previous, fields by name without regard to case, Null,
// and requery. Writes never go through it.
class Recordset : public TypedReads<Recordset>, public RowPosition<Recordset> {
public:
    Recordset() = default;

    int recordCount() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }

    const QStringList& fieldNames() const { return m_names; }
    int fieldIndex(const QString& name) const;  // -1 when absent
    // Value of a field of the current row; a null QVariant for Null.
    QVariant value(const QString& name) const;
    QVariant value(int column) const;
    QVariant value(int row, const QString& name) const;

    // Runs the query again with the same values; the position is kept when
    // still valid, else moved to the first row.
    void requery();

private:
    friend class Database;
    std::weak_ptr<Database> m_db;
    QString m_sql;
    QVariant m_params;  // Params or NamedParams
    QStringList m_names;
    ColumnIndex m_index;
    std::vector<QVector<QVariant>> m_rows;
};

}  // namespace kvo
