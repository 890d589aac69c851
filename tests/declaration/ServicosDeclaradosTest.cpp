#include "core/rules/Documentos.h"
#include "declaration/LinhasDeclaracao.h"
#include "declaration/ServicosDeclarados.h"
#include "declaration/TotaisAnotados.h"
#include "support/TestDatabase.h"

#include <functional>

namespace kvo {
namespace {

using namespace kvo::test;

// A property registration of 12345678 with its right check digit.
QString inscricaoValida() {
    for (int d = 0; d <= 9; ++d)
        if (ValidarInscricaoImobiliaria(12345678, d)) return QStringLiteral("12345678-%1").arg(d);
    return {};
}

class ServicosDeclaradosTest : public DbTest {
protected:
    // A declaration of 05/2009 of the given type, open in the editor's state
    // on its service list.
    void abrir(const QString& tipo = "CC", int mes = 5, int ano = 2009) {
        if (db().scalar("SELECT count(*) FROM Contribuinte").toInt() == 0) inserirContribuinte(db(), tipo);
        declaracao = inserirDeclaracaoEditor(db(), mes, ano, tipo);
        aliquota = QString::number(db().scalar("SELECT min(pcAliquota) FROM Aliquota WHERE pcAliquota > 0").toDouble())
                       .replace('.', ',');
        e.PaaRef = ano;
        e.PmmRef = mes;
        abrirRegistrosEditor(db(), e, kContribuinteEditor);
        lerServicos();
    }
    void lerServicos() {
        e.rsServicoPrestado = db().query(
            "SELECT S.*, D.vlSaldoDeducaoInicial FROM DeclaracaoServicoPrestado D JOIN ServicoPrestado S ON "
            "D.sqServico = S.sqServico WHERE " + ChaveDeclaracao::filtro("D") + " ORDER BY D.rowid",
            e.chaveDeclaracao().valores());
    }
    void naLinha(qint64 sq) { e.rsServicoPrestado.setAbsolutePosition(posicaoServico(e.rsServicoPrestado, sq)); }
    // A construction works service every rule accepts.
    CamposServico obra() const {
        CamposServico c;
        c.indiceTipo = 0;  // "CS"
        c.indiceDeducao = 0;
        c.descricao = "Edifício";
        c.cliente = "Cliente";
        c.documentoCliente = "11.444.777/0001-61";
        c.inicio = "15/03/2008";
        c.aliquota = aliquota;
        c.endereco = "Rua A";
        c.numero = "10";
        c.cep = "40.000-123";
        c.bairro = "Centro";
        c.municipio = "Orvalina";
        c.uf = "BA";
        c.cnpjDeclarante = "11.222.333/0001-81";
        return c;
    }
    ValidacaoServico validar(const CamposServico& c) { return ValidarAreaServico(db(), e, c); }
    qint64 servico(const QVariantMap& s, QVariantMap porMes = {}) { return inserirServico(db(), s, {declaracao}, porMes); }
    void nota(qint64 sq, const char* situacao, double valor, double iss, const Competencia& m = {2009, 5}) {
        inserirLinha(db(), "NotaFiscalEmitida", kColunasContribuinte, chaveDe(kContribuinteEditor),
                     {{"aaRef", m.aaRef}, {"mmRef", m.mmRef}, {"sqServico", sq}, {"stSituacaoNotaFiscal", situacao},
                      {"vlServicoNFiscalEmit", valor}, {"vlISSNFiscalEmit", iss}, {"pcAliquotaISS", 3.0},
                      {"nuNotaFiscalEmit", ++numeroNota}});
    }
    void material(qint64 sq) {
        inserirLinha(db(), "NotaFiscalMaterial", kColunasContribuinte, chaveDe(kContribuinteEditor),
                     {{"aaRef", 2009}, {"mmRef", 5}, {"sqServico", sq}, {"vlMaterial", 10.0}});
    }

    EstadoEditor e;
    ChaveDeclaracao declaracao;
    TotaisAnotadosComServico totais;
    // A rate of the table, as the list shows it.
    QString aliquota;
    int numeroNota = 0;
};

TEST_F(ServicosDeclaradosTest, RegrasPorTipoNaOrdemComMensagemEFoco) {
    abrir();
    struct Caso {
        const char* nome;
        std::function<void(CamposServico&)> mudar;
        const char* mensagem;
        const char* foco;
    };
    const char* fimAntes =
        "Data Fim deve ser igual a competência da declaração ou posterior. A finalização dos serviços deve ser "
        "informada na declaração da respectiva competência. Caso necessário, excluir o serviço da declaração atual e "
        "informar através de declaração retificadora a finalização do serviço na devida competência.";
    auto mensal = [](int indice, const char* aliquota) {
        return [=](CamposServico& c) {
            c = CamposServico{};
            c.indiceTipo = indice;
            c.aliquota = aliquota;
            c.indiceDeducao = 1;
        };
    };
    const Caso casos[] = {
        {"obra válida", [](auto&) {}, "", ""},
        {"sem tipo", [](auto& c) { c.indiceTipo = -1; }, "Tipo do Serviço é preenchimento obrigatório.",
         "cmbTipoServicoCCivil"},
        {"concretagem 2% sem mais nada", mensal(2, "2"), "", ""},
        {"concretagem 5,0%", mensal(2, "5,0"), "", ""},
        {"concretagem 3%", mensal(2, "3"),
         "(%) Alíquota para serviço de Concretagem permite apenas os valores de 2% e 5%.", "cmbAliquotaServico"},
        {"concretagem sem alíquota", mensal(2, ""), "(%) Alíquota é de preenchimento obrigatório.",
         "cmbAliquotaServico"},
        {"outros não construção vazio", mensal(4, ""), "", ""},
        {"sem descrição", [](auto& c) { c.descricao = "  "; }, "Descrição do Serviço é preenchimento obrigatório.",
         "tsvDescServico"},
        {"sem cliente", [](auto& c) { c.cliente = ""; }, "Nome/Razão Social do Cliente é preenchimento obrigatório.",
         "txtRazaoSocClienteCCivil"},
        {"IN sem cliente", [](auto& c) { c.indiceTipo = 5; c.cliente = ""; c.documentoCliente = ""; }, "", ""},
        {"sem documento", [](auto& c) { c.documentoCliente = ""; },
         "Campo CPF/CNPJ do Cliente é de preenchimento obrigatório.", "txtnuCNPJCPF"},
        {"documento de 12", [](auto& c) { c.documentoCliente = "114447770001"; },
         "CNPJ/CPF deve ter 14 ou 11 caracteres respectivamente.", ""},
        {"dígito errado", [](auto& c) { c.documentoCliente = "11.444.777/0001-62"; }, "CPF/CNPJ do Cliente inválido.",
         "txtnuCNPJCPF"},
        {"o próprio declarante", [](auto& c) { c.documentoCliente = "11222333000181"; },
         "CNPJ do cliente deve ser diferente do CNPJ do declarante.", ""},
        {"cliente CPF", [](auto& c) { c.documentoCliente = "529.982.247-25"; }, "", ""},
        // Its check digits follow, but branch 0000 would be stored as the CPF 011.222.333-09.
        {"CNPJ de filial 0000", [](auto& c) { c.documentoCliente = "11.222.333/0000-09"; },
         "CPF/CNPJ do Cliente inválido.", "txtnuCNPJCPF"},
        {"CNPJ de filial 0000 sem máscara", [](auto& c) { c.documentoCliente = "11222333000009"; },
         "CPF/CNPJ do Cliente inválido.", "txtnuCNPJCPF"},
        {"sem rua", [](auto& c) { c.endereco = ""; }, "Campo Endereço do Serviço é de preenchimento obrigatório.",
         "txtEndServico"},
        {"sem UF", [](auto& c) { c.uf = ""; }, "Campo UF do Serviço é de preenchimento obrigatório.", "cmbUFServico"},
        {"sem início", [](auto& c) { c.inicio = ""; }, "Campo Início é de preenchimento obrigatório.", "txtInicio"},
        {"início curto", [](auto& c) { c.inicio = "1/3/2008"; },
         "Data Inválida. Campo Data deve ser no formato DD/MM/YYYY.", "txtInicio"},
        {"início inexistente", [](auto& c) { c.inicio = "31/02/2009"; }, "Data de Início inválida.", ""},
        {"início no ano seguinte", [](auto& c) { c.inicio = "01/01/2010"; }, "Campo Início deve ser do ano 2009 .",
         "txtInicio"},
        {"início no mês seguinte", [](auto& c) { c.inicio = "01/06/2009"; },
         "Campo Início deve ser do mês 05 ou menor.", "txtInicio"},
        {"inscrição válida", [](auto& c) { c.inscricao = inscricaoValida(); }, "", ""},
        {"inscrição errada", [](auto& c) { c.inscricao = "12345678-" + QString::number((inscricaoValida().right(1).toInt() + 1) % 10); },
         "Inscrição Imobiliária Inválida.", "txtInscricaoImobiliaria"},
        {"alíquota vazia", [](auto& c) { c.aliquota = ""; }, "(%) Alíquota é de preenchimento obrigatório.",
         "cmbAliquotaServico"},
        {"alíquota texto", [](auto& c) { c.aliquota = "x"; },
         "Alíquota inválida. Selecione um valor da lista de alíquotas.", "cmbAliquotaServico"},
        {"alíquota com sinal", [](auto& c) { c.aliquota = "+5"; },
         "Alíquota inválida. Selecione um valor da lista de alíquotas.", "cmbAliquotaServico"},
        {"alíquota do teclado numérico", [](auto& c) { c.aliquota = "5.0"; }, "", ""},
        {"outro município: texto", [](auto& c) { c.indiceTipo = 1; c.aliquota = "1e2"; },
         "(%) Alíquota inválida. A alíquota deve estar entre 0,00% e 99,99%, com até duas casas decimais.",
         "cmbAliquotaServico"},
        {"outro município: ponto decimal", [](auto& c) { c.indiceTipo = 1; c.aliquota = "4.75"; }, "", ""},
        {"alíquota fora da tabela", [](auto& c) { c.aliquota = "1,23"; },
         "Alíquota inválida. Selecione um valor da lista de alíquotas.", "cmbAliquotaServico"},
        {"outro município aceita qualquer", [](auto& c) { c.indiceTipo = 1; c.aliquota = "1,23"; }, "", ""},
        {"fim antes do início", [](auto& c) { c.inicio = "10/05/2009"; c.fim = "09/05/2009"; },
         "Data Fim deve ser maior ou igual a Data Início do Serviço Prestado.", "txtFim"},
        {"fim antes da competência", [](auto& c) { c.fim = "30/04/2009"; }, fimAntes, "txtFim"},
        {"fim no primeiro dia", [](auto& c) { c.fim = "01/05/2009"; }, "", ""},
        {"fim inexistente", [](auto& c) { c.fim = "32/05/2009"; }, "Data Final inválida.", "txtFim"},
        {"sem dedução", [](auto& c) { c.indiceDeducao = -1; }, "Campo Deduções é de preenchimento obrigatório.",
         "cmbDeducaoMaterial"},
        {"saldo que não é número",
         [](auto& c) { c.saldoInicialHabilitado = true; c.saldoInicial = "1,2,3"; },
         "Formato de número incorreto no Saldo Inicial.", "txtSaldoInicial"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        e.blnInserindoServico = true;
        CamposServico c = obra();
        caso.mudar(c);
        const ValidacaoServico v = validar(c);
        EXPECT_EQ(v.valido, QString(caso.mensagem).isEmpty());
        EXPECT_EQ(v.mensagem, QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(v.foco, QString(caso.foco));
    }
    EXPECT_EQ(db().scalar("SELECT count(*) FROM ServicoPrestado").toInt(), 0);
}

TEST_F(ServicosDeclaradosTest, PublicidadeSemDeducaoEOutrosSemDados) {
    abrir("PP");
    e.blnInserindoServico = true;
    CamposServico c = obra();
    c.indiceDeducao = -1;
    EXPECT_TRUE(validar(c).valido);
    CamposServico outros;
    outros.indiceTipo = 1;
    EXPECT_TRUE(validar(outros).valido);
    outros.indiceTipo = 2;
    EXPECT_EQ(validar(outros).mensagem, "Tipo do Serviço é preenchimento obrigatório.");
}

TEST_F(ServicosDeclaradosTest, UmServicoMensalPorDeclaracaoEConcretagemPorAliquota) {
    abrir();
    const qint64 oc = servico({{"stTipoServico", "OC"}});
    const qint64 rf = servico({{"stTipoServico", "RF"}}, {{"pcAliquotaISS", 2.0}});
    const qint64 cs = servico({{"stTipoServico", "CS"}});
    lerServicos();
    CamposServico c;
    c.indiceDeducao = 1;
    e.blnInserindoServico = true;
    c.indiceTipo = 4;
    EXPECT_EQ(validar(c).mensagem,
              "Impossível Inserir. Só é permitido um Serviço do tipo Outros Serviços Não Construção por Declaração.");
    c.indiceTipo = 2;
    c.aliquota = "2";
    EXPECT_EQ(validar(c).mensagem,
              "Impossível Inserir. Só é permitido um Serviço do tipo Concretagem com alíquota de 2% por Declaração.");
    EXPECT_EQ(validar(c).foco, "cmbTipoServicoCCivil");
    c.aliquota = "5";
    EXPECT_TRUE(validar(c).valido);

    // A stored service: itself does not count, another one of the kind does.
    e.blnInserindoServico = false;
    naLinha(oc);
    c.indiceTipo = 4;
    EXPECT_TRUE(validar(c).valido);
    naLinha(rf);
    c.indiceTipo = 2;
    c.aliquota = "2,0";
    EXPECT_TRUE(validar(c).valido);
    naLinha(cs);
    c.indiceTipo = 4;
    EXPECT_EQ(validar(c).mensagem,
              "Impossível Alterar. Só é permitido um Serviço do tipo Outros Serviços Não Construção por Declaração.");
}

TEST_F(ServicosDeclaradosTest, MudancaDeTipoComDocumentosDoMesCancelaAEdicao) {
    abrir();
    const qint64 cs = servico({{"stTipoServico", "CS"}, {"stTipoDeducaoMaterial", "M"}});
    inserirDeclaracaoEditor(db(), 4, 2009, "CC");
    nota(cs, "P", 100, 3, {2009, 4});  // another month: does not count
    lerServicos();
    naLinha(cs);
    CamposServico c = obra();
    c.indiceTipo = 3;  // "EX"
    EXPECT_TRUE(validar(c).valido);

    material(cs);
    ValidacaoServico v = validar(c);
    EXPECT_EQ(v.mensagem, "Impossível Alterar Tipo do Servico Prestado. Existem Notas Fiscais de Material relacionadas.");
    EXPECT_TRUE(v.cancelarEdicao);
    EXPECT_TRUE(v.foco.isEmpty());
    nota(cs, "P", 100, 3);
    EXPECT_EQ(validar(c).mensagem,
              "Impossível Alterar Tipo do Servico Prestado. Existem dados fiscais relacionados.");
}

TEST_F(ServicosDeclaradosTest, TipoDeDeducaoContraNotasDeDeducao) {
    abrir();
    const qint64 mapas = servico({{"stTipoServico", "CS"}, {"stTipoDeducaoMaterial", "M"}});
    const qint64 naoAplicavel = servico({{"stTipoServico", "CO"}, {"stTipoDeducaoMaterial", "N"}});
    material(mapas);
    material(naoAplicavel);
    lerServicos();
    CamposServico c = obra();
    c.indiceDeducao = 1;

    naLinha(mapas);
    EXPECT_FALSE(ValidarTipoDeducao(db(), e, 1));
    EXPECT_EQ(validar(c).mensagem, "Impossível Alterar Campo Deduções. Existem notas cadastradas para dedução.");

    naLinha(naoAplicavel);
    c.indiceTipo = 1;
    msgs.expect("O campo Deduções deve ser alterado para Mapa de Dedução pois existem notas cadastradas para dedução. "
                "Caso não haja deduções, exclua os documentos cadastrados e altere o campo para Não Aplicável.");
    EXPECT_TRUE(validar(c).valido);
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
}

TEST_F(ServicosDeclaradosTest, SaldoInicialAlteradoPerguntaAntes) {
    abrir();
    const qint64 cs =
        servico({{"stTipoServico", "CS"}, {"stTipoDeducaoMaterial", "M"}}, {{"vlSaldoDeducaoInicial", 100.0}});
    lerServicos();
    naLinha(cs);
    CamposServico c = obra();
    c.saldoInicialHabilitado = true;
    c.saldoInicial = "100,00";
    EXPECT_TRUE(validar(c).valido);
    const char* pergunta = "A alteração no Saldo de Dedução Inicial, implica na alteração das declarações posteriores e "
                           "consequente envio de suas retificações. Confirma alteração do valor?";
    c.saldoInicial = "1.200,50";
    msgs.expect(pergunta, Resposta::Nao);
    const ValidacaoServico nao = validar(c);
    EXPECT_FALSE(nao.valido);
    EXPECT_TRUE(nao.mensagem.isEmpty());
    EXPECT_EQ(nao.foco, "txtSaldoInicial");
    msgs.expect(pergunta, Resposta::Sim);
    EXPECT_TRUE(validar(c).valido);
}

TEST_F(ServicosDeclaradosTest, InsercaoDeServicoMensalEDeObra) {
    abrir("CC", 3, 2009);
    e.blnInserindoServico = true;
    CamposServico rf;
    rf.indiceTipo = 2;
    rf.indiceDeducao = 1;
    rf.descricao = "Concretagem";
    rf.aliquota = "2,0";
    const qint64 sq = GravarServicoDeclarado(db(), e, rf, totais);
    Recordset s = db().query("SELECT * FROM ServicoPrestado WHERE sqServico = ?", {sq});
    EXPECT_EQ(s.text("stTipoServico"), "RF");
    EXPECT_EQ(s.text("dsServico"), "Concretagem");
    EXPECT_EQ(s.text("stTipoDeducaoMaterial"), "N");
    EXPECT_EQ(s.date("dtInicio"), QDate(2009, 3, 1));
    EXPECT_EQ(s.date("dtFinal"), QDate(2009, 3, 31));
    EXPECT_EQ(s.number("pcAliquotaISS"), 2.0);
    for (const char* nulo : {"nmRazaoSocialCliente", "nuCNPJCPFBaseCliente", "dsEndereco", "nuCEP", "nuAlvara",
                             "nuIncImobiliaria", "sgUF"})
        EXPECT_TRUE(s.isNull(nulo)) << nulo;
    EXPECT_FALSE(s.isNull("tsCriacao"));
    Recordset d = db().query("SELECT * FROM DeclaracaoServicoPrestado WHERE " + ChaveServicoDeclarado::filtro(),
                             ChaveServicoDeclarado{e.chaveDeclaracao(), sq}.valores());
    ASSERT_EQ(d.recordCount(), 1);
    EXPECT_EQ(d.number("pcAliquotaISS"), 2.0);
    EXPECT_EQ(d.number("vlSaldoDeducaoInicial", -1), 0.0);
    EXPECT_EQ(totais.chamadas, QStringList{QStringLiteral("S %1 CC").arg(sq)});

    // A works service: the client by its CPF, the texts without quotes, the numbers as digits.
    CamposServico c = obra();
    c.indiceTipo = 0;
    c.cliente = "D'Ávila \"Obras\"";
    c.documentoCliente = "529.982.247-25";
    c.inscricao = inscricaoValida();
    c.alvara = "123";
    c.saldoInicial = "1.500,25";
    const qint64 obraSq = GravarServicoDeclarado(db(), e, c, totais);
    s = db().query("SELECT * FROM ServicoPrestado WHERE sqServico = ?", {obraSq});
    EXPECT_EQ(s.text("nmRazaoSocialCliente"), "DÁvila Obras");
    EXPECT_EQ(s.integer("nuCNPJCPFBaseCliente"), 529982247);
    EXPECT_EQ(s.integer("nuCNPJCPFFilialCliente"), 0);
    EXPECT_EQ(s.integer("nuCNPJCPFDigitoCliente"), 25);
    EXPECT_EQ(s.integer("nuCEP"), 40000123);
    EXPECT_EQ(s.integer("nuAlvara"), 123);
    EXPECT_EQ(s.text("nuIncImobiliaria"), RetirarMascara(inscricaoValida()));
    EXPECT_EQ(s.text("stTipoDeducaoMaterial"), "M");
    EXPECT_EQ(s.date("dtInicio"), QDate(2008, 3, 15));
    EXPECT_TRUE(s.isNull("dtFinal"));
    EXPECT_EQ(db().scalar("SELECT vlSaldoDeducaoInicial FROM DeclaracaoServicoPrestado WHERE sqServico = ?", {obraSq})
                  .toDouble(),
              1500.25);

    // "Outros" of a publicity firm: no rate in the link.
    CamposServico op;
    op.indiceTipo = 4;  // "OC"
    op.descricao = "Outros Serviços Não Construção";
    op.indiceDeducao = 1;
    const qint64 ocSq = GravarServicoDeclarado(db(), e, op, totais);
    EXPECT_TRUE(db().scalar("SELECT pcAliquotaISS FROM DeclaracaoServicoPrestado WHERE sqServico = ?", {ocSq})
                    .isNull());
    EXPECT_EQ(db().scalar("SELECT count(*) FROM ServicoPrestado").toInt(), 3);
}

// Moved to the service's new rate, each invoice takes the ISS of its value
// at that rate with all its decimals, so the month's own ISS is its base
// times its rate.
TEST_F(ServicosDeclaradosTest, NotasLevadasANovaAliquotaTomamOISSDaNota) {
    abrir();
    const qint64 cs = servico({{"stTipoServico", "CS"}, {"stTipoDeducaoMaterial", "M"}, {"pcAliquotaISS", 3.0}},
                              {{"pcAliquotaISS", 3.0}});
    for (int i = 0; i < 10; ++i) nota(cs, "P", 0.50, 0.015);
    nota(cs, "P", 123.45, 3.7035);
    lerServicos();
    naLinha(cs);
    CamposServico c = obra();
    c.aliquota = "5";
    GravarServicoDeclarado(db(), e, c, totais);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT sum(vlISSNFiscalEmit) FROM NotaFiscalEmitida WHERE vlServicoNFiscalEmit = 0.5")
                         .toDouble(),
                     0.25)
        << "ten invoices of 0,50 at 5 %";
    EXPECT_DOUBLE_EQ(db().scalar("SELECT vlISSNFiscalEmit FROM NotaFiscalEmitida WHERE vlServicoNFiscalEmit = 123.45")
                         .toDouble(),
                     6.1725);
}

TEST_F(ServicosDeclaradosTest, AlteracaoLevaAliquotaEClienteAsNotasDoMes) {
    abrir();
    const qint64 cs = servico({{"stTipoServico", "CS"}, {"stTipoDeducaoMaterial", "M"}, {"pcAliquotaISS", 3.0}},
                              {{"pcAliquotaISS", 3.0}});
    nota(cs, "P", 200, 6);
    nota(cs, "C", 100, 3);
    nota(cs, "R", 300, 9);
    nota(cs, "E", 400, 12);
    inserirDeclaracaoEditor(db(), 4, 2009, "CC");
    nota(cs, "P", 500, 15, {2009, 4});
    lerServicos();
    naLinha(cs);
    CamposServico c = obra();
    c.aliquota = "5";
    GravarServicoDeclarado(db(), e, c, totais);

    Recordset n = db().query("SELECT * FROM NotaFiscalEmitida ORDER BY nuNotaFiscalEmit");
    struct Esperado {
        double aliquota, iss;
        qint64 tomador;
    };
    // The lost invoice takes the rate and keeps its ISS and, having none, no
    // buyer; the next month's invoice is no invoice of this month's service.
    const Esperado esperado[] = {{5, 10, 11444777}, {5, 5, 11444777}, {5, 9, 11444777}, {5, 12, 0}, {3, 15, 0}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        n.setAbsolutePosition(i);
        EXPECT_DOUBLE_EQ(n.number("pcAliquotaISS"), esperado[i].aliquota);
        EXPECT_DOUBLE_EQ(n.number("vlISSNFiscalEmit"), esperado[i].iss);
        EXPECT_EQ(n.integer("nuCNPJCPFBaseTomador"), esperado[i].tomador);
    }
    EXPECT_EQ(db().scalar("SELECT pcAliquotaISS FROM DeclaracaoServicoPrestado WHERE aaRef = 2009 AND mmRef = 5")
                  .toDouble(),
              5.0);
    EXPECT_EQ(db().scalar("SELECT pcAliquotaISS FROM ServicoPrestado").toDouble(), 5.0);
}

// A lost invoice's buyer is optional and no window but the service's sets
// it: with a client, one that names a buyer (here a wrong one, a bad check
// digit) takes the client, one without a buyer keeps none; both keep their ISS.
TEST_F(ServicosDeclaradosTest, NotaExtraviadaComTomadorTomaOCliente) {
    abrir();
    const qint64 cs = servico({{"stTipoServico", "CS"}, {"stTipoDeducaoMaterial", "M"}, {"pcAliquotaISS", 3.0}},
                              {{"pcAliquotaISS", 3.0}});
    const auto extraviada = [&](int numero, const QVariantMap& tomador) {
        QVariantMap nota{{"aaRef", 2009},        {"mmRef", 5},
                         {"sqServico", cs},      {"stSituacaoNotaFiscal", "E"},
                         {"nuNotaFiscalEmit", numero}, {"vlServicoNFiscalEmit", 400.0},
                         {"vlISSNFiscalEmit", 12.0}, {"pcAliquotaISS", 3.0}};
        nota.insert(tomador);
        inserirLinha(db(), "NotaFiscalEmitida", kColunasContribuinte, chaveDe(kContribuinteEditor), nota);
    };
    extraviada(1, {});
    extraviada(2, {{"nuCNPJCPFBaseTomador", 0}, {"nuCNPJCPFFilialTomador", 0}, {"nuCNPJCPFDigitoTomador", 0}});
    extraviada(3, {{"nuCNPJCPFBaseTomador", 11444777}, {"nuCNPJCPFFilialTomador", 1}, {"nuCNPJCPFDigitoTomador", 62}});
    lerServicos();
    naLinha(cs);
    GravarServicoDeclarado(db(), e, obra(), totais);

    Recordset n = db().query("SELECT * FROM NotaFiscalEmitida ORDER BY nuNotaFiscalEmit");
    ASSERT_EQ(n.recordCount(), 3);
    const QVariantList esperado[] = {{QVariant(), QVariant(), QVariant()}, {0, 0, 0}, {11444777, 1, 61}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        n.setAbsolutePosition(i);
        const QVariantList tomador{n.value("nuCNPJCPFBaseTomador"), n.value("nuCNPJCPFFilialTomador"),
                                   n.value("nuCNPJCPFDigitoTomador")};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(tomador[k].isNull(), esperado[i][k].isNull());
            if (!esperado[i][k].isNull()) {
                EXPECT_EQ(tomador[k].toLongLong(), esperado[i][k].toLongLong());
            }
        }
        EXPECT_DOUBLE_EQ(n.number("vlISSNFiscalEmit"), 12);
    }
}

TEST_F(ServicosDeclaradosTest, AlteracaoPorTipoMantemOuLimpaColunas) {
    abrir("PP");
    const qint64 pp = servico({{"stTipoServico", "PP"}, {"stTipoDeducaoMaterial", "N"}});
    const qint64 op = servico({{"stTipoServico", "OP"}, {"dsEndereco", "Rua"}}, {{"pcAliquotaISS", QVariant()}});
    nota(op, "P", 100, 3);
    lerServicos();

    // Publicity: the deduction type becomes the empty text.
    naLinha(pp);
    GravarServicoDeclarado(db(), e, obra(), totais);
    EXPECT_EQ(db().scalar("SELECT stTipoDeducaoMaterial FROM ServicoPrestado WHERE sqServico = ?", {pp}), "");

    // "Outros": the works data cleared, a rate of 0 in the link, its invoices untouched.
    naLinha(op);
    CamposServico outros;
    outros.indiceTipo = 1;
    outros.descricao = "Outros";
    GravarServicoDeclarado(db(), e, outros, totais);
    EXPECT_TRUE(db().scalar("SELECT dsEndereco FROM ServicoPrestado WHERE sqServico = ?", {op}).isNull());
    EXPECT_EQ(db().scalar("SELECT pcAliquotaISS FROM DeclaracaoServicoPrestado WHERE sqServico = ?", {op}).toDouble(), 0.0);
    EXPECT_EQ(db().scalar("SELECT pcAliquotaISS FROM NotaFiscalEmitida").toDouble(), 3.0);
}

TEST_F(ServicosDeclaradosTest, OutrasConstrucoesGuardamOClienteAntigo) {
    abrir();
    const qint64 in = servico({{"stTipoServico", "IN"}, {"nmRazaoSocialCliente", "Antigo"},
                               {"nuCNPJCPFBaseCliente", 11444777}});
    lerServicos();
    naLinha(in);
    CamposServico c = obra();
    c.indiceTipo = 5;
    c.cliente.clear();
    c.documentoCliente.clear();
    GravarServicoDeclarado(db(), e, c, totais);
    EXPECT_EQ(db().scalar("SELECT nmRazaoSocialCliente FROM ServicoPrestado"), "Antigo");
    EXPECT_EQ(db().scalar("SELECT nuCNPJCPFBaseCliente FROM ServicoPrestado").toLongLong(), 11444777);
    EXPECT_EQ(db().scalar("SELECT dsServico FROM ServicoPrestado"), "Edifício");
}

TEST_F(ServicosDeclaradosTest, FalhaAoVincularNaoDeixaServicoSolto) {
    abrir();
    e.blnInserindoServico = true;
    db().failNextMatching("INSERT INTO DeclaracaoServicoPrestado");
    EXPECT_THROW(GravarServicoDeclarado(db(), e, obra(), totais), DbError);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM ServicoPrestado").toInt(), 0);
    EXPECT_EQ(db().transactionDepth(), 0);

    // An update that fails at the invoices leaves the service as it was.
    const qint64 cs = servico({{"stTipoServico", "CS"}, {"dsServico", "Antes"}});
    nota(cs, "P", 100, 3);
    lerServicos();
    naLinha(cs);
    e.blnInserindoServico = false;
    db().failNextMatching("UPDATE NotaFiscalEmitida SET vlISSNFiscalEmit");
    EXPECT_THROW(GravarServicoDeclarado(db(), e, obra(), totais), DbError);
    EXPECT_EQ(db().scalar("SELECT dsServico FROM ServicoPrestado"), "Antes");
    EXPECT_EQ(db().scalar("SELECT pcAliquotaISS FROM NotaFiscalEmitida").toDouble(), 3.0);
}

}  // namespace
}  // namespace kvo
