/*
 * Starts the program: the database error reporter, the database, the barcode font and the
 * maximised main window, then the database upgrade, which may close that window. It answers the
 * window, or nullptr when the database does not open.
 */
#include "core/ui/IniciarSistema.h"

#include "core/AtualizacaoBanco.h"
#include "core/ConexaoBanco.h"
#include "core/ErrosBanco.h"
#include "core/FonteCodigoBarras.h"
#include "core/ui/mdiKvoContribuinte.h"
#include "platform/Protegido.h"

#include <QPointer>

namespace kvo {

mdiKvoContribuinte* IniciarSistema() {
    instalarRelatorErrosBanco();
    if (!AbrirBancoDados()) return nullptr;
    InstalarFonteCodigoBarras();

    // QPointer turns null if the window is destroyed during the upgrade, so the close check and
    // the returned pointer do not reach a deleted window.
    QPointer<mdiKvoContribuinte> janela = new mdiKvoContribuinte;
    janela->showMaximized();

    executarProtegido([&janela] {
        if (!CriarTabelaAtualizaDados()) return;
        if (AtualizarBancoDados() == ResultadoAtualizacao::EncerrarPrograma && janela) janela->close();
    });
    return janela.data();
}

}  // namespace kvo
