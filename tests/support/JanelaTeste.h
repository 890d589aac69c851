#pragma once
// Helpers of the window tests: controls found by name, clicks, typing, focus
// changes, entering a box as the user does and choices in a list.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace kvo::test {

template <class T = QWidget>
T* controle(QWidget* janela, const char* nome) {
    T* c = janela->findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(c, nullptr) << nome;
    return c;
}

inline bool ligado(QWidget* janela, const char* nome) { return controle<QWidget>(janela, nome)->isEnabled(); }

// Clicks like the user: nothing happens on a disabled button.
inline void clicar(QWidget* janela, const char* nome) { controle<QAbstractButton>(janela, nome)->click(); }

inline QString texto(QWidget* janela, const char* nome) { return controle<QLineEdit>(janela, nome)->text(); }

// Types the keys one by one (key filters apply).
inline void digitar(QWidget* janela, const char* nome, const QString& teclas) {
    QTest::keyClicks(controle<QLineEdit>(janela, nome), teclas);
}

inline void substituir(QWidget* janela, const char* nome, const QString& teclas) {
    controle<QLineEdit>(janela, nome)->clear();
    digitar(janela, nome, teclas);
}

inline void focar(QWidget* janela, const char* nome) {
    QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(controle<QLineEdit>(janela, nome), &e);
}

inline void desfocar(QWidget* janela, const char* nome) {
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(controle<QLineEdit>(janela, nome), &e);
}

// How the user comes into a box: the program put the focus there (after
// Inserir or Alterar), Tab from the box before it, a click on its text, or
// the user's first click on the text of a box the program entered (its focus
// given, or its record written and selected after a save).
enum class Entrada { Programa, Tab, Clique, PrimeiroClique };

inline const char* nomeEntrada(Entrada e) {
    switch (e) {
    case Entrada::Programa: return "focus given by the program";
    case Entrada::Tab: return "Tab";
    case Entrada::Clique: return "click";
    case Entrada::PrimeiroClique: return "first click in the box the program entered";
    }
    return "";
}

// The text box of a box or of an editable list.
inline QLineEdit* textoDe(QWidget* caixa) {
    if (auto* lista = qobject_cast<QComboBox*>(caixa)) return lista->lineEdit();
    return qobject_cast<QLineEdit*>(caixa);
}

// Enters the box `nome` (a text box or an editable list) of a window that
// is active: for Tab, from the box `anterior`, which gets the focus first;
// a click lands at the start of the text, where the caret would go. Checks
// that the box has the focus and its whole text is selected, so that what
// is typed next replaces it.
inline void entrar(QWidget* janela, const char* nome, Entrada entrada, const char* anterior = nullptr) {
    auto* caixa = controle<QWidget>(janela, nome);
    ASSERT_NE(caixa, nullptr);
    switch (entrada) {
    case Entrada::Programa:
        break;
    case Entrada::Tab: {
        auto* de = controle<QWidget>(janela, anterior);
        ASSERT_NE(de, nullptr);
        de->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        break;
    }
    case Entrada::Clique:
    case Entrada::PrimeiroClique: {
        QLineEdit* texto = textoDe(caixa);
        ASSERT_NE(texto, nullptr) << nome;
        if (entrada == Entrada::PrimeiroClique) ASSERT_TRUE(caixa->hasFocus()) << nome << " entered by the program";
        QTest::mouseClick(texto, Qt::LeftButton, {}, QPoint(4, texto->height() / 2));
        break;
    }
    }
    ASSERT_TRUE(caixa->hasFocus()) << nome << " after " << nomeEntrada(entrada);
    const QLineEdit* texto = textoDe(caixa);
    ASSERT_NE(texto, nullptr) << nome;
    EXPECT_EQ(texto->selectedText(), texto->text()) << nome << " after " << nomeEntrada(entrada);
}

// Types the keys one by one into the widget that has the focus.
inline void digitarNoFoco(const QString& teclas) {
    QWidget* foco = QApplication::focusWidget();
    ASSERT_NE(foco, nullptr);
    QTest::keyClicks(foco, teclas);
}

// The keys typed into an editable list's box as the user does: the list
// takes the focus, the shown text is typed over, and the focus goes on.
inline void digitarNaLista(QWidget* janela, const char* nome, const QString& teclas) {
    auto* lista = controle<QComboBox>(janela, nome);
    ASSERT_NE(lista, nullptr);
    ASSERT_NE(lista->lineEdit(), nullptr) << nome;
    QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(lista, &entra);
    lista->lineEdit()->selectAll();
    QTest::keyClicks(lista, teclas);
    QFocusEvent sai(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(lista, &sai);
}

inline void escolher(QWidget* janela, const char* nome, const QString& item) {
    auto* combo = controle<QComboBox>(janela, nome);
    const int i = combo->findText(item);
    EXPECT_GE(i, 0) << item.toStdString();
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

}  // namespace kvo::test
