#pragma once
// The new- and open-declaration dialogs' tests: a fresh database, the editor
// opening recorded, and the taxpayer list and month/year boxes of a dialog.

#include "declarationui/EditorGravado.h"
#include "support/JanelaTeste.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace kvo::test {

class DialogoCompetenciaTest : public DbTest {
protected:
    QTreeWidget* lista(QWidget* d) { return controle<QTreeWidget>(d, "lstContribuinteCadastrado"); }
    QComboBox* mes(QWidget* d) { return controle<QComboBox>(d, "cmbMes"); }
    QComboBox* ano(QWidget* d) { return controle<QComboBox>(d, "cmbAno"); }
    QString competencia(QWidget* d) { return mes(d)->currentText() + "/" + ano(d)->currentText(); }
    void selecionar(QWidget* d, int linha) { lista(d)->setCurrentItem(lista(d)->topLevelItem(linha)); }
    void digitarCompetencia(QWidget* d, const QString& m, const QString& a) {
        mes(d)->lineEdit()->clear();
        QTest::keyClicks(mes(d)->lineEdit(), m);
        ano(d)->lineEdit()->clear();
        QTest::keyClicks(ano(d)->lineEdit(), a);
    }
    EditorGravado editor;
};

}  // namespace kvo::test
