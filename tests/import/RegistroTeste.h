#pragma once
// Fixture of the record-function tests: the header values and the
// declaration row a record function reads, and a call that answers
// "ok|text" or "no|text".

#include "support/ImportacaoTeste.h"

namespace kvo::test {

class RegistroTest : public ImportacaoTest {
protected:
    void SetUp() override {
        ImportacaoTest::SetUp();
        sincronizar();
    }
    // The header and the declaration row follow the state.
    void sincronizar(const QString& simples = QStringLiteral("N")) {
        cab.declaracao = estado.declaracao;
        cab.nuINMDigito = estado.nuINMDigito;
        cab.stTipoServicoPrestado = estado.stTipoServicoPrestado;
        cab.subtipo = estado.subtipoArquivo;
        decl.existe = true;
        decl.flOpcaoSimplesNacional = simples;
        decl.stTipoServicoPrestado = estado.stTipoServicoPrestado;
    }
    std::string importar(ImportadorRegistro funcao, const QString& linha) {
        ContextoRegistro c{db(), estado, cab, decl, cnae84};
        QString msg;
        const bool ok = funcao(c, linha, msg);
        return ((ok ? QStringLiteral("ok|") : QStringLiteral("no|")) + msg).toStdString();
    }
    // A column of the last row stored in a table.
    QVariant ultima(const char* tabela, const char* coluna) {
        return db().scalar(QStringLiteral("SELECT %2 FROM %1 ORDER BY rowid DESC LIMIT 1")
                               .arg(QString::fromLatin1(tabela), QString::fromLatin1(coluna)));
    }
    CabecalhoArquivo cab;
    DeclaracaoImportacao decl;
    bool cnae84 = false;
};

}  // namespace kvo::test
