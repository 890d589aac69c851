// Every field of a taxpayer file is checked against its kind and domain
// before anything is stored or asked. A file in which no line of today's
// width is left reads as one of the earlier layout, its fields by position:
// a line that lost exactly the appended length somewhere inside it then
// holds values no field may hold, and the file is refused with one box that
// names the line, the field and what it holds; the database stays as it was.

#include "ArquivoContribuinteTeste.h"
#include "transfer/ArquivoExportacaoContribuinte.h"
#include "transfer/ImportarContribuinte.h"
#include "transfer/DoisBancosTest.h"
#include "transfer/LayoutArquivoContribuinte.h"
#include "transfer/TabelasExportacao.h"

#include "core/rules/ConsultaPrestador.h"
#include "registries/Prestadores.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>

using namespace kvo;
using namespace kvo::test;

namespace {

namespace lc = layout_contribuinte;

const ChaveContribuinte kA{11222333, 1, 81, 123456, 1};
const QString kRazaoExportada = QStringLiteral("Construtora Ação Ltda");

// The file every test here imports.
const QString kNome = QStringLiteral("12345600107.kvo");

// A failure at a line names the file too.
QString problema(const QString& dentro, const QString& razao) {
    const QString arquivo =
        dentro.startsWith(QStringLiteral("linha ")) ? QStringLiteral("arquivo ") + kNome + QStringLiteral(", ") : QString();
    return QStringLiteral("Houve um problema (") + arquivo + dentro +
           QStringLiteral(") ao tentar importar os dados do contribuinte ") + razao +
           QStringLiteral(" para a base de dados local.");
}

// Where a line loses its characters: the index of the first one lost, for
// a line of that length losing that many.
struct Lugar {
    const char* nome;
    std::function<int(int tamanho, int perda)> inicio;
};

const Lugar kLugares[] = {
    {"at its start", [](int, int) { return 1; }},  // right after the "L"
    {"at a quarter", [](int t, int) { return t / 4; }},
    {"in the middle", [](int t, int) { return t / 2; }},
    {"at three quarters", [](int t, int) { return 3 * t / 4; }},
    {"at its end but its last character", [](int t, int p) { return t - p - 1; }},
};

// The section of each line of a file (0 outside the sections' lines).
QList<int> secoesDasLinhas(const QStringList& linhas) {
    QList<int> r;
    int secao = 0;
    for (const QString& l : linhas) {
        if (l.size() == 8 && l.startsWith(QLatin1Char('H'))) secao = l.mid(1, 2).toInt();
        r << (l.startsWith(QLatin1Char('L')) ? secao : 0);
    }
    return r;
}

int perda(int secao) { return lc::secao(secao).comprimento - lc::secao(secao).comprimentoAnterior; }

class CamposArquivoContribuinteTest : public DoisBancosTest {
protected:
    // The taxpayer's export file from the source database, as lines.
    QStringList exportar() {
        const QString saida = pasta() + QStringLiteral("/exportado");
        QDir().mkpath(saida);
        OpcoesExportacao opcoes;
        opcoes.dataExportacao = QDate(2024, 3, 15);
        const auto caminho = GravarArquivoExportacaoContribuinte(*origem, kA, saida, opcoes);
        QFile f(caminho.value_or(QString()));
        return f.open(QIODevice::ReadOnly) ? win1252::separarLinhas(f.readAll()) : QStringList();
    }

    bool importar(const QStringList& linhas, const QString& razao = kRazaoExportada) {
        return ImportarContribuinte(gravarArquivo(pasta(), kNome, linhas), razao);
    }

    // The file is refused with one critical box naming one of the lines
    // (1-based) and a field, nothing stored.
    void recusado(const QStringList& linhas, const QList<int>& danificadas) {
        const QString antes = retrato(db());
        const std::size_t caixas = msgs.shown().size();
        msgs.expectContains(QStringLiteral("Houve um problema (arquivo ") + kNome + QStringLiteral(", linha "));
        EXPECT_FALSE(importar(linhas));
        msgs.verify();
        ASSERT_EQ(msgs.shown().size(), caixas + 1);
        const QString texto = msgs.last().texto;
        EXPECT_EQ(msgs.last().icone, Icone::Critico);
        const int linha = texto.section(QLatin1Char(' '), 6, 6).chopped(1).toInt();
        EXPECT_TRUE(danificadas.contains(linha)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral(": campo "))) << texto.toStdString();
        EXPECT_EQ(retrato(db()), antes);
        EXPECT_EQ(db().transactionDepth(), 0);
    }
};

// The rows of a table without the columns named, as sorted text.
QStringList linhasSem(Database& banco, const char* tabela, const QStringList& fora) {
    QStringList colunas;
    banco.forEachRow(QStringLiteral("PRAGMA table_info(") + QLatin1String(tabela) + QStringLiteral(")"),
                     [&](const RowView& row) {
                         const QString c = row.text(QStringLiteral("name"));
                         if (!fora.contains(c, Qt::CaseInsensitive)) colunas << c;
                     });
    QStringList r;
    banco.forEachRow(QStringLiteral("SELECT %1 FROM %2").arg(colunas.join(QStringLiteral(", ")), QLatin1String(tabela)),
                     [&](const RowView& row) {
                         QStringList v;
                         for (int i = 0; i < row.columnCount(); ++i)
                             v << (row.value(i).isNull() ? QStringLiteral("<null>") : row.value(i).toString());
                         r << v.join(QLatin1Char('|'));
                     });
    std::sort(r.begin(), r.end());
    return r;
}

// A taxpayer without a declaration exports one line of a section that
// gained appended fields, its own. That line, ten characters short, leaves
// no line of today's width: the file reads as an earlier one, and the
// shifted fields are what refuses it, wherever the ten went.
TEST_F(CamposArquivoContribuinteTest, ATaxpayerLineTenShortInAnExportWithoutDeclarationsIsRefused) {
    inserir(*origem, "Contribuinte",
            comChave(kA, {{"dsRazaoSocial", kRazaoExportada},
                          {"nuINMDigito", 70},
                          {"nmFantasia", QStringLiteral("Ação")},
                          {"nuTelefone", "7133334444"},
                          {"stTipoPessoa", "J"},
                          {"dsEndereco", QStringLiteral("Rua das Flores")},
                          {"dsBairro", QStringLiteral("Centro")},
                          {"nuCEP", 40000000},
                          {"nuEndereco", "10"},
                          {"dsEmail", "a@b.invalid"},
                          {"stTipoServicoPrestado", "SG"},
                          {"flExisteDeclaracaoGravada", "N"},
                          {"dthabilitadoNFS", "2020-03-01"}}));
    const QStringList arquivo = exportar();
    ASSERT_EQ(arquivo.size(), 4);
    ASSERT_EQ(arquivo.at(2).size(), lc::secao(1).comprimento);

    // The field each loss shows in first: the INM of digits and blanks, a
    // text followed by blanks, a digit of the date for the S/N answer.
    const char* const campos[] = {"nuINMBase", "nuTelefone", "dsBairro", "dsBairro", "flExisteDeclaracaoGravada"};
    static_assert(std::size(campos) == std::size(kLugares));
    const QString vazio = retrato(db());
    for (std::size_t i = 0; i < std::size(kLugares); ++i) {
        SCOPED_TRACE(kLugares[i].nome);
        QStringList l = arquivo;
        l[2].remove(kLugares[i].inicio(static_cast<int>(l[2].size()), 10), 10);
        recusado(l, {3});
        EXPECT_TRUE(msgs.last().texto.contains(
            QStringLiteral(", linha 3: campo %1 da seção H01 com \"").arg(QLatin1String(campos[i]))))
            << msgs.last().texto.toStdString();
        EXPECT_EQ(retrato(db()), vazio);
    }

    // The ten last characters are the appended date itself: the line left is
    // the line an earlier version wrote for this taxpayer, and it comes in as
    // one, every field in its place and the date absent.
    QStringList l = arquivo;
    l[2].chop(10);
    ASSERT_TRUE(importar(l));
    EXPECT_EQ(linhasSem(db(), "Contribuinte", {"dthabilitadoNFS"}), linhasSem(*origem, "Contribuinte", {"dthabilitadoNFS"}));
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT dthabilitadoNFS FROM Contribuinte")).isNull());
}

// A full export whose lines of the sections that gained appended fields all
// lost exactly their appended length, in the same place: refused. So is a
// file of the earlier layout with the lines of one such section damaged so
// inside the record, section by section. The earlier file itself, every appended length taken
// off the end, comes in row for row.
TEST_F(CamposArquivoContribuinteTest, AFullExportWhoseAppendedSectionsLostTheirAppendedLengthIsRefused) {
    preencherContribuinteCompleto(*origem, kA);
    const QStringList atual = exportar();
    ASSERT_FALSE(atual.isEmpty());
    const QList<int> secoes = secoesDasLinhas(atual);
    QList<int> comAcrescimos;  // the sections, each once
    QStringList anterior = atual;
    for (int i = 0; i < atual.size(); ++i) {
        if (!secoes.at(i) || !lc::temAcrescimos(lc::secao(secoes.at(i)))) continue;
        ASSERT_EQ(atual.at(i).size(), lc::secao(secoes.at(i)).comprimento);
        anterior[i].chop(perda(secoes.at(i)));
        if (!comAcrescimos.contains(secoes.at(i))) comAcrescimos << secoes.at(i);
    }
    ASSERT_EQ(comAcrescimos, (QList<int>{1, 4, 7, 8, 9, 12}));

    // The line of index i damaged at the place.
    auto danificada = [&](const Lugar& lugar, int i) {
        QString l = atual.at(i);
        const int p = perda(secoes.at(i));
        return l.remove(lugar.inicio(static_cast<int>(l.size()), p), p);
    };
    for (const Lugar& lugar : kLugares) {
        SCOPED_TRACE(lugar.nome);
        QStringList todas = atual;
        QList<int> danificadas;
        for (int i = 0; i < atual.size(); ++i)
            if (anterior.at(i) != atual.at(i)) {
                todas[i] = danificada(lugar, i);
                danificadas << i + 1;
            }
        recusado(todas, danificadas);
        // Toward a line's end the loss may fall on blanks that pad the last
        // text and on the last fields: a section whose appended fields are
        // flags (H04, H12) then holds a value of its domain in every field,
        // which no check can tell from a line of an earlier file. Inside the
        // record, every section's damage shows.
        if (&lugar - kLugares > 2) continue;
        for (const int secao : comAcrescimos) {
            SCOPED_TRACE(secao);
            QStringList l = anterior;
            QList<int> daSecao;
            for (int i = 0; i < atual.size(); ++i)
                if (secoes.at(i) == secao) {
                    l[i] = danificada(lugar, i);
                    daSecao << i + 1;
                }
            recusado(l, daSecao);
        }
    }

    // Today's file comes in; with its appended columns put back to Null, its
    // rows are those the earlier file brings in place of them.
    ASSERT_TRUE(importar(atual));
    auto retratoSemNumeros = [&] {
        QStringList r;
        for (const lc::Secao& s : lc::kSecoes)
            r << QLatin1String(s.tabela)
              << linhasSem(db(), s.tabela,
                           {"sqServico", "sqNotaFiscalMaterial", "sqNotaFiscalSubEmp", "sqNotaFiscalRec",
                            "sqNotaFiscalEmit", "sqCupomEmitido"});
        return r;
    };
    for (const lc::Secao& s : lc::kSecoes)
        for (const lc::Campo& c : s.campos)
            if (c.posicao > s.comprimentoAnterior)
                db().execute(QStringLiteral("UPDATE %1 SET %2 = NULL").arg(QLatin1String(s.tabela), QLatin1String(c.coluna)));
    const QStringList semAcrescimos = retratoSemNumeros();
    msgs.tolerate(Resposta::Sim);
    ASSERT_TRUE(importar(anterior));
    EXPECT_EQ(retratoSemNumeros(), semAcrescimos);
}

// One field holding what its kind or domain does not allow, in a file of
// either layout: one box naming the line, the field and what it holds, before
// the question about the stored taxpayer; nothing changes.
TEST_F(CamposArquivoContribuinteTest, AFieldOutsideItsKindOrDomainIsRefusedNamingLineFieldAndValue) {
    const Contribuinte contribuinte;
    const QStringList valido = montarArquivo(contribuinte, secoesCompletas());
    ASSERT_TRUE(importar(valido, contribuinte.razao));
    const struct {
        int secao;  // 0: the identification line
        const char* coluna;
        QString valor;  // the field's whole text
        QString problema;
    } casos[] = {
        {0, "dataExportacao", QStringLiteral("31/02/2024"), QStringLiteral("não é uma data DD/MM/AAAA")},
        {0, "nuCNPJCPFBase", QStringLiteral("01234x678"), QStringLiteral("deve ter 9 algarismos")},
        {0, "primeiraCompetencia", QStringLiteral("132024"), QStringLiteral("não é uma competência MMAAAA")},
        {1, "nuINMBase", QStringLiteral("      "), QString()},
        {1, "stTipoPessoa", QStringLiteral("F"), QStringLiteral("deve ser J ou O")},
        {1, "dsBairro", QStringLiteral("Centro").leftJustified(30), QStringLiteral("o texto deve estar alinhado à direita, sem brancos no fim")},
        {1, "nuCEP", QStringLiteral("   40000"), QStringLiteral("um CEP tem 8 algarismos")},
        {1, "stTipoServicoPrestado", QStringLiteral("02"), QStringLiteral("deve ser SG, CC, PP, AD, ED, NP ou SU")},
        {1, "flExisteDeclaracaoGravada", QStringLiteral("0"), QStringLiteral("deve ser S ou N")},
        {2, "flAtividadePrincipal", QStringLiteral("s"), QStringLiteral("deve ser S ou N")},
        {3, "stTipoPessoa", QStringLiteral("O"), QStringLiteral("deve ser F ou J")},
        {4, "aaRef", QStringLiteral("0240"), QStringLiteral("não é um ano de quatro algarismos")},
        {4, "mmRef", QStringLiteral("13"), QStringLiteral("não é um mês de 01 a 12")},
        {4, "vlISSTotal", QStringLiteral("-0000000001234 "), QStringLiteral("deve ter 15 algarismos, ou o sinal \"-\" e 14 algarismos")},
        {4, "vlISSTotal", QStringLiteral("0000-0000001234"), QStringLiteral("deve ter 15 algarismos, ou o sinal \"-\" e 14 algarismos")},
        {4, "nuCEPResp", QStringLiteral(" 40000x2"), QStringLiteral("um CEP tem só algarismos")},
        {4, "nuCPFDigitoResponsavel", QStringLiteral(" x"), QStringLiteral("deve ter só algarismos")},
        {5, "sgUF", QStringLiteral("ZZ"), QStringLiteral("deve ser AC, AL, AM, AP, BA, CE, DF, ES, GO, MA, MG, MS, MT, PA, PB, PE, PI, PR, RJ, RN, RO, RR, RS, SC, SE, SP ou TO")},
        {5, "stTipoServico", QStringLiteral("CC"), QStringLiteral("deve ser CS, CO, RF, EX, OC, IN, PP ou OP")},
        {5, "tsCriacao", QStringLiteral("05/01/2024 24:00:00"), QStringLiteral("não é uma data e hora DD/MM/AAAA HH:MM:SS")},
        {6, "sqServico", QStringLiteral("         "), QString()},
        {7, "mmRef", QStringLiteral("13"), QStringLiteral("não é um mês de 01 a 12")},
        {8, "stTipoServicoPublicidade", QStringLiteral("S"), QStringLiteral("deve ser P ou V")},
        {9, "dtEmissaoNFiscalRec", QStringLiteral("12/13/2024"), QStringLiteral("não é uma data DD/MM/AAAA")},
        // A rate or a document's number may be negative (see the domains), in
        // the form of an amount; any other number has no sign.
        {9, "pcAliquotaISS", QStringLiteral(" 250"), QStringLiteral("deve ter 4 algarismos, ou o sinal \"-\" e 3 algarismos")},
        {9, "pcAliquotaISS", QStringLiteral(" -99"), QStringLiteral("deve ter 4 algarismos, ou o sinal \"-\" e 3 algarismos")},
        {9, "nuNotaFiscalRec", QStringLiteral("--00000001"), QStringLiteral("deve ter 10 algarismos, ou o sinal \"-\" e 9 algarismos")},
        {9, "cdTipoDocumento", QStringLiteral("-1"), QStringLiteral("não pode ser negativo: o campo não tem sinal")},
        {9, "nuCNPJCPFBasePrestador", QStringLiteral("       -3"),
         QStringLiteral("não pode ser negativo: o campo não tem sinal")},
        {9, "nuCNPJCPFBasePrestador", QStringLiteral("-11222333"),
         QStringLiteral("não pode ser negativo: o campo não tem sinal")},
        // An amount a double cannot hold to the centavo would be stored as
        // another figure.
        {4, "vlBaseCalculoProprio", QStringLiteral("999999999999999999"),
         QStringLiteral("passa de 9.999.999.999.999,99, o maior valor que o programa guarda ao centavo")},
        {4, "vlBaseCalculoProprio", QStringLiteral("-99999999999999999"),
         QStringLiteral("passa de 9.999.999.999.999,99, o maior valor que o programa guarda ao centavo")},
        {4, "vlBaseCalculoProprio", QStringLiteral("001000000000000000"),
         QStringLiteral("passa de 9.999.999.999.999,99, o maior valor que o programa guarda ao centavo")},
        {7, "stOperacao", QStringLiteral("Z"), QStringLiteral("deve ser A ou T")},
        {9, "flMunicipioPrestador", QStringLiteral("ORX"), QStringLiteral("deve ser ORV ou OUT")},
        {10, "stSituacaoNotaFiscal", QStringLiteral("Z"), QStringLiteral("deve ser R, P, C, E, I, M, T, F, S, U, N, A, D, L ou O")},
        {11, "nuMaquina", QString(14, QLatin1Char(' ')), QString()},
        {12, "flEscolaConveniada", QStringLiteral("X"), QStringLiteral("deve ser S ou N")},
        {13, "mmRefCompensacao", QStringLiteral("00"), QStringLiteral("não é um mês de 01 a 12")},
        {15, "stTipoPessoa", QStringLiteral(" "), QString()},
    };
    const QList<int> secoes = secoesDasLinhas(valido);
    for (const bool atual : {false, true}) {
        const QStringList arquivo = atual ? comLeiauteAtual(valido) : valido;
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(atual ? "today's layout, " : "earlier layout, ") + c.coluna);
            const lc::Campo& campo = c.secao ? lc::campo(c.secao, c.coluna) : lc::campo(lc::kIdentificacao, c.coluna);
            ASSERT_EQ(c.valor.size(), campo.largura);
            const int i = c.secao ? static_cast<int>(secoes.indexOf(c.secao)) : 0;
            QStringList l = arquivo;
            l[i].replace(campo.posicao - 1, campo.largura, c.valor);
            const QString onde = c.secao ? QStringLiteral("da seção H%1").arg(c.secao, 2, 10, QLatin1Char('0'))
                                         : QStringLiteral("da identificação");
            QString valor = c.valor;
            while (valor.startsWith(QLatin1Char(' '))) valor.remove(0, 1);
            const QString campoTexto = QStringLiteral("linha %1: campo %2 %3").arg(i + 1).arg(QLatin1String(c.coluna), onde);
            const QString antes = retrato(db());
            msgs.expect(problema(c.problema.isEmpty()
                                     ? campoTexto + QStringLiteral(" em branco: o campo é obrigatório")
                                     : campoTexto + QStringLiteral(" com \"") + valor + QStringLiteral("\": ") + c.problema,
                                 contribuinte.razao));
            EXPECT_FALSE(importar(l, contribuinte.razao));
            msgs.verify();
            EXPECT_EQ(msgs.last().icone, Icone::Critico);
            EXPECT_EQ(retrato(db()), antes);
        }
    }
}

}  // namespace
