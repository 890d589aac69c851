/*
 * Composes ISS withholding receipts as two copies on one print document. Each copy draws the
 * heading, a date and copy line, both parties, and a section chosen by the deduction type.
 * ComporReciboRetencaoISSFonte covers one document row; ComporReciboRetencaoAgrupadoISSFonte
 * covers all rows, printing SQL sums and, per copy, an annex page listing each document. camposDe
 * picks column names by table. Every reader takes the recordset's current row, so that row must be
 * placed before the hash, the provider CNPJ or any section is read. One MD5 of
 * MontarTextoAutenticacao, kept in r.FdsAutenticacao, is printed on both copies.
 */
#include "reports/ReciboRetencao.h"

#include "core/rules/Documentos.h"
#include "core/rules/NumeroInteiro.h"
#include "core/rules/Relatorio.h"
#include "core/rules/TiposGuiaRecibo.h"
#include "core/rules/ValorArmazenado.h"
#include "platform/Database.h"
#include "platform/DbError.h"
#include "platform/Money.h"
#include "platform/Services.h"
#include "platform/Win1252.h"
#include "reports/ComposicaoRelatorio.h"

#include <cmath>

namespace kvo {

namespace {

using P = PropriedadeCelula;
// Passed as a row or column index to address every row or every column in cell calls.
constexpr int kT = DocumentoImpressao::kTodas;

// Pictures of the receipts: "#" before the decimal sign shows no lone zero.
const QString kValorSemZero = QStringLiteral("###,###,###,###.00");
const QString kValor = QStringLiteral("###,###,###,##0.00");
// The rate pictures are used as follows: "##0.0" for the deduction sections and their hash,
// "###.0" for sub-contracts in the general section and for every Geral hash, "###.00" for received
// invoices in the general section, and "##0.00" for the annex rows.
const QString kAliquota = QStringLiteral("##0.0");
const QString kAliquotaSemZero = QStringLiteral("###.0");
const QString kAliquotaDuasCasas = QStringLiteral("##0.00");
const QString kAliquotaRecebida = QStringLiteral("###.00");
const QString kQuantidade = QStringLiteral("###,###,###,##0");

const QString kVia1 = QStringLiteral("1ª VIA, ao Contribuinte Substituído");
const QString kVia2 = QStringLiteral("2ª VIA, ao Contribuinte Substituto");

// The columns a receipt reads from its documents table.
struct CamposDocumento {
    // subEmpreitada marks the sub-contract table; every other member holds a column name, not a
    // value, and is handed to Recordset::value.
    bool subEmpreitada = false;
    QString cnpjBase, cnpjFilial, cnpjDigito, valor, aliquota, iss, emissao, tipo, serie, subSerie, numero;
};

CamposDocumento camposDe(const QString& tabela) {
    CamposDocumento c;
    c.aliquota = QStringLiteral("pcAliquotaISS");
    c.tipo = QStringLiteral("cdTipoDocumento");
    // The name is matched without case. Any other name, including one that matches no table, gets
    // the received-invoice columns; the rate and type columns are the same in both.
    if (tabela.compare(kTabelaNotaServicoSubEmpreitado, Qt::CaseInsensitive) == 0) {
        c.subEmpreitada = true;
        c.cnpjBase = QStringLiteral("nuCNPJCPFBaseSubEmp");
        c.cnpjFilial = QStringLiteral("nuCNPJCPFFilialSubEmp");
        c.cnpjDigito = QStringLiteral("nuCNPJCPFDigitoSubEmp");
        c.valor = QStringLiteral("vlServicoSubEmp");
        c.iss = QStringLiteral("vlIssRetidoSubEmp");
        c.emissao = QStringLiteral("dtEmissaoNFSubEmp");
        c.serie = QStringLiteral("cdSerieNFiscalSubEmp");
        c.subSerie = QStringLiteral("cdSubSerieNFiscalSubEmp");
        c.numero = QStringLiteral("nuNotaFiscalSubEmp");
    } else {
        c.cnpjBase = QStringLiteral("nuCNPJCPFBasePrestador");
        c.cnpjFilial = QStringLiteral("nuCNPJCPFFilialPrestador");
        c.cnpjDigito = QStringLiteral("nuCNPJCPFDigitoPrestador");
        c.valor = QStringLiteral("vlServicoNFiscalRec");
        c.iss = QStringLiteral("vlIssRetidoNFiscalRec");
        c.emissao = QStringLiteral("dtEmissaoNFiscalRec");
        c.serie = QStringLiteral("cdSerieNFiscalRec");
        c.subSerie = QStringLiteral("cdSubSerieNFiscalRec");
        c.numero = QStringLiteral("nuNotaFiscalRec");
    }
    return c;
}

// ---- values as the receipts write them; Null writes nothing

// A stored amount or rate by its verdict: one no number reads is no figure
// ("indefinido"), never 0.
QString comFigura(const QVariant& v, const QString& figura) {
    return v.isNull() ? QString() : formatarNumero(valor_armazenado::numeroLido(v), figura);
}
QString comFigura(double v, const QString& figura) { return formatarNumero(v, figura); }

qint64 inteiroDe(const QVariant& v) { return static_cast<qint64>(std::llround(v.toDouble())); }

// The whole number with zeros on its left up to the width, never cut.
QString comZeros(const QVariant& v, int largura) {
    // Example: 42.6 at width 6 gives "000043". Null gives an empty text, so joined parts get
    // shorter instead of showing zeros.
    return v.isNull() ? QString() : PreencherZeros(inteiroDe(v), largura);
}

QString dataDe(const QVariant& v) {
    return v.isNull() ? QString() : Database::toDate(v).toString(QStringLiteral("dd/MM/yyyy"));
}

// A type code or a document number: the plain number as stored.
QString numeroDe(const QVariant& v) { return numero_inteiro::texto(v); }

// A type code or a document number in the authenticated text: the plain
// whole number, without grouping, although an earlier version may have
// stored it as a text with the "." of thousands ("2.000.000").
QString numeroAutenticado(const QVariant& v) {
    if (const auto n = numero_inteiro::armazenado(v)) return QString::number(*n);
    return numeroDe(v);
}

QString textoDe(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// 0 in place of an absent value.
QVariant ouZero(const QVariant& v) { return v.isNull() ? QVariant(0.0) : v; }

// ---- drawing helpers

void negritoArial(DocumentoImpressao& d, double tamanho) {
    // Sets name, size, bold and colour together, so each block starts from the same font whatever
    // the previous block set.
    d.definirFonteNome(QStringLiteral("Arial"));
    d.definirFonteTamanho(tamanho);
    d.definirFonteNegrito(true);
    d.definirCorTexto(Qt::black);
}

QVariant alinhar(Alinhamento a) { return static_cast<int>(a); }

// A bold Arial 10 blank line, then the section title underlined.
void tituloSecao(DocumentoImpressao& d, const QString& titulo) {
    RedefinirRelatorio(d);
    negritoArial(d, 10);
    d.paragrafo(QStringLiteral(" "));
    d.definirFonteSublinhado(true);
    d.paragrafo(titulo);
    RedefinirRelatorio(d);
}

// The black Arial 9 underlined subtitle of the deduction sections.
void subtituloSecao(DocumentoImpressao& d, const QString& titulo) {
    d.definirCorTexto(Qt::black);
    d.definirFonteNome(QStringLiteral("Arial"));
    d.definirFonteTamanho(9);
    d.definirFonteSublinhado(true);
    d.paragrafo(titulo);
    RedefinirRelatorio(d);
}

void linhaTextos(DocumentoImpressao& d, int linha, const QStringList& textos) {
    // Columns are 1-based; a shorter list leaves the remaining cells of the row unwritten.
    for (int c = 0; c < textos.size(); ++c) d.celula(P::Texto, linha, c + 1, textos.at(c));
}

// A borderless two-column table of labelled values (the party blocks).
void tabelaPartes(DocumentoImpressao& d, const QList<QStringList>& linhas) {
    // Two columns of 5620 each. The row count is set before the cells, and an empty second text
    // leaves the right half of that row blank.
    d.definirFonte({QStringLiteral("Arial"), 8});
    d.definirBordaTabela(BordaTabela::Nenhuma);
    d.iniciarTabela();
    d.adicionarTabela(QStringLiteral("<5620|<5620"));
    d.tabela(P::Linhas, static_cast<int>(linhas.size()));
    for (int l = 0; l < linhas.size(); ++l) linhaTextos(d, l + 1, linhas.at(l));
    d.finalizarTabela();
}

// Everything one copy of a receipt needs besides the document fields.
struct DadosRecibo {
    // Holds references to the caller's taxpayer recordset and parameters, so it lives only inside
    // one compose call; the CNPJ and date are computed once and reused by both copies.
    const Recordset& contribuinte;
    const ParametrosReciboRetencao& p;
    QString cnpjPrestador;  // masked, from the (first) document row
    QString dataEmissao;
};

// Emblem, heading, title and their two rules.
void desenharCabecalho(ComposicaoRelatorio& r) {
    DocumentoImpressao& d = r.vpRelatorio();
    d.figura(r.imgPomba(), 250, 350, 850, 950);
    negritoArial(d, 12);
    d.definirEspacamentoParagrafo(0);
    d.definirAlinhamento(Alinhamento::EsquerdaTopo);
    // The tab puts the lines to the right of the emblem.
    d.paragrafo(QStringLiteral("\tPrefeitura do Orvalina "));
    d.paragrafo(QStringLiteral("\tTesourana "));
    const double direita = d.larguraPagina() - 310;
    // This rule lies 50 below the current position, under the second heading line; both rules end
    // 310 short of the page width.
    d.linha(250, d.posicaoY() + 50, direita, d.posicaoY() + 50);

    negritoArial(d, 12);
    d.definirEspacamentoParagrafo(0);
    d.definirAlinhamento(Alinhamento::CentroTopo);
    d.paragrafo(QString());
    d.paragrafo(QStringLiteral("RECIBO DE RETENÇÃO NA FONTE - ISS"));
    d.paragrafo(QString());
    // The pen width is set only before the second rule, so the first one uses whatever pen was set
    // before.
    d.definirLarguraCaneta(6);
    // This rule lies 120 above the position reached after the blank line that follows the title.
    d.linha(250, d.posicaoY() - 120, direita, d.posicaoY() - 120);
}

// "Data da Emissão: " today at the left, the copy at the right.
void desenharLinhaData(DocumentoImpressao& d, const DadosRecibo& s, int via) {
    RedefinirRelatorio(d);
    d.paragrafo(QString());
    d.definirFonteNegrito(true);
    d.texto(QStringLiteral("Data da Emissão: ") + s.dataEmissao);
    // Both pieces are written with texto on one line, and the alignment switch before the second
    // piece sends the copy caption to the right. The empty paragraph then ends the line.
    d.definirAlinhamento(Alinhamento::DireitaTopo);
    // Any copy number other than 1 prints the second caption.
    d.texto(via == 1 ? kVia1 : kVia2);
    d.paragrafo(QString());
}

void desenharContribuinte(DocumentoImpressao& d, const DadosRecibo& s) {
    const Recordset& c = s.contribuinte;
    RedefinirRelatorio(d);
    d.paragrafo(QString());
    negritoArial(d, 10);
    d.definirFonteSublinhado(true);
    d.paragrafo(QStringLiteral("Contribuinte Substituto"));
    RedefinirRelatorio(d);
    const auto campo = [&c](const char* nome) { return textoDe(c.value(QString::fromLatin1(nome))); };
    const QVariant cep = c.value(QStringLiteral("nuCEP"));
    // A Null CEP prints nothing; any other value is padded to 8 digits before FormatarDocumento.
    const QString cepTexto = cep.isNull() ? QString() : FormatarDocumento(QVariant(comZeros(cep, 8)), QStringLiteral("CEP"));
    // The INM is 6+3+2 = 11 digits and the CNPJ/CPF is 8+4+2 = 14, padded part by part before
    // formatting; a Null part adds nothing and shortens the text.
    const QString inm = FormatarDocumento(QVariant(comZeros(c.value(QStringLiteral("nuINMBase")), 6) +
                                                   comZeros(c.value(QStringLiteral("nuINMFilial")), 3) +
                                                   comZeros(c.value(QStringLiteral("nuINMDigito")), 2)),
                                          QStringLiteral("INM"));
    const QString cnpj = FormatarDocumento(QVariant(comZeros(c.value(QStringLiteral("nuCNPJCPFBase")), 8) +
                                                    comZeros(c.value(QStringLiteral("nuCNPJCPFFilial")), 4) +
                                                    comZeros(c.value(QStringLiteral("nuCNPJCPFDigito")), 2)),
                                           QStringLiteral("CNPJ"));
    tabelaPartes(d, {
                        {QStringLiteral("Nome: ") + campo("dsRazaoSocial"), QString()},
                        {QStringLiteral("Endereço: ") + campo("dsEndereco"), QString()},
                        {QStringLiteral("Número: ") + campo("nuEndereco"),
                         QStringLiteral("Complemento: ") + campo("dsComplemento")},
                        {QStringLiteral("Bairro: ") + campo("dsBairro"), QStringLiteral("CEP: ") + cepTexto},
                        {QStringLiteral("Inscrição Municipal: ") + inm, QStringLiteral("CNPJ/CPF: ") + cnpj},
                    });
}

void desenharPrestador(DocumentoImpressao& d, const DadosRecibo& s) {
    const ParametrosReciboRetencao& p = s.p;
    RedefinirRelatorio(d);
    negritoArial(d, 10);
    d.paragrafo(QStringLiteral(" "));
    d.definirFonteSublinhado(true);
    d.paragrafo(QStringLiteral("Contribuinte Substituído"));
    RedefinirRelatorio(d);
    // A provider whose INM base is 0 prints the caption alone.
    const QString inm = p.PlngINMBasePrestador == 0
                            ? QStringLiteral("Inscrição Municipal:")
                            : QStringLiteral("Inscrição Municipal: ") +
                                  FormatarINM(p.PlngINMBasePrestador, p.PintINMFilialPrestador, p.PintINMDigitoPrestador);
    tabelaPartes(d, {
                        {QStringLiteral("Nome: ") + p.PstrNmRazaoSocialPrestador, QString()},
                        {inm, QStringLiteral("CNPJ/CPF: ") + s.cnpjPrestador},
                    });
}

// The provider's CNPJ (branch not 0) or CPF (branch 0) of the current row.
QString cnpjPrestadorDe(const Recordset& notas, const CamposDocumento& c) {
    const qint64 base = notas.integer(c.cnpjBase);
    const int filial = static_cast<int>(notas.integer(c.cnpjFilial));
    const int digito = static_cast<int>(notas.integer(c.cnpjDigito));
    return FormatarCPFCNPJ(base, filial, digito);
}

QString tipoDocumento(Database& db, const QVariant& cdTipoDocumento) {
    // The code is bound as a parameter. Each call runs one query: twice per single receipt, and
    // once per annex row per copy in the grouped receipt.
    const Recordset rs = db.query(
        QStringLiteral("SELECT dsTipoDocumento FROM TipoDocumento WHERE cdTipoDocumento = ?"), {cdTipoDocumento});
    // A code without its row fails here, as reading an empty set does.
    return textoDe(rs.value(QStringLiteral("dsTipoDocumento")));
}

// Emission date, kind, série, sub-série and number of the current document.
QStringList identificacaoDocumento(const Recordset& n, const CamposDocumento& c, const QString& dsTipo) {
    // Five cells in the order of kCabecalhoIdentificacao: the date as dd/MM/yyyy, the type
    // description, série and sub-série as stored, and the number as a plain integer.
    return {dataDe(n.value(c.emissao)), dsTipo, textoDe(n.value(c.serie)), textoDe(n.value(c.subSerie)),
            numeroDe(n.value(c.numero))};
}

void abrirTabelaDocumento(DocumentoImpressao& d, const QString& formato, const QString& cabecalho) {
    d.definirBordaTabela(BordaTabela::ColunasSuperiorInferior);
    d.definirFonte({QStringLiteral("Arial"), 8});
    d.iniciarTabela();
    d.adicionarTabela(formato, cabecalho);
}

const QString kCabecalhoIdentificacao =
    QStringLiteral("Data de Emissão|Espécie de Documento|Série|Sub-Série|Número");

void secaoGeral(DocumentoImpressao& d, const Recordset& n, const CamposDocumento& c, const QString& dsTipo) {
    tituloSecao(d, QStringLiteral("DA RETENÇÃO EM GERAL"));
    d.definirBordaTabela(BordaTabela::Nenhuma);
    d.definirEspacamentoParagrafo(0);
    d.paragrafo(QString());
    d.definirEspacamentoParagrafo(100);
    d.definirFonteSublinhado(true);
    d.paragrafo(QStringLiteral("Dados do Documento"));
    d.definirFonteSublinhado(false);

    // The layouts differ in width (11340 for sub-contracts, 11000 for received invoices) and in
    // the last caption. A Null value, rate or ISS leaves its cell blank.
    const QString formato = c.subEmpreitada ? QStringLiteral("<1300|<2100|>900|>1200|>1200|>1800|>1140|>1700")
                                            : QStringLiteral("<1300|<1900|>900|>1200|>1200|>1800|>1100|>1600");
    const QString ultimo = c.subEmpreitada ? QStringLiteral("Valor ISS Retido (R$)")
                                           : QStringLiteral("Valor do ISS Retido (R$)");
    abrirTabelaDocumento(d, formato, kCabecalhoIdentificacao + QStringLiteral("|Valor (R$)|Alíquota (%)|") + ultimo);
    QStringList linha = identificacaoDocumento(n, c, dsTipo);
    linha << comFigura(n.value(c.valor), kValorSemZero)
          << comFigura(n.value(c.aliquota), c.subEmpreitada ? kAliquotaSemZero : kAliquotaRecebida)
          << comFigura(n.value(c.iss), kValorSemZero);
    d.adicionarLinha(linha);
    d.finalizarTabela();
}

// The identification table of the deduction sections, the same for both tables.
void tabelaIdentificacao(DocumentoImpressao& d, const Recordset& n, const CamposDocumento& c, const QString& dsTipo) {
    // These widths match the first five columns of the sub-contract layout of the general section.
    abrirTabelaDocumento(d, QStringLiteral("<1300|<2100|>900|>1200|>1200"), kCabecalhoIdentificacao);
    d.adicionarLinha(identificacaoDocumento(n, c, dsTipo));
    d.finalizarTabela();
    d.definirEspacamentoParagrafo(0);
    d.paragrafo(QString());
    d.definirEspacamentoParagrafo(100);
}

// The heading of the construction deduction: the section's titles, then the
// works' description and address, each after its caption in bold.
void cabecalhoConstrucao(DocumentoImpressao& d, const ParametrosReciboRetencao& p) {
    tituloSecao(d, QStringLiteral("DA RETENÇÃO COM DEDUÇÃO"));
    subtituloSecao(d, QStringLiteral("CONSTRUÇÃO CIVIL"));
    d.definirEspacamentoParagrafo(50);
    // Caption and value share a line: bold is on for the caption and off for the value. The empty
    // paragraph then starts the address line.
    d.definirFonteNegrito(true);
    d.texto(QStringLiteral("Descrição da Obra: "));
    d.definirFonteNegrito(false);
    d.texto(p.PstrDescObra);
    d.paragrafo(QString());
    d.definirFonteNegrito(true);
    d.texto(QStringLiteral("Endereço da Obra: "));
    d.definirFonteNegrito(false);
    d.texto(p.PstrEnderecoObra);
    RedefinirRelatorio(d);
}

void secaoConstrucao(DocumentoImpressao& d, const Recordset& n, const CamposDocumento& c, const QString& dsTipo,
                     const ParametrosReciboRetencao& p) {
    cabecalhoConstrucao(d, p);
    d.paragrafo(QString());
    d.paragrafo(QString());
    d.definirFonteSublinhado(true);
    d.paragrafo(QStringLiteral("Dados do Documento"));
    d.definirFonteSublinhado(false);
    tabelaIdentificacao(d, n, c, dsTipo);

    // The value is read as a number for the arithmetic, so its cell is not blanked when Null as
    // the QVariant cells are.
    const double valor = valor_armazenado::numeroLido(n.value(c.valor));
    const QString formato = c.subEmpreitada ? QStringLiteral("1700|1700|1700|1700|1700|1140|1700")
                                            : QStringLiteral("1700|1650|1650|1650|1650|1100|1600");
    abrirTabelaDocumento(d, formato, QString());
    d.tabela(P::Linhas, 3);
    linhaTextos(d, 1,
                {QStringLiteral("Preço do Serviço (R$)"), QStringLiteral("DEDUÇÕES"), QString(),
                 QStringLiteral("Total das Deduções (R$)"), QStringLiteral("Base de Cálculo do Imposto (R$)"),
                 QStringLiteral("Alíquota (%)"), QStringLiteral("Valor do ISS Retido (R$)")});
    // Row 2 fills only the two sub-captions under DEDUÇÕES; the spans set below cover its other
    // cells.
    linhaTextos(d, 2, {QString(), QStringLiteral("Materiais Aplicados (R$)"), QStringLiteral("Sub-Empreitadas (R$)")});
    // The base is not clamped: deductions above the value give a negative base.
    linhaTextos(d, 3,
                {comFigura(valor, kValorSemZero), comFigura(p.PdblMaterial, kValor),
                 comFigura(p.PdblSubEmpreitada, kValor), comFigura(p.PdblMaterial + p.PdblSubEmpreitada, kValor),
                 comFigura(valor - p.PdblMaterial - p.PdblSubEmpreitada, kValor),
                 comFigura(ouZero(n.value(c.aliquota)), kAliquota), comFigura(n.value(c.iss), kValor)});
    // Columns 1, 4, 5, 6 and 7 of row 1 span rows 1–2, and column 2 spans columns 2–3, so
    // "DEDUÇÕES" heads the two captions of row 2. Both caption rows are centred and the figure row
    // is right-aligned.
    for (int col : {1, 4, 5, 6, 7}) d.celula(P::ExpandirLinhas, 1, col, 2);
    d.celula(P::ExpandirColunas, 1, 2, 2);
    d.celula(P::Alinhamento, 1, kT, 2, kT, alinhar(Alinhamento::CentroMeio));
    d.celula(P::Alinhamento, 3, kT, 3, kT, alinhar(Alinhamento::DireitaTopo));
    d.finalizarTabela();
}

void secaoPublicidade(DocumentoImpressao& d, const Recordset& n, const CamposDocumento& c, const QString& dsTipo,
                      const ParametrosReciboRetencao& p) {
    tituloSecao(d, QStringLiteral("DA RETENÇÃO COM DEDUÇÃO"));
    subtituloSecao(d, QStringLiteral("PUBLICIDADE E PROPAGANDA"));
    d.definirFonteSublinhado(true);
    d.paragrafo(QStringLiteral("Dados do Documento"));
    d.definirFonteSublinhado(false);
    tabelaIdentificacao(d, n, c, dsTipo);

    const double valor = valor_armazenado::numeroLido(n.value(c.valor));
    abrirTabelaDocumento(d, QStringLiteral("1700|1700|1700|1140|1700"), QString());
    d.tabela(P::Linhas, 2);
    linhaTextos(d, 1,
                {QStringLiteral("Preço do Serviço (R$)"), QStringLiteral("Deduções de Produção (R$)"),
                 QStringLiteral("Base de Cálculo do Imposto (R$)"), QStringLiteral("Alíquota (%)"),
                 QStringLiteral("Valor do ISS Retido (R$)")});
    // Example: value 8000 and production 1500 give a base of 6500; this base is not clamped
    // either.
    linhaTextos(d, 2,
                {comFigura(valor, kValorSemZero), comFigura(p.PdblProducao, kValor),
                 comFigura(valor - p.PdblProducao, kValor), comFigura(ouZero(n.value(c.aliquota)), kAliquota),
                 comFigura(n.value(c.iss), kValor)});
    d.celula(P::Alinhamento, 1, kT, 1, kT, alinhar(Alinhamento::CentroMeio));
    d.celula(P::Alinhamento, 2, kT, 2, kT, alinhar(Alinhamento::DireitaTopo));
    d.finalizarTabela();
}

void resumo(DocumentoImpressao& d, int quantidade, double vlTotal, double vlISS, const QStringList& custos) {
    // The extra cost lines go between the total value and the ISS total. The closing caption
    // introduces the annex, and spacing is left at 0 for what follows.
    d.definirEspacamentoParagrafo(0);
    d.paragrafo(QString());
    d.definirEspacamentoParagrafo(100);
    d.definirFonteNegrito(true);
    d.definirFonteSublinhado(true);
    d.paragrafo(QStringLiteral("Resumo dos documentos"));
    d.definirFonteNegrito(false);
    d.definirFonteSublinhado(false);
    d.paragrafo(QStringLiteral("Quantidade de notas: ") + formatarNumero(quantidade, kQuantidade));
    d.paragrafo(QStringLiteral("Valor total das notas: R$ ") + formatarNumero(vlTotal, kValor));
    for (const QString& linha : custos) d.paragrafo(linha);
    d.paragrafo(QStringLiteral("Valor total do ISS retido: R$ ") + formatarNumero(vlISS, kValor));
    d.definirEspacamentoParagrafo(200);
    d.definirFonteNegrito(true);
    d.definirFonteSublinhado(true);
    d.paragrafo(QStringLiteral("Dados dos documentos em anexo"));
    d.definirFonteNegrito(false);
    d.definirFonteSublinhado(false);
    d.definirEspacamentoParagrafo(0);
}

}  // namespace

// ---------------------------------------------------------------- data

DocumentoRetido LerDocumentoRetido(const Recordset& PrcsNotas, const QString& PstrNmTabela) {
    // Reads the current row only: the provider's CNPJ parts rounded to integers, série and
    // sub-série trimmed, and the number kept as stored; sqServico is filled only for the
    // sub-contract table.
    const CamposDocumento c = camposDe(PstrNmTabela);
    DocumentoRetido d;
    d.cnpjBase = inteiroDe(PrcsNotas.value(c.cnpjBase));
    d.cnpjFilial = static_cast<int>(inteiroDe(PrcsNotas.value(c.cnpjFilial)));
    d.cnpjDigito = static_cast<int>(inteiroDe(PrcsNotas.value(c.cnpjDigito)));
    d.serie = textoDe(PrcsNotas.value(c.serie)).trimmed();
    d.subSerie = textoDe(PrcsNotas.value(c.subSerie)).trimmed();
    d.numero = PrcsNotas.value(c.numero);
    if (c.subEmpreitada) d.sqServico = PrcsNotas.value(QStringLiteral("sqServico"));
    return d;
}

Recordset ContribuinteDosDocumentos(Database& db, const Recordset& PrcsNotas) {
    // Matches on the current row's INM base and branch; the check digit plays no part.
    return db.query(QStringLiteral("SELECT * FROM Contribuinte CTB WHERE nuINMBase = ? AND nuINMFilial = ?"),
                    {PrcsNotas.value(QStringLiteral("nuINMBase")), PrcsNotas.value(QStringLiteral("nuINMFilial"))});
}

TotaisReciboAgrupado SomarReciboAgrupado(Database& db, const Recordset& contribuinte, const Recordset& PrcsNotas,
                                         const QString& PstrNmTabela) {
    const CamposDocumento c = camposDe(PstrNmTabela);
    QString sql;
    // Values are bound in placeholder order. For sub-contracts, sqServico is appended last to
    // match the final placeholder, so the list and the SQL must change together.
    QVariantList valores = {contribuinte.value(QStringLiteral("nuINMBase")),
                            contribuinte.value(QStringLiteral("nuINMFilial")), PrcsNotas.value(c.cnpjBase),
                            PrcsNotas.value(c.cnpjFilial), PrcsNotas.value(c.cnpjDigito),
                            PrcsNotas.value(QStringLiteral("aaRef")), PrcsNotas.value(QStringLiteral("mmRef"))};
    if (c.subEmpreitada) {
        // Sums every withheld ('S') document of the same taxpayer, provider CNPJ, year and month,
        // plus the same service sequence for sub-contracts. The query reads the table itself, not
        // only the rows held in PrcsNotas.
        sql = QStringLiteral(
            "SELECT SUM(vlServicoSubEmp) as vlTotalNota, SUM(vlIssRetidoSubEmp) as vlTotalISSRet "
            "FROM NotaServicoSubEmpreitado "
            "WHERE nuINMBase = ?  AND nuINMFilial = ?  AND nuCNPJCPFBaseSubEmp = ?  AND nuCNPJCPFFilialSubEmp = ?"
            "  AND nuCNPJCPFDigitoSubEmp = ?  AND aaRef = ?  AND mmRef = ?  AND flIssRetidoNFSubEmp = 'S'"
            "  AND sqServico = ?");
        valores << PrcsNotas.value(QStringLiteral("sqServico"));
    } else {
        sql = QStringLiteral(
            "SELECT SUM(vlServicoNFiscalRec) as vlTotalNota, SUM(vlIssRetidoNFiscalRec) as vlTotalISSRet "
            "FROM NotaFiscalRecebida "
            "WHERE nuINMBase = ?  AND nuINMFilial = ?  AND nuCNPJCPFBasePrestador = ?"
            "  AND nuCNPJCPFFilialPrestador = ?  AND nuCNPJCPFDigitoPrestador = ?  AND aaRef = ?  AND mmRef = ?"
            "  AND flIssRetidoNFiscalRec = 'S'");
    }
    const Recordset rs = db.query(sql, valores);
    TotaisReciboAgrupado t;
    // With no row returned, the totals keep their defaults; otherwise 0 is the fallback of each
    // sum.
    if (!rs.isEmpty()) {
        t.vlTotalNota = rs.number(QStringLiteral("vlTotalNota"), 0);
        t.vlTotalISSRet = rs.number(QStringLiteral("vlTotalISSRet"), 0);
    }
    return t;
}

QString MontarTextoAutenticacao(const Recordset& contribuinte, const Recordset& PrcsNotas,
                                const ParametrosReciboRetencao& p, const TotaisReciboAgrupado* totais) {
    // The pieces are joined with no separators, and their order, widths, upper-casing and pictures
    // all feed the MD5; changing any of them changes every authentication.
    const CamposDocumento c = camposDe(p.PstrNmTabela);
    const auto ctb = [&contribuinte](const char* nome) { return contribuinte.value(QString::fromLatin1(nome)); };
    const auto doc = [&PrcsNotas](const QString& nome) { return PrcsNotas.value(nome); };

    // The two parties.
    QString t = win1252::maiusculas(textoDe(ctb("dsRazaoSocial")));
    // The taxpayer part uses the name upper-cased in win1252, the INM padded 6+3+2 and the
    // CNPJ/CPF padded 8+4+2, all from the taxpayer row; the provider's name and INM come from the
    // parameters.
    t += comZeros(ctb("nuINMBase"), 6) + comZeros(ctb("nuINMFilial"), 3) + comZeros(ctb("nuINMDigito"), 2);
    t += comZeros(ctb("nuCNPJCPFBase"), 8) + comZeros(ctb("nuCNPJCPFFilial"), 4) + comZeros(ctb("nuCNPJCPFDigito"), 2);
    t += win1252::maiusculas(p.PstrNmRazaoSocialPrestador);
    t += PreencherZeros(p.PlngINMBasePrestador, 6) + PreencherZeros(p.PintINMFilialPrestador, 3) +
         PreencherZeros(p.PintINMDigitoPrestador, 2);
    // A CPF (branch 0) has no branch in the text.
    t += comZeros(doc(c.cnpjBase), 8);
    const QVariant filial = doc(c.cnpjFilial);
    // Example: base 12345678, branch 0 and digit 9 add "1234567809"; with branch 1 they add
    // "12345678000109". A Null branch is skipped too.
    if (!filial.isNull() && inteiroDe(filial) != 0) t += comZeros(filial, 4);
    t += comZeros(doc(c.cnpjDigito), 2);

    const QString& tipo = p.PstrTpDeducao;
    // A grouped text ends after the sums and the deduction amounts, with no date or document
    // identification.
    if (totais) {
        t += comFigura(totais->vlTotalNota, kValorSemZero) + comFigura(totais->vlTotalISSRet, kValorSemZero);
        if (tipo == TipoDeducaoRecibo::Construcao)
            t += comFigura(p.PdblMaterial, kValorSemZero) + comFigura(p.PdblSubEmpreitada, kValorSemZero);
        else if (tipo == TipoDeducaoRecibo::Publicidade)
            t += comFigura(p.PdblProducao, kValorSemZero);
        return t;
    }

    const QString emissao = dataDe(doc(c.emissao));
    // Type and number appear in plain integer form, and série and sub-série as stored, with no
    // separators.
    const QString identificacao =
        numeroAutenticado(doc(c.tipo)) + textoDe(doc(c.serie)) + textoDe(doc(c.subSerie)) +
        numeroAutenticado(doc(c.numero));
    // Geral hashes the rate with one decimal and no lone zero for both tables, and a Null value or
    // rate adds nothing; the deduction kinds add 0 for them. A type matching none of the three
    // adds nothing after the parties.
    if (tipo == TipoDeducaoRecibo::Geral) {
        t += comFigura(doc(c.valor), kValorSemZero) + comFigura(doc(c.aliquota), kAliquotaSemZero) +
             comFigura(doc(c.iss), kValorSemZero) + emissao + identificacao;
    } else if (tipo == TipoDeducaoRecibo::Construcao) {
        t += comFigura(ouZero(doc(c.valor)), kValorSemZero) + comFigura(p.PdblMaterial, kValor) +
             comFigura(p.PdblSubEmpreitada, kValor) + comFigura(ouZero(doc(c.aliquota)), kAliquota) +
             comFigura(doc(c.iss), kValor) + emissao + identificacao;
    } else if (tipo == TipoDeducaoRecibo::Publicidade) {
        t += comFigura(ouZero(doc(c.valor)), kValorSemZero) + comFigura(p.PdblProducao, kValor) +
             comFigura(ouZero(doc(c.aliquota)), kAliquota) + comFigura(doc(c.iss), kValor) + emissao +
             identificacao;
    }
    return t;
}

// ---------------------------------------------------------------- building blocks

void ImprimirResumoDocumentos(DocumentoImpressao& d, int quantidade, double vlTotal, double vlISS) {
    resumo(d, quantidade, vlTotal, vlISS, {});
}

void ImprimirResumoDocumentosConstrucao(DocumentoImpressao& d, int quantidade, double vlTotal, double vlISS,
                                        double vlMaterial, double vlSubEmpreitada) {
    resumo(d, quantidade, vlTotal, vlISS,
           {QStringLiteral("Valor total de gastos com materiais: R$ ") + formatarNumero(vlMaterial, kValor),
            QStringLiteral("Valor total de gastos com sub-empreitdas: R$ ") + formatarNumero(vlSubEmpreitada, kValor)});
}

void ImprimirResumoDocumentosPublicidade(DocumentoImpressao& d, int quantidade, double vlTotal, double vlISS,
                                         double vlProducao) {
    resumo(d, quantidade, vlTotal, vlISS,
           {QStringLiteral("Valor total de gastos com produção / veiculação: R$ ") +
            formatarNumero(vlProducao, kValor)});
}

void ImprimirAssinatura(DocumentoImpressao& d) {
    // Three blank lines leave room to sign above the underscores; the columns are 4420, 4420 and
    // 2500 wide.
    for (int i = 0; i < 3; ++i) d.paragrafo(QStringLiteral(" "));
    d.definirBordaTabela(BordaTabela::Nenhuma);
    d.iniciarTabela();
    d.adicionarTabela(QStringLiteral("4420|4420|2500"));
    d.tabela(P::Linhas, 2);
    linhaTextos(d, 1, {QString(44, QLatin1Char('_')), QString(44, QLatin1Char('_')), QString(21, QLatin1Char('_'))});
    linhaTextos(d, 2, {QStringLiteral("ASSINATURA"), QStringLiteral("NOME POR EXTENSO"), QStringLiteral("CPF")});
    d.celula(P::Alinhamento, 1, kT, 1, kT, alinhar(Alinhamento::CentroMeio));
    d.celula(P::Alinhamento, 2, kT, 2, kT, alinhar(Alinhamento::CentroTopo));
    d.finalizarTabela();
    d.definirEspacamentoParagrafo(0);
    d.paragrafo(QStringLiteral(" "));
}

void ImprimirLinhaAnexo(DocumentoImpressao& d, Database& db, int linha, const QVariant& dtEmissao,
                        const QVariant& cdTipoDocumento, const QVariant& serie, const QVariant& subSerie,
                        const QVariant& numero, const QVariant& valor, const QVariant& aliquota,
                        const QVariant& vlISS) {
    // Each row runs one query for the type description. Value and ISS keep the lone zero and the
    // rate shows two decimals; the caller supplies the table row.
    const QString dsTipo = tipoDocumento(db, cdTipoDocumento);
    linhaTextos(d, linha,
                {dataDe(dtEmissao), dsTipo, textoDe(serie), textoDe(subSerie), numeroDe(numero),
                 comFigura(valor, kValor), comFigura(aliquota, kAliquotaDuasCasas), comFigura(vlISS, kValor)});
}

// ---------------------------------------------------------------- receipts

void ComporReciboRetencaoISSFonte(ComposicaoRelatorio& r, Database& db, const Recordset& contribuinte,
                                  Recordset& PrcsNotas, int PlngPosicao, const ParametrosReciboRetencao& p) {
    r.FnmRelatorio.clear();
    // The row must be placed first, because the hash, the provider CNPJ and every section read the
    // current row.
    PrcsNotas.setAbsolutePosition(PlngPosicao);
    const CamposDocumento c = camposDe(p.PstrNmTabela);
    // The hash is computed once, so both copies print the same authentication.
    r.FdsAutenticacao = CalcularMD5(MontarTextoAutenticacao(contribuinte, PrcsNotas, p));

    const DadosRecibo s{contribuinte, p, cnpjPrestadorDe(PrcsNotas, c),
                        Servicos::relogio().hoje().toString(QStringLiteral("dd/MM/yyyy"))};
    DocumentoImpressao& d = r.vpRelatorio();
    d.iniciarDocumento();
    d.definirMargemEsquerda(250);
    d.definirMargemSuperior(310);
    for (int via = 1; via <= 2; ++via) {
        if (via == 2) d.novaPagina();
        const QString dsTipo = tipoDocumento(db, PrcsNotas.value(c.tipo));
        desenharCabecalho(r);
        desenharLinhaData(d, s, via);
        desenharContribuinte(d, s);
        desenharPrestador(d, s);
        // A deduction type other than the three leaves the copy with no document section.
        if (p.PstrTpDeducao == TipoDeducaoRecibo::Geral) secaoGeral(d, PrcsNotas, c, dsTipo);
        else if (p.PstrTpDeducao == TipoDeducaoRecibo::Construcao) secaoConstrucao(d, PrcsNotas, c, dsTipo, p);
        else if (p.PstrTpDeducao == TipoDeducaoRecibo::Publicidade) secaoPublicidade(d, PrcsNotas, c, dsTipo, p);
        ImprimirAssinatura(d);
        // 200 of extra space separates the signature block from the authentication.
        d.definirPosicaoY(d.posicaoY() + 200);
        r.ImprimirAutenticacao(r.FdsAutenticacao);
    }
    d.finalizarDocumento();
}

void ComporReciboRetencaoAgrupadoISSFonte(ComposicaoRelatorio& r, Database& db, const Recordset& contribuinte,
                                          Recordset& PrcsNotas, const ParametrosReciboRetencao& p) {
    r.FnmRelatorio = kRelReciboRetencaoAgrupado;
    // Starts at the first row, so the filters of the sums and the provider CNPJ come from it.
    PrcsNotas.moveFirst();
    const CamposDocumento c = camposDe(p.PstrNmTabela);
    const TotaisReciboAgrupado totais = SomarReciboAgrupado(db, contribuinte, PrcsNotas, p.PstrNmTabela);
    r.FdsAutenticacao = CalcularMD5(MontarTextoAutenticacao(contribuinte, PrcsNotas, p, &totais));

    const DadosRecibo s{contribuinte, p, cnpjPrestadorDe(PrcsNotas, c),
                        Servicos::relogio().hoje().toString(QStringLiteral("dd/MM/yyyy"))};
    // The count is both the figure in the summary and the annex table's row count.
    const int quantidade = PrcsNotas.recordCount();
    const QString& tipo = p.PstrTpDeducao;
    // The annex is drawn only for the three known deduction types.
    const bool comAnexo =
        codigoEm(tipo, {TipoDeducaoRecibo::Geral, TipoDeducaoRecibo::Construcao, TipoDeducaoRecibo::Publicidade});
    DocumentoImpressao& d = r.vpRelatorio();
    r.FnuViaAnexo = 0;
    r.FnuVia = 1;
    d.iniciarDocumento();
    d.definirMargemEsquerda(250);
    d.definirMargemSuperior(310);
    // r.FnuVia itself is the loop counter, so the report object carries the current copy, 1 or 2,
    // while that copy is drawn.
    for (; r.FnuVia < 3; ++r.FnuVia) {
        const int via = r.FnuVia;
        if (via == 2) d.novaPagina();
        desenharCabecalho(r);
        desenharLinhaData(d, s, via);
        RedefinirRelatorio(d);
        d.definirPosicaoY(d.posicaoY() + 100);
        r.ImprimirAutenticacao(r.FdsAutenticacao);
        d.definirPosicaoY(d.posicaoY() + 100);
        d.paragrafo(QString());
        desenharContribuinte(d, s);
        desenharPrestador(d, s);

        if (tipo == TipoDeducaoRecibo::Geral) {
            tituloSecao(d, QStringLiteral("DA RETENÇÃO EM GERAL"));
            d.definirBordaTabela(BordaTabela::Nenhuma);
            ImprimirResumoDocumentos(d, quantidade, totais.vlTotalNota, totais.vlTotalISSRet);
        } else if (tipo == TipoDeducaoRecibo::Construcao) {
            cabecalhoConstrucao(d, p);
            d.paragrafo(QString());
            ImprimirResumoDocumentosConstrucao(d, quantidade, totais.vlTotalNota, totais.vlTotalISSRet,
                                               p.PdblMaterial, p.PdblSubEmpreitada);
        } else if (tipo == TipoDeducaoRecibo::Publicidade) {
            tituloSecao(d, QStringLiteral("DA RETENÇÃO COM DEDUÇÃO"));
            subtituloSecao(d, QStringLiteral("PUBLICIDADE E PROPAGANDA"));
            d.definirEspacamentoParagrafo(50);
            ImprimirResumoDocumentosPublicidade(d, quantidade, totais.vlTotalNota, totais.vlTotalISSRet,
                                                p.PdblProducao);
        }
        ImprimirAssinatura(d);

        if (comAnexo) {
            // FnuViaAnexo holds the copy number only while its annex is drawn and is reset to 0
            // after the table.
            r.FnuViaAnexo = via;
            d.novaPagina();  // the page event draws the annex heading
            d.definirBordaTabela(BordaTabela::ColunasSuperiorInferior);
            d.definirFonte({QStringLiteral("Arial"), 8});
            d.iniciarTabela();
            d.adicionarTabela(QStringLiteral("<1300|<1900|>900|>1200|>1200|>1800|>1100|>1600"),
                              kCabecalhoIdentificacao +
                                  QStringLiteral("|Valor (R$)|Alíquota (%)|Valor do ISS Retido (R$)"));
            d.tabela(P::Linhas, quantidade);
            // The loop walks from the current row to the end. The moveFirst before the copies
            // makes the first annex start at row one, and the moveFirst after the loop lets the
            // second copy walk every row again.
            for (; !PrcsNotas.eof(); PrcsNotas.moveNext()) {
                const QVariant emissao = PrcsNotas.value(c.emissao);
                const QVariant cdTipo = PrcsNotas.value(c.tipo);
                // A document without emission date or type cannot be listed.
                if (emissao.isNull() || cdTipo.isNull())
                    throw DbError(94, QStringLiteral("Invalid use of Null"));
                // absolutePosition() + 1 is the table row, so rows follow recordset order; a Null
                // value, rate or ISS prints 0.
                ImprimirLinhaAnexo(d, db, PrcsNotas.absolutePosition() + 1, emissao, cdTipo,
                                   PrcsNotas.value(c.serie), PrcsNotas.value(c.subSerie),
                                   PrcsNotas.value(c.numero), ouZero(PrcsNotas.value(c.valor)),
                                   ouZero(PrcsNotas.value(c.aliquota)), ouZero(PrcsNotas.value(c.iss)));
            }
            PrcsNotas.moveFirst();
            d.finalizarTabela();
            r.FnuViaAnexo = 0;
        }
        // This signature block closes each copy, after the annex when there is one; without an
        // annex it comes right after the summary's signature block.
        ImprimirAssinatura(d);
    }
    d.finalizarDocumento();
}

}  // namespace kvo
