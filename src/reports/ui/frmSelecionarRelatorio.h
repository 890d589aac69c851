#pragma once
// The report selection dialog: a taxpayer, a month, one of the six reports
// with its filters and, for three of them, up to two sort fields. It offers
// only the reports that fit the service type of the month's declaration,
// keeps "Visualizar Impressão" off until the choice is complete enough, and
// hands the choice to the report's builder on the report window. A
// modeless child of the main window; it only reads the database.

#include "platform/Database.h"
#include "reports/listas/CamposOrdenacao.h"
#include "reports/listas/RelatoriosListas.h"

#include <QList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kvo {

enum class RelatorioSelecionado {
    NotaFiscalUtilizada,
    CupomFiscalUtilizado,
    DocFiscalRecebido,
    MovimentoEconomico,
    ConsolidadoCCivil,
    ConsolidadoPublicidade,
};

// What Visualizar hands to the report's builder: the report, its ticked
// boxes in the order of the builder's flags, the sort fields (column lists,
// or empty) and the taxpayer's key with the month.
struct PedidoRelatorio {
    RelatorioSelecionado relatorio = RelatorioSelecionado::NotaFiscalUtilizada;
    QList<bool> marcas;
    QString ordPrimaria, ordSecundaria;
    FiltroRelatorio filtro;
};
using EmissorRelatorio = std::function<void(const PedidoRelatorio&)>;
// The program's builders on the report window.
void EmitirRelatorio(const PedidoRelatorio& pedido);

class frmSelecionarRelatorio : public QWidget {
    Q_OBJECT
public:
    explicit frmSelecionarRelatorio(QWidget* parent = nullptr);
    ~frmSelecionarRelatorio() override;

    // Selects and enables the report options by the service type of the
    // chosen taxpayer's declaration of the chosen month.
    void DisponibilizaRelTipoServicoPrestado();

    // Who builds the report Visualizar asks for (EmitirRelatorio by default).
    void definirEmissor(EmissorRelatorio emissor) { m_emitir = std::move(emissor); }

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    enum class Grupo { Nenhum, Emitidas, Recebidas, CCivil, Publicidade };
    enum class EstadoGrupo { Mantido, Novo, Desligado };

    void montar();
    void PreencherComboContribuinte();
    void PreencherComboOrdenacao(QComboBox* combo, int deixarDeFora);
    void carregarCamposOrdenacao(RelatorioOrdenavel relatorio);
    bool carregarCamposDoSelecionado();

    void aoClicarContribuinte();
    void aoSelecionarOpcao(QRadioButton* opcao);
    void aoClicarCheck(QCheckBox* check, bool marcado);
    void aoClicarPrimaria();
    void visualizar();

    void ordenacao(bool ligada, RelatorioOrdenavel relatorio = RelatorioOrdenavel::NotaFiscalUtilizada);
    void estadoGrupo(Grupo g, EstadoGrupo estado);
    void selecionarOpcao(QRadioButton* opcao);
    const QList<QCheckBox*>& checks(Grupo g) const;
    Grupo grupoDe(QCheckBox* check) const;
    bool contribuinteSelecionado() const;
    // Moves FrsContribuinte to the chosen taxpayer.
    void posicionarContribuinte();

    Recordset FrsContribuinte;
    QList<CampoOrdenacao> FdsCamposOrdenacao;
    EmissorRelatorio m_emitir;
    bool m_menuAvisado = false;
    bool m_posicionada = false;

    QGroupBox* fraContribuinte;
    QComboBox* cmbContribuinte;
    QGroupBox* fraCompetencia;
    QComboBox* cmbMes;
    QComboBox* cmbAno;
    QGroupBox* fraOrdenacao;
    QLabel* lblOrdPrimaria;
    QComboBox* cmbPrimaria;
    QLabel* lblOrdSecundaria;
    QComboBox* cmbSecundaria;
    QGroupBox* fraRelatorios;
    QRadioButton* optRelatNotaFiscalUtilizada;
    QRadioButton* optRelatCupomFiscalUtilizado;
    QRadioButton* optRelatDocFiscalRecebido;
    QRadioButton* optRelatMovimentoEconomico;
    QRadioButton* optRelatConsCCivil;
    QRadioButton* optRelatConsPublicidade;
    QList<QCheckBox*> m_emitidas, m_recebidas, m_ccivil, m_publicidade;
    QCheckBox* chkEmitidoSRetencao;
    QCheckBox* chkCanceladoExtraviado;
    QCheckBox* chkEmitidoCRetencao;
    QCheckBox* chkImuneIsento;
    QCheckBox* chkEmitidoNIncidente;
    QCheckBox* chkInfMovimentoEconomico;
    QCheckBox* chkEstimativa;
    QCheckBox* chkRetInfMovimentoEconomico;
    QCheckBox* chkSimples;
    QCheckBox* chkRecebidoSRetencao;
    QCheckBox* chkRecibo;
    QCheckBox* chkRecebidoCRetencao;
    QCheckBox* chkConsCCivilMaterial;
    QCheckBox* chkConsCCivilCupomFiscal;
    QCheckBox* chkConsCCivilSubEmpreitada;
    QCheckBox* chkConsCCivilMovEconomico;
    QCheckBox* chkConsCCivilNEmitidas;
    QCheckBox* chkConsPublicidadeProducao;
    QCheckBox* chkConsPublicidadeNEmidas;
    QCheckBox* chkConsPublicidadeMovEconomico;
    QCheckBox* chkConsPublicidadeCupomFiscal;
    QPushButton* cmdVisImpressao;
    QPushButton* cmdFechar;
    QPushButton* cmdAjuda;
};

}  // namespace kvo
