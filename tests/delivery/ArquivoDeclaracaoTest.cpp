// The declaration file for sending: golden files byte for byte for a
// declaration of each service type, the Nulls that give zeros and those
// that give blanks, the accountant section, and failures that leave no file,
// no mark and an earlier file of that name as it was.

#include "delivery/ArquivoDeclaracao.h"
#include "delivery/DeclaracoesTeste.h"
#include "delivery/LayoutArquivoDeclaracao.h"
#include "transfer/CaixasArquivoContribuinte.h"
#include "transfer/LayoutArquivoContribuinte.h"

#include "core/db/BancoDados.h"
#include "core/rules/ISSDocumento.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/Win1252.h"
#include "support/DiscoPequeno.h"
#include "support/ModoArquivo.h"
#include "support/OQueEstaNoNome.h"
#include "support/ProcessoEncerrado.h"
#include "support/TestDatabase.h"
#include "support/UsuarioComum.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlcipher/sqlite3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

using namespace kvo;
using namespace kvo::test;

namespace {

const ChaveContribuinte kSG{11222333, 1, 81, 123456, 1};
const ChaveContribuinte kCC{22333444, 1, 55, 200, 2};
const ChaveContribuinte kPP{33444555, 1, 0, 300, 3};
const ChaveContribuinte kSU{123456789, 0, 9, 400, 4};  // a CPF: nine digits in its base

class ArquivoDeclaracaoTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Servicos::definirRelogio(&relogio);
        saida = pasta() + QStringLiteral("/saida");
        QDir().mkpath(saida);
    }
    void TearDown() override {
        Servicos::definirRelogio(nullptr);
        DbTest::TearDown();
    }

    QString gravar(const ChaveContribuinte& k, int aaRef, int mmRef, int digito) {
        return GravarArquivoDeclaracao(ChaveDeclaracao{k, {aaRef, mmRef}}, digito, saida);
    }
    QStringList arquivos() const {
        return QDir(saida).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    QStringList marcados() {
        QStringList r;
        db().forEachRow("SELECT nuINMBase, flExisteDeclaracaoGravada FROM Contribuinte ORDER BY nuINMBase",
                        [&](const RowView& row) { r << row.text("nuINMBase") + "=" + row.text("flExisteDeclaracaoGravada"); });
        return r;
    }

    void inserirSG() {
        inserirCNAE(db(), 4120400);
        inserir(db(), "Contribuinte",
                comChave(kSG, {{"dsRazaoSocial", QStringLiteral("Padaria São João")},
                               {"nuINMDigito", 7},
                               {"nmFantasia", QStringLiteral("Pão Quente")},
                               {"nuTelefone", "7133334444"},
                               {"stTipoPessoa", "J"},
                               {"dsEndereco", QStringLiteral("Rua da Conceição")},
                               {"dsBairro", "Centro"},
                               {"nuCEP", 40000123},
                               {"nuEndereco", "5"},
                               {"dsEmail", "p@q.br"},
                               {"stTipoServicoPrestado", "SG"},
                               {"flExisteDeclaracaoGravada", "N"},
                               {"dthabilitadoNFS", "2010-02-03"}}));
        inserir(db(), "AtividadeEconomicaContribuinte",
                comChave(kSG, {{"cdAtividade", 4120400}, {"flAtividadePrincipal", "S"}}));
        inserirContador(db(), 1234, 5, QStringLiteral("BA"));
        inserir(db(), "Declaracao",
                comChave(kSG, {{"aaRef", 2024},
                               {"mmRef", 3},
                               {"nuCRCBase", 1234},
                               {"nuCRCDigito", 5},
                               {"sgUFCRC", "BA"},
                               {"vlBaseCalculoProprio", 1000},
                               {"vlISSProprioDeclarado", 50},
                               {"vlTotalFaturado", 1500.5},
                               {"vlSubEmpProdTotal", 77},
                               {"flRetificadora", "N"},
                               {"flSemMovimento", "S"},
                               {"nmResponsavelInformacao", QStringLiteral("José")},
                               {"cdQualificacao", 3},
                               {"flEnderecoDiferenteDecAnterior", "N"},
                               {"stTipoServicoPrestado", "SG"},
                               {"nuCEPResp", "40000123"},
                               {"nuCPFBaseResponsavel", 123456789},
                               {"nuCPFDigitoResponsavel", 9},
                               {"dsObservacao", "Linha1\r\nLinha2"},
                               {"FLOpcaoSimplesNacional", "S"},
                               {"FLOpcaoNFS", "N"}}));
    }

    static QString idSG(const QString& contadoresEProfissionais = Z("0", 9)) {
        return "ID15/03/2024" "03" "2024" + R(QStringLiteral("Padaria São João"), 100) + "J" "011222333" "0001" "81"
               "123456" "001" "07" "40000123" "N" "N" "S" + Z("0", 36) + Z("150050", 18) + B(18) + B(18) + B(18) +
               B(18) + Z("100000", 18) + Z("5000", 15) + B(18) + B(18) + B(15) + B(15) + Z("0", 9) +
               contadoresEProfissionais + "40000123" + Z("0", 12) + "S" "N" "03/02/2010" "VR" KVO_VERSAO;
    }
    static QStringList inicioSG() {
        return {idSG(), "H0100001",
                "L" + R(QStringLiteral("Padaria São João"), 100) + R(QStringLiteral("Pão Quente"), 100) +
                    R("7133334444", 11) + B(11) + "J" + R(QStringLiteral("Rua da Conceição"), 50) + B(28) + B(50) +
                    R("Centro", 30) + "40000123" + R("5", 9) + R("p@q.br", 50) + "SG" "03/02/2010",
                "H0200001", "L4120400S", "H0300001",
                "L" "00001234" "05" "BA" + Z("100000", 18) + Z("5000", 15) + B(18) + B(15) + B(15) +
                    Z("150050", 15) + B(15) + B(15) + B(15) + B(15) + Z("7700", 15) + B(15) + "N" "S" +
                    R(QStringLiteral("José"), 40) + B(11) + "03" "N" "SG" + B(1 + 1 + 50 + 28 + 50 + 30 + 9) +
                    "123456789" " 9" + B(1 + 50) + "S" "N" + R("Linha1 Linha2", 255)};
    }
    static QString contadorH04() {
        return "L" "00001234" "05" "BA" "F" + R(QStringLiteral("João Contador"), 100) + R("Rua A", 50) + B(28) +
               B(50) + R("10", 9) + R("Centro", 30) + "40000123" + R("Salvador", 30) + "BA" + R("7133334444", 11) +
               B(11) + B(50) + "111444777" "0000" "35";
    }

    // The lines of kSG's file of 03/2024 with one row of `tabela` stored, a
    // sound document of its kind of the columns given (rolled back after),
    // and the marks the writing left; no lines when the file was refused.
    std::pair<QList<QByteArray>, QStringList> gravarComDocumento(const char* tabela, const QVariantMap& colunas) {
        static const QHash<QString, QVariantMap> documentos{
            {"NotaFiscalRecebida",
             {{"dtEmissaoNFiscalRec", "2024-03-10"}, {"nuNotaFiscalRec", 5}, {"flISSRetidoNFiscalRec", "N"},
              {"flMunicipioPrestador", "ORV"}}},
            {"NotaFiscalEmitida",
             {{"nuNotaFiscalEmit", 5}, {"stSituacaoNotaFiscal", "A"}, {"cdSerieNFiscalEmit", "A1"}}},
            {"CupomEmitido",
             {{"dtReducaoZ", "2024-03-10"}, {"nuMaquina", 7}, {"nuContadorZ", 3}, {"nuInicial", 10}, {"nuFinal", 20}}},
            {"MovimentoEconomico",
             {{"sqMovimentoEconomico", 1}, {"vlMesAtual", 2000}, {"vlReceitaTributavel", 2000}, {"cdAtividade", 4120400},
              {"flEstimativaMovEconomico", "N"}, {"flImuneServicoEducacao", "N"}}}};
        Transaction t(db());
        QVariantMap linha = documentos.value(QLatin1String(tabela));
        linha.insert(colunas);
        inserir(db(), tabela, comChave(kSG, com(linha, {{"aaRef", 2024}, {"mmRef", 3}})));
        const QString caminho = gravar(kSG, 2024, 3, 7);
        const QStringList marca = marcados();
        t.rollback();
        QList<QByteArray> r;
        if (!caminho.isEmpty()) r = lerArquivo(caminho).split('\n');
        for (const QString& f : arquivos()) QFile::remove(saida + QLatin1Char('/') + f);
        return std::make_pair(r, marca);
    }

    FixedClock relogio{QDateTime(QDate(2024, 3, 15), QTime(9, 30))};
    QString saida;
};

TEST_F(ArquivoDeclaracaoTest, NomeDoArquivo) {
    EXPECT_EQ(NomeArquivoDeclaracao(123456, 1, 7, 3, 2024), QStringLiteral("12345600107_032024.kvo"));
    EXPECT_EQ(NomeArquivoDeclaracao(42, 0, 0, 12, 2009), QStringLiteral("00004200000_122009.kvo"));
}

// A declaration without documents, with its accountant: ten lines, every
// one of its exact width, and the taxpayer marked.
TEST_F(ArquivoDeclaracaoTest, DeclaracaoSemDocumentosComContador) {
    inserirSG();
    const QString caminho = gravar(kSG, 2024, 3, 7);
    EXPECT_EQ(caminho, saida + QStringLiteral("/12345600107_032024.kvo"));
    QStringList linhas = inicioSG();
    linhas << "H0400001" << contadorH04() << "F00010";
    const QByteArray gravado = lerArquivo(caminho);
    EXPECT_EQ(gravado, bytesArquivo(linhas));
    const QList<QByteArray> partes = gravado.split('\n');
    ASSERT_EQ(partes.size(), 11);
    const int larguras[] = {438, 8, 461, 8, 9, 8, 745, 8, 408, 6};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(partes[i].size(), larguras[i] + 1) << i;  // the CR
    EXPECT_EQ(marcados(), QStringList{"123456=S"});
    EXPECT_EQ(arquivos(), QStringList{"12345600107_032024.kvo"});
}

// No accountant section when the declaration names none, names one only in
// part, or names one that is not registered: eight lines.
TEST_F(ArquivoDeclaracaoTest, SemContadorOitoLinhas) {
    inserirSG();
    const char* casos[] = {
        "UPDATE Declaracao SET nuCRCBase = NULL",
        "UPDATE Declaracao SET nuCRCBase = 1234, nuCRCDigito = NULL",
        "UPDATE Declaracao SET nuCRCBase = 9999, nuCRCDigito = 5",
        "UPDATE Declaracao SET nuCRCBase = 1234, nuCRCDigito = 5, sgUFCRC = 'SP'",
    };
    for (const char* sql : casos) {
        db().execute(QString::fromLatin1(sql));
        const Recordset d = db().query("SELECT nuCRCBase, nuCRCDigito, sgUFCRC FROM Declaracao");
        QStringList linhas = inicioSG();
        // Column 2-13 of H03 follow the declaration's own values.
        linhas[6].replace(1, 12, (d.isNull("nuCRCBase") ? B(8) : Z(d.text("nuCRCBase"), 8)) +
                                     (d.isNull("nuCRCDigito") ? B(2) : Z(d.text("nuCRCDigito"), 2)) +
                                     d.text("sgUFCRC"));
        linhas << "F00008";
        EXPECT_EQ(lerArquivo(gravar(kSG, 2024, 3, 7)), bytesArquivo(linhas)) << sql;
    }
}

// A construction declaration: declared service, its values, materials,
// subcontracts, issued invoices (one without a taker) and compensations;
// two activities; the subcontract total in columns 265-282.
TEST_F(ArquivoDeclaracaoTest, DeclaracaoDeConstrucao) {
    inserirCNAE(db(), 4120400);
    inserirCNAE(db(), 4399103);
    inserir(db(), "Contribuinte",
            comChave(kCC, {{"dsRazaoSocial", QStringLiteral("Construtora Ação Ltda")},
                           {"nuINMDigito", 3},
                           {"stTipoPessoa", "J"},
                           {"stTipoServicoPrestado", "CC"}}));
    inserir(db(), "AtividadeEconomicaContribuinte", comChave(kCC, {{"cdAtividade", 4120400}, {"flAtividadePrincipal", "S"}}));
    inserir(db(), "AtividadeEconomicaContribuinte", comChave(kCC, {{"cdAtividade", 4399103}, {"flAtividadePrincipal", "N"}}));
    inserir(db(), "Declaracao",
            comChave(kCC, {{"aaRef", 2024},
                           {"mmRef", 2},
                           {"stTipoServicoPrestado", "cc"},
                           {"vlSubEmpProdTotal", 300},
                           {"vlMaterialTotal", 150.25},
                           {"nuProtocolo", "123"},
                           {"flRetificadora", "N"},
                           {"flSemMovimento", "N"}}));
    inserir(db(), "ServicoPrestado",
            {{"sqServico", 7}, {"nmRazaoSocialCliente", "Cliente Um"}, {"dsEndereco", "Av. Sete"},
             {"nuEndereco", "100"}, {"dsBairro", "Barra"}, {"nuCEP", 40140000}, {"dsMunicipio", "Salvador"},
             {"sgUF", "BA"}, {"nuCNPJCPFBaseCliente", 11444777}, {"nuCNPJCPFFilialCliente", 1},
             {"nuCNPJCPFDigitoCliente", 61}, {"nuAlvara", 1234}, {"nuIncImobiliaria", 12345678},
             {"stTipoServico", "CS"}, {"stTipoDeducaoMaterial", "M"}, {"dsServico", "Obra"},
             {"dtInicio", "2024-01-01"}, {"pcAliquotaISS", 5}, {"tsCriacao", "2024-01-02 10:20:30"}});
    inserir(db(), "DeclaracaoServicoPrestado",
            comChave(kCC, {{"sqServico", 7}, {"aaRef", 2024}, {"mmRef", 2}, {"pcAliquotaISS", 5},
                           {"vlServicoTributavel", 1000}, {"vlBaseISSServico", -200.5}, {"vlMaterial", 150.25}}));
    inserir(db(), "NotaFiscalMaterial",
            comChave(kCC, {{"sqServico", 7}, {"aaRef", 2024}, {"mmRef", 2}, {"dtEmissaoNFiscalMaterial", "2024-01-10"},
                           {"nuNotaFiscalMaterial", 123}, {"cdSerieNFiscalMaterial", "A"}, {"vlMaterial", 150.25},
                           {"dsRazaoSocialFornecedor", "Fornecedor"}, {"nuCNPJBaseFornecedor", 22333444},
                           {"nuCNPJFilialFornecedor", 1}, {"nuCNPJDigitoFornecedor", 55},
                           {"vlMaterialAplicado", 1}, {"stOperacao", "E"}}));
    inserir(db(), "NotaServicoSubEmpreitado",
            comChave(kCC, {{"sqServico", 7}, {"aaRef", 2024}, {"mmRef", 2}, {"dtEmissaoNFSubEmp", "2024-01-11"},
                           {"cdSerieNFiscalSubEmp", "U"}, {"cdSubSerieNFiscalSubEmp", "a"}, {"nuNotaFiscalSubEmp", 55},
                           {"cdTipoDocumento", 1}, {"vlServicoSubEmp", 300}, {"flISSRetidoNFSubEmp", "S"},
                           {"vlISSRetidoSubEmp", 15}, {"dsRazaoSocSubEmp", "Sub Ltda"},
                           {"nuCNPJCPFBaseSubEmp", 33444555}, {"nuCNPJCPFFilialSubEmp", 1},
                           {"nuCNPJCPFDigitoSubEmp", 0}, {"flMunicipioPrestador", "ORV"}, {"pcAliquotaISS", 5},
                           {"dtPagamentoNFSubEmp", "2024-02-10"}, {"vlServicoAplicado", 300},
                           {"FLPrestadorSimplesNacional", "N"}}));
    inserir(db(), "NotaServicoSubEmpreitado",
            comChave(kCC, {{"sqServico", 7}, {"aaRef", 2024}, {"mmRef", 2}, {"nuNotaFiscalSubEmp", 56},
                           {"cdTipoDocumento", 6}, {"vlServicoSubEmp", 10}}));
    inserir(db(), "NotaFiscalEmitida",
            comChave(kCC, {{"aaRef", 2024}, {"mmRef", 2}, {"dtEmissaoNFiscalEmit", "2024-02-05"},
                           {"cdSerieNFiscalEmit", "A"}, {"nuNotaFiscalEmit", 1001}, {"cdTipoDocumento", 1},
                           {"stSituacaoNotaFiscal", "N"}, {"vlServicoNFiscalEmit", 500}, {"pcAliquotaISS", 5},
                           {"vlISSNFiscalEmit", 25}, {"cdAtividade", 4120400}, {"sqServico", 7},
                           {"dsOutroMotivo", QStringLiteral("Observação")}}));
    inserir(db(), "NotaFiscalEmitida",
            comChave(kCC, {{"aaRef", 2024}, {"mmRef", 2}, {"nuNotaFiscalEmit", 1002}, {"cdTipoDocumento", 6},
                           {"stSituacaoNotaFiscal", "C"}}));
    inserir(db(), "Compensacao",
            comChave(kCC, {{"aaRef", 2024}, {"mmRef", 2}, {"aaRefCompensacao", 2023}, {"mmRefCompensacao", 12},
                           {"cdMotivoCompensacao", 8}, {"vlACompensar", 100}, {"vlCompensado", 50.5},
                           {"dsOutroMotivo", "Linha1\r\nLinha2"}}));
    inserir(db(), "Compensacao",
            comChave(kCC, {{"aaRef", 2024}, {"mmRef", 2}, {"aaRefCompensacao", 2023}, {"mmRefCompensacao", 11},
                           {"cdMotivoCompensacao", 8}, {"vlACompensar", 20}, {"vlCompensado", 10}}));

    const QString caminho = gravar(kCC, 2024, 2, 3);
    EXPECT_EQ(caminho, saida + QStringLiteral("/00020000203_022024.kvo"));
    const QStringList linhas = {
        "ID15/03/2024" "02" "2024" + R(QStringLiteral("Construtora Ação Ltda"), 100) + "J" "022333444" "0001" "55"
        "000200" "002" "03" + B(8) + B(1) + "N" "N" + Z("1", 9) + Z("0", 9) + Z("1", 9) + Z("1", 9) + B(18) +
            B(18) + B(18) + Z("15025", 18) + Z("30000", 18) + B(18) + B(15) + B(18) + B(18) + B(15) + Z("6050", 15) +
            Z("1", 9) + Z("0", 9) + B(8) + Z("123", 12) + B(1) + B(1) + B(10) + "VR" KVO_VERSAO,
        "H0100001",
        "L" + R(QStringLiteral("Construtora Ação Ltda"), 100) + B(100 + 11 + 11) + "J" + B(50 + 28 + 50 + 30 + 8 + 9 + 50) +
            "CC" + B(10),
        "H0200002", "L4120400S", "L4399103N",
        "H0300001",
        "L" + B(153) + Z("15025", 15) + Z("30000", 15) + B(15) + "N" "N" + B(54) + "cc" + B(488),
        "H0500001",
        "L" "000000007" + R("Cliente Um", 100) + R("Av. Sete", 50) + B(50) + R("100", 9) + R("Barra", 30) +
            "40140000" + R("Salvador", 30) + "BA" "011444777" "0001" "61" "0000001234" "012345678" "CS" "M" +
            R("Obra", 100) + "01/01/2024" + B(10) + "0500" "02/01/2024 10:20:30",
        "H0600001",
        "L" "000000007" "0500" + Z("100000", 18) + "-" + Z("20050", 17) + B(18 * 3) + Z("15025", 15) + B(18 * 3),
        "H0700001",
        "L" "000000007" "10/01/2024" + Z("123", 10) + R("A", 5) + B(5) + Z("15025", 15) + R("Fornecedor", 100) +
            "022333444" "0001" "55" + Z("100", 15) + "E",
        "H0800002",
        "L" "000000007" "11/01/2024" + R("U", 5) + R("a", 5) + Z("55", 10) + "01" + Z("30000", 15) + "S" "0500" +
            Z("1500", 15) + R("Sub Ltda", 100) + "033444555" "0001" "00" "ORV" + B(1) + "10/02/2024" +
            Z("30000", 15) + "N",
        "L" "000000007" + B(20) + Z("56", 10) + "06" + Z("1000", 15) + B(1 + 4 + 15 + 100 + 9 + 4 + 2 + 3 + 1 + 10 + 15 + 1),
        "H1000002",
        // No taker: zeros in columns 76-90.
        "L" "05/02/2024" + R("A", 5) + B(5) + Z("1001", 10) + "01" "N" + Z("50000", 15) + "0500" + Z("2500", 15) +
            "4120400" + Z("0", 15) + B(9 + 10 + 5 + 5 + 10 + 2) + "000000007" + B(20) +
            R(QStringLiteral("Observação"), 100) + B(42),
        "L" + B(20) + Z("1002", 10) + "06" "C" + B(15 + 4 + 15 + 7) + Z("0", 15) + B(9 + 10 + 5 + 5 + 10 + 2 + 9 + 20 + 100 + 42),
        "H1300002",
        "L" "2023" "12" "008" + Z("10000", 15) + Z("5050", 15) + R("Linha1 Linha2", 100),
        "L" "2023" "11" "008" + Z("2000", 15) + Z("1000", 15) + B(100),
        "F00024",
    };
    EXPECT_EQ(lerArquivo(caminho), bytesArquivo(linhas));
}

// A publicity declaration: the production total in columns 229-246.
TEST_F(ArquivoDeclaracaoTest, DeclaracaoDePublicidade) {
    inserirDeclaracaoSimples(db(), kPP, 4, QStringLiteral("Publicidade Ômega"), 2024, 1, QStringLiteral("PP"));
    db().execute("UPDATE Declaracao SET vlSubEmpProdTotal = 1234.56");
    inserir(db(), "ServicoPrestado", {{"sqServico", 8}, {"dsServico", "Campanha"}});
    inserir(db(), "DeclaracaoServicoPrestado", comChave(kPP, {{"sqServico", 8}, {"aaRef", 2024}, {"mmRef", 1}}));
    inserir(db(), "NotaServicoSubEmpreitado",
            comChave(kPP, {{"sqServico", 8}, {"aaRef", 2024}, {"mmRef", 1}, {"cdTipoDocumento", 2},
                           {"vlServicoSubEmp", 99.99}, {"flMunicipioPrestador", "OUT"},
                           {"stTipoServicoPublicidade", "P"}}));

    const QStringList linhas = {
        "ID15/03/2024" "01" "2024" + R(QStringLiteral("Publicidade Ômega"), 100) + B(1) + "033444555" "0001" "00"
        "000300" "003" "04" + B(8 + 3) + Z("0", 18) + Z("1", 9) + Z("0", 9) + B(18 * 2) + Z("123456", 18) +
            B(18 * 2) + B(18 + 15 + 18 + 18 + 15 + 15) + Z("0", 18) + B(8) + Z("0", 12) + B(12) + "VR" KVO_VERSAO,
        "H0100001",
        "L" + R(QStringLiteral("Publicidade Ômega"), 100) + B(100 + 11 + 11 + 1 + 50 + 28 + 50 + 30 + 8 + 9 + 50) +
            "PP" + B(10),
        "H0200001", "L4120400S",
        "H0300001",
        "L" + B(153) + B(15) + Z("123456", 15) + B(15) + B(56) + "PP" + B(488),
        "H0500001",
        "L" "000000008" + B(100 + 50 + 50 + 9 + 30 + 8 + 30 + 2 + 9 + 4 + 2 + 10 + 9 + 2 + 1) + R("Campanha", 100) +
            B(10 + 10 + 4 + 19),
        "H0600001",
        "L" "000000008" + B(4 + 18 * 5 + 15 + 18 * 3),
        "H0800001",
        "L" "000000008" + B(20) + B(10) + "02" + Z("9999", 15) + B(1 + 4 + 15 + 100 + 9 + 4 + 2) + "OUT" "P" +
            B(10 + 15 + 1),
        "F00014",
    };
    EXPECT_EQ(lerArquivo(gravar(kPP, 2024, 1, 4)), bytesArquivo(linhas));
}

// A uni-professional declaration of a CPF taxpayer: services taken (one a
// receipt), a coupon, the economic movement without a declared service
// (zeros) and the qualified professionals.
TEST_F(ArquivoDeclaracaoTest, DeclaracaoUniprofissionalDeCPF) {
    inserirDeclaracaoSimples(db(), kSU, 5, QStringLiteral("Médica Íris"), 2023, 12, QStringLiteral("SU"));
    db().execute("UPDATE Contribuinte SET stTipoPessoa = 'F'");
    const QVariantMap ref{{"aaRef", 2023}, {"mmRef", 12}};
    auto com = [&](QVariantMap v) {
        v.insert(ref);
        return comChave(kSU, v);
    };
    inserir(db(), "NotaFiscalRecebida",
            com({{"dtEmissaoNFiscalRec", "2023-12-12"}, {"cdSerieNFiscalRec", "B"}, {"nuNotaFiscalRec", 77},
                 {"cdTipoDocumento", 2}, {"vlServicoNFiscalRec", 100}, {"flISSRetidoNFiscalRec", "S"},
                 {"pcAliquotaISS", 2}, {"vlISSRetidoNFiscalRec", 2}, {"nuCNPJCPFBasePrestador", 33444555},
                 {"nuCNPJCPFFilialPrestador", 1}, {"nuCNPJCPFDigitoPrestador", 0}, {"flMunicipioPrestador", "OUT"},
                 {"dtPagamentoNFiscalRec", "2023-12-20"}, {"FLPrestadorSimplesNacional", "S"}}));
    inserir(db(), "NotaFiscalRecebida", com({{"nuNotaFiscalRec", 78}, {"cdTipoDocumento", 6}}));
    inserir(db(), "CupomEmitido",
            com({{"dtReducaoZ", "2023-12-31"}, {"nuContadorZ", 12}, {"nuMaquina", 3}, {"nuInicial", 100},
                 {"nuFinal", 200}, {"vlBaseCalculoISSCupom", 1000}, {"pcAliquotaISS", 2},
                 {"flEstimativaCupomFiscal", "N"}, {"flServicoEducacao", "N"}}));
    inserir(db(), "MovimentoEconomico",
            com({{"flEscolaConveniada", "N"}, {"vlMesAtual", 2000}, {"vlReceitaTributavel", 2000}, {"pcAliquotaISS", 5},
                 {"cdAtividade", 4120400}, {"sqMovimentoEconomico", 1}, {"flEstimativaMovEconomico", "N"},
                 {"flImuneServicoEducacao", "N"}}));
    inserir(db(), "ProfissionaisHabilitados", com({{"nuProfissionaisHabilitados", 3}, {"vlISS", 147.84}}));

    const QString caminho = gravar(kSU, 2023, 12, 5);
    EXPECT_EQ(caminho, saida + QStringLiteral("/00040000405_122023.kvo"));
    const QStringList linhas = {
        "ID15/03/2024" "12" "2023" + R(QStringLiteral("Médica Íris"), 100) + "F" "123456789" "0000" "09"
        "000400" "004" "05" + B(8 + 3) + Z("0", 9) + Z("1", 9) + Z("1", 9) + Z("1", 9) +
            B(18 * 6 + 15 + 18 + 18 + 15 + 15) + Z("0", 9) + Z("3", 9) + B(8) + Z("0", 12) + B(12) + "VR" KVO_VERSAO,
        "H0100001",
        "L" + R(QStringLiteral("Médica Íris"), 100) + B(100 + 11 + 11) + "F" + B(50 + 28 + 50 + 30 + 8 + 9 + 50) +
            "SU" + B(10),
        "H0200001", "L4120400S",
        "H0300001",
        "L" + B(198) + B(56) + "SU" + B(488),
        "H0900002",
        "L" "12/12/2023" + R("B", 5) + B(5) + Z("77", 10) + "02" + Z("10000", 15) + "S" "0200" + Z("200", 15) +
            "033444555" "0001" "00" "OUT" "20/12/2023" "S",
        "L" + B(20) + Z("78", 10) + "06" + B(15 + 1 + 4 + 15 + 9 + 4 + 2 + 3 + 10 + 1),
        "H1100001",
        "L" "31/12/2023" + Z("12", 14) + Z("3", 14) + Z("100", 14) + Z("200", 14) + Z("100000", 15) + "0200" + B(9) +
            "N" "N",
        "H1200001",
        // No declared service: zeros in columns 112-120.
        "L" "N" + B(15) + Z("200000", 15) + B(15 * 3) + Z("200000", 15) + B(15) + "0500" + Z("0", 9) + "N" "4120400" +
            B(30) + Z("1", 9) + "N",
        "H1400001",
        "L" + Z("3", 9) + Z("14784", 15),
        "F00017",
    };
    EXPECT_EQ(lerArquivo(caminho), bytesArquivo(linhas));
    EXPECT_EQ(marcados(), QStringList{"400=S"});
}

// The count of professionals, in every form it is stored in (a number, or a
// text an earlier version stored), is one number in the identification line
// (columns 391-399) and in H14: the stored count read by its one verdict. A
// count the file cannot carry (a fraction, which would arrive as another
// count; none; a sign; ten digits; a text that is no number) is refused
// before a line is written, naming what it is and where it is mended.
TEST_F(ArquivoDeclaracaoTest, ProfissionaisPeloVeredito) {
    const struct {
        QVariant armazenado;
        const char* declarado;  // nullptr: refused
        const char* recusa;     // what the refusal says of it, and what it quotes
    } formas[] = {
        {3, "000000003", nullptr},
        {QStringLiteral("3,0"), "000000003", nullptr},
        {QStringLiteral("1.000,0"), "000001000", nullptr},
        // A text the engine takes for a number is stored as that number.
        {QStringLiteral("1.000"), "000000001", nullptr},
        {QStringLiteral(" 12 "), "000000012", nullptr},
        {999999999.0, "999999999", nullptr},
        {QStringLiteral("999.999.999,0"), "999999999", nullptr},
        {2.5, nullptr, "não é um número inteiro. Número guardado: 2,5"},
        {QStringLiteral("3,5"), nullptr, "não é um número inteiro. Número guardado: 3,5"},
        {QVariant(), nullptr, "não tem valor. Número guardado: nenhum"},
        {-3, nullptr, "é negativo. Número guardado: -3"},
        {1e9, nullptr, "tem mais de 9 algarismos. Número guardado: 1000000000"},
        {QStringLiteral("1.000.000.000,0"), nullptr, "tem mais de 9 algarismos. Número guardado: 1.000.000.000,0"},
        {QStringLiteral("3,"), nullptr, "não é um número. Número guardado: \"3,\""},
        {QStringLiteral(""), nullptr, "não é um número. Número guardado: \"\""},
    };
    inserirSG();
    for (const auto& f : formas) {
        SCOPED_TRACE(f.armazenado.toString().toStdString());
        db().execute("DELETE FROM ProfissionaisHabilitados");
        inserir(db(), "ProfissionaisHabilitados",
                comChave(kSG, {{"aaRef", 2024}, {"mmRef", 3}, {"nuProfissionaisHabilitados", f.armazenado}}));
        if (!f.declarado) {
            for (const QString& a : arquivos()) QFile::remove(QDir(saida).filePath(a));
            msgs.expectContains(QStringLiteral(" não pode ser gravado: Número de Profissionais Habilitados ") +
                                QString::fromUtf8(f.recusa) +
                                QStringLiteral(". Declarações do tipo \"Serviços Gerais Tributados pelo ISS\" não "
                                               "usam esse número"));
            EXPECT_EQ(gravar(kSG, 2024, 3, 7), QString());
            msgs.verify();
            EXPECT_EQ(arquivos(), QStringList());
            continue;
        }
        const QByteArray gravado = lerArquivo(gravar(kSG, 2024, 3, 7));
        EXPECT_EQ(gravado.mid(390, 9), QByteArray(f.declarado));
        const qsizetype h14 = gravado.indexOf("\r\nH1400001\r\nL");
        ASSERT_GE(h14, 0);
        EXPECT_EQ(gravado.mid(h14 + 13, 9), QByteArray(f.declarado));
    }
}

// The identification line counts the documents its sections list: issued
// invoices, coupons and services taken (received and subcontracted) apart
// from those of type 6; a document without a type is in neither count. The
// counts are the engine's own of the same rows, also when the rows are
// spread over the table.
TEST_F(ArquivoDeclaracaoTest, IdentificacaoContaOsDocumentosDasSecoes) {
    inserirSG();
    auto com = [&](QVariantMap c) {
        c.insert("aaRef", 2024);
        c.insert("mmRef", 3);
        return comChave(kSG, c);
    };
    int numero = 0;
    for (const QVariant& tipo : {QVariant(1), QVariant(6), QVariant(), QVariant(6), QVariant(2)})
        inserir(db(), "NotaFiscalEmitida", com({{"nuNotaFiscalEmit", ++numero}, {"cdTipoDocumento", tipo}}));
    for (const QVariant& tipo : {QVariant(1), QVariant(), QVariant(6)})
        inserir(db(), "NotaFiscalRecebida", com({{"nuNotaFiscalRec", ++numero}, {"cdTipoDocumento", tipo}}));
    inserir(db(), "NotaServicoSubEmpreitado", com({{"nuNotaFiscalSubEmp", ++numero}, {"cdTipoDocumento", 6}}));
    inserir(db(), "NotaServicoSubEmpreitado", com({{"nuNotaFiscalSubEmp", ++numero}, {"cdTipoDocumento", 3}}));
    for (int z = 1; z <= 3; ++z) inserir(db(), "CupomEmitido", com({{"nuMaquina", 1}, {"nuContadorZ", z}}));
    const auto contar = [&](const char* tabela, const char* condicao) {
        return db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE mmRef = 3 %2")
                               .arg(QLatin1String(tabela), QLatin1String(condicao)))
            .toInt();
    };
    // Fields of the line by their place (from 1) and width 9.
    const struct { int posicao; int quantos; } campos[] = {
        {157, contar("NotaFiscalEmitida", "AND cdTipoDocumento <> 6")},
        {166, contar("CupomEmitido", "")},
        {175, contar("NotaFiscalRecebida", "AND cdTipoDocumento <> 6") +
                  contar("NotaServicoSubEmpreitado", "AND cdTipoDocumento <> 6")},
        {184, contar("NotaFiscalRecebida", "AND cdTipoDocumento = 6") +
                  contar("NotaServicoSubEmpreitado", "AND cdTipoDocumento = 6")},
        {382, contar("NotaFiscalEmitida", "AND cdTipoDocumento = 6")},
    };
    ASSERT_EQ(campos[0].quantos, 2);
    ASSERT_EQ(campos[3].quantos, 2);
    for (int vez = 0; vez < 2; ++vez) {
        const QByteArray gravado = lerArquivo(gravar(kSG, 2024, 3, 7));
        for (const auto& c : campos)
            EXPECT_EQ(gravado.mid(c.posicao - 1, 9), QByteArray::number(c.quantos).rightJustified(9, '0'))
                << c.posicao << " " << vez;
        // The same rows spread over their tables.
        for (const char* t : {"NotaFiscalEmitida", "NotaFiscalRecebida", "CupomEmitido", "NotaServicoSubEmpreitado"})
            db().execute(QStringLiteral("UPDATE %1 SET rowid = rowid * 1000").arg(t));
    }
}

// Two taxpayers share the registry number: each file carries its own
// declaration, and both rows are marked.
TEST_F(ArquivoDeclaracaoTest, RegistroCompartilhadoUsaAPropriaDeclaracao) {
    const ChaveContribuinte outro{99888777, 1, 10, kSG.nuINMBase, kSG.nuINMFilial};
    inserirDeclaracaoSimples(db(), outro, 7, QStringLiteral("Outro"), 2024, 3, QStringLiteral("PP"));
    inserirSG();
    const QByteArray gravado = lerArquivo(gravar(kSG, 2024, 3, 7));
    const QList<QByteArray> linhas = gravado.split('\n');
    ASSERT_GT(linhas.size(), 7);
    EXPECT_EQ(win1252::decodificar(linhas[6].chopped(1)), inicioSG()[6]);
    EXPECT_EQ(marcados(), (QStringList{"123456=S", "123456=S"}));
}

// A declaration's documents are read as a stretch of their table when they
// sit together and through the index when they are spread out: the file is
// the same, its lines in the order the rows were stored.
TEST_F(ArquivoDeclaracaoTest, DocumentosEspalhadosNaTabelaDaoOMesmoArquivo) {
    inserirSG();
    for (int numero : {7, 3, 5})
        inserir(db(), "NotaFiscalEmitida",
                comChave(kSG, {{"aaRef", 2024}, {"mmRef", 3}, {"dtEmissaoNFiscalEmit", "2024-03-05"},
                               {"cdSerieNFiscalEmit", "A"}, {"nuNotaFiscalEmit", numero}, {"cdTipoDocumento", 1},
                               {"stSituacaoNotaFiscal", "P"}, {"vlServicoNFiscalEmit", 100 + numero},
                               {"pcAliquotaISS", 5}, {"vlISSNFiscalEmit", 5}, {"cdAtividade", 4120400}}));
    const QByteArray juntos = lerArquivo(gravar(kSG, 2024, 3, 7));
    ASSERT_TRUE(juntos.contains("00000000107")) << juntos.toStdString();
    for (const char* t : {"NotaFiscalEmitida", "NotaFiscalRecebida", "CupomEmitido", "NotaServicoSubEmpreitado",
                          "NotaFiscalMaterial", "MovimentoEconomico"})
        db().execute(QStringLiteral("UPDATE %1 SET rowid = rowid * 1000").arg(t));
    EXPECT_EQ(lerArquivo(gravar(kSG, 2024, 3, 7)), juntos);
}

// Every failure leaves no file, no work file, no mark, and an earlier file
// of that name as it was; each shows one box.
TEST_F(ArquivoDeclaracaoTest, FalhaNaoDeixaArquivoNemMarca) {
    struct Caso {
        const char* nome;
        std::function<void(Database&)> preparar;
        QString mensagem;  // a fragment of the box
    };
    const Caso casos[] = {
        {"secao", [](Database& d) { d.failNextMatching("FROM NotaFiscalEmitida t WHERE .* ORDER BY"); },
         "Ocorreram os seguintes erros"},
        {"contagem", [](Database& d) { d.failNextMatching("count\\(\\*\\)"); }, "Ocorreram os seguintes erros"},
        {"profissionais", [](Database& d) { d.failNextMatching("FROM ProfissionaisHabilitados t WHERE"); },
         "Ocorreram os seguintes erros"},
        {"compensacao", [](Database& d) { d.failNextMatching("sum\\(vlCompensado\\)"); },
         "Ocorreram os seguintes erros"},
        {"sem atividade", [](Database& d) { d.execute("DELETE FROM AtividadeEconomicaContribuinte"); },
         kMensagemSemAtividade},
        {"protocolo largo", [](Database& d) { d.execute("UPDATE Declaracao SET nuProtocolo = '1234567890123'"); },
         QStringLiteral("O valor do campo \"Protocolo da Declaração\" (registro ID) não cabe em 12 posições.")},
        {"texto longo",
         [](Database& d) { d.execute("UPDATE Contador SET nmContador = ?", {QString(101, QLatin1Char('x'))}); },
         QStringLiteral("(registro H04) tem no campo \"Nome / Razão Social\" o texto \"") + QString(101, QLatin1Char('x')) +
             QStringLiteral("\", com mais de 100 caracteres. Esse valor vem da caixa \"Nome / Razão Social\" da janela "
                            "\"Cadastro de Contador\".")},
        // A field of a header record the user typed names its box.
        {"cep largo", [](Database& d) { d.execute("UPDATE Declaracao SET nuCEPResp = 123456789"); },
         QStringLiteral("a declaração (registro ID) tem no campo \"CEP\" do quadro \"Representante Legal\" o valor \"123456789\", que não cabe em 8 "
                        "posições. Esse valor vem da caixa \"CEP\" do quadro \"Representante Legal\" da janela "
                        "\"Declaração\" (botão \"Responsáveis pela Declaração\").")},
        {"sem declaracao",
         [](Database& d) {
             d.execute("DELETE FROM NotaFiscalEmitida");
             d.execute("DELETE FROM Declaracao");
         },
         "3021"},
        // A month's total past what the file carries names the declaration,
        // the value as the screens show it, and what to mend.
        {"total largo", [](Database& d) { d.execute("UPDATE Declaracao SET vlTotalFaturado = 10999999999999.89"); },
         QStringLiteral("O arquivo da declaração de 03/2024 da inscrição 123.456/001-07 não pode ser gravado: a "
                        "declaração tem no campo \"Total Faturado\" (registro H03) o valor 10.999.999.999.999,89, que não "
                        "cabe em 15 posições (até 9.999.999.999.999,99). Abra a declaração e corrija o valor dos "
                        "documentos")},
        // So is a total that is no finite number (a sum over a document
        // whose value is stored as infinity), by its caption: never
        // declared as 0.
        {"total infinito", [](Database& d) { d.execute("UPDATE Declaracao SET vlISSProprioDeclarado = 1e999"); },
         QStringLiteral("O arquivo da declaração de 03/2024 da inscrição 123.456/001-07 não pode ser gravado: a "
                        "declaração tem no campo \"ISS Próprio Declarado\" (registro ID) o valor infinito, que não é um "
                        "número finito. Esse total é calculado a partir dos documentos e das compensações da "
                        "declaração: abra a declaração e corrija o valor, o ISS ou a alíquota guardados de forma "
                        "inválida (a verificação de pendências nomeia cada um e onde corrigi-lo).")},
    };
    inserirSG();
    inserir(db(), "NotaFiscalEmitida", comChave(kSG, {{"aaRef", 2024}, {"mmRef", 3}, {"nuNotaFiscalEmit", 1}}));
    const QString antigo = saida + QStringLiteral("/12345600107_032024.kvo");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Transaction t(db());
        {
            QFile f(antigo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("antigo\r\n");
        }
        c.preparar(db());
        msgs.expectContains(c.mensagem);
        EXPECT_EQ(gravar(kSG, 2024, 3, 7), QString());
        msgs.verify();
        EXPECT_EQ(lerArquivo(antigo), QByteArray("antigo\r\n"));
        EXPECT_EQ(arquivos(), QStringList{"12345600107_032024.kvo"});
        EXPECT_EQ(marcados(), QStringList{"123456=N"});
        db().clearInjectedFailures();
        t.rollback();
    }
    EXPECT_EQ(msgs.at(4).icone, Icone::Exclamacao);
    EXPECT_EQ(msgs.at(5).icone, Icone::Critico);
}

// A folder that cannot be written (here a file stands where the folder
// should be): a box naming it, nothing left, no mark.
TEST_F(ArquivoDeclaracaoTest, PastaQueNaoPodeSerGravada) {
    inserirSG();
    const QString bloqueio = saida + QStringLiteral("/bloqueio");
    {
        QFile f(bloqueio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString pastaRuim = bloqueio + QStringLiteral("/sub");
    msgs.expectContains(QStringLiteral("Não foi possível gravar o arquivo 12345600107_032024.kvo na pasta ") +
                        QDir::toNativeSeparators(pastaRuim) + QStringLiteral(" (a pasta não existe: escolha outra pasta"));
    EXPECT_EQ(GravarArquivoDeclaracao(ChaveDeclaracao{kSG, {2024, 3}}, 7, pastaRuim), QString());
    msgs.verify();
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
    EXPECT_EQ(arquivos(), QStringList{"bloqueio"});
    EXPECT_EQ(marcados(), QStringList{"123456=N"});
}

// A folder the user may not write: the box says so in Portuguese, not in
// the toolkit's English, and leaves nothing. Run as an ordinary user, as
// root writes in any folder.
TEST_F(ArquivoDeclaracaoTest, PastaSemPermissaoDeGravacaoDizACausa) {
    inserirSG();
    // Others may enter both folders and read, not write.
    ASSERT_TRUE(test::UsuarioComum::abrirCaminho(pasta()));
    ASSERT_TRUE(test::UsuarioComum::abrirCaminho(saida));
    {
        test::UsuarioComum comum;
        if (!comum.outroUsuario()) GTEST_SKIP() << "needs a user other than the folder's owner: runs as root only";
        msgs.expectContains(QStringLiteral("Não foi possível gravar o arquivo 12345600107_032024.kvo na pasta ") +
                            QDir::toNativeSeparators(saida) +
                            QStringLiteral(" (sem permissão de gravação na pasta: escolha outra pasta ou peça a "
                                           "permissão ao administrador do computador"));
        EXPECT_EQ(GravarArquivoDeclaracao(ChaveDeclaracao{kSG, {2024, 3}}, 7, saida), QString());
    }
    msgs.verify();
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
    EXPECT_EQ(arquivos(), QStringList());
    EXPECT_EQ(marcados(), QStringList{"123456=N"});
}

// What stands in the way at the file's place: a folder of the file's name,
// an earlier file no one may write (left alone by a user who may write
// anything, too), a disk of its own that is full. One box names the file,
// the folder and the cause; what was there stays byte for byte, nothing of
// the writer is left and the declaration is not marked as delivered.
TEST_F(ArquivoDeclaracaoTest, OQueEstaNoLugarDoArquivoFicaComoEstava) {
    inserirSG();
    const QString nome = QStringLiteral("12345600107_032024.kvo");
    const auto escrever = [](const QString& caminho, const QByteArray& bytes) {
        QFile f(caminho);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    };
    const struct {
        const char* caso;
        bool discoProprio;
        std::function<bool(const QString& alvo)> preparar;
        QString causa;
        QString guardado;  // the file that must stay as it was, after the folder
    } casos[] = {
        {"uma pasta com o nome do arquivo", false,
         [&](const QString& alvo) { return QDir().mkpath(alvo) && escrever(alvo + "/dentro.txt", "do usuário"); },
         "há uma pasta com o nome do arquivo: mude o nome da pasta ou escolha outra pasta", nome + "/dentro.txt"},
        {"um arquivo anterior protegido", false,
         [&](const QString& alvo) { return escrever(alvo, "anterior") && definirModo(alvo, 0444); },
         "o arquivo existente está protegido contra gravação", nome},
        {"disco cheio", true, [&](const QString& alvo) { return escrever(alvo, "anterior"); },
         "disco cheio: libere espaço no disco e tente novamente", nome},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString pasta = saida + QStringLiteral("/caso") + QString::number(++n);
        ASSERT_TRUE(QDir().mkpath(pasta));
        std::unique_ptr<test::DiscoPequeno> disco;
        if (c.discoProprio) {
            disco = std::make_unique<test::DiscoPequeno>(pasta, 64);
            // The full disk is the last row: the rows before it have run.
            if (!disco->pronto()) GTEST_SKIP() << "cannot mount a small disk: the full-disk row did not run";
        }
        ASSERT_TRUE(c.preparar(pasta + QLatin1Char('/') + nome));
        if (disco) ASSERT_TRUE(disco->encher());
        const QString guardado = pasta + QLatin1Char('/') + c.guardado;
        const QByteArray antes = lerArquivo(guardado);
        const auto conteudo = [&] {
            return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        };
        const QStringList nomesAntes = conteudo();
        msgs.expectContains(QStringLiteral("Não foi possível gravar o arquivo ") + nome + QStringLiteral(" na pasta ") +
                            QDir::toNativeSeparators(pasta) + QStringLiteral(" (") + c.causa);
        EXPECT_EQ(GravarArquivoDeclaracao(ChaveDeclaracao{kSG, {2024, 3}}, 7, pasta), QString());
        msgs.verify();
        EXPECT_EQ(msgs.last().icone, Icone::Critico);
        EXPECT_EQ(lerArquivo(guardado), antes);
        EXPECT_EQ(conteudo(), nomesAntes);
        EXPECT_EQ(marcados(), QStringList{"123456=N"});
    }
}

// Whatever stands at the file's name, the file is written beside it and
// takes its name: a link there is replaced itself, never written through,
// so the user's text file it leads to, the database in use, a folder keep
// what they held and nothing is made where a link to nothing leads. A
// folder at the name is named by the failure, and stays.
TEST_F(ArquivoDeclaracaoTest, UmLinkNoNomeDoArquivoESubstituidoNuncaSeguido) {
    using namespace kvo::test;
    inserirSG();
    const QString caminho = saida + QStringLiteral("/12345600107_032024.kvo");
    ASSERT_EQ(gravar(kSG, 2024, 3, 7), caminho);
    const QByteArray esperado = lerArquivo(caminho);
    ASSERT_FALSE(esperado.isEmpty());
    for (const CasoNoNome& c : kCasosNoNome) {
        SCOPED_TRACE(c.nome);
        const PostoNoNome posto = porNoNome(c.oQue, caminho, pasta() + QStringLiteral("/fora"), caminhoBanco(), esperado);
        if (c.oQue == NoNome::Pasta) {
            msgs.expectContains(QStringLiteral("há uma pasta com o nome do arquivo"));
            EXPECT_EQ(gravar(kSG, 2024, 3, 7), QString());
            msgs.verify();
        } else {
            EXPECT_EQ(gravar(kSG, 2024, 3, 7), caminho);
            conferirArquivoNoNome(posto, esperado);
        }
        conferirLugarIntacto(posto);
        // The database in use was not replaced: it saves.
        EXPECT_NO_THROW(db().execute("UPDATE Contribuinte SET flExisteDeclaracaoGravada = 'N'"));
    }
}

// The user's older copies beside the file, under any name, stay byte for
// byte when the file is written again; only the work file of that name that
// a killed run left goes.
TEST_F(ArquivoDeclaracaoTest, CopiasDoUsuarioFicamESoASobraDeGravacaoInterrompidaSai) {
    inserirSG();
    const QString nome = QStringLiteral("12345600107_032024.kvo");
    const QStringList doUsuario{nome + ".backup", nome + ".antigo", nome + ".copia1", nome + ".202405",
                                nome + ".bak",    nome + ".BACKUP", "12345600107.kvo.velho1"};
    const QString sobra =
        QLatin1Char('.') + nome + QStringLiteral(".KVO.") + QString::number(idProcessoEncerrado()) + ".1.gravando";
    for (const QString& n : doUsuario + QStringList{nome, sobra}) {
        QFile f(saida + '/' + n);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("copia " + n.toUtf8() + "\r\n");
    }
    ASSERT_FALSE(gravar(kSG, 2024, 3, 7).isEmpty());
    for (const QString& n : doUsuario) EXPECT_EQ(lerArquivo(saida + '/' + n), "copia " + n.toUtf8() + "\r\n");
    QStringList esperados = doUsuario + QStringList{nome};
    esperados.sort();
    EXPECT_EQ(arquivos(), esperados);
    EXPECT_NE(lerArquivo(saida + '/' + nome), "copia " + nome.toUtf8() + "\r\n") << "the file itself is written";
}

// The file carries the taxpayer's data: its owner's alone, also where it
// replaces an older file that others could read. The mask takes nothing
// away, so a wider mode would show.
TEST_F(ArquivoDeclaracaoTest, SoODonoLeOArquivoTambemSobreUmAnteriorAberto) {
    inserirSG();
    MascaraCriacao mascara(0);
    const QString caminho = gravar(kSG, 2024, 3, 7);
    ASSERT_FALSE(caminho.isEmpty());
    EXPECT_EQ(modoArquivo(caminho), 0600);
    for (const mode_t anterior : {0644, 0666, 0777}) {
        SCOPED_TRACE(anterior);
        ASSERT_TRUE(definirModo(caminho, anterior));
        ASSERT_EQ(gravar(kSG, 2024, 3, 7), caminho);
        EXPECT_EQ(modoArquivo(caminho), 0600);
    }
    EXPECT_EQ(arquivos(), QStringList{"12345600107_032024.kvo"});
}

// Writing the same declaration twice replaces the file; a failed mark is
// shown, in the words of its cause, and the path still answered. A folder
// of the database that takes no new file (the journal of the mark's write
// cannot be made) is no missing database.
TEST_F(ArquivoDeclaracaoTest, RegravaEMarcaQueFalha) {
    inserirSG();
    EXPECT_FALSE(gravar(kSG, 2024, 3, 7).isEmpty());
    const struct {
        const char* caso;
        int codigo;
        bool desfaz;  // the engine rolls the transaction back itself
        QString causa;
    } casos[] = {
        {"a full disk", SQLITE_FULL, true, QStringLiteral("disco cheio: libere espaço no disco e tente novamente")},
        {"a folder that takes no new file", SQLITE_CANTOPEN, false,
         QStringLiteral("sem permissão de gravação no banco de dados ou na sua pasta: peça a permissão ao "
                        "administrador do computador")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        db().execute("UPDATE Declaracao SET flSemMovimento = 'N'");
        db().execute("UPDATE Contribuinte SET flExisteDeclaracaoGravada = 'N'");
        db().failNextMatchingAsEngine("UPDATE Contribuinte SET flExisteDeclaracaoGravada", c.codigo, c.desfaz);
        // One box: the file is written, the mark is not, and what that means.
        msgs.expect(TextoMarcaNaoGravada({saida + QStringLiteral("/12345600107_032024.kvo")}, c.causa));
        const QString caminho = gravar(kSG, 2024, 3, 7);
        msgs.verify();
        EXPECT_TRUE(msgs.last().texto.startsWith(QStringLiteral("O arquivo ") + saida +
                                                 QStringLiteral("/12345600107_032024.kvo foi gravado")));
        EXPECT_EQ(caminho, saida + QStringLiteral("/12345600107_032024.kvo"));
        EXPECT_EQ(lerArquivo(caminho).at(155), 'N');
        EXPECT_EQ(marcados(), QStringList{"123456=N"});
        EXPECT_EQ(arquivos(), QStringList{"12345600107_032024.kvo"});
    }
}

}  // namespace

namespace {

class CaracteresArquivoDeclaracaoTest : public ArquivoDeclaracaoTest {};

}  // namespace

// A stored text with a character the code page lacks (a database edited by
// hand, a byte an earlier import stored) is never written as "?": the box
// names the declaration, the row by what the user knows it by (the
// document's number and provider, the service), its record and field, the
// character (by its code where it cannot be seen) and the stored text, and
// nothing is written or marked. What the code page has goes as its own byte;
// a character past a line break is written too, so it is judged as well.
TEST_F(CaracteresArquivoDeclaracaoTest, TextoQueOArquivoNaoLevaEhRecusado) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString agua = QStringLiteral("\u00C3\u0081GUA LTDA");  // a UTF-8 "Á" read byte by byte
    const QString inicio = QStringLiteral("O arquivo da declaração de 03/2024 da inscrição 123.456/001-07 não pode "
                                          "ser gravado: ");
    const struct {
        const char* nome;
        const char* sql;
        QString valor;
        QString mensagem;  // empty: the file is written
    } casos[] = {
        {"identificacao", "UPDATE Contribuinte SET dsRazaoSocial = ?", QStringLiteral("Őrs Kft"),
         inicio + QStringLiteral("o contribuinte (registro ID) tem no campo \"Nome ou Razão Social do Declarante\" o caractere \"Ő\", que o "
                                 "arquivo não pode gravar: \"Őrs Kft\". Esse valor vem da caixa \"Nome ou Razão Social do "
                                 "Declarante\" da janela \"Cadastro de Contribuinte\".")},
        {"contribuinte", "UPDATE Contribuinte SET nmFantasia = ?", QStringLiteral("Pão ") + emoji,
         inicio + QStringLiteral("o contribuinte (registro H01) tem no campo \"Nome Fantasia\" o caractere \"") + emoji +
             QStringLiteral("\", que o arquivo não pode gravar: \"Pão ") + emoji +
             QStringLiteral("\". Esse valor vem da caixa \"Nome Fantasia\" da janela \"Cadastro de Contribuinte\".")},
        {"declaracao", "UPDATE Declaracao SET nmResponsavelInformacao = ?", QStringLiteral("Jo\u0081o"),
         inicio + QStringLiteral("a declaração (registro H03) tem no campo \"Responsável pelas Informações\" do quadro \"Representante Legal\" o caractere "
                                 "U+0081, que o arquivo não pode gravar: \"Jo<U+0081>o\". Esse valor vem da caixa \"Responsável "
                                 "pelas Informações\" do quadro \"Representante Legal\" da janela \"Declaração\" "
                                 "(botão \"Responsáveis pela Declaração\").")},
        {"contador", "UPDATE Contador SET nmContador = ?", QStringLiteral("Jőão"),
         inicio + QStringLiteral("o contador Jőão (registro H04) tem no campo \"Nome / Razão Social\" o caractere \"ő\", que o "
                                 "arquivo não pode gravar: \"Jőão\". Esse valor vem da caixa \"Nome / Razão Social\" da "
                                 "janela \"Cadastro de Contador\".")},
        {"nota emitida", "UPDATE NotaFiscalEmitida SET cdSerieNFiscalEmit = ?", QStringLiteral("AŐ"),
         inicio + QStringLiteral("a nota fiscal emitida nº 1, série AŐ (registro H10) tem no campo \"Série\" "
                                 "o caractere \"Ő\", que o arquivo não pode gravar: \"AŐ\". Esse valor vem da coluna \"Série\" da "
                                 "grade da janela \"Declaração\" (botão \"Notas Emitidas\").")},
        {"nota emitida, marca sozinha", "UPDATE NotaFiscalEmitida SET dsOutroMotivo = ?",
         QStringLiteral("Extravi\u0327ada"),
         inicio + QStringLiteral("a nota fiscal emitida nº 1 (registro H10) tem no campo \"Descrição da Justificativa\" o caractere "
                                 "U+0327, que o arquivo não pode gravar: \"Extravi<U+0327>ada\".")},
        {"prestador pelo nome", "UPDATE NotaServicoSubEmpreitado SET dsRazaoSocSubEmp = ?", agua,
         inicio + QStringLiteral("a nota fiscal de subempreitada nº 9 do prestador \u00C3<U+0081>GUA LTDA (registro "
                                 "H08) tem no campo \"Razão Social do Prestador\" o caractere U+0081, que o arquivo não pode "
                                 "gravar: \"\u00C3<U+0081>GUA LTDA\".")},
        {"prestador pelo CNPJ", "UPDATE NotaFiscalRecebida SET cdSerieNFiscalRec = ?", QStringLiteral("\u009D"),
         inicio + QStringLiteral("a nota fiscal recebida nº 5 do prestador 33.444.555/0001-55 (registro H09) tem no "
                                 "campo \"Série\" o caractere U+009D, que o arquivo não pode gravar: "
                                 "\"<U+009D>\". Esse valor vem da coluna \"Série\" da grade da janela \"Declaração\" (botão "
                                 "\"Serviços Tomados\").")},
        {"servico", "UPDATE ServicoPrestado SET dsServico = ?", QStringLiteral("Obra Ő"),
         inicio + QStringLiteral("o serviço 8 - Obra Ő (registro H05) tem no campo \"Descrição do Serviço\" o caractere \"Ő\", que "
                                 "o arquivo não pode gravar: \"Obra Ő\". Esse valor vem da caixa \"Descrição do Serviço\" da "
                                 "janela \"Declaração\" (botão \"Serviço\").")},
        {"carregaveis", "UPDATE Contribuinte SET nmFantasia = ?", QStringLiteral("ç ã º € Œ"), QString()},
        {"depois de um CR LF", "UPDATE Declaracao SET dsObservacao = ?", QStringLiteral("Linha1\r\nŐ"),
         inicio + QStringLiteral("a declaração (registro H03) tem no campo \"Observação\" o caractere \"Ő\", que o "
                                 "arquivo não pode gravar: \"Linha1 Ő\". Esse valor vem da caixa \"Observação\" da janela "
                                 "\"Observação\" (botão \"Observações\" da janela \"Declaração\").")},
        {"depois de um LF", "UPDATE NotaFiscalEmitida SET dsOutroMotivo = ?", QStringLiteral("Linha1\n\u0081"),
         inicio + QStringLiteral("a nota fiscal emitida nº 1 (registro H10) tem no campo \"Descrição da Justificativa\" o caractere "
                                 "U+0081, que o arquivo não pode gravar: \"Linha1 <U+0081>\".")},
        {"linhas carregaveis", "UPDATE Declaracao SET dsObservacao = ?", QStringLiteral("Linha1\r\nLinha2"),
         QString()},
    };
    inserirSG();
    inserir(db(), "NotaFiscalEmitida", comChave(kSG, {{"aaRef", 2024}, {"mmRef", 3}, {"nuNotaFiscalEmit", 1}}));
    inserir(db(), "ServicoPrestado", {{"sqServico", 8}, {"dsServico", "Obra"}});
    inserir(db(), "DeclaracaoServicoPrestado", comChave(kSG, {{"sqServico", 8}, {"aaRef", 2024}, {"mmRef", 3}}));
    inserir(db(), "NotaServicoSubEmpreitado",
            comChave(kSG, {{"aaRef", 2024}, {"mmRef", 3}, {"sqServico", 8}, {"nuNotaFiscalSubEmp", 9},
                           {"nuCNPJCPFBaseSubEmp", 44555666}, {"nuCNPJCPFFilialSubEmp", 1},
                           {"nuCNPJCPFDigitoSubEmp", 10}}));
    inserir(db(), "NotaFiscalRecebida",
            comChave(kSG, {{"aaRef", 2024}, {"mmRef", 3}, {"nuNotaFiscalRec", 5}, {"nuCNPJCPFBasePrestador", 33444555},
                           {"nuCNPJCPFFilialPrestador", 1}, {"nuCNPJCPFDigitoPrestador", 55}}));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Transaction t(db());
        db().execute(QString::fromLatin1(c.sql), {c.valor});
        if (c.mensagem.isEmpty()) {
            const QByteArray gravado = lerArquivo(gravar(kSG, 2024, 3, 7));
            EXPECT_FALSE(gravado.contains('?'));
            if (c.valor.startsWith(QLatin1Char('L')))
                EXPECT_TRUE(gravado.contains(" Linha1 Linha2\r\n")) << "the line break a blank, the text kept";
            else
                EXPECT_TRUE(gravado.contains("\xE7 \xE3 \xBA \x80 \x8C")) << "each character as its own byte";
            QFile::remove(saida + QStringLiteral("/12345600107_032024.kvo"));
        } else {
            msgs.expect(c.mensagem);
            EXPECT_EQ(gravar(kSG, 2024, 3, 7), QString());
            msgs.verify();
            EXPECT_EQ(msgs.last().icone, Icone::Critico);
            EXPECT_EQ(arquivos(), QStringList());
            EXPECT_EQ(marcados(), QStringList{"123456=N"});
        }
        t.rollback();
    }
}

// A line break or a tab stored in a text (pasted before the boxes took them
// as blanks, or brought by an import) never breaks a record in two and loses
// nothing: a break of any form (CR LF, CR, LF) and a tab are each one blank
// and the text goes on; a letter stored decomposed goes as the code page's
// one character.
// The declaration's own record by its exact bytes; a document's
// record (written from the streaming row) as the same file whose text was
// stored as it is written.
TEST_F(CaracteresArquivoDeclaracaoTest, QuebrasETabulacoesNaoPartemORegistro) {
    const struct {
        const char* nome;
        QString guardado;
        QString escrito;
    } casos[] = {
        {"LF", QStringLiteral("Primeira linha\nSegunda"), QStringLiteral("Primeira linha Segunda")},
        {"CR", QStringLiteral("Primeira linha\rSegunda"), QStringLiteral("Primeira linha Segunda")},
        {"CR LF", QStringLiteral("Primeira linha\r\nSegunda"), QStringLiteral("Primeira linha Segunda")},
        {"LF CR", QStringLiteral("Primeira\n\rSegunda"), QStringLiteral("Primeira  Segunda")},
        {"complemento", QStringLiteral("Bloco A\nSala 3"), QStringLiteral("Bloco A Sala 3")},
        {"TAB", QStringLiteral("Coluna\tOutra"), QStringLiteral("Coluna Outra")},
        {"TAB nas pontas", QStringLiteral("\tRecuo\t"), QStringLiteral("Recuo")},
        {"TAB e LF", QStringLiteral("A\tB\nC\tD"), QStringLiteral("A B C D")},
        {"outro controle", QStringLiteral("A\x0B\x7F" "B"), QStringLiteral("A  B")},
        {"letras decompostas", QStringLiteral("Ac\u0327a\u0303o\tok"), QStringLiteral("Ação ok")},
    };
    inserirSG();
    inserir(db(), "NotaFiscalEmitida", comChave(kSG, {{"aaRef", 2024}, {"mmRef", 3}, {"nuNotaFiscalEmit", 1}}));
    const QString h03 = inicioSG().last();
    const QString caminho = saida + QStringLiteral("/12345600107_032024.kvo");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        db().execute("UPDATE Declaracao SET dsObservacao = ?", {c.guardado});
        db().execute("UPDATE NotaFiscalEmitida SET dsOutroMotivo = ?", {c.escrito});
        ASSERT_EQ(gravar(kSG, 2024, 3, 7), caminho);
        const QByteArray esperado = lerArquivo(caminho);
        const QList<QByteArray> linhas = esperado.split('\n');
        ASSERT_GE(linhas.size(), 8);
        EXPECT_EQ(linhas.at(6), win1252::codificar(h03.left(h03.size() - 255) + R(c.escrito, 255)) + "\r");
        for (const QByteArray& l : linhas.mid(0, linhas.size() - 1)) {
            EXPECT_TRUE(l.endsWith('\r'));
            EXPECT_FALSE(l.chopped(1).contains('\r'));
            EXPECT_FALSE(l.contains('\t'));
        }

        db().execute("UPDATE NotaFiscalEmitida SET dsOutroMotivo = ?", {c.guardado});
        ASSERT_EQ(gravar(kSG, 2024, 3, 7), caminho);
        EXPECT_EQ(lerArquivo(caminho), esperado);
    }
}

namespace {

// What the fiscal-document import of earlier versions stored from a field
// spelled with a leading "-" (written here by SQL as it left them): a
// negative amount goes as the file writes amounts, "-" and one digit fewer,
// the record as long as with a zero; a negative rate or number, for which
// the file's fields have no sign, ends the file with a box naming the
// declaration, the row and the value, with no file and no mark left; so
// does the same value stored as its text, and a document number with a
// fraction, which the field would carry rounded.
TEST_F(ArquivoDeclaracaoTest, NegativosQueOArquivoDeDocumentosGuardava) {
    inserirSG();
    const QString declaracao =
        QStringLiteral("O arquivo da declaração de 03/2024 da inscrição 123.456/001-07 não pode ser gravado: ");
    struct Caso {
        const char* tabela;
        const char* coluna;
        QVariant valor;
        QString esperado;  // the refusal after the declaration, or the field as written
    };
    const QList<Caso> casos = {
        {"NotaFiscalRecebida", "pcAliquotaISS", -9.99,
         "a nota fiscal recebida nº 5 (registro H09) tem no campo \"Aliquota (%)\" o valor \"-9,99\", que não pode ser "
         "negativo: o campo não tem lugar para um sinal. Esse valor vem da coluna \"Aliquota (%)\" da grade da janela \"Declaração\" (botão \"Serviços "
         "Tomados\")."},
        {"NotaFiscalRecebida", "nuNotaFiscalRec", -999999999,
         "a nota fiscal recebida nº -999999999 (registro H09) tem no campo \"Número\" o valor \"-999999999\", que "
         "não pode ser negativo: o campo não tem lugar para um sinal. Esse valor vem da coluna \"Número\" da grade da janela \"Declaração\" (botão "
         "\"Serviços Tomados\")."},
        {"NotaFiscalEmitida", "pcAliquotaISS", -0.01,
         "a nota fiscal emitida nº 5, série A1 (registro H10) tem no campo \"Alíquota (%)\" o valor \"-0,01\", que não "
         "pode ser negativo: o campo não tem lugar para um sinal. Esse valor vem da coluna \"Alíquota (%)\" da grade da janela \"Declaração\" (botão "
         "\"Notas Emitidas\")."},
        // Past what a 64-bit integer holds: the row is still named by it.
        {"NotaFiscalEmitida", "nuNotaFiscalEmit", 1e20,
         "a nota fiscal emitida nº 100000000000000000000, série A1 (registro H10) tem no campo \"Número\" o "
         "valor \"100000000000000000000\", que não cabe em 10 posições. Esse valor vem da coluna \"Número\" da grade "
         "da janela \"Declaração\" (botão \"Notas Emitidas\")."},
        {"NotaFiscalEmitida", "nuCupomFiscal", -1,
         "a nota fiscal emitida nº 5, série A1 (registro H10) tem no campo \"Nº do Cupom Fiscal\" o valor \"-1\", que não pode "
         "ser negativo: o campo não tem lugar para um sinal."},
        {"CupomEmitido", "nuInicial", -9999999999999.0,
         "a redução Z dos cupons nº -9999999999999 a 20 da máquina 7 (registro H11) tem no campo \"Nº Inicial COO\" o valor "
         "\"-9999999999999\", que não pode ser negativo: o campo não tem lugar para um sinal. Esse valor vem da coluna "
         "\"Nº Inicial COO\" da grade da "
         "janela \"Declaração\" (botão \"Cupons Emitidos\")."},
        // A movement of the declaration itself is named without a service.
        {"MovimentoEconomico", "sqMovimentoEconomico", -1,
         "o movimento econômico -1 (registro H12) tem no campo \"Número do Movimento Econômico\" o valor \"-1\", que não pode ser "
         "negativo: o campo não tem lugar para um sinal."},
        // The same values an earlier version stored as their text are
        // refused for the same reason.
        {"NotaFiscalRecebida", "nuNotaFiscalRec", QStringLiteral("-7,0"),
         "a nota fiscal recebida nº -7,0 (registro H09) tem no campo \"Número\" o valor \"-7,0\", que não pode "
         "ser negativo: o campo não tem lugar para um sinal. Esse valor vem da coluna \"Número\" da grade da janela "
         "\"Declaração\" (botão \"Serviços Tomados\")."},
        {"NotaFiscalEmitida", "pcAliquotaISS", QStringLiteral("-2,00"),
         "a nota fiscal emitida nº 5, série A1 (registro H10) tem no campo \"Alíquota (%)\" o valor \"-2,00\", que não "
         "pode ser negativo: o campo não tem lugar para um sinal. Esse valor vem da coluna \"Alíquota (%)\" da grade "
         "da janela \"Declaração\" (botão \"Notas Emitidas\")."},
        // A document number with a fraction would arrive rounded, another
        // number: refused naming where it is typed.
        {"NotaFiscalEmitida", "nuNotaFiscalEmit", 15.5,
         "a nota fiscal emitida nº 15,5, série A1 (registro H10) tem no campo \"Número\" o número 15,5, que não "
         "é inteiro: o campo leva um número inteiro, e arredondado ele seria outro número. Esse valor vem da coluna "
         "\"Número\" da grade da janela \"Declaração\" (botão \"Notas Emitidas\")."},
        // Named by one number in the sentence: "nº 1.001" would be read as
        // one thousand and one.
        {"NotaFiscalRecebida", "nuNotaFiscalRec", 1.001,
         "a nota fiscal recebida nº 1,001 (registro H09) tem no campo \"Número\" o número 1,001, que não é "
         "inteiro: o campo leva um número inteiro, e arredondado ele seria outro número. Esse valor vem da coluna "
         "\"Número\" da grade da janela \"Declaração\" (botão \"Serviços Tomados\")."},
        {"NotaFiscalRecebida", "nuNotaFiscalRec", QStringLiteral("15,5"),
         "a nota fiscal recebida nº 15,5 (registro H09) tem no campo \"Número\" o número 15,5, que não é "
         "inteiro: o campo leva um número inteiro, e arredondado ele seria outro número. Esse valor vem da coluna "
         "\"Número\" da grade da janela \"Declaração\" (botão \"Serviços Tomados\")."},
        {"NotaFiscalRecebida", "vlServicoNFiscalRec", -999999999999.99, "-99999999999999"},
        {"CupomEmitido", "vlBaseCalculoISSCupom", -0.01, "-00000000000001"},
    };
    const auto gravarCom = [&](const Caso& c, const QVariant& valor) {
        return gravarComDocumento(c.tabela, {{QLatin1String(c.coluna), valor}});
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tabela) + "." + c.coluna);
        if (c.esperado.size() > 20) {
            msgs.expect(declaracao + c.esperado);
            const auto [arquivo, marca] = gravarCom(c, c.valor);
            msgs.verify();
            EXPECT_EQ(msgs.last().icone, Icone::Critico);
            EXPECT_TRUE(arquivo.isEmpty());
            EXPECT_EQ(marca, QStringList{"123456=N"});
            continue;
        }
        const auto [negativo, marca] = gravarCom(c, c.valor);
        EXPECT_EQ(marca, QStringList{"123456=S"});
        const auto [zero, marcaZero] = gravarCom(c, 0);
        ASSERT_EQ(negativo.size(), zero.size());
        int diferentes = 0;
        for (qsizetype i = 0; i < zero.size(); ++i) {
            if (negativo[i] == zero[i] || negativo[i].startsWith("ID")) continue;
            ++diferentes;
            EXPECT_EQ(negativo[i].size(), zero[i].size());
            EXPECT_TRUE(negativo[i].contains(c.esperado.toLatin1())) << negativo[i].toStdString();
        }
        EXPECT_EQ(diferentes, 1);
    }
}

// An amount stored with more decimals than the file carries (typed before a
// box held it to centavos, or an invoice's ISS, which its grid stores with
// all its decimals) is written as every amount is: to the centavo, an exact
// half going to the even one, and the file is written.
TEST_F(ArquivoDeclaracaoTest, ValoresDeMaisCasasVaoAoCentavoPar) {
    inserirSG();
    const struct {
        const char* tabela;
        QVariantMap colunas;
        const char* coluna;
        const char* campo;
    } casos[] = {
        {"NotaFiscalRecebida", {{"vlServicoNFiscalRec", 0.125}}, "vlServicoNFiscalRec", "000000000000012"},
        {"NotaFiscalRecebida", {{"vlServicoNFiscalRec", 0.375}}, "vlServicoNFiscalRec", "000000000000038"},
        {"NotaFiscalRecebida", {{"vlServicoNFiscalRec", 1000.555}}, "vlServicoNFiscalRec", "000000000100056"},
        {"CupomEmitido", {{"vlBaseCalculoISSCupom", -1.005}}, "vlBaseCalculoISSCupom", "-00000000000100"},
        {"NotaFiscalRecebida", {{"flISSRetidoNFiscalRec", "S"}, {"vlISSRetidoNFiscalRec", 10.555}},
         "vlISSRetidoNFiscalRec", "000000000001056"},
        // 100,10 at 3 %: 3,003 as the grid stores it.
        {"NotaFiscalEmitida",
         {{"vlServicoNFiscalEmit", 100.10}, {"pcAliquotaISS", 3.0},
          {"vlISSNFiscalEmit", iss_documento::comTodasAsCasas(100.10, 3)}},
         "vlISSNFiscalEmit", "000000000000300"},
        // 100,00 at a rate of 2,345 % an earlier version stored: 2,345, a tie.
        {"NotaFiscalEmitida",
         {{"vlServicoNFiscalEmit", 100.0}, {"pcAliquotaISS", 2.345},
          {"vlISSNFiscalEmit", iss_documento::comTodasAsCasas(100.0, 2.345)}},
         "vlISSNFiscalEmit", "000000000000234"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tabela) + "." + c.coluna);
        const auto [linhas, marca] = gravarComDocumento(c.tabela, c.colunas);
        EXPECT_EQ(marca, QStringList{"123456=S"});
        const auto secao = std::find_if(layout_declaracao::kSecoes.begin(), layout_declaracao::kSecoes.end(),
                                        [&](const auto& s) { return qstrcmp(s.tabela, c.tabela) == 0; });
        ASSERT_NE(secao, layout_declaracao::kSecoes.end());
        const QByteArray cabecalho = QStringLiteral("H%1").arg(secao->numero, 2, 10, QLatin1Char('0')).toLatin1();
        const auto linha = std::find_if(linhas.begin(), linhas.end(),
                                        [&](const QByteArray& l) { return l.startsWith(cabecalho); });
        ASSERT_TRUE(linha != linhas.end() && linha + 1 != linhas.end());
        for (const auto& campo : secao->campos)
            if (qstrcmp(campo.coluna, c.coluna) == 0)
                EXPECT_EQ((linha + 1)->mid(campo.posicao - 1, campo.largura), QByteArray(c.campo));
    }
}

// A stored amount, ISS or rate that is no finite number the file carries
// (the engine's infinity, which 1e999 and a number of 400 digits become as
// they are stored, a text no number reads, a blob) or one wider than its
// field (1e308, the largest 64-bit number) ends the file with a box naming
// the row, the field and where it is mended: nothing is declared as 0, and
// no file and no mark are left.
TEST_F(ArquivoDeclaracaoTest, ValorQueNaoEhNumeroFinitoEhRecusado) {
    inserirSG();
    const QString declaracao =
        QStringLiteral("O arquivo da declaração de 03/2024 da inscrição 123.456/001-07 não pode ser gravado: ");
    const QString emitida = QStringLiteral("a nota fiscal emitida nº 5, série A1 (registro H10) tem no campo ");
    const QString naoDeclara = QStringLiteral(": o arquivo não pode declará-lo.");
    const QString colunaValor = QStringLiteral(" Esse valor vem da coluna \"Valor Serviço\" da grade da janela "
                                               "\"Declaração\" (botão \"Notas Emitidas\").");
    const QString infinito = QStringLiteral(" o valor infinito, que não é um número finito") + naoDeclara;
    struct Caso {
        const char* nome;
        const char* tabela;
        const char* coluna;
        QVariant valor;
        QString refusal;  // the refusal after the declaration: the whole box, or its start then its end
        QString fim = {};
    };
    const double inf = std::numeric_limits<double>::infinity();
    const QList<Caso> casos = {
        {"infinito", "NotaFiscalEmitida", "vlServicoNFiscalEmit", inf,
         emitida + "\"Valor Serviço\"" + infinito + colunaValor},
        // The engine reads 1e999 and a number of 400 digits as its infinity.
        {"texto 1e999", "NotaFiscalEmitida", "vlServicoNFiscalEmit", QStringLiteral("1e999"),
         emitida + "\"Valor Serviço\"" + infinito + colunaValor},
        {"400 algarismos", "NotaFiscalEmitida", "vlServicoNFiscalEmit", QString(400, QLatin1Char('9')),
         emitida + "\"Valor Serviço\"" + infinito + colunaValor},
        {"1e308", "NotaFiscalEmitida", "vlServicoNFiscalEmit", 1e308,
         emitida + "\"Valor Serviço\" o valor \"100.000.000", "\", que não cabe em 15 posições." + colunaValor},
        {"maior inteiro", "NotaFiscalEmitida", "vlServicoNFiscalEmit", QVariant(qint64(9223372036854775807LL)),
         emitida + "\"Valor Serviço\" o valor \"9.223.372.036.854.776.000,00\", que não cabe em 15 posições." +
             colunaValor},
        // A blob's bytes ("123") are no amount, though they are digits.
        {"blob", "NotaFiscalEmitida", "vlServicoNFiscalEmit", QByteArray("123"),
         emitida + "\"Valor Serviço\" o valor (dado binário), que é um dado binário, não um número" + naoDeclara +
             colunaValor},
        {"texto", "NotaFiscalEmitida", "vlServicoNFiscalEmit", QStringLiteral("cem reais"),
         emitida + "\"Valor Serviço\" o valor \"cem reais\", que é um texto que não é um número" + naoDeclara +
             colunaValor},
        // A sign or separators alone, or dots out of place: a text no number
        // reads, in the same sentence as any other.
        {"traço", "NotaFiscalEmitida", "vlServicoNFiscalEmit", QStringLiteral("-"),
         emitida + "\"Valor Serviço\" o valor \"-\", que é um texto que não é um número" + naoDeclara + colunaValor},
        {"pontos", "NotaFiscalEmitida", "vlServicoNFiscalEmit", QStringLiteral("1.2.3"),
         emitida + "\"Valor Serviço\" o valor \"1.2.3\", que é um texto que não é um número" + naoDeclara +
             colunaValor},
        {"vírgula", "NotaFiscalEmitida", "pcAliquotaISS", QStringLiteral(","),
         emitida + "\"Alíquota (%)\" o valor \",\", que é um texto que não é um número" + naoDeclara +
             " Esse valor vem da coluna \"Alíquota (%)\" da grade da janela \"Declaração\" (botão \"Notas "
             "Emitidas\")."},
        {"iss infinito", "NotaFiscalEmitida", "vlISSNFiscalEmit", inf,
         emitida + "\"ISS da Nota\"" + infinito +
             " Esse valor é calculado a partir das colunas \"Valor Serviço\" e \"Alíquota (%)\" da grade da janela "
             "\"Declaração\" (botão \"Notas Emitidas\"). Digite de novo o valor da nota e confirme a linha: o ISS é "
             "gravado de novo como o valor vezes a alíquota."},
        {"aliquota infinita", "NotaFiscalEmitida", "pcAliquotaISS", inf,
         emitida + "\"Alíquota (%)\"" + infinito +
             " Esse valor vem da coluna \"Alíquota (%)\" da grade da janela \"Declaração\" (botão \"Notas "
             "Emitidas\")."},
        {"recebida", "NotaFiscalRecebida", "vlServicoNFiscalRec", -inf,
         "a nota fiscal recebida nº 5 (registro H09) tem no campo \"Valor Total da Nota\" o valor -infinito, que não é "
         "um número finito" + naoDeclara +
             " Esse valor vem da coluna \"Valor Total da Nota\" da grade da janela \"Declaração\" (botão "
             "\"Serviços Tomados\")."},
        {"cupom", "CupomEmitido", "vlBaseCalculoISSCupom", inf,
         "a redução Z dos cupons nº 10 a 20 da máquina 7 (registro H11) tem no campo \"Base de Cálculo\"" +
             infinito +
             " Esse valor vem da coluna \"Base de Cálculo\" da grade da janela \"Declaração\" (botão \"Cupons "
             "Emitidos\")."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.fim.isEmpty())
            msgs.expect(declaracao + c.refusal);
        else
            msgs.expectContains(declaracao + c.refusal);
        const auto [arquivo, marca] = gravarComDocumento(c.tabela, {{QLatin1String(c.coluna), c.valor}});
        msgs.verify();
        EXPECT_TRUE(msgs.last().texto.endsWith(c.fim)) << msgs.last().texto.toStdString();
        EXPECT_EQ(msgs.last().icone, Icone::Critico);
        EXPECT_TRUE(arquivo.isEmpty());
        EXPECT_EQ(marca, QStringList{"123456=N"});
    }
    // A number is written one way in the sentence: the row's number and the
    // refused value by the same digits, never one of them rounded.
    msgs.expectContains(declaracao + QStringLiteral("a nota fiscal emitida nº -9223372036854775808, série A1"));
    gravarComDocumento("NotaFiscalEmitida", {{QStringLiteral("nuNotaFiscalEmit"), -9223372036854775808.0}});
    msgs.verify();
    EXPECT_TRUE(msgs.last().texto.contains(QStringLiteral("o valor \"-9223372036854775808\"")))
        << msgs.last().texto.toStdString();
    EXPECT_FALSE(msgs.last().texto.contains(QStringLiteral("776000"))) << msgs.last().texto.toStdString();
}

}  // namespace

namespace kvo {
namespace {

// Every field either writer can refuse is named to the user by a caption:
// its control's, or what it holds; never by its column. The delivery file's
// header records stand for the taxpayer file's sections as its writer maps
// them (the identification line for 0, 1 and 4; H01 for 1 and 0; H03 for
// 4; H04 for 3), the documents' records for the sections of their number.
TEST(NomeDoCampoTest, TodoCampoDosDoisArquivosTemNomeQueNaoEhASuaColuna) {
    const auto conferir = [](const QList<int>& secoes, const char* coluna) {
        const QString nome = NomeDoCampo(secoes, QLatin1String(coluna));
        SCOPED_TRACE(std::string(coluna) + " -> " + nome.toStdString());
        EXPECT_TRUE(nome.startsWith(QLatin1Char('"')));
        EXPECT_FALSE(nome.contains(QLatin1String(coluna), Qt::CaseInsensitive));
    };
    namespace ld = layout_declaracao;
    namespace lc = layout_contribuinte;
    const std::pair<QList<int>, std::span<const ld::Campo>> cabecalhos[] = {
        {{0, 1, 4}, ld::kID}, {{1, 0}, ld::kH01}, {{2}, ld::kH02}, {{4}, ld::kH03}, {{3}, ld::kH04}};
    for (const auto& [secoes, campos] : cabecalhos)
        for (const ld::Campo& c : campos) conferir(secoes, c.coluna);
    for (const ld::Secao& s : ld::kSecoes)
        for (const ld::Campo& c : s.campos) conferir({s.numero}, c.coluna);
    for (const lc::Campo& c : lc::kIdentificacao) conferir({0}, c.coluna);
    for (const lc::Secao& s : lc::kSecoes)
        for (const lc::Campo& c : s.campos) conferir({s.numero}, c.coluna);

    // The substitute of a cancelled invoice, by its box in its frame.
    EXPECT_EQ(NomeDoCampo(10, QStringLiteral("nuNotaFiscalSubstituta")),
              QStringLiteral("\"Número\" do quadro \"Nota Substituta\""));
}

}  // namespace
}  // namespace kvo
