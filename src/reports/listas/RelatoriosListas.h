#pragma once
// The four list reports of one taxpayer's month: issued notes, fiscal
// coupons, received documents and economic movement. Each has a statement
// built from the user's filters (every value bound; a sort field only as a
// column list of the report's own table) and a composing rule that draws the
// result on the report's document. No widget: the report window's entry
// points call these (see ComposicaoRelatorio for the composing contract).
//
// Bodies are fed from the streaming read, so a month of any size is drawn
// without holding its rows. An absent amount counts as 0 in every total
// and leaves its own cell empty.

#include "reports/FiltroRelatorio.h"
#include "reports/listas/CamposOrdenacao.h"

#include <QString>
#include <QVariantList>

namespace kvo {

class ComposicaoRelatorio;
class Database;

struct ConsultaRelatorio {
    QString sql;
    QVariantList valores;
};

// The situations ticked for the issued-notes report; none ticked lists
// every situation.
struct SituacoesNotaFiscal {
    bool semRetencao = false;           // P
    bool comRetencao = false;           // R
    bool naoIncidente = false;          // F
    bool estimativa = false;            // S
    bool canceladoExtraviado = false;   // C and E
    bool imuneIsento = false;           // I
    bool movimentoEconomico = false;    // M
    bool retMovimentoEconomico = false; // T
    bool simples = false;               // L
};
// The letters of the ticked situations, in the order the list is built.
QStringList letrasSituacao(const SituacoesNotaFiscal& s);

// The statements. A sort field that is not one of the report's column lists
// is refused (std::invalid_argument); a secondary field without a primary
// one is ignored.
ConsultaRelatorio ConsultaNotaFiscalUtilizada(const SituacoesNotaFiscal& situacoes, const FiltroRelatorio& f,
                                              const QString& ordPrimaria, const QString& ordSecundaria);
ConsultaRelatorio ConsultaCupomFiscalUtilizado(const FiltroRelatorio& f, const QString& ordPrimaria,
                                               const QString& ordSecundaria);
ConsultaRelatorio ConsultaDocRecebido(bool semRetencao, bool comRetencao, bool recibo, const FiltroRelatorio& f,
                                      const QString& ordPrimaria, const QString& ordSecundaria);
// Every movement row of the month's declaration, in row order.
ConsultaRelatorio ConsultaMovimentoEconomico(const FiltroRelatorio& f);

// Each draws the result of its statement and ends the document; answers
// false, with nothing drawn, when the statement returns no row. Database
// failures are thrown (DbError).
bool ComporRelatorioNotaFiscalUtilizada(ComposicaoRelatorio& relatorio, Database& db, const ConsultaRelatorio& c,
                                        int mmRef, int aaRef);
bool ComporRelatorioCupomFiscalUtilizado(ComposicaoRelatorio& relatorio, Database& db, const ConsultaRelatorio& c,
                                         int mmRef, int aaRef);
bool ComporRelatorioDocumentoFiscalRecebido(ComposicaoRelatorio& relatorio, Database& db,
                                            const ConsultaRelatorio& c, int mmRef, int aaRef);
bool ComporRelatorioMovimentoEconomico(ComposicaoRelatorio& relatorio, Database& db, const ConsultaRelatorio& c,
                                       int mmRef, int aaRef);

}  // namespace kvo
