#include "core/db/BancoDados.h"
#include "platform/Protegido.h"
#include "platform/Settings.h"
#include "platform/WaitCursor.h"
#include "support/TestDatabase.h"

#include <QGuiApplication>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace kvo;
using kvo::test::ScriptedMessages;

TEST(Protegido, ReportsFailureAndReturns) {
    ScriptedMessages msgs;
    msgs.expectContains("3022: Duplicada");
    msgs.expect("algo quebrou");
    EXPECT_FALSE(executarProtegido([] { throw DbError(3022, "Duplicada"); }));
    EXPECT_FALSE(executarProtegido([] { throw std::runtime_error("algo quebrou"); }));
    EXPECT_TRUE(executarProtegido([] {}));
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
}

TEST(Protegido, InstalledReporterGetsDatabaseFailuresWithNormalCursor) {
    ScriptedMessages msgs;
    int recebido = 0;
    bool ampulheta = true;
    definirRelatorErroBanco([&](const DbError& e) {
        recebido = e.number();
        ampulheta = QGuiApplication::overrideCursor() != nullptr;
    });
    WaitCursor espera;
    executarProtegido([] { throw DbError(3201, "x"); });
    definirRelatorErroBanco(nullptr);
    EXPECT_EQ(recebido, 3201);
    EXPECT_FALSE(ampulheta);
}

// A failure the program carries on past shows no box; the log gets what
// was being done and why it failed.
TEST(Protegido, IgnoredFailureGoesToTheLogWithItsCause) {
    static QStringList avisos;
    avisos.clear();
    const QtMessageHandler anterior = qInstallMessageHandler(
        [](QtMsgType tipo, const QMessageLogContext&, const QString& texto) {
            if (tipo == QtWarningMsg) avisos << texto;
        });
    ScriptedMessages msgs;  // any box fails the test
    const std::pair<std::function<void()>, const char*> casos[] = {
        {[] { throw DbError(erro::Bloqueado, "database is locked"); },
         "Deleting rows of the grid failed: 3260 database is locked"},
        {[] { throw std::runtime_error("disk gone"); }, "Deleting rows of the grid failed: disk gone"},
        {[] { throw 42; }, "Deleting rows of the grid failed: unknown failure"},
    };
    for (const auto& [falha, esperado] : casos) {
        try {
            falha();
        } catch (...) {
            registrarFalhaIgnorada("Deleting rows of the grid");
        }
        EXPECT_EQ(avisos.value(avisos.size() - 1), QString::fromUtf8(esperado));
    }
    qInstallMessageHandler(anterior);
    EXPECT_EQ(avisos.size(), 3);
}

TEST(ScriptedMessagesTest, AnswersFromScript) {
    ScriptedMessages msgs;
    msgs.expect("Deseja Excluir o registro selecionado?", Resposta::Nao);
    EXPECT_EQ(msgBox("Deseja Excluir o registro selecionado?", Icone::Exclamacao, Botoes::SimNao), Resposta::Nao);
    EXPECT_EQ(msgs.last().titulo, kTituloAplicacao);
    EXPECT_EQ(msgs.last().botoes, Botoes::SimNao);
}

class SettingsTest : public kvo::test::DbTest {};

TEST_F(SettingsTest, KeyAndFilesComeFromTheDataFolder) {
    EXPECT_EQ(Settings::chaveBanco(), kvo::test::kChaveTeste);
    EXPECT_EQ(Settings::emailSuporte(), "suporte@teste.invalid");
    // The database is found whatever the letter case of its name.
    QFile::rename(caminhoBanco(), pasta() + "/kvo.mdb");
    EXPECT_TRUE(Settings::arquivoDados("KVO.MDB").endsWith("/kvo.mdb"));
    EXPECT_TRUE(Settings::arquivoDados("KVO.ini").endsWith("/KVO.ini"));
    EXPECT_NO_THROW(banco().scalar("SELECT 1"));
}
