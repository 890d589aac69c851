#include "core/db/BancoDados.h"
#include "app/frmRestaurarSalvarCopiaSeguranca.h"
#include "core/arquivo/ArquivoBanco.h"
#include "core/arquivo/CompactarReparar.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/ui/LinhasTexto.h"
#include "support/DanoIndice.h"
#include "support/DiscoPequeno.h"
#include "support/EsquemaDoTeste.h"
#include "support/OQueEstaNoNome.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QDir>
#include <QFileSystemModel>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

using namespace kvo;

namespace {

// The widths, from the path's own to the whole text's, at which the
// toolkit, wrapping `texto` as a box does, breaks the line inside the path
// `caminho` quotes there.
QList<int> largurasQueQuebram(const QString& texto, const QString& caminho) {
    const QString linhas = QString(texto).replace(QLatin1Char('\r'), QChar(QChar::LineSeparator));
    const qsizetype inicio = linhas.indexOf(caminho);
    EXPECT_GE(inicio, 0);
    const QFontMetrics medida(QApplication::font());
    QList<int> quebram;
    for (int largura = medida.horizontalAdvance(caminho) + 1; largura < medida.horizontalAdvance(linhas);
         largura += 3) {
        for (const LinhaTexto& linha : linhasDoTexto(linhas, QApplication::font(), largura)) {
            const qsizetype fim = linha.inicio + linha.tamanho;
            if (fim > inicio && fim < inicio + caminho.size()) quebram << largura;
        }
    }
    return quebram;
}

class CopiaSegurancaJanelaTest : public kvo::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Servicos::definirRelogio(&relogio);
        ASSERT_TRUE(destino.isValid());
    }
    void TearDown() override {
        Servicos::definirRelogio(nullptr);
        DbTest::TearDown();
    }
    void inserir() {
        db().execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                     "nuINMFilial) VALUES (9, 1, 0, 9, 1)");
    }
    // Overwrites part of page `pagina` (from 1) of the database file, as a
    // failing disk does, while the program has it open.
    void danificarPagina(int pagina) {
        const int tamanho = db().scalar("PRAGMA page_size").toInt();
        QFile f(caminhoBanco());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(qint64(pagina - 1) * tamanho + 100));
        f.write(QByteArray(64, '\x5a'));
    }
    static QByteArray conteudo(const QString& caminho) {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void clicar(frmRestaurarSalvarCopiaSeguranca& j) {
        j.findChild<QPushButton*>("cmdRestaurarSalvar")->click();
    }
    FixedClock relogio{QDateTime(QDate(2012, 3, 5), QTime(10, 0))};
    QTemporaryDir destino;
};

TEST_F(CopiaSegurancaJanelaTest, LayoutFollowsTheMode) {
    frmRestaurarSalvarCopiaSeguranca j;
    j.configurar("SALVAR");
    EXPECT_EQ(j.windowTitle(), "Salvar Cópia de Segurança");
    EXPECT_EQ(j.width(), 283);
    EXPECT_FALSE(j.findChild<QListWidget*>("fleListaCopiaSeguranca")->isVisibleTo(&j));
    EXPECT_EQ(j.findChild<QPushButton*>("cmdOK")->toolTip(), "Fecha a tela de Salvar Cópia de Segurança");
    j.configurar("RESTAURAR");
    EXPECT_EQ(j.windowTitle(), "Restaurar Cópia de Segurança");
    EXPECT_EQ(j.width(), 551);
    EXPECT_TRUE(j.findChild<QListWidget*>("fleListaCopiaSeguranca")->isVisibleTo(&j));
    EXPECT_EQ(j.findChild<QPushButton*>("cmdRestaurarSalvar")->text(), "Restaurar");
}

// Without a choice the backup goes to the folder of the user's data.
TEST_F(CopiaSegurancaJanelaTest, OpensAtTheDataFolder) {
    frmRestaurarSalvarCopiaSeguranca j;
    j.configurar("SALVAR");
    EXPECT_EQ(QDir(j.pastaEscolhida()).canonicalPath(), QDir(Settings::pastaDados()).canonicalPath());
    msgs.expect("Cópia de Segurança realizada com sucesso.");
    clicar(j);
    EXPECT_TRUE(QFile::exists(QDir(Settings::pastaDados()).filePath("KVO_05032012.BAK")));
}

TEST_F(CopiaSegurancaJanelaTest, SecondBackupOfTheDayAsksBeforeOverwriting) {
    frmRestaurarSalvarCopiaSeguranca j;
    j.configurar("SALVAR");
    j.escolherPasta(destino.path());
    const QString copia = QDir(destino.path()).filePath("KVO_05032012.BAK");
    msgs.expect("Cópia de Segurança realizada com sucesso.");
    clicar(j);
    ASSERT_TRUE(QFile::exists(copia));
    EXPECT_EQ(msgs.last().icone, Icone::Informacao);

    QFile::resize(copia, 10);
    msgs.expectContains("Já existe uma Cópia de Segurança feita na Data atual.", Resposta::Nao)
        .expect("Cópia de Segurança não realizada.");
    clicar(j);
    EXPECT_EQ(QFileInfo(copia).size(), 10);

    msgs.expectContains("Já existe uma Cópia de Segurança", Resposta::Sim)
        .expect("Cópia de Segurança realizada com sucesso.");
    clicar(j);
    EXPECT_EQ(QFileInfo(copia).size(), QFileInfo(caminhoBanco()).size());
}

// Whatever stands at the day's backup name, the backup is written beside it
// and takes its name: a link there is what the question names (where it
// leads, the database in use among them) and what "Sim" replaces; the place
// it leads to keeps its bytes, nothing is made where a link to nothing
// leads, and the database in use stays open and saves. "Não" leaves the
// link as it was. A folder at the name is named by the failure.
TEST_F(CopiaSegurancaJanelaTest, OQueEstaNoNomeDaCopiaDoDia) {
    using namespace kvo::test;
    frmRestaurarSalvarCopiaSeguranca j;
    j.configurar("SALVAR");
    j.escolherPasta(destino.path());
    const QString dia = destino.filePath("KVO_05032012.BAK");
    const QString fora = destino.filePath("fora");
    ASSERT_TRUE(QDir().mkpath(fora));
    const QString foraReal = QDir(fora).canonicalPath();
    const QString bancoReal = QFileInfo(caminhoBanco()).canonicalFilePath();
    const QString perguntaLink = QStringLiteral(
        "Já existe na pasta, com o nome da Cópia de Segurança desta data, %1, um link para %2. Se clicar em SIM o link "
        "será substituído pela Cópia de Segurança, e nada será gravado no lugar para onde ele leva, que ficará como "
        "está. Deseja continuar?");
    // The question each case asks before the backup replaces what stands
    // at the name: none for nothing or a folder.
    const auto pergunta = [&](NoNome o) -> QString {
        switch (o) {
        case NoNome::Nada:
        case NoNome::Pasta: return {};
        case NoNome::ArquivoDoPrograma:
            return "Já existe uma Cópia de Segurança feita na Data atual. A anterior, " + caminhoNaCaixa(dia) + ", gravada em ";
        case NoNome::TextoDoUsuario:
            return ", não abre com a chave do KVO.ini (não é uma Cópia de Segurança do KVO, ou foi feita com outro "
                   "KVO.ini, ou está danificada)";
        case NoNome::LinkParaTexto: return perguntaLink.arg(dia, foraReal + "/notas.txt");
        case NoNome::LinkParaNada:
            return perguntaLink.arg(dia, foraReal + "/sumido.txt, que não leva a nenhum arquivo");
        case NoNome::LinkParaBanco: return perguntaLink.arg(dia, bancoReal + ", o banco de dados em uso");
        case NoNome::LinkParaPasta: return perguntaLink.arg(dia, foraReal + "/pasta, que leva a uma pasta");
        }
        return {};
    };
    int chave = 100;
    for (const Resposta resposta : {Resposta::Sim, Resposta::Nao}) {
        for (const CasoNoNome& c : kCasosNoNome) {
            SCOPED_TRACE(std::string(c.nome) + (resposta == Resposta::Sim ? ", Sim" : ", Não"));
            if (resposta == Resposta::Nao && !ehLink(c.oQue)) continue;
            const PostoNoNome posto = porNoNome(c.oQue, dia, fora, caminhoBanco(), conteudo(caminhoBanco()));
            const QString link = QFile::symLinkTarget(dia);
            if (const QString p = pergunta(c.oQue); !p.isEmpty()) msgs.expectContains(p, resposta);
            const bool feita = c.oQue != NoNome::Pasta && resposta == Resposta::Sim;
            msgs.expect(c.oQue == NoNome::Pasta ? QStringLiteral("Não foi possível realizar a Cópia de Segurança (há "
                                                                 "uma pasta com o nome do arquivo: mude o nome da "
                                                                 "pasta ou escolha outra pasta).")
                        : feita ? QStringLiteral("Cópia de Segurança realizada com sucesso.")
                                : QStringLiteral("Cópia de Segurança não realizada."));
            clicar(j);
            msgs.verify();
            conferirLugarIntacto(posto);
            if (feita)
                conferirArquivoNoNome(posto);
            else if (ehLink(c.oQue))
                EXPECT_EQ(QFile::symLinkTarget(dia), link);
            // The database in use was not replaced: it saves.
            EXPECT_NO_THROW(db().execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                                         "nuINMBase, nuINMFilial) VALUES (?, 1, 0, ?, 1)",
                                         Params{chave, chave}));
            ++chave;
            EXPECT_EQ(msgs.last().icone, c.oQue == NoNome::Pasta ? Icone::Critico : Icone::Informacao);
        }
    }
}

TEST_F(CopiaSegurancaJanelaTest, RestoreListsBackupsInAnyCaseAndAsksFirst) {
    {
        frmRestaurarSalvarCopiaSeguranca salvar;
        salvar.configurar("SALVAR");
        salvar.escolherPasta(destino.path());
        msgs.expect("Cópia de Segurança realizada com sucesso.");
        clicar(salvar);
    }
    QFile(QDir(destino.path()).filePath("velha.bak")).open(QIODevice::WriteOnly);
    QFile(QDir(destino.path()).filePath("nota.txt")).open(QIODevice::WriteOnly);
    inserir();

    frmRestaurarSalvarCopiaSeguranca j;
    j.configurar("RESTAURAR");
    j.escolherPasta(destino.path());
    auto* lista = j.findChild<QListWidget*>("fleListaCopiaSeguranca");
    ASSERT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->item(0)->text(), "KVO_05032012.BAK");
    EXPECT_EQ(lista->item(1)->text(), "velha.bak");

    msgs.expect("Uma Cópia de Segurança deve ser selecionada.");
    clicar(j);

    lista->setCurrentRow(0);
    // The question names what the database holds that the backup lacks,
    // and offers Não first: Enter keeps the database as it is.
    const QString pergunta =
        "Ao restaurar uma cópia de segurança as informações atuais\rdo seu banco de dados serão perdidas: ele guarda 1 "
        "registro (de um contribuinte, uma declaração, um documento fiscal, um cadastro ou uma tabela) que não está na "
        "Cópia de Segurança como está nele (digitado ou alterado depois que ela foi gravada). Onde estão: 1 no "
        "\"Cadastro de Contribuinte\".\rDeseja continuar?";
    msgs.expect(pergunta, Resposta::Nao).expect("Não foi restaurada uma cópia de segurança!");
    clicar(j);
    msgs.verify();
    EXPECT_EQ(msgs.at(msgs.shown().size() - 2).botaoPadrao, 1) << "Enter keeps the database";
    EXPECT_EQ(banco().scalar("SELECT count(*) FROM Contribuinte").toInt(), 1);

    msgs.expect(pergunta, Resposta::Sim).expect("Restauração da Cópia de Segurança realizada com sucesso.");
    clicar(j);
    EXPECT_EQ(banco().scalar("SELECT count(*) FROM Contribuinte").toInt(), 0);

    // Nothing of the database is lost: the question says so.
    msgs.expect("Ao restaurar uma cópia de segurança ela substituirá o seu banco de dados atual:\rtodos os registros "
                "dele estão nela como estão nele, e nenhum será perdido.\rDeseja continuar?",
                Resposta::Nao)
        .expect("Não foi restaurada uma cópia de segurança!");
    clicar(j);
    msgs.verify();

    // An empty file named like a backup is refused, before anything is
    // asked, and changes nothing.
    inserir();
    lista->setCurrentRow(1);
    msgs.expect("O arquivo selecionado não é uma Cópia de Segurança do Sistema KVO. O banco de dados atual não foi "
                "alterado.");
    clicar(j);
    EXPECT_EQ(banco().scalar("SELECT count(*) FROM Contribuinte").toInt(), 1);
}

// The question before a restore says only what it knows: where the live
// file could not be checked (another program writes to it), it says why,
// and what becomes of a sound and of a damaged file, never that the
// database is sound. The restore then says why it could not be made.
TEST_F(CopiaSegurancaJanelaTest, APerguntaAntesDaRestauracaoNaoChamaIntegroOQueNaoConferiu) {
    {
        frmRestaurarSalvarCopiaSeguranca salvar;
        salvar.configurar("SALVAR");
        salvar.escolherPasta(destino.path());
        msgs.expect("Cópia de Segurança realizada com sucesso.");
        clicar(salvar);
    }
    inserir();
    frmRestaurarSalvarCopiaSeguranca j;
    j.configurar("RESTAURAR");
    j.escolherPasta(destino.path());
    j.findChild<QListWidget*>("fleListaCopiaSeguranca")->setCurrentRow(0);
    const QString emUso =
        QStringLiteral("banco de dados em uso por outro programa: feche o outro programa e tente novamente");
    {
        auto outro = Database::open(caminhoBanco(), test::kChaveTeste);
        outro->execute("BEGIN IMMEDIATE");
        msgs.expect("Ao restaurar uma cópia de segurança o seu banco de dados atual será conferido de novo antes, "
                    "porque agora não pôde ser conferido: " + emUso +
                        ".\rSe ele estiver em bom estado, as suas informações atuais serão perdidas; se estiver "
                        "danificado, ele não será apagado: ficará guardado na mesma pasta, com um nome que diz que "
                        "está danificado.\rDeseja continuar?",
                    Resposta::Sim)
            .expect("Não foi possível restaurar a Cópia de Segurança: " + emUso +
                    ". O banco de dados atual não foi alterado.");
        clicar(j);
        msgs.verify();
        outro->execute("ROLLBACK");
    }
    EXPECT_EQ(banco().scalar("SELECT count(*) FROM Contribuinte").toInt(), 1);
}

// A restore that fails once it kept aside the journal left at the name of
// a missing database puts it back; one that cannot go back (its name taken
// meanwhile) is named by the failure's box, which then does not say that
// the folder is as it was. The next box that names it takes its mark away.
TEST_F(CopiaSegurancaJanelaTest, UmaRestauracaoQueFalhaNomeiaODiarioQueNaoVoltou) {
    {
        frmRestaurarSalvarCopiaSeguranca salvar;
        salvar.configurar("SALVAR");
        salvar.escolherPasta(destino.path());
        msgs.expect("Cópia de Segurança realizada com sucesso.");
        clicar(salvar);
    }
    GdbBancoDados.reset();
    ASSERT_TRUE(QFile::remove(caminhoBanco()));
    const QString diario = caminhoBanco() + "-journal";
    {
        QFile f(diario);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(512, '\0'));
    }
    const QString guardado = QDir(pasta()).filePath("KVO_05032012-journal-orfao");
    frmRestaurarSalvarCopiaSeguranca j;
    j.configurar("RESTAURAR");
    j.escolherPasta(destino.path());
    j.findChild<QListWidget*>("fleListaCopiaSeguranca")->setCurrentRow(0);
    for (const bool nomeTomado : {false, true}) {
        SCOPED_TRACE(nomeTomado ? "the journal's name taken meanwhile" : "the journal put back");
        definirAntesDeSubstituir([&] {
            ASSERT_TRUE(QDir().mkpath(caminhoBanco() + "/dentro"));
            if (nomeTomado) {
                QFile f(diario);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("outro");
            }
        });
        msgs.expectContains("Ao restaurar", Resposta::Sim);
        if (nomeTomado)
            msgs.expectContains(". O arquivo KVO.MDB-journal, que estava ao lado do banco de dados, não pôde voltar ao "
                                "seu nome: ficou guardado como " +
                                guardado +
                                ", e só deve voltar ao nome KVO.MDB-journal ao lado do banco de dados a que pertence.");
        else
            msgs.expectContains(". A pasta de dados continua sem banco de dados (o arquivo " + caminhoBanco() +
                                " não está lá).");
        clicar(j);
        definirAntesDeSubstituir({});
        msgs.verify();
        EXPECT_TRUE(msgs.last().texto.startsWith("Não foi possível restaurar a Cópia de Segurança: "));
        EXPECT_EQ(msgs.last().texto.contains("continua sem banco de dados"), !nomeTomado);
        EXPECT_EQ(conteudo(diario), nomeTomado ? QByteArray("outro") : QByteArray(512, '\0'));
        EXPECT_EQ(conteudo(guardado), nomeTomado ? QByteArray(512, '\0') : QByteArray());
        EXPECT_TRUE(QDir(pasta()).entryList({"*.naoinformado"}, QDir::Files | QDir::Hidden).isEmpty())
            << "named, or back at its name";
        ASSERT_TRUE(QDir(caminhoBanco()).removeRecursively());
    }
    QFile::remove(diario);
    QFile::remove(guardado);
    ASSERT_TRUE(QFile::copy(QDir(destino.path()).filePath("KVO_05032012.BAK"), caminhoBanco()));
    GdbBancoDados = Database::open(caminhoBanco(), Settings::chaveBanco());
}

// The live database damaged (a page overwritten while the program runs):
// the backup is kept under a name that says so and its box says the
// database is damaged; restoring that copy is refused as a damaged backup;
// a good backup is restored.
TEST_F(CopiaSegurancaJanelaTest, ComOBancoDanificadoACopiaAvisaEARestauracaoFunciona) {
    const QString boa = destino.filePath("KVO_04032012.BAK");
    ASSERT_TRUE(QFile::copy(caminhoBanco(), boa));
    inserir();
    danificarPagina(5);
    frmRestaurarSalvarCopiaSeguranca salvar;
    salvar.configurar("SALVAR");
    salvar.escolherPasta(destino.path());
    const QString copia = QDir::toNativeSeparators(destino.filePath("KVO_05032012-danificado.BAK"));
    msgs.expect("O banco de dados está danificado (uma parte dele não pode ser lida). A cópia dele, com o dano, foi "
                "gravada em " + copia +
                ", com um nome que diz que está danificada, sem substituir nenhuma outra Cópia de Segurança. Guarde a "
                "cópia danificada (ela pode ser tudo o que resta dos dados mais recentes) e restaure uma Cópia de "
                "Segurança feita antes do dano.");
    clicar(salvar);
    msgs.verify();
    EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
    EXPECT_TRUE(QFile::exists(copia));
    EXPECT_FALSE(QFile::exists(destino.filePath("KVO_05032012.BAK")));

    frmRestaurarSalvarCopiaSeguranca j;
    j.configurar("RESTAURAR");
    j.escolherPasta(destino.path());
    auto* lista = j.findChild<QListWidget*>("fleListaCopiaSeguranca");
    ASSERT_EQ(lista->count(), 2);
    lista->setCurrentRow(1);
    ASSERT_EQ(lista->currentItem()->text(), "KVO_05032012-danificado.BAK");
    // A backup found damaged is refused before anything is asked.
    msgs.expect("A Cópia de Segurança selecionada está danificada (uma parte dela não pode ser lida) e não foi "
                "restaurada: escolha outra Cópia de Segurança. O banco de dados atual não foi alterado.");
    clicar(j);
    msgs.verify();
    lista->setCurrentRow(0);
    msgs.expect("Ao restaurar uma cópia de segurança o seu banco de dados atual, que está danificado,\rnão será "
                "apagado: ele ficará guardado na mesma pasta, com um nome que diz que está danificado.\rDeseja "
                "continuar?",
                Resposta::Sim)
        .expect("Restauração da Cópia de Segurança realizada com sucesso. O banco de dados danificado que ela "
                "substituiu não foi apagado: ficou guardado em " +
                QDir::toNativeSeparators(QDir(pasta()).filePath("KVO_05032012-danificado.MDB")) + ".");
    clicar(j);
    msgs.verify();
    EXPECT_EQ(banco().scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(banco().scalar("SELECT count(*) FROM Contribuinte").toInt(), 0);
}

// A damaged database with a journal beside it, which neither tool rolls
// into it: the boxes of the backup and of the compaction name the journal
// with the damage, and it stays as it was.
TEST_F(CopiaSegurancaJanelaTest, OsAvisosDeUmBancoDanificadoNomeiamODiarioAoLado) {
    inserir();
    danificarPagina(5);
    const QString diario = caminhoBanco() + "-journal";
    {
        QFile f(diario);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(512, '\0'));
    }
    const QString aoLado = "Ao lado dele está o arquivo KVO.MDB-journal, que uma gravação interrompida deixou: não foi "
                           "aplicado a ele, e a restauração o guarda à parte, sem apagar, junto com o arquivo "
                           "danificado.";
    frmRestaurarSalvarCopiaSeguranca salvar;
    salvar.configurar("SALVAR");
    salvar.escolherPasta(destino.path());
    msgs.expect("O banco de dados está danificado (uma parte dele não pode ser lida). A cópia dele, com o dano, foi "
                "gravada em " + QDir::toNativeSeparators(destino.filePath("KVO_05032012-danificado.BAK")) +
                ", com um nome que diz que está danificada, sem substituir nenhuma outra Cópia de Segurança. " +
                aoLado +
                " Guarde a cópia danificada (ela pode ser tudo o que resta dos dados mais recentes) e restaure uma "
                "Cópia de Segurança feita antes do dano.");
    clicar(salvar);
    msgs.verify();
    msgs.expect("Não foi possível Compactar/Reparar a base de dados: banco de dados danificado: restaure uma cópia de "
                "segurança. O banco de dados não foi alterado. " + aoLado);
    CompactarRepararBancoDados();
    msgs.verify();
    EXPECT_EQ(conteudo(diario), QByteArray(512, '\0'));
    ASSERT_TRUE(QFile::remove(diario));
}

// A database whose index disagrees with its table (every page reads) is
// no success for the backup: its box says the database is damaged, names
// "Compactar/Reparar", and the day's backup stays. The restore takes the
// damaged copy, every row in it: its indexes rebuilt in the restore's work
// copy, the box says so, and the live file with the fault is kept aside.
// "Compactar/Reparar" repairs the file itself the same way, every row kept,
// and the backup of the repaired file succeeds.
TEST_F(CopiaSegurancaJanelaTest, UmIndiceEmDesacordoLevaACompactarRepararQueORepara) {
    frmRestaurarSalvarCopiaSeguranca salvar;
    salvar.configurar("SALVAR");
    salvar.escolherPasta(destino.path());
    const QString dia = destino.filePath("KVO_05032012.BAK");
    msgs.expect("Cópia de Segurança realizada com sucesso.");
    clicar(salvar);
    msgs.verify();
    const QByteArray boa = conteudo(dia);
    db().execute("CREATE INDEX IF NOT EXISTS IX_Contribuinte_Competencia ON Contribuinte (nuINMBase, nuINMFilial)");
    GdbBancoDados.reset();
    ASSERT_TRUE(test::desacordarIndice(caminhoBanco(), test::kChaveTeste, "IX_Contribuinte_Competencia",
                                       "INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                                       "nuINMBase, nuINMFilial) VALUES (9, 1, 0, 9, 1)"));
    GdbBancoDados = Database::open(caminhoBanco(), test::kChaveTeste);
    const QString copia = QDir::toNativeSeparators(destino.filePath("KVO_05032012-danificado.BAK"));
    msgs.expect("O banco de dados está danificado (os índices dele não conferem com os dados das tabelas). A cópia "
                "dele, com o dano, foi gravada em " + copia +
                ", com um nome que diz que está danificada, sem substituir nenhuma outra Cópia de Segurança. A Cópia "
                "de Segurança anterior desta data, " + QDir::toNativeSeparators(dia) +
                ", foi mantida como estava. Execute a função \"Compactar/Reparar Banco de Dados\", no menu "
                "Ferramentas, que reconstrói os índices sem perder nenhum registro, e faça a Cópia de Segurança "
                "novamente: uma cópia com esse dano não pode ser restaurada.");
    clicar(salvar);
    msgs.verify();
    EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
    EXPECT_EQ(conteudo(dia), boa);

    frmRestaurarSalvarCopiaSeguranca j;
    j.configurar("RESTAURAR");
    j.escolherPasta(destino.path());
    auto* lista = j.findChild<QListWidget*>("fleListaCopiaSeguranca");
    const auto achados = lista->findItems("KVO_05032012-danificado.BAK", Qt::MatchExactly);
    ASSERT_EQ(achados.size(), 1);
    lista->setCurrentItem(achados.first());
    const QByteArray comODano = conteudo(caminhoBanco());
    const QString guardado = QFileInfo(caminhoBanco()).dir().filePath("KVO_05032012-danificado.MDB");
    msgs.expectContains("Ao restaurar", Resposta::Sim)
        .expect("Restauração da Cópia de Segurança realizada com sucesso. Os índices da Cópia de Segurança não "
                "conferiam com os registros das suas tabelas (todas as páginas dela eram lidas e nenhum registro "
                "faltava): foram reconstruídos na cópia restaurada, sem perder nenhum registro, e ela foi conferida "
                "de novo antes de tomar o lugar do banco de dados. O banco de dados danificado que ela substituiu não "
                "foi apagado: ficou guardado em " + QDir::toNativeSeparators(guardado) + ".");
    clicar(j);
    msgs.verify();
    EXPECT_EQ(banco().scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(banco().scalar("SELECT count(*) FROM Contribuinte WHERE nuCNPJCPFBase = 9").toInt(), 1);
    EXPECT_EQ(conteudo(guardado), comODano);

    // The file with the fault again, for "Compactar/Reparar".
    GdbBancoDados.reset();
    ASSERT_TRUE(QFile::remove(caminhoBanco()));
    ASSERT_TRUE(QFile::rename(guardado, caminhoBanco()));
    GdbBancoDados = Database::open(caminhoBanco(), test::kChaveTeste);

    msgs.expect("Banco de dados Compactado/Reparado com sucesso.");
    CompactarRepararBancoDados();
    msgs.verify();
    EXPECT_EQ(banco().scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(banco().scalar("SELECT count(*) FROM Contribuinte WHERE nuCNPJCPFBase = 9").toInt(), 1);
    msgs.expectContains("Já existe uma Cópia de Segurança feita na Data atual.", Resposta::Sim)
        .expect("Cópia de Segurança realizada com sucesso.");
    clicar(salvar);
    msgs.verify();
}

// Every page reads, but two rows hold one key of a unique index that the
// index, in disagreement with its table, let in: no rebuild keeps both. The
// backup's box and the restore's refusal name what the check found, never an
// unreadable part.
TEST_F(CopiaSegurancaJanelaTest, UmaChaveRepetidaENomeadaNaCopiaENaRestauracao) {
    // The file holds a table of the test's own.
    test::EsquemaDoTesteAceito esquemaDoTeste;
    db().executeScript("CREATE TABLE Repetida (nuChave INT NOT NULL, dsTexto VARCHAR(20)); "
                       "CREATE UNIQUE INDEX IX_Repetida ON Repetida (dsTexto); "
                       "INSERT INTO Repetida VALUES (1, 'um'), (2, 'dois')");
    GdbBancoDados.reset();
    ASSERT_TRUE(test::desacordarIndice(caminhoBanco(), test::kChaveTeste, "IX_Repetida",
                                       "UPDATE Repetida SET dsTexto = 'um' WHERE nuChave = 2"));
    GdbBancoDados = Database::open(caminhoBanco(), test::kChaveTeste);
    const QString achado = "a tabela Repetida tem dois registros com a mesma chave do índice IX_Repetida, que não "
                           "admite repetição; todas as páginas do arquivo são lidas, mas o índice, em desacordo com a "
                           "tabela, deixou a repetição entrar";
    frmRestaurarSalvarCopiaSeguranca salvar;
    salvar.configurar("SALVAR");
    salvar.escolherPasta(destino.path());
    const QString copia = QDir::toNativeSeparators(destino.filePath("KVO_05032012-danificado.BAK"));
    msgs.expect("O banco de dados está danificado (" + achado + "). A cópia dele, com o dano, foi gravada em " + copia +
                ", com um nome que diz que está danificada, sem substituir nenhuma outra Cópia de Segurança. Guarde a "
                "cópia danificada (ela pode ser tudo o que resta dos dados mais recentes) e restaure uma Cópia de "
                "Segurança feita antes do dano.");
    clicar(salvar);
    msgs.verify();

    frmRestaurarSalvarCopiaSeguranca j;
    j.configurar("RESTAURAR");
    j.escolherPasta(destino.path());
    auto* lista = j.findChild<QListWidget*>("fleListaCopiaSeguranca");
    const auto achados = lista->findItems("KVO_05032012-danificado.BAK", Qt::MatchExactly);
    ASSERT_EQ(achados.size(), 1);
    lista->setCurrentItem(achados.first());
    const QByteArray antes = conteudo(caminhoBanco());
    msgs.expect("A Cópia de Segurança selecionada está danificada (" + achado +
                ") e não foi restaurada: escolha outra Cópia de Segurança. O banco de dados atual não foi alterado.");
    clicar(j);
    msgs.verify();
    EXPECT_EQ(conteudo(caminhoBanco()), antes);
}

// The day's sound backup is there and the database is found damaged: the
// database is read before anything is asked, so no question comes; the
// damaged copy takes a name of its own and the box names both files; the
// day's backup stays byte for byte. A sound database then asks, as ever,
// before it replaces the day's backup.
TEST_F(CopiaSegurancaJanelaTest, UmBancoDanificadoNaoSubstituiACopiaDoDia) {
    frmRestaurarSalvarCopiaSeguranca salvar;
    salvar.configurar("SALVAR");
    salvar.escolherPasta(destino.path());
    const QString dia = destino.filePath("KVO_05032012.BAK");
    msgs.expect("Cópia de Segurança realizada com sucesso.");
    clicar(salvar);
    const QByteArray boa = conteudo(dia);
    ASSERT_FALSE(boa.isEmpty());
    const QByteArray vivo = conteudo(caminhoBanco());
    danificarPagina(5);

    msgs.expect("O banco de dados está danificado (uma parte dele não pode ser lida). A cópia dele, com o dano, foi "
                "gravada em " + QDir::toNativeSeparators(destino.filePath("KVO_05032012-danificado.BAK")) +
                ", com um nome que diz que está danificada, sem substituir nenhuma outra Cópia de Segurança. A Cópia "
                "de Segurança anterior desta data, " + QDir::toNativeSeparators(dia) +
                ", foi mantida como estava. Guarde a cópia danificada (ela pode ser tudo o que resta dos dados mais "
                "recentes) e restaure uma Cópia de Segurança feita antes do dano.");
    clicar(salvar);
    msgs.verify();
    EXPECT_EQ(conteudo(dia), boa);
    // A second time: the next free name.
    msgs.expectContains(QDir::toNativeSeparators(destino.filePath("KVO_05032012-danificado-2.BAK")));
    clicar(salvar);
    msgs.verify();
    EXPECT_EQ(conteudo(dia), boa);

    // Mended (the sound bytes back), the database asks before replacing.
    {
        QFile f(caminhoBanco());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(vivo);
    }
    msgs.expectContains("Já existe uma Cópia de Segurança feita na Data atual.", Resposta::Sim)
        .expect("Cópia de Segurança realizada com sucesso.");
    clicar(salvar);
    msgs.verify();
}

// Before it replaces the day's backup, the question names what each holds:
// taxpayers, declarations, documents and when each was last written. A
// database that holds less than the backup (in any table of documents,
// which other documents do not make up for: an older backup restored the
// same day), one not written since the backup, or a backup the key does not
// open, is said to be so and is never called the more up to date. Enter
// keeps both files: the box offers Não first, whatever it says.
TEST_F(CopiaSegurancaJanelaTest, APerguntaAntesDeSubstituirACopiaDoDiaDizOQueCadaUmaGuarda) {
    frmRestaurarSalvarCopiaSeguranca salvar;
    salvar.configurar("SALVAR");
    salvar.escolherPasta(destino.path());
    const QString dia = destino.filePath("KVO_05032012.BAK");
    const auto contribuinte = [this](int base) {
        db().execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                     "nuINMFilial) VALUES (?, 1, 0, ?, 1)",
                     {base, base});
    };
    const auto documento = [this](const char* tabela, const char* numero, int n) {
        db().execute(QStringLiteral("INSERT INTO %1 (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, "
                                    "nuINMBase, nuINMFilial, %2, cdTipoDocumento) VALUES (9, 1, 0, 2012, 2, 9, 1, ?, 1)")
                         .arg(QLatin1String(tabela), QLatin1String(numero)),
                     {n});
    };
    inserir();
    contribuinte(7);
    db().execute("INSERT INTO Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, "
                 "nuINMFilial) VALUES (9, 1, 0, 2012, 2, 9, 1)");
    for (int n : {1, 2}) documento("NotaFiscalEmitida", "nuNotaFiscalEmit", n);
    msgs.expect("Cópia de Segurança realizada com sucesso.");
    clicar(salvar);
    const auto quando = [](const QString& f) {
        return QFileInfo(f).lastModified().toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm"));
    };
    const QString inicio = "Já existe uma Cópia de Segurança feita na Data atual. A anterior, " +
                           caminhoNaCaixa(dia) + ", gravada em ";
    const QString anterior = ", tem 2 contribuintes, 1 declaração e 2 documentos fiscais; o banco de dados atual, "
                             "alterado pela última vez em {atual}, tem ";
    // The rows only the backup holds are named where the user sees them
    // (the window or button, not the table) and by month, whether the
    // database holds less than the backup or not.
    const QString perde = "Se clicar em SIM ela será substituída por uma cópia dele, e o que só ela guarda será "
                          "perdido. Deseja continuar?";
    const auto registros = [&](int n, const QString& onde) {
        return (n == 1 ? QString("A Cópia de Segurança anterior guarda 1 registro (de um contribuinte, uma declaração, "
                                 "um documento fiscal, um cadastro ou uma tabela) que não está no banco de dados atual "
                                 "como está nela (apagado ou alterado nele depois que ela foi gravada, ou nunca "
                                 "digitado nele, como depois da restauração de uma Cópia de Segurança mais antiga). "
                                 "Onde estão: %2. ")
                       : QString("A Cópia de Segurança anterior guarda %1 registros (de contribuintes, declarações, "
                                 "documentos fiscais, cadastros ou tabelas) que não estão no banco de dados atual como "
                                 "estão nela (apagados ou alterados nele depois que ela foi gravada, ou nunca digitados "
                                 "nele, como depois da restauração de uma Cópia de Segurança mais antiga). Onde "
                                 "estão: %2. ")
                             .arg(n))
                   .replace("%2", onde) +
               perde;
    };
    const QString menos = "O banco de dados atual tem menos informações do que a Cópia de Segurança anterior. ";
    const QString umaNota = "1 em \"Notas Emitidas\" (02/2012)";
    const struct {
        const char* caso;
        std::function<void()> preparar;
        QString fim;  // what follows the backup's time; {atual}: the database's
    } casos[] = {
        {"the database holds more", [&] { contribuinte(8); },
         anterior + "3 contribuintes, 1 declaração e 2 documentos fiscais. Se clicar em SIM uma Cópia de Segurança "
                    "mais atualizada substituirá a anterior. Deseja continuar?"},
        // Counts alone cannot tell which holds more: an invoice deleted and
        // another typed, or an older backup restored the same day.
        {"the same counts, the database written after the backup",
         [&] {
             db().execute("DELETE FROM Contribuinte WHERE nuCNPJCPFBase = 8");
             db().execute("DELETE FROM NotaFiscalEmitida WHERE nuNotaFiscalEmit = 2");
             documento("NotaFiscalEmitida", "nuNotaFiscalEmit", 2);
         },
         anterior + "2 contribuintes, 1 declaração e 2 documentos fiscais. As quantidades não dizem qual dos dois "
                    "guarda mais: o banco de dados atual tem tantos contribuintes, declarações e documentos de cada "
                    "tipo quanto a Cópia de Segurança anterior. Se clicar em SIM ela será substituída por uma cópia "
                    "dele, e o que só ela guardar será perdido. Deseja continuar?"},
        // Written before the day's backup and lacking none of its rows.
        {"the database not written since the backup, lacking nothing",
         [&] {
             QFile f(dia);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_TRUE(f.setFileTime(QFileInfo(caminhoBanco()).lastModified().addSecs(3600),
                                       QFileDevice::FileModificationTime));
         },
         anterior + "2 contribuintes, 1 declaração e 2 documentos fiscais. O banco de dados atual não foi alterado "
                    "depois que a anterior foi gravada: se clicar em SIM ela será substituída por uma cópia dele. "
                    "Deseja continuar?"},
        {"the database holds fewer taxpayers",
         [this] { db().execute("DELETE FROM Contribuinte WHERE nuCNPJCPFBase IN (7, 8)"); },
         anterior + "1 contribuinte, 1 declaração e 2 documentos fiscais. " + menos +
             registros(1, "1 no \"Cadastro de Contribuinte\"")},
        {"an older backup restored the same day: an invoice fewer",
         [&] {
             contribuinte(7);
             db().execute("DELETE FROM NotaFiscalEmitida WHERE nuNotaFiscalEmit = 2");
         },
         anterior + "2 contribuintes, 1 declaração e 1 documento fiscal. " + menos + registros(1, umaNota)},
        {"received invoices do not make up for an issued one",
         [&] {
             for (int n : {1, 2, 3}) documento("NotaFiscalRecebida", "nuNotaFiscalRec", n);
         },
         anterior + "2 contribuintes, 1 declaração e 4 documentos fiscais. " + menos + registros(1, umaNota)},
        // More of every kind of document than the backup, but not one of
        // its invoices: deleted since, or never typed (an older backup
        // restored the same day).
        {"an invoice of the backup the database lacks, though it holds more",
         [&] {
             for (int n : {3, 4}) documento("NotaFiscalEmitida", "nuNotaFiscalEmit", n);
         },
         anterior + "2 contribuintes, 1 declaração e 6 documentos fiscais. " + registros(1, umaNota)},
        {"the same, with another invoice of the backup changed",
         [&] {
             db().execute("UPDATE NotaFiscalEmitida SET vlServicoNFiscalEmit = 100 WHERE nuNotaFiscalEmit = 1");
             documento("NotaFiscalEmitida", "nuNotaFiscalEmit", 5);
         },
         anterior + "2 contribuintes, 1 declaração e 7 documentos fiscais. " +
             registros(2, "2 em \"Notas Emitidas\" (02/2012)")},
        // The registries count too: a taxpayer's row changed since.
        {"the same, with a taxpayer's row changed",
         [&] {
             db().execute("UPDATE Contribuinte SET dsRazaoSocial = 'Outra' WHERE nuCNPJCPFBase = 7");
             documento("NotaFiscalEmitida", "nuNotaFiscalEmit", 6);
         },
         anterior + "2 contribuintes, 1 declaração e 8 documentos fiscais. " +
             registros(3, "1 no \"Cadastro de Contribuinte\" e 2 em \"Notas Emitidas\" (02/2012)")},
        // An older backup restored and untouched keeps its own write time,
        // older than the day's backup: the rows only the day's backup holds
        // are named all the same, and what Sim loses.
        {"an older backup restored and untouched, lacking rows of the backup",
         [&] {
             documento("NotaFiscalEmitida", "nuNotaFiscalEmit", 2);
             QFile f(caminhoBanco());
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_TRUE(f.setFileTime(QFileInfo(dia).lastModified().addDays(-1), QFileDevice::FileModificationTime));
         },
         anterior + "2 contribuintes, 1 declaração e 9 documentos fiscais. " +
             registros(2, "1 no \"Cadastro de Contribuinte\" e 1 em \"Notas Emitidas\" (02/2012)")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        c.preparar();
        const QByteArray antes = conteudo(dia);
        msgs.expect(inicio + quando(dia) + QString(c.fim).replace("{atual}", quando(caminhoBanco())), Resposta::Nao)
            .expect("Cópia de Segurança não realizada.");
        clicar(salvar);
        msgs.verify();
        EXPECT_EQ(msgs.at(msgs.shown().size() - 2).botaoPadrao, 1) << "Enter keeps both files";
        EXPECT_EQ(conteudo(dia), antes);
    }
    // The path stays whole on its line at every width the box may take,
    // where the bare path would break after its root or a separator.
    const QString pergunta = msgs.at(msgs.shown().size() - 2).texto;
    EXPECT_EQ(largurasQueQuebram(pergunta, caminhoNaCaixa(dia)), QList<int>());
    EXPECT_NE(largurasQueQuebram(QString(pergunta).replace(caminhoNaCaixa(dia), QDir::toNativeSeparators(dia)),
                                 QDir::toNativeSeparators(dia)),
              QList<int>());

    // A backup of another key: what it holds is not known.
    ASSERT_TRUE(QFile::remove(dia));
    Database::open(dia, "ffffffffffffffffffff", Database::Mode::Create)->execute("CREATE TABLE Contribuinte (n INT)");
    msgs.expect(inicio + quando(dia) +
                    ", não abre com a chave do KVO.ini (não é uma Cópia de Segurança do KVO, ou foi feita com "
                    "outro KVO.ini, ou está danificada) e não se sabe o que ela guarda; o banco de dados atual, alterado pela última vez em " +
                    quando(caminhoBanco()) +
                    ", tem 2 contribuintes, 1 declaração e 9 documentos fiscais. Se clicar em SIM ela será substituída "
                    "por uma cópia do banco de dados atual. Deseja continuar?",
                Resposta::Sim)
        .expect("Cópia de Segurança realizada com sucesso.");
    clicar(salvar);
    msgs.verify();
    EXPECT_EQ(msgs.at(msgs.shown().size() - 2).botaoPadrao, 1);
    EXPECT_EQ(conteudo(dia), conteudo(caminhoBanco()));
}

// A restore is no write of the data: an older backup restored after the
// day's backup keeps the time it was written, and the question before the
// next backup says the database was not written since the day's backup,
// although it holds more taxpayers; it never calls it the more up to date
// for the restore's own write, nor once more is typed than the older backup
// lacked.
TEST_F(CopiaSegurancaJanelaTest, OQueUmaRestauracaoTrazNaoEChamadoMaisAtualizado) {
    QTemporaryDir antigas;
    ASSERT_TRUE(antigas.isValid());
    inserir();
    db().execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial) "
                 "VALUES (7, 1, 0, 7, 1)");
    const QDateTime agora = QDateTime::currentDateTime();
    const auto datar = [](const QString& arquivo, const QDateTime& quando) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(quando, QFileDevice::FileModificationTime));
    };
    // Yesterday's backup, with both taxpayers.
    const QString velha = antigas.filePath("KVO_04032012.BAK");
    {
        frmRestaurarSalvarCopiaSeguranca salvar;
        salvar.configurar("SALVAR");
        salvar.escolherPasta(antigas.path());
        msgs.expect("Cópia de Segurança realizada com sucesso.");
        clicar(salvar);
    }
    ASSERT_TRUE(QFile::rename(antigas.filePath("KVO_05032012.BAK"), velha));
    datar(velha, agora.addDays(-1));
    // Today a taxpayer is deleted and the day's backup made, an hour ago.
    db().execute("DELETE FROM Contribuinte WHERE nuCNPJCPFBase = 7");
    const QString dia = destino.filePath("KVO_05032012.BAK");
    frmRestaurarSalvarCopiaSeguranca salvar;
    salvar.configurar("SALVAR");
    salvar.escolherPasta(destino.path());
    msgs.expect("Cópia de Segurança realizada com sucesso.");
    clicar(salvar);
    datar(dia, agora.addSecs(-3600));

    // Yesterday's backup restored.
    frmRestaurarSalvarCopiaSeguranca restaurar;
    restaurar.configurar("RESTAURAR");
    restaurar.escolherPasta(antigas.path());
    auto* lista = restaurar.findChild<QListWidget*>("fleListaCopiaSeguranca");
    ASSERT_EQ(lista->count(), 1);
    lista->setCurrentRow(0);
    msgs.expectContains("Ao restaurar", Resposta::Sim).expect("Restauração da Cópia de Segurança realizada com sucesso.");
    clicar(restaurar);
    msgs.verify();
    ASSERT_EQ(banco().scalar("SELECT count(*) FROM Contribuinte").toInt(), 2);
    EXPECT_EQ(QFileInfo(caminhoBanco()).lastModified(), QFileInfo(velha).lastModified());

    const auto quando = [](const QString& f) {
        return QFileInfo(f).lastModified().toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm"));
    };
    const QByteArray antes = conteudo(dia);
    msgs.expect("Já existe uma Cópia de Segurança feita na Data atual. A anterior, " + caminhoNaCaixa(dia) +
                    ", gravada em " + quando(dia) +
                    ", tem 1 contribuinte, 0 declarações e 0 documentos fiscais; o banco de dados atual, alterado pela "
                    "última vez em " + quando(caminhoBanco()) +
                    ", tem 2 contribuintes, 0 declarações e 0 documentos fiscais. O banco de dados atual não foi "
                    "alterado depois que a anterior foi gravada: se clicar em SIM ela será substituída por uma cópia "
                    "dele. Deseja continuar?",
                Resposta::Nao)
        .expect("Cópia de Segurança não realizada.");
    clicar(salvar);
    msgs.verify();
    EXPECT_EQ(conteudo(dia), antes);

    // A declaration and an invoice typed since: the database holds more of
    // everything than the day's backup and was written after it, but it is
    // what an older backup brought, and the question says so, with Não
    // first.
    db().execute("INSERT INTO Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, "
                 "nuINMFilial) VALUES (9, 1, 0, 2012, 2, 9, 1)");
    db().execute("INSERT INTO NotaFiscalEmitida (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, "
                 "nuINMBase, nuINMFilial, nuNotaFiscalEmit, cdTipoDocumento) VALUES (9, 1, 0, 2012, 2, 9, 1, 1, 1)");
    ASSERT_GT(QFileInfo(caminhoBanco()).lastModified(), QFileInfo(dia).lastModified());
    msgs.expect("Já existe uma Cópia de Segurança feita na Data atual. A anterior, " + caminhoNaCaixa(dia) +
                    ", gravada em " + quando(dia) +
                    ", tem 1 contribuinte, 0 declarações e 0 documentos fiscais; o banco de dados atual, alterado pela "
                    "última vez em " + quando(caminhoBanco()) +
                    ", tem 2 contribuintes, 1 declaração e 1 documento fiscal. O banco de dados atual foi "
                    "restaurado, depois que a anterior foi gravada, de uma Cópia de Segurança gravada em " +
                    quando(velha) +
                    ", mais antiga que ela: o que só a anterior guarda pode não estar nele. Se clicar em SIM ela será "
                    "substituída por uma cópia dele, e o que só ela guardar será perdido. Deseja continuar?",
                Resposta::Nao)
        .expect("Cópia de Segurança não realizada.");
    clicar(salvar);
    msgs.verify();
    EXPECT_EQ(msgs.at(msgs.shown().size() - 2).botaoPadrao, 1) << "Enter keeps both files";
    EXPECT_EQ(conteudo(dia), antes);

    // Once the day's backup is made again after the restore, the restore
    // no longer weighs on it.
    msgs.expectContains("A anterior", Resposta::Sim).expect("Cópia de Segurança realizada com sucesso.");
    clicar(salvar);
    msgs.verify();
    db().execute("INSERT INTO NotaFiscalEmitida (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, "
                 "nuINMBase, nuINMFilial, nuNotaFiscalEmit, cdTipoDocumento) VALUES (9, 1, 0, 2012, 2, 9, 1, 2, 1)");
    ASSERT_GT(QFileInfo(caminhoBanco()).lastModified(), QFileInfo(dia).lastModified());
    msgs.expectContains("mais atualizada substituirá a anterior", Resposta::Nao)
        .expect("Cópia de Segurança não realizada.");
    clicar(salvar);
    msgs.verify();
}

// A damaged database backed up into a full folder that holds the day's
// sound backup: the box says first that the database is damaged, then why
// its copy could not be written, and that the day's backup, which freeing
// room would take, was kept.
TEST_F(CopiaSegurancaJanelaTest, UmBancoDanificadoNumaPastaCheiaDizPrimeiroQueEstaDanificado) {
    const QString lugar = destino.filePath("disco");
    test::DiscoPequeno disco(lugar, 512);
    if (!disco.pronto()) GTEST_SKIP() << "cannot mount a small disk";
    frmRestaurarSalvarCopiaSeguranca salvar;
    salvar.configurar("SALVAR");
    salvar.escolherPasta(lugar);
    const QString dia = lugar + "/KVO_05032012.BAK";
    msgs.expect("Cópia de Segurança realizada com sucesso.");
    clicar(salvar);
    const QByteArray boa = conteudo(dia);
    ASSERT_FALSE(boa.isEmpty());
    danificarPagina(5);
    ASSERT_TRUE(disco.encher());
    msgs.expect("O banco de dados está danificado (uma parte dele não pode ser lida), e a cópia dele, com o dano, não "
                "pôde ser gravada na pasta " + QDir::toNativeSeparators(lugar) +
                ": disco cheio: libere espaço no disco e tente novamente. A Cópia de Segurança anterior desta data, " +
                QDir::toNativeSeparators(dia) +
                ", foi mantida como estava: ela pode ter sido feita antes do dano, não a apague para liberar espaço. "
                "Guarde a cópia danificada em outra pasta e restaure uma Cópia de Segurança feita antes do dano.");
    clicar(salvar);
    msgs.verify();
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
    EXPECT_EQ(conteudo(dia), boa);
}

TEST_F(CopiaSegurancaJanelaTest, MissingFolderIsReportedWithItsDrive) {
    frmRestaurarSalvarCopiaSeguranca j;
    j.configurar("SALVAR");
    j.escolherPasta(destino.path() + "/nao-existe");
    msgs.expectContains("Erro ao tentar gravar no drive '");
    clicar(j);
}

// A folder the user clicks stays where it was clicked, selected, when the
// folders around it are read again (another program made one): the list
// follows only the folder the window chose, until the user touches it.
TEST_F(CopiaSegurancaJanelaTest, AClickedFolderStaysUnderTheMouseWhenItsNeighboursAreReadAgain) {
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(QDir(destino.path()).mkpath(QStringLiteral("p%1/dentro").arg(i, 2, 10, QChar('0'))));
    frmRestaurarSalvarCopiaSeguranca j;
    j.configurar("SALVAR");
    j.escolherPasta(destino.filePath("p20"));
    j.show();
    auto* lista = j.findChild<QTreeView*>("dlbDiretorioCopiaSeguranca");
    ASSERT_NE(lista, nullptr);
    auto* modelo = qobject_cast<QFileSystemModel*>(lista->model());
    ASSERT_NE(modelo, nullptr);
    // The model sorts the rows it read after it inserted them (a layout
    // change of its own): the rows are where they stay only after that.
    bool ordenado = false;
    QObject::connect(modelo, &QAbstractItemModel::rowsInserted, &j, [&] { ordenado = false; });
    QObject::connect(modelo, &QAbstractItemModel::layoutChanged, &j, [&] { ordenado = true; });
    const QModelIndex escolhida = modelo->index(destino.filePath("p20"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return modelo->rowCount(escolhida.parent()) == 40 && ordenado; }, 10000));

    // The lowest folder row in view, clicked as the user does.
    QModelIndex alvo;
    for (int y = lista->viewport()->height() - 2; y > 0 && !alvo.isValid(); --y) {
        const QModelIndex i = lista->indexAt(QPoint(20, y));
        if (i.isValid() && i.parent() == escolhida.parent() && lista->visualRect(i).bottom() < lista->viewport()->height())
            alvo = i;
    }
    ASSERT_TRUE(alvo.isValid());
    const QString clicada = modelo->filePath(alvo);
    const int rolagem = lista->verticalScrollBar()->value();
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(alvo).center());
    ASSERT_TRUE(QDir(destino.path()).mkdir(QStringLiteral("p99")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return modelo->rowCount(escolhida.parent()) == 41 && ordenado; }, 10000));

    EXPECT_EQ(modelo->filePath(lista->currentIndex()), clicada);
    EXPECT_EQ(j.pastaEscolhida(), clicada);
    EXPECT_EQ(lista->verticalScrollBar()->value(), rolagem);
}

}  // namespace

// The question before the day's backup is replaced only reads that backup:
// files beside it named as its journal (anything of the user's) are neither
// read as one, rolled into it nor removed, and nothing is written into it
// or left beside it.
// The gate's copy of the day's backup, with the engine's journal beside it,
// that a run killed while it asked about that backup left in a folder of
// backups outside the data folder, goes with the next backup made there:
// only files of that shape, of a process that has ended.
TEST_F(CopiaSegurancaJanelaTest, ACopiaDoDiaLevaAsSobrasDoPortaoDaPastaEmQueFica) {
    frmRestaurarSalvarCopiaSeguranca salvar;
    salvar.configurar("SALVAR");
    salvar.escolherPasta(destino.path());
    msgs.expect("Cópia de Segurança realizada com sucesso.");
    clicar(salvar);
    const pid_t morto = ::fork();
    ASSERT_GE(morto, 0);
    if (morto == 0) ::_exit(0);
    ::waitpid(morto, nullptr, 0);
    const QString p = QString::number(morto);
    const QStringList antes = QDir(destino.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // A file of the user's of a shape near them stays.
    const QString doUsuario = ".KVO_05032012.BAK.KVO." + p + ".conferindo";
    for (const QString& n : {".KVO_05032012.BAK.KVO." + p + ".1.conferindo",
                             ".KVO_05032012.BAK.KVO." + p + ".1.conferindo-journal",
                             ".KVO_01032012.BAK.KVO." + p + ".2.conferindo", doUsuario}) {
        QFile f(destino.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo(caminhoBanco()));
    }
    msgs.expectContains("Já existe uma Cópia de Segurança", Resposta::Nao).expect("Cópia de Segurança não realizada.");
    clicar(salvar);
    msgs.verify();
    QStringList depois = antes;
    depois << doUsuario;
    depois.sort();
    EXPECT_EQ(QDir(destino.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), depois);
}

TEST_F(CopiaSegurancaJanelaTest, APerguntaSoLeACopiaDoDiaENadaAoLadoDela) {
    frmRestaurarSalvarCopiaSeguranca salvar;
    salvar.configurar("SALVAR");
    salvar.escolherPasta(destino.path());
    const QString dia = destino.filePath("KVO_05032012.BAK");
    inserir();
    msgs.expect("Cópia de Segurança realizada com sucesso.");
    clicar(salvar);
    db().execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial) "
                 "VALUES (8, 1, 0, 8, 1)");
    const QByteArray alheio(4096, 'x');
    for (const char* lado : {"-journal", "-wal"}) {
        QFile f(dia + QLatin1String(lado));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(alheio);
    }
    const QByteArray antes = conteudo(dia);
    ASSERT_GT(QFileInfo(caminhoBanco()).lastModified(), QFileInfo(dia).lastModified());
    msgs.expectContains("mais atualizada substituirá a anterior", Resposta::Nao)
        .expect("Cópia de Segurança não realizada.");
    clicar(salvar);
    msgs.verify();
    EXPECT_EQ(conteudo(dia), antes);
    EXPECT_EQ(conteudo(dia + "-journal"), alheio);
    EXPECT_EQ(conteudo(dia + "-wal"), alheio);
    EXPECT_EQ(QDir(destino.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"KVO_05032012.BAK", "KVO_05032012.BAK-journal", "KVO_05032012.BAK-wal"}));
}
