// The delivery-receipt browser inside the real main window: the menu opens
// it once, the list of a folder, the by-month filter, the selection buttons
// and the preview of the selected files with its messages.

#include "core/sessao/Formularios.h"
#include "app/mdiKvoContribuinte.h"
#include "platform/Printers.h"
#include "platform/Services.h"
#include "platform/Shell.h"
#include "platform/ui/QtPrinterService.h"
#include "reports/PastaProtocolos.h"
#include "reports/ui/frmProtocoloRecebimento.h"
#include "reports/ui/frmRelatorios.h"
#include "support/JanelaTeste.h"
#include "support/ShellGravado.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace kvo;
using namespace kvo::test;

namespace {

// Shown when none of the selected files yields protocol data, including when nothing is listed or
// the file has vanished.
const QString kNaoEncontrados = QStringLiteral("Não foram encontrados dados de protocolos nos arquivos!");

// Runs the browser inside a real main window. The shell records the addresses it opens, dialogs
// are scripted, and the printer service starts with one printer (the last test sets it to zero).
// The receipt folder is rebuilt for every test.
class frmProtocoloRecebimentoTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Shell::definir(&shell);
        Servicos::definirDialogos(&dialogos);
        Servicos::definirImpressoras(&impressoras);
        // Held in a QPointer, so TearDown's delete becomes a delete of nullptr if the window was
        // already destroyed.
        principal = new mdiKvoContribuinte;
        principal->show();
        // PastaProtocolos::montar fills this folder with the receipt files that the list tests
        // count.
        recibos = pasta() + "/recibos";
        QDir().mkpath(recibos);
        PastaProtocolos::montar(db(), recibos);
    }
    void TearDown() override {
        // The main window goes first, while the services it may use on teardown are still set.
        delete principal.data();
        Servicos::definirImpressoras(nullptr);
        Servicos::definirDialogos(nullptr);
        Shell::definir(nullptr);
        DbTest::TearDown();
    }
    // Looks the action up by object name; the result is null if no action has that name.
    QAction* acao(const char* nome) { return principal->findChild<QAction*>(QString::fromLatin1(nome)); }
    frmProtocoloRecebimento* abrir() {
        // The menu action is the only way the tests open the form; the caller must ASSERT on the
        // result before using it.
        acao("frmDecProtocolo")->trigger();
        auto* j = qobject_cast<frmProtocoloRecebimento*>(formularioCarregado("frmProtocoloRecebimento"));
        EXPECT_NE(j, nullptr);
        return j;
    }
    QListWidget* lista(QWidget* j) { return controle<QListWidget>(j, "lstProtocolo"); }
    QStringList linhas(QWidget* j) {
        QStringList l;
        for (int i = 0; i < lista(j)->count(); ++i) l << lista(j)->item(i)->text();
        return l;
    }
    // The reference months of the lines, in order.
    QStringList meses(QWidget* j) {
        QStringList m;
        // List lines begin with four spaces, then the month. For "    05/2004\t…", mid(4, 7) gives
        // "05/2004".
        for (const QString& l : linhas(j)) m << l.mid(4, 7);
        return m;
    }
    void clicarLinha(QWidget* j, int linha) {
        QListWidget* l = lista(j);
        // Clicks the item's centre in the viewport, so selection goes through the list's real
        // mouse handling, where a click toggles the line.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(linha)).center());
    }
    void sairDe(QWidget* j, const char* nome) {
        // Sends FocusOut straight to the control, so its leave handler runs without moving the
        // real focus.
        QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(controle<QWidget>(j, nome), &e);
    }

    QPointer<mdiKvoContribuinte> principal;
    ShellGravado shell;
    ScriptedDialogs dialogos;
    // Starts with one printer; definir(0) later takes it away.
    FixedPrinters impressoras{1};
    QString recibos;
};

}  // namespace

TEST_F(frmProtocoloRecebimentoTest, MenuOpensOneWindowAtTheTopLeftAndToolsWaitForItToClose) {
    frmProtocoloRecebimento* j = abrir();
    ASSERT_NE(j, nullptr);
    // A second trigger while the form is open must not add another subwindow.
    acao("frmDecProtocolo")->trigger();
    EXPECT_EQ(principal->areaMdi()->subWindowList().size(), 1);
    EXPECT_EQ(j->windowTitle(), "Protocolo de Recebimento");
    // The tools menu stays off while the browser is open and comes back when it closes.
    EXPECT_FALSE(acao("mnuFerramentas")->isEnabled());

    // Listar Todas; the month and year lists off, with plain numbers.
    EXPECT_TRUE(controle<QRadioButton>(j, "optTipoLista_0")->isChecked());
    EXPECT_FALSE(ligado(j, "cmbMes"));
    EXPECT_FALSE(ligado(j, "cmbAno"));
    auto* mes = controle<QComboBox>(j, "cmbMes");
    auto* ano = controle<QComboBox>(j, "cmbAno");
    // Months are 1 to 12 and years 2002 to 2050, as plain numbers, with no month chosen at first.
    EXPECT_EQ(mes->count(), 12);
    EXPECT_EQ(mes->itemText(0), "1");
    EXPECT_EQ(ano->itemText(0), "2002");
    EXPECT_EQ(ano->itemText(ano->count() - 1), "2050");
    EXPECT_TRUE(mes->currentText().isEmpty());
    EXPECT_FALSE(ligado(j, "cmdImprimir"));
    // The default mask matches every receipt file of any month.
    EXPECT_EQ(j->mascaraArquivos(), "*R*_??????.KVO");
    EXPECT_EQ(controle<QPushButton>(j, "cmdImprimir")->toolTip(), "Abre o relatório para ser visualizado");
    clicar(j, "optTipoLista_1");
    EXPECT_TRUE(ligado(j, "cmbMes"));
    EXPECT_TRUE(ligado(j, "cmbAno"));
    EXPECT_EQ(j->mascaraArquivos(), "*R*_??????.KVO");  // the option alone changes no mask

    clicar(j, "cmdAjuda");
    ASSERT_EQ(shell.enderecos.size(), 1);
    // Help goes through the shell, and the recorded address ends with this window's topic anchor.
    EXPECT_TRUE(shell.enderecos[0].toString().endsWith("#topico-33"));

    // Lets the subwindow's placement run before its position is read.
    QCoreApplication::processEvents();
    auto* moldura = qobject_cast<QMdiSubWindow*>(j->parentWidget());
    ASSERT_NE(moldura, nullptr);
    EXPECT_EQ(moldura->pos(), QPoint(0, 0));
    // Fits the work area of the main window at 1366x768.
    EXPECT_LE(moldura->width(), 1366);
    EXPECT_LE(moldura->height(), 600);

    QPointer<QWidget> aberta = j;
    clicar(j, "cmdFechar");
    // The close is deferred with deleteLater, so posted deletions are flushed before checking that
    // the QPointer became null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(aberta.isNull());
    EXPECT_TRUE(acao("mnuFerramentas")->isEnabled());
}

TEST_F(frmProtocoloRecebimentoTest, FolderListsNewestFirstAndPreviewsTheSelectedInListOrder) {
    frmProtocoloRecebimento* j = abrir();
    ASSERT_NE(j, nullptr);
    j->escolherPasta(recibos);
    // Newest month first; the folder holds three January 2005 files.
    EXPECT_EQ(meses(j), (QStringList{"12/2005", "01/2005", "01/2005", "01/2005", "05/2004"}));
    // A line is four spaces, the month, a tab, the formatted INM, a tab, and the taxpayer's name.
    EXPECT_EQ(linhas(j)[4], "    05/2004\t123.456/001-47\t" + QString::fromLatin1(PastaProtocolos::kOrvalho));
    EXPECT_FALSE(ligado(j, "cmdImprimir"));

    // A click toggles a line; the button follows the selection.
    clicarLinha(j, 4);
    EXPECT_TRUE(ligado(j, "cmdImprimir"));
    clicarLinha(j, 4);
    EXPECT_FALSE(ligado(j, "cmdImprimir"));
    clicar(j, "cmdSelTodos");
    // Select-all marks all five lines.
    EXPECT_EQ(lista(j)->selectedItems().size(), 5);
    EXPECT_TRUE(ligado(j, "cmdImprimir"));
    clicar(j, "cmdSelNenhum");
    EXPECT_TRUE(lista(j)->selectedItems().isEmpty());
    EXPECT_FALSE(ligado(j, "cmdImprimir"));

    // Chosen bottom up, previewed top down: one page per file.
    clicarLinha(j, 4);
    // Three lines chosen in reverse order. The preview below still lists them in list order.
    clicarLinha(j, 2);
    clicarLinha(j, 0);
    QStringList contribuintes;
    // Collects one entry per page: the page's "Contribuinte: " line (empty if the page has none)
    // plus "+" when the page has the declaration summary, "-" otherwise.
    dialogos.onDialog([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), "frmRelatorios");
        const DocumentoImpressao& doc = static_cast<frmRelatorios&>(d).relatorio().vpRelatorio();
        for (const PaginaImpressao& p : doc.paginas()) {
            const QStringList t = p.textos();
            contribuintes << t.filter("Contribuinte: ").value(0) + (t.contains("Resumo da Declaração") ? "+" : "-");
        }
        return int(QDialog::Rejected);
    });
    clicar(j, "cmdImprimir");
    // 12/2005: a status file with only its status; 01/2005 "alfa": an empty
    // status file; 05/2004: the receipt, its name's entity undone.
    EXPECT_EQ(contribuintes, (QStringList{"Contribuinte: +", "Contribuinte: -",
                                          "Contribuinte: Construtora Orvalho & Cia+"}));
    // The preview window is unloaded once it closes.
    EXPECT_FALSE(FormularioCarregado("frmRelatorios"));
}

// With no printer queue the receipt is previewed all the same (the PDF
// writer counts), named for its PDF after the receipt's taxpayer and month.
TEST_F(frmProtocoloRecebimentoTest, WithoutPrinterQueuesTheReceiptIsPreviewed) {
    // A real Qt printer service whose queue list is always empty.
    QtPrinterService semFilas([] { return QStringList(); });
    Servicos::definirImpressoras(&semFilas);
    // A receipt of 06/2004 that names its month, listed after the newer ones.
    PastaProtocolos::arquivo(recibos, "REC0000000000005_062004.KVO",
                             "<recibo><contrib>Construtora Orvalho</contrib><inm>123.456/001-47</inm>"
                             "<ref>06/2004</ref><status>OK</status><isspdec>10,00</isspdec></recibo>");
    frmProtocoloRecebimento* j = abrir();
    ASSERT_NE(j, nullptr);
    j->escolherPasta(recibos);
    // value(4) gives an empty string if fewer than five lines exist, so this fails cleanly instead
    // of indexing out of range.
    ASSERT_EQ(meses(j).value(4), "06/2004");
    clicarLinha(j, 4);
    QStringList textos;
    QString arquivo;
    dialogos.onDialog([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), "frmRelatorios");
        const ComposicaoRelatorio& r = static_cast<frmRelatorios&>(d).relatorio();
        if (r.vpRelatorio().numeroPaginas() > 0) textos = r.vpRelatorio().pagina(1).textos();
        arquivo = r.FdsArquivo;
        return int(QDialog::Rejected);
    });
    clicar(j, "cmdImprimir");
    Servicos::definirImpressoras(&impressoras);
    EXPECT_TRUE(textos.contains(QStringLiteral("Resumo da Declaração")));
    // The PDF name takes the INM "123.456/001-47" as the digits 12345600147 and writes the month
    // 06/2004 as "06-2004".
    EXPECT_EQ(arquivo, QStringLiteral("Recibo de Entrega - INM 12345600147 - 06-2004"));
}

TEST_F(frmProtocoloRecebimentoTest, ByMonthFilterRefusesABlankMonthAndKeepsTheList) {
    frmProtocoloRecebimento* j = abrir();
    ASSERT_NE(j, nullptr);
    j->escolherPasta(recibos);
    const QStringList antes = linhas(j);
    const QString pastaAntes = j->pastaArquivos();

    clicar(j, "optTipoLista_1");
    const QString outra = pasta() + "/outra";
    QDir().mkpath(outra);
    // In by-month mode, a folder chosen with no month picked is refused, and the previous list and
    // folder are kept.
    msgs.expect("Campo Competência inválido.");
    j->escolherPasta(outra);
    EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
    EXPECT_EQ(msgs.last().titulo, "KVO - Quarvelo");
    EXPECT_EQ(linhas(j), antes);
    EXPECT_EQ(j->pastaArquivos(), pastaAntes);

    // A month and a year: the mask of that month, the list of the folder.
    escolher(j, "cmbMes", "1");
    escolher(j, "cmbAno", "2005");
    j->escolherPasta(recibos);
    sairDe(j, "cmbAno");
    // The mask puts the month as two digits before the four-digit year: month 1 of 2005 gives
    // "*R*_012005.KVO".
    EXPECT_EQ(j->mascaraArquivos(), "*R*_012005.KVO");
    EXPECT_EQ(meses(j), (QStringList{"01/2005", "01/2005", "01/2005"}));

    // A folder that cannot be read.
    msgs.expect("Erro ao ler o drive '" + QDir::toNativeSeparators(pasta() + "/nenhuma") + "'!");
    // An unreadable folder shows its path with native separators, and the current folder stays the
    // receipt folder.
    j->escolherPasta(pasta() + "/nenhuma");
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
    EXPECT_EQ(j->pastaArquivos(), recibos);
}

TEST_F(frmProtocoloRecebimentoTest, PreviewWithNothingCurrentOrReadableSaysSo) {
    frmProtocoloRecebimento* j = abrir();
    ASSERT_NE(j, nullptr);
    j->escolherPasta(recibos);
    // The line is selected before the filter changes, so the print button is already on.
    clicarLinha(j, 0);
    ASSERT_TRUE(ligado(j, "cmdImprimir"));

    // A month with no file: the rebuild on leaving the list keeps the button on.
    clicar(j, "optTipoLista_1");
    escolher(j, "cmbMes", "7");
    escolher(j, "cmbAno", "2003");
    // Leaving the month box rebuilds the list. 07/2003 has no file, so the list empties, yet the
    // button stays on.
    sairDe(j, "cmbMes");
    EXPECT_EQ(lista(j)->count(), 0);
    EXPECT_TRUE(ligado(j, "cmdImprimir"));
    msgs.expect("Pelo menos uma declaração deve ser selecionada para envio.");
    msgs.expect(kNaoEncontrados);
    // Two boxes come out, in order. The selection warning carries its own title,
    // "KVO-Contribuinte", and the not-found box carries the usual one.
    clicar(j, "cmdImprimir");
    ASSERT_EQ(msgs.shown().size(), 2u);
    EXPECT_EQ(msgs.at(0).titulo, "KVO-Contribuinte");
    EXPECT_EQ(msgs.at(0).icone, Icone::Exclamacao);
    EXPECT_EQ(msgs.at(1).titulo, "KVO - Quarvelo");

    // A selected file gone before the preview.
    escolher(j, "cmbMes", "5");
    escolher(j, "cmbAno", "2004");
    sairDe(j, "cmbAno");
    ASSERT_EQ(lista(j)->count(), 1);
    clicarLinha(j, 0);
    // The file is removed after the list was built, so the preview finds its line but cannot read
    // the file.
    ASSERT_TRUE(QFile::remove(recibos + "/REC0000000000001_052004.KVO"));
    msgs.expect(kNaoEncontrados);
    clicar(j, "cmdImprimir");

    // No printer: its warning only.
    impressoras.definir(0);
    // With zero printers, only the printer warning is expected; no not-found box follows.
    msgs.expectContains("Não há uma impressora instalada");
    clicar(j, "cmdImprimir");
}
