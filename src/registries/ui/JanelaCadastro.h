#pragma once
// The window of a registry: one table edited one record at a time over a
// recordset of the whole table. Every registry (providers, accountants,
// taxpayers) derives from it and adds only its fields, validation and
// writing; the editing cycle is here once.
//
// What the base builds (objectName in brackets):
// - the toolbar strip [picBarraFerramentas] with the record buttons
//   [cmdInserir] [cmdAlterar] [cmdExcluir] [cmdConfirmar] [cmdCancelar] and
//   the navigation buttons [cmdPri] "<<" [cmdAnt] "<" [cmdProx] ">" [cmdUlt] ">>";
// - the frame [fraDadosCadastrais] (borderless) that must hold every data
//   control: the derived window lays its controls out in it;
// - [cmdFechar] "Fechar" and [cmdAjuda] "Ajuda" below the data.
// On request (criarTipoPessoa) it also builds the person-type pair
// [optTipoPessoa_0] "Pessoa Física" / [optTipoPessoa_1] "Pessoa Jurídica"
// and the frames [fraNomeRazaoSocial] "Nome / Razão Social" and [fraCPFCNPJ]
// "CPF / CNPJ", whose captions follow the person type.
//
// The cycle:
// - contexts "INICIAL", "NEXCLUSAO", "CONFIRMACAO" (AtivarContexto), stored in
//   ContextoEdicao() before they are applied;
// - load (Carregar): menu state, top left corner, the recordset, extras,
//   navigation state and the first record;
// - Inserir shows an empty form in "CONFIRMACAO" with navigation off;
//   Alterar and any edit the user makes to a control tied with ligarEdicao
//   enter "CONFIRMACAO" (focus is not editing: entering a masked box strips
//   its mask without entering it); Cancelar shows the current row again (the first row after
//   a cancelled insertion); Confirmar validates and writes, then the stored
//   row is current; Excluir asks, deletes, re-queries and makes current the
//   row at the old position, or the last row;
// - a move with a pending edit asks "Existem dados alterados. Confirmar as
//   alterações?" (Yes confirms and moves only when the save passed; No drops
//   the edit and moves; Cancel stays);
// - closing (Fechar, the frame's close box, the main window closing) with a
//   pending edit asks "Existem dados alterados. Fechar sem salvar as
//   alterações?" or refuses with "Confirme ou Cancele a Operação.", as the
//   window's configuration says; on close the menu state is told.
// - key controls (controlesChave) are enabled only while inserting (or, with
//   an empty table, with the frame);
// - masked boxes and key filters of the member's boxes are the shared
//   helpers of core/edit/ui/FiltrosTeclas.h.
// Every handler runs protected: a database failure goes to the error box and
// leaves the context, flags and typed values as they were.
//
// How a derived window is built:
//   1. call the base constructor with its Configuracao;
//   2. build its controls inside fraDadosCadastrais(), tie the ones whose
//      edit enters "CONFIRMACAO" with ligarEdicao, set masks and key filters;
//   3. call Carregar() last in its constructor.
// It implements the pure hooks below, and may override the others.

#include "core/sessao/Ajuda.h"
#include "core/edit/CicloCadastro.h"
#include "core/edit/ui/FiltrosTeclas.h"
#include "platform/Database.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QToolButton;
class QPushButton;

namespace kvo {

class JanelaCadastro : public QWidget {
    Q_OBJECT

public:
    enum class FecharComEdicao { Perguntar, Recusar };

    struct Configuracao {
        QString nome;             // objectName of the window ("frmCadPrestador")
        QString legenda;          // caption ("Cadastro de Prestador")
        QString membro;           // member in the tool tips ("prestador")
        FecharComEdicao fecharComEdicao = FecharComEdicao::Perguntar;
        TopicoAjuda topicoAjuda = TopicoAjuda::Indice;
        QString dicaAjuda = QStringLiteral("Abre o arquivo de Ajuda");
    };

    ~JanelaCadastro() override;

    // The public operations of every registry.
    void AlterarRegistro();
    // By name: "INICIAL", "NEXCLUSAO" and "CONFIRMACAO" switch the buttons;
    // any other name (a registry takes no "SOALTERACAO") leaves them alone.
    void AtivarContexto(const QString& PnmContexto);
    void AtivarContexto(Contexto contexto);
    void CancelarOperacao();
    void ConfirmarOperacao();
    void ExcluirRegistro();
    void InserirRegistro();
    void MoverRegistro(const QString& PdsMov);

    QString ContextoEdicao() const { return nomeContexto(m_contexto); }
    Contexto contexto() const { return m_contexto; }
    bool inserindo() const { return m_inserindo; }
    // Zero-based position of the current row, -1 when there is none.
    int posicaoAtual() const;
    int quantidadeRegistros() const { return m_rs.recordCount(); }

protected:
    JanelaCadastro(const Configuracao& config, QWidget* parent = nullptr);

    // Load; the derived constructor calls it last.
    void Carregar();

    // ---- Hooks of the member ------------------------------------------
    // The statement of the recordset over the whole table.
    virtual QString sqlRegistros() const = 0;
    // The controls that carry the key (typed only while inserting).
    virtual QList<QWidget*> controlesChave() const = 0;
    // Work after the recordset is opened on load (fill lists...).
    virtual void extrasCarga() {}
    // Fills the controls from the current row of registros().
    virtual void preencherCampos(const Recordset& rs) = 0;
    // The empty-form defaults of a new record (after LimparCampos). The
    // default selects "Pessoa Física" when the window has the pair.
    virtual void padroesNovoRegistro();
    // Clears what LimparCampos does not know (lists...).
    virtual void limparExtras() {}
    // Validation: shows its own message and answers false to refuse.
    virtual bool ValidarCadastro() = 0;
    // Writes a new row from the controls; answers its key (column -> value),
    // by which the stored row is found again and made current.
    virtual QVariantMap gravarNovoRegistro() = 0;
    // Writes the current row (every field but the key) from the controls.
    virtual void gravarRegistroAtual(const Recordset& rs) = 0;
    // Checks made when Excluir is pressed, before the question (the
    // taxpayer's declaration test); false stops (message already shown).
    virtual bool podeIniciarExclusao(const Recordset&) { return true; }
    // After the question: member checks and dependent deletes, then the
    // row. Answers false when a member check refused (message shown); the
    // table is re-queried and the position kept in both cases.
    virtual bool excluirRegistroAtual(const Recordset& rs) = 0;
    // Enables the data: the key controls and the frame (see the header).
    virtual void HabilitarEdicao(bool habilitar);

    // ---- Services for the member --------------------------------------
    QWidget* fraDadosCadastrais() const { return m_fraDados; }
    // Builds the person-type pair and the two captioned frames inside the
    // data frame; the member puts its name and number boxes in the frames.
    void criarTipoPessoa();
    QRadioButton* optTipoPessoa(int indice) const;
    QGroupBox* fraNomeRazaoSocial() const { return m_fraNome; }
    QGroupBox* fraCPFCNPJ() const { return m_fraCPFCNPJ; }
    bool pessoaFisica() const;
    // Whether either person type is chosen (neither, in a new record until the user picks one).
    bool tipoPessoaEscolhido() const;
    // Selects a person type (0 Física, 1 Jurídica), or none with -1.
    void selecionarTipoPessoa(int indice);

    // The user's edit of this control enters "CONFIRMACAO" unless loading;
    // a focus change, a mask or a fill by the program never does.
    void ligarEdicao(QLineEdit* caixa);
    void ligarEdicao(QComboBox* combo);

    const Recordset& registros() const { return m_rs; }

    // Empties every text box, unselects every combo and the person type.
    void LimparCampos();
    // Shows the current record; a box that keeps the focus shows its new
    // value selected, as if just entered.
    void ExibirRegistroAtual();

    void closeEvent(QCloseEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void montar();
    void preencherRegistroAtual();
    void AtualizarEstadoNavegacao();
    void marcarEdicao();
    void aoEscolherTipoPessoa();
    bool confirmar();  // false when the save did not happen

    Configuracao m_config;
    Recordset m_rs;
    Contexto m_contexto = Contexto::NExclusao;
    bool m_inserindo = false;
    bool m_carregando = false;
    bool m_posicionada = false;
    bool m_menuAvisado = false;

    QWidget* m_fraDados = nullptr;
    QGroupBox* m_fraNome = nullptr;
    QGroupBox* m_fraCPFCNPJ = nullptr;
    QRadioButton* m_opt[2] = {nullptr, nullptr};
    QToolButton* m_cmdInserir = nullptr;
    QToolButton* m_cmdAlterar = nullptr;
    QToolButton* m_cmdExcluir = nullptr;
    QToolButton* m_cmdConfirmar = nullptr;
    QToolButton* m_cmdCancelar = nullptr;
    QPushButton* m_cmdFechar = nullptr;
    QPushButton* m_cmdAjuda = nullptr;
};

}  // namespace kvo
