#pragma once
// Each test gets a fresh database in a temporary folder that also stands as
// the data and program folders (KVO.MDB, KVO.ini and the help document
// KVOHelp.html). The database is built once per
// test program from the project's own schema and copied for every test.

#include "platform/Database.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedMessages.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace kvo::test {

inline const QByteArray kChaveTeste = "0123456789abcdef0123";

// Builds the model database of the test programs into an open, empty file.
void construirBancoModelo(Database& db);

// Path of the model database (built on first use).
QString bancoModelo();

class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Database& db() { return *GdbBancoDadosRef(); }
    QString pasta() const { return m_pasta.path(); }
    QString caminhoBanco() const;
    // Closes and opens the file again (what a restart does).
    void reabrir();
    // A second database, a fresh copy of the template named `nome` in the
    // test's folder, open with the test key (the other side of a transfer).
    std::shared_ptr<Database> abrirOutroBanco(const QString& nome);

    ScriptedMessages msgs;

private:
    static std::shared_ptr<Database>& GdbBancoDadosRef();
    QTemporaryDir m_pasta;
};

}  // namespace kvo::test
