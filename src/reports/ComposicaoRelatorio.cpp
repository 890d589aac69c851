#include "reports/ComposicaoRelatorio.h"

#include "core/rules/Relatorio.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringList>

namespace kvo {

namespace {

// The settings a page header changes besides the margins. A page the
// document begins by itself in the middle of the body must not leave the
// body in the header's settings, so they are put back after the header.
struct EstadoTexto {
    FonteImpressao fonte;
    QColor corTexto, corPincel, corCaneta;
    Alinhamento alinhamento;
    double espacamentoParagrafo, espacamentoLinhas, larguraCaneta;
    BordaTabela borda;
    QString cabecalho, rodape;

    explicit EstadoTexto(const DocumentoImpressao& d)
        : fonte(d.fonte()), corTexto(d.corTexto()), corPincel(d.corPincel()), corCaneta(d.corCaneta()),
          alinhamento(d.alinhamento()), espacamentoParagrafo(d.espacamentoParagrafo()),
          espacamentoLinhas(d.espacamentoLinhas()), larguraCaneta(d.larguraCaneta()), borda(d.bordaTabela()),
          cabecalho(d.cabecalho()), rodape(d.rodape()) {}
    void restaurar(DocumentoImpressao& d) const {
        d.definirFonte(fonte);
        d.definirCorTexto(corTexto);
        d.definirCorPincel(corPincel);
        d.definirCorCaneta(corCaneta);
        d.definirAlinhamento(alinhamento);
        d.definirEspacamentoParagrafo(espacamentoParagrafo);
        d.definirEspacamentoLinhas(espacamentoLinhas);
        d.definirLarguraCaneta(larguraCaneta);
        d.definirBordaTabela(borda);
        d.definirCabecalho(cabecalho);
        d.definirRodape(rodape);
    }
};

void titulosEmNegrito(DocumentoImpressao& d) {
    d.definirFonteNegrito(true);
    d.definirCorTexto(Qt::black);
    d.definirFonteNome(QStringLiteral("Arial"));
    d.definirFonteTamanho(12);
}

QPicture desenharEmblema() {
    // A shield with a dove over three waves: the municipality's emblem.
    QPicture p;
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QPainterPath escudo;
    escudo.moveTo(10, 8);
    escudo.lineTo(190, 8);
    escudo.lineTo(190, 110);
    escudo.cubicTo(190, 160, 140, 185, 100, 198);
    escudo.cubicTo(60, 185, 10, 160, 10, 110);
    escudo.closeSubpath();
    g.setPen(QPen(QColor(0, 60, 120), 6));
    g.setBrush(QColor(225, 235, 248));
    g.drawPath(escudo);
    QPainterPath pomba;
    pomba.moveTo(40, 95);
    pomba.cubicTo(70, 60, 95, 70, 105, 85);
    pomba.cubicTo(115, 40, 140, 30, 165, 35);
    pomba.cubicTo(140, 55, 135, 80, 125, 100);
    pomba.cubicTo(145, 105, 150, 115, 160, 112);
    pomba.cubicTo(140, 130, 95, 130, 80, 112);
    pomba.cubicTo(65, 108, 50, 104, 40, 95);
    g.setPen(QPen(QColor(0, 60, 120), 3));
    g.setBrush(Qt::white);
    g.drawPath(pomba);
    g.setBrush(Qt::NoBrush);
    g.setPen(QPen(QColor(0, 90, 160), 5));
    for (int i = 0; i < 3; ++i) {
        QPainterPath onda;
        const double y = 140 + 14 * i;
        onda.moveTo(45, y);
        onda.cubicTo(70, y - 10, 80, y + 10, 100, y);
        onda.cubicTo(120, y - 10, 130, y + 10, 155, y);
        g.drawPath(onda);
    }
    g.end();
    return p;
}

}  // namespace

TipoCabecalhoPagina tipoCabecalho(const QString& nm) {
    if (nm == kRelNotaFiscalUtilizada || nm == kRelCupomFiscalUtilizado || nm == kRelDocumentoFiscalRecebido ||
        nm == kRelMovimentoEconomico)
        return TipoCabecalhoPagina::Relatorio;
    if (nm == kRelConsolidadoCCivil || nm == kRelConsolidadoPublicidade) return TipoCabecalhoPagina::Consolidado;
    if (nm == kRelReciboRetencaoAgrupado) return TipoCabecalhoPagina::Anexo;
    return TipoCabecalhoPagina::Nenhum;
}

QString tituloRelatorio(const QString& nm) {
    if (nm == kRelNotaFiscalUtilizada) return QStringLiteral("Notas Fiscais Utilizadas");
    if (nm == kRelCupomFiscalUtilizado) return QStringLiteral("Cupons Fiscais Emitidos");
    if (nm == kRelDocumentoFiscalRecebido) return QStringLiteral("Documentos Recebidos");
    if (nm == kRelMovimentoEconomico) return QStringLiteral("Movimento Econômico");
    if (nm == kRelConsolidadoCCivil) return QStringLiteral("Consolidado de Construção Civil e Assemelhados");
    if (nm == kRelConsolidadoPublicidade)
        return QStringLiteral("Consolidado de Serviços de Propaganda, Publicidade e afins");
    return {};
}

const QPicture& emblemaMunicipio() {
    static const QPicture emblema = desenharEmblema();
    return emblema;
}

ComposicaoRelatorio::ComposicaoRelatorio() {
    m_documento.definirAoIniciarPagina([this] { DesenharCabecalhoPagina(); });
    m_documento.definirAoFinalizarDocumento([this] { NumerarPaginasRecibo(); });
}

void ComposicaoRelatorio::ImprimirAutenticacao(const QString& codigo) {
    DocumentoImpressao& d = m_documento;
    d.definirAlinhamento(Alinhamento::EsquerdaTopo);
    d.definirFonteNegrito(true);
    d.texto(QStringLiteral("Autenticação: ") + codigo);
    d.definirFonteNegrito(false);
}

void ComposicaoRelatorio::DesenharCabecalhoPagina() {
    DocumentoImpressao& d = m_documento;
    const int pagina = d.numeroPaginas();
    // Where copy 2 of the grouped receipt begins, for its page numbers.
    if (pagina <= 1) m_inicioVia2 = 0;
    else if (FnuVia == 2 && m_inicioVia2 == 0) m_inicioVia2 = pagina;

    const TipoCabecalhoPagina tipo = tipoCabecalho(FnmRelatorio);
    if (tipo == TipoCabecalhoPagina::Nenhum) return;
    if (tipo == TipoCabecalhoPagina::Anexo && FnuViaAnexo != 1 && FnuViaAnexo != 2) return;

    const EstadoTexto estado(d);
    if (tipo == TipoCabecalhoPagina::Anexo) {
        titulosEmNegrito(d);
        d.definirAlinhamento(Alinhamento::CentroTopo);
        d.paragrafo(QStringLiteral("ANEXO AO RECIBO DE RETENÇÃO NA FONTE - ISS"));
        RedefinirRelatorio(d);
        d.definirPosicaoY(d.posicaoY() + 100);
        ImprimirAutenticacao(FdsAutenticacao);
        d.definirAlinhamento(Alinhamento::DireitaTopo);
        d.definirFonteNegrito(true);
        d.texto(FnuViaAnexo == 1 ? QStringLiteral("1ª VIA, ao Contribuinte Substituído")
                                 : QStringLiteral("2ª VIA, ao Contribuinte Substituto"));
        d.definirFonteNegrito(false);
        RedefinirRelatorio(d);
        d.paragrafo(QString());
    } else {
        d.definirMargemEsquerda(250);
        d.definirMargemSuperior(310);
        d.definirEspacamentoParagrafo(0);
        titulosEmNegrito(d);
        // The line "KVO - QUARVELO" at the left, whatever the body left in force.
        d.definirAlinhamento(Alinhamento::EsquerdaTopo);
        if (tipo == TipoCabecalhoPagina::Relatorio) d.paragrafo(QString());
        d.paragrafo(QStringLiteral("KVO - QUARVELO"));
        d.paragrafo(QString());
        d.definirAlinhamento(Alinhamento::CentroTopo);
        d.paragrafo(tituloRelatorio(FnmRelatorio));
        RedefinirRelatorio(d);
        d.paragrafo(QString());
    }
    estado.restaurar(d);
}

void ComposicaoRelatorio::NumerarPaginasRecibo() {
    if (FnmRelatorio != kRelReciboRetencaoAgrupado) return;
    DocumentoImpressao& d = m_documento;
    const int n = d.numeroPaginas();
    d.definirFonteTamanho(8);
    d.definirFonteNegrito(false);
    d.definirAlinhamento(Alinhamento::CentroTopo);
    // Each copy is numbered from its own first page, so copies of unequal
    // length (an annex that breaks differently) are numbered right.
    const int inicio2 = m_inicioVia2 > 1 ? m_inicioVia2 : n + 1;
    for (int i = 1; i <= n; ++i) {
        d.abrirSobreposicao(i);
        d.definirPosicaoY(d.alturaPagina() - d.margemInferior() - 200);
        d.paragrafo(QString::number(i < inicio2 ? i : i - inicio2 + 1));
        d.fecharSobreposicao();
    }
}

}  // namespace kvo
