// The editor's header titles and tab and sub-area captions show whole in every
// tab, the current one in bold capitals included.

#include "core/rules/Documentos.h"
#include "app/mdiKvoContribuinte.h"
#include "declaration/LinhasDeclaracao.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "declarationui/EditorNaPrincipal.h"
#include "support/JanelaTeste.h"
#include "support/TestDatabase.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace kvo {
namespace {

using namespace kvo::test;

// The names of the visible captions of the window that do not fit their control.
QStringList cortadas(QWidget* w) {
    QStringList r;
    for (QLabel* l : w->findChildren<QLabel*>(QRegularExpression("^lbl(Contribuinte|TituloCompetencia)$")))
        if (l->isVisible() && l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width())
            r << l->objectName();
    for (QPushButton* b : w->findChildren<QPushButton*>()) {
        if (!b->isVisible() || b->text().isEmpty()) continue;
        QString texto = b->text();
        texto.remove(QLatin1Char('&'));
        if (QFontMetrics(b->font()).horizontalAdvance(texto) + 6 > b->width()) r << b->objectName() + " " + texto;
    }
    return r;
}

TEST_F(DbTest, EditorMostraLegendasInteirasEmCadaAba) {
    QPointer<mdiKvoContribuinte> principal = new mdiKvoContribuinte;
    principal->resize(1366, 768);
    principal->show();
    inserirContribuinte(db(), "SG", {{"nuINMDigito", CalcularDigitoINM(123456001)}});
    inserirDeclaracaoEditor(db(), 3, 2006, "SG");
    inserirAtividade(db(), 6201501, {{"flAtividadePrincipal", "S"}});
    TotaisNenhum totais;
    QPointer<frmDecDeclaracao> w = abrirEditor(3, 2006, totais);

    for (const char* botao : {"cmdResponsaveis", "cmdContribuinte", "cmdDadosFiscais", "cmdResumo", "cmdISSRetido"}) {
        clicar(w, botao);
        EXPECT_EQ(cortadas(w).join(", ").toStdString(), "") << botao;
    }
    if (w) w->ContextoEdicao = "INICIAL";
    delete principal.data();
}

}  // namespace
}  // namespace kvo
