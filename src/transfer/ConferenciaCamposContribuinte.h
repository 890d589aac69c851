#pragma once
// The check of each field of a taxpayer export line by itself, against its
// kind and its domain (DominiosArquivoContribuinte.h), one field at a time
// in the order of the layout: a required field left blank; a text that is
// not right-aligned, holds a character Windows-1252 lacks, or is not a code
// of its list, a CEP of digits or digits only, as its domain asks; a date or
// a date and time that is not a real one; a number that is not digits over
// the whole width (an amount may take "-" and a digit fewer), and a year,
// month or competence out of its range. A field that passes may still be
// refused by the other checks of the file: the bytes and the frame of
// sections and counts (ConferenciaArquivoContribuinte.h), the fields of a
// line judged together (ConferenciaValoresContribuinte.h) and what lines
// name in each other and in the local tables
// (ConferenciaReferenciasContribuinte.h).
// A line of the earlier layout is taken by its positions alone: a line of
// today's layout that lost exactly the appended length reads as one, with
// every field after the loss in its neighbour's place; the values those
// places then hold (a CEP of blanks and digits, a date in a service type, a
// text followed by blanks) are what tells it from a genuine line.

#include <QString>

#include <optional>

namespace kvo {

// A field that does not hold what it may: its column, its value as it
// stands on the line (without the blanks that pad it on the left) and what
// is wrong ("deve ser S ou N"). `emBranco`: a required field left blank.
struct ProblemaCampo {
    QString coluna;
    QString valor;
    QString motivo;
    bool emBranco = false;

    // "campo X <onde> com "…": …", the import's form.
    QString texto(const QString& onde) const;
};

// The first field of the identification line that does not hold what its
// kind and domain allow, or nothing. The line has its length.
std::optional<ProblemaCampo> ProblemaIdentificacaoContribuinte(const QString& linha);

// The same for a detail line of section `numero` (1 to 15), of a length of
// its record in either layout: the fields that length holds.
std::optional<ProblemaCampo> ProblemaRegistroContribuinte(const QString& linha, int numero);

// The same problems in the import's words ("campo X da seção H04 com …").
std::optional<QString> ProblemaCamposIdentificacao(const QString& linha);
std::optional<QString> ProblemaCamposRegistro(const QString& linha, int numero);

}  // namespace kvo
