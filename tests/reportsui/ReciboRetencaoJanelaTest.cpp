// The withholding receipts' entry points of the report window: the taxpayer
// looked up by the documents' registry number, the receipt shown in the
// window, and the refusals and failures that show no window.

#include "core/sessao/Formularios.h"
#include "core/db/ErrosBanco.h"
#include "platform/Protegido.h"
#include "platform/Services.h"
#include "reports/DocumentosRecibo.h"
#include "reports/ui/frmRelatorios.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kvo;
using kvo::test::DocumentosRecibo;

namespace {

class ReciboRetencaoJanelaTest : public kvo::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Servicos::definirDialogos(&dialogos);
        Servicos::definirRelogio(&relogio);
        instalarRelatorErrosBanco();
        docs = std::make_unique<DocumentosRecibo>(DocumentosRecibo{db()});
        docs->criar();
    }
    void TearDown() override {
        definirRelatorErroBanco(nullptr);
        Servicos::definirRelogio(nullptr);
        Servicos::definirDialogos(nullptr);
        DbTest::TearDown();
    }
    // What the provider dialog passes for José da Silva's service taken.
    void recibo(Recordset& notas, int posicao) {
        frmRelatorios::MontarSQLRelatorioRecebidoRetencao(notas, posicao, "José da Silva", 0, 0, 0,
                                                          kTabelaNotaFiscalRecebida, "S", QString(), QString(), 0,
                                                          0, 0);
    }
    // The pages the window showed, and the code it carried.
    void aoMostrar(int& paginas, QString& codigo) {
        dialogos.onDialog([&paginas, &codigo](QDialog& d) {
            EXPECT_EQ(d.objectName(), "frmRelatorios");
            auto& janela = static_cast<frmRelatorios&>(d);
            paginas = janela.relatorio().vpRelatorio().numeroPaginas();
            codigo = janela.relatorio().FdsAutenticacao;
            return int(QDialog::Rejected);
        });
    }
    kvo::test::ScriptedDialogs dialogos;
    FixedClock relogio{QDateTime(QDate(2010, 4, 15), QTime(10, 0))};
    std::unique_ptr<DocumentosRecibo> docs;
};

}  // namespace

TEST_F(ReciboRetencaoJanelaTest, BothReceiptsAreShownInTheReportWindow) {
    docs->notaRecebida({{"nuNotaFiscalRec", 3}});
    docs->notaRecebida();
    Recordset notas = docs->notasRecebidas();
    int paginas = 0;
    QString codigo;
    aoMostrar(paginas, codigo);
    recibo(notas, 1);
    EXPECT_EQ(paginas, 2);
    EXPECT_EQ(codigo, "30D3E5E4C8A9745E70E9EEDB06940C91");
    EXPECT_EQ(notas.absolutePosition(), 1);  // left on the receipt's document
    EXPECT_FALSE(FormularioCarregado("frmRelatorios"));

    docs->subEmpreitada();
    Recordset subEmpreitadas = docs->subEmpreitadasRetidas();
    aoMostrar(paginas, codigo);
    frmRelatorios::MontarSQLRelatorioRecebidoRetencaoAgrupado(
        subEmpreitadas, "Serviços Ltda", 654321, 2, 33, "NOTASERVICOSUBEMPREITADO", "C", "Edifício Aurora",
        "Av. Sete, 100", 0, 250.5, 0);
    EXPECT_EQ(paginas, 4);
    EXPECT_EQ(codigo, "ED11E87E0EF0B0813C268C2265B3B781");
    EXPECT_FALSE(FormularioCarregado("frmRelatorios"));
}

TEST_F(ReciboRetencaoJanelaTest, RefusalsAndFailuresShowNoWindow) {
    docs->notaRecebida();

    // Documents whose registry number no taxpayer has.
    Recordset outro = db().query("SELECT sqNotaFiscalRec, 654321 AS nuINMBase, nuINMFilial FROM NotaFiscalRecebida");
    msgs.expect("Não foram encontrados os dados do contribuinte!");
    recibo(outro, 0);
    EXPECT_EQ(msgs.last().icone, Icone::Nenhum);
    EXPECT_EQ(msgs.last().titulo, "KVO - Quarvelo");
    msgs.expect("Não foram encontrados os dados do contribuinte!");
    frmRelatorios::MontarSQLRelatorioRecebidoRetencaoAgrupado(outro, "José da Silva", 0, 0, 0,
                                                              kTabelaNotaFiscalRecebida, "S", {}, {}, 0, 0, 0);

    // The taxpayer lookup fails: the database error box.
    Recordset notas = docs->notasRecebidas();
    db().failNextMatching("FROM Contribuinte CTB");
    msgs.expectContains("Ocorreram os seguintes erros:");
    recibo(notas, 0);
    EXPECT_EQ(msgs.last().icone, Icone::Critico);

    // A type code without its TipoDocumento row ends the receipt in the box.
    db().execute("PRAGMA foreign_keys = OFF");
    db().execute("UPDATE NotaFiscalRecebida SET cdTipoDocumento = 99");
    db().execute("PRAGMA foreign_keys = ON");
    notas = docs->notasRecebidas();
    msgs.expectContains("3021: Nenhum registro corrente.");
    recibo(notas, 0);
    msgs.expectContains("3021: Nenhum registro corrente.");
    frmRelatorios::MontarSQLRelatorioRecebidoRetencaoAgrupado(notas, "José da Silva", 0, 0, 0,
                                                              kTabelaNotaFiscalRecebida, "S", {}, {}, 0, 0, 0);
    EXPECT_FALSE(FormularioCarregado("frmRelatorios"));
}
