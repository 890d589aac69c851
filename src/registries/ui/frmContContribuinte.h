#pragma once
// The taxpayer registry: one taxpayer at a time with its CNAE activities and
// its one principal activity. Once a declaration file of the taxpayer was
// written, its address, e-mail, phone and fax are shown read-only here and
// not written (the editor's taxpayer area changes them). Each save and each
// delete of a taxpayer, with its activities, is one transaction.

#include "core/rules/Chaves.h"
#include "core/rules/Contribuintes.h"
#include "registries/ui/JanelaCadastro.h"
#include "registries/ui/frmDECPsqCNAE.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kvo {

class ListaAtividades;

class frmContContribuinte : public JanelaCadastro, public ChamadorPsqCNAE {
    Q_OBJECT

public:
    explicit frmContContribuinte(QWidget* parent = nullptr);

    // True when the picker added activities to lstCNAE that are not saved yet.
    bool FstAtualizaCNAE = false;

    // What the CNAE picker reaches.
    QListWidget* listaCNAE() override { return lstCNAE; }
    void definirAtualizaCNAE(bool valor) override { FstAtualizaCNAE = valor; }
    QWidget* janelaChamadora() override { return this; }

protected:
    QString sqlRegistros() const override;
    QList<QWidget*> controlesChave() const override;
    void extrasCarga() override;
    void preencherCampos(const Recordset& rs) override;
    void padroesNovoRegistro() override {}
    void limparExtras() override;
    bool ValidarCadastro() override;
    QVariantMap gravarNovoRegistro() override;
    void gravarRegistroAtual(const Recordset& rs) override;
    bool podeIniciarExclusao(const Recordset& rs) override;
    bool excluirRegistroAtual(const Recordset& rs) override;
    void HabilitarEdicao(bool habilitar) override;

private:
    void montarCampos();
    void situacaoDeclaranteAlterada();
    void pesquisarCNAE();
    void marcarAtividadePrincipal();
    void excluirAtividade();
    ListaAtividades atividades() const;
    ChaveContribuinte chaveDaLinha(const Recordset& rs) const;
    ChaveContribuinte chaveAtual() const;
    QString tipoServicoEscolhido() const;
    CamposContribuinte campos() const;

    QGroupBox* fraINM;
    QLineEdit* txtINM;
    QGroupBox* fraCNPJ;
    QLineEdit* txtCNPJ;
    QGroupBox* fraSituacaoDeclarante;
    QComboBox* cmbSituacaoDeclarante;
    QGroupBox* fraTipoServicoPrestado;
    QComboBox* cmbTipoServicoPrestado;
    QGroupBox* fraRazaoSocDeclarante;
    QLineEdit* txtNomeRazaoSocial;
    QGroupBox* fraNomeFantasia;
    QLineEdit* txtNomeFantasia;
    QLabel* lblAvisoAlteracaoEndereco;
    QGroupBox* fraEndereco;
    QLineEdit* txtEndereco;
    QLineEdit* txtNumero;
    QLineEdit* txtEdificio;
    QLineEdit* txtComplemento;
    QLineEdit* txtBairro;
    QLineEdit* txtCEP;
    QLineEdit* txtEmail;
    QLineEdit* txtTelefone;
    QLineEdit* txtFax;
    QGroupBox* fraDataHabilitacao;
    QLineEdit* txtdthabilitado;
    QGroupBox* fraAtividadesPrestadas;
    QListWidget* lstCNAE;
    QPushButton* cmdExcluirAtividade;
    QPushButton* cmdAtividadePrincipal;
    QPushButton* cmdPsqCNAE;
};

}  // namespace kvo
