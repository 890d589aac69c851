#pragma once
// The coupon area of the declaration editor: the grid tdbCupomFiscal over
// the declaration's Z reductions, the "Estimativa" box, the "Tributação"
// column of an education declaration, and the row writer.

#include "declaration/ui/AreaGradeDocumento.h"
#include "documents/RegrasCupom.h"

class QCheckBox;

namespace kvo {

namespace colunaCupom {
enum : int { Maquina, ReducaoZ, ContadorZ, Inicial, Final, Base, Aliquota, ISSDevido, Tributacao };
}

class AreaCupomFiscal : public AreaGradeDocumento {
public:
    AreaCupomFiscal();

    void montar(frmDecDeclaracao& editor, QGroupBox* frame) override;
    void PreencherRegistro(frmDecDeclaracao& editor) override;
    bool ValidarArea(frmDecDeclaracao& editor) override;

    static CelulasCupom celulas(const QVector<QVariant>& valores);
    static ContextoCupom contextoRegras(const frmDecDeclaracao& editor);

    PagedRecordset& registros(EstadoEditor& e) const override;
    qint64& contador(EstadoEditor& e) const override;
    QString tabela() const override { return QStringLiteral("CupomEmitido"); }
    QString colunaId() const override { return QStringLiteral("sqCupomEmitido"); }

    // DonoGrade
    int teclaPressionada(GradeDesvinculada&, int tecla, Qt::KeyboardModifiers) override;

protected:
    QVariant formatar(const PagedRecordset& rs, int coluna) const override;
    bool GravarLinhaDocumento(frmDecDeclaracao& editor, const LinhaGrade& linha, QVariant& marcador,
                              bool inserir) override;
    void celulaAlterada(frmDecDeclaracao& editor, int linha, int coluna) override;

private:
    const LinhaGrade* m_linhaGravando = nullptr;
};

}  // namespace kvo
