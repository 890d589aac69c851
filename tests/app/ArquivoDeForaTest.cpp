// A database file made outside the program from a sound one (a trigger, a
// view, a virtual table, statistics, a table or index the program does not
// make, a schema entry the engine cannot read) is refused at every door that
// takes a file the program did not just write: the restore window, the
// restore the start offers, the day's backup the backup compares, and a file
// put at the database's name by hand. One box names the file and what it
// holds, and nothing of the user's changes.

#include "app/frmRestaurarSalvarCopiaSeguranca.h"
#include "core/arquivo/ArquivoBanco.h"
#include "core/arquivo/CompactarReparar.h"
#include "core/arquivo/ConferirInicio.h"
#include "core/db/BancoDados.h"
#include "core/db/ConexaoBanco.h"
#include "core/db/IndicesBanco.h"
#include "platform/ConferenciaBanco.h"
#include "platform/EsquemaBanco.h"
#include "platform/FormatoBanco.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "support/BancoEmWAL.h"
#include "support/DiarioInterrompido.h"
#include "support/EscritaInterrompida.h"
#include "support/MotorBanco.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kvo;

namespace {

struct CasoArquivoDeFora {
    const char* nome;
    // What is done to a sound copy of the database, through the engine.
    const char* sql;
    // What the box says the file holds.
    const char* conteudo;
    // The folder of temporary files is unusable (a file at its name) while
    // the doors judge the file: the gate works beside the file, so it is
    // no door.
    bool temporariaInutil = false;
    // An entry the engine of 2016 cannot read without ending the process
    // that reads it, and that the later engine finds malformed: there the
    // file is damaged, and every door says so instead.
    bool malformadoNoMotorNovo = false;
};

void PrintTo(const CasoArquivoDeFora& c, std::ostream* os) { *os << c.nome; }

QByteArray bytes(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(sem arquivo)");
}

// The window's button, as the user presses it.
void clicar(frmRestaurarSalvarCopiaSeguranca& j) { j.findChild<QPushButton*>("cmdRestaurarSalvar")->click(); }

// The backup `nome` chosen in the window's list, as the user chooses it.
bool escolherCopia(frmRestaurarSalvarCopiaSeguranca& j, const QString& nome) {
    auto* lista = j.findChild<QListWidget*>("fleListaCopiaSeguranca");
    const auto achados = lista->findItems(nome, Qt::MatchExactly);
    if (achados.size() != 1) return false;
    lista->setCurrentItem(achados.first());
    return true;
}

class ArquivoDeForaTest : public test::DbTest, public ::testing::WithParamInterface<CasoArquivoDeFora> {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Servicos::definirRelogio(&relogio);
        ASSERT_TRUE(destino.isValid());
        definirEncerramento([this](int codigo) { encerrado = codigo; });
        db().execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                     "nuINMFilial) VALUES (9, 1, 0, 9, 1)");
    }
    void TearDown() override {
        definirEncerramento({});
        Servicos::definirRelogio(nullptr);
        DbTest::TearDown();
    }
    // A copy of the live database at `caminho`, changed by the case's SQL.
    void fazer(const QString& caminho) {
        QFile::remove(caminho);
        ASSERT_TRUE(QFile::copy(caminhoBanco(), caminho));
        QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        auto outro = Database::open(caminho, test::kChaveTeste);
        ASSERT_TRUE(test::permitirGravarEsquema(*outro));
        outro->executeScript(QString::fromUtf8(GetParam().sql));
    }
    // The box that refuses `caminho`: it names the file and what it holds
    // (or what stopped the engine on it).
    void esperarRecusa(const QString& caminho) {
        msgs.expectContains(QStringLiteral("O arquivo %1 não ").arg(QDir::toNativeSeparators(caminho)));
    }
    void conferirRecusa(const QString& depois) {
        msgs.verify();
        ASSERT_FALSE(msgs.shown().empty());
        EXPECT_EQ(msgs.last().icone, Icone::Critico);
        EXPECT_TRUE(msgs.last().texto.contains(QString::fromUtf8(GetParam().conteudo))) << msgs.last().texto.toStdString();
        EXPECT_TRUE(msgs.last().texto.contains(depois)) << msgs.last().texto.toStdString();
    }
    // Whether this engine takes the case's file for a damaged one.
    bool danificado() const { return GetParam().malformadoNoMotorNovo && !test::motorEncerraComConsultaNoEsquema(); }
    // The refusal of `caminho` at a door, or, where the engine finds the
    // file damaged, the box of a damaged file that door shows (answered
    // with `resposta`).
    void esperarRecusaOuDano(const QString& caminho, const QString& dano, Resposta resposta = Resposta::Ok) {
        if (danificado())
            msgs.expectContains(dano, resposta);
        else
            esperarRecusa(caminho);
    }
    void conferirRecusaOuDano(const QString& depois) {
        if (!danificado()) return conferirRecusa(depois);
        msgs.verify();
        ASSERT_FALSE(msgs.shown().empty());
    }
    QStringList arquivos(const QString& pasta) const {
        return QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    FixedClock relogio{QDateTime(QDate(2012, 3, 5), QTime(10, 0))};
    QTemporaryDir destino;
    std::optional<int> encerrado;
};

// TMPDIR names another folder of temporary files while it lives.
struct Tmpdir {
    explicit Tmpdir(const QString& pasta) {
        if (!pasta.isEmpty()) qputenv("TMPDIR", QFile::encodeName(pasta));
    }
    ~Tmpdir() {
        if (tinha)
            qputenv("TMPDIR", antes);
        else
            qunsetenv("TMPDIR");
    }
    const bool tinha = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray antes = qgetenv("TMPDIR");
};

TEST_P(ArquivoDeForaTest, NenhumaPortaOAceita) {
    const QString copia = QDir(destino.path()).filePath("KVO_01032012.BAK");
    fazer(copia);
    const QString arquivoNoLugar = QDir(destino.path()).filePath("tmp-arquivo");
    if (GetParam().temporariaInutil) {
        QFile f(arquivoNoLugar);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const Tmpdir tmpdir(GetParam().temporariaInutil ? arquivoNoLugar : QString());
    const QByteArray copiaAntes = bytes(copia);
    const QByteArray bancoAntes = bytes(caminhoBanco());

    // The restore window.
    {
        SCOPED_TRACE("janela de restauração");
        frmRestaurarSalvarCopiaSeguranca j;
        j.configurar("RESTAURAR");
        j.escolherPasta(destino.path());
        j.findChild<QListWidget*>("fleListaCopiaSeguranca")->setCurrentRow(0);
        // Refused before anything is asked.
        esperarRecusaOuDano(copia, "A Cópia de Segurança selecionada está danificada (todas as páginas dela são "
                                   "lidas, mas a estrutura que liga as páginas umas às outras está errada) e não foi restaurada: escolha outra Cópia de Segurança. O banco de dados "
                                   "atual não foi alterado.");
        const QStringList antes = arquivos(pasta());
        clicar(j);
        conferirRecusaOuDano("A Cópia de Segurança não foi restaurada: escolha outra Cópia de Segurança. O banco de "
                             "dados atual não foi alterado.");
        EXPECT_EQ(arquivos(pasta()), antes);
        EXPECT_EQ(banco().scalar("SELECT count(*) FROM Contribuinte").toInt(), 1);
        EXPECT_EQ(bytes(copia), copiaAntes);
    }

    // The day's backup, which the backup would read to say what it holds.
    {
        SCOPED_TRACE("cópia do dia");
        const QString doDia = QDir(destino.path()).filePath("KVO_05032012.BAK");
        ASSERT_TRUE(QFile::copy(copia, doDia));
        frmRestaurarSalvarCopiaSeguranca j;
        j.configurar("SALVAR");
        j.escolherPasta(destino.path());
        // A day's backup that does not open is asked about, "Não" first.
        esperarRecusaOuDano(doDia,
                            "não abre com a chave do KVO.ini (não é uma Cópia de Segurança do KVO, ou foi feita com "
                            "outro KVO.ini, ou está danificada)",
                            Resposta::Nao);
        if (danificado()) msgs.expect("Cópia de Segurança não realizada.");
        clicar(j);
        conferirRecusaOuDano("A Cópia de Segurança não foi realizada, e esse arquivo, que ela substituiria, ficou "
                             "como estava");
        EXPECT_EQ(bytes(doDia), copiaAntes);
        ASSERT_TRUE(QFile::remove(doDia));
    }

    // The restore the start offers for a database that does not open.
    const QString guardado = QDir(destino.path()).filePath("banco-bom");
    ASSERT_TRUE(QFile::copy(caminhoBanco(), guardado));
    GdbBancoDados.reset();
    {
        SCOPED_TRACE("restauração do início");
        ASSERT_TRUE(QFile(caminhoBanco()).resize(QFileInfo(caminhoBanco()).size() / 2));
        const QByteArray danificado = bytes(caminhoBanco());
        frmRestaurarSalvarCopiaSeguranca j;
        j.definirNoInicio(true);
        j.configurar("RESTAURAR");
        j.escolherPasta(destino.path());
        j.findChild<QListWidget*>("fleListaCopiaSeguranca")->setCurrentRow(0);
        // Refused before anything is asked.
        esperarRecusaOuDano(copia, "A Cópia de Segurança selecionada está danificada (todas as páginas dela são "
                                   "lidas, mas a estrutura que liga as páginas umas às outras está errada) e não foi restaurada");
        const QStringList antes = arquivos(pasta());
        clicar(j);
        conferirRecusaOuDano("A Cópia de Segurança não foi restaurada");
        EXPECT_FALSE(GdbBancoDados);
        EXPECT_EQ(bytes(caminhoBanco()), danificado);
        EXPECT_EQ(arquivos(pasta()), antes);
    }

    // The same file put at the database's name by hand: the start names it
    // and ends, the file as it was.
    {
        SCOPED_TRACE("arquivo posto no lugar do banco");
        ASSERT_TRUE(QFile::remove(caminhoBanco()));
        ASSERT_TRUE(QFile::copy(copia, caminhoBanco()));
        const QStringList antes = arquivos(pasta());
        esperarRecusaOuDano(caminhoBanco(),
                            QStringLiteral("O banco de dados %1 está danificado (todas as páginas dele são lidas, mas a "
                                           "estrutura que liga as páginas umas às outras está errada) e não abre.")
                                .arg(QDir::toNativeSeparators(caminhoBanco())),
                            Resposta::Nao);
        EXPECT_FALSE(AbrirBancoDadosNoInicio(
            [] {
                ADD_FAILURE() << "no restore is offered for a file from outside";
                return false;
            },
            conferirInicio));
        conferirRecusaOuDano("uarde esse arquivo em outra pasta (fora da pasta de dados) e inicie o KVO novamente");
        // A file that names what it holds is whole: the box says where its
        // rows are and how they are reached.
        if (!danificado() && !QString::fromUtf8(GetParam().conteudo).contains(QStringLiteral("parou com uma falha")))
            EXPECT_TRUE(msgs.last().texto.contains(QStringLiteral("Os registros gravados nele continuam nesse arquivo, "
                                                                  "sem nenhuma alteração")))
                << msgs.last().texto.toStdString();
        EXPECT_EQ(encerrado, std::optional<int>(1));
        EXPECT_FALSE(GdbBancoDados);
        EXPECT_EQ(bytes(caminhoBanco()), copiaAntes);
        EXPECT_EQ(arquivos(pasta()), antes);
    }

    // The sound database back in its place opens as before.
    ASSERT_TRUE(QFile::remove(caminhoBanco()));
    ASSERT_TRUE(QFile::copy(guardado, caminhoBanco()));
    EXPECT_TRUE(AbrirBancoDadosNoInicio({}, conferirInicio));
    ASSERT_TRUE(GdbBancoDados);
    EXPECT_EQ(banco().scalar("SELECT count(*) FROM Contribuinte").toInt(), 1);
    EXPECT_EQ(bytes(caminhoBanco()), bancoAntes);
}

INSTANTIATE_TEST_SUITE_P(
    Arquivos, ArquivoDeForaTest,
    ::testing::Values(
        CasoArquivoDeFora{"Gatilho",
                          "CREATE TRIGGER multiplicar AFTER INSERT ON NotaFiscalEmitida BEGIN UPDATE "
                          "NotaFiscalEmitida SET vlServicoNFiscalEmit = vlServicoNFiscalEmit * 10 WHERE "
                          "sqNotaFiscalEmit <> NEW.sqNotaFiscalEmit; END;",
                          "ele guarda o gatilho (trigger) \"multiplicar\" da tabela NotaFiscalEmitida, que o "
                          "programa não cria nem executa"},
        CasoArquivoDeFora{"GatilhoComAPastaTemporariaInutil",
                          "CREATE TRIGGER multiplicar AFTER INSERT ON NotaFiscalEmitida BEGIN UPDATE "
                          "NotaFiscalEmitida SET vlServicoNFiscalEmit = vlServicoNFiscalEmit * 10 WHERE "
                          "sqNotaFiscalEmit <> NEW.sqNotaFiscalEmit; END;",
                          "ele guarda o gatilho (trigger) \"multiplicar\" da tabela NotaFiscalEmitida, que o "
                          "programa não cria nem executa",
                          true},
        CasoArquivoDeFora{"TabelaDeUmaConsultaComAPastaTemporariaInutil",
                          "PRAGMA writable_schema = ON;"
                          "INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) VALUES ('table', "
                          "'Copia', 'Copia', 0, 'CREATE TABLE Copia AS SELECT * FROM Contribuinte');"
                          "PRAGMA writable_schema = OFF;",
                          "o mecanismo do banco de dados parou com uma falha ao ler a estrutura dele",
                          true, true},
        // A schema entry the engine of 2016 cannot read without ending the
        // process that reads it; the later engine finds it malformed.
        CasoArquivoDeFora{"TabelaDeUmaConsulta",
                          "PRAGMA writable_schema = ON;"
                          "INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) VALUES ('table', "
                          "'Copia', 'Copia', 0, 'CREATE TABLE Copia AS SELECT * FROM Contribuinte');"
                          "PRAGMA writable_schema = OFF;",
                          "o mecanismo do banco de dados parou com uma falha ao ler a estrutura dele", false, true},
        // The statistics that end the program when a declaration is opened.
        CasoArquivoDeFora{"Estatisticas",
                          "ANALYZE; DELETE FROM sqlite_stat1;"
                          "INSERT INTO sqlite_stat1 VALUES ('NotaFiscalEmitida', NULL, '23 sz=1');",
                          "ele guarda a tabela de estatísticas \"sqlite_stat1\""},
        CasoArquivoDeFora{"Visao", "CREATE VIEW Resumo AS SELECT * FROM Contribuinte;",
                          "ele guarda a visão (view) \"Resumo\", que o programa"},
        CasoArquivoDeFora{"TabelaVirtualFts3", "CREATE VIRTUAL TABLE Busca USING fts3(texto);",
                          "ele guarda a tabela virtual \"Busca\", a tabela \"Busca_content\", que o programa não tem"},
        CasoArquivoDeFora{"TabelaVirtualRtree", "CREATE VIRTUAL TABLE Area USING rtree(id, x0, x1);",
                          "ele guarda a tabela virtual \"Area\""},
        CasoArquivoDeFora{"TabelaAMais", "CREATE TABLE Extra (cd INT);",
                          "ele guarda a tabela \"Extra\", que o programa não tem, que o programa não cria"},
        CasoArquivoDeFora{"IndiceAMais", "CREATE INDEX IX_Extra ON Contribuinte (nuINMBase);",
                          "ele guarda o índice \"IX_Extra\" da tabela Contribuinte, que o programa não tem"},
        CasoArquivoDeFora{"TabelaDoProgramaComOutraDefinicao",
                          "DROP TABLE Feriado; CREATE TABLE Feriado (dtFeriado DATETIME, dsFeriado TEXT);",
                          "ele guarda a tabela \"Feriado\" com uma definição que o programa não dá a ela"},
        CasoArquivoDeFora{"FeriadoUmaVisao",
                          "DROP TABLE Feriado; CREATE VIEW Feriado AS SELECT '2012-01-01' AS dtFeriado, "
                          "'Ano Novo' AS dsFeriado;",
                          "ele guarda a visão (view) \"Feriado\", no lugar da tabela ou índice do programa de mesmo "
                          "nome"}),
    [](const ::testing::TestParamInfo<CasoArquivoDeFora>& i) { return std::string(i.param.nome); });

class BancoDeForaTest : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        definirEncerramento([this](int codigo) { encerrado = codigo; });
    }
    void TearDown() override {
        definirConferidorArquivo({});
        definirEncerramento({});
        DbTest::TearDown();
    }
    QStringList arquivos() const {
        return QDir(pasta()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    // The start as the program makes it, handed the gate.
    bool iniciar() {
        encerrado.reset();
        GdbBancoDados.reset();
        return AbrirBancoDadosNoInicio(
            [] {
                ADD_FAILURE() << "no restore is offered";
                return false;
            },
            conferirInicio);
    }
    std::optional<int> encerrado;
    FixedClock relogio{QDateTime(QDate(2012, 3, 5), QTime(10, 0))};
};

// A database that came to hold what the program does not make while the
// program had it open is neither compacted nor copied: the compaction's
// file and a backup carry only the program's own schema, and the box names
// the file and what it holds.
TEST_F(BancoDeForaTest, ACompactacaoEACopiaNaoLevamOQueOProgramaNaoCria) {
    const struct {
        const char* sql;
        const char* conteudo;
    } casos[] = {
        {"CREATE TRIGGER apagar AFTER UPDATE ON Contribuinte BEGIN DELETE FROM Declaracao; END",
         "o gatilho (trigger) \"apagar\" da tabela Contribuinte"},
        {"CREATE VIEW Resumo AS SELECT * FROM Contribuinte", "a visão (view) \"Resumo\""},
        {"CREATE TABLE Extra (cd INT)", "a tabela \"Extra\", que o programa não tem"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        reabrir();
        db().execute(QString::fromUtf8(c.sql));
        const QByteArray antes = bytes(caminhoBanco());
        const QStringList pastaAntes = QDir(pasta()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        QString causa;
        EXPECT_EQ(compactarBanco(&causa), ResultadoCompactacao::Falhou);
        EXPECT_TRUE(causa.startsWith(QStringLiteral("O arquivo %1 não é um banco de dados como o Sistema KVO o cria: "
                                                    "ele guarda ")
                                         .arg(caminhoBanco())))
            << causa.toStdString();
        EXPECT_TRUE(causa.contains(QString::fromUtf8(c.conteudo))) << causa.toStdString();
        EXPECT_EQ(bytes(caminhoBanco()), antes);
        ASSERT_TRUE(GdbBancoDados);

        QTemporaryDir copias;
        const QString copia = copias.filePath("KVO_05032012.BAK");
        causa.clear();
        EXPECT_EQ(salvarCopiaBanco(copia, &causa), ResultadoCopiaSeguranca::Falhou);
        EXPECT_TRUE(causa.contains(QString::fromUtf8(c.conteudo))) << causa.toStdString();
        EXPECT_TRUE(QDir(copias.path()).isEmpty());
        EXPECT_EQ(QDir(pasta()).entryList(QDir::Files | QDir::Hidden | QDir::System), pastaAntes);

        // The sound database back.
        GdbBancoDados.reset();
        ASSERT_TRUE(QFile::remove(caminhoBanco()));
        ASSERT_TRUE(QFile::copy(test::bancoModelo(), caminhoBanco()));
        QFile::setPermissions(caminhoBanco(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

// The checker's work folder (where a file with its journal is copied to be
// judged) is the program's, and goes whatever way the checker ends: an
// engine that ends the checker on the file leaves no folder and no copy of
// the user's database among the temporary files.
TEST_F(BancoDeForaTest, OConferidorQueOMecanismoEncerraNaoDeixaNadaNaPastaTemporaria) {
    QTemporaryDir temporarios;
    ASSERT_TRUE(temporarios.isValid());
    QTemporaryDir pastaArquivo;
    const QString arquivo = pastaArquivo.filePath("KVO_01032012.BAK");
    ASSERT_TRUE(QFile::copy(caminhoBanco(), arquivo));
    QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    auto outro = Database::open(arquivo, test::kChaveTeste);
    ASSERT_TRUE(test::permitirGravarEsquema(*outro));
    outro->executeScript("PRAGMA writable_schema = ON;"
                        "INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) VALUES ('table', 'Copia', "
                        "'Copia', 0, 'CREATE TABLE Copia AS SELECT * FROM Contribuinte');"
                        "PRAGMA writable_schema = OFF;");
    const Tmpdir tmpdir(temporarios.path());
    for (const bool comDiario : {false, true}) {
        SCOPED_TRACE(comDiario ? "com um diário ao lado" : "sozinho");
        if (comDiario) {
            QFile diario(arquivo + "-journal");
            ASSERT_TRUE(diario.open(QIODevice::WriteOnly));
            diario.write(QByteArray(512, '\x01'));
        }
        // The engine of 2016 ends the checker on the entry; the later one
        // finds the schema malformed, which the checker cannot open and the
        // program refuses as damaged.
        const JulgamentoArquivo j = julgarArquivoDeFora(arquivo, test::kChaveTeste);
        if (test::motorEncerraComConsultaNoEsquema()) {
            EXPECT_EQ(j.estado, EstadoJulgamento::Interrompido);
        } else {
            // The gate's copy does not read: a damaged file.
            EXPECT_EQ(j.estado, EstadoJulgamento::Danificado);
        }
        // Nor beside the file: the gate's copy goes too.
        const QStringList ficam = comDiario ? QStringList{"KVO_01032012.BAK", "KVO_01032012.BAK-journal"}
                                            : QStringList{"KVO_01032012.BAK"};
        EXPECT_EQ(QDir(pastaArquivo.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), ficam);
        EXPECT_EQ(QDir(temporarios.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
    }
}

// A judgement that could not be made is never a pass: a checker missing,
// present but not executable, one that answers "sound" without having read
// the file, one ended by another program or by a fault of its own before
// it read anything, one that ends with a code it does not define. The
// database is not opened, the box says what failed and what to do (install
// the program again), never that the file was changed outside the program
// nor to set it aside; a backup is not restored; nothing changes.
TEST_F(BancoDeForaTest, UmJulgamentoQueNaoSeFezNuncaAprovaOArquivo) {
    QTemporaryDir programas;
    const auto programa = [&](const char* nome, const QByteArray& texto, bool executavel) {
        const QString caminho = programas.filePath(QString::fromLatin1(nome));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
        f.close();
        QFile::setPermissions(caminho, executavel ? QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ExeOwner
                                                  : QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return caminho;
    };
    QTemporaryDir copias;
    const QString copia = copias.filePath("KVO_05032012.BAK");
    ASSERT_EQ(salvarCopiaBanco(copia), ResultadoCopiaSeguranca::Sucesso);
    const struct {
        const char* caso;
        QString conferidor;
        const char* diz;
    } casos[] = {
        {"ausente", programas.filePath("sumiu"), "não está na pasta do programa: instale o Sistema KVO novamente"},
        {"sem permissão de execução", programa("sem-permissao", "#!/bin/sh\nexit 0\n", false),
         "está na pasta do programa, mas não pode ser executado (falta a ele a permissão de execução): instale o "
         "Sistema KVO novamente"},
        {"que responde sem ler o arquivo", QStandardPaths::findExecutable(QStringLiteral("true")),
         "terminou sem ter lido o arquivo (código 0): instale o Sistema KVO novamente"},
        {"encerrado por outro programa", programa("morto", "#!/bin/sh\nkill -9 $$\n", true),
         "foi encerrado antes de terminar (sinal 9)"},
        {"com uma falha própria antes de ler", programa("falha", "#!/bin/sh\nkill -SEGV $$\n", true),
         "foi encerrado antes de terminar (sinal 11)"},
        {"com um código que não define", programa("codigo", "#!/bin/sh\nexit 3\n", true),
         "foi encerrado antes de terminar (código 3, que ele não define)"},
        // Ended by another program once it had begun to read the file: no
        // fault of the file's, no judgement of it.
        {"encerrado por outro programa depois de começar a ler",
         programa("morto-lendo", "#!/bin/sh\necho lendo\nkill -9 $$\n", true),
         "foi encerrado antes de terminar (sinal 9)"},
    };
    const QByteArray banco = bytes(caminhoBanco());
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        definirConferidorArquivo(c.conferidor);
        const QStringList antes = arquivos();
        msgs.expectContains(QStringLiteral("O banco de dados %1 não pôde ser conferido antes de ser aberto, por isso não "
                                           "foi aberto, e nada foi alterado na pasta de dados: ")
                                .arg(QDir::toNativeSeparators(caminhoBanco())));
        EXPECT_FALSE(iniciar());
        msgs.verify();
        ASSERT_FALSE(msgs.shown().empty());
        const QString texto = msgs.last().texto;
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.diz))) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("alterado fora do programa"))) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("uarde esse arquivo"))) << texto.toStdString();
        EXPECT_EQ(encerrado, std::optional<int>(1));
        EXPECT_FALSE(GdbBancoDados);
        EXPECT_EQ(bytes(caminhoBanco()), banco);
        EXPECT_EQ(arquivos(), antes);

        // The restore of a sound backup.
        definirConferidorArquivo({});
        reabrir();
        definirConferidorArquivo(c.conferidor);
        QString causa;
        EXPECT_EQ(restaurarCopiaBanco(copia, &causa), ResultadoRestauracao::NaoConferida);
        EXPECT_TRUE(causa.contains(QString::fromUtf8(c.diz))) << causa.toStdString();
        EXPECT_FALSE(causa.contains(QStringLiteral("alterado fora do programa"))) << causa.toStdString();
        EXPECT_EQ(bytes(caminhoBanco()), banco);
        EXPECT_EQ(arquivos(), antes);
        definirConferidorArquivo({});
    }
    EXPECT_TRUE(iniciar());
}

// Another program that holds the database to write it as the start begins:
// the start waits as long as the engine waits for a writer, then says the
// database is in use and ends; nothing is read from the file, nothing is
// left beside it. Once that program has let go, the start opens it.
TEST_F(BancoDeForaTest, OInicioEsperaQuemGravaNoBancoEDizQueEstaEmUso) {
    int canal[2];
    ASSERT_EQ(::pipe(canal), 0);
    const QByteArray nome = QFile::encodeName(caminhoBanco());
    const pid_t outro = ::fork();
    ASSERT_GE(outro, 0);
    if (outro == 0) {
        // The lock a writer of the engine's holds from its first write.
        const int fd = ::open(nome.constData(), O_RDWR);
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        l.l_start = 0x40000001;
        l.l_len = 1;
        const char pronto = (fd >= 0 && ::fcntl(fd, F_SETLK, &l) == 0) ? '1' : '0';
        [[maybe_unused]] const ssize_t n = ::write(canal[1], &pronto, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(canal[1]);
    char pronto = 0;
    ASSERT_EQ(::read(canal[0], &pronto, 1), 1);
    ::close(canal[0]);
    ASSERT_EQ(pronto, '1');
    const QByteArray banco = bytes(caminhoBanco());
    const QStringList antes = arquivos();
    msgs.expectContains(QStringLiteral("O banco de dados %1 está em uso por outro programa")
                            .arg(QDir::toNativeSeparators(caminhoBanco())));
    QElapsedTimer tempo;
    tempo.start();
    EXPECT_FALSE(iniciar());
    EXPECT_GE(tempo.elapsed(), 1900) << "the engine's wait for a writer";
    msgs.verify();
    EXPECT_EQ(encerrado, std::optional<int>(1));
    EXPECT_FALSE(GdbBancoDados);
    EXPECT_EQ(bytes(caminhoBanco()), banco);
    EXPECT_EQ(arquivos(), antes);
    ::kill(outro, SIGKILL);
    ::waitpid(outro, nullptr, 0);
    EXPECT_TRUE(iniciar());
}

// What the gate and the tools leave when the program is killed at work
// (the gate's copy beside the database, with the engine's journal beside
// it, or beside the day's backup in the data folder; a restore's copy and
// the second name it gave the live file) is
// removed at the next start: only files of those shapes, of a process that
// has ended.
TEST_F(BancoDeForaTest, OInicioRemoveAsSobrasDoPortaoEDaRestauracao) {
    const pid_t morto = ::fork();
    ASSERT_GE(morto, 0);
    if (morto == 0) ::_exit(0);
    ::waitpid(morto, nullptr, 0);
    const QString p = QString::number(morto);
    const QStringList sobras{".KVO.MDB.KVO." + p + ".1.conferindo", ".KVO.MDB.KVO." + p + ".1.conferindo-journal",
                             ".KVO.MDB.KVO." + p + ".2.restaurando", ".KVO.MDB.KVO." + p + ".3.anterior",
                             ".KVO_01032012.BAK.KVO." + p + ".4.conferindo"};
    const QStringList antes = arquivos();
    for (const QString& n : sobras) {
        QFile f(QDir(pasta()).filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes(caminhoBanco()));
    }
    // A file of the user's of a shape near them stays.
    const QString doUsuario = ".KVO.MDB.KVO." + p + ".conferindo";
    {
        QFile f(QDir(pasta()).filePath(doUsuario));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(iniciar());
    QStringList depois = antes;
    // And the lock that says the database is open, the running program's.
    depois << doUsuario << QStringLiteral(".KVO.MDB.KVO.aberto");
    depois.sort();
    QStringList agora = arquivos();
    agora.sort();
    EXPECT_EQ(agora, depois);
}

// A database file with a journal beside it is judged with that journal by
// the gate, and the program opens only the judged copy. The file's own
// journal, its writer stopped before it wrote into the file, is rolled into
// the copy, which takes the name; the journal goes. A file whose page 1 the
// interrupted transaction had written, so that it alone holds a schema
// entry the engine cannot read (a table made of a query), beside the
// journal that makes it the sound database again: nothing tells whether
// the journal is its own, and no door opens the file alone. The pair,
// judged whole in the checker, is sound: the restore takes it, the backup
// and its journal left as they were; the start keeps the file and the
// journal as they were together under a name its box gives, then opens the
// judged copy.
TEST_F(BancoDeForaTest, UmArquivoComDiarioSoEAbertoComoOPortaoOJulgou) {
    db().execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial) "
                 "VALUES (9, 1, 0, 9, 1)");
    const QString modelo = QDir(pasta()).filePath("modelo-bom");
    ASSERT_TRUE(QFile::copy(caminhoBanco(), modelo));
    GdbBancoDados.reset();
    // The pair a writer of `comandos` stopped at its `escritas`-th write
    // into the file leaves at `caminho`.
    const auto interromper = [&](const QString& caminho, const QStringList& comandos, int escritas) {
        QFile::remove(caminho);
        QFile::remove(caminho + "-journal");
        EXPECT_TRUE(QFile::copy(modelo, caminho));
        QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        test::FotoEscrita foto;
        {
            test::EscritaInterrompida parada(caminho, escritas);
            auto outro = Database::open(caminho, test::kChaveTeste);
            EXPECT_TRUE(test::permitirGravarEsquema(*outro));
            try {
                outro->execute("PRAGMA writable_schema = ON");
                outro->execute("BEGIN");
                for (const QString& c : comandos) outro->execute(c);
                outro->execute("COMMIT");
            } catch (const DbError&) {
            }
            foto = parada.foto();
        }
        EXPECT_TRUE(foto.tirada);
        for (const auto& [nome, conteudo] : {std::pair{caminho, foto.banco}, std::pair{caminho + "-journal", foto.diario}}) {
            QFile f(nome);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(conteudo);
        }
    };
    const QStringList consulta{
        "INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) VALUES ('table', 'Extra', 'Extra', 0, "
        "'CREATE TABLE Extra AS SELECT 1 AS x')",
        "INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial) VALUES "
        "(8, 1, 0, 8, 1)"};

    {
        SCOPED_TRACE("o diário do próprio arquivo, nada escrito nele ainda");
        interromper(caminhoBanco(), consulta, 0);
        EXPECT_TRUE(iniciar());
        ASSERT_TRUE(GdbBancoDados);
        EXPECT_FALSE(QFileInfo::exists(caminhoBanco() + "-journal"));
        EXPECT_EQ(banco().scalar("SELECT count(*) FROM Contribuinte").toInt(), 1);
        EXPECT_EQ(banco().scalar("PRAGMA integrity_check").toString(), "ok");
    }
    {
        SCOPED_TRACE("a cópia de segurança, o arquivo sozinho com a tabela de uma consulta");
        ASSERT_TRUE(GdbBancoDados);
        QTemporaryDir copias;
        const QString copia = copias.filePath("KVO_04032012.BAK");
        interromper(copia, consulta, 1);
        const QByteArray arquivo = bytes(copia), diario = bytes(copia + "-journal");
        QString causa;
        EXPECT_EQ(restaurarCopiaBanco(copia, &causa), ResultadoRestauracao::Sucesso) << causa.toStdString();
        ASSERT_TRUE(GdbBancoDados);
        EXPECT_EQ(banco().scalar("PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(banco().scalar("SELECT count(*) FROM Contribuinte").toInt(), 1);
        EXPECT_FALSE(banco().tableExists("Extra"));
        EXPECT_EQ(bytes(copia), arquivo);
        EXPECT_EQ(bytes(copia + "-journal"), diario);
    }
    {
        SCOPED_TRACE("no lugar do banco de dados");
        Servicos::definirRelogio(&relogio);
        GdbBancoDados.reset();
        interromper(caminhoBanco(), consulta, 1);
        const QByteArray arquivo = bytes(caminhoBanco()), diario = bytes(caminhoBanco() + "-journal");
        msgs.expectContains(QStringLiteral("O arquivo KVO.MDB-journal, que uma gravação interrompida deixou ao lado do "
                                           "banco de dados, foi aplicado a ele, mas nada confirma que pertence a ele"));
        EXPECT_TRUE(iniciar());
        msgs.verify();
        Servicos::definirRelogio(nullptr);
        ASSERT_TRUE(GdbBancoDados);
        EXPECT_EQ(banco().scalar("PRAGMA integrity_check").toString(), "ok");
        EXPECT_FALSE(banco().tableExists("Extra"));
        EXPECT_FALSE(QFileInfo::exists(caminhoBanco() + "-journal"));
        const QString guardado = QDir(pasta()).filePath("KVO_05032012-com-diario.MDB");
        EXPECT_EQ(bytes(guardado), arquivo);
        EXPECT_EQ(bytes(guardado + "-journal"), diario);
    }
}

// A journal beside the database that the engine would never roll in (empty,
// or its first byte zero: a write killed before its header reached the disk,
// the file untouched) is removed, as the engine would write over it: no box,
// nothing kept, and the database opens as it was.
TEST_F(BancoDeForaTest, UmDiarioQueOMotorNuncaAplicariaEApagadoSemCaixa) {
    Servicos::definirRelogio(&relogio);
    const QByteArray banco = bytes(caminhoBanco());
    const QStringList antes = arquivos();
    for (const QByteArray& diario : {QByteArray(512, '\0'), QByteArray()}) {
        SCOPED_TRACE(diario.size());
        {
            QFile f(caminhoBanco() + "-journal");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(diario);
        }
        EXPECT_TRUE(iniciar());
        msgs.verify();
        EXPECT_TRUE(msgs.shown().empty()) << "a box about a journal the engine never applies";
        ASSERT_TRUE(GdbBancoDados);
        EXPECT_FALSE(QFileInfo::exists(caminhoBanco() + "-journal"));
        GdbBancoDados.reset();
        soltarTravaBancoAberto();
        EXPECT_EQ(arquivos(), antes) << "nothing kept";
        EXPECT_EQ(bytes(caminhoBanco()), banco);
    }
    Servicos::definirRelogio(nullptr);
}


// A database the key of its KVO.ini opens only in the format a library of
// version 4 writes by default (one this library does not read) is named so
// through the gate itself: the checker's answer carries the format out, and
// the start's box and the restore's say what makes the file readable here,
// never that the key is wrong or the file damaged. Nothing changes.
TEST_F(BancoDeForaTest, UmArquivoDoFormatoDaVersao4EDitoAssimNoInicioENaRestauracao) {
    if (bibliotecaEscolheFormato()) GTEST_SKIP() << "this library reads that format";
    const QByteArray chave = "7c3e91a0b45d28f6e013";
    const QString fixture = QStringLiteral(KVO_FIXTURES_DIR "/banco_formato4.MDB");
    QTemporaryDir copias;
    const QString copia = copias.filePath("KVO_01032012.BAK");
    ASSERT_TRUE(QFile::copy(fixture, copia));
    QFile::setPermissions(copia, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const JulgamentoArquivo j = julgarArquivoDeFora(copia, chave);
    EXPECT_EQ(j.estado, EstadoJulgamento::NaoAbre);
    EXPECT_TRUE(j.outroFormato);

    // The start, with that file at the database's name.
    GdbBancoDados.reset();
    {
        QSettings ini(QDir(pasta()).filePath("KVO.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("BancoDados/Chave"), QString::fromLatin1(chave));
    }
    ASSERT_TRUE(QFile::remove(caminhoBanco()));
    ASSERT_TRUE(QFile::copy(fixture, caminhoBanco()));
    QFile::setPermissions(caminhoBanco(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray antes = bytes(caminhoBanco());
    const QStringList pastaAntes = arquivos();
    msgs.expectContains(QStringLiteral("O KVO.MDB da pasta de dados %1 foi feito por outra versão da biblioteca do "
                                       "banco de dados, num formato de arquivo que a versão deste computador não lê (a "
                                       "chave do KVO.ini é a dele, e ele não está danificado)")
                            .arg(QDir::toNativeSeparators(pasta())));
    EXPECT_FALSE(iniciar());
    msgs.verify();
    EXPECT_EQ(encerrado, std::optional<int>(1));
    EXPECT_EQ(bytes(caminhoBanco()), antes);
    EXPECT_EQ(arquivos(), pastaAntes);

    // The restore window, offered that file as a backup.
    frmRestaurarSalvarCopiaSeguranca janela;
    janela.definirNoInicio(true);
    janela.configurar("RESTAURAR");
    janela.escolherPasta(copias.path());
    janela.findChild<QListWidget*>("fleListaCopiaSeguranca")->setCurrentRow(0);
    // Refused before the question, which is asked only of a backup judged
    // sound.
    msgs.expectContains("O arquivo selecionado foi feito por outra versão da biblioteca do banco de dados, num formato "
                        "de arquivo que a versão deste computador não lê (a chave do KVO.ini é a dele, e ele não está "
                        "danificado)");
    janela.findChild<QPushButton*>("cmdRestaurarSalvar")->click();
    msgs.verify();
    EXPECT_EQ(bytes(caminhoBanco()), antes);
    EXPECT_EQ(arquivos(), pastaAntes);
    EXPECT_EQ(bytes(copia), bytes(fixture));
}

namespace {

// The definition of an index of the file at `caminho`, read as the engine
// keeps it.
QString definicaoIndice(const QString& caminho, const QString& indice) {
    auto db = Database::open(caminho, test::kChaveTeste, Database::Mode::Leitura);
    return db->scalar("SELECT sql FROM sqlite_master WHERE name = ?", {indice}).toString();
}

// A copy of the sound database at `caminho` whose index IX_NotaFiscalEmitida_Ordem,
// under the program's name, keeps its columns but names a collation on one
// that no engine knows: every row is there.
void indiceComOutraColacao(const QString& caminho) {
    auto db = Database::open(caminho, test::kChaveTeste);
    refazerIndices(*db);
    ASSERT_TRUE(test::permitirGravarEsquema(*db));
    db->executeScript("PRAGMA writable_schema = ON;"
                      "UPDATE sqlite_master SET sql = replace(sql, 'nuCNPJCPFBase,', 'nuCNPJCPFBase COLLATE Nada,') "
                      "WHERE name = 'IX_NotaFiscalEmitida_Ordem';"
                      "PRAGMA writable_schema = OFF;");
}

}  // namespace

// An index under a name the program gives, of its table's columns with a
// collation the program never gave it (one the engine does not even know),
// is the program's to rebuild at every door: the restore and the start
// build it again by the program's definition and say so; none calls the
// file damaged or says a part of it cannot be read.
TEST_F(BancoDeForaTest, UmIndiceDoProgramaComOutraColacaoERefeitoEmCadaPorta) {
    const QString indice = QStringLiteral("IX_NotaFiscalEmitida_Ordem");
    const QString frase = QStringLiteral("o índice \"IX_NotaFiscalEmitida_Ordem\" da tabela NotaFiscalEmitida tem uma "
                                         "definição que o programa não dá a ele");
    GdbBancoDados.reset();
    QTemporaryDir copias;
    const QString copia = copias.filePath("KVO_01032012.BAK");
    ASSERT_TRUE(QFile::copy(caminhoBanco(), copia));
    QFile::setPermissions(copia, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    indiceComOutraColacao(copia);
    ASSERT_TRUE(definicaoIndice(copia, indice).contains("COLLATE Nada"));
    const QString doPrograma = [&] {
        auto db = Database::open(caminhoBanco(), test::kChaveTeste);
        refazerIndices(*db);
        return db->scalar("SELECT sql FROM sqlite_master WHERE name = ?", {indice}).toString();
    }();
    ASSERT_FALSE(doPrograma.isEmpty());

    {
        SCOPED_TRACE("restauração");
        reabrir();
        QString causa;
        QString nota;
        EXPECT_EQ(restaurarCopiaBanco(copia, &causa, nullptr, nullptr, nullptr, &nota), ResultadoRestauracao::Sucesso)
            << causa.toStdString();
        EXPECT_TRUE(nota.contains(frase)) << nota.toStdString();
        EXPECT_TRUE(nota.contains("refeito na cópia restaurada pela definição do programa")) << nota.toStdString();
        GdbBancoDados.reset();
        EXPECT_EQ(definicaoIndice(caminhoBanco(), indice), doPrograma);
    }
    {
        SCOPED_TRACE("início");
        ASSERT_TRUE(QFile::remove(caminhoBanco()));
        ASSERT_TRUE(QFile::copy(copia, caminhoBanco()));
        QFile::setPermissions(caminhoBanco(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        msgs.expectContains(frase);
        EXPECT_TRUE(iniciar());
        msgs.verify();
        EXPECT_FALSE(msgs.last().texto.contains("não pode ser lida")) << msgs.last().texto.toStdString();
        EXPECT_FALSE(msgs.last().texto.contains("danificado")) << msgs.last().texto.toStdString();
        GdbBancoDados.reset();
        EXPECT_EQ(definicaoIndice(caminhoBanco(), indice), doPrograma);
    }
}


namespace {

// What the engine would take for its own beside a file, made for another:
// the journal of an interrupted write of another database (another salt),
// or the log of another copy of the same database that was put in WAL and
// went on there (the file beside which it stands keeps the rollback
// journal).
struct CasoCompanheiroDeFora {
    const char* nome;
    const char* sufixo;
};

void PrintTo(const CasoCompanheiroDeFora& c, std::ostream* os) { *os << c.nome; }

// The bytes of such a companion for the file at `alvo` (a copy of it, or
// another database, made and removed in `pasta`). The other copy's log
// holds the taxpayer 777, which the file at `alvo` does not.
QByteArray companheiroDeFora(const char* sufixo, const QString& alvo, const QString& pasta) {
    const QString outro = QDir(pasta).filePath("outro.MDB");
    QByteArray feito;
    if (QByteArray(sufixo) == "-wal") {
        EXPECT_TRUE(QFile::copy(alvo, outro));
        QFile::setPermissions(outro, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_TRUE(test::passarParaWAL(outro, test::kChaveTeste,
                                        {"INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                                         "nuINMBase, nuINMFilial) VALUES (777, 1, 0, 777, 1)"}));
        feito = bytes(outro + "-wal");
    } else {
        {
            auto db = Database::open(outro, test::kChaveTeste, Database::Mode::Create);
            db->execute("CREATE TABLE Contribuinte (nuCNPJCPFBase INT, nuINMBase INT)");
            db->execute("INSERT INTO Contribuinte VALUES (777, 777)");
        }
        feito = test::diarioDeGravacaoInterrompida(outro, test::kChaveTeste, "UPDATE Contribuinte SET nuINMBase = 0");
    }
    for (const char* s : {"", "-journal", "-wal", "-shm"}) QFile::remove(outro + s);
    EXPECT_FALSE(feito.isEmpty());
    return feito;
}

void gravar(const QString& caminho, const QByteArray& conteudo) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(conteudo), conteudo.size());
}

int contribuintes777(const QString& caminho) {
    return Database::open(caminho, test::kChaveTeste, Database::Mode::Leitura)
        ->scalar("SELECT count(*) FROM Contribuinte WHERE nuCNPJCPFBase = 777")
        .toInt();
}

class CompanheiroDeForaTest : public BancoDeForaTest, public ::testing::WithParamInterface<CasoCompanheiroDeFora> {
protected:
    QString sufixo() const { return QString::fromLatin1(GetParam().sufixo); }
};

}  // namespace

// A journal or a log beside a file that is not that file's own gets one
// verdict at every door, reached as the user reaches it: it is never
// rolled in, never deleted, and the box names it; the start and
// "Compactar/Reparar" keep it aside beside the database, the restore
// window (and the restore the start offers) leaves it where it was beside
// the backup, and the day's backup replaced takes it aside with the old
// file.
TEST_P(CompanheiroDeForaTest, NenhumaPortaOAplica) {
    Servicos::definirRelogio(&relogio);
    QTemporaryDir trabalho;
    const QString nome = QFileInfo(caminhoBanco()).fileName() + sufixo();

    {
        SCOPED_TRACE("início");
        GdbBancoDados.reset();
        const QByteArray fora = companheiroDeFora(GetParam().sufixo, caminhoBanco(), trabalho.path());
        gravar(caminhoBanco() + sufixo(), fora);
        msgs.expectContains(QStringLiteral("O arquivo %1, que uma gravação interrompida deixou ao lado do banco de dados, ")
                                .arg(nome));
        EXPECT_TRUE(iniciar());
        msgs.verify();
        EXPECT_TRUE(msgs.last().texto.contains("não foi aplicado ao banco de dados nem apagado, ficou guardado como"))
            << msgs.last().texto.toStdString();
        const QString guardado = QDir(pasta()).filePath("KVO_05032012" + sufixo() + "-orfao");
        EXPECT_EQ(bytes(guardado), fora);
        EXPECT_FALSE(QFileInfo::exists(caminhoBanco() + sufixo()));
        GdbBancoDados.reset();
        EXPECT_EQ(contribuintes777(caminhoBanco()), 0);
        QFile::remove(guardado);
    }

    // A backup with the companion beside it, in the folder the windows
    // are shown.
    QTemporaryDir copias;
    const QString copia = copias.filePath("KVO_01032012.BAK");
    ASSERT_TRUE(QFile::copy(caminhoBanco(), copia));
    QFile::setPermissions(copia, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray fora = companheiroDeFora(GetParam().sufixo, copia, trabalho.path());
    gravar(copia + sufixo(), fora);
    // A restore of it: the user confirms, the box says the backup was
    // restored and names the companion left where it was.
    const auto restaurar = [&](bool noInicio) {
        frmRestaurarSalvarCopiaSeguranca j;
        j.definirNoInicio(noInicio);
        j.configurar("RESTAURAR");
        j.escolherPasta(copias.path());
        ASSERT_TRUE(escolherCopia(j, "KVO_01032012.BAK"));
        msgs.expectContains("Ao restaurar uma cópia de segurança ", Resposta::Sim)
            .expectContains("Restauração da Cópia de Segurança realizada com sucesso.");
        clicar(j);
        msgs.verify();
        ASSERT_FALSE(msgs.shown().empty());
        const QString texto = msgs.last().texto;
        EXPECT_TRUE(texto.contains(QStringLiteral("O arquivo KVO_01032012.BAK%1, ao lado de %2, não pertence a ele (")
                                       .arg(sufixo(), QDir::toNativeSeparators(copia))))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains("não foi aplicado à cópia conferida, e ficou onde estava")) << texto.toStdString();
        EXPECT_EQ(bytes(copia + sufixo()), fora);
        GdbBancoDados.reset();
        EXPECT_EQ(contribuintes777(caminhoBanco()), 0);
    };
    {
        SCOPED_TRACE("janela de restauração");
        reabrir();
        restaurar(false);
    }
    {
        SCOPED_TRACE("janela da cópia do dia");
        reabrir();
        const QString doDia = copias.filePath("KVO_05032012.BAK");
        ASSERT_TRUE(QFile::copy(copia, doDia));
        gravar(doDia + sufixo(), fora);
        const QString guardado = copias.filePath("KVO_05032012" + sufixo() + "-orfao");
        frmRestaurarSalvarCopiaSeguranca j;
        j.configurar("SALVAR");
        j.escolherPasta(copias.path());
        msgs.expectContains("Já existe uma Cópia de Segurança feita na Data atual.", Resposta::Sim)
            .expectContains(QStringLiteral("Cópia de Segurança realizada com sucesso. O arquivo KVO_05032012.BAK%1, que "
                                           "estava ao lado da Cópia de Segurança substituída, não pertence à nova: não "
                                           "foi aplicado a nenhuma delas nem apagado")
                                .arg(sufixo()));
        clicar(j);
        msgs.verify();
        ASSERT_FALSE(msgs.shown().empty());
        EXPECT_TRUE(msgs.last().texto.contains(QStringLiteral("ficou guardado como %1.")
                                                   .arg(QDir::toNativeSeparators(guardado))))
            << msgs.last().texto.toStdString();
        EXPECT_FALSE(QFileInfo::exists(doDia + sufixo()));
        EXPECT_EQ(bytes(guardado), fora);
        EXPECT_EQ(contribuintes777(doDia), 0);
    }
    {
        SCOPED_TRACE("restauração do início");
        GdbBancoDados.reset();
        ASSERT_TRUE(QFile(caminhoBanco()).resize(QFileInfo(caminhoBanco()).size() / 2));
        restaurar(true);
    }
    {
        SCOPED_TRACE("Compactar/Reparar");
        reabrir();
        const QByteArray doBanco = companheiroDeFora(GetParam().sufixo, caminhoBanco(), trabalho.path());
        gravar(caminhoBanco() + sufixo(), doBanco);
        const QString guardado = QDir(pasta()).filePath("KVO_05032012" + sufixo() + "-orfao");
        msgs.expect(QStringLiteral("Banco de dados Compactado/Reparado com sucesso. O arquivo %1, que uma gravação "
                                   "interrompida deixou na pasta do banco de dados, não pertence a ele: não foi aplicado "
                                   "ao banco de dados nem apagado, ficou guardado como %2.")
                        .arg(nome, QDir::toNativeSeparators(guardado)));
        CompactarRepararBancoDados();
        msgs.verify();
        EXPECT_FALSE(QFileInfo::exists(caminhoBanco() + sufixo()));
        EXPECT_EQ(bytes(guardado), doBanco);
        EXPECT_EQ(banco().scalar("SELECT count(*) FROM Contribuinte WHERE nuCNPJCPFBase = 777").toInt(), 0);
    }
    Servicos::definirRelogio(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Companheiros, CompanheiroDeForaTest,
                         ::testing::Values(CasoCompanheiroDeFora{"DiarioDeOutroBanco", "-journal"},
                                           CasoCompanheiroDeFora{"RegistroDeOutraCopia", "-wal"}),
                         [](const ::testing::TestParamInfo<CasoCompanheiroDeFora>& i) {
                             return std::string(i.param.nome);
                         });


// A file whose every page reads but whose schema or tree roots are wrong
// (an entry twice, a table's root at page 0, at page 1, beyond the file or
// at another table's) is damaged, and the gate says what is true of it:
// its pages read, their structure is wrong; only a page that does not read
// is "a part that cannot be read". The restore's box says the same.
TEST_F(BancoDeForaTest, ODanoDeUmArquivoCujasPaginasSeLeemEDitoComoE) {
    const struct {
        const char* caso;
        const char* sql;
        bool paginaIlegivel;
    } casos[] = {
        {"uma entrada duas vezes",
         "INSERT INTO sqlite_master SELECT * FROM sqlite_master WHERE name = 'Feriado'", false},
        {"a raiz na página 0", "UPDATE sqlite_master SET rootpage = 0 WHERE name = 'Feriado'", false},
        {"a raiz na página 1", "UPDATE sqlite_master SET rootpage = 1 WHERE name = 'Feriado'", false},
        {"a raiz além do fim do arquivo", "UPDATE sqlite_master SET rootpage = 99999 WHERE name = 'Feriado'", false},
        {"a raiz na de outra tabela",
         "UPDATE sqlite_master SET rootpage = (SELECT rootpage FROM sqlite_master WHERE name = 'Contribuinte') "
         "WHERE name = 'Feriado'",
         false},
        {"uma página zerada", nullptr, true},
    };
    GdbBancoDados.reset();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QTemporaryDir copias;
        const QString copia = copias.filePath("KVO_01032012.BAK");
        ASSERT_TRUE(QFile::copy(caminhoBanco(), copia));
        QFile::setPermissions(copia, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (c.sql) {
            auto db = Database::open(copia, test::kChaveTeste);
            ASSERT_TRUE(test::permitirGravarEsquema(*db));
            db->executeScript(QStringLiteral("PRAGMA writable_schema = ON; %1; PRAGMA writable_schema = OFF;")
                                  .arg(QString::fromUtf8(c.sql)));
        } else {
            QFile f(copia);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek(f.size() - 2 * 1024));
            f.write(QByteArray(1024, '\0'));
        }
        const JulgamentoArquivo j = julgarArquivoDeFora(copia, test::kChaveTeste);
        EXPECT_EQ(j.estado, EstadoJulgamento::Danificado) << j.achado.toStdString();
        EXPECT_EQ(j.achado, c.paginaIlegivel ? textoParteIlegivel() : textoEstruturaErrada());
        reabrir();
        QString causa;
        EXPECT_EQ(restaurarCopiaBanco(copia, &causa), ResultadoRestauracao::CopiaDanificada);
        EXPECT_EQ(causa, j.achado);
        GdbBancoDados.reset();
    }
}


// A text file reached through a link at the journal's name is no journal:
// nothing of it would be applied, and the start's box never says it was;
// the link goes aside, named, and the text stays as it was.
TEST_F(BancoDeForaTest, UmTextoNoLugarDoDiarioNuncaEDitoAplicado) {
    Servicos::definirRelogio(&relogio);
    QTemporaryDir outra;
    const QString texto = outra.filePath("anotacoes.txt");
    {
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anotações de outro programa\n");
    }
    GdbBancoDados.reset();
    ASSERT_TRUE(QFile::link(texto, caminhoBanco() + "-journal"));
    const QByteArray banco = bytes(caminhoBanco());
    msgs.expectContains("O arquivo KVO.MDB-journal, que uma gravação interrompida deixou ao lado do banco de dados, não "
                        "pertence a ele (ele não começa como um diário do banco de dados começa, e o mecanismo do banco "
                        "de dados não aplicaria nada dele): não foi aplicado ao banco de dados nem apagado, ficou "
                        "guardado como");
    EXPECT_TRUE(iniciar());
    msgs.verify();
    for (const auto& m : msgs.shown())
        EXPECT_FALSE(m.texto.contains("foi aplicado a ele")) << m.texto.toStdString();
    EXPECT_FALSE(QFileInfo(caminhoBanco() + "-journal").isSymLink());
    EXPECT_EQ(bytes(texto), QByteArray("anotações de outro programa\n"));
    GdbBancoDados.reset();
    EXPECT_EQ(bytes(caminhoBanco()), banco);
    Servicos::definirRelogio(nullptr);
}

}  // namespace
