#pragma once
// "Notas Fiscais Canceladas" / "Notas Fiscais Extraviadas": the data of an
// issued invoice whose situation is cancelled ("C") or lost ("E") that do
// not fit the invoice grid. A cancelled note takes its justification and the
// substitute note that replaced it; a lost note its justification,
// publication date and occurrence number, and, when it is being entered, the
// whole range of lost numbers. The four modes (cancelled or lost, entered or
// changed) are fixed by Exibir for the dialog's life.
//
// The dialog answers the window that opened it only through
// ChamadorNotaExtraviadaCancelada: its CancelarOperacao,
// AtualizarNotaFiscalExtraviada and the substitute-note variables.

#include "documents/NotaExtraviadaCancelada.h"
#include "platform/Database.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kvo {

class frmNotaExtraviadaCancelada : public QDialog {
    Q_OBJECT

public:
    explicit frmNotaExtraviadaCancelada(QWidget* parent = nullptr);

    // Fills the dialog for the note and shows it modally (through the dialog
    // service); returns when it has closed. A failure reading the database
    // is reported and the dialog is not shown.
    void Exibir(ChamadorNotaExtraviadaCancelada& PFormChamador, const QString& PstSituacaoNotaFiscal,
                bool PstInsercao, qint64 PsqNotaFiscal, int PnuMes, int PnuAno, qint64 PnuServico);

    // The load step of Exibir, without showing (tests look at the result).
    // False after a reported failure.
    bool Carregar(ChamadorNotaExtraviadaCancelada& PFormChamador, const QString& PstSituacaoNotaFiscal,
                  bool PstInsercao, qint64 PsqNotaFiscal, int PnuMes, int PnuAno, qint64 PnuServico);

    // The boxes as typed.
    EntradaNotaExtraviadaCancelada entrada() const;

private:
    void montar();
    void preencherLista(QComboBox* lista, Recordset& rs, const QString& descricao, const QString& codigo);
    void escolherCodigo(QComboBox* lista, const QVariant& codigo);
    void cmbJustificativa_Click();
    void chkNotaSubstituta_Click();
    void cmdOK_Click();
    void cmdCancelar_Click();

    ChamadorNotaExtraviadaCancelada* m_chamador = nullptr;
    QString m_situacao;
    bool m_insercao = false;
    qint64 m_sqNotaFiscal = 0;
    int m_mes = 0;
    int m_ano = 0;
    qint64 m_servico = 0;
    bool m_carregando = false;
    Recordset rsMotivo;
    Recordset rsTipoDocumento;
    Recordset rsNotaFiscal;

    QGroupBox* fraNotaSubstituta = nullptr;
    QCheckBox* chkNotaSubstituta = nullptr;
    QLineEdit* txtDtEmissao = nullptr;
    QLineEdit* txtNotaSubstituta = nullptr;
    QLineEdit* txtSerie = nullptr;
    QLineEdit* txtSubSerie = nullptr;
    QComboBox* cmbTipoDocumento = nullptr;
    QFrame* fraNotaExtraviada = nullptr;
    QLineEdit* txtDtExtravio = nullptr;
    QLineEdit* txtSerieNFExtraviada = nullptr;
    QLineEdit* txtSubSerieNFExtraviada = nullptr;
    QComboBox* cmbTipoDocumentoNFExtraviada = nullptr;
    QLineEdit* txtNumeracaoInicial = nullptr;
    QLineEdit* txtNumeracaoFinal = nullptr;
    QComboBox* cmbJustificativa = nullptr;
    QLabel* lblDtPublicacao = nullptr;
    QLineEdit* txtDtPublicacao = nullptr;
    QLabel* lblNuOcorrencia = nullptr;
    QLineEdit* txtNuOcorrencia = nullptr;
    QLabel* lbldsOutroMotivo = nullptr;
    QLineEdit* txtOutroMotivo = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancelar = nullptr;
    QPushButton* cmdAjuda = nullptr;
};

}  // namespace kvo
