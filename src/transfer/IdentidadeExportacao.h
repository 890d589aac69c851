#pragma once
// What makes a file one part of one export of a taxpayer written as a set of
// files. The trailer of a single file is "F" and its count of lines; the
// trailer of a part goes on after the count (a reader of the file reads
// nothing of the trailer past its count) with the part's identity:
//
//   "P", the part and the number of parts (2 digits each), the time of the
//   export (HHMMSS) and 12 hexadecimal digits drawn at random for it (with
//   the date of the identification line, the export's own mark: two exports
//   of one day, even of one second, never share it), and the months the
//   part covers, AAAAMM to AAAAMM ("000000" for the first part, which takes
//   every month before, "999999" for the last, which takes every month
//   after; a part ends where the next begins, its last month the number
//   before the next part's first): the parts of one export cover every
//   month, each month once.
//
// A single file's bytes are as they always were: only a part carries this.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kvo {

struct IdentidadeParte {
    QString hora;    // HHMMSS of the export
    QString marca;   // the 12 hexadecimal digits drawn for the export
    int parte = 0;
    int partes = 0;
    int de = 0;      // first month covered, AAAAMM; kDesdeOInicio for the first part
    int ate = 0;     // last month covered, AAAAMM; kAteOFim for the last part

    static constexpr int kDesdeOInicio = 0;
    static constexpr int kAteOFim = 999999;
    // The length of a part's trailer.
    static constexpr int kComprimentoRodape = 6 + 1 + 2 + 2 + 6 + 12 + 6 + 6;

    // The export's own mark: equal in every part of one export only.
    QString exportacao() const { return hora + marca; }
};

// "até 01/2024", "de 02/2024 a 06/2024", "de 07/2024 em diante": the
// months a part covers.
QString CompetenciasDaParte(const IdentidadeParte& id);
// "02/2024": a month held as AAAAMM.
QString MostrarCompetencia(int aaaamm);

// A new export's time (now, by the program's clock) and mark (parte, partes,
// de and ate left to fill).
IdentidadeParte NovaIdentidadeExportacao();

// The trailer of a part of `linhas` lines.
QString RodapeParte(int linhas, const IdentidadeParte& id);

// The identity a trailer carries, or nothing for a single file's trailer
// (or any line that is not a part's trailer).
std::optional<IdentidadeParte> IdentidadeDoRodape(const QString& linha);

// Whether the line is a trailer the file may end with: "F" and 5 digits,
// alone (a single file) or followed by a part's identity.
bool RodapeBemFormado(const QString& linha);

// What an export file shows of itself without being read whole: its first
// three lines (identification, H01's head, the taxpayer) and its last line.
struct ArquivoExportado {
    QString nome;     // the file's name, as the folder lists it
    QString ib;
    QString h01;      // the taxpayer record
    std::optional<IdentidadeParte> parte;
    QString ultima;   // its last line that is not empty
    QString caminho;  // where it was read, to be read whole if need be

    // The 11 digits of the registry number the H01 record carries ("" when
    // the file has none).
    QString inm() const;
    // "15/12/2026 às 14:02:11": when the export of a part was made ("data não
    // informada às 14:02:11" where the file carries the date blank).
    QString quando() const;
};

// The file as ArquivoExportado tells it; nothing when it cannot be read or
// does not begin as an export file does.
std::optional<ArquivoExportado> LerArquivoExportado(const QString& caminho);
// The same from lines already read.
ArquivoExportado ArquivoExportadoDasLinhas(const QString& nome, const QStringList& linhas);

// "as partes 2 e 3", "a parte 1".
QString NomearPartes(const QList<int>& partes);

// Each export the files are parts of, in the order of its first file: "da
// exportação de <quando>, em T partes: <file> (parte N), ...; faltam as
// partes ...", one after another.
QString DescreverExportacoes(const QList<ArquivoExportado>& arquivos);
// What to do with a set that cannot be imported, after its refusal.
QString TextoRefazerConjunto();

// Why these files (each a part, in any order) are not every part of one
// export, covering every month once, of one taxpayer; or nothing. The text
// names the files and says which belong together. A file without a part's
// mark is told as one written without it (a single file's trailer), or as
// one cut short or damaged, with the line its whole check refuses; one read
// from `caminho` whose start is no taxpayer file's, with what its start
// shows, as that file alone is told; one read from `caminho` that is no
// longer there, as missing. Parts of one mark whose identifications differ:
// one whose identification line is not whole, as that line is told in a
// single file; whole lines of different dates, with both dates.
std::optional<QString> ProblemaConjuntoPartes(const QList<ArquivoExportado>& arquivos);

// The refusal of part `a` whose identification (its first line, up to its
// months) differs from that of part `outra` of the same export and is not a
// whole line (cut short, or with bytes of no text), naming the file and
// what its line shows; nothing otherwise. The folder's list shows no such
// file, so it is named as damaged wherever the import needs it.
std::optional<QString> DanoIdentificacaoParte(const ArquivoExportado& a, const ArquivoExportado& outra);

}  // namespace kvo
