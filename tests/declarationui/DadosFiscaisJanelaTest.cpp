// The "Dados Fiscais" tab of the editor inside the real main window.

#include "core/db/BancoDados.h"
#include "app/mdiKvoContribuinte.h"
#include "declaration/DadosFiscais.h"
#include "declaration/LinhasDeclaracao.h"
#include "declaration/ui/EditorDadosFiscaisJanela.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "declarationui/EditorNaPrincipal.h"
#include "platform/GradeDesvinculada.h"
#include "support/JanelaTeste.h"
#include "support/TestDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace kvo {
namespace {

using namespace kvo::test;

// A document grid as the grid areas will hold it: the editor's row count.
class DonoContagem : public DonoGrade {
public:
    // Keeps a reference rather than a copy, so the row count the grid reports is whatever the
    // editor has stored in the counter at the moment it is asked; the counter must outlive this
    // owner.
    explicit DonoContagem(const qint64& linhas) : m_linhas(linhas) {}
    int totalLinhas(const GradeDesvinculada&) override { return static_cast<int>(m_linhas); }
    // Every cell is empty, because the test using this owner checks only the row count and the
    // columns' value lists.
    QVariant valorCelula(const GradeDesvinculada&, int, int) override { return {}; }

private:
    const qint64& m_linhas;
};

// Opens the real editor on a 03/2010 declaration, built from rows inserted per test, and checks
// the Dados Fiscais strip, its areas, its lists and what ticking or opening them stores; the
// inherited `w` holds the editor and `totais` counts declaration recalculations.
class DadosFiscaisJanelaTest : public EditorNaPrincipalTest {
protected:
    // A taxpayer and its 03/2010 declaration of that type, with one activity.
    void declaracao(const QString& tipo, QVariantMap extras = {}) {
        inserirContribuinte(db(), tipo);
        inserirDeclaracaoEditor(db(), 3, 2010, tipo, extras);
        inserirAtividade(db(), 6201501);
    }
    void abrir() {
        w = abrirEditor(3, 2010, totais);
    }
    // The idle context is forced before closing, so the close runs as it would with no edit
    // pending; the deferred deletes are then flushed so the guarded pointer `w` is null once the
    // window is really gone.
    void fechar() {
        w->ContextoEdicao = "INICIAL";
        w->Fechar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(w.isNull());
    }
    // The strip's buttons the user sees, left to right.
    QString faixa() {
        // Only buttons visible relative to the editor are kept, sorted by their x position so the
        // order is the one on screen, not the order of creation; `mid(3)` drops the prefix, so
        // "cmdNotasEmitidas" gives "NotasEmitidas".
        auto* strip = controle<QWidget>(w, "picSubArea");
        QList<QPushButton*> visiveis;
        for (auto* b : strip->findChildren<QPushButton*>())
            if (b->isVisibleTo(w)) visiveis << b;
        std::sort(visiveis.begin(), visiveis.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
        QStringList l;
        for (auto* b : visiveis) l << b->objectName().mid(3);
        return l.join(' ');
    }
    QString negritos() {
        QStringList l;
        // Full object names of bold buttons in child order; the tests expect exactly one, the
        // current sub-area's button.
        for (auto* b : controle<QWidget>(w, "picSubArea")->findChildren<QPushButton*>())
            if (b->font().bold()) l << b->objectName();
        return l.join(' ');
    }
    // First column of the first row, as text.
    QString flag(const char* sql) { return db().scalar(QString::fromLatin1(sql)).toString(); }
    QComboBox* combo(const char* nome) { return controle<QComboBox>(w, nome); }
    QCheckBox* marca(const char* nome) { return controle<QCheckBox>(w, nome); }

    TotaisContados totais;
};

TEST_F(DadosFiscaisJanelaTest, CadaTipoMostraSeusBotoesEAbreSuaPrimeiraArea) {
    struct Caso {
        const char* tipo;
        const char* botoes;
        int faixa;
        int barra;
        const char* area;
        bool importar;
    };
    const Caso casos[] = {
        {"SG", "NotasEmitidas CupomFiscal MovimentoEconomico NotasRecebidas", 8770, 8910, "NOTAFISCALEMITIDA", true},
        {"AD", "NotasEmitidas CupomFiscal MovimentoEconomico NotasRecebidas", 8770, 8910, "NOTAFISCALEMITIDA", true},
        {"ED", "NotasEmitidas CupomFiscal MovimentoEconomico NotasRecebidas", 8370, 8440, "NOTAFISCALEMITIDA", true},
        {"SU", "NotasEmitidas CupomFiscal NotasRecebidas", 6180, 7780, "NOTAFISCALEMITIDA", true},
        {"CC", "Servico NotasRecebidas", 4105, 7740, "SERVICO", false},
        {"PP", "Servico NotasRecebidas", 4105, 7740, "SERVICO", false},
        {"NP", "NotasRecebidas", 2170, 8910, "NOTAFISCALRECEBIDA", true},
    };
    // At least one document type must be non-fiscal, otherwise the SU case and the others would
    // expect the same count and the check could not tell them apart.
    const int todosTipos = db().scalar("SELECT count(*) FROM TipoDocumento").toInt();
    const int fiscais = db().scalar("SELECT count(*) FROM TipoDocumento WHERE STDOCUMENTOFISCAL = 'A'").toInt();
    ASSERT_LT(fiscais, todosTipos);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        // The tables are emptied so each case opens with one taxpayer, one declaration and one
        // activity of its own type.
        db().execute("DELETE FROM AtividadeEconomicaContribuinte");
        db().execute("DELETE FROM Declaracao");
        db().execute("DELETE FROM Contribuinte");
        declaracao(c.tipo);
        abrir();
        clicar(w, "cmdDadosFiscais");
        EXPECT_EQ(faixa(), c.botoes);
        // The table's widths and positions are divided by 15 with integer division, so 8770
        // expects a strip 584 wide and 8910 a bar at x 594.
        EXPECT_EQ(controle<QWidget>(w, "picSubArea")->width(), c.faixa / 15);
        EXPECT_EQ(controle<QWidget>(w, "picContexto")->x(), c.barra / 15);
        EXPECT_EQ(w->AreaAtual, QStringLiteral("FRADADOSFISCAIS") + c.area);
        EXPECT_FALSE(w->botaoSubAreaAtual().isEmpty());
        EXPECT_EQ(negritos(), w->botaoSubAreaAtual());
        EXPECT_EQ(controle<QWidget>(w, "cmdImportarDocumento")->isVisible(), c.importar);
        // On an issued-invoice area an SU declaration lists every document type, the other types
        // only the fiscal ones.
        if (w->AreaAtual.endsWith("EMITIDA"))
            EXPECT_EQ(w->rsTipoDocumento.recordCount(), QLatin1String(c.tipo) == "SU" ? todosTipos : fiscais);
        fechar();
    }
}

TEST_F(DadosFiscaisJanelaTest, BotoesDasAreasComNegritoListasEEdicaoPendente) {
    declaracao("CC");
    inserirServico(db(), {{"stTipoServico", "CS"}, {"stTipoDeducaoMaterial", "M"}, {"dsServico", "Obra"}},
                   {ChaveDeclaracao{kContribuinteEditor, {2010, 3}}});
    // Two rates only, so the service's rate list has two items, the second shown as "5,0".
    db().execute("DELETE FROM Aliquota");
    for (double p : {2.0, 5.0}) db().execute("INSERT INTO Aliquota (pcAliquota) VALUES (?)", {p});
    abrir();
    clicar(w, "cmdDadosFiscais");
    EXPECT_EQ(w->botaoSubAreaAtual(), "cmdServico");
    EXPECT_EQ(controle<QGroupBox>(w, "fraEnderecoServico")->title(), "Endereço da Obra/Serviço");
    EXPECT_FALSE(controle<QWidget>(w, "cmbTipoServicoCCivil")->isHidden());
    EXPECT_TRUE(controle<QWidget>(w, "cmbTipoServicoPProp")->isHidden());

    // The import of received documents starts from "Serviços Tomados".
    clicar(w, "cmdNotasRecebidas");
    EXPECT_EQ(w->botaoSubAreaAtual(), "cmdNotasRecebidas");
    EXPECT_TRUE(controle<QWidget>(w, "cmdImportarDocumento")->isVisible());
    // Repeated clicks on the current area keep the import button hidden; it does not toggle back.
    for (int i = 0; i < 10; ++i) clicar(w, "cmdServico");
    EXPECT_FALSE(controle<QWidget>(w, "cmdImportarDocumento")->isVisible());
    QStringList ufs;
    for (int i = 0; i < combo("cmbUFServico")->count(); ++i) ufs << combo("cmbUFServico")->itemText(i);
    EXPECT_EQ(ufs, ufsServico());
    EXPECT_EQ(combo("cmbAliquotaServico")->count(), 2);
    EXPECT_EQ(combo("cmbAliquotaServico")->itemText(1), "5,0");
    EXPECT_EQ(texto(w, "tsvDescServico"), "Obra");

    // A pending edit: another area refuses, its own area changes nothing.
    digitar(w, "tsvDescServico", "X");
    ASSERT_EQ(w->ContextoEdicao, "CONFIRMACAO");
    msgs.expect("Confirme/Cancele a operação.");
    clicar(w, "cmdNotasRecebidas");
    EXPECT_EQ(w->AreaAtual, "FRADADOSFISCAISSERVICO");
    EXPECT_EQ(w->botaoSubAreaAtual(), "cmdServico");
    w->cmdServico_Click();
    EXPECT_EQ(texto(w, "tsvDescServico"), "ObraX");
    EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
}

TEST_F(DadosFiscaisJanelaTest, SimplesLimpaEstimativaGravandoNETravaAAliquota) {
    declaracao("SG", {{"flOpcaoSimplesNacional", "S"}, {"flEstimativaMovEconomico", "N"}});
    inserirLinha(db(), "MovimentoEconomico", kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                 chaveDe(kContribuinteEditor) + Params{2010, 3},
                 {{"sqMovimentoEconomico", 1}, {"vlMesAtual", 100.0}, {"pcAliquotaISS", 5.0},
                  {"flEstimativaMovEconomico", "N"}});
    abrir();
    // Ticking the box stores the estimate, whoever ticks it.
    marca("chkEstimativaMovEconomico")->setChecked(true);
    EXPECT_EQ(flag("SELECT flEstimativaMovEconomico FROM Declaracao"), "S");
    EXPECT_EQ(flag("SELECT flEstimativaMovEconomico || ifnull(pcAliquotaISS, '-') FROM MovimentoEconomico"), "S-");
    // Ticking has recalculated the declaration twice by now; opening Dados Fiscais below adds one
    // more, hence 3.
    EXPECT_EQ(totais.declaracoes, 2);

    // Under Simples, opening the tab unticks and hides the estimate box and writes "N" back to
    // both tables.
    clicar(w, "cmdDadosFiscais");
    EXPECT_FALSE(marca("chkEstimativaMovEconomico")->isChecked());
    EXPECT_TRUE(marca("chkEstimativaMovEconomico")->isHidden());
    EXPECT_EQ(flag("SELECT flEstimativaMovEconomico FROM Declaracao"), "N");
    EXPECT_EQ(flag("SELECT flEstimativaMovEconomico FROM MovimentoEconomico"), "N");
    EXPECT_EQ(totais.declaracoes, 3);
    // The issued-invoice area locks the movement rate at "0,0"; that is no edit.
    EXPECT_EQ(combo("cmbAliquota")->currentText(), "0,0");
    EXPECT_TRUE(combo("cmbAliquota")->lineEdit()->isReadOnly());
    // The locked rate leaves the window in NEXCLUSAO, not in CONFIRMACAO.
    EXPECT_EQ(w->ContextoEdicao, "NEXCLUSAO");
    EXPECT_FALSE(controle<QWidget>(w, "cmbAtividadesPrestadas")->isHidden());

    // The movement's lists: every rate, and the activities after an empty item.
    clicar(w, "cmdMovimentoEconomico");
    EXPECT_EQ(w->botaoSubAreaAtual(), "cmdMovimentoEconomico");
    EXPECT_EQ(combo("cmbAliquota")->count(), db().scalar("SELECT count(*) FROM Aliquota").toInt());
    auto* atividades = combo("cmbAtividadesPrestadas");
    ASSERT_EQ(atividades->count(), 2);
    EXPECT_EQ(atividades->itemData(0).toInt(), 0);
    EXPECT_TRUE(atividades->itemText(1).startsWith("6201501 - "));
    EXPECT_EQ(atividades->itemData(1).toInt(), 6201501);
}

TEST_F(DadosFiscaisJanelaTest, EducacaoAvisaDoisRegistrosECupomSegueAEstimativa) {
    declaracao("ED", {{"flEstimativaCupomFiscal", "S"}});
    abrir();
    clicar(w, "cmdDadosFiscais");
    EXPECT_FALSE(marca("chkImune")->isHidden());
    EXPECT_TRUE(controle<QWidget>(w, "cmbAtividadesPrestadas")->isHidden());
    const QString aviso = mensagemDoisRegistrosEducacao();
    // The education notice is expected on each entry to the movement area, so it is checked on two
    // entries in a row.
    for (int vez = 0; vez < 2; ++vez) {
        msgs.expect(aviso);
        clicar(w, "cmdMovimentoEconomico");
        EXPECT_EQ(w->AreaAtual, "FRADADOSFISCAISMOVIMENTOECONOMICOEDUCACAO");
        clicar(w, "cmdNotasEmitidas");
    }
    EXPECT_EQ(msgs.last().icone, Icone::Informacao);

    // The coupon box follows the declaration's flag; an education firm does not see it.
    clicar(w, "cmdCupomFiscal");
    EXPECT_EQ(w->botaoSubAreaAtual(), "cmdCupomFiscal");
    EXPECT_TRUE(marca("chkEstimativa")->isChecked());
    EXPECT_TRUE(marca("chkEstimativa")->isHidden());
    EXPECT_TRUE(marca("chkServicoEducacao")->isHidden());
    EXPECT_EQ(flag("SELECT flEstimativaCupomFiscal FROM Declaracao"), "S");
}

TEST_F(DadosFiscaisJanelaTest, SimplesNaEducacaoLimpaEOcultaAsMarcasDaEscola) {
    declaracao("ED", {{"flOpcaoSimplesNacional", "S"}});
    abrir();
    // As a fill of a stored row leaves them (the boxes run their click
    // operations; under the loading flag that starts no edit).
    w->blnCarregando = true;
    marca("chkConveniadoTRZ")->setChecked(true);
    marca("chkImune")->setChecked(true);
    controle<QLineEdit>(w, "txtValorTotalMensalBolsas")->setText("10,00");
    w->blnCarregando = false;
    clicar(w, "cmdDadosFiscais");
    // Opening the tab under Simples unticks and hides both school boxes, zeroes and disables the
    // grants and zeroes the taxable revenue.
    for (const char* nome : {"chkConveniadoTRZ", "chkImune"}) {
        EXPECT_FALSE(marca(nome)->isChecked()) << nome;
        EXPECT_TRUE(marca(nome)->isHidden()) << nome;
    }
    EXPECT_EQ(texto(w, "txtValorTotalMensalBolsas"), "0,00");
    EXPECT_FALSE(ligado(w, "txtValorTotalMensalBolsas"));
    EXPECT_EQ(texto(w, "txtReceitaTributavel"), "0,00");
    EXPECT_EQ(w->AreaAtual, "FRADADOSFISCAISNOTAFISCALEMITIDA");
    // No education notice under Simples.
    clicar(w, "cmdMovimentoEconomico");
    EXPECT_EQ(w->AreaAtual, "FRADADOSFISCAISMOVIMENTOECONOMICOEDUCACAO");
}

TEST_F(DadosFiscaisJanelaTest, GradeDeNotasRecebeListasEContagem) {
    declaracao("SG");
    const QStringList chaveNota = kColunasContribuinte + QStringList{"aaRef", "mmRef"};
    for (int n : {1, 2})
        inserirLinha(db(), "NotaFiscalEmitida", chaveNota, chaveDe(kContribuinteEditor) + Params{2010, 3},
                     {{"dtEmissaoNFiscalEmit", "2010-03-05"}, {"nuNotaFiscalEmit", n}});
    abrir();
    // The grid the issued-invoice area will hold, placed in its frame.
    auto* vista = new QTableView(w->frameArea(Area::NotasEmitidas));
    vista->setObjectName("tdbNotaFiscalEmitida");
    // The owner reads the editor's invoice counter, so after the tab opens on the two stored
    // invoices the grid reports 2 rows.
    DonoContagem dono(w->lngQtdNotasEmitidas);
    GradeDesvinculada grade(dono);
    grade.definirColunas({"id", "Situação", "Emissão", "Série", "Sub Série", "Número", "Espécie", "Valor",
                          "Alíquota", "Atividade", "Tomador"});
    vista->setModel(&grade);

    clicar(w, "cmdDadosFiscais");
    EXPECT_EQ(w->lngQtdNotasEmitidas, 2);
    EXPECT_EQ(grade.totalLinhas(), 2);
    EXPECT_EQ(w->ContextoEdicao, "INICIAL");
    // Column 9 lists the single activity, column 6 every loaded document type and column 8 every
    // stored rate.
    ASSERT_EQ(grade.coluna(9).valores.size(), 1);
    EXPECT_EQ(grade.coluna(9).valores[0].valor.toInt(), 6201501);
    EXPECT_EQ(grade.coluna(6).valores.size(), w->rsTipoDocumento.recordCount());
    EXPECT_EQ(grade.coluna(8).valores.size(), db().scalar("SELECT count(*) FROM Aliquota").toInt());
    // Deleted here while the grid and its owner, which the view uses as its model, still exist.
    delete vista;
}

TEST_F(DadosFiscaisJanelaTest, AposImportarReabreAAreaEmNegrito) {
    declaracao("SG");
    abrir();
    clicar(w, "cmdDadosFiscais");
    clicar(w, "cmdCupomFiscal");
    // With the Cupom Fiscal area active, the update run on closing for an SG declaration must
    // reopen that same area with only its button in bold.
    EditorDadosFiscaisJanela editor(*w);
    EditorDadosFiscais::Area area{};
    ASSERT_TRUE(areaAtiva(editor, area));
    EXPECT_EQ(area, EditorDadosFiscais::Area::CupomFiscal);
    AtualizarEditorAoFechar(editor, "SG");
    EXPECT_EQ(w->AreaAtual, "FRADADOSFISCAISCUPOMFISCAL");
    EXPECT_EQ(negritos(), "cmdCupomFiscal");
}

}  // namespace
}  // namespace kvo
