#include "core/db/BancoDados.h"
#include "core/rules/Chaves.h"
#include "core/db/IndicesBanco.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace kvo;

namespace {

class IndicesOrdemGradesTest : public test::DbTest {
protected:
    QString plano(const QString& sql, int valores) {
        QStringList linhas;
        const Recordset rs = db().query("EXPLAIN QUERY PLAN " + sql, Params(valores, 1));
        for (int r = 0; r < rs.recordCount(); ++r) linhas << rs.value(r, "detail").toString();
        return linhas.join(" | ");
    }
};

// A grid's rows in display order come straight from the index, and the
// duplicate test of a row is a lookup in it (not a scan of the declaration).
TEST_F(IndicesOrdemGradesTest, GridsReadInDisplayOrderAndLookUpDuplicatesThroughTheIndex) {
    struct Caso { const char* tabela; const char* data; const char* numero; const char* id; };
    for (const Caso& c : {Caso{"NotaFiscalEmitida", "dtEmissaoNFiscalEmit", "nuNotaFiscalEmit", "sqNotaFiscalEmit"},
                          Caso{"NotaFiscalRecebida", "dtEmissaoNFiscalRec", "nuNotaFiscalRec", "sqNotaFiscalRec"}}) {
        const QString indice = QStringLiteral("USING COVERING INDEX IX_%1_Ordem").arg(c.tabela);
        const QString ordem = plano(QStringLiteral("SELECT %4 FROM %1 WHERE %5 ORDER BY %2, %3, %4")
                                        .arg(c.tabela, c.data, c.numero, c.id, ChaveDeclaracao::filtro()),
                                    7);
        EXPECT_TRUE(ordem.contains(indice)) << c.tabela << ": " << ordem.toStdString();
        EXPECT_FALSE(ordem.contains("TEMP B-TREE")) << c.tabela << ": " << ordem.toStdString();
        const QString duplicata = plano(QStringLiteral("SELECT count(*) FROM %1 WHERE %4 AND %2 = ? AND %3 = ?")
                                            .arg(c.tabela, c.data, c.numero, ChaveDeclaracao::filtro()),
                                        9);
        EXPECT_TRUE(duplicata.contains(QStringLiteral("IX_%1_Ordem").arg(c.tabela)))
            << c.tabela << ": " << duplicata.toStdString();
    }

    // A restored or old file gets them at start; running again changes nothing.
    db().execute("DROP INDEX IX_NotaFiscalEmitida_Ordem");
    garantirIndices();
    garantirIndices();
    EXPECT_EQ(db().scalar("SELECT count(*) FROM sqlite_master WHERE name = 'IX_NotaFiscalEmitida_Ordem'").toInt(), 1);
}

}  // namespace
