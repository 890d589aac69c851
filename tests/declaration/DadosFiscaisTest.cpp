/*
 * Checks the per-type layouts of the DadosFiscais screen and the database helpers that feed its
 * grids. The first three tests read only static tables: the sub-area buttons, widths, bar
 * position, first area and the movement and service adjustments for each declaration type, plus
 * the state list and the bold order. The fixture tests then seed one "SG" contributor and its
 * declaration for month 3 of 2010, and check the formatting of rates, the activity listing, the
 * document-type filters, the ordering of emitted notes and the estimate writes that span several
 * tables.
 */
#include "declaration/DadosFiscais.h"
#include "declaration/LinhasDeclaracao.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QSet>

namespace kvo {
namespace {

using namespace kvo::test;

// The buttons of a layout as "name x width", in order.
QString botoes(const LayoutDadosFiscais& l) {
    // Each button becomes "name x width" with the first three characters of its name dropped, so
    // "cmdNotasEmitidas" at x 0 with width 1935 reads "NotasEmitidas 0 1935".
    QStringList s;
    for (const BotaoSubArea& b : l.botoes)
        s << QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(b.nome).mid(3)).arg(b.x).arg(b.largura);
    return s.join(QStringLiteral(", "));
}

// A case with null buttons expects the shared list in geral, so SG and AD differ from it only
// where their other fields differ.
TEST(LayoutDadosFiscais, CadaTipoTemSeusBotoesFaixaBarraEPrimeiraArea) {
    struct Caso {
        const char* tipo;
        const char* botoes;
        int faixa;
        int barra;
        Area primeira;
    };
    const QString geral = "NotasEmitidas 0 1935, CupomFiscal 1930 2055, MovimentoEconomico 3990 2610, "
                          "NotasRecebidas 6600 2115";
    const Caso casos[] = {
        {"SG", nullptr, 8770, 8910, Area::NotasEmitidas},
        {"AD", nullptr, 8770, 8910, Area::NotasEmitidas},
        {"ED", "NotasEmitidas 0 1800, CupomFiscal 1800 1900, MovimentoEconomico 3700 2500, NotasRecebidas 6220 2080",
         8370, 8440, Area::NotasEmitidas},
        {"SU", "NotasEmitidas 0 1935, CupomFiscal 1930 2055, NotasRecebidas 4000 2115", 6180, 7780,
         Area::NotasEmitidas},
        {"CC", "Servico 0 1935, NotasRecebidas 1930 2115", 4105, 7740, Area::Servico},
        {"PP", "Servico 0 1935, NotasRecebidas 1930 2115", 4105, 7740, Area::Servico},
        {"NP", "NotasRecebidas 0 2115", 2170, 8910, Area::NotasRecebidas},
    };
    for (const Caso& c : casos) {
        const auto l = layoutDadosFiscais(c.tipo);
        ASSERT_TRUE(l) << c.tipo;
        EXPECT_EQ(botoes(*l), c.botoes ? QString::fromUtf8(c.botoes) : geral) << c.tipo;
        EXPECT_EQ(l->larguraFaixa, c.faixa) << c.tipo;
        EXPECT_EQ(l->esquerdaBarra, c.barra) << c.tipo;
        EXPECT_EQ(l->primeiraArea, c.primeira) << c.tipo;
    }
    // Any unknown code, including an empty one, yields no layout rather than a default.
    EXPECT_FALSE(layoutDadosFiscais("XX"));
    EXPECT_FALSE(layoutDadosFiscais(""));
}

TEST(LayoutDadosFiscais, AjustesDoMovimentoEDoServicoPorTipo) {
    // activity list, estimate box, education boxes; nothing: left alone.
    const std::pair<const char*, const char*> movimento[] = {
        {"SG", "1 1 0"}, {"AD", "0 0 0"}, {"ED", "0 0 1"}, {"SU", "-"}, {"CC", "-"}, {"PP", "-"}, {"NP", "-"}};
    for (auto [tipo, esperado] : movimento) {
        // The result is dereferenced unchecked because the previous test shows that all seven
        // codes have a layout.
        const auto m = layoutDadosFiscais(tipo)->movimento;
        const QString s = m ? QStringLiteral("%1 %2 %3").arg(m->atividade).arg(m->estimativa).arg(m->educacao)
                            : QStringLiteral("-");
        EXPECT_EQ(s, esperado) << tipo;
    }
    const auto cc = layoutDadosFiscais("CC")->servico;
    ASSERT_TRUE(cc);
    EXPECT_EQ(cc->legendaEndereco, "Endereço da Obra/Serviço");
    // CC turns on all three service extras, while PP below turns all of them off and only changes
    // the address caption.
    EXPECT_TRUE(cc->camposObra && cc->tipoCCivil && cc->deducoes);
    const auto pp = layoutDadosFiscais("PP")->servico;
    ASSERT_TRUE(pp);
    EXPECT_EQ(pp->legendaEndereco, "Endereço do Cliente");
    EXPECT_FALSE(pp->camposObra || pp->tipoCCivil || pp->deducoes);
    // Only CC and PP carry a service adjustment.
    for (const char* tipo : {"SG", "AD", "ED", "SU", "NP"}) EXPECT_FALSE(layoutDadosFiscais(tipo)->servico) << tipo;
}

TEST(LayoutDadosFiscais, EstadosDoServicoUmaVezCadaNaOrdem) {
    const QStringList& ufs = ufsServico();
    EXPECT_EQ(ufs.size(), 27);
    // The set having the same size as the list proves that no state repeats.
    EXPECT_EQ(QSet<QString>(ufs.begin(), ufs.end()).size(), 27);
    EXPECT_EQ(ufs.first(), "AC");
    // Index 6 pins the position of DF, so a reorder of the early entries fails here.
    EXPECT_EQ(ufs.at(6), "DF");
    EXPECT_EQ(ufs.last(), "TO");
    EXPECT_EQ(ordemSubAreasNegrito().join(' '),
              "cmdCupomFiscal cmdMovimentoEconomico cmdNotasEmitidas cmdServico cmdNotasRecebidas");
}

class DadosFiscaisBancoTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        inserirContribuinte(db(), "SG");
        // chave identifies the month-3, 2010 declaration, and the later tests filter by this key.
        chave = inserirDeclaracaoEditor(db(), 3, 2010, "SG");
    }
    // Reads the named column of every row as text, in result order.
    QStringList coluna(Recordset rs, const char* nome) {
        QStringList l;
        for (int i = 0; i < rs.recordCount(); ++i) l << rs.value(i, QString::fromLatin1(nome)).toString();
        return l;
    }
    ChaveDeclaracao chave;
};

TEST_F(DadosFiscaisBancoTest, AliquotasEmUmaCasaDecimalNaOrdemDaTabela) {
    db().execute("DELETE FROM Aliquota");
    for (double p : {5.0, 2.0, 3.5}) db().execute("INSERT INTO Aliquota (pcAliquota) VALUES (?)", {p});
    Recordset rs = db().query("SELECT * FROM Aliquota");
    // The cursor is moved to the end first, yet all three rates still come back in insertion
    // order, so the helper does not depend on the cursor position.
    rs.moveLast();
    // Each rate is printed with one decimal and a comma separator: 3.5 becomes "3,5".
    EXPECT_EQ(textosAliquotas(rs).join(' '), "5,0 2,0 3,5");
    // The condition WHERE 0 selects no rows, so an empty result gives an empty list.
    Recordset vazio = db().query("SELECT * FROM Aliquota WHERE 0");
    EXPECT_TRUE(textosAliquotas(vazio).isEmpty());
}

TEST_F(DadosFiscaisBancoTest, AtividadesDoContribuinteComAInativaMarcada) {
    db().execute("INSERT INTO CNAE (cdAtividade, dsAtividade, STATIVO) VALUES (9999901, 'Ativa', 'S'), "
                 "(9999902, 'Antiga', 'N'), (9999903, 'De outro', 'S')");
    for (int cd : {9999902, 9999901})
        inserirAtividade(db(), cd);
    const ChaveContribuinte outro{99888777, 1, 10, 654321, 1};
    inserirContribuinte(db(), "SG", {}, outro);
    // This activity belongs to another contributor, so it must not appear in the editor's listing.
    inserirAtividade(db(), 9999903, {}, outro);

    // The third argument names the description column, and the inactive marker is appended under
    // whichever name is given.
    const Recordset nota = abrirAtividadesDocumento(db(), kContribuinteEditor, "atividade");
    EXPECT_EQ(coluna(nota, "cdAtividade").join(' '), "9999901 9999902");
    EXPECT_EQ(coluna(nota, "atividade").join('|'), "Ativa|Antiga - Atividade Inativa");
    const Recordset movimento = abrirAtividadesDocumento(db(), kContribuinteEditor, "dsatividade");
    EXPECT_EQ(coluna(movimento, "dsatividade").join('|'), "Ativa|Antiga - Atividade Inativa");
}

TEST_F(DadosFiscaisBancoTest, TiposDeDocumentoPorGrade) {
    db().execute("DELETE FROM TipoDocumento");
    db().execute("INSERT INTO TipoDocumento (cdTipoDocumento, dsTipoDocumento, STDOCUMENTOFISCAL) VALUES "
                 "(3, 'Nota', 'A'), (6, 'Recibo', 'R'), (8, 'Outro', 'N')");
    // Without the flag, the emitted grid offers only types marked 'A'. With it, every type is
    // offered, and the received grid takes 'A' and 'R'.
    EXPECT_EQ(coluna(abrirTiposDocumentoNotaEmitida(db(), false), "cdTipoDocumento").join(' '), "3");
    EXPECT_EQ(coluna(abrirTiposDocumentoNotaEmitida(db(), true), "cdTipoDocumento").join(' '), "3 6 8");
    EXPECT_EQ(coluna(abrirTiposDocumentoNotaRecebida(db()), "cdTipoDocumento").join(' '), "3 6");
}

TEST_F(DadosFiscaisBancoTest, NotasEmitidasPorDataENumeroComTomadorEmDigitos) {
    const QStringList chaveNota = kColunasContribuinte + QStringList{"aaRef", "mmRef"};
    const Params valores = chaveDe(kContribuinteEditor) + Params{2010, 3};
    inserirLinha(db(), "NotaFiscalEmitida", chaveNota, valores,
                 {{"dtEmissaoNFiscalEmit", "2010-03-05"}, {"nuNotaFiscalEmit", 20}, {"nuCNPJCPFBaseTomador", 1234},
                  {"nuCNPJCPFFilialTomador", 1}, {"nuCNPJCPFDigitoTomador", 5}});
    inserirLinha(db(), "NotaFiscalEmitida", chaveNota, valores,
                 {{"dtEmissaoNFiscalEmit", "2010-03-05"}, {"nuNotaFiscalEmit", 7}});
    inserirLinha(db(), "NotaFiscalEmitida", chaveNota, valores,
                 {{"dtEmissaoNFiscalEmit", "2010-03-01"}, {"nuNotaFiscalEmit", 30}});
    // An April declaration with its own note shows that notes outside the chave month are
    // excluded.
    inserirDeclaracaoEditor(db(), 4, 2010, "SG");
    inserirLinha(db(), "NotaFiscalEmitida", chaveNota, chaveDe(kContribuinteEditor) + Params{2010, 4},
                 {{"dtEmissaoNFiscalEmit", "2010-04-01"}, {"nuNotaFiscalEmit", 1}});
    PagedRecordset rs(db(), consultaNotasEmitidas(chave));
    ASSERT_EQ(rs.recordCount(), 3);
    QStringList numeros, tomadores;
    for (int i = 0; i < 3; ++i) {
        numeros << rs.value(i, "nuNotaFiscalEmit").toString();
        tomadores << rs.value(i, "nuCNPJCPFTomador").toString();
    }
    // The order is by date and then by number: the note of 03-01 (30) comes before those of 03-05
    // (7, then 20).
    EXPECT_EQ(numeros.join(' '), "30 7 20");
    // The taxpayer is built from the base padded to 9 digits, the branch to 4 and the check digit
    // to 2, so 1234/1/5 gives 000001234 0001 05. Notes without a taxpayer give an empty string.
    EXPECT_EQ(tomadores.join('|'), "||000001234000105");
}

TEST_F(DadosFiscaisBancoTest, EstimativasGravamDeclaracaoEDocumentosJuntos) {
    inserirLinha(db(), "MovimentoEconomico", kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                 chaveDe(kContribuinteEditor) + Params{2010, 3},
                 {{"sqMovimentoEconomico", 1}, {"pcAliquotaISS", 5.0}, {"flEstimativaMovEconomico", "N"}});
    inserirLinha(db(), "CupomEmitido", kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                 chaveDe(kContribuinteEditor) + Params{2010, 3}, {{"flEstimativaCupomFiscal", "N"}, {"nuContadorZ", 1}, {"nuMaquina", 1}});
    auto ler = [&](const char* sql) { return db().scalar(QString::fromLatin1(sql)).toString(); };

    gravarEstimativaMovimento(db(), chave, true);
    EXPECT_EQ(ler("SELECT flEstimativaMovEconomico FROM Declaracao"), "S");
    // Switching the estimate on sets the flag on both tables and also clears the row's ISS rate to
    // null.
    EXPECT_EQ(ler("SELECT flEstimativaMovEconomico || '/' || ifnull(pcAliquotaISS, 'nulo') FROM MovimentoEconomico"),
              "S/nulo");
    db().execute("UPDATE MovimentoEconomico SET pcAliquotaISS = 2");
    gravarEstimativaMovimento(db(), chave, false);
    EXPECT_EQ(ler("SELECT flEstimativaMovEconomico FROM Declaracao"), "N");
    // Switching it off restores "N" but leaves the rate that was set in the meantime.
    EXPECT_EQ(ler("SELECT flEstimativaMovEconomico || '/' || pcAliquotaISS FROM MovimentoEconomico"), "N/2.0");

    gravarEstimativaCupom(db(), chave, true);
    EXPECT_EQ(ler("SELECT flEstimativaCupomFiscal FROM Declaracao"), "S");
    EXPECT_EQ(ler("SELECT flEstimativaCupomFiscal FROM CupomEmitido"), "S");
    // A failure on the coupons leaves the declaration as it was too.
    db().failNextMatching("UPDATE CupomEmitido");
    EXPECT_THROW(gravarEstimativaCupom(db(), chave, false), DbError);
    // The declaration flag is unchanged even though it is written alongside the coupons, so both
    // writes commit together or not at all.
    EXPECT_EQ(ler("SELECT flEstimativaCupomFiscal FROM Declaracao"), "S");
    EXPECT_EQ(ler("SELECT flEstimativaCupomFiscal FROM CupomEmitido"), "S");
}

}  // namespace
}  // namespace kvo
