#pragma once
// A file's bytes as they are on disk, for tests that compare what a writer
// left with what was there before.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace kvo::test {

// The whole file; empty when it cannot be read.
inline QByteArray lerBytes(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace kvo::test
