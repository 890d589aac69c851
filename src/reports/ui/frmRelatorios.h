#pragma once
// The report window: every printed document (reports, receipts, the
// payment slip, the delivery-receipt printouts) is composed on its print
// document while it is hidden, then shown in it, modal and maximised; the
// operation that composed it returns when the user closes the window, and
// closing discards the document. One window at a time; each document gets
// a freshly loaded one.
//
// A new document comes in as a public operation here that calls
// visualizar() with its composing function (a rule in src/reports/, on
// ComposicaoRelatorio: see the contract there).

#include "reports/ComposicaoRelatorio.h"
#include "reports/ReciboRetencao.h"
#include "reports/consolidado/RelatorioConsolidado.h"

#include <QDate>
#include <QStringList>
#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPrinter;
class QPushButton;

namespace kvo {

class PreviaImpressao;

class frmRelatorios : public QDialog {
    Q_OBJECT
public:
    explicit frmRelatorios(QWidget* parent = nullptr);
    ~frmRelatorios() override;

    // The loaded window, or nullptr.
    static frmRelatorios* carregado();

    // Loads the window hidden, runs `compor` on its document and, when it
    // answers true, shows the document; returns when the window is closed,
    // which unloads it. A failure inside is reported (database failures in
    // the database error box) and nothing is shown. Answers whether the
    // document was shown. `arquivo` is the name its PDF is proposed under
    // (ComposicaoRelatorio::FdsArquivo), unless `compor` names the document.
    static bool visualizar(const std::function<bool(ComposicaoRelatorio&)>& compor, const QString& arquivo = {});

    // The municipal payment slip of a declaration's ISS. PdtPagamento comes
    // back as the adjusted payment date (the previous business day, or the
    // limit date when on or before the due date).
    static void EmissaoDAM(int PnuAno, int PnuMes, qint64 PnuCNPJCPFBase, int PnuCNPJCPFFilial,
                           int PnuCNPJCPFDigito, const QString& PtpDAM, const QDate& PdtVencimento,
                           QDate& PdtPagamento, double PvlTributo, bool PstValorCalculado, qint64 PnuINMBase,
                           int PnuINMFilial);

    // The list reports of one taxpayer's month. The taxpayer is given by its
    // registry number (base, branch, check digits) and its CNPJ (base,
    // branch, check digits); sort fields are column lists of the report's
    // sort-field table (or empty). With no row: "Não há registros para o
    // relatório e filtro escolhido!" and nothing is shown. Return when the
    // report window is closed.
    static void MontarSQLRelatorioNotaFiscalUtilizada(bool PblnSemRetencao, bool PblnComRetencao,
                                                      bool PblnNaoIncidente, bool PblnEstimativa,
                                                      bool PblnCanceladoExtraviado, bool PblnImuneIsento,
                                                      bool PblnMovimentoEconomico, bool PblnRetMovimentoEconomico,
                                                      bool PblnSimples, int PintMesRef, int PintAnoRef,
                                                      const QString& PstrCampoOrdPrimaria,
                                                      const QString& PstrCampoOrdSecundaria, qint64 PlngNuINMBase,
                                                      int PintNuINMFilial, int PintNuINMDigito, qint64 PlngNuCNPJBase,
                                                      int PintNuCNPJFilial, int PintNuCNPJDigito);
    static void MontarSQLRelatorioCupomFiscalUtilizado(int PintMesRef, int PintAnoRef,
                                                       const QString& PstrCampoOrdPrimaria,
                                                       const QString& PstrCampoOrdSecundaria, qint64 PlngNuINMBase,
                                                       int PintNuINMFilial, int PintNuINMDigito,
                                                       qint64 PlngNuCNPJBase, int PintNuCNPJFilial,
                                                       int PintNuCNPJDigito);
    static void MontarSQLRelatorioDocRecebido(bool PblnSemRetencao, bool PblnComRetencao, bool PblnRecibo,
                                              int PintMesRef, int PintAnoRef, const QString& PstrCampoOrdPrimaria,
                                              const QString& PstrCampoOrdSecundaria, qint64 PlngNuINMBase,
                                              int PintNuINMFilial, int PintNuINMDigito, qint64 PlngNuCNPJBase,
                                              int PintNuCNPJFilial, int PintNuCNPJDigito);
    static void MontarSQLRelatorioMovimentoEconomico(int PintMesRef, int PintAnoRef, qint64 PlngNuINMBase,
                                                     int PintNuINMFilial, int PintNuINMDigito,
                                                     qint64 PlngNuCNPJBase, int PintNuCNPJFilial,
                                                     int PintNuCNPJDigito);

    // The withholding receipts, asked for by the provider-and-works dialog:
    // the taxpayer is found by the registry number of the current document
    // row ("Não foram encontrados os dados do contribuinte!" when there is
    // none), then the receipt is shown. The single receipt is of the document
    // at zero-based position PlngPosicao of PrcsNotas; the grouped one of
    // every row. A failure goes to the database error box, with no preview.
    static void MontarSQLRelatorioRecebidoRetencao(Recordset& PrcsNotas, int PlngPosicao,
                                                   const QString& PstrNmRazaoSocialPrestador,
                                                   qint64 PlngINMBasePrestador, int PintINMFilialPrestador,
                                                   int PintINMDigitoPrestador, const QString& PstrNmTabela,
                                                   const QString& PstrTpDeducao, const QString& PstrDescObra,
                                                   const QString& PstrEnderecoObra, double PdblMaterial,
                                                   double PdblSubEmpreitada, double PdblProducao);
    static void MontarSQLRelatorioRecebidoRetencaoAgrupado(Recordset& PrcsNotas,
                                                           const QString& PstrNmRazaoSocialPrestador,
                                                           qint64 PlngINMBasePrestador, int PintINMFilialPrestador,
                                                           int PintINMDigitoPrestador, const QString& PstrNmTabela,
                                                           const QString& PstrTpDeducao, const QString& PstrDescObra,
                                                           const QString& PstrEnderecoObra, double PdblMaterial,
                                                           double PdblSubEmpreitada, double PdblProducao);
    // The two receipts for a taxpayer row already read; answer whether the
    // preview was shown.
    static bool VisualizarReciboRetencaoISSFonte(const Recordset& contribuinte, Recordset& PrcsNotas,
                                                 int PlngPosicao, const ParametrosReciboRetencao& p);
    static bool VisualizarReciboRetencaoAgrupadoISSFonte(const Recordset& contribuinte, Recordset& PrcsNotas,
                                                         const ParametrosReciboRetencao& p);
    // The printout of the department's delivery receipts: one page per
    // text of PstrXMLEnviadaSucesso from index 1 on (element 0 is not used),
    // in that order; returns when the preview is closed.
    static void VisualizarProtocoloEntrega(const QStringList& PstrXMLEnviadaSucesso);
    // The error list of a receipt text (reports/ProtocoloEntrega.h).
    static QString XMLErros(const QString& texto);

    // The consolidated monthly reports of a construction or a publicity firm,
    // one page per declared service of the month, with the lists ticked in
    // the report selection. The taxpayer is given by its registry number
    // (base, branch, check digits) and its CNPJ (base, branch, check digits).
    // Without a service of the report's kinds that month: "Não há registros
    // para o relatório e filtro escolhido!" and nothing is shown. Return
    // when the report window is closed.
    static void MontarSQLRelatorioConsolidadoCCivil(bool PblnSubEmpreitado, bool PblnMateriais, bool PblnNEmitidas,
                                                    bool PblnCupomFiscal, bool PblnMovEconomica, int PintMesRef,
                                                    int PintAnoRef, qint64 PlngNuINMBase, int PintNuINMFilial,
                                                    int PintNuINMDigito, qint64 PlngNuCNPJBase, int PintNuCNPJFilial,
                                                    int PintNuCNPJDigito);
    static void MontarSQLRelatorioConsolidadoPublicidade(bool PblnProducao, bool PblnNEmitidas, bool PblnCupomFiscal,
                                                         bool PblnMovEconomica, int PintMesRef, int PintAnoRef,
                                                         qint64 PlngNuINMBase, int PintNuINMFilial,
                                                         int PintNuINMDigito, qint64 PlngNuCNPJBase,
                                                         int PintNuCNPJFilial, int PintNuCNPJDigito);

    ComposicaoRelatorio& relatorio() { return m_relatorio; }

    // Shows the composed document modally (through the dialog service).
    int exibir();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // Shows a list report composed by `compor`; when it finds no row, the
    // empty-result message instead.
    static void visualizarLista(const std::function<bool(ComposicaoRelatorio&)>& compor, const QString& arquivo);

    // Selects the services of the report's kinds; false (after its box) when
    // there is nothing to draw or the selection failed.
    static bool selecionarConsolidado(const QStringList& tipos, const FiltroRelatorio& filtro,
                                      Recordset& servicos);
    // Draw the selected services and show the report.
    static void VisualizarRelatorioConsolidadoCCivil(Recordset& servicos, bool PblnSubEmpreitado, bool PblnMateriais,
                                                     bool PblnNEmitidas, bool PblnCupomFiscal, bool PblnMovEconomica,
                                                     int PintMesRef, int PintAnoRef, const QString& arquivo);
    static void VisualizarRelatorioConsolidadoPublicidade(Recordset& servicos, bool PblnProducao, bool PblnNEmitidas,
                                                          bool PblnCupomFiscal, bool PblnMovEconomica, int PintMesRef,
                                                          int PintAnoRef, const QString& arquivo);

    void posicionar();
    void imprimir();

    ComposicaoRelatorio m_relatorio;
    std::unique_ptr<QPrinter> m_impressora;
    QWidget* vpRelatorio = nullptr;
    PreviaImpressao* m_previa = nullptr;
    QPushButton* cmdFechar = nullptr;
    QPushButton* cmdAjuda = nullptr;
    QLabel* imgPomba = nullptr;
};

}  // namespace kvo
