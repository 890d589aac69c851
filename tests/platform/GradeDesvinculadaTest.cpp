#include "platform/GradeDesvinculada.h"
#include "platform/ui/VisaoGrade.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBrush>
#include <QClipboard>
#include <QColor>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace kvo;

namespace {

// A window's rows in memory: it stores, adds and deletes what the grid hands
// over, and can refuse, reload or do anything else inside its callbacks.
class DonoTeste : public DonoGrade {
public:
    QVector<QVector<QVariant>> linhas;
    bool recusar = false;
    bool permitirEdicao = true;
    int perguntasAntesEditar = 0;
    QList<LinhaGrade> recebidas;
    std::function<void(GradeDesvinculada&, const LinhaGrade&)> dentroDoCallback;
    bool comIds = false;  // column 0 is the row id

    int totalLinhas(const GradeDesvinculada&) override { return linhas.size(); }
    QVariant idLinha(const GradeDesvinculada&, int linha) override {
        return comIds ? linhas.value(linha).value(0) : QVariant();
    }
    int linhaDoId(const GradeDesvinculada&, const QVariant& id) override {
        for (int l = 0; l < linhas.size(); ++l)
            if (linhas[l][0] == id) return l;
        return -1;
    }
    QVariant valorCelula(const GradeDesvinculada&, int linha, int coluna) override {
        return linhas.value(linha).value(coluna);
    }
    bool gravarLinha(GradeDesvinculada& g, const LinhaGrade& l) override {
        recebidas << l;
        if (dentroDoCallback) dentroDoCallback(g, l);
        if (recusar) return false;
        const int linha = comIds ? linhaDoId(g, l.id) : l.linha;
        if (linha >= 0 && linha < linhas.size()) linhas[linha] = l.valores;
        return true;
    }
    bool incluirLinha(GradeDesvinculada& g, const LinhaGrade& l) override {
        recebidas << l;
        if (recusar) return false;
        linhas.push_back(l.valores);
        if (dentroDoCallback) dentroDoCallback(g, l);
        return true;
    }
    bool excluirLinhas(GradeDesvinculada&, const QList<int>& ls) override {
        for (int i = ls.size() - 1; i >= 0; --i) linhas.removeAt(ls[i]);
        return true;
    }
    bool antesEditarCelula(GradeDesvinculada&, int, int) override {
        ++perguntasAntesEditar;
        return permitirEdicao;
    }
    // The window's key filter, as its columns take keys (none: every key).
    std::function<int(int)> filtro;
    int teclaPressionada(GradeDesvinculada&, int tecla, Qt::KeyboardModifiers) override {
        return filtro ? filtro(tecla) : tecla;
    }
    QVariant fundoCelula(const GradeDesvinculada&, int linha, int coluna) override {
        return (linha == 0 && coluna == 2) ? QVariant(QColor(Qt::yellow)) : QVariant();
    }
};

class GradeTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) dono.linhas.push_back({i + 1, QString("P"), 100.0 * (i + 1)});
        grade.definirColunas({"Id", "Situação", "Valor"});
        grade.adicionarValor(1, "P", "ISS Próprio");
        grade.adicionarValor(1, "R", "ISS Retido");
        grade.definirTraducao(1, true);
        grade.recarregar();
    }
    DonoTeste dono;
    GradeDesvinculada grade{dono};
    QAbstractItemModelTester tester{&grade, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(GradeTest, SuppliesRowsByIndexWithValueListsAndBackground) {
    EXPECT_EQ(grade.rowCount(), 3);
    EXPECT_EQ(grade.columnCount(), 3);
    EXPECT_EQ(grade.headerData(1, Qt::Horizontal).toString(), "Situação");
    EXPECT_EQ(grade.data(grade.index(1, 1)).toString(), "ISS Próprio");
    EXPECT_EQ(grade.data(grade.index(1, 1), Qt::EditRole).toString(), "P");
    EXPECT_EQ(qvariant_cast<QBrush>(grade.data(grade.index(0, 2), Qt::BackgroundRole)).color(), QColor(Qt::yellow));
    EXPECT_FALSE(grade.data(grade.index(1, 2), Qt::BackgroundRole).isValid());

    grade.permitirInclusao(true);
    EXPECT_EQ(grade.rowCount(), 4);
    EXPECT_EQ(grade.linhaNova(), 3);
    EXPECT_EQ(grade.data(grade.index(3, 1)).toString(), "");
}

TEST_F(GradeTest, RefusedRowStaysInEditWithWhatWasTyped) {
    QSignalSpy atualizadas(&grade, &GradeDesvinculada::linhaAtualizada);
    ASSERT_TRUE(grade.definirPosicao(1, 1));
    ASSERT_TRUE(grade.setData(grade.index(1, 1), "R"));
    ASSERT_TRUE(grade.setData(grade.index(1, 2), "250,00"));
    dono.recusar = true;

    EXPECT_FALSE(grade.definirPosicao(2, 1));
    EXPECT_EQ(grade.linhaAtual(), 1);
    EXPECT_TRUE(grade.emEdicao());
    EXPECT_EQ(grade.data(grade.index(1, 1)).toString(), "ISS Retido");
    EXPECT_EQ(grade.data(grade.index(1, 2)).toString(), "250,00");
    EXPECT_EQ(dono.linhas[1][1].toString(), "P");
    EXPECT_FALSE(grade.confirmarLinha());
    EXPECT_EQ(atualizadas.count(), 0);

    // The whole row went over, typed values marked.
    const LinhaGrade& l = dono.recebidas.last();
    EXPECT_EQ(l.linha, 1);
    EXPECT_FALSE(l.nova);
    EXPECT_EQ(l.valor(0).toInt(), 2);
    EXPECT_FALSE(l.alterada(0));
    EXPECT_TRUE(l.alterada(1));
    EXPECT_EQ(l.valor(2).toString(), "250,00");

    dono.recusar = false;
    EXPECT_TRUE(grade.definirPosicao(2, 1));
    EXPECT_FALSE(grade.emEdicao());
    EXPECT_EQ(dono.linhas[1][1].toString(), "R");
    EXPECT_EQ(grade.data(grade.index(1, 1)).toString(), "ISS Retido");
    ASSERT_EQ(atualizadas.count(), 1);
    EXPECT_EQ(atualizadas[0][0].toInt(), 1);
}

TEST_F(GradeTest, NewRowIsAddedAndANewEmptyLineFollows) {
    grade.permitirInclusao(true);
    ASSERT_TRUE(grade.definirPosicao(3, 1));
    ASSERT_TRUE(grade.setData(grade.index(3, 1), "R"));
    EXPECT_TRUE(grade.edicaoNova());
    EXPECT_TRUE(grade.confirmarLinha());
    EXPECT_EQ(dono.linhas.size(), 4);
    EXPECT_TRUE(dono.recebidas.last().nova);
    EXPECT_EQ(grade.rowCount(), 5);
    EXPECT_EQ(grade.data(grade.index(3, 1)).toString(), "ISS Retido");
    EXPECT_EQ(grade.linhaNova(), 4);
}

TEST_F(GradeTest, OwnerMayReloadAndDeleteTheRowJustAddedInsideItsCallback) {
    grade.permitirInclusao(true);
    int rodadas = 0;
    dono.dentroDoCallback = [&](GradeDesvinculada& g, const LinhaGrade&) {
        ++rodadas;
        g.recarregar();  // waits for the callback to return
        EXPECT_EQ(g.rowCount(), 4);
        dono.linhas.removeLast();  // the duplicate check threw the row out again
        dono.linhas.removeFirst();
        g.recarregar();
        QApplication::processEvents();  // as a modal dialog would
    };
    ASSERT_TRUE(grade.definirPosicao(3, 2));
    ASSERT_TRUE(grade.setData(grade.index(3, 2), 10.0));
    EXPECT_TRUE(grade.moverLinha(0));
    EXPECT_EQ(rodadas, 1);
    EXPECT_EQ(dono.linhas.size(), 2);
    EXPECT_EQ(grade.rowCount(), 3);
    EXPECT_EQ(grade.data(grade.index(0, 0)).toInt(), 2);
    EXPECT_FALSE(grade.emEdicao());
    EXPECT_EQ(grade.linhaAtual(), 0);

    // Storing an existing row that grows the rows.
    dono.dentroDoCallback = [&](GradeDesvinculada& g, const LinhaGrade&) {
        dono.linhas.push_back({9, QString("R"), 1.0});
        g.recarregar();
    };
    ASSERT_TRUE(grade.setData(grade.index(0, 2), 5.0));
    EXPECT_TRUE(grade.confirmarLinha());
    EXPECT_EQ(grade.rowCount(), 4);
    EXPECT_EQ(grade.totalLinhas(), 3);
}

TEST_F(GradeTest, LockedColumnsAndTheOwnersBeforeEditQuestion) {
    grade.travarColuna(0);
    EXPECT_FALSE(grade.flags(grade.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(grade.setData(grade.index(0, 0), 7));
    EXPECT_EQ(dono.perguntasAntesEditar, 0);

    dono.permitirEdicao = false;
    EXPECT_FALSE(grade.setData(grade.index(0, 2), 7.0));
    EXPECT_FALSE(grade.emEdicao());

    dono.permitirEdicao = true;
    QSignalSpy alteradas(&grade, &GradeDesvinculada::celulaAlterada);
    EXPECT_TRUE(grade.setData(grade.index(0, 2), 7.0));
    EXPECT_TRUE(grade.setData(grade.index(0, 2), 8.0));
    EXPECT_EQ(dono.perguntasAntesEditar, 2);  // asked once for the cell's edit
    EXPECT_EQ(alteradas.count(), 2);
    // The window writes a locked cell from its code without any question.
    EXPECT_TRUE(grade.escreverCelula(0, 0, 99));
    EXPECT_EQ(grade.valor(0, 0).toInt(), 99);
    EXPECT_EQ(alteradas.count(), 2);

    grade.cancelarEdicao();
    EXPECT_FALSE(grade.emEdicao());
    EXPECT_EQ(grade.valor(0, 2).toDouble(), 100.0);
}

TEST_F(GradeTest, SelectedRowsGoToTheOwnerForDelete) {
    grade.permitirExclusao(true);
    grade.definirSelecao({2, 0, 2, 7});
    EXPECT_EQ(grade.linhasSelecionadas(), QList<int>({0, 2}));
    ASSERT_TRUE(grade.setData(grade.index(1, 2), 5.0));
    EXPECT_FALSE(grade.excluirSelecionadas());  // not while a row is in edit
    EXPECT_EQ(dono.linhas.size(), 3);
    grade.cancelarEdicao();
    EXPECT_TRUE(grade.excluirSelecionadas());
    EXPECT_EQ(grade.rowCount(), 1);
    EXPECT_EQ(grade.data(grade.index(0, 0)).toInt(), 2);
    EXPECT_TRUE(grade.linhasSelecionadas().isEmpty());
}

TEST_F(GradeTest, FormattedColumnsShowTheFormatButTypedTextAsTyped) {
    grade.definirFormato(2, [](const QVariant& v) { return QString("R$ %1").arg(v.toInt()); });
    EXPECT_EQ(grade.data(grade.index(0, 2)).toString(), "R$ 100");
    grade.setData(grade.index(0, 2), "12,5");
    EXPECT_EQ(grade.data(grade.index(0, 2)).toString(), "12,5");
}

TEST_F(GradeTest, ViewFollowsTheCursorAndSurvivesRefusalAndReload) {
    VisaoGrade visao;
    visao.definirGrade(&grade);
    grade.ocultarColuna(0);
    grade.permitirInclusao(true);
    visao.show();
    EXPECT_TRUE(visao.isColumnHidden(0));

    visao.setCurrentIndex(grade.index(1, 1));
    EXPECT_EQ(grade.linhaAtual(), 1);
    ASSERT_TRUE(grade.setData(grade.index(1, 2), 1.0));

    dono.recusar = true;
    visao.setCurrentIndex(grade.index(2, 2));
    EXPECT_EQ(grade.linhaAtual(), 1);
    EXPECT_EQ(visao.currentIndex().row(), 1);
    EXPECT_TRUE(grade.emEdicao());

    dono.recusar = false;
    dono.dentroDoCallback = [&](GradeDesvinculada& g, const LinhaGrade&) {
        dono.linhas.clear();
        g.recarregar();
        QApplication::processEvents();
    };
    visao.setCurrentIndex(grade.index(2, 2));
    QApplication::processEvents();
    EXPECT_EQ(grade.rowCount(), 1);  // only the new-row line is left
    EXPECT_EQ(grade.linhaAtual(), 0);
    EXPECT_EQ(visao.currentIndex().row(), 0);
}

TEST_F(GradeTest, ViewEditsValueListsThroughADropDownAndSkipsColumns) {
    VisaoGrade visao;
    visao.definirGrade(&grade);
    grade.definirListaSuspensa(1, true);
    grade.pularColuna(1);
    visao.show();

    visao.setCurrentIndex(grade.index(0, 0));
    QTest::keyClick(&visao, Qt::Key_Right);
    EXPECT_EQ(grade.colunaAtual(), 2);  // column 1 is passed over

    visao.setCurrentIndex(grade.index(0, 1));
    visao.edit(grade.index(0, 1));
    auto* combo = visao.findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "ISS Próprio");
    combo->setCurrentIndex(1);
    visao.itemDelegate()->setModelData(combo, &grade, grade.index(0, 1));
    EXPECT_EQ(grade.valor(0, 1).toString(), "R");
    EXPECT_EQ(grade.data(grade.index(0, 1)).toString(), "ISS Retido");
    EXPECT_EQ(dono.perguntasAntesEditar, 1);
}

// A list cell shows its choices with F2, Alt+Down or one click, and the item
// picked is the cell's value at once; a key typed on it opens no list.
TEST_F(GradeTest, ViewOpensAListCellsDropDownWithF2AltDownOrAClick) {
    VisaoGrade visao;
    visao.definirGrade(&grade);
    grade.definirListaSuspensa(1, true);
    grade.definirTraducao(1, true);
    visao.resize(400, 300);
    visao.show();
    auto listaAberta = [&]() -> QComboBox* {
        for (QComboBox* c : visao.findChildren<QComboBox*>())
            if (c->isVisible() && c->view()->isVisible()) return c;
        return nullptr;
    };
    auto fechar = [&] {
        if (QComboBox* c = listaAberta()) c->hidePopup();
        visao.concluirEdicaoCelula();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    struct Caso {
        const char* nome;
        std::function<void()> abrir;
    };
    const Caso casos[] = {
        {"F2", [&] { QTest::keyClick(&visao, Qt::Key_F2); }},
        {"Alt+Down", [&] { QTest::keyClick(&visao, Qt::Key_Down, Qt::AltModifier); }},
        {"a click", [&] { QTest::mouseClick(visao.viewport(), Qt::LeftButton, {}, visao.visualRect(grade.index(0, 1)).center()); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        visao.setCurrentIndex(grade.index(0, 1));
        c.abrir();
        QComboBox* combo = listaAberta();
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->currentText(), "ISS Próprio");
        fechar();
    }

    // Picking an item takes it into the row before the cell is left.
    visao.setCurrentIndex(grade.index(0, 1));
    QTest::keyClick(&visao, Qt::Key_F2);
    QComboBox* combo = listaAberta();
    ASSERT_NE(combo, nullptr);
    QSignalSpy alteradas(&grade, &GradeDesvinculada::celulaAlterada);
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    EXPECT_EQ(grade.valor(0, 1).toString(), "R");
    EXPECT_EQ(alteradas.count(), 1);
    fechar();

    // A click on another column's cell, or a key on the list cell, shows no list.
    QTest::mouseClick(visao.viewport(), Qt::LeftButton, {}, visao.visualRect(grade.index(1, 2)).center());
    EXPECT_EQ(listaAberta(), nullptr);
    visao.setCurrentIndex(grade.index(1, 1));
    QTest::keyClick(&visao, Qt::Key_R);
    EXPECT_EQ(listaAberta(), nullptr);
    fechar();

    // A cell the owner will not let the user change opens nothing.
    dono.permitirEdicao = false;
    visao.setCurrentIndex(grade.index(2, 1));
    QTest::keyClick(&visao, Qt::Key_F2);
    EXPECT_EQ(listaAberta(), nullptr);
}

// A click the owner takes for itself (it opened a dialog on it) ends there:
// the list cell it landed on opens no drop-down and no editor. A click the
// owner leaves opens the list as any click on a list cell does.
TEST_F(GradeTest, ViewDoesNothingMoreWithAClickTheOwnerTook) {
    VisaoGrade visao;
    visao.definirGrade(&grade);
    grade.definirListaSuspensa(1, true);
    grade.definirTraducao(1, true);
    visao.resize(400, 300);
    visao.show();
    bool tomar = false;
    QList<QPoint> cliques;
    visao.definirAoClicar([&](int linha, int coluna) {
        cliques << QPoint(coluna, linha);
        return tomar;
    });
    for (const bool t : {true, false}) {
        SCOPED_TRACE(t ? "taken" : "left");
        tomar = t;
        cliques.clear();
        // From another cell of the row, and on the list cell already current.
        for (const int antes : {2, 1}) {
            visao.setCurrentIndex(grade.index(0, antes));
            QTest::mouseClick(visao.viewport(), Qt::LeftButton, {}, visao.visualRect(grade.index(0, 1)).center());
            QComboBox* lista = nullptr;
            for (QComboBox* c : visao.findChildren<QComboBox*>())
                if (c->isVisible()) lista = c;
            EXPECT_EQ(lista != nullptr, !t);
            EXPECT_EQ(visao.indexWidget(grade.index(0, 1)) != nullptr, !t) << "the cell's editor";
            if (t) EXPECT_FALSE(grade.emEdicao());
            if (lista) lista->hidePopup();
            visao.concluirEdicaoCelula();
            grade.cancelarEdicao();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_EQ(cliques, (QList<QPoint>{{1, 0}, {1, 0}}));
    }
}

// A caption never loses letters: a column too narrow for its caption (bold,
// as the current column's is drawn) widens until the caption fits in two
// lines, which the header has room for; one wide enough, or set to 0 to stay
// out of sight, keeps its width.
TEST_F(GradeTest, ViewWidensAColumnUntilItsBoldCaptionFitsInTwoLines) {
    VisaoGrade visao;
    visao.definirGrade(&grade);
    QFont negrito = visao.horizontalHeader()->font();
    negrito.setBold(true);
    const QFontMetrics fm(negrito);
    // The caption as the header draws it at the column's width: every line
    // whole, and no more lines than the header holds.
    auto cabe = [&](int c) {
        const QString titulo = grade.coluna(c).titulo;
        const QRect r = fm.boundingRect(QRect(0, 0, visao.columnWidth(c) - 8, 1000),
                                        Qt::AlignCenter | Qt::TextWordWrap, titulo);
        return r.width() <= visao.columnWidth(c) - 8 && r.height() <= visao.horizontalHeader()->minimumHeight() &&
               fm.horizontalAdvance(titulo.section(' ', -1)) <= visao.columnWidth(c);
    };
    grade.definirTitulo(1, "Prestador Optante Simples Nacional ?");
    grade.definirLargura(1, 40);
    grade.definirLargura(2, 300);
    grade.definirLargura(0, 0);
    EXPECT_TRUE(cabe(1)) << visao.columnWidth(1);
    EXPECT_LT(visao.columnWidth(1), fm.horizontalAdvance("Prestador Optante Simples Nacional ?"))
        << "two lines, not one long column";
    EXPECT_EQ(visao.columnWidth(2), 300);
    EXPECT_EQ(visao.columnWidth(0), 0);
    // A caption of one long word takes its whole width; a caption given later
    // widens the column again.
    grade.definirTitulo(2, QString(60, QChar('W')));
    EXPECT_GE(visao.columnWidth(2), fm.horizontalAdvance(QString(60, QChar('W'))));
}

// Enter takes what is typed in a cell and goes on to the next cell, as Tab
// does; on a cell not open it moves on too, and never leaves the grid.
TEST_F(GradeTest, ViewEnterTakesTheCellAndGoesOnToTheNextCell) {
    QWidget janela;
    auto* visao = new VisaoGrade(&janela);
    auto* caixa = new QVBoxLayout(&janela);
    caixa->addWidget(visao);
    visao->definirGrade(&grade);
    grade.ocultarColuna(0);
    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    visao->setFocus();
    visao->setCurrentIndex(grade.index(0, 1));

    QTest::keyClick(visao, Qt::Key_Return);
    EXPECT_EQ(grade.colunaAtual(), 2);
    QTest::keyClick(visao, Qt::Key_7);  // opens the cell with this key
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor != visao && visao->isAncestorOf(editor));
    QTest::keyClick(editor, Qt::Key_Enter);
    ASSERT_EQ(grade.linhaAtual(), 1) << "past the row's last cell, on to the next row";
    EXPECT_EQ(grade.colunaAtual(), 1);
    EXPECT_EQ(dono.linhas[0][2].toDouble(), 7.0) << "leaving the row stored it";
    EXPECT_EQ(QApplication::focusWidget(), visao);

    // On the grid's last cell Enter stays in the grid.
    visao->setCurrentIndex(grade.index(2, 2));
    QTest::keyClick(visao, Qt::Key_Return);
    EXPECT_EQ(grade.linhaAtual(), 2);
    EXPECT_EQ(QApplication::focusWidget(), visao);
}

// A date cell is typed as its digits through the date mask: the
// first digit opens the editor and lands in it, an untouched mask is an
// empty cell.
TEST_F(GradeTest, ViewTypesADateCellAsItsDigitsThroughAMask) {
    VisaoGrade visao;
    visao.definirGrade(&grade);
    grade.definirTipo(2, TipoValor::Data);
    grade.permitirInclusao(true);
    visao.show();
    const int nova = grade.linhaNova();

    visao.setCurrentIndex(grade.index(nova, 2));
    QTest::keyClick(&visao, Qt::Key_1);  // opens the editor with this digit
    auto* editor = visao.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "0122026");
    EXPECT_EQ(editor->text(), "10/12/2026");
    visao.concluirEdicaoCelula();
    EXPECT_EQ(grade.valor(nova, 2).toString(), "10/12/2026");  // parsed when the row is stored
    EXPECT_EQ(grade.texto(nova, 2), "10/12/2026");

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed editor
    visao.edit(grade.index(nova, 2));  // reopened: the date is back in the mask
    editor = visao.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "10/12/2026");
    editor->clear();
    visao.concluirEdicaoCelula();
    EXPECT_TRUE(grade.valor(nova, 2).isNull());
}

// Tab in the grid, with a cell open or not, walks the cells the cursor may
// take, row after row. Past the last cell of the row being added it stores
// the row and goes on to the new empty line; past the grid's last cell with
// nothing to store, the focus goes on to the next control.
TEST_F(GradeTest, ViewTabEndsTheNewRowAndOtherwiseLetsTheFocusGoOn) {
    QWidget janela;
    auto* visao = new VisaoGrade(&janela);
    auto* depois = new QLineEdit(&janela);
    auto* caixa = new QVBoxLayout(&janela);
    caixa->addWidget(visao);
    caixa->addWidget(depois);
    visao->definirGrade(&grade);
    grade.ocultarColuna(0);
    grade.permitirInclusao(true);
    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    const int nova = grade.linhaNova();
    visao->setFocus();
    visao->setCurrentIndex(grade.index(nova, 1));

    QTest::keyClick(visao, Qt::Key_R);  // opens the cell with this key
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(grade.valor(nova, 1).toString(), "r");
    EXPECT_EQ(grade.colunaAtual(), 2);
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "the next cell of the row is open";
    QTest::keyClicks(editor, "5");
    QTest::keyClick(editor, Qt::Key_Tab);
    ASSERT_EQ(dono.linhas.size(), 4) << "Tab past the last cell stored the row";
    EXPECT_EQ(dono.linhas[3][2].toDouble(), 5.0);
    EXPECT_FALSE(grade.emEdicao());
    EXPECT_EQ(grade.linhaAtual(), grade.linhaNova());
    EXPECT_EQ(grade.colunaAtual(), 1);
    EXPECT_EQ(QApplication::focusWidget(), visao);

    // The empty line: Tab along it, then on out of the grid; Shift+Tab comes back.
    QTest::keyClick(visao, Qt::Key_Tab);
    EXPECT_EQ(grade.colunaAtual(), 2);
    EXPECT_EQ(visao->selectionModel()->selectedIndexes(), QModelIndexList{grade.index(grade.linhaNova(), 2)});
    QTest::keyClick(visao, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), depois);
    EXPECT_EQ(dono.linhas.size(), 4);
    QTest::keyClick(depois, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), visao);
    QTest::keyClick(visao, Qt::Key_Backtab);
    EXPECT_EQ(grade.colunaAtual(), 1);
}

// A click tells the owner that the user pointed at the cell; a move made by
// the program or the keyboard does not.
TEST_F(GradeTest, ViewClickTellsTheOwnerTheCellWasPointedAt) {
    VisaoGrade visao;
    visao.definirGrade(&grade);
    grade.permitirInclusao(true);
    visao.resize(400, 300);
    visao.show();
    QList<bool> apontadas;
    QObject::connect(&grade, &GradeDesvinculada::posicaoAlterada, [&] { apontadas << grade.celulaApontada(); });
    QTest::mouseClick(visao.viewport(), Qt::LeftButton, {}, visao.visualRect(grade.index(3, 2)).center());
    EXPECT_EQ(grade.linhaAtual(), 3);
    EXPECT_EQ(grade.colunaAtual(), 2);
    visao.setCurrentIndex(grade.index(1, 1));
    EXPECT_EQ(apontadas, (QList<bool>{true, false}));
    EXPECT_FALSE(grade.celulaApontada());
}

TEST_F(GradeTest, RowInEditFollowsItsRowIdThroughAReorderingReload) {
    dono.comIds = true;
    ASSERT_TRUE(grade.setData(grade.index(1, 2), 250.0));  // the row of id 2
    // Another store reorders the rows: id 2 moves to the top.
    dono.linhas.move(1, 0);
    grade.recarregar();
    EXPECT_EQ(grade.linhaEmEdicao(), 0);
    EXPECT_EQ(grade.linhaAtual(), 0);
    EXPECT_EQ(grade.valor(0, 2).toDouble(), 250.0);
    EXPECT_EQ(grade.valor(1, 2).toDouble(), 100.0);  // id 1 keeps what it had
    ASSERT_TRUE(grade.confirmarLinha());
    EXPECT_EQ(dono.recebidas.last().id.toInt(), 2);
    EXPECT_EQ(dono.recebidas.last().linha, 0);
    EXPECT_EQ(dono.linhas[0][2].toDouble(), 250.0);
    EXPECT_EQ(dono.linhas[1][2].toDouble(), 100.0);

    // A row in edit whose row is gone after the reload leaves edit.
    ASSERT_TRUE(grade.setData(grade.index(2, 2), 9.0));
    dono.linhas.removeAt(2);
    dono.linhas.push_back({7, QString("P"), 7.0});
    grade.recarregar();
    EXPECT_FALSE(grade.emEdicao());
    EXPECT_EQ(grade.valor(2, 2).toDouble(), 7.0);
}

TEST_F(GradeTest, ViewSelectsWholeRowsElseRowsWithSelectedCellsAndAReloadClearsThem) {
    VisaoGrade visao;
    visao.definirGrade(&grade);
    auto* sel = visao.selectionModel();
    using S = QItemSelectionModel;
    sel->select(QItemSelection(grade.index(2, 0), grade.index(2, 2)), S::ClearAndSelect);
    sel->select(QItemSelection(grade.index(0, 0), grade.index(0, 0)), S::Select);
    sel->select(QItemSelection(grade.index(0, 1), grade.index(0, 2)), S::Select);  // row 0 whole in two parts
    sel->select(QItemSelection(grade.index(1, 1), grade.index(1, 1)), S::Select);
    EXPECT_EQ(grade.linhasSelecionadas(), QList<int>({0, 2}));

    sel->select(QItemSelection(grade.index(0, 1), grade.index(1, 2)), S::ClearAndSelect);  // a block of cells
    EXPECT_EQ(grade.linhasSelecionadas(), QList<int>({0, 1}));
    visao.selectAll();
    EXPECT_EQ(grade.linhasSelecionadas(), QList<int>({0, 1, 2}));

    dono.linhas.move(2, 0);
    grade.recarregar();
    EXPECT_TRUE(grade.linhasSelecionadas().isEmpty());
    EXPECT_FALSE(sel->hasSelection());
}

// Digits, the comma and Backspace of the characters: an amount or rate
// cell's filter (a key that types nothing passes).
int soNumero(int tecla) {
    const bool caractere = tecla >= 0x20 && tecla <= 0xff;
    const bool numero = (tecla >= Qt::Key_0 && tecla <= Qt::Key_9) || tecla == Qt::Key_Comma;
    return !caractere || numero ? tecla : 0;
}

// The commands of a text box work in a cell editor whatever the window's
// key filter takes: Ctrl+A selects the text, Ctrl+V and Shift+Insert paste
// what the filter would let a key type, in place of the selection, in a box
// cell and in a list cell that takes typing.
TEST_F(GradeTest, ViewCellEditorsSelectAllAndPasteThroughTheOwnersFilter) {
    VisaoGrade visao;
    visao.definirGrade(&grade);
    grade.definirTipo(2, TipoValor::Numero);
    dono.filtro = soNumero;
    visao.resize(400, 300);
    visao.show();
    struct Caso {
        const char* nome;
        bool lista;
        QKeySequence colar;
    };
    const Caso casos[] = {{"box, Ctrl+V", false, QKeySequence(Qt::CTRL | Qt::Key_V)},
                          {"box, Shift+Insert", false, QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
                          {"list, Ctrl+V", true, QKeySequence(Qt::CTRL | Qt::Key_V)}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        grade.definirListaSuspensa(2, c.lista);
        grade.definirListaEditavel(2, c.lista);
        visao.setCurrentIndex(grade.index(0, 2));
        visao.edit(grade.index(0, 2));
        QWidget* editor = visao.indexWidget(grade.index(0, 2));
        ASSERT_NE(editor, nullptr);
        auto* combo = qobject_cast<QComboBox*>(editor);
        auto* caixa = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(editor);
        ASSERT_NE(caixa, nullptr);
        ASSERT_EQ(combo != nullptr, c.lista);
        caixa->setText(QStringLiteral("100,00"));
        caixa->deselect();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(caixa->selectedText(), QStringLiteral("100,00"));
        QApplication::clipboard()->setText(QStringLiteral("R$ 1.234,5x"));
        QTest::keySequence(editor, c.colar);
        EXPECT_EQ(caixa->text(), QStringLiteral("1234,5"));
        visao.concluirEdicaoCelula();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(grade.valor(0, 2).toString(), QStringLiteral("1234,5"));  // parsed when the row is stored
    }
}

// A list cell that takes typing: a key on the cell replaces the value it
// shows, and the keys typed on its open drop-down type the value rather
// than search the items ("2,35" never picks "2,00").
TEST_F(GradeTest, ViewListThatTakesTypingIsTypedOverNeverSearched) {
    VisaoGrade visao;
    visao.definirGrade(&grade);
    // A number column reads typed text by its own reader (here the pt-BR form).
    grade.definirNumero(2, [](const QString& t) -> std::optional<double> {
        bool ok = false;
        const double v = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t, &ok);
        return ok ? std::optional<double>(v) : std::nullopt;
    });
    grade.definirListaSuspensa(2, true);
    grade.definirListaEditavel(2, true);
    grade.definirTraducao(2, false);
    grade.adicionarValor(2, 2.0, QStringLiteral("2,00"));
    grade.adicionarValor(2, 5.0, QStringLiteral("5,00"));
    grade.definirFormato(2, [](const QVariant& v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 2); });
    dono.filtro = soNumero;
    dono.linhas[0][2] = 5.0;
    dono.linhas[1][2] = 5.0;
    grade.recarregar();
    visao.resize(400, 300);
    visao.show();

    // A key on the selected cell.
    visao.setCurrentIndex(grade.index(0, 2));
    QTest::keyClick(&visao, Qt::Key_4);
    auto* combo = qobject_cast<QComboBox*>(visao.indexWidget(grade.index(0, 2)));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), QStringLiteral("4"));
    visao.concluirEdicaoCelula();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(grade.texto(0, 2), QStringLiteral("4"));  // shown as typed until the row is stored

    // A click opens the list; the keys go to the value, Enter takes it.
    visao.setCurrentIndex(grade.index(1, 2));
    QTest::mouseClick(visao.viewport(), Qt::LeftButton, {}, visao.visualRect(grade.index(1, 2)).center());
    combo = qobject_cast<QComboBox*>(visao.indexWidget(grade.index(1, 2)));
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->view()->isVisible());
    combo->lineEdit()->deselect();  // as a window system's focus round trip through the drop-down leaves it
    QTest::keyClick(combo->view(), Qt::Key_2);
    EXPECT_FALSE(combo->view()->isVisible());
    QTest::keyClicks(combo, QStringLiteral(",35"));  // the focus is back on the list's box
    EXPECT_EQ(combo->currentText(), QStringLiteral("2,35"));
    QTest::keyClick(combo, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(grade.texto(1, 2), QStringLiteral("2,35"));
}

// The keypad's keys in a cell, through the editor the view opens, as in a
// box: its "." types the comma where the cell takes the comma
// (the window's filter of an amount, a column of rates that also takes a
// typed "."), and goes nowhere where the cell takes neither (a count); a
// text keeps its "."; after Ctrl+A and as the first key typed on a selected
// cell alike.
TEST_F(GradeTest, ViewKeypadDecimalKeyTypesWhatTheCellTakes) {
    VisaoGrade visao;
    visao.definirGrade(&grade);
    grade.definirTipo(2, TipoValor::Numero);
    visao.resize(400, 300);
    visao.show();
    const auto soDigitos = [](int tecla) {
        const bool caractere = tecla >= 0x20 && tecla <= 0xff;
        return !caractere || (tecla >= Qt::Key_0 && tecla <= Qt::Key_9) ? tecla : 0;
    };
    const auto aliquota = [](QChar c) { return c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('.'); };
    struct Caso {
        const char* nome;
        TipoValor tipo;
        std::function<int(int)> filtro;
        std::function<bool(QChar)> coluna;
        const char* digitado;     // after Ctrl+A: digits and "." from the keypad
        const char* naCelula;     // the keypad's "." on the selected cell; none: the cell stays closed
    };
    const Caso casos[] = {
        {"amount (the window's filter)", TipoValor::Numero, soNumero, {}, "1500,25", ","},
        {"rate (the column's characters)", TipoValor::Numero, {}, aliquota, "1500,25", ","},
        {"count (digits alone)", TipoValor::Numero, soDigitos, {}, "150025", nullptr},
        {"text (any key)", TipoValor::Texto, {}, {}, "1500.25", "."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dono.filtro = c.filtro;
        if (c.tipo == TipoValor::Texto) {
            dono.linhas[0][2] = QStringLiteral("Rua A");  // a text cell's editor is a box of text
            grade.recarregar();
        }
        grade.definirTipo(2, c.tipo);
        grade.definirDigitacao(2, QString(), c.coluna);
        const QModelIndex celula = grade.index(0, 2);
        visao.setCurrentIndex(celula);
        visao.edit(celula);
        auto* caixa = qobject_cast<QLineEdit*>(visao.indexWidget(celula));
        ASSERT_NE(caixa, nullptr);
        caixa->deselect();
        QTest::keyClick(caixa, Qt::Key_A, Qt::ControlModifier);
        for (const char* k = "1500.25"; *k; ++k)
            QTest::keyClick(caixa, *k == '.' ? Qt::Key_Period : Qt::Key(Qt::Key_0 + (*k - '0')), Qt::KeypadModifier);
        EXPECT_EQ(caixa->text(), QString::fromLatin1(c.digitado));
        visao.concluirEdicaoCelula();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        grade.cancelarEdicao();

        // The keypad's "." on the selected cell, not yet open: the cell
        // opens with the character it types over the value it shows.
        visao.setCurrentIndex(grade.index(1, 2));
        visao.setCurrentIndex(celula);
        ASSERT_EQ(visao.indexWidget(celula), nullptr);
        QTest::keyClick(&visao, Qt::Key_Period, Qt::KeypadModifier);
        caixa = qobject_cast<QLineEdit*>(visao.indexWidget(celula));
        if (!c.naCelula) {
            EXPECT_EQ(caixa, nullptr) << "the key opens nothing";
        } else {
            ASSERT_NE(caixa, nullptr);
            EXPECT_EQ(caixa->text(), QString::fromLatin1(c.naCelula));
        }
        visao.concluirEdicaoCelula();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        grade.cancelarEdicao();
    }
}

TEST(ConverterValor, TypedTextBecomesANumberOrADateOrIsRefused) {
    struct Caso { TipoValor tipo; QVariant entrada; bool ok; QVariant saida; };
    // A number column reads typed text by its column's reader alone.
    const LeitorNumero leitor = [](const QString& t) -> std::optional<double> {
        if (t == QLatin1String("1.234,57")) return 1234.57;
        if (t == QLatin1String("-0,5")) return -0.5;
        if (t == QLatin1String("inf")) return std::numeric_limits<double>::infinity();
        return std::nullopt;
    };
    QVariant semLeitor;
    EXPECT_FALSE(GradeDesvinculada::converterValor(TipoValor::Numero, QStringLiteral("1.234,57"), semLeitor));
    const QDate d(2024, 3, 5);
    for (const Caso& c : {Caso{TipoValor::Numero, "1.234,57", true, 1234.57},
                          Caso{TipoValor::Numero, " -0,5 ", true, -0.5},
                          Caso{TipoValor::Numero, 42, true, 42.0},
                          Caso{TipoValor::Numero, "", true, QVariant()},
                          Caso{TipoValor::Numero, "12a", false, {}},
                          Caso{TipoValor::Numero, "inf", false, {}},
                          Caso{TipoValor::Numero, QDate(2024, 1, 1), false, {}},
                          Caso{TipoValor::Data, "05/03/2024", true, d},
                          Caso{TipoValor::Data, "5/3/2024", true, d},
                          Caso{TipoValor::Data, "2024-03-05", true, d},  // a stored date written back
                          Caso{TipoValor::Data, d, true, d},
                          Caso{TipoValor::Data, "  ", true, QVariant()},
                          Caso{TipoValor::Data, "30/02/2024", false, {}},
                          Caso{TipoValor::Data, "05032024", false, {}},
                          Caso{TipoValor::Data, 45000, false, {}},
                          Caso{TipoValor::Texto, "1.234,57", true, "1.234,57"}}) {
        QVariant saida;
        EXPECT_EQ(GradeDesvinculada::converterValor(c.tipo, c.entrada, saida, leitor), c.ok)
            << c.entrada.toString().toStdString();
        if (!c.ok) continue;
        EXPECT_EQ(saida.typeId(), c.saida.typeId()) << c.entrada.toString().toStdString();
        EXPECT_EQ(saida, c.saida) << c.entrada.toString().toStdString();
    }
}

}  // namespace
