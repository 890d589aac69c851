#include "support/TestDatabase.h"

#include <QFile>

namespace kvo::test {

// The schema the program ships, when the project has one.
void construirBancoModelo(Database& db) {
    QFile schema(QStringLiteral(KVO_SOURCE_DIR "/data/schema.sql"));
    if (schema.open(QIODevice::ReadOnly)) db.executeScript(QString::fromUtf8(schema.readAll()));
}

}  // namespace kvo::test
