#pragma once
// The journal a writer killed in the middle of a large transaction leaves
// beside its database. The engine takes such a journal, found at a
// database's name, for the own of whatever file stands there, and rolls it
// into that file when it opens it.

#include "platform/Database.h"

#include <QFile>

namespace kvo::test {

// The bytes of the journal of a transaction on `banco` (opened with
// `chave`) that runs `antes` (where given: a change to rows already there),
// changes the schema and writes so many rows that the engine has to put
// pages of it into the file, read while the transaction stands open: what a
// writer killed at that moment leaves; `bancoNoMeio`, where given, receives
// the bytes of `banco` at that moment, pages of the transaction in it. The
// transaction is then rolled back, so `banco` keeps what it held. Empty
// when no journal was written.
inline QByteArray diarioDeGravacaoInterrompida(const QString& banco, const QByteArray& chave,
                                               const QString& antes = {}, QByteArray* bancoNoMeio = nullptr) {
    auto db = Database::open(banco, chave);
    db->execute(QStringLiteral("PRAGMA cache_size = 2"));
    db->execute(QStringLiteral("BEGIN"));
    if (!antes.isEmpty()) db->execute(antes);
    db->execute(QStringLiteral("CREATE TABLE GravacaoInterrompida (x BLOB)"));
    for (int i = 0; i < 200; ++i)
        db->execute(QStringLiteral("INSERT INTO GravacaoInterrompida VALUES (randomblob(2000))"));
    QByteArray diario;
    QFile f(banco + QStringLiteral("-journal"));
    if (f.open(QIODevice::ReadOnly)) diario = f.readAll();
    QFile b(banco);
    if (bancoNoMeio && b.open(QIODevice::ReadOnly)) *bancoNoMeio = b.readAll();
    db->execute(QStringLiteral("ROLLBACK"));
    return diario;
}

}  // namespace kvo::test
