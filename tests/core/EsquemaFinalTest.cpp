// From the base schema the runner records all 52 steps, and the database it
// leaves has the tables, columns (in order), keys, foreign keys and code
// rows of the expected final schema.

#include "AtualizacaoBancoSupport.h"

#include "core/upgrade/ReconstrucaoTabela.h"

#include <QFile>

namespace kvo::test {
namespace {

// Tables whose rows the comparison includes (the others hold user data,
// engine texts or CNAE tables loaded from files).
const QStringList kTabelasCodigo = {"TipoDocumento", "MotivoCompensacao", "MotivoCancelamentoExtravio", "Qualificacao",
                                    "Feriado", "Aliquota", "ISSUniProfissional", "PropriedadeCampo"};

QString texto(const QVariant& v) { return v.isNull() ? QStringLiteral("<null>") : v.toString(); }

QStringList descrever(Database& db) {
    QStringList d;
    const Recordset tabelas = db.query(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name"));
    for (int t = 0; t < tabelas.recordCount(); ++t) {
        const QString nome = tabelas.value(t, QStringLiteral("name")).toString();
        d << QStringLiteral("TABLE %1").arg(nome);
        const Recordset cols = db.query(QStringLiteral("PRAGMA table_info(%1)").arg(nome));
        for (int i = 0; i < cols.recordCount(); ++i)
            d << QStringLiteral("  col %1 %2 %3 notnull=%4 pk=%5 dflt=%6")
                     .arg(texto(cols.value(i, "cid")), texto(cols.value(i, "name")), texto(cols.value(i, "type")),
                          texto(cols.value(i, "notnull")), texto(cols.value(i, "pk")), texto(cols.value(i, "dflt_value")));
        QStringList fks;
        const Recordset fk = db.query(QStringLiteral("PRAGMA foreign_key_list(%1)").arg(nome));
        for (int i = 0; i < fk.recordCount(); ++i)
            fks << QStringLiteral("  fk %1.%2 -> %3.%4")
                       .arg(texto(fk.value(i, "from")), texto(fk.value(i, "seq")), texto(fk.value(i, "table")),
                            texto(fk.value(i, "to")));
        fks.sort();
        d << fks;
        QStringList indices;
        const Recordset idx = db.query(QStringLiteral("PRAGMA index_list(%1)").arg(nome));
        for (int i = 0; i < idx.recordCount(); ++i) {
            QStringList colunas;
            const Recordset info =
                db.query(QStringLiteral("PRAGMA index_info(%1)").arg(idx.value(i, "name").toString()));
            for (int c = 0; c < info.recordCount(); ++c) colunas << texto(info.value(c, "name"));
            indices << QStringLiteral("  index unique=%1 origin=%2 (%3)")
                           .arg(texto(idx.value(i, "unique")), texto(idx.value(i, "origin")), colunas.join(','));
        }
        indices.sort();
        d << indices;
        // The names of the keys and foreign keys, with what they hold.
        QStringList restricoes = DefinicaoTabela::ler(db, nome).restricoes();
        restricoes.sort();
        for (const QString& r : restricoes) d << QStringLiteral("  constraint ") + r;
    }
    for (const QString& t : kTabelasCodigo + QStringList{"AtualizaDados"}) {
        const Recordset rs = db.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(t));
        for (int r = 0; r < rs.recordCount(); ++r) {
            QStringList valores;
            for (const QString& f : rs.fieldNames()) valores << texto(rs.value(r, f));
            d << QStringLiteral("ROW %1 %2").arg(t, valores.join('|'));
        }
    }
    return d;
}

TEST_F(BaseTest, FromTheBaseSchemaAllStepsLeadToTheFinalSchema) {
    esperarCaixasCNAE(faixa(1, 52));
    EXPECT_EQ(AtualizarBancoDados(), ResultadoAtualizacao::Concluida);
    EXPECT_EQ(registrados(), faixa(1, 52));
    EXPECT_TRUE(ponteiroNormal());

    QFile f(QStringLiteral(KVO_FIXTURES_DIR "/esquema_final.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    auto esperado = Database::open(pasta() + QStringLiteral("/esperado.mdb"), kChaveTeste, Database::Mode::Create);
    esperado->execute(QStringLiteral("PRAGMA synchronous = OFF"));
    esperado->executeScript(QString::fromUtf8(f.readAll()));

    const QStringList obtido = descrever(db());
    const QStringList alvo = descrever(*esperado);
    EXPECT_EQ(obtido.join('\n').toStdString(), alvo.join('\n').toStdString());

    // The loads read the fixed files of the program folder whatever their
    // letter case (the 2004 file is absent, which its steps accept).
    EXPECT_EQ(carregados, (QStringList{pasta() + "/ATUALIZACAOCNAEKVO_02_03_2007.CNAE",
                                       pasta() + "/atualizacaocnaekvo_03_01_2011.cnae",
                                       pasta() + "/ATUALIZACAOCNAEKVO_03_01_2012.CNAE"}));
}

}  // namespace
}  // namespace kvo::test
