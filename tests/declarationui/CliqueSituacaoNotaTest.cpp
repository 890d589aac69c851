// A click on the situation cell of a stored issued invoice of situation A, D,
// C or E opens its dialog and nothing else, in the editor and in the
// issued-documents window, clicked with the mouse as the user does: once the
// dialog is answered (OK or Cancelar) no cell is open, no drop-down shows,
// the row is not in edit, no operation is pending and the stored row holds
// what the dialog wrote, its situation unchanged.

#include "declaration/ui/frmDecDeclaracao.h"
#include "declaration/ui/frmNotaFiscalEmitida.h"
#include "declarationui/EditorNaPrincipal.h"
#include "platform/ui/VisaoGrade.h"
#include "support/JanelaTeste.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <functional>

namespace kvo {
namespace {

using namespace kvo::test;

constexpr int kSituacao = 1;
constexpr int kNumero = 5;

// How the dialog is answered; it answers the row it holds in `sq`.
struct Resposta {
    const char* nome;
    std::function<void(QDialog&)> responder;
    const char* consulta;  // read from the clicked row afterwards
    const char* gravado;
};

struct CasoClique {
    const char* situacao;
    Resposta resposta;
};

const CasoClique kCasos[] = {
    {"D",
     {"OK with a new machine number",
      [](QDialog& dlg) {
          EXPECT_EQ(dlg.windowTitle(), "Dados Cupom Fiscal");
          EXPECT_EQ(controle<QLineEdit>(&dlg, "txtnuMaquina")->text(), "12");
          controle<QLineEdit>(&dlg, "txtnuMaquina")->setText("13");
          clicar(&dlg, "cmdOK");
      },
      "stSituacaoNotaFiscal || ' ' || nuMaquina", "D 13.0"}},
    {"A",
     {"Cancelar",
      [](QDialog& dlg) {
          controle<QLineEdit>(&dlg, "txtnuMaquina")->setText("99");
          clicar(&dlg, "cmdCancelar");
      },
      "stSituacaoNotaFiscal || ' ' || nuMaquina", "A 12.0"}},
    {"E",
     {"OK with another description",
      [](QDialog& dlg) {
          EXPECT_EQ(dlg.windowTitle(), "Notas Fiscais Extraviadas");
          escolher(&dlg, "cmbJustificativa", "Outros");
          digitar(&dlg, "txtOutroMotivo", "Enchente");
          clicar(&dlg, "cmdOK");
      },
      "stSituacaoNotaFiscal || ' ' || dsOutroMotivo", "E Enchente"}},
    {"C",
     {"Cancelar",
      [](QDialog& dlg) {
          EXPECT_EQ(dlg.windowTitle(), "Notas Fiscais Canceladas");
          clicar(&dlg, "cmdCancelar");
      },
      "stSituacaoNotaFiscal || ' ' || ifnull(dsOutroMotivo, '-')", "C -"}},
};

class CliqueSituacaoNotaTest : public EditorNaPrincipalTest {
protected:
    void TearDown() override {
        if (j) j->CancelarOperacao();
        EditorNaPrincipalTest::TearDown();
    }
    // One stored invoice of each situation, numbered 1 to 4 in the cases'
    // order, with coupon data and a motive of its situation.
    void notas(qint64 sqServico) {
        int numero = 0;
        for (const CasoClique& c : kCasos) {
            const QString sit = QString::fromLatin1(c.situacao);
            const bool comMotivo = sit == QLatin1String("C") || sit == QLatin1String("E");
            const QVariant motivo = db().scalar(
                "SELECT min(sqMotivo) FROM MotivoCancelamentoExtravio WHERE stSituacaoNotaFiscal = ?", {sit});
            QVariantMap n{{"stSituacaoNotaFiscal", sit}, {"nuNotaFiscalEmit", ++numero}, {"cdTipoDocumento", 1},
                          {"dtEmissaoNFiscalEmit", "2010-03-08"}, {"cdSerieNFiscalEmit", "A"},
                          {"vlServicoNFiscalEmit", 100.0}, {"cdAtividade", 6201501}, {"nuMaquina", 12},
                          {"nuContadorZ", 3}, {"nuCupomFiscal", 45}, {"sqMotivo", comMotivo ? motivo : QVariant()}};
            if (sqServico) n.insert("sqServico", sqServico);
            inserirLinha(db(), "NotaFiscalEmitida", comChave(chave, n));
        }
    }

    // The editor of an SG declaration on its issued invoices.
    void abrirEditor() {
        inserirContribuinte(db(), "SG");
        chave = inserirDeclaracaoEditor(db(), 3, 2010, "SG");
        inserirAtividade(db(), 6201501);
        notas(0);
        w = kvo::test::abrirEditor(3, 2010, totais);
        clicar(w, "cmdDadosFiscais");
        visao = controle<VisaoGrade>(w, "tdbNotaFiscalEmitida");
        contexto = [this] { return w->ContextoEdicao; };
    }
    // The issued-documents window of a declared service of kind CS.
    void abrirJanela() {
        inserirContribuinte(db(), "CC");
        chave = inserirDeclaracaoEditor(db(), 3, 2010, "CC");
        inserirAtividade(db(), 6201501);
        const qint64 sq = inserirServico(db(),
                                         {{"stTipoServico", "CS"}, {"dsServico", "Obra CS"},
                                          {"stTipoDeducaoMaterial", "N"}, {"pcAliquotaISS", 5},
                                          {"nuCNPJCPFBaseCliente", 11444777}, {"nuCNPJCPFFilialCliente", 1},
                                          {"nuCNPJCPFDigitoCliente", 61}},
                                         {chave}, {{"pcAliquotaISS", 5}});
        notas(sq);
        w = kvo::test::abrirEditor(3, 2010, totais);
        clicar(w, "cmdDadosFiscais");
        clicar(w, "cmdServico");
        clicar(w, "cmdNFEmitida");
        j = frmNotaFiscalEmitida::aberta();
        ASSERT_TRUE(j);
        visao = controle<VisaoGrade>(j, "tdbNotaFiscalEmitida");
        contexto = [this] { return j->ContextoEdicao(); };
    }

    void clicarCelula(int linha, int coluna) {
        QTest::mouseClick(visao->viewport(), Qt::LeftButton, {},
                          visao->visualRect(visao->grade()->index(linha, coluna)).center());
    }

    // Clicks each stored row's situation cell with the mouse, from another
    // cell of the row, and answers its dialog.
    void clicarCadaSituacao() {
        ASSERT_NE(visao, nullptr);
        GradeDesvinculada* g = visao->grade();
        ASSERT_EQ(g->totalLinhas(), 4);
        ScriptedDialogs dialogos;
        for (int linha = 0; linha < 4; ++linha) {
            const CasoClique& c = kCasos[linha];
            SCOPED_TRACE(std::string(c.situacao) + ", " + c.resposta.nome);
            ASSERT_EQ(g->texto(linha, kNumero), QString::number(linha + 1));
            clicarCelula(linha, kNumero);
            ASSERT_EQ(contexto(), "INICIAL");
            const int recalculos = totais.declaracoes;
            bool respondido = false;
            dialogos.onDialog([&](QDialog& dlg) {
                c.resposta.responder(dlg);
                respondido = true;
                return dlg.result();
            });
            clicarCelula(linha, kSituacao);
            EXPECT_TRUE(respondido);
            QCoreApplication::processEvents();

            EXPECT_FALSE(g->emEdicao());
            EXPECT_EQ(visao->indexWidget(g->index(linha, kSituacao)), nullptr) << "no cell editor";
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            for (QComboBox* lista : visao->findChildren<QComboBox*>()) EXPECT_FALSE(lista->isVisible());
            EXPECT_EQ(contexto(), "INICIAL");
            EXPECT_EQ(totais.declaracoes, recalculos) << "the totals are not touched";
            EXPECT_EQ(g->linhaAtual(), linha);
            EXPECT_EQ(g->texto(linha, kNumero), QString::number(linha + 1));
            EXPECT_EQ(db().scalar(QStringLiteral("SELECT %1 FROM NotaFiscalEmitida WHERE nuNotaFiscalEmit = ?")
                                      .arg(QString::fromLatin1(c.resposta.consulta)),
                                  {linha + 1})
                          .toString(),
                      QString::fromLatin1(c.resposta.gravado));
        }
        dialogos.verify();
        EXPECT_EQ(db().scalar("SELECT count(*) FROM NotaFiscalEmitida").toInt(), 4);
    }

    ChaveDeclaracao chave;
    TotaisContados totais;
    QPointer<frmNotaFiscalEmitida> j;
    VisaoGrade* visao = nullptr;
    std::function<QString()> contexto;
};

TEST_F(CliqueSituacaoNotaTest, NoEditorOCliqueSoAbreODialogo) {
    abrirEditor();
    clicarCadaSituacao();
}

TEST_F(CliqueSituacaoNotaTest, NaJanelaDoServicoOCliqueSoAbreODialogo) {
    abrirJanela();
    clicarCadaSituacao();
}

}  // namespace
}  // namespace kvo
