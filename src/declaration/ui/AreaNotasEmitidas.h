#pragma once
// The issued-invoice area of the declaration editor: the grid
// tdbNotaFiscalEmitida over the declaration's invoices, its lists and cell
// checks, the fill-in assistant, the totals line of a uni-professional
// declaration, the import button, and the row writer.

#include "declaration/ui/AreaGradeDocumento.h"
#include "documents/NotaExtraviadaCancelada.h"
#include "core/totals/TotaisDeclaracao.h"
#include "documents/RegrasNotaEmitida.h"

#include <QHash>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;

namespace kvo {

struct ChaveDeclaracao;

// The dialogs that complete an issued invoice, opened by the row writer and
// by the situation cell. Each opens modally and may write the invoice row,
// delete it (a new cancelled note given up) and call the editor's
// CancelarOperacao. The defaults open nothing.
class DialogosNotaEmitida {
public:
    virtual ~DialogosNotaEmitida() = default;
    // Cancelled ("C") or lost ("E") note: reason, substitute, lost range.
    virtual void notaExtraviadaCancelada(frmDecDeclaracao&, const QString& /*situacao*/, bool /*insercao*/,
                                         qint64 /*sqNotaFiscalEmit*/) {}
    // Invoice issued with a coupon ("A", "D"): the coupon's data.
    virtual void dadosCupom(frmDecDeclaracao&, const QString& /*situacao*/, bool /*insercao*/,
                            qint64 /*sqNotaFiscalEmit*/) {}
};

// The columns of the editor's grid.
namespace colunaNota {
enum : int { Id, Situacao, Emissao, Serie, SubSerie, Numero, EspecieDocumento, Valor, Aliquota, Atividade, Tomador };
}

class AreaNotasEmitidas : public AreaGradeDocumento {
public:
    AreaNotasEmitidas();

    void montar(frmDecDeclaracao& editor, QGroupBox* frame) override;
    void PreencherRegistro(frmDecDeclaracao& editor) override;
    void InserirRegistro(frmDecDeclaracao& editor) override;
    bool ValidarArea(frmDecDeclaracao& editor) override;
    // The waiting substitute note into the grid's new row (the editor's
    // answer variables are reset).
    void PopularNotaCancelada(frmDecDeclaracao& editor) override;
    // The lost notes of a range stored; the grid reloaded on its last row,
    // the row on which "E" was chosen dropped.
    void AtualizarNotaFiscalExtraviada(frmDecDeclaracao& editor, const FaixaNotasExtraviadas& faixa);

    // The totals line (shown for a uni-professional declaration only): the
    // sums given, or summed here when none is given.
    void ExibirTotaisNotasEmitidas(const std::optional<TotaisNotasEmitidas>& somadas = std::nullopt);
    // "Importar Documentos Fiscais".
    void cmdImportarDocumento_Click();

    // The follow-up dialogs (tests and later windows install theirs); the
    // area does not own them.
    void definirDialogos(DialogosNotaEmitida* dialogos) { m_dialogos = dialogos; }
    // How the import window is opened (the program: the import window,
    // modal); tests record the call.
    using Importacao = std::function<void(frmDecDeclaracao&, const ChaveDeclaracao&, const QString& tipo)>;
    void definirImportacao(Importacao importar) { m_importar = std::move(importar); }

    // The cells of a row of the grid as the rules read them.
    static CelulasNotaEmitida celulas(const QVector<QVariant>& valores);
    // What the rules read from the editor besides the row.
    static ContextoNotaEditor contextoRegras(const frmDecDeclaracao& editor);

    PagedRecordset& registros(EstadoEditor& e) const override;
    qint64& contador(EstadoEditor& e) const override;
    QString tabela() const override { return QStringLiteral("NotaFiscalEmitida"); }
    QString colunaId() const override { return QStringLiteral("sqNotaFiscalEmit"); }

    // DonoGrade
    bool antesEditarCelula(GradeDesvinculada&, int linha, int coluna) override;
    int teclaPressionada(GradeDesvinculada&, int tecla, Qt::KeyboardModifiers) override;
    QVariant fundoCelula(const GradeDesvinculada&, int linha, int coluna) override;

protected:
    QVariant formatar(const PagedRecordset& rs, int coluna) const override;
    bool GravarLinhaDocumento(frmDecDeclaracao& editor, const LinhaGrade& linha, QVariant& marcador,
                              bool inserir) override;
    void posicaoAlterada(frmDecDeclaracao& editor, int linhaAnterior, int colunaAnterior) override;
    void celulaAlterada(frmDecDeclaracao& editor, int linha, int coluna) override;
    bool clique(frmDecDeclaracao& editor, int linha, int coluna) override;
    int primeiraColuna() const override { return colunaNota::Situacao; }

private:
    QString situacaoAtual() const;
    bool simplesNaTela() const;
    QString tipoDeclaracao() const;
    bool atividadeInativa(qint64 codigo);
    DialogosNotaEmitida& dialogos();

    QCheckBox* m_assistente = nullptr;
    QLabel* m_lblVlTotalNotas = nullptr;
    QLabel* m_lblVlTotalNE = nullptr;
    QLabel* m_lblNomeTotalSujRet = nullptr;
    QLabel* m_lblVlTotalSujRet = nullptr;
    DialogosNotaEmitida* m_dialogos = nullptr;
    Importacao m_importar;
    // The row the writer is storing (its values are what the rules read).
    const LinhaGrade* m_linhaGravando = nullptr;
    QHash<qint64, bool> m_inativas;
};

}  // namespace kvo
