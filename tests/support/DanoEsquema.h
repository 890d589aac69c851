#pragma once
// A database damaged where the engine keeps the text of its schema, as a
// failing disk damages one: the key still opens the file, and the engine
// answers that the schema is malformed.

#include "platform/Database.h"

#include <QFile>
#include <QString>
#include <QStringList>

namespace kvo::test {

// Gives the database at `caminho` a table whose definition is longer than
// a page, so that its text runs on into pages of its own at the end of the
// file, and changes one byte of one of them. True when the engine then
// answers "malformed database schema" for the file.
inline bool danificarEsquema(const QString& caminho, const QByteArray& chave) {
    qint64 pagina = 0;
    {
        auto db = Database::open(caminho, chave);
        QStringList colunas;
        for (int i = 0; i < 150; ++i) colunas << QStringLiteral("coluna%1 INTEGER").arg(i);
        db->execute(QStringLiteral("CREATE TABLE DefinicaoLonga (") + colunas.join(QStringLiteral(", ")) +
                    QLatin1Char(')'));
        pagina = db->scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    }
    QFile f(caminho);
    if (pagina <= 0 || !f.open(QIODevice::ReadWrite)) return false;
    const auto trocar = [&](qint64 onde) {
        char byte = 0;
        return f.seek(onde) && f.getChar(&byte) && f.seek(onde) && f.putChar(static_cast<char>(byte ^ 0x01)) &&
               f.flush();
    };
    // The text takes the last few pages; which of them leaves a definition
    // the engine reads as malformed depends on where the text falls: a byte
    // that does not is put back.
    for (qint64 k = 1; k <= 6 && k * pagina < f.size(); ++k) {
        const qint64 onde = f.size() - k * pagina + 100;
        if (!trocar(onde)) return false;
        try {
            Database::open(caminho, chave);
        } catch (const DbError& e) {
            if (e.last().description.startsWith(QLatin1String("malformed database schema"))) return true;
        }
        if (!trocar(onde)) return false;
    }
    return false;
}

}  // namespace kvo::test
