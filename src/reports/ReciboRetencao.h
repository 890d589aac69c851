#pragma once
// The withholding-at-source receipts of ISS ("RECIBO DE RETENÇÃO NA FONTE -
// ISS"): the single receipt of one withheld document and the grouped
// receipt of every withheld document of one provider, each in two copies
// (1st for the provider, 2nd for the taxpayer), with the authentication
// code both copies print. Composed on the report window's document
// (ComposicaoRelatorio); no widget.
//
// The documents come as a recordset of NotaFiscalRecebida rows (services
// taken) or of NotaServicoSubEmpreitado rows (subcontracts and production
// costs of a declared service); the table name says which columns to read.

#include <QString>
#include <QVariant>

namespace kvo {

class ComposicaoRelatorio;
class Database;
class DocumentoImpressao;
class Recordset;

inline const QString kTabelaNotaFiscalRecebida = QStringLiteral("NOTAFISCALRECEBIDA");
inline const QString kTabelaNotaServicoSubEmpreitado = QStringLiteral("NOTASERVICOSUBEMPREITADO");

// What the provider-and-works dialog hands over, besides the documents.
struct ParametrosReciboRetencao {
    QString PstrNmRazaoSocialPrestador;   // as typed; upper-cased only inside the code
    qint64 PlngINMBasePrestador = 0;      // all three 0: the provider has no INM
    int PintINMFilialPrestador = 0;
    int PintINMDigitoPrestador = 0;
    QString PstrNmTabela;                 // one of the two table names, any case
    QString PstrTpDeducao;                // "S" general, "C" construction, "P" publicity
    QString PstrDescObra;
    QString PstrEnderecoObra;
    double PdblMaterial = 0;
    double PdblSubEmpreitada = 0;
    double PdblProducao = 0;
};

// The sums of value and withheld ISS of the provider's withheld documents
// of the month (and, for subcontracts, of the declared service).
struct TotaisReciboAgrupado {
    double vlTotalNota = 0;
    double vlTotalISSRet = 0;
};

// What tells a receipt's document apart from another of the taxpayer's
// month, read from the current row of the documents: its provider, its
// série, sub-série and number, and its declared service (subcontracts and
// production costs only; Null for services taken).
struct DocumentoRetido {
    qint64 cnpjBase = 0;
    int cnpjFilial = 0;  // 0: a CPF
    int cnpjDigito = 0;
    QString serie, subSerie;
    QVariant numero;
    QVariant sqServico;
};
DocumentoRetido LerDocumentoRetido(const Recordset& PrcsNotas, const QString& PstrNmTabela);

// The taxpayer of the documents, found by the registry number (base and
// branch) of the current document row. Empty when there is none.
Recordset ContribuinteDosDocumentos(Database& db, const Recordset& PrcsNotas);

// The sums of the grouped receipt, selecting what the documents recordset
// holds: the taxpayer, the first document's provider, month and year (and
// declared service). 0 where absent.
TotaisReciboAgrupado SomarReciboAgrupado(Database& db, const Recordset& contribuinte, const Recordset& PrcsNotas,
                                         const QString& PstrNmTabela);

// The authenticated text of a receipt, from the taxpayer row, the current
// document row and the dialog's data; `totais` null for the single receipt,
// the grouped sums for the grouped one. A field that cannot be read throws.
QString MontarTextoAutenticacao(const Recordset& contribuinte, const Recordset& PrcsNotas,
                                const ParametrosReciboRetencao& p, const TotaisReciboAgrupado* totais = nullptr);

// ---- building blocks of the receipts (on the current position)

// The document summary of the grouped receipt, by deduction type.
void ImprimirResumoDocumentos(DocumentoImpressao& d, int quantidade, double vlTotal, double vlISS);
void ImprimirResumoDocumentosConstrucao(DocumentoImpressao& d, int quantidade, double vlTotal, double vlISS,
                                        double vlMaterial, double vlSubEmpreitada);
void ImprimirResumoDocumentosPublicidade(DocumentoImpressao& d, int quantidade, double vlTotal, double vlISS,
                                         double vlProducao);
// The lines to sign on: signature, name in full, CPF.
void ImprimirAssinatura(DocumentoImpressao& d);
// Fills body row `linha` of the open annex table with one document; the
// kind of document is looked up by its type code, and a code without a
// TipoDocumento row throws.
void ImprimirLinhaAnexo(DocumentoImpressao& d, Database& db, int linha, const QVariant& dtEmissao,
                        const QVariant& cdTipoDocumento, const QVariant& serie, const QVariant& subSerie,
                        const QVariant& numero, const QVariant& valor, const QVariant& aliquota,
                        const QVariant& vlISS);

// ---- the receipts

// The single receipt of the document at zero-based position PlngPosicao of
// PrcsNotas (left there): the code computed once into FdsAutenticacao, two
// copies, a new page before copy 2, the document ended. Failures throw
// (DbError) and leave the document unfinished.
void ComporReciboRetencaoISSFonte(ComposicaoRelatorio& r, Database& db, const Recordset& contribuinte,
                                  Recordset& PrcsNotas, int PlngPosicao, const ParametrosReciboRetencao& p);

// The grouped receipt of every row of PrcsNotas (left on its first row):
// summary and annex per copy, the annex pages under their heading, each
// copy's pages numbered from 1. Failures throw, as above.
void ComporReciboRetencaoAgrupadoISSFonte(ComposicaoRelatorio& r, Database& db, const Recordset& contribuinte,
                                          Recordset& PrcsNotas, const ParametrosReciboRetencao& p);

}  // namespace kvo
