// The list of the delivery-receipt browser: which files get a line, the
// line of a receipt and of a status file, and the order newest month first,
// then name (without regard to case, the unregistered first), then INM.

#include "reports/ListaProtocolos.h"
#include "reports/PastaProtocolos.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace kvo;
using kvo::test::PastaProtocolos;

namespace {

class ListaProtocolosTest : public kvo::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        recibos = pasta() + "/recibos";
        QDir().mkpath(recibos);
    }
    QList<LinhaProtocolo> listar(const QString& mascara = kMascaraProtocolos) {
        arquivos = ListarArquivos(recibos, mascara);
        return MontarListaProtocolos(db(), recibos, arquivos);
    }
    QString recibos;
    QStringList arquivos;
};

QString preenchido(const QString& nome) { return nome + QString(std::max<qsizetype>(0, 90 - nome.size()), ' '); }

}  // namespace

TEST_F(ListaProtocolosTest, NewestMonthFirstThenNameThenInm) {
    PastaProtocolos::montar(db(), recibos);
    const QList<LinhaProtocolo> linhas = listar();
    const QString orvalho = QString::fromLatin1(PastaProtocolos::kOrvalho);
    const QStringList esperadas = {
        "    12/2005\t123.456/001-47\t" + preenchido(orvalho) + "OK\t",
        // 01/2005: the unregistered taxpayer first, then "alfa" before "BETA".
        "    01/2005\t999.999/000-99\t" + preenchido("") + "OK\t",
        "    01/2005\t654.321/002-11\t" + preenchido(QString::fromUtf8("alfa serviços")) + "Erro\t",
        "    01/2005\t111.111/000-11\t" + preenchido("BETA") + "OK\t",
        "    05/2004\t123.456/001-47\t" + orvalho,
    };
    QStringList textos;
    for (const LinhaProtocolo& l : linhas) textos << l.texto;
    EXPECT_EQ(textos, esperadas);
    // Each line points at its own file.
    const QStringList nomes = {"PR12345600147_122005.KVO", "PR99999900099_012005.KVO", "ER65432100211_012005.KVO",
                               "PR11111100011_012005.KVO", "REC0000000000001_052004.KVO"};
    for (int i = 0; i < linhas.size() && i < nomes.size(); ++i) {
        ASSERT_GE(linhas[i].posicao, 0);
        EXPECT_EQ(arquivos.at(linhas[i].posicao), nomes[i]) << i;
    }
    EXPECT_EQ(linhas[0].status, "OK");
    EXPECT_EQ(linhas[2].status, "Erro");
    EXPECT_EQ(linhas[4].competencia, "05/2004");
    EXPECT_FALSE(arquivos.contains("leia-me.txt"));
}

TEST_F(ListaProtocolosTest, NamesAndMasksWithoutRegardToCase) {
    PastaProtocolos::contribuinte(db(), 123456, 1, 47, QString(95, 'N'));
    PastaProtocolos::arquivo(recibos, "pr12345600147_032005.kvo", "");
    PastaProtocolos::arquivo(recibos, "Er12345600147_042005.Kvo", "");
    PastaProtocolos::arquivo(recibos, "XR12345600147_052005.KVO", "");
    PastaProtocolos::arquivo(recibos, "PR12345600147_032006.KVO", "");
    QList<LinhaProtocolo> linhas = listar(MascaraCompetencia(3, 2005));
    EXPECT_EQ(MascaraCompetencia(3, 2005), "*R*_032005.KVO");
    ASSERT_EQ(linhas.size(), 1);
    // A name of 90 characters or more gets no blanks.
    EXPECT_EQ(linhas[0].texto, "    03/2005\t123.456/001-47\t" + QString(95, 'N') + "OK\t");

    linhas = listar();
    ASSERT_EQ(linhas.size(), 4);
    // 03/2006, 05/2005, 04/2005, 03/2005.
    EXPECT_EQ(linhas[1].texto, "    05/2005\t123.456/001-47\t" + QString(95, 'N') + "\t");  // neither "PR" nor "ER"
    EXPECT_TRUE(linhas[1].status.isEmpty());
    EXPECT_EQ(linhas[2].texto.right(5), "Erro\t");  // "Er" upper-cased
    EXPECT_EQ(linhas[3].competencia, "03/2005");
}

TEST_F(ListaProtocolosTest, UnreadableOrOddFilesGetNoLineAndLaterFilesKeepTheirOwn) {
    // Names sort before the good receipt, so a wrong position would show.
    PastaProtocolos::arquivo(recibos, "AR00000000000001_052004.KVO", "");  // 27 characters, first "_" 3rd
    PastaProtocolos::arquivo(recibos, "AR0000000000002_052004.KVO", "<inm>123.456/001-47</inm>");  // 26
    PastaProtocolos::arquivo(recibos, "BR00000000000003_05200X.KVO", "<inm>123.456/001-47</inm>");
    PastaProtocolos::arquivo(recibos, "CR00000000000004_052004.KVO", "<inm>123.456/0a1-47</inm>");
    PastaProtocolos::arquivo(recibos, "DR00000000000005_052004.KVO", "<inm>654.321/002-11</inm>");
    PastaProtocolos::arquivo(recibos, "ZR00000000000006_052004.KVO", "<inm>123.456/001-47</inm>");
    PastaProtocolos::contribuinte(db(), 654321, 2, 11, "ALFA");
    QFile::setPermissions(recibos + "/ZR00000000000006_052004.KVO", QFileDevice::Permissions());
    const bool semLeitura = !QFile(recibos + "/ZR00000000000006_052004.KVO").open(QIODevice::ReadOnly);
    const QList<LinhaProtocolo> linhas = listar();
    // The last receipt, when it can be read, names a taxpayer missing from
    // the registry: it comes first, with no name.
    ASSERT_EQ(linhas.size(), semLeitura ? 1 : 2);
    if (!semLeitura) {
        EXPECT_EQ(linhas[0].texto, "    05/2004\t123.456/001-47\t");
        EXPECT_EQ(arquivos.at(linhas[0].posicao), "ZR00000000000006_052004.KVO");
    }
    EXPECT_EQ(linhas.last().texto, "    05/2004\t654.321/002-11\tALFA");
    EXPECT_EQ(arquivos.at(linhas.last().posicao), "DR00000000000005_052004.KVO");
}

TEST_F(ListaProtocolosTest, ReadsWholeFilesInTheWindowsCodePage) {
    const char cru[] = "<contrib>A\xC7\xC3O</contrib>\r\n\x80\x00z";
    const QByteArray bytes(cru, sizeof cru - 1);
    QFile f(recibos + "/x.kvo");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QString texto;
    ASSERT_TRUE(LerArquivoCompleto(recibos + "/x.kvo", texto));
    EXPECT_EQ(texto, QString::fromUtf8("<contrib>AÇÃO</contrib>\r\n€") + QChar(0) + "z");
    EXPECT_FALSE(LerArquivoCompleto(recibos + "/nenhum.kvo", texto));
    EXPECT_TRUE(texto.isEmpty());
    EXPECT_EQ(CaminhoArquivo("/a/", "b"), "/a/b");
    EXPECT_EQ(CaminhoArquivo("/a", "b"), "/a/b");
}
