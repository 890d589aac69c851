/*
 * Tests NovaDeclaracao: reading the typed competence, checking the holiday table, proposing the
 * next competence, refusing duplicates, and creating a declaration. Creation copies responsible
 * and accountant data from the latest earlier declaration, sets flOpcaoNFS from the enabling date,
 * carries open compensation credits with their balance, and carries CC and PP services still
 * running. A failure during creation is rolled back. Rows come from LinhasNovaDeclaracao.h, and
 * each test builds a fresh NovaDeclaracao on the test database.
 */
#include "declaration/NovaDeclaracao.h"

#include "declaration/ContribuintesDeclaracao.h"
#include "declaration/LinhasNovaDeclaracao.h"
#include "support/TestDatabase.h"

namespace kvo {
namespace {

using namespace kvo::test;

const ChaveContribuinte kChave = chaveTeste(12345678, 1, 95, 123456, 1);

class NovaDeclaracaoTest : public DbTest {
protected:
    // A new object on each call, so no state carries from one check to the next.
    NovaDeclaracao nova() { return NovaDeclaracao(db()); }
    ChaveDeclaracao criar(int mes, int ano, const QString& tipo = QStringLiteral("SG"), const QDate& nfs = {}) {
        ContribuinteDeclarante c{kChave, tipo, nfs};
        return nova().criar(c, Competencia{ano, mes});
    }
    Recordset declaracao(int mes, int ano) {
        return db().query(QStringLiteral("SELECT * FROM Declaracao WHERE ") + ChaveDeclaracao::filtro(),
                          ChaveDeclaracao{kChave, {ano, mes}}.valores());
    }
};

TEST_F(NovaDeclaracaoTest, CompetenciaDigitadaEFeriados) {
    struct Caso { const char* mes; const char* ano; bool valida; };
    // Empty fields, month 0, 00 or 13, and year 2001 are refused; "012" reads as month 12.
    const Caso casos[] = {{"", "2006", false},   {"05", "", false},    {"13", "2006", false},
                          {"0", "2006", false},  {"00", "2006", false}, {"12", "2001", false},
                          {"1", "2004", true},   {"05", "2006", true}, {"012", "2006", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.mes) + "/" + c.ano);
        const auto lida = NovaDeclaracao::lerCompetencia(QString::fromLatin1(c.mes), QString::fromLatin1(c.ano));
        EXPECT_EQ(lida.has_value(), c.valida);
        Competencia comp;
        const auto recusa = nova().verificarCompetencia(QString::fromLatin1(c.mes), QString::fromLatin1(c.ano), comp);
        EXPECT_EQ(recusa.has_value(), !c.valida);
        if (recusa) {
            EXPECT_EQ(recusa->texto, "Campo Competência inválido.");
            EXPECT_EQ(recusa->icone, Icone::Exclamacao);
            EXPECT_EQ(recusa->titulo, "KVO - Quarvelo");
        }
    }
    // numero() is year times 100 plus month: 2006 * 100 + 12 = 200612.
    EXPECT_EQ(NovaDeclaracao::lerCompetencia("012", "2006")->numero(), 200612);

    // A valid year the holiday table does not cover.
    EXPECT_TRUE(NovaDeclaracao::lerCompetencia("01", "2002"));
    Competencia comp;
    EXPECT_TRUE(nova().verificarCompetencia("01", "2002", comp));
    auto recusa = nova().verificarCompetencia("01", "2099", comp);
    ASSERT_TRUE(recusa);
    EXPECT_EQ(recusa->texto,
              "Tabela de Feriado deve ser atualizada antes de criar uma declaracao para o ano em questão.");
    // A covered year, but 07/02/2005 is missing (a time of day on it still counts).
    EXPECT_FALSE(nova().verificarCompetencia("01", "2010", comp));
    // A time of day on the date still matches the LIKE prefix, and 01/2010 stays accepted.
    db().execute("UPDATE Feriado SET dtFeriado = '2005-02-07 10:00:00' WHERE dtFeriado LIKE '2005-02-07%'");
    EXPECT_FALSE(nova().verificarCompetencia("01", "2010", comp));
    // On success comp holds the competence read.
    EXPECT_EQ(comp, (Competencia{2010, 1}));
    db().execute("DELETE FROM Feriado WHERE dtFeriado LIKE '2005-02-07%'");
    // With the 2005-02-07 holiday row deleted, 01/2010 is refused with the holiday-table message.
    recusa = nova().verificarCompetencia("01", "2010", comp);
    ASSERT_TRUE(recusa);
    EXPECT_EQ(recusa->texto.left(17), "Tabela de Feriado");
}

TEST_F(NovaDeclaracaoTest, PropostaDaCompetencia) {
    inserirContribuinteDeclarante(db(), kChave, "Alfa");
    const QDate hoje(2007, 8, 20);
    // With no declaration the proposal is today's month, 08/2007.
    EXPECT_EQ(nova().proposta(kChave, hoje), (Competencia{2007, 8}));
    EXPECT_FALSE(nova().ultimaCompetencia(kChave));
    struct Caso { int mes, ano, mesProposto, anoProposto; };
    // Each row adds a declaration later than the one before.
    const Caso casos[] = {{5, 2005, 6, 2005}, {12, 2005, 1, 2006}, {5, 2006, 6, 2006}};
    for (const Caso& c : casos) {
        inserirDeclaracaoSimples(db(), kChave, c.mes, c.ano);
        EXPECT_EQ(nova().proposta(kChave, hoje), (Competencia{c.anoProposto, c.mesProposto}));
        EXPECT_EQ(nova().ultimaCompetencia(kChave), (Competencia{c.ano, c.mes}));
    }
    // Another taxpayer's declarations do not count.
    EXPECT_EQ(nova().proposta(chaveTeste(12345678, 2, 10, 654321), hoje), (Competencia{2007, 8}));
}

TEST_F(NovaDeclaracaoTest, DuplicidadePorChaveEPorINM) {
    const ChaveContribuinte outrosDigitos = chaveTeste(12345678, 1, 11, 123456, 1);
    const ChaveContribuinte outroCNPJ = chaveTeste(87654321, 1, 22, 123456, 1);
    const ChaveContribuinte outroINM = chaveTeste(12345678, 1, 95, 123457, 1);
    for (const auto& c : {kChave, outrosDigitos, outroCNPJ, outroINM})
        inserirContribuinteDeclarante(db(), c, "X");
    EXPECT_FALSE(nova().verificarDuplicidade(kChave, {2006, 5}));

    // This declaration differs from kChave only in the CNPJ check digit and still counts as the
    // same taxpayer's.
    inserirDeclaracaoSimples(db(), outrosDigitos, 5, 2006);
    auto recusa = nova().verificarDuplicidade(kChave, {2006, 5});
    ASSERT_TRUE(recusa);
    EXPECT_EQ(recusa->texto, "Já existe declaração para Contribuinte/Competência criada. Para visualizar esta "
                             "declaração utilize a função abrir declaração.");
    EXPECT_EQ(recusa->icone, Icone::Nenhum);
    EXPECT_EQ(recusa->titulo, "KVO - Quarvelo");

    // Another CNPJ with the same INM gets the INM message instead.
    recusa = nova().verificarDuplicidade(outroCNPJ, {2006, 5});
    ASSERT_TRUE(recusa);
    EXPECT_EQ(recusa->texto, "Já existe declaração para o INM selecionado nesta competência. Para inserir esta "
                             "declaração, deve-se excluir a outra declaração para o INM selecionado nesta "
                             "competência.");
    // Another INM, or another month, is no duplicate.
    EXPECT_FALSE(nova().verificarDuplicidade(outroINM, {2006, 5}));
    EXPECT_FALSE(nova().verificarDuplicidade(kChave, {2006, 6}));

    // What the open dialog counts and looks for.
    inserirDeclaracaoSimples(db(), outroCNPJ, 5, 2006);
    // Both declarations of INM 123456 in 05/2006 count, whatever their CNPJ.
    EXPECT_EQ(contarDeclaracoesINM(db(), kChave, {2006, 5}), 2);
    EXPECT_TRUE(existeDeclaracao(db(), {outroCNPJ, {2006, 5}}));
    // existeDeclaracao matches the full key, so kChave, whose digit differs from the stored one,
    // finds nothing.
    EXPECT_FALSE(existeDeclaracao(db(), {kChave, {2006, 5}}));
}

TEST_F(NovaDeclaracaoTest, PrimeiraDeclaracaoSoTemChavesEBandeiras) {
    inserirContribuinteDeclarante(db(), kChave, "Alfa", "ED", QDate(2006, 1, 1));
    // Only a later declaration exists, so creation copies nothing from it.
    inserirDeclaracaoSimples(db(), kChave, 7, 2006, "Posterior");  // later, not earlier: nothing copied
    EXPECT_EQ(criar(5, 2006, "ED", QDate(2006, 1, 1)), (ChaveDeclaracao{kChave, {2006, 5}}));
    Recordset rs = declaracao(5, 2006);
    ASSERT_EQ(rs.recordCount(), 1);
    for (const char* f : {"flRetificadora", "flSemMovimento", "flOpcaoSimplesNacional", "flEnderecoDiferenteDecAnterior"})
        EXPECT_EQ(rs.text(f), "N") << f;
    EXPECT_EQ(rs.text("stTipoServicoPrestado"), "ED");
    // A first declaration leaves flOpcaoNFS NULL even with an enabling date.
    for (const char* f : {"flOpcaoNFS", "nmResponsavelInformacao", "nuCRCBase", "sgUFCRC", "vlISSTotal",
                          "nuProtocolo", "dsObservacao", "flEndDiferenteAntResp", "flServicoEducacao"})
        EXPECT_TRUE(rs.isNull(f)) << f;
    EXPECT_EQ(contar(db(), "Compensacao"), 0);
}

TEST_F(NovaDeclaracaoTest, CopiaResponsavelEContadorDaUltimaAnteriorEOpcaoNFS) {
    inserirContribuinteDeclarante(db(), kChave, "Alfa");
    inserirDeclaracaoSimples(db(), kChave, 1, 2006, "Antigo");
    // The source is 03/2006, the latest before 05/2006, not 01/2006 or the later 09/2006; its
    // quotes and spaces must survive the copy as written.
    inserirDeclaracaoSimples(db(), kChave, 3, 2006, "O'Brien  d'água ");
    inserirDeclaracaoSimples(db(), kChave, 9, 2006, "Posterior");
    db().execute("UPDATE Declaracao SET nuTelefoneResponsavel = '7133334444', dsEnderecoResp = 'Rua A', "
                 "dsEdificioResp = '', dsComplementoResp = NULL, dsBairroResp = 'Centro', nuCEPResp = '40000123', "
                 "nuEnderecoResp = '10A', nuCPFBaseResponsavel = 111444777, dsEmailResp = 'a@b.c', "
                 "nuCPFDigitoResponsavel = 35, cdQualificacao = 2, nuCRCBase = 12345, nuCRCDigito = 7, "
                 "sgUFCRC = 'BA', dsObservacao = 'não copiar', nuProtocolo = '99', vlISSTotal = 5 "
                 "WHERE aaRef = 2006 AND mmRef = 3");
    criar(5, 2006);
    Recordset rs = declaracao(5, 2006);
    ASSERT_EQ(rs.recordCount(), 1);
    // The name is copied exactly, with the apostrophes and the trailing space.
    EXPECT_EQ(rs.value("nmResponsavelInformacao"), QVariant("O'Brien  d'água "));
    EXPECT_EQ(rs.text("nuTelefoneResponsavel"), "7133334444");
    EXPECT_EQ(rs.text("dsEnderecoResp"), "Rua A");
    // An empty value stays empty and a NULL stays NULL.
    EXPECT_FALSE(rs.isNull("dsEdificioResp"));
    EXPECT_EQ(rs.text("dsEdificioResp"), "");
    EXPECT_TRUE(rs.isNull("dsComplementoResp"));
    EXPECT_EQ(rs.text("dsBairroResp"), "Centro");
    EXPECT_EQ(rs.text("nuCEPResp"), "40000123");
    EXPECT_EQ(rs.text("nuEnderecoResp"), "10A");
    EXPECT_EQ(rs.integer("nuCPFBaseResponsavel"), 111444777);
    EXPECT_EQ(rs.text("dsEmailResp"), "a@b.c");
    EXPECT_EQ(rs.integer("nuCPFDigitoResponsavel"), 35);
    EXPECT_EQ(rs.integer("cdQualificacao"), 2);
    EXPECT_EQ(rs.integer("nuCRCBase"), 12345);
    EXPECT_EQ(rs.integer("nuCRCDigito"), 7);
    EXPECT_EQ(rs.text("sgUFCRC"), "BA");
    EXPECT_EQ(rs.text("flOpcaoNFS"), "N");  // no enabling date
    // Observation, protocol and ISS total are not copied.
    for (const char* f : {"dsObservacao", "nuProtocolo", "vlISSTotal"}) EXPECT_TRUE(rs.isNull(f)) << f;

    // flOpcaoNFS from the enabling date, whenever there is an earlier declaration.
    struct Caso { QDate habilitado; int mes; const char* esperado; };
    // "S" when the enabling date's month is not after the competence: 15/05/2006 gives "S" for 05
    // and "N" for 04; 31/12/2005 gives "S" for 02/2006; 2007 gives "N" for 07/2006.
    const Caso casos[] = {{QDate(2006, 5, 15), 5, "S"}, {QDate(2006, 5, 15), 4, "N"}, {QDate(2005, 12, 31), 2, "S"},
                          {QDate(2006, 6, 1), 8, "S"},  {QDate(2007, 1, 1), 7, "N"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mes);
        EXPECT_EQ(NovaDeclaracao::opcaoNFS(c.habilitado, {2006, c.mes}), c.esperado);
    }
    // 04/2006 copies from 03/2006 and gets "N"; 10/2006 copies from 09/2006 and gets "S".
    criar(4, 2006, "SG", QDate(2006, 5, 15));
    EXPECT_EQ(declaracao(4, 2006).text("flOpcaoNFS"), "N");
    EXPECT_EQ(declaracao(4, 2006).text("nmResponsavelInformacao"), "O'Brien  d'água ");
    criar(10, 2006, "SG", QDate(2006, 5, 15));
    EXPECT_EQ(declaracao(10, 2006).text("flOpcaoNFS"), "S");
    EXPECT_EQ(declaracao(10, 2006).text("nmResponsavelInformacao"), "Posterior");
}

TEST_F(NovaDeclaracaoTest, CreditosAbertosSaoTransportadosComOSaldo) {
    inserirContribuinteDeclarante(db(), kChave, "Alfa");
    inserirDeclaracaoSimples(db(), kChave, 12, 2005);
    for (int mes : {1, 2, 4}) inserirDeclaracaoSimples(db(), kChave, mes, 2006);
    // 1000.00 of 12/2005: 300 compensated in 01/2006 and 200 in 02/2006.
    inserirCompensacao(db(), kChave, 1, 2006, 12, 2005, 1, "", 1000.0, 300.0);
    // Remaining after January is 1000 - 300 = 700; after February 700 - 200 = 500 is carried to
    // 03/2006.
    inserirCompensacao(db(), kChave, 2, 2006, 12, 2005, 1, "", 700.0, 200.0);
    // Used up by 02/2006, though 0.7 + 0.2 + 0.1 falls short of 1 in binary.
    inserirCompensacao(db(), kChave, 12, 2005, 11, 2005, 2, "", 1.0, 0.7);
    inserirCompensacao(db(), kChave, 1, 2006, 11, 2005, 2, "", 0.3, 0.2);
    inserirCompensacao(db(), kChave, 2, 2006, 11, 2005, 2, "", 0.1, 0.1);
    // An "other motive" credit first written without a description, then
    // with an empty one: the same credit.
    inserirCompensacao(db(), kChave, 1, 2006, 1, 2006, 8, QVariant(), 50.0, 10.0);
    inserirCompensacao(db(), kChave, 2, 2006, 1, 2006, 8, "", 40.0, 5.0);
    // Two other-motive credits of one month with other texts: the table's
    // key holds one of them in a declaration, and the creation goes on.
    inserirCompensacao(db(), kChave, 2, 2006, 12, 2005, 8, "Beta", 20.0, 0.0);
    inserirCompensacao(db(), kChave, 1, 2006, 12, 2005, 8, "Alfa", 10.0, 0.0);
    // First recorded in 04/2006: not earlier than 03/2006, not carried there.
    inserirCompensacao(db(), kChave, 4, 2006, 3, 2006, 3, "", 80.0, 0.0);

    criar(3, 2006);
    Recordset rs = db().query("SELECT mmRefCompensacao, cdMotivoCompensacao, dsOutroMotivo, vlACompensar, "
                              "vlCompensado FROM Compensacao WHERE aaRef = 2006 AND mmRef = 3 "
                              "ORDER BY aaRefCompensacao, mmRefCompensacao, cdMotivoCompensacao");
    // Three credits are carried: 12/2005 motive 1 at 500, 12/2005 motive 8 "Alfa" at 10, and
    // 01/2006 motive 8 at 35; the 11/2005 credit is used up.
    ASSERT_EQ(rs.recordCount(), 3);
    rs.moveFirst();
    EXPECT_EQ(rs.integer("mmRefCompensacao"), 12);
    EXPECT_EQ(rs.integer("cdMotivoCompensacao"), 1);
    EXPECT_DOUBLE_EQ(rs.number("vlACompensar"), 500.0);
    // The carried credit starts with vlCompensado 0, not NULL.
    EXPECT_FALSE(rs.isNull("vlCompensado"));
    EXPECT_DOUBLE_EQ(rs.number("vlCompensado"), 0.0);
    rs.moveNext();
    EXPECT_EQ(rs.integer("cdMotivoCompensacao"), 8);
    EXPECT_EQ(rs.text("dsOutroMotivo"), "Alfa");
    EXPECT_DOUBLE_EQ(rs.number("vlACompensar"), 10.0);
    rs.moveNext();
    EXPECT_EQ(rs.integer("mmRefCompensacao"), 1);
    EXPECT_DOUBLE_EQ(rs.number("vlACompensar"), 35.0);
    EXPECT_TRUE(rs.isNull("dsOutroMotivo"));  // as the earliest row holds it

    // Once the compensations reach the amount the credit is no longer carried.
    db().execute("UPDATE Compensacao SET vlCompensado = 500 WHERE aaRef = 2006 AND mmRef = 3 "
                 "AND mmRefCompensacao = 12");
    criar(5, 2006);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Compensacao WHERE mmRef = 5 AND cdMotivoCompensacao = 1").toInt(), 0);
    EXPECT_DOUBLE_EQ(
        db().scalar("SELECT vlACompensar FROM Compensacao WHERE mmRef = 5 AND mmRefCompensacao = 3").toDouble(), 80.0);
}

TEST_F(NovaDeclaracaoTest, ServicosDeConstrucaoEPublicidadeAindaEmCurso) {
    inserirContribuinteDeclarante(db(), kChave, "Alfa", "CC");
    inserirDeclaracaoSimples(db(), kChave, 2, 2006);
    inserirDeclaracaoSimples(db(), kChave, 3, 2006);
    inserirDeclaracaoSimples(db(), kChave, 4, 2006);  // the latest, but without services
    // The February service is not carried, since only services of 03/2006 appear in May.
    inserirServicoDeclarado(db(), kChave, 2, 2006, "Antigo", {}, 3.0);
    const qint64 aberto = inserirServicoDeclarado(db(), kChave, 3, 2006, "Aberto", {}, 2.5);
    const qint64 primeiroDia = inserirServicoDeclarado(db(), kChave, 3, 2006, "Até 01/05", QDate(2006, 5, 1), QVariant());
    // Ends on or after 01/05/2006, the first day of May, are carried; the service ending
    // 30/04/2006 is not.
    const qint64 depois = inserirServicoDeclarado(db(), kChave, 3, 2006, "Até 30/06", QDate(2006, 6, 30), 5.0);
    inserirServicoDeclarado(db(), kChave, 3, 2006, "Até 30/04", QDate(2006, 4, 30), 5.0);

    for (const char* tipo : {"CC", "PP", "SG"}) {
        SCOPED_TRACE(tipo);
        // May is rebuilt for each type, so each creation starts without May rows.
        db().execute("DELETE FROM DeclaracaoServicoPrestado WHERE mmRef = 5");
        db().execute("DELETE FROM Declaracao WHERE mmRef = 5");
        criar(5, 2006, tipo);
        Recordset rs = db().query("SELECT sqServico, pcAliquotaISS, vlSaldoDeducaoInicial, vlSaldoDeducao, "
                                  "vlServicoTributavel FROM DeclaracaoServicoPrestado WHERE aaRef = 2006 AND "
                                  "mmRef = 5 ORDER BY sqServico");
        // For SG no service is carried.
        if (QString::fromLatin1(tipo) == "SG") {
            EXPECT_EQ(rs.recordCount(), 0);
            continue;
        }
        ASSERT_EQ(rs.recordCount(), 3);
        const qint64 esperados[] = {aberto, primeiroDia, depois};
        // The rate comes from the service row, NULL included, not from the link's 1.5.
        const QVariant aliquotas[] = {2.5, QVariant(), 5.0};
        for (int i = 0; i < 3; ++i) {
            rs.setAbsolutePosition(i);
            EXPECT_EQ(rs.integer("sqServico"), esperados[i]);
            EXPECT_EQ(rs.isNull("pcAliquotaISS"), aliquotas[i].isNull());
            if (!aliquotas[i].isNull()) EXPECT_DOUBLE_EQ(rs.number("pcAliquotaISS"), aliquotas[i].toDouble());
            // Deduction and taxable values start NULL in the new month.
            for (const char* f : {"vlSaldoDeducaoInicial", "vlSaldoDeducao", "vlServicoTributavel"})
                EXPECT_TRUE(rs.isNull(f)) << f;
        }
    }
}

TEST_F(NovaDeclaracaoTest, FalhaNoMeioNaoDeixaNadaParaTras) {
    inserirContribuinteDeclarante(db(), kChave, "Alfa", "CC");
    inserirDeclaracaoSimples(db(), kChave, 3, 2006);
    inserirCompensacao(db(), kChave, 3, 2006, 1, 2006, 1, "", 100.0, 0.0);
    inserirServicoDeclarado(db(), kChave, 3, 2006, "Aberto", {}, 2.0);
    const int declaracoes = contar(db(), "Declaracao");
    const int compensacoes = contar(db(), "Compensacao");
    const int servicos = contar(db(), "DeclaracaoServicoPrestado");

    // Each pass fails a different insert made after the declaration row.
    for (const char* alvo : {"INSERT INTO Compensacao", "INSERT INTO DeclaracaoServicoPrestado"}) {
        SCOPED_TRACE(alvo);
        // The text is escaped because failNextMatching takes a regular expression.
        db().failNextMatching(QRegularExpression::escape(QString::fromLatin1(alvo)));
        EXPECT_THROW(criar(4, 2006, "CC"), DbError);
        // No transaction stays open and every count is unchanged, so the declaration row is rolled
        // back along with the rest.
        EXPECT_EQ(db().transactionDepth(), 0);
        EXPECT_EQ(contar(db(), "Declaracao"), declaracoes);
        EXPECT_EQ(contar(db(), "Compensacao"), compensacoes);
        EXPECT_EQ(contar(db(), "DeclaracaoServicoPrestado"), servicos);
        // Nothing of the failed creation remains, so 04/2006 is no duplicate.
        EXPECT_FALSE(nova().verificarDuplicidade(kChave, {2006, 4}));
    }
    // Nothing stands in the way of a new try.
    criar(4, 2006, "CC");
    EXPECT_EQ(contar(db(), "Declaracao"), declaracoes + 1);
    EXPECT_EQ(contar(db(), "Compensacao"), compensacoes + 1);
    EXPECT_EQ(contar(db(), "DeclaracaoServicoPrestado"), servicos + 1);
}

}  // namespace
}  // namespace kvo
