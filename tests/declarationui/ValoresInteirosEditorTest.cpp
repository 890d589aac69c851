// Each area of the editor, and the issued-documents window of a service,
// filled with the longest values its boxes take, shows every value whole at
// 1366x768 inside the main window: no box narrower than its text, no list
// narrower than an item, no grid column of a CPF/CNPJ or a date narrower
// than its mask.

#include "app/mdiKvoContribuinte.h"
#include "declaration/LinhasDeclaracao.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "declaration/ui/frmNotaFiscalEmitida.h"
#include "declarationui/EditorNaPrincipal.h"
#include "support/JanelaTeste.h"
#include "support/ValoresInteiros.h"

#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QPointer>

#include <functional>

namespace kvo {
namespace {

using namespace kvo::test;

// A window of the editor to look at: the declaration's service type, the
// kind of its one declared service ("" for none), the buttons that bring
// the area up, and whether the service's issued-documents window (on which
// tab) is the one looked at.
struct Vista {
    const char* nome;
    const char* tipo;
    const char* servico;
    QStringList botoes;
    bool janelaNotas = false;
    const char* aviso = "";    // the notice the area shows when it comes up
    const char* abaNotas = ""; // the tab of the issued-documents window
};

void PrintTo(const Vista& v, std::ostream* os) { *os << v.nome; }

// Boxes the program fills without a length limit, by name, with their
// longest values: a CNPJ mask, a 12-digit amount, the largest rate.
const QList<std::pair<QRegularExpression, QString>> kValoresPorNome = {
    {QRegularExpression(QStringLiteral("CNPJ|CPF")), QStringLiteral("88.888.888/8888-88")},
    {QRegularExpression(QStringLiteral("^txtReceita")), QStringLiteral("888.888.888.888,88")},
    {QRegularExpression(QStringLiteral("^txtAliquota")), QStringLiteral("100,0")},
};

// Lists whose items run longer than any area: the activity list takes the
// area's whole width, and its drop-down shows every item whole.
const QStringList kListasLivres = {QStringLiteral("cmbAtividadesPrestadas")};

class ValoresInteirosEditorTest : public EditorNaPrincipalTest, public ::testing::WithParamInterface<Vista> {
protected:
    void TearDown() override {
        if (notas) notas->CancelarOperacao();
        EditorNaPrincipalTest::TearDown();
    }
    QPointer<frmNotaFiscalEmitida> notas;
};

TEST_P(ValoresInteirosEditorTest, MostraCadaValorInteiro) {
    const Vista& v = GetParam();
    inserirContribuinte(db(), v.tipo);
    const ChaveDeclaracao chave = inserirDeclaracaoEditor(db(), 3, 2010, v.tipo);
    inserirAtividade(db(), 6201501, {{"flAtividadePrincipal", "S"}});
    if (*v.servico) {
        QVariantMap s{{"stTipoServico", v.servico}, {"dsServico", "Obra"}, {"stTipoDeducaoMaterial", "M"},
                      {"pcAliquotaISS", 5}, {"nuCNPJCPFBaseCliente", 11444777}, {"nuCNPJCPFFilialCliente", 1},
                      {"nuCNPJCPFDigitoCliente", 61}};
        inserirServico(db(), s, {chave}, {{"pcAliquotaISS", 5}});
    }
    TotaisNenhum totais;
    w = abrirEditor(3, 2010, totais);
    if (*v.aviso) msgs.expect(QString::fromUtf8(v.aviso));
    for (const QString& botao : v.botoes) clicar(w, botao.toLatin1().constData());
    QWidget* janela = w;
    if (v.janelaNotas) {
        notas = frmNotaFiscalEmitida::aberta();
        ASSERT_TRUE(notas);
        janela = notas;
        if (*v.abaNotas) clicar(notas, v.abaNotas);
    }
    // The window inside the main window's work area.
    auto* moldura = qobject_cast<QMdiSubWindow*>(janela->parentWidget());
    ASSERT_TRUE(moldura);
    QCoreApplication::processEvents();
    const QRect area = principal->centralWidget()->rect();
    EXPECT_LE(moldura->width(), area.width());
    EXPECT_LE(moldura->height(), area.height());

    preencherMaisLongos(janela, kValoresPorNome);
    QCoreApplication::processEvents();
    EXPECT_EQ(valoresCortados(janela, kListasLivres).join(QStringLiteral("\n")).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Janelas, ValoresInteirosEditorTest,
    ::testing::Values(
        Vista{"Contribuinte", "SG", "", {"cmdContribuinte"}},
        Vista{"Responsaveis", "SG", "", {"cmdResponsaveis"}},
        Vista{"NotasEmitidas", "SG", "", {"cmdDadosFiscais", "cmdNotasEmitidas"}},
        Vista{"CupomFiscal", "SG", "", {"cmdDadosFiscais", "cmdCupomFiscal"}},
        Vista{"MovimentoGeral", "SG", "", {"cmdDadosFiscais", "cmdMovimentoEconomico"}},
        Vista{"ServicosTomados", "SG", "", {"cmdDadosFiscais", "cmdNotasRecebidas"}},
        Vista{"MovimentoEducacao", "ED", "", {"cmdDadosFiscais", "cmdMovimentoEconomico"}, false,
              "Para declaração de serviços de Educação com alíquotas diferentes, será necessário inserir dois "
              "registros nesta tabela. Para inserir um novo registro basta clicar em Inserir Novo Registro."},
        Vista{"ResumoProfissionais", "SU", "", {"cmdResumo", "cmdISSProprio"}},
        Vista{"ResumoISS", "SG", "", {"cmdResumo", "cmdISSProprio"}},
        Vista{"ServicoConstrucao", "CC", "CS", {"cmdDadosFiscais", "cmdServico"}},
        Vista{"ServicoPublicidade", "PP", "PP", {"cmdDadosFiscais", "cmdServico"}},
        Vista{"ServicosTomadosConstrucao", "CC", "CS", {"cmdDadosFiscais", "cmdNotasRecebidas"}},
        Vista{"NotasDoServico", "CC", "CS", {"cmdDadosFiscais", "cmdServico", "cmdNFEmitida"}, true},
        Vista{"MovimentoDoServico", "CC", "OC",
              {"cmdDadosFiscais", "cmdServico", "cmdNFEmitida"}, true, "", "cmdMovimentoEconomico"}),
    [](const ::testing::TestParamInfo<Vista>& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace kvo
