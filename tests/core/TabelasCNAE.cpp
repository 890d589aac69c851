/*
 * Helpers for tests on the activity tree's five tables. They empty the tables, count their rows,
 * and compute a SHA-1 digest of table contents so that two databases can be compared without
 * depending on row storage order.
 */
#include "TabelasCNAE.h"

#include <QCryptographicHash>

namespace kvo::test {

// Tables are emptied in the reverse of the order that contarTabelasCNAE counts them.
void esvaziarTabelasCNAE(Database& db) {
    // The model database carries the shipped tree; every test starts from an
    // empty one.
    for (const char* t : {"CNAE", "AtividadeNivel3", "AtividadeNivel2", "AtividadeNivel1", "ClasseAtividade"})
        db.execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
}

QList<int> contarTabelasCNAE(Database& db) {
    QList<int> n;
    for (const char* t : {"ClasseAtividade", "AtividadeNivel1", "AtividadeNivel2", "AtividadeNivel3", "CNAE"})
        n << db.scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(t)).toInt();
    return n;
}

// The table name goes in before its rows, each value is followed by "|", and NULL is written as a
// marker so it hashes differently from an empty string.
QByteArray somaTabelas(Database& db, const QStringList& tabelas) {
    QCryptographicHash soma(QCryptographicHash::Sha1);
    for (const QString& t : tabelas) {
        // Ordered by every column: the digest does not depend on storage order.
        const Recordset colunas = db.query(QStringLiteral("PRAGMA table_info(%1)").arg(t));
        // Columns come from table_info in declared order, and sorting by all of them fixes the row
        // order.
        QStringList ordem;
        for (int i = 0; i < colunas.recordCount(); ++i) ordem << colunas.value(i, QStringLiteral("name")).toString();
        const Recordset rs = db.query(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(t, ordem.join(',')));
        soma.addData(t.toUtf8());
        for (int r = 0; r < rs.recordCount(); ++r)
            for (const QString& f : rs.fieldNames()) {
                const QVariant v = rs.value(r, f);
                soma.addData(v.isNull() ? QByteArray("\\N") : v.toString().toUtf8());
                soma.addData("|");
            }
    }
    return soma.result();
}

}  // namespace kvo::test
