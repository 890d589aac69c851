// Entering a box selects its whole text: the focus the program gives, Tab,
// a click and the user's first click in a box the program entered, on a
// plain box, a masked one and an editable list; what keeps the caret where
// the user put it; and that entering is never an edit.

#include "core/edit/ui/FiltrosTeclas.h"
#include "core/edit/ui/SelecaoAoEntrar.h"
#include "core/rules/Documentos.h"
#include "support/JanelaTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace kvo {
namespace {

using namespace kvo::test;

// A window with a plain amount box, a masked CEP box and an editable rate
// list, shown and active; every change the user makes to a box is counted.
class SelecaoAoEntrarTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* v = new QVBoxLayout(&janela);
        primeira = caixa("txtPrimeira", "abc");
        valor = caixa("txtValor", "1.234,56");
        aceitarDecimal(valor);
        cep = caixa("txtCEP", FormatarDocumento(QVariant(QStringLiteral("88000123")), QStringLiteral("CEP")));
        aceitarSoDigitos(cep);
        mascarar(cep, [](const QString& t) { return FormatarDocumento(QVariant(t), QStringLiteral("CEP")); }, 8);
        lista = new QComboBox(&janela);
        lista->setObjectName(QStringLiteral("cmbAliquota"));
        lista->setEditable(true);
        lista->addItems({QStringLiteral("2,0"), QStringLiteral("5,0")});
        lista->setEditText(QStringLiteral("5,0"));
        aceitarDecimal(lista->lineEdit());
        QObject::connect(lista->lineEdit(), &QLineEdit::textEdited, [this] { ++edicoes; });
        for (QWidget* w : {static_cast<QWidget*>(primeira), static_cast<QWidget*>(valor), static_cast<QWidget*>(cep),
                           static_cast<QWidget*>(lista)})
            v->addWidget(w);
        janela.resize(300, 200);
        janela.show();
        janela.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    }
    QLineEdit* caixa(const char* nome, const QString& texto) {
        auto* c = new QLineEdit(texto, &janela);
        c->setObjectName(QString::fromLatin1(nome));
        QObject::connect(c, &QLineEdit::textEdited, [this] { ++edicoes; });
        return c;
    }

    QWidget janela;
    QLineEdit* primeira = nullptr;
    QLineEdit* valor = nullptr;
    QLineEdit* cep = nullptr;
    QComboBox* lista = nullptr;
    int edicoes = 0;
};

TEST_F(SelecaoAoEntrarTest, CadaEntradaSelecionaOTextoInteiroEODigitadoOSubstitui) {
    const struct {
        const char* caixa;
        const char* anterior;  // the box before it in the Tab order
        const char* mostrado;  // what the box shows once entered (a mask comes off)
        const char* digitado;
    } caixas[] = {
        {"txtValor", "txtPrimeira", "1.234,56", "5000"},
        {"txtCEP", "txtValor", "88000123", "40000999"},
        {"cmbAliquota", "txtCEP", "5,0", "3"},
    };
    for (const auto& c : caixas) {
        for (Entrada entrada : {Entrada::Programa, Entrada::Tab, Entrada::Clique, Entrada::PrimeiroClique}) {
            SCOPED_TRACE(std::string(c.caixa) + " by " + nomeEntrada(entrada));
            primeira->setFocus(Qt::OtherFocusReason);
            QLineEdit* texto = textoDe(controle<QWidget>(&janela, c.caixa));
            const QString antes = texto->text();
            if (entrada == Entrada::Programa || entrada == Entrada::PrimeiroClique)
                controle<QWidget>(&janela, c.caixa)->setFocus(Qt::OtherFocusReason);
            entrar(&janela, c.caixa, entrada, c.anterior);
            EXPECT_EQ(texto->selectedText(), QString::fromLatin1(c.mostrado));
            EXPECT_EQ(edicoes, 0);
            digitarNoFoco(QString::fromLatin1(c.digitado));
            EXPECT_EQ(texto->text(), QString::fromLatin1(c.digitado));
            // The next round starts from the same text.
            primeira->setFocus(Qt::OtherFocusReason);
            texto->setText(antes);
            edicoes = 0;
        }
    }
}

// A click in a box the user entered with Tab places the caret, and so does
// the second click in a box the program entered; a drag over part of the
// text keeps that part selected.
TEST_F(SelecaoAoEntrarTest, CliqueNaCaixaJaEntradaEArrastoMantemOQueOUsuarioFez) {
    const QPoint inicio(4, valor->height() / 2);
    primeira->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(primeira, Qt::Key_Tab);
    ASSERT_TRUE(valor->hasFocus());
    ASSERT_EQ(valor->selectedText(), "1.234,56");
    QTest::mouseClick(valor, Qt::LeftButton, {}, inicio);
    EXPECT_FALSE(valor->hasSelectedText());
    EXPECT_EQ(valor->cursorPosition(), 0);

    primeira->setFocus(Qt::OtherFocusReason);
    valor->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(valor, Qt::LeftButton, {}, inicio);
    EXPECT_EQ(valor->selectedText(), "1.234,56");
    QTest::mouseClick(valor, Qt::LeftButton, {}, inicio);
    EXPECT_FALSE(valor->hasSelectedText());
    EXPECT_EQ(valor->cursorPosition(), 0);

    // A key the user pressed in it ends the program's entry too.
    valor->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(valor, Qt::Key_End, Qt::ShiftModifier);
    QTest::mouseClick(valor, Qt::LeftButton, {}, inicio);
    EXPECT_FALSE(valor->hasSelectedText());

    primeira->setFocus(Qt::OtherFocusReason);
    const int y = valor->height() / 2;
    const int meio = 4 + valor->fontMetrics().horizontalAdvance(QStringLiteral("1.23"));
    QTest::mousePress(valor, Qt::LeftButton, {}, QPoint(4, y));
    QMouseEvent arrasto(QEvent::MouseMove, QPointF(meio, y), valor->mapToGlobal(QPointF(meio, y)), Qt::NoButton,
                        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(valor, &arrasto);
    QTest::mouseRelease(valor, Qt::LeftButton, {}, QPoint(meio, y));
    EXPECT_TRUE(valor->hasSelectedText());
    EXPECT_NE(valor->selectedText(), valor->text());
    EXPECT_EQ(edicoes, 0);
}

// Coming back from a menu or from another window returns to where the user
// was: the caret stays and nothing is selected.
TEST_F(SelecaoAoEntrarTest, VoltarDeUmMenuOuDeOutraJanelaNaoSeleciona) {
    valor->setFocus(Qt::OtherFocusReason);
    valor->setCursorPosition(3);
    ASSERT_FALSE(valor->hasSelectedText());

    // A menu opened over the box and closed.
    QFocusEvent sai(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(valor, &sai);
    QFocusEvent volta(QEvent::FocusIn, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(valor, &volta);
    EXPECT_FALSE(valor->hasSelectedText());
    EXPECT_EQ(valor->cursorPosition(), 3);

    QWidget outra;
    outra.resize(100, 100);
    outra.show();
    outra.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&outra));
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    EXPECT_TRUE(valor->hasFocus());
    EXPECT_FALSE(valor->hasSelectedText());
    EXPECT_EQ(valor->cursorPosition(), 3);
    EXPECT_EQ(edicoes, 0);
}

// A window that writes a record into the box it has just focused leaves the
// new text selected when it asks, and the user's first click in the box
// keeps it so: what is typed then replaces it.
TEST_F(SelecaoAoEntrarTest, CaixaFocadaPreenchidaDepoisSelecionaOTextoNovo) {
    // The user clicked into the box and typed; the save writes the stored value.
    primeira->setFocus(Qt::OtherFocusReason);
    entrar(&janela, "txtValor", Entrada::Clique);
    digitarNoFoco(QStringLiteral("9000"));
    valor->setText(QStringLiteral("9.000,00"));
    ASSERT_FALSE(valor->hasSelectedText());
    selecionarCaixaFocada(&janela);
    EXPECT_EQ(valor->selectedText(), "9.000,00");
    entrar(&janela, "txtValor", Entrada::PrimeiroClique);
    digitarNoFoco(QStringLiteral("6000,10"));
    EXPECT_EQ(valor->text(), "6000,10");
    // A box of another window is left alone.
    QWidget outra;
    valor->deselect();
    selecionarCaixaFocada(&outra);
    EXPECT_FALSE(valor->hasSelectedText());
}

}  // namespace
}  // namespace kvo
