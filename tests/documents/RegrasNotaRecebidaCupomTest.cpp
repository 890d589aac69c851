// The services-taken rules and both coupon rule tables: the first failing
// rule and its exact message, for rows typed as text and rows the grid
// already parsed; the values a row stores.

#include "documents/GravacaoCupom.h"
#include "documents/GravacaoNotaRecebida.h"
#include "documents/RegrasCupom.h"
#include "documents/RegrasNotaRecebida.h"

#include <gtest/gtest.h>

#include <QDate>

namespace kvo {
namespace {

// Unlike the issued-invoice version, this one marks the failure shape. Simples failures get a
// "[simples] " prefix, and Mostrada becomes "(já mostrada)" without its text, so a table entry
// also pins how each failure is reported.
QString msg(const std::optional<FalhaRegra>& f) {
    if (!f) return QStringLiteral("(passa)");
    if (f->forma == FormaFalha::Simples) return QStringLiteral("[simples] ") + f->mensagem;
    if (f->forma == FormaFalha::Mostrada) return QStringLiteral("(já mostrada)");
    return f->mensagem;
}

// A received row that passes every rule. It is withheld ("S") from a provider who is not an optant
// ("N"), with rate 5, ISS 50,00 below the value 1.000,00, a CNPJ ending in -61, and municipality
// "ORV", which the rules treat as local.
CelulasNotaRecebida recebida() {
    CelulasNotaRecebida c;
    c.emissao = "15/03/2010";
    c.tipoDocumento = "1";
    c.serie = "A";
    c.numero = "41";
    c.valor = "1.000,00";
    c.issRetido = "S";
    c.prestadorSimples = "N";
    c.aliquota = "5";
    c.valorISS = "50,00";
    c.prestador = "11.444.777/0001-61";
    c.municipio = "ORV";
    return c;
}

// series records each série call, perguntas records each provider question, and resposta is what
// the question answers. The lambdas capture this, so a Contexto must stay where it was built: a
// copy would still report to the original.
struct Contexto {
    QStringList series;
    QStringList perguntas;
    bool resposta = true;
    ContextoNotaRecebida k;
    Contexto() {
        k.mmRef = 3;
        k.aaRef = 2010;
        k.aaRefDeclaracao = 2010;
        k.cnpjDeclarante = "11.222.333/0001-81";
        // Only rates 2, 3 and 5 are on the list; series "ZZ" is refused with one message.
        k.consultas.existeAliquota = [](double a) { return a == 2 || a == 3 || a == 5; };
        k.consultas.regrasSerie = [this](const QString& tipo, const QString& serie, const QString&, int) {
            series << tipo + "/" + serie;
            return serie == "ZZ" ? QStringList{"Série inválida."} : QStringList{};
        };
        // Records the provider number and municipality the question was asked with, then answers
        // with resposta as it stands at call time.
        k.confirmarPrestador = [this](const QString& numero, const QString& municipio) {
            perguntas << numero + " " + municipio;
            return resposta;
        };
    }
};

struct CasoRecebida {
    const char* nome;
    std::function<void(CelulasNotaRecebida&, ContextoNotaRecebida&)> ajuste;
    QString esperado;
};

// Each case expects the first rule that fails, or "(passa)".
TEST(RegrasNotaRecebida, PrimeiraRegraQueFalha) {
    // The text differs from the issued-invoice one, with no space after "inválida." and no final
    // period, so it must match character by character.
    const QString faixa = "Alíquota inválida.(%) Alíquota para os optantes do Simples Nacional, nas situações de ISS "
                          "Retido ou Retido e Emitido Cupom, deverão estar dentro do intervalo de 2,00% a 5,00%";
    const QString lista = "Alíquota inválida. Selecione um valor da lista de alíquotas.";
    // Written "mes", without an accent, unlike the issued-invoice rules; reused by two cases.
    const QString emissaoMes = "Data de Emissão deve ser do mes 03.";
    using C = CelulasNotaRecebida;
    using K = ContextoNotaRecebida;
    // If not withheld, the emission date must fall in 3/2010 and the rate is not checked. If
    // withheld with the flag, a retention date in 3/2010, on or after the emission, is required.
    // If withheld without the flag, the emission month is checked. For an "OUT" provider the
    // série, optant and rate rules are skipped. Municipality "" or " " is refused before the local
    // rules run.
    const QList<CasoRecebida> casos = {
        {"linha boa", [](C&, K&) {}, "(passa)"},
        {"sem emissão", [](C& c, K&) { c.emissao = " "; }, "Campo Emissão é de preenchimento obrigatório."},
        {"emissão inválida", [](C& c, K&) { c.emissao = "31/02/2010"; }, "Data de Emissão inválida."},
        {"emissão após o mês", [](C& c, K&) { c.emissao = "01/04/2010"; },
         "Data de Emissão deve ser menor que 31/03/2010."},
        {"último dia passa", [](C& c, K&) { c.emissao = QDate(2010, 3, 31); }, "(passa)"},
        {"sem espécie", [](C& c, K&) { c.tipoDocumento = ""; },
         "Campo Espécie de Documento é de Preenchimento Obrigatório."},
        {"sem série, local", [](C& c, K&) { c.serie = ""; }, "Campo Série é de Preenchimento Obrigatório."},
        {"nota com número 0", [](C& c, K&) { c.numero = "00"; },
         "Campo Número é de Preenchimento Obrigatório. Apenas para recibo é permitido 0 (zero)."},
        {"recibo com número 0", [](C& c, K&) { c.tipoDocumento = "6"; c.serie = ""; c.numero = 0.0; }, "(passa)"},
        {"série recusada", [](C& c, K&) { c.serie = "ZZ"; }, "Série inválida."},
        {"sem número", [](C& c, K&) { c.numero = ""; },
         "Campo Número é de Preenchimento Obrigatório. No caso de Recibo sem número, preencher com zero."},
        {"sem valor", [](C& c, K&) { c.valor = ""; }, "Campo Valor do Serviço é de Preenchimento Obrigatório."},
        {"valor inválido", [](C& c, K&) { c.valor = "1,2,3"; }, "Valor do Serviço inválido."},
        {"valor de 13 dígitos", [](C& c, K&) { c.valor = 1e12; },
         "[simples] Não é possível inserir um valor de serviço onde a parte inteira possua mais do que 12 dígitos!"},
        {"sem retido", [](C& c, K&) { c.issRetido = ""; }, "Campo Iss Retido? é de preenchimento obrigatório."},
        // Not withheld: the emission month and year.
        {"não retido, mês anterior", [&](C& c, K&) { c.issRetido = "N"; c.emissao = "28/02/2010"; }, emissaoMes},
        {"não retido, ano anterior", [](C& c, K&) { c.issRetido = "n"; c.emissao = "15/03/2009"; },
         "Data de Emissão deve ser do ano 2010."},
        {"não retido ignora alíquota", [](C& c, K&) { c.issRetido = "N"; c.aliquota = "7"; c.valorISS = ""; }, "(passa)"},
        // Withheld, flag set: the retention date as typed.
        {"flag, emissão anterior e retenção no mês",
         [](C& c, K& k) { k.possuiAtividadeCNAE84 = true; c.emissao = "20/02/2010"; c.retencao = "10/03/2010"; },
         "(passa)"},
        {"flag, sem retenção", [](C&, K& k) { k.possuiAtividadeCNAE84 = true; },
         "Campo Data de Retenção é de preenchimento obrigatório."},
        {"flag, retenção inválida", [](C& c, K& k) { k.possuiAtividadeCNAE84 = true; c.retencao = "32/03/2010"; },
         "Data de Retenção inválida."},
        {"flag, retenção de outro mês", [](C& c, K& k) { k.possuiAtividadeCNAE84 = true; c.retencao = "01/04/2010"; },
         "Data de Retenção deve ser do mes 03."},
        {"flag, retenção de outro ano", [](C& c, K& k) { k.possuiAtividadeCNAE84 = true; c.retencao = "15/03/2011"; },
         "Data de Retenção deve ser do ano 2010."},
        {"flag, retenção no dia da emissão",
         [](C& c, K& k) { k.possuiAtividadeCNAE84 = true; c.retencao = "15/03/2010"; }, "(passa)"},
        {"flag, retenção antes da emissão",
         [](C& c, K& k) { k.possuiAtividadeCNAE84 = true; c.retencao = "14/03/2010"; },
         "Data de Retenção deve ser maior ou igual a Data de Emissão."},
        // Withheld, no flag: the emission's month, whatever was typed as retention.
        {"sem flag, emissão de outro mês", [&](C& c, K&) { c.emissao = "28/02/2010"; c.retencao = "10/03/2010"; },
         emissaoMes},
        {"sem optante", [](C& c, K&) { c.prestadorSimples = ""; },
         "Campo Prestador Optante do Simples Nacional? é de preenchimento obrigatório."},
        {"optante 2 passa", [](C& c, K&) { c.prestadorSimples = "S"; c.aliquota = "2"; }, "(passa)"},
        {"optante 5 passa", [](C& c, K&) { c.prestadorSimples = "s"; c.aliquota = 5.0; c.valorISS = "50"; }, "(passa)"},
        {"optante 4,5 fora da lista passa", [](C& c, K&) { c.prestadorSimples = "S"; c.aliquota = "4,5"; }, "(passa)"},
        {"optante 1,99", [&](C& c, K&) { c.prestadorSimples = "S"; c.aliquota = "1,99"; }, faixa},
        {"optante 5,01", [&](C& c, K&) { c.prestadorSimples = "S"; c.aliquota = 5.01; }, faixa},
        {"não optante fora da lista", [&](C& c, K&) { c.aliquota = "4"; }, lista},
        {"sem ISS retido", [](C& c, K&) { c.valorISS = "0,00"; },
         "O campo Valor ISS Retido é de Preenchimento Obrigatório."},
        {"ISS retido inválido", [](C& c, K&) { c.valorISS = "5,,0"; },
         "Formato numérico do Campo Valor ISS Retido inválido."},
        {"ISS igual ao valor passa", [](C& c, K&) { c.valorISS = "1.000,00"; }, "(passa)"},
        {"ISS um centavo acima", [](C& c, K&) { c.valorISS = "1.000,01"; },
         "Valor ISS Retido deve ser menor que o Valor do Serviço."},
        // A provider from outside: no série, no Simples or rate rule; the ISS still.
        {"OUT sem série nem optante", [](C& c, K&) { c.municipio = "OUT"; c.serie = ""; c.prestadorSimples = ""; c.aliquota = "9"; },
         "(passa)"},
        {"OUT ainda pede o ISS", [](C& c, K&) { c.municipio = "o"; c.serie = ""; c.valorISS = ""; },
         "O campo Valor ISS Retido é de Preenchimento Obrigatório."},
        {"sem município", [](C& c, K&) { c.municipio = ""; },
         "Campo Município Prestador é de Preenchimento Obrigatório."},
        // The local provider's rules wait for the municipality, the row's
        // last cell: a row stored without it is refused for it alone.
        {"sem município, série recusada", [](C& c, K&) { c.municipio = " "; c.serie = "ZZ"; },
         "Campo Município Prestador é de Preenchimento Obrigatório."},
        {"sem município nem série", [](C& c, K&) { c.municipio = ""; c.serie = ""; },
         "Campo Município Prestador é de Preenchimento Obrigatório."},
        {"sem município nem optante", [](C& c, K&) { c.municipio = ""; c.prestadorSimples = ""; c.aliquota = "9"; },
         "Campo Município Prestador é de Preenchimento Obrigatório."},
        {"OUT com série recusada passa", [](C& c, K&) { c.municipio = "OUT"; c.serie = "ZZ"; }, "(passa)"},
        {"sem prestador", [](C& c, K&) { c.prestador = ""; },
         "Campo CNPJ/CPF Prestador é de Preenchimento Obrigatório."},
        {"prestador curto", [](C& c, K&) { c.prestador = "1144477700016"; },
         "CNPJ/CPF deve ter 14 ou 11 caracteres respectivamente."},
        {"prestador incorreto", [](C& c, K&) { c.prestador = "11.444.777/0001-62"; }, "CNPJ/CPF do Prestador incorreto."},
        {"declarante com máscara", [](C& c, K&) { c.prestador = "11.222.333/0001-81"; },
         "CNPJ do prestador deve ser diferente do CNPJ do declarante."},
        {"declarante sem máscara", [](C& c, K&) { c.prestador = "11222333000181"; },
         "CNPJ do prestador deve ser diferente do CNPJ do declarante."},
    };
    // A fresh Contexto per case keeps the recorders empty and the answer at true.
    for (const CasoRecebida& caso : casos) {
        Contexto k;
        CelulasNotaRecebida c = recebida();
        // The tweak receives the inner ContextoNotaRecebida, the same object the rules then read.
        caso.ajuste(c, k.k);
        EXPECT_EQ(msg(RegrasNotaRecebida(c, k.k)), caso.esperado) << caso.nome;
    }
}

TEST(RegrasNotaRecebida, RetencaoCopiadaSerieSoDoLocalEPerguntaDoPrestador) {
    // Without the flag the retention becomes the emission, even when a later rule fails.
    Contexto k;
    // Without the flag, the rules overwrite the row's retention with its emission date through the
    // reference they are given. This happens before later rules, so it sticks even when the
    // provider rule fails.
    CelulasNotaRecebida c = recebida();
    c.retencao = "01/01/2010";
    c.prestador = "";
    EXPECT_EQ(msg(RegrasNotaRecebida(c, k.k)), "Campo CNPJ/CPF Prestador é de Preenchimento Obrigatório.");
    // 01/01/2010 became 15/03/2010, the emission date of recebida().
    EXPECT_EQ(c.retencao, QVariant("15/03/2010"));

    // The série check is asked for a local provider's invoice only.
    k.series.clear();
    // Three passing rows: a local one, one from "OUT", and a local one of type 6. Only the first
    // asks for the série check, so the record holds just "1/A".
    c = recebida();
    EXPECT_FALSE(RegrasNotaRecebida(c, k.k));
    c.municipio = "OUT";
    EXPECT_FALSE(RegrasNotaRecebida(c, k.k));
    c.municipio = "ORV";
    c.tipoDocumento = "6";
    EXPECT_FALSE(RegrasNotaRecebida(c, k.k));
    EXPECT_EQ(k.series, QStringList{"1/A"});

    // The registry question only with the box ticked; No refuses, having spoken.
    c = recebida();
    // With verificaPrestador false, no question is asked.
    EXPECT_FALSE(RegrasNotaRecebida(c, k.k));
    EXPECT_TRUE(k.perguntas.isEmpty());
    // With the box ticked and the answer No, the row is refused as already shown, with no message
    // of its own.
    k.k.verificaPrestador = true;
    k.resposta = false;
    c.municipio = "L";
    EXPECT_EQ(msg(RegrasNotaRecebida(c, k.k)), "(já mostrada)");
    // The question gets the provider number as typed, mask included, and "ORV", even though the
    // cell holds "L".
    EXPECT_EQ(k.perguntas, QStringList{"11.444.777/0001-61 ORV"});
    k.resposta = true;
    // The same row passes once the answer is Yes.
    EXPECT_FALSE(RegrasNotaRecebida(c, k.k));
}

// Turns a row's cells into the values it stores. The second argument is true for an added row and
// false for a changed one.
TEST(GravacaoNotaRecebida, ValoresDaLinha) {
    CelulasNotaRecebida c = recebida();
    // Retention given as a parsed QDate comes back as that same date.
    c.retencao = QDate(2010, 3, 15);
    c.prestadorSimples = "";
    c.aliquota = "";
    c.municipio = "l";
    // Municipality "l" is stored as "ORV". With "S", a blank optant answer becomes "N".
    auto n = notaRecebidaDasCelulas(c, true);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->municipio, "ORV");
    EXPECT_EQ(n->prestadorSimples, QVariant("N")) << "withheld: a blank answer is N";
    EXPECT_EQ(n->aliquota, QVariant(0.0)) << "added: a blank rate is 0";
    EXPECT_EQ(n->retencao.toDate(), QDate(2010, 3, 15));
    // The CNPJ 11.444.777/0001-61 is split into base 11444777, branch 1 and check digits 61.
    EXPECT_EQ(n->basePrestador, 11444777);
    EXPECT_EQ(n->filialPrestador, 1);
    EXPECT_EQ(n->digitoPrestador, 61);
    n = notaRecebidaDasCelulas(c, false);
    EXPECT_TRUE(n->aliquota.isNull()) << "changed: a blank rate is Null";

    // Not withheld: "n" is stored as "N", and the retention, optant answer, rate and ISS are
    // dropped. Rate "5" and ISS 50,00 are stored as 0.
    c.issRetido = "n";
    c.municipio = "O";
    c.aliquota = "5";
    // An 11-digit CPF is split as base 529982247, branch 0 and digits 25.
    c.prestador = "529.982.247-25";
    n = notaRecebidaDasCelulas(c, true);
    EXPECT_EQ(n->issRetido, "N");
    EXPECT_EQ(n->municipio, "OUT");
    EXPECT_TRUE(n->retencao.isNull());
    EXPECT_TRUE(n->prestadorSimples.isNull()) << "not withheld: a blank answer is Null";
    EXPECT_EQ(n->aliquota, QVariant(0.0));
    EXPECT_EQ(n->valorISS, 0.0);
    EXPECT_EQ(n->basePrestador, 529982247);
    EXPECT_EQ(n->filialPrestador, 0);
    EXPECT_EQ(n->digitoPrestador, 25);
}

// The document type cell stands for a whole number a 64-bit integer holds
// exactly, or the row is none: past that bound it is refused, not converted.
TEST(NotaRecebidaCelulas, TipoDeDocumentoSoNumeroInteiroQueCabe) {
    // 1.5 is refused for not being whole. 1e16 is refused too, though it fits in 64 bits, so the
    // accepted bound lies below it. The ±1e300 cases show out-of-range values are refused rather
    // than converted.
    const struct {
        QVariant tipo;
        std::optional<qint64> gravado;
    } casos[] = {
        {6.0, 6}, {QStringLiteral("1"), 1}, {1.5, std::nullopt}, {1e16, std::nullopt}, {1e300, std::nullopt},
        {-1e300, std::nullopt},
    };
    for (const auto& k : casos) {
        CelulasNotaRecebida c = recebida();
        c.tipoDocumento = k.tipo;
        const auto n = notaRecebidaDasCelulas(c, true);
        // The conversion fails exactly when no stored value is expected; otherwise the stored type
        // must equal it.
        ASSERT_EQ(n.has_value(), k.gravado.has_value()) << k.tipo.toString().toStdString();
        if (n) EXPECT_EQ(n->tipoDocumento.toLongLong(), *k.gravado);
    }
}

// ---- coupons ---------------------------------------------------------------------------

CelulasCupom cupom() {
    // A coupon row that passes both tables: COO range 100 to 200, Z date in 3/2010, rate 5 on the
    // list.
    CelulasCupom c;
    c.maquina = "1";
    c.reducaoZ = "10/03/2010";
    c.contadorZ = "7";
    c.inicial = "100";
    c.final = "200";
    c.base = "1.000,00";
    c.aliquota = "5";
    return c;
}

// The coupon context has its own list stub: only 2, 3 and 5 exist.
ContextoCupom contextoCupom(const QString& tipo = "SG") {
    ContextoCupom k;
    k.mmRef = 3;
    k.aaRef = 2010;
    k.tipoDeclaracao = tipo;
    k.existeAliquota = [](double a) { return a == 2 || a == 3 || a == 5; };
    return k;
}

// Every row is judged by both the editor and the window table, each with its own expected message.
TEST(RegrasCupom, DuasTabelas) {
    using C = CelulasCupom;
    using K = ContextoCupom;
    struct Caso {
        const char* nome;
        std::function<void(C&, K&)> ajuste;
        QString editor;
        QString janela;
    };
    // With a blank rate both tables refuse with this message. Rate "0" also gets it in the window,
    // while the editor checks 0 against the list.
    const QString obrigatoria = "Campo Aliquota (%) é de Preenchimento Obrigatório.";
    const QString lista = "Alíquota inválida. Selecione um valor da lista de alíquotas.";
    // Under the Simples, with any type but "SU", a rate other than none or 0 gets this message.
    // This includes 150 and 12,345, so this rule runs before any range or decimal check.
    const QString zero = QStringLiteral("Alíquota inválida. Aliquota deve ser Zero para Optantes do simples Nacional.");
    // The tables differ in the wording for an invalid date and an invalid base, and in rate 0.
    // Only the editor refuses a 13-digit base, as a Simples failure. COO numbers of 14 digits are
    // compared in full. A stored rate flagged aliquotaIntocada passes even off the list, while the
    // same rate typed is refused.
    const QList<Caso> casos = {
        {"linha boa", [](C&, K&) {}, "(passa)", "(passa)"},
        {"sem movimento", [](C&, K& k) { k.semMovimento = true; },
         "Impossível Incluir Cupom Fiscal em uma declaração sem movimento.",
         "Impossível Incluir Cupom Fiscal em uma declaração sem movimento."},
        {"sem máquina", [](C& c, K&) { c.maquina = " "; }, "Campo Nº Máquina é de preenchimento obrigatório.",
         "Campo Nº Máquina é de preenchimento obrigatório."},
        {"sem data", [](C& c, K&) { c.reducaoZ = ""; }, "Campo Data Redução Z é de preenchimento obrigatório.",
         "Campo Data Redução Z é de preenchimento obrigatório."},
        {"data inválida", [](C& c, K&) { c.reducaoZ = "30/02/2010"; }, "Data da Redução Z inválida.",
         "Data de Redução Z inválida."},
        {"outro mês e ano: o mês primeiro", [](C& c, K&) { c.reducaoZ = "10/04/2011"; },
         "Data Redução Z deve ser do mes 03.", "Data Redução Z deve ser do mes 03."},
        {"outro ano", [](C& c, K&) { c.reducaoZ = QDate(2011, 3, 10); }, "Data Redução Z deve ser do ano 2010.",
         "Data Redução Z deve ser do ano 2010."},
        {"sem contador", [](C& c, K&) { c.contadorZ = ""; }, "Campo Nº Contador Z é de Preenchimento Obrigatório.",
         "Campo Nº Contador Z é de Preenchimento Obrigatório."},
        {"sem inicial", [](C& c, K&) { c.inicial = ""; }, "Campo Nº Inicial COO é de Preenchimento Obrigatório.",
         "Campo Nº Inicial COO é de Preenchimento Obrigatório."},
        {"sem final", [](C& c, K&) { c.final = ""; }, "Campo Nº Final COO é de Preenchimento Obrigatório.",
         "Campo Nº Final COO é de Preenchimento Obrigatório."},
        {"final igual ao inicial", [](C& c, K&) { c.final = "100"; }, "(passa)", "(passa)"},
        {"final menor", [](C& c, K&) { c.final = "99"; }, "Campo Nº Final deve ser maior ou igual ao Nº Inicial.",
         "Campo Nº Final deve ser maior ou igual ao Nº Inicial."},
        // 14 digits: beyond 32 bits, compared whole.
        {"COO de 14 dígitos", [](C& c, K&) { c.inicial = "99999999999998"; c.final = "99999999999999"; }, "(passa)",
         "(passa)"},
        {"COO de 14 dígitos invertidos", [](C& c, K&) { c.inicial = "99999999999999"; c.final = 99999999999998.0; },
         "Campo Nº Final deve ser maior ou igual ao Nº Inicial.",
         "Campo Nº Final deve ser maior ou igual ao Nº Inicial."},
        {"sem base", [](C& c, K&) { c.base = ""; }, "Campo Base de Cálculo é de preenchimento obrigatório.",
         "Campo Base de Cálculo é de preenchimento obrigatório."},
        {"base inválida", [](C& c, K&) { c.base = "1,,0"; }, "Formato numérico do Campo Base de Cálculo inválido.",
         "Valor Campo Base de Cálculo inválido."},
        {"base de 13 dígitos", [](C& c, K&) { c.base = "1234567890123"; },
         "[simples] Não é possível inserir um valor de base de cálculo onde a parte inteira possua mais do que 12 "
         "dígitos!",
         "(passa)"},
        {"sem alíquota", [](C& c, K&) { c.aliquota = ""; }, obrigatoria, obrigatoria},
        {"alíquota inválida", [](C& c, K&) { c.aliquota = "x"; }, "Formato numérico do Campo Aliquota (%) inválido.",
         "Formato numérico do Campo Aliquota (%) inválido."},
        {"alíquota 0", [](C& c, K&) { c.aliquota = "0"; }, lista, obrigatoria},
        {"alíquota fora da lista", [](C& c, K&) { c.aliquota = 4.0; }, lista, lista},
        // Under the Simples an optant's coupon carries no rate: none or 0.
        {"Simples SG sem alíquota", [](C& c, K& k) { k.simples = true; c.aliquota = ""; }, "(passa)", "(passa)"},
        {"Simples SG alíquota 0", [](C& c, K& k) { k.simples = true; c.aliquota = "0"; }, "(passa)", "(passa)"},
        {"Simples SU segue a lista", [](C& c, K& k) { k.simples = true; k.tipoDeclaracao = "SU"; c.aliquota = "4"; },
         lista, lista},
        {"Simples SG 4,5", [](C& c, K& k) { k.simples = true; c.aliquota = "4,5"; }, zero, zero},
        {"Simples SG 99,99", [](C& c, K& k) { k.simples = true; c.aliquota = "99,99"; }, zero, zero},
        {"Simples SG 100", [](C& c, K& k) { k.simples = true; c.aliquota = "100"; }, zero, zero},
        {"Simples SG 150", [](C& c, K& k) { k.simples = true; c.aliquota = 150.0; }, zero, zero},
        {"Simples SG 12,345", [](C& c, K& k) { k.simples = true; c.aliquota = "12,345"; }, zero, zero},
        {"Simples SU 150", [](C& c, K& k) { k.simples = true; k.tipoDeclaracao = "SU"; c.aliquota = "150"; }, lista,
         lista},
        // A stored rate the user did not touch is kept, judged by no rule made after it.
        {"Simples SG 4,5 gravada, intocada", [](C& c, K& k) { k.simples = true; c.aliquota = 4.5; c.aliquotaIntocada = true; },
         "(passa)", "(passa)"},
        {"2,35 gravada fora da lista, intocada", [](C& c, K&) { c.aliquota = 2.35; c.aliquotaIntocada = true; },
         "(passa)", "(passa)"},
        {"2,35 digitada", [](C& c, K&) { c.aliquota = "2,35"; }, lista, lista},
    };
    // Both tables run on the same row and context for each case.
    for (const Caso& caso : casos) {
        C c = cupom();
        K k = contextoCupom();
        caso.ajuste(c, k);
        EXPECT_EQ(msg(RegrasCupomEditor(c, k)), caso.editor) << caso.nome;
        EXPECT_EQ(msg(RegrasCupomJanela(c, k)), caso.janela) << caso.nome;
    }
}

// flagsCupom derives the two output flags from the declaration type, the taxation cell and the
// estimativa argument. Rows marked nada expect both flags Null.
TEST(GravacaoCupom, FlagsEValores) {
    struct Caso {
        const char* tipo;
        QVariant tributacao;
        bool estimativa;
        QVariant esperadaEstimativa;
        QVariant esperadaEducacao;
    };
    // s and n are the text flags, and nada is a Null QVariant.
    const QVariant s("S"), n("N"), nada;
    const QList<Caso> casos = {
        {"ED", "", true, n, n},     {"ED", "O", true, n, n},       {"ED", "E", false, s, n},
        {"ED", "S", false, n, s},   {"ED", "X", true, nada, nada}, {"SG", "E", true, s, n},
        {"SU", QVariant(), false, n, n},
    };
    for (const Caso& c : casos) {
        QVariant e, d;
        // e and d start as Null and are set only through flagsCupom's output arguments.
        flagsCupom(c.tipo, c.tributacao, c.estimativa, e, d);
        EXPECT_EQ(e, c.esperadaEstimativa) << c.tipo << " " << c.tributacao.toString().toStdString();
        EXPECT_EQ(d, c.esperadaEducacao) << c.tipo << " " << c.tributacao.toString().toStdString();
    }
    CelulasCupom c = cupom();
    // A 14-digit final COO is stored as the integer 99999999999999, beyond 32 bits.
    c.final = "99999999999999";
    c.aliquota = "";
    // With true for an added row, a blank rate is stored as Null; with false for a changed one, it
    // is stored as 0.
    auto r = cupomDasCelulas(c, true);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->final, 99999999999999LL);
    EXPECT_TRUE(r->aliquota.isNull()) << "added: a blank rate is Null";
    EXPECT_EQ(cupomDasCelulas(c, false)->aliquota, QVariant(0.0)) << "changed: a blank rate is 0";
    // Machine "1,5" is not a whole number, so the conversion returns nothing.
    c.maquina = "1,5";
    EXPECT_FALSE(cupomDasCelulas(c, true));
}

}  // namespace
}  // namespace kvo
