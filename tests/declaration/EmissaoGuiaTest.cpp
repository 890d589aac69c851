#include "declaration/Compensacoes.h"
#include "declaration/EmissaoGuia.h"
#include "declaration/ResumoISS.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace kvo {
namespace {

class EmissaoGuiaTest : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db().execute("DELETE FROM Feriado");
        for (const char* d : {"2015-09-07", "2006-04-21"})
            db().execute("INSERT INTO Feriado (dtFeriado, dsFeriado) VALUES (?, 'Feriado')", {QString::fromLatin1(d)});
    }
    static PedidoGuia pedido(bool proprio = true) {
        PedidoGuia p;
        p.proprio = proprio;
        p.inm = QStringLiteral("123.456.789-78");
        p.textoCalculado = QStringLiteral("1.234,50");
        p.competencia = {2006, 3};
        return p;
    }
};

TEST_F(EmissaoGuiaTest, VencimentoELimitePorCompetencia) {
    struct Caso {
        int mes, ano;
        const char* vencimento;
        const char* limite;
    };
    const Caso casos[] = {
        {3, 2006, "05/04/2006", "05/04/2006"},
        {12, 2006, "05/01/2007", "05/01/2007"},
        {1, 2005, "11/02/2005", "11/02/2005"},
        {12, 2009, "11/01/2010", "11/01/2010"},
        {3, 2008, "05/04/2008", "07/04/2008"},  // Saturday: the Monday
        {8, 2015, "05/09/2015", "08/09/2015"},  // Saturday, and the Monday a holiday
    };
    for (const Caso& c : casos) {
        const Competencia comp{c.ano, c.mes};
        EXPECT_EQ(vencimentoCompetencia(comp).toString("dd/MM/yyyy"), c.vencimento) << c.mes << "/" << c.ano;
        EXPECT_EQ(limitePagamento(comp).toString("dd/MM/yyyy"), c.limite) << c.mes << "/" << c.ano;
    }
    EXPECT_EQ(legendaVencimento({2006, 3}), "Vencimento: 05/04/2006 Limite de Pagamento: 05/04/2006");
    EXPECT_EQ(ultimoDiaPagamento({2006, 3}), QDate(2006, 4, 28));
    EXPECT_EQ(ultimoDiaPagamento({2006, 12}), QDate(2007, 1, 31));
}

TEST_F(EmissaoGuiaTest, RecusasNaOrdemDasVerificacoes) {
    struct Caso {
        const char* nome;
        std::function<void(PedidoGuia&)> ajuste;
        const char* recusa;
    };
    const Caso casos[] = {
        {"confirmacao", [](PedidoGuia& p) { p.emConfirmacao = true; p.inm = "1"; }, "Confirme ou Cancele a operação."},
        // A value of the month no writer carries: no slip, calculated or
        // informed, and the sentence names it and where it is mended.
        {"valor que não é número",
         [](PedidoGuia& p) {
             p.inm = "1";
             p.valorCalculado = false;
             p.textoInformado = "10";
             p.naoNumero = ValorNaoNumero{"a nota fiscal emitida nº 2 tem no campo \"ISS da Nota\" o valor \"abc\", "
                                          "que é um texto que não é um número",
                                          " Esse valor vem da coluna \"ISS\"."};
         },
         "Impossível Emitir DAM. A nota fiscal emitida nº 2 tem no campo \"ISS da Nota\" o valor \"abc\", que é um "
         "texto que não é um número: o imposto do mês não pode ser calculado. Esse valor vem da coluna \"ISS\"."},
        {"inm", [](PedidoGuia& p) { p.inm = "123.456.789-77"; }, "INM inválido."},
        {"informado vazio", [](PedidoGuia& p) { p.valorCalculado = false; p.textoInformado = "  "; },
         "Impossível Emitir DAM. Valor do Imposto deve ser preenchido."},
        {"informado inválido", [](PedidoGuia& p) { p.valorCalculado = false; p.textoInformado = "1,2,3"; },
         "Impossível Emitir DAM. Valor do Imposto inválido."},
        // A summary over a value stored as infinity computed no figure: no
        // slip, and the way to the value that is no number.
        {"calculado sem valor", [](PedidoGuia& p) { p.textoCalculado = kTextoSemValor; },
         "Impossível Emitir DAM. O ISS calculado não é um número: um valor, ISS ou alíquota guardado num documento da "
         "declaração não é um número finito. Faça a Verificação de Pendências da declaração, que nomeia esse "
         "documento e onde corrigi-lo, corrija-o e emita o DAM de novo."},
        {"data vazia", [](PedidoGuia& p) { p.pagarNoLimite = false; },
         "Impossível Emitir DAM. Data de Pagamento é de Preenchimento obrigatório."},
        {"data inexistente", [](PedidoGuia& p) { p.pagarNoLimite = false; p.textoData = "31/04/2006"; },
         "Impossível Emitir DAM. A data de pagamento informada não existe"},
        {"antes do vencimento", [](PedidoGuia& p) { p.pagarNoLimite = false; p.textoData = "04/04/2006"; },
         "Impossível Emitir DAM. Data de Pagamento deve ser maior que 05/04/2006 ."},
        {"antes do limite",
         [](PedidoGuia& p) { p.competencia = {2008, 3}; p.pagarNoLimite = false; p.textoData = "06/04/2008"; },
         "Impossível Emitir DAM. Data de Pagamento deve ser maior que a data Limite de Pagamento:07/04/2008 ."},
        {"depois do mês seguinte", [](PedidoGuia& p) { p.pagarNoLimite = false; p.textoData = "02/05/2006"; },
         "Impossível Emitir DAM. Data de Pagamento deve ser menor ou igual a 28/04/2006 ."},
        {"calculado zero", [](PedidoGuia& p) { p.textoCalculado = "0,00"; },
         "Impossível Emitir DAM. Não há imposto a ser recolhido. "},
        {"calculado negativo", [](PedidoGuia& p) { p.textoCalculado = "-10,00"; },
         "Impossível Emitir DAM. Não há imposto a ser recolhido. "},
        {"próprio informado zero", [](PedidoGuia& p) { p.valorCalculado = false; p.textoInformado = "0"; },
         "Impossível Emitir DAM. Não há imposto a ser recolhido. "},
    };
    for (const Caso& c : casos) {
        PedidoGuia p = pedido();
        c.ajuste(p);
        EXPECT_EQ(analisarEmissaoGuia(p).recusa, QString::fromUtf8(c.recusa)) << c.nome;
    }
    // The withheld slip: no edit check, and an informed 0 counts as empty.
    PedidoGuia r = pedido(false);
    r.emConfirmacao = true;
    EXPECT_TRUE(analisarEmissaoGuia(r).ok());
    r.valorCalculado = false;
    r.textoInformado = "0,00";
    EXPECT_EQ(analisarEmissaoGuia(r).recusa, "Impossível Emitir DAM. Valor do Imposto deve ser preenchido.");
}

TEST_F(EmissaoGuiaTest, ValorDataEPerguntaDoDiaNaoUtil) {
    const AnaliseGuia limite = analisarEmissaoGuia(pedido());
    ASSERT_TRUE(limite.ok());
    EXPECT_DOUBLE_EQ(limite.valor, 1234.5);
    EXPECT_EQ(limite.vencimento, QDate(2006, 4, 5));
    EXPECT_EQ(limite.pagamento, QDate(2006, 4, 5));
    EXPECT_TRUE(limite.pergunta.isEmpty());

    PedidoGuia p = pedido();
    p.valorCalculado = false;
    p.textoInformado = "99,9";
    p.pagarNoLimite = false;
    p.textoData = "23/04/2006";  // a Sunday; Friday 21 is a holiday
    const AnaliseGuia domingo = analisarEmissaoGuia(p);
    ASSERT_TRUE(domingo.ok());
    EXPECT_DOUBLE_EQ(domingo.valor, 99.9);
    EXPECT_EQ(domingo.pagamento, QDate(2006, 4, 23));  // passed unchanged: the slip moves it
    EXPECT_EQ(domingo.pergunta, "Data informada não é dia útil. A data de pagamento será antecipada para 20/04/2006. "
                                "Confirma emissão do DAM?");
    p.textoData = "28/04/2006";
    EXPECT_TRUE(analisarEmissaoGuia(p).pergunta.isEmpty());
}

TEST(CompensacoesTest, ValidacaoNaOrdemDasRegras) {
    struct Caso {
        const char* competencia;
        QVariant aCompensar, compensado, motivo;
        const char* outro;
        const char* mensagem;
    };
    const Caso casos[] = {
        {" ", 10.0, 5.0, 1, "", "Campo Competência é de preenchimento obrigatório."},
        {"03/200", 10.0, 5.0, 1, "", "Campo Competência deve possuir o formato MM/AAAA."},
        {"13/2005", 10.0, 5.0, 1, "", "Mês e Ano de Competência inválidos."},
        {"04/2006", 10.0, 5.0, 1, "",
         "Mês e Ano de Competência deve ser menor ou igual aos Mês e Ano da Competência da Declaração em aberto."},
        {"12/2001", 10.0, 5.0, 1, "", "Ano de Competência deve ser igual ou superior a 2002."},
        {"03/2006", QVariant(), 5.0, 1, "", "Campo Valor a ser Compensado é de preenchimento obrigatório."},
        {"03/2006", 10.0, QVariant(), 1, "", "Campo Valor Compensado na Declaração é de preenchimento obrigatório."},
        {"03/2006", 10.0, 10.01, 1, "",
         "Valor Compensado na Declaração deve ser menor ou igual ao Valor a ser Compensado."},
        {"03/2006", 10.0, 10.0, QVariant(), "", "Campo Motivo da Compensação é de preenchimento obrigatório."},
        {"03/2006", 10.0, 10.0, 8, "  ", "Campo Outro Motivo da Compensação é de preenchimento obrigatório."},
        {"03/2006", 10.0, 10.0, 8, "Acordo", ""},  // the same month, compensated = to compensate
        {"01/2002", 10.0, 0.0, 2, "", ""},
    };
    for (const Caso& c : casos) {
        const LinhaCompensacao l{QString::fromLatin1(c.competencia), c.aCompensar, c.compensado, c.motivo,
                                 QString::fromLatin1(c.outro)};
        EXPECT_EQ(validarCompensacao(l, {2006, 3}), QString::fromUtf8(c.mensagem)) << c.competencia;
    }
}

TEST(CompensacoesTest, LimiteAoFecharComparaCentavos) {
    // 70,00 due after 30,00 already compensated: 100,00 before compensations.
    EXPECT_FALSE(compensacaoAcimaDoLimite(70.0 + 30.0, "100,00", false));
    EXPECT_TRUE(compensacaoAcimaDoLimite(70.0 + 30.0, "100,01", false));
    EXPECT_FALSE(compensacaoAcimaDoLimite(70.0 + 30.0, "100,01", true));  // Simples Nacional
    EXPECT_FALSE(compensacaoAcimaDoLimite(0.0, "", false));              // no rows
    EXPECT_FALSE(compensacaoAcimaDoLimite(0.1 + 0.2, "0,30", false));
    EXPECT_EQ(textoTotalCompensacao(QVariant()), "");
    EXPECT_EQ(textoTotalCompensacao(1234.5), "1.234,50");
}

}  // namespace
}  // namespace kvo
