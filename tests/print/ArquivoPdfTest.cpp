// The file proposed when a document is saved as PDF: a name fit for a file,
// never empty, in the folder of the last PDF saved when there is one.

#include "platform/ui/DialogoImprimir.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kvo;

TEST(ArquivoPdfProposto, ANameFitForAFileInTheFolderUsedLast) {
    lembrarArquivoPdf(QString());
    const QString inicial = pastaArquivosPdf();
    EXPECT_FALSE(inicial.isEmpty());
    EXPECT_NE(QDir(inicial), QDir::root());
    const struct {
        QString documento, arquivo;
    } casos[] = {
        {"Movimento Econômico - INM 12345600147 - 04-2012", "Movimento Econômico - INM 12345600147 - 04-2012.pdf"},
        {"Recibo 05/2004: \"ACME\" <filial>|*?", "Recibo 05-2004- -ACME- -filial----.pdf"},
        {"Recibo de Retenção - INM 12345600107 - 03-2010 - Serviço Obra 1/2 - Nota 55 Série A/1",
         "Recibo de Retenção - INM 12345600107 - 03-2010 - Serviço Obra 1-2 - Nota 55 Série A-1.pdf"},
        {"../../etc/senha", "-..-etc-senha.pdf"},
        {"Relatório.PDF", "Relatório.pdf"},
        {"", "Relatório.pdf"},
        {"  ..  ", "Relatório.pdf"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.documento.toStdString());
        EXPECT_EQ(arquivoPdfProposto(c.documento), QDir(inicial).filePath(c.arquivo));
    }

    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    lembrarArquivoPdf(pasta.filePath("outro.pdf"));
    EXPECT_EQ(arquivoPdfProposto("DAM"), pasta.filePath("DAM.pdf"));
    // A folder that no longer exists is not proposed.
    lembrarArquivoPdf(pasta.filePath("sumiu/outro.pdf"));
    EXPECT_EQ(pastaArquivosPdf(), pasta.path());
    pasta.remove();
    EXPECT_EQ(pastaArquivosPdf(), inicial);
    lembrarArquivoPdf(QString());
}
