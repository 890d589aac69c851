#pragma once
// The declaration editor: one monthly declaration of one taxpayer, in areas
// grouped under three tabs, edited through one record toolbar. This file
// declares the whole window; its code is split by concern:
//   frmDecDeclaracao.cpp        opening (Exibir), loading, closing, the tabs
//   frmDecDeclaracaoLayout.cpp  the fixed layout: tabs, header, strip, toolbar, frames
//   frmDecDeclaracaoCiclo.cpp   the edit cycle: contexts, toolbar per area, insert,
//                               change, cancel, move, the change handlers
//   AreaEditor.cpp              the area interface and its defaults
//   AreaCadastral.cpp           taxpayer and responsible-persons areas
//   AreaMovimento.cpp           economic movement (general and education)
//   AreaServico.cpp             declared service of a construction or publicity firm

#include "declaration/AberturaDeclaracao.h"
#include "declaration/AreasDeclaracao.h"
#include "declaration/EstadoEditor.h"
#include "declaration/ui/AberturaEditor.h"
#include "declaration/ui/AreaEditor.h"
#include "documents/NotaExtraviadaCancelada.h"

#include <QDate>
#include <QWidget>

#include <map>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace kvo {

// The activity of the taxpayer's documents when it has exactly one; set by
// the "Dados Fiscais" tab.
// Global: the issued-invoice grids of the editor and of frmNotaFiscalEmitida read it.
extern QString GcdAtividadePadrao;

class frmDecDeclaracao : public QWidget, public EstadoEditor, public ChamadorNotaExtraviadaCancelada {
    Q_OBJECT

public:
    explicit frmDecDeclaracao(QWidget* parent = nullptr);
    ~frmDecDeclaracao() override;

    // The loaded editor, or a new one placed in the main window's MDI area
    // (a plain window when there is no main window).
    static frmDecDeclaracao* carregar();

    // Opens the declaration of that month and taxpayer and shows the editor;
    // five zero keys open it on a new taxpayer.
    void Exibir(int PnuMes, int PnuAno, qint64 PnuCNPJCPFBase, int PnuCNPJCPFFilial, int PnuCNPJCPFDigito,
                qint64 PnuINMBase, int PnuINMFilial);

    // Public variables of the window.
    bool FstAtualizaCNAE = false;
    bool FstPossuiAtividadeCNAE84 = false;
    QString FnuProtocoloAnterior;
    // The substitute-note answer (FstNotaSubstituta and the five others)
    // comes with ChamadorNotaExtraviadaCancelada.

    // What the cancelled/lost notes dialog calls (issued-invoice area).
    void AtualizarNotaFiscalExtraviada(const FaixaNotasExtraviadas& faixa) override;
    void PopularNotaCancelada() override;

    // Edit cycle.
    void AtivarContexto(const QString& PnmContexto);
    void InserirRegistro();
    void AlterarRegistro();
    void CancelarOperacao() override;
    void MoverRegistro(const QString& PdsMov);
    // Saves the current area (see AreaEditor for how an area plugs in). The
    // outcome is the context afterwards: still "CONFIRMACAO" after a refusal
    // or a failure.
    void ConfirmarOperacao();
    // The current area's rules; true when it may be written.
    bool ValidarArea();
    // The declaration's stored totals, for its stored service type; the
    // declaration row is read again.
    void RecalcularTotaisDeclaracao();
    // The stored service type of the open declaration ("" without one).
    QString tipoDeclaracaoArmazenado() const;
    // A declaration of a kind whose page has no count of professionals,
    // holding one the files cannot carry: asks whether to drop it and drops it
    // on Sim. False while such a count stays (the user answered Não).
    bool ExcluirContagemSemUso();
    void ExcluirRegistro();
    void PreencherRegistro();
    void AtualizarArea() { PreencherRegistro(); }
    // The change handler of the data controls: outside a fill, the area
    // enters "CONFIRMACAO". A window that fills a box for the user (the
    // accountant picker) calls it too.
    void MarcarAlteracao();

    // Routines of the cycle that the areas call.
    void ConfigurarBarraArea();
    void HabilitarEdicaoArea(bool habilitar);
    void BloquearFrameArea(bool bloquear);
    void HabilitarChaveArea(bool inserindo);
    void LimparArea();

    // Tabs and sub-area buttons.
    void cmdDadosCadastrais_Click();
    void cmdContribuinte_Click();
    void cmdResponsaveis_Click();
    void cmdDadosFiscais_Click();
    void cmdResumo_Click();
    void ConfigurarDadosFiscais(const QString& tipo);
    void cmdNotasEmitidas_Click();
    void cmdNotasRecebidas_Click();
    void cmdCupomFiscal_Click();
    void cmdMovimentoEconomico_Click();
    void cmdServico_Click();
    void cmdISSProprio_Click();
    void cmdISSRetido_Click();
    // The caption of the sub-area button shown bold (the current sub-area).
    QString subAreaAtual() const;
    // The name of the bold sub-area button of "Dados Fiscais", looked for in
    // the order cmdCupomFiscal, cmdMovimentoEconomico, cmdNotasEmitidas,
    // cmdServico, cmdNotasRecebidas; empty when none is bold. A window that
    // changed the declaration's documents reopens that area by it.
    QString botaoSubAreaAtual() const;
    // Click operations of the estimate boxes (they store their flag whoever
    // changes the box) and of the education boxes.
    void chkEstimativaMovEconomico_Click();
    void chkEstimativa_Click();
    void chkImune_Click();
    void chkConveniadoTRZ_Click();
    // The movements' taxable revenue and ISS from the boxes (AreaMovimentoGravacao.cpp).
    void CalcularMovimentoEconomico();
    void CalcularMovimentoEducacao();
    // The closing asks each window first; this is the same check.
    void Fechar();

    // The areas.
    AreaEditor* areaAtual() const;
    AreaEditor* area(Area a) const;
    void definirArea(std::unique_ptr<AreaEditor> area);
    void linhaBaseNoFimDoTab();
    QGroupBox* frameArea(Area a) const;
    TopicoAjuda topicoAjuda() const { return m_topicoAjuda; }
    // The totals engine the editor calls (tests record the calls).
    void definirRecalculoTotais(RecalculoTotais* totais) { m_totais = totais; }
    RecalculoTotais& recalculo() const { return m_totais ? *m_totais : recalculoPadrao(); }

    Recordset rsAliquota;

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void montarLayout();
    void ligarBarra();
    void Carregar();
    // "Dados Fiscais" (frmDecDeclaracaoFiscal.cpp).
    void ligarDadosFiscais();
    bool podeAbrirAreaFiscal(bool estaAreaAtual);
    void mostrarAreaFiscal(Area a, const char* botao);
    bool simplesNaTela() const;
    QString tipoDeclaracaoAberta() const;
    void mostrarSomenteFrame(Area a);
    // Bold capitals for the current tab and sub-area, italic normal case for the others.
    void aplicarLegendas(QPushButton* aba, QPushButton* subArea);
    void refazerFaixa(const std::vector<std::pair<QPushButton*, int>>& botoes, int largura);
    bool recusarEmConfirmacao(const QString& texto);

    std::map<Area, std::unique_ptr<AreaEditor>> m_areas;
    std::map<Area, QGroupBox*> m_frames;
    QWidget* m_faixa = nullptr;
    QWidget* m_barra = nullptr;
    QPushButton* m_abaAtual = nullptr;
    QPushButton* m_subAreaAtual = nullptr;
    TopicoAjuda m_topicoAjuda = TopicoAjuda::Indice;
    bool m_carregado = false;
    bool m_abriuAbaFiscal = false;
    RecalculoTotais* m_totais = nullptr;
};

// The editor as the declaration dialogs open it: loaded (or brought
// forward) and shown on that declaration. The program installs it as the
// dialogs' opener (definirAberturaEditor).
void abrirEditorNaJanela(const Competencia& competencia, const ChaveContribuinte& chave);

}  // namespace kvo
