// The build of the shipped database: base schema, then the upgrade steps
// without windows.

#include "core/upgrade/AtualizacaoBanco.h"
#include "core/db/BancoDados.h"
#include "core/upgrade/BancoEntregue.h"
#include "platform/EsquemaBanco.h"
#include "platform/Settings.h"
#include "support/TestDatabase.h"

#include <cerrno>
#include <string>

namespace kvo::test {
namespace {

class BancoEntregueTest : public DbTest {
protected:
    std::shared_ptr<Database> novo() {
        auto d = Database::open(pasta() + QStringLiteral("/novo.mdb"), kChaveTeste, Database::Mode::Create);
        d->execute(QStringLiteral("PRAGMA synchronous = OFF"));
        return d;
    }
    static QList<int> registrados(Database& d) {
        QList<int> l;
        const Recordset rs = d.query(QStringLiteral("SELECT CdAtualizacao FROM AtualizaDados ORDER BY rowid"));
        for (int i = 0; i < rs.recordCount(); ++i) l << rs.value(i, QStringLiteral("CdAtualizacao")).toInt();
        return l;
    }
};

TEST_F(BancoEntregueTest, EveryStepButTheCNAELoadsIsRecordedAndTheEnvironmentIsPutBack) {
    auto d = novo();
    auto* anterior = GdbBancoDados.get();
    construirBancoEntregue(*d, QStringLiteral(KVO_SOURCE_DIR "/data"));
    const QList<int> r = registrados(*d);
    for (int passo = 1; passo <= 52; ++passo)
        if (!ehPassoCargaCNAE(passo) && passo != 43) EXPECT_TRUE(r.contains(passo)) << passo;
    EXPECT_EQ(GdbBancoDados.get(), anterior);
    EXPECT_EQ(Settings::pastaPrograma(), pasta());
    EXPECT_TRUE(msgs.shown().empty());  // the build's boxes went to the error output
}

// Every schema a user's file passes through, from the base schema through
// each upgrade step, with the indexes a start adds to it, is judged the
// program's own by the checker beside the program, whose list is the one
// this build records: a backup of an earlier version restores.
TEST_F(BancoEntregueTest, CadaEsquemaDaAtualizacaoEUmDoPrograma) {
    auto d = novo();
    const QString caminho = d->path();
    QList<EsquemaNotado> esquemas;
    int julgados = 0;
    construirBancoEntregue(*d, QStringLiteral(KVO_SOURCE_DIR "/data"), [&] {
        esquemas << notarEsquema(*d);
        // What is committed is what another process reads.
        if (d->transactionDepth() > 0) return;
        EXPECT_EQ(julgarArquivoDeFora(caminho, kChaveTeste).estado, EstadoJulgamento::Proprio) << julgados;
        ++julgados;
    });
    EXPECT_GT(julgados, 50);
    const std::optional<QSet<QString>> lista =
        lerEsquemasPermitidos(QStringLiteral(KVO_BIN_DIR "/modelo/KVO-esquemas.lst"));
    ASSERT_TRUE(lista);
    EXPECT_EQ(*lista, linhasEsquemasPermitidos(esquemas));
    // A file of the base schema alone, the first version's, as well.
    auto base = Database::open(pasta() + QStringLiteral("/base.mdb"), kChaveTeste, Database::Mode::Create);
    criarEsquemaBase(*base, QStringLiteral(KVO_SOURCE_DIR "/data"));
    EXPECT_EQ(julgarArquivoDeFora(base->path(), kChaveTeste).estado, EstadoJulgamento::Proprio);
}

// A step that failed at a user's start (the file as it was before it) while
// the steps after it ran: the tables stand as those steps left them, the step
// is not recorded, and the next start's upgrade runs it. The checker takes
// that file; the same tables in a file that records the step as done, which
// no upgrade would bring forward, are named.
TEST_F(BancoEntregueTest, UmPassoQueFalhouEOQueVemDepoisSaoDoPrograma) {
    auto d = novo();
    d->failNextMatching(QStringLiteral("CREATE TABLE Aliquota"));
    testing::internal::CaptureStderr();
    EXPECT_THROW(construirBancoEntregue(*d, QStringLiteral(KVO_SOURCE_DIR "/data")), std::runtime_error);
    testing::internal::GetCapturedStderr();
    ASSERT_FALSE(d->tableExists(QStringLiteral("Aliquota")));
    ASSERT_FALSE(registrados(*d).contains(17));
    ASSERT_TRUE(registrados(*d).contains(18));
    EXPECT_EQ(julgarArquivoDeFora(d->path(), kChaveTeste).estado, EstadoJulgamento::Proprio);

    d->execute(QStringLiteral("INSERT INTO AtualizaDados (CdAtualizacao, DsAtualizacao) VALUES (17, 'Criar Tabela "
                              "Alíquota.')"));
    const JulgamentoArquivo j = julgarArquivoDeFora(d->path(), kChaveTeste);
    EXPECT_EQ(j.estado, EstadoJulgamento::Estranho);
    EXPECT_EQ(j.conteudo, QStringList{QStringLiteral("as tabelas do programa sem a tabela \"Aliquota\", que as etapas "
                                                     "de atualização que o arquivo diz ter recebido criam (uma mistura "
                                                     "que nenhuma versão do programa deixa e que a atualização do banco "
                                                     "de dados não corrige)")});
}

TEST_F(BancoEntregueTest, AFailedStepThatMustSucceedFailsTheBuild) {
    auto d = novo();
    d->failNextMatching(QStringLiteral("ADD COLUMN FLOpcaoNFS"));
    testing::internal::CaptureStderr();
    EXPECT_THROW(construirBancoEntregue(*d, QStringLiteral(KVO_SOURCE_DIR "/data")), std::runtime_error);
    const std::string erros = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Settings::pastaPrograma(), pasta());
    // The step's box reached the error output under the running program's
    // name, whichever program builds the database.
    EXPECT_EQ(erros.rfind(std::string(program_invocation_short_name) + ": ", 0), 0u) << erros;
}

}  // namespace
}  // namespace kvo::test
