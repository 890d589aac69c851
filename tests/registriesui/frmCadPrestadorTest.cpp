/*
 * Exercises the provider registry window frmCadPrestador against a test database. Each test seeds
 * Prestador rows with inserirPrestador and opens a window with abrir. It then drives the window
 * through its named controls (click, type, choose, focus, blur) and checks both the widgets and
 * the stored rows. The fixture owns the window in w and destroys it in TearDown. The tests cover
 * insertion, refusal messages, editing, deletion, the CPF/CNPJ and INM masks and the characters
 * the name box takes.
 */
#include "registries/ui/frmCadPrestador.h"
#include "registriesui/LinhasCadastro.h"
#include "support/JanelaTeste.h"
#include "support/TestDatabase.h"
#include "support/TextoDigitado.h"

#include <QGroupBox>

#include <memory>

namespace kvo {
namespace {

using namespace kvo::test;

class frmCadPrestadorTest : public DbTest {
protected:
    // The window is destroyed before DbTest::TearDown runs, so it never outlives the test database
    // it was opened against.
    void TearDown() override {
        w.reset();
        DbTest::TearDown();
    }
    // Replaces any earlier window. The returned pointer is only borrowed, and w keeps ownership.
    QWidget* abrir() {
        w = std::make_unique<frmCadPrestador>();
        return w.get();
    }
    // Index 0 clicks optTipoPessoa_0 and any other value clicks optTipoPessoa_1. The tests show 0
    // giving the CPF/Nome captions and 1 giving CNPJ/Razão Social with stTipoPessoa "J".
    void pessoa(int indice) { controle<QRadioButton>(w.get(), indice == 0 ? "optTipoPessoa_0" : "optTipoPessoa_1")->click(); }
    // Fills a new record: person type, name, number, municipality and INM.
    void novo(int tipo, const QString& nome, const QString& numero, const QString& municipio, const QString& inm) {
        clicar(w.get(), "cmdInserir");
        pessoa(tipo);
        digitar(w.get(), "txtNomePrestador", nome);
        digitar(w.get(), "txtCPFCNPJ", numero);
        // An empty municipality leaves the combo as it is, which the refusal cases with "" rely
        // on.
        if (!municipio.isEmpty()) escolher(w.get(), "cmbMunicipioPrestador", municipio);
        digitar(w.get(), "txtINM", inm);
    }
    std::unique_ptr<frmCadPrestador> w;
};

TEST_F(frmCadPrestadorTest, InsereEONovoFicaAtualComoUltimo) {
    // One earlier record is seeded so the new one lands second. With 2 records the new one sits at
    // position 1, and cmdProx is off because it is the last.
    inserirPrestador(db(), "Antigo", 111444777, 0, 35);
    abrir();
    EXPECT_EQ(w->windowTitle(), "Cadastro de Prestador");
    // The number is typed with punctuation and a trailing letter. Choosing type 1 also switches
    // the two frame captions checked below.
    novo(1, "Firma Nova", "11.222.333/0001-81x", "Orvalina", "12345678978");
    EXPECT_EQ(texto(w.get(), "txtCPFCNPJ"), "11222333000181");  // only digits are typed
    EXPECT_EQ(controle<QGroupBox>(w.get(), "fraCPFCNPJ")->title(), "CNPJ");
    EXPECT_EQ(controle<QGroupBox>(w.get(), "fraNomeRazaoSocial")->title(), "Razão Social");
    clicar(w.get(), "cmdConfirmar");

    EXPECT_EQ(w->ContextoEdicao(), "INICIAL");
    EXPECT_FALSE(w->inserindo());
    EXPECT_EQ(w->posicaoAtual(), 1);
    EXPECT_EQ(w->quantidadeRegistros(), 2);
    EXPECT_FALSE(ligado(w.get(), "cmdProx"));
    EXPECT_EQ(texto(w.get(), "txtNomePrestador"), "Firma Nova");
    // After confirmation the boxes show masked values. The 14 digits 11222333000181 become
    // "11.222.333/0001-81", and the 11 INM digits 12345678978 become "123.456/789-78".
    EXPECT_EQ(texto(w.get(), "txtCPFCNPJ"), "11.222.333/0001-81");
    EXPECT_EQ(texto(w.get(), "txtINM"), "123.456/789-78");
    EXPECT_FALSE(ligado(w.get(), "txtCPFCNPJ"));
    // The stored row splits the numbers. The CNPJ base 11222333 is the first eight digits and the
    // INM base 123456 is the first six. "Orvalina" is stored as "ORV", and type 1 as "J".
    Recordset rs = db().query("SELECT * FROM Prestador WHERE nuCNPJCPFBasePrestador = 11222333");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.integer("nuINMBasePrestador"), 123456);
    EXPECT_EQ(rs.text("dsMunicipioPrestador"), "ORV");
    EXPECT_EQ(rs.text("stTipoPessoa"), "J");
}

TEST_F(frmCadPrestadorTest, MensagensDeRecusa) {
    // This record has the same CNPJ as the last case in the table, so that case hits the duplicate
    // check.
    inserirPrestador(db(), "Existente", 11222333, 1, 81);
    abrir();
    const struct {
        int tipo;
        const char* nome;
        const char* numero;
        const char* municipio;
        const char* inm;
        const char* mensagem;
        // It defaults to nullptr, so the cases with only six initialisers skip the caption check.
        const char* quadro = nullptr;  // the frame whose caption the message names, as the window shows it
    } casos[] = {
        // The empty name and number by the captions the window shows for the person type chosen.
        {0, "", "11144477735", "", "", "Campo Nome é de preenchimento obrigatório.", "fraNomeRazaoSocial"},
        {1, "", "12345678000195", "", "", "Campo Razão Social é de preenchimento obrigatório.", "fraNomeRazaoSocial"},
        {0, "Ana", "", "", "", "Campo CPF é de preenchimento obrigatório.", "fraCPFCNPJ"},
        {1, "Firma", "", "", "", "Campo CNPJ é de preenchimento obrigatório.", "fraCPFCNPJ"},
        {0, "Ana", "11144477734", "", "", "CPF/CNPJ inválido."},
        {0, "Ana", "11222333000181", "", "", "O número informado é um CNPJ. Para Pessoa Física informe um CPF."},
        {1, "Firma", "12345678000195", "Orvalina", "",
         "Campo INM é de preenchimento obrigatório para Pessoas Jurídicas com estabelecimento em Orvalina."},
        {1, "Firma", "12345678000195", "Outros", "12345678977", "INM inválido."},
        {1, "Firma", "11222333000181", "Outros", "",
         "Impossível Inserir Contribuinte. Já existe prestador com CNPJ e INM informados."},
    };
    // Each case starts a fresh insert, expects its message, confirms and then cancels, so the next
    // case starts again from the record view. The final count proves no case stored anything.
    for (const auto& c : casos) {
        novo(c.tipo, c.nome, c.numero, c.municipio, c.inm);
        msgs.expect(QString::fromUtf8(c.mensagem));
        clicar(w.get(), "cmdConfirmar");
        // When a frame is named, the message must equal the template filled with that frame's
        // current caption. This ties the text to the caption of the chosen person type, for
        // example "Nome" for type 0 and "Razão Social" for type 1.
        if (c.quadro)
            EXPECT_EQ(QString::fromUtf8(c.mensagem), QStringLiteral("Campo %1 é de preenchimento obrigatório.")
                                                          .arg(controle<QGroupBox>(w.get(), c.quadro)->title()));
        EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
        // A refused confirmation keeps the window in CONFIRMACAO and still inserting.
        EXPECT_EQ(w->ContextoEdicao(), "CONFIRMACAO") << c.mensagem;
        EXPECT_TRUE(w->inserindo());
        EXPECT_EQ(texto(w.get(), "txtNomePrestador"), QString::fromUtf8(c.nome));  // the typed values stay
        clicar(w.get(), "cmdCancelar");
    }
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Prestador").toInt(), 1);
}

TEST_F(frmCadPrestadorTest, AlteraSemMudarONumero) {
    // The INM parts 123456, 789 and 78 and the code "ORV" are seeded, so the opened window shows
    // the masked INM and the name "Orvalina".
    inserirPrestador(db(), "Antigo", 11222333, 1, 81, 123456, 789, 78, "ORV");
    abrir();
    EXPECT_EQ(texto(w.get(), "txtINM"), "123.456/789-78");
    EXPECT_EQ(controle<QComboBox>(w.get(), "cmbMunicipioPrestador")->currentText(), "Orvalina");
    // Person type and municipality alone do not enter "CONFIRMACAO".
    pessoa(0);
    escolher(w.get(), "cmbMunicipioPrestador", "Outros");
    EXPECT_EQ(w->ContextoEdicao(), "INICIAL");
    // The caption follows the person type even though the window stays in INICIAL.
    EXPECT_EQ(controle<QGroupBox>(w.get(), "fraCPFCNPJ")->title(), "CPF");

    clicar(w.get(), "cmdAlterar");
    EXPECT_EQ(w->ContextoEdicao(), "CONFIRMACAO");
    pessoa(1);
    // The quotes typed in the name are dropped. The stored name and the redisplayed name are both
    // "Novo Nome", while the CNPJ base and the INM digit keep their seeded values.
    substituir(w.get(), "txtNomePrestador", "Novo \"Nome\"");
    clicar(w.get(), "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao(), "INICIAL");
    Recordset rs = db().query("SELECT * FROM Prestador");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("dsRazaoSocialPrestador"), "Novo Nome");
    EXPECT_EQ(rs.text("dsMunicipioPrestador"), "OUT");
    EXPECT_EQ(rs.integer("nuCNPJCPFBasePrestador"), 11222333);
    EXPECT_EQ(rs.integer("nuINMDigitoPrestador"), 78);
    EXPECT_EQ(texto(w.get(), "txtNomePrestador"), "Novo Nome");
}

TEST_F(frmCadPrestadorTest, ExcluiECancela) {
    inserirPrestador(db(), "Um", 111444777, 0, 35);
    inserirPrestador(db(), "Dois", 11222333, 1, 81);
    abrir();
    substituir(w.get(), "txtNomePrestador", "Descartado");
    // Cancel brings back the loaded name "Um" and returns to INICIAL.
    clicar(w.get(), "cmdCancelar");
    EXPECT_EQ(texto(w.get(), "txtNomePrestador"), "Um");
    EXPECT_EQ(w->ContextoEdicao(), "INICIAL");

    // The confirmation prompt is answered Sim. After the delete the window shows the remaining
    // record, "Dois".
    msgs.expect("Deseja Excluir o registro selecionado?", Resposta::Sim);
    clicar(w.get(), "cmdExcluir");
    EXPECT_EQ(texto(w.get(), "txtNomePrestador"), "Dois");
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Prestador").toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Prestador WHERE dsRazaoSocialPrestador = 'Um'").toInt(), 0);
}

TEST_F(frmCadPrestadorTest, MascarasAoEntrarESairDasCaixas) {
    // The seeded base 123456789 with digit 9 is shown as "123.456.789-09", with the digit padded
    // to two places.
    inserirPrestador(db(), "Pessoa", 123456789, 0, 9);
    abrir();
    EXPECT_EQ(texto(w.get(), "txtCPFCNPJ"), "123.456.789-09");  // branch 0: the CPF mask
    EXPECT_EQ(texto(w.get(), "txtINM"), "");
    clicar(w.get(), "cmdInserir");
    digitar(w.get(), "txtCPFCNPJ", "11144477735");
    // The mask is applied when the box loses focus and removed when it gets focus back, so the
    // user edits raw digits.
    desfocar(w.get(), "txtCPFCNPJ");
    EXPECT_EQ(texto(w.get(), "txtCPFCNPJ"), "111.444.777-35");
    focar(w.get(), "txtCPFCNPJ");
    EXPECT_EQ(texto(w.get(), "txtCPFCNPJ"), "11144477735");
    pessoa(1);
    desfocar(w.get(), "txtCPFCNPJ");  // the mask follows the person type
    // Under the CNPJ mask the same 11 digits are zero-padded to 14, giving "00011144477735", which
    // is then shown as "00.011.144/4777-35".
    EXPECT_EQ(texto(w.get(), "txtCPFCNPJ"), "00.011.144/4777-35");
    digitar(w.get(), "txtINM", "12345678978");
    desfocar(w.get(), "txtINM");
    EXPECT_EQ(texto(w.get(), "txtINM"), "123.456/789-78");
}

// The name box takes what the files carry (ç, ã, º, €) and nothing else,
// however it comes in; the stored name is what the box showed.
TEST_F(frmCadPrestadorTest, NomeSoLevaOQueOsArquivosLevam) {
    abrir();
    w->show();
    novo(1, "Firma", "11.222.333/0001-81", "Orvalina", "12345678978");
    auto* nome = controle<QLineEdit>(w.get(), "txtNomePrestador");
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Typing drops only the refused characters: " Ő" + emoji + "Ção º" leaves " Ção º".
    digitarTexto(nome, QStringLiteral(" Ő") + emoji + QStringLiteral("Ção º"));
    // The whole paste " Őrs" is dropped, "rs" included, because it holds a refused character. The
    // next paste is accepted whole.
    colarTexto(nome, QStringLiteral(" Őrs"));
    colarTexto(nome, QStringLiteral(" € ã"));
    soltarTexto(nome, emoji);
    comporTexto(nome, QStringLiteral("Ő"));
    // Trace: "Firma" + " Ção º" + nothing + " € ã". The drop and the composed input add nothing.
    EXPECT_EQ(nome->text(), QStringLiteral("Firma Ção º € ã"));
    clicar(w.get(), "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao(), "INICIAL");
    EXPECT_EQ(db().scalar("SELECT dsRazaoSocialPrestador FROM Prestador").toString(), QStringLiteral("Firma Ção º € ã"));
}

}  // namespace
}  // namespace kvo
