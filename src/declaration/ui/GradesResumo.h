#pragma once
// The three read-only summary grids of the editor (tdbResumoServicosGerais
// and tdbResumoPP in the own-ISS summary, tdbISSRetido in the withheld-ISS
// summary), fed from the stored calculation queries into rsResumo.

#include "documents/ResumosISS.h"
#include "platform/GradeDesvinculada.h"

#include <QObject>

#include <map>

namespace kvo {

class frmDecDeclaracao;
class VisaoGrade;

class GradesResumo : public QObject, private DonoGrade {
    Q_OBJECT
public:
    // Builds the grids into the two summary frames; the editor owns them.
    static void instalar(frmDecDeclaracao& editor);
    // Opens the summary's query for the declaration and shows its grid
    // (retido: the withheld-ISS summary). Throws DbError.
    static void atualizar(frmDecDeclaracao& editor, bool retido);

    GradeDesvinculada* grade(GradeResumo g) const;

private:
    explicit GradesResumo(frmDecDeclaracao& editor);
    void montar(GradeResumo g, QWidget* frame);
    void abrir(bool retido);

    int totalLinhas(const GradeDesvinculada&) override;
    QVariant valorCelula(const GradeDesvinculada&, int linha, int coluna) override;

    frmDecDeclaracao& m_editor;
    std::map<GradeResumo, GradeDesvinculada*> m_grades;
    std::map<GradeResumo, VisaoGrade*> m_visoes;
    GradeResumo m_atual = GradeResumo::Nenhuma;
    QString m_tipo;
};

}  // namespace kvo
