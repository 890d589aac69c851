/*
 * Draws the finance department's delivery receipts. ComporProtocoloEntrega starts one print
 * document and gives each text its own page through desenharPagina. Each page draws the emblem,
 * the heading and the taxpayer table, then branches on the status tag. An accepted declaration
 * goes to desenharAceita, which prints the summary tables, the delivery time, the protocol and the
 * authentication. Any other status goes to desenharRecusada, which prints the error list from
 * XMLErros. Both end with the optional remark block, and a bad "isspdec" or "comp" stops the whole
 * composition before finalizarDocumento.
 */
#include "reports/ProtocoloEntrega.h"

#include "core/rules/ValorMonetario.h"
#include "core/rules/Relatorio.h"
#include "core/rules/TextoMarcado.h"
#include "platform/Messages.h"
#include "platform/Money.h"
#include "platform/WaitCursor.h"
#include "platform/Win1252.h"
#include "reports/ComposicaoRelatorio.h"

namespace kvo {

namespace {

using P = PropriedadeCelula;
// Passed as a row or column index to address every row or every column of the current table, as in
// the font size call of tabela.
constexpr int kT = DocumentoImpressao::kTodas;

// The rules and the heading line run from here to 310 twips before the
// page's right edge.
constexpr double kEsquerda = 250;
constexpr double kFolgaDireita = 310;

// The value of a tag of the text ("" when missing).
QString tag(const QString& texto, const char* nome) {
    QString t = QString::fromLatin1(nome);
    return ValorTagXML(t, texto);
}

QString simNao(const QString& valor) {
    // Only "N", in either case after win1252 upper-casing, prints " Não"; any other value,
    // including the empty value of a missing tag, prints " Sim".
    return win1252::maiusculas(valor) == QLatin1String("N") ? QStringLiteral(" Não") : QStringLiteral(" Sim");
}

void regra(DocumentoImpressao& d) {
    d.linha(kEsquerda, d.posicaoY(), d.larguraPagina() - kFolgaDireita, d.posicaoY());
}

void fonte(DocumentoImpressao& d, double tamanho, bool negrito) {
    d.definirFonteTamanho(tamanho);
    d.definirFonteNegrito(negrito);
}

// A table of Arial 10 rows, no caption row.
void tabela(DocumentoImpressao& d, BordaTabela borda, const QString& formato, const QList<QStringList>& linhas) {
    // The row count is set before any cell is written, and the font size covers rows 1 to n in
    // every column. Cells are 1-based, so entry l of linhas lands in table row l + 1. Every
    // caller's widths add up to 11240 (3000+8240, 8740+2500, 6000+5240), so the tables line up.
    d.definirBordaTabela(borda);
    d.iniciarTabela();
    d.adicionarTabela(formato);
    d.tabela(P::FonteNome, QStringLiteral("Arial"));
    d.tabela(P::Linhas, int(linhas.size()));
    d.celula(P::FonteTamanho, 1, kT, int(linhas.size()), kT, 10.0);
    for (int l = 0; l < linhas.size(); ++l)
        for (int c = 0; c < linhas.at(l).size(); ++c) d.celula(P::Texto, l + 1, c + 1, linhas.at(l).at(c));
    d.finalizarTabela();
}

// "isspdec" or "comp" as a number (empty: 0). A value that is not a number
// stops the printout with a box naming the tag and the value.
bool lerValor(const QString& texto, const char* nome, double& valor) {
    // valor is set to 0 even when reading fails. The wait cursor is dropped before the box
    // appears, and a false answer is passed up through desenharAceita and desenharPagina to
    // ComporProtocoloEntrega.
    const QString lido = tag(texto, nome);
    const auto v = valor_monetario::lerTexto(lido);
    valor = v.value_or(0.0);
    if (v) return true;
    WaitCursor::cursorNormal();
    msgBox(QStringLiteral("O protocolo não pode ser impresso: o valor \"") + lido + QStringLiteral("\" da tag \"") +
               QString::fromLatin1(nome) + QStringLiteral("\" não é um número."),
           Icone::Critico);
    return false;
}

void observacoes(DocumentoImpressao& d, const QString& texto, double tamanhoMensagem) {
    // ValorInicial reads only the leading number, so a missing or non-numeric msgcount counts as 0
    // and the whole block, title and rule included, is left out. Whatever the count, a single line
    // is printed from msgid and msgdesc.
    if (ValorInicial(tag(texto, "msgcount")) <= 0) return;
    fonte(d, 13, true);
    d.definirAlinhamento(Alinhamento::CentroTopo);
    d.paragrafo(QStringLiteral(" "));
    d.paragrafo(QStringLiteral("Observações"));
    d.paragrafo(QStringLiteral(" "));
    regra(d);
    d.paragrafo(QStringLiteral(" "));
    fonte(d, tamanhoMensagem, false);
    d.definirEspacamentoParagrafo(20);
    d.paragrafo(tag(texto, "msgid") + QStringLiteral(" - ") + tag(texto, "msgdesc"));
}

void titulo(DocumentoImpressao& d, const QString& texto) {
    fonte(d, 12, true);
    d.definirAlinhamento(Alinhamento::CentroTopo);
    d.paragrafo(QStringLiteral(" "));
    d.paragrafo(texto);
    d.paragrafo(QStringLiteral(" "));
}

bool desenharAceita(DocumentoImpressao& d, const QString& texto) {
    titulo(d, QStringLiteral("Resumo da Declaração"));

    RedefinirRelatorio(d);
    tabela(d, BordaTabela::ColunasSuperiorInferior, QStringLiteral("<+3000|<+8240"),
           {{QStringLiteral("Declaração é Retificadora?"), simNao(tag(texto, "retific"))},
            {QStringLiteral("Declaração é Sem Movimento?"), simNao(tag(texto, "semmov"))},
            {QStringLiteral("Houve alteração de Endereço?"), simNao(tag(texto, "altend"))},
            {QStringLiteral("Optante do Simples Nacional?"), simNao(tag(texto, "simples"))}});

    double declarado = 0, compensado = 0;
    // The amounts are read after the first table is already drawn. The || stops at the first bad
    // tag, so only one box is shown and the totals tables are not drawn.
    if (!lerValor(texto, "isspdec", declarado) || !lerValor(texto, "comp", compensado)) return false;
    const QString reais = QStringLiteral("R$ ");
    d.paragrafo(QStringLiteral(" "));
    RedefinirRelatorio(d);
    // The amount to pay is the only computed cell: isspdec 150.00 and comp 30.50 give 119.50. It
    // is not clamped, so a compensation above the declared amount prints negative; every other
    // cell prints the tag text as received.
    tabela(d, BordaTabela::ColunasSuperiorInferior, QStringLiteral("<+8740|>+2500"),
           {{QStringLiteral("Quantidade de Notas Fiscais Emitidas"), tag(texto, "qtdnfe")},
            {QStringLiteral("Quantidade de Recibos Emitidos"), tag(texto, "qtdrecemit")},
            {QStringLiteral("Quantidade de 'Reduções Z' informadas"), tag(texto, "qtdredz")},
            {QStringLiteral("Total Faturado"), reais + tag(texto, "totfat")},
            {QStringLiteral("Receita Sujeita a Retenção"), reais + tag(texto, "sujret")},
            {QStringLiteral("Deduções - Publicidade e Proganda"), reais + tag(texto, "ded")},
            {QStringLiteral("Deduções - Materiais"), reais + tag(texto, "mat")},
            {QStringLiteral("Deduções - Sub-Empreitadas"), reais + tag(texto, "semp")},
            {QStringLiteral("Número de Profissionais Habilitados"), tag(texto, "qtdprofhab")},
            {QStringLiteral("Base de Cálculo do ISS Próprio"), reais + tag(texto, "bcalcp")},
            {QStringLiteral("ISS Próprio Declarado"), reais + tag(texto, "isspdec")},
            {QStringLiteral("ISS Próprio Compensado"), reais + tag(texto, "comp")},
            {QStringLiteral("ISS Próprio a Recolher"),
             reais + formatarNumero(declarado - compensado, QStringLiteral("###,###,###,###,##0.00"))}});

    d.paragrafo(QStringLiteral(" "));
    RedefinirRelatorio(d);
    tabela(d, BordaTabela::ColunasSuperiorInferior, QStringLiteral("<+8740|>+2500"),
           {{QStringLiteral("Quantidade de Notas Fiscais Recebidas"), tag(texto, "qtdnfr")},
            {QStringLiteral("Quantidade de Recibos Recebidos"), tag(texto, "qtdrec")},
            {QStringLiteral("Valor Total dos Documentos Recebidos"), reais + tag(texto, "totrec")},
            {QStringLiteral("Base de Cálculo do ISS Retido"), reais + tag(texto, "bcalcr")},
            {QStringLiteral("ISS Retido Declarado"), reais + tag(texto, "issrdec")}});

    d.paragrafo(QStringLiteral(" "));
    d.definirLarguraCaneta(6);
    fonte(d, 10, false);
    const QString data = tag(texto, "data");
    // The data tag is split by position: its first ten characters are the date and everything
    // after the eleventh is the time, the eleventh being dropped; a text of eleven characters or
    // fewer leaves the time empty.
    d.paragrafo(QStringLiteral("Declaração entregue com sucesso em ") + data.left(10) + QStringLiteral(" as ") +
                data.mid(11) + QStringLiteral("."));

    d.paragrafo(QStringLiteral(" "));
    regra(d);

    d.paragrafo(QStringLiteral(" "));
    fonte(d, 8, true);
    d.definirEspacamentoParagrafo(20);
    d.paragrafo(QStringLiteral("Número do Protocolo: ") + tag(texto, "prot"));
    d.paragrafo(QStringLiteral("Autenticação: ") + tag(texto, "aut"));

    // The remark text is 8 point here and 10 point on the refused page.
    observacoes(d, texto, 8);
    return true;
}

void desenharRecusada(DocumentoImpressao& d, const QString& texto) {
    titulo(d, QStringLiteral("Erros Ocorridos"));

    RedefinirRelatorio(d);
    d.paragrafo(QStringLiteral(" "));
    RedefinirRelatorio(d);
    d.definirLarguraCaneta(6);
    d.definirFonteTamanho(10);
    // All errors go into one paragraph, one per line, separated by the carriage returns XMLErros
    // appends.
    d.paragrafo(XMLErros(texto));
    d.paragrafo(QStringLiteral(" "));

    regra(d);

    d.paragrafo(QStringLiteral(" "));
    fonte(d, 10, true);
    d.definirEspacamentoParagrafo(20);
    d.paragrafo(QStringLiteral("Não foi possível o recebimento da declaração.  "));

    observacoes(d, texto, 10);
}

bool desenharPagina(ComposicaoRelatorio& r, const QString& texto) {
    DocumentoImpressao& d = r.vpRelatorio();
    // The left margin equals the start of the rules drawn by regra.
    d.definirMargemEsquerda(kEsquerda);
    d.definirMargemSuperior(310);
    d.definirEspacamentoParagrafo(0);

    d.figura(r.imgPomba(), 250, 350, 850, 950);

    d.definirFonteNegrito(true);
    d.definirCorTexto(Qt::black);
    d.definirFonteNome(QStringLiteral("Arial"));
    d.definirFonteTamanho(11);
    // The leading tab and blanks push the heading lines to the right of the emblem drawn just
    // before.
    d.paragrafo(QStringLiteral("\t   Prefeitura do Orvalina "));
    d.paragrafo(QStringLiteral("\t   Tesourana "));
    d.paragrafo(QStringLiteral("\t   KVO - Quarvelo "));
    d.paragrafo(QStringLiteral(" "));

    d.definirAlinhamento(Alinhamento::CentroTopo);
    d.paragrafo(QStringLiteral("Recibo de Entrega da Quarvelo"));
    RedefinirRelatorio(d);
    d.paragrafo(QString());

    d.definirLarguraCaneta(6);
    // This rule sits at the fixed height 1750, not at the current position, so its place does not
    // follow the text flow.
    d.linha(kEsquerda, 1750, d.larguraPagina() - kFolgaDireita, 1750);

    d.definirFonteNegrito(true);
    d.definirCorTexto(Qt::black);
    d.definirFonteNome(QStringLiteral("Arial"));
    d.definirFonteTamanho(10);
    d.definirAlinhamento(Alinhamento::EsquerdaTopo);
    d.paragrafo(QStringLiteral("Identificação do Contribuinte"));
    RedefinirRelatorio(d);

    // Only these three entities of the name are undone, "&amp;" first.
    QString nome = tag(texto, "contrib");
    nome = SubstituirTexto(nome, QStringLiteral("&amp;"), QStringLiteral("&"));
    nome = SubstituirTexto(nome, QStringLiteral("&apos;"), QStringLiteral("'"));
    nome = SubstituirTexto(nome, QStringLiteral("&quot;"), QStringLiteral("\""));
    tabela(d, BordaTabela::SuperiorInferior, QStringLiteral("<+6000|<+5240"),
           {{QStringLiteral("Contribuinte: ") + nome, QStringLiteral("Competência: ") + tag(texto, "ref")},
            {QStringLiteral("CNPJ: ") + tag(texto, "cnpj"), QStringLiteral("INM: ") + tag(texto, "inm")}});

    // Only exactly "OK" is an accepted declaration.
    if (tag(texto, "status") == QLatin1String("OK")) {
        // A false from desenharAceita is returned at once, skipping the final RedefinirRelatorio.
        if (!desenharAceita(d, texto)) return false;
    } else {
        desenharRecusada(d, texto);
    }
    RedefinirRelatorio(d);
    return true;
}

}  // namespace

QString XMLErros(const QString& texto) {
    // The same walk as the error list of the status window, which goes on
    // after each closing tag it found; its lines begin with a tab.
    QString erros;
    // mid(1) drops each line's leading tab, and every error, the last one included, ends with
    // '\r'.
    for (const QString& linha : ListarErrosXML(texto)) erros += linha.mid(1) + QLatin1Char('\r');
    return erros;
}

QString SubstituirTexto(const QString& texto, const QString& procurado, const QString& substituto) {
    // An empty pattern returns the text before QString::replace is reached. The copy is needed
    // because replace works in place.
    if (procurado.isEmpty()) return texto;
    QString resultado = texto;
    return resultado.replace(procurado, substituto, Qt::CaseSensitive);
}

double ValorInicial(const QString& texto) {
    // Blanks, tabs and line feeds are skipped wherever they stand; a sign,
    // digits and a point with decimals make the number.
    QString numero;
    bool ponto = false;
    for (const QChar c : texto) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            continue;
        if ((c == QLatin1Char('+') || c == QLatin1Char('-')) && numero.isEmpty()) {
            numero += c;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            numero += c;
        } else if (c == QLatin1Char('.') && !ponto) {
            ponto = true;
            numero += c;
        } else {
            break;
        }
    }
    bool ok = false;
    const double v = numero.toDouble(&ok);
    return ok ? v : 0.0;
}

bool ComporProtocoloEntrega(ComposicaoRelatorio& relatorio, const QStringList& textos) {
    if (textos.isEmpty()) return false;
    relatorio.FnmRelatorio.clear();
    DocumentoImpressao& d = relatorio.vpRelatorio();
    d.iniciarDocumento();
    for (qsizetype i = 0; i < textos.size(); ++i) {
        // Every text after the first begins on a new page, so n texts give n pages.
        if (i > 0) d.novaPagina();
        // A false page returns at once, so finalizarDocumento is not reached.
        if (!desenharPagina(relatorio, textos.at(i))) return false;
    }
    d.finalizarDocumento();
    return true;
}

}  // namespace kvo
