#pragma once
// The taxpayer import window: the user picks a folder, ticks the taxpayer
// export files listed there and imports them, one transaction each.

#include "transfer/ArquivosImportacao.h"

#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeView;
class QTreeWidget;

namespace kvo {

class frmImportarContrib : public QWidget {
    Q_OBJECT
public:
    explicit frmImportarContrib(QWidget* parent = nullptr);

    // The folder whose files the list shows; choosing one rebuilds the list.
    QString pasta() const { return m_pasta; }
    void escolherPasta(const QString& pasta);

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    // As wide as the main window's work area where that is narrower than
    // the window: every button stays on the screen.
    void caberNaArea();
    void trocarDrive(int indice);
    void ListarArquivosImportacao();
    QString RazaoSocialArquivo(int indice) const;
    bool ImportarContribuinte(int indice, const QString& caminho);
    void importar();
    void selecionarTodos();
    void limparSelecao();
    void atualizarImportar();
    QString caminhoArquivo(int indice) const;

    QString m_pasta;
    int m_ultimoDriveLegivel = 0;
    bool m_posicionada = false;
    bool m_menuAvisado = false;
    QList<ArquivoListado> m_entradas;

    QComboBox* driImportacao;
    QTreeView* dirImportacao;
    QFileSystemModel* m_pastas;
    QListWidget* filListaImportacao;
    QLabel* lblSelecione;
    QLabel* lblForaDaLista;
    QTreeWidget* lstImportacao;
    QPushButton* cmdImportar;
    QPushButton* cmdSelTodos;
    QPushButton* cmdSelNenhum;
    QPushButton* cmdFechar;
    QPushButton* cmdAjuda;
};

}  // namespace kvo
