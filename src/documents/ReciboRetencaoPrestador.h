#pragma once
// Withholding receipts of services taken, before the receipt is drawn: the
// checks of the editor's two receipt buttons and the documents each hands
// over, and the rules of the provider-and-works dialog (which documents'
// columns name the provider, the kind of withholding a table allows, the
// works address, the checks of the typed data). No widget.

#include "core/rules/Chaves.h"
#include "platform/Database.h"
#include "reports/ReciboRetencao.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace kvo {

// ---- the editor's buttons

// The services-taken grid as the buttons see it.
struct SelecaoServicosTomados {
    int documentos = 0;              // rows stored in the declaration's grid
    int selecionadas = 0;            // rows the user selected
    std::optional<qint64> idAtual;   // sqNotaFiscalRec of the grid's current row
};

// What a receipt is issued for: the documents and the position of the one
// document (-1: every row, a grouped receipt).
struct DocumentosRecibo {
    Recordset notas;
    int posicao = -1;
};

// "Recibo de Retenção por Nota": the request checked in order (printer,
// pending edit, selection, retained ISS); nothing after a refusal, whose box
// was shown. The documents are the selected row alone, at position 0.
std::optional<DocumentosRecibo> PedirReciboRetencaoNota(Database& db, bool emConfirmacao,
                                                        const SelecaoServicosTomados& selecao);
// "Recibo de Retenção Agrupado": every document of the month with retained
// ISS of the selected row's provider, for the taxpayer's registry number.
std::optional<DocumentosRecibo> PedirReciboRetencaoAgrupado(Database& db, bool emConfirmacao,
                                                            const ChaveDeclaracao& chave,
                                                            const SelecaoServicosTomados& selecao);

// ---- the provider-and-works dialog

// The document row's columns the dialog reads, by table.
struct DocumentoPrestador {
    qint64 base = 0;   // provider's CNPJ/CPF
    int filial = 0;    // 0: a person (CPF)
    int digito = 0;
    QString municipio;  // "ORV" or "OUT"
    int tipoDocumento = 0;
    qint64 inmBase = 0;  // the declarant's registry number
    int inmFilial = 0;
    QVariant sqServico;  // subcontracts only
    bool pessoaFisica() const { return filial == 0; }
};
bool tabelaSubEmpreitada(const QString& PstrNmTabela);
DocumentoPrestador documentoPrestador(const Recordset& notas, const QString& PstrNmTabela);

// Kind of withholding: "S" general, "C" construction, "P" publicity; which
// one is chosen and which are open, by table and service type.
struct TiposRetencao {
    QString escolhido;
    bool geral = true;
    bool publicidade = true;
    bool construcao = true;
};
TiposRetencao tiposRetencao(const QString& PstrNmTabela, const QString& PstrStTipoServico);

// The works address of a declared service: street, complement, number,
// district, CEP (masked), municipality, state, joined by ", " (an empty part
// keeps its separators).
QString enderecoObra(const Recordset& servico);

// A registry number as the dialog shows it ("000.000/000-00"); empty for a
// provider registered without one (0).
QString inmPrestador(qint64 base, int filial, int digito);

// The typed registry number split: root (6), branch (3), check digits (2);
// all 0 when the box has no digits.
struct InmDigitado {
    qint64 base = 0;
    int filial = 0;
    int digito = 0;
};
InmDigitado dividirInm(const QString& texto);

struct EntradaPrestador {
    QString txtNmRazaoSocial;
    QString txtINM;
    QString tipoDeducao;  // "S", "C", "P"
    QString txtDescObra;
    QString txtEnderecoObra;
};
// The checks of "Visualizar Impressão", in order; the first failure is shown
// (critical box, "KVO - Quarvelo") and the answer is false.
bool ValidarDadosPrestador(const EntradaPrestador& e, const DocumentoPrestador& doc);

// Who draws the receipt once the dialog's data are valid: the report
// window in the program (its preview is modal), a recording double in tests.
class EmissaoReciboRetencao {
public:
    virtual ~EmissaoReciboRetencao() = default;
    virtual void MontarSQLRelatorioRecebidoRetencao(Recordset& PrcsNotas, int PlngPosicao,
                                                    const ParametrosReciboRetencao& p) = 0;
    virtual void MontarSQLRelatorioRecebidoRetencaoAgrupado(Recordset& PrcsNotas,
                                                            const ParametrosReciboRetencao& p) = 0;
};

}  // namespace kvo
