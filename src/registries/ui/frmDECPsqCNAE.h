#pragma once
// The CNAE picker: a modal dialog listing, as an indented tree, the active
// CNAE activities the taxpayer has not stored. OK appends the checked ones
// to the caller's activity list and raises the caller's FstAtualizaCNAE; the
// dialog writes nothing to the database.

#include "core/rules/Chaves.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

namespace kvo {

// What a window that opens the picker offers it: its activity list lstCNAE
// and its public flag FstAtualizaCNAE (True when lines were added that are
// not saved yet).
class ChamadorPsqCNAE {
public:
    virtual ~ChamadorPsqCNAE() = default;
    virtual QListWidget* listaCNAE() = 0;
    virtual void definirAtualizaCNAE(bool FstAtualizaCNAE) = 0;
    // The window the dialog is centred on.
    virtual QWidget* janelaChamadora() = 0;
};

class frmDECPsqCNAE : public QDialog {
    Q_OBJECT
public:
    explicit frmDECPsqCNAE(QWidget* parent = nullptr);

    // Keeps the caller and the taxpayer, fills the tree and shows the dialog
    // modally; returns when it closes.
    void Exibir(ChamadorPsqCNAE& PfrmChamador, const ChaveContribuinte& chave);
    // The same without showing it (load only).
    void carregar(ChamadorPsqCNAE& PfrmChamador, const ChaveContribuinte& chave);

private:
    void CarregarArvoreCNAE();
    void pesquisaEscolhida();
    void itemMarcado(QListWidgetItem* item);
    void localizar();
    void limparSelecao();
    void confirmar();
    void marcar(QListWidgetItem* item);

    ChamadorPsqCNAE* m_chamador = nullptr;
    ChaveContribuinte m_chave;
    bool m_ajustandoMarca = false;

    QRadioButton* optPesquisa0;
    QRadioButton* optPesquisa1;
    QLineEdit* txtCodigo;
    QLineEdit* txtDescricao;
    QPushButton* cmdLocalizar;
    QListWidget* lstCNAE;
    QPushButton* cmdLimparSelecao;
    QPushButton* cmdOk;
    QPushButton* cmdAjuda;
};

}  // namespace kvo
