#pragma once
// The table of the export's refusals that name a control: a row is a value
// an earlier version stored, the control the refusal names with its window,
// and the mend typed into that control as the user types it. The test
// (RecusaLevaAoControleTest.cpp) runs every row; each file of rows gives its
// instances. The ways to the controls are the delivery file's table's too
// (support/RecusaLevaAoControle.h).

#include "core/rules/ConsultaPrestador.h"
#include "core/rules/Documentos.h"
#include "declarationui/EditorNaPrincipal.h"
#include "declaration/ui/frmNotaFiscalEmitida.h"
#include "registries/Prestadores.h"
#include "support/JanelaTeste.h"
#include "support/RecusaLevaAoControle.h"
#include "transfer/ArquivoExportacaoContribuinte.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace kvo::test {

class RecusaLevaAoControleTest : public RecusaLevaAoControleBase {
protected:
    void SetUp() override {
        RecusaLevaAoControleBase::SetUp();
        // The grids ask the provider registry, as the program installs it at start-up.
        definirConsultaPrestador(&consultaPrestadorBanco());
    }
    void TearDown() override {
        RecusaLevaAoControleBase::TearDown();
        definirConsultaPrestador(nullptr);
    }

    // The export's refusal, or "" when the file was written.
    QString recusaDaExportacao() {
        QTemporaryDir pasta;
        OpcoesExportacao opcoes;
        opcoes.dataExportacao = QDate(2010, 6, 15);
        try {
            GravarArquivoExportacaoContribuinte(db(), kContribuinteEditor, pasta.path(), opcoes);
        } catch (const ErroExportacao& e) {
            return e.texto();
        }
        return {};
    }
};

struct Caso {
    const char* nome;
    std::function<void(Database&)> gravado;  // what an earlier version stored
    QString controle;                        // the control the refusal names, with its window
    std::function<void(RecusaLevaAoControleTest&)> corrigir;
};

inline void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

class RecusaLevaAoControleCasosTest : public RecusaLevaAoControleTest, public testing::WithParamInterface<Caso> {
public:
    // A message box the mend meets on its way, expected and answered so.
    void esperarMensagem(const QString& texto, Resposta resposta = Resposta::Ok) { msgs.expect(texto, resposta); }
    // The editor on the month, as it opens (on the taxpayer's area).
    void abrirEditorNoMes(int mes) { w = abrirEditor(mes, 2010, totais); }
    // The movement of the service of 04/2010 changed in the service's own
    // window as the user opens it: `digitar` types the mend, the movement is
    // confirmed and stored.
    void corrigirMovimentoDoServico(const std::function<void(QWidget*)>& digitar) {
        frmNotaFiscalEmitida* janela = notasDoServico(4);
        ASSERT_NE(janela, nullptr);
        clicar(janela, "cmdMovimentoEconomico");
        clicar(janela, "cmdAlterar");
        digitar(janela);
        clicar(janela, "cmdConfirmar");
        EXPECT_EQ(janela->ContextoEdicao(), "SOALTERACAO");
    }
    // The editor on the month, on the registry area of the button `botao`.
    void abrirAreaCadastral(int mes, const char* botao) {
        w = abrirEditor(mes, 2010, totais);
        clicar(w, "cmdDadosCadastrais");
        clicar(w, botao);
    }
};

inline const QStringList kChaveMes = kColunasContribuinte + QStringList{"aaRef", "mmRef"};

// An SG declaration of 03/2010 of the taxpayer, with its activity.
inline void declaracaoGeral(Database& db) {
    contribuinteDosArquivos(db, "SG");
    inserirDeclaracaoEditor(db, 3, 2010, "SG");
    inserirAtividade(db, 6201501);
}

// A CC declaration of 04/2010 with a service of kind "OC" at 5 %, whose
// movement is typed in the service's own window, and that movement, of the
// columns given over a sound one.
inline void movimentoDoServico(Database& db, const QVariantMap& colunas) {
    contribuinteDosArquivos(db, "CC");
    const ChaveDeclaracao abril = inserirDeclaracaoEditor(db, 4, 2010, "CC");
    inserirAtividade(db, 4120400);
    const qint64 sq = inserirServico(db,
                                     {{"stTipoServico", "OC"}, {"stTipoDeducaoMaterial", "N"},
                                      {"dsServico", "Consultoria"}, {"pcAliquotaISS", 5.0}},
                                     {abril}, {{"pcAliquotaISS", 5.0}});
    QVariantMap m{{"sqMovimentoEconomico", 1}, {"sqServico", sq},           {"vlMesAtual", 1000.0},
                  {"vlReceitaSujeitoRetencao", 0.0}, {"vlReceitaTributavel", 1000.0}, {"pcAliquotaISS", 5.0},
                  {"cdAtividade", 4120400},   {"flEstimativaMovEconomico", "N"}};
    m.insert(colunas);
    inserirLinha(db, "MovimentoEconomico", kChaveMes, chaveDe(kContribuinteEditor) + Params{2010, 4}, m);
}

// A withheld service taken of a registered provider, as its grid stores
// it, of the columns given.
inline void recebida(Database& db, const QVariantMap& colunas) {
    declaracaoGeral(db);
    inserirLinha(db, "Prestador",
                 {{"nuCNPJCPFBasePrestador", 11444777}, {"nuCNPJCPFFilialPrestador", 1},
                  {"nuCNPJCPFDigitoPrestador", 61}, {"dsRazaoSocialPrestador", "Prestador"},
                  {"nuINMBasePrestador", 0}, {"nuINMFilialPrestador", 0}, {"nuINMDigitoPrestador", 0},
                  {"dsMunicipioPrestador", "ORV"}, {"stTipoPessoa", "J"}});
    inserirLinha(db, "NotaFiscalRecebida", kChaveMes, chaveDe(kContribuinteEditor) + Params{2010, 3},
                 servicoTomadoRetido(colunas));
}

// A CC declaration of 04/2010 with a construction service whose deduction
// map has a material invoice and a withheld subcontract, of the columns given.
inline void mapa(Database& db, const QVariantMap& material, const QVariantMap& subEmpreitada) {
    contribuinteDosArquivos(db, "CC");
    const ChaveDeclaracao abril = inserirDeclaracaoEditor(db, 4, 2010, "CC");
    inserirAtividade(db, 4120400);
    const qint64 sq = inserirServico(
        db,
        {{"stTipoServico", "CS"}, {"stTipoDeducaoMaterial", "M"}, {"dsServico", "Obra"},
         {"nmRazaoSocialCliente", "Cliente"}, {"nuCNPJCPFBaseCliente", 11444777}, {"nuCNPJCPFFilialCliente", 1},
         {"nuCNPJCPFDigitoCliente", 61}, {"dsEndereco", "Rua A"}, {"nuEndereco", "10"}, {"nuCEP", 40000000},
         {"dsBairro", "Centro"}, {"dsMunicipio", "Orvalina"}, {"sgUF", "BA"}, {"dtInicio", "2009-01-01"},
         {"pcAliquotaISS", 5.0}},
        {abril}, {{"pcAliquotaISS", 5.0}});
    inserirLinha(db, "Prestador",
                 {{"nuCNPJCPFBasePrestador", 11444777}, {"nuCNPJCPFFilialPrestador", 1},
                  {"nuCNPJCPFDigitoPrestador", 61}, {"dsRazaoSocialPrestador", "Prestador"},
                  {"nuINMBasePrestador", 0}, {"nuINMFilialPrestador", 0}, {"nuINMDigitoPrestador", 0},
                  {"dsMunicipioPrestador", "ORV"}, {"stTipoPessoa", "J"}});
    QVariantMap m{{"sqServico", sq},
                  {"dtEmissaoNFiscalMaterial", "2010-04-02"},
                  {"cdSerieNFiscalMaterial", "1"},
                  {"nuNotaFiscalMaterial", 5},
                  {"vlMaterial", 100.0},
                  {"vlMaterialAplicado", 100.0},
                  {"dsRazaoSocialFornecedor", "Fornecedor"},
                  {"nuCNPJBaseFornecedor", 11444777},
                  {"nuCNPJFilialFornecedor", 1},
                  {"nuCNPJDigitoFornecedor", 61},
                  {"stOperacao", "A"}};
    m.insert(material);
    inserirLinha(db, "NotaFiscalMaterial", kChaveMes, chaveDe(kContribuinteEditor) + Params{2010, 4}, m);
    QVariantMap s{{"sqServico", sq},
                  {"dtEmissaoNFSubEmp", "2010-04-10"},
                  {"dtPagamentoNFSubEmp", "2010-04-15"},
                  {"cdTipoDocumento", 1},
                  {"cdSerieNFiscalSubEmp", "A"},
                  {"nuNotaFiscalSubEmp", 10},
                  {"vlServicoSubEmp", 300.0},
                  {"vlServicoAplicado", 300.0},
                  {"flISSRetidoNFSubEmp", "S"},
                  {"FLPrestadorSimplesNacional", "N"},
                  {"pcAliquotaISS", 5.0},
                  {"vlISSRetidoSubEmp", 15.0},
                  {"dsRazaoSocSubEmp", "Prestador"},
                  {"nuCNPJCPFBaseSubEmp", 11444777},
                  {"nuCNPJCPFFilialSubEmp", 1},
                  {"nuCNPJCPFDigitoSubEmp", 61},
                  {"flMunicipioPrestador", "ORV"}};
    s.insert(subEmpreitada);
    inserirLinha(db, "NotaServicoSubEmpreitado", kChaveMes, chaveDe(kContribuinteEditor) + Params{2010, 4}, s);
}

inline RecusaLevaAoControleCasosTest& casos(RecusaLevaAoControleTest& t) {
    return static_cast<RecusaLevaAoControleCasosTest&>(t);
}

}  // namespace kvo::test
