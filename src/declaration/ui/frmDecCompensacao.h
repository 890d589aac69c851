#pragma once
// "Compensação de ISS": the compensations of the open declaration in a grid,
// one row per credit month and motive. Modal over the editor; closing
// refuses a compensated total above the own ISS before compensations (unless
// the taxpayer opted for the Simples Nacional) and makes the editor show its
// current area again.

#include "core/rules/Chaves.h"
#include "platform/Database.h"
#include "platform/GradeDesvinculada.h"

#include <QDialog>
#include <QPointer>

class QLabel;

namespace kvo {

class frmDecDeclaracao;
class VisaoGrade;

class frmDecCompensacao : public QDialog, public DonoGrade {
    Q_OBJECT

public:
    // The editor whose area is refilled on closing and whose Simples
    // Nacional option decides the limit (none in some tests).
    explicit frmDecCompensacao(frmDecDeclaracao* editor, QWidget* parent = nullptr);
    ~frmDecCompensacao() override;

    // Loads the declaration's rows and shows the window modally (through
    // the dialog service). PvlISSProprio: the own ISS before compensations.
    void Exibir(int PnuMes, int PnuAno, qint64 PnuCNPJCPFBase, int PnuCNPJCPFFilial, int PnuCNPJCPFDigito,
                qint64 PnuINMBase, int PnuINMFilial, double PvlISSProprio);
    // The load step of Exibir (tests show the window themselves).
    bool carregar(const ChaveDeclaracao& chave, double PvlISSProprio);

    GradeDesvinculada& grade() { return *m_grade; }
    QString ContextoEdicao;
    bool blnInserindo = false;
    qint64 lngQtdLinhas = 0;

    void InserirRegistro();
    void AlterarRegistro();
    void ConfirmarOperacao();
    void CancelarOperacao();
    void ExcluirRegistro();

    // DonoGrade.
    int totalLinhas(const GradeDesvinculada&) override;
    QVariant valorCelula(const GradeDesvinculada&, int linha, int coluna) override;
    QVariant idLinha(const GradeDesvinculada&, int linha) override;
    int linhaDoId(const GradeDesvinculada&, const QVariant& id) override;
    bool gravarLinha(GradeDesvinculada&, const LinhaGrade& linha) override;
    bool incluirLinha(GradeDesvinculada&, const LinhaGrade& linha) override;
    bool excluirLinhas(GradeDesvinculada&, const QList<int>& linhas) override;
    bool antesEditarCelula(GradeDesvinculada&, int linha, int coluna) override;
    int teclaPressionada(GradeDesvinculada&, int tecla, Qt::KeyboardModifiers) override;

public slots:
    // Closing by "Fechar", the close box or Esc: the checks, then the
    // editor's refill.
    void reject() override;

private:
    void AtivarContexto(const QString& contexto);
    void DefinirContexto();
    void ExibirTotaisCompensacao();
    void recarregarLinhas();
    void ajustarLargura();
    bool GravarLinha(const LinhaGrade& linha);
    void travarOutroMotivo();
    void aoMudarPosicao();
    void aoAlterarCelula(int linha, int coluna);
    bool simplesNoEditor() const;

    QPointer<frmDecDeclaracao> m_editor;
    ChaveDeclaracao m_chave;
    double m_vlISSProprio = 0;
    Recordset m_linhas;
    GradeDesvinculada* m_grade = nullptr;
    VisaoGrade* tdbCompensacao = nullptr;
    QLabel* lblTotalACompensar = nullptr;
    QLabel* lblCompensado = nullptr;
    bool m_carregado = false;
};

// The editor's "Compensação de ISS Próprio" button: refused while the editor
// waits for a confirmation; a notice; then the window with the own ISS
// before compensations (the due box plus the compensated box).
void AbrirCompensacao(frmDecDeclaracao& editor);

// "MM/AAAA" from what was typed into the month column (digits, the mask's
// slash added after the month).
QString mascararCompetencia(const QString& digitado);

}  // namespace kvo
