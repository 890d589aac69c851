// Every button of the core's own dialogs (about, password, backup) does what
// its row says (see support/PercursoControles.h).

#include "app/frmContSenha.h"
#include "app/frmRestaurarSalvarCopiaSeguranca.h"
#include "app/frmSobre.h"
#include "support/PercursoControles.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QLineEdit>

namespace kvo {
namespace {

using namespace kvo::test;

class BotoesJanelasNucleoTest : public DbTest {};

TEST_F(BotoesJanelasNucleoTest, Sobre) { Percurso(msgs, mostrado<frmSobre>()).percorrer({{"cmdOK", fecha()}}); }

TEST_F(BotoesJanelasNucleoTest, Senha) {
    Percurso(msgs, mostrado<frmContSenha>())
        .percorrer({
            {"cmdOk", apos([](Percurso& p) { p.janela().findChild<QLineEdit*>("txtLogin")->clear(); },
                           mostra("Deve ser digitado um login!"))},
            {"cmdCancelar", fecha()},
        });
}

// The backup in both modes, on a folder of the test: "Salvar" writes the
// copy there; "Restaurar" with no copy chosen restores nothing.
TEST_F(BotoesJanelasNucleoTest, CopiaSeguranca) {
    for (const char* modo : {"SALVAR", "RESTAURAR"}) {
        SCOPED_TRACE(modo);
        const QString destino = QDir(pasta()).filePath(modo);
        QDir().mkpath(destino);
        const bool salvar = QByteArray(modo) == "SALVAR";
        Percurso(msgs, [&] {
            auto* d = new frmRestaurarSalvarCopiaSeguranca;
            d->configurar(modo);
            d->escolherPasta(destino);
            d->show();
            return d;
        }).percorrer({
            {"cmdRestaurarSalvar", salvar ? e({mostra("Cópia de Segurança realizada com sucesso."), vale("a copy in the folder", [&](Percurso&) {
                                                   return !QDir(destino).isEmpty();
                                               })})
                                          : mostra("Uma Cópia de Segurança deve ser selecionada.")},
            {"cmdOK", fecha()},
            {"cmdAjuda",
             ajuda(salvar ? TopicoAjuda::SalvarCopiaSeguranca : TopicoAjuda::RestaurarCopiaSeguranca)},
        });
    }
}

}  // namespace
}  // namespace kvo
