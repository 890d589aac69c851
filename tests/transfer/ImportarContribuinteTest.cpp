#include "ImportacaoContribuinteTeste.h"

#include "core/db/BancoDados.h"
#include "core/rules/ConsultaPrestador.h"
#include "registries/Prestadores.h"
#include "support/FalhasMotor.h"
#include "support/TestDatabase.h"
#include "transfer/ImportarContribuinte.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <random>

using namespace kvo;
using namespace kvo::test;

namespace {

const QString kRazao = Contribuinte().razao;
const QString kErrosBanco = QStringLiteral("Ocorreram os seguintes erros");
const QString kSobrepor = QStringLiteral("O contribuinte ") + kRazao +
                          QStringLiteral(" já está cadastrado na sua base de dados. Deseja sobrepor todos os dados "
                                         "existentes ?");

const QString kCabecalhoOuFinal =
    QStringLiteral("um cabeçalho de seção (\"H\", o número da seção com 2 algarismos e o de registros com 5, como "
                   "H0200003) ou o final (\"F\" e o número de linhas com 5 algarismos)");

// A failure at a line names the file too; one of the database names neither.
QString problema(const QString& dentro) {
    const QString arquivo = dentro.startsWith(QStringLiteral("linha "))
                                ? QStringLiteral("arquivo ") + nomeArquivo(Contribuinte()) + QStringLiteral(", ")
                                : QString();
    return QStringLiteral("Houve um problema (") + arquivo + dentro +
           QStringLiteral(") ao tentar importar os dados do contribuinte ") + kRazao +
           QStringLiteral(" para a base de dados local.");
}

// A record that repeats the key of the one at line `anterior`: `campos` as
// the box names them ("campo X da seção Hnn", "campos X e Y …").
QString repetido(int linha, const QString& campos, const QString& valor, int anterior) {
    return problema(QStringLiteral("linha %1: %2 com \"%3\": a linha %4 traz um registro da seção com %5, e o arquivo "
                                   "traz cada um uma só vez: copie de novo o arquivo como foi exportado, ou exporte o "
                                   "contribuinte de novo")
                        .arg(linha)
                        .arg(campos, valor)
                        .arg(anterior)
                        .arg(campos.startsWith(QStringLiteral("campos ")) ? QStringLiteral("os mesmos valores")
                                                                         : QStringLiteral("o mesmo valor")));
}

// A document that repeats the one at line `anterior` (of the file
// `arquivo`, when another) in the declaration of `competencia`.
QString duplicado(int linha, int secao, int anterior, const QString& competencia, const QString& arquivo = {}) {
    return problema(QStringLiteral("linha %1: o registro da seção H%2 é igual ao da linha %3%4 em tudo o que a "
                                   "declaração compara entre dois documentos (Documento Duplicado: a declaração de %5 "
                                   "não guarda o mesmo documento duas vezes); exclua um dos dois no computador de onde "
                                   "o arquivo veio e exporte o contribuinte de novo")
                        .arg(linha)
                        .arg(secao, 2, 10, QLatin1Char('0'))
                        .arg(anterior)
                        .arg(arquivo.isEmpty() ? QString() : QStringLiteral(" do arquivo ") + arquivo, competencia));
}

class ImportarContribuinteTest : public ImportacaoContribuinteTeste {
protected:
    QString gravar(const QStringList& linhas) { return gravarArquivo(pasta(), nomeArquivo(Contribuinte()), linhas); }
    QString completo() { return gravar(montarArquivo(Contribuinte(), secoesCompletas())); }
    bool importar(const QString& caminho) { return ImportarContribuinte(caminho, kRazao); }
    qint64 contar(const QString& sql) { return db().scalar(sql).toLongLong(); }
};

TEST_F(ImportarContribuinteTest, FullFileFillsEveryTableAndPairsTheServiceNumbers) {
    // A service already stored, so that the new number cannot be the file's by chance.
    db().execute("INSERT INTO ServicoPrestado (nmRazaoSocialCliente) VALUES ('outro')");
    ASSERT_TRUE(importar(completo()));
    EXPECT_EQ(db().transactionDepth(), 0);

    const QList<QPair<QString, int>> contagens = {
        {"Contribuinte", 1}, {"AtividadeEconomicaContribuinte", 1}, {"Contador", 1}, {"Declaracao", 2},
        {"ServicoPrestado", 2}, {"DeclaracaoServicoPrestado", 2}, {"NotaFiscalMaterial", 1},
        {"NotaServicoSubEmpreitado", 1}, {"NotaFiscalRecebida", 1}, {"NotaFiscalEmitida", 1}, {"CupomEmitido", 1},
        {"MovimentoEconomico", 1}, {"Compensacao", 1}, {"ProfissionaisHabilitados", 1}, {"Prestador", 1}};
    for (const auto& [tabela, n] : contagens) EXPECT_EQ(contar("SELECT count(*) FROM " + tabela), n) << tabela.toStdString();

    Recordset c = db().query("SELECT * FROM Contribuinte");
    EXPECT_EQ(c.integer("nuCNPJCPFBase"), 12345678);
    EXPECT_EQ(c.integer("nuCNPJCPFDigito"), 95);
    EXPECT_EQ(c.integer("nuINMDigito"), 70);
    EXPECT_EQ(c.text("dsRazaoSocial"), kRazao);
    EXPECT_EQ(c.text("nmFantasia"), "Alfa 'Obras'");  // the file keeps quote characters, so does the row
    EXPECT_EQ(c.integer("nuCEP"), 40000123);
    EXPECT_EQ(c.text("flExisteDeclaracaoGravada"), "S");
    EXPECT_TRUE(c.isNull("nuFax"));  // blank is Null, not an empty text
    EXPECT_TRUE(c.isNull("dsEdificio"));

    const qint64 novo = contar("SELECT max(sqServico) FROM ServicoPrestado");
    EXPECT_NE(novo, 900);
    for (const char* t : {"DeclaracaoServicoPrestado", "NotaFiscalMaterial", "NotaServicoSubEmpreitado",
                          "NotaFiscalEmitida", "CupomEmitido"})
        EXPECT_EQ(contar(QStringLiteral("SELECT count(*) FROM %1 WHERE sqServico = %2").arg(t).arg(novo)),
                  contar(QStringLiteral("SELECT count(*) FROM %1").arg(t)))
            << t;
    EXPECT_EQ(db().scalar("SELECT tsCriacao FROM ServicoPrestado WHERE sqServico = ?", {novo}).toString(),
              "2024-01-05 13:45:10");
    EXPECT_TRUE(db().query("SELECT sqServico FROM MovimentoEconomico").isNull("sqServico"));

    Recordset d = db().query("SELECT * FROM Declaracao WHERE mmRef = 1");
    EXPECT_DOUBLE_EQ(d.number("vlBaseCalculoProprio"), 10000.50);
    EXPECT_DOUBLE_EQ(d.number("vlISSTotal"), -12.34);
    EXPECT_TRUE(d.isNull("vlISSRetidoDeclarado"));
    EXPECT_EQ(d.integer("nuCPFDigitoResponsavel"), 7);
    EXPECT_EQ(d.text("dsObservacao"), QStringLiteral("Observação com 'aspas'"));

    // Note numbers of ten digits come through whole.
    EXPECT_EQ(contar("SELECT nuNotaFiscalRec FROM NotaFiscalRecebida"), 3000000000LL);
    EXPECT_EQ(contar("SELECT nuNotaFiscalEmit FROM NotaFiscalEmitida"), 4000000000LL);
    EXPECT_EQ(db().scalar("SELECT dtPagamentoNFiscalRec FROM NotaFiscalRecebida").toString(), "2024-01-20");
    EXPECT_DOUBLE_EQ(db().scalar("SELECT pcAliquotaISS FROM NotaFiscalRecebida").toDouble(), 2.5);
    EXPECT_EQ(db().scalar("SELECT nuMaquina FROM NotaFiscalEmitida").toDouble(), 12345678901234.0);
    EXPECT_EQ(db().scalar("SELECT dsOutroMotivo FROM NotaFiscalEmitida").toString(), "Motivo 'outro'");
    EXPECT_EQ(db().scalar("SELECT stTipoPessoa FROM Prestador").toString(), "J");
}

TEST_F(ImportarContribuinteTest, YesThenAFailureNearTheEndLeavesTheStoredTaxpayerWhole) {
    ASSERT_TRUE(importar(completo()));
    const QString antes = retrato(db());
    // The engine refuses the values of the qualified professionals once
    // every section before them is stored.
    const QStringList linhas = montarArquivo(Contribuinte(), secoesCompletas());
    db().failNextMatching(QStringLiteral("^INSERT INTO ProfissionaisHabilitados"), erro::RegraValidacao,
                          QStringLiteral("One or more values are prohibited by the validation rule"));
    msgs.expect(kSobrepor, Resposta::Sim);
    msgs.expectContains(QStringLiteral("O contador "), Resposta::Sim);
    msgs.expectContains(kErrosBanco);
    msgs.expect(problema(QStringLiteral("linha %1").arg(linhas.size() - 3)));
    EXPECT_FALSE(importar(gravar(linhas)));
    EXPECT_EQ(retrato(db()), antes);
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(ImportarContribuinteTest, NoToTheOverwriteQuestionChangesNothingAndShowsNoOtherBox) {
    ASSERT_TRUE(importar(completo()));
    const QString antes = retrato(db());
    msgs.expect(kSobrepor, Resposta::Nao);
    EXPECT_FALSE(importar(completo()));
    EXPECT_EQ(retrato(db()), antes);
    EXPECT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
    EXPECT_EQ(msgs.last().botoes, Botoes::SimNao);
}

TEST_F(ImportarContribuinteTest, YesReplacesOnlyTheTaxpayerWithTheSameRegistryNumber) {
    ASSERT_TRUE(importar(completo()));
    // Another taxpayer with the same INM base and branch but other check
    // digits, with a declaration and a declared service of its own.
    db().execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial, "
                 "nuINMDigito, dsRazaoSocial) VALUES (99887766, 1, 10, 123456, 1, 99, 'Vizinha')");
    db().execute("INSERT INTO Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, "
                 "nuINMFilial) VALUES (99887766, 1, 10, 2024, 1, 123456, 1)");
    db().execute("INSERT INTO ServicoPrestado (nmRazaoSocialCliente) VALUES ('da vizinha')");
    const qint64 servico = db().lastInsertId();
    db().execute("INSERT INTO DeclaracaoServicoPrestado (sqServico, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                 "aaRef, mmRef, nuINMBase, nuINMFilial) VALUES (?, 99887766, 1, 10, 2024, 1, 123456, 1)",
                 {servico});
    db().execute("INSERT INTO Compensacao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRefCompensacao, "
                 "mmRefCompensacao, cdMotivoCompensacao, aaRef, mmRef, nuINMBase, nuINMFilial) "
                 "VALUES (99887766, 1, 10, 2023, 12, 1, 2024, 1, 123456, 1)");

    // Accountants and providers stay: the file's are asked about again.
    msgs.expect(kSobrepor, Resposta::Sim);
    msgs.expectContains(QStringLiteral("O contador "), Resposta::Sim);
    msgs.expectContains(QStringLiteral("O Prestador "), Resposta::Sim);
    ASSERT_TRUE(importar(completo()));
    EXPECT_EQ(contar("SELECT count(*) FROM Contribuinte"), 2);
    EXPECT_EQ(contar("SELECT count(*) FROM Declaracao WHERE nuCNPJCPFBase = 99887766"), 1);
    EXPECT_EQ(contar("SELECT count(*) FROM Compensacao WHERE nuCNPJCPFBase = 99887766"), 1);
    EXPECT_EQ(contar("SELECT count(*) FROM DeclaracaoServicoPrestado WHERE nuCNPJCPFBase = 99887766"), 1);
    EXPECT_EQ(contar("SELECT count(*) FROM ServicoPrestado WHERE sqServico = " + QString::number(servico)), 1);
    // The replaced taxpayer's rows were deleted, then imported once more.
    EXPECT_EQ(contar("SELECT count(*) FROM Declaracao WHERE nuCNPJCPFBase = 12345678"), 2);
    EXPECT_EQ(contar("SELECT count(*) FROM ServicoPrestado"), 2);
}

TEST_F(ImportarContribuinteTest, StoredProviderAndAccountantAreAskedAbout) {
    ASSERT_TRUE(importar(completo()));
    db().execute("UPDATE Prestador SET dsRazaoSocialPrestador = 'Antigo', dsMunicipioPrestador = 'ORV'");
    db().execute("UPDATE Contador SET nmContador = 'Antigo'");
    msgs.expect(kSobrepor, Resposta::Sim);
    msgs.expect(QStringLiteral("O contador Contador \"Um\" - CRC: 12.345.678-90 BA já existe na base de dados. "
                               "Deseja sobreescrever os dados existentes com os dados importados ?"),
                Resposta::Sim);
    msgs.expect(QStringLiteral("O Prestador Prestadora 'Beta' - CNPJ: 11.222.333/0001-81 já existe na base de dados. "
                               "Deseja sobreescrever os dados existentes com os dados importados ?"),
                Resposta::Sim);
    ASSERT_TRUE(importar(completo()));
    EXPECT_EQ(db().scalar("SELECT nmContador FROM Contador").toString(), "Contador \"Um\"");
    EXPECT_EQ(db().scalar("SELECT dsRazaoSocialPrestador FROM Prestador").toString(), "Prestadora 'Beta'");
    EXPECT_EQ(db().scalar("SELECT dsMunicipioPrestador FROM Prestador").toString(), "OUT");

    // No to the provider abandons the whole file, with the driver's box only.
    const QString antes = retrato(db());
    const QStringList linhas = montarArquivo(Contribuinte(), secoesCompletas());
    msgs.expect(kSobrepor, Resposta::Sim);
    msgs.expectContains(QStringLiteral("O contador "), Resposta::Sim);
    msgs.expectContains(QStringLiteral("O Prestador "), Resposta::Nao);
    msgs.expect(problema(QStringLiteral("linha %1").arg(linhas.size() - 1)));
    EXPECT_FALSE(importar(gravar(linhas)));
    EXPECT_EQ(retrato(db()), antes);
}

// Files that must be refused whole: what the user is shown, and nothing stored.
TEST_F(ImportarContribuinteTest, RefusedFilesLeaveNothingBehind) {
    struct Caso {
        const char* nome;
        std::function<QStringList()> arquivo;
        QStringList caixas;  // "~" at the start: the box contains the rest
    };
    const Contribuinte c;
    // A computer whose table lacks a code of the CNAE update that ships
    // beside the program (the update was not applied there).
    ASSERT_TRUE(QFile::copy(QStringLiteral(KVO_SOURCE_DIR "/data/AtualizacaoCNAE_2_3.CNAE"),
                            pasta() + QStringLiteral("/AtualizacaoCNAE_2_3.CNAE")));
    db().execute(QStringLiteral("DELETE FROM CNAE WHERE cdAtividade = 5611204"));
    auto base = [&] { return montarArquivo(c, secoesCompletas()); };
    auto trocar = [&](int secao, QStringList linhas) {
        QList<Secao> s = secoesCompletas();
        for (Secao& x : s)
            if (x.numero == secao) x.linhas = linhas;
        return montarArquivo(c, s);
    };
    // The sections of the full file in the order of their numbers.
    auto emOrdem = [&](std::initializer_list<int> numeros) {
        QList<Secao> s;
        for (const int n : numeros)
            for (const Secao& x : secoesCompletas())
                if (x.numero == n) s << x;
        return montarArquivo(c, s);
    };
    const auto naoE = [](const QString& causa) {
        return QStringLiteral("Não foi possível importar os dados do contribuinte %1. O arquivo %2 não é um arquivo de "
                              "dados de contribuinte como a exportação o grava (%3). Copie de novo o arquivo exportado, "
                              "sem abri-lo nem salvá-lo em outro programa, ou exporte o contribuinte de novo.")
            .arg(kRazao, nomeArquivo(Contribuinte()), causa);
    };
    const QList<Caso> casos = {
        {"unknown head mid-file",
         [&] { QStringList l = base(); l.insert(5, QStringLiteral("X0100001")); return l; },
         {problema(QStringLiteral("linha 6: linha ilegível \"X0100001\"; o arquivo pede aqui ") + kCabecalhoOuFinal)}},
        {"missing trailer", [&] { QStringList l = base(); l.removeLast(); return l; },
         {problema(QStringLiteral("linha %1: Entrada após o final do arquivo").arg(base().size()))}},
        {"trailer count wrong",
         [&] { QStringList l = base(); l.last() = QStringLiteral("F00099"); return l; },
         {problema(QStringLiteral("linha %1: Total de linhas não confere").arg(base().size()))}},
        {"count above the section's lines",
         [&] { QStringList l = base(); l[3] = cabecalho(2, 2); return l; },
         {problema("linha 4: o cabeçalho da seção H02 anuncia 2 registros, e a seção tem 1")}},
        {"count of 32768",
         [&] { QStringList l = base(); l[3] = cabecalho(2, 32768); return l; },
         {problema("linha 4: o cabeçalho da seção H02 anuncia 32768 registros, e a seção tem 1")}},
        {"non-numeric count",
         [&] { QStringList l = base(); l[3] = QStringLiteral("H020000x"); return l; },
         {problema(QStringLiteral("linha 4: linha ilegível \"H020000x\"; o arquivo pede aqui ") + kCabecalhoOuFinal)}},
        {"second H01 section", [&] { QStringList l = base(); l.insert(3, QStringLiteral("H0100001")); return l; },
         {problema("linha 4: segunda seção H01; o arquivo tem uma só, a do contribuinte, logo após a identificação")}},
        // Sections may come in any order, but a line must come after what it names.
        {"H06 before the H05 that carries its service",
         [&] { return emOrdem({2, 3, 4, 6, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15}); },
         {problema(QStringLiteral("linha 12: campo sqServico da seção H06 com \"000000900\": nenhum serviço com esse "
                                  "número vem antes na seção H05"))}},
        {"H07 before the H06 that declares its service",
         [&] { return emOrdem({2, 3, 4, 5, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15}); },
         {problema(QStringLiteral("linha 14: campos sqServico, aaRef e mmRef da seção H07 com \"000000900 em "
                                  "01/2024\": nenhuma linha antes na seção H06 declara esse serviço nessa "
                                  "competência"))}},
        {"H09 before the H04 that declares its month",
         [&] { return emOrdem({2, 3, 9, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15}); },
         {problema(QStringLiteral("linha 9: campos aaRef e mmRef da seção H09 com \"01/2024\": nenhuma declaração "
                                  "dessa competência vem antes na seção H04"))}},
        // A record repeated: one box naming its line, before the engine
        // (or, for an accountant or a provider, a question) meets it.
        {"an activity again under a second H02 head",
         [&] {
             QList<Secao> s = secoesCompletas();
             s.insert(1, Secao{2, {atividade(4120400)}});
             return montarArquivo(c, s);
         },
         {repetido(7, "campo cdAtividade da seção H02", "4120400", 5)}},
        {"an activity twice, the second as a secondary one",
         [&] { return trocar(2, {atividade(4120400), atividade(4120400, "N")}); },
         {repetido(6, "campo cdAtividade da seção H02", "4120400", 5)}},
        {"duplicate accountant", [&] { return trocar(3, {contador(), contador(QStringLiteral("Outro"))}); },
         {repetido(8, "campos nuCRCBase, nuCRCDigito e sgUFCRC da seção H03", "12345678, 90, BA", 7)}},
        {"duplicate declaration",
         [&] { return trocar(4, {declaracao(2024, 1), declaracao(2024, 2), declaracao(2024, 1)}); },
         {repetido(11, "campos aaRef e mmRef da seção H04", "01/2024", 9)}},
        {"duplicate service number", [&] { return trocar(5, {servico(900), servico(900)}); },
         {repetido(13, "campo sqServico da seção H05", "000000900", 12)}},
        {"duplicate declared service",
         [&] {
             return trocar(6, {servicoDeclarado(900, 2024, 1), servicoDeclarado(900, 2024, 2),
                               servicoDeclarado(900, 2024, 1)});
         },
         {repetido(16, "campos sqServico, aaRef e mmRef da seção H06", "000000900, 01/2024", 14)}},
        {"duplicate provider", [&] { return trocar(15, {prestador(), prestador()}); },
         {repetido(34,
                   "campos nuCNPJCPFBasePrestador, nuCNPJCPFFilialPrestador, nuCNPJCPFDigitoPrestador, "
                   "nuINMBasePrestador, nuINMFilialPrestador e nuINMDigitoPrestador da seção H15",
                   "011222333, 0001, 81, 654321, 002, 23", 33)}},
        // A document every door that stores documents would refuse as a
        // duplicate of one of its declaration, stored before it: one box
        // naming both lines.
        {"an issued invoice twice", [&] { return trocar(10, {notaEmitida(900), notaEmitida(900)}); },
         {duplicado(24, 10, 23, "02/2024")}},
        {"a service taken twice", [&] { return trocar(9, {notaRecebida(), notaRecebida()}); },
         {duplicado(22, 9, 21, "01/2024")}},
        // An empty value is one, Null or zero: a buyer left blank in one
        // and zeros in the other, as an earlier version and a window store it.
        {"an issued invoice twice, its buyer blank once and zeros once",
         [&] {
             return trocar(10, {QString(notaEmitida(900)).replace(75, 15, QString(15, QLatin1Char(' '))),
                                QString(notaEmitida(900)).replace(75, 15, QString(15, QLatin1Char('0')))});
         },
         {duplicado(24, 10, 23, "02/2024")}},
        {"a material note twice", [&] { return trocar(7, {notaMaterial(900), notaMaterial(900)}); },
         {duplicado(18, 7, 17, "01/2024")}},
        {"a subcontract note twice", [&] { return trocar(8, {notaSubEmpreitada(900), notaSubEmpreitada(900)}); },
         {duplicado(20, 8, 19, "01/2024")}},
        {"non-numeric CNPJ key",
         [&] { QStringList l = base(); l[0].replace(14, 1, QLatin1Char('x')); return l; },
         {problema(QStringLiteral("linha 1: campo nuCNPJCPFBase da identificação com \"01x345678\": deve ter 9 "
                                  "algarismos"))}},
        {"non-numeric INM key",
         [&] { QStringList l = base(); l[2].replace(3, 1, QLatin1Char('x')); return l; },
         {problema(QStringLiteral("linha 3: campo nuINMBase da seção H01 com \"12x456\": deve ter 6 algarismos"))}},
        {"wrong second line",
         [&] { QStringList l = base(); l[1] = QStringLiteral("H0100002"); return l; },
         {naoE(QStringLiteral("linha 2: a seção H01 tem 1 registro, o do contribuinte, e o cabeçalho anuncia 2"))}},
        {"identification line of another kind",
         [&] { QStringList l = base(); l[0][1] = QLatin1Char('D'); return l; },
         {naoE(QStringLiteral("linha 1: o primeiro registro não é a identificação de um arquivo de dados de "
                              "contribuinte (\"IB\" e a data da exportação), e sim \"%1\"")
                   .arg(QStringLiteral("ID") + base().at(0).mid(2, 18)))}},
        {"duplicate qualified professionals",
         [&] { return trocar(14, {profissionais(), profissionais()}); },
         {repetido(32, "campos aaRef e mmRef da seção H14", "02/2024", 31)}},
        {"duplicate compensation",
         [&] { return trocar(13, {compensacao(), compensacao()}); },
         {repetido(30, "campos aaRefCompensacao, mmRefCompensacao, cdMotivoCompensacao, aaRef e mmRef da seção H13",
                   "12/2023, 001, 01/2024", 29)}},
        {"duplicate economic movement",
         [&] { return trocar(12, {movimento(), movimento()}); },
         {repetido(28, "campos aaRef, mmRef e sqMovimentoEconomico da seção H12", "01/2024, 000000001", 27)}},
        {"activity of the shipped CNAE update missing from CNAE", [&] { return trocar(2, {atividade(5611204)}); },
         {problema(QStringLiteral("linha 5: campo cdAtividade da seção H02 com \"5611204\": a atividade 5611-2/04 não "
                                  "está na tabela CNAE deste computador: aplique antes nele o arquivo de atualização "
                                  "da tabela CNAE AtualizacaoCNAE_2_3.CNAE, que acompanha o programa (menu "
                                  "Ferramentas, Importação, \"Atualizar CNAE\")"))}},
        {"service no H05 line carried", [&] { return trocar(6, {servicoDeclarado(901, 2024, 1), servicoDeclarado(900, 2024, 2)}); },
         {problema(QStringLiteral("linha 14: campo sqServico da seção H06 com \"000000901\": nenhum serviço com esse "
                                  "número vem antes na seção H05"))}},
        {"blank service number in H05", [&] { return trocar(5, {Linha(467).a(11, 100, "x")}); },
         {problema(QStringLiteral("linha 12: campo sqServico da seção H05 em branco: o campo é obrigatório"))}},
        {"a date that is no date",
         [&] { return trocar(9, {notaRecebida().replace(7, 10, QStringLiteral("32/01/2024"))}); },
         {problema(QStringLiteral("linha 21: campo dtEmissaoNFiscalRec da seção H09 com \"32/01/2024\": não é uma "
                                  "data DD/MM/AAAA"))}},
        {"a 16-bit field out of range",
         [&] { return trocar(9, {notaRecebida().replace(37, 2, QStringLiteral("99")).replace(83, 4, QStringLiteral("9999"))}); },
         {problema(QStringLiteral("linha 21: campos nuCNPJCPFBasePrestador, nuCNPJCPFFilialPrestador e "
                                  "nuCNPJCPFDigitoPrestador da seção H09 com \"11.222.333/9999-81\": os dígitos "
                                  "verificadores do CPF/CNPJ não conferem"))}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString antes = retrato(db());
        for (const QString& caixa : caso.caixas) {
            if (caixa.startsWith(QLatin1Char('~')))
                msgs.expectContains(caixa.mid(1));
            else
                msgs.expect(caixa);
        }
        EXPECT_FALSE(importar(gravar(caso.arquivo())));
        msgs.verify();
        EXPECT_EQ(msgs.last().icone, Icone::Critico);
        EXPECT_EQ(retrato(db()), antes);
        EXPECT_EQ(db().transactionDepth(), 0);
    }
}

// A record that repeats the key of an earlier one is told as the database
// would refuse it: a key's text as its index compares it. Two accountants
// of different registrations under an index of their names: the program's
// collation takes any letter case as the same name (accented capitals too),
// and nothing else (an "ß" is no "SS"); the engine's NOCASE folds A to Z
// alone; any other collation compares byte for byte. What the check lets
// through the database stores.
TEST_F(ImportarContribuinteTest, ARepeatedKeyTextIsComparedAsItsIndexComparesIt) {
    const struct {
        const char* caso;
        const char* coluna;  // the index's column, with its collation
        const char* primeiro;
        const char* segundo;
        bool repetido;
    } casos[] = {
        {"the program's collation, another letter case", "nmContador", "Contador Silva", "CONTADOR SILVA", true},
        {"the same, accented capitals", "nmContador", "Contadora São João", "CONTADORA SÃO JOÃO", true},
        {"the same, an accent more", "nmContador", "Contador Sao", "Contador São", false},
        {"the same, a sharp s and two capitals", "nmContador", "Contador Straße", "CONTADOR STRASSE", false},
        {"the engine's NOCASE, another letter case", "nmContador COLLATE NOCASE", "Contador Silva", "CONTADOR SILVA",
         true},
        {"the same, an accented capital", "nmContador COLLATE NOCASE", "Contador São", "CONTADOR SÃO", false},
        {"byte for byte", "nmContador COLLATE BINARY", "Contador Silva", "CONTADOR SILVA", false},
    };
    const Contribuinte c;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        db().execute(QStringLiteral("CREATE UNIQUE INDEX NomeContadorTeste ON Contador (%1)").arg(caso.coluna));
        QString outro = contador(QString::fromUtf8(caso.segundo));
        outro.replace(1, 8, QStringLiteral("87654321"));
        const QString caminho =
            gravar(montarArquivo(c, {{2, {atividade(4120400)}}, {3, {contador(QString::fromUtf8(caso.primeiro)), outro}}}));
        if (caso.repetido) {
            const QString antes = retrato(db());
            msgs.expect(repetido(8, "campo nmContador da seção H03", QString::fromUtf8(caso.segundo), 7));
            EXPECT_FALSE(importar(caminho));
            EXPECT_EQ(retrato(db()), antes);
        } else {
            EXPECT_TRUE(importar(caminho));
            EXPECT_EQ(contar("SELECT count(*) FROM Contador"), 2);
        }
        msgs.verify();
        for (const char* tabela : {"Contador", "AtividadeEconomicaContribuinte", "Contribuinte"})
            db().execute(QStringLiteral("DELETE FROM ") + QLatin1String(tabela));
        db().execute(QStringLiteral("DROP INDEX NomeContadorTeste"));
    }
}

// What any door of the program stores twice the import takes twice: a
// coupon repeated (no rule of a duplicate coupon), services taken that
// differ only in the ISS withheld, and withheld issued invoices of a
// declared service with a buyer that differ only in their ISS (the
// issued-documents window compares it there); and what the fiscal-document
// import stores twice: the same document in two declared services of the
// month, issued invoices of another situation that differ only in their
// ISS, material and subcontract notes that differ only in the value
// applied, services taken that differ only in their retention date.
TEST_F(ImportarContribuinteTest, DocumentsTheWindowsTakeTwiceAreStoredTwice) {
    const QString retida = QString(notaEmitida(900)).replace(33, 1, QStringLiteral("R"));
    const QString material = Linha(192).por(1, notaMaterial(900)).n(178, 15, 1000);
    const QString subEmpreitada = Linha(228).por(1, notaSubEmpreitada(900)).n(213, 15, 1000).a(228, 1, "N");
    // A second declared service in both months.
    const QList<Secao> doisServicos = {
        {5, {servico(900), servico(901)}},
        {6,
         {servicoDeclarado(900, 2024, 1), servicoDeclarado(900, 2024, 2), servicoDeclarado(901, 2024, 1),
          servicoDeclarado(901, 2024, 2)}},
    };
    const struct {
        const char* caso;
        int secao;
        QStringList linhas;
        const char* tabela;
        QList<Secao> outras = {};
        bool atual = false;  // lines of today's layout (the value applied is appended)
    } casos[] = {
        {"a coupon twice", 11, {cupom(900), cupom(900)}, "CupomEmitido"},
        {"services taken of two amounts withheld", 9,
         {notaRecebida(), notaRecebida().replace(59, 15, QStringLiteral("000000000001143"))}, "NotaFiscalRecebida"},
        {"withheld issued invoices of two ISS amounts", 10,
         {retida, QString(retida).replace(53, 15, QStringLiteral("000000000005001"))}, "NotaFiscalEmitida"},
        {"an issued invoice in two declared services", 10, {notaEmitida(900), notaEmitida(901)},
         "NotaFiscalEmitida", doisServicos},
        {"a material note in two declared services", 7, {notaMaterial(900), notaMaterial(901)},
         "NotaFiscalMaterial", doisServicos},
        {"a subcontract note in two declared services", 8, {notaSubEmpreitada(900), notaSubEmpreitada(901)},
         "NotaServicoSubEmpreitado", doisServicos},
        {"issued invoices of another situation of two ISS amounts", 10,
         {notaEmitida(900), QString(notaEmitida(900)).replace(53, 15, QStringLiteral("000000000005001"))},
         "NotaFiscalEmitida"},
        {"material notes of two values applied", 7,
         {material, QString(material).replace(177, 15, QStringLiteral("000000000001001"))}, "NotaFiscalMaterial", {},
         true},
        {"subcontract notes of two values applied", 8,
         {subEmpreitada, QString(subEmpreitada).replace(212, 15, QStringLiteral("000000000001001"))},
         "NotaServicoSubEmpreitado", {}, true},
        {"services taken of two retention dates", 9,
         {notaRecebida(), notaRecebida().replace(92, 10, QStringLiteral("21/01/2024"))}, "NotaFiscalRecebida"},
    };
    const Contribuinte c;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        QList<Secao> secoes = secoesCompletas();
        for (Secao& x : secoes) {
            if (x.numero == caso.secao) x.linhas = caso.linhas;
            for (const Secao& outra : caso.outras)
                if (x.numero == outra.numero) x.linhas = outra.linhas;
        }
        if (contar("SELECT count(*) FROM Contribuinte") > 0) {
            msgs.expect(kSobrepor, Resposta::Sim);
            msgs.expectContains(QStringLiteral("O contador "), Resposta::Sim);
            msgs.expectContains(QStringLiteral("O Prestador "), Resposta::Sim);
        }
        QStringList arquivo = montarArquivo(c, secoes);
        if (caso.atual) {
            // Every other line of today's width too; the case's lines as given.
            arquivo = comLeiauteAtual(arquivo);
            const qsizetype cabeca = arquivo.indexOf(cabecalho(caso.secao, static_cast<int>(caso.linhas.size())));
            ASSERT_GT(cabeca, 0);
            for (qsizetype i = 0; i < caso.linhas.size(); ++i) arquivo[cabeca + 1 + i] = caso.linhas.at(i);
        }
        EXPECT_TRUE(importar(gravar(arquivo)));
        msgs.verify();
        EXPECT_EQ(contar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(caso.tabela)), 2);
    }
}

TEST_F(ImportarContribuinteTest, FailedDeletionOrCommitLeaveTheDatabaseAsItWas) {
    ASSERT_TRUE(importar(completo()));
    const QString antes = retrato(db());
    db().failNextMatching(QStringLiteral("^DELETE FROM Declaracao"), erro::RegistrosRelacionados,
                          QStringLiteral("Related records exist"));
    msgs.expect(kSobrepor, Resposta::Sim);
    msgs.expect(QStringLiteral("Houve um problema (Related records exist) ao tentar apagar os dados do contribuinte ") +
                kRazao + QStringLiteral(" da base de dados local."));
    EXPECT_FALSE(importar(completo()));
    msgs.verify();
    EXPECT_EQ(retrato(db()), antes);
    EXPECT_EQ(db().transactionDepth(), 0);

    // The commit itself refused by the disk: its cause is named, no line.
    const QStringList linhas = montarArquivo(Contribuinte(), secoesCompletas());
    db().failNextMatching(QStringLiteral("^RELEASE"), erro::ErroDisco, QStringLiteral("Disk full"));
    msgs.expect(kSobrepor, Resposta::Sim);
    msgs.expectContains(QStringLiteral("O contador "), Resposta::Sim);
    msgs.expectContains(QStringLiteral("O Prestador "), Resposta::Sim);
    msgs.expect(problema(QStringLiteral(
        "erro de leitura ou gravação no disco: verifique o disco e tente novamente")));
    EXPECT_FALSE(importar(gravar(linhas)));
    EXPECT_EQ(retrato(db()), antes);
    EXPECT_EQ(db().transactionDepth(), 0);
}

// Files written before some columns were carried end their lines where the
// appended fields begin: such a line gives what it always gave, the
// appended columns Null; a line with them gives their values, and every
// earlier field the same.
TEST_F(ImportarContribuinteTest, AppendedFieldsAreReadWhenTheLineHasThem) {
    struct Acrescimo {
        int secao;
        QString texto;  // the appended fields
        const char* tabela;
        const char* coluna;
        QString valor;  // as stored
    };
    const QList<Acrescimo> acrescimos = {
        {1, "01/10/2009", "Contribuinte", "dthabilitadoNFS", "2009-10-01"},
        {4, "SN", "Declaracao", "flOpcaoSimplesNacional", "S"},
        {4, "SN", "Declaracao", "flOpcaoNFS", "N"},
        {7, "000000000001234", "NotaFiscalMaterial", "vlMaterialAplicado", "12.34"},
        {8, "000000000004321S", "NotaServicoSubEmpreitado", "vlServicoAplicado", "43.21"},
        {8, "000000000004321S", "NotaServicoSubEmpreitado", "FLPrestadorSimplesNacional", "S"},
        {9, "N", "NotaFiscalRecebida", "FLPrestadorSimplesNacional", "N"},
        {12, "4120400S", "MovimentoEconomico", "cdAtividade", "4120400"},
        {12, "4120400S", "MovimentoEconomico", "flEstimativaMovEconomico", "S"},
    };
    auto valor = [&](const Acrescimo& a) {
        const QVariant v = db().scalar(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(a.coluna), QLatin1String(a.tabela)));
        if (v.isNull()) return QStringLiteral("<null>");
        return v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString().left(10);
    };
    // The rows without the numbers the database assigns anew on every import.
    auto linhas = [&] {
        QStringList r;
        for (const char* t : {"Contribuinte", "Declaracao", "NotaFiscalMaterial", "NotaServicoSubEmpreitado",
                              "NotaFiscalRecebida", "MovimentoEconomico"})
        {
            QStringList colunas;
            db().forEachRow(QStringLiteral("PRAGMA table_info(") + QLatin1String(t) + QStringLiteral(")"),
                            [&](const RowView& row) {
                                const QString nome = row.text(QStringLiteral("name"));
                                if (!nome.startsWith(QLatin1String("sq"), Qt::CaseInsensitive)) colunas << nome;
                            });
            db().forEachRow(QStringLiteral("SELECT %1 FROM %2").arg(colunas.join(QStringLiteral(", ")), QLatin1String(t)),
                            [&](const RowView& row) {
                                QStringList v;
                                for (int i = 0; i < row.columnCount(); ++i)
                                    v << (row.value(i).isNull() ? QStringLiteral("<null>") : row.value(i).toString());
                                r << QLatin1String(t) + QLatin1Char(':') + v.join(QLatin1Char('|'));
                            });
        }
        return r;
    };
    msgs.tolerate(Resposta::Sim);

    const QStringList antigo = montarArquivo(Contribuinte(), secoesCompletas());
    ASSERT_TRUE(importar(gravar(antigo)));
    for (const Acrescimo& a : acrescimos) EXPECT_EQ(valor(a), QStringLiteral("<null>")) << a.coluna;
    const QStringList semAcrescimos = linhas();

    QStringList novo = antigo;
    int secao = 0;
    for (QString& l : novo) {
        if (l.size() == 8 && l.startsWith(QLatin1Char('H'))) secao = l.mid(1, 2).toInt();
        if (!l.startsWith(QLatin1Char('L'))) continue;
        for (const Acrescimo& a : acrescimos)
            if (a.secao == secao) {
                l += a.texto;
                break;
            }
    }
    ASSERT_TRUE(importar(gravar(novo)));
    for (const Acrescimo& a : acrescimos) EXPECT_EQ(valor(a), a.valor) << a.coluna;
    // Put back to Null, the rows are those of the earlier file.
    for (const Acrescimo& a : acrescimos)
        db().execute(QStringLiteral("UPDATE %1 SET %2 = NULL").arg(QLatin1String(a.tabela), QLatin1String(a.coluna)));
    EXPECT_EQ(linhas(), semAcrescimos);
}

// A failure of the database itself in the middle of the file (the disk
// full, the engine rolling the transaction back on its own; another program
// holding the database) is no fault of a line: one box names its cause,
// nothing is stored, and the same file goes in once the database works.
TEST_F(ImportarContribuinteTest, AFailureOfTheDatabaseEndsTheFileWithItsCauseAndNoLine) {
    const QString antes = retrato(db());
    const QString arquivo = completo();
    for (const auto& c : kvo::test::kFalhasMotorComuns) {
        SCOPED_TRACE(c.causa);
        // After the taxpayer, its declarations and services were stored.
        db().failNextMatchingAsEngine(QStringLiteral("^INSERT INTO NotaFiscalEmitida"), c.codigo, c.desfazMotor);
        msgs.expect(problema(QString::fromUtf8(c.causa)));
        EXPECT_FALSE(importar(arquivo));
        msgs.verify();
        EXPECT_EQ(retrato(db()), antes);
        EXPECT_EQ(db().transactionDepth(), 0);
        EXPECT_FALSE(db().transactionLost());
    }
    EXPECT_TRUE(importar(arquivo));
    EXPECT_EQ(contar("SELECT count(*) FROM NotaFiscalEmitida"), 1);
}

TEST_F(ImportarContribuinteTest, BlankAndZeroServiceNumbersAreNull) {
    QList<Secao> s = secoesCompletas();
    s[8].linhas = {Linha(308).a(2, 10, "15/02/2024").n(22, 10, 5).n(32, 2, 1).a(34, 1, "P").n(35, 15, 0)
                       .n(132, 9, 0).n(141, 4, 2024).n(145, 2, 2)};
    s[9].linhas = {Linha(103).a(2, 10, "16/02/2024").n(12, 14, 1).n(26, 14, 1).n(68, 15, 0).n(96, 4, 2024)
                       .n(100, 2, 2)};
    ASSERT_TRUE(importar(gravar(montarArquivo(Contribuinte(), s))));
    EXPECT_TRUE(db().query("SELECT sqServico FROM NotaFiscalEmitida").isNull("sqServico"));
    EXPECT_TRUE(db().query("SELECT sqServico FROM CupomEmitido").isNull("sqServico"));
}

// Mutated files: whatever the damage, no crash, no open transaction, and a
// refused file leaves the database as it was, also after Yes to the
// overwrite question; its last box names the file, a line of it and what is
// wrong there.
TEST_F(ImportarContribuinteTest, MutatedFilesNeverLeaveAHalfImport) {
    const Contribuinte c;
    const QStringList valido = montarArquivo(c, secoesCompletas());
    ASSERT_TRUE(importar(gravar(valido)));
    msgs.tolerate(Resposta::Sim);
    const QRegularExpression linhaECausa(QStringLiteral("\\blinha [0-9]+: \\S"));

    auto verificar = [&](const QStringList& linhas, const std::string& rotulo) {
        SCOPED_TRACE(rotulo);
        const QString antes = retrato(db());
        const std::size_t caixas = msgs.shown().size();
        const bool ok = importar(gravar(linhas));
        EXPECT_EQ(db().transactionDepth(), 0);
        if (ok) return;
        EXPECT_EQ(retrato(db()), antes);
        ASSERT_GT(msgs.shown().size(), caixas);
        const QString& texto = msgs.last().texto;
        EXPECT_TRUE(texto.contains(nomeArquivo(c))) << texto.toStdString();
        EXPECT_TRUE(linhaECausa.match(texto).hasMatch()) << texto.toStdString();
    };

    // Hand-made damage.
    for (int corte = 0; corte < valido.size(); ++corte) verificar(valido.mid(0, corte), "cut at " + std::to_string(corte));
    for (int i = 0; i < valido.size(); ++i) {
        if (!valido.at(i).startsWith(QLatin1Char('H'))) continue;
        for (int n : {0, 1, 2, 3, 9, 32767, 32768, 99999}) {
            QStringList l = valido;
            l[i] = l[i].left(3) + QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
            verificar(l, "count " + std::to_string(n) + " at " + std::to_string(i));
        }
    }
    for (int i = 2; i < valido.size(); ++i) {
        if (!valido.at(i).startsWith(QLatin1Char('L'))) continue;
        QStringList duplicado = valido;
        duplicado.insert(i, valido.at(i));
        verificar(duplicado, "line repeated " + std::to_string(i));
        // The same record twice in a file whose counts say so.
        int cabeca = i - 1;
        while (!duplicado.at(cabeca).startsWith(QLatin1Char('H'))) --cabeca;
        duplicado[cabeca] = cabecalho(duplicado.at(cabeca).mid(1, 2).toInt(), duplicado.at(cabeca).mid(3).toInt() + 1);
        duplicado.last() = QStringLiteral("F%1").arg(duplicado.size(), 5, 10, QLatin1Char('0'));
        verificar(duplicado, "record repeated " + std::to_string(i));
        QStringList aspas = valido;
        aspas[i].replace(QLatin1Char(' '), QLatin1Char('\''));
        verificar(aspas, "quotes in line " + std::to_string(i));
        QStringList letras = valido;
        letras[i].replace(QLatin1Char('0'), QLatin1Char('x'));
        verificar(letras, "letters in line " + std::to_string(i));
    }

    // Random byte damage of a valid file, seeded so a failure repeats.
    const QByteArray bytes = win1252::codificar(valido.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    std::mt19937 gerador(41);
    const QByteArray trocas = QByteArrayLiteral("0123456789 LHFxX-,'\"\r\n\0\xff");
    for (int i = 0; i < 300; ++i) {
        QByteArray b = bytes;
        const int mudancas = 1 + static_cast<int>(gerador() % 3);
        for (int m = 0; m < mudancas; ++m) {
            const int pos = static_cast<int>(gerador() % b.size());
            switch (gerador() % 3) {
            case 0: b[pos] = trocas.at(static_cast<int>(gerador() % trocas.size())); break;
            case 1: b.remove(pos, 1); break;
            default: b.insert(pos, trocas.at(static_cast<int>(gerador() % trocas.size()))); break;
            }
        }
        verificar(win1252::separarLinhas(b), "random " + std::to_string(i));
    }
}

}  // namespace

namespace {

// A file that opens but cannot be read (a disk error: the kernel refuses the
// read of /proc/self/mem from its first byte) is reported as a read error,
// naming the file, not as a file that is no taxpayer's; nothing is stored.
TEST_F(ImportarContribuinteTest, AFileThatCannotBeReadIsReportedAsSuch) {
    const QString caminho = QStringLiteral("/proc/self/mem");
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) GTEST_SKIP() << "no /proc/self/mem here";
    f.close();
    const QString antes = retrato(db());
    msgs.expectContains(QStringLiteral("Não foi possível importar os dados do contribuinte ") + kRazao +
                        QStringLiteral(". O arquivo /proc/self/mem não pôde ser lido ("));
    EXPECT_FALSE(importar(caminho));
    msgs.verify();
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
    EXPECT_TRUE(msgs.last().texto.contains(QStringLiteral("verifique o disco ou a mídia")));
    EXPECT_EQ(retrato(db()), antes);
}

}  // namespace
