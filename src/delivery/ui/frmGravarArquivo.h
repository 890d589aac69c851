#pragma once
// The delivery-file window: lists every declaration of every taxpayer,
// newest first; "Gravar" checks each selected declaration for pending items,
// writes the file of each one without errors into the chosen folder and
// hands the written files to the packing component.

#include "core/rules/Chaves.h"
#include "delivery/PendenciasEnvio.h"

#include <QWidget>

#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kvo {

class frmGravarArquivo : public QWidget {
    Q_OBJECT
public:
    explicit frmGravarArquivo(QWidget* parent = nullptr);
    ~frmGravarArquivo() override;

    // Shows the pending-items check of each selected declaration, in list
    // order, one after the other; nothing when none is selected.
    Q_INVOKABLE void MostraPendencia();

    // The check and its window: the program's own unless replaced; an empty
    // function puts the program's own back.
    void definirContadorPendencias(ContadorPendencias contador);
    void definirExibidorPendencias(ExibidorPendencias exibidor);

    // The folder the files go to.
    QString pastaAtual() const { return m_pasta; }
    // Takes the folder when it can be read; otherwise says so and keeps the
    // current one. Answers whether it was taken.
    bool escolherPasta(const QString& pasta);

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    // A list line's declaration, kept beside its text.
    struct Linha {
        ChaveDeclaracao chave;
        int nuINMDigito = 0;
    };

    void montar();
    void preencherLista();
    void atualizarBotaoGravar();
    void procurarPasta();
    void gravar();
    const Linha& linhaDe(int indice) const;
    // The stored totals of the months of those lines (and of the earlier
    // months whose balances carry into them) brought up to date, as opening
    // each does. DbError reaches the caller, nothing stored.
    void atualizarTotais(const QList<int>& linhas);

    std::vector<Linha> m_linhas;
    ContadorPendencias m_contarPendencias;
    ExibidorPendencias m_exibirPendencias;
    QString m_pasta;
    bool m_menuAvisado = false;
    bool m_posicionada = false;

    QGroupBox* fmeDeclaracao;
    QListWidget* lstDeclaracao;
    QLabel* lblMensagem;
    QGroupBox* fmeLocalGravacao;
    QLineEdit* dirGravarDeclaracao;
    QPushButton* cmdProcurarPasta;
    QPushButton* cmdGravar;
    QLabel* lblProcedimento;
    QPushButton* cmdFechar;
    QPushButton* cmdAjuda;
};

}  // namespace kvo
