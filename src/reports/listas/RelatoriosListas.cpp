/*
 * Builds the SQL statements and composes the printed documents of four list reports for one
 * taxpayer and month: issued invoices, fiscal coupon readings, received documents and economic
 * movement. Each Consulta function starts from the taxpayer key and its join, appends filters and
 * the month, then a sort checked against the allowed fields, keeping the bound values in
 * placeholder order. Each Compor function first finds a row (one probe, or every row for
 * movement), begins the document with a header from it, then streams or walks the rows while
 * summing totals. It ends with a bold totals table, or returns false having begun nothing when
 * there is no row.
 */
#include "reports/listas/RelatoriosListas.h"

#include "core/rules/Documentos.h"
#include "core/rules/Relatorio.h"
#include "core/rules/SituacaoNota.h"
#include "core/rules/TipoServicoPrestado.h"
#include "platform/Database.h"
#include "platform/DocumentoImpressao.h"
#include "platform/Money.h"
#include "platform/Win1252.h"
#include "reports/ComposicaoRelatorio.h"
#include "reports/listas/ColunaLista.h"

#include <stdexcept>
#include <tuple>

namespace kvo {

namespace {

using P = PropriedadeCelula;
// Passed to celula wherever a range covers all rows or columns.
constexpr int kT = DocumentoImpressao::kTodas;
// The cdTipoDocumento value that both the receipt filter of ConsultaDocRecebido and the
// receipt/invoice split of the received-documents totals compare against.
constexpr int kRecibo = 6;

// Right alignment as the QVariant that celula takes.
const QVariant kDireita = static_cast<int>(Alinhamento::DireitaTopo);

// ---- statements

// The taxpayer's key and its join to the listed table `alias`.
QString condicaoContribuinte() {
    // Six placeholders, in the order valoresContribuinte binds them. The trailing AND means the
    // join text must follow directly.
    return QStringLiteral("CTB.nuINMBase = ? AND CTB.nuINMFilial = ? AND CTB.nuINMDigito = ? AND "
                          "CTB.nuCNPJCPFBase = ? AND CTB.nuCNPJCPFFilial = ? AND CTB.nuCNPJCPFDigito = ? AND ");
}
// The whole key, check digits included: these are the rows of the
// taxpayer's declaration (whose key holds them), and with every column of
// the declaration bound the index by declaration, date and number hands the
// rows over in the report's usual order without sorting them.
QString juncaoContribuinte(const QString& alias) {
    // Every %1 becomes the listed table's alias, for example NFE.nuINMBase.
    return QStringLiteral("CTB.nuINMBase = %1.nuINMBase AND CTB.nuINMFilial = %1.nuINMFilial AND "
                          "CTB.nuCNPJCPFBase = %1.nuCNPJCPFBase AND CTB.nuCNPJCPFFilial = %1.nuCNPJCPFFilial AND "
                          "CTB.nuCNPJCPFDigito = %1.nuCNPJCPFDigito")
        .arg(alias);
}
// Order must match the six placeholders of condicaoContribuinte.
QVariantList valoresContribuinte(const FiltroRelatorio& f) {
    return {f.nuINMBase, f.nuINMFilial, f.nuINMDigito, f.nuCNPJBase, f.nuCNPJFilial, f.nuCNPJDigito};
}

// What a sort field orders by, with the prefix: an invoice's number by its
// value, although an earlier version may have stored it as its digits with
// the "." of thousands ("1.000.000" sorts beside 1000000, not after every
// number); any other column as it stands.
QString chaveOrdenacao(const QString& campo, const QString& prefixo) {
    // Only the two invoice-number columns get the numeric key; every other field is the prefixed
    // column as it stands.
    const QString coluna = prefixo + campo;
    if (campo != QLatin1String("nuNotaFiscalEmit") && campo != QLatin1String("nuNotaFiscalRec")) return coluna;
    // SQLite text: trims, then drops the thousands dots, so 1.000.000 becomes 1000000.
    const QString digitos = QStringLiteral("REPLACE(TRIM(%1), '.', '')").arg(coluna);
    // A text that is all digits after that is cast to an integer and sorts among the numbers. Any
    // other text, such as one holding a letter, and any stored number stay as they are. Example:
    // 1.000 becomes 1000; 12A stays text and, by SQLite's type order, sorts after every number.
    return QStringLiteral("CASE WHEN typeof(%1) = 'text' AND %2 <> '' AND %2 NOT GLOB '*[^0-9]*' "
                          "THEN CAST(%2 AS INTEGER) ELSE %1 END")
        .arg(coluna, digitos);
}

// " ORDER BY primary[, secondary]", each with the prefix, or nothing.
QString ordenacao(RelatorioOrdenavel relatorio, const QString& primaria, const QString& secundaria,
                  const QString& prefixo) {
    // Both texts must be empty or a listed column list, because the trimmed text goes into the
    // statement as written. A rejected text throws before any SQL is built.
    if (!campoOrdenacaoAceito(relatorio, primaria) || !campoOrdenacaoAceito(relatorio, secundaria))
        throw std::invalid_argument("Campo de ordenação inválido para o relatório.");
    const QString p = primaria.trimmed();
    const QString s = secundaria.trimmed();
    // An empty primary field means no ORDER BY, even when a secondary one is given.
    if (p.isEmpty()) return {};
    QString t = QStringLiteral(" ORDER BY ") + chaveOrdenacao(p, prefixo);
    // The date then the number is the order of an invoice table's index,
    // which gives the rows without a sort of the whole month: there a
    // number stored as text stays after the numbers of its day.
    const bool ordemDoIndice = (p == QLatin1String("dtEmissaoNFiscalEmit") && s == QLatin1String("nuNotaFiscalEmit")) ||
                               (p == QLatin1String("dtEmissaoNFiscalRec") && s == QLatin1String("nuNotaFiscalRec"));
    // The secondary field is added as a bare column when it completes the index order, and through
    // chaveOrdenacao otherwise.
    if (!s.isEmpty()) t += QStringLiteral(", ") + (ordemDoIndice ? prefixo + s : chaveOrdenacao(s, prefixo));
    return t;
}

// n = 3 gives ?,?,?; n = 0 gives an empty text.
QString marcadores(int n) {
    QStringList m;
    for (int i = 0; i < n; ++i) m << QStringLiteral("?");
    return m.join(QLatin1Char(','));
}

// ---- cell texts

template <class Linha>
QString valorOuVazio(const Linha& r, const char* campo) {
    // Reads by name on the whole recordset; Null gives an empty cell rather than 0,00.
    const QString nome = QString::fromLatin1(campo);
    return r.isNull(nome) ? QString() : formatarValor(r.number(nome));
}

// Rates printed with two decimal places.
QString aliquota(double v) { return formatarCasas(v, 2, false); }
QString aliquotaMovimento(double v) { return formatarNumero(v, QStringLiteral("##0.0")); }
QString quantidade(qint64 n) { return QString::number(n); }

// An activity code in the form "0000-0/00".
QString atividade(qint64 codigo) {
    // The code is padded to seven digits and split 4-1-2: 1234567 gives 1234-5/67, and 12345 gives
    // 0012-3/45. A longer code keeps its extra digits in the first group.
    const QString s = PreencherZeros(codigo, 7);
    return s.left(s.size() - 3) + QLatin1Char('-') + s.mid(s.size() - 3, 1) + QLatin1Char('/') + s.right(2);
}

// The text of the last value written, given again while the value repeats
// over a run of rows (a rate, an activity, a taker): the same text, which
// the document then keeps once without searching.
template <class Chave>
class UltimoTexto {
public:
    template <class Formatar>
    const QString& de(const Chave& chave, Formatar formatar) {
        // The first call always formats; after that the text is rebuilt only when the key changes.
        // A NaN key never equals itself, so it is formatted every time.
        if (!m_tem || !(chave == m_chave)) {
            m_chave = chave;
            m_texto = formatar();
            m_tem = true;
        }
        return m_texto;
    }

private:
    // Value-initialised; m_tem rather than this default decides whether a text exists.
    Chave m_chave{};
    QString m_texto;
    bool m_tem = false;
};

// ---- common layout

// The report kind, the document begun, and the header table of the taxpayer
// and month from the result's first row.
void iniciarRelatorio(ComposicaoRelatorio& r, const QString& tipo, const Recordset& primeira,
                      const QString& formatoCabecalho, int mmRef, int aaRef, int paragrafos) {
    // The report kind is set and the document reset and begun before any table is added.
    DocumentoImpressao& d = r.vpRelatorio();
    r.FnmRelatorio = tipo;
    RedefinirRelatorio(d);
    d.iniciarDocumento();

    d.definirBordaTabela(BordaTabela::SuperiorInferior);
    d.definirFonteNome(QStringLiteral("Arial"));
    d.iniciarTabela();
    d.adicionarTabela(formatoCabecalho);
    d.tabela(P::Linhas, 2);
    d.celula(P::FonteTamanho, 1, kT, 8.0);
    d.adicionarLinha({QStringLiteral("Contribuinte: ") + primeira.text(QStringLiteral("dsRazaoSocial")),
                      QStringLiteral("Competência: ") + PreencherZeros(mmRef, 2) + QLatin1Char('/') +
                          QString::number(aaRef)});
    // The CNPJ comes from three integer columns, with branch and check digit narrowed to int.
    d.adicionarLinha({QStringLiteral("CNPJ: ") +
                          FormatarCNPJ(primeira.integer(QStringLiteral("nuCNPJCPFBase")),
                                       static_cast<int>(primeira.integer(QStringLiteral("nuCNPJCPFFilial"))),
                                       static_cast<int>(primeira.integer(QStringLiteral("nuCNPJCPFDigito")))),
                      QString()});
    d.finalizarTabela();
    // The number of empty paragraphs between the header and the detail, which differs by report.
    for (int i = 0; i < paragrafos; ++i) d.paragrafo(QString());
}

// The report begun from the statement's first row, two empty lines under
// its header; false, and nothing begun, when the statement has no row.
bool iniciarSeHouverLinhas(ComposicaoRelatorio& r, Database& db, const ConsultaRelatorio& c, const QString& tipo,
                           const QString& formatoCabecalho, int mmRef, int aaRef) {
    // The statement runs twice: once here with LIMIT 1 (after any ORDER BY) for the header row,
    // then again in full by adicionarLinhas.
    const Recordset primeira = db.query(c.sql + QStringLiteral(" LIMIT 1"), c.valores);
    if (primeira.isEmpty()) return false;
    iniciarRelatorio(r, tipo, primeira, formatoCabecalho, mmRef, aaRef, 2);
    return true;
}

// A ruled detail table whose body comes from the statement as it is read.
void iniciarDetalhe(DocumentoImpressao& d, const QString& formato, const QString& legendas) {
    // Ruled columns and top and bottom borders, Arial 8, captions from legendas; the caller adds
    // rows and closes it.
    d.definirBordaTabela(BordaTabela::ColunasSuperiorInferior);
    d.definirFonteNome(QStringLiteral("Arial"));
    d.iniciarTabela();
    d.adicionarTabela(formato, legendas);
    d.celula(P::FonteTamanho, 1, kT, 8.0);
}

// A bold totals table: label and value rows (an empty label: an empty row).
void tabelaTotais(DocumentoImpressao& d, const QString& formato, const QList<QStringList>& linhas) {
    d.definirBordaTabela(BordaTabela::SuperiorInferior);
    d.definirFonteNome(QStringLiteral("Arial"));
    d.iniciarTabela();
    d.adicionarTabela(formato);
    // The row count is set from the list size before the rows are added.
    d.tabela(P::Linhas, static_cast<int>(linhas.size()));
    d.tabela(P::FonteNegrito, true);
    d.tabela(P::FonteTamanho, 8.0);
    d.celula(P::Alinhamento, kT, 2, kT, 2, kDireita);
    for (const QStringList& l : linhas) d.adicionarLinha(l);
    d.finalizarTabela();
}

// Three cells, to match the three-part totals format.
QStringList vazia() { return {QString(), QString(), QString()}; }
QStringList total(const QString& rotulo, const QString& valor) { return {rotulo, valor, QString()}; }

// ---- issued notes

struct Situacao {
    // Which of the rate, ISS and activity columns the situation shows, and whether its value
    // counts as revenue.
    QString texto;
    bool aliquota = false, iss = false, atividade = false, receita = false;
};

// What a situation shows in columns 7 to 10 and whether it feeds revenue.
Situacao situacao(const QString& letra) {
    // Example: Cancelada shows rate, ISS and activity but adds no revenue; Extraviada shows only
    // its label.
    if (letra == SituacaoNota::Proprio) return {QStringLiteral("ISS Próprio"), true, true, true, true};
    if (letra == SituacaoNota::Retido) return {QStringLiteral("ISS Retido"), true, true, true, true};
    if (letra == SituacaoNota::Cancelada) return {QStringLiteral("Cancelada"), true, true, true, false};
    if (letra == SituacaoNota::Extraviada) return {QStringLiteral("Extraviada"), false, false, false, false};
    if (letra == SituacaoNota::ImuneIsento) return {QStringLiteral("Imune/Isenta"), true, false, true, true};
    if (letra == SituacaoNota::MovimentoEconomico)
        return {QStringLiteral("Inf. Movimento Econômico"), true, false, true, true};
    if (letra == SituacaoNota::RetidoMovimentoEconomico)
        return {QStringLiteral("Retido Inf. Movimento Econômico"), true, true, true, true};
    if (letra == SituacaoNota::AliquotaFixa) return {QStringLiteral("Alíquota Fixa"), true, false, true, true};
    if (letra == SituacaoNota::Estimativa) return {QStringLiteral("Estimativa"), true, false, true, true};
    if (letra == SituacaoNota::SimplesNacional) return {QStringLiteral("Simples Nacional"), true, false, true, true};
    // An unrecognised non-null letter shows no label and no optional column, yet still counts as
    // revenue.
    return {QString(), false, false, false, true};  // any other letter: revenue only
}

}  // namespace

QStringList letrasSituacao(const SituacoesNotaFiscal& s) {
    // Letters are appended in the order of the flags. canceladoExtraviado adds two letters. With
    // no flag set the list is empty, and ConsultaNotaFiscalUtilizada then applies no situation
    // filter.
    QStringList l;
    if (s.semRetencao) l << SituacaoNota::Proprio;
    if (s.naoIncidente) l << SituacaoNota::AliquotaFixa;
    if (s.estimativa) l << SituacaoNota::Estimativa;
    if (s.comRetencao) l << SituacaoNota::Retido;
    if (s.canceladoExtraviado) l << SituacaoNota::Cancelada << SituacaoNota::Extraviada;
    if (s.imuneIsento) l << SituacaoNota::ImuneIsento;
    if (s.simples) l << SituacaoNota::SimplesNacional;
    if (s.movimentoEconomico) l << SituacaoNota::MovimentoEconomico;
    if (s.retMovimentoEconomico) l << SituacaoNota::RetidoMovimentoEconomico;
    return l;
}

ConsultaRelatorio ConsultaNotaFiscalUtilizada(const SituacoesNotaFiscal& situacoes, const FiltroRelatorio& f,
                                              const QString& ordPrimaria, const QString& ordSecundaria) {
    ConsultaRelatorio c;
    c.sql = QStringLiteral("SELECT NFE.*, CTB.dsRazaoSocial, TD.dsTipoDocumento "
                           "FROM NotaFiscalEmitida NFE, Contribuinte CTB, TipoDocumento TD WHERE ") +
            condicaoContribuinte() + juncaoContribuinte(QStringLiteral("NFE")) +
            QStringLiteral(" AND NFE.cdTipoDocumento = TD.cdTipoDocumento");
    c.valores = valoresContribuinte(f);
    const QStringList letras = letrasSituacao(situacoes);
    // An empty selection lists every situation rather than none.
    if (!letras.isEmpty()) {
        c.sql += QStringLiteral(" AND NFE.stSituacaoNotaFiscal IN (") + marcadores(letras.size()) +
                 QLatin1Char(')');
        // Values are appended after the six taxpayer values and before the month, matching the
        // placeholders.
        for (const QString& l : letras) c.valores << l;
    }
    c.sql += QStringLiteral(" AND NFE.mmRef = ? AND NFE.aaRef = ?");
    c.valores << f.mmRef << f.aaRef;
    // An empty prefix leaves sort columns unqualified, unlike the coupon statement's CE. prefix.
    c.sql += ordenacao(RelatorioOrdenavel::NotaFiscalUtilizada, ordPrimaria, ordSecundaria, QString());
    return c;
}

ConsultaRelatorio ConsultaCupomFiscalUtilizado(const FiltroRelatorio& f, const QString& ordPrimaria,
                                               const QString& ordSecundaria) {
    ConsultaRelatorio c;
    // A reading whose estimate flag is absent is left out too.
    c.sql = QStringLiteral("SELECT CE.*, CTB.dsRazaoSocial FROM CupomEmitido CE, Contribuinte CTB "
                           "WHERE CE.flEstimativaCupomFiscal <> 'S' AND ") +
            condicaoContribuinte() + juncaoContribuinte(QStringLiteral("CE")) +
            QStringLiteral(" AND CE.mmRef = ? AND CE.aaRef = ?");
    c.valores = valoresContribuinte(f);
    c.valores << f.mmRef << f.aaRef;
    // The CE. prefix qualifies the sort columns against the joined tables.
    c.sql += ordenacao(RelatorioOrdenavel::CupomFiscalUtilizado, ordPrimaria, ordSecundaria, QStringLiteral("CE."));
    return c;
}

ConsultaRelatorio ConsultaDocRecebido(bool semRetencao, bool comRetencao, bool recibo, const FiltroRelatorio& f,
                                      const QString& ordPrimaria, const QString& ordSecundaria) {
    ConsultaRelatorio c;
    c.sql = QStringLiteral("SELECT NFR.*, CTB.dsRazaoSocial, TD.dsTipoDocumento "
                           "FROM NotaFiscalRecebida NFR, Contribuinte CTB, TipoDocumento TD WHERE ") +
            condicaoContribuinte() + juncaoContribuinte(QStringLiteral("NFR")) +
            QStringLiteral(" AND NFR.cdTipoDocumento = TD.cdTipoDocumento");
    c.valores = valoresContribuinte(f);
    QStringList retencao;
    // The retention flags are written into the SQL as literals, not bound. Neither flag means no
    // retention filter, and both flags admit both values.
    if (semRetencao) retencao << QStringLiteral("'N'");
    if (comRetencao) retencao << QStringLiteral("'S'");
    if (!retencao.isEmpty())
        c.sql += QStringLiteral(" AND NFR.flISSRetidoNFiscalRec IN (") + retencao.join(QLatin1Char(',')) +
                 QLatin1Char(')');
    if (recibo) {
        c.sql += QStringLiteral(" AND TD.cdTipoDocumento = ?");
        // Bound after the retention literals and before the month, matching the placeholder order.
        c.valores << kRecibo;
    }
    c.sql += QStringLiteral(" AND NFR.mmRef = ? AND NFR.aaRef = ?");
    c.valores << f.mmRef << f.aaRef;
    c.sql += ordenacao(RelatorioOrdenavel::DocFiscalRecebido, ordPrimaria, ordSecundaria, QString());
    return c;
}

ConsultaRelatorio ConsultaMovimentoEconomico(const FiltroRelatorio& f) {
    ConsultaRelatorio c;
    // Declaracao is joined to give each movement row its service type. The fixed ORDER BY means
    // this report takes no user sort.
    c.sql = QStringLiteral("SELECT ME.*, CTB.dsRazaoSocial, DEC.stTipoServicoPrestado "
                           "FROM MovimentoEconomico ME, Contribuinte CTB, Declaracao DEC WHERE ") +
            condicaoContribuinte() +
            QStringLiteral("ME.mmRef = ? AND ME.aaRef = ? AND "
                           "ME.nuINMBase = CTB.nuINMBase AND ME.nuINMFilial = CTB.nuINMFilial AND "
                           "ME.nuCNPJCPFBase = CTB.nuCNPJCPFBase AND ME.nuCNPJCPFFilial = CTB.nuCNPJCPFFilial AND "
                           "DEC.mmRef = ME.mmRef AND DEC.aaRef = ME.aaRef AND DEC.nuINMBase = ME.nuINMBase AND "
                           "DEC.nuINMFilial = ME.nuINMFilial AND DEC.nuCNPJCPFBase = ME.nuCNPJCPFBase AND "
                           "DEC.nuCNPJCPFFilial = ME.nuCNPJCPFFilial "
                           "ORDER BY ME.sqMovimentoEconomico");
    // The six taxpayer values are bound first, then month and year, as in the statement text.
    c.valores = valoresContribuinte(f);
    c.valores << f.mmRef << f.aaRef;
    return c;
}

bool ComporRelatorioNotaFiscalUtilizada(ComposicaoRelatorio& relatorio, Database& db, const ConsultaRelatorio& c,
                                        int mmRef, int aaRef) {
    // Returns false, with no document begun, when the statement yields no row.
    if (!iniciarSeHouverLinhas(relatorio, db, c, kRelNotaFiscalUtilizada, QStringLiteral("6000=|5000="), mmRef, aaRef))
        return false;
    DocumentoImpressao& d = relatorio.vpRelatorio();

    // "Número" holds the widest number a document takes (ten digits) on one
    // line; the table keeps within the page.
    iniciarDetalhe(d, QStringLiteral("<+1000|<+1500|>+550|>+550|>+1050|>+1200|<+1100|>+800|>+940|>+920|>+1680"),
                   QStringLiteral("Emissão|Espécie de Documento|Série|Sub-Série|Número|Valor do Serviço (R$)|"
                                  "Situação da Nota|Alíquota (%)|Valor ISS (R$)|Atividade|CNPJ/CPF Tomador"));
    d.celula(P::Alinhamento, kT, 3, kT, 6, kDireita);
    d.celula(P::Alinhamento, kT, 8, kT, 9, kDireita);

    // Running totals over the streamed rows, written in the totals table after the detail closes.
    qint64 notas = 0;
    double receita = 0, baseProprio = 0, issProprio = 0, faturadoRetido = 0, issRetido = 0;
    // The readers live for the whole report, so their cached index and last text carry from row to
    // row.
    const ColunaLista situacaoNota("stSituacaoNotaFiscal"), valorServico("vlServicoNFiscalEmit"),
        valorISS("vlISSNFiscalEmit"), emissao("dtEmissaoNFiscalEmit"), tipoDocumento("dsTipoDocumento"),
        serie("cdSerieNFiscalEmit"), subSerie("cdSubSerieNFiscalEmit"), numero("nuNotaFiscalEmit"),
        aliquotaISS("pcAliquotaISS"), codigoAtividade("cdAtividade"), baseTomador("nuCNPJCPFBaseTomador"),
        filialTomador("nuCNPJCPFFilialTomador"), digitoTomador("nuCNPJCPFDigitoTomador");
    // Rate, activity and taker repeat over runs of rows; each cache returns the same text while
    // its key repeats.
    UltimoTexto<double> textoAliquota;
    UltimoTexto<qint64> textoAtividade;
    UltimoTexto<std::tuple<qint64, int, int>> textoTomador;
    d.adicionarLinhas(db, c.sql, c.valores, [&](const RowView& r) {
        ++notas;
        // A Null situation gets the default Situacao: no label, no optional cells, and no revenue.
        // An unknown non-null letter, by contrast, does count as revenue.
        const bool semSituacao = situacaoNota.nula(r);
        // texto gives an empty text for Null, so the comparisons below fail for such rows.
        const QString letra = situacaoNota.texto(r);
        const Situacao s = semSituacao ? Situacao{} : situacao(letra);
        const double valor = valorServico.numero(r);
        const double iss = valorISS.numero(r);
        if (s.receita) receita += valor;
        // Only the own situation feeds the own base and ISS, and only the withheld situation feeds
        // the withheld figures. The ISS is the stored column, read as 0 when Null.
        if (letra == SituacaoNota::Proprio) {
            baseProprio += valor;
            issProprio += iss;
        } else if (letra == SituacaoNota::Retido) {
            faturadoRetido += valor;
            issRetido += iss;
        }
        // Eleven cells in caption order; the rate, ISS and activity cells are blank where the
        // situation hides them.
        return QStringList{emissao.data(r),
                           tipoDocumento.texto(r),
                           serie.texto(r),
                           subSerie.texto(r),
                           numero.numeroInteiro(r),
                           valorServico.valor(r),
                           s.texto,
                           s.aliquota ? textoAliquota.de(aliquotaISS.numero(r), [&] { return aliquota(aliquotaISS.numero(r)); })
                                      : QString(),
                           s.iss ? formatarValor(iss) : QString(),
                           s.atividade ? textoAtividade.de(codigoAtividade.inteiro(r),
                                                           [&] { return atividade(codigoAtividade.inteiro(r)); })
                                       : QString(),
                           textoTomador.de({baseTomador.inteiro(r), static_cast<int>(filialTomador.inteiro(r)),
                                            static_cast<int>(digitoTomador.inteiro(r))},
                                           [&] {
                                               // Formatted only when the three-part taker key
                                               // differs from the previous row's.
                                               return FormatarCPFCNPJ(baseTomador.inteiro(r),
                                                                      static_cast<int>(filialTomador.inteiro(r)),
                                                                      static_cast<int>(digitoTomador.inteiro(r)));
                                           })};
    });
    // The detail table is closed before the totals table opens.
    d.finalizarTabela();

    // The leading empty row puts a blank line between the detail and the totals.
    tabelaTotais(d, QStringLiteral("3600|1500|6240"),
                 {vazia(), total(QStringLiteral("Quantidade de Notas:"), quantidade(notas)),
                  total(QStringLiteral("Receita de Serviços:"), formatarValor(receita)),
                  total(QStringLiteral("Base de Cálculo do ISS Próprio:"), formatarValor(baseProprio)),
                  total(QStringLiteral("ISS Próprio:"), formatarValor(issProprio)),
                  total(QStringLiteral("Faturado com ISS Retido por terceiros:"), formatarValor(faturadoRetido)),
                  total(QStringLiteral("ISS Retido por terceiros:"), formatarValor(issRetido))});
    d.finalizarDocumento();
    return true;
}

bool ComporRelatorioCupomFiscalUtilizado(ComposicaoRelatorio& relatorio, Database& db, const ConsultaRelatorio& c,
                                         int mmRef, int aaRef) {
    if (!iniciarSeHouverLinhas(relatorio, db, c, kRelCupomFiscalUtilizado, QStringLiteral("6000=|5340="), mmRef, aaRef))
        return false;
    DocumentoImpressao& d = relatorio.vpRelatorio();

    iniciarDetalhe(d, QStringLiteral("<+1310|>+1300|>+1320|>+1310|>+1260|>+2040|>+1410|>+1390"),
                   QStringLiteral("Data da Redução Z|Nr. do Contador Z|Nr. da Máquina|Nr. Inicial|Nr. Final|"
                                  "Base de Cálculo ISS|Aliquota (%)|ISS Próprio"));
    d.celula(P::Alinhamento, kT, 2, kT, 8, kDireita);

    qint64 leituras = 0;
    double totalBase = 0, totalISS = 0;
    const ColunaLista baseCalculo("vlBaseCalculoISSCupom"), aliquotaISS("pcAliquotaISS"), reducao("dtReducaoZ"),
        contador("nuContadorZ"), maquina("nuMaquina"), inicial("nuInicial"), final("nuFinal");
    d.adicionarLinhas(db, c.sql, c.valores, [&](const RowView& r) {
        ++leituras;
        // Null base or rate only blanks cells: numero reads them as 0, so they still add 0 to the
        // totals. Example: Null base with rate 5 gives an ISS of 0 and empty base and ISS cells.
        const bool temBase = !baseCalculo.nula(r);
        const bool temAliquota = !aliquotaISS.nula(r);
        const double base = baseCalculo.numero(r);
        const double pc = aliquotaISS.numero(r);
        // Computed here, never read; added to the total unrounded.
        const double iss = pc * base / 100;
        totalBase += base;
        totalISS += iss;
        return QStringList{reducao.data(r),
                           contador.numeroInteiro(r),
                           maquina.numeroInteiro(r),
                           inicial.numeroInteiro(r),
                           final.numeroInteiro(r),
                           temBase ? formatarValor(base) : QString(),
                           temAliquota ? aliquota(pc) : QString(),
                           temBase && temAliquota ? formatarValor(iss) : QString()};
    });
    d.finalizarTabela();

    tabelaTotais(d, QStringLiteral("3600|1500|6240"),
                 {vazia(), total(QStringLiteral("Quantidade de Reduções Z informardas: "), quantidade(leituras)),
                  total(QStringLiteral("Base de Cálculo do ISS Próprio:"), formatarValor(totalBase)),
                  total(QStringLiteral("ISS Próprio:"), formatarValor(totalISS))});
    d.finalizarDocumento();
    return true;
}

bool ComporRelatorioDocumentoFiscalRecebido(ComposicaoRelatorio& relatorio, Database& db,
                                            const ConsultaRelatorio& c, int mmRef, int aaRef) {
    if (!iniciarSeHouverLinhas(relatorio, db, c, kRelDocumentoFiscalRecebido, QStringLiteral("6000=|5340="), mmRef,
                               aaRef))
        return false;
    DocumentoImpressao& d = relatorio.vpRelatorio();

    iniciarDetalhe(d, QStringLiteral("<+1000|<+1000|<+1550|>+550|>+550|>+1050|>+1400|<+800|>+800|>+1010|>+1630"),
                   QStringLiteral("Emissão|Retenção|Espécie de Documento|Série|Sub-Série|Número|"
                                  "Valor do Serviço (R$)|ISS Retido?|Alíquota (%)|Valor ISS (R$)|"
                                  "CNPJ/CPF Prestador"));
    d.celula(P::Alinhamento, kT, 4, kT, 6, kDireita);
    d.celula(P::Alinhamento, kT, 8, kT, 9, kDireita);

    qint64 notas = 0, recibos = 0;
    double totalDocumentos = 0, totalRecibos = 0, totalNotas = 0, recibosRetidos = 0, issRecibos = 0,
           notasRetidas = 0, issNotas = 0;
    const ColunaLista retencao("flISSRetidoNFiscalRec"), valorServico("vlServicoNFiscalRec"),
        valorISS("vlISSRetidoNFiscalRec"), tipo("cdTipoDocumento"), emissao("dtEmissaoNFiscalRec"),
        pagamento("dtPagamentoNFiscalRec"), tipoDocumento("dsTipoDocumento"), serie("cdSerieNFiscalRec"),
        subSerie("cdSubSerieNFiscalRec"), numero("nuNotaFiscalRec"), aliquotaISS("pcAliquotaISS"),
        basePrestador("nuCNPJCPFBasePrestador"), filialPrestador("nuCNPJCPFFilialPrestador"),
        digitoPrestador("nuCNPJCPFDigitoPrestador");
    d.adicionarLinhas(db, c.sql, c.valores, [&](const RowView& r) {
        // Only S counts as withheld. N prints Não, and any other value, Null included, prints an
        // empty retention cell.
        const QString retido = retencao.texto(r);
        const bool sim = retido == QLatin1String("S");
        const double valor = valorServico.numero(r);
        const double iss = valorISS.numero(r);
        // A Null document type counts as an invoice, not a receipt.
        const bool ehRecibo = !tipo.nula(r) && tipo.inteiro(r) == kRecibo;
        // Every row adds to the documents total, then to exactly one of the receipt or invoice
        // groups.
        totalDocumentos += valor;
        if (ehRecibo) {
            totalRecibos += valor;
            ++recibos;
            if (sim) {
                recibosRetidos += valor;
                issRecibos += iss;
            }
        } else {
            totalNotas += valor;
            ++notas;
            if (sim) {
                notasRetidas += valor;
                issNotas += iss;
            }
        }
        // Rate and ISS cells appear only on withheld rows.
        return QStringList{emissao.data(r),
                           pagamento.data(r),
                           tipoDocumento.texto(r),
                           serie.texto(r),
                           subSerie.texto(r),
                           numero.numeroInteiro(r),
                           valorServico.valor(r),
                           sim ? QStringLiteral("Sim") : retido == QLatin1String("N") ? QStringLiteral("Não") : QString(),
                           sim ? aliquota(aliquotaISS.numero(r)) : QString(),
                           sim ? valorISS.valor(r) : QString(),
                           FormatarCPFCNPJ(basePrestador.inteiro(r), static_cast<int>(filialPrestador.inteiro(r)),
                                           static_cast<int>(digitoPrestador.inteiro(r)))};
    });
    d.finalizarTabela();

    // Three groups: invoices, receipts, then all documents, whose figures are sums of the two
    // group totals.
    tabelaTotais(d, QStringLiteral("3500|1500|6240"),
                 {vazia(), total(QStringLiteral("Quantidade Notas:"), quantidade(notas)),
                  total(QStringLiteral("Valor Total - Notas: "), formatarValor(totalNotas)),
                  total(QStringLiteral("Valor Total das Notas com ISS Retido:"), formatarValor(notasRetidas)),
                  total(QStringLiteral("ISS Retido - Notas:"), formatarValor(issNotas)), vazia(),
                  total(QStringLiteral("Quantidade Recibos:"), quantidade(recibos)),
                  total(QStringLiteral("Valor Total - Recibos:"), formatarValor(totalRecibos)),
                  total(QStringLiteral("Valor Total dos Recibos com ISS Retido:"), formatarValor(recibosRetidos)),
                  total(QStringLiteral("ISS Retido - Recibos:"), formatarValor(issRecibos)), vazia(),
                  total(QStringLiteral("Quantidade de Documentos Recebidos:"), quantidade(recibos + notas)),
                  total(QStringLiteral("Valor Total dos Documentos:"), formatarValor(totalDocumentos)),
                  total(QStringLiteral("Valor Total dos Documentos com ISS Retido:"),
                        formatarValor(recibosRetidos + notasRetidas)),
                  total(QStringLiteral("ISS Retido:"), formatarValor(issRecibos + issNotas))});
    d.finalizarDocumento();
    return true;
}

namespace {

// One movement row in the education layout.
void movimentoEducacao(DocumentoImpressao& d, const Recordset& m, double totalISS) {
    // Two tables: a top-bordered one with the agreement flag and grants, then a bottom-bordered
    // twelve-row calculation.
    d.definirBordaTabela(BordaTabela::Superior);
    d.definirFonteNome(QStringLiteral("Arial"));
    d.iniciarTabela();
    d.adicionarTabela(QStringLiteral("3500=|1000=|6840="));
    d.tabela(P::Linhas, 2);
    d.tabela(P::FonteTamanho, 8.0);
    // The flag is upper-cased first, so s also reads as Sim.
    const bool conveniada = win1252::maiusculas(m.text(QStringLiteral("flEscolaConveniada"))) == QLatin1String("S");
    d.adicionarLinha({QStringLiteral("Escola conveniada da TRZ? "),
                      conveniada ? QStringLiteral("Sim") : QStringLiteral("Não"), QString()});
    const QString bolsas = valorOuVazio(m, "vlBolsaConcedida");
    // With Null grants the cell reads R$ followed by nothing.
    d.adicionarLinha({QStringLiteral("Total mensal de bolsas concedidas: "),
                      QStringLiteral("R$ ") + bolsas, QString()});
    d.finalizarTabela();

    d.definirBordaTabela(BordaTabela::Inferior);
    d.iniciarTabela();
    d.adicionarTabela(QStringLiteral("4000=|+>400|+>1000|5940="));
    // Twelve rows, matching the linhas list below.
    d.tabela(P::Linhas, 12);
    d.tabela(P::FonteTamanho, 8.0);
    d.celula(P::FonteNegrito, 2, kT, true);
    d.celula(P::FonteNegrito, 11, kT, true);
    // The tab prefix indents every calculation label.
    const QString tab = QStringLiteral("\t");
    const QString rs = QStringLiteral("R$");
    const QList<QStringList> linhas = {
        {QString(), QString(), QString(), QString()},
        {QStringLiteral("Cálculo do ISS:"), QString(), QString(), QString()},
        {QString(), QString(), QString(), QString()},
        {tab + QStringLiteral("Receita realizada de meses anteriores:"), rs, valorOuVazio(m, "vlAtrasado"), QString()},
        {tab + QStringLiteral("(+) Receita Antecipada:"), rs, valorOuVazio(m, "vlReceitaAntecipada"), QString()},
        {tab + QStringLiteral("(+) Previsão de receita total mensal:"), rs, valorOuVazio(m, "vlMesAtual"), QString()},
        {tab + QStringLiteral("(-) Total mensal de inadimplência:"), rs, valorOuVazio(m, "vlInadimplencia"),
         QString()},
        {tab + QStringLiteral("(-) Total mensal de descontos:"), rs, valorOuVazio(m, "vlDesconto"), QString()},
        {tab + QStringLiteral("(-) Receita Sujeita a Retenção:"), rs, valorOuVazio(m, "vlReceitaSujeitoRetencao"),
         QString()},
        {tab + QStringLiteral("(=) Receita tributável:"), rs, valorOuVazio(m, "vlReceitaTributavel"), QString()},
        {tab + QStringLiteral("(%) Alíquota:"), QString(),
         m.isNull(QStringLiteral("pcAliquotaISS")) ? QString() : aliquotaMovimento(m.number(QStringLiteral("pcAliquotaISS"))),
         QString()},
        {tab + QStringLiteral("Total ISS:"), rs, formatarValor(totalISS), QString()},
    };
    for (const QStringList& l : linhas) d.adicionarLinha(l);
    d.finalizarTabela();
}

// One movement row in the short layout of every other service type.
void movimentoGeral(DocumentoImpressao& d, const Recordset& m, double totalISS) {
    const QString tipo = m.text(QStringLiteral("stTipoServicoPrestado"));
    const bool estimativa = m.text(QStringLiteral("flEstimativaMovEconomico")) == QLatin1String("S");
    // An estimated general-services month declares no taxable revenue here.
    const bool regraEstimativa = tipo == TipoServicoPrestado::ServicosGerais &&
                                 (estimativa || m.isNull(QStringLiteral("flEstimativaMovEconomico")));
    d.definirBordaTabela(BordaTabela::SuperiorInferior);
    d.definirFonteNome(QStringLiteral("Arial"));
    d.iniciarTabela();
    d.adicionarTabela(QStringLiteral("2500=|+>500|+>1000|7340="));
    // Six rows, matching the linhas list below.
    d.tabela(P::Linhas, 6);
    d.tabela(P::FonteTamanho, 8.0);
    d.celula(P::FonteNegrito, 5, kT, true);
    const QString rs = QStringLiteral("R$");
    const QString base = regraEstimativa ? QStringLiteral("0,00") : valorOuVazio(m, "vlReceitaTributavel");
    const QString pc = regraEstimativa ? QStringLiteral("0,0")
                       : m.isNull(QStringLiteral("pcAliquotaISS"))
                           ? QString()
                           : aliquotaMovimento(m.number(QStringLiteral("pcAliquotaISS")));
    const QList<QStringList> linhas = {
        {QStringLiteral("Estimativa?"), estimativa ? QStringLiteral(" Sim") : QStringLiteral(" Não"), QString(),
         QString()},
        {QStringLiteral("Receita Total na Competência:"), rs, valorOuVazio(m, "vlMesAtual"), QString()},
        {QStringLiteral("(-) Receita Sujeita a Retenção:"), rs, valorOuVazio(m, "vlReceitaSujeitoRetencao"), QString()},
        {QStringLiteral("(=) Receita Tributável:"), rs, base, QString()},
        {QStringLiteral("(%) Alíquota:"), QString(), pc, QString()},
        {QStringLiteral("Total ISS:"), rs, formatarValor(totalISS), QString()},
    };
    for (const QStringList& l : linhas) d.adicionarLinha(l);
    d.finalizarTabela();
}

}  // namespace

bool ComporRelatorioMovimentoEconomico(ComposicaoRelatorio& relatorio, Database& db, const ConsultaRelatorio& c,
                                       int mmRef, int aaRef) {
    // Few rows (one per rate of the month): read whole.
    Recordset m = db.query(c.sql, c.valores);
    // No movement row: false, with no document begun.
    if (m.isEmpty()) return false;
    DocumentoImpressao& d = relatorio.vpRelatorio();
    // The header comes from the first row, followed by a single empty paragraph.
    iniciarRelatorio(relatorio, kRelMovimentoEconomico, m, QStringLiteral("5670=|5670="), mmRef, aaRef, 1);
    // Every movement row of the declaration, each in the layout of the
    // declaration's service type, a blank line between them.
    for (m.moveFirst(); !m.eof(); m.moveNext()) {
        // A blank line goes before every row except the first.
        if (m.absolutePosition() > 0) d.paragrafo(QString());
        // Computed from the stored values, also where the estimate rule
        // shows others; not rounded before it is formatted.
        const double totalISS = m.number(QStringLiteral("vlReceitaTributavel"), 0.0) *
                                m.number(QStringLiteral("pcAliquotaISS"), 0.0) / 100;
        // The service type is upper-cased before the comparison, so the case it was stored in does
        // not matter.
        if (win1252::maiusculas(m.text(QStringLiteral("stTipoServicoPrestado"))) == TipoServicoPrestado::Educacao)
            movimentoEducacao(d, m, totalISS);
        else
            movimentoGeral(d, m, totalISS);
    }
    d.finalizarDocumento();
    return true;
}

}  // namespace kvo
