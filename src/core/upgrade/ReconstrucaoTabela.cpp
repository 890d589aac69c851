/*
 * Edits a table's schema as text and applies it by rebuilding the table. DefinicaoTabela::ler
 * splits the stored CREATE TABLE into column and constraint entries. The editing methods change
 * those lists by entry name, case-insensitively, throwing DbError when a named entry is missing or
 * a column already exists. reconstruirTabela recreates the table from sqlCriacao inside one
 * Transaction, copying back the columns both versions share, then restoring indexes and the
 * AUTOINCREMENT counter.
 */
#include "core/upgrade/ReconstrucaoTabela.h"

namespace kvo {

namespace {

// Set after each committed rebuild and read by houveReconstrucao; only limparReconstrucao resets
// it.
bool g_reconstruiu = false;

// Scratch table that holds the rows while the table is dropped; dropped before use in case an
// earlier copy is left.
const QString kCopia = QStringLiteral("kvo_copia_reconstrucao");

// Splits the body of a CREATE TABLE at the commas that stand outside
// parentheses and quotes.
QStringList separarEntradas(const QString& corpo) {
    QStringList entradas;
    // Counts open parentheses, so the comma in "PRIMARY KEY (a, b)" or "DECIMAL(10, 2)" does not
    // split.
    int profundidade = 0;
    // Holds the character that closes the current quote, with ']' for '['. It is null when outside
    // quotes.
    QChar aspa;
    QString atual;
    for (const QChar c : corpo) {
        if (!aspa.isNull()) {
            atual += c;
            if (c == aspa) aspa = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            aspa = c == QLatin1Char('[') ? QLatin1Char(']') : c;
        } else if (c == QLatin1Char('(')) {
            ++profundidade;
        } else if (c == QLatin1Char(')')) {
            --profundidade;
        } else if (c == QLatin1Char(',') && profundidade == 0) {
            // simplified collapses line breaks and space runs, e.g. "a INT, b TEXT, PRIMARY KEY
            // (a, b)" yields "a INT", "b TEXT" and "PRIMARY KEY (a, b)".
            entradas << atual.simplified();
            atual.clear();
            continue;
        }
        atual += c;
    }
    // The last entry has no trailing comma; a blank remainder is dropped.
    if (!atual.trimmed().isEmpty()) entradas << atual.simplified();
    return entradas;
}

bool ehRestricao(const QString& entrada) {
    static const QStringList inicios = {QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"),
                                        QStringLiteral("FOREIGN"), QStringLiteral("UNIQUE"),
                                        QStringLiteral("CHECK")};
    // Takes the first word up to a space or '(', so "CHECK(x > 0)" is recognised too; the
    // comparison ignores case.
    const QString primeira = entrada.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('('), 0, 0);
    return inicios.contains(primeira, Qt::CaseInsensitive);
}

}  // namespace

QString DefinicaoTabela::nomeEntrada(const QString& entrada) {
    QString nome = entrada.trimmed().section(QLatin1Char(' '), 0, 0);
    // Strips one leading and one trailing character, e.g. "\"nuMaquina\" DOUBLE" gives nuMaquina.
    if (nome.size() >= 2 && (nome.startsWith(QLatin1Char('"')) || nome.startsWith(QLatin1Char('['))
                             || nome.startsWith(QLatin1Char('`'))))
        nome = nome.mid(1, nome.size() - 2);
    return nome;
}

DefinicaoTabela DefinicaoTabela::ler(Database& db, const QString& tabela) {
    const QVariant sql = db.scalar(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), {tabela});
    // A null result means no table of that name; the lookup ignores case.
    if (sql.isNull())
        throw DbError(erro::TabelaInexistente,
                      QStringLiteral("Cannot find the input table or query '%1'.")
                          .arg(tabela));
    const QString texto = sql.toString();
    // The first '(' and the last ')' bound the body, so parentheses inside types or constraints do
    // not matter.
    const int inicio = texto.indexOf(QLatin1Char('('));
    const int fim = texto.lastIndexOf(QLatin1Char(')'));
    DefinicaoTabela d;
    // Takes the name as stored, whatever case the caller used.
    d.m_nome = db.scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                         {tabela})
                   .toString();
    for (const QString& e : separarEntradas(texto.mid(inicio + 1, fim - inicio - 1))) {
        if (ehRestricao(e))
            d.m_restricoes << e;
        else
            d.m_colunas << e;
    }
    return d;
}

QStringList DefinicaoTabela::nomesColunas() const {
    QStringList nomes;
    for (const QString& c : m_colunas) nomes << nomeEntrada(c);
    return nomes;
}

QStringList DefinicaoTabela::nomesRestricoes() const {
    QStringList nomes;
    for (const QString& r : m_restricoes)
        if (r.startsWith(QLatin1String("CONSTRAINT "), Qt::CaseInsensitive)) nomes << nomeEntrada(r.mid(11));
    return nomes;
}

QString DefinicaoTabela::restricao(const QString& nome) const {
    for (const QString& r : m_restricoes)
        if (r.startsWith(QLatin1String("CONSTRAINT "), Qt::CaseInsensitive)
            && nomeEntrada(r.mid(11)).compare(nome, Qt::CaseInsensitive) == 0)
            return r;
    return {};
}

int DefinicaoTabela::indiceColuna(const QString& coluna) const {
    for (int i = 0; i < m_colunas.size(); ++i)
        if (nomeEntrada(m_colunas[i]).compare(coluna, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void DefinicaoTabela::acrescentarColuna(const QString& definicao) {
    // The duplicate check compares names ignoring case, so "NUMAQUINA INT" clashes with nuMaquina.
    if (indiceColuna(nomeEntrada(definicao)) >= 0)
        throw DbError(erro::CampoJaExiste, QStringLiteral("Field '%1' already exists in table '%2'.")
                                               .arg(nomeEntrada(definicao), m_nome));
    m_colunas << definicao;
}

void DefinicaoTabela::substituirColuna(const QString& coluna, const QString& definicao) {
    const int i = indiceColuna(coluna);
    if (i < 0) throw DbError(3265, QStringLiteral("Item not found in this collection: %1").arg(coluna));
    m_colunas[i] = definicao;
}

void DefinicaoTabela::removerColuna(const QString& coluna) {
    const int i = indiceColuna(coluna);
    if (i < 0) throw DbError(3265, QStringLiteral("Item not found in this collection: %1").arg(coluna));
    m_colunas.removeAt(i);
}

void DefinicaoTabela::exigirValor(const QString& coluna) {
    const int i = indiceColuna(coluna);
    if (i < 0) throw DbError(3265, QStringLiteral("Item not found in this collection: %1").arg(coluna));
    // Any "NOT NULL" substring anywhere in the entry counts, so the text is never doubled.
    if (!m_colunas[i].contains(QLatin1String("NOT NULL"), Qt::CaseInsensitive)) m_colunas[i] += QStringLiteral(" NOT NULL");
}

void DefinicaoTabela::removerRestricao(const QString& nome) {
    for (int i = 0; i < m_restricoes.size(); ++i) {
        const QString& r = m_restricoes[i];
        if (r.startsWith(QLatin1String("CONSTRAINT "), Qt::CaseInsensitive)
            && nomeEntrada(r.mid(11)).compare(nome, Qt::CaseInsensitive) == 0) {
            // Removes only the first matching constraint.
            m_restricoes.removeAt(i);
            return;
        }
    }
    throw DbError(erro::RestricaoInexistente,
                  QStringLiteral("Cannot find table or constraint '%1' on table '%2'.").arg(nome, m_nome));
}

// Appends without checking for a duplicate name.
void DefinicaoTabela::acrescentarRestricao(const QString& definicao) { m_restricoes << definicao; }

QString DefinicaoTabela::sqlCriacao() const {
    // Columns come before constraints, one entry per line.
    return QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(m_nome, (m_colunas + m_restricoes).join(QStringLiteral(",\n  ")));
}

void reconstruirTabela(Database& db, const DefinicaoTabela& nova) {
    Transaction t(db);
    // Inside a transaction the foreign keys cannot be switched off; deferring
    // them lets the rows leave and come back before anything is checked.
    db.execute(QStringLiteral("PRAGMA defer_foreign_keys = ON"));

    // Read before the drop; comuns keeps the new definition's order. New columns get NULL or their
    // defaults, and dropped ones lose their data.
    const QStringList antigas = db.columns(nova.nome());
    QStringList comuns;
    for (const QString& c : nova.nomesColunas())
        if (antigas.contains(c, Qt::CaseInsensitive)) comuns << c;
    const QString lista = comuns.join(QStringLiteral(", "));

    // Index SQL must be saved before DROP TABLE removes the indexes. Automatic indexes have NULL
    // sql and come back from the constraints themselves.
    const Recordset indices = db.query(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? COLLATE NOCASE "
                       "AND sql IS NOT NULL"),
        {nova.nome()});
    // Dropping the table deletes its sqlite_sequence row, so the counter is saved first.
    QVariant contador;
    if (db.tableExists(QStringLiteral("sqlite_sequence")))
        contador = db.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"), {nova.nome()});

    db.execute(QStringLiteral("DROP TABLE IF EXISTS ") + kCopia);
    // CREATE TABLE AS copies the rows without constraints.
    db.execute(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2").arg(kCopia, nova.nome()));
    db.execute(QStringLiteral("DROP TABLE ") + nova.nome());
    db.execute(nova.sqlCriacao());
    // With no common column the new table stays empty.
    if (!comuns.isEmpty())
        db.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(nova.nome(), lista, kCopia));
    db.execute(QStringLiteral("DROP TABLE ") + kCopia);
    // Each saved index must still name existing columns, or its CREATE fails.
    for (int i = 0; i < indices.recordCount(); ++i) db.execute(indices.value(i, QStringLiteral("sql")).toString());
    if (!contador.isNull()) {
        // max keeps the higher of the saved counter and any value already there. When no row is
        // updated, one is inserted.
        if (db.execute(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"),
                       {contador, nova.nome()}) == 0)
            db.execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {nova.nome(), contador});
    }
    t.commit();
    // Set only after commit succeeds.
    g_reconstruiu = true;
}

bool houveReconstrucao() { return g_reconstruiu; }
void limparReconstrucao() { g_reconstruiu = false; }

}  // namespace kvo
