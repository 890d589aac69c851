// The issued-invoice rules of the editor and of the issued-documents window:
// the first failing rule and its message, for rows typed as text and for rows
// the grid already parsed.

#include "documents/RegrasNotaEmitida.h"

#include <gtest/gtest.h>

#include <QDate>

namespace kvo {
namespace {

// Query stubs for the rules. A rate exists only for 2, 3 and 5. The series check refuses series
// "ZZ" with two messages and, when given a list, records each call as "type/series".
ConsultasRegrasNota consultas(QStringList* series = nullptr) {
    return {[](double a) { return a == 2 || a == 3 || a == 5; },
            [series](const QString& tipo, const QString& serie, const QString&, int) {
                if (series) *series << tipo + "/" + serie;
                return serie == "ZZ" ? QStringList{"Série inválida.", "Sub-série inválida."} : QStringList{};
            }};
}

// A row that passes the editor rules for situation "P": dated 15/03/2010, with cells typed as text
// the way the grid holds them before parsing. Its taker CNPJ ends in -61 and differs from the
// declarant's.
CelulasNotaEmitida linha(const QString& sit) {
    CelulasNotaEmitida c;
    c.situacao = sit;
    c.emissao = "15/03/2010";
    c.serie = "A";
    c.numero = "41";
    c.tipoDocumento = "1";
    c.valor = "1.234,57";
    c.aliquota = "5";
    c.atividade = "6201501";
    c.tomador = "11.444.777/0001-61";
    return c;
}

// Editor context for 3/2010. tipo fills both the declaration type and the taxpayer's service type;
// Simples is off unless asked for.
ContextoNotaEditor editor(const QString& tipo = "SG", bool simples = false) {
    ContextoNotaEditor k;
    k.mmRef = 3;
    k.aaRef = 2010;
    k.aaRefDeclaracao = 2010;
    k.tipoDeclaracao = tipo;
    k.tipoServicoContribuinte = tipo;
    k.simples = simples;
    k.cnpjDeclarante = "11.222.333/0001-81";
    k.consultas = consultas();
    return k;
}

// Reduces a result to its message, or to "(passa)" when no rule fails, so the tables compare plain
// strings.
QString msg(const std::optional<FalhaRegra>& f) { return f ? f->mensagem : QStringLiteral("(passa)"); }

// One editor case: an optional tweak of row and context, the situation code, and the first failing
// rule's message.
struct Caso {
    const char* nome;
    std::function<void(CelulasNotaEmitida&, ContextoNotaEditor&)> ajuste;
    const char* situacao;
    QString esperado;
};

TEST(RegrasNotaEmitidaEditor, SituacaoPorRegra) {
    const QString lista = "Alíquota inválida. Selecione um valor da lista de alíquotas.";
    // The Simples range message, given when rate 1,99 or 5,01 falls outside 2 to 5. It appears
    // under "R" and "D" but not under "A".
    const QString faixa = "Alíquota inválida. (%) Alíquota para os optantes do Simples Nacional, nas situações de ISS "
                          "Retido ou Retido e Emitido Cupom, deverão estar dentro do intervalo de 2,00% a 5,00%.";
    const QString passa = "(passa)";
    // A rate with more than two decimals or above 99,99 gets this message, even when it lies
    // inside the Simples range, as 2,345 does.
    const QString arquivos =
        "Alíquota inválida. A alíquota deve estar entre 0,00% e 99,99%, com até duas casas decimais.";
    // Each case starts from linha(situacao) and editor() and changes one thing. Cells are set as
    // text, as QDate or as numbers to cover both typed and parsed rows, as in "número zero" and
    // "número zero lido". With type "SU" the Simples range is ignored, and rate 4 goes on to the
    // list check.
    const std::vector<Caso> casos = {
        {"linha boa", {}, "P", passa},
        {"sem situação", {}, "", "Campo Situação é de preenchimento obrigatório."},
        {"sem data", [](auto& c, auto&) { c.emissao = ""; }, "P", "Campo Emissão é de preenchimento obrigatório."},
        {"data inválida", [](auto& c, auto&) { c.emissao = "31/02/2010"; }, "P", "Data de Emissão inválida."},
        {"último dia do mês", [](auto& c, auto&) { c.emissao = QDate(2010, 3, 31); }, "P", passa},
        {"mês seguinte", [](auto& c, auto&) { c.emissao = "01/04/2010"; }, "P", "Data de Emissão deve ser do mês 03."},
        {"outro ano", [](auto& c, auto&) { c.emissao = "01/03/2009"; }, "P", "Data de Emissão deve ser do ano 2010."},
        {"sem espécie", [](auto& c, auto&) { c.tipoDocumento = QVariant(); }, "P",
         "Campo Espécie de Documento é de Preenchimento Obrigatório."},
        {"cancelada vazia", [](auto& c, auto&) { c.valor = c.aliquota = c.atividade = c.tomador = QVariant(); }, "C", passa},
        {"extraviada alíquota fora da lista", [](auto& c, auto&) { c.aliquota = "4"; }, "E", lista},
        {"cancelada tomador = declarante", [](auto& c, auto&) { c.tomador = "11222333000181"; }, "C", passa},
        {"próprio tomador = declarante", [](auto& c, auto&) { c.tomador = "11222333000181"; }, "P",
         "CNPJ do tomador deve ser diferente do CNPJ do declarante."},
        {"retido tomador curto", [](auto& c, auto&) { c.tomador = "1234"; }, "R",
         "CNPJ/CPF deve ter 14 ou 11 caracteres respectivamente."},
        {"tomador com dígito errado", [](auto& c, auto&) { c.tomador = "11.444.777/0001-62"; }, "R",
         "CNPJ/CPF Tomador incorreto."},
        {"sem movimento", [](auto&, auto& k) { k.semMovimento = true; }, "I",
         "Impossível Incluir Nota Fiscal Emitida em uma declaração sem movimento."},
        {"valor zero", [](auto& c, auto&) { c.valor = 0.0; }, "P", "Campo Valor do Serviço é de Preenchimento Obrigatório."},
        {"imune sem alíquota", [](auto& c, auto&) { c.aliquota = QVariant(); }, "I", passa},
        {"próprio sem alíquota", [](auto& c, auto&) { c.aliquota = QVariant(); }, "P", lista},
        {"estimativa alíquota zero", [](auto& c, auto&) { c.aliquota = "0"; }, "S", passa},
        {"simples retido 2", [](auto& c, auto& k) { k.simples = true; c.aliquota = "2"; }, "R", passa},
        {"simples retido 5", [](auto& c, auto& k) { k.simples = true; c.aliquota = 5.0; }, "R", passa},
        {"simples retido 1,99", [](auto& c, auto& k) { k.simples = true; c.aliquota = "1,99"; }, "R", faixa},
        {"simples retido 5,01", [](auto& c, auto& k) { k.simples = true; c.aliquota = "5,01"; }, "D", faixa},
        {"simples retido vazio", [](auto& c, auto& k) { k.simples = true; c.aliquota = ""; }, "R",
         "Alíquota inválida. Informe o valor da alíquota."},
        {"simples cupom sem regra", [](auto& c, auto& k) { k.simples = true; c.aliquota = "4"; }, "A", passa},
        // The Simples range takes a typed rate; the files carry two decimals.
        {"simples retido 4,99", [](auto& c, auto& k) { k.simples = true; c.aliquota = "4,99"; }, "R", passa},
        {"simples retido 2,345", [](auto& c, auto& k) { k.simples = true; c.aliquota = "2,345"; }, "R", arquivos},
        {"simples cupom 12,345", [](auto& c, auto& k) { k.simples = true; c.aliquota = "12,345"; }, "A", arquivos},
        {"simples cupom 150", [](auto& c, auto& k) { k.simples = true; c.aliquota = 150.0; }, "A", arquivos},
        {"simples cupom 99,99", [](auto& c, auto& k) { k.simples = true; c.aliquota = "99,99"; }, "A", passa},
        {"SU ignora simples", [](auto& c, auto& k) { k.simples = true; k.tipoDeclaracao = "SU"; c.aliquota = "4"; }, "R",
         lista},
        {"sem atividade", [](auto& c, auto&) { c.atividade = QVariant(); }, "R",
         "Campo Atividade é de Preenchimento Obrigatório."},
        {"sem tomador", [](auto& c, auto&) { c.tomador = ""; }, "R", "Campo CNPJ/CPF Tomador é de Preenchimento Obrigatório."},
        {"ensino fundamental", {}, "U", "Situação do Documento inválida."},
        {"alíquota fixa em SG", [](auto& c, auto&) { c.aliquota = QVariant(); }, "F",
         "A situação Alíquota Fixa é permitida apenas para Sociedades Uni-Profissionais."},
        {"SG sem série", [](auto& c, auto&) { c.serie = " "; }, "P", "Campo Série é de Preenchimento Obrigatório."},
        {"número zero", [](auto& c, auto&) { c.numero = "0"; }, "P", "Campo Número é de Preenchimento Obrigatório."},
        {"número zero lido", [](auto& c, auto&) { c.numero = 0.0; }, "P", "Campo Número é de Preenchimento Obrigatório."},
        {"SU recibo sem série nem número", [](auto& c, auto& k) {
             // Under "SU", a row of document type 6 without series or number is refused for
             // situation "P", while the next case accepts the same row for "I". Under "SG", type 6
             // without a series still fails the series check. The type is given as a number here
             // and as text below, and both are read the same way.
             k.tipoDeclaracao = "SU";
             c.tipoDocumento = 6;
             c.serie = c.numero = QVariant();
         }, "P", "A situação selecionada não é permitida para Sociedades Uni-Profissionais."},
        {"SU recibo isento sem série", [](auto& c, auto& k) {
             k.tipoDeclaracao = "SU";
             c.tipoDocumento = "6";
             c.serie = c.numero = QVariant();
         }, "I", passa},
        {"SG recibo sem série", [](auto& c, auto&) { c.tipoDocumento = "6"; c.serie = QVariant(); }, "I",
         "Campo Série é de Preenchimento Obrigatório."},
        {"valor de 13 dígitos", [](auto& c, auto&) { c.valor = "1234567890123"; }, "P",
         "Não é possível inserir um valor de serviço onde a parte inteira possua mais do que 12 dígitos!"},
    };
    // Each case gets a fresh row and context. An empty tweak is skipped, and the case name is
    // printed on failure.
    for (const Caso& caso : casos) {
        CelulasNotaEmitida c = linha(caso.situacao);
        ContextoNotaEditor k = editor();
        if (caso.ajuste) caso.ajuste(c, k);
        EXPECT_EQ(msg(RegrasNotaEmitidaEditor(c, k)), caso.esperado) << caso.nome;
    }
}

// Besides the message, a failure carries a shape that tells how it is reported.
TEST(RegrasNotaEmitidaEditor, FormaDaFalhaESerie) {
    CelulasNotaEmitida c = linha("P");
    // 1234567890123 has 13 integer digits, one more than allowed, and is reported as
    // FormaFalha::Simples.
    c.valor = "1234567890123";
    auto f = RegrasNotaEmitidaEditor(c, editor());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->forma, FormaFalha::Simples);

    QStringList vistas;
    ContextoNotaEditor k = editor();
    // With a recording stub, a refused series yields FormaFalha::Serie with the stub's two
    // messages passed through unchanged. The record "1/ZZ" shows the check ran once, with type
    // cell "1".
    k.consultas = consultas(&vistas);
    c = linha("P");
    c.serie = "ZZ";
    f = RegrasNotaEmitidaEditor(c, k);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->forma, FormaFalha::Serie);
    EXPECT_EQ(f->mensagensSerie, (QStringList{"Série inválida.", "Sub-série inválida."}));
    EXPECT_EQ(vistas, QStringList{"1/ZZ"});
}

// The window rules run on the same rows against their own context: declaration "CC", service "CS",
// and the declarant CNPJ split into base 11222333, branch 1 and digits 81.
TEST(RegrasNotaEmitidaJanela, SituacaoPorRegra) {
    auto janela = [] {
        ContextoNotaJanela k;
        k.mmRef = 3;
        k.aaRef = k.aaRefDeclaracao = 2010;
        k.tipoDeclaracao = "CC";
        k.tipoServico = "CS";
        k.cnpjBase = 11222333;
        k.cnpjFilial = 1;
        k.cnpjDigito = 81;
        k.consultas = consultas();
        return k;
    };
    struct CasoJ {
        const char* nome;
        std::function<void(CelulasNotaEmitida&, ContextoNotaJanela&)> ajuste;
        const char* situacao;
        QString esperado;
    };
    // Unlike the editor, the window accepts number 0 and rate 0 for "P", and type 3 without a
    // taker. It also accepts any rate when aliquotaDoServico is set. Coupon situation "A" is
    // refused under service "CS" and accepted under "OC" with cupomFiscal. The ISS bound is
    // checked only with the ISS column visible, and never for "P" or "E".
    const std::vector<CasoJ> casos = {
        {"linha boa", {}, "P", "(passa)"},
        {"extraviada sem valor", [](auto& c, auto&) { c.valor = QVariant(); }, "E",
         "Campo Valor do Serviço é de Preenchimento Obrigatório."},
        {"cancelada sem valor", [](auto& c, auto&) { c.valor = QVariant(); c.atividade = QVariant(); }, "C", "(passa)"},
        {"espécie 3 sem tomador", [](auto& c, auto&) { c.tipoDocumento = "3"; c.tomador = QVariant(); }, "P", "(passa)"},
        {"alíquota zero", [](auto& c, auto&) { c.aliquota = "0"; }, "P", "(passa)"},
        {"alíquota 0,5", [](auto& c, auto&) { c.aliquota = "0,5"; }, "P",
         "Alíquota inválida. Selecione um valor da lista de alíquotas."},
        // Without a rate cell the invoice takes its service's rate, whatever
        // its kind allows: another municipality's, one stored before a rule.
        {"alíquota 8 do serviço", [](auto& c, auto& k) { c.aliquota = 8.0; k.aliquotaDoServico = true; }, "P", "(passa)"},
        {"alíquota 99,99 do serviço", [](auto& c, auto& k) { c.aliquota = 99.99; k.aliquotaDoServico = true; }, "P",
         "(passa)"},
        {"alíquota 2,345 do serviço", [](auto& c, auto& k) { c.aliquota = 2.345; k.aliquotaDoServico = true; }, "P",
         "(passa)"},
        {"alíquota 8 digitada", [](auto& c, auto&) { c.aliquota = "8"; }, "P",
         "Alíquota inválida. Selecione um valor da lista de alíquotas."},
        {"número zero aceito", [](auto& c, auto&) { c.numero = "0"; }, "P", "(passa)"},
        {"próprio no simples", [](auto&, auto& k) { k.simples = true; }, "P",
         "Situação do Documento inválida para optantes do Simples Nacional."},
        {"cupom em CS", {}, "A",
         "Situação do Documento válida somente para Tipo de Serviço Prestado igual a Outros Serviços."},
        {"cupom em OC", [](auto&, auto& k) { k.tipoServico = "OC"; k.cupomFiscal = true; }, "A", "(passa)"},
        {"ISS maior que o valor", [](auto& c, auto& k) { k.colunaISSVisivel = true; c.valorISS = "2.000,00"; }, "R",
         "Valor do ISS Retido deve ser menor que o Valor do Serviço."},
        // An own ISS is the value times the rate, computed again on save: the
        // ISS the row shows from before a correction of the value is no bound.
        {"próprio corrigido abaixo do ISS", [](auto& c, auto& k) { k.colunaISSVisivel = true; c.valor = "1.000,00"; c.valorISS = "5.000,00"; }, "P",
         "(passa)"},
        {"extraviada com ISS acima", [](auto& c, auto& k) { k.colunaISSVisivel = true; c.valorISS = "2.000,00"; }, "E",
         "(passa)"},
        {"retido sem ISS", [](auto&, auto& k) { k.colunaISSVisivel = true; }, "R",
         "Valor do ISS Retido é de preenchimento obrigatório."},
        {"valor negativo", [](auto& c, auto&) { c.valor = "-1"; }, "I", "Valor do Serviço inválido."},
    };
    // Each case gets a fresh row and window context, so a tweak never carries into the next case.
    for (const CasoJ& caso : casos) {
        CelulasNotaEmitida c = linha(caso.situacao);
        ContextoNotaJanela k = janela();
        if (caso.ajuste) caso.ajuste(c, k);
        EXPECT_EQ(msg(RegrasNotaEmitidaJanela(c, k)), caso.esperado) << caso.nome;
    }
}

}  // namespace
}  // namespace kvo
