#pragma once
// The taxpayer export window: lists every taxpayer, lets the user tick some
// and a folder, and writes one export file per ticked taxpayer there.

#include "platform/Database.h"

#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QPushButton;
class QTreeView;
class QTreeWidget;

namespace kvo {

class frmExportarContrib : public QWidget {
    Q_OBJECT
public:
    explicit frmExportarContrib(QWidget* parent = nullptr);
    ~frmExportarContrib() override;

    // Fills the list, one unticked item per taxpayer, and keeps the rows.
    void CarregarContribuintes();
    // Writes the file of the taxpayer at that index of the list, or says
    // why not; clears the all-exported flag when it is not written.
    void ExportarContribuinte(int indice);

    // The folder the files go to: the folder list's current folder.
    QString pastaAtual() const { return m_pasta; }
    void escolherPasta(const QString& pasta);

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void montar();
    void trocarDrive(int indice);
    void mostrarPasta();
    void marcarTodos(bool marcado);
    void atualizarBotaoExportar();
    void exportar();
    void falhou(const QString& razaoSocial, const QString& causa);

    Recordset m_contribuintes;
    bool m_todosExportados = true;
    // What the exports of one press replaced of earlier exports, one text per taxpayer.
    QStringList m_substituidos;
    bool m_menuAvisado = false;
    bool m_posicionada = false;
    int m_ultimoDriveLegivel = 0;
    QString m_pasta;

    QGroupBox* fmeDeclaracao;
    QTreeWidget* lstContrib;
    QPushButton* cmdSelTodos;
    QPushButton* cmdSelNenhum;
    QGroupBox* fmeLocalGravacao;
    QComboBox* drvExportarContrib;
    QTreeView* dirExportarContrib;
    QFileSystemModel* m_pastas;
    QPushButton* cmdGravar;
    QPushButton* cmdFechar;
    QPushButton* cmdAjuda;
};

}  // namespace kvo
