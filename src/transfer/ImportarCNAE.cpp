/*
 * Imports an activity-code table from a Windows-1252 text file whose first line starts with
 * "CNAE". The lines are read in order: a line of exactly 8 characters sets a record count from its
 * last five, its first three characters choose a section writer (H01 to H05), and that many
 * following lines are each inserted or updated in that section's table. All writes run in one
 * transaction, which is committed only when the data ends cleanly. Any failure rolls the
 * transaction back and shows a box with the error's description.
 */
#include "transfer/ImportarCNAE.h"

#include "core/rules/Arquivos.h"
#include "core/db/BancoDados.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"
#include "platform/WaitCursor.h"
#include "platform/Win1252.h"

#include <QStringList>

namespace kvo {

namespace {

// A failure that stops the file, with the description its box shows.
struct FalhaArquivo {
    QString descricao;
};

// These texts become the description in the final error box: reading past the last line, an
// unreadable count, and a count above 32767.
const QString kErroFimArquivo = QStringLiteral("Input past end of file");
const QString kErroTipo = QStringLiteral("Type mismatch");
const QString kErroEstouro = QStringLiteral("Overflow");

// Positions are 1-based; a field beyond the end of a short line is empty.
QString trecho(const QString& linha, int inicio, int largura) { return linha.mid(inicio - 1, largura); }

// Only the space character is stripped: tabs and other whitespace at the ends stay in the field.
QString semBrancosNasPontas(const QString& s) {
    int i = 0;
    int f = s.size();
    while (i < f && s.at(i) == QLatin1Char(' ')) ++i;
    while (f > i && s.at(f - 1) == QLatin1Char(' ')) --f;
    return s.mid(i, f - i);
}

// Text field: quotation marks removed, blanks trimmed, Null when nothing is left.
QVariant campoTexto(const QString& linha, int inicio, int largura) {
    QString s = trecho(linha, inicio, largura);
    // Quotes are removed before trimming, so a field of only blanks and quotation marks becomes
    // Null.
    s.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
    s = semBrancosNasPontas(s);
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// Number field: a whole number of 32 bits when the text is numeric, else Null.
QVariant campoNumero(const QString& linha, int inicio, int largura) {
    const QString s = semBrancosNasPontas(trecho(linha, inicio, largura));
    bool ok = false;
    // Empty, signed-fraction or non-numeric text fails here. A value outside 32 bits is also Null:
    // "3000000000" gives Null, and a Null key then raises the missing-key error.
    const qint64 n = s.toLongLong(&ok);
    if (!ok || n < INT32_MIN || n > INT32_MAX) return {};
    return QVariant(static_cast<qint32>(n));
}

// The lookup of a numeric key cannot be written without the key.
[[noreturn]] void chaveNumericaAusente(const char* coluna) {
    // A DbError is thrown rather than FalhaArquivo so gravarRegistro reports it through the
    // database error box like any other write failure.
    throw DbError(erro::SintaxeInvalida,
                  QStringLiteral("Syntax error (missing operator) in query expression '%1 ='.").arg(QLatin1String(coluna)));
}

bool existe(Database& db, const QString& sql, const QVariant& chave) {
    return !db.query(sql, Params{chave}).isEmpty();
}

void gravarClasseAtividade(Database& db, const QString& linha) {
    const QVariant cd = campoTexto(linha, 2, 1);
    const QVariant ds = campoTexto(linha, 3, 120);
    // A Null code skips the lookup and falls through to the required-value error below; an
    // existing code only has its description replaced.
    if (!cd.isNull() && existe(db, QStringLiteral("SELECT 1 FROM ClasseAtividade WHERE cdClasseAtividade = ?"), cd)) {
        db.execute(QStringLiteral("UPDATE ClasseAtividade SET dsClasseAtividade = ? WHERE cdClasseAtividade = ?"),
                   Params{ds, cd});
        return;
    }
    if (cd.isNull())
        throw DbError(erro::ValorObrigatorio,
                      QStringLiteral("The field 'ClasseAtividade.cdClasseAtividade' cannot contain a Null value "
                                     "because the Required property for this field is set to True. "
                                     "Enter a value in this field."));
    db.execute(QStringLiteral("INSERT INTO ClasseAtividade (cdClasseAtividade, dsClasseAtividade) VALUES (?, ?)"),
               Params{cd, ds});
}

void gravarAtividadeNivel1(Database& db, const QString& linha) {
    // Layout: code at columns 2 to 8, class letter at 9, description from 10.
    const QVariant cd = campoNumero(linha, 2, 7);
    const QVariant classe = campoTexto(linha, 9, 1);
    const QVariant ds = campoTexto(linha, 10, 255);
    // The key is checked before any query, so a line with a blank or non-numeric code writes
    // nothing.
    if (cd.isNull()) chaveNumericaAusente("cdNivelAtiv1");
    if (existe(db, QStringLiteral("SELECT 1 FROM AtividadeNivel1 WHERE cdNivelAtiv1 = ?"), cd))
        db.execute(QStringLiteral("UPDATE AtividadeNivel1 SET dsNivelAtiv1 = ?, cdClasseAtividade = ? "
                                  "WHERE cdNivelAtiv1 = ?"),
                   Params{ds, classe, cd});
    else
        db.execute(QStringLiteral("INSERT INTO AtividadeNivel1 (cdNivelAtiv1, dsNivelAtiv1, cdClasseAtividade) "
                                  "VALUES (?, ?, ?)"),
                   Params{cd, ds, classe});
}

void gravarAtividadeNivel2(Database& db, const QString& linha) {
    const QVariant nivel1 = campoNumero(linha, 2, 7);
    const QVariant cd = campoNumero(linha, 9, 7);
    const QVariant ds = campoTexto(linha, 16, 255);
    if (cd.isNull()) chaveNumericaAusente("cdNivelAtiv2");
    if (existe(db, QStringLiteral("SELECT 1 FROM AtividadeNivel2 WHERE cdNivelAtiv2 = ?"), cd))
        db.execute(QStringLiteral("UPDATE AtividadeNivel2 SET cdNivelAtiv1 = ?, dsNivelAtiv2 = ? "
                                  "WHERE cdNivelAtiv2 = ?"),
                   Params{nivel1, ds, cd});
    else
        db.execute(QStringLiteral("INSERT INTO AtividadeNivel2 (cdNivelAtiv2, cdNivelAtiv1, dsNivelAtiv2) "
                                  "VALUES (?, ?, ?)"),
                   Params{cd, nivel1, ds});
}

void gravarAtividadeNivel3(Database& db, const QString& linha) {
    const QVariant cd = campoNumero(linha, 2, 7);
    const QVariant nivel2 = campoNumero(linha, 9, 7);
    const QVariant ds = campoTexto(linha, 16, 255);
    if (cd.isNull()) chaveNumericaAusente("cdNivelAtiv3");
    if (existe(db, QStringLiteral("SELECT 1 FROM AtividadeNivel3 WHERE cdNivelAtiv3 = ?"), cd))
        db.execute(QStringLiteral("UPDATE AtividadeNivel3 SET cdNivelAtiv2 = ?, dsNivelAtiv3 = ? "
                                  "WHERE cdNivelAtiv3 = ?"),
                   Params{nivel2, ds, cd});
    else
        db.execute(QStringLiteral("INSERT INTO AtividadeNivel3 (cdNivelAtiv3, cdNivelAtiv2, dsNivelAtiv3) "
                                  "VALUES (?, ?, ?)"),
                   Params{cd, nivel2, ds});
}

// An activity code that exists keeps its description, level-3 code and
// service-provision flag; only whether it is active and its successor change.
void gravarAtividadeCNAE(Database& db, const QString& linha) {
    // Layout: code 2 to 8, level-3 code 9 to 15, description 16 to 270, service flag 271, active
    // flag 272, successor code 273 to 279.
    const QVariant cd = campoNumero(linha, 2, 7);
    const QVariant nivel3 = campoNumero(linha, 9, 7);
    const QVariant ds = campoTexto(linha, 16, 255);
    const QVariant servico = campoTexto(linha, 271, 1);
    const QVariant ativo = campoTexto(linha, 272, 1);
    const QVariant para = campoNumero(linha, 273, 7);
    if (cd.isNull()) chaveNumericaAusente("cdAtividade");
    if (existe(db, QStringLiteral("SELECT 1 FROM CNAE WHERE cdAtividade = ?"), cd))
        db.execute(QStringLiteral("UPDATE CNAE SET STATIVO = ?, CDATIVIDADE_PARA = ? WHERE cdAtividade = ?"),
                   Params{ativo, para, cd});
    else
        db.execute(QStringLiteral("INSERT INTO CNAE (cdAtividade, cdNivelAtiv3, dsAtividade, flPrestacaoServico, "
                                  "STATIVO, CDATIVIDADE_PARA) VALUES (?, ?, ?, ?, ?, ?)"),
                   Params{cd, nivel3, ds, servico, ativo, para});
}

using Gravador = void (*)(Database&, const QString&);

Gravador gravadorDaSecao(const QString& prefixo) {
    // A prefix with no writer returns nullptr, which aplicarLinhas takes as the end of the data.
    if (prefixo == QLatin1String("H01")) return gravarClasseAtividade;
    if (prefixo == QLatin1String("H02")) return gravarAtividadeNivel1;
    if (prefixo == QLatin1String("H03")) return gravarAtividadeNivel2;
    if (prefixo == QLatin1String("H04")) return gravarAtividadeNivel3;
    if (prefixo == QLatin1String("H05")) return gravarAtividadeCNAE;
    return nullptr;
}

// A record writer: a failure shows the database error box and the line fails.
bool gravarRegistro(Gravador gravar, Database& db, const QString& linha) {
    // Only DbError is caught here; any other exception passes up to ImportarCNAE's handlers.
    try {
        gravar(db, linha);
        return true;
    } catch (const DbError& e) {
        relatarErroBanco(e);
        return false;
    }
}

// Applies the lines after the identification line; throws FalhaArquivo.
void aplicarLinhas(Database& db, const QStringList& linhas) {
    int proxima = 0;
    // Throws FalhaArquivo when a count asks for more lines than the file holds.
    auto lerLinha = [&]() -> const QString& {
        if (proxima >= linhas.size()) throw FalhaArquivo{kErroFimArquivo};
        return linhas.at(proxima++);
    };
    // The count persists across sections: a section header that is not 8 characters long reuses
    // the previous section's count.
    qint64 pendentes = 0;
    for (;;) {
        const QString linha = lerLinha();
        // The count is parsed before the prefix is tested, so any 8-character line is parsed, the
        // "CNA" line included. For example, "H0200012" gives 12.
        if (linha.size() == 8) {
            bool ok = false;
            pendentes = semBrancosNasPontas(linha.right(5)).toLongLong(&ok);
            if (!ok) throw FalhaArquivo{kErroTipo};
        }
        const QString prefixo = linha.left(3);
        // The identification line, read first as index 0, is skipped this way.
        if (prefixo == QLatin1String("CNA")) continue;
        const Gravador gravar = gravadorDaSecao(prefixo);
        // Lines after the first unknown prefix are never read.
        if (!gravar) return;  // the end of the data
        // The check runs before any record of the section is written, but earlier sections' writes
        // still depend on the rollback.
        if (pendentes > 32767) throw FalhaArquivo{kErroEstouro};
        for (qint64 i = 0; i < pendentes; ++i) {
            const QString registro = lerLinha();
            // The description is left empty because relatarErroBanco has already shown the
            // database error.
            if (!gravarRegistro(gravar, db, registro)) throw FalhaArquivo{QString()};
        }
    }
}

// The first line of the file; empty when the file cannot be read or is empty.
QString LerPrimeiraLinha(const QString& caminho, QStringList& linhas) {
    // The list is cleared first, so a failed read leaves the caller with no lines.
    linhas.clear();
    if (!ExisteArquivo(caminho)) return {};
    if (!win1252::lerLinhas(caminho, linhas)) return {};
    return linhas.isEmpty() ? QString() : linhas.first();
}

}  // namespace

bool ImportarCNAE(const QString& dsPathArquivo) {
    QStringList linhas;
    const QString primeira = LerPrimeiraLinha(dsPathArquivo, linhas);
    // An unreadable, empty or wrongly headed file is refused before any database work.
    if (primeira.isEmpty() || !primeira.startsWith(QLatin1String("CNAE"))) {
        WaitCursor::cursorNormal();
        msgBox(QStringLiteral("Não foi possível atualizar CNAE."), Icone::Critico);
        return false;
    }

    QString descricao;
    try {
        Database& db = banco();
        Transaction transacao(db);
        try {
            aplicarLinhas(db, linhas);
            // Commit happens only after every section has been written, so a failure anywhere
            // leaves the tables as they were.
            transacao.commit();
            WaitCursor::cursorNormal();
            return true;
        } catch (const FalhaArquivo& f) {
            descricao = f.descricao;
        } catch (const DbError& e) {
            // The last entry of the database error supplies the text for the box.
            descricao = e.last().description;
        }
        WaitCursor::cursorNormal();
        // The cursor is restored before rollback, so it is normal even if rollback throws.
        transacao.rollback();
    } catch (const DbError& e) {
        // No database, or the transaction itself failed.
        if (descricao.isEmpty()) descricao = e.last().description;
    } catch (const std::exception& e) {
        // Other standard exceptions have their message converted from the local 8-bit encoding.
        descricao = QString::fromLocal8Bit(e.what());
    }
    WaitCursor::cursorNormal();
    msgBox(QStringLiteral("Houve um problema (") + descricao + QStringLiteral(") ao tentar atualizar a CNAE."),
           Icone::Critico);
    return false;
}

}  // namespace kvo
