#pragma once
// "Verificar Declaração": the result of the pending-items check of one
// declaration, row by row, with its number of errors and of warnings. Modal;
// opened by the main window (with the open editor's declaration) and by the
// delivery-file window (once per selected declaration).

#include "delivery/Pendencias.h"
#include "platform/GradeDesvinculada.h"

#include <QDialog>

class QLabel;

namespace kvo {

struct EstadoEditor;
class VisaoGrade;

class frmDecVerificarPendencias : public QDialog, private DonoGrade {
    Q_OBJECT

public:
    explicit frmDecVerificarPendencias(QWidget* parent = nullptr);

    // Keeps the keys (year, month, registry number base and branch, CNPJ/CPF
    // base and branch), gives the declaration's midnight services distinct
    // stamps, runs the check and shows the window modally; answers when it is
    // closed. A database failure is reported and no window is shown (false).
    bool Exibir(const ChavePendencia& chave);
    // The stamp pass over the kept keys.
    void ValidarTimeStamp();

    const ListaPendencias& resultado() const { return m_lista; }
    GradeDesvinculada* grade() const { return m_grade; }

private:
    int totalLinhas(const GradeDesvinculada& grade) override;
    QVariant valorCelula(const GradeDesvinculada& grade, int linha, int coluna) override;
    void carregar();

    ChavePendencia m_chave;
    ListaPendencias m_lista;
    GradeDesvinculada* m_grade = nullptr;
    VisaoGrade* tgrVerificadorPendencias = nullptr;
    QLabel* lblErros = nullptr;
    QLabel* lblAvisos = nullptr;
};

// The keys of the declaration open in the editor: its year, month, registry
// number base and branch, CNPJ/CPF base and branch.
ChavePendencia ChavePendenciaEditor(const EstadoEditor& editor);

}  // namespace kvo
