// What the lines of a taxpayer export file name in each other and in the
// local code tables: the hand-built file with one line changed, checked
// against tables that hold what that file names.

#include "ImportacaoContribuinteTeste.h"

#include "transfer/ConferenciaReferenciasContribuinte.h"

#include "ProblemaEsperado.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace kvo;
using namespace kvo::test;

namespace {

// The hand-built file's line numbers (1-based).
constexpr int kAtividade = 5, kServico = 12, kServicoDeclarado = 14, kMaterial = 17, kSubEmpreitada = 19,
              kRecebida = 21, kEmitida = 23, kCupom = 25, kMovimento = 27, kCompensacao = 29, kProfissionais = 31;

TabelasReferencia tabelas() {
    TabelasReferencia t;
    t.atividades = {4120400, 4120300};
    t.atividadesSucessoras = {4120500};
    t.atividadesDocumentos = {4120600};
    t.atividadesEntregues = {{5611204, QStringLiteral("AtualizacaoCNAE_2_3.CNAE")}};
    t.tiposDocumento = {1};
    t.motivosCancelamento = {1};
    t.motivosCompensacao = {1};
    t.qualificacoes = {1, 2, 3, 4, 5, 6, 7, 8};
    return t;
}

struct Troca {
    int linha;
    int posicao;
    QString texto;
};

struct Caso {
    const char* nome;
    QList<Troca> trocas;
    const char* problema;  // nullptr: the file passes
};

TEST(ConferenciaReferenciasContribuinte, NamesTheFirstLineThatPointsAtNothing) {
    const QStringList genuino = montarArquivo(Contribuinte{}, secoesCompletas());
    ASSERT_TRUE(genuino.at(kEmitida - 1).startsWith(QLatin1Char('L')));
    ASSERT_EQ(genuino.at(kEmitida - 2), QStringLiteral("H1000001"));
    const Caso casos[] = {
        {"the genuine file", {}, nullptr},
        // A code no table of this computer holds is taken in as out of use;
        // one a shipped update holds is refused, naming that file.
        {"an activity no CNAE row holds", {{kAtividade, 2, "7229700"}}, nullptr},
        {"a taxpayer's activity that only a successor names", {{kAtividade, 2, "4120500"}}, nullptr},
        {"a taxpayer's activity that only a stored document holds", {{kAtividade, 2, "4120600"}}, nullptr},
        {"a taxpayer's activity of code 0", {{kAtividade, 2, "0000000"}},
         "linha 5: campo cdAtividade da seção H02 com \"0000000\": a atividade do contribuinte deve ter um código "
         "da tabela CNAE"},
        {"a taxpayer's activity a shipped update holds", {{kAtividade, 2, "5611204"}},
         "linha 5: campo cdAtividade da seção H02 com \"5611204\": a atividade 5611-2/04 não está na tabela CNAE "
         "deste computador: aplique antes nele o arquivo de atualização da tabela CNAE AtualizacaoCNAE_2_3.CNAE, que "
         "acompanha o programa (menu Ferramentas, Importação, \"Atualizar CNAE\")"},
        {"a declared service no H05 line carries", {{kServicoDeclarado, 2, "000000901"}},
         "linha 14: campo sqServico da seção H06 com \"000000901\": nenhum serviço com esse número vem antes na "
         "seção H05"},
        {"a declared service of a month without declaration", {{kServicoDeclarado, 15, "03"}},
         "linha 14: campos aaRef e mmRef da seção H06 com \"03/2024\": nenhuma declaração dessa competência vem "
         "antes na seção H04"},
        {"a material invoice of a month its service was not declared", {{kMaterial, 175, "03"}},
         "linha 17: campos sqServico, aaRef e mmRef da seção H07 com \"000000900 em 03/2024\": nenhuma linha antes "
         "na seção H06 declara esse serviço nessa competência"},
        {"a subcontracted invoice of an unknown document type", {{kSubEmpreitada, 47, "07"}},
         "linha 19: campo cdTipoDocumento da seção H08 com \"07\": o tipo de documento não está na tabela "
         "TipoDocumento"},
        {"a received invoice of a month without declaration", {{kRecebida, 6, "05"}},
         "linha 21: campos aaRef e mmRef da seção H09 com \"05/2024\": nenhuma declaração dessa competência vem "
         "antes na seção H04"},
        {"an issued invoice of an activity no table holds", {{kEmitida, 69, "7229700"}}, nullptr},
        {"an issued invoice of an activity a shipped update holds", {{kEmitida, 69, "5611204"}},
         "linha 23: campo cdAtividade da seção H10 com \"5611204\": a atividade 5611-2/04 não está na tabela CNAE "
         "deste computador: aplique antes nele o arquivo de atualização da tabela CNAE AtualizacaoCNAE_2_3.CNAE, que "
         "acompanha o programa (menu Ferramentas, Importação, \"Atualizar CNAE\")"},
        {"an issued invoice moved to a successor code", {{kEmitida, 69, "4120500"}}, nullptr},
        {"an issued invoice of an activity a stored document holds", {{kEmitida, 69, "4120600"}}, nullptr},
        {"a movement of an activity a stored document holds", {{kMovimento, 167, "4120600S"}}, nullptr},
        {"a movement of an activity no table holds", {{kMovimento, 167, "7229700S"}}, nullptr},
        {"a movement of an activity a shipped update holds", {{kMovimento, 167, "5611204S"}},
         "linha 27: campo cdAtividade da seção H12 com \"5611204\": a atividade 5611-2/04 não está na tabela CNAE "
         "deste computador: aplique antes nele o arquivo de atualização da tabela CNAE AtualizacaoCNAE_2_3.CNAE, que "
         "acompanha o programa (menu Ferramentas, Importação, \"Atualizar CNAE\")"},
        {"an issued invoice without activity", {{kEmitida, 69, "0000000"}}, nullptr},
        {"an issued invoice of a service no H05 line carries", {{kEmitida, 132, "000000901"}},
         "linha 23: campo sqServico da seção H10 com \"000000901\": nenhum serviço com esse número vem antes na "
         "seção H05"},
        {"an issued invoice of an unknown cancellation motive", {{kEmitida, 91, "000000002"}},
         "linha 23: campo sqMotivo da seção H10 com \"000000002\": o motivo não está na tabela "
         "MotivoCancelamentoExtravio"},
        // The service may have been a construction of another municipality
        // when the invoice was saved: its kind changes later, its rows stay.
        {"an issued invoice at 34,56 % of a works service here", {{kEmitida, 50, "3456"}}, nullptr},
        {"an issued invoice at 99,99 % of no service, as the fiscal-document file stores it",
         {{kEmitida, 50, "9999"}, {kEmitida, 132, "000000000"}}, nullptr},
        {"an issued invoice at 34,56 % of a works service elsewhere", {{kServico, 322, "CO"}, {kEmitida, 50, "3456"}},
         nullptr},
        {"an issued invoice whose buyer is no number a grid stores", {{kEmitida, 89, "18"}},
         "linha 23: campos nuCNPJCPFBaseTomador, nuCNPJCPFFilialTomador e nuCNPJCPFDigitoTomador da seção H10 com "
         "\"98.765.432/0002-18\": os dígitos verificadores do CPF/CNPJ não conferem"},
        {"a declaration whose qualification is no code of the table", {{9, 259, "99"}},
         "linha 9: campo cdQualificacao da seção H04 com \"99\": a qualificação não está na tabela Qualificacao"},
        {"a declaration of qualification 00", {{9, 259, "00"}},
         "linha 9: campo cdQualificacao da seção H04 com \"00\": a qualificação não está na tabela Qualificacao"},
        {"a declaration without qualification", {{9, 259, "  "}}, nullptr},
        {"a coupon of a month without declaration", {{kCupom, 100, "04"}},
         "linha 25: campos aaRef e mmRef da seção H11 com \"04/2024\": nenhuma declaração dessa competência vem "
         "antes na seção H04"},
        // The coupon grids take under the Simples any rate the files carry,
        // and a coupon names no service; a movement stored before the rate
        // table keeps its rate through the editor's saves.
        {"a coupon at 34,56 % of no service", {{kCupom, 83, "3456"}, {kCupom, 87, "000000000"}}, nullptr},
        {"a movement at 34,56 % without a service", {{kMovimento, 93, "3456"}}, nullptr},
        {"a compensation of an unknown motive", {{kCompensacao, 8, "002"}},
         "linha 29: campo cdMotivoCompensacao da seção H13 com \"002\": o motivo não está na tabela MotivoCompensacao"},
        {"professionals of a month without declaration", {{kProfissionais, 6, "06"}},
         "linha 31: campos aaRef e mmRef da seção H14 com \"06/2024\": nenhuma declaração dessa competência vem "
         "antes na seção H04"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QStringList linhas = genuino;
        for (const Troca& t : caso.trocas) linhas[t.linha - 1].replace(t.posicao - 1, t.texto.size(), t.texto);
        esperarProblema(ProblemaReferenciasArquivo(linhas, tabelas()), caso.problema);
    }
}

// A row may name only what a line before it declared: declared services
// written before the declarations of their months are refused, as the
// engine would refuse them.
TEST(ConferenciaReferenciasContribuinte, ALineNamesOnlyWhatCameBefore) {
    const QList<Secao> todas = secoesCompletas();
    ASSERT_EQ(todas[2].numero, 4);
    ASSERT_EQ(todas[3].numero, 5);
    ASSERT_EQ(todas[4].numero, 6);
    // IB, H01 head, H01, H05 head, H05, H06 head, H06 ...
    const QStringList linhas = montarArquivo(Contribuinte{}, {todas[3], todas[4], todas[2]});
    const auto problema = ProblemaReferenciasArquivo(linhas, tabelas());
    ASSERT_TRUE(problema.has_value());
    EXPECT_EQ(*problema, QStringLiteral("linha 7: campos aaRef e mmRef da seção H06 com \"01/2024\": nenhuma declaração "
                                        "dessa competência vem antes na seção H04"));
}

class ReferenciasImportacaoTest : public ImportacaoContribuinteTeste {};

// The shipped tables hold what the hand-built file names.
TEST_F(ReferenciasImportacaoTest, TheLocalTablesHoldWhatAGenuineFileNames) {
    const auto problema = ProblemaReferenciasContribuinte(db(), montarArquivo(Contribuinte(), secoesCompletas()));
    EXPECT_FALSE(problema.has_value()) << problema.value_or(QString()).toStdString();
    const TabelasReferencia t = LerTabelasReferencia(db());
    EXPECT_TRUE(t.atividades.contains(4120400));
    EXPECT_FALSE(t.atividades.contains(5000));
    EXPECT_TRUE(t.tiposDocumento.contains(1));
    EXPECT_TRUE(t.motivosCompensacao.contains(1));
    EXPECT_EQ(t.qualificacoes, (QSet<qint64>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(t.motivosCancelamento.isEmpty());
}

// The codes of the CNAE update files that ship beside the program which the
// table lacks are read, each with the newest file that holds it; a program
// folder without those files names none.
TEST_F(ReferenciasImportacaoTest, TheShippedUpdatesCodesTheTableLacksAreRead) {
    EXPECT_TRUE(LerTabelasReferencia(db()).atividadesEntregues.isEmpty());
    for (const char* nome : {"AtualizacaoCNAE_2_3.CNAE", "ATUALIZACAOCNAEKVO_03_01_2012.CNAE"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(KVO_SOURCE_DIR "/data/") + QLatin1String(nome),
                                pasta() + QLatin1Char('/') + QLatin1String(nome)));
    EXPECT_TRUE(LerTabelasReferencia(db()).atividadesEntregues.isEmpty());
    db().execute(QStringLiteral("DELETE FROM CNAE WHERE cdAtividade IN (5611204, 4120400)"));
    const QHash<qint64, QString> esperado{{5611204, QStringLiteral("AtualizacaoCNAE_2_3.CNAE")},
                                          {4120400, QStringLiteral("AtualizacaoCNAE_2_3.CNAE")}};
    EXPECT_EQ(LerTabelasReferencia(db()).atividadesEntregues, esperado);
}

// The activities of the stored issued invoices and movements that are no
// code of the CNAE table are read; the codes are not repeated there.
TEST_F(ReferenciasImportacaoTest, TheStoredDocumentsActivitiesThatAreNoCodeAreRead) {
    EXPECT_TRUE(LerTabelasReferencia(db()).atividadesDocumentos.isEmpty());
    ASSERT_TRUE(importarLinhas(montarArquivo(Contribuinte(), secoesCompletas())));
    EXPECT_TRUE(LerTabelasReferencia(db()).atividadesDocumentos.isEmpty());
    db().execute(QStringLiteral("UPDATE NotaFiscalEmitida SET cdAtividade = 9990199"));
    db().execute(QStringLiteral("UPDATE MovimentoEconomico SET cdAtividade = 9990198"));
    EXPECT_EQ(LerTabelasReferencia(db()).atividadesDocumentos, (QSet<qint64>{9990199, 9990198}));
}

// A line that names nothing is refused by one box naming it, before the
// question about the stored taxpayer and before the engine could refuse
// it: the stored taxpayer stays as it was.
TEST_F(ReferenciasImportacaoTest, ALineNamingNothingIsRefusedBeforeTheOverwriteQuestion) {
    const QStringList genuino = montarArquivo(Contribuinte(), secoesCompletas());
    ASSERT_TRUE(importarLinhas(genuino));
    const QString antes = retrato(db());
    QStringList linhas = genuino;
    linhas[kCompensacao - 1].replace(40, 6, QStringLiteral("202403"));  // aaRef, mmRef: no such declaration
    msgs.expect(QStringLiteral("Houve um problema (arquivo 12345600170.kvo, linha 29: campos aaRef e mmRef da seção H13 com \"03/2024\": "
                               "nenhuma declaração dessa competência vem antes na seção H04) ao tentar importar os "
                               "dados do contribuinte ") +
                Contribuinte().razao + QStringLiteral(" para a base de dados local."));
    EXPECT_FALSE(importarLinhas(linhas));
    msgs.verify();
    EXPECT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(retrato(db()), antes);
    EXPECT_EQ(db().transactionDepth(), 0);
}

}  // namespace
