/*
 * Runs the import's checks of one taxpayer file in a fixed order and returns only the first
 * problem found: the identification line's kind, then the bytes, frame and fields, then the
 * references against the local tables, then every field read with the import's own readers, and
 * last the repeated keys. Database failures in the two checks that read tables become a Banco
 * problem with no line. Reading the fields comes after the frame check because it takes the heads
 * and section numbers as sound.
 */
#include "transfer/ConferenciaImportacaoContribuinte.h"

#include "core/rules/CodecCampo.h"
#include "platform/CausaFalha.h"
#include "transfer/ConferenciaArquivoContribuinte.h"
#include "transfer/ConferenciaChavesContribuinte.h"
#include "transfer/ConferenciaReferenciasContribuinte.h"
#include "transfer/LayoutImportacaoContribuinte.h"

namespace kvo {

namespace {

namespace lc = layout_contribuinte;

// The line a "linha N: …" problem names.
int linhaDoProblema(const QString& problema) {
    // Takes the digits right after "linha ", so "linha 12: …" gives 12; a text without that
    // prefix, or with no digits after it, gives 0.
    static const QString kLinha = QStringLiteral("linha ");
    if (!problema.startsWith(kLinha)) return 0;
    qsizetype fim = kLinha.size();
    while (fim < problema.size() && problema.at(fim).isDigit()) ++fim;
    return problema.mid(kLinha.size(), fim - kLinha.size()).toInt();
}

ProblemaImportacao naLinha(const QString& problema) {
    return {ProblemaImportacao::Tipo::Linha, linhaDoProblema(problema), problema};
}

// Every field read as the readers read it, the key numbers with their
// widths; a field that cannot be read is the line's fault. The file has
// passed its frame check, so its heads are sound.
std::optional<ProblemaImportacao> problemaLeitura(const QStringList& linhas) {
    // Starts at 1 so a failure reading the identification's key numbers is charged to the first
    // line; it then follows each line read.
    int numeroLinha = 1;
    try {
        const QString& ib = linhas.at(0);
        lerChaveNumerica(ib, lc::campo(lc::kIdentificacao, "nuCNPJCPFBase"), 32);
        lerChaveNumerica(ib, lc::campo(lc::kIdentificacao, "nuCNPJCPFFilial"), 16);
        lerChaveNumerica(ib, lc::campo(lc::kIdentificacao, "nuCNPJCPFDigito"), 16);
        int secao = 0;
        for (int i = 1; i < linhas.size(); ++i) {
            const QString& linha = linhas.at(i);
            numeroLinha = i + 1;
            // The trailer ends the records. A line that is neither trailer nor detail is a section
            // head, and its second and third characters give the section number for the lines that
            // follow, e.g. "H05" gives 5.
            if (linha.startsWith(QLatin1Char('F'))) break;
            if (!linha.startsWith(QLatin1Char('L'))) {
                secao = linha.mid(1, 2).toInt();
                continue;
            }
            for (const lc::Campo& c : lc::camposDaLinha(lc::secao(secao), linha.size()))
                lerCampoImportacao(linha, secao, c);
            if (secao == 1) {
                lerChaveNumerica(linha, lc::campo(1, "nuINMBase"), 32);
                lerChaveNumerica(linha, lc::campo(1, "nuINMFilial"), 16);
                lerChaveNumerica(linha, lc::campo(1, "nuINMDigito"), 16);
            } else if (secao == 3) {
                lerChaveNumerica(linha, lc::campo(3, "nuCRCBase"), 32);
                lerChaveNumerica(linha, lc::campo(3, "nuCRCDigito"), 16);
            } else if (secao == 5 && lerCampoImportacao(linha, 5, lc::campo(5, "sqServico")).isNull()) {
                return naLinha(QStringLiteral("linha %1: campo sqServico da seção H05 em branco: o campo é obrigatório")
                                   .arg(numeroLinha));
            }
        }
    } catch (const ErroCampo& e) {
        // Any field the readers cannot read is charged to the line being read when the exception
        // left the loop.
        return ProblemaImportacao{ProblemaImportacao::Tipo::Linha, numeroLinha,
                                  QStringLiteral("linha %1: %2").arg(numeroLinha).arg(e.descricao())};
    }
    return std::nullopt;
}

}  // namespace

std::optional<ProblemaImportacao> ConferirImportacaoContribuinte(Database& db, const QStringList& linhas) {
    const QString ib = linhas.value(0);
    // An identification line has "B" as its second character; anything else is described by the
    // start-of-file check, and its line number, if any, is taken back from that text.
    if (ib.size() < 2 || ib.at(1) != QLatin1Char('B')) {
        const QString inicio = ProblemaInicioArquivoContribuinte(linhas).value_or(QString());
        return ProblemaImportacao{ProblemaImportacao::Tipo::NaoEContribuinte, linhaDoProblema(inicio), inicio};
    }
    if (const auto problema = ProblemaArquivoContribuinte(linhas)) return naLinha(*problema);
    try {
        if (const auto problema = ProblemaReferenciasContribuinte(db, linhas)) return naLinha(*problema);
    } catch (const DbError& e) {
        return ProblemaImportacao{ProblemaImportacao::Tipo::Banco, 0, textoFalhaBanco(e.last())};
    }
    // Comes before the key check, which reads key values from the lines with the same readers.
    if (auto problema = problemaLeitura(linhas)) return problema;
    try {
        if (const auto problema = ProblemaChavesContribuinte(db, linhas)) return naLinha(*problema);
    } catch (const DbError& e) {
        return ProblemaImportacao{ProblemaImportacao::Tipo::Banco, 0, textoFalhaBanco(e.last())};
    }
    return std::nullopt;
}

}  // namespace kvo
