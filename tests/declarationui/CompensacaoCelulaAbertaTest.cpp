// A value still in an open cell editor (a motive picked from the drop-down, an
// amount typed without leaving the cell) reaches the grid when the user clicks
// Confirmar on the toolbar, which takes no focus from the editor; an amount
// typed into a cell replaces the one it showed.

#include "declaration/Compensacoes.h"
#include "declaration/LinhasDeclaracao.h"
#include "declaration/ui/frmDecCompensacao.h"
#include "platform/ui/VisaoGrade.h"
#include "support/DriverGrade.h"
#include "support/JanelaTeste.h"
#include "support/TestDatabase.h"
#include "support/TextoDigitado.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QTest>

namespace kvo {
namespace {

using namespace kvo::test;

class CompensacaoCelulaAbertaTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        inserirContribuinte(db(), "SG");
        inserirDeclaracaoEditor(db(), 3, 2006, "SG");
        janela = std::make_unique<frmDecCompensacao>(nullptr);
        ASSERT_TRUE(janela->carregar({kContribuinteEditor, {2006, 3}}, 1000));
        janela->show();
        visao = controle<VisaoGrade>(janela.get(), "tdbCompensacao");
    }
    void TearDown() override {
        if (janela) janela->ContextoEdicao = "INICIAL";
        janela.reset();
        DbTest::TearDown();
    }
    // Opens the cell's editor as a double click would and answers it.
    template <class Editor>
    Editor* abrirEditor(int linha, int coluna) {
        const QModelIndex celula = janela->grade().index(linha, coluna);
        visao->setCurrentIndex(celula);
        visao->edit(celula);
        return visao->viewport()->findChild<Editor*>();
    }
    QString guardada() {
        Recordset rs = db().query("SELECT vlACompensar, vlCompensado, cdMotivoCompensacao FROM Compensacao");
        if (rs.recordCount() != 1) return QString::number(rs.recordCount()) + " rows";
        return QStringLiteral("%1 %2 %3")
            .arg(rs.value(0, "vlACompensar").toDouble())
            .arg(rs.value(0, "vlCompensado").toDouble())
            .arg(rs.value(0, "cdMotivoCompensacao").toInt());
    }

    std::unique_ptr<frmDecCompensacao> janela;
    VisaoGrade* visao = nullptr;
};

TEST_F(CompensacaoCelulaAbertaTest, ConfirmarLevaOValorDoEditorAindaAberto) {
    DriverGrade grade(janela->grade());
    clicar(janela.get(), "cmdInserir");
    ASSERT_TRUE(grade.digitarLinhaNova({"02/2006", "100", "50"}));

    // The motive picked in the drop-down, the editor still open.
    auto* motivo = abrirEditor<QComboBox>(janela->grade().linhaNova(), 3);
    ASSERT_NE(motivo, nullptr);
    motivo->setCurrentIndex(motivo->findData(2));
    clicar(janela.get(), "cmdConfirmar");
    EXPECT_EQ(guardada(), "100 50 2");
    EXPECT_EQ(janela->ContextoEdicao, "INICIAL");

    // An amount typed into a stored row, the cell not left: the only change.
    auto* compensado = abrirEditor<QLineEdit>(0, 2);
    ASSERT_NE(compensado, nullptr);
    compensado->setText("0");
    clicar(janela.get(), "cmdConfirmar");
    EXPECT_EQ(guardada(), "100 0 2");
    EXPECT_EQ(grade.texto(0, 2), "0,00");
    EXPECT_EQ(janela->ContextoEdicao, "INICIAL");
}

// A month typed straight into the new-row line (no Inserir), its editor still
// open, then Cancelar: the text goes, and with no stored row there is nothing
// to change or delete.
TEST_F(CompensacaoCelulaAbertaTest, CancelarDescartaLinhaNovaDigitadaSemInserir) {
    struct Caso { bool comLinhaGuardada; const char* contexto; bool alterarExcluir; };
    const Caso casos[] = {{false, "NEXCLUSAO", false}, {true, "INICIAL", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.contexto);
        if (c.comLinhaGuardada) {
            db().execute("INSERT INTO Compensacao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                         "nuINMFilial, aaRef, mmRef, aaRefCompensacao, mmRefCompensacao, cdMotivoCompensacao, "
                         "vlACompensar, vlCompensado, dsOutroMotivo) VALUES (?,?,?,?,?,2006,3,2006,1,1,200,100,'')",
                         chaveDe(kContribuinteEditor));
            ASSERT_TRUE(janela->carregar({kContribuinteEditor, {2006, 3}}, 1000));
        }
        const int nova = janela->grade().linhaNova();
        auto* competencia = abrirEditor<QLineEdit>(nova, 0);
        ASSERT_NE(competencia, nullptr);
        QTest::keyClicks(competencia, "022006");
        EXPECT_EQ(janela->ContextoEdicao, "CONFIRMACAO");

        clicar(janela.get(), "cmdCancelar");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(janela->ContextoEdicao, c.contexto);
        EXPECT_EQ(ligado(janela.get(), "cmdAlterar"), c.alterarExcluir);
        EXPECT_EQ(ligado(janela.get(), "cmdExcluir"), c.alterarExcluir);
        EXPECT_TRUE(ligado(janela.get(), "cmdInserir"));
        EXPECT_EQ(visao->viewport()->findChild<QLineEdit*>(), nullptr);
        EXPECT_FALSE(janela->grade().emEdicao());
        EXPECT_EQ(janela->grade().texto(nova, 0), "");
        // Nothing typed comes back on the next Confirmar.
        if (c.comLinhaGuardada) {
            clicar(janela.get(), "cmdAlterar");
            clicar(janela.get(), "cmdConfirmar");
            EXPECT_EQ(janela->ContextoEdicao, "INICIAL");
            EXPECT_EQ(guardada(), "200 100 1");
        }
    }
}

// The month typed in the competence cell shows its slash as it is typed, as
// the date boxes do; nothing goes in past the year.
TEST_F(CompensacaoCelulaAbertaTest, CompetenciaMostraABarraAoDigitar) {
    clicar(janela.get(), "cmdInserir");
    auto* competencia = abrirEditor<QLineEdit>(janela->grade().linhaNova(), 0);
    ASSERT_NE(competencia, nullptr);
    QTest::keyClicks(competencia, "11");
    EXPECT_EQ(competencia->text(), "11");
    QTest::keyClicks(competencia, "2026");
    EXPECT_EQ(competencia->text(), "11/2026");
    QTest::keyClicks(competencia, "9");
    EXPECT_EQ(competencia->text(), "11/2026");
    visao->concluirEdicaoCelula();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(janela->grade().texto(janela->grade().linhaNova(), 0), "11/2026");
    // Another column's editor takes its text as typed.
    auto* valor = abrirEditor<QLineEdit>(janela->grade().linhaNova(), 1);
    ASSERT_NE(valor, nullptr);
    QTest::keyClicks(valor, "1234");
    EXPECT_EQ(valor->text(), "1234");
}

// A stored amount cell entered by a click and then typed into, or opened
// with F2 and typed into, stores the typed amount, not the typed digits
// appended to the amount shown.
TEST_F(CompensacaoCelulaAbertaTest, ValorDigitadoNaCelulaSubstituiOGuardado) {
    db().execute("INSERT INTO Compensacao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial, "
                 "aaRef, mmRef, aaRefCompensacao, mmRefCompensacao, cdMotivoCompensacao, vlACompensar, vlCompensado, "
                 "dsOutroMotivo) VALUES (?,?,?,?,?,2006,3,2006,1,1,200,100,'')",
                 chaveDe(kContribuinteEditor));
    ASSERT_TRUE(janela->carregar({kContribuinteEditor, {2006, 3}}, 1000));
    janela->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    const struct {
        int coluna;
        bool f2;
        const char* teclas;
        const char* guardada;
    } casos[] = {{1, false, "150", "150 100 1"}, {2, true, "90", "150 90 1"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.coluna);
        const QModelIndex celula = janela->grade().index(0, c.coluna);
        QTest::mouseClick(visao->viewport(), Qt::LeftButton, {}, visao->visualRect(celula).center());
        if (c.f2) QTest::keyClick(visao, Qt::Key_F2);
        // Each key goes where the focus is, as the keyboard sends it: the
        // first one may open the cell's editor.
        for (QChar k : QString::fromLatin1(c.teclas)) QTest::keyClicks(QApplication::focusWidget(), QString(k));
        auto* editor = visao->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), QString::fromLatin1(c.teclas));
        QTest::mouseClick(controle<QWidget>(janela.get(), "cmdConfirmar"), Qt::LeftButton);
        EXPECT_EQ(guardada(), c.guardada);
        EXPECT_EQ(janela->ContextoEdicao, "INICIAL");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A text cell's editor takes what the files carry and nothing else: the
// other motive typed, pasted and composed is stored as the cell showed it.
TEST_F(CompensacaoCelulaAbertaTest, CelulaDeTextoSoLevaOQueOsArquivosLevam) {
    DriverGrade grade(janela->grade());
    clicar(janela.get(), "cmdInserir");
    const int nova = janela->grade().linhaNova();
    ASSERT_TRUE(grade.digitarLinhaNova({"02/2006", "100", "50"}));
    auto* motivo = abrirEditor<QComboBox>(nova, 3);
    ASSERT_NE(motivo, nullptr);
    motivo->setCurrentIndex(motivo->findData(kMotivoOutro));
    visao->concluirEdicaoCelula();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto* outro = abrirEditor<QLineEdit>(nova, 4);
    ASSERT_NE(outro, nullptr);
    digitarTexto(outro, QStringLiteral("Ação Ő nº 5"));
    colarTexto(outro, QString::fromUtf8(" \xF0\x9F\x98\x80"));
    colarTexto(outro, QStringLiteral(" €"));
    comporTexto(outro, QStringLiteral("Ű"));
    EXPECT_EQ(outro->text(), QStringLiteral("Ação  nº 5 €"));
    clicar(janela.get(), "cmdConfirmar");
    EXPECT_EQ(janela->ContextoEdicao, "INICIAL");
    EXPECT_EQ(db().scalar("SELECT dsOutroMotivo FROM Compensacao").toString(), QStringLiteral("Ação  nº 5 €"));
}

// The totals line stands under the amount columns it sums.
TEST_F(CompensacaoCelulaAbertaTest, TotaisFicamSobSuasColunas) {
    QCoreApplication::processEvents();
    const std::pair<const char*, int> totais[] = {{"lblTotalACompensar", 1}, {"lblCompensado", 2}};
    for (const auto& [nome, coluna] : totais) {
        const QRect r = controle<QLabel>(janela.get(), nome)->geometry();
        const int esquerda =
            visao->viewport()->mapTo(janela.get(), QPoint(visao->columnViewportPosition(coluna), 0)).x();
        const int direita = esquerda + visao->columnWidth(coluna);
        EXPECT_GE(r.left(), esquerda) << nome;
        EXPECT_LE(r.right(), direita) << nome;
        EXPECT_GE(r.right(), direita - 8) << nome;
    }
}

}  // namespace
}  // namespace kvo
