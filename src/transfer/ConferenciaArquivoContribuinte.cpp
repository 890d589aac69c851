#include "transfer/ConferenciaArquivoContribuinte.h"

#include "transfer/ArquivoAtualizacao.h"
#include "transfer/LayoutArquivoContribuinte.h"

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

QString larguras(const lc::Secao& s) {
    QString t = QString::number(s.comprimento);
    if (s.comprimentoAnterior != s.comprimento)
        t += QStringLiteral(" (ou %1, o de arquivos de versões anteriores)").arg(s.comprimentoAnterior);
    return t;
}

}  // namespace

std::optional<QString> ProblemaArquivoContribuinte(const QStringList& linhas) {
    try {
        atualizacao::verificarTexto(linhas);
    } catch (const atualizacao::Falha& f) {
        return f.descricao;
    }
    if (!linhas.isEmpty() && linhas.first().size() != lc::kComprimentoIdentificacao)
        return atualizacao::naLinha(1, QStringLiteral("linha de identificação com %1 caracteres; o leiaute pede %2")
                                           .arg(linhas.first().size())
                                           .arg(lc::kComprimentoIdentificacao));
    const lc::Secao* secao = nullptr;
    for (int i = 1; i < linhas.size(); ++i) {
        const QString& linha = linhas.at(i);
        if (!linha.startsWith(QLatin1Char('L'))) {
            secao = secaoDoCabecalho(linha);
            continue;
        }
        if (secao && !lc::comprimentoValido(*secao, linha.size()))
            return atualizacao::naLinha(i + 1, QStringLiteral("registro da seção H%1 com %2 caracteres; o leiaute pede %3")
                                                   .arg(secao->numero, 2, 10, QLatin1Char('0'))
                                                   .arg(linha.size())
                                                   .arg(larguras(*secao)));
    }
    return std::nullopt;
}

}  // namespace kvo
