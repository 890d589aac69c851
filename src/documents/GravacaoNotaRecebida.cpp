/*
 * Turns a received-invoice row's cells into a NotaRecebida and writes it to NotaFiscalRecebida.
 * Whether ISS was withheld ("S") decides which of the retention date, rate, ISS value and Simples
 * answer are read and which are defaulted. The resulting struct then feeds the duplicate lookup
 * and, through valoresNota, the insert or update, whose placeholder order follows that helper.
 */
#include "documents/GravacaoNotaRecebida.h"

#include "core/rules/DuplicataDocumento.h"
#include "documents/GravacaoNotaEmitida.h"
#include "documents/RegrasCupom.h"
#include "platform/Win1252.h"

namespace kvo {

namespace {

QVariant textoOuNulo(const QVariant& v) {
    const QString t = celula::texto(v);
    return t.isEmpty() ? QVariant() : QVariant(t);
}

}  // namespace

std::optional<NotaRecebida> notaRecebidaDasCelulas(const CelulasNotaRecebida& c, bool inserir) {
    NotaRecebida n;
    const auto emissao = celula::data(c.emissao);
    // The emission date is required here: a blank or unreadable cell refuses the row.
    if (!emissao) return std::nullopt;
    n.emissao = *emissao;
    n.issRetido = win1252::maiusculas(celula::texto(c.issRetido));
    // The retention date is read only for a withheld row; otherwise it stays Null even if typed.
    if (n.retido() && !celula::vazia(c.retencao)) {
        const auto retencao = celula::data(c.retencao);
        if (!retencao) return std::nullopt;
        n.retencao = *retencao;
    }
    if (!celula::vazia(c.tipoDocumento)) {
        const auto tipo = inteiroCelula(c.tipoDocumento);
        if (!tipo) return std::nullopt;
        n.tipoDocumento = *tipo;
    }
    n.serie = textoOuNulo(c.serie);
    n.subSerie = textoOuNulo(c.subSerie);
    const auto numero = celula::inteiro(c.numero);
    const auto valor = celula::valor(c.valor);
    // Number and value are both required, and either one failing to read refuses the row.
    if (!numero || !valor) return std::nullopt;
    n.numero = *numero;
    n.valor = *valor;
    const QString optante = win1252::maiusculas(celula::texto(c.prestadorSimples));
    if (!optante.isEmpty()) n.prestadorSimples = optante;
    else if (n.retido()) n.prestadorSimples = QStringLiteral("N");
    if (n.retido()) {
        // Because the rate stays an empty QVariant on a change, the UPDATE writes Null into
        // pcAliquotaISS for a blank rate.
        if (celula::vazia(c.aliquota)) {
            if (inserir) n.aliquota = 0.0;
        } else {
            const auto aliquota = celula::aliquota(c.aliquota);
            if (!aliquota) return std::nullopt;
            n.aliquota = *aliquota;
        }
        if (!celula::vazia(c.valorISS)) {
            const auto iss = celula::valor(c.valorISS);
            if (!iss) return std::nullopt;
            n.valorISS = *iss;
        }
    } else {
        // A row without withholding stores rate 0 and, since valorISS is never read for it, ISS 0
        // as well, whatever those cells hold.
        n.aliquota = 0.0;
    }
    // The provider's number is split even when its cell is blank.
    dividirDocumentoPessoa(celula::texto(c.prestador), n.basePrestador, n.filialPrestador, n.digitoPrestador);
    n.municipio = codigoMunicipioPrestador(c.municipio);
    return n;
}

bool existeNotaRecebidaDuplicada(Database& db, const ChaveDeclaracao& chave, const NotaRecebida& n,
                                 std::optional<qint64> excluir) {
    // A blank rate compares as 0.
    const Params valores{n.emissao,   n.numero,   n.serie,     n.subSerie,      n.tipoDocumento,
                         n.valor,     n.aliquota, n.issRetido, n.valorISS,      n.municipio,
                         n.basePrestador, n.filialPrestador, n.digitoPrestador};
    return documentoDuplicado(db, chave, kDuplicataNotaRecebida, valores, excluir).has_value();
}

namespace {
Params valoresNota(const NotaRecebida& n) {
    return {n.emissao,         n.retencao,         n.tipoDocumento,    n.serie,         n.subSerie,
            n.numero,          n.valor,            n.issRetido,        n.prestadorSimples, n.aliquota,
            n.valorISS,        n.basePrestador,    n.filialPrestador,  n.digitoPrestador, n.municipio};
}
}  // namespace

qint64 inserirNotaRecebida(Database& db, const ChaveDeclaracao& chave, const NotaRecebida& n) {
    // The 22 placeholders take the note's 15 values, then the declaration key's 7.
    db.execute(QStringLiteral("INSERT INTO NotaFiscalRecebida (dtEmissaoNFiscalRec, dtPagamentoNFiscalRec, "
                              "cdTipoDocumento, cdSerieNFiscalRec, cdSubSerieNFiscalRec, nuNotaFiscalRec, "
                              "vlServicoNFiscalRec, flISSRetidoNFiscalRec, FLPrestadorSimplesNacional, pcAliquotaISS, "
                              "vlISSRetidoNFiscalRec, nuCNPJCPFBasePrestador, nuCNPJCPFFilialPrestador, "
                              "nuCNPJCPFDigitoPrestador, flMunicipioPrestador, aaRef, mmRef, nuCNPJCPFBase, "
                              "nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               valoresNota(n) + chave.valores());
    return db.lastInsertId();
}

void alterarNotaRecebida(Database& db, qint64 id, const NotaRecebida& n) {
    // The 15 SET values come first, and the id binds to the WHERE placeholder.
    db.execute(QStringLiteral("UPDATE NotaFiscalRecebida SET dtEmissaoNFiscalRec = ?, dtPagamentoNFiscalRec = ?, "
                              "cdTipoDocumento = ?, cdSerieNFiscalRec = ?, cdSubSerieNFiscalRec = ?, "
                              "nuNotaFiscalRec = ?, vlServicoNFiscalRec = ?, flISSRetidoNFiscalRec = ?, "
                              "FLPrestadorSimplesNacional = ?, pcAliquotaISS = ?, vlISSRetidoNFiscalRec = ?, "
                              "nuCNPJCPFBasePrestador = ?, nuCNPJCPFFilialPrestador = ?, nuCNPJCPFDigitoPrestador = ?, "
                              "flMunicipioPrestador = ? WHERE sqNotaFiscalRec = ?"),
               valoresNota(n) + Params{id});
}

}  // namespace kvo
