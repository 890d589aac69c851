// The upgrade runner: failed steps and what follows them, the CNAE steps
// 42 and 43, a database already up to date, and a failed step that leaves
// nothing half done.

#include "AtualizacaoBancoSupport.h"

#include "core/upgrade/ReconstrucaoTabela.h"

#include <sqlcipher/sqlite3.h>

namespace kvo::test {
namespace {

// Multi-line boxes join their lines with this carriage return, so the expected texts are built the
// same way.
const QChar CR(13);
QString juntar(const QStringList& l) { return l.join(CR); }

// The second line of the boxes of steps 3, 9, 39, 41, 42 and 50.
const QString kExecute = QStringLiteral("Execute a função Compactar/Reparar banco de dados no menu Ferramentas.");
// This spelling is the one steps 3 and 9 show; kExecutado is the one steps 39, 41, 42 and 50 show.
// Boxes are matched exactly.
const QString kExcutado = QStringLiteral("Após ter excutado a Compactação/Reparação com sucesso, feche e abra novamente o Sistema KVO.");
const QString kExecutado = QStringLiteral("Após ter executado a Compactação/Reparação com sucesso, feche e abra novamente o Sistema KVO.");
// The box of steps 44 and 51.
const QString kR17 = QStringLiteral("Não foi possível atualizar o Banco de Dados do Sistema KVO. Abra novamente o Sistema KVO, persistindo o erro Entre em contato com a GARPE!");
const QString kR46 = QStringLiteral("Não foi possível atualizar o Banco de Dados do Sistema KVO - Código Atualização 46. Abra novamente o Sistema KVO, persistindo o erro Entre em contato com a GARPE!");
// Its first line opens the boxes of failed loads in steps 42 and 50.
const QString kT16 = QStringLiteral("Não foi possível atualizar a tabela de Atividades Econômica do Banco de Dados do Sistema KVO.");
// Status-bar notices; in the runs below each one is followed by a " " notice.
const QString kN1 = QStringLiteral("   Atenção : A g u a r d e ... Atualizando a tabela de Atividades Economica - CNAE 2.0 ...");
const QString kN2 = QStringLiteral("   Atenção : I N C L U I N D O Atividades Econômicas Ativas - CNAE 2.0 ...");
const QString kN3 = QStringLiteral("   Atenção : I N C L U I N D O Atividades Economica Ativas - CNAE 2.0 ...");
const QString kN4 = QStringLiteral("   Atenção : A g u a r d e ... Atualizando ...");

// One failing step: its number, a regular expression for the statement to fail, the box it must
// show, and the run's result.
struct CasoFalha {
    int passo;
    QString padrao;  // a statement only this step runs
    QString caixa;
    ResultadoAtualizacao resultado;
};

class FalhaPassoTest : public BaseTest, public ::testing::WithParamInterface<CasoFalha> {};

// Expected boxes: the CNAE boxes of the steps before the failure, then the failure's box, then the
// CNAE boxes of later steps only when the run goes on.
TEST_P(FalhaPassoTest, ShowsItsBoxAndGoesOnStopsOrCloses) {
    const CasoFalha c = GetParam();
    // Only Concluida goes on past the failure; Interrompida and EncerrarPrograma stop there,
    // leaving later steps unrecorded.
    const bool prossegue = c.resultado == ResultadoAtualizacao::Concluida;
    esperarCaixasCNAE(faixa(1, c.passo - 1));
    msgs.expect(c.caixa);
    if (prossegue) esperarCaixasCNAE(faixa(c.passo + 1, 52));
    // The pattern is a regular expression: "\\*" is a literal star, and "(?s)" lets ".*" cross the
    // newlines of a CREATE TABLE.
    db().failNextMatching(c.padrao);

    EXPECT_EQ(AtualizarBancoDados(), c.resultado);
    EXPECT_EQ(registrados(), prossegue ? faixa(1, 52, {c.passo}) : faixa(1, c.passo - 1));
    EXPECT_TRUE(ponteiroNormal());
    if (!avisos.isEmpty()) EXPECT_EQ(avisos.last(), QStringLiteral(" "));
    // Nothing is left open, and the relations are enforced again.
    EXPECT_EQ(db().transactionDepth(), 0);
    // The engine itself is in autocommit, which shows that no transaction is open beyond what the
    // wrapper's counter tracks.
    EXPECT_TRUE(sqlite3_get_autocommit(db().handle()));
    EXPECT_EQ(db().scalar(QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
}

// Steps 3 and 47 go on, 39 stops, 44 closes the program, and failures in the runner's own
// recording or savepoint release stop the run at step 1.
INSTANTIATE_TEST_SUITE_P(
    Passos, FalhaPassoTest,
    ::testing::Values(
        CasoFalha{3, "AS SELECT \\* FROM CupomEmitido",
                  juntar({"Não foi possível atualizar a tabela de CupomEmitido.", kExecute, kExcutado,
                          "Persistindo o problema entre em contato com a GARPE."}),
                  ResultadoAtualizacao::Concluida},
        CasoFalha{39, "ADD COLUMN STATIVO",
                  juntar({"Não foi possível atualizar a tabela de Atividades Econômicas do Banco de Dados do Sistema KVO.",
                          kExecute, kExecutado}),
                  ResultadoAtualizacao::Interrompida},
        CasoFalha{44, "ADD COLUMN FLOpcaoSimplesNacional", kR17, ResultadoAtualizacao::EncerrarPrograma},
        CasoFalha{47, "(?s)CREATE TABLE NotaFiscalRecebida \\(.*nuNotaFiscalRec DOUBLE", kR46,
                  ResultadoAtualizacao::Concluida},
        // A failure of the runner itself: the step's recording.
        CasoFalha{1, "INSERT INTO AtualizaDados",
                  "Não foi possível atualizar o Banco de Dados do Sistema KVO. Entre em contato com a GARPE!",
                  ResultadoAtualizacao::Interrompida},
        // The step's commit refused by the engine: nothing of it stays.
        CasoFalha{1, "^RELEASE ",
                  "Não foi possível atualizar o Banco de Dados do Sistema KVO. Entre em contato com a GARPE!",
                  ResultadoAtualizacao::Interrompida}));

// The first run records every step but 3; on reopening, only step 3 is left to run.
TEST_F(BaseTest, AStepThatFailedRunsFirstAtTheNextStart) {
    esperarCaixasCNAE(faixa(1, 2));
    msgs.expectContains(QStringLiteral("Não foi possível atualizar a tabela de CupomEmitido."));
    esperarCaixasCNAE(faixa(4, 52));
    db().failNextMatching(QStringLiteral("AS SELECT \\* FROM CupomEmitido"));
    AtualizarBancoDados();
    msgs.verify();

    // The handle is closed before reopening the same file, as at a real start.
    GdbBancoDados.reset();  // the next start
    GdbBancoDados = Database::open(pasta() + QStringLiteral("/base.mdb"), kChaveTeste);
    EXPECT_EQ(AtualizarBancoDados(), ResultadoAtualizacao::Concluida);
    // Recorded in rowid order, 3 comes after 52, which shows it ran in the second run.
    EXPECT_EQ(registrados(), faixa(1, 52, {3}) + QList<int>{3});
    // The coupon counters are Double now, and at the end of the table.
    const QStringList colunas = db().columns(QStringLiteral("CupomEmitido"));
    EXPECT_EQ(colunas.mid(colunas.size() - 4),
              (QStringList{"nuContadorZ", "nuMaquina", "nuInicial", "nuFinal"}));
}

// All steps from 9 on are recorded first, so this run executes only steps 1 to 8, none of which
// shows a box.
TEST_F(BaseTest, TheFailedStepLeavesTheSchemaAsBeforeIt) {
    // Steps 1 to 8 run; then step 9 fails on a taxpayer without registry
    // number (its new key needs one) after many of its changes were made.
    marcarRegistrados(faixa(9, 52));
    AtualizarBancoDados();
    db().execute(QStringLiteral("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                                "dsRazaoSocial) VALUES (12345678, 1, 90, 'Sem INM')"));
    db().execute(QStringLiteral("INSERT INTO CNAE (cdAtividade, dsAtividade) VALUES (1, 'Atividade')"));
    // Five values fit the table as steps 1 to 8 leave it; the taxpayer has no INM, which step 9's
    // new key needs.
    db().execute(QStringLiteral("INSERT INTO AtividadeEconomicaContribuinte VALUES (12345678, 1, 90, 1, 'S')"));
    auto esquema = [this] {
        QStringList s;
        const Recordset rs = db().query(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
        for (int i = 0; i < rs.recordCount(); ++i)
            s << rs.value(i, "type").toString() + ' ' + rs.value(i, "name").toString() + ' ' + rs.value(i, "sql").toString();
        // The row count of PropriedadeCampo is part of the snapshot, so rows that step 9 writes
        // must also be undone.
        s << QString::number(db().scalar(QStringLiteral("SELECT count(*) FROM PropriedadeCampo")).toInt());
        return s;
    };
    const QStringList antes = esquema();
    // Removing step 9's record makes it the only step the next run executes.
    db().execute(QStringLiteral("DELETE FROM AtualizaDados WHERE CdAtualizacao = 9"));

    msgs.expect(juntar({"Não foi possível atualizar o Banco de Dados do Sistema KVO.", kExecute, kExcutado}));
    EXPECT_EQ(AtualizarBancoDados(), ResultadoAtualizacao::Concluida);
    EXPECT_EQ(esquema(), antes);
    EXPECT_FALSE(registrados().contains(9));
    // No row points to a missing parent after the rollback.
    EXPECT_EQ(db().query(QStringLiteral("PRAGMA foreign_key_check")).recordCount(), 0);
}

TEST_F(BaseTest, Step47FailureNamesStep46AndStep48RunsNext) {
    esperarCaixasCNAE(faixa(1, 46));
    msgs.expect(kR46);
    esperarCaixasCNAE(faixa(48, 52));
    db().failNextMatching(QStringLiteral("(?s)CREATE TABLE NotaFiscalRecebida \\(.*nuNotaFiscalRec DOUBLE"));
    EXPECT_EQ(AtualizarBancoDados(), ResultadoAtualizacao::Concluida);
    const QList<int> r = registrados();
    // 48 recorded right after 46 shows that 47 left no record and the runner went straight on.
    EXPECT_EQ(r.indexOf(48), r.indexOf(46) + 1);
    EXPECT_TRUE(db().columnExists(QStringLiteral("Declaracao"), QStringLiteral("flOpcaoNFS")));
}

TEST_F(BaseTest, Step51FailsWithTheSingleLineBoxAndTheProgramGoesOn) {
    esperarCaixasCNAE(faixa(1, 52));
    AtualizarBancoDados();
    msgs.verify();
    // Removing the two records and type 13 lets steps 51 and 52 run again on the table as it was
    // before them.
    db().execute(QStringLiteral("DELETE FROM AtualizaDados WHERE CdAtualizacao IN (51, 52)"));
    db().execute(QStringLiteral("DELETE FROM TipoDocumento WHERE cdTipoDocumento = 13"));
    avisos.clear();

    msgs.expect(kR17);
    db().failNextMatching(QStringLiteral("INTO TipoDocumento"));
    EXPECT_EQ(AtualizarBancoDados(), ResultadoAtualizacao::Interrompida);
    EXPECT_EQ(registrados(), faixa(1, 50));
    // The step's notice and then " ", whether or not the step fails.
    EXPECT_EQ(avisos, (QStringList{kN4, " "}));
    EXPECT_TRUE(ponteiroNormal());
}

TEST_F(BaseTest, Steps42And43RunWhenNoActiveCodeExists) {
    esperarCaixasCNAE(faixa(1, 52));
    AtualizarBancoDados();
    EXPECT_TRUE(registrados().contains(42));
    EXPECT_EQ(registrados().indexOf(43), registrados().indexOf(42) + 1);
    // After the active-code notice, step 42's and step 43's notices each come with " ".
    EXPECT_EQ(avisos.mid(avisos.indexOf(kN2), 6), (QStringList{kN2, " ", kN1, " ", kN3, " "}));
}

// Only steps 40, 50 and 52 show CNAE boxes; 42 is skipped, so its two boxes do not appear.
TEST_F(BaseTest, Steps42And43AreSkippedWhileAnActiveCodeExists) {
    // An earlier load (the 2004 file here) already brought an active code.
    QFile f(pasta() + QStringLiteral("/ATUALIZACAOCNAEKVO_10_08_2004.CNAE"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    carregar = [this](const QString& caminho) {
        // The column check makes the insert happen only once STATIVO exists, which the ADD COLUMN
        // STATIVO step brings; OR IGNORE keeps a repeated load from failing.
        if (caminho.endsWith(QLatin1String("2004.CNAE")) && db().columnExists("CNAE", "STATIVO"))
            db().execute(QStringLiteral("INSERT OR IGNORE INTO CNAE (cdAtividade, dsAtividade, STATIVO) VALUES (4520001, 'Ativa', 'S')"));
        return true;
    };
    esperarCaixasCNAE({40, 50, 52});
    EXPECT_EQ(AtualizarBancoDados(), ResultadoAtualizacao::Concluida);
    EXPECT_EQ(registrados(), faixa(1, 52, {42, 43}));
    EXPECT_FALSE(avisos.contains(kN3));
}

TEST_F(BaseTest, Step42FailureWithoutActiveCodeStopsTheRun) {
    // Every load succeeds except step 42's file, which returns false.
    carregar = [](const QString& caminho) { return !caminho.endsWith(QLatin1String("2007.CNAE")); };
    esperarCaixasCNAE(faixa(1, 41));
    msgs.expect(kCaixaConcla);
    msgs.expect(juntar({kT16, kExecute, kExecutado}));
    EXPECT_EQ(AtualizarBancoDados(), ResultadoAtualizacao::Interrompida);
    EXPECT_EQ(registrados(), faixa(1, 41));
    EXPECT_EQ(avisos.last(), QStringLiteral(" "));
    EXPECT_TRUE(ponteiroNormal());
}

TEST_F(BaseTest, AnUpToDateDatabaseShowsNothing) {
    esperarCaixasCNAE(faixa(1, 52));
    AtualizarBancoDados();
    msgs.verify();
    avisos.clear();
    carregados.clear();

    EXPECT_EQ(AtualizarBancoDados(), ResultadoAtualizacao::Concluida);
    // The six boxes of the first run: two each for steps 40 and 42, one each for 50 and 52.
    EXPECT_TRUE(msgs.shown().size() == 6u);  // only those of the first run
    EXPECT_TRUE(avisos.isEmpty());
    EXPECT_TRUE(carregados.isEmpty());
    EXPECT_TRUE(ponteiroNormal());
    EXPECT_EQ(registrados(), faixa(1, 52));
}

TEST_F(BaseTest, TheLogTableIsCreatedWhenMissing) {
    db().execute(QStringLiteral("DROP TABLE AtualizaDados"));
    // Returns true when it creates the table.
    EXPECT_TRUE(CriarTabelaAtualizaDados());
    EXPECT_EQ(db().columns(QStringLiteral("AtualizaDados")), (QStringList{"CdAtualizacao", "DsAtualizacao"}));
    // A second call finds the existing table and still returns true.
    EXPECT_TRUE(CriarTabelaAtualizaDados());  // found again, whatever its letter case
}

}  // namespace
}  // namespace kvo::test

namespace kvo::test {
namespace {

TEST_F(BaseTest, AnEngineErrorInStep41ShowsTheErrorBoxThenTheStepsBox) {
    esperarCaixasCNAE({40});
    // The engine's error number and message are shown first in a box of their own, followed by
    // step 41's box.
    msgs.expect(juntar({"Error #3022", "    Duplicate value", "    (Source: DAO.Database)", "Press F1 to see topic 0",
                        "    in the file jeterr40.chm."}));
    msgs.expect(juntar({"Não foi possível atualizar as consultas do Banco de Dados do Sistema KVO.", kExecute, kExecutado}));
    esperarCaixasCNAE({42, 50, 52});
    // The failure carries an engine code and message, which the first box above displays.
    db().failNextMatching(QStringLiteral("INSERT OR IGNORE INTO AtividadeEconomicaContribuinte"), 3022, QStringLiteral("Duplicate value"));
    EXPECT_EQ(AtualizarBancoDados(), ResultadoAtualizacao::Concluida);
    // Only 41 is missing, so the run went on through 42 to 52.
    EXPECT_EQ(registrados(), faixa(1, 52, {41}));
    EXPECT_TRUE(ponteiroNormal());
}

}  // namespace
}  // namespace kvo::test

namespace kvo::test {
namespace {

TEST_F(BaseTest, Step50FailsWhenItsFileIsMissing) {
    // The file name is removed in the lower-case spelling it was created with.
    QFile::remove(pasta() + QStringLiteral("/atualizacaocnaekvo_03_01_2011.cnae"));
    esperarCaixasCNAE(faixa(1, 49));
    msgs.expect(juntar({kT16, kExecute, kExecutado}));
    EXPECT_EQ(AtualizarBancoDados(), ResultadoAtualizacao::Interrompida);
    EXPECT_EQ(registrados(), faixa(1, 49));
    // The loader was never called with that file; the match ignores case because the name is in
    // lower case.
    EXPECT_FALSE(carregados.join(' ').contains(QLatin1String("2011"), Qt::CaseInsensitive));
}

}  // namespace
}  // namespace kvo::test

namespace kvo::test {
namespace {

// A stop between steps 42 and 43 (the process killed after 42 was recorded;
// here step 43's first statement fails) and a new start give the database an
// upgrade without the stop gives: step 43 is not skipped for good.
class ParadaEntre42e43Test : public BaseTest, public ::testing::WithParamInterface<bool> {
protected:
    // Step 42's load brings a taxpayer whose activity went inactive and has
    // a successor: what step 43 works on.
    void semearNaCarga2007(bool parar) {
        // Only step 42's file seeds rows: an inactive code with a successor, and the fixture
        // taxpayer with the old code as principal.
        carregar = [this, parar](const QString& caminho) {
            if (!caminho.endsWith(QLatin1String("2007.CNAE"))) return true;
            db().execute(QStringLiteral("INSERT INTO CNAE (cdAtividade, dsAtividade, STATIVO, CDATIVIDADE_PARA) "
                                        "VALUES (1111111, 'Antiga', 'N', 2222222), (2222222, 'Nova', 'S', NULL)"));
            db().execute(QStringLiteral("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                                        "nuINMBase, nuINMFilial, dsRazaoSocial) VALUES (11222333, 1, 81, 123456, 1, 'X')"));
            db().execute(QStringLiteral("INSERT INTO AtividadeEconomicaContribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, "
                                        "nuCNPJCPFDigito, cdAtividade, flAtividadePrincipal, nuINMBase, nuINMFilial) "
                                        "VALUES (11222333, 1, 81, 1111111, 'S', 123456, 1)"));
            // Step 41 ran before this load, so the next statement matching this pattern is step
            // 43's first one.
            if (parar) db().failNextMatching(QStringLiteral("INSERT OR IGNORE INTO AtividadeEconomicaContribuinte"));
            return true;
        };
    }
    QStringList atividades() {
        QStringList l;
        const Recordset rs = db().query(QStringLiteral(
            "SELECT cdAtividade, flAtividadePrincipal FROM AtividadeEconomicaContribuinte ORDER BY cdAtividade"));
        for (int i = 0; i < rs.recordCount(); ++i)
            l << rs.value(i, QStringLiteral("cdAtividade")).toString() + QLatin1Char(' ') +
                     rs.value(i, QStringLiteral("flAtividadePrincipal")).toString();
        return l;
    }
};

TEST_P(ParadaEntre42e43Test, UmNovoInicioCompletaOPasso43) {
    const bool parar = GetParam();
    semearNaCarga2007(parar);
    if (parar) {
        // Any box of the failure is answered Ok, without fixing their text.
        msgs.tolerate(Resposta::Ok);  // the failure's own boxes
        EXPECT_EQ(AtualizarBancoDados(), ResultadoAtualizacao::Interrompida);
        // Step 42 is recorded, so the next start does not load its file again.
        ASSERT_EQ(registrados(), faixa(1, 42));
        // Cleared so the new start neither seeds rows again nor arms a second failure.
        carregar = {};
        // The new start.
        EXPECT_EQ(AtualizarBancoDados(), ResultadoAtualizacao::Concluida);
    } else {
        esperarCaixasCNAE(faixa(1, 52));
        EXPECT_EQ(AtualizarBancoDados(), ResultadoAtualizacao::Concluida);
    }
    EXPECT_EQ(registrados(), faixa(1, 52));
    // With or without the stop, step 43 adds the successor as principal and clears the old code's
    // flag.
    EXPECT_EQ(atividades(), (QStringList{"1111111 N", "2222222 S"}));
    EXPECT_EQ(db().transactionDepth(), 0);
}

// Runs once without the stop (false) and once with it (true).
INSTANTIATE_TEST_SUITE_P(SemEComParada, ParadaEntre42e43Test, ::testing::Bool());

}  // namespace
}  // namespace kvo::test
