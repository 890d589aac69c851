#pragma once
// The two pages of the editor's "Resumo" tab: the own ISS (with the
// uni-professional part of an "SU" declaration) and the withheld ISS, each
// with its detail grid and its payment-slip frame.

#include "declaration/ResumoISS.h"
#include "declaration/ui/AreaEditor.h"
#include "platform/GradeDesvinculada.h"

#include <QDate>

#include <functional>

namespace kvo {

// How the slip is issued: frmRelatorios::EmissaoDAM in the program; tests
// record the arguments instead.
using EmissorGuia = std::function<void(int PnuAno, int PnuMes, qint64 PnuCNPJCPFBase, int PnuCNPJCPFFilial,
                                       int PnuCNPJCPFDigito, const QString& PtpDAM, const QDate& PdtVencimento,
                                       QDate& PdtPagamento, double PvlTributo, bool PstValorCalculado,
                                       qint64 PnuINMBase, int PnuINMFilial)>;
void definirEmissorGuia(EmissorGuia emissor);

// The summary grid's rows come from the editor's rsResumo.
class GradeResumo : public DonoGrade {
public:
    explicit GradeResumo(frmDecDeclaracao& editor) : m_editor(editor) {}
    int totalLinhas(const GradeDesvinculada&) override;
    QVariant valorCelula(const GradeDesvinculada& grade, int linha, int coluna) override;
    // Column names of rsResumo, in grid order; a leading "-" shows the value
    // with its sign inverted, a leading "+" shows a value below 0 as 0.
    QStringList colunas;

private:
    frmDecDeclaracao& m_editor;
};

class AreaResumoISSProprio : public AreaEditor {
public:
    AreaResumoISSProprio() : AreaEditor(Area::ResumoISSProprio) {}
    void montar(frmDecDeclaracao& editor, QGroupBox* frame) override;
    void PreencherRegistro(frmDecDeclaracao& editor) override;
    void limpar(frmDecDeclaracao& editor) override;
    void habilitarEdicao(frmDecDeclaracao& editor, bool habilitar) override;
    // The ISS of the professionals as last shown or computed (what a save
    // of the professionals' row stores; the due box holds it less the
    // compensations after a fill).
    double issProfissionais(frmDecDeclaracao& editor) const;
    // The button's steps after the fill: due date, limit and the options.
    void aoAbrir(frmDecDeclaracao& editor);
    // The professionals' box left: its count rewritten as a whole number and
    // the ISS of its band shown in "Total ISS Próprio" (the due ISS stays the
    // month's, until a save stores the new count). False, with the box's
    // warning, when the box holds no number.
    bool CalcularISSUniProfissional(frmDecDeclaracao& editor);

private:
    void emitir(frmDecDeclaracao& editor);
    void preencherUniProfissional(frmDecDeclaracao& editor, const ResumoISSProprio& r);
    std::unique_ptr<GradeResumo> m_donoGeral, m_donoPP;
    GradeDesvinculada* m_geral = nullptr;
    GradeDesvinculada* m_pp = nullptr;
};

class AreaResumoISSRetido : public AreaEditor {
public:
    AreaResumoISSRetido() : AreaEditor(Area::ResumoISSRetido) {}
    void montar(frmDecDeclaracao& editor, QGroupBox* frame) override;
    void PreencherRegistro(frmDecDeclaracao& editor) override;
    void aoAbrir(frmDecDeclaracao& editor);

private:
    void emitir(frmDecDeclaracao& editor);
    std::unique_ptr<GradeResumo> m_dono;
    GradeDesvinculada* m_grade = nullptr;
};

}  // namespace kvo
