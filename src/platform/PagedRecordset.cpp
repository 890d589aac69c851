#include "platform/PagedRecordset.h"

#include "platform/TextCollation.h"

#include <algorithm>
#include <cstring>

namespace kvo {

namespace {

[[noreturn]] void semRegistroAtual() { throw DbError(3021, QStringLiteral("No current record.")); }

[[noreturn]] void campoAusente(const QString& name) {
    throw DbError(3265, QStringLiteral("Item not found in this collection: %1").arg(name));
}

// The engine's storage classes in its sort order: Null, numbers, text, blobs.
int classe(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return 0;
    switch (v.typeId()) {
    case QMetaType::QString: return 2;
    case QMetaType::QByteArray: return 3;
    default: return 1;
    }
}

// Compares two stored values as the engine's ORDER BY does.
int compararValor(const QVariant& a, const QVariant& b, bool semCaixa) {
    const int ca = classe(a), cb = classe(b);
    if (ca != cb) return ca < cb ? -1 : 1;
    switch (ca) {
    case 0:
        return 0;
    case 1:
        if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong) {
            const qint64 x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        } else {
            const double x = a.toDouble(), y = b.toDouble();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
    case 2: {
        const QByteArray x = a.toString().toUtf8(), y = b.toString().toUtf8();
        if (semCaixa) return compareTextUtf8(x.constData(), x.size(), y.constData(), y.size());
        const int r = std::memcmp(x.constData(), y.constData(), std::min(x.size(), y.size()));
        if (r != 0) return r < 0 ? -1 : 1;
        return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
    }
    default: {
        const QByteArray x = a.toByteArray(), y = b.toByteArray();
        const int r = std::memcmp(x.constData(), y.constData(), std::min(x.size(), y.size()));
        if (r != 0) return r < 0 ? -1 : 1;
        return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
    }
    }
}

}  // namespace

PagedRecordset::PagedRecordset(Database& db, PagedQuery query, int pageSize)
    : m_db(db.weak_from_this()), m_q(std::move(query)), m_pageSize(std::max(1, pageSize)) {
    // The column names, from a statement that reads no row.
    const Recordset vazio = db.query(selecao() + QStringLiteral(" WHERE 0"));
    m_names = vazio.fieldNames();
    for (int c = 0; c < m_names.size(); ++c) m_index.add(m_names[c], c);
    m_idColumn = fieldIndex(m_q.idColumn);
    if (m_idColumn < 0) campoAusente(m_q.idColumn);
    for (const SortKey& k : std::as_const(m_q.order)) {
        const int c = fieldIndex(k.column);
        if (c < 0) campoAusente(k.column);
        m_keyColumns << c;
    }
    carregarIds();
}

std::shared_ptr<Database> PagedRecordset::banco() const {
    auto db = m_db.lock();
    if (!db) throw DbError(3420, QStringLiteral("Object invalid or no longer set."));
    return db;
}

QString PagedRecordset::selecao() const {
    return QStringLiteral("SELECT ") + m_q.columns + QStringLiteral(" FROM ") + m_q.table;
}

void PagedRecordset::carregarIds() {
    QString sql = QStringLiteral("SELECT ") + m_q.idColumn + QStringLiteral(" FROM ") + m_q.table;
    if (!m_q.filter.isEmpty()) sql += QStringLiteral(" WHERE ") + m_q.filter;
    sql += QStringLiteral(" ORDER BY ");
    for (const SortKey& k : std::as_const(m_q.order)) sql += k.column + QStringLiteral(", ");
    sql += m_q.idColumn;
    m_ids.clear();
    // Read typed: a grid of 100,000 rows reads as many ids at every opening.
    banco()->forEachRow(sql, m_q.params, [this](const RowView& r) { m_ids.push_back(r.int64(0)); });
    m_cache.clear();
    m_lotes.clear();
}

void PagedRecordset::requery() {
    const int pos = m_pos;
    carregarIds();
    m_pos = (pos >= 0 && pos < recordCount()) ? pos : 0;
}

int PagedRecordset::fieldIndex(const QString& name) const { return m_index.find(name); }

qint64 PagedRecordset::id(int row) const {
    if (row < 0 || row >= recordCount()) semRegistroAtual();
    return m_ids[static_cast<size_t>(row)];
}

int PagedRecordset::position(qint64 id) const {
    // The current row first: it is the one the program usually asks about.
    if (m_pos >= 0 && m_pos < recordCount() && m_ids[static_cast<size_t>(m_pos)] == id) return m_pos;
    const auto it = std::find(m_ids.begin(), m_ids.end(), id);
    return it == m_ids.end() ? -1 : static_cast<int>(it - m_ids.begin());
}

// Reads the rows of these ids into the cache; an id the database no longer
// has is remembered as deleted.
void PagedRecordset::carregar(const std::vector<qint64>& ids) const {
    if (ids.empty()) return;
    auto db = banco();
    QString sql = selecao() + QStringLiteral(" WHERE ") + m_q.idColumn + QStringLiteral(" IN (");
    Params params;
    params.reserve(static_cast<int>(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i) {
        sql += i ? QStringLiteral(",?") : QStringLiteral("?");
        params << ids[i];
    }
    sql += QLatin1Char(')');
    const quint64 lote = ++m_serial;
    QHash<qint64, Linha> lidas;
    const int colunas = m_names.size();
    db->forEachRow(sql, params, [&](const RowView& r) {
        Linha l;
        l.valores.resize(colunas);
        for (int c = 0; c < colunas; ++c) l.valores[c] = r.value(c);
        l.lote = lote;
        lidas.insert(l.valores[m_idColumn].toLongLong(), std::move(l));
    });
    ++m_reads;
    for (qint64 id : ids) {
        auto it = lidas.find(id);
        if (it != lidas.end()) {
            m_cache.insert(id, std::move(*it));
        } else {
            Linha l;
            l.excluida = true;
            l.lote = lote;
            m_cache.insert(id, l);
        }
    }
    m_lotes.emplace_back(lote, ids);
    // Old pages leave memory; a row read again since belongs to its newer page.
    while (m_lotes.size() > static_cast<size_t>(kPagesKept)) {
        const auto& [antigo, idsAntigos] = m_lotes.front();
        for (qint64 id : idsAntigos) {
            auto it = m_cache.find(id);
            if (it != m_cache.end() && it->lote == antigo) m_cache.erase(it);
        }
        m_lotes.pop_front();
    }
}

const PagedRecordset::Linha& PagedRecordset::linha(int row) const {
    if (row < 0 || row >= recordCount()) semRegistroAtual();
    const qint64 id = m_ids[static_cast<size_t>(row)];
    auto it = m_cache.constFind(id);
    if (it == m_cache.constEnd()) {
        // The page of the row: the ids at its positions not yet in memory.
        const int inicio = (row / m_pageSize) * m_pageSize;
        const int fim = std::min(recordCount(), inicio + m_pageSize);
        std::vector<qint64> faltam;
        for (int r = inicio; r < fim; ++r) {
            const qint64 i = m_ids[static_cast<size_t>(r)];
            if (!m_cache.contains(i)) faltam.push_back(i);
        }
        carregar(faltam);
        it = m_cache.constFind(id);
    }
    if (it->excluida) throw DbError(3167, QStringLiteral("Record is deleted."));
    return *it;
}

QVariant PagedRecordset::value(int column) const {
    const Linha& l = linha(m_pos);
    if (column < 0 || column >= l.valores.size())
        throw DbError(3265, QStringLiteral("Item not found in this collection: %1").arg(column));
    return l.valores[column];
}

QVariant PagedRecordset::value(const QString& name) const {
    const int c = fieldIndex(name);
    if (c < 0) campoAusente(name);
    return value(c);
}

QVariant PagedRecordset::value(int row, const QString& name) const {
    const int c = fieldIndex(name);
    if (c < 0) campoAusente(name);
    return linha(row).valores[c];
}

// ---- order

QVector<QVariant> PagedRecordset::chaveDe(const QVector<QVariant>& valores, qint64 id) const {
    QVector<QVariant> k;
    k.reserve(m_keyColumns.size() + 1);
    for (int c : m_keyColumns) k << valores.value(c);
    k << QVariant(id);
    return k;
}

// The order key of a row: from memory when its page is there, else one
// lookup by id (a binary search reads a handful, never a page each).
QVector<QVariant> PagedRecordset::chave(qint64 id) const {
    auto it = m_cache.constFind(id);
    if (it != m_cache.constEnd()) return it->excluida ? QVector<QVariant>() : chaveDe(it->valores, id);
    QString sql = QStringLiteral("SELECT ");
    for (int i = 0; i < m_q.order.size(); ++i) sql += (i ? QStringLiteral(", ") : QString()) + m_q.order[i].column;
    if (m_q.order.isEmpty()) sql += m_q.idColumn;
    sql += QStringLiteral(" FROM ") + m_q.table + QStringLiteral(" WHERE ") + m_q.idColumn + QStringLiteral(" = ?");
    QVector<QVariant> k;
    bool achou = false;
    banco()->forEachRow(sql, Params{id}, [&](const RowView& r) {
        achou = true;
        for (int i = 0; i < m_q.order.size(); ++i) k << r.value(i);
    });
    ++m_reads;
    if (!achou) return {};
    k << QVariant(id);
    return k;
}

int PagedRecordset::comparar(const QVector<QVariant>& a, const QVector<QVariant>& b) const {
    for (int i = 0; i < a.size() && i < b.size(); ++i) {
        const bool semCaixa = i < m_q.order.size() && m_q.order[i].caseInsensitive;
        const int r = compararValor(a[i], b[i], semCaixa);
        if (r != 0) return r;
    }
    return 0;
}

// The position where a row with this key belongs: the first row whose key
// comes after it. A row gone from the database meanwhile counts as before.
int PagedRecordset::lugar(const QVector<QVariant>& chaveNova, qint64 ignorar) const {
    int lo = 0, hi = recordCount();
    while (lo < hi) {
        const int meio = lo + (hi - lo) / 2;
        const qint64 id = m_ids[static_cast<size_t>(meio)];
        const QVector<QVariant> k = id == ignorar ? QVector<QVariant>() : chave(id);
        if (k.isEmpty() || comparar(k, chaveNova) < 0) lo = meio + 1;
        else hi = meio;
    }
    return lo;
}

int PagedRecordset::add(qint64 id) {
    m_cache.remove(id);
    carregar({id});
    const Linha& l = m_cache[id];
    if (l.excluida) {
        m_cache.remove(id);
        throw DbError(3167, QStringLiteral("Record is deleted."));
    }
    const int pos = lugar(chaveDe(l.valores, id), -1);
    m_ids.insert(m_ids.begin() + pos, id);
    m_pos = pos;
    return pos;
}

int PagedRecordset::refresh(qint64 id) {
    int pos = position(id);
    m_cache.remove(id);
    carregar({id});
    if (m_cache[id].excluida) {
        m_cache.remove(id);
        if (pos >= 0) remove(id);
        return -1;
    }
    if (pos < 0) return add(id);
    // Still in order between its neighbours: it stays where it is.
    const QVector<QVariant> k = chaveDe(m_cache[id].valores, id);
    auto emOrdem = [&](int vizinho, int sinal) {
        if (vizinho < 0 || vizinho >= recordCount()) return true;
        const QVector<QVariant> kv = chave(m_ids[static_cast<size_t>(vizinho)]);
        return kv.isEmpty() || comparar(kv, k) * sinal < 0;
    };
    if (!emOrdem(pos - 1, +1) || !emOrdem(pos + 1, -1)) {
        m_ids.erase(m_ids.begin() + pos);
        pos = lugar(k, id);
        m_ids.insert(m_ids.begin() + pos, id);
    }
    m_pos = pos;
    return pos;
}

void PagedRecordset::remove(qint64 id) {
    const int pos = position(id);
    m_cache.remove(id);
    if (pos < 0) return;
    m_ids.erase(m_ids.begin() + pos);
    if (m_pos > pos) --m_pos;
    m_pos = std::clamp(m_pos, 0, std::max(0, recordCount() - 1));
}

}  // namespace kvo
