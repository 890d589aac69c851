#include "platform/RenderizadorImpressao.h"

#include "platform/DocumentoImpressao.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace kvo {

namespace {
constexpr double kTwipsPorMm = 1440.0 / 25.4;
}

void desenharPagina(QPainter& pintor, const PaginaImpressao& pagina) {
    for (const ItemImpressao& item : pagina.itens) {
        switch (item.tipo) {
        case ItemImpressao::Tipo::Texto: {
            pintor.setFont(fontes::fonteQt(item.fonte()));
            pintor.setPen(item.cor());
            pintor.drawText(QPointF(item.area.left(), item.area.top() + item.ascendente()), item.texto);
            break;
        }
        case ItemImpressao::Tipo::Linha: {
            QPen caneta(item.cor());
            caneta.setWidthF(std::max(1.0, item.larguraCaneta()));
            caneta.setCapStyle(Qt::FlatCap);
            pintor.setPen(caneta);
            pintor.drawLine(item.linha());
            break;
        }
        case ItemImpressao::Tipo::Retangulo: {
            if (item.preenchimento().isValid()) pintor.fillRect(item.area, item.preenchimento());
            if (item.larguraCaneta() > 0) {
                QPen caneta(item.cor());
                caneta.setWidthF(item.larguraCaneta());
                pintor.setPen(caneta);
                pintor.setBrush(Qt::NoBrush);
                pintor.drawRect(item.area);
            }
            break;
        }
        case ItemImpressao::Tipo::Figura: {
            if (!item.figura()) break;
            const QPicture& desenho = item.figura()->desenho;
            if (!desenho.isNull() && desenho.boundingRect().isValid()) {
                const QRectF origem = desenho.boundingRect();
                pintor.save();
                pintor.translate(item.area.topLeft());
                pintor.scale(item.area.width() / origem.width(), item.area.height() / origem.height());
                pintor.translate(-origem.topLeft());
                // Playing a picture scales it by the device's resolution over
                // the picture's own; the page is in twips, so that is undone.
                if (const QPaintDevice* d = pintor.device(); d && d->logicalDpiX() > 0 && d->logicalDpiY() > 0)
                    pintor.scale(double(desenho.logicalDpiX()) / d->logicalDpiX(),
                                 double(desenho.logicalDpiY()) / d->logicalDpiY());
                pintor.drawPicture(0, 0, desenho);
                pintor.restore();
            } else if (!item.figura()->imagem.isNull()) {
                pintor.drawImage(item.area, item.figura()->imagem);
            }
            break;
        }
        case ItemImpressao::Tipo::Barras: {
            for (const QRectF& barra : item.barras()) pintor.fillRect(barra, Qt::black);
            break;
        }
        }
    }
}

bool desenharDocumento(const DocumentoImpressao& doc, QPagedPaintDevice& dispositivo) {
    const QSizeF papelMm = doc.papel() / kTwipsPorMm;
    const QPageLayout layout(QPageSize(papelMm, QPageSize::Millimeter),
                             doc.orientacao() == Orientacao::Retrato ? QPageLayout::Portrait
                                                                      : QPageLayout::Landscape,
                             QMarginsF(0, 0, 0, 0));
    dispositivo.setPageLayout(layout);
    QPainter pintor;
    if (!pintor.begin(&dispositivo)) return false;
    pintor.setRenderHint(QPainter::Antialiasing, true);
    pintor.setRenderHint(QPainter::TextAntialiasing, true);
    const double escalaX = dispositivo.logicalDpiX() / 1440.0;
    const double escalaY = dispositivo.logicalDpiY() / 1440.0;
    for (int i = 1; i <= doc.numeroPaginas(); ++i) {
        if (i > 1) dispositivo.newPage();
        pintor.save();
        pintor.scale(escalaX, escalaY);
        desenharPagina(pintor, doc.pagina(i));
        pintor.restore();
    }
    return pintor.end();
}

bool exportarPdf(const DocumentoImpressao& doc, const QString& caminho, QString* erro) {
    {
        QFile teste(caminho);
        if (!teste.open(QIODevice::WriteOnly)) {
            if (erro) *erro = teste.errorString();
            return false;
        }
    }
    QPdfWriter pdf(caminho);
    pdf.setResolution(1200);
    pdf.setCreator(QStringLiteral("KVO - Quarvelo"));
    if (!desenharDocumento(doc, pdf)) {
        if (erro) *erro = QStringLiteral("não foi possível gravar o arquivo %1").arg(QFileInfo(caminho).fileName());
        return false;
    }
    if (erro) erro->clear();
    return true;
}

}  // namespace kvo
