#pragma once
// The payment slip (DAM) as the editor's summaries ask for it: the due date
// and the payment limit of a competence, and the checks of "Emitir DAM"
// before the slip is drawn.

#include "core/rules/Chaves.h"
#include "declaration/ValoresDoMes.h"

#include <QDate>
#include <QString>

#include <optional>

namespace kvo {

// The due date of a competence: day 5 of the next month (01/2005 and
// 12/2009 had their own dates).
QDate vencimentoCompetencia(const Competencia& c);
// The due date when it is a business day, else the next business day.
QDate limitePagamento(const Competencia& c);
// The last day a slip of the competence may be paid: the last business day
// of the month after it.
QDate ultimoDiaPagamento(const Competencia& c);
// "Vencimento: dd/mm/aaaa Limite de Pagamento: dd/mm/aaaa".
QString legendaVencimento(const Competencia& c);

// What the summary's frame holds when "Emitir DAM" is pressed.
struct PedidoGuia {
    bool proprio = true;           // own ISS ("P"), else withheld ("R")
    bool emConfirmacao = false;    // the editor's context is "CONFIRMACAO"
    QString inm;                   // the registry number shown, as typed
    bool valorCalculado = true;    // the calculated-value option is selected
    QString textoCalculado;        // the calculated box's text
    QString textoInformado;        // the informed box's text
    bool pagarNoLimite = true;     // the limit-date option is selected
    QString textoData;             // the typed payment date
    Competencia competencia;
    // The first value the slip's summary reads that is no number, where
    // the month has one: no slip of the month is issued, calculated or
    // informed, until it is mended.
    std::optional<ValorNaoNumero> naoNumero;
};

// The answer: a refusal to show, or the value and the date to pass (with
// the question to ask first when the typed date is not a business day).
struct AnaliseGuia {
    QString recusa;     // empty when the slip may be issued
    QString pergunta;   // asked with Yes and No before issuing; empty for none
    double valor = 0;
    QDate vencimento;
    QDate pagamento;
    bool ok() const { return recusa.isEmpty(); }
};

AnaliseGuia analisarEmissaoGuia(const PedidoGuia& pedido);

}  // namespace kvo
