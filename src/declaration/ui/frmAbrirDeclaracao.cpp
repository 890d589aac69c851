#include "declaration/ui/frmAbrirDeclaracao.h"

#include "core/app/Ajuda.h"
#include "core/db/BancoDados.h"
#include "core/ui/BotoesDialogo.h"
#include "declaration/ContribuintesDeclaracao.h"
#include "declaration/NovaDeclaracao.h"
#include "declaration/ui/AberturaEditor.h"
#include "declaration/ui/ControlesCompetencia.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"
#include "platform/Services.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kvo {

namespace {
constexpr TopicoAjuda kTopicoAjuda = TopicoAjuda::AbrirDeclaracao;
}  // namespace

frmAbrirDeclaracao::frmAbrirDeclaracao(QWidget* parent) : QDialog(parent) {
    montar();
    executarProtegido([this] { carregar(); });
}

void frmAbrirDeclaracao::montar() {
    QVBoxLayout* principal = novaJanelaDeclaracao(this, "frmAbrirDeclaracao", QStringLiteral("Abrir Declaração"));

    auto* rotuloLista = new QLabel(QStringLiteral("Contribuinte"), this);
    principal->addWidget(rotuloLista);
    lstContribuinteCadastrado = novaListaContribuintes(this);
    rotuloLista->setBuddy(lstContribuinteCadastrado);
    principal->addWidget(lstContribuinteCadastrado);

    principal->addLayout(novaLinhaCompetencia(this, 2050, cmbMes, cmbAno));

    QPushButton* cmdOK = novaLinhaBotoes(this, principal, QStringLiteral("Abre a declaração escolhida"),
                                         QStringLiteral("Não abre declaração e fecha a tela de Abrir Declaração."),
                                         QStringLiteral("Abre o arquivo de Ajuda."), kTopicoAjuda);

    connect(lstContribuinteCadastrado, &QTreeWidget::itemSelectionChanged, this,
            [this] { executarProtegido([this] { mostrarUltimaCompetencia(); }); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { executarProtegido([this] { confirmar(); }); });
}

void frmAbrirDeclaracao::carregar() {
    m_contribuintes = contribuintesDeclaracao(banco());
    preencherListaContribuintes(lstContribuinteCadastrado, m_contribuintes);
}

int frmAbrirDeclaracao::Exibir() {
    centralizarNaTela(this);
    return Servicos::dialogos().executar(*this);
}

void frmAbrirDeclaracao::mostrarUltimaCompetencia() {
    const int linha = linhaSelecionada(lstContribuinteCadastrado);
    if (linha < 0) return;
    m_contribuintes.setAbsolutePosition(linha);
    const std::optional<Competencia> ultima =
        NovaDeclaracao(banco()).ultimaCompetencia(chaveContribuinteAtual(m_contribuintes));
    // A taxpayer without declarations shows "00" and "0000".
    mostrarCompetencia(cmbMes, cmbAno, ultima.value_or(Competencia{}));
}

void frmAbrirDeclaracao::confirmar() {
    if (cmbMes->currentText().trimmed().isEmpty() || cmbAno->currentText().trimmed().isEmpty()) {
        msgBox(msg_declaracao::kCompetenciaInvalida, Icone::Exclamacao);
        return;
    }
    const std::optional<Competencia> competencia =
        NovaDeclaracao::lerCompetencia(cmbMes->currentText(), cmbAno->currentText());
    if (!competencia) {
        msgBox(msg_declaracao::kCompetenciaInvalida, Icone::Exclamacao);
        return;
    }
    const int linha = linhaSelecionada(lstContribuinteCadastrado);
    if (linha < 0) {
        msgBox(msg_declaracao::kSelecionarContribuinte, Icone::Exclamacao, Botoes::Ok,
               msg_declaracao::kTituloContribuinte);
        return;
    }
    m_contribuintes.setAbsolutePosition(linha);
    const ChaveContribuinte chave = chaveContribuinteAtual(m_contribuintes);
    if (contarDeclaracoesINM(banco(), chave, *competencia) > 1)
        msgBox(QStringLiteral("O KVO Detectou o seguinte erro: Existe mais do que um Contribuinte com o mesmo INM "
                              "para a Competência selecionada. É necessário que a Declaração inválida seja "
                              "excluída."),
               Icone::Exclamacao);
    if (!existeDeclaracao(banco(), ChaveDeclaracao{chave, *competencia})) {
        msgBox(QStringLiteral("Declaração Inexistente."), Icone::Exclamacao, Botoes::Ok,
               msg_declaracao::kTituloContribuinte);
        return;
    }
    accept();
    abrirEditorDeclaracao(*competencia, chave);
}

}  // namespace kvo
