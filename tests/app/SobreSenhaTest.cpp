/*
 * Tests the about box and the login/password dialog by scripting their modal runs. ScriptedDialogs
 * hands each shown dialog to the callback, which fills fields, clicks buttons and returns the
 * dialog's result. ScriptedMessages checks each message box against the text given to expect()
 * beforehand. The password test runs one dialog through five refused entries and an accepted one,
 * then shows it again and cancels.
 */
#include "app/frmContSenha.h"
#include "app/frmSobre.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedMessages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace kvo;
using kvo::test::ScriptedDialogs;
using kvo::test::ScriptedMessages;

TEST(frmSobreTest, ShowsTitleAndVersion) {
    ScriptedDialogs dialogos;
    frmSobre sobre;
    dialogos.onDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Sobre KVO - Quarvelo");
        EXPECT_EQ(d.findChild<QLabel*>("lblTitulo")->text(), "KVO - Quarvelo");
        EXPECT_EQ(d.findChild<QLabel*>("lblVersao")->text(), QStringLiteral("Versão: " KVO_VERSAO));
        d.findChild<QPushButton*>("cmdOK")->click();
        return d.result();
    });
    sobre.Exibir();
}

TEST(frmContSenhaTest, RefusesEachMissingOrWrongEntryThenAccepts) {
    ScriptedMessages msgs;
    ScriptedDialogs dialogos;
    // Passed by reference: it is prefilled into txtLogin and overwritten only when the dialog is
    // accepted.
    QString login = QStringLiteral("anterior");
    frmContSenha senha;
    // Starts at 9, a value neither outcome gives, so the checks show that Exibir wrote 1 on accept
    // and 0 on cancel.
    unsigned char status = 9;
    dialogos.onDialog([&](QDialog& d) {
        auto* login = d.findChild<QLineEdit*>("txtLogin");
        auto* s1 = d.findChild<QLineEdit*>("txtSenha");
        auto* s2 = d.findChild<QLineEdit*>("txtConfirmaSenha");
        auto* ok = d.findChild<QPushButton*>("cmdOk");
        EXPECT_EQ(login->text(), "anterior");
        struct Caso { QString login, senha, confirma, mensagem; };
        const Caso casos[] = {
            {"", "", "", "Deve ser digitado um login!"},
            {"joao", "", "", "Deve ser digitado uma senha!"},
            {"joao", "abcdef", "", "A senha deve ser confirmada!"},
            {"joao", "abc", "abc", "A senha deve ter no mínimo 6 caracteres!"},
            {"joao", "abcdef", "abcdeg", "A senha digitada em 'Confirmar senha' não confere com a 'senha' informada!"},
        };
        // Each row breaks the rule whose message it expects, and the dialog stays open, so its
        // result is still 0.
        for (const auto& c : casos) {
            login->setText(c.login);
            s1->setText(c.senha);
            s2->setText(c.confirma);
            msgs.expect(c.mensagem);
            ok->click();
            EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
            EXPECT_EQ(d.result(), 0);
        }
        // The loop left "joao", "abcdef" and "abcdeg"; matching the confirmation is enough for the
        // accept.
        s2->setText("abcdef");
        s1->setText("abcdef");
        ok->click();
        return d.result();
    });
    senha.Exibir(login, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(login, "joao");
    // The password is not kept anywhere once the dialog is done.
    EXPECT_TRUE(senha.findChild<QLineEdit*>("txtSenha")->text().isEmpty());

    // Shown again, it offers the login kept; cancelled, it keeps it.
    dialogos.onDialog([](QDialog& d) {
        EXPECT_EQ(d.findChild<QLineEdit*>("txtLogin")->text(), "joao");
        d.findChild<QLineEdit*>("txtLogin")->setText("outro");
        // Cancelling throws away the typed "outro", so login is still "joao" and status becomes 0.
        d.findChild<QPushButton*>("cmdCancelar")->click();
        return d.result();
    });
    senha.Exibir(login, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(login, "joao");
}
