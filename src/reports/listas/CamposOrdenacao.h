#pragma once
// The sort fields a user may choose for the three list reports that take
// them: a caption for the selection dialog's combos and the column list the
// report's statement sorts by. The column list is written into the
// statement's ORDER BY, so a report accepts only a list of its own table.

#include <QList>
#include <QString>

namespace kvo {

enum class RelatorioOrdenavel { NotaFiscalUtilizada, CupomFiscalUtilizado, DocFiscalRecebido };

struct CampoOrdenacao {
    QString legenda;
    QString colunas;  // one column or "a,b,c" (sorted in that order)
};

const QList<CampoOrdenacao>& camposOrdenacao(RelatorioOrdenavel relatorio);

// True when the text, trimmed, is empty or one of the report's column lists.
bool campoOrdenacaoAceito(RelatorioOrdenavel relatorio, const QString& campo);

}  // namespace kvo
