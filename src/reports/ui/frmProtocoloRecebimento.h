#pragma once
// The delivery-receipt browser: lists the finance department's delivery
// receipts and status files of a folder the user picks, newest reference
// month first, and previews the selected ones (one page each).

#include "reports/ListaProtocolos.h"

#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeView;

namespace kvo {

class frmProtocoloRecebimento : public QWidget {
    Q_OBJECT
public:
    explicit frmProtocoloRecebimento(QWidget* parent = nullptr);
    ~frmProtocoloRecebimento() override;

    // The user picks a folder in the folder list.
    void escolherPasta(const QString& pasta);
    // The folder and the mask of the (hidden) file list the lines come from.
    QString pastaArquivos() const { return m_pastaArquivos; }
    QString mascaraArquivos() const { return m_mascara; }

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void montar();
    void trocarDrive(int indice);
    void mostrarPasta(const QString& pasta);
    // The folder list changed: the file list follows with the mask of the
    // option chosen (refused for an invalid month or year).
    void mudarPastaLista();
    // Gives the file list its folder and mask; a new folder rebuilds the list.
    void definirArquivos(const QString& pasta, const QString& mascara);
    void MontarListaProtocolos();
    void competenciaSaiu(QComboBox* outra);
    void atualizarOpcao();
    void seguirSelecao();
    void selecionarTodos();
    void limparSelecao();
    void visualizar();

    bool m_menuAvisado = false;
    bool m_posicionada = false;
    int m_ultimoDriveLegivel = 0;
    QString m_pastaLista;     // the folder list's folder
    QString m_pastaArquivos;  // the file list's folder
    QString m_mascara;
    QString m_mes, m_ano;     // the last accepted month ("00") and year
    QStringList m_arquivos;   // the file list's names, by position
    // The folder and names the shown lines were built from: their positions
    // point into these, whatever the file list shows since.
    QString m_pastaLinhas;
    QStringList m_arquivosLinhas;
    QList<LinhaProtocolo> m_linhas;  // the lines shown, in their order

    QLabel* Label1_0;
    QComboBox* driDeclaracao;
    QTreeView* dirDeclaracao;
    QFileSystemModel* m_pastas;
    QGroupBox* fraTipoPessoa;
    QRadioButton* optTipoLista_0;
    QRadioButton* optTipoLista_1;
    QGroupBox* fraCompetencia;
    QComboBox* cmbMes;
    QComboBox* cmbAno;
    QListWidget* lstProtocolo;
    QPushButton* cmdImprimir;
    QPushButton* cmdSelTodos;
    QPushButton* cmdSelNenhum;
    QPushButton* cmdFechar;
    QPushButton* cmdAjuda;
};

}  // namespace kvo
