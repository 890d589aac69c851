#include "declaration/ObservacaoDeclaracao.h"
#include "declaration/ui/frmNuProtocolo.h"
#include "declaration/ui/frmObservacaoDeclaracao.h"

#include "declaration/LinhasNovaDeclaracao.h"
#include "support/JanelaTeste.h"
#include "support/TestDatabase.h"
#include "support/TextoDigitado.h"

#include <QPlainTextEdit>

namespace kvo {
namespace {

using namespace kvo::test;

const ChaveContribuinte kAlfa = chaveTeste(12345678, 1, 95, 123456, 1);
const ChaveDeclaracao kDeclaracao{kAlfa, {2006, 3}};

class ObservacaoProtocoloTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        inserirContribuinteDeclarante(db(), kAlfa, "Alfa");
        inserirDeclaracaoSimples(db(), kAlfa, 3, 2006);
        inserirDeclaracaoSimples(db(), kAlfa, 4, 2006);
    }
    QVariant guardada(int mes = 3) {
        return db().scalar("SELECT dsObservacao FROM Declaracao WHERE mmRef = ?", {mes});
    }
    QPlainTextEdit* caixa(QWidget* d) { return controle<QPlainTextEdit>(d, "txtObservacao"); }
};

TEST_F(ObservacaoProtocoloTest, ObservacaoGravadaSemBrancosEInteira) {
    frmObservacaoDeclaracao d;
    d.carregar(kDeclaracao);
    d.show();
    EXPECT_EQ(d.windowTitle(), "Observação");
    EXPECT_EQ(caixa(&d)->toPlainText(), "");
    clicar(&d, "cmdFechar");  // "Ok" with an empty box writes Null
    EXPECT_TRUE(guardada().isNull());

    // Enter never reaches the box; blanks at the ends go; an apostrophe stays.
    QTest::keyClicks(caixa(&d), "  Obra d'");
    QTest::keyClick(caixa(&d), Qt::Key_Return);
    caixa(&d)->insertPlainText(QStringLiteral("água; -- fim  "));
    clicar(&d, "cmdFechar");
    EXPECT_EQ(guardada(), QVariant("Obra d'água; -- fim"));
    EXPECT_TRUE(guardada(4).isNull());
    EXPECT_TRUE(d.isVisible());  // "Ok" does not close

    frmObservacaoDeclaracao outra;
    outra.carregar(kDeclaracao);
    EXPECT_EQ(caixa(&outra)->toPlainText(), "Obra d'água; -- fim");
    // Limpar empties the box only; Fechar empties it and closes, writing nothing.
    clicar(&outra, "cmdLimpar");
    EXPECT_EQ(caixa(&outra)->toPlainText(), "");
    EXPECT_EQ(guardada(), QVariant("Obra d'água; -- fim"));
    outra.show();
    QTest::keyClicks(caixa(&outra), "nao confirmada");
    clicar(&outra, "cmdAjuda");
    EXPECT_FALSE(outra.isVisible());
    EXPECT_EQ(outra.result(), QDialog::Rejected);
    EXPECT_EQ(caixa(&outra)->toPlainText(), "");
    EXPECT_EQ(guardada(), QVariant("Obra d'água; -- fim"));

    // 255 characters are written; the box takes no 256th.
    frmObservacaoDeclaracao longa;
    longa.carregar(kDeclaracao);
    clicar(&longa, "cmdLimpar");
    QTest::keyClicks(caixa(&longa), QString(255, QLatin1Char('x')));
    QTest::keyClicks(caixa(&longa), "yz");
    EXPECT_EQ(caixa(&longa)->toPlainText(), QString(255, QLatin1Char('x')));
    clicar(&longa, "cmdFechar");
    EXPECT_EQ(guardada().toString().size(), 255);
    // Longer text (a paste the box did not cut) is refused without a write.
    EXPECT_FALSE(gravarObservacao(db(), kDeclaracao, QString(256, QLatin1Char('y'))));
    EXPECT_EQ(guardada().toString(), QString(255, QLatin1Char('x')));
    EXPECT_TRUE(gravarObservacao(db(), kDeclaracao, " " + QString(255, QLatin1Char('y')) + " "));
}

// The observation box takes what the files carry and nothing else, however
// it comes in; "Ok" stores what the box showed.
TEST_F(ObservacaoProtocoloTest, ObservacaoSoLevaOQueOsArquivosLevam) {
    frmObservacaoDeclaracao d;
    d.carregar(kDeclaracao);
    d.show();
    digitarTexto(caixa(&d), QStringLiteral("Obra nº 5, Ő"));
    colarTexto(caixa(&d), QStringLiteral(" Őrs"));
    colarTexto(caixa(&d), QStringLiteral(" ação €"));
    comporTexto(caixa(&d), QString::fromUtf8("\xF0\x9F\x98\x80"));
    EXPECT_FALSE(soltarTexto(caixa(&d), QStringLiteral("Ű")));
    EXPECT_EQ(caixa(&d)->toPlainText(), QStringLiteral("Obra nº 5,  ação €"));
    clicar(&d, "cmdFechar");
    EXPECT_EQ(guardada(), QVariant(QStringLiteral("Obra nº 5,  ação €")));

    // A paragraph pasted or dropped keeps to one line: its breaks and tabs are
    // blanks; Portuguese pasted decomposed is stored composed.
    clicar(&d, "cmdLimpar");
    colarTexto(caixa(&d), QStringLiteral("Primeira linha\r\nsegunda\tcoluna\nterceira"));
    EXPECT_TRUE(soltarTexto(caixa(&d), QStringLiteral("Ac\u0327a\u0303o\r")));  // at the start
    clicar(&d, "cmdFechar");
    EXPECT_EQ(guardada(), QVariant(QStringLiteral("Ação Primeira linha segunda coluna terceira")));
}

TEST_F(ObservacaoProtocoloTest, BotaoObservacoesDoEditor) {
    msgs.expect("Confirme ou cancele a operação antes de incluir a observação da Declaração.");
    ExibirObservacaoDeclaracao(nullptr, QStringLiteral("CONFIRMACAO"), kDeclaracao);
    EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
    EXPECT_EQ(msgs.last().titulo, "KVO - Quarvelo");

    db().execute("UPDATE Declaracao SET dsObservacao = '  guardada  ' WHERE mmRef = 3");
    ScriptedDialogs dialogos;
    dialogos.onDialog([this](QDialog& d) {
        EXPECT_EQ(caixa(&d)->toPlainText(), "guardada");
        clicar(&d, "cmdLimpar");
        QTest::keyClicks(caixa(&d), "nova");
        clicar(&d, "cmdFechar");
        return QDialog::Rejected;
    });
    ExibirObservacaoDeclaracao(nullptr, QStringLiteral("INICIAL"), kDeclaracao);
    EXPECT_EQ(guardada(), QVariant("nova"));
}

TEST_F(ObservacaoProtocoloTest, ProtocoloAnterior) {
    QString FnuProtocoloAnterior;
    struct Caso { QString digitado; QString mensagem; QString resultado; };
    const Caso casos[] = {
        {"", "A informação digitada não é um número!", ""},
        {"0", "O número do protocolo não pode ser 0 (zero)!", ""},
        {"0000", "O número do protocolo não pode ser 0 (zero)!", ""},
        {"abc", "A informação digitada não é um número!", ""},  // letters never reach the box
        {"000123", "", "123"},
        {"1234567890123", "", "123456789012"},  // at most 12 digits
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado.toStdString());
        QString protocolo;
        frmNuProtocolo d(protocolo);
        EXPECT_EQ(d.windowTitle(), "É Declaração Retificadora?");
        digitar(&d, "txtSenha", c.digitado);
        if (!c.mensagem.isEmpty()) msgs.expect(c.mensagem);
        clicar(&d, "cmdOk");
        if (!c.mensagem.isEmpty()) {
            EXPECT_EQ(msgs.last().icone, Icone::Nenhum);
            EXPECT_EQ(msgs.last().titulo, "KVO - Quarvelo");
            EXPECT_NE(d.result(), QDialog::Accepted);
        } else {
            EXPECT_EQ(d.result(), QDialog::Accepted);
        }
        EXPECT_EQ(protocolo, c.resultado);
    }

    // Through the editor's entry point: the number given before shows again,
    // and Cancelar keeps it.
    ScriptedDialogs dialogos;
    dialogos.onDialog([](QDialog& d) {
        substituir(&d, "txtSenha", "0456");
        clicar(&d, "cmdOk");
        return d.result();
    });
    dialogos.onDialog([](QDialog& d) {
        EXPECT_EQ(texto(&d, "txtSenha"), "456");
        substituir(&d, "txtSenha", "789");
        clicar(&d, "cmdCancelar");
        return d.result();
    });
    ExibirNuProtocolo(FnuProtocoloAnterior, nullptr);
    EXPECT_EQ(FnuProtocoloAnterior, "456");
    ExibirNuProtocolo(FnuProtocoloAnterior, nullptr);
    EXPECT_EQ(FnuProtocoloAnterior, "456");
}

}  // namespace
}  // namespace kvo
