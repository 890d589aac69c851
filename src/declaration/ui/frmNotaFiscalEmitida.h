#pragma once
// The documents of one declared construction or publicity service, in a
// modeless child of the main window opened by the editor's "Dados Fiscais do
// Serviço": the invoices issued for the service (grid tdbNotaFiscalEmitida),
// and, for a service of kind "OC" or "OP", the declaration's coupons (grid
// tdbCupomFiscal) and its economic movement. The window has its own toolbar,
// edit context, row rules and row writer. It reads the editor's answers to
// "Optante Simples Nacional ?" and "É Sem Movimento?" live, through
// OpcoesEditorDeclaracao, so the editor stays open beneath it; closing the
// editor closes this window first.

#include "core/rules/Chaves.h"
#include "documents/DocumentosServico.h"
#include "documents/NotaExtraviadaCancelada.h"
#include "platform/Database.h"
#include "platform/GradeDesvinculada.h"

#include <QDate>
#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kvo {

class RecalculoTotais;
class VisaoGrade;
class frmNotaFiscalEmitida;

// The editor's two answers the window's rules and refreshes read each time
// they need them.
class OpcoesEditorDeclaracao {
public:
    virtual ~OpcoesEditorDeclaracao() = default;
    virtual bool simples() const = 0;       // "Optante Simples Nacional ?" on "Sim"
    virtual bool semMovimento() const = 0;  // "É Sem Movimento?" on "Sim"
};

// The dialogs that complete an invoice of the window: a cancelled or lost
// note, a note issued with a coupon. Each is modal and answers through the
// window's public members (CancelarOperacao, AtualizarNotaFiscalExtraviada,
// PopularNotaCancelada and the six substitute-note variables). The base
// opens nothing; the window's own opens the real dialogs.
class DialogosNotaServico {
public:
    virtual ~DialogosNotaServico() = default;
    virtual void notaExtraviadaCancelada(frmNotaFiscalEmitida&, const QString& /*situacao*/, bool /*insercao*/,
                                         qint64 /*sqNotaFiscalEmit*/) {}
    virtual void dadosCupom(frmNotaFiscalEmitida&, const QString& /*situacao*/, bool /*insercao*/,
                            qint64 /*sqNotaFiscalEmit*/) {}
};

class frmNotaFiscalEmitida : public QWidget, public DonoGrade, public ChamadorNotaExtraviadaCancelada {
    Q_OBJECT

public:
    static inline const QString kNome = QStringLiteral("frmNotaFiscalEmitida");
    static inline const QString kAbaNotas = QStringLiteral("FRADADOSFISCAISNOTAFISCALEMITIDA");
    static inline const QString kAbaCupons = QStringLiteral("FRADADOSFISCAISCUPOMFISCAL");
    static inline const QString kAbaMovimento = QStringLiteral("FRADADOSFISCAISMOVIMENTOECONOMICO");

    explicit frmNotaFiscalEmitida(QWidget* parent = nullptr);
    ~frmNotaFiscalEmitida() override;

    // The loaded window, or a new one in the main window's MDI area (a plain
    // window when there is no main window).
    static frmNotaFiscalEmitida* carregar();
    // The loaded window, or nullptr.
    static frmNotaFiscalEmitida* aberta();

    // Where the window reads the editor's answers (it does not own them).
    void definirOpcoesEditor(std::shared_ptr<OpcoesEditorDeclaracao> opcoes) { m_opcoes = std::move(opcoes); }
    void definirDialogos(DialogosNotaServico* dialogos) { m_dialogos = dialogos; }
    void definirRecalculoTotais(RecalculoTotais* totais) { m_totais = totais; }

    // Opens the window on a declared service. A second call while the window
    // is open loads it again on the new service, on the invoices tab.
    void Exibir(int PnuMes, int PnuAno, qint64 PnuCNPJCPFBase, int PnuCNPJCPFFilial, int PnuCNPJCPFDigito,
                qint64 PnuINMBase, int PnuINMFilial, const QString& PnmContribuinte, const QString& PdsServico,
                qint64 PnuServico, bool PstCupomFiscal, double PpcAliquota, const QString& PtpDeducao,
                const QString& PnuCNPJCPFCliente, const QString& PstTipoServicoPrestado);

    // Public operations.
    void PopularNotaCancelada() override;
    void AlterarRegistro();
    void CancelarOperacao() override;
    void ConfirmarOperacao();
    void ExcluirRegistro();
    void InserirRegistro();
    void AtivarContexto(const QString& PnmContexto);
    // Stores the lost notes of the range as invoices of the window's service
    // (one transaction), then reloads the invoices. A failure throws.
    void AtualizarNotaFiscalExtraviada(const FaixaNotasExtraviadas& faixa) override;
    // After lost notes were written for the service: the invoice rows are
    // read again with the last one current, the grid's pending row (the one
    // on which the lost situation was chosen) dropped, context "INICIAL".
    void recarregarNotasExtraviadas();

    // Tabs.
    void cmdNotasEmitidas_Click();
    void cmdCupomFiscal_Click();
    void cmdMovimentoEconomico_Click();
    // The toolbar of the current tab and the movement boxes.
    void ConfigurarBarraArea();
    void PreencherMovimentoJanela();
    // The declaration's and the service's stored totals.
    void AtualizarTotais();

    // State, for the editor and the tests.
    const QString& ContextoEdicao() const { return m_contexto; }
    bool emConfirmacao() const { return m_contexto == QLatin1String("CONFIRMACAO"); }
    const QString& abaAtual() const { return m_aba; }
    GradeDesvinculada* gradeNotas() const { return m_notas; }
    GradeDesvinculada* gradeCupons() const { return m_cupons; }
    int quantidadeNotas() const { return m_qtdNotas; }
    int quantidadeCupons() const { return m_qtdCupons; }
    qint64 servico() const { return m_servico.sqServico; }
    const ChaveDeclaracao& chave() const { return m_chave; }
    int mes() const { return m_chave.competencia.mmRef; }
    int ano() const { return m_chave.competencia.aaRef; }

    // The columns of the coupon grid.
    enum ColunaCupom { Maquina, ReducaoZ, ContadorZ, Inicial, Final, Base, AliquotaCupom, ISSDevido };

    // DonoGrade (both grids).
    int totalLinhas(const GradeDesvinculada& grade) override;
    QVariant valorCelula(const GradeDesvinculada& grade, int linha, int coluna) override;
    QVariant idLinha(const GradeDesvinculada& grade, int linha) override;
    int linhaDoId(const GradeDesvinculada& grade, const QVariant& id) override;
    bool gravarLinha(GradeDesvinculada& grade, const LinhaGrade& linha) override;
    bool incluirLinha(GradeDesvinculada& grade, const LinhaGrade& linha) override;
    bool excluirLinhas(GradeDesvinculada& grade, const QList<int>& linhas) override;
    bool antesEditarCelula(GradeDesvinculada& grade, int linha, int coluna) override;
    int teclaPressionada(GradeDesvinculada& grade, int tecla, Qt::KeyboardModifiers modificadores) override;
    QVariant fundoCelula(const GradeDesvinculada& grade, int linha, int coluna) override;

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void montarLayout();
    void montarGradeNotas();
    void montarGradeCupons();
    void ligarMovimento();
    void Carregar();
    void abrirRegistros();
    void configurarPorTipo();
    bool podeTrocarAba(const QString& aba);
    void mostrarAba(const QString& aba);
    void abrirNotas();
    void abrirCupons();
    void abrirMovimentos();
    void LimparArea();
    void CalcularMovimentoEconomico();
    void definirContexto(const char* nome);
    void contextoDaGrade(GradeDesvinculada& grade, int linhaAnterior, int primeiraColuna);
    bool simples() const;
    bool semMovimento() const;
    bool simplesNaoSU() const;
    QString tipoDeclaracao() const;
    bool ValidarArea(const LinhaGrade& linha);
    ContextoNotaJanela contextoRegras() const;
    ServicoDocumentos servicoDocumentos() const;
    bool GravarDocumentoFiscal(const LinhaGrade& linha, QVariant& marcador, bool inserir);
    // The issued-invoice tab's row as the rules read it.
    static CelulasNotaEmitida celulasNota(const LinhaGrade& linha);
    bool gravarNota(const LinhaGrade& linha, QVariant& marcador, bool inserir);
    bool gravarCupom(const LinhaGrade& linha, QVariant& marcador, bool inserir);
    void recarregarNotas(qint64 idAtual);
    void recarregarCupons(qint64 idAtual);
    void posicaoNotas(int linhaAnterior, int colunaAnterior);
    void celulaNotas(int linha, int coluna);
    bool cliqueNotas(int linha, int coluna);
    void celulaCupons(int linha, int coluna);
    void excluirGrade(GradeDesvinculada& grade, VisaoGrade& visao, int primeiraColuna);
    void excluirMovimento();
    void gravarMovimento();
    void chkEstimativa_Click();
    bool atividadeInativa(qint64 codigo);
    DialogosNotaServico& dialogos();
    RecalculoTotais& recalculo() const;
    QString situacao(int linha) const;

    // Window state.
    ChaveDeclaracao m_chave;
    ServicoDocumentos m_servico;
    QString m_nmContribuinte;
    QString m_dsServico;
    QString m_tpDeducao;
    QString m_cnpjCliente;
    QString m_contexto = QStringLiteral("INICIAL");
    QString m_aba;
    int m_qtdNotas = 0;
    int m_qtdCupons = 0;
    bool m_preenchendo = false;
    bool m_inserindoMovimento = false;
    bool m_carregada = false;

    Recordset m_rsDeclaracao;
    Recordset m_rsServico;
    Recordset m_rsNotas;
    Recordset m_rsCupons;
    Recordset m_rsMovimentos;
    Recordset m_rsAliquota;

    std::shared_ptr<OpcoesEditorDeclaracao> m_opcoes;
    DialogosNotaServico* m_dialogos = nullptr;
    RecalculoTotais* m_totais = nullptr;
    QHash<qint64, bool> m_inativas;

    GradeDesvinculada* m_notas = nullptr;
    GradeDesvinculada* m_cupons = nullptr;
    VisaoGrade* m_visaoNotas = nullptr;
    VisaoGrade* m_visaoCupons = nullptr;
    QWidget* m_barra = nullptr;
    QGroupBox* m_fraNotas = nullptr;
    QGroupBox* m_fraCupons = nullptr;
    QGroupBox* m_fraMovimento = nullptr;
    QCheckBox* m_assistente = nullptr;
    QCheckBox* m_estimativa = nullptr;
    QLineEdit* m_receita = nullptr;
    QLineEdit* m_sujeita = nullptr;
    QLineEdit* m_tributavel = nullptr;
    QComboBox* m_aliquota = nullptr;
    QLabel* m_totalISS = nullptr;
};

}  // namespace kvo
