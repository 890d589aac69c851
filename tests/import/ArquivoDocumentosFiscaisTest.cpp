#include "core/totals/LimiteTotaisMes.h"
#include "support/ImportacaoTeste.h"

#include "import/RegistrosDocumentosFiscais.h"

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

using namespace kvo;
using kvo::test::LinhaNota;

namespace {

const QString kErros =
    QStringLiteral("Ocorreram erros na importação do arquivo. Corrija os erros apresentados e tente novamente.");
const QString kSucesso = QStringLiteral("Importação de documentos fiscais finalizada com sucesso!");
const QString kAviso1 = QStringLiteral(
    "AVISO 1: Data de Retenção pode ser diferente da Emissão somente para Serviços Administração Pública, Defesa e "
    "Seguridade Social.");
const QString kAviso2 = QStringLiteral(
    "AVISO 1: A data de Retenção será substituída pela de Emissão em Serviços Tomados e Servços de "
    "subEmpreitada/Produção.");

class ArquivoTest : public kvo::test::ImportacaoTest {};

// Each malformed file is refused with its coded rows and leaves every table
// as it was.
TEST_F(ArquivoTest, MalformedFilesAreRefusedWithTheirRowsAndChangeNothing) {
    const LinhaNota nota;
    const LinhaNota outra = LinhaNota().numero("0000000124");
    const LinhaNota terceira = LinhaNota().numero("0000000125");
    QString mesFilialErrados = cabecalho();
    mesFilialErrados.replace(2, 2, "04").replace(16, 4, "0002");
    const QString l03 = "ERRO 3: L03 - Não foi possível identificar a tabela correspondente a esse registro. "
                        "Verifique o Registro Tipo H (Header de Tabela).";
    struct Caso {
        const char* nome;
        QStringList linhas;
        QStringList esperadas;  // ERRO rows only
        QByteArray bytes = {};
    };
    const QList<Caso> casos = {
        {"line 1 not IN", {"XX" + cabecalho().mid(2), "H0100001", nota, "F"},
         {"ERRO 1: HA07 - Header do arquivo inválido. Os campos Tipo do Arquivo e do Registro estão errados."}},
        {"month and CNPJ branch", {mesFilialErrados, "H0100001", nota, "F"},
         {"ERRO 1: HA03 - Mês informado no nome do arquivo diferente do informado dentro do arquivo.\r"
          "HA09 - Filial do CNPJ informado no nome do arquivo diferente do informado dentro do arquivo."}},
        {"header too short", {cabecalho().left(34), "F"},
         {"ERRO 1: HA01 - Tamanho do Header do arquivo de importação incorreto. Este Header de arquivo deveria "
          "possuir 35 caracteres."}},
        {"header number unreadable", {cabecalho().replace(4, 4, "20x4"), "F"}, {"ERRO 1: "}},
        // The headers' numbers take no sign and no decimal, as a record's.
        {"signed CNPJ base in line 1", {cabecalho().replace(8, 1, "-"), "H0100001", nota, "F"},
         {"ERRO 1: HA08 - O campo base do CNPJ (posições 9 a 16) não pode ser negativo: \"-2345678\"."}},
        {"month with a comma", {cabecalho().replace(2, 2, "3,"), "H0100001", nota, "F"},
         {"ERRO 1: HA03 - O campo mês (posições 3 a 4) não leva vírgula nem ponto: traz um número inteiro, só em "
          "algarismos: \"3,\"."}},
        {"signed count", {cabecalho(), "H01-0001", nota, "F"},
         {"ERRO 2: HT01 - O campo número de linhas (posições 4 a 8) não pode ser negativo: \"-0001\".", l03}},
        {"3 records under a count of 2", {cabecalho(), "H0100002", nota, outra, terceira, "F"},
         {"ERRO 5: L02 - Número de linhas maior do que o informado no Header da tabela."}},
        {"count of 0", {cabecalho(), "H0100000", nota, "F"}, {l03}},
        {"record before any header", {cabecalho(), nota, "F"},
         {"ERRO 2: L03 - Não foi possível identificar a tabela correspondente a esse registro. Verifique o Registro "
          "Tipo H (Header de Tabela)."}},
        {"L02 under H01", {cabecalho(), "H0100001", "L02" + nota.texto().mid(3), "F"},
         {"ERRO 3: L01 - Código da tabela do registro diferente do Header da tabela."}},
        {"wrong record type, empty line", {cabecalho(), "X", "", "H0100001", nota, "F"},
         {"ERRO 2: R01 - O campo Tipo de Registro está incorreto.",
          "ERRO 3: R01 - O campo Tipo de Registro está incorreto."}},
        {"table header of 7 characters", {cabecalho(), "H010001", nota, "F"},
         {"ERRO 2: HT01 - Comprimento da linha incorreto.",
          "ERRO 3: L03 - Não foi possível identificar a tabela correspondente a esse registro. Verifique o Registro "
          "Tipo H (Header de Tabela)."}},
        {"table 04", {cabecalho(), "H0400001", "L04" + nota.texto().mid(3), "F"},
         {"ERRO 2: HT02 - Código de tabela inexistente."}},
        {"cut file", {cabecalho(), "H0100002", nota, outra},
         {"ERRO 4: R02 - Registro final (F) não encontrado. O arquivo está incompleto."}},
        {"empty file", {}, {"ERRO 1: HA07 - Header do arquivo inválido. Os campos Tipo do Arquivo e do Registro estão errados."},
         QByteArray("")},
        // The five bytes the code page leaves undefined are no text: the
        // line is refused, naming the byte and where it stands.
        {"undefined byte in a record (UTF-8 \"Á\" read byte by byte)",
         {cabecalho(), "H0100002", LinhaNota().justificativa(QStringLiteral("\u00C3\u0081GUA")), outra, "F"},
         {"ERRO 3: R03 - A linha tem o byte 0x81 na posição 155, que não é caractere do Windows-1252. Grave o "
          "arquivo em Windows-1252."}},
        {"each undefined byte",
         {cabecalho(), "H0100005", nota.texto() + QStringLiteral("\u008D"), outra.texto() + QStringLiteral("\u008F"),
          terceira.texto() + QStringLiteral("\u0090"), LinhaNota().numero("0000000126").justificativa("\u009D"),
          "F"},
         {"ERRO 3: R03 - A linha tem o byte 0x8D na posição 296, que não é caractere do Windows-1252. Grave o "
          "arquivo em Windows-1252.",
          "ERRO 4: R03 - A linha tem o byte 0x8F na posição 296, que não é caractere do Windows-1252. Grave o "
          "arquivo em Windows-1252.",
          "ERRO 5: R03 - A linha tem o byte 0x90 na posição 296, que não é caractere do Windows-1252. Grave o "
          "arquivo em Windows-1252.",
          "ERRO 6: R03 - A linha tem o byte 0x9D na posição 154, que não é caractere do Windows-1252. Grave o "
          "arquivo em Windows-1252."}},
        // A negative rate is refused where the line's other rules would
        // take it, its row naming the line, the field and what it holds.
        {"negative rate", {cabecalho(), "H0100002", nota, outra.texto().replace(51, 4, "-999"), "F"},
         {"ERRO 4: DE17 - O campo alíquota do ISS (posições 52 a 55) não pode ser negativo: \"-999\"."}},
        {"undefined byte in line 1", {cabecalho().replace(34, 1, QStringLiteral("\u0081")), "H0100001", nota, "F"},
         {"ERRO 1: R03 - A linha tem o byte 0x81 na posição 35, que não é caractere do Windows-1252. Grave o "
          "arquivo em Windows-1252."}},
        {"undefined byte in the last line", {cabecalho(), "H0100001", nota, QStringLiteral("F\u0081")},
         {"ERRO 4: R03 - A linha tem o byte 0x81 na posição 2, que não é caractere do Windows-1252. Grave o "
          "arquivo em Windows-1252.",
          "ERRO 4: R02 - Registro final (F) não encontrado. O arquivo está incompleto."}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QByteArray antes = soma();
        ImportacaoDocumentosFiscais imp(db(), estado);
        const QString caminho = c.linhas.isEmpty() ? gravarBytes(c.bytes) : gravar(c.linhas);
        EXPECT_FALSE(importar(imp, caminho));
        EXPECT_EQ(msgs.last().texto, kErros);
        EXPECT_EQ(msgs.last().icone, Icone::Nenhum);
        QStringList erros;
        for (const QString& l : linhas(imp))
            if (l.startsWith("ERRO")) erros << l;
        EXPECT_EQ(erros, c.esperadas);
        EXPECT_EQ(soma(), antes);
    }
}

TEST_F(ArquivoTest, GoodFileIsCommittedWithTheLineOneNoticesAndTotalsOnce) {
    const QString caminho = gravar(arquivo({LinhaNota(), LinhaNota().numero("0000000124").valor("000000000100000")}));
    ImportacaoDocumentosFiscais imp(db(), estado);
    EXPECT_TRUE(importar(imp, caminho));
    EXPECT_EQ(msgs.last().texto, kSucesso);
    EXPECT_EQ(linhas(imp), QStringList({kAviso1, kAviso2}));
    EXPECT_EQ(notas(), 2);
    // The declaration's totals count both notes.
    EXPECT_DOUBLE_EQ(db().scalar("SELECT vlTotalFaturado FROM Declaracao WHERE " + ChaveDeclaracao::filtro(),
                                 estado.declaracao.valores())
                         .toDouble(),
                     1123.45);
}

// The notices of line 1 depend on a public-administration activity and on
// the competence.
TEST_F(ArquivoTest, LineOneNoticesFollowTheCnae84FlagAndTheCompetence) {
    struct Caso { int aa, mm; bool cnae84; bool avisos; };
    for (const Caso c : {Caso{2004, 5, false, false}, Caso{2003, 12, false, false}, Caso{2004, 6, false, true},
                         Caso{2004, 6, true, false}}) {
        SCOPED_TRACE(QString("%1/%2 %3").arg(c.mm).arg(c.aa).arg(c.cnae84).toStdString());
        db().execute("DELETE FROM AtividadeEconomicaContribuinte WHERE cdAtividade = 8411600");
        if (c.cnae84) atividade(8411600);
        declaracao("SG", "N", c.aa, c.mm);
        ImportacaoDocumentosFiscais imp(db(), estado);
        EXPECT_TRUE(importar(imp, gravar({cabecalho(), "F"})));
        EXPECT_EQ(imp.resultados().quantidade(), c.avisos ? 2 : 0);
    }
}

TEST_F(ArquivoTest, MissingDeclarationGivesHa06AndRollsBackAtTheEnd) {
    db().execute("DELETE FROM Declaracao");
    const QByteArray antes = soma();
    ImportacaoDocumentosFiscais imp(db(), estado);
    EXPECT_FALSE(importar(imp, gravar(arquivo({LinhaNota()}))));
    EXPECT_EQ(linhas(imp).first(), "ERRO 1: HA06 - Declaração não encontrada no sistema KVO.");
    EXPECT_EQ(soma(), antes);
}

TEST_F(ArquivoTest, NpDeclarationRefusesIssuedInvoicesAtTheHeaderAndEachRecord) {
    declaracao("NP");
    ImportacaoDocumentosFiscais imp(db(), estado);
    EXPECT_FALSE(importar(imp, gravar(arquivo({LinhaNota(), LinhaNota().numero("0000000124")}))));
    const QString de01 =
        "DE01 - Não é possível importar documentos emitidos para contribuintes Não Prestadores de Serviços (NP).";
    EXPECT_EQ(linhas(imp).mid(2),
              QStringList({"ERRO 2: HT03 - Não é possível importar documentos emitidos para contribuintes Não "
                           "Prestadores de Serviços (NP).",
                           "ERRO 3: " + de01, "ERRO 4: " + de01}));
    EXPECT_EQ(notas(), 0);
}

// A record whose table number is no number, or a file that cannot be read,
// ends the import with its own box; nothing is stored.
TEST_F(ArquivoTest, UnreadableFileOrTableNumberEndsWithTheProblemBox) {
    ImportacaoDocumentosFiscais imp(db(), estado);
    const QString ausente = pasta() + "/nao_existe.DFI";
    EXPECT_FALSE(importar(imp, ausente));
    EXPECT_EQ(msgs.last().texto, "Houve um problema (Arquivo não encontrado) ao tentar importar os dados do arquivo " +
                                     ausente + " para a base de dados local.");
    EXPECT_EQ(msgs.last().icone, Icone::Critico);

    const QString caminho = gravar(arquivo({LinhaNota(), "Lx1" + LinhaNota().texto().mid(3)}));
    EXPECT_FALSE(importar(imp, caminho));
    EXPECT_TRUE(msgs.last().texto.startsWith("Houve um problema (Tipos incompatíveis)"));
    EXPECT_EQ(notas(), 0);
}

// The engine's refusal of a line's own values refuses that line with no
// text; a failure of the totals ends the file; neither leaves anything stored.
TEST_F(ArquivoTest, DatabaseFailuresLeaveNothingStored) {
    ImportacaoDocumentosFiscais imp(db(), estado);
    db().failNextMatching("INSERT INTO NotaFiscalEmitida", erro::ChaveDuplicada);
    EXPECT_FALSE(importar(imp, gravar(arquivo({LinhaNota(), LinhaNota().numero("0000000124")}))));
    EXPECT_EQ(msgs.last().texto, kErros);
    EXPECT_EQ(linhas(imp).at(2), "ERRO 3: ");
    EXPECT_EQ(notas(), 0);

    db().failNextMatching("UPDATE Declaracao");
    EXPECT_FALSE(importar(imp, gravar(arquivo({LinhaNota()}))));
    EXPECT_TRUE(msgs.last().texto.startsWith("Houve um problema ("));
    EXPECT_EQ(notas(), 0);
}

// A failure of the database itself in the middle of a file (a full disk on
// which the engine rolls the transaction back on its own, another program
// holding the file) is no fault of the file: the import ends at that line
// with one box naming the cause, no line is marked, nothing is stored, and
// the same file goes in whole once the database works again.
TEST_F(ArquivoTest, AFailureOfTheDatabaseEndsTheFileWithItsCauseAndNoFaultyLine) {
    struct Caso {
        const char* nome;
        int codigo;
        bool desfazMotor;
        const char* causa;
    };
    const Caso casos[] = {
        {"disco cheio, o motor desfaz a transação", SQLITE_FULL, true,
         "disco cheio: libere espaço no disco e tente novamente"},
        {"erro de disco, o motor desfaz a transação", SQLITE_IOERR_WRITE, true,
         "erro de leitura ou gravação no disco: verifique o disco e tente novamente"},
        {"outro programa com o banco", SQLITE_BUSY, false,
         "banco de dados em uso por outro programa: feche o outro programa e tente novamente"},
    };
    const QList<std::pair<int, QStringList>> tabelas = {
        {1, {LinhaNota(), LinhaNota().numero("0000000124")}}, {2, {test::linhas::recebida()}},
        {3, {test::linhas::cupom()}}};
    const QString caminho = gravar(arquivo(tabelas));
    const QByteArray antes = soma();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ImportacaoDocumentosFiscais imp(db(), estado);
        // The coupon comes after two invoices and a service taken were stored.
        db().failNextMatchingAsEngine("^INSERT INTO CupomEmitido", c.codigo, c.desfazMotor);
        EXPECT_FALSE(importar(imp, caminho));
        EXPECT_EQ(msgs.last().texto, "Houve um problema (" + QString::fromUtf8(c.causa) +
                                         ") ao tentar importar os dados do arquivo " + caminho +
                                         " para a base de dados local.");
        EXPECT_EQ(msgs.last().icone, Icone::Critico);
        for (const QString& l : linhas(imp)) EXPECT_FALSE(l.startsWith("ERRO")) << l.toStdString();
        EXPECT_EQ(soma(), antes);
        EXPECT_FALSE(db().transactionLost());
    }
    ImportacaoDocumentosFiscais imp(db(), estado);
    EXPECT_TRUE(importar(imp, caminho));
    EXPECT_EQ(msgs.last().texto, kSucesso);
    EXPECT_EQ(notas(), 2);
    EXPECT_EQ(linhasDe("NotaFiscalRecebida"), 1);
    EXPECT_EQ(linhasDe("CupomEmitido"), 1);
}

// Lines end at CR LF or a lone CR; a line after "F" is still read.
TEST_F(ArquivoTest, LinesEndAtCrLfOrALoneCr) {
    const QByteArray nota = LinhaNota().texto().toLatin1();
    const QByteArray bytes = cabecalho().toLatin1() + "\rH0100001\r\n" + nota + "\rF\r\n";
    ImportacaoDocumentosFiscais imp(db(), estado);
    EXPECT_TRUE(importar(imp, gravarBytes(bytes)));
    EXPECT_EQ(notas(), 1);
}

// Which record function or refusal each kind of import gives each table.
TEST_F(ArquivoTest, DispatchTableByImportKindAndTable) {
    using T = DestinoRegistro::Tipo;
    using F = FuncaoRegistro;
    struct Caso { const char* tipo; const char* subtipo; int tabela; T destino; F funcao; const char* prefixo; };
    const Caso casos[] = {
        {"SG", "", 1, T::Funcao, F::NotaEmitida, ""},        {"ED", "", 2, T::Funcao, F::NotaRecebida, ""},
        {"SU", "", 3, T::Funcao, F::CupomEmitido, ""},       {"AD", "", 4, T::Recusa, F::NotaEmitida, "ER01 - O código da tabela informado não existe."},
        {"NP", "", 1, T::Recusa, F::NotaEmitida, "DE01"},    {"NP", "", 3, T::Recusa, F::NotaEmitida, "CE01"},
        {"CC", "", 1, T::Funcao, F::NotaRecebida, ""},       {"PP", "", 2, T::Recusa, F::NotaEmitida, "ER01"},
        {"CC", "CS", 1, T::Funcao, F::NotaEmitidaServico, ""}, {"CC", "CO", 2, T::Funcao, F::NotaMaterial, ""},
        {"CC", "EX", 2, T::Recusa, F::NotaEmitida, "ER01 - O código da tabela informado não existe para esse tipo de serviço."},
        {"CC", "CT", 1, T::Funcao, F::NotaEmitidaTomador, ""}, {"CC", "OS", 3, T::Funcao, F::NotaSubEmpreitada, ""},
        {"CC", "OC", 2, T::Funcao, F::CupomEmitido, ""},     {"PP", "PP", 2, T::Funcao, F::NotaSubEmpreitada, ""},
        {"PP", "OP", 1, T::Funcao, F::NotaEmitidaOutros, ""}, {"PP", "OP", 3, T::Recusa, F::NotaEmitida, "ER01 - O código da tabela informado não existe."},
        {"CC", "ZZ", 2, T::Aceita, F::NotaEmitida, ""},
    };
    for (const Caso& c : casos) {
        EstadoImportacao e;
        e.stTipoServicoPrestado = c.tipo;
        e.subtipoArquivo = c.subtipo;
        e.sqServico = QString(c.subtipo).isEmpty() ? 0 : 7;
        const DestinoRegistro d = destinoRegistro(e, c.tabela);
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.tipo, c.subtipo).arg(c.tabela).toStdString());
        EXPECT_EQ(d.tipo, c.destino);
        if (d.tipo == T::Funcao) EXPECT_EQ(d.funcao, c.funcao);
        if (d.tipo == T::Recusa) EXPECT_TRUE(d.recusa.startsWith(c.prefixo)) << d.recusa.toStdString();
    }
}

TEST_F(ArquivoTest, ExpectedFileNameForDeclarationAndServiceImports) {
    EXPECT_EQ(estado.nomeArquivoEsperado(), "12345600147_032024_SG.DFI");
    estado.stTipoServicoPrestado = "CC";
    estado.sqServico = 5;
    EXPECT_EQ(estado.nomeArquivoEsperado(), "12345600147_032024_CC_???.DFI");
    EXPECT_EQ(subtipoDoServico("RF"), "CT");
    EXPECT_EQ(subtipoDoServico("IN"), "OS");
    EXPECT_EQ(subtipoDoServico("CS"), "CS");
}

}  // namespace

namespace {

// Eleven invoices of 999.999.999.999,99 each fit a document and together
// pass the month's invoiced total the files carry: the line that would take
// the total past it is refused naming its value and the total, the file is
// rolled back; a coupon counts into the same total. Ten are committed.
TEST_F(ArquivoTest, ADocumentThatWouldTakeTheMonthsTotalPastTheFilesIsRefusedNamingIt) {
    QStringList dez;
    for (int n = 1; n <= 10; ++n)
        dez << LinhaNota().numero(QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0'))).valor("099999999999999");
    const QString onze = LinhaNota().numero("0000000011").valor("099999999999999");
    const QString texto = QStringLiteral(" levaria o total faturado da declaração a %1, acima de "
                                         "9.999.999.999.999,99, o maior total que os arquivos da declaração levam.");
    struct Caso {
        const char* nome;
        QList<std::pair<int, QStringList>> tabelas;
        QString erro;
    };
    const QList<Caso> casos = {
        {"eleven invoices", {{1, dez + QStringList{onze}}},
         "ERRO 13: DE16 - O documento fiscal de valor 999.999.999.999,99" + texto.arg("10.999.999.999.999,89")},
        {"ten invoices and a coupon", {{1, dez}, {3, {kvo::test::linhas::cupom()}}},
         "ERRO 14: CE10 - O documento fiscal de valor 500,00" + texto.arg("10.000.000.000.499,90")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QByteArray antes = soma();
        ImportacaoDocumentosFiscais imp(db(), estado);
        EXPECT_FALSE(importar(imp, gravar(arquivo(c.tabelas))));
        QStringList erros;
        for (const QString& l : linhas(imp))
            if (l.startsWith("ERRO")) erros << l;
        EXPECT_EQ(erros, QStringList{c.erro});
        EXPECT_EQ(soma(), antes);
    }
    ImportacaoDocumentosFiscais imp(db(), estado);
    EXPECT_TRUE(importar(imp, gravar(arquivo(dez))));
    EXPECT_EQ(notas(), 10);
    // The same total counts what the declaration already holds.
    ImportacaoDocumentosFiscais outra(db(), estado);
    EXPECT_FALSE(importar(outra, gravar(arquivo({onze}))));
    EXPECT_EQ(notas(), 10);
}

// A month near the limit: a cancelled invoice counts in no total the files
// carry, so it is taken, as the declaration's editor takes it; the same
// invoice issued is refused naming the total it would pass. The month's
// totals as stored are what both judge.
TEST_F(ArquivoTest, ACancelledInvoiceNearTheMonthsLimitIsTakenAsTheEditorTakesIt) {
    QStringList dez;
    for (int n = 1; n <= 10; ++n)
        dez << LinhaNota().numero(QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0'))).valor("099999999999999");
    ImportacaoDocumentosFiscais imp(db(), estado);
    ASSERT_TRUE(importar(imp, gravar(arquivo(dez))));
    const auto faturado = [&] {
        for (const TotalDaDeclaracao& t : lerTotaisMes(db(), estado.declaracao))
            if (QLatin1String(t.coluna) == QLatin1String("vlTotalFaturado")) return t.valor;
        return -1.0;
    };
    EXPECT_DOUBLE_EQ(faturado(), 9999999999999.90);

    const QString cancelada =
        LinhaNota().numero("0000000011").situacao("C").motivo("000000004").valor("099999999999999");
    ImportacaoDocumentosFiscais comCancelada(db(), estado);
    EXPECT_TRUE(importar(comCancelada, gravar(arquivo({cancelada})))) << linhas(comCancelada).join("\n").toStdString();
    EXPECT_EQ(notas(), 11);
    EXPECT_DOUBLE_EQ(faturado(), 9999999999999.90);
    EXPECT_FALSE(totalForaDoMes({}, lerTotaisMes(db(), estado.declaracao)));

    const QString emitida = LinhaNota().numero("0000000012").valor("000000000000010").iss("000000000000000");
    ImportacaoDocumentosFiscais comEmitida(db(), estado);
    EXPECT_FALSE(importar(comEmitida, gravar(arquivo({emitida}))));
    QStringList erros;
    for (const QString& l : linhas(comEmitida))
        if (l.startsWith("ERRO")) erros << l;
    EXPECT_EQ(erros, QStringList{"ERRO 3: DE16 - O documento fiscal de valor 0,10 levaria o total faturado da "
                                 "declaração a 10.000.000.000.000,00, acima de 9.999.999.999.999,99, o maior total "
                                 "que os arquivos da declaração levam."});
    EXPECT_EQ(notas(), 11);
    EXPECT_DOUBLE_EQ(faturado(), 9999999999999.90);
}

// A line repeated in a file is stored once: a root spelled with a sign in
// the position its check does not read is refused on both lines, and the
// sound line repeated gives its notice on the second.
TEST_F(ArquivoTest, ARepeatedLineIsStoredOnceAndASignedRootNever) {
    const QString negativa = LinhaNota().tomador("-11222333", "0001", "81");
    const QString erro =
        "DE23 - O campo base do CNPJ/CPF do tomador (posições 78 a 86) não pode ser negativo: \"-11222333\".";
    ImportacaoDocumentosFiscais imp(db(), estado);
    EXPECT_FALSE(importar(imp, gravar(arquivo({negativa, negativa}))));
    EXPECT_EQ(linhas(imp), QStringList({kAviso1, kAviso2, "ERRO 3: " + erro, "ERRO 4: " + erro}));
    EXPECT_EQ(notas(), 0);
    const QString nota = LinhaNota();
    ImportacaoDocumentosFiscais outra(db(), estado);
    EXPECT_TRUE(importar(outra, gravar(arquivo({nota, nota}))));
    EXPECT_EQ(linhas(outra).last(), "AVISO 4: DE43 - O documento fiscal emitido já existe.");
    EXPECT_EQ(notas(), 1);
}

}  // namespace
