/*
 * Declares frmCadContador, a JanelaCadastro whose protected overrides are the hooks through which
 * the base lists, fills, validates and writes Contador rows. The private pointers are the controls
 * its constructor creates.
 */
#pragma once
// "Cadastro de Contador": the registry of the accountants (table Contador),
// keyed by the CRC number and its state, on the registry window pattern.

#include "registries/ui/JanelaCadastro.h"

class QComboBox;
class QLineEdit;

namespace kvo {

// Only declared here; campos() returns it by value, so the full type is needed where campos is
// defined or called.
struct CamposContador;

class frmCadContador : public JanelaCadastro {
    Q_OBJECT

public:
    explicit frmCadContador(QWidget* parent = nullptr);

protected:
    QString sqlRegistros() const override;
    QList<QWidget*> controlesChave() const override;
    void extrasCarga() override;
    void preencherCampos(const Recordset& rs) override;
    bool ValidarCadastro() override;
    QVariantMap gravarNovoRegistro() override;
    void gravarRegistroAtual(const Recordset& rs) override;
    bool excluirRegistroAtual(const Recordset& rs) override;

private:
    CamposContador campos() const;
    QLineEdit* caixa(const char* nome, int maximo, QWidget* pai);

    // Every control pointer stays null until the constructor creates its widget.
    QLineEdit* txtNomeContador = nullptr;
    QLineEdit* txtCPFCNPJ = nullptr;
    QLineEdit* txtCRC = nullptr;
    QComboBox* cmbUFCRC = nullptr;
    QLineEdit* txtEndereco = nullptr;
    QLineEdit* txtComplemento = nullptr;
    QLineEdit* txtEdificio = nullptr;
    QLineEdit* txtNumero = nullptr;
    QLineEdit* txtCEP = nullptr;
    QLineEdit* txtBairro = nullptr;
    QLineEdit* txtMunicipio = nullptr;
    QComboBox* cmbUF = nullptr;
    QLineEdit* txtTelefone = nullptr;
    QLineEdit* txtFax = nullptr;
    QLineEdit* txtEmail = nullptr;
};

}  // namespace kvo
