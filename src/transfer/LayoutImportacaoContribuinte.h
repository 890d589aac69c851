#pragma once
// How the taxpayer import reads the fields of a taxpayer export file. Where
// each field stands is the file's record tables (LayoutArquivoContribuinte.h),
// the same the export writes through; this adds only how a field's text
// becomes a value, which its kind and width tell but for three columns.

#include "transfer/LayoutArquivoContribuinte.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <string_view>
#include <type_traits>
#include <utility>

namespace kvo {

enum class Leitura {
    Texto,      // blanks at both ends trimmed, quote characters kept; Null when blank
    Data,       // DD/MM/YYYY; Null when blank
    DataHora,   // DD/MM/YYYY HH:MM:SS (a date alone is midnight); Null when blank
    Dinheiro,   // hundredths, a leading "-" allowed
    Aliquota,   // hundredths of a per cent, 16-bit
    Inteiro32,  // up to nine digits
    Inteiro64,  // ten digits, the note numbers: they do not fit 32 bits
    Real,       // fourteen digits, the machine and counter numbers, held as doubles
    Servico,    // a service number of the file, turned into the imported one
    InscricaoImobiliaria,  // a property registration's number; its check digit is rebuilt
};

namespace layout_contribuinte {

// How the import reads a field of section `numero`. A service number after
// the services' own section names a service of the file; the responsible
// person's check digits are written as text but are a number; a property
// registration is written without its check digit.
constexpr Leitura leitura(int numero, const Campo& c) {
    const std::string_view coluna(c.coluna);
    if (numero > 5 && coluna == "sqServico") return Leitura::Servico;
    if (coluna == "nuIncImobiliaria") return Leitura::InscricaoImobiliaria;
    if (coluna == "nuCPFDigitoResponsavel") return Leitura::Inteiro32;
    switch (c.tipo) {
    case TipoCampo::Texto: return Leitura::Texto;
    case TipoCampo::Data: return Leitura::Data;
    case TipoCampo::DataHora: return Leitura::DataHora;
    case TipoCampo::Dinheiro: return Leitura::Dinheiro;
    case TipoCampo::Aliquota: return Leitura::Aliquota;
    default: break;
    }
    if (c.largura <= 9) return Leitura::Inteiro32;
    return c.largura == 10 ? Leitura::Inteiro64 : Leitura::Real;
}

static_assert(leitura(4, campo(4, "nuCPFDigitoResponsavel")) == Leitura::Inteiro32);
static_assert(leitura(5, campo(5, "sqServico")) == Leitura::Inteiro32);
static_assert(leitura(12, campo(12, "sqServico")) == Leitura::Servico);
static_assert(leitura(9, campo(9, "nuNotaFiscalRec")) == Leitura::Inteiro64);
static_assert(leitura(10, campo(10, "nuNotaFiscalSubstituta")) == Leitura::Inteiro64);
static_assert(leitura(11, campo(11, "nuContadorZ")) == Leitura::Real);
static_assert(leitura(5, campo(5, "nuIncImobiliaria")) == Leitura::InscricaoImobiliaria);

}  // namespace layout_contribuinte

// The text of a field (blank past the end of a short line).
QString trechoLinha(const QString& linha, const layout_contribuinte::Campo& campo);
// The text of a field with the blanks at both ends trimmed.
QString trechoAparado(const QString& linha, const layout_contribuinte::Campo& campo);
// The value of a field of section `numero`; a service number is read as a
// 32-bit number, the caller converts it. Throws ErroCampo for a number out
// of range or a date that is no date.
QVariant lerCampoImportacao(const QString& linha, int numero, const layout_contribuinte::Campo& campo);
// A service number of the file as the import takes it: Null for Null or 0,
// or else the number, which names a service of the file's H05 lines (the
// import gives each of them a new number, one to one).
QVariant NumeroServicoArquivo(const QVariant& valor);

// The value the import stores from a field of a detail line of section
// `numero`: read by lerCampoImportacao, a service number of the file given
// by `servico(valor)` (the number its service receives). Throws ErroCampo
// as lerCampoImportacao does.
template <class Servico>
QVariant LerValorImportacao(const QString& linha, int numero, const layout_contribuinte::Campo& c, Servico&& servico) {
    QVariant v = lerCampoImportacao(linha, numero, c);
    if (layout_contribuinte::leitura(numero, c) == Leitura::Servico) v = servico(v);
    return v;
}

// The values the import stores from a detail line: each field the line
// holds (camposDaLinha), in the layout's order, read by LerValorImportacao.
// `guardar(campo, valor)` takes each.
template <class Servico, class Guardar>
void LerRegistroImportacao(const QString& linha, int numero, Servico&& servico, Guardar&& guardar) {
    for (const layout_contribuinte::Campo& c :
         layout_contribuinte::camposDaLinha(layout_contribuinte::secao(numero), linha.size()))
        guardar(c, LerValorImportacao(linha, numero, c, servico));
}

// A key number read directly: blank or not a whole number of that many bits
// (16 or 32) fails (ErroCampo).
qint64 lerChaveNumerica(const QString& linha, const layout_contribuinte::Campo& campo, int bits);

// The section of a head line ("H", the section's number in 2 digits, the
// count of its records in 5), or nullptr.
const layout_contribuinte::Secao* SecaoDoCabecalho(const QString& linha);

// Calls `f(i, secao)` with the index of each detail line ("L") under a head
// that can be read, in the file's order, and answers the first of its
// answers that holds a value (an optional), or an empty one.
template <class F>
auto PercorrerRegistros(const QStringList& linhas, F&& f)
    -> std::invoke_result_t<F&, int, const layout_contribuinte::Secao&> {
    const layout_contribuinte::Secao* secao = nullptr;
    for (int i = 1; i < linhas.size(); ++i) {
        const QString& linha = linhas.at(i);
        if (!linha.startsWith(QLatin1Char('L'))) {
            secao = SecaoDoCabecalho(linha);
            continue;
        }
        if (secao)
            if (auto r = f(i, *secao)) return r;
    }
    return {};
}

}  // namespace kvo
