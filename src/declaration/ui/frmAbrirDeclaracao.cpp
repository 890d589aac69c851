/*
 * A dialog to pick a registered taxpayer and a month and year, then open the editor on that
 * existing declaration. The taxpayer list loads on construction. Picking a taxpayer loads its
 * declared months and shows the latest; the year box then rebuilds the month list. OK checks in
 * order: a filled month and year, a valid month, a selected taxpayer, and the declaration's
 * existence. Only after all of these does it accept and open the editor. m_contribuintes is shared
 * and is moved to the list row before each key read.
 */
#include "declaration/ui/frmAbrirDeclaracao.h"

#include "core/sessao/Ajuda.h"
#include "core/db/BancoDados.h"
#include "core/rules/Documentos.h"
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
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kvo {

namespace {
constexpr TopicoAjuda kTopicoAjuda = TopicoAjuda::AbrirDeclaracao;
}  // namespace

frmAbrirDeclaracao::frmAbrirDeclaracao(QWidget* parent) : QDialog(parent) {
    montar();
    // Loading runs inside executarProtegido, as the other handlers in this dialog do, so it does
    // not run inside the constructor unguarded.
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
    // Editing the year only rebuilds the month list from the months already loaded; there is no
    // database read here.
    connect(cmbAno, &QComboBox::editTextChanged, this, [this] { oferecerMeses(); });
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
    // With no taxpayer selected the boxes keep what they show.
    if (linha < 0) return;
    // The shared recordset must sit on the selected row before its key is read.
    m_contribuintes.setAbsolutePosition(linha);
    m_competencias = competenciasDeclaradas(banco(), chaveContribuinteAtual(m_contribuintes));
    // A taxpayer without declarations shows "00" and "0000".
    mostrarCompetencia(cmbMes, cmbAno, m_competencias.empty() ? Competencia{} : m_competencias.front());
    oferecerMeses();
}

void frmAbrirDeclaracao::oferecerMeses() {
    // The month list offers the months of the shown year in which the
    // taxpayer has a declaration, the latest first and written as the box
    // shows them, so the arrow keys go from one declaration to the next.
    // Without one in that year it offers every month.
    bool anoValido = false;
    const int ano = cmbAno->currentText().trimmed().toInt(&anoValido);
    QStringList meses;
    for (const Competencia& c : m_competencias)
        if (anoValido && c.aaRef == ano) meses << PreencherZeros(c.mmRef, 2);
    if (meses.isEmpty())
        for (int mes = 1; mes <= 12; ++mes) meses << QString::number(mes);
    const QString texto = cmbMes->currentText();
    // The blocker keeps clearing and refilling the list from firing the month box's signals.
    const QSignalBlocker bloqueio(cmbMes);
    cmbMes->clear();
    cmbMes->addItems(meses);
    const int atual = cmbMes->findText(texto);
    cmbMes->setCurrentIndex(atual);
    // A typed month not in the new list is put back as text with no item selected, so typing "7"
    // survives a rebuild.
    if (atual < 0) cmbMes->setEditText(texto);
}

void frmAbrirDeclaracao::confirmar() {
    // Blank boxes are refused before parsing, with the same message as an unreadable month.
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
    // More than one declaration for the same INM and month only warns; opening still goes on.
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
    // The dialog is accepted before the editor opens, so it closes first.
    accept();
    abrirEditorDeclaracao(*competencia, chave);
}

}  // namespace kvo
