// Every button of the general print preview does what its row says (see
// support/PercursoControles.h): the same bar as the report window's.

#include "platform/DocumentoImpressao.h"
#include "platform/ui/VisualizarImpressao.h"
#include "support/LinhasBarraPrevia.h"
#include "support/PercursoControles.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace kvo {
namespace {

using namespace kvo::test;

TEST(BotoesVisualizacao, DialogoVisualizarImpressao) {
    ScriptedMessages msgs;
    DocumentoImpressao doc;
    montarTresPaginas(doc);
    Percurso(msgs, [&doc] {
        std::unique_ptr<QDialog> dialogo = criarVisualizacao(doc);
        // The size of a screen it is maximised on (the headless platform
        // leaves a dialog at its size hint).
        dialogo->resize(1024, 700);
        dialogo->show();
        return static_cast<QWidget*>(dialogo.release());
    }).percorrer(linhasBarraPrevia("previaImpressao"));
}

}  // namespace
}  // namespace kvo
