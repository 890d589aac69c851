// The taxpayer export file: golden files byte for byte, failures that leave
// an earlier file as it was, selection by the whole taxpayer key, and a
// property over random data.

#include "transfer/ArquivoExportacaoContribuinte.h"
#include "transfer/ConferenciaArquivoContribuinte.h"
#include "transfer/DominiosArquivoContribuinte.h"
#include "transfer/LayoutArquivoContribuinte.h"
#include "transfer/TabelasExportacao.h"

#include "core/rules/Documentos.h"
#include "platform/TravaPrograma.h"
#include "platform/Win1252.h"
#include "support/AoComecarConsulta.h"
#include "support/BytesArquivo.h"
#include "support/ModoArquivo.h"
#include "support/OQueEstaNoNome.h"
#include "support/ProcessoEncerrado.h"
#include "support/TestDatabase.h"
#include "support/UsuarioComum.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <random>

using namespace kvo;
using namespace kvo::test;

namespace {

const ChaveContribuinte kA{11222333, 1, 81, 123456, 1};

// Independent of the writer: blanks, and a text right-aligned in blanks.
QString B(int n) { return QString(n, QLatin1Char(' ')); }
QString R(const QString& s, int n) { return B(n - s.size()) + s; }

QByteArray arquivo(const QStringList& linhas) {
    QByteArray b;
    for (const QString& l : linhas) b += win1252::codificar(l) + "\r\n";
    return b;
}

class ArquivoExportacaoTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        inserirCNAE(db(), 4120400);
        saida = pasta() + QStringLiteral("/saida");
        QDir().mkpath(saida);
    }

    std::optional<QString> exportar(const ChaveContribuinte& chave) {
        OpcoesExportacao opcoes;
        opcoes.dataExportacao = QDate(2024, 3, 15);
        opcoes.aoFalharConsulta = [this](const DbError& e) { consultasFalhas << e.number(); };
        return GravarArquivoExportacaoContribuinte(db(), chave, saida, opcoes);
    }
    QStringList arquivosNaSaida() const {
        return QDir(saida).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QString saida;
    QList<int> consultasFalhas;
};

TEST_F(ArquivoExportacaoTest, NomeDoArquivoPeloINM) {
    EXPECT_EQ(NomeArquivoExportacao(123456, 1, 70), QStringLiteral("12345600170.kvo"));
    EXPECT_EQ(NomeArquivoExportacao(42, 0, 0), QStringLiteral("00004200000.kvo"));
}

// The user's older copies of the export, under any name, stay byte for byte
// when the taxpayer is exported again; only the work file of that name that
// a killed export left goes (and, once the export stands whole, the second
// name it kept of an earlier part of a set), and a file of another registry
// number keeps its own.
TEST_F(ArquivoExportacaoTest, CopiasDoUsuarioFicamESoASobraDeGravacaoInterrompidaSai) {
    inserirContribuinte(db(), kA, QStringLiteral("Empresa Teste"), 70);
    const QString nome = QStringLiteral("12345600170.kvo");
    const QStringList doUsuario{nome + ".backup", nome + ".antigo", nome + ".copia1", nome + ".202405",
                                nome + ".bak",    nome + ".VELHO1", "12345600170_032024.kvo.backup"};
    const QString encerrado = QString::number(idProcessoEncerrado());
    const QString sobra = QLatin1Char('.') + nome + QStringLiteral(".KVO.") + encerrado + ".1.gravando";
    // The second name a killed export of a set kept of an earlier part.
    const QString guardadaDeParte = QStringLiteral(".12345600170-01de02.kvo.KVO.") + encerrado + ".2.anterior";
    const QString sobraDeOutro = QStringLiteral(".12345600108.kvo.KVO.") + encerrado + ".1.gravando";
    for (const QString& n : doUsuario + QStringList{nome, sobra, guardadaDeParte, sobraDeOutro}) {
        QFile f(saida + '/' + n);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("copia " + n.toUtf8() + "\r\n");
    }
    // An export that fails keeps the second name, which its text names: the
    // earlier part stays recoverable.
    {
        Transaction t(db());
        db().execute("UPDATE Contribuinte SET nmFantasia = ?", {QString(101, 'x')});
        QString texto;
        try {
            exportar(kA);
        } catch (const ErroExportacao& e) {
            texto = e.texto();
        }
        EXPECT_TRUE(texto.endsWith(QStringLiteral(
            " Os arquivos que estavam na pasta antes de uma exportação deste contribuinte que não se completou "
            "continuam guardados nela, ocultos, como %1 (o arquivo 12345600170-01de02.kvo): para voltar a eles, "
            "devolva a cada um o seu nome.").arg(guardadaDeParte)))
            << texto.toStdString();
        EXPECT_EQ(lerBytes(saida + '/' + guardadaDeParte), "copia " + guardadaDeParte.toUtf8() + "\r\n");
        EXPECT_EQ(lerBytes(saida + '/' + nome), "copia " + nome.toUtf8() + "\r\n");
    }
    ASSERT_EQ(exportar(kA), saida + '/' + nome);
    for (const QString& n : doUsuario) EXPECT_EQ(lerBytes(saida + '/' + n), "copia " + n.toUtf8() + "\r\n");
    QStringList esperados = doUsuario + QStringList{nome, sobraDeOutro};
    esperados.sort();
    EXPECT_EQ(arquivosNaSaida(), esperados);
    EXPECT_NE(lerBytes(saida + '/' + nome), "copia " + nome.toUtf8() + "\r\n") << "the file itself is written";
}

// Whatever stands at the file's name, the export is written beside it and
// takes its name: a link there is replaced itself, never written through,
// so what it leads to (a user's text file elsewhere, the database in use, a
// folder) keeps what it held and nothing is made where a link to nothing
// leads. A folder at the name is named by the failure and stays. A link at
// the name of a part of a set, even one that leads to this taxpayer's
// earlier export, is the user's: never taken for an earlier export, never
// removed.
TEST_F(ArquivoExportacaoTest, UmLinkNoNomeDoArquivoESubstituidoNuncaSeguido) {
    inserirContribuinte(db(), kA, QStringLiteral("Empresa Teste"), 70);
    const QString caminho = saida + QStringLiteral("/12345600170.kvo");
    ASSERT_EQ(exportar(kA), caminho);
    const QByteArray esperado = lerBytes(caminho);
    ASSERT_FALSE(esperado.isEmpty());
    const QString fora = pasta() + QStringLiteral("/fora");
    for (const CasoNoNome& c : kCasosNoNome) {
        SCOPED_TRACE(c.nome);
        const PostoNoNome posto = porNoNome(c.oQue, caminho, fora, caminhoBanco(), esperado);
        if (c.oQue == NoNome::Pasta) {
            QString texto;
            try {
                exportar(kA);
            } catch (const ErroExportacao& e) {
                texto = e.texto();
            }
            EXPECT_TRUE(texto.contains(QStringLiteral("há uma pasta com o nome do arquivo"))) << texto.toStdString();
        } else {
            EXPECT_EQ(exportar(kA), caminho);
            conferirArquivoNoNome(posto, esperado);
        }
        conferirLugarIntacto(posto);
        // The database in use was not replaced: it saves.
        EXPECT_NO_THROW(db().execute("UPDATE Contribuinte SET nmFantasia = nmFantasia"));
    }
    QDir(caminho).removeRecursively();

    // A link at a part's name that leads to this taxpayer's earlier export.
    const QString parte = saida + QStringLiteral("/12345600170-01de02.kvo");
    QFile::remove(fora + QStringLiteral("/anterior.kvo"));
    {
        QFile f(fora + QStringLiteral("/anterior.kvo"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(esperado);
    }
    ASSERT_TRUE(QFile::link(fora + QStringLiteral("/anterior.kvo"), parte));
    QStringList substituidos;
    OpcoesExportacao opcoes;
    opcoes.dataExportacao = QDate(2024, 3, 15);
    ASSERT_TRUE(GravarArquivosExportacaoContribuinte(db(), kA, saida, opcoes, &substituidos));
    EXPECT_EQ(substituidos, QStringList());
    EXPECT_EQ(QFile::symLinkTarget(parte), fora + QStringLiteral("/anterior.kvo"));
    EXPECT_EQ(lerBytes(fora + QStringLiteral("/anterior.kvo")), esperado);
}

// One export of a taxpayer into a folder at a time, by a lock file of the
// program's own name: one that another export holds refuses this one and
// stays; one that a killed export left (written, or empty or cut short when
// it was killed before it wrote it) is taken over and removed after; a file
// of the user's at that name is refused by name and never removed. On a
// file system that keeps no locks the export goes on, as no other export
// can be told from a killed one there. A refusal at the lock names the
// earlier part that a set export killed between its parts' names keeps
// under a second name; an export that stands whole removes it.
TEST_F(ArquivoExportacaoTest, UmaExportacaoDoContribuinteNaPastaPorVez) {
    inserirContribuinte(db(), kA, QStringLiteral("Empresa Teste"), 70);
    const QString trava = saida + QStringLiteral("/.12345600170.KVO.exportando");
    const QByteArray deOutra = "KVO exportando 1\n";
    const QByteArray doKill = "KVO exportando " + QByteArray::number(idProcessoEncerrado()) + "\n";
    const QString guardada =
        QStringLiteral(".12345600170-01de02.kvo.KVO.") + QString::number(idProcessoEncerrado()) + ".1.anterior";
    const struct {
        const char* caso;
        std::optional<QByteArray> naTrava;  // nothing: no file at the lock's name
        bool travada;        // held by another export while this one runs
        const char* recusa;  // empty: exported
        bool semTravas = false;  // a file system that keeps no locks
        bool comGuardada = false;  // a killed set's second name in the folder
    } casos[] = {
        {"no other export", std::nullopt, false, ""},
        {"left by a killed export", doKill, false, ""},
        {"left empty by an export killed before it wrote it", QByteArray(), false, ""},
        {"cut short by an export killed while it wrote it", QByteArray("KVO expor"), false, ""},
        {"its length in zeros, as a power loss leaves it", QByteArray(doKill.size(), '\0'), false, ""},
        {"the same, beside a killed set's second name", QByteArray(doKill.size(), '\0'), false, "", false, true},
        {"zeros longer than a lock's text", QByteArray(doKill.size() + 20, '\0'), false,
         "que o programa não gravou"},
        // Zeros are the program's only where they are all the file holds.
        {"zeros with a byte of other text among them",
         QByteArray(doKill.size(), '\0').replace(3, 1, "x"), false, "que o programa não gravou"},
        {"a text of the user's after zeros", QByteArray(4, '\0') + "meu arquivo\n", false,
         "que o programa não gravou"},
        {"a file of the user's, beside a killed set's second name", "meu arquivo\n", false,
         "que o programa não gravou", false, true},
        {"another export runs", deOutra, true, "Outra exportação deste contribuinte para a pasta"},
        {"another export has just made it, not yet written", QByteArray(), true, "Outra exportação deste contribuinte para a pasta"},
        {"a file of the user's at the lock's name", "meu arquivo\n", false, "que o programa não gravou"},
        {"the same, held open by the user", "meu arquivo\n", true, "que o programa não gravou"},
        {"a file system without locks", std::nullopt, false, "", true},
        {"the same, left by a killed export", doKill, false, "", true},
        {"the same, a file of the user's at the lock's name", "meu arquivo\n", false, "que o programa não gravou", true},
    };
    struct ComTravas {
        ~ComTravas() { definirSemTravas(false); }
    } aoFim;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        definirSemTravas(c.semTravas);
        for (const QString& n : arquivosNaSaida()) QFile::remove(saida + '/' + n);
        int fd = -1;
        if (c.naTrava) {
            QFile f(trava);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*c.naTrava);
        }
        if (c.comGuardada) {
            QFile f(saida + '/' + guardada);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("parte 1 anterior\r\n");
        }
        if (c.travada) {
            fd = ::open(QFile::encodeName(trava).constData(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        }
        QString texto;
        try {
            exportar(kA);
        } catch (const ErroExportacao& e) {
            texto = e.texto();
        }
        if (fd >= 0) ::close(fd);
        if (*c.recusa == '\0') {
            EXPECT_EQ(texto.toStdString(), "");
            EXPECT_EQ(arquivosNaSaida(), QStringList{"12345600170.kvo"});
        } else {
            EXPECT_TRUE(texto.contains(QString::fromUtf8(c.recusa))) << texto.toStdString();
            EXPECT_TRUE(texto.contains(QDir::toNativeSeparators(QByteArray(c.recusa).startsWith("Outra") ? saida : trava)))
                << texto.toStdString();
            EXPECT_EQ(texto.endsWith(QStringLiteral(
                          " Os arquivos que estavam na pasta antes de uma exportação deste contribuinte que não se "
                          "completou continuam guardados nela, ocultos, como %1 (o arquivo 12345600170-01de02.kvo): "
                          "para voltar a eles, devolva a cada um o seu nome.")
                                            .arg(guardada)),
                      c.comGuardada)
                << texto.toStdString();
            QStringList esperados{".12345600170.KVO.exportando"};
            if (c.comGuardada) esperados << guardada;
            esperados.sort();
            EXPECT_EQ(arquivosNaSaida(), esperados);
            EXPECT_EQ(lerBytes(trava), c.naTrava.value_or(QByteArray()));
        }
    }
}

TEST_F(ArquivoExportacaoTest, ContribuinteComUmaAtividadeSoSeisLinhas) {
    inserirContribuinte(db(), kA, QStringLiteral("Empresa Teste"), 70);
    inserir(db(), "AtividadeEconomicaContribuinte", comChave(kA, {{"cdAtividade", 4120400}, {"flAtividadePrincipal", "S"}}));

    const auto caminho = exportar(kA);
    ASSERT_TRUE(caminho);
    EXPECT_EQ(*caminho, saida + QStringLiteral("/12345600170.kvo"));
    const QByteArray esperado = arquivo({
        "IB15/03/2024" "011222333" "0001" "81" + R("Empresa Teste", 100) + B(12),
        "H0100001",
        "L123456001" "70" + B(100 + 11 + 11) + "J" + B(50 + 28 + 50 + 30 + 8 + 9 + 50) + "SG" "N" + B(10),
        "H0200001",
        "L4120400S",
        "F00006",
    });
    const QByteArray gravado = lerBytes(*caminho);
    EXPECT_EQ(gravado.size(), 555);
    EXPECT_EQ(gravado, esperado);
    EXPECT_EQ(arquivosNaSaida(), QStringList{"12345600170.kvo"});
}

TEST_F(ArquivoExportacaoTest, ContribuinteSemDeclaracaoNemAtividadeQuatroLinhas) {
    // Blanks at both ends of the razão social go; one of exactly 100
    // characters fills its field.
    const QString cem = QStringLiteral("Á") + QString(98, QLatin1Char('x')) + QStringLiteral("Z");
    inserirContribuinte(db(), kA, QStringLiteral("   ") + cem + QStringLiteral("  "), 70);
    db().execute("UPDATE Contribuinte SET nmFantasia = 'Fantasia', nuCEP = 40000123, stTipoServicoPrestado = 'SG', "
                 "flExisteDeclaracaoGravada = 'N'");

    const auto caminho = exportar(kA);
    ASSERT_TRUE(caminho);
    EXPECT_EQ(lerBytes(*caminho), arquivo({
                                 "IB15/03/2024" "011222333" "0001" "81" + cem + B(12),
                                 "H0100001",
                                 "L123456001" "70" + R("Fantasia", 100) + B(11 + 11) + "J" + B(50 + 28 + 50 + 30) +
                                     "40000123" + B(9 + 50) + "SG" "N" + B(10),
                                 "F00004",
                             }));
}

// One row in every section H02 to H15, Nulls, negative amounts, a CR LF
// that is a blank in a text, and a service that only an invoice names.
TEST_F(ArquivoExportacaoTest, UmaLinhaEmCadaSecao) {
    preencherContribuinteCompleto(db(), kA);
    const auto caminho = exportar(kA);
    ASSERT_TRUE(caminho);

    const QString obs = QStringLiteral("Obs com \"aspas\" e 'apóstrofo'");
    const QStringList linhas = {
        "IB15/03/2024" "011222333" "0001" "81" + R(QStringLiteral("Construtora Ação Ltda"), 100) + "012024" "022024",
        "H0100001",
        "L123456001" "70" + R(QStringLiteral("Ação Obras"), 100) + R("7133334444", 11) + B(11) + "J" +
            R("Rua das Flores", 50) + B(28) + R("Sala 2", 50) + R("Centro", 30) + "40000123" + R("10A", 9) +
            R("a@b.com", 50) + "CC" "N" "01/01/2010",
        "H0200001",
        "L4120400S",
        "H0300001",
        "L" "00001234" "05" "BA" "F" + R(QStringLiteral("João Contador"), 100) + R("Rua A", 50) + B(28) + B(50) +
            R("10", 9) + R("Centro", 30) + "40000123" + R("Salvador", 30) + "BA" + R("7133334444", 11) + B(11) +
            B(50) + "111444777" "0000" "35",
        "H0400002",
        "L" "2024" "01" "00001234" "05" "BA" "000000000000123450" "-00000000006173" + B(18) + B(15 * 9) + "N" "N" +
            R("Maria", 40) + B(11) + "03" "N" "CC" + B(1 + 1 + 50 + 28 + 50 + 30) + "40000123" + B(9) + "123456789" +
            " 9" + B(1 + 20 + 50) + R(obs, 255) + "N" "SS",
        "L" "2024" "02" "00001234" "05" "BA" + B(18 + 15 + 18 + 15 * 9) + "N" "N" + B(40 + 11 + 2) + "N" "CC" +
            B(1 + 1 + 50 + 28 + 50 + 30 + 8 + 9 + 9 + 2 + 1 + 20 + 50 + 255 + 1 + 2),
        "H0500001",
        "L" "000000007" + R("Cliente Um", 100) + R("Av. Sete", 50) + B(50) + R("100", 9) + R("Barra", 30) +
            "40140000" + R("Salvador", 30) + "BA" "011444777" "0001" "61" "000001234" "12345678" "CS" "M" +
            R("Obra", 100) + "01/01/2024" + B(10) + "0500" "02/01/2024 10:20:30",
        "H0600002",
        "L" "000000007" "2024" "01" "0500" "000000000000100000" "-00000000000020050" + B(18 * 3) +
            "000000000015025" + B(18 * 3),
        "L" "000000007" "2024" "02" + B(4 + 18 * 5 + 15 + 18 * 3),
        "H0700001",
        "L" "000000007" "10/01/2024" "0000000123" + R("A", 5) + B(5) + "000000000015025" + R("Fornecedor", 100) +
            "022333444" "0001" "81" "2024" "01" " " "000000000000100",
        "H0800001",
        "L" "000000007" "2024" "01" "11/01/2024" + R("U", 5) + R("a", 5) + "0000000055" "01" "000000000030000" "S"
            "000000000001500" + R("Sub Ltda", 100) + "033444555" "0001" "81" "ORV" " " "0500" "20/01/2024" "000000000030000" "S",
        "H0900001",
        "L" "2024" "01" "12/01/2024" + R("B", 5) + B(5) + "0000000077" "02" "000000000010000" "N" "0000"
            "000000000000000" "033444555" "0001" "81" "OUT" + B(10) + "N",
        "H1000001",
        "L" "05/01/2024" + R("A", 5) + B(5) + "0000001001" "01" "C" "000000000050000" "0500" "000000000002500"
            "4120400" "000000000" "0000" "00" "000000004" "06/01/2024" + R("A", 5) + B(5) + "0000001002" "01" +
            B(9) /* service 9: no H05 line carries it, so no number */ + "2024" "01" + B(10 + 10 + 100 + 14 * 3),
        "H1100001",
        "L" "31/01/2024" "00000000000012" "00000000000003" "00000000000100" "00000000000200" "000000000100000" "0200" +
            B(9) + "2024" "01" "N" "N",
        "H1200001",
        "L" "N" + B(15) + "000000000200000" "000000000000000" + B(30) + "000000000200000" "0500" + B(9) + "2024" "01"
            "000000000000000" + B(30) + "000000001" " " "4120400" "N",
        "H1300001",
        "L" "2023" "12" "008" "000000000010000" "000000000005050" "2024" "01" + R("Linha1 Linha2", 100),
        "H1400001",
        "L" "2024" "01" "000000003" "000000000014784",
        "H1500002",
        "L" + R("Sub Ltda", 100) + "J" "033444555" "0001" "81" "000000" "000" "00" "ORV",
        "L" + R("Sub Filial Outra", 100) + "J" "033444555" "0001" "01" "000123" "001" "09" "OUT",
        "F00035",
    };
    const QStringList gravadas = win1252::separarLinhas(lerBytes(*caminho));
    ASSERT_EQ(gravadas.size(), linhas.size());
    for (int i = 0; i < linhas.size(); ++i) EXPECT_EQ(gravadas[i], linhas[i]) << "line " << i + 1;
    EXPECT_EQ(lerBytes(*caminho), arquivo(linhas));
}

TEST_F(ArquivoExportacaoTest, CadaQuebraDeLinhaETabulacaoViramUmBrancoEOTextoSegue) {
    inserirContribuinte(db(), kA, QStringLiteral("Razão\rcom\r\nquebra"), 70);
    const struct {
        const char* valor;
        QString campo;
    } casos[] = {
        {"abc\rdef", R("abc def", 100)},
        {"OBRA 1\r\nOBRA 2", R("OBRA 1 OBRA 2", 100)},  // CR LF is one line break: one blank
        {"abc\r\r\ndef", R("abc  def", 100)},
        {"abc\ndef\tghi", R("abc def ghi", 100)},  // a reader refuses control characters
        {"  \r  abc \r", R("abc", 100)},
        {"\tabc\n", R("abc", 100)},            // a tab and a lone LF at the ends: blanks, trimmed
        {"a\nb\r\nc", R("a b c", 100)},
        {"\n\r", R("", 100)},                  // LF then CR: two breaks, both blanks, trimmed
        {"a\x01" "b\x1f\x7f" "c", R("a b  c", 100)},  // every other control character too
    };
    for (const auto& c : casos) {
        db().execute("UPDATE Contribuinte SET nmFantasia = ?", {QString::fromUtf8(c.valor)});
        const auto caminho = exportar(kA);
        ASSERT_TRUE(caminho);
        const QByteArray bytes = lerBytes(*caminho);
        const QStringList linhas = win1252::separarLinhas(bytes);
        ASSERT_EQ(linhas.size(), 4) << c.valor;
        // The razão social by the same rule.
        EXPECT_EQ(linhas[0].mid(27, 100), R(QStringLiteral("Razão com quebra"), 100));
        EXPECT_EQ(linhas[2].mid(12, 100), c.campo) << c.valor;
    }
}

TEST_F(ArquivoExportacaoTest, AcentosESimbolosDoCodigoOcupamUmBytePorCaractere) {
    inserirContribuinte(db(), kA, QStringLiteral("Empresa"), 70);
    db().execute("UPDATE Contribuinte SET nmFantasia = ?", {QStringLiteral("Ação € œ")});
    const auto caminho = exportar(kA);
    ASSERT_TRUE(caminho);
    const QByteArray linha = lerBytes(*caminho).split('\n').at(2);
    EXPECT_EQ(linha.size(), 373 + 1);  // with its CR
    EXPECT_EQ(linha.mid(12, 100), QByteArray(92, ' ') + "A\xE7\xE3o \x80 \x9C");
}

TEST_F(ArquivoExportacaoTest, ContadorEServicoUmaVezServicosEmOrdem) {
    inserirContribuinte(db(), kA, QStringLiteral("Empresa"), 70);
    inserirContador(db(), 1234, 5, QStringLiteral("BA"));
    for (int mes = 1; mes <= 3; ++mes)
        inserir(db(), "Declaracao", comChave(kA, com(flagsDeclaracao(), {{"aaRef", 2024}, {"mmRef", mes}, {"nuCRCBase", 1234},
                                                                          {"nuCRCDigito", 5}, {"sgUFCRC", "BA"}})));
    // Declared in reverse order of their numbers, one of them twice.
    for (int sq : {30, 20, 10})
        inserir(db(), "ServicoPrestado", {{"sqServico", sq}, {"dsServico", "S"}, {"stTipoServico", "OC"}});
    for (auto [sq, mes] : {std::pair{30, 1}, {10, 2}, {30, 3}, {20, 3}})
        inserir(db(), "DeclaracaoServicoPrestado", comChave(kA, {{"sqServico", sq}, {"aaRef", 2024}, {"mmRef", mes}}));

    const auto caminho = exportar(kA);
    ASSERT_TRUE(caminho);
    const QStringList linhas = win1252::separarLinhas(lerBytes(*caminho));
    EXPECT_TRUE(linhas.contains("H0300001"));
    const int h05 = linhas.indexOf("H0500003");
    ASSERT_GE(h05, 0);
    EXPECT_EQ(linhas[h05 + 1].mid(1, 9), "000000010");
    EXPECT_EQ(linhas[h05 + 2].mid(1, 9), "000000020");
    EXPECT_EQ(linhas[h05 + 3].mid(1, 9), "000000030");
    EXPECT_EQ(linhas[0].mid(127, 12), "012024032024");
}

// Two taxpayers with the same INM base and branch (the key admits them):
// each file holds only its own rows.
TEST_F(ArquivoExportacaoTest, DoisContribuintesComOMesmoINM) {
    const ChaveContribuinte kB{99888777, 1, 0, kA.nuINMBase, kA.nuINMFilial};
    for (const auto& [chave, nome, sq] : {std::tuple{kA, "Primeira", 7}, std::tuple{kB, "Segunda", 8}}) {
        inserirContribuinte(db(), chave, QString::fromLatin1(nome), 70);
        inserirContador(db(), sq, 1, QStringLiteral("BA"));
        inserir(db(), "AtividadeEconomicaContribuinte",
                comChave(chave, {{"cdAtividade", 4120400}, {"flAtividadePrincipal", "S"}}));
        inserir(db(), "Declaracao", comChave(chave, com(flagsDeclaracao(), {{"aaRef", 2024}, {"mmRef", sq - 6},
                                                                           {"nuCRCBase", sq}, {"nuCRCDigito", 1},
                                                                           {"sgUFCRC", "BA"}})));
        inserir(db(), "ServicoPrestado",
                {{"sqServico", sq}, {"dsServico", QString::fromLatin1(nome)}, {"stTipoServico", "OC"}});
        inserir(db(), "DeclaracaoServicoPrestado",
                comChave(chave, {{"sqServico", sq}, {"aaRef", 2024}, {"mmRef", sq - 6}}));
        inserir(db(), "ProfissionaisHabilitados",
                comChave(chave, {{"aaRef", 2024}, {"mmRef", sq - 6}, {"nuProfissionaisHabilitados", sq}}));
        const int digito = CalcularDigitoCNPJ(PreencherZeros(5000000 + sq, 8) + QStringLiteral("0001")).toInt();
        inserirPrestador(db(), QString::fromLatin1(nome), 5000000 + sq, 1, digito);
        inserir(db(), "NotaFiscalRecebida",
                comChave(chave, {{"aaRef", 2024}, {"mmRef", sq - 6},
                                 {"dtEmissaoNFiscalRec", QStringLiteral("2024-%1-01").arg(sq - 6, 2, 10, QLatin1Char('0'))},
                                 {"nuNotaFiscalRec", sq}, {"cdTipoDocumento", 1}, {"vlServicoNFiscalRec", 100.0},
                                 {"flISSRetidoNFiscalRec", "N"},
                                 {"flMunicipioPrestador", "OUT"}, {"nuCNPJCPFBasePrestador", 5000000 + sq},
                                 {"nuCNPJCPFFilialPrestador", 1}, {"nuCNPJCPFDigitoPrestador", digito}}));
    }

    // Their files have the same name: each goes to a folder of its own.
    const auto a = exportar(kA);
    saida = pasta() + QStringLiteral("/saidaB");
    QDir().mkpath(saida);
    const auto b = exportar(kB);
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    const struct {
        QString caminho;
        QString cnpj, crc, mes, servico, prestador;
    } casos[] = {{*a, "011222333", "00000007", "01", "000000007", "005000007"},
                 {*b, "099888777", "00000008", "02", "000000008", "005000008"}};
    for (const auto& c : casos) {
        const QStringList l = win1252::separarLinhas(lerBytes(c.caminho));
        EXPECT_EQ(l[0].mid(12, 9), c.cnpj);
        for (const char* cabecalho : {"H0200001", "H0300001", "H0400001", "H0500001", "H0600001", "H0900001",
                                      "H1400001", "H1500001"})
            EXPECT_TRUE(l.contains(QString::fromLatin1(cabecalho))) << cabecalho << " " << c.cnpj.toStdString();
        EXPECT_EQ(l[l.indexOf("H0300001") + 1].mid(1, 8), c.crc);
        EXPECT_EQ(l[l.indexOf("H0400001") + 1].mid(5, 2), c.mes);
        EXPECT_EQ(l[l.indexOf("H0500001") + 1].mid(1, 9), c.servico);
        EXPECT_EQ(l[l.indexOf("H1500001") + 1].mid(102, 9), c.prestador);
        EXPECT_EQ(l.last(), "F00020");
    }
}

using kvo::test::AoComecarConsulta;

// No taxpayer, or one removed (by another window) once the export took its
// lock: nothing is written, and the second name under which a set export
// killed between its parts' names kept an earlier part stays, as nothing
// stands whole in its place.
TEST_F(ArquivoExportacaoTest, SemLinhaDeContribuinteNadaEGravado) {
    EXPECT_FALSE(exportar(kA));
    EXPECT_TRUE(arquivosNaSaida().isEmpty());

    inserirContribuinte(db(), kA, QStringLiteral("Empresa Teste"), 70);
    const QString guardada =
        QStringLiteral(".12345600170-01de02.kvo.KVO.") + QString::number(idProcessoEncerrado()) + ".1.anterior";
    {
        QFile f(saida + '/' + guardada);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("parte 1 anterior\r\n");
    }
    AoComecarConsulta sai(db(), "SELECT nuINMDigito, dsRazaoSocial FROM Contribuinte", [](sqlite3* h) {
        ASSERT_EQ(sqlite3_exec(h, "DELETE FROM Contribuinte", nullptr, nullptr, nullptr), SQLITE_OK);
    });
    EXPECT_FALSE(exportar(kA));
    EXPECT_TRUE(sai.feito());
    EXPECT_EQ(arquivosNaSaida(), QStringList{guardada});
    EXPECT_EQ(lerBytes(saida + '/' + guardada), "parte 1 anterior\r\n");
}

// Sets a limit on the size of the files the process writes, so the disk
// refuses a write half way.
class LimiteTamanhoArquivo {
public:
    explicit LimiteTamanhoArquivo(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_anterior);
        m_sinal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit novo = m_anterior;
        novo.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &novo);
    }
    ~LimiteTamanhoArquivo() {
        setrlimit(RLIMIT_FSIZE, &m_anterior);
        std::signal(SIGXFSZ, m_sinal);
    }

private:
    rlimit m_anterior{};
    void (*m_sinal)(int) = nullptr;
};

// Every failure leaves the earlier file byte-equal and no work file.
TEST_F(ArquivoExportacaoTest, FalhaDeixaOArquivoAnteriorIntacto) {
    const QByteArray anterior = "arquivo anterior\r\n";
    const struct {
        const char* caso;
        std::function<void(Database&)> preparar;
        QString causa;  // fragment of the failure's text; empty for an engine failure
        bool limitarDisco = false;
    } casos[] = {
        {"texto longo", [](Database& d) { d.execute("UPDATE Contribuinte SET nmFantasia = ?", {QString(101, 'x')}); },
         "O texto \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…\" do campo \"Nome Fantasia\" (registro H01) tem "
         "mais de 100 caracteres. Esse valor vem da caixa \"Nome Fantasia\" da janela \"Cadastro de Contribuinte\"."},
        {"número largo", [](Database& d) { d.execute("UPDATE Contribuinte SET nuCEP = 123456789"); },
         "O valor \"123456789\" do campo \"CEP\" (registro H01) não cabe em 8 posições. Esse valor vem da caixa \"CEP\" "
         "da janela \"Declaração\" (botão \"Contribuinte\")."},
        {"valor largo", [](Database& d) { d.execute("UPDATE Declaracao SET vlISSTotal = 1e13"); },
         "O valor \"10.000.000.000.000,00\" do campo \"ISS Total\" (registro H04, linha 1 da seção, declaração 01/2024) não cabe "
         "em 15 posições."},
        {"negativo largo", [](Database& d) { d.execute("UPDATE Declaracao SET vlISSTotal = -1e12"); },
         "O valor \"-1.000.000.000.000,00\" do campo \"ISS Total\" (registro H04, linha 1 da seção, declaração 01/2024) não "
         "cabe em 15 posições."},
        {"taxa larga", [](Database& d) { d.execute("UPDATE DeclaracaoServicoPrestado SET pcAliquotaISS = 100"); },
         "O valor \"100,0\" do campo \"(%) Alíquota\" (registro H06, linha 1 da seção, serviço 7, declaração 01/2024) não "
         "cabe em 4 posições. Esse valor vem da caixa \"(%) Alíquota\" da janela \"Declaração\" (botão \"Serviço\")."},
        {"razão social longa",
         [](Database& d) { d.execute("UPDATE Contribuinte SET dsRazaoSocial = ?", {QString(101, 'x')}); },
         "do campo \"Nome ou Razão Social do Declarante\" (registro IB) tem mais de 100 caracteres. Esse valor vem da caixa \"Nome ou Razão "
         "Social do Declarante\" da janela \"Cadastro de Contribuinte\"."},
        {"consulta falha", [](Database& d) { d.failNextMatching("FROM NotaFiscalEmitida t", 3043); }, ""},
        {"disco recusa", [](Database&) {}, "Não foi possível gravar o arquivo", true},
    };
    preencherContribuinteCompleto(db(), kA);
    const QString alvo = saida + "/12345600170.kvo";
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Transaction t(db());  // each case's change is undone after it
        {
            QFile f(alvo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(anterior);
        }
        c.preparar(db());
        consultasFalhas.clear();
        try {
            std::unique_ptr<LimiteTamanhoArquivo> limite;
            if (c.limitarDisco) limite = std::make_unique<LimiteTamanhoArquivo>(1500);
            exportar(kA);
            ADD_FAILURE() << "exported";
        } catch (const ErroExportacao& e) {
            EXPECT_FALSE(c.causa.isEmpty());
            EXPECT_TRUE(e.texto().contains(c.causa)) << e.texto().toStdString();
        } catch (const DbError& e) {
            EXPECT_TRUE(c.causa.isEmpty());
            EXPECT_EQ(e.number(), 3043);
            EXPECT_EQ(consultasFalhas, QList<int>{3043});
        }
        EXPECT_EQ(lerBytes(alvo), anterior);
        EXPECT_EQ(arquivosNaSaida(), QStringList{"12345600170.kvo"});
        db().clearInjectedFailures();
    }
    // And the same taxpayer, once nothing fails, replaces the earlier file.
    ASSERT_TRUE(exportar(kA));
    EXPECT_TRUE(lerBytes(alvo).startsWith("IB15/03/2024"));
    EXPECT_EQ(arquivosNaSaida(), QStringList{"12345600170.kvo"});
}

// A folder the user may not write, with an earlier file in it: the failure
// says so in Portuguese rather than in the toolkit's English ("Existing file
// ... is not writable") as the lock file cannot be made there, before a
// byte is written, and the earlier file stays. Run as an ordinary
// user, as root writes in any folder.
TEST_F(ArquivoExportacaoTest, PastaSemPermissaoDeGravacaoDizACausa) {
    preencherContribuinteCompleto(db(), kA);
    const QString alvo = saida + "/12345600170.kvo";
    {
        QFile f(alvo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("arquivo anterior\r\n");
    }
    // Others may enter both folders and read, not write.
    ASSERT_TRUE(UsuarioComum::abrirCaminho(pasta()));
    ASSERT_TRUE(UsuarioComum::abrirCaminho(saida));
    UsuarioComum comum;
    if (!comum.outroUsuario()) GTEST_SKIP() << "needs a user other than the folder's owner: runs as root only";
    try {
        exportar(kA);
        ADD_FAILURE() << "exported";
    } catch (const ErroExportacao& e) {
        EXPECT_EQ(e.texto(), QStringLiteral("Não foi possível gravar na pasta %1 o arquivo %2, com que o programa "
                                            "marca a exportação deste contribuinte em andamento (sem permissão de "
                                            "gravação na pasta: escolha outra pasta ou peça a permissão ao "
                                            "administrador do computador).")
                                 .arg(QDir::toNativeSeparators(saida),
                                      QDir::toNativeSeparators(saida + "/.12345600170.KVO.exportando")));
    }
    EXPECT_EQ(lerBytes(alvo), QByteArray("arquivo anterior\r\n"));
    EXPECT_EQ(arquivosNaSaida(), QStringList{"12345600170.kvo"});
}

// The file carries the taxpayer's data: its owner's alone while it is
// written and once it is there, also where it replaces an older file that
// others could read. The mask takes nothing away, so a wider mode would show.
TEST_F(ArquivoExportacaoTest, SoODonoLeOArquivoDesdeQueNasce) {
    preencherContribuinteCompleto(db(), kA);
    MascaraCriacao mascara(0);
    const QString alvo = saida + "/12345600170.kvo";
    QList<int> modosEmGravacao;
    OpcoesExportacao opcoes;
    opcoes.dataExportacao = QDate(2024, 3, 15);
    // A late section's query fails while the work file is being written.
    opcoes.aoFalharConsulta = [&](const DbError&) {
        for (const QString& f : arquivosNaSaida())
            if (f.startsWith(".12345600170.kvo.KVO.")) modosEmGravacao << modoArquivo(saida + '/' + f);
    };
    // (Its rows, not their count nor their numbers, which the export reads
    // before it writes, to count them and to look for a repeated document.)
    db().failNextMatching("^SELECT (?!count)(?!t\\.sqNotaFiscalEmit,).*FROM NotaFiscalEmitida t", 3043);
    EXPECT_THROW(GravarArquivoExportacaoContribuinte(db(), kA, saida, opcoes), DbError);
    EXPECT_EQ(modosEmGravacao, QList<int>{0600});
    EXPECT_TRUE(arquivosNaSaida().isEmpty());
    db().clearInjectedFailures();

    ASSERT_TRUE(exportar(kA));
    EXPECT_EQ(modoArquivo(alvo), 0600);
    for (const mode_t anterior : {0644, 0666, 0777}) {
        SCOPED_TRACE(anterior);
        ASSERT_TRUE(definirModo(alvo, anterior));
        ASSERT_EQ(exportar(kA), alvo);
        EXPECT_EQ(modoArquivo(alvo), 0600);
        EXPECT_TRUE(lerBytes(alvo).startsWith("IB15/03/2024"));
    }
    EXPECT_EQ(arquivosNaSaida(), QStringList{"12345600170.kvo"});
}

// The counts have five digits: a file holds at most 99,999 lines, and a
// history of more is written as a set of files. The rows are declarations and the qualified professionals of
// their months, as the windows store them.
TEST_F(ArquivoExportacaoTest, ArquivoDeMaisDe99999LinhasVaiEmPartes) {
    inserirContribuinte(db(), kA, QStringLiteral("Empresa"), 70);
    // 3 lines, the H04 and H14 headers and the trailer leave room for 99,994 rows.
    constexpr int kMeses = 49997;
    {
        Transaction t(db());
        int n = 0;
        for (int aa = 1000; n < kMeses; ++aa)
            for (int mm = 1; mm <= 12 && n < kMeses; ++mm, ++n) {
                db().execute("INSERT INTO Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                             "nuINMFilial, aaRef, mmRef, flRetificadora, flSemMovimento, "
                             "flEnderecoDiferenteDecAnterior, stTipoServicoPrestado) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, 'N', 'N', 'N', 'CC')",
                             kA.valores() + Params{aa, mm});
                db().execute("INSERT INTO ProfissionaisHabilitados (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                             "nuINMBase, nuINMFilial, aaRef, mmRef) VALUES (?, ?, ?, ?, ?, ?, ?)",
                             kA.valores() + Params{aa, mm});
            }
        t.commit();
    }
    // One line more than a file holds: the history goes as a set of files,
    // none of the single file's name.
    OpcoesExportacao opcoes;
    opcoes.dataExportacao = QDate(2024, 3, 15);
    const auto partes = GravarArquivosExportacaoContribuinte(db(), kA, saida, opcoes);
    ASSERT_TRUE(partes);
    EXPECT_EQ(arquivosNaSaida(), (QStringList{"12345600170-01de02.kvo", "12345600170-02de02.kvo"}));

    db().execute("DELETE FROM ProfissionaisHabilitados WHERE aaRef = 1000 AND mmRef = 1");
    const auto caminho = exportar(kA);
    ASSERT_TRUE(caminho);
    EXPECT_EQ(arquivosNaSaida(), QStringList{"12345600170.kvo"});
    const QByteArray bytes = lerBytes(*caminho);
    EXPECT_TRUE(bytes.contains("\r\nH0449997\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nH1449996\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\nF99999\r\n"));
}

// Random taxpayers with quotes, CR, LF, accents, characters outside the code
// page, Nulls, negative and over-wide amounts and texts at their width, and
// codes of their columns' lists:
// every file written has lines of its section's length and right counts,
// its texts come back as written, and a value that cannot fit fails its
// taxpayer and leaves no file.
class GeradorAleatorio {
public:
    explicit GeradorAleatorio(unsigned semente) : m_rng(semente) {}
    int ate(int n) { return static_cast<int>(m_rng() % static_cast<unsigned>(n)); }

    QVariant valor(const layout_contribuinte::Campo& c, bool& cabe) {
        const int r = ate(100);
        // Null, but where every store path fills the column.
        if (const layout_contribuinte::Dominio* d = dominio(c); r < 10 && !(d && d->obrigatorio)) return {};
        // Rarely one value of a taxpayer does not fit.
        const bool estourar = ate(120) == 0;
        const QString tipo = QLatin1String(letrasTipoCampo(c.tipo));
        // A column of a list of codes, or of digits only, holds one of them.
        if (const layout_contribuinte::Dominio* d = dominio(c); d && !estourar) {
            using R = layout_contribuinte::Restricao;
            switch (d->restricao) {
            case R::Codigo: {
                return QString(d->codigos[static_cast<std::size_t>(ate(static_cast<int>(d->codigos.size())))]);
            }
            case R::CEP: return QString::number(10000000 + ate(90000000));
            case R::Algarismos: return ate(100);
            case R::Ano: return 2000 + ate(30);
            case R::Mes: return 1 + ate(12);
            default: break;
            }
        }
        if (tipo == QLatin1String("A")) {
            if (estourar) {
                cabe = false;
                return QString(c.largura + 1 + ate(3), QLatin1Char('x'));
            }
            if (r < 25)  // at its width
                return c.largura < 3 ? QString(c.largura, QLatin1Char('x'))
                                     : QStringLiteral("ç") + QString(c.largura - 2, QLatin1Char('x')) + QStringLiteral("Z");
            // Rarely a character the code page lacks, which the file cannot carry.
            if (ate(150) == 0) {
                cabe = false;
                return ate(2) ? QStringLiteral("Ω") : QStringLiteral("a😀");
            }
            static const QStringList pedacos = {"a", "Z", "0", " ", "  ", "'", "\"", "\r", "\n", "\r\n", "ç",
                                                "Ã", "€", "œ", "\t", "x"};
            QString s;
            for (;;) {
                const QString& p = pedacos[ate(pedacos.size())];
                if (s.size() + p.size() > c.largura || ate(12) == 0) break;
                s += p;
            }
            return s;
        }
        if (tipo == QLatin1String("D")) return QDate(1990 + ate(40), 1 + ate(12), 1 + ate(28));
        // Whole numbers and amounts; over-wide ones one digit too many.
        const bool dinheiro = tipo == QLatin1String("M");
        if (estourar) {
            cabe = false;
            if (dinheiro && ate(2)) return -std::pow(10.0, c.largura - 3);  // a minus and `largura` digits
            return std::pow(10.0, dinheiro ? c.largura - 2 : c.largura);
        }
        if (dinheiro) {
            const double limite = std::min(1e9, std::pow(10.0, c.largura - 3));
            const double v = std::floor(std::uniform_real_distribution<double>(-limite, limite)(m_rng) * 100) / 100;
            return v;
        }
        return static_cast<qint64>(std::uniform_real_distribution<double>(0, std::pow(10.0, std::min(c.largura, 15)) - 1)(m_rng));
    }

private:
    // The domain of a field of the file's records; none for another field.
    static const layout_contribuinte::Dominio* dominio(const layout_contribuinte::Campo& c) {
        for (const layout_contribuinte::Secao& s : layout_contribuinte::kSecoes)
            for (std::size_t i = 0; i < s.campos.size(); ++i)
                if (&s.campos[i] == &c) return &layout_contribuinte::dominios(s.numero)[i];
        return nullptr;
    }

    std::mt19937 m_rng;
};

// What a text field holds: each line break (CR LF, CR, LF) and tab as one
// blank, blanks at both ends trimmed.
QString textoEsperado(QString s) {
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    // Other control characters too: a reader refuses them.
    s.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
    while (s.startsWith(QLatin1Char(' '))) s.remove(0, 1);
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return win1252::decodificar(win1252::codificar(s));
}

TEST_F(ArquivoExportacaoTest, PropriedadeSobreDadosAleatorios) {
    namespace lc = layout_contribuinte;
    GeradorAleatorio g(20240315);
    int gravados = 0, recusados = 0;
    for (int n = 1; n <= 40; ++n) {
        SCOPED_TRACE(n);
        // Numbers of valid check digits: the reader refuses any other.
        const qint64 base = 10000000 + n;
        const ChaveContribuinte chave{base, 1, CalcularDigitoCNPJ(PreencherZeros(base, 8) + QStringLiteral("0001")).toInt(),
                                      1000 + n, n % 7};
        const int digitoINM = CalcularDigitoINM((1000 + n) * 1000LL + n % 7);
        bool cabe = true;
        QVariantMap contribuinte =
            comChave(chave, {{"dsRazaoSocial", g.valor({28, 100, TipoCampo::Texto, "dsRazaoSocial"}, cabe)}});
        for (const lc::Campo& c : lc::secao(1).campos) {
            const QString coluna = QString::fromLatin1(c.coluna);
            if (coluna == QLatin1String("nuINMBase") || coluna == QLatin1String("nuINMFilial")) continue;
            contribuinte.insert(coluna, coluna == QLatin1String("nuINMDigito") ? QVariant(digitoINM) : g.valor(c, cabe));
        }
        inserir(db(), "Contribuinte", contribuinte);
        const int declaracoes = g.ate(4);
        for (int mes = 1; mes <= declaracoes; ++mes) {
            QVariantMap d = comChave(chave, {{"aaRef", 2020 + g.ate(5)}, {"mmRef", mes}});
            // The responsible person's CPF is checked on every save: none, or a valid one.
            const bool comCPF = g.ate(2);
            d.insert(QStringLiteral("nuCPFBaseResponsavel"), comCPF ? QVariant(111444787) : QVariant());
            d.insert(QStringLiteral("nuCPFDigitoResponsavel"), comCPF ? QVariant(7) : QVariant());
            // The qualification is one of the box's list, or none.
            d.insert(QStringLiteral("cdQualificacao"), g.ate(3) ? QVariant(1 + g.ate(8)) : QVariant());
            for (const lc::Campo& c : lc::secao(4).campos)
                if (!d.contains(QString::fromLatin1(c.coluna))) d.insert(QString::fromLatin1(c.coluna), g.valor(c, cabe));
            inserir(db(), "Declaracao", d);
        }
        // The qualified professionals of months of declarations of their own.
        for (int i = 0, linhas = g.ate(4); i < linhas; ++i) {
            inserir(db(), "Declaracao", comChave(chave, com(flagsDeclaracao(), {{"aaRef", 2000 + i}, {"mmRef", 1}})));
            inserir(db(), "ProfissionaisHabilitados",
                    comChave(chave, {{"aaRef", 2000 + i}, {"mmRef", 1},
                                     {"nuProfissionaisHabilitados", g.valor(lc::kH14[2], cabe)},
                                     {"vlISS", g.valor(lc::kH14[3], cabe)}}));
        }

        std::optional<QString> caminho;
        try {
            caminho = exportar(chave);
        } catch (const ErroExportacao& e) {
            EXPECT_FALSE(cabe) << e.texto().toStdString();
            ++recusados;
            continue;
        }
        ASSERT_TRUE(caminho);
        EXPECT_TRUE(cabe) << "a value that does not fit was written";
        ++gravados;

        const QByteArray bytes = lerBytes(*caminho);
        ASSERT_TRUE(bytes.endsWith("\r\n"));
        // Lines end at CR LF; a CR anywhere else would end a line for a reader.
        QList<QByteArray> linhas;
        for (qsizetype ini = 0; ini < bytes.size();) {
            const qsizetype fim = bytes.indexOf("\r\n", ini);
            linhas << bytes.mid(ini, fim - ini);
            ini = fim + 2;
        }
        for (const QByteArray& l : linhas) ASSERT_FALSE(l.contains('\r')) << "a CR inside a line";
        // Whatever the texts held, the reader's check of bytes, lengths and fields passes.
        const auto problema = ProblemaArquivoContribuinte(win1252::separarLinhas(bytes));
        EXPECT_FALSE(problema) << problema.value_or(QString()).toStdString();
        auto linha = [&](int i) { return win1252::decodificar(linhas[i]); };
        ASSERT_EQ(linha(0).size(), lc::kComprimentoIdentificacao);
        EXPECT_EQ(linha(0).mid(27, 100),
                  R(textoEsperado(contribuinte.value("dsRazaoSocial").toString()), 100));
        int i = 1, secaoAnterior = 0;
        while (i < linhas.size() - 1) {
            const QString cabecalho = linha(i);
            ASSERT_EQ(cabecalho.size(), 8);
            ASSERT_TRUE(cabecalho.startsWith('H'));
            const int numero = cabecalho.mid(1, 2).toInt();
            const int registros = cabecalho.mid(3).toInt();
            ASSERT_GT(numero, secaoAnterior);
            ASSERT_GT(registros, 0);
            secaoAnterior = numero;
            for (int r = 1; r <= registros; ++r) {
                const QString detalhe = linha(i + r);
                ASSERT_EQ(detalhe.size(), lc::secao(numero).comprimento) << numero;
                ASSERT_TRUE(detalhe.startsWith('L'));
            }
            if (numero == 1) {
                for (const lc::Campo& c : lc::secao(1).campos) {
                    if (c.tipo != TipoCampo::Texto) continue;
                    const QVariant v = contribuinte.value(QString::fromLatin1(c.coluna));
                    EXPECT_EQ(linha(i + 1).mid(c.posicao - 1, c.largura),
                              v.isNull() ? B(c.largura) : R(textoEsperado(v.toString()), c.largura))
                        << c.coluna;
                }
            }
            i += registros + 1;
        }
        EXPECT_EQ(linha(linhas.size() - 1), QStringLiteral("F%1").arg(linhas.size(), 5, 10, QLatin1Char('0')));
    }
    // The seed gives both outcomes.
    EXPECT_GT(gravados, 5);
    EXPECT_GT(recusados, 5);
    EXPECT_EQ(arquivosNaSaida().size(), gravados);
}

}  // namespace
