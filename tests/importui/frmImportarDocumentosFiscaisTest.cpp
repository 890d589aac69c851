/*
 * Drives the fiscal-document import window through its public calls and named controls. The
 * callback given to dialogos.onDialog is where the open window is exercised: it checks lists,
 * buttons and the result grid, and its return value closes the window. Files are written in
 * Windows-1252 into subfolders of the test folder, and msgs.expect names the message text the next
 * action must raise. EditorGravador records the calls the window makes on the editor, so a test
 * can check whether closing refreshes it and in what order.
 */
#include "support/ImportacaoTeste.h"

#include "import/ui/frmImportarDocumentosFiscais.h"
#include "platform/Win1252.h"
#include "support/JanelaTeste.h"
#include "support/ScriptedDialogs.h"
#include "support/TextoDigitado.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QTableView>
#include <gtest/gtest.h>

using namespace kvo;
using namespace kvo::test;

namespace {

class EditorGravador : public EditorDadosFiscais {
public:
    QStringList chamadas;
    // Reports only the issued-documents area as bold, and logs the configure and click calls in
    // the order made.
    bool areaEmNegrito(Area a) const override { return a == Area::NotasEmitidas; }
    void ConfigurarDadosFiscais(const QString& tipo) override { chamadas << "Configurar " + tipo; }
    void clicarArea(Area) override { chamadas << "Clicar"; }
};

class JanelaImportacaoTest : public ImportacaoTest {
protected:
    // A nonzero sq also passes "S" in a later argument; the period is always March 2024.
    void exibir(frmImportarDocumentosFiscais& j, const QString& tipo = "SG", qint64 sq = 0,
                const QString& subtipo = {}) {
        const ChaveContribuinte& c = estado.declaracao.contribuinte;
        j.Exibir(c.nuCNPJCPFBase, c.nuCNPJCPFFilial, c.nuCNPJCPFDigito, c.nuINMBase, c.nuINMFilial, 2024, 3, tipo,
                 subtipo, sq, "", "", sq ? "S" : "", 0, 0, 0, 0);
    }
    QStringList itens(QWidget* j) {
        QStringList r;
        auto* l = controle<QListWidget>(j, "lstImportar");
        for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
        return r;
    }
    // Creates the folder if needed and returns its path, so tests can write files into it at once.
    QString subpasta(const QString& nome) {
        QDir(pasta()).mkpath(nome);
        return QDir(pasta()).filePath(nome);
    }
    ScriptedDialogs dialogos;
    EditorGravador editor;
};

TEST_F(JanelaImportacaoTest, WithoutTaxpayerRowNothingOpens) {
    frmImportarDocumentosFiscais j;
    // No taxpayer row matches the key 1/1/1/1/1, so Exibir shows the warning and no window is
    // opened.
    msgs.expect("Não é possível realizar a importação por falta de dados do contribuinte.");
    j.Exibir(1, 1, 1, 1, 1, 2024, 3, "SG", "", 0, "", "", "", 0, 0, 0, 0);
    EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
}

// The file of the declaration is found whatever the case of its name on
// disk, imported by that name; the rows show in the grid, and "Fechar"
// refreshes the editor.
TEST_F(JanelaImportacaoTest, DeclarationFileIsListedImportedAndFecharRefreshesTheEditor) {
    const QString comArquivo = subpasta("com");
    const QString semArquivo = subpasta("sem");
    // The lowercase file name on disk checks that the search ignores case.
    win1252::gravarLinhas(QDir(comArquivo).filePath("12345600147_032024_sg.dfi"), arquivo({LinhaNota()}));
    frmImportarDocumentosFiscais j;
    j.definirEditor(&editor);
    dialogos.onDialog([&](QDialog&) -> int {
        EXPECT_EQ(j.estado().nomeArquivoEsperado(), "12345600147_032024_SG.DFI");
        // The file label is hidden for a declaration import; the service import below shows it.
        EXPECT_FALSE(controle<QWidget>(&j, "lblArquivo")->isVisibleTo(&j));
        j.escolherPasta(semArquivo);
        EXPECT_TRUE(itens(&j).isEmpty());
        // An empty folder leaves Importar off.
        EXPECT_FALSE(ligado(&j, "cmdImportar"));
        j.escolherPasta(comArquivo);
        EXPECT_EQ(itens(&j), QStringList({"    03/2024      12.345.678/0001-99    123.456/001-47    Empresa Teste"}));
        EXPECT_TRUE(ligado(&j, "cmdImportar"));

        msgs.expect("Importação de documentos fiscais finalizada com sucesso!");
        clicar(&j, "cmdImportar");
        EXPECT_EQ(notas(), 1);
        auto* grade = controle<QTableView>(&j, "tgrLinhas");
        // The grid shows one row per result; the first is a notice.
        EXPECT_EQ(grade->model()->rowCount(), 2);
        // Returns early so that the at(1) below is never read from a short grid.
        if (grade->model()->rowCount() != 2) return QDialog::Rejected;
        EXPECT_EQ(grade->model()->index(0, 0).data().toString(), "AVISO");
        EXPECT_EQ(grade->model()->index(0, 1).data().toInt(), 1);
        msgs.expect(j.resultados().at(1).descricao);
        emit grade->doubleClicked(grade->model()->index(1, 2));
        // A double click shows the row's description with no icon.
        EXPECT_EQ(msgs.last().icone, Icone::Nenhum);

        // Importing again finds the same lines stored: notices, committed.
        msgs.expect("Importação de documentos fiscais finalizada com sucesso!");
        clicar(&j, "cmdImportar");
        // The second import adds one result row and stores no second note.
        EXPECT_EQ(grade->model()->rowCount(), 3);
        EXPECT_EQ(notas(), 1);
        clicar(&j, "cmdFechar");
        return QDialog::Accepted;
    });
    exibir(j);
    // Only the Fechar button led to the configure-then-click refresh.
    EXPECT_EQ(editor.chamadas, QStringList({"Configurar SG", "Clicar"}));
}

TEST_F(JanelaImportacaoTest, CloseBoxDoesNotRefreshTheEditor) {
    frmImportarDocumentosFiscais j;
    j.definirEditor(&editor);
    dialogos.onDialog([&](QDialog& d) -> int {
        // Closing by the close box rejects the dialog, and the editor receives no call.
        d.reject();
        return QDialog::Rejected;
    });
    exibir(j);
    EXPECT_TRUE(editor.chamadas.isEmpty());
}

// A service import lists the numbered files of 29 characters; a sequence
// with a letter is reported and not offered.
TEST_F(JanelaImportacaoTest, ServiceImportListsNumberedFiles) {
    declaracao("CC");
    const QString p = subpasta("obra");
    // Only names of 29 characters with a three-digit sequence qualify: "_CC_001.DFI" gives
    // 11+1+6+1+2+1+3+4 = 29, so "_01" at 28 and the SG file are not listed, and "0A3" is reported.
    for (const char* nome : {"12345600147_032024_CC_001.DFI", "12345600147_032024_cc_002.dfi",
                             "12345600147_032024_CC_0A3.DFI", "12345600147_032024_CC_01.DFI",
                             "12345600147_032024_SG.DFI"})
        win1252::gravarLinhas(QDir(p).filePath(nome), {"IN"});
    frmImportarDocumentosFiscais j;
    dialogos.onDialog([&](QDialog&) -> int {
        EXPECT_TRUE(controle<QWidget>(&j, "lblArquivo")->isVisibleTo(&j));
        msgs.expect("O sequencial do arquivo 12345600147_032024_CC_0A3.DFI não é numérico.");
        j.escolherPasta(p);
        EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
        const QString resto = "      03/2024           12.345.678/0001-99    123.456/001-47    Empresa Teste";
        EXPECT_EQ(itens(&j), QStringList({"     001" + resto, "     002" + resto}));
        // No row is chosen after listing, so Importar stays off until one is.
        EXPECT_FALSE(ligado(&j, "cmdImportar"));
        controle<QListWidget>(&j, "lstImportar")->setCurrentRow(1);
        EXPECT_TRUE(ligado(&j, "cmdImportar"));
        // The chosen file is read by its name on disk.
        msgs.expect("Ocorreram erros na importação do arquivo. Corrija os erros apresentados e tente novamente.");
        // Row 1 is the lowercase _002 file, and its two-character content "IN" fails the header
        // length check.
        clicar(&j, "cmdImportar");
        EXPECT_EQ(j.resultados().at(0).descricao.toStdString(),
                  "HA01 - Tamanho do Header do arquivo de importação incorreto. Este Header de arquivo deveria "
                  "possuir 37 caracteres.");
        return QDialog::Rejected;
    });
    exibir(j, "CC", 7, "RF");
    // Opening with subtype RF leaves the state's file subtype as CT.
    EXPECT_EQ(j.estado().subtipoArquivo, "CT");
}

}  // namespace

namespace {

// Global screen coordinates let windows with different parents be compared.
QPoint centro(const QWidget& w) { return w.mapToGlobal(w.rect().center()); }

}  // namespace

// The window opens centred over the window that called it, on the program's
// folder the first time, with the folder in its path box; the next opening
// starts on the folder imported from last.
TEST_F(JanelaImportacaoTest, OpensCentredOverItsCallerOnTheFolderUsedLast) {
    QWidget chamador;
    chamador.setGeometry(300, 200, 900, 700);
    chamador.show();
    const QString obra = subpasta("obra");
    win1252::gravarLinhas(QDir(obra).filePath("12345600147_032024_SG.DFI"), arquivo({LinhaNota()}));
    {
        // The block destroys this window before the next one opens, so the next opening reads the
        // folder it left behind.
        frmImportarDocumentosFiscais j(&chamador);
        dialogos.onDialog([&](QDialog&) -> int {
            // Allows two pixels for the rounding of the centre.
            EXPECT_LE((centro(j) - centro(chamador)).manhattanLength(), 2);
            EXPECT_EQ(j.pasta(), QFileInfo(pasta()).absoluteFilePath());
            EXPECT_EQ(texto(&j, "txtPasta"), QDir::toNativeSeparators(j.pasta()));
            j.escolherPasta(obra);
            msgs.expect("Importação de documentos fiscais finalizada com sucesso!");
            clicar(&j, "cmdImportar");
            return QDialog::Accepted;
        });
        exibir(j);
    }
    frmImportarDocumentosFiscais outra(&chamador);
    dialogos.onDialog([&](QDialog&) -> int {
        EXPECT_EQ(outra.pasta(), obra);
        EXPECT_EQ(itens(&outra).size(), 1);
        return QDialog::Rejected;
    });
    exibir(outra);

    // A folder used last that is gone: the program's folder again.
    QDir(obra).removeRecursively();
    EXPECT_EQ(frmImportarDocumentosFiscais::pastaInicial(), QFileInfo(pasta()).absoluteFilePath());
}

// A folder typed in the path box and confirmed lists its file; one that
// cannot be read is refused and the box shows the folder in use again.
TEST_F(JanelaImportacaoTest, PathBoxTakesTheTreeToATypedFolder) {
    const QString obra = subpasta("obra");
    win1252::gravarLinhas(QDir(obra).filePath("12345600147_032024_SG.DFI"), arquivo({LinhaNota()}));
    frmImportarDocumentosFiscais j;
    dialogos.onDialog([&](QDialog&) -> int {
        substituir(&j, "txtPasta", QDir::toNativeSeparators(obra));
        emit controle<QLineEdit>(&j, "txtPasta")->editingFinished();
        EXPECT_EQ(j.pasta(), obra);
        EXPECT_EQ(itens(&j).size(), 1);
        EXPECT_TRUE(ligado(&j, "cmdImportar"));

        const QString inexistente = QDir(pasta()).filePath("nao-existe");
        substituir(&j, "txtPasta", inexistente);
        // The message shows the path with native separators.
        msgs.expect("Erro ao ler a pasta '" + QDir::toNativeSeparators(inexistente) + "'!");
        emit controle<QLineEdit>(&j, "txtPasta")->editingFinished();
        EXPECT_EQ(msgs.last().icone, Icone::Critico);
        EXPECT_EQ(j.pasta(), obra);
        // The box is put back to the folder still in use.
        EXPECT_EQ(texto(&j, "txtPasta"), QDir::toNativeSeparators(obra));
        return QDialog::Rejected;
    });
    exibir(j);
}

// The path box names a folder of the system, whose name no file of the
// program carries: it takes any character, typed or pasted, and Enter takes
// the tree there.
TEST_F(JanelaImportacaoTest, PathBoxTakesAFolderNameOfAnyCharacter) {
    // The name mixes a letter outside Latin-1, a trailing space and a four-byte UTF-8 character,
    // all of which Windows-1252 cannot hold.
    const QString nome = QStringLiteral("obra Őrs ") + QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString obra = subpasta(nome);
    win1252::gravarLinhas(QDir(obra).filePath("12345600147_032024_SG.DFI"), arquivo({LinhaNota()}));
    frmImportarDocumentosFiscais j;
    dialogos.onDialog([&](QDialog&) -> int {
        auto* caixa = controle<QLineEdit>(&j, "txtPasta");
        caixa->clear();
        // The parent folder with a trailing separator is pasted, then the name is typed key by
        // key, so both entry routes must keep every character.
        colarTexto(caixa, QDir::toNativeSeparators(pasta()) + QDir::separator());
        digitarTexto(caixa, nome);
        EXPECT_EQ(caixa->text(), QDir::toNativeSeparators(obra));
        QTest::keyClick(caixa, Qt::Key_Return);
        EXPECT_EQ(j.pasta(), obra);
        EXPECT_EQ(itens(&j).size(), 1);
        return QDialog::Rejected;
    });
    exibir(j);
}
