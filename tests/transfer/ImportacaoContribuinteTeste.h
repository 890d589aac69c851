#pragma once
// A test of the taxpayer import on the test database: the provider lookup
// the import asks reads that database, and a file is written into the
// test's folder under the hand-built taxpayer's name and imported.

#include "ArquivoContribuinteTeste.h"

#include "core/rules/ConsultaPrestador.h"
#include "registries/Prestadores.h"
#include "support/TestDatabase.h"
#include "transfer/ImportarContribuinte.h"

namespace kvo::test {

class ImportacaoContribuinteTeste : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        definirConsultaPrestador(&consultaPrestadorBanco());
    }
    void TearDown() override {
        definirConsultaPrestador(nullptr);
        DbTest::TearDown();
    }
    bool importarLinhas(const QStringList& linhas) {
        return ImportarContribuinte(gravarArquivo(pasta(), nomeArquivo(Contribuinte()), linhas), Contribuinte().razao);
    }
};

}  // namespace kvo::test
