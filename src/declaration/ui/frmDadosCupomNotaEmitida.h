#pragma once
// "Dados Cupom Fiscal": the coupon that an issued invoice of situation "A"
// or "D" was also issued as (machine, Z counter, coupon number), written to
// the invoice's own row. Modal; it answers its caller only through the
// database and, on "Cancelar", through the caller's CancelarOperacao.

#include <QDialog>
#include <QString>

#include <functional>

class QLineEdit;

namespace kvo {

// The window that opened the dialog: the editor or the issued-documents
// window, with its public CancelarOperacao.
struct JanelaChamadora {
    QWidget* janela = nullptr;
    std::function<void()> CancelarOperacao;
};

class frmDadosCupomNotaEmitida : public QDialog {
    Q_OBJECT

public:
    explicit frmDadosCupomNotaEmitida(QWidget* parent = nullptr);

    // Loads the invoice (empty boxes for a new one) and shows the dialog
    // modally; returns when it has closed. "Cancelar" then calls the caller's
    // CancelarOperacao.
    void Exibir(const JanelaChamadora& PFormChamador, const QString& PstSituacaoNotaFiscal, bool PstInsercao,
                qint64 PsqNotaFiscal, int PnuMes, int PnuAno, qint64 PnuServico);

    void cmdOK_Click();
    void cmdCancelar_Click();
    void cmdAjuda_Click();

private:
    void Carregar();

    JanelaChamadora m_chamador;
    QString m_situacao;
    bool m_insercao = false;
    qint64 m_sqNotaFiscal = 0;
    int m_mes = 0;
    int m_ano = 0;
    qint64 m_servico = 0;
    bool m_cancelado = false;
    QLineEdit* txtnuMaquina = nullptr;
    QLineEdit* txtNuContadorZ = nullptr;
    QLineEdit* txtnuCupomFiscal = nullptr;
};

}  // namespace kvo
