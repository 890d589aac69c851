#pragma once
// The check a taxpayer export file passes before the import stores any of it:
// every byte Windows-1252 text (no NUL or other control byte, no byte the
// code page lacks, no line saved again as UTF-8: one whose bytes are too many
// for its record while its UTF-8 reading has the record's width), the frame
// (H01 first with its one record, then section heads in any order, each
// counting the records that follow it, and the trailer counting the lines),
// and every line as long as its record says in the file's layout. A field is
// taken by its position alone, so a line one blank short or long would shift
// every field after it into its neighbour's place (an amount read ten times
// larger) without any field failing to read. The layout is decided once for
// the whole file: today's when any line of a record that gained appended
// fields has today's width, and then every such line must have it; the
// earlier one otherwise. So a line of today's file that lost exactly the
// appended length is refused, not read as an earlier line, while another line
// keeps today's width; when none does, the fields' values tell
// (ConferenciaCamposContribuinte.h): every field of every line is checked
// against its kind and domain too.

#include <QString>
#include <QStringList>

#include <optional>

namespace kvo {

// What is wrong first, as "linha N: …", or nothing: the bytes of every line,
// then the identification's width, the frame, the widths of the detail
// lines, then the fields. A fault of the frame is named at the line that
// has it, a count that does not match its records at its head.
std::optional<QString> ProblemaArquivoContribuinte(const QStringList& linhas);

// Why the file does not begin as a taxpayer export file does (its
// identification, "IB" and the export's date, then the head of the
// taxpayer's one record, H0100001), as "linha N: …"; nothing when it does,
// its other lines left to the check above. What a file that was never one,
// or that another program saved again, shows at its start is named: no
// bytes at all, text of another code page (UTF-16, a UTF-8 mark), line ends
// other than CR LF, a file cut within or right after its identification,
// the identification given twice.
std::optional<QString> ProblemaInicioArquivoContribuinte(const QStringList& linhas);

// Why the identification line `ib` is not one the export writes (a byte of
// no Windows-1252 text, another width, a field such as the export's date
// that does not hold what it may), as "linha 1: …", in the words of the
// whole check above; nothing when it is.
std::optional<QString> ProblemaLinhaIdentificacao(const QString& ib);

// The sentences that refuse the file `nome` as no taxpayer export file,
// with what its start shows (`problema`, as above), and say what to do;
// alone or as a part of a set alike.
QString TextoNaoEArquivoContribuinte(const QString& nome, const QString& problema);

}  // namespace kvo
