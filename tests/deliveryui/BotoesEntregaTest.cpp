// Every button of the delivery windows (the pending-items check and the
// delivery file) does what its row says (see support/PercursoControles.h).

#include "delivery/ui/frmDecVerificarPendencias.h"
#include "delivery/ui/frmGravarArquivo.h"
#include "support/PercursoControles.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QLineEdit>

namespace kvo {
namespace {

using namespace kvo::test;

class BotoesEntregaTest : public DbTest {};

TEST_F(BotoesEntregaTest, VerificarPendencias) {
    Percurso(msgs, mostrado<frmDecVerificarPendencias>())
        .percorrer({
            {"cmdOk", fecha()},
            {"cmdAjuda", ajuda(TopicoAjuda::VerificarPendencias)},
        });
}

TEST_F(BotoesEntregaTest, GravarArquivo) {
    const QString saida = QDir(pasta()).filePath("saida");
    QDir().mkpath(saida);
    Percurso(msgs, mostrado<frmGravarArquivo>())
        .percorrer({
            // The folder chosen goes to the path box.
            {"cmdProcurarPasta", apos([&](Percurso& p) { p.dialogos.answer(saida); },
                                      estado("the folder chosen", [&](Percurso& p) {
                                          return p.janela().findChild<QLineEdit*>("dirGravarDeclaracao")->text() ==
                                                 QDir::toNativeSeparators(saida);
                                      }))},
            // Off until a declaration of the list is selected.
            {"cmdGravar", desligado()},
            {"cmdFechar", fecha()},
            {"cmdAjuda", ajuda(TopicoAjuda::GravarDeclaracao)},
        });
}

}  // namespace
}  // namespace kvo
