/*
 * Builds the preview's tool bar. One helper makes every button: it names the button, gives it a
 * tip and connects its trigger to a body run through executarProtegido. The bodies only call the
 * preview's own methods, so the bar keeps no state of its own.
 */
#include "platform/ui/BarraPrevia.h"

#include "platform/Protegido.h"
#include "platform/ui/PreviaImpressao.h"

#include <QAction>
#include <QToolBar>

namespace kvo {

QToolBar* criarBarraPrevia(PreviaImpressao& previa, std::function<void()> imprimir, QWidget* pai) {
    auto* barra = new QToolBar(pai);
    barra->setObjectName(QStringLiteral("barraVisualizacao"));
    // The bodies capture this pointer rather than the reference, so each keeps only an address;
    // the preview must outlive the bar's buttons, since a press dereferences it.
    PreviaImpressao* p = &previa;
    auto acao = [barra](const QString& texto, const QString& dica, const char* nome, std::function<void()> corpo) {
        QAction* a = barra->addAction(texto);
        a->setObjectName(QString::fromLatin1(nome));
        a->setToolTip(dica);
        // The connection's context is the bar, so the body goes away with the bar; the body is
        // moved into the slot once and runs on each trigger.
        QObject::connect(a, &QAction::triggered, barra, [corpo = std::move(corpo)] { executarProtegido(corpo); });
        return a;
    };
    // Whole page and page width both switch back to one page a row before fitting, because
    // recalcular computes the fit for the mode in force.
    acao(QStringLiteral("Página &inteira"), QStringLiteral("Mostra a página inteira"), "acaoPaginaInteira", [p] {
        p->definirModo(PreviaImpressao::Modo::PaginaUnica);
        p->ajustarPagina();
    });
    acao(QStringLiteral("&Largura da página"), QStringLiteral("Ajusta a página à largura da janela"),
         "acaoLarguraPagina", [p] {
             p->definirModo(PreviaImpressao::Modo::PaginaUnica);
             p->ajustarLargura();
         });
    acao(QStringLiteral("&Duas páginas"), QStringLiteral("Mostra duas páginas lado a lado"), "acaoDuasPaginas", [p] {
        p->definirModo(PreviaImpressao::Modo::DuasPaginas);
        p->ajustarPagina();
    });
    acao(QStringLiteral("&Miniaturas"), QStringLiteral("Mostra todas as páginas em miniatura"), "acaoMiniaturas",
         [p] { p->definirModo(PreviaImpressao::Modo::Miniaturas); });
    barra->addSeparator();
    // Going past the first or last page is harmless: irParaPagina clamps the number to the
    // document and does nothing when there are no pages.
    acao(QStringLiteral("Página anterior"), QStringLiteral("Vai para a página anterior"), "acaoPaginaAnterior",
         [p] { p->irParaPagina(p->paginaAtual() - 1); });
    acao(QStringLiteral("Próxima página"), QStringLiteral("Vai para a próxima página"), "acaoProximaPagina",
         [p] { p->irParaPagina(p->paginaAtual() + 1); });
    barra->addSeparator();
    // The caller's function is moved in as this button's body, so it runs each time the button is
    // pressed.
    acao(QStringLiteral("Imprimir..."), QStringLiteral("Imprime ou salva como PDF"), "acaoImprimir",
         std::move(imprimir));
    return barra;
}

}  // namespace kvo
