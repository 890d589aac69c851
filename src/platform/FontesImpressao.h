#pragma once
// Fonts of printed pages. Reports name the fonts their layouts were measured
// in (Arial, Times New Roman, Courier New, Symbol); each maps to a
// metric-compatible free font, so text takes the room the layout gives it.
// Sizes are in points; metrics answer in twips (1440 per inch, 20 per point).

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

namespace kvo {

struct FonteImpressao {
    QString nome = QStringLiteral("Arial");
    double tamanho = 8;  // points
    bool negrito = false;
    bool italico = false;
    bool sublinhado = false;

    bool operator==(const FonteImpressao&) const = default;
};

namespace fontes {

// "Arial" -> "Liberation Sans", "Times New Roman" -> "Liberation Serif",
// "Courier New" -> "Liberation Mono" (any letter case); "Symbol" -> a font
// with the arrows; any other name is used as given.
QString familiaReal(const QString& nome);

// Whether the name is the Symbol font, whose characters are not Unicode.
bool ehSimbolo(const QString& nome);
// Text written in the Symbol font, as Unicode (its arrows: "Ý" is the
// upward double arrow); other characters stay.
QString traduzirSimbolo(const QString& texto);

// The Qt font for painting in twips: its pixel size is the point size times 20,
// unhinted, so measures and painting agree on every device.
QFont fonteQt(const FonteImpressao& f);

// Metrics in twips (cached per font).
const QFontMetricsF& metricas(const FonteImpressao& f);
// The line height and the ascent, read once per font: every cell and text
// item of a long report asks for them.
double alturaLinha(const FonteImpressao& f);
double ascendente(const FonteImpressao& f);
double larguraTexto(const FonteImpressao& f, const QString& texto);

// Breaks a text into lines no wider than `largura`: at CR LF, lone CR or LF,
// then between words; a word wider than the line is cut between characters.
// An empty text gives one empty line.
QStringList quebrarLinhas(const FonteImpressao& f, const QString& texto, double largura);
// The same lines with the width of each, measured once.
struct LinhaMedida {
    QString texto;
    double largura = 0;
};
QList<LinhaMedida> medirLinhas(const FonteImpressao& f, const QString& texto, double largura);
// The width of a text that medirLinhas would give as one line, the text
// itself (no line break, no wider than `largura`); -1 for any other text.
double larguraLinhaUnica(const FonteImpressao& f, const QString& texto, double largura);

// How many characters of a one-line text fit in `largura`, cut after a
// word (blanks after it included). When not even the first word fits, the
// answer is 0 if `cortarPalavra` is false, else the characters of it that fit
// (at least one).
qsizetype prefixoQueCabe(const FonteImpressao& f, const QString& texto, double largura, bool cortarPalavra);

// Splits at CR LF, lone CR or lone LF.
QStringList separarLinhasTexto(const QString& texto);

}  // namespace fontes

}  // namespace kvo
