// A taxpayer whose history passes the 99,999 lines of one export file
// travels as a set of files, each a whole file of whole months that the
// import's check passes on its own; the import reads the set in turn in one
// transaction, and the history comes back row for row, nothing lost and
// nothing twice. A taxpayer that fits is still one file.

#include "transfer/ArquivoExportacaoContribuinte.h"
#include "transfer/ArquivosImportacao.h"
#include "transfer/DoisBancosTest.h"
#include "transfer/HistoricoLongo.h"
#include "transfer/ImportarContribuinte.h"
#include "transfer/RetratoContribuinte.h"
#include "transfer/TabelasExportacao.h"

#include "core/rules/ArquivoSecoes.h"
#include "platform/Win1252.h"
#include "support/BytesArquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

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
        try {
            GravarArquivosExportacaoContribuinte(banco, kA, saida(QStringLiteral("recusa")), opcoes);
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
        EXPECT_EQ(linhas.last(), QStringLiteral("F") + ContagemArquivo(static_cast<int>(linhas.size())));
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

// A set given out of order, incomplete, or mixing two exports is refused
// with its box before anything is stored.
TEST_F(HistoricoLongoContribuinteTest, ASetOutOfOrderIncompleteOrOfTwoExportsIsRefused) {
    preencherContribuinteCompleto(*origem, kA);
    mesesAnteriores(*origem, 12);
    notasEmitidas(*origem, ArquivoSecoes::kMaximoContagem, 5000, 12);
    const QStringList partes = exportar(*origem, QStringLiteral("ida"));
    ASSERT_EQ(partes.size(), 2);
    // The second part of the same taxpayer's export of another day.
    const QString outra = QDir(saida(QStringLiteral("outra"))).filePath(QFileInfo(partes.at(1)).fileName());
    QByteArray bytes = lerBytes(partes.at(1));
    bytes.replace(2, 10, "01/04/2024");
    QFile f(outra);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    const struct {
        const char* caso;
        QStringList arquivos;
        const char* diz;
    } casos[] = {
        {"out of order", {partes.at(1), partes.at(0)}, "fora de ordem"},
        {"first part alone", {partes.at(0)}, "não formam uma exportação completa"},
        {"second part alone", {partes.at(1)}, "não formam uma exportação completa"},
        {"two exports", {partes.at(0), outra}, "não é da mesma exportação"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const std::size_t antes = msgs.shown().size();
        msgs.expectContains(QString::fromUtf8(c.diz), Resposta::Ok);
        EXPECT_FALSE(ImportarContribuinte(c.arquivos, kRazao));
        msgs.verify();
        EXPECT_EQ(msgs.shown().size(), antes + 1);
        EXPECT_EQ(contar(db(), "Contribuinte"), 0);
    }
}

// What one press of "Importar" takes from the ticked rows: a single file
// alone, a set whole and in its order where its first part was ticked, or
// a refusal naming the part to tick or to copy.
TEST(LotesImportacao, TicksGroupTheSetsOfParts) {
    const QString a = QStringLiteral("12345600170");
    const QString p1 = a + QStringLiteral("-01de03.kvo"), p2 = a + QStringLiteral("-02de03.kvo"),
                  p3 = a + QStringLiteral("-03de03.kvo");
    const QString unico = QStringLiteral("99988800155.kvo");
    const QStringList pasta = {unico, p1, p2, p3};
    const QStringList semSegunda = {unico, p1, p3};
    const struct {
        const char* caso;
        QStringList arquivos;
        QList<int> marcados;
        QList<QList<int>> lotes;  // empty list: refused
        const char* diz;
    } casos[] = {
        {"whole set ticked in another order", pasta, {3, 0, 1, 2}, {{1, 2, 3}, {0}}, ""},
        {"single file first", pasta, {0, 2, 1, 3}, {{0}, {1, 2, 3}}, ""},
        {"a part not ticked", pasta, {1, 3}, {{}}, "Marque também: 12345600170-02de03.kvo"},
        {"a part not in the folder", semSegunda, {1, 2}, {{}}, "Não estão nesta pasta: 12345600170-02de03.kvo"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QList<LoteImportacao> lotes = LotesImportacao(c.arquivos, c.marcados);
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
