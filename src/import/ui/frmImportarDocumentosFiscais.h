#pragma once
// The fiscal-document import window: the user picks a drive and a folder,
// the window lists the file (or, for a declared construction or publicity
// service, the numbered files) of the declaration found there, "Importar"
// imports the chosen one in one transaction and the grid shows a row per
// message. "Fechar" refreshes the declaration editor's fiscal area.

#include "import/ArquivoDocumentosFiscais.h"
#include "import/AtualizacaoEditor.h"
#include "import/EstadoImportacao.h"
#include "platform/GradeDesvinculada.h"

#include <QDate>
#include <QDialog>

#include <memory>

class QComboBox;
class QFileSystemModel;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeView;

namespace kvo {

class VisaoGrade;

class frmImportarDocumentosFiscais : public QDialog, private DonoGrade {
    Q_OBJECT
public:
    explicit frmImportarDocumentosFiscais(QWidget* parent = nullptr);
    ~frmImportarDocumentosFiscais() override;

    // The editor whose fiscal area "Fechar" refreshes; none by default.
    void definirEditor(EditorDadosFiscais* editor) { m_editor = editor; }

    // Sets the window state for the declaration (or its declared service)
    // and shows the window modally; returns when it has closed. Without a
    // taxpayer row for the key it tells the user and shows nothing. The
    // taxpayer's NFS-e enablement date comes last (null when none).
    void Exibir(qint64 PlngCNPJBase, int PintCNPJFilial, int PintCNPJDigito, qint64 PlngINMBase, int PintINMFilial,
                int PintAARef, int PintMMRef, const QString& PstrTipoServicoPrestado,
                const QString& PstrSubTipoServicoPrestado, qint64 PlngSqServico, const QString& PstrDsServico,
                const QString& PstrDsTpServico, const QString& PstrMapaDeducao, qint64 PlngCNPJCPFBaseCliente,
                int PintCNPJCPFFilialCliente, int PintCNPJCPFDigitoCliente, double PdblAliquotaISS,
                const QDate& dtHabilitadoNFS = QDate());

    const EstadoImportacao& estado() const { return m_estado; }
    // The folder imported from; choosing one lists its files again.
    QString pasta() const { return m_pasta; }
    void escolherPasta(const QString& pasta);
    // The folder the window opens on: the one imported from last, else the
    // program's folder, else the home folder.
    static QString pastaInicial();

    // Imports one file into the declaration and shows its result rows.
    void ImportarArquivo(const QString& caminho);
    // Row `numeroLinha` (from 1) of the result list, which grows or shrinks to it.
    void AdicionarResultado(int linha, int numeroLinha, const QString& descricao, const QString& situacao);
    void ListarArquivosServico();
    const ResultadosImportacao& resultados() const { return m_resultados; }

    void done(int resultado) override;

private:
    // DonoGrade: the result rows.
    int totalLinhas(const GradeDesvinculada&) override { return m_resultados.quantidade(); }
    QVariant valorCelula(const GradeDesvinculada&, int linha, int coluna) override;

    void carregar();
    void trocarDrive(int indice);
    // Shows a folder in the drive list and the tree and lists its files;
    // false (after saying so) when it cannot be read.
    bool irParaPasta(const QString& pasta);
    void centralizar();
    void importar();
    void fechar();
    void exibirDescricao(int linha);
    void atualizarImportar();
    QString pastaComBarra() const;

    EstadoImportacao m_estado;
    EditorDadosFiscais* m_editor = nullptr;
    ResultadosImportacao m_resultados;
    QString m_pasta;
    int m_ultimoDriveLegivel = 0;
    bool m_menuAvisado = false;

    QLabel* lblSelecione;
    QComboBox* driDeclaracao;
    QTreeView* dirDeclaracao;
    QLineEdit* txtPasta;
    QFileSystemModel* m_pastas;
    QListWidget* filListaImportacao;
    QLabel* lblArquivo;
    QFrame* fmeDadosArquivo;
    QListWidget* lstImportar;
    QPushButton* cmdImportar;
    QPushButton* cmdFechar;
    QPushButton* cmdAjuda;
    QLabel* lblDetalhes;
    GradeDesvinculada* m_grade;
    VisaoGrade* tgrLinhas;
};

}  // namespace kvo
