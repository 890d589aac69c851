// The one rule of every text box: only characters the program's files can
// carry go in, typed, pasted, dropped or composed; a paste or a drop that
// holds one goes in not at all; what the program writes stays.

#include "core/edit/ui/CaracteresArquivo.h"
#include "core/edit/ui/FiltrosTeclas.h"
#include "support/TextoDigitado.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <functional>
#include <gtest/gtest.h>

using namespace kvo;
using namespace kvo::test;

namespace {

// A window with one box of each kind, shown as the user sees it.
struct Janela {
    QWidget janela;
    QLineEdit* linha = new QLineEdit(&janela);
    QComboBox* lista = new QComboBox(&janela);
    QPlainTextEdit* varias = new QPlainTextEdit(&janela);
    QLineEdit* caminho = new QLineEdit(&janela);

    Janela() {
        auto* l = new QVBoxLayout(&janela);
        lista->setEditable(true);
        aceitarCaminho(caminho);
        for (QWidget* w : {static_cast<QWidget*>(linha), static_cast<QWidget*>(lista),
                           static_cast<QWidget*>(varias), static_cast<QWidget*>(caminho)})
            l->addWidget(w);
        janela.show();
    }
};

const QString kCarregaveis = QStringLiteral("çãº€ Ção");
const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");

}  // namespace

// Each kind of box, each way in: what the files carry goes in, "Ő" and an
// emoji do not; a paste, drop or composition holding one is refused whole,
// typed keys one by one.
TEST(CaracteresArquivo, SoEntraOQueOsArquivosLevam) {
    struct Caixa {
        const char* nome;
        std::function<QWidget*(Janela&)> alvo;  // where the user's input arrives
        std::function<QWidget*(Janela&)> soltar;
        std::function<QString(Janela&)> texto;
    };
    const Caixa caixas[] = {
        {"line edit", [](Janela& j) { return j.linha; }, [](Janela& j) { return j.linha; },
         [](Janela& j) { return j.linha->text(); }},
        {"editable list", [](Janela& j) { return j.lista; }, [](Janela& j) { return j.lista->lineEdit(); },
         [](Janela& j) { return j.lista->currentText(); }},
        {"multi-line box", [](Janela& j) { return j.varias; }, [](Janela& j) { return j.varias; },
         [](Janela& j) { return j.varias->toPlainText(); }},
    };
    const struct {
        QString entrada;
        QString digitado;  // what stays after typing it key by key
        QString inteiro;   // after pasting, dropping or composing it
    } textos[] = {
        {kCarregaveis, kCarregaveis, kCarregaveis},
        {QStringLiteral("Ő"), "", ""},
        {kEmoji, "", ""},
        {QStringLiteral("aŐb") + kEmoji + "c", "abc", ""},
    };
    for (const Caixa& c : caixas)
        for (ModoEntrada modo : {ModoEntrada::Digitar, ModoEntrada::Colar, ModoEntrada::Soltar, ModoEntrada::Compor})
            for (const auto& t : textos) {
                SCOPED_TRACE(std::string(c.nome) + ", " + nomeModo(modo) + ": " + t.entrada.toStdString());
                Janela j;
                entrarTexto(modo == ModoEntrada::Soltar ? c.soltar(j) : c.alvo(j), modo, t.entrada);
                EXPECT_EQ(c.texto(j), modo == ModoEntrada::Digitar ? t.digitado : t.inteiro);
            }
}

// A refused character is named in the box's tip; one the files carry is not.
TEST(CaracteresArquivo, DicaNomeiaOCaractereRecusado) {
    Janela j;
    for (QWidget* caixa : {static_cast<QWidget*>(j.linha), static_cast<QWidget*>(j.varias)}) {
        QToolTip::showText(caixa->mapToGlobal(QPoint()), QStringLiteral("outra dica"), caixa);
        digitarTexto(caixa, QStringLiteral("º"));
        EXPECT_EQ(QToolTip::text(), "outra dica");
        colarTexto(caixa, QStringLiteral("Őrs"));
        EXPECT_EQ(QToolTip::text(), QStringLiteral("O caractere \"Ő\" não pode ser gravado nos arquivos do programa."));
        digitarTexto(caixa, kEmoji);
        EXPECT_EQ(QToolTip::text(),
                  QStringLiteral("O caractere \"") + kEmoji + "\" não pode ser gravado nos arquivos do programa.");
    }
    EXPECT_EQ(j.linha->text(), "º");
    EXPECT_EQ(j.varias->toPlainText(), "º");
}

// A text the program writes into a box stands, even with a character the
// files lack (a database edited by hand); the user can still edit it and
// remove that character, but adds none.
TEST(CaracteresArquivo, TextoDoProgramaFicaEEditavel) {
    Janela j;
    j.linha->setText(QStringLiteral("Őrs"));
    j.varias->setPlainText(QStringLiteral("Őrs"));
    j.varias->moveCursor(QTextCursor::End);
    for (QWidget* caixa : {static_cast<QWidget*>(j.linha), static_cast<QWidget*>(j.varias)}) {
        digitarTexto(caixa, QStringLiteral("xŰ"));
        colarTexto(caixa, QStringLiteral("Ő"));
        digitarTexto(caixa, QStringLiteral("ç"));
    }
    EXPECT_EQ(j.linha->text(), QStringLiteral("Őrsxç"));
    EXPECT_EQ(j.varias->toPlainText(), QStringLiteral("Őrsxç"));
    j.linha->undo();
    EXPECT_EQ(j.linha->text(), QStringLiteral("Őrsx"));
    j.linha->setSelection(0, 1);
    digitarTexto(j.linha, QStringLiteral("O"));
    EXPECT_EQ(j.linha->text(), QStringLiteral("Orsx"));
    EXPECT_TRUE(j.linha->hasAcceptableInput());
}

// The menu's "Colar" and the box's own paste: a single-line box refuses the
// text, a multi-line box offers no "Colar" while the clipboard holds it.
TEST(CaracteresArquivo, ColarPeloMenu) {
    Janela j;
    QApplication::clipboard()->setText(QStringLiteral("Őrs"));
    j.linha->paste();
    EXPECT_EQ(j.linha->text(), "");
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), j.varias->viewport()->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(j.varias->viewport(), &menu);
    auto* aberto = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(aberto, nullptr);
    QAction* colar = aberto->findChild<QAction*>(QStringLiteral("edit-paste"));
    ASSERT_NE(colar, nullptr);
    EXPECT_FALSE(colar->isEnabled());
    aberto->close();
    QApplication::clipboard()->setText(kCarregaveis);
    j.linha->paste();
    EXPECT_EQ(j.linha->text(), kCarregaveis);
}

// What the boxes' own filters let through still passes the rule; a box
// with a validator of its own (a spin box) and a box holding a path keep
// their rules, as do the boxes of the toolkit's file dialog.
TEST(CaracteresArquivo, OutrasRegrasDasCaixas) {
    Janela j;
    aceitarDecimal(j.linha);
    colarTexto(j.linha, QStringLiteral("R$ 1.234,50"));
    EXPECT_EQ(j.linha->text(), "1234,50");

    for (ModoEntrada modo : {ModoEntrada::Digitar, ModoEntrada::Colar, ModoEntrada::Compor}) {
        j.caminho->clear();
        entrarTexto(j.caminho, modo, QStringLiteral("/home/Őrs"));
        EXPECT_EQ(j.caminho->text(), QStringLiteral("/home/Őrs")) << nomeModo(modo);
    }

    QSpinBox numero;
    numero.show();
    numero.selectAll();
    digitarTexto(&numero, QStringLiteral("12"));
    EXPECT_EQ(numero.value(), 12);

    QFileDialog arquivos(nullptr, QString(), QDir::tempPath());
    arquivos.setOption(QFileDialog::DontUseNativeDialog);
    arquivos.show();
    auto* nome = arquivos.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nome, nullptr);
    digitarTexto(nome, QStringLiteral("Őrs"));
    EXPECT_EQ(nome->text(), QStringLiteral("Őrs"));
}

// A box of one line (a single-line box, an editable list, a multi-line box
// marked as one line) takes each line break and tab of a paste, a drop or a
// composition as a blank; any box takes a text pasted decomposed as the
// composed one, and refuses a paste holding a character the files lack even
// once composed. A multi-line box of several lines keeps its breaks.
TEST(CaracteresArquivo, QuebrasComoBrancosETextoComposto) {
    struct Caixa {
        const char* nome;
        bool umaLinha;
        std::function<QWidget*(Janela&)> alvo;
        std::function<QWidget*(Janela&)> soltar;
        std::function<QString(Janela&)> texto;
    };
    QPlainTextEdit* nota = nullptr;
    const Caixa caixas[] = {
        {"line edit", true, [](Janela& j) { return j.linha; }, [](Janela& j) { return j.linha; },
         [](Janela& j) { return j.linha->text(); }},
        {"editable list", true, [](Janela& j) { return j.lista; }, [](Janela& j) { return j.lista->lineEdit(); },
         [](Janela& j) { return j.lista->currentText(); }},
        {"one-line multi-line box", true, [&](Janela&) { return nota; }, [&](Janela&) { return nota; },
         [&](Janela&) { return nota->toPlainText(); }},
        {"multi-line box", false, [](Janela& j) { return j.varias; }, [](Janela& j) { return j.varias; },
         [](Janela& j) { return j.varias->toPlainText(); }},
    };
    const QString acao = QStringLiteral("A\u00E7\u00E3o");
    const struct {
        QString entrada;
        QString umaLinha;  // what a one-line box holds after it
        QString varias;    // what a multi-line box holds after it
    } textos[] = {
        {QStringLiteral("Linha 1\r\nLinha 2"), QStringLiteral("Linha 1 Linha 2"), QString()},
        {QStringLiteral("Linha 1\rLinha 2"), QStringLiteral("Linha 1 Linha 2"), QString()},
        {QStringLiteral("Linha 1\nLinha 2"), QStringLiteral("Linha 1 Linha 2"), QStringLiteral("Linha 1\nLinha 2")},
        {QStringLiteral("Coluna\tColuna"), QStringLiteral("Coluna Coluna"), QStringLiteral("Coluna\tColuna")},
        {QStringLiteral("Fim\n\n"), QStringLiteral("Fim  "), QStringLiteral("Fim\n\n")},
        {QStringLiteral("Ac\u0327a\u0303o"), acao, acao},
        {QStringLiteral("Ac\u0327a\u0303o\nfim"), acao + " fim", acao + "\nfim"},
        {QStringLiteral("\u0150\nrs"), "", ""},
        {QStringLiteral("i\u0327"), "", ""},  // no composed character: refused as it is
    };
    for (const Caixa& c : caixas)
        for (ModoEntrada modo : {ModoEntrada::Colar, ModoEntrada::Soltar, ModoEntrada::Compor})
            for (const auto& t : textos) {
                const QString esperado = c.umaLinha ? t.umaLinha : t.varias;
                if (esperado.isNull()) continue;  // CR in a multi-line box: the toolkit's own
                SCOPED_TRACE(std::string(c.nome) + ", " + nomeModo(modo) + ": " + t.entrada.toStdString());
                Janela j;
                nota = new QPlainTextEdit(&j.janela);
                campoDeUmaLinha(nota);
                nota->show();
                entrarTexto(modo == ModoEntrada::Soltar ? c.soltar(j) : c.alvo(j), modo, t.entrada);
                EXPECT_EQ(c.texto(j), esperado);
            }
}

// A text pasted decomposed near a box's length is composed first and the
// box's length applies to the composed text: 90 "A" and " Ação" twice in
// NFD (14 characters, 10 composed) fill a box of 100 exactly, by every way
// in (the keys, the menu, a drop at the start, an input method).
TEST(CaracteresArquivo, ColagemDecompostaCompoeAntesDoTamanho) {
    const QString decomposta = QStringLiteral(" Ac\u0327a\u0303o Ac\u0327a\u0303o");
    const QString composta = QStringLiteral(" A\u00E7\u00E3o A\u00E7\u00E3o");
    const QString inicio(90, QLatin1Char('A'));
    enum class Via { Teclas, Menu, Soltar, Compor };
    const struct {
        const char* nome;
        Via via;
        QString esperado;
    } casos[] = {
        {"keys", Via::Teclas, inicio + composta},
        {"menu", Via::Menu, inicio + composta},
        {"drop at the start", Via::Soltar, composta + inicio},
        {"input method", Via::Compor, inicio + composta},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Janela j;
        j.linha->setMaxLength(100);
        digitarTexto(j.linha, inicio);
        ASSERT_EQ(j.linha->text(), inicio);
        switch (c.via) {
        case Via::Teclas: colarTexto(j.linha, decomposta); break;
        case Via::Soltar: ASSERT_TRUE(soltarTexto(j.linha, decomposta)); break;
        case Via::Compor: comporTexto(j.linha, decomposta); break;
        case Via::Menu: {
            QApplication::clipboard()->setText(decomposta);
            QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), j.linha->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(j.linha, &menu);
            auto* aberto = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(aberto, nullptr);
            QAction* colar = aberto->findChild<QAction*>(QStringLiteral("edit-paste"));
            ASSERT_NE(colar, nullptr);
            colar->trigger();
            aberto->close();
            break;
        }
        }
        EXPECT_EQ(j.linha->text(), c.esperado);
        // Past the length the composed text is what is cut.
        j.linha->setText(inicio + QStringLiteral("AAAA"));
        j.linha->end(false);
        colarTexto(j.linha, decomposta);
        EXPECT_EQ(j.linha->text(), inicio + QStringLiteral("AAAA") + composta.left(6));
    }
}

// A one-line multi-line box never gets a line break from the keyboard; the
// others do. Its menu's "Colar" pastes a paragraph on one line, and the tip
// names a character that cannot be seen by its code.
TEST(CaracteresArquivo, CaixaDeUmaLinhaPeloTecladoEPeloMenu) {
    Janela j;
    auto* nota = new QPlainTextEdit(&j.janela);
    campoDeUmaLinha(nota);
    nota->show();
    for (QPlainTextEdit* caixa : {nota, j.varias}) {
        QTest::keyClicks(caixa, "um");
        QTest::keyClick(caixa, Qt::Key_Return);
        QTest::keyClick(caixa, Qt::Key_Enter);
        QTest::keyClicks(caixa, "dois");
    }
    EXPECT_EQ(nota->toPlainText(), "umdois");
    EXPECT_EQ(j.varias->toPlainText(), "um\n\ndois");

    QApplication::clipboard()->setText(QStringLiteral(" tre\u0302s\r\nquatro"));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), nota->viewport()->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(nota->viewport(), &menu);
    auto* aberto = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(aberto, nullptr);
    QAction* colar = aberto->findChild<QAction*>(QStringLiteral("edit-paste"));
    ASSERT_NE(colar, nullptr);
    EXPECT_TRUE(colar->isEnabled());
    nota->moveCursor(QTextCursor::End);
    colar->trigger();
    aberto->close();
    EXPECT_EQ(nota->toPlainText(), QStringLiteral("umdois tr\u00EAs quatro"));

    colarTexto(nota, QStringLiteral("\u0327"));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("O caractere U+0327 não pode ser gravado nos arquivos do programa."));
    colarTexto(j.linha, QStringLiteral("x\u200By"));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("O caractere U+200B não pode ser gravado nos arquivos do programa."));
    EXPECT_EQ(nota->toPlainText(), QStringLiteral("umdois tr\u00EAs quatro"));
    EXPECT_EQ(j.linha->text(), "");
}
