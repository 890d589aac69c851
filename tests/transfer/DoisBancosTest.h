#pragma once
// A taxpayer's export from one database into another: the open database
// receives, `origem` (a fresh copy of the template) exports, and both know
// the activity the shared rows use.

#include "core/rules/ConsultaPrestador.h"
#include "registries/Prestadores.h"
#include "support/TestDatabase.h"
#include "transfer/TabelasExportacao.h"

#include <memory>

namespace kvo::test {

class DoisBancosTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        definirConsultaPrestador(&consultaPrestadorBanco());
        origem = abrirOutroBanco(QStringLiteral("origem.mdb"));
        inserirCNAE(db(), 4120400);
    }
    void TearDown() override {
        origem.reset();
        definirConsultaPrestador(nullptr);
        DbTest::TearDown();
    }

    std::shared_ptr<Database> origem;
};

}  // namespace kvo::test
