#include "core/tabelas/ImportarFeriados.h"

#include "core/rules/Brancos.h"
#include "platform/Database.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"
#include "platform/WaitCursor.h"
#include "core/tabelas/ArquivoAtualizacao.h"

#include <QDate>
#include <QStringList>

namespace kvo {

using namespace atualizacao;

namespace {

// The size of Feriado.dsFeriado.
constexpr int kTamanhoDescricao = 50;

const QString kPrefixoFeriado = QStringLiteral("H02");

// A holiday line: "H02", the date as dd/mm/yyyy in positions 4 to 13, the
// description from position 14 on. Answers true when it added the holiday,
// false when its date was there already; a line it cannot store throws Falha.
bool GravarFeriado(Database& db, const QString& linha, int numero) {
    if (linha.size() < 13)
        falhar(numero, QStringLiteral("feriado com %1 caracteres; a data ocupa as posições 4 a 13").arg(linha.size()));
    const QString texto = semBrancosNasPontas(trecho(linha, 4, 10));
    const QDate data = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    if (!data.isValid())
        falhar(numero, QStringLiteral("a data \"%1\" (posições 4 a 13) não é uma data dd/mm/aaaa").arg(texto));
    const QVariant descricao = campoTexto(linha, 14, linha.size());
    if (descricao.toString().size() > kTamanhoDescricao)
        falhar(numero, QStringLiteral("a descrição do feriado tem %1 caracteres; cabem %2")
                           .arg(descricao.toString().size())
                           .arg(kTamanhoDescricao));
    try {
        // A holiday stored with a time of day still holds its whole day.
        if (!db.query(QStringLiteral("SELECT 1 FROM Feriado WHERE dtFeriado >= ? AND dtFeriado < ?"),
                      Params{data, data.addDays(1)})
                 .isEmpty())
            return false;
        db.execute(QStringLiteral("INSERT INTO Feriado (dtFeriado, dsFeriado) VALUES (?, ?)"), Params{data, descricao});
    } catch (const DbError& e) {
        recusaDoBanco(db, e, numero, QStringLiteral("o banco de dados recusou o feriado"));
    }
    return true;
}

// A line that is no holiday and so ends a block: a blank line, a count line,
// the trailer.
bool fechaBloco(const QString& linha) { return emBranco(linha) || linha.size() == 8 || ehFinal(linha); }

// Applies the lines from the identification line on; throws Falha. A line of
// 8 characters sets the count of the next block, which follows it at once; a
// block begins at a line "H02" and holds exactly that many holiday lines, each
// beginning "H02"; at least one line (the trailer) follows the last block, and
// the trailer counts the lines up to itself. Answers whether a holiday was
// added.
bool aplicarLinhas(Database& db, const QStringList& linhas) {
    bool novos = false;
    qint64 pendentes = 0;
    int proxima = 0;
    while (proxima < linhas.size()) {
        const int numero = proxima + 1;
        const QString& linha = linhas.at(proxima++);
        if (linha.size() == 8) {
            const QString contagem = linha.right(5);
            if (!soDigitos(contagem))
                falhar(numero, QStringLiteral("a quantidade de feriados \"%1\" não é um número").arg(contagem));
            pendentes = semBrancosNasPontas(contagem).toLongLong();
            // A file cut after a count line would lose the block it announces.
            if (pendentes > 0 && !linha.startsWith(kPrefixoFeriado) &&
                (proxima >= linhas.size() || !linhas.at(proxima).startsWith(kPrefixoFeriado)))
                falhar(numero, QStringLiteral("a linha de quantidade anuncia %1 feriados, mas nenhum vem depois dela")
                                   .arg(pendentes));
        }
        if (linha.startsWith(kPrefixoFeriado)) {
            if (pendentes == 0)
                falhar(numero, QStringLiteral("feriado sem uma linha de quantidade de feriados antes dele"));
            if (pendentes > 32767)
                falhar(numero, QStringLiteral("o bloco anuncia %1 feriados; o limite é 32767").arg(pendentes));
            if (GravarFeriado(db, linha, numero)) novos = true;
            for (qint64 i = 1; i < pendentes; ++i) {
                if (proxima >= linhas.size() || fechaBloco(linhas.at(proxima)))
                    falhar(numero, QStringLiteral("o bloco anuncia %1 feriados, mas só %2 vêm nele").arg(pendentes).arg(i));
                const int n = proxima + 1;
                const QString& feriado = linhas.at(proxima++);
                if (!feriado.startsWith(kPrefixoFeriado))
                    falhar(n, QStringLiteral("feriado do bloco da linha %1 que não começa por \"%2\": %3")
                                  .arg(numero)
                                  .arg(kPrefixoFeriado, conteudo(feriado)));
                if (GravarFeriado(db, feriado, n)) novos = true;
            }
            if (proxima >= linhas.size())
                falhar(proxima, QStringLiteral("o arquivo termina no último feriado, sem a linha final"));
            if (linhas.at(proxima).startsWith(kPrefixoFeriado))
                falhar(proxima + 1, QStringLiteral("feriado a mais depois dos %1 que o bloco da linha %2 anuncia")
                                        .arg(pendentes)
                                        .arg(numero));
            continue;
        }
        if (emBranco(linha)) {
            if (haDadosDepois(linhas, proxima)) falhar(numero, QStringLiteral("linha em branco antes do fim dos dados"));
            break;
        }
        // The identification line, count lines and the trailer are passed over.
        if (numero == 1 || linha.size() == 8) continue;
        if (ehFinal(linha)) {
            conferirFinal(linha, numero);
            continue;
        }
        falhar(numero, QStringLiteral("linha fora do leiaute do arquivo"));
    }
    return novos;
}

}  // namespace

bool ImportarFeriados(const QString& dsPathArquivo, bool* DadosNovos) {
    QStringList linhas;
    const QString primeira = LerPrimeiraLinha(dsPathArquivo, linhas);
    if (primeira.isEmpty()) {
        WaitCursor::cursorNormal();
        msgBox(QStringLiteral("Não foi possível atualizar Feriados."), Icone::Critico);
        return false;
    }
    if (!primeira.startsWith(QLatin1String("Feriados"))) {
        WaitCursor::cursorNormal();
        msgBox(QStringLiteral("Não foi possível atualizar Fariados."), Icone::Critico);
        return false;
    }

    bool novos = false;
    if (!aplicarEmTransacao(
            linhas, [&novos, &linhas](Database& db) { novos = aplicarLinhas(db, linhas); }, QStringLiteral("os Feriados")))
        return false;
    if (novos && DadosNovos) *DadosNovos = true;
    return true;
}

}  // namespace kvo
