#pragma once
// The services-taken area of the declaration editor: the grid
// tdbNotaFiscalRecebida over the declaration's services taken, its lists and
// key filters, the retention columns locked by "ISS Retido?", the provider
// lookup that fills the provider's municipality, "Verificar cadastro de
// Prestador", and the row writer.

#include "core/edit/EscolhaPorLetras.h"
#include "declaration/ui/AreaGradeDocumento.h"
#include "documents/RegrasNotaRecebida.h"

class QCheckBox;
class QHBoxLayout;

namespace kvo {

namespace colunaRecebida {
enum : int {
    Emissao, Retencao, TipoDocumento, Serie, SubSerie, Numero, Valor, ISSRetido, PrestadorSimples, Aliquota,
    ValorISS, Prestador, Municipio
};
}

class AreaNotasRecebidas : public AreaGradeDocumento {
public:
    AreaNotasRecebidas();

    void montar(frmDecDeclaracao& editor, QGroupBox* frame) override;
    void PreencherRegistro(frmDecDeclaracao& editor) override;
    bool ValidarArea(frmDecDeclaracao& editor) override;

    static CelulasNotaRecebida celulas(const QVector<QVariant>& valores);
    static ContextoNotaRecebida contextoRegras(const frmDecDeclaracao& editor);

    PagedRecordset& registros(EstadoEditor& e) const override;
    qint64& contador(EstadoEditor& e) const override;
    QString tabela() const override { return QStringLiteral("NotaFiscalRecebida"); }
    QString colunaId() const override { return QStringLiteral("sqNotaFiscalRec"); }

    // DonoGrade
    int teclaPressionada(GradeDesvinculada&, int tecla, Qt::KeyboardModifiers) override;

protected:
    QVariant formatar(const PagedRecordset& rs, int coluna) const override;
    bool GravarLinhaDocumento(frmDecDeclaracao& editor, const LinhaGrade& linha, QVariant& marcador,
                              bool inserir) override;
    void posicaoAlterada(frmDecDeclaracao& editor, int linhaAnterior, int colunaAnterior) override;
    void celulaAlterada(frmDecDeclaracao& editor, int linha, int coluna) override;

private:
    // "ISS Retido?" answered: N zeroes and locks the retention columns, S unlocks them.
    void aplicarRetido(int linha, const QString& resposta, bool tecla);
    void travar(int coluna, bool travada);
    void buscarPrestador(int linha);
    // Writes a code into a list cell as the user's choice.
    void escolher(int linha, int coluna, const QString& codigo);

    QCheckBox* m_verificar = nullptr;
    QHBoxLayout* m_barra = nullptr;
    const LinhaGrade* m_linhaGravando = nullptr;
    // The row as the rules left it (the retention date they may copy).
    CelulasNotaRecebida m_celulasValidadas;
    // The letters typed in the provider's municipality.
    EscolhaPorLetras m_municipio = escolhaDoMunicipio();
};

}  // namespace kvo
