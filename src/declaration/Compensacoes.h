#pragma once
// The compensations of a declaration: ISS paid in excess in an earlier month
// (or a restitution) set against the month's own ISS. One row per credit
// month and motive; the motive 8 ("other") needs a text of its own.

#include "core/rules/Chaves.h"
#include "platform/Database.h"

#include <QString>
#include <QVariant>

namespace kvo {

// The motive whose row needs the "Outro Motivo" text.
inline constexpr int kMotivoOutro = 8;

// A row as the grid holds it: the credit's month as "MM/AAAA", the two
// amounts (doubles, Null when blank), the motive code (Null when none) and
// the free text.
struct LinhaCompensacao {
    QString competencia;
    QVariant vlACompensar;
    QVariant vlCompensado;
    QVariant cdMotivoCompensacao;
    QString dsOutroMotivo;
    // Whether the amount was typed in this edit: one left as stored (by an
    // earlier version, with a third decimal) is kept as it is.
    bool aCompensarDigitado = true;
    bool compensadoDigitado = true;
};

// The first rule the row breaks, as the message to show; empty when it
// may be stored. `declaracao` is the open declaration's month.
QString validarCompensacao(const LinhaCompensacao& linha, const Competencia& declaracao);

// The declaration's rows in order of the credit's year and month, with
// their rowid as "idLinha".
Recordset abrirCompensacoes(Database& db, const ChaveDeclaracao& chave);
// The grid's "Competência" text of a row: "MM/AAAA".
QString competenciaCompensacao(const Recordset& rs, int linha);

// Writers: a validated row; failures (a second row with the same credit
// month and motive) pass to the caller. The text loses ' and ", and is
// stored only with the motive that needs it.
void incluirCompensacao(Database& db, const ChaveDeclaracao& chave, const LinhaCompensacao& linha);
void alterarCompensacao(Database& db, qint64 idLinha, const LinhaCompensacao& linha);
// Deletes the row; false when no row was deleted (it was already gone).
bool excluirCompensacao(Database& db, qint64 idLinha);

// The two totals of the declaration's rows, Null without rows.
struct TotaisCompensacao {
    QVariant aCompensar;
    QVariant compensado;
};
TotaisCompensacao totaisCompensacao(Database& db, const ChaveDeclaracao& chave);
// "#,##0.#0", or the empty text for Null (no rows).
QString textoTotalCompensacao(const QVariant& total);

// The closing limit: the compensated total (the label's text) may not pass
// the own ISS before compensations, unless the taxpayer is under the
// Simples Nacional or there is no row (an empty label).
bool compensacaoAcimaDoLimite(double issProprio, const QString& textoCompensado, bool simples);

}  // namespace kvo
