// The registries as the user meets them: inside the real main window at
// 1366x768, with the focus really moving between boxes, the boxes entered
// by Tab and by a click, and the toolbar clicked with the mouse.

#include "app/frmRestaurarSalvarCopiaSeguranca.h"
#include "app/frmSobre.h"
#include "app/mdiKvoContribuinte.h"
#include "core/rules/Documentos.h"
#include "platform/Protegido.h"
#include "registries/ui/JanelaCadastro.h"
#include "registries/ui/frmDECPsqCNAE.h"
#include "registries/ui/frmPsqSelContador.h"
#include "registriesui/LinhasCadastro.h"
#include "support/JanelaTeste.h"
#include "support/PrincipalTeste.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>

#include <vector>

namespace kvo {
namespace {

using namespace kvo::test;

void armazenarContribuinte(Database& db) {
    db.execute(QStringLiteral("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                              "nuINMFilial, nuINMDigito, dsRazaoSocial, stTipoPessoa, stTipoServicoPrestado, "
                              "dsEndereco, nuEndereco, dsBairro, nuCEP, nuTelefone, flExisteDeclaracaoGravada) "
                              "VALUES (11222333, 1, 81, 123456, 789, 78, 'Escola', 'J', 'ED', 'Rua A', '10', "
                              "'Centro', 88000123, '4833334444', 'N')"));
}

class JanelasNaPrincipalTest : public PrincipalTest {
protected:
    void SetUp() override {
        PrincipalTest::SetUp();
        principal->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(principal));
    }
    void TearDown() override {
        delete principal.data();
        definirRelatorErroBanco({});
        PrincipalTest::TearDown();
    }
    // Opens a window from its menu item and lets the main window place it.
    JanelaCadastro* abrir(const char* menu, const char* nome) {
        principal->findChild<QAction*>(QString::fromLatin1(menu))->trigger();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return principal->findChild<JanelaCadastro*>(QString::fromLatin1(nome));
    }
    QMdiSubWindow* moldura(QWidget* janela) { return qobject_cast<QMdiSubWindow*>(janela->parentWidget()); }
    // Gives a box the keyboard focus as a click on it does.
    static void focarDeVerdade(QWidget* janela, const char* nome) {
        controle<QLineEdit>(janela, nome)->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
    }
    // A menu opened over the window and closed: the focus leaves the box
    // and comes back to it.
    static void abrirEFecharMenu(QWidget* janela, const char* nome) {
        auto* caixa = controle<QLineEdit>(janela, nome);
        QFocusEvent sai(QEvent::FocusOut, Qt::PopupFocusReason);
        QCoreApplication::sendEvent(caixa, &sai);
        QFocusEvent volta(QEvent::FocusIn, Qt::PopupFocusReason);
        QCoreApplication::sendEvent(caixa, &volta);
    }
    static void clicarBarra(QWidget* janela, const char* nome) {
        QTest::mouseClick(controle<QToolButton>(janela, nome), Qt::LeftButton);
    }
    static void editar(QWidget* janela, const char* nome, const QString& texto) {
        auto* caixa = controle<QLineEdit>(janela, nome);
        caixa->selectAll();
        caixa->insert(texto);
    }
};

// Focus is not editing: with a masked box focused after a save and after
// Cancelar, the first click on the toolbar does what it says.
TEST_F(JanelasNaPrincipalTest, FocoNumaCaixaComMascaraNaoEEdicao) {
    armazenarContribuinte(db());
    inserirContador(db(), "Maria", 12345, 45, "BA");
    const struct {
        const char* menu;
        const char* janela;
        const char* nome;
        const char* cep;
        const char* mascarado;
    } casos[] = {
        {"mnuCadContribuinte", "frmContContribuinte", "txtNomeRazaoSocial", "txtCEP", "88.000-123"},
        {"mnuCadContador", "frmCadContador", "txtNomeContador", "txtCEP", "40.000-123"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.janela);
        JanelaCadastro* w = abrir(c.menu, c.janela);
        ASSERT_NE(w, nullptr);
        focarDeVerdade(w, c.cep);
        EXPECT_EQ(texto(w, c.cep).size(), 8);  // the mask is off while focused
        EXPECT_EQ(w->ContextoEdicao(), "INICIAL");

        // A save with the focus in the box.
        editar(w, c.nome, "Novo Nome");
        EXPECT_EQ(w->ContextoEdicao(), "CONFIRMACAO");
        focarDeVerdade(w, c.cep);
        clicarBarra(w, "cmdConfirmar");
        EXPECT_EQ(w->ContextoEdicao(), "INICIAL");
        EXPECT_TRUE(controle<QLineEdit>(w, c.cep)->hasFocus());
        abrirEFecharMenu(w, c.cep);
        EXPECT_EQ(w->ContextoEdicao(), "INICIAL");

        // One click on Excluir asks at once.
        msgs.expect(QStringLiteral("Deseja Excluir o registro selecionado?"), Resposta::Nao);
        clicarBarra(w, "cmdExcluir");
        msgs.verify();

        // Cancelar with the focus in the box, then "<<": no question.
        editar(w, c.nome, "Outro Nome");
        focarDeVerdade(w, c.cep);
        clicarBarra(w, "cmdCancelar");
        EXPECT_EQ(w->ContextoEdicao(), "INICIAL");
        clicarBarra(w, "cmdPri");
        EXPECT_EQ(w->ContextoEdicao(), "INICIAL");
        EXPECT_TRUE(ligado(w, "cmdExcluir"));
        EXPECT_EQ(texto(w, c.nome), "Novo Nome");

        // Leaving the box masks it again, still without an edit; the window
        // closes without a word.
        controle<QLineEdit>(w, c.nome)->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(texto(w, c.cep), c.mascarado);
        EXPECT_EQ(w->ContextoEdicao(), "INICIAL");
        EXPECT_TRUE(moldura(w)->close());
        QCoreApplication::processEvents();
    }
}

// After "Não" to the close question the window stays, and the next close
// asks again.
TEST_F(JanelasNaPrincipalTest, NaoAoFecharEOFecharSeguintePerguntaDeNovo) {
    inserirContador(db(), "Maria", 12345, 45, "BA");
    JanelaCadastro* w = abrir("mnuCadContador", "frmCadContador");
    ASSERT_NE(w, nullptr);
    editar(w, "txtNomeContador", "Outra");
    const QString pergunta = QStringLiteral("Existem dados alterados. Fechar sem salvar as alterações?");
    msgs.expect(pergunta, Resposta::Nao);
    EXPECT_FALSE(moldura(w)->close());
    msgs.expect(pergunta, Resposta::Nao);
    EXPECT_FALSE(moldura(w)->close());
    msgs.expect(pergunta, Resposta::Sim);
    EXPECT_TRUE(moldura(w)->close());
}

// "Novo" puts the focus in the first box to type in, and the window keeps
// its size when the frame captions appear.
TEST_F(JanelasNaPrincipalTest, NovoFocaAPrimeiraCaixaESemMudarOTamanho) {
    armazenarContribuinte(db());
    const std::pair<const char*, const char*> casos[] = {{"mnuCadContador", "frmCadContador"},
                                                         {"mnuCadPrestador", "frmCadPrestador"},
                                                         {"mnuCadContribuinte", "frmContContribuinte"}};
    const char* primeiras[] = {"txtNomeContador", "txtNomePrestador", "txtINM"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(casos[i].second);
        JanelaCadastro* w = abrir(casos[i].first, casos[i].second);
        ASSERT_NE(w, nullptr);
        const QSize antes = moldura(w)->size();
        QTest::mouseClick(controle<QToolButton>(w, "cmdInserir"), Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_NE(w->focusWidget(), nullptr);
        EXPECT_EQ(w->focusWidget()->objectName().toStdString(), primeiras[i]);
        EXPECT_EQ(moldura(w)->size(), antes);
        clicar(w, "cmdCancelar");
        moldura(w)->close();
        QCoreApplication::processEvents();
    }
}

// The provider's municipality list takes the half of the row beside the
// CPF/CNPJ box, so a town's name shows whole.
TEST_F(JanelasNaPrincipalTest, MunicipioDoPrestadorTemLargura) {
    JanelaCadastro* w = abrir("mnuCadPrestador", "frmCadPrestador");
    ASSERT_NE(w, nullptr);
    auto* lista = controle<QComboBox>(w, "cmbMunicipioPrestador");
    EXPECT_GE(lista->width(), 180);
    EXPECT_LE(lista->mapTo(w, lista->rect().topRight()).x(), w->width());
}

// Every registry and dialog fits the main window's work area at 1366x768
// (menus, toolbar and status bar taken), and the dialogs carry no minimise
// or maximise box.
TEST_F(JanelasNaPrincipalTest, TodasCabemNaAreaDeTrabalho) {
    armazenarContribuinte(db());
    const QSize area = principal->areaMdi()->viewport()->size();
    ASSERT_GE(area.width(), 1300);
    for (const char* menu : {"mnuCadContribuinte", "mnuCadContador", "mnuCadPrestador"}) {
        principal->findChild<QAction*>(QString::fromLatin1(menu))->trigger();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    const auto molduras = principal->areaMdi()->subWindowList();
    ASSERT_EQ(molduras.size(), 3);
    for (QMdiSubWindow* m : molduras) {
        SCOPED_TRACE(m->widget()->objectName().toStdString());
        EXPECT_LE(m->frameGeometry().bottom(), area.height() - 1);
        EXPECT_LE(m->frameGeometry().right(), area.width() - 1);
        EXPECT_FALSE(m->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        // Fechar and Ajuda can be reached.
        for (const char* botao : {"cmdFechar", "cmdAjuda"}) {
            auto* b = controle<QWidget>(m->widget(), botao);
            EXPECT_LE(b->mapTo(principal->areaMdi()->viewport(), b->rect().bottomLeft()).y(), area.height() - 1);
        }
    }

    struct ChamadorContador : ChamadorPsqSelContador {
        void definirCRC(const QString&) override {}
        void definirUFCRC(const QString&) override {}
        void definirNomeContador(const QString&) override {}
    } chamadorContador;
    frmDECPsqCNAE cnae(principal);
    frmPsqSelContador contador(chamadorContador, principal);
    frmRestaurarSalvarCopiaSeguranca salvar(principal), restaurar(principal);
    salvar.configurar(QStringLiteral("SALVAR"));
    restaurar.configurar(QStringLiteral("RESTAURAR"));
    frmSobre sobre(principal);
    for (QDialog* d : std::initializer_list<QDialog*>{&cnae, &contador, &salvar, &restaurar, &sobre}) {
        SCOPED_TRACE(d->objectName().toStdString());
        d->adjustSize();
        EXPECT_LE(d->height(), area.height());
        EXPECT_LE(d->width(), area.width());
        EXPECT_TRUE(d->windowFlags() & Qt::CustomizeWindowHint);
        EXPECT_FALSE(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    }
}

// Tab goes through the address as the boxes stand: CEP, Telefone, Fax, E-mail.
TEST_F(JanelasNaPrincipalTest, TabSegueADisposicaoDoEndereco) {
    armazenarContribuinte(db());
    JanelaCadastro* w = abrir("mnuCadContribuinte", "frmContContribuinte");
    ASSERT_NE(w, nullptr);
    focarDeVerdade(w, "txtBairro");
    QStringList ordem;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ordem << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(ordem, (QStringList{"txtCEP", "txtTelefone", "txtFax", "txtEmail"}));
    EXPECT_EQ(w->ContextoEdicao(), "INICIAL");
}

// What the user types into a number box of a registry is what is stored:
// after Inserir or Alterar the box entered by the program's focus, a click
// or Tab selects what it showed (its mask off), and the typed digits replace
// it. After the save a box that kept the focus shows the stored value
// selected, and the user's first click in it keeps it selected.
TEST_F(JanelasNaPrincipalTest, NumeroDigitadoSubstituiOQueACaixaMostravaEEGravado) {
    armazenarContribuinte(db());
    inserirContador(db(), "Maria", 12345, 45, "BA");
    const QString inm = DigitosINM(654321, 2, CalcularDigitoINM(654321002));
    struct Digitacao {
        const char* caixa;
        Entrada entrada;
        QString teclas;
        const char* anterior = nullptr;
    };
    const struct {
        const char* menu;
        const char* janela;
        const char* botao;
        const char* opcao;  // chosen after the button, when the record needs it
        std::vector<Digitacao> digitacoes;
        const char* consulta;
        const char* gravado;
    } casos[] = {
        {"mnuCadContribuinte", "frmContContribuinte", "cmdAlterar", nullptr,
         {{"txtCEP", Entrada::Clique, "40000999"}, {"txtTelefone", Entrada::Tab, "4833334444", "txtCEP"}},
         "SELECT nuCEP || ' ' || nuTelefone FROM Contribuinte", "40000999 4833334444"},
        {"mnuCadContador", "frmCadContador", "cmdAlterar", nullptr,
         {{"txtCEP", Entrada::Tab, "88000999", "txtEdificio"}, {"txtTelefone", Entrada::Clique, "4833335555"}},
         "SELECT nuCEP || ' ' || nuTelefone FROM Contador", "88000999 4833335555"},
        {"mnuCadPrestador", "frmCadPrestador", "cmdInserir", "optTipoPessoa_1",
         {{"txtNomePrestador", Entrada::Programa, "Novo Prestador"},
          {"txtCPFCNPJ", Entrada::Tab, "11222333000181", "txtNomePrestador"},
          {"txtINM", Entrada::Clique, inm}},
         "SELECT nuCNPJCPFBasePrestador || ' ' || nuINMBasePrestador || ' ' || nuINMFilialPrestador FROM Prestador",
         "11222333 654321 2"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.janela);
        JanelaCadastro* w = abrir(c.menu, c.janela);
        ASSERT_NE(w, nullptr);
        clicarBarra(w, c.botao);
        ASSERT_EQ(w->ContextoEdicao(), "CONFIRMACAO");
        if (c.opcao) clicar(w, c.opcao);
        for (const Digitacao& d : c.digitacoes) {
            SCOPED_TRACE(std::string(d.caixa) + " by " + nomeEntrada(d.entrada));
            entrar(w, d.caixa, d.entrada, d.anterior);
            if (HasFatalFailure()) return;
            digitarNoFoco(d.teclas);
            EXPECT_EQ(texto(w, d.caixa), d.teclas);
        }
        if (w->findChild<QComboBox*>(QStringLiteral("cmbMunicipioPrestador")))
            escolher(w, "cmbMunicipioPrestador", QStringLiteral("Orvalina"));
        clicarBarra(w, "cmdConfirmar");
        EXPECT_EQ(w->ContextoEdicao(), "INICIAL");
        EXPECT_EQ(db().scalar(QString::fromLatin1(c.consulta)).toString(), QString::fromLatin1(c.gravado));
        // A box that stays open keeps the focus and shows the stored value
        // selected, as if just entered (a key box closes after the insert).
        auto* ultima = controle<QLineEdit>(w, c.digitacoes.back().caixa);
        if (ultima->isEnabled()) {
            EXPECT_TRUE(ultima->hasFocus());
            EXPECT_FALSE(ultima->text().isEmpty());
            EXPECT_EQ(ultima->selectedText(), ultima->text());
            entrar(w, c.digitacoes.back().caixa, Entrada::PrimeiroClique);
        }
        EXPECT_TRUE(moldura(w)->close());
        QCoreApplication::processEvents();
    }
}

}  // namespace
}  // namespace kvo
