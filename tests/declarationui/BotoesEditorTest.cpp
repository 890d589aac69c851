// Every button of the declaration editor, in each area and for each service
// type, does what its row says (see support/PercursoControles.h).

#include "core/rules/Documentos.h"
#include "declaration/AberturaMapaDeducao.h"
#include "declaration/AreasDeclaracao.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "declarationui/EditorNaPrincipal.h"
#include "support/PercursoControles.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace kvo {
namespace {

using namespace kvo::test;
using Clique = void (frmDecDeclaracao::*)();

frmDecDeclaracao& ed(Percurso& p) { return p.janela<frmDecDeclaracao>(); }

// Opens an area first, as its tab or sub-area button does.
std::function<void(Percurso&)> em(std::initializer_list<Clique> cliques) {
    std::vector<Clique> lista(cliques);
    return [lista](Percurso& p) {
        for (Clique c : lista) (ed(p).*c)();
    };
}

Efeito naArea(std::initializer_list<Clique> cliques, Efeito efeito) { return apos(em(cliques), efeito); }

// Pressing shows that area.
Efeito mostraArea(Area a) {
    return estado("area " + nomeArea(a), [a](Percurso& p) { return ed(p).AreaAtual == nomeArea(a); });
}

Efeito contexto(const QString& esperado) {
    return estado("context " + esperado, [esperado](Percurso& p) { return ed(p).ContextoEdicao == esperado; });
}

// Pressing shows the service at that position.
Efeito naServico(int posicao) {
    return estado(QStringLiteral("service %1").arg(posicao),
                  [posicao](Percurso& p) { return ed(p).rsServicoPrestado.absolutePosition() == posicao; });
}

void noUltimoServico(Percurso& p) {
    ed(p).cmdDadosFiscais_Click();
    ed(p).cmdServico_Click();
    p.pressionar("cmdUlt");
}

const QString kDoisRegistrosEducacao = QStringLiteral(
    "Para declaração de serviços de Educação com alíquotas diferentes, será necessário inserir dois registros "
    "nesta tabela. Para inserir um novo registro basta clicar em Inserir Novo Registro.");

// The movement area, with the notice education shows on opening it.
void noMovimento(Percurso& p) {
    ed(p).cmdDadosFiscais_Click();
    if (ed(p).tipoDeclaracaoArmazenado() == QLatin1String("ED")) p.msgs.expect(kDoisRegistrosEducacao);
    ed(p).cmdMovimentoEconomico_Click();
}

// One of a "Sim"/"Não" pair: choosing the other answer than the stored one
// is a change the user confirms; the stored one changes nothing.
Efeito escolhaSimNao() {
    return {[](Percurso& p) {
        auto* opcao = qobject_cast<QAbstractButton*>(p.controle(p.nome()));
        const bool jaEscolhida = opcao->isChecked();
        p.pressionar();
        EXPECT_TRUE(opcao->isChecked());
        EXPECT_EQ(ed(p).ContextoEdicao, jaEscolhida ? "INICIAL" : "CONFIRMACAO");
    },
            true};
}

// A box whose ticking is a change the user confirms.
Efeito marcaAlteracao() {
    return {[](Percurso& p) {
        auto* caixa = qobject_cast<QAbstractButton*>(p.controle(p.nome()));
        const bool antes = caixa->isChecked();
        p.pressionar();
        EXPECT_NE(caixa->isChecked(), antes);
        EXPECT_EQ(ed(p).ContextoEdicao, "CONFIRMACAO");
    },
            true};
}

// A box the user ticks for the window's own use: no edit, no write.
Efeito preferencia() {
    return {[](Percurso& p) {
        auto* caixa = qobject_cast<QAbstractButton*>(p.controle(p.nome()));
        const bool antes = caixa->isChecked();
        const QString contexto = ed(p).ContextoEdicao;
        p.pressionar();
        EXPECT_NE(caixa->isChecked(), antes);
        EXPECT_EQ(ed(p).ContextoEdicao, contexto);
    },
            true};
}

// Choosing an option of a pair turns the box it governs on or off.
Efeito ligaCaixa(const char* caixa, bool ligada = true) {
    return estado(QStringLiteral("%1 %2").arg(QLatin1String(caixa), ligada ? "on" : "off"), [caixa, ligada](Percurso& p) {
        auto* box = p.janela().findChild<QLineEdit*>(QLatin1String(caixa));
        return box && box->isEnabled() == ligada;
    });
}

const char* const kCaixaObservacao = "txtObservacao";
// The declaration walked has no documents and no tax.
const QString kSemServicosTomados =
    QStringLiteral("Impossível emitir Recibo de Retenção. Não existem Serviços Tomados cadastradas.");
const QString kSemImposto = QStringLiteral("Impossível Emitir DAM. Não há imposto a ser recolhido. ");

// The rows of the editor; where a control behaves by service type, the
// type of the walked declaration picks the row.
TabelaControles tabelaEditor(const QString& tipo, Database& db, const QList<ArgumentosMapaDeducao>& mapas) {
    const bool obra = tipo == QLatin1String("CC") || tipo == QLatin1String("PP");
    const bool educacao = tipo == QLatin1String("ED");
    const bool financeira = tipo == QLatin1String("AD");
    // Financial institutions and publicity firms do not opt for the Simples Nacional.
    const bool semSimples = tipo == QLatin1String("AD") || tipo == QLatin1String("PP");
    // A uni-professional society declares no economic movement.
    const bool semMovimento = obra || tipo == QLatin1String("SU");
    using F = frmDecDeclaracao;
    const Area movimento = educacao ? Area::MovimentoEconomicoEducacao : Area::MovimentoEconomico;

    const TabelaControles abas = {
        {"cmdDadosCadastrais", naArea({&F::cmdResumo_Click}, mostraArea(Area::Contribuinte))},
        {"cmdDadosFiscais", estado("a fiscal area", [](Percurso& p) {
             return ed(p).AreaAtual.startsWith(QLatin1String("FRADADOSFISCAIS"));
         })},
        {"cmdResumo", estado("a summary area",
                             [](Percurso& p) { return ed(p).AreaAtual.startsWith(QLatin1String("FRARESUMO")); })},
        {"cmdContribuinte", naArea({&F::cmdResponsaveis_Click}, mostraArea(Area::Contribuinte))},
        {"cmdResponsaveis", mostraArea(Area::Responsaveis)},
        {"cmdNotasEmitidas", naArea({&F::cmdDadosFiscais_Click, &F::cmdNotasRecebidas_Click},
                                    obra ? oculto() : mostraArea(Area::NotasEmitidas))},
        {"cmdNotasRecebidas", naArea({&F::cmdDadosFiscais_Click}, mostraArea(Area::NotasRecebidas))},
        {"cmdCupomFiscal", naArea({&F::cmdDadosFiscais_Click}, obra ? oculto() : mostraArea(Area::CupomFiscal))},
        {"cmdMovimentoEconomico",
         apos([educacao](Percurso& p) {
                  ed(p).cmdDadosFiscais_Click();
                  if (educacao) p.msgs.expect(kDoisRegistrosEducacao, Resposta::Ok);
              },
              semMovimento ? oculto() : mostraArea(movimento))},
        {"cmdServico", obra ? naArea({&F::cmdDadosFiscais_Click}, mostraArea(Area::Servico))
                            : naArea({&F::cmdDadosFiscais_Click}, oculto())},
        {"cmdISSProprio", naArea({&F::cmdResumo_Click, &F::cmdISSRetido_Click}, mostraArea(Area::ResumoISSProprio))},
        {"cmdISSRetido", naArea({&F::cmdResumo_Click}, mostraArea(Area::ResumoISSRetido))},
    };

    const TabelaControles barra = {
        {"cmdInserir", e({oculto(), apos(noMovimento, contexto("CONFIRMACAO"))})},
        {"cmdAlterar", contexto("CONFIRMACAO")},
        // Asked first; "Não" keeps the declaration.
        {"cmdExcluir", e({mostra("Deseja Excluir a Declaração selecionada?", Resposta::Nao),
                          vale("the declaration kept", [&db](Percurso&) {
                              return db.scalar("SELECT count(*) FROM Declaracao").toInt() == 1;
                          })})},
        {"cmdConfirmar", e({desligado(), apos([](Percurso& p) { p.pressionar("cmdAlterar"); }, contexto("INICIAL"))})},

        {"cmdCancelar", e({desligado(), apos([](Percurso& p) { p.pressionar("cmdAlterar"); }, contexto("INICIAL"))})},
        // A construction or publicity firm's services are browsed one by
        // one (the walked declaration has two); elsewhere they are hidden.
        {"cmdPri", obra ? apos(noUltimoServico, naServico(0)) : oculto()},
        {"cmdAnt", obra ? apos(noUltimoServico, naServico(0)) : oculto()},
        {"cmdProx", obra ? naArea({&F::cmdDadosFiscais_Click, &F::cmdServico_Click}, naServico(1)) : oculto()},
        {"cmdUlt", obra ? naArea({&F::cmdDadosFiscais_Click, &F::cmdServico_Click}, naServico(1)) : oculto()},
    };

    const TabelaControles contribuinte = {
        // The ticked activities go; during an edit it is refused.
        {"cmdExcluirAtividade",
         e({apos(
                [](Percurso& p) {
                    p.janela().findChild<QListWidget*>("lstCNAE")->item(0)->setCheckState(Qt::Checked);
                },
                estado("the activity deleted",
                       [&db](Percurso&) {
                           const bool apagada =
                               db.scalar("SELECT count(*) FROM AtividadeEconomicaContribuinte").toInt() == 0;
                           inserirAtividade(db, 6201501);  // the other rows need it
                           return apagada;
                       })),
            apos([](Percurso& p) { p.pressionar("cmdAlterar"); },
                 mostra("É necessário Confirmar a operação antes de excluir as atividades."))})},
        // The current line becomes the main activity, an edit to confirm.
        {"cmdAtividadePrincipal",
         apos([](Percurso& p) { p.janela().findChild<QListWidget*>("lstCNAE")->setCurrentRow(0); },
              estado("an edit with the main activity", [](Percurso& p) {
                  return ed(p).FstAtualizaCNAE && ed(p).ContextoEdicao == "CONFIRMACAO";
              }))},
        {"cmdPsqCNAE", abreDialogo("frmDECPsqCNAE")},
        // "Sim" asks for the protocol of the declaration it rectifies; none
        // given, the answer goes back to "Não".
        {"optDeclaracaoRetificadora_1",
         e({abreDialogo("frmNuProtocolo"),
            vale("back to Não", [](Percurso& p) {
                return qobject_cast<QAbstractButton*>(p.controle("optDeclaracaoRetificadora_0"))->isChecked();
            })})},
        // Clicked even when chosen, it starts an edit.
        {"optDeclaracaoRetificadora_0", contexto("CONFIRMACAO")},
        {"optSemMovimento_0", escolhaSimNao()},
        {"optSemMovimento_1", escolhaSimNao()},
        {"optSimples_0", semSimples ? desligado() : escolhaSimNao()},
        {"optSimples_1", semSimples ? desligado() : escolhaSimNao()},
        {"optNFS_0", escolhaSimNao()},
        {"optNFS_1", escolhaSimNao()},
        {"optEnderecoDiferente_0", escolhaSimNao()},
        {"optEnderecoDiferente_1", escolhaSimNao()},
    };

    const TabelaControles responsaveis = {
        {"cmdPsqSelContador",
         naArea({&F::cmdResponsaveis_Click}, abreDialogo("frmPsqSelContador"))},
        {"chkEndDifAnteriorResp", naArea({&F::cmdResponsaveis_Click}, marcaAlteracao())},
    };

    const TabelaControles fiscais = {
        {"chkAssistentePreenchimento",
         naArea({&F::cmdDadosFiscais_Click, &F::cmdNotasEmitidas_Click}, preferencia())},
        {"chkVerificaPrestador", naArea({&F::cmdDadosFiscais_Click, &F::cmdNotasRecebidas_Click}, preferencia())},
        {"cmdImpRecRetencaoNota",
         naArea({&F::cmdDadosFiscais_Click, &F::cmdNotasRecebidas_Click}, mostra(kSemServicosTomados))},
        {"cmdImpRecRetencaoAgrupado",
         naArea({&F::cmdDadosFiscais_Click, &F::cmdNotasRecebidas_Click}, mostra(kSemServicosTomados))},
        {"chkEstimativa", (obra || educacao) ? oculto() : naArea({&F::cmdDadosFiscais_Click, &F::cmdCupomFiscal_Click},
                                 estado("stored as an estimate", [&db](Percurso& p) {
                                     return db.scalar("SELECT flEstimativaCupomFiscal FROM Declaracao WHERE mmRef = 3")
                                                .toString() == "S";
                                 }))},
        {"chkServicoEducacao", naArea({&F::cmdDadosFiscais_Click, &F::cmdCupomFiscal_Click}, oculto())},
        // The general movement's estimate waits for an edit; a financial
        // institution declares no estimate, and education has its own boxes
        // instead, which wait for an edit too.
        {"chkEstimativaMovEconomico", apos(noMovimento, (educacao || financeira) ? oculto() : desligado())},
        {"chkImune", apos(noMovimento, educacao ? desligado() : oculto())},
        {"chkConveniadoTRZ", apos(noMovimento, educacao ? desligado() : oculto())},
        // The service area's own buttons act on the service shown.
        {"cmdMapaDeducao", obra ? naArea({&F::cmdDadosFiscais_Click, &F::cmdServico_Click},
                                         estado("the map of the first service", [&mapas](Percurso&) {
                                             return mapas.size() == 1 && mapas.front().PdsServico == "Primeira";
                                         }))
                                : oculto()},
        {"cmdNFEmitida", obra ? naArea({&F::cmdDadosFiscais_Click, &F::cmdServico_Click},
                                       abreJanela("frmNotaFiscalEmitida"))
                              : oculto()},
        {"cmdImportarDocumentoServico", obra ? naArea({&F::cmdDadosFiscais_Click, &F::cmdServico_Click},
                                                      abreDialogo("frmImportarDocumentosFiscais"))
                                             : oculto()},
    };

    const TabelaControles resumos = {
        {"cmdCompensarISS",
         // A reminder first, then the compensation editor.
         apos(
             [](Percurso& p) {
                 ed(p).cmdResumo_Click();
                 p.msgs.expect("Certifique-se de que sua solicitação está de acordo com a Legislação Vigente.");
             },
             abreDialogo("frmDecCompensacao"))},
        {"optBaseCalculoNFEmitida", naArea({&F::cmdResumo_Click}, ligaCaixa("txtVlISSProprio", false))},
        {"optInformarBaseCalculo", naArea({&F::cmdResumo_Click}, ligaCaixa("txtVlISSProprio"))},
        {"optDataPag", naArea({&F::cmdResumo_Click}, ligaCaixa("txtDtPagInformada", false))},
        {"optDataPagInformada", naArea({&F::cmdResumo_Click}, ligaCaixa("txtDtPagInformada"))},
        {"cmdEmitirDamIssProprio", naArea({&F::cmdResumo_Click}, mostra(kSemImposto))},
        {"optISSRetCalculado", naArea({&F::cmdResumo_Click, &F::cmdISSRetido_Click},
                                      ligaCaixa("txtISSRetInformado", false))},
        {"optISSRetInformado", naArea({&F::cmdResumo_Click, &F::cmdISSRetido_Click}, ligaCaixa("txtISSRetInformado"))},
        {"optDataPagISSRetido", naArea({&F::cmdResumo_Click, &F::cmdISSRetido_Click},
                                       ligaCaixa("txtDtPagISSRetido", false))},
        {"optDataPagInfISSRetido",
         naArea({&F::cmdResumo_Click, &F::cmdISSRetido_Click}, ligaCaixa("txtDtPagISSRetido"))},
        {"cmdEmitirDamIssRetido", naArea({&F::cmdResumo_Click, &F::cmdISSRetido_Click}, mostra(kSemImposto))},
    };

    const TabelaControles rodape = {
        // Under the document areas; a construction or publicity firm
        // imports from its services taken (its services have a button of
        // their own).
        {"cmdImportarDocumento",
         e({oculto(), naArea({&F::cmdDadosFiscais_Click,
                              obra ? &F::cmdNotasRecebidas_Click : &F::cmdNotasEmitidas_Click},
                             abreDialogo("frmImportarDocumentosFiscais"))})},
        // Refused while an edit waits for its confirmation; otherwise the
        // declaration's observation, read from its row.
        {"cmdObservacao",
         e({abreDialogo("frmObservacaoDeclaracao",
                        [](QDialog& d) {
                            EXPECT_EQ(d.findChild<QPlainTextEdit*>(kCaixaObservacao)->toPlainText(), "guardada");
                        }),
            apos([](Percurso& p) { p.pressionar("cmdAlterar"); },
                 mostra("Confirme ou cancele a operação antes de incluir a observação da Declaração."))})},
        {"cmdFechar", fecha()},
        {"cmdAjuda", ajuda(TopicoAjuda::AreaContribuinte)},
    };
    return unir({abas, barra, contribuinte, responsaveis, fiscais, resumos, rodape});
}

class BotoesEditorTest : public EditorNaPrincipalTest {
protected:
    void TearDown() override {
        definirAberturaMapaDeducao({});
        EditorNaPrincipalTest::TearDown();
    }
    void percorrer(const QString& tipo) {
        SCOPED_TRACE(tipo.toStdString());
        mapas.clear();
        definirAberturaMapaDeducao([this](const ArgumentosMapaDeducao& a) { mapas << a; });
        // Every required box filled, so the area can be confirmed.
        inserirContribuinte(db(), tipo,
                            {{"nuINMDigito", CalcularDigitoINM(123456001)}, {"dsEndereco", "Rua A"},
                             {"nuEndereco", "1"}, {"dsBairro", "Centro"}, {"nuCEP", 40000123},
                             {"nuTelefone", "7133335555"}});
        inserirAtividade(db(), 6201501);
        const ChaveDeclaracao d = inserirDeclaracaoEditor(db(), 3, 2006, tipo, {{"dsObservacao", "guardada"}});
        for (const char* servico : {"Primeira", "Segunda"})
            inserirServico(db(), {{"stTipoServico", "CS"}, {"stTipoDeducaoMaterial", "M"}, {"dsServico", servico}}, {d});
        Percurso percurso(
            msgs, [this]() -> QWidget* { return w = abrirEditor(3, 2006, totais); },
            [this](QWidget*) {
                // Whatever a row left pending is dropped with the window.
                if (w) w->ContextoEdicao = "INICIAL";
                if (w) delete w->parentWidget();
            });
        percurso.percorrer(tabelaEditor(tipo, db(), mapas));
    }
    TotaisAnotados totais;
    QList<ArgumentosMapaDeducao> mapas;
};

TEST_F(BotoesEditorTest, ServicoGeral) { percorrer("SG"); }
TEST_F(BotoesEditorTest, Educacao) { percorrer("ED"); }
TEST_F(BotoesEditorTest, ConstrucaoCivil) { percorrer("CC"); }
TEST_F(BotoesEditorTest, Publicidade) { percorrer("PP"); }
TEST_F(BotoesEditorTest, UniProfissional) { percorrer("SU"); }
TEST_F(BotoesEditorTest, InstituicaoFinanceira) { percorrer("AD"); }

}  // namespace
}  // namespace kvo
