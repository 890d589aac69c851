#include "platform/FontesImpressao.h"

#include <QHash>

#include <cmath>
#include <memory>

namespace kvo::fontes {

QString familiaReal(const QString& nome) {
    const QString n = nome.trimmed().toLower();
    if (n == QLatin1String("arial")) return QStringLiteral("Liberation Sans");
    if (n == QLatin1String("times new roman")) return QStringLiteral("Liberation Serif");
    if (n == QLatin1String("courier new")) return QStringLiteral("Liberation Mono");
    if (n == QLatin1String("symbol")) return QStringLiteral("DejaVu Sans");
    return nome.trimmed();
}

bool ehSimbolo(const QString& nome) { return nome.trimmed().compare(QLatin1String("symbol"), Qt::CaseInsensitive) == 0; }

QString traduzirSimbolo(const QString& texto) {
    QString out = texto;
    for (QChar& ch : out) {
        switch (ch.unicode()) {
        case 0xAB: ch = QChar(0x2194); break;  // left right arrow
        case 0xAC: ch = QChar(0x2190); break;
        case 0xAD: ch = QChar(0x2191); break;
        case 0xAE: ch = QChar(0x2192); break;
        case 0xAF: ch = QChar(0x2193); break;
        case 0xDB: ch = QChar(0x21D4); break;  // double arrows
        case 0xDC: ch = QChar(0x21D0); break;
        case 0xDD: ch = QChar(0x21D1); break;
        case 0xDE: ch = QChar(0x21D2); break;
        case 0xDF: ch = QChar(0x21D3); break;
        default: break;
        }
    }
    return out;
}

QFont fonteQt(const FonteImpressao& f) {
    QFont q(familiaReal(f.nome));
    q.setPixelSize(std::max(1, static_cast<int>(std::lround(f.tamanho * 20.0))));
    q.setBold(f.negrito);
    q.setItalic(f.italico);
    q.setUnderline(f.sublinhado);
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setStyleStrategy(QFont::ForceOutline);
    q.setKerning(true);
    return q;
}

const QFontMetricsF& metricas(const FonteImpressao& f) {
    static QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
    // Most calls ask for the font asked for just before.
    static FonteImpressao ultima;
    static std::shared_ptr<QFontMetricsF> ultimas;
    if (ultimas && f == ultima) return *ultimas;
    const QString chave = QStringLiteral("%1|%2|%3%4%5")
                              .arg(f.nome.toLower())
                              .arg(f.tamanho)
                              .arg(int(f.negrito))
                              .arg(int(f.italico))
                              .arg(int(f.sublinhado));
    auto it = cache.find(chave);
    if (it == cache.end()) it = cache.insert(chave, std::make_shared<QFontMetricsF>(fonteQt(f)));
    ultima = f;
    ultimas = *it;
    return **it;
}

double larguraTexto(const FonteImpressao& f, const QString& texto) { return metricas(f).horizontalAdvance(texto); }

QStringList separarLinhasTexto(const QString& texto) {
    QStringList linhas;
    QString atual;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            linhas << atual;
            atual.clear();
            if (c == QLatin1Char('\r') && i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('\n')) ++i;
        } else {
            atual += c;
        }
    }
    linhas << atual;
    return linhas;
}

qsizetype prefixoQueCabe(const FonteImpressao& f, const QString& texto, double largura, bool cortarPalavra) {
    const QFontMetricsF& m = metricas(f);
    if (m.horizontalAdvance(texto) <= largura) return texto.size();
    qsizetype melhor = 0;
    qsizetype i = 0;
    while (i < texto.size()) {
        qsizetype fim = i;
        while (fim < texto.size() && texto.at(fim) == QLatin1Char(' ')) ++fim;
        while (fim < texto.size() && texto.at(fim) != QLatin1Char(' ')) ++fim;
        if (m.horizontalAdvance(texto.left(fim)) > largura) break;
        while (fim < texto.size() && texto.at(fim) == QLatin1Char(' ')) ++fim;
        melhor = fim;
        i = fim;
    }
    if (melhor > 0 || !cortarPalavra) return melhor;
    qsizetype n = 1;
    while (n < texto.size() && m.horizontalAdvance(texto.left(n + 1)) <= largura) ++n;
    return n;
}

QStringList quebrarLinhas(const FonteImpressao& f, const QString& texto, double largura) {
    const QFontMetricsF& m = metricas(f);
    QStringList saida;
    for (const QString& linha : separarLinhasTexto(texto)) {
        if (m.horizontalAdvance(linha) <= largura) {
            saida << linha;
            continue;
        }
        // Word by word; blanks stay with the word before them.
        QString atual;
        qsizetype i = 0;
        while (i < linha.size()) {
            qsizetype fim = i;
            while (fim < linha.size() && linha.at(fim) != QLatin1Char(' ')) ++fim;
            while (fim < linha.size() && linha.at(fim) == QLatin1Char(' ')) ++fim;
            const QString palavra = linha.mid(i, fim - i);
            i = fim;
            if (m.horizontalAdvance(atual + palavra.trimmed()) <= largura) {
                atual += palavra;
                continue;
            }
            if (!atual.isEmpty()) {
                saida << atual.trimmed();
                atual.clear();
            }
            if (m.horizontalAdvance(palavra.trimmed()) <= largura) {
                atual = palavra;
                continue;
            }
            // A word wider than the line: cut it where it no longer fits.
            for (QChar c : palavra) {
                if (!atual.isEmpty() && m.horizontalAdvance(atual + c) > largura) {
                    saida << atual;
                    atual.clear();
                }
                atual += c;
            }
        }
        saida << atual.trimmed();
    }
    return saida;
}

}  // namespace kvo::fontes
