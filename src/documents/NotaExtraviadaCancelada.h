#pragma once
// Cancelled ("C") and lost ("E") issued invoices: what the dialog that takes
// their data checks and writes, and what it asks of the window that opened it
// (the editor or the issued-documents window of a declared service).
// No widget: the dialog reads its boxes into EntradaNotaExtraviadaCancelada
// and calls these.

#include "core/rules/Chaves.h"
#include "core/rules/SituacaoNota.h"
#include "platform/Database.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace kvo {

// A lost range stores one row per number: more than this is refused.
inline constexpr qint64 kMaximoNotasExtraviadas = 1000;

// A range of lost notes as the dialog hands it over, already checked.
struct FaixaNotasExtraviadas {
    qint64 inicial = 0;
    qint64 final = 0;
    QDate extravio;
    QString serie;     // as typed
    QString subSerie;  // as typed
    int tipoDocumento = 0;
    int justificativa = 0;
    QString outroMotivo;  // stored without ' and "
    QDate publicacao;     // invalid: none
    QString ocorrencia;   // as typed
};

// What the dialog asks of the window that opened it. Both invoice windows
// implement it. The six variables are its answer about a substitute note:
// written only by the dialog's OK for a cancelled note, reset only by
// PopularNotaCancelada.
class ChamadorNotaExtraviadaCancelada {
public:
    virtual ~ChamadorNotaExtraviadaCancelada() = default;

    // Abandons the window's pending edit.
    virtual void CancelarOperacao() = 0;
    // Stores the lost notes of the range (one transaction), reloads the
    // window's invoices positioned on the last row, drops the grid's pending
    // row and leaves the window in "INICIAL". A failure throws (DbError).
    virtual void AtualizarNotaFiscalExtraviada(const FaixaNotasExtraviadas& faixa) = 0;
    // Copies the waiting substitute note into the grid's new row and resets
    // the six variables.
    virtual void PopularNotaCancelada() = 0;

    bool FstNotaSubstituta = false;
    double FnuNotaSubstituta = 0;
    QString FdtEmissao;  // "DD/MM/YYYY"
    QString FnuSerie;
    QString FnuSubSerie;
    int FcdTipoDocumento = 0;

    // Back to "no substitute note waiting".
    void limparNotaSubstituta();
};

// The dialog's boxes and lists as typed. A list's code is 0 when nothing (or
// its blank first item) is chosen.
struct EntradaNotaExtraviadaCancelada {
    // Cancelled note.
    bool notaSubstituta = false;
    QString txtDtEmissao;
    QString txtNotaSubstituta;
    QString txtSerie;
    QString txtSubSerie;
    int tipoDocumento = 0;
    // Lost note.
    QString txtDtExtravio;
    QString txtSerieNFExtraviada;
    QString txtSubSerieNFExtraviada;
    int tipoDocumentoNFExtraviada = 0;
    QString txtNumeracaoInicial;
    QString txtNumeracaoFinal;
    // A stored note's own numbers as the boxes show them untouched: the
    // stored substitute number (Null where the box was changed or nothing
    // is stored), and whether the range boxes show the stored lost note's
    // own number. An untouched stored number is kept as it is, whatever an
    // earlier version stored (-7): it is judged only where it is typed.
    QVariant notaSubstitutaGuardada;
    bool numeracaoGuardada = false;
    // Both.
    int justificativa = 0;
    QString textoJustificativa;
    QString txtOutroMotivo;
    QString txtDtPublicacao;
    QString txtNuOcorrencia;
};

// What the dialog was opened with, as the checks need it.
struct ModoNotaExtraviadaCancelada {
    QString situacao;      // "C" or "E"
    bool insercao = false;  // the note is being entered now
    int mes = 0;           // the declaration's month and year
    int ano = 0;
    int mmRefNota = 0;     // the stored note's month and year (cancelled note)
    int aaRefNota = 0;
    bool extraviada() const { return situacao == SituacaoNota::Extraviada; }
};

// The checks of OK, in order; the first failure is shown (information box,
// "KVO - Quarvelo"; the série rules show their own) and the answer is false.
bool ValidarDadosNota(const EntradaNotaExtraviadaCancelada& e, const ModoNotaExtraviadaCancelada& modo);

// A box's text as a whole number of at most 10 digits (blanks at the ends
// ignored); nothing otherwise.
std::optional<qint64> numeroNota(const QString& texto);
// A "DD/MM/YYYY" text as a date; invalid for anything else.
QDate dataDigitada(const QString& texto);

// The range after a successful check.
FaixaNotasExtraviadas faixaDigitada(const EntradaNotaExtraviadaCancelada& e);

// Adds one lost note per number of the range to the declaration, all or
// none: `situacao` is the grid's situation, `sqServico` Null for the editor.
// Answers how many rows were added. Refuses (std::invalid_argument) a range
// that is empty or longer than kMaximoNotasExtraviadas.
int inserirNotasExtraviadas(Database& db, const ChaveDeclaracao& chave, const FaixaNotasExtraviadas& faixa,
                            const QString& situacao, const QVariant& sqServico);

// OK on a stored lost note: only its justification, description,
// publication date and occurrence number change.
void gravarDadosNotaExtraviada(Database& db, qint64 sqNotaFiscalEmit, const EntradaNotaExtraviadaCancelada& e);
// OK on a cancelled note: the substitute note (Null where blank), the
// justification and description; publication and occurrence become Null.
void gravarDadosNotaCancelada(Database& db, qint64 sqNotaFiscalEmit, const EntradaNotaExtraviadaCancelada& e,
                              qint64 sqServico);
// Cancelar on a cancelled note being entered: the row the writer stored goes.
void excluirNotaCancelada(Database& db, qint64 sqNotaFiscalEmit);

}  // namespace kvo
