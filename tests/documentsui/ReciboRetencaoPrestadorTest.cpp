// Withholding receipts of services taken: the refusals of the two buttons by
// stored rows, selection and retention; the grouped query; the provider
// dialog's checks and what each option hands the receipt builder.

#include "documents/ReciboRetencaoPrestador.h"
#include "documents/ui/frmEnderecoPrestadorServico.h"

#include "core/rules/ConsultaPrestador.h"
#include "declaration/LinhasDeclaracao.h"
#include "platform/Printers.h"
#include "platform/Services.h"
#include "platform/ui/QtPrinterService.h"
#include "reports/ui/frmRelatorios.h"
#include "support/JanelaTeste.h"
#include "support/TestDatabase.h"

#include "core/rules/Documentos.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>

namespace kvo {
namespace {

using namespace kvo::test;

// The 11 digits of a valid registry number of that root and branch.
QString inmValido(qint64 baseFilial) {
    // Pads the root-and-branch number to 9 digits and appends its check digit padded to 2, so the
    // result always has 11 characters: 654321001 gives "654321001" followed by the two-digit value
    // of CalcularDigitoINM(654321001).
    return QString::number(baseFilial).rightJustified(9, '0') +
           QString::number(CalcularDigitoINM(baseFilial)).rightJustified(2, '0');
}

// Cuts an 11-character number into 3, 3, 3 and 2 characters with the registry's separators, so an
// unmasked value such as "65432100116" reads "654.321/001-16", the form the dialog shows and
// dividirInm takes back apart.
QString mascara(const QString& inm) {
    return inm.left(3) + "." + inm.mid(3, 3) + "/" + inm.mid(6, 3) + "-" + inm.right(2);
}

// One call made to the receipt builder. posicao is the row's position for a single receipt or -1
// for the grouped one, and keeps -2 only if nothing filled it. documentos is the recordset's row
// count when the call was made.
struct Emissao {
    int posicao = -2;
    bool agrupado = false;
    int documentos = 0;
    ParametrosReciboRetencao p;
};

// Replaces both SQL builders so the tests see what the dialog hands over without building a
// report. Each call is appended in order, so chamadas.back() is always the latest and the size
// counts every issue made so far.
class EmissaoGravada : public EmissaoReciboRetencao {
public:
    void MontarSQLRelatorioRecebidoRetencao(Recordset& n, int pos, const ParametrosReciboRetencao& p) override {
        chamadas.push_back({pos, false, n.recordCount(), p});
    }
    void MontarSQLRelatorioRecebidoRetencaoAgrupado(Recordset& n, const ParametrosReciboRetencao& p) override {
        chamadas.push_back({-1, true, n.recordCount(), p});
    }
    std::vector<Emissao> chamadas;
};

// Answers the dialog's provider lookup from inms alone. An empty list reports no provider.
// Otherwise it returns one row per number, split into root (first 6), branch (next 3) and digit
// (last 2). Both existence checks always say no.
class PrestadoresFixos : public ConsultaPrestador {
public:
    bool RetornaDadosPrestador(Recordset& rs, qint64, int, int) override {
        // An empty list is how the dialog test reaches the unknown-provider case, with name and
        // number left open for typing.
        if (inms.isEmpty()) return false;
        QStringList partes;
        // Each number becomes a SELECT of literals joined by UNION ALL, so the recordset holds one
        // row per entry in list order. "00000000000" gives a row of zeros, which the grouped
        // dialog lists as an empty item.
        for (const QString& inm : inms)
            partes << QStringLiteral("SELECT 'Prestador Um' AS dsRazaoSocialPrestador, %1 AS nuINMBasePrestador, "
                                     "%2 AS nuINMFilialPrestador, %3 AS nuINMDigitoPrestador")
                          .arg(inm.left(6).toInt())
                          .arg(inm.mid(6, 3).toInt())
                          .arg(inm.right(2).toInt());
        // banco must be set before any lookup, and SetUp points it at the test database.
        rs = banco->query(partes.join(" UNION ALL "));
        return true;
    }
    bool ExistePrestador(const QString&, const QString&, const QString&) override { return false; }
    bool ExistePrestadorMunicipio(const QString&, const QString&, const QString&) override { return false; }
    QStringList inms;
    Database* banco = nullptr;
};

class ReciboRetencaoPrestadorTest : public DbTest {
protected:
    // The hooks are installed before any row is written: one printer, the recording builder and
    // the fixed lookup. The declaration of month 3 of 2010 matches tomado's default aaRef and
    // mmRef, and its key filters the grouped query.
    void SetUp() override {
        DbTest::SetUp();
        Servicos::definirImpressoras(&impressoras);
        frmEnderecoPrestadorServico::definirEmissao(&emissao);
        prestadores.banco = &db();
        definirConsultaPrestador(&prestadores);
        inserirContribuinte(db(), "SG");
        chave = inserirDeclaracaoEditor(db(), 3, 2010, "SG");
    }
    // Clears the hooks in the reverse order of SetUp, so no later test reaches pointers into
    // members of this destroyed fixture.
    void TearDown() override {
        definirConsultaPrestador(nullptr);
        frmEnderecoPrestadorServico::definirEmissao(nullptr);
        Servicos::definirImpressoras(nullptr);
        DbTest::TearDown();
    }
    // Inserts one service taken and returns its id. retido is the retained-ISS flag. By default
    // the provider is base 11444777, branch 1, digit 61, which the dialog shows as
    // "11.444.777/0001-61".
    qint64 tomado(const char* retido, qint64 cnpjBase = 11444777, QVariantMap extras = {}, int mes = 3) {
        QVariantMap v{{"flISSRetidoNFiscalRec", retido}, {"nuCNPJCPFBasePrestador", cnpjBase},
                      {"nuCNPJCPFFilialPrestador", 1}, {"nuCNPJCPFDigitoPrestador", 61},
                      {"flMunicipioPrestador", "ORV"}, {"cdTipoDocumento", 1}, {"vlServicoNFiscalRec", 100.0},
                      {"aaRef", 2010}, {"mmRef", mes}};
        // QVariantMap::insert replaces an existing key, so extras can override any default as well
        // as add columns.
        for (auto it = extras.cbegin(); it != extras.cend(); ++it) v.insert(it.key(), it.value());
        inserirLinha(db(), "NotaFiscalRecebida", kColunasContribuinte, chaveDe(chave.contribuinte), v);
        return db().lastInsertId();
    }

    // The argument is a count of printers; a count of 0 is the no-printer case below.
    FixedPrinters impressoras{1};
    EmissaoGravada emissao;
    PrestadoresFixos prestadores;
    ChaveDeclaracao chave;
};

TEST_F(ReciboRetencaoPrestadorTest, RecusasDosBotoesPorLinhasSelecaoERetencao) {
    const QString semCadastro = "Impossível emitir Recibo de Retenção. Não existem Serviços Tomados cadastradas.";
    const QString apenasUma =
        "Para emissão do Recibo de Retenção apenas uma Nota Fiscal Recebida deve estar selecionada.";
    const QString uma = "Para emissão do Recibo de Retenção uma Nota Fiscal Recebida deve estar selecionada.";
    // The grouped request picks the selected row's provider and month. For 11444777 in month 3 it
    // finds this "S" row and the lowercase "s" row, which gives the 2 expected below even when the
    // selected row has no retention. The other provider and the month-4 row stay out.
    const qint64 semRetencao = tomado("N");
    const qint64 retida = tomado("S");
    tomado("s", 11444777, {{"dtEmissaoNFiscalRec", "2010-03-02"}});
    tomado("S", 22333444);         // another provider
    inserirDeclaracaoEditor(db(), 4, 2010, "SG");
    tomado("S", 11444777, {}, 4);  // another month
    struct Caso {
        const char* nome;
        bool confirmacao;
        SelecaoServicosTomados selecao;
        QString nota, agrupado;  // empty: issued
        int agrupados;
    };
    // Each case holds a selection (stored rows, selected rows, current id), the message each
    // button should refuse with, and the grouped row count. With no rows selected, the single and
    // grouped refusals use different texts.
    const Caso casos[] = {
        {"edicao pendente", true, {5, 1, retida}, "Impossível emitir Recibo de Retenção. Cancele ou Confirme a operação.",
         "Impossível emitir Recibo de Retenção. Cancele ou Confirme a operação.", 0},
        {"nada guardado", false, {0, 0, std::nullopt}, semCadastro, semCadastro, 0},
        {"nada guardado mesmo selecionada", false, {0, 1, std::nullopt}, semCadastro, semCadastro, 0},
        {"nenhuma selecionada", false, {5, 0, retida}, apenasUma, uma, 0},
        {"duas selecionadas", false, {5, 2, retida}, apenasUma, apenasUma, 0},
        {"sem retencao", false, {5, 1, semRetencao},
         "Impossível emitir Recibo de Retenção. Não há retenção de ISS no documento selecionado.", "", 2},
        {"retida", false, {5, 1, retida}, "", "", 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The expectation is armed before each call, so msgs.verify sees exactly the boxes the two
        // requests showed, in order.
        if (!c.nota.isEmpty()) msgs.expect(c.nota);
        const auto nota = PedirReciboRetencaoNota(db(), c.confirmacao, c.selecao);
        EXPECT_EQ(nota.has_value(), c.nota.isEmpty());
        if (nota) {
            // A single receipt always starts at position 0, on the row whose id was selected.
            EXPECT_EQ(nota->posicao, 0);
            EXPECT_EQ(nota->notas.integer("sqNotaFiscalRec"), *c.selecao.idAtual);
        }
        if (!c.agrupado.isEmpty()) msgs.expect(c.agrupado);
        const auto grupo = PedirReciboRetencaoAgrupado(db(), c.confirmacao, chave, c.selecao);
        EXPECT_EQ(grupo.has_value(), c.agrupado.isEmpty());
        if (grupo) {
            EXPECT_EQ(grupo->posicao, -1);
            EXPECT_EQ(grupo->notas.recordCount(), c.agrupados) << "the provider's retained rows of the month";
        }
        msgs.verify();
        // Every refusal from the two request functions uses the exclamation icon, unlike the
        // dialog's critical one.
        if (!msgs.shown().empty()) EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
    }
    // A provider with no retained row that month.
    const qint64 outro = tomado("N", 99888777);
    msgs.expect("Impossível emitir Recibo de Retenção. Não existem Serviços Tomados com ISS Retido para o "
                "Prestador selecionado.");
    EXPECT_FALSE(PedirReciboRetencaoAgrupado(db(), false, chave, {6, 1, outro}));

    // No printer: its own message, nothing else.
    FixedPrinters nenhuma(0);
    Servicos::definirImpressoras(&nenhuma);
    msgs.expectContains("impressora");
    EXPECT_FALSE(PedirReciboRetencaoNota(db(), true, {5, 1, retida}));
    Servicos::definirImpressoras(&impressoras);
}

TEST_F(ReciboRetencaoPrestadorTest, ValidacaoDoPrestador) {
    using E = EntradaPrestador;
    DocumentoPrestador local;
    local.filial = 1;
    local.municipio = "ORV";
    local.tipoDocumento = 1;
    local.inmBase = 123456;
    local.inmFilial = 1;
    // A valid masked number whose root differs from the declarant's 123456, so it passes every INM
    // check.
    const QString valido = mascara(inmValido(654321001));  // another root
    struct Caso {
        const char* nome;
        E e;
        std::function<void(DocumentoPrestador&)> doc;
        QString mensagem;
    };
    auto nada = [](DocumentoPrestador&) {};
    // Branch 0 marks a person, "OUT" a provider from another municipality, and type 6 a receipt.
    // Together the cases show the INM is required only for a local company on a non-receipt. A
    // typed INM is checked in every case except a person from outside.
    auto pessoa = [](DocumentoPrestador& d) { d.filial = 0; };
    auto fora = [](DocumentoPrestador& d) { d.municipio = "OUT"; };
    auto recibo = [](DocumentoPrestador& d) { d.tipoDocumento = 6; };
    // The third field is the deduction type. Only "C" requires the work's description and address,
    // and a lone space counts as empty.
    const Caso casos[] = {
        {"nome", {" ", valido, "S"}, nada, "Campo Nome ou Razão Social do Prestador é de preenchimento obrigatório."},
        {"empresa local sem INM", {"P", "", "S"}, nada,
         "Campo INM é de preenchimento obrigatório para os documentos que não são recibos."},
        {"pessoa local sem INM", {"P", "", "S"}, pessoa, ""},
        {"pessoa local com INM errado", {"P", "123", "S"}, pessoa, "INM inválido."},
        {"empresa de fora sem INM", {"P", "", "S"}, fora, ""},
        {"recibo sem INM", {"P", "", "S"}, recibo, ""},
        {"empresa de fora com INM errado", {"P", "111.111/111-11", "S"}, fora, "INM inválido."},
        {"pessoa de fora nunca testada", {"P", "111.111/111-11", "S"}, [](DocumentoPrestador& d) {
             d.filial = 0;
             d.municipio = "OUT";
         },
         ""},
        {"letras na lista", {"P", "12a", "S"}, nada, "INM inválido."},
        {"INM do declarante", {"P", "123.456/001-00", "S"}, [](DocumentoPrestador&) {},
         "INM deve ser diferente do INM do declarante."},
        {"valido", {"P", valido, "S"}, nada, ""},
        {"obra sem descricao", {"P", valido, "C", " ", "Rua"}, nada,
         "Campo Descrição da obra é de preenchimento obrigatório."},
        {"obra sem endereco", {"P", valido, "C", "Obra", ""}, nada,
         "Campo Endereço da obra é de preenchimento obrigatório."},
        {"obra completa", {"P", valido, "C", "Obra", "Rua"}, nada, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        DocumentoPrestador d = local;
        c.doc(d);
        E e = c.e;
        // Replaced here by the declarant's own root and branch, unmasked, so the comparison with
        // the local document's 123456/1 is reached.
        if (QString(c.nome) == "INM do declarante") e.txtINM = inmValido(123456001);
        if (!c.mensagem.isEmpty()) msgs.expect(c.mensagem);
        EXPECT_EQ(ValidarDadosPrestador(e, d), c.mensagem.isEmpty());
        msgs.verify();
        // Every refusal in these cases uses the critical icon.
        if (!c.mensagem.isEmpty()) EXPECT_EQ(msgs.last().icone, Icone::Critico);
    }
}

TEST_F(ReciboRetencaoPrestadorTest, DialogoEntregaOsValoresDeCadaOpcao) {
    // Two retained rows of one provider, so the grouped receipt below carries 2 documents.
    const qint64 retida = tomado("S");
    tomado("S");
    // One registered number, so the dialog fills and locks the name and INM and hides the list.
    prestadores.inms = {inmValido(654321001)};
    ScriptedDialogs dialogos;

    // Single receipt, a registered provider: name and INM shown, locked.
    auto nota = PedirReciboRetencaoNota(db(), false, {2, 1, retida});
    ASSERT_TRUE(nota);
    struct Caso {
        const char* opcao;
        QString tipo;
        double material, sub, producao;
    };
    // Each option hands its letter and only its own amounts. "S" carries zeros, "P" only
    // production 30.5, and "C" material 1234.5 and sub-contracting 20.
    const Caso casos[] = {{"optSemDeducao", "S", 0, 0, 0},
                          {"optDeducaoPP", "P", 0, 0, 30.5},
                          {"optDeducaoCC", "C", 1234.5, 20, 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.opcao);
        dialogos.onDialog([&](QDialog& d) {
            EXPECT_EQ(controle<QLabel>(&d, "lblTextoCNPJCPFPrestador")->text(), "CNPJ do Prestador:");
            EXPECT_EQ(controle<QLabel>(&d, "lblCPFCNPJPrestador")->text(), "11.444.777/0001-61");
            EXPECT_EQ(texto(&d, "txtNmRazaoSocial"), "Prestador Um");
            EXPECT_EQ(texto(&d, "txtINM"), mascara(inmValido(654321001)));
            EXPECT_FALSE(ligado(&d, "txtINM"));
            EXPECT_TRUE(controle<QWidget>(&d, "cmbINM")->isHidden());
            EXPECT_TRUE(controle<QRadioButton>(&d, "optSemDeducao")->isChecked());
            // Amounts typed in every box first; the option empties the others.
            controle<QRadioButton>(&d, "optDeducaoCC")->click();
            controle<QPlainTextEdit>(&d, "txtDescObra")->setPlainText("Obra");
            controle<QPlainTextEdit>(&d, "txtEnderecoObra")->setPlainText("Rua A");
            // The comma is the decimal separator, and leaving the box formats it, so "1234,5"
            // reads "1.234,50".
            digitar(&d, "txtMaterial", "1234,5");
            desfocar(&d, "txtMaterial");
            EXPECT_EQ(texto(&d, "txtMaterial"), "1.234,50");
            digitar(&d, "txtSubEmpreitada", "20");
            controle<QRadioButton>(&d, "optDeducaoPP")->click();
            digitar(&d, "txtProducao", "30,5");
            controle<QRadioButton>(&d, c.opcao)->click();
            if (QString(c.opcao) == "optDeducaoCC") {
                digitar(&d, "txtMaterial", "1234,5");
                digitar(&d, "txtSubEmpreitada", "20");
            }
            clicar(&d, "cmdOk");
            return d.result();
        });
        frmEnderecoPrestadorServico dialogo;
        dialogo.Exibir(nota->notas, nota->posicao, "NOTAFISCALRECEBIDA", QString());
        // Calls accumulate across the three cases, which is why the grouped block below starts
        // from 3.
        ASSERT_FALSE(emissao.chamadas.empty());
        const Emissao& e = emissao.chamadas.back();
        EXPECT_FALSE(e.agrupado);
        EXPECT_EQ(e.posicao, 0);
        EXPECT_EQ(e.p.PstrTpDeducao, c.tipo);
        EXPECT_DOUBLE_EQ(e.p.PdblMaterial, c.material);
        EXPECT_DOUBLE_EQ(e.p.PdblSubEmpreitada, c.sub);
        EXPECT_DOUBLE_EQ(e.p.PdblProducao, c.producao);
        // The registered number inmValido(654321001) reaches the builder as root 654321, branch 1
        // and its computed check digit.
        EXPECT_EQ(e.p.PlngINMBasePrestador, 654321);
        EXPECT_EQ(e.p.PintINMFilialPrestador, 1);
        EXPECT_EQ(e.p.PintINMDigitoPrestador, CalcularDigitoINM(654321001));
        EXPECT_EQ(e.p.PstrNmRazaoSocialPrestador, "Prestador Um");
        EXPECT_EQ(e.p.PstrNmTabela, "NOTAFISCALRECEBIDA");
    }

    // Grouped, several registry numbers (one of them 0): the list over the
    // box with none chosen; a number typed into it is formatted like the box.
    prestadores.inms = {inmValido(654321001), "00000000000"};
    auto grupo = PedirReciboRetencaoAgrupado(db(), false, chave, {2, 1, retida});
    ASSERT_TRUE(grupo);
    dialogos.onDialog([&](QDialog& d) {
        auto* lista = controle<QComboBox>(&d, "cmbINM");
        EXPECT_FALSE(lista->isHidden());
        EXPECT_EQ(lista->count(), 2);
        EXPECT_EQ(lista->itemText(1), "") << "a provider registered without a number";
        EXPECT_EQ(lista->currentIndex(), -1);
        // With no item chosen and the box empty, OK is refused and the builder is not called, so
        // the count stays at the 3 from the option loop.
        msgs.expect("Campo INM é de preenchimento obrigatório para os documentos que não são recibos.");
        clicar(&d, "cmdOk");
        EXPECT_TRUE(emissao.chamadas.size() == 3u) << "refused: nothing handed over";
        // Text set into the list's edit is copied into txtINM with the mask applied.
        lista->setEditText(inmValido(654321001));
        EXPECT_EQ(texto(&d, "txtINM"), mascara(inmValido(654321001)));
        clicar(&d, "cmdOk");
        return d.result();
    });
    frmEnderecoPrestadorServico dialogo;
    dialogo.Exibir(grupo->notas, grupo->posicao, "NOTAFISCALRECEBIDA", QString());
    // The accepted grouped issue is the fourth call, and it carries both retained rows.
    ASSERT_EQ(emissao.chamadas.size(), 4u);
    EXPECT_TRUE(emissao.chamadas.back().agrupado);
    EXPECT_EQ(emissao.chamadas.back().documentos, 2);

    // An unknown provider: name and number open for typing; Cancelar issues nothing.
    prestadores.inms.clear();
    dialogos.onDialog([&](QDialog& d) {
        EXPECT_TRUE(ligado(&d, "txtNmRazaoSocial"));
        EXPECT_EQ(texto(&d, "txtNmRazaoSocial"), "");
        EXPECT_TRUE(controle<QWidget>(&d, "cmbINM")->isHidden());
        clicar(&d, "cmdCancelar");
        return d.result();
    });
    frmEnderecoPrestadorServico cancelar;
    cancelar.Exibir(nota->notas, nota->posicao, "NOTAFISCALRECEBIDA", QString());
    EXPECT_EQ(emissao.chamadas.size(), 4u);
}

// An amount of a deduction already typed, entered again by a click or by
// Tab, is selected whole: the receipt carries what the user typed last.
TEST_F(ReciboRetencaoPrestadorTest, DeducaoRedigitadaSubstituiOValorAnterior) {
    const qint64 retida = tomado("S");
    prestadores.inms = {inmValido(654321001)};
    auto nota = PedirReciboRetencaoNota(db(), false, {2, 1, retida});
    ASSERT_TRUE(nota);
    struct Digitacao {
        const char* caixa;
        Entrada entrada;
        const char* anterior;
    };
    // "C" re-enters material by a click and sub-contracting by Tab from material. "P" re-enters
    // production by a click. In each case the 99 typed afterwards must replace 1.234,50 whole
    // rather than add to it.
    const struct {
        const char* opcao;
        std::vector<Digitacao> digitacoes;
        double material, sub, producao;
    } casos[] = {
        {"optDeducaoCC",
         {{"txtMaterial", Entrada::Clique, nullptr}, {"txtSubEmpreitada", Entrada::Tab, "txtMaterial"}},
         99, 99, 0},
        {"optDeducaoPP", {{"txtProducao", Entrada::Clique, nullptr}}, 0, 0, 99},
    };
    ScriptedDialogs dialogos;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.opcao);
        dialogos.onDialog([&](QDialog& d) {
            // The window is shown and activated so that clicks, Tab and typing reach widgets that
            // really have focus.
            d.show();
            d.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            controle<QRadioButton>(&d, c.opcao)->click();
            controle<QPlainTextEdit>(&d, "txtDescObra")->setPlainText("Obra");
            controle<QPlainTextEdit>(&d, "txtEnderecoObra")->setPlainText("Rua A");
            for (const Digitacao& t : c.digitacoes) {
                SCOPED_TRACE(std::string(t.caixa) + " by " + nomeEntrada(t.entrada));
                // The amount typed before, and the box left.
                digitar(&d, t.caixa, "1234,5");
                desfocar(&d, t.caixa);
                EXPECT_EQ(texto(&d, t.caixa), "1.234,50");
                // t.anterior names the box that Tab leaves; it is null for a click.
                entrar(&d, t.caixa, t.entrada, t.anterior);
                digitarNoFoco(QStringLiteral("99"));
                EXPECT_EQ(texto(&d, t.caixa), "99");
            }
            clicar(&d, "cmdOk");
            return d.result();
        });
        frmEnderecoPrestadorServico dialogo;
        dialogo.Exibir(nota->notas, nota->posicao, "NOTAFISCALRECEBIDA", QString());
        ASSERT_FALSE(emissao.chamadas.empty());
        const Emissao& e = emissao.chamadas.back();
        EXPECT_DOUBLE_EQ(e.p.PdblMaterial, c.material);
        EXPECT_DOUBLE_EQ(e.p.PdblSubEmpreitada, c.sub);
        EXPECT_DOUBLE_EQ(e.p.PdblProducao, c.producao);
        // Cleared so each case's back() is its own call.
        emissao.chamadas.clear();
    }
}

// With no printer queue the receipt of a service taken is previewed all the
// same: the program's printer service counts the PDF writer. It is named for
// its PDF after the taxpayer, the month, the provider and the note.
TEST_F(ReciboRetencaoPrestadorTest, SemFilaDeImpressaoOReciboEVisualizado) {
    // Note 55 and series A end up at the end of the PDF's name.
    const qint64 retida = tomado("S", 11444777, {{"nuNotaFiscalRec", 55}, {"cdSerieNFiscalRec", "A"}});
    prestadores.inms = {inmValido(654321001)};
    // A printer service whose queue list is always empty.
    QtPrinterService semFilas([] { return QStringList(); });
    Servicos::definirImpressoras(&semFilas);
    // Without the recording builder the real builder and report window run.
    frmEnderecoPrestadorServico::definirEmissao(nullptr);  // the report window's own
    ScriptedDialogs dialogos;
    auto nota = PedirReciboRetencaoNota(db(), false, {1, 1, retida});
    ASSERT_TRUE(nota);
    // Dialog scripts are consumed in order: first the provider dialog, accepted, then the report
    // window.
    dialogos.onDialog([](QDialog& d) {
        clicar(&d, "cmdOk");
        return d.result();
    });
    int paginas = 0;
    QString titulo, arquivo;
    dialogos.onDialog([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), "frmRelatorios");
        const ComposicaoRelatorio& r = static_cast<frmRelatorios&>(d).relatorio();
        paginas = r.vpRelatorio().numeroPaginas();
        if (paginas > 0 && r.vpRelatorio().pagina(1).procurarTexto("RECIBO DE RETENÇÃO NA FONTE - ISS"))
            titulo = "RECIBO DE RETENÇÃO NA FONTE - ISS";
        arquivo = r.FdsArquivo;
        // Rejecting closes the preview, after its pages, title and file name have been captured.
        return int(QDialog::Rejected);
    });
    frmEnderecoPrestadorServico dialogo;
    dialogo.Exibir(nota->notas, nota->posicao, "NOTAFISCALRECEBIDA", QString());
    Servicos::definirImpressoras(&impressoras);
    EXPECT_EQ(paginas, 2);
    EXPECT_FALSE(titulo.isEmpty());
    // The provider's CNPJ appears unmasked: base 11444777, branch 0001 and digit 61 give
    // 11444777000161.
    EXPECT_EQ(arquivo.toStdString(),
              "Recibo de Retenção - INM 12345600107 - 03-2010 - Prestador CNPJ 11444777000161 - Nota 55 Série A");
}

TEST_F(ReciboRetencaoPrestadorTest, TiposPorTabelaEEnderecoDaObra) {
    struct Caso {
        const char* tabela;
        const char* tipo;
        TiposRetencao esperado;
    };
    // Table names match regardless of case. On the sub-contracting table "CC" allows only
    // construction, "PP" allows general and advertising, and no type chooses "S" with general
    // only. Any other table chooses "S" with all three allowed.
    const Caso casos[] = {
        {"NotaServicoSubEmpreitado", "CC", {"C", false, false, true}},
        {"NOTASERVICOSUBEMPREITADO", "PP", {"P", true, true, false}},
        {"NOTASERVICOSUBEMPREITADO", "", {"S", true, false, false}},
        {"NOTAFISCALRECEBIDA", "CC", {"S", true, true, true}},
    };
    for (const Caso& c : casos) {
        const TiposRetencao t = tiposRetencao(c.tabela, c.tipo);
        EXPECT_EQ(t.escolhido, c.esperado.escolhido) << c.tabela << c.tipo;
        EXPECT_EQ(t.geral, c.esperado.geral);
        EXPECT_EQ(t.publicidade, c.esperado.publicidade);
        EXPECT_EQ(t.construcao, c.esperado.construcao);
    }
    const Recordset s = db().query("SELECT 'Rua A' AS dsEndereco, NULL AS dsComplemento, '10' AS nuEndereco, "
                                   "'Centro' AS dsBairro, NULL AS nuCEP, 'Quarvelo' AS dsMunicipio, 'QV' AS sgUF");
    // The seven columns are joined with ", ", and each NULL leaves an empty piece between the
    // separators.
    EXPECT_EQ(enderecoObra(s), "Rua A, , 10, Centro, , Quarvelo, QV");
    EXPECT_EQ(inmPrestador(0, 0, 0), "");
    // Strips the mask and splits by position: "654.321/001-16" gives root 654321, branch 1 and
    // digit 16. An empty string gives root 0.
    const InmDigitado inm = dividirInm("654.321/001-16");
    EXPECT_EQ(inm.base, 654321);
    EXPECT_EQ(inm.filial, 1);
    EXPECT_EQ(inm.digito, 16);
    EXPECT_EQ(dividirInm("").base, 0);
}

}  // namespace
}  // namespace kvo
