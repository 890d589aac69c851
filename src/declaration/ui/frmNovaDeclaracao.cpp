/*
 * Builds and runs the modal "Nova Declaração" dialog. The constructor lays out the two taxpayer
 * options, the list of registered taxpayers and the month and year boxes, then loads the list.
 * Clicking either option resets the competence to today's month, and selecting a listed taxpayer
 * moves m_contribuintes to that row and shows the competence NovaDeclaracao proposes for it.
 * confirmar checks the typed competence; for a registered taxpayer it also checks duplicity and
 * creates the declaration, then closes the dialog and opens the editor, while a new taxpayer goes
 * to the editor with an empty key.
 */
#include "declaration/ui/frmNovaDeclaracao.h"

#include "core/sessao/Ajuda.h"
#include "core/db/BancoDados.h"
#include "declaration/ContribuintesDeclaracao.h"
#include "declaration/NovaDeclaracao.h"
#include "declaration/ui/AberturaEditor.h"
#include "declaration/ui/ControlesCompetencia.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"
#include "platform/Services.h"
#include "platform/WaitCursor.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kvo {

namespace {
constexpr TopicoAjuda kTopicoAjuda = TopicoAjuda::NovaDeclaracao;

// Shows a refusal the rules returned, with its own text, icon, buttons and title.
void mostrar(const Mensagem& m) { msgBox(m.texto, m.icone, m.botoes, m.titulo); }
}  // namespace

frmNovaDeclaracao::frmNovaDeclaracao(QWidget* parent) : QDialog(parent) {
    montar();
    // Runs after montar because carregar uses the widgets montar creates, and inside
    // executarProtegido like every handler of the dialog.
    executarProtegido([this] { carregar(); });
}

void frmNovaDeclaracao::montar() {
    QVBoxLayout* principal = novaJanelaDeclaracao(this, "frmNovaDeclaracao", QStringLiteral("Nova Declaração"));

    optContribuinte0 = new QRadioButton(QStringLiteral("Novo Contribuinte"), this);
    optContribuinte0->setObjectName(QStringLiteral("optContribuinte_0"));
    optContribuinte1 = new QRadioButton(QStringLiteral("Contribuinte cadastrado"), this);
    optContribuinte1->setObjectName(QStringLiteral("optContribuinte_1"));
    principal->addWidget(optContribuinte0);
    principal->addWidget(optContribuinte1);

    fraContribuinteCadastrado = new QGroupBox(this);
    fraContribuinteCadastrado->setObjectName(QStringLiteral("fraContribuinteCadastrado"));
    lstContribuinteCadastrado = novaListaContribuintes(fraContribuinteCadastrado);
    (new QVBoxLayout(fraContribuinteCadastrado))->addWidget(lstContribuinteCadastrado);
    principal->addWidget(fraContribuinteCadastrado);

    principal->addLayout(novaLinhaCompetencia(this, 2099, cmbMes, cmbAno));

    QPushButton* cmdOK = novaLinhaBotoes(this, principal, QStringLiteral("Abre uma nova declaração"),
                                         QStringLiteral("Fecha a tela de Nova Declaração"),
                                         QStringLiteral("Abre o arquivo de Ajuda"), kTopicoAjuda);

    connect(optContribuinte0, &QRadioButton::clicked, this, [this] { executarProtegido([this] { escolherOpcao(); }); });
    connect(optContribuinte1, &QRadioButton::clicked, this, [this] { executarProtegido([this] { escolherOpcao(); }); });
    connect(lstContribuinteCadastrado, &QTreeWidget::itemSelectionChanged, this,
            [this] { executarProtegido([this] { proporCompetencia(); }); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { executarProtegido([this] { confirmar(); }); });
}

void frmNovaDeclaracao::carregar() {
    // Starts on "Novo Contribuinte", so escolherOpcao shows today's competence and disables the
    // frame of registered taxpayers.
    optContribuinte0->setChecked(true);
    escolherOpcao();
    // The list's row index is later used as this recordset's absolute position, so the list must
    // keep the recordset's row order.
    m_contribuintes = contribuintesDeclaracao(banco());
    preencherListaContribuintes(lstContribuinteCadastrado, m_contribuintes);
}

int frmNovaDeclaracao::Exibir() {
    centralizarNaTela(this);
    return Servicos::dialogos().executar(*this);
}

// Both options reset the competence to today's month and year; the registered frame is enabled
// only while the second option is checked.
void frmNovaDeclaracao::escolherOpcao() {
    const QDate hoje = Servicos::relogio().hoje();
    mostrarCompetencia(cmbMes, cmbAno, Competencia{hoje.year(), hoje.month()});
    fraContribuinteCadastrado->setEnabled(optContribuinte1->isChecked());
}

void frmNovaDeclaracao::proporCompetencia() {
    // Negative when no row is selected, as when the selection is cleared; the competence then
    // stays as shown.
    const int linha = linhaSelecionada(lstContribuinteCadastrado);
    if (linha < 0) return;
    // The list row doubles as the recordset position, so the key read next is the selected
    // taxpayer's.
    m_contribuintes.setAbsolutePosition(linha);
    const Competencia proposta =
        NovaDeclaracao(banco()).proposta(chaveContribuinteAtual(m_contribuintes), Servicos::relogio().hoje());
    mostrarCompetencia(cmbMes, cmbAno, proposta);
}

void frmNovaDeclaracao::confirmar() {
    NovaDeclaracao nova(banco());
    Competencia competencia;
    // A returned message is a refusal; with none, competencia has been filled from the typed month
    // and year.
    if (const auto recusa = nova.verificarCompetencia(cmbMes->currentText(), cmbAno->currentText(), competencia)) {
        mostrar(*recusa);
        return;
    }
    if (optContribuinte0->isChecked()) {
        // The editor registers the taxpayer first: nothing is written here.
        accept();
        abrirEditorDeclaracao(competencia, ChaveContribuinte{});
        return;
    }
    const int linha = linhaSelecionada(lstContribuinteCadastrado);
    // The second option with no row selected is refused, and the dialog stays open.
    if (linha < 0) {
        msgBox(msg_declaracao::kSelecionarContribuinte, Icone::Exclamacao, Botoes::Ok,
               msg_declaracao::kTituloContribuinte);
        return;
    }
    m_contribuintes.setAbsolutePosition(linha);
    ContribuinteDeclarante contribuinte;
    contribuinte.chave = chaveContribuinteAtual(m_contribuintes);
    contribuinte.stTipoServicoPrestado = m_contribuintes.text(QStringLiteral("stTipoServicoPrestado"));
    contribuinte.dthabilitadoNFS = m_contribuintes.date(QStringLiteral("dthabilitadoNFS"));
    // A declaration already existing for this taxpayer and competence is refused before anything
    // is written.
    if (const auto recusa = nova.verificarDuplicidade(contribuinte.chave, competencia)) {
        mostrar(*recusa);
        return;
    }
    {
        // The wait cursor covers only the creation, and its scope ends before the dialog closes
        // and the editor opens.
        WaitCursor espera;
        nova.criar(contribuinte, competencia);
    }
    // Reached only when criar returned; a throw from it skips accept and the editor, leaving the
    // dialog open.
    accept();
    abrirEditorDeclaracao(competencia, contribuinte.chave);
}

}  // namespace kvo
