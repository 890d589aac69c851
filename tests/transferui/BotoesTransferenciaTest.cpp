// Every button of the transfer windows (taxpayer export and import, CNAE
// and holiday updates) does what its row says (see
// support/PercursoControles.h).

#include "transfer/ui/frmAtualizarCNAE.h"
#include "transfer/ui/frmAtualizarFeriados.h"
#include "transfer/ui/frmExportarContrib.h"
#include "transfer/ui/frmImportarContrib.h"
#include "support/PercursoControles.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QTreeWidget>

namespace kvo {
namespace {

using namespace kvo::test;

// How many lines of the window's list are ticked.
int marcados(Percurso& p, const char* lista) {
    auto* l = p.janela().findChild<QTreeWidget*>(QLatin1String(lista));
    int n = 0;
    for (int i = 0; i < l->topLevelItemCount(); ++i) n += l->topLevelItem(i)->checkState(0) == Qt::Checked;
    return n;
}

class BotoesTransferenciaTest : public DbTest {};

TEST_F(BotoesTransferenciaTest, ExportarContribuinte) {
    db().execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial, "
                 "nuINMDigito, dsRazaoSocial, stTipoPessoa, stTipoServicoPrestado) VALUES (11222333, 1, 81, 123456, "
                 "1, 78, 'Escola', 'J', 'SG')");
    Percurso(msgs, mostrado<frmExportarContrib>())
        .percorrer({
            {"cmdSelTodos", estado("all ticked, Gravar on", [](Percurso& p) {
                 return marcados(p, "lstContrib") == 1 && p.ligado("cmdGravar");
             })},
            {"cmdSelNenhum", apos([](Percurso& p) { p.pressionar("cmdSelTodos"); },
                                  estado("none ticked, Gravar off", [](Percurso& p) {
                                      return marcados(p, "lstContrib") == 0 && !p.ligado("cmdGravar");
                                  }))},
            // Off until a taxpayer is ticked.
            {"cmdGravar", desligado()},
            {"cmdFechar", fecha()},
            {"cmdAjuda", ajuda(TopicoAjuda::ExportarContribuinte)},
        });
}

// The folder of the test holds no export file: nothing to tick or import
// (the ticking and the import are tested with files elsewhere).
TEST_F(BotoesTransferenciaTest, ImportarContribuinte) {
    const QString atual = QDir::currentPath();
    QDir::setCurrent(pasta());
    Percurso(msgs, mostrado<frmImportarContrib>())
        .percorrer({
            {"cmdImportar", desligado()},
            // With no file listed there is nothing to tick.
            {"cmdSelTodos", desligado()},
            {"cmdSelNenhum", desligado()},
            {"cmdFechar", fecha()},
            {"cmdAjuda", ajuda(TopicoAjuda::ImportarDados)},
        });
    QDir::setCurrent(atual);
}

TEST_F(BotoesTransferenciaTest, AtualizacoesDeTabelas) {
    const QString atual = QDir::currentPath();
    QDir::setCurrent(pasta());
    const TabelaControles tabela = {
        // Off until a file of the list is chosen.
        {"cmdImportar", desligado()},
        {"cmdFechar", fecha()},
        {"cmdAjuda", ajuda(TopicoAjuda::ImportarDados)},
    };
    Percurso(msgs, mostrado<frmAtualizarCNAE>()).percorrer(tabela);
    Percurso(msgs, mostrado<frmAtualizarFeriados>()).percorrer(tabela);
    QDir::setCurrent(atual);
}

}  // namespace
}  // namespace kvo
