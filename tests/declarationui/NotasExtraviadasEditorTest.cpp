// Cancelled and lost notes through the editor's issued-invoice grid, with
// the real dialog: the substitute note fills the next new row once, and a
// lost range reloads the grid and drops the row on which "E" was chosen.

#include "declaration/ui/AreaNotasEmitidas.h"
#include "declarationui/FaixaExtraviada.h"
#include "declarationui/EditorNaPrincipal.h"
#include "platform/ui/VisaoGrade.h"
#include "support/DriverGrade.h"
#include "support/JanelaTeste.h"
#include "support/TestDatabase.h"

#include "platform/Printers.h"
#include "platform/Services.h"

#include <QLabel>
#include <QScreen>
#include <QPointer>

namespace kvo {
namespace {

using namespace kvo::test;

const QStringList kCancelada{"C", "15/03/2010", "A", "", "41", "1", "100,00", "5", "6201501", "11.444.777/0001-61"};

class NotasExtraviadasEditorTest : public EditorNaPrincipalTest {
protected:
    void SetUp() override {
        EditorNaPrincipalTest::SetUp();
        inserirContribuinte(db(), "SG");
        inserirDeclaracaoEditor(db(), 3, 2010, "SG");
        inserirAtividade(db(), 6201501);
        w = abrirEditor(3, 2010, totais);
        clicar(w, "cmdDadosFiscais");
        grade = controle<VisaoGrade>(w, "tdbNotaFiscalEmitida")->grade();
    }
    int notas() { return db().scalar("SELECT count(*) FROM NotaFiscalEmitida").toInt(); }

    TotaisNenhum totais;
    GradeDesvinculada* grade = nullptr;
    ScriptedDialogs dialogos;
};

TEST_F(NotasExtraviadasEditorTest, SubstitutaPreencheANovaLinhaUmaVez) {
    DriverGrade d(*grade);
    clicar(w, "cmdInserir");
    ASSERT_TRUE(d.digitarLinhaNova(kCancelada, 1));
    msgs.expect("Informe a Nota Substituta, se houver, e o Motivo do Cancelamento.");
    dialogos.onDialog([](QDialog& dlg) {
        EXPECT_EQ(dlg.windowTitle(), "Notas Fiscais Canceladas");
        digitar(&dlg, "txtDtEmissao", "16032010");
        digitar(&dlg, "txtNotaSubstituta", "42");
        digitar(&dlg, "txtSerie", "A");
        escolher(&dlg, "cmbTipoDocumento", "Nota Fiscal de Prestação de Serviços");
        escolher(&dlg, "cmbJustificativa", "Erro de Preenchimento");
        clicar(&dlg, "cmdOK");
        return dlg.result();
    });
    clicar(w, "cmdConfirmar");
    ASSERT_EQ(notas(), 1);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT nuNotaFiscalSubstituta FROM NotaFiscalEmitida").toDouble(), 42);

    // The save placed the grid on its new row with the substitute note.
    const int nova = grade->linhaNova();
    EXPECT_EQ(grade->linhaAtual(), nova);
    EXPECT_EQ(grade->colunaAtual(), colunaNota::Situacao);
    EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
    EXPECT_EQ(d.texto(nova, colunaNota::Numero), "42");
    EXPECT_EQ(d.texto(nova, colunaNota::Emissao), "16/03/2010");
    EXPECT_EQ(d.texto(nova, colunaNota::Serie), "A");
    EXPECT_EQ(d.texto(nova, colunaNota::EspecieDocumento), "Nota Fiscal de Prestação de Serviços");
    EXPECT_FALSE(w->FstNotaSubstituta);
    EXPECT_DOUBLE_EQ(w->FnuNotaSubstituta, 0);
    EXPECT_EQ(w->FcdTipoDocumento, 0);

    // Given up and reached again: nothing is copied a second time.
    clicar(w, "cmdCancelar");
    clicar(w, "cmdInserir");
    EXPECT_EQ(d.texto(grade->linhaNova(), colunaNota::Numero), "");
    EXPECT_FALSE(grade->emEdicao());
}

TEST_F(NotasExtraviadasEditorTest, FaixaExtraviadaRecarregaAGradeSemALinhaPendente) {
    DriverGrade d(*grade);
    clicar(w, "cmdInserir");
    dialogos.onDialog([](QDialog& dlg) {
        EXPECT_EQ(dlg.windowTitle(), "Notas Fiscais Extraviadas");
        preencherFaixaExtraviada(dlg);
        return dlg.result();
    });
    ASSERT_TRUE(d.digitar(grade->linhaNova(), colunaNota::Situacao, "E"));
    EXPECT_EQ(notas(), 3);
    EXPECT_EQ(grade->totalLinhas(), 3);
    EXPECT_FALSE(grade->emEdicao()) << "the row on which E was chosen is dropped";
    EXPECT_EQ(grade->linhaAtual(), 2);
    EXPECT_EQ(w->ContextoEdicao, "INICIAL");
    EXPECT_EQ(d.texto(2, colunaNota::Numero), "7");
    EXPECT_EQ(d.texto(0, colunaNota::Situacao), "Extraviada");
    // Confirmar now stores nothing more.
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(notas(), 3);

    // Cancelar of a lost note being entered abandons the pending row.
    clicar(w, "cmdInserir");
    dialogos.onDialog([](QDialog& dlg) {
        clicar(&dlg, "cmdCancelar");
        return dlg.result();
    });
    ASSERT_TRUE(d.digitar(grade->linhaNova(), colunaNota::Situacao, "E"));
    EXPECT_FALSE(grade->emEdicao());
    EXPECT_EQ(notas(), 3);
    EXPECT_EQ(w->ContextoEdicao, "INICIAL");
}

// The receipt buttons under the services-taken grid read its selection and
// current row and open the provider dialog on the stored documents.
TEST_F(NotasExtraviadasEditorTest, BotoesDeReciboNaGradeDeServicosTomados) {
    FixedPrinters impressoras(1);
    Servicos::definirImpressoras(&impressoras);
    for (const char* retido : {"N", "S"})
        inserirLinha(db(), "NotaFiscalRecebida", kColunasContribuinte, chaveDe(kContribuinteEditor),
                     {{"flISSRetidoNFiscalRec", retido}, {"nuCNPJCPFBasePrestador", 11444777},
                      {"nuCNPJCPFFilialPrestador", 1}, {"nuCNPJCPFDigitoPrestador", 61},
                      {"flMunicipioPrestador", "ORV"}, {"cdTipoDocumento", 1}, {"nuNotaFiscalRec", 1},
                      {"dtEmissaoNFiscalRec", QString(retido) == "N" ? "2010-03-01" : "2010-03-02"},
                      {"aaRef", 2010}, {"mmRef", 3}});
    clicar(w, "cmdNotasRecebidas");
    GradeDesvinculada* g = controle<VisaoGrade>(w, "tdbNotaFiscalRecebida")->grade();
    ASSERT_EQ(g->totalLinhas(), 2);
    EXPECT_FALSE(controle<QWidget>(w, "cmdImpRecRetencaoNota")->isHidden());

    msgs.expect("Para emissão do Recibo de Retenção uma Nota Fiscal Recebida deve estar selecionada.");
    clicar(w, "cmdImpRecRetencaoAgrupado");
    // The first row (not retained) selected and current.
    g->definirPosicao(0, 1);
    g->definirSelecao({0});
    msgs.expect("Impossível emitir Recibo de Retenção. Não há retenção de ISS no documento selecionado.");
    clicar(w, "cmdImpRecRetencaoNota");
    // The grouped receipt still covers the provider's retained row.
    dialogos.onDialog([](QDialog& d) -> int {
        EXPECT_EQ(d.objectName(), "frmEnderecoPrestadorServico");
        EXPECT_EQ(controle<QLabel>(&d, "lblCPFCNPJPrestador")->text(), "11.444.777/0001-61");
        // It opens centred on the window that owns it (kept on the screen),
        // not at a corner.
        d.show();
        EXPECT_NE(d.parentWidget(), nullptr);
        if (!d.parentWidget()) return QDialog::Rejected;
        QRect esperado(QPoint(), d.frameGeometry().size());
        esperado.moveCenter(d.parentWidget()->window()->frameGeometry().center());
        const QRect tela = d.screen()->availableGeometry();
        esperado.moveLeft(std::max(tela.left(), std::min(esperado.left(), tela.right() - esperado.width() + 1)));
        esperado.moveTop(std::max(tela.top(), std::min(esperado.top(), tela.bottom() - esperado.height() + 1)));
        const QPoint centro = d.frameGeometry().center(), dono = esperado.center();
        EXPECT_LE((centro - dono).manhattanLength(), 4)
            << centro.x() << "," << centro.y() << " vs " << dono.x() << "," << dono.y();
        clicar(&d, "cmdCancelar");
        return d.result();
    });
    clicar(w, "cmdImpRecRetencaoAgrupado");
    Servicos::definirImpressoras(nullptr);
}

}  // namespace
}  // namespace kvo
