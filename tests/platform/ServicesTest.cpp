#include "core/db/BancoDados.h"
#include "platform/Protegido.h"
#include "platform/Settings.h"
#include "platform/WaitCursor.h"
#include "support/TestDatabase.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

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
