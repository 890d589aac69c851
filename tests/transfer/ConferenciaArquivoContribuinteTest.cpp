// Broken taxpayer files are refused whole before anything is asked or
// stored: lines of another length than their record's in the file's layout,
// bytes that are not Windows-1252 text, and a field that does not hold what
// its kind allows. Each case names the line the box
// must name.

#include "ImportacaoContribuinteTeste.h"

#include "core/rules/ConsultaPrestador.h"
#include "registries/Prestadores.h"
#include "support/TestDatabase.h"
#include "transfer/ArquivosImportacao.h"
#include "transfer/ConferenciaArquivoContribuinte.h"
#include "transfer/ImportarContribuinte.h"
#include "transfer/LayoutArquivoContribuinte.h"

#include <QRegularExpression>
#include <QSysInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>
#include <string_view>

using namespace kvo;
using namespace kvo::test;

namespace {

namespace lc = layout_contribuinte;

const QString kRazao = Contribuinte().razao;
const QString kNome = nomeArquivo(Contribuinte());

// The box of a file refused at a line: it names the file and the line.
QString problema(int linha, const QString& causa) {
    return QStringLiteral("Houve um problema (arquivo %1, linha %2: %3) ao tentar importar os dados do contribuinte %4 "
                          "para a base de dados local.")
        .arg(kNome)
        .arg(linha)
        .arg(causa, kRazao);
}

// The box of a file that does not begin as a taxpayer file does.
QString naoE(const QString& problema) {
    return QStringLiteral("Não foi possível importar os dados do contribuinte %1. O arquivo %2 não é um arquivo de "
                          "dados de contribuinte como a exportação o grava (%3). Copie de novo o arquivo exportado, "
                          "sem abri-lo nem salvá-lo em outro programa, ou exporte o contribuinte de novo.")
        .arg(kRazao, kNome, problema);
}

QByteArray juntar(const QStringList& linhas) {
    QByteArray b;
    for (const QString& l : linhas) b += win1252::codificar(l) + "\r\n";
    return b;
}

// The bytes of the file split at CR LF, each line still bytes.
QList<QByteArray> linhasEmBytes(const QByteArray& b) {
    QList<QByteArray> l = b.split('\n');
    l.removeLast();
    for (QByteArray& x : l) x.chop(1);
    return l;
}

QByteArray juntarBytes(const QList<QByteArray>& linhas) {
    QByteArray b;
    for (const QByteArray& l : linhas) b += l + "\r\n";
    return b;
}

class ConferenciaArquivoContribuinteTest : public ImportacaoContribuinteTeste {
protected:
    QString gravarBytes(const QByteArray& bytes) {
        const QString caminho = QDir(pasta()).filePath(nomeArquivo(Contribuinte()));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return caminho;
    }
    void recusaCadaMutacao(const QStringList& valido);
};

// A mutation of one line of the valid file's bytes, and the line the
// refusal names.
struct Mutacao {
    std::string nome;
    int linha;  // 1-based
    std::function<void(QByteArray&)> mudar;
};

// The damage done to each line of a valid file. A line of today's width in
// a section that gained appended fields also loses exactly their length, at
// its end and inside it: it then has the earlier width, which the rest of
// the file, of today's widths, does not allow.
QList<Mutacao> mutacoes(const QStringList& valido) {
    QList<Mutacao> casos;
    int secao = 0;
    for (int i = 0; i < valido.size(); ++i) {
        const QString& l = valido.at(i);
        if (l.size() == 8 && l.startsWith(QLatin1Char('H'))) secao = l.mid(1, 2).toInt();
        if (i != 0 && !l.startsWith(QLatin1Char('L'))) continue;
        const std::string onde = " of line " + std::to_string(i + 1);
        const int meio = static_cast<int>(l.size()) / 2;
        casos.append({"one character removed" + onde, i + 1, [meio](QByteArray& b) { b.remove(meio, 1); }});
        casos.append({"three blanks inserted" + onde, i + 1, [](QByteArray& b) { b.insert(5, "   "); }});
        casos.append({"cut in half" + onde, i + 1, [meio](QByteArray& b) { b.truncate(meio); }});
        casos.append({"long line" + onde, i + 1, [](QByteArray& b) { b.append(QByteArray(300, ' ')); }});
        // The byte cases keep the line's length: only the byte check sees them.
        casos.append({"NUL" + onde, i + 1, [meio](QByteArray& b) { b[meio] = '\0'; }});
        casos.append({"control byte" + onde, i + 1, [](QByteArray& b) { b[b.size() - 1] = '\x01'; }});
        // A line of Windows-1252 accents may hold a pair that reads as UTF-8
        // (see below); a line saved again as UTF-8, one character of it now
        // two bytes, is refused.
        if (std::all_of(l.begin(), l.end(), [](QChar c) { return c.unicode() < 0x80; }))
            casos.append({"UTF-8 letter" + onde, i + 1, [meio](QByteArray& b) { b.replace(meio, 1, "\xc3\xa7"); }});
        casos.append({"byte the code page lacks" + onde, i + 1, [meio](QByteArray& b) { b[meio - 1] = '\x81'; }});
        // A letter among the digits of the line's first number that is not
        // blank: the length and the bytes stay good, the field does not.
        const std::span<const lc::Campo> campos =
            i == 0 ? std::span<const lc::Campo>(lc::kIdentificacao) : lc::camposDaLinha(lc::secao(secao), l.size());
        for (const lc::Campo& c : campos) {
            const QString t = l.mid(c.posicao - 1, c.largura);
            if (c.tipo != TipoCampo::Numero || t.trimmed().isEmpty()) continue;
            const int letra = c.posicao - 1 + c.largura / 2;
            casos.append({std::string("letter in ") + c.coluna + onde, i + 1, [letra](QByteArray& b) { b[letra] = 'x'; }});
            break;
        }
        if (!l.startsWith(QLatin1Char('L'))) continue;
        const lc::Secao& s = lc::secao(secao);
        if (!lc::temAcrescimos(s) || l.size() != s.comprimento) continue;
        const int acrescimo = s.comprimento - s.comprimentoAnterior;
        const std::string perda = "appended length (" + std::to_string(acrescimo) + ") removed ";
        casos.append({perda + "at the end" + onde, i + 1, [acrescimo](QByteArray& b) { b.chop(acrescimo); }});
        casos.append({perda + "after the L" + onde, i + 1, [acrescimo](QByteArray& b) { b.remove(1, acrescimo); }});
        casos.append({perda + "in the middle" + onde, i + 1, [meio, acrescimo](QByteArray& b) { b.remove(meio, acrescimo); }});
    }
    casos.append({"LF inside a line", 3, [](QByteArray& b) { b[20] = '\n'; }});
    casos.append({"tab", 12, [](QByteArray& b) { b[200] = '\t'; }});
    return casos;
}

// Each mutation of the valid file is refused with one critical box naming
// its line, before any question: the taxpayer is stored already, so a check
// made after the overwrite question would show that question first.
void ConferenciaArquivoContribuinteTest::recusaCadaMutacao(const QStringList& valido) {
    const QByteArray base = juntar(valido);
    ASSERT_TRUE(ImportarContribuinte(gravarBytes(base), kRazao));
    int aceitos = 0;
    for (const Mutacao& m : mutacoes(valido)) {
        SCOPED_TRACE(m.nome);
        QList<QByteArray> linhas = linhasEmBytes(base);
        ASSERT_LE(m.linha, linhas.size());
        m.mudar(linhas[m.linha - 1]);
        const QString antes = retrato(db());
        const std::size_t caixas = msgs.shown().size();
        msgs.expectContains(QStringLiteral("Houve um problema (arquivo %1, linha %2: ").arg(kNome).arg(m.linha));
        const bool ok = ImportarContribuinte(gravarBytes(juntarBytes(linhas)), kRazao);
        aceitos += ok;
        msgs.verify();
        EXPECT_EQ(msgs.shown().size(), caixas + 1);
        EXPECT_EQ(msgs.last().icone, Icone::Critico);
        EXPECT_EQ(retrato(db()), antes);
        EXPECT_EQ(db().transactionDepth(), 0);
    }
    EXPECT_EQ(aceitos, 0);
}

TEST_F(ConferenciaArquivoContribuinteTest, BrokenFilesAreRefusedNamingTheLineBeforeAnyQuestion) {
    recusaCadaMutacao(montarArquivo(Contribuinte(), secoesCompletas()));
}

// The same damage to a file of today's widths, and the loss of exactly the
// appended length from one line of each section that gained fields, which
// would read as a line of the earlier width with every field after the loss
// shifted (an amount a hundred times smaller).
TEST_F(ConferenciaArquivoContribuinteTest, BrokenFilesOfTodaysWidthsAreRefusedToo) {
    const QStringList atual = comLeiauteAtual(montarArquivo(Contribuinte(), secoesCompletas()));
    int perdas = 0;
    for (const Mutacao& m : mutacoes(atual)) perdas += m.nome.starts_with("appended length");
    // H01, two of H04, H07, H08, H09 and H12; three places each.
    ASSERT_EQ(perdas, 7 * 3);
    recusaCadaMutacao(atual);
}

// Files whose lines mix the two layouts, whole sections as well as single
// lines: refused at the first line that does not fit the file's layout,
// which is today's as soon as one line has today's width.
TEST_F(ConferenciaArquivoContribuinteTest, MixedLayoutsAreRefusedAtTheFirstLineThatDoesNotFit) {
    const QStringList anterior = montarArquivo(Contribuinte(), secoesCompletas());
    const QStringList atual = comLeiauteAtual(anterior);
    // The index of the first detail line of a section.
    auto primeira = [&](int secao) { return static_cast<int>(anterior.indexOf(cabecalho(secao, 1))) + 1; };
    const int h04 = static_cast<int>(anterior.indexOf(cabecalho(4, 2))) + 1;
    const struct {
        const char* nome;
        std::function<QStringList()> arquivo;
        int linha;  // 1-based, the line named
        QString problema;
    } casos[] = {
        {"today's file with its economic movements of the earlier width",
         [&] { QStringList l = atual; l[primeira(12)] = anterior.at(primeira(12)); return l; }, primeira(12) + 1,
         QStringLiteral("registro da seção H12 com 166 caracteres; o arquivo tem o leiaute atual (linha 3), que pede 174")},
        {"earlier file with one received invoice of today's width",
         [&] { QStringList l = anterior; l[primeira(9)] = atual.at(primeira(9)); return l; }, 3,
         QStringLiteral("registro da seção H01 com 363 caracteres; o arquivo tem o leiaute atual (linha %1), que pede 373")
             .arg(primeira(9) + 1)},
        {"earlier file with its second declaration of today's width",
         [&] { QStringList l = anterior; l[h04 + 1] = atual.at(h04 + 1); return l; }, 3,
         QStringLiteral("registro da seção H01 com 363 caracteres; o arquivo tem o leiaute atual (linha %1), que pede 373")
             .arg(h04 + 2)},
        {"today's file with its first declaration of the earlier width",
         [&] { QStringList l = atual; l[h04] = anterior.at(h04); return l; }, h04 + 1,
         QStringLiteral("registro da seção H04 com 778 caracteres; o arquivo tem o leiaute atual (linha 3), que pede 780")},
        {"today's file with a declaration one blank short",
         [&] { QStringList l = atual; l[h04].remove(19, 1); return l; }, h04 + 1,
         QStringLiteral("registro da seção H04 com 779 caracteres; o arquivo tem o leiaute atual (linha 3), que pede 780")},
        {"today's file with an accountant one blank long",
         [&] { QStringList l = atual; l[primeira(3)] += QLatin1Char(' '); return l; }, primeira(3) + 1,
         QStringLiteral("registro da seção H03 com 409 caracteres; o leiaute pede 408")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString antes = retrato(db());
        msgs.expect(problema(c.linha, c.problema));
        EXPECT_FALSE(ImportarContribuinte(gravarBytes(juntar(c.arquivo())), kRazao));
        msgs.verify();
        EXPECT_EQ(retrato(db()), antes);
    }
    // Each layout whole comes in.
    msgs.tolerate(Resposta::Sim);
    EXPECT_TRUE(ImportarContribuinte(gravarBytes(juntar(anterior)), kRazao));
    EXPECT_TRUE(ImportarContribuinte(gravarBytes(juntar(atual)), kRazao));
    EXPECT_EQ(db().scalar("SELECT flOpcaoSimplesNacional FROM Declaracao WHERE mmRef = 1").toString(), "S");
}

// The whole file saved as UTF-8: refused at its first line with an accent.
TEST_F(ConferenciaArquivoContribuinteTest, AFileSavedAsUtf8IsRefusedAtItsFirstAccent) {
    const QStringList valido = montarArquivo(Contribuinte(), secoesCompletas());
    int primeira = 0;
    for (int i = 0; i < valido.size() && !primeira; ++i)
        for (const QChar c : valido.at(i))
            if (c.unicode() > 0x7F) primeira = i + 1;
    ASSERT_GT(primeira, 0);
    QByteArray utf8;
    for (const QString& l : valido) utf8 += l.toUtf8() + "\r\n";
    const QString antes = retrato(db());
    msgs.expect(problema(primeira, QStringLiteral("caracteres em UTF-8; o arquivo deve estar em Windows-1252")));
    EXPECT_FALSE(ImportarContribuinte(gravarBytes(utf8), kRazao));
    EXPECT_EQ(retrato(db()), antes);
}

// The declaration line one blank short: every amount after the gap would
// read ten times larger. The box names the record and both lengths it takes.
TEST_F(ConferenciaArquivoContribuinteTest, ADeclarationLineOneBlankShortIsRefusedWithItsLengths) {
    QStringList linhas = montarArquivo(Contribuinte(), secoesCompletas());
    const int i = static_cast<int>(linhas.indexOf(cabecalho(4, 2))) + 1;
    linhas[i].remove(19, 1);
    const lc::Secao& s = lc::secao(4);
    msgs.expect(problema(i + 1, QStringLiteral("registro da seção H04 com %1 caracteres; o leiaute pede %2 (ou %3, o de "
                                               "arquivos de versões anteriores)")
                                    .arg(s.comprimentoAnterior - 1)
                                    .arg(s.comprimento)
                                    .arg(s.comprimentoAnterior)));
    EXPECT_FALSE(ImportarContribuinte(gravarBytes(juntar(linhas)), kRazao));
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Declaracao").toInt(), 0);
}

// Windows-1252 text whose accented capital stands before a typographic
// quote holds a pair that reads as UTF-8; with the rest of its line it is
// no UTF-8 text, and the file comes in as written.
TEST_F(ConferenciaArquivoContribuinteTest, WindowsTextWithAPairThatReadsAsUtf8ComesIn) {
    QStringList linhas = montarArquivo(Contribuinte(), secoesCompletas());
    const QString fantasia = QStringLiteral("“CAFÉ” Ação");
    linhas[2].replace(12, 100, fantasia.rightJustified(100));
    ASSERT_TRUE(ImportarContribuinte(gravarBytes(juntar(linhas)), kRazao));
    EXPECT_EQ(db().scalar("SELECT nmFantasia FROM Contribuinte").toString(), fantasia);
}

// Damaged section heads and trailers: each refused by the whole-file check
// naming the head's own line and the cause, before the overwrite question
// (the taxpayer is stored), the database unchanged. A count that promises
// more or fewer records than follow is the head's fault, not the line after.
TEST_F(ConferenciaArquivoContribuinteTest, DamagedHeadsAreNamedAtTheirOwnLineBeforeAnyQuestion) {
    const QStringList valido = montarArquivo(Contribuinte(), secoesCompletas());
    ASSERT_TRUE(ImportarContribuinte(gravarBytes(juntar(valido)), kRazao));
    // The line (1-based) of a section's head in the valid file.
    auto cabeca = [&](int secao) {
        for (int i = 0; i < valido.size(); ++i)
            if (valido.at(i).startsWith(QStringLiteral("H%1").arg(secao, 2, 10, QLatin1Char('0')))) return i + 1;
        return 0;
    };
    const int h04 = cabeca(4), h05 = cabeca(5);
    ASSERT_EQ(valido.at(h04 - 1), cabecalho(4, 2));
    const QString ilegivel = QStringLiteral("; o arquivo pede aqui um cabeçalho de seção (\"H\", o número da seção com 2 "
                                            "algarismos e o de registros com 5, como H0200003) ou o final (\"F\" e o "
                                            "número de linhas com 5 algarismos)");
    const struct {
        const char* nome;
        int linha;       // 1-based, the line changed
        QString cabeca;  // what it becomes
        int nomeada;     // the line the box names
        QString causa;
    } casos[] = {
        {"garbled number", h05, QStringLiteral("H0#00001"), h05, QStringLiteral("linha ilegível \"H0#00001\"") + ilegivel},
        {"lower case", h05, QStringLiteral("h0500001"), h05, QStringLiteral("linha ilegível \"h0500001\"") + ilegivel},
        {"count with a blank", h04, QStringLiteral("H04 0002"), h04, QStringLiteral("linha ilegível \"H04 0002\"") + ilegivel},
        {"head one character short", h04, QStringLiteral("H040002"), h04, QStringLiteral("linha ilegível \"H040002\"") + ilegivel},
        {"no such section", h05, QStringLiteral("H1600001"), h05, QStringLiteral("não há seção H16; as seções vão de H01 a H15")},
        {"section zero", h05, QStringLiteral("H0000001"), h05, QStringLiteral("não há seção H00; as seções vão de H01 a H15")},
        {"number of an earlier section", h05, QStringLiteral("H0300001"), h05,
         QStringLiteral("o cabeçalho é da seção H03, e os registros que o seguem têm 467 caracteres, a largura dos da "
                        "seção H05")},
        {"number of a later section", h04, cabecalho(9, 2), h04,
         QStringLiteral("o cabeçalho é da seção H09, e os registros que o seguem têm 778 caracteres, a largura dos da "
                        "seção H04")},
        {"taxpayer's head again", h05, QStringLiteral("H0100001"), h05,
         QStringLiteral("segunda seção H01; o arquivo tem uma só, a do contribuinte, logo após a identificação")},
        {"number of the next section", h05, QStringLiteral("H0600001"), h05,
         QStringLiteral("o cabeçalho é da seção H06, e os registros que o seguem têm 467 caracteres, a largura dos da "
                        "seção H05")},
        {"count too high", h04, cabecalho(4, 3), h04, QStringLiteral("o cabeçalho da seção H04 anuncia 3 registros, e a seção tem 2")},
        {"count too low", h04, cabecalho(4, 1), h04, QStringLiteral("o cabeçalho da seção H04 anuncia 1 registro, e a seção tem 2")},
        {"count zero", h04, cabecalho(4, 0), h04, QStringLiteral("o cabeçalho da seção H04 anuncia 0 registros, e a seção tem 2")},
        {"count far too high", h04, cabecalho(4, 99999), h04,
         QStringLiteral("o cabeçalho da seção H04 anuncia 99999 registros, e a seção tem 2")},
        {"trailer's count wrong", static_cast<int>(valido.size()), QStringLiteral("F00007"), static_cast<int>(valido.size()),
         QStringLiteral("Total de linhas não confere")},
        {"trailer garbled", static_cast<int>(valido.size()), QStringLiteral("F0003x"), static_cast<int>(valido.size()),
         QStringLiteral("Total de linhas não confere")},
        {"a second export appended after the trailer", static_cast<int>(valido.size()),
         valido.last() + QStringLiteral("\r\n") + valido.join(QStringLiteral("\r\n")), static_cast<int>(valido.size()) + 1,
         QStringLiteral("linha depois do final do arquivo (o final, \"%1\", está na linha %2): outro arquivo pode ter "
                        "sido acrescentado a este; copie de novo o arquivo como foi exportado")
             .arg(valido.last().left(6))
             .arg(valido.size())},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList linhas = valido;
        linhas[c.linha - 1] = c.cabeca;
        const QString antes = retrato(db());
        msgs.expect(problema(c.nomeada, c.causa));
        EXPECT_FALSE(ImportarContribuinte(gravarBytes(juntar(linhas)), kRazao));
        msgs.verify();
        EXPECT_EQ(retrato(db()), antes);
        EXPECT_EQ(db().transactionDepth(), 0);
    }
}

// A second line other than the head of the taxpayer's one record makes the
// file no taxpayer export: the import refuses it with the box of a file of
// another kind, naming the file, the line and the cause as the whole check
// (which the export runs on the file it wrote) names them, before the
// overwrite question (the taxpayer is stored), the database unchanged.
TEST_F(ConferenciaArquivoContribuinteTest, ASecondLineOtherThanTheTaxpayersHeadMakesNoTaxpayerFile) {
    const QStringList valido = montarArquivo(Contribuinte(), secoesCompletas());
    ASSERT_TRUE(ImportarContribuinte(gravarBytes(juntar(valido)), kRazao));
    const QString pedeH01 = QStringLiteral("; o arquivo pede aqui o cabeçalho da seção H01 (H0100001)");
    const struct {
        const char* nome;
        QString linha;  // the second line
        QString causa;  // as the whole check names it at line 2
    } casos[] = {
        {"taxpayer's head missing", cabecalho(2, 1),
         QStringLiteral("o arquivo deve começar pela seção H01, a do contribuinte, e começa pela seção H02")},
        {"taxpayer's head counting two", cabecalho(1, 2),
         QStringLiteral("a seção H01 tem 1 registro, o do contribuinte, e o cabeçalho anuncia 2")},
        {"taxpayer's head counting none", cabecalho(1, 0),
         QStringLiteral("a seção H01 tem 1 registro, o do contribuinte, e o cabeçalho anuncia 0")},
        {"lower case", QStringLiteral("h0100001"), QStringLiteral("linha ilegível \"h0100001\"") + pedeH01},
        {"a blank after it", QStringLiteral("H0100001 "), QStringLiteral("linha ilegível \"H0100001 \"") + pedeH01},
        {"a trailer in its place", QStringLiteral("F00002"), QStringLiteral("linha ilegível \"F00002\"") + pedeH01},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList linhas = valido;
        linhas[1] = c.linha;
        EXPECT_EQ(ProblemaArquivoContribuinte(linhas).value_or(QString()), QStringLiteral("linha 2: ") + c.causa);
        const QString antes = retrato(db());
        const std::size_t caixas = msgs.shown().size();
        msgs.expect(naoE(QStringLiteral("linha 2: ") + c.causa));
        EXPECT_FALSE(ImportarContribuinte(gravarBytes(juntar(linhas)), kRazao));
        msgs.verify();
        EXPECT_EQ(msgs.shown().size(), caixas + 1);
        EXPECT_EQ(msgs.last().icone, Icone::Critico);
        EXPECT_EQ(retrato(db()), antes);
        EXPECT_EQ(db().transactionDepth(), 0);
    }
}

}  // namespace

namespace {

// The whole file damaged rather than one of its lines: cut short at every
// line's end and in the middle of every line, nothing at all, nothing but NUL
// bytes, a byte-order mark before it, the whole file saved again as UTF-8 or
// as UTF-16, its lines ended by LF or LF CR, its first record twice. Each is
// refused with one critical box, before any question, the database as it
// was, that names the file, a line of it (one past its last where lines are
// missing) and what is wrong there: a file whose first two lines are not
// those of a taxpayer file, in the box that says it is no such file. The
// file here holds a taxpayer already stored, so a question would come first
// if the check came after it.
TEST_F(ConferenciaArquivoContribuinteTest, AFileCutShortOrOfAnotherShapeIsRefusedNamingALine) {
    const QStringList valido = genuino();
    const QByteArray base = juntar(valido);
    ASSERT_TRUE(ImportarContribuinte(gravarBytes(base), kRazao));
    const QList<QByteArray> linhas = linhasEmBytes(base);
    struct Caso {
        std::string nome;
        QByteArray bytes;
        QString causa = {};  // how the box begins to name what is wrong ("linha N: …"); any cause when empty
    };
    std::vector<Caso> casos;
    for (int k = 0; k < linhas.size(); ++k) {
        const QByteArray antes = juntarBytes(linhas.mid(0, k));
        if (k > 0) casos.push_back({"cut after line " + std::to_string(k), antes});
        casos.push_back({"cut in the middle of line " + std::to_string(k + 1),
                         antes + linhas.at(k).left(linhas.at(k).size() / 2)});
        // A line ended by a CR alone is a line like one ended by CR LF: the
        // file reads as the valid one does (its import is tried elsewhere).
        EXPECT_EQ(win1252::separarLinhas(antes + linhas.at(k) + "\r" + juntarBytes(linhas.mid(k + 1))),
                  win1252::separarLinhas(base))
            << "line " << k + 1 << " ended by a CR alone";
        // The trailer without its end still ends a whole file.
        if (k + 1 < linhas.size())
            casos.push_back({"line " + std::to_string(k + 1) + " without its CR LF", antes + linhas.at(k)});
    }
    casos.at(0).causa = QStringLiteral("linha 1: o primeiro registro (a identificação) está cortado: tem 69 caracteres");
    casos.at(1).causa = QStringLiteral("linha 2: o arquivo está cortado: termina depois do primeiro registro");
    casos.at(2).causa = QStringLiteral("linha 2: o arquivo está cortado: termina depois do primeiro registro");
    const QString utf16 = QString::fromLatin1(base);
    QByteArray utf16le(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2);
    if (QSysInfo::ByteOrder == QSysInfo::BigEndian)
        for (qsizetype i = 0; i + 1 < utf16le.size(); i += 2) std::swap(utf16le[i], utf16le[i + 1]);
    QByteArray utf16be = utf16le;
    for (qsizetype i = 0; i + 1 < utf16be.size(); i += 2) std::swap(utf16be[i], utf16be[i + 1]);
    const QString naoE16 =
        QStringLiteral("linha 1: o arquivo não está no código de página Windows-1252: parece UTF-16");
    const QString fimLF = QStringLiteral("linha 1: as linhas do arquivo não terminam em CR LF, e sim em LF");
    casos.push_back({"empty", QByteArray(), QStringLiteral("linha 1: o arquivo está vazio")});
    casos.push_back({"empty lines only", QByteArray("\r\n\r\n"), QStringLiteral("linha 1: o arquivo está vazio")});
    casos.push_back({"NUL bytes", QByteArray(base.size(), '\0'), QStringLiteral("linha 1: byte nulo")});
    casos.push_back({"byte-order mark", QByteArray("\xef\xbb\xbf") + base,
                     QStringLiteral("linha 1: o arquivo começa pela marca de texto UTF-8")});
    casos.push_back({"saved again as UTF-8", QString::fromLatin1(base).toUtf8()});
    casos.push_back({"saved as UTF-16 with its mark", QByteArray("\xff\xfe") + utf16le, naoE16});
    casos.push_back({"saved as UTF-16 without a mark", utf16le, naoE16});
    casos.push_back({"saved as big-endian UTF-16", QByteArray("\xfe\xff") + utf16be, naoE16});
    casos.push_back({"lines ended by LF", QByteArray(base).replace("\r\n", "\n"), fimLF + QLatin1Char(')')});
    casos.push_back({"lines ended by LF CR", QByteArray(base).replace("\r\n", "\n\r"), fimLF + QStringLiteral(" CR")});
    casos.push_back({"first record twice", linhas.at(0) + "\r\n" + base,
                     QStringLiteral("linha 2: o primeiro registro (a identificação) está repetido")});
    casos.push_back({"first record cut and given again", linhas.at(0).left(60) + "\r\n" + base,
                     QStringLiteral("linha 1: linha de identificação com 60 caracteres")});
    const QRegularExpression linha(QStringLiteral("\\(arquivo (.+), linha ([0-9]+): \\S|\\(linha ([0-9]+): \\S"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.bytes == base) continue;  // a file of no accent saved as UTF-8 is the same file
        const QString antes = retrato(db());
        const std::size_t caixas = msgs.shown().size();
        // Without its identification line and the head of the taxpayer's
        // record, whole, the file is no taxpayer file: the box says so.
        const QStringList lidas = win1252::separarLinhas(c.bytes);
        const bool reconhecido = lidas.size() >= 2 && lidas.at(1) == QLatin1String("H0100001") &&
                                 c.bytes.startsWith(linhas.at(0) + "\r\n");
        const QString inicio = reconhecido ? QStringLiteral("Houve um problema (arquivo %1, ").arg(kNome)
                                           : naoE(QString()).section(QLatin1Char('('), 0, 0) + QLatin1Char('(');
        msgs.expectContains(inicio + c.causa);
        EXPECT_FALSE(ImportarContribuinte(gravarBytes(c.bytes), kRazao));
        msgs.verify();
        ASSERT_EQ(msgs.shown().size(), caixas + 1);
        const Mensagem& caixa = msgs.last();
        EXPECT_EQ(caixa.icone, Icone::Critico);
        EXPECT_EQ(retrato(db()), antes);
        EXPECT_EQ(db().transactionDepth(), 0);
        // The file, a line and what is wrong there.
        EXPECT_TRUE(caixa.texto.contains(kNome)) << caixa.texto.toStdString();
        const QRegularExpressionMatch m = linha.match(caixa.texto);
        ASSERT_TRUE(m.hasMatch()) << caixa.texto.toStdString();
        const int n = (reconhecido ? m.captured(2) : m.captured(3)).toInt();
        EXPECT_GE(n, 1) << caixa.texto.toStdString();
        EXPECT_LE(n, linhas.size() + 1) << caixa.texto.toStdString();

        // The same file as part 2 of a set beside a sound part 1: a start
        // that is no taxpayer file's is named as it is alone, through the
        // paths given and through the window's grouping of the folder.
        if (reconhecido) continue;
        const QString nomeParte = QStringLiteral("12345600170-02de02.kvo");
        const QString esperado = QString(caixa.texto).replace(kNome, nomeParte);
        ASSERT_NE(esperado, caixa.texto);
        const QDir conjunto(pasta() + QStringLiteral("/conjunto"));
        ASSERT_TRUE(QDir().mkpath(conjunto.path()));
        const QStringList nomes{QStringLiteral("12345600170-01de02.kvo"), nomeParte};
        for (int i = 0; i < 2; ++i) {
            QFile f(conjunto.filePath(nomes.at(i)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(i == 0 ? juntar(comoParte(valido, 1, 2, QStringLiteral("0123456789AB"), 0, 202401)) : c.bytes);
        }
        msgs.expect(esperado);
        EXPECT_FALSE(ImportarContribuinte({conjunto.filePath(nomes.at(0)), conjunto.filePath(nomes.at(1))}, kRazao));
        msgs.verify();
        EXPECT_EQ(retrato(db()), antes);
        const QList<LoteImportacao> lotes = LotesImportacao(conjunto.path(), nomes, {0, 1});
        ASSERT_EQ(lotes.size(), 1);
        EXPECT_TRUE(lotes.first().indices.isEmpty());
        const QString semInicio = esperado.mid(esperado.indexOf(QStringLiteral(" O arquivo ")));
        EXPECT_TRUE(lotes.first().recusa.endsWith(semInicio)) << lotes.first().recusa.toStdString();
    }
}

}  // namespace
