#include "app/IniciarSistema.h"

#include "core/ui/IconesBarra.h"
#include "core/ui/frmAjuda.h"

#include "core/sessao/Ajuda.h"
#include "core/upgrade/AtualizacaoBanco.h"
#include "core/rules/ConsultaPrestador.h"
#include "core/arquivo/ConferirInicio.h"
#include "core/db/ConexaoBanco.h"
#include "core/db/ErrosBanco.h"
#include "core/rules/FonteCodigoBarras.h"
#include "core/db/IndicesBanco.h"
#include "app/frmRestaurarSalvarCopiaSeguranca.h"
#include "app/mdiKvoContribuinte.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "deductions/AberturaEnderecoPrestador.h"
#include "deductions/ui/frmMapaDeducao.h"
#include "documents/ui/frmEnderecoPrestadorServico.h"
#include "platform/Andamento.h"
#include "platform/Protegido.h"
#include "registries/Prestadores.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>

namespace kvo {

void instalarAberturasJanelas() {
    definirAberturaEditor(abrirEditorNaJanela);
    definirAberturaMapaDeducao(abrirMapaNaJanela);
    definirAberturaEnderecoPrestador(abrirEnderecoPrestadorNaJanela);
    definirJanelaAjuda(mostrarAjudaNaJanela);
}

namespace {

// The restore window, before the main window, for a database that is
// damaged or missing: whether a backup was restored.
bool restaurarNoInicio() {
    frmRestaurarSalvarCopiaSeguranca janela;
    janela.definirNoInicio(true);
    janela.Exibir(QStringLiteral("RESTAURAR"));
    return janela.restaurada();
}

}  // namespace

mdiKvoContribuinte* IniciarSistema(QWidget* andamento) {
    // Every window and box without an icon of its own shows the program's.
    QApplication::setWindowIcon(icones::programa());
    instalarRelatorErrosBanco();
    definirConsultaPrestador(&consultaPrestadorBanco());
    instalarAberturasJanelas();
    // Once checked, the database is opened and its stored queries prepared.
    const auto conferir = [](const QString& caminho, const QByteArray& chave) {
        ConferenciaInicio c = conferirInicio(caminho, chave);
        informarAndamento(QStringLiteral("Abrindo o banco de dados conferido"));
        return c;
    };
    if (!PrepararPastaDados(restaurarNoInicio) || !AbrirBancoDadosNoInicio(restaurarNoInicio, conferir))
        return nullptr;
    InstalarFonteCodigoBarras();

    QPointer<mdiKvoContribuinte> janela = new mdiKvoContribuinte;
    // Maximised. Where no window manager honours the request (a bare X
    // display), the window still covers the screen.
    if (QScreen* tela = janela->screen()) janela->setGeometry(tela->availableGeometry());
    janela->showMaximized();
    if (andamento) andamento->close();

    executarProtegido([&janela] {
        if (!CriarTabelaAtualizaDados()) return;
        if (AtualizarBancoDados() == ResultadoAtualizacao::EncerrarPrograma && janela) {
            janela->close();
            return;
        }
        garantirIndicesSemFalha();
    });
    return janela.data();
}

}  // namespace kvo
