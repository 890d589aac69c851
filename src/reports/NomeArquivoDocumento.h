#pragma once
// The name each printed document proposes for its PDF file. Every kind of
// document has a title of its own, so no two kinds propose the same name,
// and the taxpayer's registry number (INM) is written one way in all of them.
// After the month comes what tells documents of one kind, taxpayer and month
// apart: the service, the provider, the note; a document of several
// taxpayers, months or services names every one while the list stays short,
// else says how many.

#include "platform/Database.h"
#include "reports/EmissaoDAM.h"
#include "reports/FiltroRelatorio.h"

#include <QString>
#include <QStringList>

namespace kvo {

// The name of a document: its title, then "INM" and the taxpayer's registry
// number in its eleven digits (base, branch and check digits, as
// "12345600147"), then the month as "MM-AAAA"; what is unknown (an empty
// title, an INM base of 0, a month or year of 0) is left out.
QString nomeArquivoDocumento(const QString& titulo, qint64 inmBase, int inmFilial, int inmDigito, int mes, int ano);

// The four list reports: the report's title.
QString nomeArquivoRelatorio(const QString& nmRelatorio, const FiltroRelatorio& filtro);

// The two consolidated reports: the report's title, then the services of
// its pages (the rows of `servicos`, by their description, "dsServico"):
// "Serviço" and the one, "Serviços" and every one, or "3 serviços".
QString nomeArquivoConsolidado(const QString& nmRelatorio, const FiltroRelatorio& filtro, const Recordset& servicos);

// The payment slip, titled by the tax it collects as the slip's subtitle
// reads: "DAM - ISS Declarado" for the own ISS ("P"), "DAM - ISS Substituto
// Tributário" for the withheld ISS. The slip's parameters carry no check
// digit of the INM; it comes from the taxpayer's row.
QString nomeArquivoDAM(const ParametrosDAM& p, int inmDigito);

// A withholding receipt of one taxpayer's documents ("Recibo de Retenção"),
// or the grouped receipt with its annex ("Recibo de Retenção Agrupado"): the
// taxpayer's INM and the documents' month (their fields mmRef and aaRef),
// then, read from the current row of the documents of table PstrNmTabela,
// the declared service of a subcontract or production cost ("Serviço" and
// its description), the provider ("Prestador CNPJ" or "Prestador CPF" and
// its digits) and, for the single receipt, the document ("Nota", its number,
// "Série" and "Sub-Série" when it has them).
QString nomeArquivoReciboRetencao(Database& db, bool agrupado, const Recordset& contribuinte,
                                  const Recordset& documentos, const QString& PstrNmTabela);

// The delivery receipts ("Recibo de Entrega"), after the tags "inm" (the
// masked INM) and "ref" ("MM/AAAA") of every receipt's text: every taxpayer
// and month once, in the receipts' order, or how many ("5 contribuintes",
// "3 meses") when the list would be long; an INM tag that does not hold the
// eleven digits is left out.
QString nomeArquivoReciboEntrega(const QStringList& recibos);

}  // namespace kvo
