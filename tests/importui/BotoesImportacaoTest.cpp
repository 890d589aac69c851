// Every button of the fiscal-document import window does what its row says
// (see support/PercursoControles.h).

#include "import/ui/frmImportarDocumentosFiscais.h"
#include "support/PercursoControles.h"
#include "support/TestDatabase.h"

namespace kvo {
namespace {

using namespace kvo::test;

class BotoesImportacaoTest : public DbTest {};

TEST_F(BotoesImportacaoTest, ImportarDocumentosFiscais) {
    Percurso(msgs, [] {
        auto* j = new frmImportarDocumentosFiscais;
        j->show();
        return j;
    }).percorrer({
        // Off until a file of the list is chosen.
        {"cmdImportar", desligado()},
        {"cmdFechar", fecha()},
        {"cmdAjuda", ajuda(TopicoAjuda::ImportarDocumentosFiscais)},
    });
}

}  // namespace
}  // namespace kvo
