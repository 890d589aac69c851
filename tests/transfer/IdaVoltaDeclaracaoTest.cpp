// A taxpayer moved to another computer keeps its declarations whole: a
// declaration of every service type, with every kind of row, exported and
// imported into a fresh database gives the same pending-items verdict, the
// same totals and summaries, the same declaration file and the same rows.

#include "transfer/ArquivoExportacaoContribuinte.h"
#include "transfer/ImportarContribuinte.h"
#include "transfer/LayoutArquivoContribuinte.h"
#include "transfer/TabelasExportacao.h"

#include "core/db/BancoDados.h"
#include "core/rules/ConsultaPrestador.h"
#include "core/totals/TotaisDeclaracao.h"
#include "declaration/ResumoISS.h"
#include "delivery/ArquivoDeclaracao.h"
#include "delivery/Pendencias.h"
#include "registries/Prestadores.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>

using namespace kvo;
using namespace kvo::test;

namespace {

namespace lc = layout_contribuinte;

const ChaveContribuinte kA{11222333, 1, 81, 123456, 1};
const int kDigitoINM = 70;
const QStringList kTipos = {"SG", "CC", "PP", "AD", "ED", "NP", "SU"};

// The columns the transfer does not carry: the row numbers the importing
// database assigns (no rule, total, summary or file reads them).
const QStringList kNaoLevadas = {"sqNotaFiscalMaterial", "sqNotaFiscalSubEmp", "sqNotaFiscalRec", "sqNotaFiscalEmit",
                                 "sqCupomEmitido"};

// The declaration of this taxpayer for the given month of 2024; months 1 to 7 are used, one per
// entry of kTipos.
ChaveDeclaracao chaveDeclaracao(int mes) { return {kA, {2024, mes}}; }

// Inserts one row of a declaration's child table, with the declaration key columns added to the
// given values by comChave.
void documento(Database& db, int mes, const char* tabela, const QVariantMap& valores) {
    inserirLinha(db, QLatin1String(tabela), comChave(chaveDeclaracao(mes), valores));
}

// The taxpayer: one declaration a month, month i + 1 of type kTipos[i], each
// holding the rows its type has, every column a rule, a total, a summary or
// the file reads filled; half of them Simples Nacional optants.
void preencher(Database& db) {
    // Both activity codes are referenced by the activity rows, the emitted notes and the economic
    // movements; abrirBancoNovo inserts the same two codes in the fresh database.
    inserirCNAE(db, 4120400);
    inserirCNAE(db, 7311400);
    inserir(db, "Contribuinte",
            comChave(kA, {{"dsRazaoSocial", QStringLiteral("Serviços Gerais Ltda")}, {"nuINMDigito", kDigitoINM},
                          {"nmFantasia", "Gerais"}, {"nuTelefone", "7133334444"}, {"stTipoPessoa", "J"},
                          {"dsEndereco", "Rua A"}, {"dsEdificio", "Ed. B"}, {"dsComplemento", "Sala 1"},
                          {"nuFax", "7133335555"}, {"dsBairro", "Centro"}, {"nuCEP", 40000123}, {"nuEndereco", "10"},
                          {"dsEmail", "a@b.com"}, {"stTipoServicoPrestado", "SG"}, {"flExisteDeclaracaoGravada", "N"},
                          {"dthabilitadoNFS", "2010-01-01"}}));
    inserir(db, "AtividadeEconomicaContribuinte", comChave(kA, {{"cdAtividade", 4120400}, {"flAtividadePrincipal", "S"}}));
    inserir(db, "AtividadeEconomicaContribuinte", comChave(kA, {{"cdAtividade", 7311400}, {"flAtividadePrincipal", "N"}}));
    // The accountant and the provider match the CRC columns of every Declaracao and the CNPJ of
    // the received and subcontracted notes, so the lookups find them.
    inserirContador(db, 1234, 5, QStringLiteral("BA"));
    inserirPrestador(db, QStringLiteral("Prestadora"), 33444555, 1, 81);

    // The declaration at index i is month i + 1, so SG is January and SU is July.
    for (int i = 0; i < kTipos.size(); ++i) {
        const int mes = i + 1;
        const QString tipo = kTipos.at(i);
        // Odd indices are optants: CC, AD and NP get "S"; SG, PP, ED and SU get "N".
        const QString simples = i % 2 ? QStringLiteral("S") : QStringLiteral("N");
        inserir(db, "Declaracao",
                comChave(chaveDeclaracao(mes),
                         {{"nuCRCBase", 1234}, {"nuCRCDigito", 5}, {"sgUFCRC", "BA"}, {"flRetificadora", "N"},
                          {"flSemMovimento", "N"}, {"nmResponsavelInformacao", "Maria"},
                          {"nuTelefoneResponsavel", "7133336666"}, {"cdQualificacao", 1},
                          {"flEnderecoDiferenteDecAnterior", "N"}, {"stTipoServicoPrestado", tipo},
                          {"flEstimativaCupomFiscal", "N"}, {"flEstimativaMovEconomico", "N"},
                          {"nuCPFBaseResponsavel", 111444777}, {"nuCPFDigitoResponsavel", 35},
                          {"dsEnderecoResp", "Rua E"}, {"dsBairroResp", "Pituba"}, {"nuCEPResp", "41000000"},
                          {"nuEnderecoResp", "30"},
                          {"flServicoEducacao", tipo == "ED" ? "S" : "N"}, {"FLOpcaoSimplesNacional", simples},
                          {"FLOpcaoNFS", "S"}}));
        // Zero-padded day of the month's notes, e.g. month 3 gives "2024-03-10".
        const QString dia = QStringLiteral("2024-%1-10").arg(mes, 2, 10, QLatin1Char('0'));
        QVariant servico;
        // Only CC (month 2) and PP (month 3) create a ServicoPrestado, in that order, so they get
        // sqServico 1 and 2; for every other type servico stays a null QVariant and the rows below
        // store a null sqServico.
        if (tipo == "CC" || tipo == "PP") {
            // CC is stored as type "IN" with a real-estate registration; PP gets "PP" and a null
            // registration.
            servico = inserirLinha(db, QStringLiteral("ServicoPrestado"),
                                   {{"nmRazaoSocialCliente", "Cliente"}, {"stTipoServico", tipo == "CC" ? "IN" : "PP"},
                                    {"stTipoDeducaoMaterial", "M"}, {"dsServico", QStringLiteral("Serviço ") + tipo},
                                    {"nuIncImobiliaria", tipo == "CC" ? QVariant(987654350) : QVariant()},
                                    {"dtInicio", "2024-01-01"}, {"pcAliquotaISS", 5},
                                    {"tsCriacao", "2024-01-02 10:20:30"}});
            documento(db, mes, "DeclaracaoServicoPrestado",
                      {{"sqServico", servico}, {"pcAliquotaISS", 5}, {"vlServicoTributavel", 1000},
                       {"vlSaldoDeducaoInicial", 10}});
            documento(db, mes, "NotaServicoSubEmpreitado",
                      {{"sqServico", servico}, {"dtEmissaoNFSubEmp", dia}, {"cdSerieNFiscalSubEmp", "U"},
                       {"nuNotaFiscalSubEmp", 55}, {"cdTipoDocumento", 1}, {"vlServicoSubEmp", 300},
                       {"flISSRetidoNFSubEmp", "S"}, {"vlISSRetidoSubEmp", 15}, {"dsRazaoSocSubEmp", "Prestadora"},
                       {"nuCNPJCPFBaseSubEmp", 33444555}, {"nuCNPJCPFFilialSubEmp", 1}, {"nuCNPJCPFDigitoSubEmp", 81},
                       {"flMunicipioPrestador", "ORV"}, {"pcAliquotaISS", 5}, {"dtPagamentoNFSubEmp", dia},
                       {"stTipoServicoPublicidade", tipo == "PP" ? QVariant("P") : QVariant()},
                       {"vlServicoAplicado", tipo == "CC" ? QVariant(120) : QVariant()},
                       {"FLPrestadorSimplesNacional", simples}});
        }
        // Only construction declarations get material notes and a cash-register row bound to the
        // service.
        if (tipo == "CC") {
            documento(db, mes, "NotaFiscalMaterial",
                      {{"sqServico", servico}, {"dtEmissaoNFiscalMaterial", dia}, {"nuNotaFiscalMaterial", 123},
                       {"cdSerieNFiscalMaterial", "A"}, {"vlMaterial", 150.25}, {"dsRazaoSocialFornecedor", "Forn"},
                       {"nuCNPJBaseFornecedor", 22333444}, {"nuCNPJFilialFornecedor", 1},
                       {"nuCNPJDigitoFornecedor", 81}, {"stOperacao", "A"}, {"vlMaterialAplicado", 80.5}});
            documento(db, mes, "CupomEmitido",
                      {{"dtReducaoZ", dia}, {"nuContadorZ", 12}, {"nuMaquina", 3}, {"nuInicial", 100},
                       {"nuFinal", 200}, {"vlBaseCalculoISSCupom", 400}, {"pcAliquotaISS", 5}, {"sqServico", servico},
                       {"flEstimativaCupomFiscal", "N"}, {"flServicoEducacao", "N"}});
        }
        // Every month gets one emitted note numbered 1000 + mes, e.g. 1004 in April; PP's note
        // uses the second activity code.
        documento(db, mes, "NotaFiscalEmitida",
                  {{"dtEmissaoNFiscalEmit", dia}, {"cdSerieNFiscalEmit", "A"}, {"nuNotaFiscalEmit", 1000 + mes},
                   {"cdTipoDocumento", 1}, {"stSituacaoNotaFiscal", "N"}, {"vlServicoNFiscalEmit", 500},
                   {"pcAliquotaISS", 5}, {"vlISSNFiscalEmit", 25},
                   {"cdAtividade", tipo == "PP" ? 7311400 : 4120400}, {"nuCNPJCPFBaseTomador", 0},
                   {"nuCNPJCPFFilialTomador", 0}, {"nuCNPJCPFDigitoTomador", 0}, {"sqServico", servico}});
        // Every month also gets one received note from the registered provider and one
        // compensation row.
        documento(db, mes, "NotaFiscalRecebida",
                  {{"dtEmissaoNFiscalRec", dia}, {"cdSerieNFiscalRec", "B"}, {"nuNotaFiscalRec", 77},
                   {"cdTipoDocumento", 2}, {"vlServicoNFiscalRec", 200}, {"flISSRetidoNFiscalRec", "S"},
                   {"pcAliquotaISS", 5}, {"vlISSRetidoNFiscalRec", 10}, {"nuCNPJCPFBasePrestador", 33444555},
                   {"nuCNPJCPFFilialPrestador", 1}, {"nuCNPJCPFDigitoPrestador", 81}, {"flMunicipioPrestador", "ORV"},
                   {"dtPagamentoNFiscalRec", dia}, {"FLPrestadorSimplesNacional", simples}});
        documento(db, mes, "Compensacao",
                  {{"aaRefCompensacao", 2023}, {"mmRefCompensacao", 12}, {"cdMotivoCompensacao", 8},
                   {"vlACompensar", 10}, {"vlCompensado", 5}});
        // SG, AD, NP and ED get economic movement; ED gets two rows, numbered 1 and 2, at rates 2
        // and 5, the others one row at rate 5.
        if (tipo == "SG" || tipo == "AD" || tipo == "NP" || tipo == "ED") {
            const QList<double> aliquotas = tipo == "ED" ? QList<double>{2, 5} : QList<double>{5};
            for (int m = 0; m < aliquotas.size(); ++m)
                documento(db, mes, "MovimentoEconomico",
                          {{"flEscolaConveniada", "N"}, {"vlMesAtual", 2000}, {"vlDesconto", 0},
                           {"vlReceitaTributavel", 2000}, {"pcAliquotaISS", aliquotas.at(m)},
                           {"vlReceitaSujeitoRetencao", 0}, {"sqMovimentoEconomico", m + 1},
                           {"cdAtividade", 4120400}, {"flEstimativaMovEconomico", "N"},
                           {"flImuneServicoEducacao", "N"}});
        }
        // Cash-register rows with no service; only ED's is flagged as education.
        if (tipo == "SG" || tipo == "ED")
            documento(db, mes, "CupomEmitido",
                      {{"dtReducaoZ", dia}, {"nuContadorZ", 12}, {"nuMaquina", 3}, {"nuInicial", 100},
                       {"nuFinal", 200}, {"vlBaseCalculoISSCupom", 300}, {"pcAliquotaISS", 5},
                       {"flEstimativaCupomFiscal", "N"}, {"flServicoEducacao", tipo == "ED" ? "S" : "N"}});
        // Only SU declares licensed professionals.
        if (tipo == "SU")
            documento(db, mes, "ProfissionaisHabilitados", {{"nuProfissionaisHabilitados", 3}, {"vlISS", 147.84}});
        // The stored totals are filled before anything is observed, so the exported database
        // carries them.
        AtualizarTotaisDeclaracao(chaveDeclaracao(mes), tipo);
    }
}

// Null prints as "<null>" so a null column and an empty string do not compare equal.
QString texto(const QVariant& v) { return v.isNull() ? QStringLiteral("<null>") : v.toString(); }

// What the user sees of one declaration of the open database.
struct Observacao {
    // Each pending line, then the error and warning counts and the count's status.
    QString pendencias;
    // The Declaracao totals and each service's totals, every value followed by '|'.
    QString totais;
    // Both summaries and the detail grid, joined with '|'.
    QString resumos;
    // The raw bytes of the written declaration file; empty if it could not be opened.
    QByteArray arquivo;
};

// The same calls run on the exporting database and on the importing one, so the four strings can
// be compared as they are.
Observacao observar(int mes, const QString& tipo, const QString& pasta) {
    Database& db = banco();
    Observacao o;
    const ChaveDeclaracao chave = chaveDeclaracao(mes);
    // Year and month of the declaration plus four of the taxpayer key fields.
    const ChavePendencia p{2024, mes, kA.nuINMBase, kA.nuINMFilial, kA.nuCNPJCPFBase, kA.nuCNPJCPFFilial};
    const ListaPendencias lista = VerificarPendencias(p);
    for (const ResultadoPendencia& r : lista.linhas) o.pendencias += r.status + QLatin1Char(' ') + r.mensagem + '\n';
    o.pendencias +=
        QStringLiteral("%1 erros, %2 avisos, %3").arg(lista.erros).arg(lista.avisos).arg(ContarPendencias(p).status);

    // The stored totals, computed again from the rows.
    AtualizarTotaisDeclaracao(chave, tipo);
    // Read after the recomputation, so the strings show what the rows give in the open database,
    // not only what was imported.
    db.forEachRow(QStringLiteral("SELECT vlBaseCalculoProprio, vlISSProprioDeclarado, vlBaseCalculoRetido, "
                                 "vlISSRetidoDeclarado, vlTotalNotaRecebida, vlTotalFaturado, vlReceitaSujeitoRetencao, "
                                 "vlISSTotal, vlBaseCalculoISSTotal, vlMaterialTotal, vlSubEmpProdTotal, "
                                 "vlISSRetidoTerceiro, FLOpcaoSimplesNacional FROM Declaracao WHERE ") +
                      ChaveDeclaracao::filtro(),
                  chave.valores(), [&](const RowView& row) {
                      for (int i = 0; i < row.columnCount(); ++i) o.totais += texto(row.value(i)) + QLatin1Char('|');
                  });
    // Ordered by service number so the two databases list the services in the same order.
    db.forEachRow(QStringLiteral("SELECT sqServico, vlBaseISSServico, vlISSServicoPrestado, vlMaterial, vlSubEmpProd, "
                                 "vlSaldoDeducao FROM DeclaracaoServicoPrestado WHERE ") +
                      ChaveDeclaracao::filtro() + QStringLiteral(" ORDER BY sqServico"),
                  chave.valores(), [&](const RowView& row) {
                      for (int i = 0; i < row.columnCount(); ++i) o.totais += texto(row.value(i)) + QLatin1Char('|');
                  });

    // The editor's two summaries and the detail grid.
    const QString opcao = db.scalar(QStringLiteral("SELECT FLOpcaoSimplesNacional FROM Declaracao WHERE ") +
                                        ChaveDeclaracao::filtro(),
                                    chave.valores())
                              .toString();
    const ResumoISSProprio proprio = calcularResumoISSProprio(db, chave, tipo, opcao);
    o.resumos = QStringList{proprio.totalFaturado.texto(), proprio.issRetidoTerceiros.texto(),
                            proprio.baseCalculoTotal.texto(), proprio.compensarISS.texto(),
                            proprio.impostoDevido.texto(), proprio.consultaDetalhe}
                    .join(QLatin1Char('|'));
    // The grid is opened only when the summary names a detail query; its values are appended row
    // by row, in field-name order.
    if (!proprio.consultaDetalhe.isEmpty()) {
        const Recordset grade = abrirDetalheResumo(db, proprio.consultaDetalhe, chave);
        for (int r = 0; r < grade.recordCount(); ++r)
            for (const QString& c : grade.fieldNames()) o.resumos += QLatin1Char('|') + texto(grade.value(r, c));
    }
    const ResumoISSRetido retido = calcularResumoISSRetido(db, chave);
    o.resumos += QLatin1Char('|') + retido.totalNotasRecebidas.texto() + QLatin1Char('|') +
                 retido.baseCalculoISSRetido.texto() + QLatin1Char('|') + retido.issRetidoDevido.texto();

    // One folder per month under the given folder, e.g. month 5 under ".../antes" gives
    // ".../antes/decl5"; separate before and after folders keep the second run from overwriting
    // the first files.
    const QString saida = QDir(pasta).filePath(QStringLiteral("decl%1").arg(mes));
    QDir().mkpath(saida);
    // A fixed date and "T1" keep the file's bytes independent of when the test runs.
    QFile f(EscreverArquivoDeclaracao(db, chave, kDigitoINM, saida, QDate(2024, 12, 1), QStringLiteral("T1")));
    if (f.open(QIODevice::ReadOnly)) o.arquivo = f.readAll();
    return o;
}

// Every row of a table, the columns not carried left out, as sorted text.
QStringList linhasTabela(Database& db, const char* tabela) {
    // Uses SQLite's table_info to list the table's columns, leaving out the renumbered ones
    // whatever their case.
    QStringList colunas;
    db.forEachRow(QStringLiteral("PRAGMA table_info(") + QLatin1String(tabela) + QStringLiteral(")"),
                  [&](const RowView& row) {
                      const QString nome = row.text(QStringLiteral("name"));
                      if (!kNaoLevadas.contains(nome, Qt::CaseInsensitive)) colunas << nome;
                  });
    QStringList r;
    // Values are taken by index, in the order of colunas, so each gets its column name.
    db.forEachRow(QStringLiteral("SELECT %1 FROM %2").arg(colunas.join(QStringLiteral(", ")), QLatin1String(tabela)),
                  [&](const RowView& row) {
                      QStringList v;
                      for (int i = 0; i < row.columnCount(); ++i) v << colunas.at(i) + '=' + texto(row.value(i));
                      r << v.join(QLatin1Char('|'));
                  });
    // Sorting makes the comparison blind to the order in which the rows were stored or imported.
    std::sort(r.begin(), r.end());
    return r;
}

class IdaVoltaDeclaracaoTest : public DbTest {
protected:
    // Pending-item checks look providers up through consultaPrestadorBanco for the whole test.
    void SetUp() override {
        DbTest::SetUp();
        definirConsultaPrestador(&consultaPrestadorBanco());
    }
    // When abrirBancoNovo ran, the exporting database is swapped back into GdbBancoDados before
    // DbTest::TearDown, and the fresh one is released through origem.
    void TearDown() override {
        if (origem) std::swap(GdbBancoDados, origem);
        origem.reset();
        definirConsultaPrestador(nullptr);
        DbTest::TearDown();
    }

    // Makes a fresh database the open one; the exporting one is kept aside.
    void abrirBancoNovo() {
        // After the swap GdbBancoDados is the empty "destino.mdb" and origem holds the exporting
        // database.
        origem = abrirOutroBanco(QStringLiteral("destino.mdb"));
        std::swap(GdbBancoDados, origem);
        // The activity codes are inserted here again, so the fresh database has the same two codes
        // as the exporting one.
        inserirCNAE(db(), 4120400);
        inserirCNAE(db(), 7311400);
    }

    // Null until abrirBancoNovo runs; TearDown swaps it back into GdbBancoDados only when it is
    // set.
    std::shared_ptr<Database> origem;
};

TEST_F(IdaVoltaDeclaracaoTest, EveryServiceTypeKeepsItsVerdictTotalsFileAndRows) {
    preencher(db());
    QList<Observacao> antes;
    // Observations of the exporting database, written under "antes".
    for (int i = 0; i < kTipos.size(); ++i) antes << observar(i + 1, kTipos.at(i), pasta() + QStringLiteral("/antes"));
    QMap<QString, QStringList> linhasAntes;
    // The rows of every table the transfer layout lists, keyed by table name.
    for (const lc::Secao& s : lc::kSecoes) linhasAntes.insert(QLatin1String(s.tabela), linhasTabela(db(), s.tabela));

    const QString exportacao = pasta() + QStringLiteral("/exportacao");
    QDir().mkpath(exportacao);
    OpcoesExportacao opcoes;
    // A fixed export date keeps the exported file the same on every run.
    opcoes.dataExportacao = QDate(2024, 12, 1);
    const auto arquivo = GravarArquivoExportacaoContribuinte(db(), kA, exportacao, opcoes);
    // Without an export file there is nothing to import, so the test stops here.
    ASSERT_TRUE(arquivo);

    abrirBancoNovo();
    // The import must succeed into the fresh database and show the user no message.
    ASSERT_TRUE(ImportarContribuinte(*arquivo, QStringLiteral("Serviços Gerais Ltda")));
    EXPECT_TRUE(msgs.shown().empty());
    // A fresh database numbers the services in the file's order, as the
    // exporting one did: the declaration files can be compared byte for byte.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT group_concat(sqServico) FROM ServicoPrestado")).toString(),
              QStringLiteral("1,2"));

    for (int i = 0; i < kTipos.size(); ++i) {
        // Tags every failure below with the service type it came from.
        SCOPED_TRACE(kTipos.at(i).toStdString());
        const Observacao depois = observar(i + 1, kTipos.at(i), pasta() + QStringLiteral("/depois"));
        // Compared as std::string so a failure prints both texts.
        EXPECT_EQ(depois.pendencias.toStdString(), antes.at(i).pendencias.toStdString());
        EXPECT_EQ(depois.totais.toStdString(), antes.at(i).totais.toStdString());
        EXPECT_EQ(depois.resumos.toStdString(), antes.at(i).resumos.toStdString());
        // Guards against both files being empty and so comparing equal.
        EXPECT_FALSE(depois.arquivo.isEmpty());
        EXPECT_EQ(depois.arquivo, antes.at(i).arquivo);
    }
    for (const lc::Secao& s : lc::kSecoes) {
        SCOPED_TRACE(s.tabela);
        const QStringList depois = linhasTabela(db(), s.tabela);
        // A table must have rows after import, so a table left empty on both sides cannot pass the
        // comparison.
        EXPECT_FALSE(depois.isEmpty());
        EXPECT_EQ(depois.join(QLatin1Char('\n')).toStdString(),
                  linhasAntes.value(QLatin1String(s.tabela)).join(QLatin1Char('\n')).toStdString());
    }
}

}  // namespace
