// The report window: composed hidden, shown modally and maximised through
// the dialog service, unloaded when closed; the slip's entry point.

#include "core/sessao/Formularios.h"
#include "platform/Services.h"
#include "platform/Shell.h"
#include "platform/ui/DialogoImprimir.h"
#include "platform/ui/PreviaImpressao.h"
#include "platform/ui/QtPrinterService.h"
#include "reports/ContribuinteDAM.h"
#include "reports/ui/frmRelatorios.h"
#include "support/ShellGravado.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QPushButton>
#include <QCoreApplication>
#include <QResizeEvent>

#include <gtest/gtest.h>

using namespace kvo;
using kvo::test::ContribuinteDAM;

namespace {

using test::ShellGravado;

// The clock is fixed at 3 May 2012, 09:30, and ContribuinteDAM::cadastrar registers the taxpayer
// whose INM and CNPJ the calls use.
class frmRelatoriosTest : public kvo::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Servicos::definirDialogos(&dialogos);
        Servicos::definirRelogio(&relogio);
        Shell::definir(&shell);
        ContribuinteDAM::cadastrar(db());
    }
    void TearDown() override {
        Shell::definir(nullptr);
        Servicos::definirRelogio(nullptr);
        Servicos::definirDialogos(nullptr);
        DbTest::TearDown();
    }
    // EmissaoDAM writes the adjusted payment date back through pagamento, so callers read it after
    // the call. The slip is for April 2012, with 5 May 2012 as the due date and an amount of 1000.
    void emitir(QDate& pagamento, const QString& tipo = QStringLiteral("P")) {
        frmRelatorios::EmissaoDAM(2012, 4, ContribuinteDAM::kCNPJBase, ContribuinteDAM::kCNPJFilial,
                                  ContribuinteDAM::kCNPJDigito, tipo, QDate(2012, 5, 5), pagamento, 1000, true,
                                  ContribuinteDAM::kINMBase, ContribuinteDAM::kINMFilial);
    }
    kvo::test::ScriptedDialogs dialogos;
    FixedClock relogio{QDateTime(QDate(2012, 5, 3), QTime(9, 30))};
    ShellGravado shell;
};

}  // namespace

TEST_F(frmRelatoriosTest, SlipIsShownInTheMaximisedWindowAndTheAdjustedDateComesBack) {
    bool visto = false;
    dialogos.onDialog([&](QDialog& d) {
        visto = true;
        EXPECT_EQ(d.objectName(), "frmRelatorios");
        EXPECT_EQ(d.windowTitle(), "Visualizar Relatórios");
        EXPECT_TRUE(d.windowState() & Qt::WindowMaximized);
        EXPECT_FALSE(d.windowFlags() & Qt::WindowMinimizeButtonHint);
        // While shown, the window counts as a loaded form.
        EXPECT_TRUE(FormularioCarregado("frmRelatorios"));
        auto& janela = static_cast<frmRelatorios&>(d);
        // The slip leaves FnmRelatorio empty.
        EXPECT_TRUE(janela.relatorio().FnmRelatorio.isEmpty());
        EXPECT_EQ(janela.relatorio().vpRelatorio().numeroPaginas(), 1);
        auto* previa = d.findChild<PreviaImpressao*>();
        EXPECT_NE(d.findChild<QWidget*>("vpRelatorio"), nullptr);
        EXPECT_NE(previa, nullptr);
        if (previa) EXPECT_EQ(previa->numeroPaginas(), 1);
        auto* imgPomba = d.findChild<QLabel*>("imgPomba");
        // The image is hidden but must still carry a pixmap.
        EXPECT_TRUE(imgPomba && !imgPomba->isVisibleTo(&d) && !imgPomba->pixmap().isNull());

        // Buttons at the window's bottom right, the preview above them.
        d.resize(1000, 600);
        QResizeEvent redimensionar(QSize(1000, 600), QSize(1366, 768));
        QCoreApplication::sendEvent(&d, &redimensionar);  // a hidden window gets it only when shown
        auto* cmdFechar = d.findChild<QPushButton*>("cmdFechar");
        auto* cmdAjuda = d.findChild<QPushButton*>("cmdAjuda");
        // The buttons keep fixed offsets from the bottom-right corner. In a 1000x600 window Fechar
        // sits at (790, 543) and Ajuda at (894, 543), both 89x25, and the preview fills the top
        // 534 pixels.
        EXPECT_EQ(cmdFechar->geometry(), QRect(1000 - 210, 600 - 57, 89, 25));
        EXPECT_EQ(cmdAjuda->geometry(), QRect(1000 - 106, 600 - 57, 89, 25));
        EXPECT_EQ(d.findChild<QWidget*>("vpRelatorio")->geometry(), QRect(0, 0, 1000, 600 - 66));
        EXPECT_EQ(cmdAjuda->toolTip(), "Abre o arquivo de Ajuda");
        // The preview's own buttons, in Portuguese like the rest.
        const struct {
            const char* acao;
            const char* legenda;
            const char* dica;
        } botoes[] = {{"acaoPaginaInteira", "Página &inteira", "Mostra a página inteira"},
                      {"acaoLarguraPagina", "&Largura da página", "Ajusta a página à largura da janela"},
                      {"acaoDuasPaginas", "&Duas páginas", "Mostra duas páginas lado a lado"},
                      {"acaoMiniaturas", "&Miniaturas", "Mostra todas as páginas em miniatura"}};
        // A missing action is reported and skipped, so the remaining ones are still checked.
        for (const auto& b : botoes) {
            auto* a = d.findChild<QAction*>(b.acao);
            EXPECT_NE(a, nullptr) << b.acao;
            if (!a) continue;
            EXPECT_EQ(a->text(), QString::fromUtf8(b.legenda));
            EXPECT_EQ(a->toolTip(), QString::fromUtf8(b.dica));
        }
        // Help is recorded by the shell; Fechar closes the dialog, and its result is returned as
        // the exec result.
        cmdAjuda->click();
        cmdFechar->click();
        return d.result();
    });
    QDate pagamento(2012, 5, 12);  // a Saturday
    emitir(pagamento);
    EXPECT_TRUE(visto);
    // Saturday 12 May comes back as Friday 11 May.
    EXPECT_EQ(pagamento, QDate(2012, 5, 11));
    EXPECT_FALSE(FormularioCarregado("frmRelatorios"));  // closing unloads it
    ASSERT_EQ(shell.enderecos.size(), 1);
    // The slip window's help opens its own topic.
    EXPECT_TRUE(shell.enderecos[0].toString().endsWith("#topico-19"));
}

TEST_F(frmRelatoriosTest, RefusalsAndFailuresShowNoWindow) {
    // An amount the code cannot hold: its message, no window.
    msgs.expectContains("valor fora do limite");
    QDate pagamento(2012, 5, 8);
    // An amount of 2e9 is refused with the out-of-range message before any window is shown.
    frmRelatorios::EmissaoDAM(2012, 4, ContribuinteDAM::kCNPJBase, ContribuinteDAM::kCNPJFilial,
                              ContribuinteDAM::kCNPJDigito, "R", QDate(2012, 5, 5), pagamento, 2e9, false,
                              ContribuinteDAM::kINMBase, ContribuinteDAM::kINMFilial);
    // A database failure: the error box, no window.
    db().failNextMatching("FROM Contribuinte C");
    // The failure is injected into the next taxpayer query, so the emission ends in the database
    // error box.
    msgs.expectContains("Injected failure");
    emitir(pagamento);
    // No principal activity.
    db().execute("DELETE FROM AtividadeEconomicaContribuinte");
    msgs.expect("Impossível Emitir DAM. Nenhuma Atividade Prestada Principal foi indicada.");
    emitir(pagamento);
    // None of the refusals touched the payment date.
    EXPECT_EQ(pagamento, QDate(2012, 5, 8));
    EXPECT_FALSE(FormularioCarregado("frmRelatorios"));
}

TEST_F(frmRelatoriosTest, EachDocumentStartsFromAFreshWindow) {
    dialogos.onDialog([](QDialog& d) {
        auto& j = static_cast<frmRelatorios&>(d);
        EXPECT_EQ(j.relatorio().vpRelatorio().pagina(1).textos().first(), "KVO - QUARVELO");
        return int(QDialog::Rejected);
    });
    // visualizar returns what the composer returned; true means the window was shown.
    EXPECT_TRUE(frmRelatorios::visualizar([](ComposicaoRelatorio& r) {
        r.FnmRelatorio = kRelNotaFiscalUtilizada;
        r.FnuViaAnexo = 2;
        r.vpRelatorio().iniciarDocumento();
        r.vpRelatorio().paragrafo("Corpo");
        r.vpRelatorio().finalizarDocumento();
        return true;
    }));
    bool limpo = false;
    // The second composer must get a fresh composition with no report name, no annex copy and no
    // pages. Returning false makes visualizar return false without showing a window.
    EXPECT_FALSE(frmRelatorios::visualizar([&](ComposicaoRelatorio& r) {
        limpo = r.FnmRelatorio.isEmpty() && r.FnuViaAnexo == 0 && r.vpRelatorio().numeroPaginas() == 0;
        return false;  // nothing to show: no window
    }));
    EXPECT_TRUE(limpo);
}

// On a machine with no printer queue the print button of the preview offers
// the PDF writer with a file named after the document, in the documents
// folder (or home) at first and then in the folder of the last PDF saved;
// what it writes is the document as a PDF.
TEST_F(frmRelatoriosTest, PrintingWithoutQueuesSavesAPdfNamedAfterTheDocument) {
    QtPrinterService semFilas([] { return QStringList(); });
    Servicos::definirImpressoras(&semFilas);
    // Clears the remembered PDF path, so the first proposal uses the default folder.
    lembrarArquivoPdf(QString());
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // The INM parts are zero-padded to 6, 3 and 2 digits and joined.
    const QString nome = "DAM - ISS Declarado - INM " +
                         QString::number(ContribuinteDAM::kINMBase).rightJustified(6, '0') +
                         QString::number(ContribuinteDAM::kINMFilial).rightJustified(3, '0') +
                         QString::number(ContribuinteDAM::kINMDigito).rightJustified(2, '0') + " - 04-2012.pdf";
    const QString escolhido = pasta.filePath("escolhido.pdf");
    const QString inicial = pastaArquivosPdf();
    EXPECT_TRUE(inicial == QDir::homePath() ||
                inicial == QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));

    QStringList propostos;
    QStringList entradas;
    // Each print dialog: what the PDF entry holds; the first one saves.
    auto imprimir = [&](bool salvar) {
        return [&, salvar](QDialog& d) {
            EXPECT_EQ(d.objectName(), "dlgImprimir");
            EXPECT_EQ(d.windowTitle(), "Imprimir");
            // Shown so the dialog fills its device list before it is read.
            d.show();  // the dialog lists its devices as it opens
            auto* arquivo = d.findChild<QLineEdit*>("filename");
            auto* impressoras = d.findChild<QComboBox*>("printers");
            EXPECT_TRUE(arquivo && impressoras);
            if (!arquivo || !impressoras) return int(QDialog::Rejected);
            propostos << arquivo->text();
            for (int i = 0; i < impressoras->count(); ++i) entradas << impressoras->itemText(i);
            impressoras->setCurrentIndex(impressoras->count() - 1);
            if (!salvar) return int(QDialog::Rejected);
            arquivo->setText(escolhido);
            d.accept();
            return d.result();
        };
    };
    // The outer handler receives the report window and triggers print twice, setting the next
    // print dialog's handler before each trigger.
    dialogos.onDialog([&](QDialog& d) {
        auto* acao = d.findChild<QAction*>("acaoImprimir");
        EXPECT_NE(acao, nullptr);
        if (!acao) return int(QDialog::Rejected);
        dialogos.onDialog(imprimir(true));
        acao->trigger();
        dialogos.onDialog(imprimir(false));
        acao->trigger();
        return int(QDialog::Rejected);
    });
    QDate pagamento(2012, 5, 8);
    emitir(pagamento);
    // Resets the printer service before semFilas goes out of scope.
    Servicos::definirImpressoras(nullptr);

    ASSERT_EQ(propostos.size(), 2);
    EXPECT_EQ(propostos[0], QDir(inicial).filePath(nome));
    // After one save, the next proposal uses the folder of that PDF.
    EXPECT_EQ(propostos[1], pasta.filePath(nome)) << "then in the folder used last";
    // The first entry is Qt's translated "Print to File (PDF)" text.
    EXPECT_EQ(entradas.value(0), QCoreApplication::translate("QPrintDialog", "Print to File (PDF)"));
    QFile pdf(escolhido);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A real PDF starts with the "%PDF-" header.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_GT(pdf.size(), 1000);
    // Clears the remembered path again, so later tests start from the default folder.
    lembrarArquivoPdf(QString());
}
