#include "support/LinhasBarraPrevia.h"

#include "platform/DocumentoImpressao.h"
#include "platform/ui/PreviaImpressao.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace kvo::test {

namespace {

using Modo = PreviaImpressao::Modo;

PreviaImpressao* previaDe(Percurso& p, const QString& nome) {
    auto* previa = p.janela().findChild<PreviaImpressao*>(nome);
    if (!previa) ADD_FAILURE() << "no preview " << nome.toStdString();
    return previa;
}

// The zoom before the row's press, to compare the one after it with.
struct Antes {
    double escala = 0;
};

}  // namespace

void montarTresPaginas(DocumentoImpressao& doc) {
    doc.iniciarDocumento();
    for (int i = 1; i <= 3; ++i) {
        if (i > 1) doc.novaPagina();
        doc.paragrafo(QStringLiteral("Página %1").arg(i));
    }
    doc.finalizarDocumento();
}

TabelaControles linhasBarraPrevia(const QString& nomePrevia) {
    const auto antes = std::make_shared<Antes>();
    // Checks `verdade` on the preview, which must be there.
    auto sobre = [nomePrevia](std::function<bool(PreviaImpressao&)> verdade) {
        return [nomePrevia, verdade](Percurso& p) {
            PreviaImpressao* previa = previaDe(p, nomePrevia);
            return previa && verdade(*previa);
        };
    };
    // Remembers the zoom of the starting view, then runs `mudar` on it.
    auto partindoDe = [nomePrevia, antes](std::function<void(PreviaImpressao&)> mudar) {
        return [nomePrevia, antes, mudar](Percurso& p) {
            PreviaImpressao* previa = previaDe(p, nomePrevia);
            if (!previa) return;
            ASSERT_EQ(previa->numeroPaginas(), 3) << "the walk needs a document of three pages";
            ASSERT_EQ(previa->modo(), Modo::PaginaUnica);
            ASSERT_EQ(previa->paginaAtual(), 1);
            antes->escala = previa->escala();
            if (mudar) mudar(*previa);
        };
    };
    auto mesmaEscala = [antes](const PreviaImpressao& v) {
        return std::abs(v.escala() - antes->escala) < 0.01 * antes->escala;
    };
    auto paginaInteira = sobre([mesmaEscala](PreviaImpressao& v) {
        return v.modo() == Modo::PaginaUnica && mesmaEscala(v) && v.paginaAtual() == 1;
    });
    auto largura = sobre([antes](PreviaImpressao& v) {
        return v.modo() == Modo::PaginaUnica && v.escala() > 1.01 * antes->escala;
    });
    auto duas = sobre([antes](PreviaImpressao& v) {
        return v.modo() == Modo::DuasPaginas && v.escala() <= 1.0001 * antes->escala && v.paginaAtual() == 1;
    });
    auto miniaturas = sobre([antes](PreviaImpressao& v) {
        return v.modo() == Modo::Miniaturas && v.escala() < antes->escala;
    });
    auto nasegunda = sobre([mesmaEscala](PreviaImpressao& v) { return v.paginaAtual() == 2 && mesmaEscala(v); });
    return {
        // Back from thumbnails at the page's width to the whole first page.
        {"acaoPaginaInteira", apos(partindoDe([](PreviaImpressao& v) {
                                       v.ajustarLargura();
                                       v.definirModo(Modo::Miniaturas);
                                   }),
                                   estado("one whole page, at the starting zoom", paginaInteira))},
        {"acaoLarguraPagina", apos(partindoDe({}), estado("one page, larger: its width across the view", largura))},
        {"acaoDuasPaginas", apos(partindoDe({}), estado("two pages side by side, from page 1", duas))},
        {"acaoMiniaturas", apos(partindoDe({}), estado("thumbnails, smaller than the whole page", miniaturas))},
        {"acaoProximaPagina", apos(partindoDe({}), estado("page 2 at the top, same zoom", nasegunda))},
        {"acaoPaginaAnterior", apos(partindoDe([](PreviaImpressao& v) { v.irParaPagina(3); }),
                                    estado("from page 3 to page 2, same zoom", nasegunda))},
        // The print dialog, through the dialog service (then cancelled).
        {"acaoImprimir",
         abreDialogo("dlgImprimir", [](QDialog& d) { EXPECT_EQ(d.windowTitle().toStdString(), "Imprimir"); })},
    };
}

}  // namespace kvo::test
