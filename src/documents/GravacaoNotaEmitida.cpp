/*
 * Turns an issued-invoice row's grid cells into column values and writes them to
 * NotaFiscalEmitida. notaDasCelulas reads and checks the cells, leaving blank ones at their
 * defaults. The same NotaEmitida then feeds the duplicate lookup and, through valoresNota, the
 * insert or update, whose placeholder order must match that helper's order. A buyer's number goes
 * through dividirDocumentoPessoa into three separate columns.
 */
#include "documents/GravacaoNotaEmitida.h"

#include "core/rules/DocumentoPessoa.h"
#include "core/rules/Documentos.h"
#include "core/rules/DuplicataDocumento.h"
#include "core/rules/SituacaoNota.h"
#include "platform/Money.h"
#include "platform/Win1252.h"

#include <cmath>

namespace kvo {

namespace {

// A whole number a cell stands for; nothing for a fraction or one too large.
std::optional<qint64> inteiro(const QVariant& v) {
    const auto x = celula::inteiro(v);
    // A fraction, or a magnitude above 9e15, gives nothing, which keeps the cast to qint64 within
    // range and whole.
    if (!x || std::floor(*x) != *x || std::fabs(*x) > 9e15) return std::nullopt;
    return static_cast<qint64>(*x);
}

QVariant textoOuNulo(const QVariant& v) {
    const QString t = celula::texto(v);
    return t.isEmpty() ? QVariant() : QVariant(t);
}

}  // namespace

void dividirDocumentoPessoa(const QString& celulaTexto, qint64& base, int& filial, int& digito) {
    const QString t = celulaTexto.trimmed();
    const QString digitos = RetirarMascara(t);
    // The three outputs start at 0, so a number the split refuses leaves 0, 0, 0.
    base = 0;
    filial = 0;
    digito = 0;
    // The class is judged from the trimmed text as typed, mask included, while the split works on
    // the bare digits.
    if (ClassificarCPFCNPJ(t) == ClasseCPFCNPJ::CPF) {
        if (const auto p = dividirCPFCNPJ(digitos, true)) {
            base = p->base;
            digito = p->digito;
        }
        return;
    }
    // Anything not classed as a CPF is a CNPJ. Fewer than 14 digits are padded with zeros on the
    // left, so the 13 digits "1234567000189" become "01234567000189", and right(14) keeps the last
    // 14 of a longer run.
    QString cnpj = digitos;
    if (cnpj.size() < 14) cnpj = QString(14 - cnpj.size(), QLatin1Char('0')) + cnpj;
    if (const auto p = dividirCPFCNPJ(cnpj.right(14), false)) {
        base = p->base;
        filial = p->filial;
        digito = p->digito;
    }
}

std::optional<NotaEmitida> notaDasCelulas(const CelulasNotaEmitida& c) {
    NotaEmitida n;
    n.situacao = win1252::maiusculas(celula::texto(c.situacao));
    // A blank date leaves emissao invalid, which is bound as Null; only a non-blank cell that is
    // no date refuses the row.
    if (const auto d = celula::data(c.emissao)) n.emissao = *d;
    else if (!celula::vazia(c.emissao)) return std::nullopt;
    n.serie = textoOuNulo(c.serie);
    n.subSerie = textoOuNulo(c.subSerie);
    if (!celula::vazia(c.numero)) {
        const auto numero = inteiro(c.numero);
        if (!numero) return std::nullopt;
        n.numero = *numero;
    }
    if (!celula::vazia(c.tipoDocumento)) {
        const auto tipo = inteiro(c.tipoDocumento);
        if (!tipo) return std::nullopt;
        n.tipoDocumento = *tipo;
    }
    if (!celula::vazia(c.valor)) {
        const auto v = celula::valor(c.valor);
        if (!v) return std::nullopt;
        n.valor = *v;
    }
    if (!celula::vazia(c.aliquota)) {
        const auto v = celula::aliquota(c.aliquota);
        if (!v) return std::nullopt;
        n.aliquota = *v;
    }
    // A lost note never stores an activity: the cell is skipped and atividade stays Null even when
    // typed, so that cell can never refuse the row.
    if (!celula::vazia(c.atividade) && n.situacao != SituacaoNota::Extraviada) {
        const auto atividade = inteiro(c.atividade);
        if (!atividade) return std::nullopt;
        n.atividade = *atividade;
    }
    if (!celula::vazia(c.tomador))
        dividirDocumentoPessoa(celula::texto(c.tomador), n.baseTomador, n.filialTomador, n.digitoTomador);
    return n;
}

bool existeNotaEmitidaDuplicada(Database& db, const ChaveDeclaracao& chave, const NotaEmitida& n,
                                std::optional<qint64> excluir) {
    // A blank number, sub-série or activity matches a stored Null (and a
    // blank série or sub-série an empty text as well).
    Params valores{n.emissao.isValid() ? QVariant(n.emissao) : QVariant(),
                   n.numero,
                   n.situacao,
                   n.serie,
                   n.subSerie,
                   n.tipoDocumento,
                   n.valor,
                   n.aliquota,
                   n.atividade,
                   n.baseTomador,
                   n.filialTomador,
                   n.digitoTomador};
    // With compararISS the ISS is appended as a thirteenth value and the lookup that also compares
    // it is chosen, so the count and order here must match whichever of the two lookups is used.
    if (n.compararISS) valores << n.iss();
    return documentoDuplicado(db, chave, n.compararISS ? kDuplicataNotaEmitidaComISS : kDuplicataNotaEmitida, valores,
                              excluir)
        .has_value();
}

namespace {
// The order matches the first thirteen columns of both the INSERT and the UPDATE below.
Params valoresNota(const NotaEmitida& n) {
    return {n.situacao,      n.emissao.isValid() ? QVariant(n.emissao) : QVariant(),
            n.serie,         n.subSerie,
            n.numero,        n.tipoDocumento,
            n.valor,         n.aliquota,
            n.iss(),         n.atividade,
            n.baseTomador,   n.filialTomador,
            n.digitoTomador};
}
}  // namespace

qint64 inserirNotaEmitida(Database& db, const ChaveDeclaracao& chave, const NotaEmitida& n) {
    // The 21 placeholders take the note's 13 values, then the declaration key's 7 (aaRef through
    // nuINMFilial), then sqServico, in that order.
    db.execute(QStringLiteral("INSERT INTO NotaFiscalEmitida (stSituacaoNotaFiscal, dtEmissaoNFiscalEmit, "
                              "cdSerieNFiscalEmit, cdSubSerieNFiscalEmit, nuNotaFiscalEmit, cdTipoDocumento, "
                              "vlServicoNFiscalEmit, pcAliquotaISS, vlISSNFiscalEmit, cdAtividade, "
                              "nuCNPJCPFBaseTomador, nuCNPJCPFFilialTomador, nuCNPJCPFDigitoTomador, aaRef, mmRef, "
                              "nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial, sqServico) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               valoresNota(n) + chave.valores() + Params{n.sqServico});
    return db.lastInsertId();
}

void alterarNotaEmitida(Database& db, qint64 id, const NotaEmitida& n) {
    QString sql = QStringLiteral("UPDATE NotaFiscalEmitida SET stSituacaoNotaFiscal = ?, dtEmissaoNFiscalEmit = ?, "
                                 "cdSerieNFiscalEmit = ?, cdSubSerieNFiscalEmit = ?, nuNotaFiscalEmit = ?, "
                                 "cdTipoDocumento = ?, vlServicoNFiscalEmit = ?, pcAliquotaISS = ?, "
                                 "vlISSNFiscalEmit = ?, cdAtividade = ?, nuCNPJCPFBaseTomador = ?, "
                                 "nuCNPJCPFFilialTomador = ?, nuCNPJCPFDigitoTomador = ?");
    // A cancelled note keeps its substitute-note columns and any other situation clears them. Only
    // a note that is neither cancelled nor lost also clears sqMotivo, so a lost note keeps its
    // reason.
    if (n.situacao != SituacaoNota::Cancelada) {
        sql += QStringLiteral(", dtEmissaoNFSubstituta = NULL, nuNotaFiscalSubstituta = NULL, "
                              "cdSerieNFSubstituta = NULL, cdSubSerieNFSubstituta = NULL, "
                              "cdTipoDocumentoNotaSubstituta = NULL");
        if (n.situacao != SituacaoNota::Extraviada) sql += QStringLiteral(", sqMotivo = NULL");
    }
    sql += QStringLiteral(" WHERE sqNotaFiscalEmit = ?");
    // The id binds to the WHERE placeholder after the 13 SET values; sqServico is not in the SET
    // list, so it stays as stored.
    db.execute(sql, valoresNota(n) + Params{id});
}

QString textoTotalNotas(const std::optional<double>& soma) {
    // A missing sum means no row counted and shows "0,00" without calling the formatter.
    return soma ? formatarNumero(*soma, QStringLiteral("#,###,###.#0")) : QStringLiteral("0,00");
}

}  // namespace kvo
