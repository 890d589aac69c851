// A taxpayer whose history passes the 99,999 lines of one export file
// travels as a set of files, each a whole file of whole months that the
// import's check passes on its own; the import reads the set in turn in one
// transaction, and the history comes back row for row, nothing lost and
// nothing twice. A taxpayer that fits is still one file.

#include "transfer/ArquivoExportacaoContribuinte.h"
#include "transfer/ArquivosImportacao.h"
#include "transfer/DoisBancosTest.h"
#include "transfer/HistoricoLongo.h"
#include "transfer/IdentidadeExportacao.h"
#include "transfer/ImportarContribuinte.h"
#include "transfer/RetratoContribuinte.h"
#include "transfer/TabelasExportacao.h"

#include "core/rules/ArquivoSecoes.h"
#include "platform/ArquivoPrivado.h"
#include "platform/Win1252.h"
#include "support/BytesArquivo.h"
#include "support/DiscoPequeno.h"
#include "support/ProcessoEncerrado.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

using namespace kvo;
using namespace kvo::test;

namespace {

namespace lc = layout_contribuinte;

const ChaveContribuinte kA{11222333, 1, 81, 123456, 1};
const QString kRazao = QStringLiteral("Construtora Ação Ltda");

QStringList linhasDe(const QString& caminho) { return win1252::separarLinhas(lerBytes(caminho)); }

// The detail lines of a section of a file.
QStringList secao(const QStringList& linhas, int numero) {
    QStringList r;
    int atual = 0;
    for (const QString& l : linhas) {
        if (l.size() == 8 && l.startsWith(QLatin1Char('H'))) atual = l.mid(1, 2).toInt();
        else if (l.startsWith(QLatin1Char('L')) && atual == numero) r << l;
    }
    return r;
}

class HistoricoLongoContribuinteTest : public DoisBancosTest {
protected:
    QString saida(const QString& nome) {
        const QString p = pasta() + QLatin1Char('/') + nome;
        QDir().mkpath(p);
        return p;
    }
    QStringList exportar(Database& banco, const QString& nomePasta) {
        OpcoesExportacao opcoes;
        opcoes.dataExportacao = QDate(2024, 3, 15);
        const auto arquivos = GravarArquivosExportacaoContribuinte(banco, kA, saida(nomePasta), opcoes);
        EXPECT_TRUE(arquivos.has_value());
        return arquivos.value_or(QStringList());
    }
    QString recusaExportacao(Database& banco) {
        OpcoesExportacao opcoes;
        opcoes.dataExportacao = QDate(2024, 3, 15);
        return recusaExportacao(banco, saida(QStringLiteral("recusa")), opcoes);
    }
    // The text of the export's refusal into `pasta`; empty where it ran.
    static QString recusaExportacao(Database& banco, const QString& pasta, const OpcoesExportacao& opcoes) {
        try {
            GravarArquivosExportacaoContribuinte(banco, kA, pasta, opcoes);
        } catch (const ErroExportacao& e) {
            return e.texto();
        }
        return {};
    }
    static QStringList nomes(const QStringList& caminhos) {
        QStringList r;
        for (const QString& c : caminhos) r << QFileInfo(c).fileName();
        return r;
    }
    // The taxpayer's rows of the receiving database, table by table, equal
    // those the exporting one carries.
    void historiaIgual() {
        Retrato antes(*origem, true), depois(db(), false);
        for (const Tabela& t : kTabelas) {
            SCOPED_TRACE(lc::secao(t.secao).tabela);
            EXPECT_EQ(depois.linhas(t), antes.linhas(t));
        }
    }
    qint64 contar(Database& banco, const char* tabela) {
        return banco.scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(tabela)).toLongLong();
    }
};

TEST_F(HistoricoLongoContribuinteTest, AHistoryOf150000RowsTravelsInPartsAndComesBackRowForRow) {
    preencherContribuinteCompleto(*origem, kA);
    {
        Transaction t(*origem);
        mesesAnteriores(*origem, 24);
        notasEmitidas(*origem, 150000, 100000, 24);
        t.commit();
    }
    ASSERT_GT(contar(*origem, "NotaFiscalEmitida"), 150000);

    const QStringList arquivos = exportar(*origem, QStringLiteral("ida"));
    ASSERT_GE(arquivos.size(), 2);
    QStringList esperados;
    for (int i = 1; i <= arquivos.size(); ++i)
        esperados << NomeParteExportacao(kA.nuINMBase, kA.nuINMFilial, 70, i, static_cast<int>(arquivos.size()));
    EXPECT_EQ(nomes(arquivos), esperados);

    // Each a whole file of today's layout (the import below checks each
    // whole on its own before it stores a row); the months of one file all
    // come before those of the next.
    QString ultima;
    int comServico = 0, comContador = 0, comPrestador = 0;
    for (const QString& caminho : arquivos) {
        SCOPED_TRACE(caminho.toStdString());
        const QStringList linhas = linhasDe(caminho);
        ASSERT_LE(linhas.size(), ArquivoSecoes::kMaximoContagem);
        // The trailer counts the lines, and marks the part: which, of how
        // many, of which export.
        EXPECT_TRUE(linhas.last().startsWith(QStringLiteral("F") + ContagemArquivo(static_cast<int>(linhas.size()))));
        const auto id = IdentidadeDoRodape(linhas.last());
        ASSERT_TRUE(id.has_value()) << linhas.last().toStdString();
        EXPECT_EQ(id->partes, arquivos.size());
        EXPECT_EQ(id->exportacao(), IdentidadeDoRodape(linhasDe(arquivos.first()).last())->exportacao());
        const QString ib = linhas.first();
        const QString primeira = ib.mid(127, 6), ultimaDoArquivo = ib.mid(133, 6);
        const auto aaaamm = [](const QString& mmaaaa) { return mmaaaa.right(4) + mmaaaa.left(2); };
        EXPECT_LE(aaaamm(primeira), aaaamm(ultimaDoArquivo));
        if (!ultima.isEmpty()) EXPECT_GT(aaaamm(primeira), aaaamm(ultima));
        ultima = ultimaDoArquivo;
        EXPECT_EQ(secao(linhas, 2).size(), 1);
        comServico += secao(linhas, 5).size() > 0;
        comContador += secao(linhas, 3).size() > 0;
        comPrestador += secao(linhas, 15).size() > 0;
    }
    // The service, the accountant and the providers shared by every month
    // are in more than one file: the import must take them once.
    EXPECT_GT(comServico, 1);
    EXPECT_GT(comContador, 1);
    EXPECT_GT(comPrestador, 1);

    ASSERT_TRUE(ImportarContribuinte(arquivos, kRazao));
    EXPECT_TRUE(msgs.shown().empty()) << msgs.last().texto.toStdString();
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(contar(db(), "NotaFiscalEmitida"), contar(*origem, "NotaFiscalEmitida"));
    EXPECT_EQ(contar(db(), "ServicoPrestado"), 1);
    EXPECT_EQ(contar(db(), "Contador"), 1);
    historiaIgual();
}

// The lines of the golden taxpayer's file grown by issued invoices of one
// month to exactly 99,999 and to one more: the first is still one file of
// the usual name, the second a set of two, and each export removes the
// other shape an earlier export left in the folder.
TEST_F(HistoricoLongoContribuinteTest, OneFileUpTo99999LinesASetFromTheNextLine) {
    preencherContribuinteCompleto(*origem, kA);
    const QStringList base = exportar(*origem, QStringLiteral("base"));
    ASSERT_EQ(base.size(), 1);
    const int linhasBase = static_cast<int>(linhasDe(base.first()).size());
    notasEmitidas(*origem, ArquivoSecoes::kMaximoContagem - linhasBase, 5000, 0);

    const QString unico = QDir(saida(QStringLiteral("saida")))
                              .filePath(NomeArquivoExportacao(kA.nuINMBase, kA.nuINMFilial, 70));
    EXPECT_EQ(exportar(*origem, QStringLiteral("saida")), QStringList{unico});
    EXPECT_EQ(linhasDe(unico).size(), ArquivoSecoes::kMaximoContagem);

    notasEmitidas(*origem, 1, 200000, 0);
    const QStringList partes = exportar(*origem, QStringLiteral("saida"));
    ASSERT_EQ(partes.size(), 2);
    EXPECT_EQ(QDir(saida(QStringLiteral("saida"))).entryList(QDir::Files | QDir::Hidden), nomes(partes));

    origem->execute(QStringLiteral("DELETE FROM NotaFiscalEmitida WHERE nuNotaFiscalEmit = 200001"));
    EXPECT_EQ(exportar(*origem, QStringLiteral("saida")), QStringList{unico});
    EXPECT_EQ(QDir(saida(QStringLiteral("saida"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(unico).fileName()});
}

// One month whose rows alone pass a file cannot be split by month: the
// export names the month and writes nothing.
TEST_F(HistoricoLongoContribuinteTest, AMonthLongerThanAFileIsRefusedByName) {
    preencherContribuinteCompleto(*origem, kA);
    notasEmitidas(*origem, ArquivoSecoes::kMaximoContagem, 5000, 0);
    const QString texto = recusaExportacao(*origem);
    EXPECT_TRUE(texto.contains(QStringLiteral("01/2024"))) << texto.toStdString();
    EXPECT_TRUE(QDir(saida(QStringLiteral("recusa"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A history that needs a set of two, exported over an earlier set. Every
// part is written and checked under its work name before any takes its
// name: when the first would take it, every final name still holds the
// earlier export's bytes and every part is whole under its work name; an
// export ended there leaves the earlier set as it was and no work file.
TEST_F(HistoricoLongoContribuinteTest, EachPartTakesItsNameOnlyOnceTheWholeSetIsWrittenAndChecked) {
    preencherContribuinteCompleto(*origem, kA);
    mesesAnteriores(*origem, 12);
    notasEmitidas(*origem, ArquivoSecoes::kMaximoContagem, 5000, 12);
    const QStringList anteriores = exportar(*origem, QStringLiteral("saida"));
    ASSERT_EQ(anteriores.size(), 2);
    QList<QByteArray> bytesAnteriores;
    for (const QString& c : anteriores) bytesAnteriores << lerBytes(c);
    notasEmitidas(*origem, 10, 900000, 1);

    const QDir pastaSaida(saida(QStringLiteral("saida")));
    for (const bool interromper : {false, true}) {
        SCOPED_TRACE(interromper ? "ended before the names" : "named");
        bool chamado = false;
        OpcoesExportacao opcoes;
        opcoes.dataExportacao = QDate(2024, 3, 15);
        opcoes.antesDeNomearPartes = [&](const QStringList& caminhos) {
            chamado = true;
            EXPECT_EQ(caminhos, anteriores);
            for (qsizetype i = 0; i < caminhos.size(); ++i) EXPECT_EQ(lerBytes(caminhos.at(i)), bytesAnteriores.at(i));
            const QStringList trabalho = pastaSaida.entryList({QStringLiteral(".*.gravando")}, QDir::Files | QDir::Hidden);
            ASSERT_EQ(trabalho.size(), caminhos.size());
            for (const QString& t : trabalho) {
                const QStringList linhas = linhasDe(pastaSaida.filePath(t));
                ASSERT_FALSE(linhas.isEmpty());
                EXPECT_TRUE(IdentidadeDoRodape(linhas.last()).has_value()) << t.toStdString();
            }
            if (interromper) throw ErroExportacao(QStringLiteral("interrompida"));
        };
        QString recusa;
        try {
            GravarArquivosExportacaoContribuinte(*origem, kA, pastaSaida.path(), opcoes);
        } catch (const ErroExportacao& e) {
            recusa = e.texto();
        }
        EXPECT_TRUE(chamado);
        EXPECT_EQ(recusa, interromper ? QStringLiteral("interrompida") : QString());
        EXPECT_EQ(pastaSaida.entryList(QDir::Files | QDir::Hidden), nomes(anteriores));
        for (qsizetype i = 0; i < anteriores.size(); ++i) {
            if (interromper) EXPECT_EQ(lerBytes(anteriores.at(i)), bytesAnteriores.at(i));
            else EXPECT_NE(lerBytes(anteriores.at(i)), bytesAnteriores.at(i));
        }
        if (!interromper)
            for (qsizetype i = 0; i < anteriores.size(); ++i) bytesAnteriores[i] = lerBytes(anteriores.at(i));
    }
}

// A part that cannot take its name (its work file gone at that moment, as a
// disk error leaves it), over an earlier set and a file of the user's at a
// part's name: every earlier file is put back byte for byte and the parts
// named before it are removed, and the refusal says so; where an earlier
// file cannot be put back (its kept copy gone too), the refusal says which
// files the folder holds.
TEST_F(HistoricoLongoContribuinteTest, APartThatCannotTakeItsNamePutsTheFolderBackOrSaysWhatItHolds) {
    preencherContribuinteCompleto(*origem, kA);
    mesesAnteriores(*origem, 12);
    notasEmitidas(*origem, ArquivoSecoes::kMaximoContagem, 5000, 12);
    const QDir pastaSaida(saida(QStringLiteral("saida")));
    const QStringList anteriores = exportar(*origem, QStringLiteral("saida"));
    ASSERT_EQ(anteriores.size(), 2);
    const QString guardada = pasta() + QStringLiteral("/parte1-anterior.kvo");
    ASSERT_TRUE(QFile::copy(anteriores.at(0), guardada));
    const QByteArray bytesAnterior = lerBytes(guardada);
    notasEmitidas(*origem, 10, 900000, 1);
    const QByteArray doUsuario = "arquivo do usuário\r\n";
    const auto remover = [&](const QString& padrao) {
        const QStringList achados = pastaSaida.entryList({padrao}, QDir::Files | QDir::Hidden);
        ASSERT_EQ(achados.size(), 1) << padrao.toStdString();
        ASSERT_TRUE(QFile::remove(pastaSaida.filePath(achados.first())));
    };
    const struct {
        const char* caso;
        int parte;                // the part whose name fails
        bool copiaDaPrimeiraSome;  // the kept copy of part 1's earlier file is gone too
        const char* diz;
    } casos[] = {
        {"part 1", 1, false, "Nenhuma parte desta exportação ficou na pasta, e os arquivos que já estavam nela foram "
                              "mantidos como estavam."},
        {"part 2, after part 1 took its name", 2, false,
         "Nenhuma parte desta exportação ficou na pasta, e os arquivos que já estavam nela foram mantidos como estavam."},
        {"part 2, and part 1's earlier file cannot come back", 2, true,
         "A exportação não pôde ser desfeita por inteiro, e a pasta ficou com: 12345600170-01de02.kvo (a parte 1 desta "
         "exportação, que não se completou), 12345600170-02de02.kvo (o arquivo que já estava na pasta com esse nome). "
         "Apague as partes desta exportação e exporte o contribuinte de novo."},
    };
    // Each case also on a file system without second names (a FAT disk),
    // where the earlier files are moved to theirs.
    struct ComSegundosNomes {
        ~ComSegundosNomes() { definirSemSegundoNome(false); }
    } aoFim;
    for (const bool semSegundo : {false, true})
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.caso) + (semSegundo ? ", no second names" : ""));
        definirSemSegundoNome(semSegundo);
        // The earlier export's part 1, and a file of the user's at part 2's name.
        for (const QString& n : pastaSaida.entryList(QDir::Files | QDir::Hidden)) QFile::remove(pastaSaida.filePath(n));
        ASSERT_TRUE(QFile::copy(guardada, anteriores.at(0)));
        {
            QFile f(anteriores.at(1));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(doUsuario);
        }
        OpcoesExportacao opcoes;
        opcoes.dataExportacao = QDate(2024, 3, 15);
        opcoes.antesDeNomearParte = [&](int parte) {
            if (parte != c.parte) return;
            remover(QStringLiteral(".12345600170-%1de02.kvo.KVO.*.gravando").arg(parte, 2, 10, QLatin1Char('0')));
            if (c.copiaDaPrimeiraSome) remover(QStringLiteral(".12345600170-01de02.kvo.KVO.*.anterior"));
        };
        const QString texto = recusaExportacao(*origem, pastaSaida.path(), opcoes);
        EXPECT_TRUE(texto.startsWith(QStringLiteral("No arquivo 12345600170-0%1de02.kvo (parte %1 de 2): Não foi "
                                                    "possível gravar o arquivo ")
                                         .arg(c.parte)))
            << texto.toStdString();
        EXPECT_TRUE(texto.endsWith(QString::fromUtf8(c.diz))) << texto.toStdString();
        EXPECT_EQ(pastaSaida.entryList(QDir::Files | QDir::Hidden), nomes(anteriores));
        EXPECT_EQ(lerBytes(anteriores.at(1)), doUsuario);
        if (c.copiaDaPrimeiraSome)
            EXPECT_EQ(IdentidadeDoRodape(linhasDe(anteriores.at(0)).last())->parte, 1);
        else
            EXPECT_EQ(lerBytes(anteriores.at(0)), bytesAnterior);
    }
    definirSemSegundoNome(false);

    // Nothing failing, the user's file is told apart from the earlier export's.
    QStringList substituidos, outros;
    OpcoesExportacao opcoes;
    opcoes.dataExportacao = QDate(2024, 3, 15);
    QFile::remove(anteriores.at(0));
    ASSERT_TRUE(QFile::copy(guardada, anteriores.at(0)));
    ASSERT_TRUE(GravarArquivosExportacaoContribuinte(*origem, kA, pastaSaida.path(), opcoes, &substituidos, &outros));
    EXPECT_EQ(substituidos, QStringList{QStringLiteral("12345600170-01de02.kvo")});
    EXPECT_EQ(outros, QStringList{QStringLiteral("12345600170-02de02.kvo")});
    EXPECT_EQ(pastaSaida.entryList(QDir::Files | QDir::Hidden), nomes(anteriores));
}

// Links at the names of a set's parts (one to a user's text file in
// another folder, one to nothing) are replaced themselves, never written
// through: a part that cannot take its name gives both links back as they
// were, and a set that stands whole tells each link it replaced and where
// it led, which keeps what it held (nothing is made where the link to
// nothing led).
TEST_F(HistoricoLongoContribuinteTest, LinksNosNomesDasPartesSaoSubstituidosNuncaSeguidos) {
    preencherContribuinteCompleto(*origem, kA);
    mesesAnteriores(*origem, 12);
    notasEmitidas(*origem, ArquivoSecoes::kMaximoContagem, 5000, 12);
    const QDir pastaSaida(saida(QStringLiteral("saida")));
    const QString fora = QDir(saida(QStringLiteral("fora"))).canonicalPath();
    const QStringList partes = {pastaSaida.filePath(QStringLiteral("12345600170-01de02.kvo")),
                                pastaSaida.filePath(QStringLiteral("12345600170-02de02.kvo"))};
    const QByteArray doUsuario = "notas do usuário\r\n";
    {
        QFile f(fora + QStringLiteral("/notas.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(doUsuario);
    }
    ASSERT_TRUE(QFile::link(fora + QStringLiteral("/notas.txt"), partes.at(0)));
    ASSERT_TRUE(QFile::link(fora + QStringLiteral("/sumido.kvo"), partes.at(1)));
    const auto conferirFora = [&] {
        EXPECT_EQ(lerBytes(fora + QStringLiteral("/notas.txt")), doUsuario);
        EXPECT_EQ(QDir(fora).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("notas.txt")});
    };

    // Part 2 cannot take its name: both links as they were.
    OpcoesExportacao opcoes;
    opcoes.dataExportacao = QDate(2024, 3, 15);
    opcoes.antesDeNomearParte = [&](int parte) {
        if (parte != 2) return;
        const QStringList achados =
            pastaSaida.entryList({QStringLiteral(".12345600170-02de02.kvo.KVO.*.gravando")}, QDir::Files | QDir::Hidden);
        ASSERT_EQ(achados.size(), 1);
        ASSERT_TRUE(QFile::remove(pastaSaida.filePath(achados.first())));
    };
    const QString texto = recusaExportacao(*origem, pastaSaida.path(), opcoes);
    EXPECT_TRUE(texto.endsWith(QStringLiteral("Nenhuma parte desta exportação ficou na pasta, e os arquivos que já "
                                              "estavam nela foram mantidos como estavam.")))
        << texto.toStdString();
    EXPECT_EQ(QFile::symLinkTarget(partes.at(0)), fora + QStringLiteral("/notas.txt"));
    EXPECT_EQ(QFile::symLinkTarget(partes.at(1)), fora + QStringLiteral("/sumido.kvo"));
    EXPECT_EQ(pastaSaida.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("12345600170-01de02.kvo"), QStringLiteral("12345600170-02de02.kvo")}));
    conferirFora();

    // The set stands whole: each link it replaced is told with where it led.
    opcoes.antesDeNomearParte = nullptr;
    QStringList substituidos, outros;
    ASSERT_TRUE(GravarArquivosExportacaoContribuinte(*origem, kA, pastaSaida.path(), opcoes, &substituidos, &outros));
    EXPECT_EQ(substituidos, QStringList());
    EXPECT_EQ(outros, QStringList({QStringLiteral("12345600170-01de02.kvo (um link para %1/notas.txt; nada foi "
                                                  "gravado onde ele leva)")
                                       .arg(fora),
                                   QStringLiteral("12345600170-02de02.kvo (um link para %1/sumido.kvo, que não leva a "
                                                  "nenhum arquivo; nada foi gravado onde ele leva)")
                                       .arg(fora)}));
    for (const QString& parte : partes) {
        EXPECT_FALSE(QFileInfo(parte).isSymLink()) << parte.toStdString();
        EXPECT_TRUE(LerArquivoExportado(parte).has_value()) << parte.toStdString();
    }
    conferirFora();
}

// An export killed between the names of its parts, over files at those
// names: its part 1 stands where the earlier part 1 stood, the earlier
// files at both names kept under second names (moved there, on a file
// system without second names: part 2's name is then empty), its lock file
// unlocked. The next export of the taxpayer takes the lock over; one that
// fails leaves those files under their second names and names them, and
// one that stands whole removes what the killed one left.
TEST_F(HistoricoLongoContribuinteTest, AnExportKilledBetweenTheNamesOfItsPartsLeavesTheNextOneAWholeSet) {
    preencherContribuinteCompleto(*origem, kA);
    mesesAnteriores(*origem, 12);
    notasEmitidas(*origem, ArquivoSecoes::kMaximoContagem, 5000, 12);
    const QDir pastaSaida(saida(QStringLiteral("saida")));
    const QStringList nomesPartes = {QStringLiteral("12345600170-01de02.kvo"), QStringLiteral("12345600170-02de02.kvo")};
    struct ComSegundosNomes {
        ~ComSegundosNomes() { definirSemSegundoNome(false); }
    } aoFim;
    for (const bool semSegundo : {false, true}) {
        SCOPED_TRACE(semSegundo ? "no second names" : "second names");
        definirSemSegundoNome(semSegundo);
        for (const QString& n : pastaSaida.entryList(QDir::Files | QDir::Hidden)) QFile::remove(pastaSaida.filePath(n));
        for (const QString& n : nomesPartes) {
            QFile f(pastaSaida.filePath(n));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("anterior " + n.toUtf8());
        }
        const pid_t filho = ::fork();
        if (filho == 0) {
            OpcoesExportacao opcoes;
            opcoes.dataExportacao = QDate(2024, 3, 15);
            opcoes.antesDeNomearParte = [](int parte) {
                if (parte == 2) ::kill(::getpid(), SIGKILL);
            };
            try {
                GravarArquivosExportacaoContribuinte(*origem, kA, pastaSaida.path(), opcoes);
            } catch (...) {
            }
            ::_exit(0);
        }
        ASSERT_GT(filho, 0);
        int estado = 0;
        ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
        ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << "the exporting child ended with " << estado;

        const QStringList deixados = pastaSaida.entryList(QDir::Files | QDir::Hidden, QDir::Name);
        const auto quais = [&](const char* forma) {
            return deixados.filter(QRegularExpression(QString::fromLatin1(forma)));
        };
        EXPECT_EQ(IdentidadeDoRodape(linhasDe(pastaSaida.filePath(nomesPartes.at(0))).last())->parte, 1);
        if (semSegundo)
            EXPECT_FALSE(QFileInfo::exists(pastaSaida.filePath(nomesPartes.at(1))));
        else
            EXPECT_EQ(lerBytes(pastaSaida.filePath(nomesPartes.at(1))), "anterior " + nomesPartes.at(1).toUtf8());
        const QStringList guardadas = quais("^\\.12345600170-0[12]de02\\.kvo\\.KVO\\.\\d+\\.\\d+\\.anterior$");
        ASSERT_EQ(guardadas.size(), 2) << deixados.join(' ').toStdString();
        EXPECT_EQ(quais("^\\.12345600170-02de02\\.kvo\\.KVO\\.\\d+\\.\\d+\\.gravando$").size(), 1)
            << deixados.join(' ').toStdString();
        EXPECT_EQ(quais("^\\.12345600170\\.KVO\\.exportando$").size(), 1) << deixados.join(' ').toStdString();

        // The next export fails just before its parts would take their names.
        OpcoesExportacao falha;
        falha.dataExportacao = QDate(2024, 3, 15);
        falha.antesDeNomearPartes = [](const QStringList&) { throw ErroExportacao(QStringLiteral("Interrompida.")); };
        QString texto;
        try {
            GravarArquivosExportacaoContribuinte(*origem, kA, pastaSaida.path(), falha);
        } catch (const ErroExportacao& e) {
            texto = e.texto();
        }
        EXPECT_EQ(texto, QStringLiteral("Interrompida. Os arquivos que estavam na pasta antes de uma exportação deste "
                                        "contribuinte que não se completou continuam guardados nela, ocultos, como %1 "
                                        "(o arquivo 12345600170-01de02.kvo), %2 (o arquivo 12345600170-02de02.kvo): "
                                        "para voltar a eles, devolva a cada um o seu nome.")
                             .arg(guardadas.at(0), guardadas.at(1)));
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(lerBytes(pastaSaida.filePath(guardadas.at(i))), "anterior " + nomesPartes.at(i).toUtf8());

        const QStringList partes = exportar(*origem, QStringLiteral("saida"));
        ASSERT_EQ(nomes(partes), nomesPartes);
        EXPECT_EQ(pastaSaida.entryList(QDir::Files | QDir::Hidden, QDir::Name), nomesPartes);
        EXPECT_EQ(IdentidadeDoRodape(linhasDe(partes.at(0)).last())->exportacao(),
                  IdentidadeDoRodape(linhasDe(partes.at(1)).last())->exportacao());
    }
}

// What an export removes of what lies in the folder: the files of an
// earlier export of this taxpayer it recognises by name and content, and
// the work files that a killed export of any of its parts left; never a
// file of the user's, whatever its name, nor the work file of a run that
// goes on. It tells what it replaced.
TEST_F(HistoricoLongoContribuinteTest, AnExportRemovesOnlyWhatItRecognisesAndTellsIt) {
    preencherContribuinteCompleto(*origem, kA);
    const QStringList unico = exportar(*origem, QStringLiteral("saida"));
    ASSERT_EQ(unico.size(), 1);
    mesesAnteriores(*origem, 12);
    notasEmitidas(*origem, ArquivoSecoes::kMaximoContagem, 5000, 12);
    const QDir pastaSaida(saida(QStringLiteral("saida")));
    const QString encerrado = QString::number(idProcessoEncerrado());
    const QStringList sobras = {QStringLiteral(".12345600170-02de05.kvo.KVO.") + encerrado + QStringLiteral(".3.gravando"),
                                QStringLiteral(".12345600170.kvo.KVO.") + encerrado + QStringLiteral(".1.gravando")};
    const QStringList doUsuario = {
        QStringLiteral("12345600170-01de99.kvo"), QStringLiteral("12345600170.KVO"),
        QStringLiteral("12345600170-01DE02.kvo"), QStringLiteral("12345600170.kvo.bak"),
        QStringLiteral("12345600170-03de03.kvo"),  // a file of the user's under a part's name
        QStringLiteral(".12345600170-02de05.kvo.KVO.1.3.gravando"),  // of a run that goes on
    };
    for (const QString& n : sobras + doUsuario) {
        QFile f(pastaSaida.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(n.toUtf8());
    }
    OpcoesExportacao opcoes;
    opcoes.dataExportacao = QDate(2024, 3, 15);
    QStringList substituidos;
    const auto partes = GravarArquivosExportacaoContribuinte(*origem, kA, pastaSaida.path(), opcoes, &substituidos);
    ASSERT_TRUE(partes.has_value());
    ASSERT_EQ(partes->size(), 2);
    EXPECT_EQ(substituidos, nomes(unico));
    QStringList esperados = doUsuario + nomes(*partes);
    esperados.sort();
    QStringList naPasta = pastaSaida.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    naPasta.sort();
    EXPECT_EQ(naPasta, esperados);
    for (const QString& n : doUsuario) EXPECT_EQ(lerBytes(pastaSaida.filePath(n)), n.toUtf8()) << n.toStdString();

    // Back to one file: the parts of the earlier set go, and are told.
    origem->execute(QStringLiteral("DELETE FROM NotaFiscalEmitida WHERE nuNotaFiscalEmit > 5000"));
    const auto de_novo = GravarArquivosExportacaoContribuinte(*origem, kA, pastaSaida.path(), opcoes, &substituidos);
    ASSERT_TRUE(de_novo.has_value());
    EXPECT_EQ(substituidos, nomes(*partes));
    esperados = doUsuario + nomes(unico);
    esperados.sort();
    naPasta = pastaSaida.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    naPasta.sort();
    EXPECT_EQ(naPasta, esperados);
}

// A full disk under a history that needs a set: the refusal names the part
// it could not write, not a file it never meant to write.
TEST_F(HistoricoLongoContribuinteTest, ASetOnAFullDiskNamesThePart) {
    preencherContribuinteCompleto(*origem, kA);
    mesesAnteriores(*origem, 12);
    notasEmitidas(*origem, ArquivoSecoes::kMaximoContagem, 5000, 12);
    const QString pastaCheia = saida(QStringLiteral("cheia"));
    DiscoPequeno disco(pastaCheia, 64);
    if (!disco.pronto()) GTEST_SKIP() << "cannot mount a small disk";
    ASSERT_TRUE(disco.encher());
    OpcoesExportacao opcoes;
    opcoes.dataExportacao = QDate(2024, 3, 15);
    QString texto;
    try {
        GravarArquivosExportacaoContribuinte(*origem, kA, pastaCheia, opcoes);
    } catch (const ErroExportacao& e) {
        texto = e.texto();
    }
    EXPECT_TRUE(texto.startsWith(QStringLiteral("No arquivo 12345600170-01de02.kvo (parte 1 de 2): Não foi possível "
                                                "gravar o arquivo ") +
                                 QDir::toNativeSeparators(pastaCheia + QStringLiteral("/12345600170-01de02.kvo")) +
                                 QStringLiteral(" (disco cheio")))
        << texto.toStdString();
    EXPECT_EQ(QDir(pastaCheia).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral(".enchimento")});
}

// Two exports of one day of a history of 13 months, as a set of two, the
// second after a month more was added: the parts of one are refused with
// those of the other under any name (the same names copied into one
// folder, as a crash between the names of the parts leaves them, or a
// rename by hand), and so is a part alone, under its own name or a single
// file's. Each refusal is one box naming the files; nothing is stored. The
// parts of one export, in any order, come in whole.
TEST_F(HistoricoLongoContribuinteTest, PartsNotOfOneWholeExportAreRefusedNamingTheFiles) {
    preencherContribuinteCompleto(*origem, kA);
    mesesAnteriores(*origem, 12);
    notasEmitidas(*origem, ArquivoSecoes::kMaximoContagem, 5000, 12);
    const QStringList a = exportar(*origem, QStringLiteral("a"));
    notasEmitidas(*origem, 20000, 900000, 1);
    const QStringList b = exportar(*origem, QStringLiteral("b"));
    ASSERT_EQ(a.size(), 2);
    ASSERT_EQ(b.size(), 2);
    // Of one day, and the same names: only the mark tells them apart.
    EXPECT_EQ(nomes(a), nomes(b));
    EXPECT_NE(IdentidadeDoRodape(linhasDe(a.at(0)).last())->exportacao(),
              IdentidadeDoRodape(linhasDe(b.at(0)).last())->exportacao());

    // Part 1 of the second export beside part 2 of the first, as a crash
    // between the names of the parts leaves them.
    const QString mistura = saida(QStringLiteral("mistura"));
    ASSERT_TRUE(QFile::copy(b.at(0), mistura + QLatin1Char('/') + QFileInfo(b.at(0)).fileName()));
    ASSERT_TRUE(QFile::copy(a.at(1), mistura + QLatin1Char('/') + QFileInfo(a.at(1)).fileName()));
    const QStringList misturados = {mistura + QLatin1Char('/') + QFileInfo(b.at(0)).fileName(),
                                    mistura + QLatin1Char('/') + QFileInfo(a.at(1)).fileName()};
    // A part renamed to the single file's names.
    const QString renomeadas = saida(QStringLiteral("renomeadas"));
    const QString unico = renomeadas + QStringLiteral("/12345600170.kvo");
    const QString copia = renomeadas + QStringLiteral("/12345600170 (1).kvo");
    ASSERT_TRUE(QFile::copy(a.at(0), unico));
    ASSERT_TRUE(QFile::copy(a.at(1), copia));

    const struct {
        const char* caso;
        QStringList arquivos;
        const char* diz;
    } casos[] = {
        {"parts of two exports of one day", misturados, "não são todos de uma mesma exportação"},
        {"the same, part 1 of one and part 2 of the other under any folder", {b.at(0), a.at(1)},
         "não são todos de uma mesma exportação"},
        {"a part alone", {a.at(0)}, "falta a parte 2"},
        {"a part renamed to the single file's name", {unico}, "falta a parte 2"},
        {"a part renamed as a copy of the single file", {copia}, "falta a parte 1"},
        {"one part twice", {a.at(0), a.at(0)}, "não formam uma exportação completa"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const std::size_t antes = msgs.shown().size();
        msgs.expectContains(QString::fromUtf8(c.diz), Resposta::Ok);
        EXPECT_FALSE(ImportarContribuinte(c.arquivos, kRazao));
        msgs.verify();
        ASSERT_EQ(msgs.shown().size(), antes + 1);
        for (const QString& arquivo : c.arquivos)
            EXPECT_TRUE(msgs.last().texto.contains(QFileInfo(arquivo).fileName())) << msgs.last().texto.toStdString();
        EXPECT_EQ(contar(db(), "Contribuinte"), 0);
    }
    // The window's grouping of the mixed folder: one refusal that says
    // which file is of which export.
    const QStringList naPasta = QDir(mistura).entryList(QDir::Files, QDir::Name);
    const QList<LoteImportacao> lotes = LotesImportacao(mistura, naPasta, {0, 1});
    ASSERT_EQ(lotes.size(), 1);
    EXPECT_TRUE(lotes.first().indices.isEmpty());
    EXPECT_TRUE(lotes.first().recusa.contains(QStringLiteral("12345600170-01de02.kvo (parte 1); falta a parte 2")))
        << lotes.first().recusa.toStdString();
    EXPECT_TRUE(lotes.first().recusa.contains(QStringLiteral("12345600170-02de02.kvo (parte 2); falta a parte 1")))
        << lotes.first().recusa.toStdString();

    // The second export whole, its parts given in any order.
    const std::size_t vistas = msgs.shown().size();
    ASSERT_TRUE(ImportarContribuinte({b.at(1), b.at(0)}, kRazao));
    EXPECT_EQ(msgs.shown().size(), vistas) << msgs.last().texto.toStdString();
    EXPECT_EQ(contar(db(), "NotaFiscalEmitida"), contar(*origem, "NotaFiscalEmitida"));
    historiaIgual();
}

// What one press of "Importar" takes from the ticked rows: a single file
// alone, a set whole and in the order of its parts where its first part was
// ticked, or a refusal naming the part to tick or to copy and the files
// that go together. The parts are known by their marks, whatever their
// names.
TEST(LotesImportacao, TicksGroupTheSetsOfParts) {
    const QString a = QStringLiteral("12345600170");
    const QString p1 = a + QStringLiteral("-01de03.kvo"), p2 = a + QStringLiteral("-02de03.kvo"),
                  p3 = a + QStringLiteral("-03de03.kvo");
    const QString unico = QStringLiteral("99988800155.kvo");
    const QString h01 = QStringLiteral("L") + a;
    const auto parte = [&](const QString& marca, int n) {
        ArquivoExportado e;
        e.ib = QStringLiteral("IB15/12/2026");
        e.h01 = h01;
        IdentidadeParte id;
        id.hora = QStringLiteral("101010");
        id.marca = marca;
        id.parte = n;
        id.partes = 3;
        id.de = n == 1 ? 0 : 202400 + n;
        id.ate = n == 3 ? 999999 : 202400 + n;
        e.parte = id;
        return std::optional<ArquivoExportado>(e);
    };
    const QString m = QStringLiteral("AAAAAAAAAAAA"), outra = QStringLiteral("BBBBBBBBBBBB");
    ArquivoExportado simples;
    simples.ib = QStringLiteral("IB15/12/2026");
    simples.h01 = QStringLiteral("L99988800155");
    const QStringList pasta = {unico, p1, p2, p3};
    const QList<std::optional<ArquivoExportado>> inteira = {simples, parte(m, 1), parte(m, 2), parte(m, 3)};
    const QList<std::optional<ArquivoExportado>> misturada = {simples, parte(outra, 1), parte(m, 2), parte(m, 3)};
    const QList<std::optional<ArquivoExportado>> semMarca = {simples, std::nullopt, parte(m, 2), parte(m, 3)};
    ArquivoExportado simplesDoMesmo = simples;
    simplesDoMesmo.h01 = h01;
    const QStringList comUnico = {a + QStringLiteral(".kvo"), p1, p2, p3};
    const QList<std::optional<ArquivoExportado>> marcasComUnico = {simplesDoMesmo, parte(m, 1), parte(m, 2), parte(m, 3)};
    const QStringList comCopia = {a + QStringLiteral(" (1).kvo"), p1, p2, p3};
    const QList<std::optional<ArquivoExportado>> marcasComCopia = {parte(m, 1), parte(m, 1), parte(m, 2), parte(m, 3)};
    // The export's date is a free field: the set's files may carry it blank.
    QList<std::optional<ArquivoExportado>> marcasSemData = marcasComCopia;
    for (std::optional<ArquivoExportado>& e : marcasSemData) e->ib = QStringLiteral("IB") + QString(10, QLatin1Char(' '));
    // Part 2 renamed to the single file's name (the folder lists it first).
    const QStringList renomeada = {a + QStringLiteral(".kvo"), p1, p3};
    const QList<std::optional<ArquivoExportado>> marcasRenomeada = {parte(m, 2), parte(m, 1), parte(m, 3)};
    const struct {
        const char* caso;
        QStringList arquivos;
        QList<std::optional<ArquivoExportado>> lidos;
        QList<int> marcados;
        QList<QList<int>> lotes;  // empty list: refused
        const char* diz;
    } casos[] = {
        {"whole set ticked in another order", pasta, inteira, {3, 0, 1, 2}, {{1, 2, 3}, {0}}, ""},
        {"single file first", pasta, inteira, {0, 2, 1, 3}, {{0}, {1, 2, 3}}, ""},
        {"a part not ticked", pasta, inteira, {1, 3}, {{}}, "Marque também: 12345600170-02de03.kvo"},
        {"a part not in the folder", {unico, p1, p3}, {simples, parte(m, 1), parte(m, 3)}, {1, 2}, {{}},
         "12345600170-01de03.kvo (parte 1), 12345600170-03de03.kvo (parte 3); falta a parte 2"},
        {"part 1 of another export", pasta, misturada, {1, 2, 3}, {{}},
         "não são todos de uma mesma exportação"},
        {"a file named as a part without a mark", pasta, semMarca, {1, 2, 3}, {{}},
         "O arquivo 12345600170-01de03.kvo não traz a marca"},
        {"a part under the single file's name", renomeada, marcasRenomeada, {0, 1, 2}, {{1, 0, 2}}, ""},
        {"that part ticked alone", renomeada, marcasRenomeada, {0}, {{}},
         "Marque também: 12345600170-01de03.kvo, 12345600170-03de03.kvo"},
        {"the taxpayer's single file ticked with its set", comUnico, marcasComUnico, {0, 1, 2, 3}, {{}},
         "12345600170.kvo (exportação em um só arquivo, de 15/12/2026); os arquivos da exportação de 15/12/2026 às "
         "10:10:10, em 3 partes"},
        {"the same, the set ticked first", comUnico, marcasComUnico, {1, 2, 3, 0}, {{}},
         "Foram marcados arquivos de mais de uma exportação do contribuinte de INM"},
        {"the same, one part ticked with it", comUnico, marcasComUnico, {2, 0}, {{}},
         "Foram marcados arquivos de mais de uma exportação do contribuinte de INM"},
        {"one part ticked twice", comCopia, marcasComCopia, {0, 1, 2, 3}, {{}},
         "Os arquivos 12345600170 (1).kvo e 12345600170-01de03.kvo são ambos a parte 1 da exportação de 15/12/2026 às "
         "10:10:10"},
        {"the copy not ticked: the ticked part is taken", comCopia, marcasComCopia, {1, 2, 3}, {{1, 2, 3}}, ""},
        {"one part ticked twice, the export's date blank", comCopia, marcasSemData, {0, 1, 2, 3}, {{}},
         "Os arquivos 12345600170 (1).kvo e 12345600170-01de03.kvo são ambos a parte 1 da exportação de data não "
         "informada às 10:10:10, e um deles"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QList<LoteImportacao> lotes = LotesImportacao(c.arquivos, c.lidos, c.marcados);
        ASSERT_EQ(lotes.size(), c.lotes.size());
        for (qsizetype i = 0; i < lotes.size(); ++i) {
            EXPECT_EQ(lotes.at(i).indices, c.lotes.at(i));
            EXPECT_EQ(lotes.at(i).recusa.isEmpty(), !c.lotes.at(i).isEmpty());
            if (!lotes.at(i).recusa.isEmpty())
                EXPECT_TRUE(lotes.at(i).recusa.contains(QString::fromUtf8(c.diz))) << lotes.at(i).recusa.toStdString();
        }
    }
}

TEST(ParteDoNome, OnlyTheNameOfAPartIsAPart) {
    EXPECT_EQ(ParteDoNome(QStringLiteral("12345600170-02de03.kvo"))->parte, 2);
    EXPECT_EQ(ParteDoNome(QStringLiteral("12345600170-02DE03.KVO"))->partes, 3);
    for (const char* nome : {"12345600170.kvo", "12345600170-04de03.kvo", "12345600170-00de03.kvo",
                             "1234560017-01de03.kvo", "12345600170-1de3.kvo", "12345600170-01de03.kvo.bak"})
        EXPECT_FALSE(ParteDoNome(QString::fromLatin1(nome)).has_value()) << nome;
}

}  // namespace
