// The captions a refusal of the taxpayer export names are the captions the
// windows show: each entry of the table is found in its window, as the user
// sees it (its area shown, inside the real main window), with the kind of
// control the sentence names. Renaming a label, a frame, an option, a check
// box or a grid's column without the table fails here.

#include "declaration/ui/frmObservacaoDeclaracao.h"
#include "declarationui/EditorNaPrincipal.h"
#include "registriesui/LinhasCadastro.h"
#include "support/JanelaTeste.h"
#include "transfer/CaixasArquivoContribuinte.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <map>

namespace kvo {
namespace {

using namespace kvo::test;

QString semAtalho(QString t) { return t.remove(QLatin1Char('&')); }

// Whether `w` stands inside a frame captioned `quadro`.
bool dentroDoQuadro(const QWidget* w, const QString& quadro) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (const auto* g = qobject_cast<const QGroupBox*>(p); g && semAtalho(g->title()) == quadro) return true;
    return false;
}

// The texts by which a shown control of the window captions a value of that kind.
QStringList legendas(QWidget* janela, QWidget* w, TipoControle tipo) {
    QStringList r;
    switch (tipo) {
    case TipoControle::Caixa:
    case TipoControle::Lista:
        if (auto* l = qobject_cast<QLabel*>(w)) r << semAtalho(l->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) r << semAtalho(g->title());
        if (w == janela) r << w->windowTitle();
        break;
    case TipoControle::Opcoes:
        if (auto* g = qobject_cast<QGroupBox*>(w); g && !g->findChildren<QRadioButton*>().isEmpty())
            r << semAtalho(g->title());
        break;
    case TipoControle::Marca:
        if (auto* m = qobject_cast<QCheckBox*>(w)) r << semAtalho(m->text());
        break;
    case TipoControle::Coluna:
        if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model())
            for (int c = 0; c < v->model()->columnCount(); ++c)
                r << v->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        break;
    }
    return r;
}

// A caption as the sentence names it: without a colon at its end.
QString semDoisPontos(QString t) {
    if (t.endsWith(QLatin1Char(':'))) t.chop(1);
    return t;
}

// Whether the window shows the control's caption, inside its frame where it
// has one. A caption of two forms ("Nome / Razão Social", a frame whose
// caption follows the person type of the record shown) is shown in one of them.
bool mostra(QWidget* janela, const CaixaDigitada& c) {
    const QString legenda = semDoisPontos(QString::fromUtf8(c.caixa));
    const QStringList formas = legenda.split(QStringLiteral(" / "));
    QList<QWidget*> controles = janela->findChildren<QWidget*>();
    controles.prepend(janela);
    for (QWidget* w : controles) {
        if (!w->isVisible()) continue;
        bool achou = false;
        for (const QString& t : legendas(janela, w, c.tipo))
            achou = achou || semDoisPontos(t) == legenda || formas.contains(semDoisPontos(t));
        if (!achou) continue;
        if (c.quadro && !dentroDoQuadro(w, QString::fromUtf8(c.quadro))) continue;
        return true;
    }
    return false;
}

class LegendasArquivoContribuinteTest : public EditorNaPrincipalTest {
protected:
    void SetUp() override {
        EditorNaPrincipalTest::SetUp();
        inserirContribuinte(db(), "SG");
        inserirDeclaracaoEditor(db(), 3, 2010, "SG");
        inserirDeclaracaoEditor(db(), 4, 2010, "CC");
        inserirAtividade(db(), 6201501);
        // A record in each registry, a person and a company: their frames are captioned by the type.
        inserirContador(db(), QStringLiteral("Ana Contadora"), 12345, 7, QStringLiteral("BA"));
        inserirPrestador(db(), QStringLiteral("Firma Ltda"), 11222333, 1, 81);
    }

    // A registry window, from its menu item.
    QWidget* cadastro(const char* menu, const char* nome) {
        principal->findChild<QAction*>(QString::fromLatin1(menu))->trigger();
        QCoreApplication::processEvents();
        return principal->findChild<QWidget*>(QString::fromLatin1(nome));
    }

    // The declaration editor on the month, showing the area of the button
    // captioned `botao` (on whichever tab holds it).
    QWidget* editorNoBotao(int mes, const QString& botao) {
        if (!w || w->PmmRef != mes) {
            if (w) {
                w->ContextoEdicao = "INICIAL";
                w->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            w = abrirEditor(mes, 2010, totais);
        }
        for (const char* aba : {"cmdDadosCadastrais", "cmdDadosFiscais"}) {
            clicar(w, aba);
            for (QPushButton* b : w->findChildren<QPushButton*>())
                // The button of the area in use is shown in capitals.
                if (b->isVisible() && semAtalho(b->text()).compare(botao, Qt::CaseInsensitive) == 0) {
                    b->click();
                    return w;
                }
        }
        ADD_FAILURE() << "no button " << botao.toStdString();
        return nullptr;
    }

    TotaisNenhum totais;
};

TEST_F(LegendasArquivoContribuinteTest, CadaLegendaDaTabelaEstaNaSuaJanela) {
    std::unique_ptr<frmObservacaoDeclaracao> observacao;
    // How the user reaches each window the table names.
    const std::map<QString, std::function<QWidget*()>> janelas = {
        {QStringLiteral("\"Cadastro de Contribuinte\""), [&] { return cadastro("mnuCadContribuinte", "frmContContribuinte"); }},
        {QStringLiteral("\"Cadastro de Contador\""), [&] { return cadastro("mnuCadContador", "frmCadContador"); }},
        {QStringLiteral("\"Cadastro de Prestador\""), [&] { return cadastro("mnuCadPrestador", "frmCadPrestador"); }},
        {QStringLiteral("\"Declaração\" (botão \"Contribuinte\")"), [&] { return editorNoBotao(3, "Contribuinte"); }},
        {QStringLiteral("\"Declaração\" (botão \"Responsáveis pela Declaração\")"),
         [&] { return editorNoBotao(3, "Responsáveis pela Declaração"); }},
        {QStringLiteral("\"Declaração\" (botão \"Serviços Tomados\")"), [&] { return editorNoBotao(3, "Serviços Tomados"); }},
        {QStringLiteral("\"Declaração\" (botão \"Notas Emitidas\")"), [&] { return editorNoBotao(3, "Notas Emitidas"); }},
        {QStringLiteral("\"Declaração\" (botão \"Cupons Emitidos\")"), [&] { return editorNoBotao(3, "Cupons Emitidos"); }},
        {QStringLiteral("\"Declaração\" (botão \"Serviço\")"), [&] { return editorNoBotao(4, "Serviço"); }},
        {QStringLiteral("\"Observação\" (botão \"Observações\" da janela \"Declaração\")"),
         [&]() -> QWidget* {
             // The button that opens it is the editor's.
             if (!editorNoBotao(3, "Contribuinte")) return nullptr;
             EXPECT_EQ(controle<QPushButton>(w, "cmdObservacao")->text(), QStringLiteral("Observações"));
             observacao = std::make_unique<frmObservacaoDeclaracao>(w);
             observacao->show();
             return observacao.get();
         }},
    };
    const std::vector<CampoCaixa> campos = CaixasArquivoContribuinte();
    ASSERT_FALSE(campos.empty());
    int vistos = 0;
    for (const CampoCaixa& campo : campos) {
        const QString janela = QString::fromUtf8(campo.caixa.janela);
        SCOPED_TRACE(QStringLiteral("H%1 %2: %3 em %4")
                         .arg(campo.secao, 2, 10, QLatin1Char('0'))
                         .arg(QLatin1String(campo.coluna), QString::fromUtf8(campo.caixa.caixa), janela)
                         .toStdString());
        const auto abrir = janelas.find(janela);
        ASSERT_NE(abrir, janelas.end()) << "a window this test does not know how to open";
        QWidget* aberta = abrir->second();
        ASSERT_NE(aberta, nullptr);
        EXPECT_TRUE(mostra(aberta, campo.caixa));
        if (observacao) observacao.reset();
        ++vistos;
    }
    EXPECT_EQ(vistos, static_cast<int>(campos.size()));
}

}  // namespace
}  // namespace kvo
