#include "core/BancoEntregue.h"

#include <QDir>
#include <QFile>

namespace kvo {

void construirBancoEntregue(Database& db, const QString& pastaDados) {
    QFile schema(QDir(pastaDados).filePath(QStringLiteral("schema.sql")));
    if (!schema.open(QIODevice::ReadOnly))
        throw DbError(erro::ArquivoInexistente, QStringLiteral("Could not find file '%1'.").arg(schema.fileName()));
    Transaction t(db);
    db.executeScript(QString::fromUtf8(schema.readAll()));
    t.commit();
}

}  // namespace kvo
