#pragma once
// What the CNAE and holiday update windows share: a drive, a folder and the
// update files of that folder; "Importar" applies every selected file, each
// in its own transaction, and a failed file does not undo the others.

#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QListWidget;
class QPushButton;
class QTreeView;

namespace kvo {

class JanelaAtualizacaoTabela : public QWidget {
    Q_OBJECT

public:
    struct Configuracao {
        QString nome;            // objectName
        QString legenda;         // window title
        QString rotulo;          // the label above the lists
        QString extensao;        // ".CNAE", ".fer": matched without regard to case
        QString arquivoAusente;  // the box for a file that disappeared
    };

    ~JanelaAtualizacaoTabela() override;

    // Lists the update files of this folder.
    void escolherPasta(const QString& pasta);
    QString pastaAtual() const { return m_pasta; }

protected:
    JanelaAtualizacaoTabela(const Configuracao& config, QWidget* parent);

    // Applies one file; answers whether it was applied whole.
    virtual bool importarArquivo(const QString& caminho) = 0;
    // Before the first file of an "Importar".
    virtual void iniciarImportacao() {}
    // After the last file, when none failed.
    virtual void concluirImportacao() = 0;

    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void Importar();
    void trocarDrive(int indice);
    void listarArquivos();

    Configuracao m_config;
    QString m_pasta;
    int m_ultimoDriveLegivel = 0;
    bool m_menuAvisado = false;
    bool m_posicionada = false;

    QComboBox* driImportacao;
    QTreeView* dirImportacao;
    QFileSystemModel* m_pastas;
    QListWidget* filListaImportacao;
    QPushButton* cmdImportar;
    QPushButton* cmdFechar;
    QPushButton* cmdAjuda;
};

}  // namespace kvo
