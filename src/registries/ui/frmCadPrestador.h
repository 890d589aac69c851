#pragma once
// "Cadastro de Prestador": the registry of the service providers (table
// Prestador), on the registry window pattern, with the provider lookups
// that answer whether or not the window is open.

#include "registries/ui/JanelaCadastro.h"

class QComboBox;
class QGroupBox;
class QLineEdit;

namespace kvo {

struct CamposPrestador;

class frmCadPrestador : public JanelaCadastro {
    Q_OBJECT

public:
    explicit frmCadPrestador(QWidget* parent = nullptr);

    // The lookups (database only; the window need not exist). Every provider
    // row of that CPF/CNPJ into Prcs, first row current.
    static bool RetornaDadosPrestador(Recordset& Prcs, qint64 PlngCNPJCPFBase, int PintCNPJCPFFilial,
                                      int PintCNPJCPFDigito);
    static bool ExistePrestador(const QString& PstrTipoPessoa, const QString& PstrNumCNPJCPFPrestador,
                                const QString& PstrNumINMPrestador);
    static bool ExistePrestadorMunicipio(const QString& PstrTipoPessoa, const QString& PstrNumCNPJCPFPrestador,
                                         const QString& PstrDsMunicipioPrestador);

protected:
    QString sqlRegistros() const override;
    QList<QWidget*> controlesChave() const override;
    void preencherCampos(const Recordset& rs) override;
    bool ValidarCadastro() override;
    QVariantMap gravarNovoRegistro() override;
    void gravarRegistroAtual(const Recordset& rs) override;
    bool excluirRegistroAtual(const Recordset& rs) override;

private:
    CamposPrestador campos() const;

    QLineEdit* txtNomePrestador = nullptr;
    QLineEdit* txtCPFCNPJ = nullptr;
    QComboBox* cmbMunicipioPrestador = nullptr;
    QGroupBox* fraINM = nullptr;
    QLineEdit* txtINM = nullptr;
};

}  // namespace kvo
