// A database as an earlier version of the program left it opens at the
// start with no box: the indexes its start made are the program's own, and
// the start brings them to today's, every row kept. An index under the
// program's name with another list of columns is rebuilt by the program's
// definition at the start and by "Compactar/Reparar", which say so; one whose
// definition the engine would compute, and a file whose tables are not all
// those of one upgrade step, are refused naming what they hold.

#include "app/frmSplash.h"
#include "app/mdiKvoContribuinte.h"
#include "core/arquivo/ArquivoBanco.h"
#include "core/arquivo/CompactarReparar.h"
#include "core/db/BancoDados.h"
#include "core/db/ConexaoBanco.h"
#include "core/db/IndicesBanco.h"
#include "platform/ConferenciaBanco.h"
#include "platform/EsquemaBanco.h"
#include "platform/Services.h"
#include "support/MotorBanco.h"
#include "support/TestDatabase.h"
#include "JanelasDoInicio.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

namespace kvo {
namespace {

QByteArray bytes(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(sem arquivo)");
}

// The indexes of `db` with a definition, by name.
QMap<QString, QString> indicesDefinidos(Database& db) {
    QMap<QString, QString> m;
    db.forEachRow(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"),
                  [&](const RowView& r) { m.insert(r.value(0).toString(), r.value(1).toString()); });
    return m;
}

// Today's indexes for the tables of `db`.
QMap<QString, QString> indicesDeHoje(Database& db) {
    QMap<QString, QString> m;
    for (const DefinicaoIndice& d : indicesDoPrograma(db)) m.insert(d.nome, d.sql());
    return m;
}

// What a file holds of the user's: the rows of the tables the test fills.
QList<qint64> registros(Database& db) {
    QList<qint64> l;
    for (const char* t : {"Contribuinte", "Declaracao", "NotaFiscalEmitida"})
        l << db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(t))).toLongLong();
    l << db.scalar(QStringLiteral("SELECT total(vlServicoNFiscalEmit) FROM NotaFiscalEmitida")).toLongLong();
    return l;
}

class BancoDeVersaoAnteriorTest : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        definirEncerramento([this](int codigo) { encerrado = codigo; });
        db().execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                     "nuINMFilial) VALUES (1, 1, 0, 1, 1)");
        db().execute("INSERT INTO Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, "
                     "nuINMBase, nuINMFilial, nmResponsavelInformacao) VALUES (1, 1, 0, 2012, 2, 1, 1, 'Ana')");
        for (int numero = 1; numero <= 40; ++numero)
            db().execute("INSERT INTO NotaFiscalEmitida (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, "
                         "mmRef, nuINMBase, nuINMFilial, nuNotaFiscalEmit, cdTipoDocumento, vlServicoNFiscalEmit) "
                         "VALUES (1, 1, 0, 2012, 2, 1, 1, ?, 1, ?)",
                         {41 - numero, 100 * numero});
        hoje = indicesDeHoje(db());
        antes = registros(db());
        ASSERT_FALSE(hoje.isEmpty());
        ASSERT_EQ(indicesDefinidos(db()), hoje) << "the test's database holds today's indexes";
        GdbBancoDados.reset();
    }
    void TearDown() override {
        test::fecharJanelasDoInicio();
        definirEncerramento({});
        DbTest::TearDown();
    }
    // Runs `sql` on the database file, outside the program.
    // A change made outside the program, which may write the schema's own
    // table.
    void mudar(const QString& sql) {
        auto db = Database::open(caminhoBanco(), test::kChaveTeste);
        ASSERT_TRUE(test::permitirGravarEsquema(*db));
        db->executeScript(sql);
    }
    // A start of the program, by hand (not by the splash's tick).
    void iniciar() {
        test::fecharJanelasDoInicio();
        GdbBancoDados.reset();
        QPointer<frmSplash> splash = new frmSplash;
        if (auto* t = splash->findChild<QTimer*>(QStringLiteral("tmrSplash"))) t->stop();
        splash->iniciar();
    }
    // The database as the program left it: today's indexes, every row.
    void conferirComoHoje() {
        ASSERT_TRUE(GdbBancoDados);
        EXPECT_EQ(indicesDefinidos(*GdbBancoDados), hoje);
        EXPECT_EQ(registros(*GdbBancoDados), antes);
        EXPECT_EQ(conferirArquivoBanco(*GdbBancoDados), EstadoArquivoBanco::Integro);
    }
    QMap<QString, QString> hoje;
    QList<qint64> antes;
    std::optional<int> encerrado;
};

// The indexes each earlier version's start made, as it ran them.
struct VersaoAnterior {
    const char* nome;
    bool porServico;            // by declared service alone
    bool porServicoComValores;  // by declared service, with the sums' columns
    bool ordemSemValores;       // grid order without the row id and the sums' columns
    bool competencia;           // by month and registry number, the coupons' without rate, numbers, service
};

void PrintTo(const VersaoAnterior& v, std::ostream* os) { *os << v.nome; }

QStringList indicesDaVersao(const VersaoAnterior& v) {
    const QString declaracao = QStringLiteral("nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, "
                                              "nuINMBase, nuINMFilial");
    QStringList sql;
    for (const char* t : {"NotaFiscalEmitida", "NotaFiscalRecebida", "CupomEmitido", "NotaServicoSubEmpreitado",
                          "NotaFiscalMaterial"})
        sql << QStringLiteral("CREATE INDEX IF NOT EXISTS IX_%1_Declaracao ON %1 (%2)").arg(t, declaracao);
    if (v.porServico)
        for (const char* t : {"NotaFiscalEmitida", "CupomEmitido", "NotaServicoSubEmpreitado", "NotaFiscalMaterial"})
            sql << QStringLiteral("CREATE INDEX IF NOT EXISTS IX_%1_Servico ON %1 (sqServico, %2)").arg(t, declaracao);
    if (v.porServicoComValores)
        for (const auto& [t, valores] :
             {std::pair{"NotaFiscalEmitida", "stSituacaoNotaFiscal, pcAliquotaISS, vlServicoNFiscalEmit, "
                                             "vlISSNFiscalEmit"},
              std::pair{"CupomEmitido", "flEstimativaCupomFiscal, pcAliquotaISS, vlBaseCalculoISSCupom"},
              std::pair{"NotaServicoSubEmpreitado", "flISSRetidoNFSubEmp, vlServicoSubEmp, vlServicoAplicado"},
              std::pair{"NotaFiscalMaterial", "vlMaterial, vlMaterialAplicado"}})
            sql << QStringLiteral("CREATE INDEX IF NOT EXISTS IX_%1_ServicoValores ON %1 (sqServico, %2, %3)")
                       .arg(t, declaracao, valores);
    if (v.ordemSemValores)
        for (const auto& [t, data, numero] :
             {std::tuple{"NotaFiscalEmitida", "dtEmissaoNFiscalEmit", "nuNotaFiscalEmit"},
              std::tuple{"NotaFiscalRecebida", "dtEmissaoNFiscalRec", "nuNotaFiscalRec"}})
            sql << QStringLiteral("CREATE INDEX IF NOT EXISTS IX_%1_Ordem ON %1 (%2, %3, %4)")
                       .arg(t, declaracao, data, numero);
    if (v.competencia) {
        for (const char* t : {"Declaracao", "NotaFiscalEmitida", "NotaFiscalRecebida", "NotaServicoSubEmpreitado",
                              "NotaFiscalMaterial", "MovimentoEconomico", "DeclaracaoServicoPrestado",
                              "ProfissionaisHabilitados"})
            sql << QStringLiteral("CREATE INDEX IF NOT EXISTS IX_%1_Competencia ON %1 (nuINMBase, nuINMFilial, aaRef, "
                                  "mmRef)")
                       .arg(t);
        sql << QStringLiteral("CREATE INDEX IF NOT EXISTS IX_CupomEmitido_Competencia ON CupomEmitido (nuINMBase, "
                              "nuINMFilial, aaRef, mmRef, nuMaquina, nuContadorZ)");
        for (const char* t : {"Contribuinte", "AtividadeEconomicaContribuinte"})
            sql << QStringLiteral("CREATE INDEX IF NOT EXISTS IX_%1_Competencia ON %1 (nuINMBase, nuINMFilial)").arg(t);
    }
    return sql;
}

class VersoesAnterioresTest : public BancoDeVersaoAnteriorTest,
                              public ::testing::WithParamInterface<VersaoAnterior> {};

TEST_P(VersoesAnterioresTest, AbreSemCaixaComOsIndicesDeHojeETodosOsRegistros) {
    {
        auto arquivo = Database::open(caminhoBanco(), test::kChaveTeste);
        for (const QString& nome : indicesDefinidos(*arquivo).keys())
            arquivo->execute(QStringLiteral("DROP INDEX %1").arg(nome));
        for (const QString& sql : indicesDaVersao(GetParam())) arquivo->execute(sql);
    }
    EXPECT_EQ(julgarArquivoDeFora(caminhoBanco(), test::kChaveTeste).estado, EstadoJulgamento::Proprio);

    // A backup that version made restores.
    QTemporaryDir copias;
    ASSERT_TRUE(copias.isValid());
    const QString copia = copias.filePath(QStringLiteral("KVO_01032012.BAK"));
    ASSERT_TRUE(QFile::copy(caminhoBanco(), copia));
    AbrirBancoDados();
    ASSERT_TRUE(GdbBancoDados);
    QString causa;
    EXPECT_EQ(restaurarCopiaBanco(copia, &causa), ResultadoRestauracao::Sucesso) << causa.toStdString();
    GdbBancoDados.reset();

    // The start: no box, today's indexes, every row.
    iniciar();
    EXPECT_FALSE(encerrado.has_value());
    ASSERT_NE(mdiKvoContribuinte::instancia(), nullptr);
    conferirComoHoje();
}

INSTANTIATE_TEST_SUITE_P(
    Versoes, VersoesAnterioresTest,
    ::testing::Values(VersaoAnterior{"SoPorDeclaracao", false, false, false, false},
                      VersaoAnterior{"PorServicoSozinho", true, false, false, false},
                      VersaoAnterior{"PorServicoComValores", false, true, false, false},
                      VersaoAnterior{"PorServicoSozinhoEOrdemSemValores", true, false, true, false},
                      VersaoAnterior{"OrdemSemValores", false, true, true, false},
                      VersaoAnterior{"CompetenciaDoCupomSemAliquota", false, true, true, true}),
    [](const ::testing::TestParamInfo<VersaoAnterior>& i) { return std::string(i.param.nome); });

// An index under a name of the program with another list of columns, made
// outside the program.
struct IndiceRedefinido {
    const char* nome;
    const char* sql;
    // The gate's verdict: the file passes it either way, and the start
    // rebuilds the index by the program's definition.
    EstadoJulgamento estado;
};

void PrintTo(const IndiceRedefinido& c, std::ostream* os) { *os << c.nome; }

class IndiceRedefinidoTest : public BancoDeVersaoAnteriorTest,
                             public ::testing::WithParamInterface<IndiceRedefinido> {
protected:
    static QString achado() {
        return QStringLiteral("o índice \"IX_NotaFiscalEmitida_Ordem\" da tabela NotaFiscalEmitida tem uma definição "
                              "que o programa não dá a ele");
    }
};

TEST_P(IndiceRedefinidoTest, OInicioEACompactacaoORefazemPelaDefinicaoDoPrograma) {
    mudar(QString::fromUtf8(GetParam().sql));
    ASSERT_NE(indicesDefinidos(*Database::open(caminhoBanco(), test::kChaveTeste)).value("IX_NotaFiscalEmitida_Ordem"),
              hoje.value("IX_NotaFiscalEmitida_Ordem"));
    const QByteArray mudado = bytes(caminhoBanco());
    EXPECT_EQ(julgarArquivoDeFora(caminhoBanco(), test::kChaveTeste).estado, GetParam().estado);

    // The start rebuilds it and says so in one box.
    msgs.expect(QStringLiteral("O banco de dados %1 foi conferido ao iniciar: %2. Os índices foram reconstruídos a "
                               "partir dos registros das tabelas, como faz \"Compactar/Reparar Banco de Dados\", sem "
                               "perder nenhum registro, e o banco de dados foi conferido de novo antes de ser usado.")
                    .arg(QDir::toNativeSeparators(caminhoBanco()), achado()));
    iniciar();
    msgs.verify();
    EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
    EXPECT_FALSE(encerrado.has_value());
    conferirComoHoje();
    test::fecharJanelasDoInicio();
    GdbBancoDados.reset();

    // "Compactar/Reparar" as well, on the file as it was.
    QFile::remove(caminhoBanco());
    {
        QFile f(caminhoBanco());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(mudado) == mudado.size());
    }
    ASSERT_TRUE(AbrirBancoDados());
    msgs.expect(QStringLiteral("Banco de dados Compactado/Reparado com sucesso. O índice \"IX_NotaFiscalEmitida_Ordem\" "
                               "da tabela NotaFiscalEmitida tem uma definição que o programa não dá a ele: ele foi "
                               "refeito pela definição do programa, a partir dos registros da tabela, sem perder "
                               "nenhum registro."));
    CompactarRepararBancoDados();
    msgs.verify();
    conferirComoHoje();
}

INSTANTIATE_TEST_SUITE_P(
    Indices, IndiceRedefinidoTest,
    ::testing::Values(
        // The definition changed in place: the index still holds the entries
        // of the program's.
        IndiceRedefinido{"MudadoNoLugar",
                         "PRAGMA writable_schema = ON;"
                         "UPDATE sqlite_master SET sql = 'CREATE INDEX IX_NotaFiscalEmitida_Ordem ON "
                         "NotaFiscalEmitida (vlServicoNFiscalEmit DESC, nuNotaFiscalEmit)' "
                         "WHERE name = 'IX_NotaFiscalEmitida_Ordem';"
                         "PRAGMA writable_schema = OFF;",
                         // Its entries no longer follow the definition it
                         // shows: the gate leaves it out of its copy before
                         // the whole-file check, which would judge the table
                         // by it, and the doors build it again.
                         EstadoJulgamento::Proprio},
        IndiceRedefinido{"RefeitoComOutrasColunas",
                         "DROP INDEX IX_NotaFiscalEmitida_Ordem;"
                         "CREATE INDEX IX_NotaFiscalEmitida_Ordem ON NotaFiscalEmitida (\"nuNotaFiscalEmit\" COLLATE "
                         "NOCASE_PT DESC, [dtEmissaoNFiscalEmit]);",
                         EstadoJulgamento::Proprio}),
    [](const ::testing::TestParamInfo<IndiceRedefinido>& i) { return std::string(i.param.nome); });

// A file the program does not take, whatever door it comes through: the
// start, the restore, the compaction of a file that came to hold it.
struct EsquemaRecusado {
    const char* nome;
    // What is done to the file; %1: the base schema's definition of Declaracao.
    const char* sql;
    const char* conteudo;
};

void PrintTo(const EsquemaRecusado& c, std::ostream* os) { *os << c.nome; }

QString declaracaoDoEsquemaBase() {
    QFile f(QStringLiteral(KVO_SOURCE_DIR "/data/schema.sql"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    static const QRegularExpression tabela(QStringLiteral("CREATE TABLE Declaracao \\(.*?\\n\\)"),
                                           QRegularExpression::DotMatchesEverythingOption);
    return tabela.match(QString::fromUtf8(f.readAll())).captured(0);
}

class EsquemaRecusadoTest : public BancoDeVersaoAnteriorTest, public ::testing::WithParamInterface<EsquemaRecusado> {
};

TEST_P(EsquemaRecusadoTest, NenhumaPortaOAceitaEOBoxDizOQueEle) {
    const QString base = declaracaoDoEsquemaBase();
    ASSERT_TRUE(base.startsWith(QStringLiteral("CREATE TABLE Declaracao"))) << base.toStdString();
    QTemporaryDir copias;
    ASSERT_TRUE(copias.isValid());
    const QString copia = copias.filePath(QStringLiteral("KVO_01032012.BAK"));
    ASSERT_TRUE(QFile::copy(caminhoBanco(), copia));
    {
        auto arquivo = Database::open(copia, test::kChaveTeste);
        arquivo->execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
        QString sql = QString::fromUtf8(GetParam().sql);
        sql.replace(QStringLiteral("%1"), base);
        arquivo->executeScript(sql);
    }
    const QString conteudo = QString::fromUtf8(GetParam().conteudo);
    const JulgamentoArquivo j = julgarArquivoDeFora(copia, test::kChaveTeste);
    EXPECT_EQ(j.estado, EstadoJulgamento::Estranho);
    EXPECT_TRUE(textoArquivoEstranho(copia, j).contains(conteudo)) << textoArquivoEstranho(copia, j).toStdString();

    // The restore: refused, the database as it was.
    ASSERT_TRUE(AbrirBancoDados());
    const QByteArray banco = bytes(caminhoBanco());
    QString causa;
    EXPECT_EQ(restaurarCopiaBanco(copia, &causa), ResultadoRestauracao::ConteudoEstranho);
    EXPECT_TRUE(causa.contains(conteudo)) << causa.toStdString();
    EXPECT_EQ(bytes(caminhoBanco()), banco);
    GdbBancoDados.reset();

    // The start, with the file at the database's name: refused, unchanged.
    ASSERT_TRUE(QFile::remove(caminhoBanco()));
    ASSERT_TRUE(QFile::copy(copia, caminhoBanco()));
    const QByteArray posto = bytes(caminhoBanco());
    msgs.expectContains(QStringLiteral("O arquivo %1 não é um banco de dados como o Sistema KVO o cria: ele guarda %2")
                            .arg(QDir::toNativeSeparators(caminhoBanco()), conteudo));
    iniciar();
    msgs.verify();
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
    EXPECT_EQ(encerrado, std::optional<int>(1));
    EXPECT_EQ(mdiKvoContribuinte::instancia(), nullptr);
    EXPECT_EQ(bytes(caminhoBanco()), posto);
}

INSTANTIATE_TEST_SUITE_P(
    Esquemas, EsquemaRecusadoTest,
    ::testing::Values(
        // Declaracao as the base schema made it, every other table current:
        // the upgrade, which goes by the steps recorded, would never bring
        // it forward.
        EsquemaRecusado{"DeclaracaoDeUmaEtapaAnterior",
                        "DROP TABLE Declaracao; %1;",
                        "a tabela \"Declaracao\" na definição de antes de etapas de atualização que o arquivo diz já "
                        "ter recebido (uma mistura que nenhuma versão do programa deixa e que a atualização do banco de "
                        "dados não corrige)"},
        EsquemaRecusado{"SemUmaTabela", "DROP TABLE Feriado;",
                        "as tabelas do programa sem a tabela \"Feriado\", que as etapas de atualização que o arquivo "
                        "diz ter recebido criam (uma mistura"},
        // Under the program's name, a definition the engine would compute
        // at every check and write of the table.
        EsquemaRecusado{"IndiceDeUmaExpressao",
                        "DROP INDEX IX_NotaFiscalEmitida_Ordem; CREATE INDEX IX_NotaFiscalEmitida_Ordem ON "
                        "NotaFiscalEmitida (abs(vlServicoNFiscalEmit));",
                        "o índice \"IX_NotaFiscalEmitida_Ordem\" da tabela NotaFiscalEmitida com uma definição que o "
                        "programa não dá a ele e que o mecanismo do banco de dados calcularia"},
        EsquemaRecusado{"IndiceComCondicao",
                        "DROP INDEX IX_NotaFiscalEmitida_Ordem; CREATE INDEX IX_NotaFiscalEmitida_Ordem ON "
                        "NotaFiscalEmitida (nuNotaFiscalEmit) WHERE vlServicoNFiscalEmit > 0;",
                        "o índice \"IX_NotaFiscalEmitida_Ordem\" da tabela NotaFiscalEmitida com uma definição que o "
                        "programa não dá a ele e que o mecanismo do banco de dados calcularia"},
        EsquemaRecusado{"IndiceUnico",
                        "DROP INDEX IX_NotaFiscalEmitida_Ordem; CREATE UNIQUE INDEX IX_NotaFiscalEmitida_Ordem ON "
                        "NotaFiscalEmitida (sqNotaFiscalEmit);",
                        "o índice \"IX_NotaFiscalEmitida_Ordem\" da tabela NotaFiscalEmitida com uma definição que o "
                        "programa não dá a ele e que o mecanismo do banco de dados calcularia"},
        // The program's name on another table.
        EsquemaRecusado{"IndiceDoProgramaEmOutraTabela",
                        "DROP INDEX IX_NotaFiscalEmitida_Ordem; CREATE INDEX IX_NotaFiscalEmitida_Ordem ON "
                        "Contribuinte (nuINMBase);",
                        "o índice \"IX_NotaFiscalEmitida_Ordem\" com uma definição que o programa não dá a ele"}),
    [](const ::testing::TestParamInfo<EsquemaRecusado>& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace kvo
