/*
 * Helpers shared by the loaders of the table update files: fixed-position field readers, messages
 * that name lines and positions, the check that every line is Windows-1252 text, the trailer count
 * check, and aplicarEmTransacao, which runs a loader's callback in one transaction. A problem
 * travels as a thrown Falha (through falhar) or as a DbError. aplicarEmTransacao catches both,
 * rolls the transaction back, restores the cursor and shows one box with the description.
 * recusaDoBanco decides whether a database error blames the line or goes on unchanged.
 */
#include "core/tabelas/ArquivoAtualizacao.h"

#include "core/db/BancoDados.h"
#include "core/rules/Arquivos.h"
#include "core/rules/Brancos.h"
#include "platform/CausaFalha.h"
#include "platform/Database.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"
#include "platform/WaitCursor.h"
#include "platform/Win1252.h"

namespace kvo::atualizacao {

QString naLinha(int numero, const QString& problema) {
    return QStringLiteral("linha %1: ").arg(numero) + problema;
}

void falhar(int numero, const QString& problema) { throw Falha{naLinha(numero, problema)}; }

QString LerPrimeiraLinha(const QString& caminho, QStringList& linhas) {
    linhas.clear();
    // A missing file and a failed read both give an empty first line, and the caller treats that
    // as a file it cannot load.
    if (!ExisteArquivo(caminho)) return {};
    if (!win1252::lerLinhas(caminho, linhas)) return {};
    return linhas.isEmpty() ? QString() : linhas.first();
}

void verificarTexto(const QStringList& linhas) {
    for (int i = 0; i < linhas.size(); ++i) {
        // The decoding is one character per byte: encoding gives the bytes back.
        const QByteArray bytes = win1252::codificar(linhas.at(i));
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            // NUL and LF are tested before the general control-byte test so that each gets its own
            // message; falhar throws, so only the first fault of the file is reported.
            if (b == 0)
                falhar(i + 1, QStringLiteral("byte nulo; o arquivo não é texto Windows-1252"));
            if (b == '\n')
                falhar(i + 1, QStringLiteral("fim de linha sem CR; as linhas devem terminar em CR LF"));
            if (b < 0x20 || b == 0x7F)
                falhar(i + 1, QStringLiteral("caractere de controle; o arquivo não é texto Windows-1252"));
        }
        // This runs after the control-byte scan and before the undefined-byte scan, so a line
        // saved as UTF-8 is named as such and not as an undefined byte.
        if (win1252::lidoComoUtf8(bytes))
            falhar(i + 1, QStringLiteral("caracteres em UTF-8; o arquivo deve estar em Windows-1252"));
        for (const char c : bytes)
            if (win1252::byteIndefinido(static_cast<unsigned char>(c)))
                falhar(i + 1, QStringLiteral("byte que não é caractere do Windows-1252"));
    }
}

bool ehFinal(const QString& linha) { return linha.startsWith(QLatin1Char('F')) && soDigitos(linha.mid(1)); }

void conferirFinal(const QString& linha, int numero) {
    const qint64 anunciadas = semBrancosNasPontas(linha.mid(1)).toLongLong();
    if (anunciadas != numero)
        falhar(numero, QStringLiteral("a linha final conta %1 linhas, mas o arquivo tem %2 até ela")
                           .arg(anunciadas)
                           .arg(numero));
}

bool emBranco(const QString& linha) { return semBrancosNasPontas(linha).isEmpty(); }

bool haDadosDepois(const QStringList& linhas, int indice) {
    for (int i = indice; i < linhas.size(); ++i)
        if (!emBranco(linhas.at(i))) return true;
    return false;
}

// Position 1 is index 0; mid clamps, so a field starting past the end of a short line comes back
// empty.
QString trecho(const QString& linha, int inicio, int largura) { return linha.mid(inicio - 1, largura); }

QString posicoes(int inicio, int largura) {
    if (largura == 1) return QStringLiteral("posição %1").arg(inicio);
    // For example, inicio 2 and largura 7 give "posições 2 a 8".
    return QStringLiteral("posições %1 a %2").arg(inicio).arg(inicio + largura - 1);
}

QString conteudo(const QString& linha) {
    constexpr int kMostrados = 40;
    QString s = linha;
    while (!s.isEmpty() && s.back() == QLatin1Char(' ')) s.chop(1);
    // A 50-character line shows its first 40 characters followed by "…".
    if (s.size() > kMostrados) s = s.left(kMostrados) + QStringLiteral("…");
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QVariant campoTexto(const QString& linha, int inicio, int largura) {
    QString s = trecho(linha, inicio, largura);
    // Quotation marks are removed anywhere in the field, not only at its ends.
    s.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
    s = semBrancosNasPontas(s);
    return s.isEmpty() ? QVariant() : QVariant(s);
}

bool soDigitos(const QString& s) {
    const QString t = semBrancosNasPontas(s);
    if (t.isEmpty()) return false;
    // Only ASCII 0 to 9 count, so a sign, a decimal point or any other digit character gives
    // false.
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

void recusaDoBanco(Database& db, const DbError& e, int numero, const QString& problema) {
    // Only a refusal of the line's values, with the transaction still usable, blames the line;
    // anything else is rethrown as the same DbError, so aplicarEmTransacao can name its cause.
    if (!recusaDosValores(e) || db.transactionLost()) throw e;
    relatarErroBanco(e);
    falhar(numero, problema);
}

namespace {

// The description of a database failure in the final box; with `relatar`
// the database error box shows the failure first.
QString descricaoFalhaBanco(const DbError& e, bool relatar) {
    // The cursor is restored before any box appears, so the user is not left with a wait cursor
    // over it.
    WaitCursor::cursorNormal();
    if (!relatar) return textoFalhaBanco(e.last());
    relatarErroBanco(e);
    return QStringLiteral("erro no banco de dados");
}

}  // namespace

bool aplicarEmTransacao(const QStringList& linhas, const std::function<void(Database&)>& aplicar,
                        const QString& assunto) {
    QString descricao;
    try {
        // The text check runs before the database is touched, so a bad file opens no transaction;
        // its Falha reaches the outer handler.
        verificarTexto(linhas);
        Database& db = banco();
        Transaction transacao(db);
        try {
            aplicar(db);
            // The commit happens only if aplicar returns without throwing; both inner handlers
            // fall through to the rollback.
            transacao.commit();
            WaitCursor::cursorNormal();
            return true;
        } catch (const Falha& f) {
            descricao = f.descricao;
        } catch (const DbError& e) {
            // The engine's refusal of a value shows the database error box;
            // a failure of the database itself is told by its cause alone.
            descricao = descricaoFalhaBanco(e, recusaDosValores(e) && !db.transactionLost());
        }
        WaitCursor::cursorNormal();
        // If the rollback itself throws a DbError, the outer handler keeps the description already
        // taken from the inner failure, because it fills the description only when it is still
        // empty.
        transacao.rollback();
    } catch (const Falha& f) {
        descricao = f.descricao;
    } catch (const DbError& e) {
        // No database, or the transaction itself failed; a failure with no
        // cause to name (no database open) keeps the database error box.
        if (descricao.isEmpty())
            descricao = descricaoFalhaBanco(e, causaFalhaBanco(e.last()) == CausaFalha::Desconhecida);
    } catch (const std::exception& e) {
        // Any other exception's text is decoded as local 8-bit and shown in the same box.
        descricao = QString::fromLocal8Bit(e.what());
    }
    WaitCursor::cursorNormal();
    // For example: "Houve um problema (linha 12: byte nulo; o arquivo não é texto Windows-1252) ao
    // tentar atualizar a CNAE."
    msgBox(QStringLiteral("Houve um problema (") + descricao + QStringLiteral(") ao tentar atualizar ") + assunto +
               QStringLiteral("."),
           Icone::Critico);
    return false;
}

}  // namespace kvo::atualizacao
