/*
 * Exercises the CNAE picker frmDECPsqCNAE and the ListaAtividades helper. The fixture stores one
 * taxpayer whose principal activity is 6202300 and loads the dialog for it. A ChamadorTeste acts
 * as the caller and exposes its own activity list and update flag through the ChamadorPsqCNAE
 * overrides. Tests reach controls by object name, check lines in the dialog's lstCNAE tree and
 * search by code or description. They then check what OK or a rejection leaves in the caller's
 * list and flag; the last tests drive ListaAtividades directly on that list.
 */
#include "core/rules/AtividadesContribuinte.h"
#include "registries/ui/ListaAtividades.h"
#include "registries/ui/frmDECPsqCNAE.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace kvo {
namespace {

// Activity code used by several tests; the tree shows it as "8512-1/00".
constexpr qint64 kPreEscola = 8512100;

// A window that opens the picker: its own activity list and flag.
class ChamadorTeste : public QWidget, public ChamadorPsqCNAE {
public:
    ChamadorTeste() { lstCNAE = ListaAtividades::criarLista(this); }
    QListWidget* listaCNAE() override { return lstCNAE; }
    // The dialog sets the flag through this override; tests read and preset FstAtualizaCNAE
    // directly.
    void definirAtualizaCNAE(bool v) override { FstAtualizaCNAE = v; }
    QWidget* janelaChamadora() override { return this; }

    QListWidget* lstCNAE;
    bool FstAtualizaCNAE = false;
};

class PsqCNAETest : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db().execute(QStringLiteral("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                                    "nuINMBase, nuINMFilial) VALUES (?, ?, ?, ?, ?)"),
                     chave.valores());
        // Both inserts take chave.valores() as the five key parts, in base, filial, digit, INM
        // base, INM filial order. The activity code 6202300 and the principal flag 'S' are
        // literals.
        db().execute(QStringLiteral("INSERT INTO AtividadeEconomicaContribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, "
                                    "nuCNPJCPFDigito, cdAtividade, flAtividadePrincipal, nuINMBase, nuINMFilial) "
                                    "VALUES (?, ?, ?, 6202300, 'S', ?, ?)"),
                     chave.valores());
        // The dialog is loaded after the inserts, so the stored activity is already known when the
        // tree is built.
        dialogo.carregar(chamador, chave);
    }

    // EXPECT is used rather than ASSERT because gtest's ASSERT needs a void function. A missing
    // control records a failure and returns null.
    template <class T> T* controle(const char* nome) {
        T* c = dialogo.findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    QListWidget* arvore() { return controle<QListWidget>("lstCNAE"); }
    QStringList linhas(QListWidget* l) {
        QStringList r;
        for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
        return r;
    }
    int linhaQueContem(const QString& trecho) {
        const QStringList l = linhas(arvore());
        for (int i = 0; i < l.size(); ++i)
            if (l[i].contains(trecho)) return i;
        return -1;
    }
    QStringList marcadas() {
        QStringList r;
        for (int i = 0; i < arvore()->count(); ++i)
            if (arvore()->item(i)->checkState() == Qt::Checked) r << arvore()->item(i)->text();
        return r;
    }
    // Chooses code search, then types the code key by key so the box's input filtering applies.
    void localizarCodigo(const QString& codigo) {
        controle<QRadioButton>("optPesquisa_0")->click();
        controle<QLineEdit>("txtCodigo")->clear();
        QTest::keyClicks(controle<QLineEdit>("txtCodigo"), codigo);
        controle<QPushButton>("cmdLocalizar")->click();
    }
    QString descricao(qint64 cd) {
        return db().scalar(QStringLiteral("SELECT dsAtividade FROM CNAE WHERE cdAtividade = ?"), {cd}).toString();
    }

    ChaveContribuinte chave{11222333, 1, 81, 123456, 1};
    ChamadorTeste chamador;
    // Declared after chamador, so it is destroyed first, while the caller and its list still
    // exist.
    frmDECPsqCNAE dialogo;
};

TEST_F(PsqCNAETest, ArvoreDasAtividadesAtivasQueOContribuinteNaoTem) {
    const QStringList l = linhas(arvore());
    const int ativas = db().scalar(QStringLiteral("SELECT COUNT(*) FROM CNAE WHERE STATIVO = 'S'")).toInt();
    int atividades = 0;
    // Activity rows carry "/" at index 25: seventeen spaces, then "- ", then the code. For
    // example, "0111-3/01" puts its slash at 17 + 2 + 6 = 25.
    for (const QString& linha : l)
        if (linha.mid(25, 1) == QLatin1String("/")) ++atividades;
    EXPECT_EQ(atividades, ativas - 1);  // the stored 6202-3/00 is left out
    EXPECT_EQ(linhaQueContem("6202-3/00"), -1);
    EXPECT_EQ(linhaQueContem("6201-5/00"), -1);  // inactive
    ASSERT_GE(l.size(), 5);
    // The hierarchy of 111301 supplies the descriptions for the first five rows: the class, three
    // levels and the activity. These are indented by 1, 5, 9, 13 and 17 spaces, and 111301 is
    // written "0111-3/01" from its seven-digit form 0111301.
    Recordset rs = db().query(QStringLiteral(
        "SELECT CA.dsClasseAtividade, AN1.dsNivelAtiv1, AN2.dsNivelAtiv2, AN3.dsNivelAtiv3, CNAE.cdAtividade, "
        "CNAE.dsAtividade, AN3.cdNivelAtiv3 FROM ClasseAtividade CA, AtividadeNivel1 AN1, AtividadeNivel2 AN2, "
        "AtividadeNivel3 AN3, CNAE WHERE CA.cdClasseAtividade = AN1.cdClasseAtividade AND AN1.cdNivelAtiv1 = "
        "AN2.cdNivelAtiv1 AND AN2.cdNivelAtiv2 = AN3.cdNivelAtiv2 AND AN3.cdNivelAtiv3 = CNAE.cdNivelAtiv3 AND "
        "CNAE.cdAtividade = 111301"));
    ASSERT_FALSE(rs.isEmpty());
    EXPECT_EQ(l.mid(0, 5), QStringList({
                               " - " + rs.text("dsClasseAtividade"),
                               "     - 01 - " + rs.text("dsNivelAtiv1"),
                               "         - 011 - " + rs.text("dsNivelAtiv2"),
                               "             - 0111-3 - " + rs.text("dsNivelAtiv3"),
                               "                 - 0111-3/01 - " + rs.text("dsAtividade"),
                           }));
    // A new level-3 heading under the same level 2 comes alone.
    const int i = linhaQueContem("                 - 0112-1/01");
    ASSERT_GT(i, 0);
    // Moving from group 0111-3 to 0112-1 under the same level 2 inserts only the new level-3
    // heading, so the row two above is not a level-2 line.
    EXPECT_TRUE(l[i - 1].startsWith("             - 0112-1 - "));
    EXPECT_FALSE(l[i - 2].startsWith("         - "));
}

TEST_F(PsqCNAETest, SoLinhasDeAtividadeFicamMarcadas) {
    arvore()->item(0)->setCheckState(Qt::Checked);
    arvore()->item(4)->setCheckState(Qt::Checked);
    // Row 0 is the class heading and row 4 is the first activity; only the activity keeps its
    // check.
    EXPECT_EQ(marcadas(), QStringList({arvore()->item(4)->text()}));
    controle<QPushButton>("cmdLimparSelecao")->click();
    EXPECT_TRUE(marcadas().isEmpty());
}

TEST_F(PsqCNAETest, LocalizarPorCodigoEPorDescricao) {
    localizarCodigo("851210");
    EXPECT_TRUE(marcadas().isEmpty());
    // Appending "x0" to "851210" yields "8512100", since only the digit is accepted.
    QTest::keyClicks(controle<QLineEdit>("txtCodigo"), "x0");  // letters never reach the box
    EXPECT_EQ(controle<QLineEdit>("txtCodigo")->text(), "8512100");
    controle<QPushButton>("cmdLocalizar")->click();
    EXPECT_EQ(marcadas(), QStringList({"                 - 8512-1/00 - " + descricao(kPreEscola)}));

    controle<QRadioButton>("optPesquisa_1")->click();
    EXPECT_FALSE(controle<QLineEdit>("txtCodigo")->isEnabled());
    EXPECT_TRUE(controle<QLineEdit>("txtCodigo")->text().isEmpty());
    controle<QPushButton>("cmdLimparSelecao")->click();
    QTest::keyClicks(controle<QLineEdit>("txtDescricao"), "  programas de COMPUTADOR sob ");
    controle<QPushButton>("cmdLocalizar")->click();
    // Mixed case and extra leading spaces still find the line, and a second click leaves the same
    // single line checked.
    controle<QPushButton>("cmdLocalizar")->click();
    EXPECT_EQ(marcadas(), QStringList({"                 - 6201-5/01 - " + descricao(6201501)}));
}

TEST_F(PsqCNAETest, OkAcrescentaAsMarcadasQueOChamadorNaoTem) {
    ListaAtividades lista(chamador.lstCNAE);
    lista.adicionar(LinhaAtividade(kPreEscola, descricao(kPreEscola)));  // added, not saved yet
    localizarCodigo("8512100");
    EXPECT_EQ(marcadas().size(), 1);  // listed again
    chamador.FstAtualizaCNAE = true;
    controle<QPushButton>("cmdOk")->click();
    // The line added earlier is still to be saved: an OK that adds nothing
    // does not lower the flag.
    EXPECT_TRUE(chamador.FstAtualizaCNAE);
    // OK skips a line the caller already has, so the list keeps its one row.
    EXPECT_EQ(lista.quantidade(), 1);

    dialogo.carregar(chamador, chave);
    // Searches add to the marks already made, so all three codes are checked when OK is clicked.
    localizarCodigo("8512100");
    localizarCodigo("6201501");
    localizarCodigo("0111301");
    controle<QPushButton>("cmdOk")->click();
    EXPECT_TRUE(chamador.FstAtualizaCNAE);
    // The existing line stays first and the two new ones follow in tree order, 111301 before
    // 6201501; 8512100 is not added twice.
    EXPECT_EQ(lista.linhas(), QStringList({LinhaAtividade(kPreEscola, descricao(kPreEscola)),
                                           LinhaAtividade(111301, descricao(111301)),
                                           LinhaAtividade(6201501, descricao(6201501))}));
    // After OK, no line in the caller's list is checked.
    EXPECT_EQ(lista.estado().quantidadeMarcadas(), 0);
    EXPECT_EQ(dialogo.result(), QDialog::Accepted);
}

TEST_F(PsqCNAETest, ExibirModalPeloServicoEFecharSemOkNaoMudaOChamador) {
    // Handlers answer the modal dialogs in the order they open. The first checks 8512-1/00 and
    // clicks OK; the second checks a row and rejects.
    test::ScriptedDialogs dialogos;
    dialogos.onDialog([](QDialog& d) {
        EXPECT_EQ(d.objectName(), "frmDECPsqCNAE");
        EXPECT_EQ(d.windowTitle(), "CNAE");
        auto* lista = d.findChild<QListWidget*>("lstCNAE");
        for (int i = 0; i < lista->count(); ++i)
            if (lista->item(i)->text().contains("8512-1/00")) lista->item(i)->setCheckState(Qt::Checked);
        d.findChild<QPushButton*>("cmdOk")->click();
        return d.result();
    });
    dialogos.onDialog([](QDialog& d) {
        d.findChild<QListWidget*>("lstCNAE")->item(4)->setCheckState(Qt::Checked);
        d.reject();  // the close box
        return d.result();
    });
    frmDECPsqCNAE primeiro;
    primeiro.Exibir(chamador, chave);
    EXPECT_TRUE(chamador.FstAtualizaCNAE);
    ASSERT_EQ(chamador.lstCNAE->count(), 1);
    EXPECT_EQ(CodigoAtividadeLinha(chamador.lstCNAE->item(0)->text()), kPreEscola);
    frmDECPsqCNAE segundo;
    segundo.Exibir(chamador, chave);
    EXPECT_TRUE(chamador.FstAtualizaCNAE);
    // The rejected dialog added nothing and left the flag as the first dialog raised it.
    EXPECT_EQ(chamador.lstCNAE->count(), 1);
}

TEST_F(PsqCNAETest, ListaDoChamadorCarregaEMarcaAPrincipal) {
    ListaAtividades lista(chamador.lstCNAE);
    // Loading reads the stored principal 6202300; adding 8512100 makes two lines.
    lista.CarregarAtividadesContribuinte(db(), chave);
    lista.adicionar(LinhaAtividade(kPreEscola, descricao(kPreEscola)));
    ASSERT_EQ(lista.quantidade(), 2);
    EXPECT_TRUE(lista.ListaPossuiAtividadePrincipal());
    chamador.lstCNAE->item(0)->setCheckState(Qt::Checked);
    chamador.lstCNAE->setCurrentRow(1);
    EXPECT_EQ(lista.codigoLinhaAtual(), kPreEscola);
    // Moves the principal marker to the current row, 8512100. Row 0 loses its marker but keeps its
    // check.
    lista.MarcarAtividadePrincipal();
    EXPECT_EQ(lista.linhas().at(0), LinhaAtividade(6202300, descricao(6202300)));
    EXPECT_TRUE(lista.linhas().at(1).endsWith("\tAtividade Principal"));
    EXPECT_EQ(chamador.lstCNAE->item(0)->checkState(), Qt::Checked);
    lista.GravarAtividadesContribuinte(db(), chave, QStringLiteral("INSERIR"));
    // The list is saved once as an insert and once as an update, then reloaded. A principal read
    // from the database shows "\t - Atividade Principal", unlike the "\tAtividade Principal" set
    // in the session.
    lista.GravarAtividadesContribuinte(db(), chave, QStringLiteral("ALTERAR"));
    lista.CarregarAtividadesContribuinte(db(), chave);
    EXPECT_EQ(lista.linhas(), QStringList({LinhaAtividade(6202300, descricao(6202300)),
                                           LinhaAtividade(kPreEscola, descricao(kPreEscola)) +
                                               "\t - Atividade Principal"}));
    lista.DesmarcarAtividades();
    EXPECT_EQ(lista.estado().quantidadeMarcadas(), 0);
}

}  // namespace
}  // namespace kvo

namespace kvo {
namespace {

// In the code box the keys that type nothing do their usual work: Ctrl+A
// and Delete empty it, Tab moves on, Esc closes the dialog.
TEST_F(PsqCNAETest, TeclasDaCaixaDeCodigo) {
    dialogo.show();
    dialogo.activateWindow();
    // Key events reach the focus widget only once the dialog is the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialogo));
    auto* codigo = controle<QLineEdit>("txtCodigo");
    codigo->setFocus();
    QTest::keyClicks(codigo, "8512100");
    EXPECT_EQ(codigo->text(), "8512100");
    QTest::keyClick(codigo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(codigo, Qt::Key_Delete);
    EXPECT_EQ(codigo->text(), "");
    QTest::keyClicks(codigo, "85");
    // Tab moves focus off the box even with a partial code typed.
    QTest::keyClick(codigo, Qt::Key_Tab);
    EXPECT_FALSE(codigo->hasFocus());
    codigo->setFocus();
    QTest::keyClick(codigo, Qt::Key_Escape);
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_EQ(dialogo.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace kvo
