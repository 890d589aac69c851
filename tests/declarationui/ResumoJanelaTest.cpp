// The "Resumo" tab of the editor inside the real main window: the own and
// withheld ISS pages, the uni-professional boxes and the slip buttons.

#include "core/rules/ContagemProfissionais.h"
#include "core/rules/Documentos.h"
#include "core/rules/NumeroInteiro.h"
#include "app/mdiKvoContribuinte.h"
#include "declaration/AberturaDeclaracao.h"
#include "declaration/LinhasDeclaracao.h"
#include "declaration/ui/AreasResumo.h"
#include "declaration/ui/frmDecCompensacao.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "declarationui/EditorNaPrincipal.h"
#include "platform/GradeDesvinculada.h"
#include "platform/ui/VisaoGrade.h"
#include "reports/SaldoTransportadoTeste.h"
#include "support/DriverGrade.h"
#include "support/JanelaTeste.h"
#include "support/RecusaLevaAoControle.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace kvo {
namespace {

using namespace kvo::test;

class ResumoJanelaTest : public EditorNaPrincipalTest {
protected:
    void SetUp() override {
        EditorNaPrincipalTest::SetUp();
        definirEmissorGuia([this](int ano, int mes, qint64 base, int, int, const QString& tipo, const QDate& venc,
                                  QDate& pagamento, double valor, bool calculado, qint64 inm, int) {
            emissoes << QStringLiteral("%1/%2 %3 %4 %5 %6 %7 %8 %9")
                            .arg(mes)
                            .arg(ano)
                            .arg(base)
                            .arg(tipo, venc.toString("dd/MM/yyyy"), pagamento.toString("dd/MM/yyyy"))
                            .arg(valor)
                            .arg(calculado ? "calculado" : "informado")
                            .arg(inm);
        });
    }
    void TearDown() override {
        definirEmissorGuia({});
        fecharPrincipal();
        DbTest::TearDown();
    }
    void abrir(const QString& tipo, QVariantMap extras = {}) {
        inserirContribuinte(db(), tipo, {{"nuINMDigito", CalcularDigitoINM(123456001)}});
        inserirDeclaracaoEditor(db(), 3, 2006, tipo, extras);
        w = abrirEditor(3, 2006, totais);
    }
    void documento(const QString& tabela, QVariantMap colunas) {
        inserirLinha(db(), tabela, kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                     chaveDe(kContribuinteEditor) + Params{2006, 3}, colunas);
    }
    void nota(const QString& situacao, double valor, double iss, int numero) {
        documento("NotaFiscalEmitida", {{"dtEmissaoNFiscalEmit", "2006-03-01"}, {"cdSerieNFiscalEmit", "A"},
                                        {"nuNotaFiscalEmit", numero}, {"cdTipoDocumento", 1},
                                        {"stSituacaoNotaFiscal", situacao}, {"vlServicoNFiscalEmit", valor},
                                        {"pcAliquotaISS", 5.0}, {"vlISSNFiscalEmit", iss}});
    }
    GradeDesvinculada* grade(const char* nome) { return controle<VisaoGrade>(w, nome)->grade(); }

    TotaisNenhum totais;
    QStringList emissoes;
};

TEST_F(ResumoJanelaTest, ISSProprioMostraOsTotaisEEmiteOGuia) {
    abrir("SG");
    nota("P", 1234.5, 61.73, 1);
    nota("R", 100, 5, 2);
    clicar(w, "cmdResumo");
    EXPECT_EQ(w->AreaAtual, "FRARESUMOISSPROPRIO");
    EXPECT_EQ(controle<QPushButton>(w, "cmdISSProprio")->text(), "ISS PRÓPRIO");
    EXPECT_EQ(texto(w, "txtTotalFaturado"), "1.334,50");
    EXPECT_EQ(texto(w, "txtISSRetidoTerceiros"), "100,00");
    EXPECT_EQ(texto(w, "txtBaseCalculoTotal"), "1.234,50");
    EXPECT_EQ(texto(w, "txtCompensarISS"), "0,00");
    EXPECT_EQ(texto(w, "txtImpostoDevido"), "61,73");
    EXPECT_FALSE(ligado(w, "txtTotalFaturado"));
    ASSERT_EQ(grade("tdbResumoServicosGerais")->totalLinhas(), 1);
    EXPECT_EQ(grade("tdbResumoServicosGerais")->texto(0, 0), "5,0");
    EXPECT_EQ(grade("tdbResumoServicosGerais")->texto(0, 1), "1.234,50");
    EXPECT_TRUE(controle<QGroupBox>(w, "FraEmissaoDAM")->isVisibleTo(w));
    EXPECT_EQ(controle<QRadioButton>(w, "optDataPag")->text(),
              "Vencimento: 05/04/2006 Limite de Pagamento: 05/04/2006");
    EXPECT_FALSE(ligado(w, "txtDtPagInformada"));

    clicar(w, "cmdEmitirDamIssProprio");
    // An informed value on a typed date.
    clicar(w, "optInformarBaseCalculo");
    digitar(w, "txtVlISSProprio", "50,5");
    clicar(w, "optDataPagInformada");
    digitar(w, "txtDtPagInformada", "10042006");
    EXPECT_EQ(texto(w, "txtDtPagInformada"), "10/04/2006");
    clicar(w, "cmdEmitirDamIssProprio");
    const QString inm = QString::number(kContribuinteEditor.nuINMBase);
    EXPECT_EQ(emissoes, (QStringList{"3/2006 11222333 P 05/04/2006 05/04/2006 61.73 calculado " + inm,
                                     "3/2006 11222333 P 05/04/2006 10/04/2006 50.5 informado " + inm}));

    // Pressing the button again keeps the typed date.
    clicar(w, "cmdISSProprio");
    EXPECT_EQ(texto(w, "txtDtPagInformada"), "10/04/2006");
    // A typed date after the limit month is refused.
    substituir(w, "txtDtPagInformada", "02052006");
    msgs.expect("Impossível Emitir DAM. Data de Pagamento deve ser menor ou igual a 28/04/2006 .");
    clicar(w, "cmdEmitirDamIssProprio");
    EXPECT_EQ(emissoes.size(), 2);
}

// "Detalhamento da Base Cálculo ISS Próprio" shows each rate as stored: 2,35
// and 2,4 are two rows told apart, each with its own base and ISS.
TEST_F(ResumoJanelaTest, DetalhamentoMostraCadaAliquotaComoGuardada) {
    abrir("SG");
    for (const auto& [numero, aliquota] : {std::pair{1, 2.35}, std::pair{2, 2.4}, std::pair{3, 5.0}})
        documento("NotaFiscalEmitida", {{"dtEmissaoNFiscalEmit", "2006-03-01"}, {"cdSerieNFiscalEmit", "A"},
                                        {"nuNotaFiscalEmit", numero}, {"cdTipoDocumento", 1},
                                        {"stSituacaoNotaFiscal", "P"}, {"vlServicoNFiscalEmit", 1000.0},
                                        {"pcAliquotaISS", aliquota}, {"vlISSNFiscalEmit", 10 * aliquota}});
    clicar(w, "cmdResumo");
    GradeDesvinculada* geral = grade("tdbResumoServicosGerais");
    QStringList linhas;
    for (int i = 0; i < geral->totalLinhas(); ++i)
        linhas << geral->texto(i, 0) + " " + geral->texto(i, 1) + " " + geral->texto(i, 2);
    linhas.sort();
    EXPECT_EQ(linhas, (QStringList{"2,35 1.000,00 23,50", "2,4 1.000,00 24,00", "5,0 1.000,00 50,00"}))
        << linhas.join(" | ").toStdString();
}

// The own-ISS grids show a base, an ISS or an ISS due below zero as 0; the
// other columns keep their sign, and the deductions of a construction service
// are shown as negative amounts.
TEST_F(ResumoJanelaTest, GradesDoISSProprioMostramZeroAbaixoDeZero) {
    abrir("SG");
    nota("P", -300, -15, 1);
    documento("NotaFiscalEmitida", {{"dtEmissaoNFiscalEmit", "2006-03-01"}, {"cdSerieNFiscalEmit", "A"},
                                    {"nuNotaFiscalEmit", 2}, {"cdTipoDocumento", 1}, {"stSituacaoNotaFiscal", "P"},
                                    {"vlServicoNFiscalEmit", 200.0}, {"pcAliquotaISS", 3.0}, {"vlISSNFiscalEmit", 6.0}});
    clicar(w, "cmdResumo");
    GradeDesvinculada* geral = grade("tdbResumoServicosGerais");
    ASSERT_EQ(geral->totalLinhas(), 2);
    QStringList linhas;
    for (int i = 0; i < 2; ++i) linhas << geral->texto(i, 0) + " " + geral->texto(i, 1) + " " + geral->texto(i, 2);
    linhas.sort();
    EXPECT_EQ(linhas, (QStringList{"3,0 200,00 6,00", "5,0 0,00 0,00"})) << linhas.join(" | ").toStdString();
}

TEST_F(ResumoJanelaTest, GradeDeObrasMostraDeducoesNegativasEDevidoNuncaAbaixoDeZero) {
    abrir("CC");
    db().execute("INSERT INTO ServicoPrestado (stTipoServico, dsServico, pcAliquotaISS) VALUES ('CS', 'Obra', 5)");
    const qint64 servico = db().lastInsertId();
    documento("DeclaracaoServicoPrestado", {{"sqServico", servico}});
    documento("NotaFiscalEmitida", {{"dtEmissaoNFiscalEmit", "2006-03-01"}, {"cdSerieNFiscalEmit", "A"},
                                    {"nuNotaFiscalEmit", 1}, {"cdTipoDocumento", 1}, {"stSituacaoNotaFiscal", "P"},
                                    {"vlServicoNFiscalEmit", 1000.0}, {"pcAliquotaISS", 5.0}, {"vlISSNFiscalEmit", 50.0},
                                    {"sqServico", servico}});
    documento("NotaServicoSubEmpreitado", {{"sqServico", servico}, {"dtEmissaoNFSubEmp", "2006-03-02"},
                                           {"nuNotaFiscalSubEmp", 7}, {"cdTipoDocumento", 1},
                                           {"vlServicoSubEmp", 1200.0}, {"flISSRetidoNFSubEmp", "S"},
                                           {"vlISSRetidoSubEmp", 60.0}, {"pcAliquotaISS", 5.0}});
    w->close();
    w = abrirEditor(3, 2006, totais);
    clicar(w, "cmdResumo");
    GradeDesvinculada* pp = grade("tdbResumoPP");
    ASSERT_EQ(pp->totalLinhas(), 1);
    QStringList celulas;
    for (int c = 0; c < 10; ++c) celulas << pp->texto(0, c);
    // Receipts 1.000,00 less the subcontract 1.200,00: a base of -200,00 and
    // an ISS of -10,00, kept; the ISS due below zero shows 0.
    EXPECT_EQ(celulas.at(1), "Obra");
    EXPECT_EQ(celulas.at(2), "1.000,00");
    EXPECT_EQ(celulas.at(4), "-1.200,00");
    EXPECT_EQ(celulas.at(6), "-200,00");
    EXPECT_EQ(celulas.at(7), "-10,00");
    EXPECT_EQ(celulas.at(9), "0,00") << celulas.join(" | ").toStdString();
}

TEST_F(ResumoJanelaTest, ISSRetidoPassaSeuIndicadorDeValorInformado) {
    abrir("NP");
    documento("NotaFiscalRecebida", {{"dtEmissaoNFiscalRec", "2006-03-02"}, {"nuNotaFiscalRec", 1},
                                     {"cdTipoDocumento", 1}, {"vlServicoNFiscalRec", 800.0},
                                     {"flISSRetidoNFiscalRec", "S"}, {"vlISSRetidoNFiscalRec", 40.0},
                                     {"pcAliquotaISS", 5.0}});
    clicar(w, "cmdResumo");
    EXPECT_EQ(w->AreaAtual, "FRARESUMOISSRETIDO");
    EXPECT_EQ(texto(w, "txtTotalNotasRecebidas"), "800,00");
    EXPECT_EQ(texto(w, "txtISSRetidoDevido"), "40,00");
    EXPECT_EQ(texto(w, "txtISSRetInformado"), "0,00");
    EXPECT_EQ(grade("tdbISSRetido")->totalLinhas(), 1);
    EXPECT_EQ(grade("tdbISSRetido")->texto(0, 0), "5,00");

    clicar(w, "optISSRetInformado");
    EXPECT_EQ(texto(w, "txtISSRetInformado"), "");
    msgs.expect("Impossível Emitir DAM. Valor do Imposto deve ser preenchido.");
    clicar(w, "cmdEmitirDamIssRetido");
    digitar(w, "txtISSRetInformado", "12");
    clicar(w, "cmdEmitirDamIssRetido");
    ASSERT_EQ(emissoes.size(), 1);
    EXPECT_TRUE(emissoes.first().contains(" R 05/04/2006 05/04/2006 12 informado ")) << emissoes.first().toStdString();
    clicar(w, "optISSRetCalculado");
    EXPECT_EQ(texto(w, "txtISSRetInformado"), "0,00");
}

// A value of the month that no writer can carry (a text no number reads, a
// blob, infinity) is summed as no figure: every box of the summary says so
// and its tip names the value and where it is mended; the slip is refused,
// calculated or informed, naming the field and its control, and nothing is
// issued. A value too large for its field is a number: the due ISS holds no
// figure and the slip says so. The same on the withheld page.
TEST_F(ResumoJanelaTest, ValorQueNaoEhNumeroDeixaOResumoSemValorERecusaAGuia) {
    abrir("SG");
    nota("P", 1000, 50, 1);
    nota("P", 100, 5, 2);
    documento("NotaFiscalRecebida", {{"dtEmissaoNFiscalRec", "2006-03-02"}, {"nuNotaFiscalRec", 7},
                                     {"cdTipoDocumento", 1}, {"vlServicoNFiscalRec", 800.0},
                                     {"flISSRetidoNFiscalRec", "S"}, {"vlISSRetidoNFiscalRec", 40.0},
                                     {"pcAliquotaISS", 5.0}});
    const QString nota2 = QStringLiteral("A nota fiscal emitida nº 2, série A tem no campo ");
    const QString recalcular =
        QStringLiteral(" Esse valor é calculado a partir das colunas \"Valor Serviço\" e \"Alíquota (%)\" da grade da "
                       "janela \"Declaração\" (botão \"Notas Emitidas\"). Digite de novo o valor da nota e confirme a "
                       "linha: o ISS é gravado de novo como o valor vezes a alíquota.");
    const QString semImposto = QStringLiteral(": o imposto do mês não pode ser calculado.");
    struct Caso {
        const char* nome;
        const char* tabela;
        const char* coluna;
        QVariant valor;
        QString recusa;  // after "Impossível Emitir DAM. "
        bool retido = false;
    };
    const QList<Caso> casos = {
        {"texto", "NotaFiscalEmitida", "vlISSNFiscalEmit", QStringLiteral("abc"),
         nota2 + "\"ISS da Nota\" o valor \"abc\", que é um texto que não é um número" + semImposto + recalcular},
        {"blob", "NotaFiscalEmitida", "vlISSNFiscalEmit", QByteArray("\x01"),
         nota2 + "\"ISS da Nota\" o valor (dado binário), que é um dado binário, não um número" + semImposto +
             recalcular},
        {"infinito", "NotaFiscalEmitida", "vlServicoNFiscalEmit", std::numeric_limits<double>::infinity(),
         nota2 + "\"Valor Serviço\" o valor infinito, que não é um número finito" + semImposto +
             " Esse valor vem da coluna \"Valor Serviço\" da grade da janela \"Declaração\" (botão \"Notas "
             "Emitidas\")."},
        {"alíquota com marcação", "NotaFiscalEmitida", "pcAliquotaISS", QStringLiteral("<b>5</b>"),
         nota2 + "\"Alíquota (%)\" o valor \"<b>5</b>\", que é um texto que não é um número" + semImposto +
             " Esse valor vem da coluna \"Alíquota (%)\" da grade da janela \"Declaração\" (botão \"Notas "
             "Emitidas\")."},
        {"grande demais", "NotaFiscalEmitida", "vlISSNFiscalEmit", 1e308, QStringLiteral("O ISS calculado não é um número")},
        {"recebida", "NotaFiscalRecebida", "vlISSRetidoNFiscalRec", QStringLiteral("-"),
         "A nota fiscal recebida nº 7 tem no campo \"Valor ISS Retido\" o valor \"-\", que é um texto que não é um "
         "número" + semImposto +
             " Esse valor vem da coluna \"Valor ISS Retido\" da grade da janela \"Declaração\" (botão \"Serviços "
             "Tomados\").",
         true},
    };
    clicar(w, "cmdResumo");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QVariant antes = db().scalar(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid DESC LIMIT 1")
                                               .arg(QLatin1String(c.coluna), QLatin1String(c.tabela)));
        db().execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = (SELECT max(rowid) FROM %1)")
                         .arg(QLatin1String(c.tabela), QLatin1String(c.coluna)),
                     {c.valor});
        // The page filled again, as the user brings it up.
        clicar(w, c.retido ? "cmdISSProprio" : "cmdISSRetido");
        clicar(w, c.retido ? "cmdISSRetido" : "cmdISSProprio");
        const char* devido = c.retido ? "txtISSRetidoDevido" : "txtImpostoDevido";
        EXPECT_EQ(texto(w, devido), "inválido");
        if (!c.recusa.startsWith(QLatin1String("O ISS calculado"))) {
            EXPECT_EQ(texto(w, c.retido ? "txtTotalNotasRecebidas" : "txtTotalFaturado"), "inválido");
            const QString dica = controle<QLineEdit>(w, devido)->toolTip();
            EXPECT_TRUE(dica.contains(c.recusa.left(c.recusa.indexOf(semImposto)).mid(1)))
                << dica.toStdString();
        }
        // Calculated, then informed: both refused the same.
        const char* emitir = c.retido ? "cmdEmitirDamIssRetido" : "cmdEmitirDamIssProprio";
        msgs.expectContains(QStringLiteral("Impossível Emitir DAM. ") + c.recusa);
        clicar(w, emitir);
        msgs.verify();
        if (!c.recusa.startsWith(QLatin1String("O ISS calculado"))) {
            EXPECT_EQ(msgs.last().texto, QStringLiteral("Impossível Emitir DAM. ") + c.recusa);
            clicar(w, c.retido ? "optISSRetInformado" : "optInformarBaseCalculo");
            digitar(w, c.retido ? "txtISSRetInformado" : "txtVlISSProprio", "12");
            msgs.expect(QStringLiteral("Impossível Emitir DAM. ") + c.recusa);
            clicar(w, emitir);
            msgs.verify();
            clicar(w, c.retido ? "optISSRetCalculado" : "optBaseCalculoNFEmitida");
        }
        db().execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = (SELECT max(rowid) FROM %1)")
                         .arg(QLatin1String(c.tabela), QLatin1String(c.coluna)),
                     {antes});
    }
    EXPECT_TRUE(emissoes.isEmpty()) << emissoes.join(" | ").toStdString();
    // Mended, the summary has its figures again and the slip is issued.
    clicar(w, "cmdISSRetido");
    clicar(w, "cmdISSProprio");
    EXPECT_EQ(texto(w, "txtImpostoDevido"), "55,00");
    EXPECT_EQ(controle<QLineEdit>(w, "txtImpostoDevido")->toolTip(), "");
    clicar(w, "cmdEmitirDamIssProprio");
    EXPECT_EQ(emissoes.size(), 1);
}

// The informed-value box reads the same on both pages: "0,00" and off with
// the calculated value, empty and on with its own option.
TEST_F(ResumoJanelaTest, ValorInformadoIgualNasDuasPaginas) {
    abrir("SG");
    struct Pagina {
        const char* botao;
        const char* calculado;
        const char* informado;
        const char* caixa;
    };
    const Pagina paginas[] = {
        {"cmdISSProprio", "optBaseCalculoNFEmitida", "optInformarBaseCalculo", "txtVlISSProprio"},
        {"cmdISSRetido", "optISSRetCalculado", "optISSRetInformado", "txtISSRetInformado"},
    };
    clicar(w, "cmdResumo");
    for (const Pagina& p : paginas) {
        SCOPED_TRACE(p.caixa);
        clicar(w, p.botao);
        EXPECT_EQ(texto(w, p.caixa), "0,00");
        EXPECT_FALSE(ligado(w, p.caixa));
        clicar(w, p.informado);
        EXPECT_EQ(texto(w, p.caixa), "");
        EXPECT_TRUE(ligado(w, p.caixa));
        digitar(w, p.caixa, "12");
        clicar(w, p.calculado);
        EXPECT_EQ(texto(w, p.caixa), "0,00");
        EXPECT_FALSE(ligado(w, p.caixa));
    }
}

// The own-ISS grid by rate shows a value below zero as 0, the rate's too.
TEST_F(ResumoJanelaTest, ISSProprioPorAliquotaMostraNegativoComoZero) {
    abrir("SG");
    documento("NotaFiscalEmitida", {{"dtEmissaoNFiscalEmit", "2006-03-01"}, {"cdSerieNFiscalEmit", "A"},
                                    {"nuNotaFiscalEmit", 1}, {"cdTipoDocumento", 1}, {"stSituacaoNotaFiscal", "P"},
                                    {"vlServicoNFiscalEmit", 100.0}, {"pcAliquotaISS", -2.0},
                                    {"vlISSNFiscalEmit", -2.0}});
    clicar(w, "cmdResumo");
    ASSERT_EQ(grade("tdbResumoServicosGerais")->totalLinhas(), 1);
    EXPECT_EQ(grade("tdbResumoServicosGerais")->texto(0, 0), "0,0");
    EXPECT_EQ(grade("tdbResumoServicosGerais")->texto(0, 1), "100,00");
    EXPECT_EQ(grade("tdbResumoServicosGerais")->texto(0, 2), "0,00");
}

// The limit option holds both dates: its caption shows whole, on both pages.
TEST_F(ResumoJanelaTest, LegendaDoLimiteDePagamentoCabeInteira) {
    abrir("SG");
    clicar(w, "cmdResumo");
    int vistas = 0;
    for (const char* pagina : {"cmdISSProprio", "cmdISSRetido"}) {
        clicar(w, pagina);
        for (const char* nome : {"optDataPag", "optDataPagISSRetido"}) {
            auto* opcao = controle<QRadioButton>(w, nome);
            if (!opcao->isVisibleTo(w)) continue;
            ++vistas;
            const int indicador = opcao->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, opcao) +
                                  opcao->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, opcao);
            EXPECT_TRUE(opcao->text().endsWith("05/04/2006")) << nome;
            EXPECT_LE(opcao->fontMetrics().horizontalAdvance(opcao->text()) + indicador, opcao->width()) << nome;
            EXPECT_LE(opcao->geometry().right(), opcao->parentWidget()->contentsRect().right()) << nome;
        }
    }
    EXPECT_EQ(vistas, 2);
}

TEST_F(ResumoJanelaTest, UniProfissionalMostraProfissionaisECalculaAFaixa) {
    db().execute("DELETE FROM ISSUniProfissional WHERE aaRef = 2006");
    db().execute("INSERT INTO ISSUniProfissional (nuProfissionaisInicial, nuProfissionaisFinal, vlISSUniProfissional, "
                 "aaRef) VALUES (1, 999999999, 78.84, 2006)");
    abrir("SU", {{"vlTotalFaturado", 9000.0}, {"vlReceitaSujeitoRetencao", 1000.0}, {"vlIssProprioDeclarado", 157.68}});
    inserirLinha(db(), "ProfissionaisHabilitados", kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                 chaveDe(kContribuinteEditor) + Params{2006, 3}, {{"nuProfissionaisHabilitados", 2.0}, {"vlISS", 157.68}});
    db().execute("INSERT INTO Compensacao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial, "
                 "aaRef, mmRef, aaRefCompensacao, mmRefCompensacao, cdMotivoCompensacao, vlACompensar, vlCompensado, "
                 "dsOutroMotivo) VALUES (?,?,?,?,?,2006,3,2006,1,1,50,50,'')",
                 chaveDe(kContribuinteEditor));
    clicar(w, "cmdResumo");
    EXPECT_TRUE(controle<QGroupBox>(w, "fraUniProfissionais")->isVisibleTo(w));
    EXPECT_EQ(w->ContextoEdicao, "SOALTERACAO");
    EXPECT_EQ(texto(w, "txtnuProfissionais"), "2");
    EXPECT_EQ(texto(w, "txtValorProfissional"), "78,84");
    EXPECT_EQ(texto(w, "txtISSProprioSU"), "157,68");
    EXPECT_EQ(texto(w, "txtTotalFaturado"), "9.000,00");
    EXPECT_EQ(texto(w, "txtCompensarISS"), "50,00");
    EXPECT_EQ(texto(w, "txtImpostoDevido"), "107,68");  // less the compensation
    auto* area = dynamic_cast<AreaResumoISSProprio*>(w->area(Area::ResumoISSProprio));
    ASSERT_NE(area, nullptr);
    EXPECT_DOUBLE_EQ(area->issProfissionais(*w), 157.68);  // what a save stores

    // Typing a number enters the edit; leaving the box computes the band.
    // The due ISS stays the month's until a save stores the new count.
    focar(w, "txtnuProfissionais");
    digitar(w, "txtnuProfissionais", "2,5");
    EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
    desfocar(w, "txtnuProfissionais");
    EXPECT_EQ(texto(w, "txtnuProfissionais"), "3");
    EXPECT_EQ(texto(w, "txtISSProprioSU"), "236,52");
    EXPECT_EQ(texto(w, "txtImpostoDevido"), "107,68");
    EXPECT_DOUBLE_EQ(area->issProfissionais(*w), 236.52);
}

// A uni-professional month of 2006 of two professionals on one band of
// 78,84 (ISS 157,68), with a compensation of 50,00 of 300,00 to compensate.
class ResumoUniProfissionalTest : public ResumoJanelaTest {
protected:
    void abrirSU(const QVariant& profissionais, const QVariant& iss, const QString& tipo = QStringLiteral("SU")) {
        db().execute("DELETE FROM ISSUniProfissional WHERE aaRef = 2006");
        db().execute("INSERT INTO ISSUniProfissional (nuProfissionaisInicial, nuProfissionaisFinal, "
                     "vlISSUniProfissional, aaRef) VALUES (1, 999999999, 78.84, 2006)");
        inserirContribuinte(db(), tipo, {{"nuINMDigito", CalcularDigitoINM(123456001)}});
        inserirDeclaracaoEditor(db(), 3, 2006, tipo,
                                {{"vlTotalFaturado", 9000.0}, {"vlReceitaSujeitoRetencao", 1000.0},
                                 {"vlIssProprioDeclarado", iss}});
        inserirLinha(db(), "ProfissionaisHabilitados", kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                     chaveDe(kContribuinteEditor) + Params{2006, 3},
                     {{"nuProfissionaisHabilitados", profissionais}, {"vlISS", iss}});
        db().execute("INSERT INTO Compensacao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                     "nuINMFilial, aaRef, mmRef, aaRefCompensacao, mmRefCompensacao, cdMotivoCompensacao, "
                     "vlACompensar, vlCompensado, dsOutroMotivo) VALUES (?,?,?,?,?,2006,3,2006,1,1,300,50,'')",
                     chaveDe(kContribuinteEditor));
        // Opened on the month as stored.
        w = abrirEditor(3, 2006, totais);
    }
};

// "ISS Próprio Devido" is the month's own ISS less its compensations whatever
// box of the page the user entered and left: the box shows it, the slip
// charges it and the compensation window measures against the ISS before the
// compensations, never the count's ISS the professionals' box shows.
TEST_F(ResumoUniProfissionalTest, DevidoEhODoMesQualquerCaixaQueSeDeixe) {
    abrirSU(2.0, 157.68);
    clicar(w, "cmdResumo");
    ASSERT_EQ(texto(w, "txtImpostoDevido"), "107,68");
    for (const char* caixa : {"txtnuProfissionais", "txtTotalFaturado", "txtISSRetidoTerceiros"}) {
        SCOPED_TRACE(caixa);
        // Entered and left with nothing typed, as Tab through the page does.
        focar(w, caixa);
        desfocar(w, caixa);
        EXPECT_EQ(w->ContextoEdicao, "SOALTERACAO");
        EXPECT_EQ(texto(w, "txtISSProprioSU"), "157,68");
        EXPECT_EQ(texto(w, "txtImpostoDevido"), "107,68");
    }
    clicar(w, "cmdEmitirDamIssProprio");
    ASSERT_EQ(emissoes.size(), 1);
    EXPECT_TRUE(emissoes.first().contains(" P 05/04/2006 05/04/2006 107.68 calculado ")) << emissoes.first().toStdString();

    // A compensation of 200,00 is above the month's own ISS of 157,68: the
    // window will not close on it (the count's ISS plus the compensations,
    // 207,68, would have let it).
    ScriptedDialogs dialogos;
    dialogos.onDialog([&](QDialog& dialogo) {
        auto* janela = dynamic_cast<frmDecCompensacao*>(&dialogo);
        EXPECT_NE(janela, nullptr);
        if (!janela) return int(QDialog::Rejected);
        janela->show();
        EXPECT_TRUE(DriverGrade(janela->grade()).digitar(0, kColunaCompensado, QStringLiteral("200")));
        clicar(janela, "cmdConfirmar");
        EXPECT_EQ(janela->ContextoEdicao, "INICIAL");
        msgs.expect(QStringLiteral("Impossível Fechar Compensação. O Total da Compensação deve ser menor ou igual ao "
                                   "Total do ISS Próprio Devido na Declaração."));
        clicar(janela, "cmdFechar");
        msgs.verify();
        EXPECT_TRUE(janela->isVisible());
        EXPECT_TRUE(DriverGrade(janela->grade()).digitar(0, kColunaCompensado, QStringLiteral("157,68")));
        clicar(janela, "cmdConfirmar");
        clicar(janela, "cmdFechar");
        EXPECT_FALSE(janela->isVisible());
        return janela->result();
    });
    msgs.expect(QStringLiteral("Certifique-se de que sua solicitação está de acordo com a Legislação Vigente."));
    clicar(w, "cmdCompensarISS");
    msgs.verify();
    dialogos.verify();
    EXPECT_EQ(texto(w, "txtImpostoDevido"), "0,00");
}

// A count typed and not saved is no figure of the month: the slip and the
// compensation window ask for the save first, as for any unsaved edit. Once
// saved, with the totals stored as the program stores them, the slip charges
// the new count's ISS less the compensations, which is what the month stores
// and declares.
TEST_F(ResumoUniProfissionalTest, ContagemNaoGravadaNaoChegaAGuiaEAGravadaSim) {
    db().execute("DELETE FROM ISSUniProfissional WHERE aaRef = 2006");
    db().execute("INSERT INTO ISSUniProfissional (nuProfissionaisInicial, nuProfissionaisFinal, "
                 "vlISSUniProfissional, aaRef) VALUES (1, 999999999, 78.84, 2006)");
    inserirContribuinte(db(), "SU", {{"nuINMDigito", CalcularDigitoINM(123456001)}});
    inserirDeclaracaoEditor(db(), 3, 2006, "SU",
                            {{"vlTotalFaturado", 9000.0}, {"vlReceitaSujeitoRetencao", 1000.0},
                             {"vlIssProprioDeclarado", 157.68}});
    inserirLinha(db(), "ProfissionaisHabilitados", kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                 chaveDe(kContribuinteEditor) + Params{2006, 3},
                 {{"nuProfissionaisHabilitados", 2.0}, {"vlISS", 157.68}});
    db().execute("INSERT INTO Compensacao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                 "nuINMFilial, aaRef, mmRef, aaRefCompensacao, mmRefCompensacao, cdMotivoCompensacao, "
                 "vlACompensar, vlCompensado, dsOutroMotivo) VALUES (?,?,?,?,?,2006,3,2006,1,1,300,50,'')",
                 chaveDe(kContribuinteEditor));
    w = abrirEditor(3, 2006, recalculoPadrao());
    clicar(w, "cmdResumo");
    ASSERT_EQ(texto(w, "txtImpostoDevido"), "107,68");

    focar(w, "txtnuProfissionais");
    controle<QLineEdit>(w, "txtnuProfissionais")->clear();
    digitar(w, "txtnuProfissionais", "5");
    desfocar(w, "txtnuProfissionais");
    ASSERT_EQ(w->ContextoEdicao, "CONFIRMACAO");
    EXPECT_EQ(texto(w, "txtISSProprioSU"), "394,20");
    EXPECT_EQ(texto(w, "txtImpostoDevido"), "107,68");
    msgs.expect(QStringLiteral("Confirme ou Cancele a operação."));
    clicar(w, "cmdEmitirDamIssProprio");
    msgs.verify();
    EXPECT_TRUE(emissoes.isEmpty());
    msgs.expect(QStringLiteral("Confirme ou Cancele a operação."));
    clicar(w, "cmdCompensarISS");
    msgs.verify();

    clicar(w, "cmdConfirmar");
    ASSERT_EQ(w->ContextoEdicao, "SOALTERACAO");
    EXPECT_DOUBLE_EQ(db().scalar("SELECT vlISSProprioDeclarado FROM Declaracao").toDouble(), 394.2);
    EXPECT_EQ(texto(w, "txtImpostoDevido"), "344,20");
    clicar(w, "cmdEmitirDamIssProprio");
    ASSERT_EQ(emissoes.size(), 1);
    EXPECT_TRUE(emissoes.first().contains(" P 05/04/2006 05/04/2006 344.2 calculado ")) << emissoes.first().toStdString();
}

// A construction firm's 01/2027, its deduction balance carried from 10/2026
// through 11/2026, after an earlier month was changed and 01/2027 was not
// opened: opening it shows the figures its delivery file, the consolidated
// report and the taxpayer export declare (the case's base and ISS), and the
// slip charges that ISS, even where the changed month is two months before
// and the month between was not opened again.
class ResumoSaldoTransportadoTest : public ResumoJanelaTest,
                                    public testing::WithParamInterface<CasoSaldoTransportado> {};

TEST_P(ResumoSaldoTransportadoTest, ResumoAoAbrirMostraOQueOsEscritoresDeclaram) {
    const CasoSaldoTransportado& c = GetParam();
    SaldoTransportadoTeste meses(db(), c);
    // A registry number whose check digit the editor accepts, and the
    // declarations' options as the editor stores them.
    db().execute("UPDATE Contribuinte SET nuINMDigito = ?",
                 {CalcularDigitoINM(ContribuinteDAM::kINMBase * 1000 + ContribuinteDAM::kINMFilial)});
    db().execute("UPDATE Declaracao SET flRetificadora = 'N', flSemMovimento = 'N', flOpcaoSimplesNacional = 'N', "
                 "flEnderecoDiferenteDecAnterior = 'N', flOpcaoNFS = 'N'");
    w = abrirEditor(1, SaldoTransportadoTeste::kAnoDepois, recalculoPadrao(), meses.janeiro().contribuinte);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->ContextoEdicao, "INICIAL");
    clicar(w, "cmdResumo");
    EXPECT_EQ(texto(w, "txtBaseCalculoTotal"), dinheiroTexto(c.base));
    EXPECT_EQ(texto(w, "txtImpostoDevido"), dinheiroTexto(c.iss));
    EXPECT_DOUBLE_EQ(meses.totalJaneiro("vlISSProprioDeclarado"), c.iss);
    clicar(w, "cmdEmitirDamIssProprio");
    ASSERT_EQ(emissoes.size(), 1);
    EXPECT_TRUE(emissoes.first().contains(QStringLiteral(" %1 calculado ").arg(c.iss))) << emissoes.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Casos, ResumoSaldoTransportadoTest, testing::ValuesIn(kCasosSaldoTransportado));

// A slip prints the month's count of professionals: one the files cannot
// carry (a fraction, as a number or as a text; none; a sign; ten digits; a
// text that is no number) is refused naming the box, on either page, before
// any other answer: with an ISS of 0 beside it the month has no tax to pay,
// and the slip still names the count, not "Não há imposto a ser recolhido".
// Opening the month never rewrites such a count, whatever ISS per
// professional is stored beside it (of the band, stale, 0 or none). A kind
// of declaration whose page has no such box holds a count all the same: the
// slip asks whether to drop it (Não: no slip; Sim: the month's count is
// dropped, another month's kept, and the slip made).
struct CasoGuiaFracionada {
    const char* nome;
    QVariant profissionais;
    const char* tipo;
    const char* pagina;
    const char* botao;
    const char* recusa;  // what the box or the question says of the count
    QVariant iss = 197.1;  // stored beside it: 2,5 x 78,84, the band of 2006
    const char* informado = "12";  // the withheld slip's informed value; nullptr: the calculated one
    bool semImposto = false;       // a month with no tax to pay, once the count is dropped
};

class GuiaFracionadaTest : public ResumoUniProfissionalTest,
                           public testing::WithParamInterface<CasoGuiaFracionada> {};

TEST_P(GuiaFracionadaTest, RecusadaNomeandoACaixa) {
    const CasoGuiaFracionada& c = GetParam();
    const bool semCaixa = QByteArrayView(c.tipo) != QByteArrayView("SU");
    const QString pergunta = contagem_profissionais::perguntaExcluir(contagem_profissionais::julgar(c.profissionais),
                                                                     QString::fromLatin1(c.tipo));
    // A kind without the box is asked on opening too: Não keeps the count.
    if (semCaixa) msgs.expect(pergunta, Resposta::Nao);
    abrirSU(c.profissionais, c.iss, QString::fromLatin1(c.tipo));
    msgs.verify();
    // Another month's count of the taxpayer, which no answer touches.
    inserirLinha(db(), "ProfissionaisHabilitados", kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                 chaveDe(kContribuinteEditor) + Params{2006, 2},
                 {{"nuProfissionaisHabilitados", 2.0}, {"vlISS", 157.68}});
    const auto outroMes = [this] {
        return db().scalar("SELECT nuProfissionaisHabilitados FROM ProfissionaisHabilitados WHERE mmRef = 2");
    };
    const auto doMes = [this] { return db().scalar("SELECT count(*) FROM ProfissionaisHabilitados WHERE mmRef = 3"); };
    // Opened without a box on the ISS per professional, the count as stored.
    const QVariant guardadoAoAbrir =
        db().scalar("SELECT nuProfissionaisHabilitados FROM ProfissionaisHabilitados WHERE mmRef = 3");
    EXPECT_EQ(guardadoAoAbrir.isNull(), c.profissionais.isNull());
    if (!c.profissionais.isNull()) EXPECT_EQ(guardadoAoAbrir, c.profissionais);
    clicar(w, "cmdResumo");
    clicar(w, c.pagina);
    if (QByteArrayView(c.botao) == QByteArrayView("cmdEmitirDamIssRetido") && c.informado) {
        clicar(w, "optISSRetInformado");
        digitar(w, "txtISSRetInformado", c.informado);
    }
    if (semCaixa) {
        EXPECT_TRUE(pergunta.contains(QStringLiteral("Número de Profissionais Habilitados ") +
                                      QString::fromUtf8(c.recusa) + QStringLiteral(", deixado")))
            << pergunta.toStdString();
        msgs.expect(pergunta, Resposta::Nao);
        clicar(w, c.botao);
        msgs.verify();
        EXPECT_TRUE(emissoes.isEmpty());
        EXPECT_EQ(doMes().toInt(), 1);
        msgs.expect(pergunta, Resposta::Sim);
        if (c.semImposto) msgs.expect(QStringLiteral("Impossível Emitir DAM. Não há imposto a ser recolhido. "));
        clicar(w, c.botao);
        msgs.verify();
        EXPECT_EQ(emissoes.size(), c.semImposto ? 0 : 1);
        EXPECT_EQ(doMes().toInt(), 0);
        EXPECT_EQ(outroMes(), QVariant(2.0));
        return;
    }
    // The box the refusal names shows the stored count whole, so what the
    // user mends is what the refusal quotes, never a shortened number.
    const QVariant guardado = c.profissionais;
    EXPECT_EQ(w->findChild<QLineEdit*>("txtnuProfissionais")->text(),
              guardado.isNull() ? QString() : numero_inteiro::textoContagem(guardado));
    msgs.expect(QStringLiteral("Impossível Emitir DAM. Número de Profissionais Habilitados %1. Digite-o de novo na "
                               "caixa \"Número de Profissionais Habilitados\" (Resumo, ISS Próprio), como um número "
                               "inteiro, e confirme.")
                    .arg(QString::fromUtf8(c.recusa)));
    clicar(w, c.botao);
    msgs.verify();
    EXPECT_TRUE(emissoes.isEmpty());
    EXPECT_EQ(doMes().toInt(), 1);
    EXPECT_EQ(outroMes(), QVariant(2.0));
}

INSTANTIATE_TEST_SUITE_P(
    Contagens, GuiaFracionadaTest,
    testing::Values(
        CasoGuiaFracionada{"proprioNumero", 2.5, "SU", "cmdISSProprio", "cmdEmitirDamIssProprio",
                           "não é um número inteiro (2,5)"},
        CasoGuiaFracionada{"proprioTexto", QStringLiteral("2,5"), "SU", "cmdISSProprio", "cmdEmitirDamIssProprio",
                           "não é um número inteiro (2,5)"},
        CasoGuiaFracionada{"retido", 2.5, "SU", "cmdISSRetido", "cmdEmitirDamIssRetido",
                           "não é um número inteiro (2,5)"},
        CasoGuiaFracionada{"proprioNenhum", QVariant(), "SU", "cmdISSProprio", "cmdEmitirDamIssProprio",
                           "não tem valor"},
        CasoGuiaFracionada{"proprioNegativo", -3.0, "SU", "cmdISSProprio", "cmdEmitirDamIssProprio",
                           "é negativo (-3)"},
        CasoGuiaFracionada{"proprioDezAlgarismos", 1e9, "SU", "cmdISSProprio", "cmdEmitirDamIssProprio",
                           "tem mais de 9 algarismos (1000000000)"},
        CasoGuiaFracionada{"proprioTextoIlegivel", QStringLiteral("3,"), "SU", "cmdISSProprio",
                           "cmdEmitirDamIssProprio", "não é um número (\"3,\")"},
        CasoGuiaFracionada{"servicosGerais", QStringLiteral("2,5"), "SG", "cmdISSRetido", "cmdEmitirDamIssRetido",
                           "que não é um número inteiro (2,5)"},
        CasoGuiaFracionada{"educacao", 2.5, "ED", "cmdISSRetido", "cmdEmitirDamIssRetido",
                           "que não é um número inteiro (2,5)"},
        CasoGuiaFracionada{"instituicaoFinanceira", 2.5, "AD", "cmdISSRetido", "cmdEmitirDamIssRetido",
                           "que não é um número inteiro (2,5)"},
        CasoGuiaFracionada{"servicosGeraisNenhum", QVariant(), "SG", "cmdISSRetido", "cmdEmitirDamIssRetido",
                           "sem valor"},
        CasoGuiaFracionada{"servicosGeraisNegativo", -3.0, "SG", "cmdISSRetido", "cmdEmitirDamIssRetido",
                           "que é negativo (-3)"},
        CasoGuiaFracionada{"instituicaoFinanceiraDezAlgarismos", QStringLiteral("1.000.000.000,0"), "AD",
                           "cmdISSRetido", "cmdEmitirDamIssRetido",
                           "que tem mais de 9 algarismos (1.000.000.000,0)"},
        CasoGuiaFracionada{"educacaoTextoVazio", QStringLiteral(""), "ED", "cmdISSRetido", "cmdEmitirDamIssRetido",
                           "que não é um número (\"\")"},
        // An ISS per professional of no band of the year (another year's
        // 72,00, 0, none): the opening repairs no ISS of a count it cannot
        // read whole, and never rounds the count to 3 or 4.
        CasoGuiaFracionada{"proprioNumeroValorAntigo", 2.5, "SU", "cmdISSProprio", "cmdEmitirDamIssProprio",
                           "não é um número inteiro (2,5)", 2.5 * 72.0},
        CasoGuiaFracionada{"proprioTextoValorZero", QStringLiteral("2,5"), "SU", "cmdISSProprio",
                           "cmdEmitirDamIssProprio", "não é um número inteiro (2,5)", 0.0},
        CasoGuiaFracionada{"proprioTresEMeioSemValor", 3.5, "SU", "cmdISSProprio", "cmdEmitirDamIssProprio",
                           "não é um número inteiro (3,5)", QVariant()},
        CasoGuiaFracionada{"retidoTextoValorAntigo", QStringLiteral("2,5"), "SU", "cmdISSRetido",
                           "cmdEmitirDamIssRetido", "não é um número inteiro (2,5)", 2.5 * 72.0},
        // 9.000,00 billed and an ISS of 0 beside a count that is no number:
        // the count is named, not the want of tax.
        CasoGuiaFracionada{"proprioNenhumSemImposto", QVariant(), "SU", "cmdISSProprio", "cmdEmitirDamIssProprio",
                           "não tem valor", 0.0},
        CasoGuiaFracionada{"proprioNegativoSemImposto", -3.0, "SU", "cmdISSProprio", "cmdEmitirDamIssProprio",
                           "é negativo (-3)", 0.0},
        CasoGuiaFracionada{"proprioIlegivelSemImposto", QStringLiteral("3,"), "SU", "cmdISSProprio",
                           "cmdEmitirDamIssProprio", "não é um número (\"3,\")", 0.0},
        CasoGuiaFracionada{"proprioDezAlgarismosSemImposto", 1e9, "SU", "cmdISSProprio", "cmdEmitirDamIssProprio",
                           "tem mais de 9 algarismos (1000000000)", 0.0},
        CasoGuiaFracionada{"retidoNenhumSemImposto", QVariant(), "SU", "cmdISSRetido", "cmdEmitirDamIssRetido",
                           "não tem valor", 0.0, nullptr},
        // A kind without the box, with no tax to pay: the question comes first.
        CasoGuiaFracionada{"instituicaoFinanceiraSemImposto", 2.5, "AD", "cmdISSProprio", "cmdEmitirDamIssProprio",
                           "que não é um número inteiro (2,5)", 0.0, "12", true}),
    [](const testing::TestParamInfo<CasoGuiaFracionada>& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace kvo
