/*
 * Exercises the unbound grid with issued invoices. NotasDeclaracao serves the grid's rows from a
 * PagedRecordset of one declaration's invoices, sorted by emission date and number. On confirm it
 * writes a row back by id or inserts a new one, then refreshes the recordset and reloads the grid.
 * The fixture seeds three invoices and wires the owner, the grid and the "SG" column layout
 * together. The tests check that pt-BR text typed into number and date cells is stored as real
 * numbers and ISO dates, and that a stored row moves to its sorted place. They also check that
 * invalid text is refused with a message naming the column while the stored row stays unchanged.
 */
#include "core/edit/AuxiliaresGrade.h"
#include "core/db/BancoDados.h"
#include "core/rules/Chaves.h"
#include "TabelasTeste.h"
#include "platform/PagedRecordset.h"
#include "support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

#include <memory>

using namespace kvo;

namespace {

using C = ColunaNotaEmitida;

// The issued invoices of a declaration in a grid, as the editor will hold
// them: rows from the paged source, a stored row written by id with the
// values the grid hands over, then read again in its place.
class NotasDeclaracao : public DonoGrade {
public:
    // The recordset is opened at construction, so the grid can read rows as soon as it is bound.
    NotasDeclaracao(Database& db, const ChaveDeclaracao& chave) : m_db(db), m_chave(chave) { abrir(); }

    void abrir() {
        PagedQuery q;
        q.table = "NotaFiscalEmitida";
        q.idColumn = "sqNotaFiscalEmit";
        q.filter = ChaveDeclaracao::filtro();
        // The filter's placeholders are bound to the declaration key's values, so only this
        // declaration's invoices are read.
        q.params = m_chave.valores();
        // Sorting by date and then by number is what makes an edited date move its row, as the
        // first test checks.
        q.order = {{"dtEmissaoNFiscalEmit"}, {"nuNotaFiscalEmit"}};
        rs = std::make_unique<PagedRecordset>(m_db, q, 2);
    }

    // Maps a grid column to its table field. Only seven of the grid's 11 columns are mapped, and
    // any other column gives an empty name.
    static QString campo(int coluna) {
        switch (static_cast<C>(coluna)) {
        case C::Id: return "sqNotaFiscalEmit";
        case C::Situacao: return "stSituacaoNotaFiscal";
        case C::Emissao: return "dtEmissaoNFiscalEmit";
        case C::Serie: return "cdSerieNFiscalEmit";
        case C::Numero: return "nuNotaFiscalEmit";
        case C::ValorServico: return "vlServicoNFiscalEmit";
        case C::Aliquota: return "pcAliquotaISS";
        default: return {};
        }
    }

    int totalLinhas(const GradeDesvinculada&) override { return rs->recordCount(); }
    QVariant valorCelula(const GradeDesvinculada&, int linha, int coluna) override {
        const QString f = campo(coluna);
        // An unmapped column reads as a Null value instead of a field lookup.
        return f.isEmpty() ? QVariant() : rs->value(linha, f);
    }
    QVariant idLinha(const GradeDesvinculada&, int linha) override { return rs->id(linha); }
    // The grid's id arrives as a QVariant, and the recordset locates it by its 64-bit number.
    int linhaDoId(const GradeDesvinculada&, const QVariant& id) override { return rs->position(id.toLongLong()); }

    bool gravarLinha(GradeDesvinculada& g, const LinhaGrade& l) override {
        // Column indices come from the same "SG" layout the fixture passes to
        // definirColunasNotaEmitida; another layout name would read the wrong cells.
        const auto v = [&](C c) { return l.valor(indiceColuna(c, "SG")); };
        m_db.execute("UPDATE NotaFiscalEmitida SET stSituacaoNotaFiscal = ?, dtEmissaoNFiscalEmit = ?, "
                     "cdSerieNFiscalEmit = ?, nuNotaFiscalEmit = ?, vlServicoNFiscalEmit = ?, pcAliquotaISS = ? "
                     "WHERE sqNotaFiscalEmit = ?",
                     {v(C::Situacao), v(C::Emissao), v(C::Serie), v(C::Numero), v(C::ValorServico), v(C::Aliquota),
                      l.id});
        // refresh re-reads only this id, which may now sort to another position; recarregar then
        // makes the grid show the new order.
        rs->refresh(l.id.toLongLong());
        g.recarregar();
        // Returns true in every case. Refusals of bad text happen in the grid before this call, as
        // the second test shows.
        return true;
    }
    bool incluirLinha(GradeDesvinculada& g, const LinhaGrade& l) override {
        const auto v = [&](C c) { return l.valor(indiceColuna(c, "SG")); };
        m_db.execute("INSERT INTO NotaFiscalEmitida (aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                     "nuINMBase, nuINMFilial, stSituacaoNotaFiscal, dtEmissaoNFiscalEmit, cdSerieNFiscalEmit, "
                     "nuNotaFiscalEmit, vlServicoNFiscalEmit, pcAliquotaISS) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     m_chave.valores() + Params{v(C::Situacao), v(C::Emissao), v(C::Serie), v(C::Numero),
                                                v(C::ValorServico), v(C::Aliquota)});
        // The new row's id is added to the recordset so the grid can find it without reopening the
        // query.
        rs->add(m_db.lastInsertId());
        g.recarregar();
        return true;
    }

    // Public so the tests can read ids and positions directly.
    std::unique_ptr<PagedRecordset> rs;

private:
    // Held by reference, so the database must outlive this owner.
    Database& m_db;
    ChaveDeclaracao m_chave;
};

class GradeNotaEmitidaTest : public test::DbTest {
protected:
    void SetUp() override {
        test::DbTest::SetUp();
        test::inserirDeclaracao(db(), chave);
        // n - 8 gives emission days 2, 3 and 4 of the month for numbers 10, 11 and 12, so date
        // order and number order agree. Each row has situation 'P', series 'A', value 100 and rate
        // 2.5.
        for (int n : {10, 11, 12})
            db().execute("INSERT INTO NotaFiscalEmitida (aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, "
                         "nuCNPJCPFDigito, nuINMBase, nuINMFilial, stSituacaoNotaFiscal, dtEmissaoNFiscalEmit, "
                         "cdSerieNFiscalEmit, nuNotaFiscalEmit, vlServicoNFiscalEmit, pcAliquotaISS) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, 'P', ?, 'A', ?, 100, 2.5)",
                         chave.valores() + Params{QDate(2024, 3, n - 8), n});
        // The owner is built before the grid that reads it, and its member is declared first, so
        // the grid is destroyed before it.
        notas = std::make_unique<NotasDeclaracao>(db(), chave);
        grade = std::make_unique<GradeDesvinculada>(*notas);
        // This layout name must match the one NotasDeclaracao uses when it reads cell values.
        definirColunasNotaEmitida(*grade, "SG");
        grade->permitirInclusao(true);
        grade->recarregar();
    }
    int col(C c) const { return indiceColuna(c, "SG"); }
    Recordset armazenada(qint64 id) {
        // typeof() is selected beside each value so the tests see the storage class, not only a
        // value that happens to convert.
        return db().query("SELECT typeof(vlServicoNFiscalEmit) AS tv, vlServicoNFiscalEmit, "
                          "typeof(dtEmissaoNFiscalEmit) AS td, dtEmissaoNFiscalEmit, nuNotaFiscalEmit, "
                          "typeof(pcAliquotaISS) AS ta, pcAliquotaISS FROM NotaFiscalEmitida "
                          "WHERE sqNotaFiscalEmit = ?",
                          {id});
    }

    ChaveDeclaracao chave{{11222333, 1, 81, 100200, 1}, {2024, 3}};
    std::unique_ptr<NotasDeclaracao> notas;
    std::unique_ptr<GradeDesvinculada> grade;
};

TEST_F(GradeNotaEmitidaTest, TypedNumbersAndDatesAreStoredAsNumbersAndDates) {
    // Fatal mode stops the test at once on any model inconsistency the tester detects while the
    // grid is used.
    QAbstractItemModelTester tester(grade.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(grade->columnCount(), 11);
    EXPECT_EQ(grade->headerData(col(C::ValorServico), Qt::Horizontal).toString(), "Valor Serviço");
    // Row 0 is the invoice of day 2, the earliest, shown as dd/MM/yyyy.
    EXPECT_EQ(grade->data(grade->index(0, col(C::Emissao))).toString(), "02/03/2024");
    // A number is edited as its pt-BR text.
    EXPECT_EQ(grade->data(grade->index(0, col(C::Aliquota)), Qt::EditRole).toString(), "2,5");

    // The first invoice gets a later date: stored, it moves to the end.
    const qint64 id = notas->rs->id(0);
    // In pt-BR text the dot groups thousands and the comma marks decimals, so "1.234,57" must be
    // stored as the real 1234.57.
    ASSERT_TRUE(grade->setData(grade->index(0, col(C::ValorServico)), "1.234,57"));
    ASSERT_TRUE(grade->setData(grade->index(0, col(C::Emissao)), "05/03/2024"));
    ASSERT_TRUE(grade->confirmarLinha());
    Recordset rs = armazenada(id);
    EXPECT_EQ(rs.text("tv"), "real");
    EXPECT_DOUBLE_EQ(rs.number("vlServicoNFiscalEmit"), 1234.57);
    EXPECT_EQ(rs.text("td"), "text");
    EXPECT_EQ(rs.date("dtEmissaoNFiscalEmit"), QDate(2024, 3, 5));
    EXPECT_EQ(rs.text("dtEmissaoNFiscalEmit"), "2024-03-05");
    // Day 5 sorts after days 3 and 4, so the edited invoice moves from position 0 to position 2.
    EXPECT_EQ(notas->rs->position(id), 2);
    EXPECT_EQ(grade->data(grade->index(2, col(C::Emissao))).toString(), "05/03/2024");

    // The fill-in assistant's copy of the row above goes through the same
    // step: the rate 2,5 stays 2.5 and the number is the next one.
    ASSERT_TRUE(grade->definirPosicao(grade->linhaNova(), col(C::Situacao)));
    // The row above is now the edited invoice, number 10 with rate 2.5. The copy takes number 11
    // and keeps the rate as the real 2.5 instead of the text "2,5".
    CopiarLinhaAnterior(*grade, "SG");
    // A date without leading zeros is accepted and stored as ISO text.
    ASSERT_TRUE(grade->setData(grade->index(3, col(C::Emissao)), "6/3/2024"));
    ASSERT_TRUE(grade->confirmarLinha());
    rs = armazenada(db().lastInsertId());
    EXPECT_EQ(rs.text("ta"), "real");
    EXPECT_DOUBLE_EQ(rs.number("pcAliquotaISS"), 2.5);
    EXPECT_EQ(rs.number("nuNotaFiscalEmit"), 11);
    EXPECT_EQ(rs.text("dtEmissaoNFiscalEmit"), "2024-03-06");
}

TEST_F(GradeNotaEmitidaTest, TextThatIsNoNumberOrDateIsRefusedNamingTheColumn) {
    // Row 1 is the invoice of day 3 with value 100; the checks in the loop prove it stays stored
    // as it was.
    const qint64 id = notas->rs->id(1);
    struct Caso { C coluna; const char* texto; const char* mensagem; };
    for (const Caso& c : {Caso{C::ValorServico, "12,3x", "\"12,3x\" não é um número válido na coluna \"Valor Serviço\"."},
                          Caso{C::Emissao, "31/02/2024",
                               "\"31/02/2024\" não é uma data válida na coluna \"Emissão\". "
                               "Digite a data como dd/mm/aaaa."},
                          Caso{C::Numero, "1,2,3", "\"1,2,3\" não é um número válido na coluna \"Número\"."}}) {
        msgs.expect(c.mensagem);
        // setData accepts any text; the check happens only when the row is confirmed.
        ASSERT_TRUE(grade->setData(grade->index(1, col(c.coluna)), c.texto));
        EXPECT_FALSE(grade->confirmarLinha()) << c.texto;
        msgs.verify();
        EXPECT_TRUE(grade->emEdicao());
        EXPECT_EQ(grade->data(grade->index(1, col(c.coluna))).toString(), c.texto);  // as typed
        Recordset rs = armazenada(id);
        EXPECT_EQ(rs.text("tv"), "real");
        EXPECT_EQ(rs.number("vlServicoNFiscalEmit"), 100);
        EXPECT_EQ(rs.text("dtEmissaoNFiscalEmit"), "2024-03-03");
        // Leaves the edit so the next case starts again from the stored row.
        grade->cancelarEdicao();
    }
    // A blank number or date reaches the writer as Null, never as text.
    ASSERT_TRUE(grade->setData(grade->index(1, col(C::Aliquota)), " "));
    ASSERT_TRUE(grade->confirmarLinha());
    EXPECT_EQ(armazenada(id).text("ta"), "null");
}

}  // namespace
