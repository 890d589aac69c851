/*
 * Keeps a taxpayer's economic activities as display lines: "- ", the code as dddd-d/dd, " - ", the
 * description, and optionally a tab and a marker. It turns such lists into rows of
 * AtividadeEconomicaContribuinte. The line text is the only carrier of both the code and the
 * principal mark. CodigoAtividadeLinha reads back the fixed positions that LinhaAtividade lays
 * out, and LinhaAtividadePrincipal reads the marker that CarregarAtividadesContribuinte or
 * MarcarAtividadePrincipal appends. The remaining functions look codes up in CNAE.
 */
#include "core/rules/AtividadesContribuinte.h"

#include "core/rules/Documentos.h"

namespace kvo {

namespace {

const QString kTab = QStringLiteral("\t");

// The placeholder order matches valoresComAtividade: the three CNPJ/CPF parts, the activity, then
// the two INM parts. The two must change together.
const QString kFiltroAtividade = QStringLiteral(
    "nuCNPJCPFBase = ? AND nuCNPJCPFFilial = ? AND nuCNPJCPFDigito = ? AND cdAtividade = ? "
    "AND nuINMBase = ? AND nuINMFilial = ?");

Params valoresComAtividade(const ChaveContribuinte& c, qint64 cdAtividade) {
    return {c.nuCNPJCPFBase, c.nuCNPJCPFFilial, c.nuCNPJCPFDigito, cdAtividade, c.nuINMBase, c.nuINMFilial};
}

void inserirLinhas(Database& db, const ChaveContribuinte& chave, const QStringList& linhas) {
    // This is asked once. With no stored rows nothing can collide, so each line is inserted
    // without the per-code lookup; otherwise a code already stored is skipped rather than
    // duplicated.
    const bool haArmazenadas = !db.query(QStringLiteral("SELECT 1 FROM AtividadeEconomicaContribuinte WHERE ") +
                                             ChaveContribuinte::filtro(),
                                         chave.valores())
                                    .isEmpty();
    for (const QString& linha : linhas) {
        const qint64 codigo = CodigoAtividadeLinha(linha);
        if (haArmazenadas &&
            !db.query(QStringLiteral("SELECT 1 FROM AtividadeEconomicaContribuinte WHERE ") + kFiltroAtividade,
                      valoresComAtividade(chave, codigo))
                 .isEmpty())
            continue;
        db.execute(QStringLiteral("INSERT INTO AtividadeEconomicaContribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, "
                                  "nuCNPJCPFDigito, cdAtividade, flAtividadePrincipal, nuINMBase, nuINMFilial) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {chave.nuCNPJCPFBase, chave.nuCNPJCPFFilial, chave.nuCNPJCPFDigito, codigo,
                    LinhaAtividadePrincipal(linha) ? QStringLiteral("S") : QStringLiteral("N"), chave.nuINMBase,
                    chave.nuINMFilial});
    }
}

void moverPrincipal(Database& db, const ChaveContribuinte& chave, const QStringList& linhas) {
    // An empty list leaves the stored flags alone. Otherwise every 'S' is cleared first and then
    // each marked line's code is set to 'S', so a list with no marked line leaves no principal
    // activity.
    if (linhas.isEmpty()) return;
    db.execute(QStringLiteral("UPDATE AtividadeEconomicaContribuinte SET flAtividadePrincipal = 'N' WHERE ") +
                   ChaveContribuinte::filtro() + QStringLiteral(" AND flAtividadePrincipal = 'S'"),
               chave.valores());
    for (const QString& linha : linhas)
        if (LinhaAtividadePrincipal(linha))
            db.execute(QStringLiteral("UPDATE AtividadeEconomicaContribuinte SET flAtividadePrincipal = 'S' WHERE ") +
                           kFiltroAtividade,
                       valoresComAtividade(chave, CodigoAtividadeLinha(linha)));
}

void excluirMarcadas(Database& db, const ChaveContribuinte& chave, const LinhasAtividade& lista) {
    for (int i = 0; i < lista.linhas.size(); ++i)
        if (lista.marcada(i))
            db.execute(QStringLiteral("DELETE FROM AtividadeEconomicaContribuinte WHERE ") + kFiltroAtividade,
                       valoresComAtividade(chave, CodigoAtividadeLinha(lista.linhas.at(i))));
}

}  // namespace

QString FormatarCodigoAtividade(qint64 cdAtividade) {
    // For example, 6201501 is split 4-1-2 as "6201-5/01". With eight digits, 12345678, extra is 1
    // and the result is "12345-6/78".
    const QString d = PreencherZeros(cdAtividade, 7);
    // A longer number keeps its extra leading digits, as a number pattern does.
    const int extra = d.size() - 7;
    return d.left(4 + extra) + QLatin1Char('-') + d.mid(4 + extra, 1) + QLatin1Char('/') + d.mid(5 + extra);
}

QString LinhaAtividade(qint64 cdAtividade, const QString& dsAtividade) {
    return QStringLiteral("- ") + FormatarCodigoAtividade(cdAtividade) + QStringLiteral(" - ") + dsAtividade;
}

qint64 CodigoAtividadeLinha(const QString& linha) {
    // This reads the positions LinhaAtividade lays out for a seven-digit code: "- 6201-5/01 - ..."
    // gives "6201"+"5"+"01", which is 6201501. A line that yields no number, such as an empty one,
    // gives 0.
    const QString digitos = linha.mid(2, 4) + linha.mid(7, 1) + linha.mid(9, 2);
    bool ok = false;
    const qint64 codigo = digitos.toLongLong(&ok);
    return ok ? codigo : 0;
}

bool LinhaAtividadePrincipal(const QString& linha) {
    return linha.contains(kMarcadorPrincipal) || linha.contains(kTab + QStringLiteral("Atividade"));
}

QString RetirarMarcadorAtividade(const QString& linha) {
    // Everything from the first tab on is dropped, whichever marker it carried.
    const int tab = linha.indexOf(kTab);
    return tab < 0 ? linha : linha.left(tab);
}

int LinhasAtividade::quantidadeMarcadas() const {
    int n = 0;
    for (int i = 0; i < linhas.size(); ++i)
        if (marcada(i)) ++n;
    return n;
}

QStringList CarregarAtividadesContribuinte(Database& db, const ChaveContribuinte& chave) {
    // The inner join drops stored codes that CNAE lacks, and rows come in code order.
    Recordset rs = db.query(
        QStringLiteral("SELECT CNAE.dsAtividade, CNAE.STATIVO, AEC.cdAtividade, AEC.flAtividadePrincipal "
                       "FROM AtividadeEconomicaContribuinte AEC, CNAE CNAE WHERE ") +
            ChaveContribuinte::filtro(QStringLiteral("AEC")) +
            QStringLiteral(" AND AEC.cdAtividade = CNAE.cdAtividade ORDER BY AEC.cdAtividade"),
        chave.valores());
    QStringList linhas;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QString linha = LinhaAtividade(rs.integer(QStringLiteral("cdAtividade")), rs.text(QStringLiteral("dsAtividade")));
        const QVariant principal = rs.value(QStringLiteral("flAtividadePrincipal"));
        // An inactive code shows only the inactive marker, even when it is flagged principal. An
        // active code counts as principal unless its flag is exactly "N", so a Null flag marks it
        // too.
        if (rs.text(QStringLiteral("STATIVO")) == QLatin1String("N"))
            linha += kTab + kMarcadorInativa;
        else if (principal.isNull() || principal.toString() != QLatin1String("N"))
            linha += kTab + kMarcadorPrincipalCarregado;
        linhas.append(linha);
    }
    return linhas;
}

void GravarAtividadesContribuinte(Database& db, const ChaveContribuinte& chave, const QString& operacao,
                                  const LinhasAtividade& lista) {
    // Every statement of one operation runs inside this transaction, and commit is reached only
    // after all of them ran. An unknown operation commits with nothing changed.
    Transaction t(db);
    if (operacao == QLatin1String("INSERIR"))
        inserirLinhas(db, chave, lista.linhas);
    else if (operacao == QLatin1String("ALTERAR"))
        moverPrincipal(db, chave, lista.linhas);
    else if (operacao == QLatin1String("EXCLUIR"))
        excluirMarcadas(db, chave, lista);
    t.commit();
}

void MarcarAtividadePrincipal(LinhasAtividade& lista) {
    if (lista.atual < 0 || lista.atual >= lista.linhas.size()) return;
    // When several lines carry the mark, the last one is taken as the principal.
    int principal = -1;
    for (int i = 0; i < lista.linhas.size(); ++i)
        if (LinhaAtividadePrincipal(lista.linhas.at(i))) principal = i;
    QString& atual = lista.linhas[lista.atual];
    // With no principal, or when the current line is the principal, the current line's marker is
    // toggled. Otherwise the mark moves: with lines A (marked) and B and atual 1, A loses its
    // marker and B gains it.
    if (principal < 0 || principal == lista.atual) {
        if (LinhaAtividadePrincipal(atual))
            atual = RetirarMarcadorAtividade(atual);
        else
            atual += kTab + kMarcadorPrincipal;
        return;
    }
    lista.linhas[principal] = RetirarMarcadorAtividade(lista.linhas.at(principal));
    atual += kTab + kMarcadorPrincipal;
}

bool ListaPossuiAtividadePrincipal(const QStringList& linhas) {
    for (const QString& l : linhas)
        if (LinhaAtividadePrincipal(l)) return true;
    return false;
}

QString AtividadeUtilizadaEmNotas(Database& db, const LinhasAtividade& lista) {
    for (int i = 0; i < lista.linhas.size(); ++i) {
        if (!lista.marcada(i)) continue;
        const qint64 codigo = CodigoAtividadeLinha(lista.linhas.at(i));
        // The query has no taxpayer key, so a code counts as used when any issued invoice in the
        // database has it, or has a code whose successor it is.
        const bool usada = !db.query(QStringLiteral("SELECT 1 FROM CNAE INNER JOIN NotaFiscalEmitida "
                                                    "ON CNAE.cdAtividade = NotaFiscalEmitida.cdAtividade "
                                                    "WHERE CNAE.cdAtividade = ? OR CNAE.CDATIVIDADE_PARA = ? LIMIT 1"),
                                     {codigo, codigo})
                                .isEmpty();
        // The answer is the first used marked line in list order, without "- " and its marker,
        // such as "6201-5/01 - ...". It is empty when no marked line is used.
        if (usada) return RetirarMarcadorAtividade(lista.linhas.at(i).mid(2));
    }
    return {};
}

QString CondicaoAtividadeTrazida(const QString& tabela) {
    // An empty table name leaves the columns unqualified. The IS NOT NULL guard turns a Null
    // description into false rather than Null, so NOT of the condition stays meaningful.
    const QString t = tabela.isEmpty() ? QString() : tabela + QLatin1Char('.');
    // The description is the program's own constant, written as an SQL text.
    QString descricao = kDescricaoAtividadeTrazida;
    // Quotes are doubled so the constant stays a single SQL string literal.
    descricao.replace(QLatin1Char('\''), QStringLiteral("''"));
    // True or false, never Null: the callers negate it too.
    return QStringLiteral("(%1cdNivelAtiv3 IS NULL AND %1dsAtividade IS NOT NULL AND %1dsAtividade = '%2')")
        .arg(t, descricao);
}

bool AtividadeInativa(Database& db, qint64 cdAtividade) {
    try {
        const Recordset rs =
            db.query(QStringLiteral("SELECT STATIVO FROM CNAE WHERE cdAtividade = ?"), {cdAtividade});
        // A code that CNAE lacks, a STATIVO other than exactly "N", or a database error all answer
        // false.
        return !rs.isEmpty() && rs.text(QStringLiteral("STATIVO")) == QLatin1String("N");
    } catch (const DbError&) {
        return false;
    }
}

QString AtividadeSubstituta(Database& db, qint64 cdAtividade) {
    try {
        const Recordset rs =
            db.query(QStringLiteral("SELECT CDATIVIDADE_PARA FROM CNAE WHERE cdAtividade = ?"), {cdAtividade});
        // An empty string stands for no successor: a missing code, a Null successor or, below, a
        // database error.
        if (rs.isEmpty() || rs.isNull(QStringLiteral("CDATIVIDADE_PARA"))) return {};
        return rs.value(QStringLiteral("CDATIVIDADE_PARA")).toString().trimmed();
    } catch (const DbError&) {
        return {};
    }
}

}  // namespace kvo
