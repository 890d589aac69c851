#pragma once
// Backup and restore of the database: one modal window laid out for either.

#include "core/sessao/Ajuda.h"

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeView;

namespace kvo {

class frmRestaurarSalvarCopiaSeguranca : public QDialog {
    Q_OBJECT
public:
    explicit frmRestaurarSalvarCopiaSeguranca(QWidget* parent = nullptr);

    // "SALVAR" or "RESTAURAR": lays the window out and shows it modal.
    void Exibir(const QString& PstrStSalvarRestaurar);
    // Lays the window out for the mode without showing it.
    void configurar(const QString& PstrStSalvarRestaurar);

    // At start, when the database does not open: the window restores and
    // closes once a backup is restored, leaving the schema upgrade to the
    // start sequence.
    void definirNoInicio(bool noInicio) { m_noInicio = noInicio; }
    // Whether a backup was restored while the window was open.
    bool restaurada() const { return m_restaurada; }

    // The folder chosen in the folder list.
    QString pastaEscolhida() const { return m_pasta; }
    void escolherPasta(const QString& pasta);
    // The help topic of the mode laid out: saving or restoring.
    TopicoAjuda topicoAjuda() const;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void trocarDrive(int indice);
    void mostrarPastaEscolhida();
    void atualizarArquivos();
    void salvarOuRestaurar();
    void salvar();
    void restaurar();
    QString driveDe(const QString& pasta) const;
    // The key under which the folder last used in the mode is remembered.
    QString chavePasta() const;

    QString m_modo;
    QString m_pasta;
    int m_ultimoDriveLegivel = 0;
    bool m_noInicio = false;
    bool m_restaurada = false;
    QGroupBox* fraRestaurarSalvar;
    QLabel* lblMensagem;
    QComboBox* dlbDriveCopiaSeguranca;
    QTreeView* dlbDiretorioCopiaSeguranca;
    QFileSystemModel* m_pastas;
    QListWidget* fleListaCopiaSeguranca;
    QPushButton* cmdRestaurarSalvar;
    QPushButton* cmdOK;
    QPushButton* cmdAjuda;
};

}  // namespace kvo
