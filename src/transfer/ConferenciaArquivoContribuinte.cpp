#include "transfer/ConferenciaArquivoContribuinte.h"

#include "core/tabelas/ArquivoAtualizacao.h"
#include "transfer/ConferenciaCamposContribuinte.h"
#include "transfer/ConferenciaValoresContribuinte.h"
#include "transfer/LayoutArquivoContribuinte.h"

#include "platform/Win1252.h"

namespace kvo {

namespace {

namespace lc = layout_contribuinte;

// The section of a head line "Hnn" + a 5-digit count, or nullptr.
const lc::Secao* secaoDoCabecalho(const QString& linha) {
    if (linha.size() != 8 || !linha.startsWith(QLatin1Char('H'))) return nullptr;
    bool ok = false;
    const int numero = linha.mid(1, 2).toInt(&ok);
    if (!ok || numero < 1 || numero > static_cast<int>(lc::kSecoes.size())) return nullptr;
    return &lc::secao(numero);
}

// Whether the bytes read whole as UTF-8 and hold a multi-byte sequence:
// such a line was saved as UTF-8. A Windows-1252 line can hold a pair that
// reads as UTF-8 (an accented capital before a typographic quote, "É”"),
// but a line of such text almost never reads whole as UTF-8: its other
// accented letters break it. Refusing every pair would refuse the program's
// own files for the names and notes their users typed.
bool lidaComoUtf8(const QByteArray& bytes) {
    bool multibyte = false;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        int seguintes = 0;
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (b >= 0xC2 && b <= 0xDF) seguintes = 1;
        else if (b >= 0xE0 && b <= 0xEF) seguintes = 2;
        else if (b >= 0xF0 && b <= 0xF4) seguintes = 3;
        else return false;
        if (i + seguintes >= bytes.size()) return false;
        for (int k = 1; k <= seguintes; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        multibyte = true;
        i += seguintes + 1;
    }
    return multibyte;
}

bool indefinidoNoCodigo(unsigned char b) { return win1252::byteIndefinido(b); }

// The first byte of the line that is not Windows-1252 text, as the problem.
std::optional<QString> problemaBytes(const QByteArray& bytes) {
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0) return QStringLiteral("byte nulo; o arquivo não é texto Windows-1252");
        if (b == '\n') return QStringLiteral("fim de linha sem CR; as linhas devem terminar em CR LF");
        if (b < 0x20 || b == 0x7F) return QStringLiteral("caractere de controle; o arquivo não é texto Windows-1252");
        if (indefinidoNoCodigo(b)) return QStringLiteral("byte que não é caractere do Windows-1252");
    }
    if (lidaComoUtf8(bytes)) return QStringLiteral("caracteres em UTF-8; o arquivo deve estar em Windows-1252");
    return std::nullopt;
}

// Calls `f` with the index of each detail line and its section, for the
// lines under a section head that can be read.
template <class F>
std::optional<QString> percorrerRegistros(const QStringList& linhas, F&& f) {
    const lc::Secao* secao = nullptr;
    for (int i = 1; i < linhas.size(); ++i) {
        const QString& linha = linhas.at(i);
        if (!linha.startsWith(QLatin1Char('L'))) {
            secao = secaoDoCabecalho(linha);
            continue;
        }
        if (secao)
            if (auto problema = f(i, *secao)) return problema;
    }
    return std::nullopt;
}

// The index of the first detail line of today's width in a section that
// gained fields, or -1: a file without one was written before them.
int primeiraLinhaAtual(const QStringList& linhas) {
    int primeira = -1;
    percorrerRegistros(linhas, [&](int i, const lc::Secao& s) -> std::optional<QString> {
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
    return percorrerRegistros(linhas, [&](int i, const lc::Secao& s) -> std::optional<QString> {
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
    return percorrerRegistros(linhas, [&](int i, const lc::Secao& s) -> std::optional<QString> {
        if (auto problema = ProblemaCamposRegistro(linhas.at(i), s.numero)) return atualizacao::naLinha(i + 1, *problema);
        if (auto problema = ProblemaValoresRegistro(linhas.at(i), s.numero)) return atualizacao::naLinha(i + 1, *problema);
        return std::nullopt;
    });
}

}  // namespace

std::optional<QString> ProblemaArquivoContribuinte(const QStringList& linhas) {
    for (int i = 0; i < linhas.size(); ++i)
        // The lines were read one byte per character: encoding gives the bytes back.
        if (const auto problema = problemaBytes(win1252::codificar(linhas.at(i))))
            return atualizacao::naLinha(i + 1, *problema);
    if (!linhas.isEmpty() && linhas.first().size() != lc::kComprimentoIdentificacao)
        return atualizacao::naLinha(1, QStringLiteral("linha de identificação com %1 caracteres; o leiaute pede %2")
                                           .arg(linhas.first().size())
                                           .arg(lc::kComprimentoIdentificacao));
    if (auto problema = problemaLarguras(linhas)) return problema;
    return problemaCampos(linhas);
}

}  // namespace kvo
