#pragma once
// "Mapa de Deduções": for one declared construction ("CC") or publicity
// ("PP") service, the documents deducted from its tax base, typed straight
// into grids. A construction service has two tabs (material invoices and
// subcontracted services), a publicity service one grid of production and
// placement costs. Every stored change recomputes the declaration's and the
// service's totals. Modal over the declaration editor.

#include "core/edit/EscolhaPorLetras.h"
#include "core/rules/Chaves.h"
#include "declaration/AberturaMapaDeducao.h"
#include "deductions/RegrasDeducao.h"
#include "platform/Database.h"
#include "platform/GradeDesvinculada.h"
#include "platform/PagedRecordset.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kvo {

class VisaoGrade;

// The grids' columns.
namespace colunaMaterial {
enum : int { Id, Emissao, Serie, SubSerie, Numero, Valor, Aplicado, RazaoSocial, CNPJ, Operacao, Total };
}
namespace colunaSubEmpreitada {
enum : int {
    Emissao, Pagamento, TipoDocumento, Serie, SubSerie, Numero, Valor, Aplicado, Retido, Simples, Aliquota,
    ValorRetido, RazaoSocial, CNPJCPF, Municipio, Total
};
}
namespace colunaProducao {
enum : int {
    Emissao, Pagamento, TipoDocumento, Serie, SubSerie, Numero, Valor, Retido, Simples, Aliquota, ValorRetido,
    TipoServico, RazaoSocial, CNPJCPF, Municipio, Total
};
}

class frmMapaDeducao : public QDialog, public DonoGrade {
    Q_OBJECT

public:
    explicit frmMapaDeducao(QWidget* parent = nullptr);
    ~frmMapaDeducao() override;

    // Opens the map of the declared service and shows it modally (through
    // the dialog service); returns when it is closed.
    void Exibir(int PnuAno, int PnuMes, qint64 PnuCNPJCPFBase, int PnuCNPJCPFFilial, int PnuCNPJCPFDigito,
                qint64 PnuINMBase, int PnuINMFilial, const QString& PdsServico, qint64 PnuServico,
                const QString& PtpDeducao, const QString& PnmContribuinte, const QString& PnuCNPJCPFCliente,
                bool PflPossuiAtividade75);
    // The load step of Exibir (tests show the window themselves).
    bool carregar(const ArgumentosMapaDeducao& argumentos);

    void ExcluirRegistro();
    void InserirRegistro();
    void AtivarContexto(const QString& PnmContexto);
    void CancelarOperacao();
    void ConfirmarOperacao();
    void AlterarRegistro();

    QString ModoDeducao;
    QString ContextoEdicao;

    AbaDeducao abaAtual() const;
    GradeDesvinculada& grade(AbaDeducao aba) { return *m_grades[indice(aba)]; }
    VisaoGrade* visao(AbaDeducao aba) const { return m_visoes[indice(aba)]; }
    PagedRecordset& registros(AbaDeducao aba) { return m_registros[indice(aba)]; }
    qint64 contador(AbaDeducao aba) const { return m_contadores[indice(aba)]; }
    int topicoAjuda() const { return m_topicoAjuda; }
    // The recompute after a store or a delete (tests wrap it).
    void definirRecalculo(std::function<void()> recalcular) { m_recalcular = std::move(recalcular); }

    // DonoGrade
    int totalLinhas(const GradeDesvinculada& grade) override;
    QVariant valorCelula(const GradeDesvinculada& grade, int linha, int coluna) override;
    QVariant idLinha(const GradeDesvinculada& grade, int linha) override;
    int linhaDoId(const GradeDesvinculada& grade, const QVariant& id) override;
    bool gravarLinha(GradeDesvinculada& grade, const LinhaGrade& linha) override;
    bool incluirLinha(GradeDesvinculada& grade, const LinhaGrade& linha) override;
    bool excluirLinhas(GradeDesvinculada& grade, const QList<int>& linhas) override;
    bool antesEditarCelula(GradeDesvinculada& grade, int linha, int coluna) override;
    int teclaPressionada(GradeDesvinculada& grade, int tecla, Qt::KeyboardModifiers) override;

public slots:
    // "Fechar", the close box and Esc: nothing while an edit is pending.
    void reject() override;

private:
    static int indice(AbaDeducao aba) { return static_cast<int>(aba); }
    AbaDeducao abaDe(const GradeDesvinculada& grade) const;
    void montarGrades();
    void colunasMaterial(const QString& tituloValor);
    void contexto(const char* nome);
    void ConfigurarBarraFerramentas();
    void mudarAba(AbaDeducao aba);
    void estiloAbas(AbaDeducao ativa);
    void abrirRegistros(AbaDeducao aba);
    void AtualizarTotaisMapa();
    QVariant ValorColunaDeducao(AbaDeducao aba, const PagedRecordset& rs, int coluna) const;
    CelulasDeducao celulasDe(AbaDeducao aba, const QVector<QVariant>& valores) const;
    ContextoDeducao contextoRegras() const;
    bool GravarLinhaDeducao(AbaDeducao aba, const LinhaGrade& linha, QVariant& marcador, bool inserir);
    bool excluirIds(AbaDeducao aba, const QList<qint64>& ids);
    int primeiraColuna(AbaDeducao aba) const { return aba == AbaDeducao::Material ? colunaMaterial::Emissao : 0; }
    void aoMudarPosicao(AbaDeducao aba, int linhaAnterior, int colunaAnterior);
    void aoAlterarCelula(AbaDeducao aba, int linha, int coluna);
    void travarRetencao(AbaDeducao aba);
    void procurarPrestador(int linha);
    void reciboPorNota(AbaDeducao aba);
    void reciboAgrupado(AbaDeducao aba);

    ChaveServicoDeclarado m_chave;
    QString m_tpDeducao;
    bool m_flPossuiAtividade75 = false;
    QString m_tipoServico;         // the service kind ("IN", ...)
    int m_aaRefDeclaracao = 0;
    bool m_carregado = false;
    int m_topicoAjuda = 0;
    std::function<void()> m_recalcular;

    std::array<GradeDesvinculada*, 3> m_grades{};
    std::array<VisaoGrade*, 3> m_visoes{};
    std::array<PagedRecordset, 3> m_registros;
    std::array<qint64, 3> m_contadores{};
    std::array<int, 3> m_linhaColocada{{-1, -1, -1}};
    // The letters typed in the provider's municipality.
    EscolhaPorLetras m_municipio = escolhaDoMunicipio();

    QLabel* lblContribuinte = nullptr;
    QLabel* lblCompetencia = nullptr;
    QLineEdit* txtDescricaoServico = nullptr;
    QLineEdit* txtCNPJCPFCliente = nullptr;
    QWidget* fraConstrucao = nullptr;
    QWidget* fraMaterial = nullptr;
    QWidget* fraSubEmpreitada = nullptr;
    QWidget* fraProducao = nullptr;
    QPushButton* cmdMaterial = nullptr;
    QPushButton* cmdSubempreitada = nullptr;
    QCheckBox* chkVerificaPrestador = nullptr;
};

// The declared-service area's "Mapa de Deduções": the map over the active
// window (the opener the program installs).
void abrirMapaNaJanela(const ArgumentosMapaDeducao& argumentos);

}  // namespace kvo
