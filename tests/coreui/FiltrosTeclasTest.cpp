#include "core/edit/ui/FiltrosTeclas.h"
#include "core/rules/Documentos.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace kvo;

namespace {

enum class Entrada { Digitar, Colar };

void entrar(QLineEdit& caixa, Entrada modo, const QString& texto) {
    if (modo == Entrada::Digitar) {
        QTest::keyClicks(&caixa, texto);
        return;
    }
    QApplication::clipboard()->setText(texto);
    QTest::keyClick(&caixa, Qt::Key_V, Qt::ControlModifier);
}

}  // namespace

// Typing and pasting go through the one filter of each kind of box.
TEST(FiltrosTeclas, DigitarEColarPassamPeloMesmoFiltro) {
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
        {aceitarData, "data", Entrada::Digitar, "01022024", "01/02/2024"},
        {aceitarData, "data", Entrada::Colar, "01/02/2024", "01/02/2024"},
        {aceitarMesAno, "mes e ano", Entrada::Digitar, "022024", "02/2024"},
        {aceitarMesAno, "mes e ano", Entrada::Colar, "02-2024", "02/2024"},
    };
    for (const auto& c : casos) {
        QLineEdit caixa;
        c.instalar(&caixa);
        entrar(caixa, c.modo, c.entrada);
        EXPECT_EQ(caixa.text(), c.esperado) << c.nome << " " << int(c.modo) << " " << c.entrada.toStdString();
    }
}

TEST(FiltrosTeclas, ColarRespeitaOTamanhoEApagarFunciona) {
    QLineEdit caixa;
    caixa.setMaxLength(8);
    aceitarSoDigitos(&caixa);
    entrar(caixa, Entrada::Colar, "40.000-123");
    EXPECT_EQ(caixa.text(), "40000123");
    QTest::keyClick(&caixa, Qt::Key_Backspace);
    EXPECT_EQ(caixa.text(), "4000012");
}

TEST(FiltrosTeclas, MascaraSaiAoEntrarEVoltaAoSair) {
    QLineEdit caixa;
    mascarar(&caixa, [](const QString& t) { return FormatarDocumento(QVariant(t), QStringLiteral("CEP")); });
    caixa.setText("40.000-123");
    QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&caixa, &entra);
    EXPECT_EQ(caixa.text(), "40000123");
    QFocusEvent sai(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&caixa, &sai);
    EXPECT_EQ(caixa.text(), "40.000-123");
}
