/*
 * Composes the consolidated report: for each row of the services recordset, a page with a rule,
 * the taxpayer's header block and, when the ServicoPrestado row still exists, a caller-supplied
 * drawing of that service. `compor` stores the current service's six-value key in `m_chave` before
 * calling `desenhar`. The list methods (`notasEmitidas`, `cuponsFiscais`, `movimentoEconomico`,
 * `notasSubEmpreitadas`) filter their queries by that key through `restricao` and `parametros`, so
 * they must run inside the drawing callback. Every table uses Arial 8 and is measured in twips. A
 * one-word figure or caption that would wrap in its cell is shrunk by half points until it fits.
 */
#include "reports/consolidado/QuadroConsolidado.h"

#include "core/rules/AtividadesContribuinte.h"
#include "core/rules/Documentos.h"
#include "core/rules/NumeroInteiro.h"
#include "core/rules/Relatorio.h"
#include "core/rules/SituacaoNota.h"
#include "core/rules/ValorArmazenado.h"
#include "platform/Money.h"
#include "reports/ComposicaoRelatorio.h"

#include <QRegularExpression>

#include <optional>

namespace kvo {

namespace {

using P = PropriedadeCelula;
// Passed as both row bounds of a `celula` range, as in the column-width and alignment calls below.
constexpr int kT = DocumentoImpressao::kTodas;

// The rule under the page title of a service's first page.
constexpr double kRegra = 1400;

// The width of the report's tables (its blocks, totals and summary): the
// page between its margins.
constexpr double kLarguraQuadro = 11340;

// Grouped thousands and two decimals. `dinheiro(double)` uses it for every amount the lists print.
const QString kPadraoDinheiro = QStringLiteral("###,###,###,##0.00");
// The font of every table here, and the size `tamanhoQueCabe` starts shrinking from.
const FonteImpressao kArial8{QStringLiteral("Arial"), 8};
// The smallest size a figure is fitted to its cell at.
constexpr double kMenorTamanho = 4;

// Status code to the caption of the "Situação da Nota" column. An Estimativa note gets a caption
// only when `estimativa` is set. That case and any unmatched code give an empty cell.
QString situacaoNota(const QString& st, bool estimativa) {
    if (st == SituacaoNota::Proprio) return QStringLiteral("ISS Próprio");
    if (st == SituacaoNota::Retido) return QStringLiteral("ISS Retido");
    if (st == SituacaoNota::Cancelada) return QStringLiteral("Cancelada");
    if (st == SituacaoNota::Extraviada) return QStringLiteral("Extraviada");
    if (st == SituacaoNota::ImuneIsento) return QStringLiteral("Imune/Isenta");
    if (st == SituacaoNota::MovimentoEconomico) return QStringLiteral("Inf. Movimento Econômico");
    if (st == SituacaoNota::AliquotaFixa) return QStringLiteral("Alíquota Fixa");
    if (st == SituacaoNota::Estimativa && estimativa) return QStringLiteral("Estimativa");
    return {};
}

// The widths of a table's columns ("<+1500|>+1340": the twips of each).
QList<double> larguras(const QString& formato) {
    // Compiled once and reused. Each column spec yields its first run of digits: "<+1500" gives
    // 1500 and "5670=" gives 5670. A spec with no digits yields 0.
    static const QRegularExpression digitos(QStringLiteral("(\\d+)"));
    QList<double> r;
    for (const QString& coluna : formato.split(QLatin1Char('|'))) r << digitos.match(coluna).captured(1).toDouble();
    return r;
}

// Always formats as a CNPJ, unlike `documento`, which uses the CPF/CNPJ formatter and prints
// nothing for a null base.
QString cnpjContribuinte(const QVariant& base, const QVariant& filial, const QVariant& digito) {
    return FormatarCNPJ(base.toLongLong(), filial.toInt(), digito.toInt());
}

}  // namespace

// `m_doc` is the report's own document, so everything drawn here lands on what `relatorio` holds.
// `m_mm` and `m_aa` are the reference month and year for the header and the key.
QuadroConsolidado::QuadroConsolidado(ComposicaoRelatorio& relatorio, Database& db, int mmRef, int aaRef)
    : m_relatorio(relatorio), m_doc(relatorio.vpRelatorio()), m_db(db), m_mm(mmRef), m_aa(aaRef) {}

// Starts the document once and ends it once after the loop, also when `servicos` has no rows. The
// recordset is walked from its first row and left at eof.
void QuadroConsolidado::compor(const QString& tipoRelatorio, Recordset& servicos, const DesenharServico& desenhar) {
    m_relatorio.FnmRelatorio = tipoRelatorio;
    m_doc.iniciarDocumento();
    // The month is zero-padded to two digits, so month 3 prints as "03" before the slash and year.
    const QString competencia = PreencherZeros(m_mm, 2) + QLatin1Char('/') + QString::number(m_aa);
    bool primeiro = true;
    for (servicos.moveFirst(); !servicos.eof(); servicos.moveNext()) {
        // A page break before every service but the first, so the document does not open on an
        // empty page.
        if (!primeiro) m_doc.novaPagina();
        primeiro = false;
        m_doc.definirLarguraCaneta(6);
        // Draws the rule at height `kRegra`, from 250 twips in from the left to 310 short of the
        // page width, with the pen width just set.
        m_doc.linha(250, kRegra, m_doc.larguraPagina() - 310, kRegra);
        RedefinirRelatorio(m_doc);
        // The page title ends a little above the rule with this program's
        // font metrics: the taxpayer's table starts under the rule rather
        // than being struck through by it.
        if (m_doc.posicaoY() < kRegra) m_doc.definirPosicaoY(kRegra);

        // Two columns of 5670 make 11340, the same `kLarguraQuadro` width the lists are scaled to.
        bloco(QStringLiteral("5670=|5670="),
              {{QStringLiteral("Contribuinte: ") + servicos.text(QStringLiteral("dsRazaoSocial")),
                QStringLiteral("Competência: ") + competencia},
               {QStringLiteral("CNPJ: ") + cnpjContribuinte(servicos.value(QStringLiteral("nuCNPJCPFBase")),
                                                       servicos.value(QStringLiteral("nuCNPJCPFFilial")),
                                                       servicos.value(QStringLiteral("nuCNPJCPFDigito"))),
                QStringLiteral("INM: ") + FormatarINM(servicos.integer(QStringLiteral("nuINMBase")),
                                                      static_cast<int>(servicos.integer(QStringLiteral("nuINMFilial"))),
                                                      static_cast<int>(servicos.integer(QStringLiteral("nuINMDigito"))))}},
              BordaTabela::Inferior);

        // The key is set before the missing-service check, in the exact order of `restricao`'s six
        // placeholders: service, CNPJ base, branch, check digit, year, month. Reordering either
        // side silently filters by the wrong columns.
        const QVariant sq = servicos.value(QStringLiteral("sqServico"));
        Recordset servico = m_db.query(QStringLiteral("SELECT * FROM ServicoPrestado WHERE sqServico = ?"), {sq});
        m_chave = {sq,
                   servicos.value(QStringLiteral("nuCNPJCPFBase")),
                   servicos.value(QStringLiteral("nuCNPJCPFFilial")),
                   servicos.value(QStringLiteral("nuCNPJCPFDigito")),
                   m_aa,
                   m_mm};
        // The service can only be missing if it was deleted meanwhile; its
        // page then holds the header alone.
        if (servico.isEmpty()) continue;
        // Anything the callback lists is filtered by the `m_chave` just stored for this service.
        desenhar(servico);
    }
    m_doc.finalizarDocumento();
}

// `a` is the table alias, repeated by %1 in each condition. The placeholders are bound
// positionally by `parametros()`, so their order here and in `m_chave` must match.
QString QuadroConsolidado::restricao(const QString& a) const {
    return QStringLiteral(" WHERE %1.sqServico = ? AND %1.nuCNPJCPFBase = ? AND %1.nuCNPJCPFFilial = ?"
                          " AND %1.nuCNPJCPFDigito = ? AND %1.aaRef = ? AND %1.mmRef = ?")
        .arg(a);
}

Params QuadroConsolidado::parametros() const { return m_chave; }

namespace {

// The size at which a one-word text stands on one line of a cell `largura`
// twips wide: the table's 8 points, or less, by half points, where those
// would break it (a long figure in a narrow column); nothing where the text
// has a blank (it wraps between its words) or fits as it is.
std::optional<double> tamanhoQueCabe(const QString& texto, double largura, bool negrito) {
    // A text with a blank can wrap between its words, so it keeps the table size. An empty text
    // needs no fitting.
    if (texto.isEmpty() || texto.contains(QLatin1Char(' '))) return std::nullopt;
    FonteImpressao fonte = kArial8;
    fonte.negrito = negrito;
    // Nothing is returned when the text already fits at 8, so no cell override is written.
    if (DocumentoImpressao::contarLinhasCelula(fonte, texto, largura) <= 1) return std::nullopt;
    // Steps of half a point down to `kMenorTamanho`, at most 8 steps. A text still too wide at 4
    // is returned at 4 anyway. Example: one that wraps at 8 and 7.5 but fits at 7 returns 7.
    while (fonte.tamanho > kMenorTamanho) {
        fonte.tamanho -= 0.5;
        if (DocumentoImpressao::contarLinhasCelula(fonte, texto, largura) <= 1) break;
    }
    return fonte.tamanho;
}

// The size at which every word of a caption stands whole on a line of a
// cell `largura` twips wide: the caption wraps between its words, never
// inside one ("Sub-Série" in a narrow column); nothing where the table's 8
// points keep each word whole.
std::optional<double> tamanhoLegendaQueCabe(const QString& legenda, double largura) {
    // Keeps the smallest size any word needs; words that fit at 8 contribute nothing. A blank-only
    // caption has no words and yields nothing.
    std::optional<double> menor;
    for (const QString& palavra : legenda.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (const auto t = tamanhoQueCabe(palavra, largura, false); t && (!menor || *t < *menor)) menor = t;
    return menor;
}

}  // namespace

void QuadroConsolidado::ajustarFiguras(int linha, const QStringList& celulas, const QList<double>& larguras,
                                       bool negrito) {
    // Stops at the shorter of cells and widths. Columns are 1-based in `celula`; `linha` is passed
    // through as given.
    for (int c = 0; c < celulas.size() && c < larguras.size(); ++c)
        if (const auto tamanho = tamanhoQueCabe(celulas.at(c), larguras.at(c), negrito))
            m_doc.celula(P::FonteTamanho, linha, c + 1, *tamanho);
}

namespace {

// The body rows' widths of a table of `formato` laid within the report's
// width: a wider one keeps its columns' proportions within it.
QList<double> largurasNoQuadro(const QString& formato) {
    QList<double> colunas = larguras(formato);
    double soma = 0;
    for (double l : colunas) soma += l;
    // Only shrinks, never widens. Example: columns summing to 12000 are each scaled by
    // 11340/12000, so a 1500 column becomes 1417.5.
    if (soma > kLarguraQuadro)
        for (double& l : colunas) l = l * kLarguraQuadro / soma;
    return colunas;
}

}  // namespace

// A headerless table given all at once, with Inferior, SuperiorInferior or similar borders. Its
// rows are numbered from 1 for fitting, because row 0 is the header in `lista`.
void QuadroConsolidado::bloco(const QString& formato, const QList<QStringList>& linhas, BordaTabela borda) {
    m_doc.definirFonte(kArial8);
    m_doc.definirBordaTabela(borda);
    m_doc.iniciarTabela();
    m_doc.adicionarTabela(formato, QString(), linhas);
    m_doc.tabela(P::FonteNome, kArial8.nome);
    m_doc.tabela(P::FonteTamanho, kArial8.tamanho);
    const QList<double> colunas = larguras(formato);
    for (int l = 0; l < linhas.size(); ++l) ajustarFiguras(l + 1, linhas.at(l), colunas, false);
    m_doc.finalizarTabela();
    // Puts back the pen width 6 that `compor` sets before drawing the rule.
    m_doc.definirLarguraCaneta(6);
}

// The setters run in reverse afterwards, so the text that follows is left-aligned, not bold and
// not underlined again.
void QuadroConsolidado::titulo(const QString& texto) {
    m_doc.definirFonteNegrito(true);
    m_doc.definirFonteSublinhado(true);
    m_doc.definirAlinhamento(Alinhamento::CentroTopo);
    m_doc.paragrafo(texto);
    // The underline stays clear of the top rule of the list that follows.
    m_doc.definirPosicaoY(m_doc.posicaoY() + 60);
    m_doc.definirAlinhamento(Alinhamento::EsquerdaTopo);
    m_doc.definirFonteSublinhado(false);
    m_doc.definirFonteNegrito(false);
}

// The table is opened only on the first row, so a query with no rows prints nothing at all, not
// even its title or the blank line. The returned row count tells the caller whether anything was
// drawn.
int QuadroConsolidado::lista(const QString& tituloLista, const QString& formato, const QString& cabecalho,
                             const QString& sql, const LinhaLista& linha, bool linhaAntes) {
    int linhas = 0;
    QList<double> colunas;
    m_db.forEachRow(sql, parametros(), [&](const RowView& r) {
        // The post-increment makes this true only for the first row; `linhas` ends as the row
        // count.
        if (linhas++ == 0) {
            m_doc.definirFonte(kArial8);
            if (linhaAntes) m_doc.paragrafo(QString());
            titulo(tituloLista);
            m_doc.definirBordaTabela(BordaTabela::ColunasSuperiorInferior);
            m_doc.iniciarTabela();
            m_doc.adicionarTabela(formato, cabecalho);
            m_doc.tabela(P::FonteNome, kArial8.nome);
            m_doc.tabela(P::FonteTamanho, kArial8.tamanho);
            // A list wider than the report's other tables (the coupons')
            // would run into the page's right edge, where a printer's
            // margin cuts its last column: its columns keep their
            // proportions within the common width.
            const QList<double> original = larguras(formato);
            colunas = largurasNoQuadro(formato);
            if (colunas != original)
                for (int c = 0; c < colunas.size(); ++c)
                    m_doc.celula(P::LarguraColuna, kT, c + 1, kT, c + 1, colunas.at(c));
            // Header captions sit in row 0 and are fitted word by word against the possibly scaled
            // widths.
            const QStringList legendas = cabecalho.split(QLatin1Char('|'));
            for (int c = 0; c < legendas.size() && c < colunas.size(); ++c)
                if (const auto tamanho = tamanhoLegendaQueCabe(legendas.at(c), colunas.at(c)))
                    m_doc.celula(P::FonteTamanho, 0, c + 1, *tamanho);
            m_doc.iniciarCorpo();
        }
        const QStringList celulas = linha(r);
        // `linhasTabela()+1` is the index the row is about to take, since it is read before
        // `adicionarLinha`. Figures are measured against `colunas`, the widths actually printed.
        ajustarFiguras(m_doc.linhasTabela() + 1, celulas, colunas, false);
        m_doc.adicionarLinha(celulas);
    });
    // Closes the table only if the first row opened it.
    if (linhas > 0) m_doc.finalizarTabela();
    return linhas;
}

// Label/value pairs in a 3500|1500|6340 table, 11340 wide. A leading empty row spaces it from what
// precedes. Entries past the second are dropped, and missing ones print empty through `value()`.
void QuadroConsolidado::totais(const QList<QStringList>& linhas) {
    QList<QStringList> corpo{{QString(), QString(), QString()}};
    for (const QStringList& l : linhas) corpo.append({l.value(0), l.value(1), QString()});
    m_doc.definirFonte(kArial8);
    m_doc.definirBordaTabela(BordaTabela::SuperiorInferior);
    m_doc.iniciarTabela();
    m_doc.adicionarTabela(QStringLiteral("3500|1500|6340"), QString(), corpo);
    m_doc.tabela(P::FonteNome, kArial8.nome);
    m_doc.tabela(P::FonteTamanho, kArial8.tamanho);
    m_doc.tabela(P::FonteNegrito, true);
    // Right-aligns the value column of every row.
    m_doc.celula(P::Alinhamento, kT, 2, kT, 2, static_cast<int>(Alinhamento::DireitaTopo));
    for (int l = 0; l < corpo.size(); ++l) ajustarFiguras(l + 1, corpo.at(l), {3500, 1500, 6340}, true);
    m_doc.finalizarTabela();
}

// `titulo` changes the font flags, so the font is set again before the table. It is bold with its
// second column right-aligned, like `totais`, but takes its widths from `formato`.
void QuadroConsolidado::resumo(const QString& formato, const QList<QStringList>& linhas) {
    m_doc.definirFonte(kArial8);
    titulo(QStringLiteral("RESUMO"));
    m_doc.definirFonte(kArial8);
    m_doc.definirBordaTabela(BordaTabela::SuperiorInferior);
    m_doc.iniciarTabela();
    m_doc.adicionarTabela(formato, QString(), linhas);
    m_doc.tabela(P::FonteNome, kArial8.nome);
    m_doc.tabela(P::FonteTamanho, kArial8.tamanho);
    m_doc.tabela(P::FonteNegrito, true);
    m_doc.celula(P::Alinhamento, kT, 2, kT, 2, static_cast<int>(Alinhamento::DireitaTopo));
    const QList<double> colunas = larguras(formato);
    for (int l = 0; l < linhas.size(); ++l) ajustarFiguras(l + 1, linhas.at(l), colunas, true);
    m_doc.finalizarTabela();
}

// Three rows of two 5670 columns: description, start and end dates, and the fixed service type.
void QuadroConsolidado::blocoOutrosServicos(const Recordset& sp) {
    bloco(QStringLiteral("5670=|5670="),
          {{QStringLiteral("Serviço: ") + sp.text(QStringLiteral("dsServico")), QString()},
           {QStringLiteral("Início: ") + data(sp.value(QStringLiteral("dtInicio"))),
            QStringLiteral("Fim: ") + data(sp.value(QStringLiteral("dtFinal")))},
           {QStringLiteral("Tipo de Serviço: Outros Serviços "), QString()}},
          BordaTabela::Inferior);
}

// The inner join leaves out any note whose type code has no TipoDocumento row. Rows come by
// emission date, then number. `somar` sees each row before it is formatted.
int QuadroConsolidado::notasEmitidas(const QString& formato, bool estimativa, bool aliquotaSoPRC,
                                     const SomarLinha& somar) {
    const QString sql = QStringLiteral(
                            "SELECT NFE.*, TD.dsTipoDocumento FROM NotaFiscalEmitida NFE"
                            " INNER JOIN TipoDocumento TD ON TD.cdTipoDocumento = NFE.cdTipoDocumento") +
                        restricao(QStringLiteral("NFE")) +
                        QStringLiteral(" ORDER BY NFE.dtEmissaoNFiscalEmit, NFE.nuNotaFiscalEmit");
    return lista(QStringLiteral("NOTAS FISCAIS EMITIDAS"), formato,
                 QStringLiteral("Emissão|Espécie de Documento|Série|Sub-Série|Número|Valor do Serviço (R$)|"
                                "Situação da Nota|Alíquota (%)|Atividade|CNPJ/CPF Tomador"),
                 sql, [&](const RowView& r) {
                     somar(r);
                     const QString st = r.text(QStringLiteral("stSituacaoNotaFiscal"));
                     QVariant pc = r.value(QStringLiteral("pcAliquotaISS"));
                     QVariant cd = r.value(QStringLiteral("cdAtividade"));
                     // With `aliquotaSoPRC`, rate and activity show only for Próprio, Retido and
                     // Cancelada notes, with a null activity printed as code 0. Other statuses get
                     // both cells blank.
                     if (aliquotaSoPRC) {
                         const bool mostra =
                             codigoEm(st, {SituacaoNota::Proprio, SituacaoNota::Retido, SituacaoNota::Cancelada});
                         pc = mostra ? QVariant(valor_armazenado::numeroLido(pc)) : QVariant();
                         cd = mostra ? QVariant(cd.isNull() ? 0LL : cd.toLongLong()) : QVariant();
                     }
                     return QStringList{data(r.value(QStringLiteral("dtEmissaoNFiscalEmit"))),
                                        r.text(QStringLiteral("dsTipoDocumento")),
                                        texto(r.value(QStringLiteral("cdSerieNFiscalEmit"))),
                                        texto(r.value(QStringLiteral("cdSubSerieNFiscalEmit"))),
                                        numero(r.value(QStringLiteral("nuNotaFiscalEmit"))),
                                        dinheiro(r.value(QStringLiteral("vlServicoNFiscalEmit"))),
                                        situacaoNota(st, estimativa),
                                        aliquota(pc),
                                        atividade(cd),
                                        documento(r.value(QStringLiteral("nuCNPJCPFBaseTomador")),
                                                  r.value(QStringLiteral("nuCNPJCPFFilialTomador")),
                                                  r.value(QStringLiteral("nuCNPJCPFDigitoTomador")))};
                 });
}

// The rate column goes through `dinheiro`, two decimals with grouping. `somar` runs once per row,
// as in the other lists.
int QuadroConsolidado::cuponsFiscais(const QString& formato, const SomarLinha& somar) {
    return lista(QStringLiteral("CUPOM FISCAL"), formato,
                 QStringLiteral("Nº Máquina|Data Redução Z|Nº Contador Z|Nº Inicial COO|Nº Final COO|"
                                "Base de Cálculo|Aliquota (%)"),
                 QStringLiteral("SELECT * FROM CupomEmitido CE") + restricao(QStringLiteral("CE")),
                 [&](const RowView& r) {
                     somar(r);
                     return QStringList{numero(r.value(QStringLiteral("nuMaquina"))),
                                        data(r.value(QStringLiteral("dtReducaoZ"))),
                                        numero(r.value(QStringLiteral("nuContadorZ"))),
                                        numero(r.value(QStringLiteral("nuInicial"))),
                                        numero(r.value(QStringLiteral("nuFinal"))),
                                        dinheiro(r.value(QStringLiteral("vlBaseCalculoISSCupom"))),
                                        dinheiro(r.value(QStringLiteral("pcAliquotaISS")))};
                 });
}

int QuadroConsolidado::movimentoEconomico(const QString& formato, const SomarLinha& somar) {
    // The fifth caption is a single blank and its cells are empty, so it adds a column with no
    // content. Fitting skips it, since the caption has no words.
    return lista(QStringLiteral("MOVIMENTO ECONÔMICO"), formato,
                 QStringLiteral("Receita Total|Receita Sujeita a Retenção|Receita Tributável|Aliquota (%)| "),
                 QStringLiteral("SELECT * FROM MovimentoEconomico ME") + restricao(QStringLiteral("ME")),
                 [&](const RowView& r) {
                     somar(r);
                     return QStringList{dinheiro(r.value(QStringLiteral("vlMesAtual"))),
                                        dinheiro(r.value(QStringLiteral("vlReceitaSujeitoRetencao"))),
                                        dinheiro(r.value(QStringLiteral("vlReceitaTributavel"))),
                                        dinheiro(r.value(QStringLiteral("pcAliquotaISS"))),
                                        QString()};
                 });
}

// `colunaValor` picks the amount column that is both summed and printed. `somas` is added to,
// never reset, so its prior contents carry over. Base and ISS go into the retained sums only when
// flISSRetidoNFSubEmp is exactly "S". `demais` appends the caller's extra columns after the seven
// fixed ones.
int QuadroConsolidado::notasSubEmpreitadas(const QString& tituloLista, const QString& formato,
                                           const QString& cabecalho, const QString& colunaValor,
                                           SomasSubEmpreitadas& somas, const LinhaLista& demais, bool linhaAntes) {
    return lista(
        tituloLista, formato, cabecalho,
        QStringLiteral("SELECT NSS.*, TD.dsTipoDocumento FROM NotaServicoSubEmpreitado NSS"
                       " INNER JOIN TipoDocumento TD ON TD.cdTipoDocumento = NSS.cdTipoDocumento") +
            restricao(QStringLiteral("NSS")),
        [&](const RowView& r) {
            const double v = valor(r, colunaValor);
            somas.total += v;
            if (r.text(QStringLiteral("flISSRetidoNFSubEmp")) == u"S") {
                somas.baseRetida += v;
                somas.issRetido += valor(r, QStringLiteral("vlIssRetidoSubEmp"));
            }
            return QStringList{data(r.value(QStringLiteral("dtEmissaoNFSubEmp"))),
                               data(r.value(QStringLiteral("dtPagamentoNFSubEmp"))),
                               r.text(QStringLiteral("dsTipoDocumento")),
                               texto(r.value(QStringLiteral("cdSerieNFiscalSubEmp"))),
                               texto(r.value(QStringLiteral("cdSubSerieNFiscalSubEmp"))),
                               numero(r.value(QStringLiteral("nuNotaFiscalSubEmp"))),
                               dinheiro(r.value(colunaValor))} +
                   demais(r);
        },
        linhaAntes);
}

QString QuadroConsolidado::dinheiro(double v) { return formatarNumero(v, kPadraoDinheiro); }

// A stored amount or rate by its verdict: one no number reads prints as no
// figure ("indefinido"), never 0.
QString QuadroConsolidado::dinheiro(const QVariant& v) {
    // A null amount prints empty; anything else goes through `numeroLido` before formatting.
    return v.isNull() ? QString() : dinheiro(valor_armazenado::numeroLido(v));
}

QString QuadroConsolidado::limitado(double v) { return v < 0 ? QStringLiteral("0,00") : dinheiro(v); }

QString QuadroConsolidado::data(const QVariant& v) {
    const QDate d = Database::toDate(v);
    // A null or unparsable date prints as an empty cell rather than a placeholder.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString QuadroConsolidado::aliquota(const QVariant& v) {
    // No thousands grouping, and null prints empty.
    return v.isNull() ? QString() : formatarNumero(valor_armazenado::numeroLido(v), QStringLiteral("##0.00"));
}

QString QuadroConsolidado::atividade(const QVariant& v) {
    return v.isNull() ? QString() : FormatarCodigoAtividade(v.toLongLong());
}

// Null prints empty instead of whatever `toString` gives for a null variant.
QString QuadroConsolidado::texto(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

QString QuadroConsolidado::numero(const QVariant& v) { return numero_inteiro::texto(v); }

QString QuadroConsolidado::documento(const QVariant& base, const QVariant& filial, const QVariant& digito) {
    // A null base means no taker registry number, and the cell stays empty.
    if (base.isNull()) return {};
    return FormatarCPFCNPJ(base.toLongLong(), filial.toInt(), digito.toInt());
}

}  // namespace kvo
