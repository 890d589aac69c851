/*
 * Checks the key filters and masks that the program installs on QLineEdit boxes by driving real
 * boxes through Qt Test: typed keys, numeric keypad keys and clipboard pastes. The helper entrar
 * picks one of those three paths. Each table-driven test builds a fresh box, installs
 * aceitarSoDigitos, aceitarDecimal, aceitarData, aceitarMesAno or mascarar, feeds it input and
 * compares the resulting text. The mask tests send FocusIn and FocusOut events by hand, so one box
 * can be read with its mask removed and then put back. The last test counts, through
 * ligarEdicaoUsuario, which changes count as edits by the user.
 */
#include "core/edit/ui/FiltrosTeclas.h"
#include "core/rules/Documentos.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>

using namespace kvo;

namespace {

// Teclado: typed on the numeric keypad of a keyboard not set for Brazil,
// whose decimal key types ".".
enum class Entrada { Digitar, Colar, Teclado };

// Keypad mode sends every character with KeypadModifier. Digitar types the string. Any other mode
// puts the text on the application clipboard and presses Ctrl+V, so the paste runs through the
// box's own paste handling and replaces whatever the clipboard held.
void entrar(QLineEdit& caixa, Entrada modo, const QString& texto) {
    if (modo == Entrada::Teclado) {
        for (QChar c : texto) {
            if (c == QLatin1Char('.'))
                QTest::keyClick(&caixa, Qt::Key_Period, Qt::KeypadModifier);
            else
                QTest::keyClick(&caixa, c.toLatin1(), Qt::KeypadModifier);
        }
        return;
    }
    if (modo == Entrada::Digitar) {
        QTest::keyClicks(&caixa, texto);
        return;
    }
    // This is the real system clipboard, so each paste case overwrites what the user had copied
    // while the tests run.
    QApplication::clipboard()->setText(texto);
    QTest::keyClick(&caixa, Qt::Key_V, Qt::ControlModifier);
}

}  // namespace

// Typing and pasting go through the one filter of each kind of box.
TEST(FiltrosTeclas, DigitarEColarPassamPeloMesmoFiltro) {
    // instalar is the filter under test; nome and modo only label a failing case. Traced examples:
    // "1.234,5x0" typed into a decimal box drops the dot and the letter and gives "1234,50". The
    // keypad's "." in "1234.5" becomes the comma, giving "1234,5", while a digit box drops it,
    // giving "123". "01022024" typed into a date box gets its slashes, "01/02/2024", and "02-2024"
    // pasted into a month box becomes "02/2024".
    const struct {
        void (*instalar)(QLineEdit*);
        const char* nome;
        Entrada modo;
        QString entrada;
        QString esperado;
    } casos[] = {
        {aceitarSoDigitos, "digitos", Entrada::Digitar, "12a3 -4", "1234"},
        {aceitarSoDigitos, "digitos", Entrada::Colar, "12.345.678/0001-95", "12345678000195"},
        {aceitarDecimal, "decimal", Entrada::Digitar, "1.234,5x0", "1234,50"},
        {aceitarDecimal, "decimal", Entrada::Colar, "R$ 1.234,50", "1234,50"},
        {aceitarDecimal, "decimal", Entrada::Teclado, "1234.5", "1234,5"},
        {aceitarSoDigitos, "digitos", Entrada::Teclado, "12.3", "123"},
        {aceitarData, "data", Entrada::Digitar, "01022024", "01/02/2024"},
        {aceitarData, "data", Entrada::Colar, "01/02/2024", "01/02/2024"},
        {aceitarMesAno, "mes e ano", Entrada::Digitar, "022024", "02/2024"},
        {aceitarMesAno, "mes e ano", Entrada::Colar, "02-2024", "02/2024"},
    };
    for (const auto& c : casos) {
        // A new box for each case, so no filter, text or maxLength carries over from the previous
        // one.
        QLineEdit caixa;
        c.instalar(&caixa);
        entrar(caixa, c.modo, c.entrada);
        // int(c.modo) prints the enum's ordinal, since Entrada has no stream operator.
        EXPECT_EQ(caixa.text(), c.esperado) << c.nome << " " << int(c.modo) << " " << c.entrada.toStdString();
    }
}

TEST(FiltrosTeclas, ColarRespeitaOTamanhoEApagarFunciona) {
    QLineEdit caixa;
    // The limit of 8 is held against the filtered text: the pasted "40.000-123" has 10 characters,
    // but its 8 digits fit and are all kept.
    caixa.setMaxLength(8);
    aceitarSoDigitos(&caixa);
    entrar(caixa, Entrada::Colar, "40.000-123");
    EXPECT_EQ(caixa.text(), "40000123");
    // Backspace after the paste still removes the last digit, "40000123" to "4000012", so the
    // filter leaves the keys that type nothing alone.
    QTest::keyClick(&caixa, Qt::Key_Backspace);
    EXPECT_EQ(caixa.text(), "4000012");
}

TEST(FiltrosTeclas, MascaraSaiAoEntrarEVoltaAoSair) {
    QLineEdit caixa;
    // The mask is any callable from the bare text to the shown text; here it is the CEP formatting
    // of FormatarDocumento.
    mascarar(&caixa, [](const QString& t) { return FormatarDocumento(QVariant(t), QStringLiteral("CEP")); });
    caixa.setText("40.000-123");
    // The events are sent straight to the box, so no window has to be shown or active.
    QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&caixa, &entra);
    // Entering removes the mask and leaves the 8 bare digits for editing.
    EXPECT_EQ(caixa.text(), "40000123");
    QFocusEvent sai(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&caixa, &sai);
    // Leaving runs the mask again over the bare text and shows "40.000-123".
    EXPECT_EQ(caixa.text(), "40.000-123");
}

// A masked box destroyed while it has the focus loses it as a bare widget,
// no longer a box: its mask reads nothing of it then.
TEST(FiltrosTeclas, MascaraDeCaixaDestruidaComOFocoNaoLeACaixa) {
    QWidget janela;
    auto* caixa = new QLineEdit(&janela);
    int formatadas = 0;
    mascarar(caixa, [&formatadas](const QString& t) {
        ++formatadas;
        return FormatarDocumento(QVariant(t), QStringLiteral("CEP"));
    });
    janela.show();
    // Without an active window setFocus would not give the box the focus, and the deletion below
    // would not happen while the box holds it.
    QApplication::setActiveWindow(&janela);
    caixa->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(caixa->hasFocus());
    caixa->setText("40000123");
    // The count is taken after setText, so only calls made during the deletion are measured.
    const int antes = formatadas;
    // Deleting the focused child makes the window move the focus away while the box is being
    // destroyed; the mask callback must not run then.
    delete caixa;
    EXPECT_EQ(formatadas, antes);
}

namespace {

// A named function, so the table below and the edit-counting test install the same mask.
QString mascaraCEP(const QString& t) { return FormatarDocumento(QVariant(t), QStringLiteral("CEP")); }

// Sends a focus event of the given type straight to the box instead of moving the real focus.
void focar(QLineEdit& caixa, QEvent::Type tipo) {
    QFocusEvent e(tipo, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&caixa, &e);
}

}  // namespace

// Masked boxes and the keys that type nothing, as one table: each case starts
// from a focused box holding `inicial`, applies the keys or the paste, and
// looks at the text.
TEST(FiltrosTeclas, MascarasETeclasSemCaractere) {
    // Selects one of three setups below, so the table can mix masked, digit and date boxes.
    enum class Caixa { CEP, Digitos, Data };
    const struct {
        const char* caso;
        Caixa caixa;
        QString inicial;
        std::function<void(QLineEdit&)> acao;
        QString esperado;
    } casos[] = {
        {"nine digits typed into a CEP: the ninth is refused", Caixa::CEP, "",
         [](QLineEdit& c) { QTest::keyClicks(&c, "400001234"); }, "40000123"},
        {"a CEP longer than the mask pasted: refused whole", Caixa::CEP, "",
         [](QLineEdit& c) { entrar(c, Entrada::Colar, "40.000-1234"); }, ""},
        {"a masked CEP pasted", Caixa::CEP, "", [](QLineEdit& c) { entrar(c, Entrada::Colar, "40.000-123"); },
         "40000123"},
        {"a selected digit replaced in a full CEP", Caixa::CEP, "40000123",
         [](QLineEdit& c) {
             // After FocusIn the text is the bare "40000123"; the selection covers its last digit,
             // and typing "9" replaces it, giving "40000129" without passing the 8-digit limit.
             c.setSelection(7, 1);
             QTest::keyClicks(&c, "9");
         },
         "40000129"},
        {"Delete in a digit box", Caixa::Digitos, "1234",
         [](QLineEdit& c) {
             // home(false) moves the caret to the start without selecting, so Delete removes only
             // the first character.
             c.home(false);
             QTest::keyClick(&c, Qt::Key_Delete);
         },
         "234"},
        {"Ctrl+A and Delete empty a digit box", Caixa::Digitos, "1234",
         [](QLineEdit& c) {
             QTest::keyClick(&c, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(&c, Qt::Key_Delete);
         },
         ""},
        {"Ctrl+A and a digit replace a digit box", Caixa::Digitos, "1234",
         [](QLineEdit& c) {
             QTest::keyClick(&c, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(&c, "7");
         },
         "7"},
        {"Delete in a date box", Caixa::Data, "01/02/2024",
         [](QLineEdit& c) {
             // Delete removes the leading "0" of "01/02/2024", and the date filter leaves
             // "1/02/2024" as it is instead of rebuilding the date.
             c.home(false);
             QTest::keyClick(&c, Qt::Key_Delete);
         },
         "1/02/2024"},
        {"a paste longer than a date box: refused whole", Caixa::Data, "",
         [](QLineEdit& c) { entrar(c, Entrada::Colar, "01/02/20245"); }, ""},
    };
    for (const auto& c : casos) {
        QLineEdit caixa;
        switch (c.caixa) {
        case Caixa::CEP:
            // maxLength 10 leaves room for the masked "40.000-123". The 8 given to mascarar is
            // what refuses the ninth typed digit and rejects the pasted "40.000-1234" whole.
            caixa.setMaxLength(10);
            mascarar(&caixa, mascaraCEP, 8);
            aceitarSoDigitos(&caixa);
            break;
        case Caixa::Digitos: aceitarSoDigitos(&caixa); break;
        case Caixa::Data:
            // The pasted "01/02/20245" has 11 characters, one more than the limit, and the paste
            // is refused whole rather than cut to 10.
            caixa.setMaxLength(10);
            aceitarData(&caixa);
            break;
        }
        // The text is set before FocusIn, so entering the box removes the mask from it as a user's
        // entry would.
        caixa.setText(c.inicial);
        focar(caixa, QEvent::FocusIn);
        c.acao(caixa);
        EXPECT_EQ(caixa.text(), c.esperado) << c.caso;
    }
}

// Only the user's change of the content is an edit: not the mask going on or
// off, not a fill by the program.
TEST(FiltrosTeclas, SoAMudancaDoUsuarioEEdicao) {
    QLineEdit caixa;
    caixa.setMaxLength(10);
    mascarar(&caixa, mascaraCEP, 8);
    aceitarSoDigitos(&caixa);
    int edicoes = 0;
    // The callback counts edits; a fill by the program or the mask going off or on must leave it
    // at 0.
    ligarEdicaoUsuario(&caixa, &caixa, [&] { ++edicoes; });
    // A fill by the program, followed by two mask changes through the focus events; none of these
    // is counted.
    caixa.setText("40.000-123");
    focar(caixa, QEvent::FocusIn);
    focar(caixa, QEvent::FocusOut);
    focar(caixa, QEvent::FocusIn);
    EXPECT_EQ(edicoes, 0);
    // Each user change below adds exactly one: Backspace, a paste of "3", and Delete at the start.
    QTest::keyClick(&caixa, Qt::Key_Backspace);
    EXPECT_EQ(edicoes, 1);
    entrar(caixa, Entrada::Colar, "3");
    EXPECT_EQ(edicoes, 2);
    caixa.home(false);
    QTest::keyClick(&caixa, Qt::Key_Delete);
    EXPECT_EQ(edicoes, 3);
}
