// The CNAE and holiday update windows, opened from the main window's menu:
// the files of a folder, "Importar" over the selected ones, the closing
// messages and the menu state.

#include "core/db/BancoDados.h"
#include "core/sessao/Formularios.h"
#include "app/mdiKvoContribuinte.h"
#include "platform/Win1252.h"
#include "support/PrincipalTeste.h"
#include "transfer/ui/JanelaAtualizacaoTabela.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

namespace kvo {
namespace {

const QString kFeriadosNovos = QStringLiteral("Feriados importados com sucesso.");
const QString kSemDadosNovos = QStringLiteral("Não foram encontrados dados novos para importação.");
const QString kCNAEAtualizada = QStringLiteral("CNAE atualizada com sucesso.");

QStringList arquivoFeriados(int ano) {
    return {QStringLiteral("Feriados de %1").arg(ano), QStringLiteral("H0100002"),
            QStringLiteral("H0201/01/%1Confraternização Universal").arg(ano),
            QStringLiteral("H0225/12/%1Natal").arg(ano), QStringLiteral("F00005")};
}

QStringList arquivoCNAE() {
    return {QStringLiteral("CNAE teste"), QStringLiteral("H0100001"),
            QStringLiteral("LZ") + QStringLiteral("CLASSE DE TESTE").leftJustified(120), QStringLiteral("F00004")};
}

class AtualizacaoTabelasJanelaTest : public test::PrincipalTest {
protected:
    QAction* acao(const char* nome) { return principal->findChild<QAction*>(QString::fromLatin1(nome)); }
    JanelaAtualizacaoTabela* abrir(const char* menu, const char* nome) {
        acao(menu)->trigger();
        QCoreApplication::processEvents();
        return qobject_cast<JanelaAtualizacaoTabela*>(formularioCarregado(QString::fromLatin1(nome)));
    }
    void gravar(const QString& nome, const QStringList& linhas) {
        ASSERT_TRUE(win1252::gravarLinhas(QDir(arquivos.path()).filePath(nome), linhas));
    }
    static QListWidget* lista(QWidget* j) { return j->findChild<QListWidget*>("filListaImportacao"); }
    static QStringList listados(QWidget* j) {
        QStringList l;
        for (int i = 0; i < lista(j)->count(); ++i) l << lista(j)->item(i)->text();
        return l;
    }
    // Selects these files as the user does, one click each with Ctrl.
    static void selecionar(QWidget* j, const QStringList& nomes) {
        lista(j)->clearSelection();
        for (int i = 0; i < lista(j)->count(); ++i)
            if (nomes.contains(lista(j)->item(i)->text()))
                lista(j)->setCurrentItem(lista(j)->item(i), QItemSelectionModel::Select);
    }
    static void importar(QWidget* j) { j->findChild<QPushButton*>("cmdImportar")->click(); }
    int feriados(int ano) {
        return db().scalar("SELECT count(*) FROM Feriado WHERE dtFeriado >= ? AND dtFeriado < ?",
                           {QDate(ano, 1, 1), QDate(ano + 1, 1, 1)})
            .toInt();
    }

    QTemporaryDir arquivos;
};

// Each window opens once from its menu, at the top left of the work area and
// inside it, with "&Ferramentas" off until it closes.
TEST_F(AtualizacaoTabelasJanelaTest, MenusOpenEachWindowOnceAndKeepTheMenuState) {
    const struct {
        const char* menu;
        const char* janela;
        const char* titulo;
        const char* rotulo;
    } casos[] = {{"mnuImpAtualizarCNAE", "frmAtualizarCNAE", "Atualização da tabela CNAE",
                  "Selecione o arquivo de atualização da CNAE."},
                 {"mnuImpAtualizarFeriados", "frmAtualizarFeriados", "Importação de tabela de feriados",
                  "Selecione o arquivo de atualização de Feriados"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.janela);
        QPointer<JanelaAtualizacaoTabela> janela = abrir(c.menu, c.janela);
        ASSERT_NE(janela, nullptr);
        EXPECT_EQ(janela->windowTitle(), QString::fromUtf8(c.titulo));
        EXPECT_EQ(janela->findChild<QLabel*>("lblSelecione")->text(), QString::fromUtf8(c.rotulo));
        for (const char* nome : {"driImportacao", "dirImportacao", "filListaImportacao", "cmdFechar", "cmdAjuda"})
            EXPECT_NE(janela->findChild<QWidget*>(nome), nullptr) << nome;
        EXPECT_FALSE(janela->findChild<QPushButton*>("cmdImportar")->isEnabled());
        EXPECT_FALSE(acao("mnuFerramentas")->isEnabled());
        auto* moldura = qobject_cast<QMdiSubWindow*>(janela->parentWidget());
        ASSERT_NE(moldura, nullptr);
        EXPECT_EQ(moldura->pos(), QPoint(0, 0));
        EXPECT_TRUE(principal->areaMdi()->rect().contains(moldura->geometry()));
        EXPECT_FALSE(moldura->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

        janela->findChild<QPushButton*>("cmdFechar")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(janela.isNull());
        EXPECT_TRUE(acao("mnuFerramentas")->isEnabled());
    }
}

// Three files of which the second fails: the first and the third are
// applied, the second leaves nothing and no closing message is shown; the
// list holds the ".fer" files in any letter case; applying a file again says
// there was nothing new.
TEST_F(AtualizacaoTabelasJanelaTest, HolidayWindowAppliesEachSelectedFileOnItsOwn) {
    gravar("a.fer", arquivoFeriados(2050));
    gravar("b.fer", QStringList{arquivoFeriados(2051)}.replaceInStrings("25/12/2051", "32/12/2051"));
    gravar("c.FER", arquivoFeriados(2052));
    gravar("d.txt", arquivoFeriados(2053));
    JanelaAtualizacaoTabela* janela = abrir("mnuImpAtualizarFeriados", "frmAtualizarFeriados");
    ASSERT_NE(janela, nullptr);
    janela->escolherPasta(arquivos.path());
    EXPECT_EQ(listados(janela), (QStringList{"a.fer", "b.fer", "c.FER"}));

    msgs.expect(QStringLiteral("Pelo menos um arquivo deve ser selecionado para importação."));
    importar(janela);  // not yet on: nothing happens
    EXPECT_TRUE(msgs.shown().empty());
    selecionar(janela, {"a.fer"});
    lista(janela)->clearSelection();
    importar(janela);
    msgs.verify();
    EXPECT_EQ(msgs.last().icone, Icone::Critico);

    selecionar(janela, {"a.fer", "b.fer", "c.FER"});
    msgs.expectContains(QStringLiteral("linha 4: a data \"32/12/2051\""));
    importar(janela);
    msgs.verify();
    EXPECT_EQ(feriados(2050), 2);
    EXPECT_EQ(feriados(2051), 0);
    EXPECT_EQ(feriados(2052), 2);

    selecionar(janela, {"a.fer"});
    msgs.expect(kSemDadosNovos);
    importar(janela);
    msgs.verify();
    EXPECT_EQ(msgs.last().icone, Icone::Nenhum);

    // A file that disappeared after the listing does not count as failed.
    gravar("e.fer", arquivoFeriados(2054));
    janela->escolherPasta(arquivos.path());
    selecionar(janela, {"e.fer", "c.FER"});
    QFile::remove(QDir(arquivos.path()).filePath("c.FER"));
    msgs.expect(QStringLiteral("Não foi possível encontrar o arquivo de atualização dos feriados."));
    msgs.expect(kFeriadosNovos);
    importar(janela);
    msgs.verify();
    EXPECT_EQ(feriados(2054), 2);
}

// The CNAE window: success when no file failed, a missing file included;
// nothing more after a failed file's own message.
TEST_F(AtualizacaoTabelasJanelaTest, CNAEWindowSaysSuccessOnlyWhenNoFileFailed) {
    gravar("bom.CNAE", arquivoCNAE());
    gravar("ruim.cnae", QStringList{arquivoCNAE()}.replaceInStrings("F00004", "X"));
    gravar("sumido.CNAE", arquivoCNAE());
    gravar("outro.fer", arquivoFeriados(2050));
    JanelaAtualizacaoTabela* janela = abrir("mnuImpAtualizarCNAE", "frmAtualizarCNAE");
    ASSERT_NE(janela, nullptr);
    janela->escolherPasta(arquivos.path());
    EXPECT_EQ(listados(janela), (QStringList{"bom.CNAE", "ruim.cnae", "sumido.CNAE"}));

    selecionar(janela, {"bom.CNAE", "sumido.CNAE"});
    QFile::remove(QDir(arquivos.path()).filePath("sumido.CNAE"));
    msgs.expect(QStringLiteral("Não foi possível encontrar o arquivo de atualização da CNAE."));
    msgs.expect(kCNAEAtualizada);
    importar(janela);
    msgs.verify();
    EXPECT_EQ(db().scalar("SELECT dsClasseAtividade FROM ClasseAtividade WHERE cdClasseAtividade = 'Z'").toString(),
              QStringLiteral("CLASSE DE TESTE"));

    selecionar(janela, {"ruim.cnae"});
    msgs.expect(QStringLiteral("Houve um problema (linha 4: linha fora do leiaute do arquivo) ao tentar atualizar a CNAE."));
    importar(janela);
    msgs.verify();
}

}  // namespace
}  // namespace kvo
