// The editor's three document grids under the keyboard and the mouse, inside
// the real main window: a click on a cell of the empty new-row line keeps
// that cell, Tab walks along the line, Tab past the last cell of a typed row
// stores it and goes on to the next empty line, a refused row keeps the
// cursor where it was, and reaching the new-row line from a stored row by
// the keyboard starts at the row's first column.

#include "declaration/ui/AreaCupomFiscal.h"
#include "declaration/ui/AreaNotasEmitidas.h"
#include "declaration/ui/AreaNotasRecebidas.h"
#include "declarationui/EditorNaPrincipal.h"
#include "platform/ui/VisaoGrade.h"
#include "support/DriverGrade.h"
#include "support/JanelaTeste.h"
#include "support/LinhaNovaGrade.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>

namespace kvo {
namespace {

using namespace kvo::test;

struct Caso {
    const char* botao;
    const char* grade;
    const char* tabela;
    QStringList linha;      // typed from `primeira`
    int primeira;           // the row's first column
    int clicada;            // a later column of the new-row line
    int ultima;             // the last column the cursor takes
    int quebrada;           // emptied or changed to make the row refused ...
    QString valorQuebrado;  // ... with this text
    QString mensagem;       // ... and this message
};

const QList<Caso>& casos() {
    namespace N = colunaNota;
    namespace R = colunaRecebida;
    namespace K = colunaCupom;
    static const QList<Caso> lista = {
        {"cmdNotasEmitidas", "tdbNotaFiscalEmitida", "NotaFiscalEmitida",
         {"P", "15/03/2010", "A", "", "41", "1", "1234,57", "5", "6201501", "11.444.777/0001-61"}, N::Situacao,
         N::Emissao, N::Tomador, N::Tomador, "", "Campo CNPJ/CPF Tomador é de Preenchimento Obrigatório."},
        {"cmdNotasRecebidas", "tdbNotaFiscalRecebida", "NotaFiscalRecebida",
         {"15/03/2010", "", "1", "A", "", "41", "1000,00", "S", "N", "5", "50,00", "11.444.777/0001-61", "ORV"},
         R::Emissao, R::Valor, R::Municipio, R::Numero, "",
         "Campo Número é de Preenchimento Obrigatório. No caso de Recibo sem número, preencher com zero."},
        {"cmdCupomFiscal", "tdbCupomFiscal", "CupomEmitido", {"1", "10/03/2010", "7", "100", "200", "1000,00", "5"},
         K::Maquina, K::Base, K::Aliquota, K::Final, "99", "Campo Nº Final deve ser maior ou igual ao Nº Inicial."},
    };
    return lista;
}

class GradesDocumentoTecladoTest : public EditorNaPrincipalTest {
protected:
    void abrir() {
        inserirContribuinte(db(), "SG");
        inserirDeclaracaoEditor(db(), 3, 2010, "SG");
        inserirAtividade(db(), 6201501);
        w = abrirEditor(3, 2010, totais);
        clicar(w, "cmdDadosFiscais");
        // The provider registry is not what these tests are about.
        controle<QCheckBox>(w, "chkVerificaPrestador")->setChecked(false);
    }
    int contar(const char* tabela) { return db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(tabela)).toInt(); }

    TotaisContados totais;
};

TEST_F(GradesDocumentoTecladoTest, CliqueTabEFimDaLinhaNasTresGrades) {
    abrir();
    for (const Caso& c : casos()) {
        SCOPED_TRACE(c.grade);
        clicar(w, c.botao);
        GradeDesvinculada& g = *controle<VisaoGrade>(w, c.grade)->grade();
        DriverGrade d(g);
        ASSERT_EQ(g.totalLinhas(), 0);
        EXPECT_EQ(g.colunaAtual(), c.primeira);

        // A click on a later cell of the empty line keeps that cell; Tab goes on along the line.
        ASSERT_NO_FATAL_FAILURE(conferirCliqueETabNaLinhaNova(g, c.clicada));
        EXPECT_EQ(w->ContextoEdicao, "NEXCLUSAO");

        // Tab past the last cell of a typed row stores it; the next row starts on the empty line.
        ASSERT_TRUE(d.digitarLinhaNova(c.linha, c.primeira));
        ASSERT_TRUE(d.clicar(g.linhaNova(), c.ultima));
        ASSERT_TRUE(d.tab());
        EXPECT_EQ(contar(c.tabela), 1);
        EXPECT_EQ(g.totalLinhas(), 1);
        EXPECT_FALSE(g.emEdicao());
        EXPECT_EQ(g.linhaAtual(), g.linhaNova());
        EXPECT_EQ(g.colunaAtual(), c.primeira);
        EXPECT_EQ(w->ContextoEdicao, "NEXCLUSAO");

        // A refused row: its message, the row kept as typed, the cursor where it was.
        QStringList quebrada = c.linha;
        quebrada[c.quebrada - c.primeira] = c.valorQuebrado;
        ASSERT_TRUE(d.digitarLinhaNova(quebrada, c.primeira));
        ASSERT_TRUE(d.clicar(g.linhaNova(), c.ultima));
        msgs.expect(c.mensagem);
        EXPECT_TRUE(d.tab());
        EXPECT_EQ(contar(c.tabela), 1);
        EXPECT_TRUE(g.edicaoNova());
        EXPECT_EQ(g.linhaAtual(), g.linhaNova());
        EXPECT_EQ(g.colunaAtual(), c.ultima);
        EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
        clicar(w, "cmdCancelar");

        // From a stored row, the keyboard brings the cursor to the new row's first column.
        ASSERT_TRUE(d.clicar(0, c.clicada));
        ASSERT_TRUE(d.irParaLinha(g.linhaNova()));
        EXPECT_EQ(g.colunaAtual(), c.primeira);
        EXPECT_EQ(w->ContextoEdicao, "NEXCLUSAO");
    }
}

// The toolbar's Confirmar refused a coupon row: the message once, the cursor
// on the row and in the column where it was, the keyboard back in the grid.
TEST_F(GradesDocumentoTecladoTest, CupomRecusadoPeloConfirmarDeixaOCursorOndeEstava) {
    namespace K = colunaCupom;
    abrir();
    principal->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(principal));
    clicar(w, "cmdCupomFiscal");
    auto* visao = controle<VisaoGrade>(w, "tdbCupomFiscal");
    GradeDesvinculada& g = *visao->grade();
    DriverGrade d(g);
    const Caso& cupom = casos().at(2);
    ASSERT_TRUE(d.digitarLinhaNova(cupom.linha));
    clicar(w, "cmdConfirmar");
    ASSERT_EQ(contar("CupomEmitido"), 1);

    struct Recusa { int linha; int coluna; };
    for (const Recusa& r : {Recusa{g.linhaNova(), K::Base}, Recusa{0, K::Base}}) {
        SCOPED_TRACE(r.linha);
        ASSERT_TRUE(d.digitarLinha(r.linha, cupom.linha));
        ASSERT_TRUE(d.digitar(r.linha, K::Final, "99"));
        ASSERT_TRUE(d.clicar(r.linha, r.coluna));
        w->setFocus();  // the click on the toolbar takes the keyboard from the grid
        msgs.expect(cupom.mensagem);
        clicar(w, "cmdConfirmar");
        EXPECT_EQ(msgs.pending(), 0);
        EXPECT_EQ(contar("CupomEmitido"), 1);
        EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
        EXPECT_EQ(g.linhaEmEdicao(), r.linha);
        EXPECT_EQ(g.linhaAtual(), r.linha);
        EXPECT_EQ(g.colunaAtual(), r.coluna);
        EXPECT_EQ(QApplication::focusWidget(), visao);
        clicar(w, "cmdCancelar");
    }
}

}  // namespace
}  // namespace kvo
