// Issued invoices as the editor's row writer stores them: cells to columns,
// the duplicate test and the change of a stored row.

#include "core/rules/Chaves.h"
#include "declaration/LinhasDeclaracao.h"
#include "documents/GravacaoNotaEmitida.h"
#include "support/TestDatabase.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace kvo {
namespace {

using namespace kvo::test;

class GravacaoNotaEmitidaTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        inserirContribuinte(db(), "SG");
        chave = inserirDeclaracaoEditor(db(), 3, 2010, "SG");
    }
    NotaEmitida nota(const QString& sit = "P") {
        CelulasNotaEmitida c;
        c.situacao = sit;
        c.emissao = QDate(2010, 3, 15);
        c.serie = "A";
        c.numero = 41.0;
        c.tipoDocumento = "1";
        c.valor = 100.10;
        c.aliquota = 3.0;
        c.atividade = "6201501";
        c.tomador = "111.444.777-35";
        return *notaDasCelulas(c);
    }
    QVariant coluna(qint64 id, const char* nome) {
        return db().scalar(QStringLiteral("SELECT %1 FROM NotaFiscalEmitida WHERE sqNotaFiscalEmit = ?").arg(nome), {id});
    }
    ChaveDeclaracao chave;
};

TEST_F(GravacaoNotaEmitidaTest, CelulasViramColunas) {
    const qint64 id = inserirNotaEmitida(db(), chave, nota());
    EXPECT_DOUBLE_EQ(coluna(id, "vlISSNFiscalEmit").toDouble(), 3.003);  // 100,10 at 3 %, not rounded
    EXPECT_EQ(coluna(id, "nuCNPJCPFBaseTomador").toLongLong(), 111444777);
    EXPECT_EQ(coluna(id, "nuCNPJCPFFilialTomador").toInt(), 0);
    EXPECT_EQ(coluna(id, "nuCNPJCPFDigitoTomador").toInt(), 35);
    EXPECT_EQ(coluna(id, "dtEmissaoNFiscalEmit").toString(), "2010-03-15");
    EXPECT_EQ(coluna(id, "stSituacaoNotaFiscal").toString(), "P");
    EXPECT_EQ(coluna(id, "nuNotaFiscalEmit").toDouble(), 41);

    // A CNPJ with its mask, a lost note's activity, and blanks.
    CelulasNotaEmitida c;
    c.situacao = "E";
    c.emissao = "15/03/2010";
    c.tipoDocumento = 1;
    c.atividade = "6201501";
    c.tomador = "11.444.777/0001-61";
    const auto e = notaDasCelulas(c);
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->atividade.isNull());
    EXPECT_TRUE(e->numero.isNull());
    EXPECT_EQ(e->valor, 0);
    EXPECT_EQ(e->baseTomador, 11444777);
    EXPECT_EQ(e->filialTomador, 1);
    EXPECT_EQ(e->digitoTomador, 61);
    c.numero = "12,5";
    EXPECT_FALSE(notaDasCelulas(c));
}

TEST_F(GravacaoNotaEmitidaTest, Duplicata) {
    const qint64 id = inserirNotaEmitida(db(), chave, nota());
    EXPECT_TRUE(existeNotaEmitidaDuplicada(db(), chave, nota()));
    EXPECT_FALSE(existeNotaEmitidaDuplicada(db(), chave, nota(), id)) << "its own id is excluded";
    EXPECT_FALSE(existeNotaEmitidaDuplicada(db(), chave, nota("R"))) << "another situation is no duplicate";
    NotaEmitida outra = nota();
    outra.serie = "a";
    EXPECT_TRUE(existeNotaEmitidaDuplicada(db(), chave, outra)) << "série compared without regard to case";
    outra.valor = 100.11;
    EXPECT_FALSE(existeNotaEmitidaDuplicada(db(), chave, outra));

    // Without number and buyer: Null number and 0, 0, 0 match.
    NotaEmitida semNumero = nota("C");
    semNumero.numero = QVariant();
    semNumero.baseTomador = semNumero.filialTomador = semNumero.digitoTomador = 0;
    semNumero.atividade = QVariant();
    inserirNotaEmitida(db(), chave, semNumero);
    EXPECT_TRUE(existeNotaEmitidaDuplicada(db(), chave, semNumero));
    EXPECT_TRUE(coluna(db().lastInsertId(), "nuNotaFiscalEmit").isNull());

    // A quote in a série is a value, not SQL.
    NotaEmitida aspas = nota();
    aspas.serie = "A'";
    EXPECT_FALSE(existeNotaEmitidaDuplicada(db(), chave, aspas));

    // A number an earlier version stored as its grouped text is the same
    // number as the one typed; a text no number reads is none.
    NotaEmitida milhao = nota();
    milhao.numero = 1000000.0;
    milhao.valor = 500.0;
    const qint64 m = inserirNotaEmitida(db(), chave, milhao);
    const struct {
        const char* guardado;
        double digitado;
        bool duplicada;
    } textos[] = {
        {"1.000.000", 1000000, true}, {" 1000000 ", 1000000, true}, {"1.000.000", 100000, false},
        {"1.0000.00", 1000000, false}, {"1000000,5", 1000000, false},
    };
    for (const auto& t : textos) {
        SCOPED_TRACE(t.guardado);
        db().execute("UPDATE NotaFiscalEmitida SET nuNotaFiscalEmit = ? WHERE sqNotaFiscalEmit = ?",
                     {QString::fromLatin1(t.guardado), m});
        milhao.numero = t.digitado;
        EXPECT_EQ(existeNotaEmitidaDuplicada(db(), chave, milhao), t.duplicada);
        EXPECT_FALSE(existeNotaEmitidaDuplicada(db(), chave, milhao, m)) << "its own id is excluded";
        // Typed as its grouped text, the number is the same.
        milhao.numero = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(static_cast<qint64>(t.digitado));
        EXPECT_EQ(existeNotaEmitidaDuplicada(db(), chave, milhao), t.duplicada);
    }
}

// A box left empty is the same empty value as an older row's Null or empty
// text (an earlier version and the first version's import store a buyer or
// a supplier as Null, a sub-série as an empty text): the stored row in the
// older form is a duplicate of the row the window would store. A value
// where the box is empty is none.
TEST_F(GravacaoNotaEmitidaTest, UmaCaixaVaziaEIgualAoNuloOuTextoVazioDeUmaLinhaAntiga) {
    const struct {
        const char* caso;
        const char* alteracao;  // the stored row in its older form
        bool duplicada;
    } casos[] = {
        {"buyer stored as Null",
         "nuCNPJCPFBaseTomador = NULL, nuCNPJCPFFilialTomador = NULL, nuCNPJCPFDigitoTomador = NULL", true},
        {"sub-série stored as an empty text", "cdSubSerieNFiscalEmit = ''", true},
        {"série stored as an empty text", "cdSerieNFiscalEmit = ''", true},
        {"rate and ISS stored as Null", "pcAliquotaISS = NULL, vlISSNFiscalEmit = NULL", true},
        {"value stored as Null", "vlServicoNFiscalEmit = NULL", true},
        {"activity stored as 0", "cdAtividade = 0", true},
        {"a sub-série", "cdSubSerieNFiscalEmit = 'X'", false},
        {"a buyer", "nuCNPJCPFBaseTomador = 111444777, nuCNPJCPFDigitoTomador = 35", false},
    };
    NotaEmitida vazia = nota("S");
    vazia.serie = vazia.subSerie = vazia.atividade = QVariant();
    vazia.valor = vazia.aliquota = 0;
    vazia.baseTomador = vazia.filialTomador = vazia.digitoTomador = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const qint64 id = inserirNotaEmitida(db(), chave, vazia);
        db().execute(QStringLiteral("UPDATE NotaFiscalEmitida SET %1 WHERE sqNotaFiscalEmit = ?")
                         .arg(QLatin1String(c.alteracao)),
                     {id});
        EXPECT_EQ(existeNotaEmitidaDuplicada(db(), chave, vazia), c.duplicada);
        NotaEmitida comISS = vazia;
        comISS.compararISS = true;
        EXPECT_EQ(existeNotaEmitidaDuplicada(db(), chave, comISS), c.duplicada) << "the ISS compared too";
        db().execute("DELETE FROM NotaFiscalEmitida");
    }
}

TEST_F(GravacaoNotaEmitidaTest, AlteracaoLimpaDadosDeOutraSituacao) {
    const qint64 id = inserirNotaEmitida(db(), chave, nota("C"));
    db().execute("UPDATE NotaFiscalEmitida SET sqMotivo = 1, nuNotaFiscalSubstituta = 99, cdSerieNFSubstituta = 'B', "
                 "dsOutroMotivo = 'x' WHERE sqNotaFiscalEmit = ?",
                 {id});
    alterarNotaEmitida(db(), id, nota("E"));
    EXPECT_TRUE(coluna(id, "nuNotaFiscalSubstituta").isNull());
    EXPECT_TRUE(coluna(id, "cdSerieNFSubstituta").isNull());
    EXPECT_EQ(coluna(id, "sqMotivo").toInt(), 1) << "a lost note keeps its reason";
    alterarNotaEmitida(db(), id, nota("P"));
    EXPECT_TRUE(coluna(id, "sqMotivo").isNull());
    EXPECT_EQ(coluna(id, "dsOutroMotivo").toString(), "x");
}

TEST_F(GravacaoNotaEmitidaTest, TotaisDaLinha) {
    EXPECT_EQ(textoTotalNotas(somarNotasEmitidas(db(), chave).faturado), "0,00");
    inserirNotaEmitida(db(), chave, nota("P"));
    NotaEmitida r = nota("R");
    r.valor = 1234.5;
    inserirNotaEmitida(db(), chave, r);
    const TotaisNotasEmitidas t = somarNotasEmitidas(db(), chave);
    EXPECT_DOUBLE_EQ(*t.faturado, 1334.6);
    EXPECT_EQ(textoTotalNotas(t.sujeitoRetencao), "1.234,50");
}

}  // namespace
}  // namespace kvo
