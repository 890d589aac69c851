#pragma once
// "Dados do Prestador de Serviço": before a withholding receipt, the
// provider's name and registry number (from the provider registry when it
// knows the provider), the kind of withholding and, for construction or
// publicity, the works data and deduction amounts the receipt prints. Opened
// by the receipt buttons of the editor's services taken and of the deduction
// map; nothing is stored.

#include "core/rules/TiposGuiaRecibo.h"
#include "documents/ReciboRetencaoPrestador.h"
#include "platform/Database.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace kvo {

class frmEnderecoPrestadorServico : public QDialog {
    Q_OBJECT

public:
    explicit frmEnderecoPrestadorServico(QWidget* parent = nullptr);

    // Fills the dialog from the documents (their current row is the
    // document, or the first of a grouped receipt: PlngPosicao -1) and shows
    // it modally; returns when it has closed. A failure filling it is
    // reported and the dialog is not shown.
    void Exibir(Recordset& PrcsNotas, int PlngPosicao, const QString& PstrNmTabela,
                const QString& PstrStTipoServico);
    // The fill of Exibir without showing; false after a reported failure.
    bool Carregar(Recordset& PrcsNotas, int PlngPosicao, const QString& PstrNmTabela,
                  const QString& PstrStTipoServico);

    // Who draws the receipt (not owned); nullptr puts the report window back.
    static void definirEmissao(EmissaoReciboRetencao* emissao);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montar();
    void escolherTipo(const QString& tipo);
    void cmbINM_Change();
    void cmdOk_Click();

    Recordset* m_notas = nullptr;
    int m_posicao = -1;
    QString m_tabela;
    QString m_tipoDeducao = TipoDeducaoRecibo::Geral;
    bool m_pessoaFisica = false;

    QLabel* lblTextoCNPJCPFPrestador = nullptr;
    QLabel* lblCPFCNPJPrestador = nullptr;
    QLineEdit* txtNmRazaoSocial = nullptr;
    QLineEdit* txtINM = nullptr;
    QComboBox* cmbINM = nullptr;
    QRadioButton* optSemDeducao = nullptr;
    QRadioButton* optDeducaoPP = nullptr;
    QRadioButton* optDeducaoCC = nullptr;
    QGroupBox* fraDeducaoPP = nullptr;
    QLineEdit* txtProducao = nullptr;
    QGroupBox* fraDeducaoCC = nullptr;
    QPlainTextEdit* txtDescObra = nullptr;
    QPlainTextEdit* txtEnderecoObra = nullptr;
    QLineEdit* txtMaterial = nullptr;
    QLineEdit* txtSubEmpreitada = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancelar = nullptr;
    QPushButton* cmdAjuda = nullptr;
};

// The dialog as the deduction map's receipt buttons open it: over the window
// in front (the map), modal, gone when it closes.
void abrirEnderecoPrestadorNaJanela(Recordset& PrcsNotas, int PlngPosicao, const QString& PstrNmTabela,
                                    const QString& PstrStTipoServico);

}  // namespace kvo
