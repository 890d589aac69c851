#include "registries/ui/frmPsqSelContador.h"

#include "core/sessao/Ajuda.h"
#include "core/db/BancoDados.h"
#include "core/db/ContagemRegistros.h"
#include "core/ui/BotoesDialogo.h"
#include "core/ui/TeclaAjuda.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"
#include "platform/Services.h"
#include "registries/Contadores.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvo {

namespace {
constexpr TopicoAjuda kTopicoAjuda = TopicoAjuda::Responsaveis;
}

frmPsqSelContador::frmPsqSelContador(ChamadorPsqSelContador& chamador, QWidget* parent)
    : QDialog(parent), m_chamador(chamador) {
    setObjectName(QStringLiteral("frmPsqSelContador"));
    setWindowTitle(QStringLiteral("Pesquisa de Contador"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* principal = new QVBoxLayout(this);
    principal->setSizeConstraint(QLayout::SetFixedSize);
    auto* busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Nome:"), this));
    txtNomeContador = new QLineEdit(this);
    txtNomeContador->setObjectName(QStringLiteral("txtNomeContador"));
    busca->addWidget(txtNomeContador, 1);
    principal->addLayout(busca);

    auto* moldura = new QGroupBox(this);
    moldura->setObjectName(QStringLiteral("fraContador"));
    lstContador = new QListWidget(moldura);
    lstContador->setObjectName(QStringLiteral("lstContador"));
    lstContador->setSelectionMode(QAbstractItemView::SingleSelection);
    lstContador->setMinimumSize(400, 220);
    (new QVBoxLayout(moldura))->addWidget(lstContador);
    principal->addWidget(moldura);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    QPushButton* cmdOK = botaoDialogo(this, botoes, "cmdOK", QStringLiteral("OK"),
                                      QStringLiteral("Confirma a escolha do contador do contribuinte"));
    QPushButton* cmdCancelar = botaoDialogo(this, botoes, "cmdCancelar", QStringLiteral("Cancelar"),
                                            QStringLiteral("Fecha a tela de Pesquisa de Contador"));
    QPushButton* cmdAjuda = botaoDialogo(this, botoes, "cmdAjuda", QStringLiteral("Ajuda"), QString());
    principal->addLayout(botoes);

    connect(txtNomeContador, &QLineEdit::textChanged, this, [this] { executarProtegido([this] { pesquisar(); }); });
    // A click takes effect when the mouse button is released.
    connect(lstContador, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { aoSoltarLinha(item); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { executarProtegido([this] { confirmar(); }); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    definirTopicoAjuda(cmdAjuda, kTopicoAjuda);
    connect(cmdAjuda, &QPushButton::clicked, this, [] { executarProtegido([] { ExibirAjuda(kTopicoAjuda); }); });

    executarProtegido([this] { carregar(); });
}

int frmPsqSelContador::Exibir() { return Servicos::dialogos().executar(*this); }

void frmPsqSelContador::carregar() {
    m_rs = contadoresPorNome(banco());
    AtualizarRecordCount(m_rs);
    // List index and row position agree.
    lstContador->clear();
    for (int linha = 0; linha < m_rs.recordCount(); ++linha)
        lstContador->insertItem(linha, m_rs.value(linha, QStringLiteral("nmContador")).toString());
    m_rs.setAbsolutePosition(m_rs.recordCount());
}

void frmPsqSelContador::pesquisar() {
    const int linha = pesquisarContador(banco(), m_rs, txtNomeContador->text());
    if (linha < 0) return;  // no match: the selection stays
    m_rs.setAbsolutePosition(linha);
    lstContador->setCurrentRow(linha);
}

void frmPsqSelContador::aoSoltarLinha(QListWidgetItem* item) {
    if (!item) return;
    executarProtegido([this, item] {
        const QString nome = item->text();
        // The name goes to the search box, whose search picks the line; the
        // same text again still searches.
        if (txtNomeContador->text() == nome)
            pesquisar();
        else
            txtNomeContador->setText(nome);
    });
}

void frmPsqSelContador::confirmar() {
    if (m_rs.recordCount() == 0) {
        msgBox(QStringLiteral("Não foi encontrado Contador para o filtro digitado."), Icone::Exclamacao);
        m_chamador.definirCRC(QString());
        m_chamador.definirUFCRC(QString());
        m_chamador.definirNomeContador(QString());
        return;
    }
    const QList<QListWidgetItem*> escolhidos = lstContador->selectedItems();
    if (escolhidos.isEmpty()) {
        msgBox(QStringLiteral("Contador deve ser selecionado."), Icone::Exclamacao);
        return;
    }
    const int linha = lstContador->row(escolhidos.first());
    m_rs.setAbsolutePosition(linha);
    m_chamador.definirCRC(textoCRC(m_rs.integer(QStringLiteral("nuCRCBase")),
                                   static_cast<int>(m_rs.integer(QStringLiteral("nuCRCDigito")))));
    m_chamador.definirUFCRC(m_rs.text(QStringLiteral("sgUFCRC")));
    m_chamador.definirNomeContador(m_rs.text(QStringLiteral("nmContador")));
    accept();
}

}  // namespace kvo
