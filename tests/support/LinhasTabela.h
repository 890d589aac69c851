#pragma once
// Rows the fixtures write by column name: a map of columns and values, with
// the key columns of a taxpayer or a declaration added.

#include "core/rules/Chaves.h"
#include "platform/Database.h"

#include <QLatin1Char>
#include <QStringList>
#include <QVariantMap>

namespace kvo::test {

// INSERT INTO tabela (the map's columns) VALUES (its values), each value
// bound; answers the new row's id.
inline qint64 inserirLinha(Database& db, const QString& tabela, const QVariantMap& colunas) {
    QStringList marcas;
    for (qsizetype i = 0; i < colunas.size(); ++i) marcas << QStringLiteral("?");
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(tabela, colunas.keys().join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
               colunas.values());
    return db.lastInsertId();
}

// The columns with the five of the taxpayer's key.
inline QVariantMap comChave(const ChaveContribuinte& k, QVariantMap colunas) {
    colunas.insert(QStringLiteral("nuCNPJCPFBase"), k.nuCNPJCPFBase);
    colunas.insert(QStringLiteral("nuCNPJCPFFilial"), k.nuCNPJCPFFilial);
    colunas.insert(QStringLiteral("nuCNPJCPFDigito"), k.nuCNPJCPFDigito);
    colunas.insert(QStringLiteral("nuINMBase"), k.nuINMBase);
    colunas.insert(QStringLiteral("nuINMFilial"), k.nuINMFilial);
    return colunas;
}

// The columns with the seven of the declaration's key.
inline QVariantMap comChave(const ChaveDeclaracao& k, QVariantMap colunas) {
    colunas.insert(QStringLiteral("aaRef"), k.competencia.aaRef);
    colunas.insert(QStringLiteral("mmRef"), k.competencia.mmRef);
    return comChave(k.contribuinte, std::move(colunas));
}

// Every stored total of every declaration and declared service, a row a
// line in the order of the rows, all columns: what a refresh that must not
// write is compared by.
inline QStringList linhasDosTotais(Database& db) {
    QStringList linhas;
    for (const char* tabela : {"Declaracao", "DeclaracaoServicoPrestado"})
        db.forEachRow(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(tabela)), Params{},
                      [&](const RowView& r) {
                          QStringList valores;
                          for (int i = 0; i < r.columnCount(); ++i) valores << r.value(i).toString();
                          linhas << valores.join(QLatin1Char('|'));
                      });
    return linhas;
}

}  // namespace kvo::test
