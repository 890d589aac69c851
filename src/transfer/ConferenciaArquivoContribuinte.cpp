#include "transfer/ConferenciaArquivoContribuinte.h"

#include "transfer/IdentidadeExportacao.h"

#include "core/tabelas/ArquivoAtualizacao.h"
#include "transfer/ConferenciaCamposContribuinte.h"
#include "transfer/ConferenciaValoresContribuinte.h"
#include "transfer/LayoutArquivoContribuinte.h"
#include "transfer/LayoutImportacaoContribuinte.h"

#include "platform/Win1252.h"

#include <algorithm>

namespace kvo {

namespace {

namespace lc = layout_contribuinte;

const QString kFimArquivo = QStringLiteral("Entrada após o final do arquivo");
const QString kTotalLinhas = QStringLiteral("Total de linhas não confere");

// The widths a line may have: the identification's, or a detail line's of
// its section; none for any other line.
struct Larguras {
    int uma = -1;
    int outra = -1;
    bool contem(qsizetype n) const { return n >= 0 && (n == uma || n == outra); }
};

// Whether the line was saved as UTF-8 (win1252::lidoComoUtf8), and the
// file's width agrees: every line has a fixed width in bytes, and a line
// saved again as UTF-8 grows by a byte or two at each accented letter. So
// a line is UTF-8 when its bytes are of a width its record does not have
// while its UTF-8 reading has the record's width; a line of its record's
// width in bytes is Windows-1252 whatever it reads as.
bool salvaEmUtf8(const QByteArray& bytes, const Larguras& larguras) {
    qsizetype caracteres = 0;
    if (larguras.contem(bytes.size()) || !win1252::lidoComoUtf8(bytes, &caracteres)) return false;
    return larguras.contem(caracteres);
}

// The layout of the file by its detail lines that cannot have been saved as
// UTF-8 (those that do not read as UTF-8): today's when one of a record
// that gained fields has today's width, the earlier one when such lines
// have only the earlier width, and nothing when no such line tells. A line
// saved as UTF-8 grows, and could take the other layout's width.
std::optional<lc::Leiaute> leiauteDosBytes(const QStringList& linhas) {
    std::optional<lc::Leiaute> leiaute;
    PercorrerRegistros(linhas, [&](int i, const lc::Secao& s) -> std::optional<QString> {
        const QString& linha = linhas.at(i);
        const bool deUmaLargura = linha.size() == s.comprimento || linha.size() == s.comprimentoAnterior;
        if (leiaute != lc::Leiaute::Atual && lc::temAcrescimos(s) && deUmaLargura &&
            !win1252::lidoComoUtf8(win1252::codificar(linha)))
            leiaute = linha.size() == s.comprimento ? lc::Leiaute::Atual : lc::Leiaute::Anterior;
        return std::nullopt;
    });
    return leiaute;
}

// The first byte of the line that is not Windows-1252 text, as the problem.
std::optional<QString> problemaBytes(const QByteArray& bytes, const Larguras& larguras) {
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0) return QStringLiteral("byte nulo; o arquivo não é texto Windows-1252");
        if (b == '\n') return QStringLiteral("fim de linha sem CR; as linhas devem terminar em CR LF");
        if (b < 0x20 || b == 0x7F) return QStringLiteral("caractere de controle; o arquivo não é texto Windows-1252");
        if (win1252::byteIndefinido(b)) return QStringLiteral("byte que não é caractere do Windows-1252");
    }
    if (salvaEmUtf8(bytes, larguras)) return QStringLiteral("caracteres em UTF-8; o arquivo deve estar em Windows-1252");
    return std::nullopt;
}

// The index of the first detail line of today's width in a section that
// gained fields, or -1: a file without one was written before them.
int primeiraLinhaAtual(const QStringList& linhas) {
    int primeira = -1;
    PercorrerRegistros(linhas, [&](int i, const lc::Secao& s) -> std::optional<QString> {
        if (primeira < 0 && lc::temAcrescimos(s) && linhas.at(i).size() == s.comprimento) primeira = i;
        return std::nullopt;
    });
    return primeira;
}

QString numeroSecao(const lc::Secao& s) { return QStringLiteral("H%1").arg(s.numero, 2, 10, QLatin1Char('0')); }

// The first detail line of another length than its record's in the file's
// layout. The layout is the whole file's: one line of today's width makes
// every line of a section that gained fields need today's width too.
std::optional<QString> problemaLarguras(const QStringList& linhas) {
    const int atual = primeiraLinhaAtual(linhas);
    const lc::Leiaute leiaute = atual >= 0 ? lc::Leiaute::Atual : lc::Leiaute::Anterior;
    return PercorrerRegistros(linhas, [&](int i, const lc::Secao& s) -> std::optional<QString> {
        const qsizetype tamanho = linhas.at(i).size();
        if (tamanho == lc::comprimentoNoLeiaute(s, leiaute)) return std::nullopt;
        const QString registro = QStringLiteral("registro da seção %1 com %2 caracteres; ").arg(numeroSecao(s)).arg(tamanho);
        QString pede;
        if (!lc::temAcrescimos(s))
            pede = QStringLiteral("o leiaute pede %1").arg(s.comprimento);
        else if (leiaute == lc::Leiaute::Atual)
            pede = QStringLiteral("o arquivo tem o leiaute atual (linha %1), que pede %2").arg(atual + 1).arg(s.comprimento);
        else
            pede = QStringLiteral("o leiaute pede %1 (ou %2, o de arquivos de versões anteriores)")
                       .arg(s.comprimento)
                       .arg(s.comprimentoAnterior);
        return atualizacao::naLinha(i + 1, registro + pede);
    });
}

// The first field, in the file's order, that does not hold what its kind and
// domain allow; the lines have their lengths.
std::optional<QString> problemaCampos(const QStringList& linhas) {
    if (!linhas.isEmpty()) {
        if (auto problema = ProblemaCamposIdentificacao(linhas.first())) return atualizacao::naLinha(1, *problema);
        if (auto problema = ProblemaValoresIdentificacao(linhas.first())) return atualizacao::naLinha(1, *problema);
    }
    return PercorrerRegistros(linhas, [&](int i, const lc::Secao& s) -> std::optional<QString> {
        if (auto problema = ProblemaCamposRegistro(linhas.at(i), s.numero)) return atualizacao::naLinha(i + 1, *problema);
        if (auto problema = ProblemaValoresRegistro(linhas.at(i), s.numero)) return atualizacao::naLinha(i + 1, *problema);
        return std::nullopt;
    });
}

// Whether the line holds only the digits 0 to 9 from `desde` on.
bool algarismos(const QString& linha, qsizetype desde) {
    for (qsizetype k = desde; k < linha.size(); ++k)
        if (linha.at(k) < QLatin1Char('0') || linha.at(k) > QLatin1Char('9')) return false;
    return true;
}

// Whether a width is one of the section's records (in either layout).
bool larguraDaSecao(const lc::Secao& s, qsizetype largura) {
    return largura == s.comprimento || largura == s.comprimentoAnterior;
}

// The other sections whose records the `quantas` detail lines from index
// `primeira` all are, when none has a width of `secao`: each line of such
// a section's width, its fields holding what that section's fields may;
// empty otherwise. A line damaged on its own keeps the head's section:
// one character lost or gained can give it another section's width, but
// its fields then hold what that section's cannot.
QList<const lc::Secao*> seguemDeOutraSecao(const QStringList& linhas, int primeira, int quantas,
                                           const lc::Secao& secao) {
    QList<const lc::Secao*> outras;
    if (quantas == 0) return outras;
    for (int k = primeira; k < primeira + quantas; ++k)
        if (larguraDaSecao(secao, linhas.at(k).size())) return outras;
    for (const lc::Secao& outra : lc::kSecoes) {
        if (&outra == &secao) continue;
        bool todas = true;
        for (int k = primeira; todas && k < primeira + quantas; ++k) todas = larguraDaSecao(outra, linhas.at(k).size());
        for (int k = primeira; todas && k < primeira + quantas; ++k)
            todas = !ProblemaCamposRegistro(linhas.at(k), outra.numero);
        if (todas) outras << &outra;
    }
    return outras;
}

// "a, b e c".
QString enumerar(const QStringList& itens) {
    if (itens.size() < 2) return itens.join(QString());
    return itens.mid(0, itens.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + itens.last();
}

// The widths of the section's records: "780 (ou 778)" when it has two.
QString largurasDaSecao(const lc::Secao& s) {
    if (!lc::temAcrescimos(s)) return QString::number(s.comprimento);
    return QStringLiteral("%1 (ou %2)").arg(s.comprimento).arg(s.comprimentoAnterior);
}

// A head whose records all have the width of other sections' records: the
// head's number is what is wrong, not each of its records. When one other
// section has that width, it is named; when several share it, the head is
// named with the widths and none of them is guessed.
QString registrosDeOutraSecao(const QStringList& linhas, int primeira, int quantas, const lc::Secao& secao,
                              const QList<const lc::Secao*>& outras) {
    QList<qsizetype> larguras;
    for (int k = primeira; k < primeira + quantas; ++k)
        if (!larguras.contains(linhas.at(k).size())) larguras << linhas.at(k).size();
    std::sort(larguras.begin(), larguras.end());
    QStringList textoLarguras, nomes;
    for (const qsizetype l : larguras) textoLarguras << QString::number(l);
    for (const lc::Secao* s : outras) nomes << numeroSecao(*s);
    const QString inicio = QStringLiteral("o cabeçalho é da seção %1, e os registros que o seguem têm %2 caracteres, ")
                               .arg(numeroSecao(secao), enumerar(textoLarguras));
    if (outras.size() == 1) return inicio + QStringLiteral("a largura dos da seção %1").arg(nomes.first());
    return inicio + QStringLiteral("a largura dos das seções %1; os da seção %2 têm %3")
                        .arg(enumerar(nomes), numeroSecao(secao), largurasDaSecao(secao));
}

// The frame of the file: after the identification, the head of section H01
// ("H0100001": the taxpayer's one record); then section heads "Hnn" with
// the count of their records in five digits, sections H02 to H15 in any
// order and as often as they come (what one line names in another must
// come before it, which the reference check sees), each head's count the
// number of detail lines ("L") that follow it; and the trailer "F" with the
// count of the file's lines, itself included (and, in a part of a set, the
// part's identity), after which only empty lines may come. A fault is named
// at the line
// that has it: a head whose count promises more or fewer records than
// follow, at the head.
std::optional<QString> problemaMoldura(const QStringList& linhas) {
    for (int i = 1;;) {
        if (i >= linhas.size()) return atualizacao::naLinha(i + 1, kFimArquivo);
        const QString& linha = linhas.at(i);
        if (i > 1 && linha.startsWith(QLatin1Char('F'))) {
            if (!RodapeBemFormado(linha) || linha.mid(1, 5).toInt() != i + 1)
                return atualizacao::naLinha(i + 1, kTotalLinhas);
            // Nothing follows the trailer but empty lines: a file appended
            // to this one would be read by no one.
            for (int depois = i + 1; depois < linhas.size(); ++depois)
                if (!linhas.at(depois).isEmpty())
                    return atualizacao::naLinha(
                        depois + 1, QStringLiteral("linha depois do final do arquivo (o final, \"%1\", está na linha "
                                                   "%2): outro arquivo pode ter sido acrescentado a este; copie de novo "
                                                   "o arquivo como foi exportado")
                                        .arg(linha.left(6))
                                        .arg(i + 1));
            return std::nullopt;
        }
        if (linha.size() != 8 || !linha.startsWith(QLatin1Char('H')) || !algarismos(linha, 1)) {
            const QString esperado = i == 1 ? QStringLiteral("o cabeçalho da seção H01 (H0100001)")
                                            : QStringLiteral("um cabeçalho de seção (\"H\", o número da seção com 2 "
                                                             "algarismos e o de registros com 5, como H0200003) "
                                                             "ou o final (\"F\" e o número de linhas com 5 algarismos)");
            return atualizacao::naLinha(i + 1, QStringLiteral("linha ilegível \"%1\"; o arquivo pede aqui %2")
                                                   .arg(linha.left(20), esperado));
        }
        const int numero = linha.mid(1, 2).toInt();
        const int registros = linha.mid(3).toInt();
        const QString cabecalho = linha.left(3);
        if (numero < 1 || numero > static_cast<int>(lc::kSecoes.size()))
            return atualizacao::naLinha(i + 1, QStringLiteral("não há seção %1; as seções vão de H01 a H%2")
                                                   .arg(cabecalho)
                                                   .arg(lc::kSecoes.size(), 2, 10, QLatin1Char('0')));
        if (i == 1 && numero != 1)
            return atualizacao::naLinha(i + 1, QStringLiteral("o arquivo deve começar pela seção H01, a do "
                                                              "contribuinte, e começa pela seção %1")
                                                   .arg(cabecalho));
        if (i > 1 && numero == 1)
            return atualizacao::naLinha(i + 1, QStringLiteral("segunda seção H01; o arquivo tem uma só, a do "
                                                              "contribuinte, logo após a identificação"));
        int seguem = 0;
        while (i + 1 + seguem < linhas.size() && linhas.at(i + 1 + seguem).startsWith(QLatin1Char('L'))) ++seguem;
        if (numero == 1 && registros != 1)
            return atualizacao::naLinha(i + 1, QStringLiteral("a seção H01 tem 1 registro, o do contribuinte, e o "
                                                              "cabeçalho anuncia %1")
                                                   .arg(registros));
        const QList<const lc::Secao*> outras = seguemDeOutraSecao(linhas, i + 1, seguem, lc::secao(numero));
        if (!outras.isEmpty())
            return atualizacao::naLinha(i + 1,
                                        registrosDeOutraSecao(linhas, i + 1, seguem, lc::secao(numero), outras));
        if (registros != seguem)
            return atualizacao::naLinha(i + 1, QStringLiteral("o cabeçalho da seção %1 anuncia %2 %3, e a seção tem %4")
                                                   .arg(cabecalho)
                                                   .arg(registros)
                                                   .arg(registros == 1 ? QStringLiteral("registro")
                                                                       : QStringLiteral("registros"))
                                                   .arg(seguem));
        i += 1 + seguem;
    }
}

}  // namespace

std::optional<QString> ProblemaInicioArquivoContribuinte(const QStringList& linhas) {
    const QString ib = linhas.value(0);
    const bool identificacao = ib.size() >= 2 && ib.at(1) == QLatin1Char('B');
    if (identificacao && linhas.value(1) == QLatin1String("H0100001")) return std::nullopt;
    if (std::all_of(linhas.begin(), linhas.end(), [](const QString& l) { return l.isEmpty(); }))
        return atualizacao::naLinha(1, QStringLiteral("o arquivo está vazio"));
    // The lines were read one byte per character: encoding gives the bytes back.
    const QByteArray bytes = win1252::codificar(ib);
    const auto byte = [&](qsizetype i) { return i < bytes.size() ? static_cast<unsigned char>(bytes.at(i)) : 0x100u; };
    const bool marcaUtf16 = (byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF);
    const bool letrasUtf16 = bytes.size() >= 4 && ((byte(0) != 0 && byte(1) == 0 && byte(2) != 0 && byte(3) == 0) ||
                                                   (byte(0) == 0 && byte(1) != 0 && byte(2) == 0 && byte(3) != 0));
    if (marcaUtf16 || letrasUtf16)
        return atualizacao::naLinha(1, QStringLiteral("o arquivo não está no código de página Windows-1252: parece "
                                                      "UTF-16, em que cada letra ocupa dois bytes"));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return atualizacao::naLinha(1, QStringLiteral("o arquivo começa pela marca de texto UTF-8 (os bytes EF BB BF); "
                                                      "ele deve estar no código de página Windows-1252, sem marca"));
    // A line end of LF alone, or of LF CR: the lines are read at each CR, so
    // the LF stays in the line, inside it or at its end.
    if (const qsizetype lf = ib.indexOf(QLatin1Char('\n')); lf >= 0)
        return atualizacao::naLinha(1, lf + 1 == ib.size() && linhas.size() > 1
                                           ? QStringLiteral("as linhas do arquivo não terminam em CR LF, e sim em LF CR")
                                           : QStringLiteral("as linhas do arquivo não terminam em CR LF, e sim em LF"));
    if (const auto problema = problemaBytes(bytes, Larguras{lc::kComprimentoIdentificacao, -1}))
        return atualizacao::naLinha(1, *problema);
    if (!identificacao)
        return atualizacao::naLinha(1, QStringLiteral("o primeiro registro não é a identificação de um arquivo de "
                                                      "dados de contribuinte (\"IB\" e a data da exportação), e sim "
                                                      "\"%1\"")
                                           .arg(ib.left(20)));
    if (linhas.size() == 1 && ib.size() < lc::kComprimentoIdentificacao)
        return atualizacao::naLinha(1, QStringLiteral("o primeiro registro (a identificação) está cortado: tem %1 "
                                                      "caracteres, e o leiaute pede %2; o arquivo termina nele")
                                           .arg(ib.size())
                                           .arg(lc::kComprimentoIdentificacao));
    if (linhas.size() == 1 || (linhas.size() == 2 && linhas.at(1).isEmpty()))
        return atualizacao::naLinha(2, QStringLiteral("o arquivo está cortado: termina depois do primeiro registro (a "
                                                      "identificação), sem o do contribuinte"));
    if (linhas.at(1) == ib)
        return atualizacao::naLinha(2, QStringLiteral("o primeiro registro (a identificação) está repetido; o arquivo "
                                                      "pede aqui o cabeçalho da seção H01 (H0100001)"));
    // Any other second line: as the whole check names it, with the bytes and the width of the first.
    if (auto problema = ProblemaArquivoContribuinte(linhas.mid(0, 2))) return problema;
    return atualizacao::naLinha(2, QStringLiteral("o arquivo pede aqui o cabeçalho da seção H01 (H0100001)"));
}

QString TextoNaoEArquivoContribuinte(const QString& nome, const QString& problema) {
    return QStringLiteral("O arquivo %1 não é um arquivo de dados de contribuinte como a exportação o grava (%2). "
                          "Copie de novo o arquivo exportado, sem abri-lo nem salvá-lo em outro programa, ou exporte o "
                          "contribuinte de novo.")
        .arg(nome, problema);
}

namespace {

std::optional<QString> larguraIdentificacao(const QString& ib) {
    if (ib.size() == lc::kComprimentoIdentificacao) return std::nullopt;
    return atualizacao::naLinha(1, QStringLiteral("linha de identificação com %1 caracteres; o leiaute pede %2")
                                       .arg(ib.size())
                                       .arg(lc::kComprimentoIdentificacao));
}

}  // namespace

std::optional<QString> ProblemaLinhaIdentificacao(const QString& ib) {
    // The line was read one byte per character: encoding gives the bytes back.
    if (const auto problema = problemaBytes(win1252::codificar(ib), Larguras{lc::kComprimentoIdentificacao, -1}))
        return atualizacao::naLinha(1, *problema);
    if (auto problema = larguraIdentificacao(ib)) return problema;
    if (auto problema = ProblemaCamposIdentificacao(ib)) return atualizacao::naLinha(1, *problema);
    return std::nullopt;
}

std::optional<QString> ProblemaArquivoContribuinte(const QStringList& linhas) {
    const std::optional<lc::Leiaute> leiaute = leiauteDosBytes(linhas);
    const lc::Secao* secao = nullptr;
    for (int i = 0; i < linhas.size(); ++i) {
        const QString& linha = linhas.at(i);
        Larguras larguras;
        if (i == 0) {
            larguras.uma = lc::kComprimentoIdentificacao;
        } else if (!linha.startsWith(QLatin1Char('L'))) {
            secao = SecaoDoCabecalho(linha);
        } else if (secao && leiaute) {
            larguras.uma = lc::comprimentoNoLeiaute(*secao, *leiaute);
        } else if (secao) {
            larguras = {secao->comprimento, secao->comprimentoAnterior};
        }
        // The lines were read one byte per character: encoding gives the bytes back.
        if (const auto problema = problemaBytes(win1252::codificar(linha), larguras))
            return atualizacao::naLinha(i + 1, *problema);
    }
    if (!linhas.isEmpty())
        if (auto problema = larguraIdentificacao(linhas.first())) return problema;
    if (auto problema = problemaMoldura(linhas)) return problema;
    if (auto problema = problemaLarguras(linhas)) return problema;
    return problemaCampos(linhas);
}

}  // namespace kvo
