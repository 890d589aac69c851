// The cancelled/lost notes dialog headless: its four modes, the
// justification's boxes, OK per mode, Cancelar against the close box, and
// stored values replaced by what is typed into boxes entered by a click or Tab.

#include "documents/ui/frmNotaExtraviadaCancelada.h"

#include "declaration/LinhasDeclaracao.h"
#include "support/ValoresInteiros.h"
#include "support/JanelaTeste.h"
#include "support/TestDatabase.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

namespace kvo {
namespace {

using namespace kvo::test;

// Caller double for the dialog: it counts each CancelarOperacao call and keeps a copy of each
// range passed to AtualizarNotaFiscalExtraviada, so tests can see what the dialog sent back. The
// F-prefixed answer fields the tests read, such as FstNotaSubstituta, are not declared here, so
// they come from ChamadorNotaExtraviadaCancelada.
class ChamadorGravado : public ChamadorNotaExtraviadaCancelada {
public:
    void CancelarOperacao() override { ++cancelamentos; }
    // Ranges are appended in call order, so front() is the first one sent. The tests expect the
    // vector to stay empty when OK refuses or when a stored lost note is edited.
    void AtualizarNotaFiscalExtraviada(const FaixaNotasExtraviadas& f) override { faixas.push_back(f); }
    void PopularNotaCancelada() override {}
    int cancelamentos = 0;
    std::vector<FaixaNotasExtraviadas> faixas;
};

// Each test starts with contributor "SG" and its declaration for month 3 of 2010. The notes the
// tests need are added as NotaFiscalEmitida rows of that contributor.
class NotaExtraviadaCanceladaJanelaTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        inserirContribuinte(db(), "SG");
        // The declaration's key is kept so nota() can tie each row to its contributor.
        chave = inserirDeclaracaoEditor(db(), 3, 2010, "SG");
    }
    // Inserts a note in the given situation with default values: number 31, type 1, series A,
    // issued 2010-03-08, reference 3/2010. Extras add columns or override the defaults. For
    // example, nota("E", {{"nuNotaFiscalEmit", 32}}) stores number 32 instead of 31. Returns the
    // new row's id.
    qint64 nota(const char* situacao, const QVariantMap& extras = {}) {
        QVariantMap v{{"stSituacaoNotaFiscal", situacao}, {"nuNotaFiscalEmit", 31}, {"cdTipoDocumento", 1},
                      {"dtEmissaoNFiscalEmit", "2010-03-08"}, {"cdSerieNFiscalEmit", "A"},
                      {"aaRef", 2010}, {"mmRef", 3}};
        // QVariantMap::insert replaces a key that is already there, which is how an extra
        // overrides a default.
        for (auto it = extras.cbegin(); it != extras.cend(); ++it) v.insert(it.key(), it.value());
        inserirLinha(db(), "NotaFiscalEmitida", kColunasContribuinte, chaveDe(chave.contribuinte), v);
        return db().lastInsertId();
    }
    // Counts every row in the table, not only this contributor's. That works here because the
    // fixture creates no other notes.
    int notas() { return db().scalar("SELECT count(*) FROM NotaFiscalEmitida").toInt(); }
    // isHidden reports the widget's own hidden flag, so unlike isVisible it gives an answer even
    // for a dialog that was never shown, which is the case in most tests here.
    static bool oculto(QWidget* d, const char* nome) { return controle<QWidget>(d, nome)->isHidden(); }
    static QComboBox* lista(QWidget* d, const char* nome) { return controle<QComboBox>(d, nome); }

    ChaveDeclaracao chave;
    ChamadorGravado chamador;
};

// Filled with the longest values its boxes take, the dialog shows each
// whole, and every motive and document type whole in its closed list.
TEST_F(NotaExtraviadaCanceladaJanelaTest, MostraCadaValorInteiro) {
    // Both situations are opened in insert mode with no stored note (id 0).
    for (const char* situacao : {"C", "E"}) {
        frmNotaExtraviadaCancelada d;
        ASSERT_TRUE(d.Carregar(chamador, situacao, true, 0, 3, 2010, 0));
        d.show();
        preencherMaisLongos(&d, {});
        // Joining the cut values gives "" only when nothing is cut. On failure, each cut value
        // prints on its own line.
        EXPECT_EQ(valoresCortados(&d).join(QStringLiteral("\n")).toStdString(), "") << situacao;
    }
}

TEST_F(NotaExtraviadaCanceladaJanelaTest, QuatroModos) {
    // Stored cancelled note with motive 8 and a substitute, number 88 and series B, issued
    // 2010-03-09.
    const qint64 cancelada = nota("C", {{"sqMotivo", 8}, {"dsOutroMotivo", "guardado"},
                                        {"dtEmissaoNFSubstituta", "2010-03-09"}, {"nuNotaFiscalSubstituta", 88},
                                        {"cdSerieNFSubstituta", "B"}, {"cdTipoDocumentoNotaSubstituta", 1}});
    // Stored lost note with motive 1, a publication date, an occurrence number and a description.
    const qint64 extraviada = nota("E", {{"sqMotivo", 1}, {"dtPublicacao", "2010-03-11"},
                                         {"nuOcorrenciaRoubo", "BO 7"}, {"dsOutroMotivo", "d"}});
    struct Caso {
        const char* situacao;
        bool insercao;
        qint64 id;
        QString titulo;
        bool substituta, extraviadaVisivel, extraviadaLigada;
        QString justificativa, dtEmissao, numeroSubst, dtExtravio, inicial, final, descricao;
    };
    // One row per mode. In the last row, the stored lost note's range reads 31 to 31 from its own
    // number, and its loss date is its issue date, 2010-03-08, shown as 08/03/2010. Cancelled
    // insert with a stored id loads the substitute but leaves the description empty, while edit
    // mode shows "guardado".
    const Caso casos[] = {
        {"E", true, 0, "Notas Fiscais Extraviadas", false, true, true, "", "", "", "", "", "", ""},
        {"C", true, cancelada, "Notas Fiscais Canceladas", true, false, true, "Outros", "09/03/2010", "88", "", "",
         "", ""},
        {"C", false, cancelada, "Notas Fiscais Canceladas", true, false, true, "Outros", "09/03/2010", "88", "", "",
         "", "guardado"},
        {"E", false, extraviada, "Notas Fiscais Extraviadas", false, true, false, "Roubo", "", "", "08/03/2010", "31",
         "31", "d"},
    };
    for (const Caso& c : casos) {
        // Labels each case with its situation and insert flag, for example "C 1".
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.situacao).arg(c.insercao).toStdString());
        frmNotaExtraviadaCancelada d;
        ASSERT_TRUE(d.Carregar(chamador, c.situacao, c.insercao, c.id, 3, 2010, 0));
        EXPECT_EQ(d.windowTitle(), c.titulo);
        // The expected tooltip keeps the two spaces before the title, so the match is exact.
        EXPECT_EQ(controle<QWidget>(&d, "cmdOK")->toolTip(), "Fecha a tela de  " + c.titulo);
        EXPECT_EQ(!oculto(&d, "fraNotaSubstituta"), c.substituta);
        EXPECT_EQ(!oculto(&d, "fraNotaExtraviada"), c.extraviadaVisivel);
        // The lost frame and its final number box are enabled only when inserting, so a stored
        // lost note's numbering cannot be changed.
        EXPECT_EQ(controle<QWidget>(&d, "fraNotaExtraviada")->isEnabled(), c.extraviadaLigada);
        EXPECT_EQ(ligado(&d, "txtNumeracaoFinal"), c.extraviadaLigada);
        EXPECT_EQ(controle<QCheckBox>(&d, "chkNotaSubstituta")->isChecked(), c.substituta);
        EXPECT_EQ(ligado(&d, "txtDtEmissao"), c.substituta);
        EXPECT_EQ(lista(&d, "cmbJustificativa")->currentText(), c.justificativa);
        // Every mode puts a blank item first in the justification list.
        EXPECT_EQ(lista(&d, "cmbJustificativa")->itemText(0), "");
        EXPECT_EQ(texto(&d, "txtDtEmissao"), c.dtEmissao);
        EXPECT_EQ(texto(&d, "txtNotaSubstituta"), c.numeroSubst);
        EXPECT_EQ(texto(&d, "txtDtExtravio"), c.dtExtravio);
        EXPECT_EQ(texto(&d, "txtNumeracaoInicial"), c.inicial);
        EXPECT_EQ(texto(&d, "txtNumeracaoFinal"), c.final);
        EXPECT_EQ(texto(&d, "txtOutroMotivo"), c.descricao);
        if (QString::fromLatin1(c.situacao) == "C") {
            // Only the motives of a cancellation, after the blank item.
            EXPECT_EQ(lista(&d, "cmbJustificativa")->count(), 6);
            // The type list preselects the substitute's stored type 1, checked by item data rather
            // than by text.
            EXPECT_EQ(lista(&d, "cmbTipoDocumento")->currentData().toInt(), 1);
        }
    }

    // The stored lost note's mode shows its publication and occurrence (Roubo).
    frmNotaExtraviadaCancelada d;
    // Reopens the stored lost note in edit mode to test its justification boxes and OK.
    ASSERT_TRUE(d.Carregar(chamador, "E", false, extraviada, 3, 2010, 0));
    EXPECT_FALSE(oculto(&d, "txtDtPublicacao"));
    EXPECT_FALSE(oculto(&d, "txtNuOcorrencia"));
    EXPECT_EQ(texto(&d, "txtDtPublicacao"), "11/03/2010");
    EXPECT_EQ(texto(&d, "txtNuOcorrencia"), "BO 7");
    EXPECT_EQ(lista(&d, "cmbTipoDocumentoNFExtraviada")->currentData().toInt(), 1);
    // OK writes only the loss data of the stored row.
    escolher(&d, "cmbJustificativa", "Perda");
    EXPECT_TRUE(oculto(&d, "txtNuOcorrencia"));
    EXPECT_EQ(texto(&d, "txtDtPublicacao"), "") << "a new justification empties its boxes";
    // Eight digits typed into the date box show as "15/03/2010".
    digitar(&d, "txtDtPublicacao", "15032010");
    EXPECT_EQ(texto(&d, "txtDtPublicacao"), "15/03/2010");
    // OK of a stored note writes to its row; it does not send a range to the caller.
    clicar(&d, "cmdOK");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    Recordset r = db().query("SELECT * FROM NotaFiscalEmitida WHERE sqNotaFiscalEmit = ?", {extraviada});
    // Choosing "Perda" stores motive 2, the emptied occurrence and description are stored empty,
    // and the note number stays 31.
    EXPECT_EQ(r.integer("sqMotivo"), 2);
    EXPECT_EQ(r.text("dtPublicacao"), "2010-03-15");
    EXPECT_EQ(r.text("nuOcorrenciaRoubo"), "");
    EXPECT_EQ(r.text("dsOutroMotivo"), "");
    EXPECT_DOUBLE_EQ(r.number("nuNotaFiscalEmit"), 31);
    EXPECT_TRUE(chamador.faixas.empty());
}

TEST_F(NotaExtraviadaCanceladaJanelaTest, JustificativaMostraEEsvaziaSuasCaixas) {
    frmNotaExtraviadaCancelada d;
    // A lost note being inserted has no justification yet, so the publication and occurrence boxes
    // both start hidden.
    ASSERT_TRUE(d.Carregar(chamador, "E", true, 0, 3, 2010, 0));
    EXPECT_TRUE(oculto(&d, "txtDtPublicacao"));
    EXPECT_TRUE(oculto(&d, "lblNuOcorrencia"));
    // "Roubo" shows the publication and occurrence boxes and hides the description box.
    escolher(&d, "cmbJustificativa", "Roubo");
    EXPECT_FALSE(oculto(&d, "lblDtPublicacao"));
    EXPECT_FALSE(oculto(&d, "txtNuOcorrencia"));
    EXPECT_TRUE(oculto(&d, "txtOutroMotivo"));
    // Something is typed first so there is a value that switching the justification must clear.
    digitar(&d, "txtNuOcorrencia", "99");
    escolher(&d, "cmbJustificativa", "Outros");
    EXPECT_TRUE(oculto(&d, "txtNuOcorrencia"));
    EXPECT_FALSE(oculto(&d, "txtOutroMotivo"));
    EXPECT_TRUE(ligado(&d, "txtOutroMotivo"));
    // Back to "Roubo" and typed again, so choosing the blank item below has a filled occurrence
    // box to empty.
    escolher(&d, "cmbJustificativa", "Roubo");
    digitar(&d, "txtNuOcorrencia", "99");
    // Another text (the blank item too): description shown disabled, the
    // other two keep their visibility, emptied.
    escolher(&d, "cmbJustificativa", "");
    EXPECT_FALSE(oculto(&d, "txtNuOcorrencia"));
    EXPECT_EQ(texto(&d, "txtNuOcorrencia"), "");
    EXPECT_FALSE(oculto(&d, "txtOutroMotivo"));
    EXPECT_FALSE(ligado(&d, "txtOutroMotivo"));

    // The blank item is no choice: OK refuses it, nothing handed over.
    digitar(&d, "txtDtExtravio", "10032010");
    digitar(&d, "txtSerieNFExtraviada", "A");
    escolher(&d, "cmbTipoDocumentoNFExtraviada", "Nota Fiscal de Prestação de Serviços");
    digitar(&d, "txtNumeracaoInicial", "5");
    digitar(&d, "txtNumeracaoFinal", "7");
    // The expected message is registered before the click because OK shows it while handling the
    // click.
    msgs.expect("Campo Justificativa é de preenchimento obrigatório.");
    clicar(&d, "cmdOK");
    EXPECT_TRUE(chamador.faixas.empty());
    EXPECT_EQ(texto(&d, "txtNumeracaoFinal"), "7") << "what was typed stays";

    // OK of a lost range hands the range over, parsed.
    escolher(&d, "cmbJustificativa", "Perda");
    digitar(&d, "txtDtPublicacao", "12032010");
    clicar(&d, "cmdOK");
    // ASSERT stops the test here so front() is never read from an empty vector.
    ASSERT_EQ(chamador.faixas.size(), 1u);
    const FaixaNotasExtraviadas& f = chamador.faixas.front();
    // The traced range: "5" and "7" become 5 and 7, "10032010" becomes 10 March 2010, "A" stays
    // the series, the document type text becomes 1, "Perda" becomes 2 and "12032010" becomes 12
    // March 2010.
    EXPECT_EQ(f.inicial, 5);
    EXPECT_EQ(f.final, 7);
    EXPECT_EQ(f.extravio, QDate(2010, 3, 10));
    EXPECT_EQ(f.serie, "A");
    EXPECT_EQ(f.tipoDocumento, 1);
    EXPECT_EQ(f.justificativa, 2);
    EXPECT_EQ(f.publicacao, QDate(2010, 3, 12));
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(NotaExtraviadaCanceladaJanelaTest, CanceladaOkCancelarEFechar) {
    // OK with a substitute: the row and the caller's six variables.
    const qint64 id = nota("C");
    {
        frmNotaExtraviadaCancelada d;
        ASSERT_TRUE(d.Carregar(chamador, "C", true, id, 3, 2010, 0));
        digitar(&d, "txtDtEmissao", "20032010");
        digitar(&d, "txtNotaSubstituta", "123");
        digitar(&d, "txtSerie", "A");
        // A single-space subseries reaches the caller as " " with nothing trimmed.
        digitar(&d, "txtSubSerie", " ");
        escolher(&d, "cmbTipoDocumento", "Nota Fiscal de Prestação de Serviços");
        escolher(&d, "cmbJustificativa", "Emissão em Duplicidade");
        clicar(&d, "cmdOK");
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    // The caller gets the date as the displayed text "20/03/2010" and the number as a double.
    EXPECT_TRUE(chamador.FstNotaSubstituta);
    EXPECT_DOUBLE_EQ(chamador.FnuNotaSubstituta, 123);
    EXPECT_EQ(chamador.FdtEmissao, "20/03/2010");
    EXPECT_EQ(chamador.FnuSerie, "A");
    EXPECT_EQ(chamador.FnuSubSerie, " ");
    EXPECT_EQ(chamador.FcdTipoDocumento, 1);
    Recordset r = db().query("SELECT * FROM NotaFiscalEmitida WHERE sqNotaFiscalEmit = ?", {id});
    EXPECT_DOUBLE_EQ(r.number("nuNotaFiscalSubstituta"), 123);
    // "Emissão em Duplicidade" is stored as motive 7.
    EXPECT_EQ(r.integer("sqMotivo"), 7);

    // Clearing the box empties and disables the substitute; OK answers False.
    {
        frmNotaExtraviadaCancelada d;
        ASSERT_TRUE(d.Carregar(chamador, "C", false, id, 3, 2010, 0));
        EXPECT_EQ(texto(&d, "txtNotaSubstituta"), "123");
        // The box starts checked because a substitute is stored, so this click unchecks it.
        clicar(&d, "chkNotaSubstituta");
        EXPECT_EQ(texto(&d, "txtNotaSubstituta"), "");
        EXPECT_FALSE(ligado(&d, "txtSerie"));
        clicar(&d, "cmdOK");
    }
    EXPECT_FALSE(chamador.FstNotaSubstituta);
    // requery reloads r, so it shows the row as the second OK left it.
    r.requery();
    EXPECT_TRUE(r.isNull("nuNotaFiscalSubstituta"));

    // The close box of a note being entered keeps its row and cancels nothing.
    ScriptedDialogs dialogos;
    // Exibir runs the dialog itself, and the handler acts on it. Here close() stands for the close
    // box, with neither OK nor Cancelar pressed.
    dialogos.onDialog([](QDialog& d) {
        d.close();
        return d.result();
    });
    frmNotaExtraviadaCancelada fechar;
    fechar.Exibir(chamador, "C", true, id, 3, 2010, 0);
    // The row inserted earlier is still there, even though this dialog was in insert mode.
    EXPECT_EQ(notas(), 1);
    EXPECT_EQ(chamador.cancelamentos, 0);

    // Cancelar of a note being entered deletes its row; of any other mode
    // it calls the caller's CancelarOperacao and deletes nothing.
    dialogos.onDialog([](QDialog& d) {
        clicar(&d, "cmdCancelar");
        return d.result();
    });
    frmNotaExtraviadaCancelada outra;
    // Edit mode: Cancelar keeps the row and calls CancelarOperacao once.
    outra.Exibir(chamador, "C", false, id, 3, 2010, 0);
    EXPECT_EQ(notas(), 1);
    EXPECT_EQ(chamador.cancelamentos, 1);
    dialogos.onDialog([](QDialog& d) {
        clicar(&d, "cmdCancelar");
        return d.result();
    });
    frmNotaExtraviadaCancelada cancelar;
    // Insert mode: Cancelar deletes the row and the cancel count stays at 1.
    cancelar.Exibir(chamador, "C", true, id, 3, 2010, 0);
    EXPECT_EQ(notas(), 0);
    EXPECT_EQ(chamador.cancelamentos, 1);
    // FstNotaSubstituta is still false, as the second OK left it.
    EXPECT_FALSE(chamador.FstNotaSubstituta) << "the answer is not touched";
}

// A stored date or number entered by a click or by Tab is selected whole, so
// what the user types replaces it and OK stores what was typed.
TEST_F(NotaExtraviadaCanceladaJanelaTest, ValorGuardadoSubstituidoPeloQueSeDigita) {
    const qint64 cancelada = nota("C", {{"sqMotivo", 8}, {"dsOutroMotivo", "guardado"},
                                        {"dtEmissaoNFSubstituta", "2010-03-09"}, {"nuNotaFiscalSubstituta", 88},
                                        {"cdSerieNFSubstituta", "A"}, {"cdTipoDocumentoNotaSubstituta", 1}});
    // Number 32 makes this lost note differ from the cancelled one, which keeps the default 31.
    const qint64 extraviada = nota("E", {{"nuNotaFiscalEmit", 32}, {"sqMotivo", 1}, {"dtPublicacao", "2010-03-11"},
                                         {"nuOcorrenciaRoubo", "BO 7"}, {"dsOutroMotivo", "d"}});
    // One input step: the box, how focus reaches it, the keys typed and the text expected.
    // anterior names the box focus starts from before Tab and is null for a click.
    struct Digitacao {
        const char* caixa;
        Entrada entrada;
        const char* teclas;
        const char* mostrado;
        const char* anterior = nullptr;
    };
    // Each query joins the two stored columns with a space. The number column is read back as a
    // real, so 456 appears as "456.0" in the expected text.
    const struct {
        const char* situacao;
        qint64 id;
        std::vector<Digitacao> digitacoes;
        const char* consulta;
        const char* gravado;
    } casos[] = {
        {"C", cancelada,
         {{"txtDtEmissao", Entrada::Clique, "10032010", "10/03/2010"},
          {"txtNotaSubstituta", Entrada::Tab, "456", "456", "txtDtEmissao"}},
         "SELECT dtEmissaoNFSubstituta || ' ' || nuNotaFiscalSubstituta FROM NotaFiscalEmitida "
         "WHERE sqNotaFiscalEmit = ?",
         "2010-03-10 456.0"},
        {"E", extraviada,
         {{"txtDtPublicacao", Entrada::Clique, "16032010", "16/03/2010"},
          {"txtNuOcorrencia", Entrada::Tab, "BO 9", "BO 9", "txtDtPublicacao"}},
         "SELECT dtPublicacao || ' ' || nuOcorrenciaRoubo FROM NotaFiscalEmitida WHERE sqNotaFiscalEmit = ?",
         "2010-03-16 BO 9"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.situacao);
        frmNotaExtraviadaCancelada d;
        ASSERT_TRUE(d.Carregar(chamador, c.situacao, false, c.id, 3, 2010, 0));
        // The window must be active so that clicks and Tab move the real keyboard focus that
        // digitarNoFoco types into.
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        for (const Digitacao& t : c.digitacoes) {
            SCOPED_TRACE(std::string(t.caixa) + " by " + nomeEntrada(t.entrada));
            entrar(&d, t.caixa, t.entrada, t.anterior);
            // A fatal failure inside entrar only returns from entrar, so the test stops here
            // instead of typing into the wrong box.
            if (HasFatalFailure()) return;
            // Keys go to whatever has focus. If entering the box had not selected the stored
            // value, the typed text would mix with it and the check below would fail.
            digitarNoFoco(QString::fromLatin1(t.teclas));
            EXPECT_EQ(texto(&d, t.caixa), QString::fromLatin1(t.mostrado));
        }
        clicar(&d, "cmdOK");
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(db().scalar(QString::fromLatin1(c.consulta), {c.id}).toString(), QString::fromLatin1(c.gravado));
    }
}

// A stored number the dialog shows untouched (-7, which an earlier version
// could store) is kept as it is by OK, as the deduction map keeps one; a
// number box takes the keys of a number, as every number box does: the
// keypad's "." and a sign type nothing in it.
TEST_F(NotaExtraviadaCanceladaJanelaTest, NumeroGuardadoIntocadoFicaECaixaDeNumeroTomaSoDigitos) {
    const qint64 cancelada = nota("C", {{"sqMotivo", 8}, {"dsOutroMotivo", "guardado"},
                                        {"dtEmissaoNFSubstituta", "2010-03-09"}, {"nuNotaFiscalSubstituta", -7},
                                        {"cdSerieNFSubstituta", "A"}, {"cdTipoDocumentoNotaSubstituta", 1}});
    // Lost note numbered -7 with motive 1 and no other loss data.
    const qint64 extraviada = nota("E", {{"nuNotaFiscalEmit", -7}, {"sqMotivo", 1}});
    {
        frmNotaExtraviadaCancelada d;
        ASSERT_TRUE(d.Carregar(chamador, "C", false, cancelada, 3, 2010, 0));
        // The stored -7 is shown as it is, with no check against the digits-only input.
        EXPECT_EQ(texto(&d, "txtNotaSubstituta"), "-7");
        clicar(&d, "cmdOK");
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(chamador.FstNotaSubstituta);
    // OK sends the untouched -7 to the caller and keeps it in the row.
    EXPECT_DOUBLE_EQ(chamador.FnuNotaSubstituta, -7);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT nuNotaFiscalSubstituta FROM NotaFiscalEmitida WHERE sqNotaFiscalEmit = ?",
                                 {cancelada})
                         .toDouble(),
                     -7);
    {
        frmNotaExtraviadaCancelada d;
        ASSERT_TRUE(d.Carregar(chamador, "E", false, extraviada, 3, 2010, 0));
        EXPECT_EQ(texto(&d, "txtNumeracaoInicial"), "-7");
        // One other field is changed so OK writes the row while the numbering stays as loaded.
        digitar(&d, "txtNuOcorrencia", "BO 3");
        clicar(&d, "cmdOK");
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(db().scalar("SELECT nuOcorrenciaRoubo || ' ' || nuNotaFiscalEmit FROM NotaFiscalEmitida "
                          "WHERE sqNotaFiscalEmit = ?",
                          {extraviada})
                  .toString(),
              "BO 3 -7.0");

    // Typed into a number box: digits only, the keypad's "." dropped.
    for (const char* caixa : {"txtNotaSubstituta", "txtNumeracaoInicial", "txtNumeracaoFinal"}) {
        SCOPED_TRACE(caixa);
        frmNotaExtraviadaCancelada d;
        // The substitute box needs a stored cancelled note, while the two range boxes come from
        // inserting a lost note.
        const bool substituta = QLatin1String(caixa) == QLatin1String("txtNotaSubstituta");
        ASSERT_TRUE(d.Carregar(chamador, substituta ? "C" : "E", true, substituta ? cancelada : 0, 3, 2010, 0));
        if (substituta) {
            // Clears the loaded -7 so the box holds only the keys typed below.
            controle<QLineEdit>(&d, caixa)->clear();
        }
        auto* alvo = controle<QLineEdit>(&d, caixa);
        // Traced: "99999" adds five digits and the keypad period adds nothing. From "-9999,.9"
        // only "9999" and "9" are kept, ten digits in all.
        QTest::keyClicks(alvo, "99999");
        QTest::keyClick(alvo, Qt::Key_Period, Qt::KeypadModifier);
        QTest::keyClicks(alvo, "-9999,.9");
        EXPECT_EQ(alvo->text(), "9999999999");
    }
}

}  // namespace
}  // namespace kvo
