#pragma once
// A database at the base schema of the first version, with a CNAE loader
// that answers as the test says and the status-bar notices recorded.

#include "core/upgrade/AtualizacaoBanco.h"
#include "core/sessao/AvisoStatus.h"
#include "core/db/BancoDados.h"
#include "core/upgrade/BancoEntregue.h"
#include "core/upgrade/PassosAtualizacao.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QGuiApplication>

#include <functional>

namespace kvo::test {

inline const QString kCaixaConcla = QStringLiteral(
    " Conforme Resoluções CONCLA (Comissão Nacional de Classificação)  de 05/09/2006, a tabela CNAE-Fiscal 1.1, "
    "vigente em 2006, deverá ser substituída pela tabela CNAE - versão 2.0. Essa atualização levará alguns segundos.");
inline const QString kCaixaSucessoCNAE = QStringLiteral("Atividades Econômicas(CNAE 2.0) foi atualizada com sucesso.");

class BaseTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        GdbBancoDados = Database::open(pasta() + QStringLiteral("/base.mdb"), kChaveTeste, Database::Mode::Create);
        // A throwaway file: no need to wait for the disk at every commit.
        GdbBancoDados->execute(QStringLiteral("PRAGMA synchronous = OFF"));
        criarEsquemaBase(*GdbBancoDados, QStringLiteral(KVO_SOURCE_DIR "/data"));
        // The update files the steps look for, one spelled in lower case.
        for (const char* nome : {"ATUALIZACAOCNAEKVO_02_03_2007.CNAE", "atualizacaocnaekvo_03_01_2011.cnae",
                                 "ATUALIZACAOCNAEKVO_03_01_2012.CNAE"}) {
            QFile f(pasta() + QLatin1Char('/') + QLatin1String(nome));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        definirCarregadorCNAE([this](const QString& caminho) {
            carregados << caminho;
            return carregar ? carregar(caminho) : true;
        });
        definirExibidorAvisoStatus([this](const QString& t) { avisos << t; });
    }
    void TearDown() override {
        definirCarregadorCNAE({});
        definirExibidorAvisoStatus({});
        DbTest::TearDown();
    }

    QList<int> registrados() {
        QList<int> l;
        const Recordset rs = db().query(QStringLiteral("SELECT CdAtualizacao FROM AtualizaDados ORDER BY rowid"));
        for (int i = 0; i < rs.recordCount(); ++i) l << rs.value(i, QStringLiteral("CdAtualizacao")).toInt();
        return l;
    }
    static QList<int> faixa(int de, int ate, QList<int> exceto = {}) {
        QList<int> l;
        for (int i = de; i <= ate; ++i)
            if (!exceto.contains(i)) l << i;
        return l;
    }
    // The boxes the CNAE loads of a successful run show, for the steps of
    // the list that run.
    void esperarCaixasCNAE(const QList<int>& passosQueRodam) {
        for (int p : passosQueRodam) {
            if (p == 40 || p == 42) msgs.expect(kCaixaConcla);
            if (p == 40 || p == 42 || p == 50 || p == 52) msgs.expect(kCaixaSucessoCNAE);
        }
    }
    // Marks steps as done without running them.
    void marcarRegistrados(const QList<int>& lista) {
        for (int p : lista)
            db().execute(QStringLiteral("INSERT INTO AtualizaDados VALUES(?, 'feito')"), {p});
    }
    static bool ponteiroNormal() { return QGuiApplication::overrideCursor() == nullptr; }

    std::function<bool(const QString&)> carregar;
    QStringList carregados;
    QStringList avisos;
};

}  // namespace kvo::test
