#pragma once
// Helpers of the window tests: controls found by name, clicks, typing, focus
// changes and choices in a list.

#include <gtest/gtest.h>

#include <QAbstractButton>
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

inline void escolher(QWidget* janela, const char* nome, const QString& item) {
    auto* combo = controle<QComboBox>(janela, nome);
    const int i = combo->findText(item);
    EXPECT_GE(i, 0) << item.toStdString();
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

}  // namespace kvo::test
