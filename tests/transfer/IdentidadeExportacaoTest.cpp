// The mark a part of a set carries in its trailer: written and read back
// whole, and any other text after a trailer's count is no mark (nor a
// trailer the import takes).

#include "transfer/IdentidadeExportacao.h"

#include "platform/Services.h"

#include <gtest/gtest.h>

using namespace kvo;

namespace {

IdentidadeParte identidade(int parte, int partes, int de, int ate) {
    IdentidadeParte id;
    id.hora = QStringLiteral("235959");
    id.marca = QStringLiteral("00FF00FF00FF");
    id.parte = parte;
    id.partes = partes;
    id.de = de;
    id.ate = ate;
    return id;
}

TEST(IdentidadeExportacao, APartsTrailerCarriesItsMarkAndMonths) {
    const QString rodape = RodapeParte(1234, identidade(2, 3, 202502, 202505));
    EXPECT_EQ(rodape, QStringLiteral("F01234P0203235959") + QStringLiteral("00FF00FF00FF202502202505"));
    EXPECT_EQ(rodape.size(), IdentidadeParte::kComprimentoRodape);
    const auto lido = IdentidadeDoRodape(rodape);
    ASSERT_TRUE(lido.has_value());
    EXPECT_EQ(lido->parte, 2);
    EXPECT_EQ(lido->partes, 3);
    EXPECT_EQ(lido->de, 202502);
    EXPECT_EQ(lido->ate, 202505);
    EXPECT_EQ(lido->exportacao(), QStringLiteral("23595900FF00FF00FF"));
    EXPECT_TRUE(RodapeBemFormado(rodape));
    // A single file's trailer is a trailer without a mark.
    EXPECT_TRUE(RodapeBemFormado(QStringLiteral("F01234")));
    EXPECT_FALSE(IdentidadeDoRodape(QStringLiteral("F01234")).has_value());
    // Two marks drawn for two exports of one second differ.
    EXPECT_NE(NovaIdentidadeExportacao().marca, NovaIdentidadeExportacao().marca);
    // The export's time is the program's clock's.
    FixedClock relogio(QDateTime(QDate(2026, 12, 15), QTime(14, 2, 11)));
    Servicos::definirRelogio(&relogio);
    const QString hora = NovaIdentidadeExportacao().hora;
    Servicos::definirRelogio(nullptr);
    EXPECT_EQ(hora, QStringLiteral("140211"));
}

TEST(IdentidadeExportacao, AnyOtherTextAfterTheCountIsNoMark) {
    const QString bom = RodapeParte(1234, identidade(2, 3, 202502, 202505));
    const struct {
        const char* caso;
        QString rodape;
    } casos[] = {
        {"a blank after the count", QStringLiteral("F01234 ")},
        {"cut short", bom.left(bom.size() - 1)},
        {"one character more", bom + QLatin1Char('0')},
        {"a lower-case mark", QString(bom).replace(QStringLiteral("00FF00FF00FF"), QStringLiteral("00ff00ff00ff"))},
        {"part 0", RodapeParte(1234, identidade(0, 3, 0, 202505))},
        {"part past the parts", RodapeParte(1234, identidade(4, 3, 202502, 999999))},
        {"a set of one part", RodapeParte(1234, identidade(1, 1, 0, 999999))},
        {"a time that is none", QString(bom).replace(QStringLiteral("235959"), QStringLiteral("245959"))},
        {"the first part from a month", RodapeParte(1234, identidade(1, 3, 202401, 202505))},
        {"a middle part to the end", RodapeParte(1234, identidade(2, 3, 202502, 999999))},
        {"the last part not to the end", RodapeParte(1234, identidade(3, 3, 202502, 202505))},
        {"months backwards", RodapeParte(1234, identidade(2, 3, 202505, 202502))},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_FALSE(IdentidadeDoRodape(c.rodape).has_value()) << c.rodape.toStdString();
        EXPECT_FALSE(RodapeBemFormado(c.rodape)) << c.rodape.toStdString();
    }
}

}  // namespace
