/*
 * Turns the cells of a deduction grid row into a DocumentoDeducao, checks it for duplicates in the
 * declaration, and writes or deletes rows of NotaFiscalMaterial or NotaServicoSubEmpreitado.
 * documentoDeducao answers nothing when a required cell does not parse, and its result is what
 * existeDeducaoDuplicada compares and gravarDeducao stores. The material tab has its own table and
 * a shorter column set, and the other tabs share NotaServicoSubEmpreitado and differ only in the
 * last column (stTipoServicoPublicidade for production, vlServicoAplicado otherwise).
 * gravarDeducao and excluirDeducoes each run in one transaction together with the caller's
 * recalculation, which receives the row id after a write or 0 after a deletion.
 */
#include "deductions/GravacaoDeducao.h"

#include "core/rules/DuplicataDocumento.h"
#include "core/rules/CodigoMunicipio.h"
#include "core/rules/Documentos.h"
#include "documents/GravacaoNotaEmitida.h"
#include "platform/Win1252.h"

#include <cmath>

namespace kvo {

namespace {

// A series cell: Null when blank after trimming, else as typed.
QVariant textoOuNulo(const QVariant& v) {
    if (celula::vazia(v)) return {};
    return v.toString();
}

// A blank cell counts as 0, while a non-blank cell that celula::valor cannot parse still yields
// nothing and so rejects the document.
std::optional<double> valorOuZero(const QVariant& v) {
    if (celula::vazia(v)) return 0.0;
    return celula::valor(v);
}

// Same rule as valorOuZero, for a rate cell read through celula::aliquota.
std::optional<double> aliquotaOuZero(const QVariant& v) {
    if (celula::vazia(v)) return 0.0;
    return celula::aliquota(v);
}

// Either known letter, in any case, is stored as its municipality code; any other text is stored
// as typed.
QString municipioArmazenado(const QVariant& v) {
    const QString t = celula::texto(v);
    if (t.compare(CodigoMunicipio::LetraOrvalina, Qt::CaseInsensitive) == 0) return CodigoMunicipio::Orvalina;
    if (t.compare(CodigoMunicipio::LetraOutros, Qt::CaseInsensitive) == 0) return CodigoMunicipio::Outros;
    return t;
}

}  // namespace

// Material rows go to NotaFiscalMaterial, and every other tab shares NotaServicoSubEmpreitado.
QString tabelaDeducao(AbaDeducao aba) {
    return aba == AbaDeducao::Material ? QStringLiteral("NotaFiscalMaterial") : QStringLiteral("NotaServicoSubEmpreitado");
}

// The id column of the same table tabelaDeducao picks, used by excluirDeducoes.
QString colunaIdDeducao(AbaDeducao aba) {
    return aba == AbaDeducao::Material ? QStringLiteral("sqNotaFiscalMaterial") : QStringLiteral("sqNotaFiscalSubEmp");
}

QString mensagemDeducaoDuplicada(bool inserir) { return mensagemDuplicada(inserir); }

std::optional<DocumentoDeducao> documentoDeducao(AbaDeducao aba, const CelulasDeducao& c, bool aplicadoVisivel) {
    DocumentoDeducao d;
    // Emission date, number and value are required on every tab, and a failed parse of any of them
    // answers nothing.
    const auto emissao = celula::data(c.dtEmissao);
    if (!emissao) return std::nullopt;
    d.emissao = *emissao;
    const auto numero = celula::inteiro(c.nuNotaFiscal);
    // The number must be whole and below 1e10 in size before it becomes a qint64: 123.0 passes,
    // while 12.5 and 10000000000 fail.
    if (!numero || std::floor(*numero) != *numero || std::fabs(*numero) >= 1e10) return std::nullopt;
    d.numero = static_cast<qint64>(*numero);
    const auto valor = celula::valor(c.vlServico);
    if (!valor) return std::nullopt;
    d.valor = *valor;
    // The applied value is read only when its column is visible and never on the production tab;
    // blank counts as 0, and when it is not read d.aplicado keeps the value DocumentoDeducao
    // starts with.
    if (aplicadoVisivel && aba != AbaDeducao::Producao) {
        const auto aplicado = valorOuZero(c.vlAplicado);
        if (!aplicado) return std::nullopt;
        d.aplicado = *aplicado;
    }
    const bool material = aba == AbaDeducao::Material;
    // Blank series and sub-series go in as Null, which the duplicate check matches against a
    // stored Null or empty text.
    d.serie = textoOuNulo(c.cdSerie);
    d.subSerie = textoOuNulo(c.cdSubSerie);
    // The document cell is split into base, filial and digit, which become the provider's or
    // supplier's columns.
    dividirDocumentoPessoa(celula::texto(c.nuCNPJCPF), d.base, d.filial, d.digito);
    // Material rows end here, with the operation letter in upper case; the type, municipality and
    // ISS fields below apply only to the other tabs.
    if (material) {
        d.operacao = win1252::maiusculas(celula::texto(c.stOperacao));
        return d;
    }

    // The document type is required outside the material tab.
    const auto tipo = celula::inteiro(c.cdTipoDocumento);
    if (!tipo) return std::nullopt;
    d.tipoDocumento = static_cast<int>(*tipo);
    d.municipio = municipioArmazenado(c.flMunicipioPrestador);
    d.retido = win1252::maiusculas(celula::texto(c.stISSRetido));
    const QString simples = win1252::maiusculas(celula::texto(c.FLPrestadorSimplesNacional));
    // With retained ISS ("S") the payment date is optional but must parse when present, a blank
    // rate or amount counts as 0, and a blank Simples flag becomes "N". Otherwise payment, rate
    // and retained amount stay unset and a blank flag stays Null.
    if (d.retido == QLatin1String("S")) {
        if (!celula::vazia(c.dtPagamento)) {
            const auto pagamento = celula::data(c.dtPagamento);
            if (!pagamento) return std::nullopt;
            d.pagamento = *pagamento;
        }
        const auto aliquota = aliquotaOuZero(c.pcAliquotaISS);
        const auto retido = valorOuZero(c.vlISSRetido);
        if (!aliquota || !retido) return std::nullopt;
        d.aliquota = *aliquota;
        d.valorRetido = *retido;
        d.simples = simples.isEmpty() ? QStringLiteral("N") : simples;
    } else {
        d.simples = simples.isEmpty() ? QVariant() : QVariant(simples);
    }
    // The list holds "P" and "V"; a letter typed in the cell counts the same.
    if (aba == AbaDeducao::Producao) {
        // A blank service type is stored as Null, and a typed one in upper case.
        const QString t = win1252::maiusculas(celula::texto(c.stTipoServico));
        d.tipoServico = t.isEmpty() ? QVariant() : QVariant(t);
    }
    return d;
}

bool existeDeducaoDuplicada(Database& db, const ChaveDeclaracao& chave, AbaDeducao aba, const DocumentoDeducao& d,
                            std::optional<qint64> excluir) {
    // The declaration (every declared service of it), then the document's
    // columns; a blank series or sub-series matches a stored Null or empty text.
    if (aba == AbaDeducao::Material)
        return documentoDuplicado(db, chave, kDuplicataNotaMaterial,
                                  {d.emissao, d.serie, d.subSerie, d.numero, d.valor, d.base, d.filial, d.digito},
                                  excluir)
            .has_value();
    // Values go by position, in the order the duplicate query takes them; production adds its
    // service type as the last value.
    Params valores{d.emissao,     d.serie,     d.subSerie,    d.numero,    d.tipoDocumento,
                   d.aliquota,    d.retido,    d.valorRetido, d.municipio, d.valor,
                   d.base,        d.filial,    d.digito};
    if (aba == AbaDeducao::Producao) valores << d.tipoServico;
    return documentoDuplicado(db, chave,
                              aba == AbaDeducao::Producao ? kDuplicataNotaProducao : kDuplicataNotaSubEmpreitada,
                              valores, excluir)
        .has_value();
}

namespace {

qint64 inserir(Database& db, const ChaveServicoDeclarado& s, AbaDeducao aba, const DocumentoDeducao& d) {
    const ChaveContribuinte& k = s.declaracao.contribuinte;
    // The eight key values tie the row to taxpayer, competence and declared service, and lead both
    // INSERT statements.
    const Params chave{k.nuCNPJCPFBase, k.nuCNPJCPFFilial, k.nuCNPJCPFDigito, k.nuINMBase, k.nuINMFilial,
                      s.declaracao.competencia.aaRef, s.declaracao.competencia.mmRef, s.sqServico};
    const QString colunasChave =
        QStringLiteral("nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial, aaRef, mmRef, sqServico");
    if (aba == AbaDeducao::Material) {
        // Eighteen markers: the eight key values, then the ten document values in the order of the
        // column list.
        db.execute(QStringLiteral("INSERT INTO NotaFiscalMaterial (") + colunasChave +
                       QStringLiteral(", nuNotaFiscalMaterial, cdSerieNFiscalMaterial, dtEmissaoNFiscalMaterial, "
                                      "cdSubSerieNFiscalMaterial, vlMaterial, vlMaterialAplicado, nuCNPJBaseFornecedor, "
                                      "nuCNPJFilialFornecedor, nuCNPJDigitoFornecedor, stOperacao) "
                                      "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                   chave + Params{d.numero, d.serie, d.emissao, d.subSerie, d.valor, d.aplicado, d.base, d.filial,
                                  d.digito, d.operacao});
        // The new row's id is what gravarDeducao returns and hands to the recalculation.
        return db.lastInsertId();
    }
    const bool producao = aba == AbaDeducao::Producao;
    QString colunas = colunasChave +
                      QStringLiteral(", nuNotaFiscalSubEmp, cdSerieNFiscalSubEmp, dtEmissaoNFSubEmp, "
                                     "cdSubSerieNFiscalSubEmp, vlServicoSubEmp, nuCNPJCPFBaseSubEmp, "
                                     "nuCNPJCPFFilialSubEmp, nuCNPJCPFDigitoSubEmp, flMunicipioPrestador, cdTipoDocumento, "
                                     "flISSRetidoNFSubEmp, dtPagamentoNFSubEmp, pcAliquotaISS, vlISSRetidoSubEmp, "
                                     "FLPrestadorSimplesNacional");
    Params valores = chave + Params{d.numero,      d.serie,    d.emissao,       d.subSerie,  d.valor,
                                    d.base,        d.filial,   d.digito,        d.municipio, d.tipoDocumento,
                                    d.retido,      d.pagamento, d.aliquota,     d.valorRetido, d.simples};
    // The one column the two tabs of this table do not share goes last, in the column list and in
    // the values alike.
    colunas += producao ? QStringLiteral(", stTipoServicoPublicidade") : QStringLiteral(", vlServicoAplicado");
    valores << (producao ? d.tipoServico : QVariant(d.aplicado));
    // One marker per value, so the count follows the list: 8 key + 15 document + 1 tab column =
    // 24.
    QStringList marcas;
    for (int i = 0; i < valores.size(); ++i) marcas << QStringLiteral("?");
    db.execute(QStringLiteral("INSERT INTO NotaServicoSubEmpreitado (%1) VALUES (%2)").arg(colunas, marcas.join(',')),
               valores);
    return db.lastInsertId();
}

void alterar(Database& db, AbaDeducao aba, qint64 id, const DocumentoDeducao& d) {
    // Rows the UPDATE touched; zero is turned into an error below.
    int n = 0;
    if (aba == AbaDeducao::Material) {
        n = db.execute(QStringLiteral("UPDATE NotaFiscalMaterial SET nuNotaFiscalMaterial = ?, cdSerieNFiscalMaterial = ?, "
                                      "dtEmissaoNFiscalMaterial = ?, cdSubSerieNFiscalMaterial = ?, vlMaterial = ?, "
                                      "vlMaterialAplicado = ?, nuCNPJBaseFornecedor = ?, nuCNPJFilialFornecedor = ?, "
                                      "nuCNPJDigitoFornecedor = ?, stOperacao = ? WHERE sqNotaFiscalMaterial = ?"),
                       {d.numero, d.serie, d.emissao, d.subSerie, d.valor, d.aplicado, d.base, d.filial, d.digito,
                        d.operacao, id});
    } else {
        // The insert's document columns without the key columns, with the id appended last for the
        // WHERE.
        const bool producao = aba == AbaDeducao::Producao;
        QString sql = QStringLiteral(
            "UPDATE NotaServicoSubEmpreitado SET nuNotaFiscalSubEmp = ?, cdSerieNFiscalSubEmp = ?, dtEmissaoNFSubEmp = ?, "
            "cdSubSerieNFiscalSubEmp = ?, vlServicoSubEmp = ?, nuCNPJCPFBaseSubEmp = ?, nuCNPJCPFFilialSubEmp = ?, "
            "nuCNPJCPFDigitoSubEmp = ?, flMunicipioPrestador = ?, cdTipoDocumento = ?, flISSRetidoNFSubEmp = ?, "
            "dtPagamentoNFSubEmp = ?, pcAliquotaISS = ?, vlISSRetidoSubEmp = ?, FLPrestadorSimplesNacional = ?");
        Params p{d.numero, d.serie,         d.emissao, d.subSerie,  d.valor,     d.base,      d.filial,     d.digito,
                 d.municipio, d.tipoDocumento, d.retido, d.pagamento, d.aliquota, d.valorRetido, d.simples};
        sql += producao ? QStringLiteral(", stTipoServicoPublicidade = ?") : QStringLiteral(", vlServicoAplicado = ?");
        p << (producao ? d.tipoServico : QVariant(d.aplicado));
        sql += QStringLiteral(" WHERE sqNotaFiscalSubEmp = ?");
        p << id;
        n = db.execute(sql, p);
    }
    // The row went away under the window (deleted elsewhere): nothing was stored.
    if (n == 0) throw DbError(3167, QStringLiteral("Record is deleted."));
}

}  // namespace

qint64 gravarDeducao(Database& db, const ChaveServicoDeclarado& servico, AbaDeducao aba, const DocumentoDeducao& doc,
                     std::optional<qint64> id, const RecalculoMapa& recalcular) {
    // commit is reached only when the write and the recalculation both return; a throw from either
    // skips it.
    Transaction t(db);
    qint64 sq = 0;
    if (id) {
        sq = *id;
        alterar(db, aba, sq, doc);
    } else {
        sq = inserir(db, servico, aba, doc);
    }
    // The recalculation runs inside the same transaction, so the document and the recalculated map
    // are committed together.
    if (recalcular) recalcular(sq);
    t.commit();
    return sq;
}

void excluirDeducoes(Database& db, AbaDeducao aba, const QList<qint64>& ids, const RecalculoMapa& recalcular) {
    Transaction t(db);
    // The table and id column come from the tab helpers, and one DELETE runs per id.
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(tabelaDeducao(aba), colunaIdDeducao(aba));
    for (qint64 id : ids) db.execute(sql, {id});
    // Gets 0 because no single row remains; an empty id list deletes nothing and still runs the
    // recalculation.
    if (recalcular) recalcular(0);
    t.commit();
}

}  // namespace kvo
