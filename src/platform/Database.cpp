#include "platform/Database.h"

#include "platform/FormatoBanco.h"
#include "platform/TextCollation.h"

#include <sqlcipher/sqlite3.h>

#include <utility>

#include <QFileInfo>
#include <QUrl>

namespace kvo {

namespace {

constexpr int kCacheLimit = 256;

QString statementKind(const QString& sql) {
    return sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
}

// The program's error number (DbError.h) for an SQLite failure.
int engineNumber(int rc, const QString& message, const QString& sql) {
    const int primary = rc & 0xff;
    switch (rc) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
        return erro::ChaveDuplicada;
    case SQLITE_CONSTRAINT_NOTNULL:
        return erro::ValorObrigatorio;
    case SQLITE_CONSTRAINT_CHECK:
        return erro::RegraValidacao;
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return statementKind(sql) == QLatin1String("DELETE") ? erro::RegistrosRelacionados
                                                             : erro::RegistroRelacionadoExigido;
    default:
        break;
    }
    switch (primary) {
    case SQLITE_CONSTRAINT:
        if (message.contains(QLatin1String("UNIQUE")) || message.contains(QLatin1String("PRIMARY")))
            return erro::ChaveDuplicada;
        return erro::RegraValidacao;
    case SQLITE_NOTADB:
        return erro::SenhaInvalida;
    case SQLITE_CORRUPT:
        return erro::ArquivoDanificado;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return erro::SomenteLeitura;
    case SQLITE_CANTOPEN:
        return erro::ArquivoInexistente;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return erro::Bloqueado;
    case SQLITE_IOERR:
    case SQLITE_FULL:
        return erro::ErroDisco;
    case SQLITE_TOOBIG:
        return erro::CampoPequeno;
    case SQLITE_MISMATCH:
        return erro::TipoIncompativel;
    case SQLITE_ERROR:
        // A page of the schema that does not read leaves the text of a
        // table's definition cut or garbled: the file is damaged, whatever
        // syntax the engine then trips over.
        if (message.startsWith(QLatin1String("malformed database schema"))) return erro::ArquivoDanificado;
        if (message.startsWith(QLatin1String("no such table")) ||
            message.startsWith(QLatin1String("no such view")))
            return erro::TabelaInexistente;
        if (message.startsWith(QLatin1String("no such column")))
            return erro::ParametrosInsuficientes;
        if (message.contains(QLatin1String("already exists")))
            return erro::TabelaJaExiste;
        if (message.startsWith(QLatin1String("duplicate column")))
            return erro::CampoJaExiste;
        if (message.contains(QLatin1String("syntax error")))
            return erro::SintaxeInvalida;
        return erro::Desconhecido;
    default:
        return erro::Desconhecido;
    }
}

// The number of a statement's failure on the open database at `caminho`.
// A file the engine cannot open while a statement runs is one it makes
// beside the database (its journal): with the database there, the folder
// takes no new file, which is no missing database.
int commandNumber(int rc, const QString& message, const QString& sql, const QString& caminho) {
    if ((rc & 0xff) == SQLITE_CANTOPEN && QFileInfo::exists(caminho)) return erro::SomenteLeitura;
    return engineNumber(rc, message, sql);
}

// The table whose new key has no room past the largest key the engine can
// draw: its counter stands there (a counter of another type read as a
// number as the engine reads it), or it holds a row with that key itself
// (`linhaNoMaximo`), which no counter set back makes room past; empty when
// no table does. A table that holds such a row is named first: it is the
// one no repair mends. Asked of the engine directly: it runs after a
// failure, whose text the caller has already taken.
QString contadorNoMaximo(sqlite3* db, bool& linhaNoMaximo) {
    const auto percorrer = [db](const QByteArray& sql, const auto& linha) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW)
                if (linha(stmt)) break;
        sqlite3_finalize(stmt);
    };
    QString tabela;
    linhaNoMaximo = false;
    percorrer("SELECT s.name, CAST(s.seq AS INTEGER) >= 9223372036854775807 FROM sqlite_sequence s "
                    "JOIN sqlite_master m ON m.type = 'table' AND m.name = s.name",
                    [&](sqlite3_stmt* stmt) {
                        const QString nome = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
                        bool noMaximo = false;
                        // The name is the table's own as the schema lists it.
                        percorrer((QStringLiteral("SELECT max(rowid) = 9223372036854775807 FROM \"") +
                                         QString(nome).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
                                         QLatin1Char('"'))
                                            .toUtf8(),
                                        [&](sqlite3_stmt* max) {
                                            noMaximo = sqlite3_column_int(max, 0) != 0;
                                            return true;
                                        });
                        if (noMaximo) {
                            tabela = nome;
                            linhaNoMaximo = true;
                            return true;
                        }
                        if (tabela.isEmpty() && sqlite3_column_int(stmt, 1) != 0) tabela = nome;
                        return false;
                    });
    return tabela;
}

QString isoDateTime(const QDateTime& dt) {
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The statement with its parameters bound; a failure to bind finalizes it.
template <class Bind>
sqlite3_stmt* bound(sqlite3_stmt* stmt, Bind& bind) {
    try {
        bind(stmt);
    } catch (...) {
        sqlite3_finalize(stmt);
        throw;
    }
    return stmt;
}

// Every connection that writes keeps the rollback journal. A file whose
// header says WAL (the database shell sets it with one pragma) would keep
// each commit in a log beside it, which a copy of the file alone lacks: it is
// turned back here, the commits of a log beside it rolled into the file
// first, and the mode is checked. Another program that holds the file in
// WAL refuses the change: the file is in use.
void usarDiarioDeReversao(Database& db) {
    const QString modo = db.scalar(QStringLiteral("PRAGMA journal_mode=DELETE")).toString();
    if (modo.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        throw DbError(erro::Bloqueado, QStringLiteral("The journal mode stays '%1': another program holds the "
                                                      "database in that mode.")
                                           .arg(modo));
}

}  // namespace

// The aggregate acumular(...): each row's arguments go to the walk of the
// connection's accumulate(); outside one it does nothing and answers Null.
struct AccumulateFunction {
    static void step(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
        auto* db = static_cast<Database*>(sqlite3_user_data(ctx));
        if (!db->m_accumulate || db->m_accumulateFailure) return;
        try {
            (*db->m_accumulate)(AccumulatedRow(argc, reinterpret_cast<void**>(argv)));
        } catch (...) {
            // Nothing may leave through the engine: the failure is thrown
            // again once the statement has stopped.
            db->m_accumulateFailure = std::current_exception();
            sqlite3_result_error(ctx, "acumular", -1);
        }
    }
    static void final(sqlite3_context* ctx) { sqlite3_result_null(ctx); }
};

std::shared_ptr<Database> Database::open(const QString& path, const QByteArray& key, Mode mode) {
    try {
        return openAs(path, key, mode, formato::Comum);
    } catch (const DbError& e) {
        // A file the key opens in the format a library of version 4 writes
        // by default is read in that format where the library can, and
        // named as such where it cannot: the key is not at fault.
        if (e.number() != erro::SenhaInvalida || mode == Mode::Create) throw;
        if (bibliotecaEscolheFormato()) {
            try {
                return openAs(path, key, mode, formato::Versao4);
            } catch (const DbError& outro) {
                if (outro.number() != erro::SenhaInvalida) throw;
            }
            throw;
        }
        if (!arquivoNoFormatoVersao4(path, key)) throw;
        DbErrorItem item{erro::SenhaInvalida, descricaoOutroFormato()};
        item.outroFormato = true;
        throw DbError(QList<DbErrorItem>{item});
    }
}

std::shared_ptr<Database> Database::openAs(const QString& path, const QByteArray& key, Mode mode, int formatoArquivo) {
    const QFileInfo info(path);
    const bool soLeitura = mode == Mode::Leitura;
    if (mode != Mode::Create && !info.exists())
        throw DbError(erro::ArquivoInexistente,
                      QStringLiteral("Could not find file '%1'.").arg(path));
    // The engine writes its journal beside the file: a folder it cannot
    // write would fail the first save, not the opening.
    const QFileInfo folder(info.absolutePath());
    if (!soLeitura && ((info.exists() && !info.isWritable()) || (folder.exists() && !folder.isWritable())))
        throw DbError(erro::SomenteLeitura,
                      QStringLiteral("Cannot open file '%1' for writing.").arg(path));
    // The engine takes an empty file for a new database and would build
    // tables into it: a database file of the program is never empty. A file
    // shorter than the smallest page a database can have holds not even its
    // first page whole: damaged, whatever key is tried on it.
    constexpr qint64 kMenorPagina = 512;
    if (mode != Mode::Create && info.size() < kMenorPagina)
        throw DbError(erro::ArquivoDanificado,
                      QStringLiteral("Unrecognized database format '%1'.").arg(path));
    if (key.isEmpty())
        throw DbError(erro::SenhaInvalida, QStringLiteral("Not a valid password."));

    std::shared_ptr<Database> db(new Database);
    db->m_path = path;
    // One thread owns a connection: the engine takes no lock of its own on
    // each of the millions of column reads a walk over a declaration makes.
    int flags = (soLeitura ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (mode == Mode::Create) flags |= SQLITE_OPEN_CREATE;
    // A file only read is named by a URI that marks it immutable: the engine
    // then takes no lock and reads no journal beside it (a file of that name
    // may be anything of the user's).
    QByteArray native = path.toUtf8();
    if (soLeitura) {
        flags |= SQLITE_OPEN_URI;
        native = QByteArrayLiteral("file:") + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/") +
                 QByteArrayLiteral("?immutable=1");
    }
    int rc = sqlite3_open_v2(native.constData(), &db->m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = db->m_db ? QString::fromUtf8(sqlite3_errmsg(db->m_db)) : QString();
        const int number = (rc & 0xff) == SQLITE_CANTOPEN && info.exists() ? erro::SomenteLeitura
                                                                            : engineNumber(rc, msg, {});
        throw DbError(number, msg);
    }
    sqlite3_extended_result_codes(db->m_db, 1);
    // The program makes no trigger, and a file from outside may carry one
    // (one that changes other rows at every save): none runs on any
    // connection of the program's.
    int gatilhos = 1;
    if (sqlite3_db_config(db->m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &gatilhos) != SQLITE_OK || gatilhos != 0)
        throw DbError(erro::Desconhecido, QStringLiteral("The engine cannot turn triggers off."));
    sqlite3_key(db->m_db, key.constData(), key.size());
    // One file format on every platform, and the engine's defensive
    // switches on (see FormatoBanco.h).
    if (!definirFormatoBanco(db->m_db, formatoArquivo))
        throw DbError(erro::Desconhecido, QStringLiteral("The encryption library did not take the file format."));
    if (!ligarDefesasBanco(db->m_db))
        throw DbError(erro::Desconhecido, QStringLiteral("The engine cannot turn its defensive switches on."));
    registerTextFunctions(db->m_db);
    sqlite3_create_function_v2(db->m_db, "acumular", -1, SQLITE_UTF8, db.get(), nullptr, AccumulateFunction::step,
                               AccumulateFunction::final, nullptr);
    sqlite3_busy_timeout(db->m_db, 2000);
    try {
        db->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        db->execute(QStringLiteral("PRAGMA foreign_keys=ON"));
        if (!soLeitura) usarDiarioDeReversao(*db);
        // A page cache of 64 MB (negative: in KiB) holds the pages of the
        // display-order indexes and the documents they lead to, so the totals
        // do not read the same pages again and again.
        db->execute(QStringLiteral("PRAGMA cache_size=-65536"));
    } catch (const DbError& e) {
        // Whatever refuses the key (a wrong key, a damaged or foreign file)
        // reads as a file the key does not open.
        const int n = e.number() == erro::Desconhecido ? erro::SenhaInvalida : e.number();
        throw DbError(n, e.last().description);
    }
    return db;
}

Database::~Database() {
    for (auto* stmt : std::as_const(m_cache)) sqlite3_finalize(stmt);
    m_cache.clear();
    if (m_db) sqlite3_close_v2(m_db);
}

void Database::failWith(int number, const QString& description) { failWith(DbErrorItem{number, description}); }

void Database::failWith(const DbErrorItem& falha) {
    // Whatever fails once the transaction is lost reports the first cause.
    if (m_lost) failLost();
    DbErrorItem item = falha;
    // The engine says "full" of a new key past the largest one it can draw
    // as of a full disk.
    if ((item.resultCode & 0xff) == SQLITE_FULL && item.contadorNoMaximo.isEmpty() && m_db)
        item.contadorNoMaximo = contadorNoMaximo(m_db, item.chaveNoMaximo);
    m_lastErrors = {item};
    if (!m_savepoints.isEmpty() && m_db && sqlite3_get_autocommit(m_db)) {
        // The engine rolled the whole transaction back on its own.
        m_lost = true;
        m_lostErrors = m_lastErrors;
    }
    throw DbError(m_lastErrors);
}

void Database::failLost() {
    m_lastErrors = m_lostErrors;
    throw DbError(m_lastErrors);
}

void Database::checkLost() {
    if (m_lost) failLost();
}

void Database::fail(int rc, const QString& sql) {
    const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
    DbErrorItem item{commandNumber(rc, msg, sql, m_path), msg};
    item.resultCode = rc;
    failWith(item);
}

void Database::failNextMatching(const QString& pattern, int number, const QString& description, int skip) {
    m_injected.push_back({QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption),
                          DbErrorItem{number, description}, false, skip});
}

void Database::failNextMatchingAsEngine(const QString& pattern, int resultCode, bool rollsBack) {
    const QString msg = QString::fromUtf8(sqlite3_errstr(resultCode));
    DbErrorItem item{commandNumber(resultCode, msg, {}, m_path), msg};
    item.resultCode = resultCode;
    m_injected.push_back({QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption), item, rollsBack, 0});
}

void Database::checkInjected(const QString& sql) {
    for (auto it = m_injected.begin(); it != m_injected.end(); ++it) {
        if (it->pattern.match(sql).hasMatch()) {
            if (it->skip > 0) {
                --it->skip;
                continue;
            }
            const Injected hit = *it;
            m_injected.erase(it);
            if (hit.rollsBack && !sqlite3_get_autocommit(m_db))
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            failWith(hit.failure);
        }
    }
}

void Database::checkMoved(const QString& sql) {
    int movido = 0;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_HAS_MOVED, &movido) != SQLITE_OK || !movido) return;
    const int rc = SQLITE_READONLY_DBMOVED;
    const QString msg = QString::fromUtf8(sqlite3_errstr(rc));
    DbErrorItem item{commandNumber(rc, msg, sql, m_path), msg};
    item.resultCode = rc;
    failWith(item);
}

sqlite3_stmt* Database::prepare(const QString& sql) {
    checkLost();
    checkInjected(sql);
    // Inside a transaction the engine itself refuses to write into a file
    // that another replaced; a read outside one is checked here.
    if (m_vigiarSubstituicao && m_depth == 0) checkMoved(sql);
    if (auto* cached = m_cache.take(sql)) return cached;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(m_db, text.constData(), text.size(), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail(rc, sql);
    }
    if (!stmt) failWith(erro::SintaxeInvalida, QStringLiteral("Empty statement."));
    return stmt;
}

void Database::release(const QString& sql, sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (m_cache.size() >= kCacheLimit) {
        for (auto* s : std::as_const(m_cache)) sqlite3_finalize(s);
        m_cache.clear();
    }
    if (m_cache.contains(sql))
        sqlite3_finalize(stmt);
    else
        m_cache.insert(sql, stmt);
}

void Database::bindValue(sqlite3_stmt* stmt, int index, const QVariant& value) {
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
            break;
        case QMetaType::ULongLong:
        case QMetaType::ULong:
            rc = sqlite3_bind_int64(stmt, index, static_cast<sqlite3_int64>(value.toULongLong()));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, index, value.toDouble());
            break;
        case QMetaType::QDate: {
            const QByteArray t = value.toDate().toString(Qt::ISODate).toUtf8();
            rc = sqlite3_bind_text(stmt, index, t.constData(), t.size(), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDateTime: {
            const QByteArray t = isoDateTime(value.toDateTime()).toUtf8();
            rc = sqlite3_bind_text(stmt, index, t.constData(), t.size(), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray b = value.toByteArray();
            rc = sqlite3_bind_blob(stmt, index, b.constData(), b.size(), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = value.toString().toUtf8();
            rc = sqlite3_bind_text(stmt, index, t.constData(), t.size(), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK) fail(rc, {});
}

void Database::bindPositional(sqlite3_stmt* stmt, const Params& params) {
    const int count = sqlite3_bind_parameter_count(stmt);
    if (params.size() != count)
        failWith(erro::ParametrosInsuficientes,
                 QStringLiteral("Too few parameters. Expected %1.").arg(count));
    for (int i = 0; i < count; ++i) bindValue(stmt, i + 1, params.at(i));
}

void Database::bindNamed(sqlite3_stmt* stmt, const NamedParams& params) {
    QHash<QString, QVariant> lower;
    for (auto it = params.cbegin(); it != params.cend(); ++it) lower.insert(it.key().toLower(), it.value());
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char* raw = sqlite3_bind_parameter_name(stmt, i);
        const QString name = raw ? QString::fromUtf8(raw + 1).toLower() : QString();
        auto it = lower.constFind(name);
        if (it == lower.cend())
            failWith(erro::ParametrosInsuficientes,
                     QStringLiteral("Too few parameters. Expected %1.").arg(count));
        bindValue(stmt, i, *it);
    }
}

int Database::step(sqlite3_stmt* stmt, const QString& sql) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        // The message lives on the connection; read it before the reset.
        const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
        const int ext = sqlite3_extended_errcode(m_db);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        sqlite3_finalize(stmt);
        DbErrorItem item{commandNumber(ext, msg, sql, m_path), msg};
        item.resultCode = ext;
        failWith(item);
    }
    return rc;
}

template <class Bind>
int Database::run(const QString& sql, Bind bind) {
    sqlite3_stmt* stmt = bound(prepare(sql), bind);
    while (step(stmt, sql) == SQLITE_ROW) {
    }
    const int changed = sqlite3_changes(m_db);
    release(sql, stmt);
    return changed;
}

int Database::execute(const QString& sql, const Params& params) {
    return run(sql, [&](sqlite3_stmt* s) { bindPositional(s, params); });
}

int Database::execute(const QString& sql, const NamedParams& params) {
    return run(sql, [&](sqlite3_stmt* s) { bindNamed(s, params); });
}

void Database::executeScript(const QString& sql) {
    checkLost();
    checkInjected(sql);
    char* err = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_exec(m_db, text.constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : QString();
        sqlite3_free(err);
        DbErrorItem item{commandNumber(sqlite3_extended_errcode(m_db), msg, sql, m_path), msg};
        item.resultCode = sqlite3_extended_errcode(m_db);
        failWith(item);
    }
}

namespace {

QVariant columnValue(sqlite3_stmt* stmt, int c) {
    switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_INTEGER:
        return static_cast<qlonglong>(sqlite3_column_int64(stmt, c));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, c);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                 sqlite3_column_bytes(stmt, c));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, c)),
                          sqlite3_column_bytes(stmt, c));
    default:
        return {};  // Null
    }
}

}  // namespace

template <class Bind>
Recordset Database::select(const QString& sql, Bind bind) {
    sqlite3_stmt* stmt = bound(prepare(sql), bind);
    Recordset rs;
    rs.m_db = weak_from_this();
    rs.m_sql = sql;
    const int cols = sqlite3_column_count(stmt);
    for (int c = 0; c < cols; ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(stmt, c));
        rs.m_names << name;
        rs.m_index.add(name, c);
    }
    while (step(stmt, sql) == SQLITE_ROW) {
        QVector<QVariant> row(cols);
        for (int c = 0; c < cols; ++c) row[c] = columnValue(stmt, c);
        rs.m_rows.push_back(std::move(row));
    }
    release(sql, stmt);
    return rs;
}

template <class Bind>
void Database::stream(const QString& sql, Bind bind, const RowCallback& onRow) {
    sqlite3_stmt* stmt = prepare(sql);
    bool finalizado = false;  // a failed step ends the statement itself
    try {
        bind(stmt);
        ColumnIndex index;
        const int cols = sqlite3_column_count(stmt);
        for (int c = 0; c < cols; ++c) index.add(QString::fromUtf8(sqlite3_column_name(stmt, c)), c);
        const RowView row(stmt, index);
        for (;;) {
            int rc = SQLITE_DONE;
            try {
                rc = step(stmt, sql);
            } catch (...) {
                finalizado = true;
                throw;
            }
            if (rc != SQLITE_ROW) break;
            onRow(row);
        }
    } catch (...) {
        // The statement may be half way through its rows: it is not reused.
        if (!finalizado) sqlite3_finalize(stmt);
        throw;
    }
    release(sql, stmt);
}

void Database::forEachRow(const QString& sql, const Params& params, const RowCallback& onRow) {
    stream(sql, [&](sqlite3_stmt* s) { bindPositional(s, params); }, onRow);
}

void Database::forEachRow(const QString& sql, const NamedParams& params, const RowCallback& onRow) {
    stream(sql, [&](sqlite3_stmt* s) { bindNamed(s, params); }, onRow);
}

Recordset Database::query(const QString& sql, const Params& params) {
    Recordset rs = select(sql, [&](sqlite3_stmt* s) { bindPositional(s, params); });
    rs.m_params = QVariant::fromValue(params);
    return rs;
}

Recordset Database::query(const QString& sql, const NamedParams& params) {
    Recordset rs = select(sql, [&](sqlite3_stmt* s) { bindNamed(s, params); });
    rs.m_params = QVariant::fromValue(params);
    return rs;
}

QVariant Database::scalar(const QString& sql, const Params& params) {
    const Recordset rs = query(sql, params);
    if (rs.isEmpty() || rs.fieldNames().isEmpty()) return {};
    return rs.value(0, rs.fieldNames().first());
}

qint64 Database::lastInsertId() const { return sqlite3_last_insert_rowid(m_db); }

bool Database::tableExists(const QString& table) {
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('table','view') "
                                 "AND name = ? COLLATE NOCASE"),
                  {table})
               .toInt() > 0;
}

QStringList Database::columns(const QString& table) {
    // PRAGMA takes no bound value; the name is quoted as an identifier.
    QString quoted = table;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    const Recordset rs = query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(quoted));
    QStringList names;
    for (int r = 0; r < rs.recordCount(); ++r) names << rs.value(r, QStringLiteral("name")).toString();
    return names;
}

QString Database::columnDeclaration(const QString& table, const QString& column) {
    const QByteArray t = table.toUtf8();
    const QByteArray c = column.toUtf8();
    const char* declType = nullptr;
    const char* collSeq = nullptr;
    const int rc = sqlite3_table_column_metadata(m_db, "main", t.constData(), c.constData(), &declType, &collSeq,
                                                 nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc, table + QLatin1Char('.') + column);
    // Only the forms a schema of the program declares go into another
    // statement's text: a type name with its size, a collation's name.
    static const QRegularExpression kType(QStringLiteral("^([A-Za-z][A-Za-z ]*(\\([0-9]+(, ?[0-9]+)?\\))?)?$"));
    static const QRegularExpression kCollation(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString type = QString::fromUtf8(declType ? declType : "");
    const QString collation = QString::fromUtf8(collSeq ? collSeq : "BINARY");
    if (!kType.match(type).hasMatch() || !kCollation.match(collation).hasMatch())
        failWith(erro::Desconhecido, QStringLiteral("Unexpected declaration of column %1.%2").arg(table, column));
    return type + QStringLiteral(" COLLATE ") + collation;
}

bool Database::columnExists(const QString& table, const QString& column) {
    return columns(table).contains(column, Qt::CaseInsensitive);
}

void Database::begin() {
    const QString name = QStringLiteral("sp%1").arg(++m_savepointSerial);
    execute(QStringLiteral("SAVEPOINT ") + name);
    m_savepoints << name;
    m_depth = static_cast<int>(m_savepoints.size());
}

void Database::forgetTransaction() {
    m_savepoints.clear();
    m_depth = 0;
    m_lost = false;
    m_lostErrors.clear();
}

void Database::abandonTransaction() {
    // Ends whatever the engine still holds open; the savepoints go with it.
    try {
        if (!sqlite3_get_autocommit(m_db)) execute(QStringLiteral("ROLLBACK"));
    } catch (const DbError&) {
    }
    if (sqlite3_get_autocommit(m_db)) forgetTransaction();
}

void Database::commit() {
    if (m_savepoints.isEmpty()) failWith(3034, QStringLiteral("You tried to commit or rollback a transaction without first beginning a transaction."));
    if (m_lost) {
        // Nothing is left to commit. The outermost commit ends the lost
        // transaction; a nested one stays for its owner to roll back.
        const QList<DbErrorItem> causa = m_lostErrors;
        if (m_savepoints.size() == 1) forgetTransaction();
        m_lastErrors = causa;
        throw DbError(causa);
    }
    const QString name = m_savepoints.last();
    try {
        execute(QStringLiteral("RELEASE ") + name);
    } catch (const DbError& e) {
        // The outermost release is the commit: refused (another program
        // reading the file, a full disk, a broken relation), the engine keeps
        // the transaction open. It is rolled back whole, so that nothing is
        // left waiting to be committed by some later statement. A nested
        // savepoint stays on the stack for its owner to roll back.
        if (m_savepoints.size() == 1) abandonTransaction();
        m_lastErrors = e.errors();
        throw;
    }
    m_savepoints.removeLast();
    m_depth = static_cast<int>(m_savepoints.size());
}

void Database::rollback() {
    if (m_savepoints.isEmpty()) failWith(3034, QStringLiteral("You tried to commit or rollback a transaction without first beginning a transaction."));
    if (m_lost) {
        // The engine undid the work already: the savepoint only leaves the stack.
        m_savepoints.removeLast();
        m_depth = static_cast<int>(m_savepoints.size());
        if (m_savepoints.isEmpty()) forgetTransaction();
        return;
    }
    const QString name = m_savepoints.last();
    const bool outermost = m_savepoints.size() == 1;
    try {
        execute(QStringLiteral("ROLLBACK TO ") + name);
    } catch (const DbError& e) {
        if (outermost) {
            // The whole transaction goes instead; the failure is still told.
            abandonTransaction();
        }
        m_lastErrors = e.errors();
        throw;
    }
    // The savepoint's work is undone: it leaves the stack.
    m_savepoints.removeLast();
    m_depth = static_cast<int>(m_savepoints.size());
    try {
        execute(QStringLiteral("RELEASE ") + name);
    } catch (const DbError&) {
        // Nothing is left in it to commit. An outermost one still holds the
        // transaction open in the engine and is ended there; a nested one
        // is released or undone with the savepoint that encloses it.
        if (outermost) abandonTransaction();
    }
}

QDate Database::toDate(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QDateTime Database::toDateTime(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
    const QString t = v.toString();
    if (t.size() <= 10) return QDate::fromString(t, Qt::ISODate).startOfDay();
    return QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// ---- RowView ----

// ---- ColumnIndex ----

void ColumnIndex::add(const QString& name, int column) {
    const QString lower = name.toLower();
    if (m_lower.contains(lower)) {
        // A later column of the same name: the spellings of the earlier one
        // would no longer find what the case-folded name finds.
        for (auto i = m_exact.begin(); i != m_exact.end();)
            i = i.key().toLower() == lower ? m_exact.erase(i) : std::next(i);
    }
    m_lower.insert(lower, column);
    m_exact.insert(name, column);
}

int ColumnIndex::find(const QString& name) const {
    const auto exata = m_exact.constFind(name);
    if (exata != m_exact.constEnd()) return *exata;
    return m_lower.value(name.toLower(), -1);
}

RowView::RowView(sqlite3_stmt* stmt, const ColumnIndex& index)
    : m_stmt(stmt), m_index(index), m_columns(sqlite3_column_count(stmt)) {}

int RowView::columnCount() const { return m_columns; }

int RowView::fieldIndex(const QString& name) const { return m_index.find(name); }

QVariant RowView::value(int column) const {
    if (column < 0 || column >= columnCount())
        throw DbError(3265, QStringLiteral("Item not found in this collection: %1").arg(column));
    return columnValue(m_stmt, column);
}

void RowView::checkColumn(int column) const {
    // The count is the statement's, taken once: a typed walk checks every read.
    if (column < 0 || column >= m_columns)
        throw DbError(3265, QStringLiteral("Item not found in this collection: %1").arg(column));
}

RowView::ColumnType RowView::columnType(int column) const {
    checkColumn(column);
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER: return ColumnType::Integer;
    case SQLITE_FLOAT: return ColumnType::Real;
    case SQLITE_TEXT: return ColumnType::Text;
    case SQLITE_BLOB: return ColumnType::Blob;
    default: return ColumnType::Null;
    }
}

qint64 RowView::int64(int column) const {
    checkColumn(column);
    return sqlite3_column_int64(m_stmt, column);
}

double RowView::real(int column) const {
    checkColumn(column);
    return sqlite3_column_double(m_stmt, column);
}

QByteArrayView RowView::utf8(int column) const {
    checkColumn(column);
    const auto* texto = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    // The length after the text, as the engine asks: the text read may convert the value.
    return texto ? QByteArrayView(texto, sqlite3_column_bytes(m_stmt, column)) : QByteArrayView();
}

namespace {

RowView::Typed lerTipado(sqlite3_value* v) {
    RowView::Typed t;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        t.type = RowView::ColumnType::Integer;
        t.integer = sqlite3_value_int64(v);
        break;
    case SQLITE_FLOAT:
        t.type = RowView::ColumnType::Real;
        t.real = sqlite3_value_double(v);
        break;
    case SQLITE_TEXT: {
        t.type = RowView::ColumnType::Text;
        const auto* texto = reinterpret_cast<const char*>(sqlite3_value_text(v));
        t.text = texto ? QByteArrayView(texto, sqlite3_value_bytes(v)) : QByteArrayView("", 0);
        break;
    }
    case SQLITE_BLOB: t.type = RowView::ColumnType::Blob; break;
    default: break;
    }
    return t;
}

}  // namespace

RowView::Typed RowView::typed(int column) const {
    checkColumn(column);
    // The engine's value of the column, read in place: one thread owns the
    // connection, and the value is read before the row moves on.
    return lerTipado(sqlite3_column_value(m_stmt, column));
}

// ---- accumulate ----

void AccumulatedRow::check(int argument) const {
    if (argument < 0 || argument >= m_count)
        throw DbError(3265, QStringLiteral("Item not found in this collection: %1").arg(argument));
}

RowView::Typed AccumulatedRow::typed(int argument) const {
    check(argument);
    return lerTipado(static_cast<sqlite3_value*>(m_values[argument]));
}

double AccumulatedRow::real(int argument) const {
    check(argument);
    return sqlite3_value_double(static_cast<sqlite3_value*>(m_values[argument]));
}

void Database::accumulate(const QString& sql, const Params& params, const AccumulateCallback& onRow) {
    m_accumulate = &onRow;
    m_accumulateFailure = nullptr;
    struct Fim {
        Database& db;
        ~Fim() { db.m_accumulate = nullptr; }
    } fim{*this};
    try {
        forEachRow(sql, params, [](const RowView&) {});
    } catch (...) {
        if (m_accumulateFailure) std::rethrow_exception(std::exchange(m_accumulateFailure, nullptr));
        throw;
    }
    if (m_accumulateFailure) std::rethrow_exception(std::exchange(m_accumulateFailure, nullptr));
}

QVariant RowView::value(const QString& name) const {
    const int c = fieldIndex(name);
    if (c < 0) throw DbError(3265, QStringLiteral("Item not found in this collection: %1").arg(name));
    return columnValue(m_stmt, c);
}

// ---- Recordset ----

int Recordset::fieldIndex(const QString& name) const { return m_index.find(name); }

QVariant Recordset::value(const QString& name) const {
    const int c = fieldIndex(name);
    if (c < 0) throw DbError(3265, QStringLiteral("Item not found in this collection: %1").arg(name));
    return value(c);
}

QVariant Recordset::value(int column) const {
    if (m_pos < 0 || m_pos >= recordCount())
        throw DbError(3021, QStringLiteral("No current record."));
    return m_rows[m_pos].value(column);
}

QVariant Recordset::value(int row, const QString& name) const {
    const int c = fieldIndex(name);
    if (c < 0) throw DbError(3265, QStringLiteral("Item not found in this collection: %1").arg(name));
    if (row < 0 || row >= recordCount()) throw DbError(3021, QStringLiteral("No current record."));
    return m_rows[row].value(c);
}

void Recordset::requery() {
    auto db = m_db.lock();
    if (!db) throw DbError(3420, QStringLiteral("Object invalid or no longer set."));
    const int pos = m_pos;
    Recordset fresh = m_params.typeId() == QMetaType::QVariantMap
                          ? db->query(m_sql, m_params.toMap())
                          : db->query(m_sql, m_params.toList());
    *this = std::move(fresh);
    m_pos = (pos >= 0 && pos < recordCount()) ? pos : 0;
}

}  // namespace kvo
