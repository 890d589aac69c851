// The fixed layout of the declaration editor: tab buttons, header, sub-area
// strip, record toolbar, the ten area frames and the bottom row. Positions
// come from the window's drawing in twips (15 to a pixel). Each area frame
// holds a scroll area; the window grows to the tallest area within the work
// area, and an area that still needs more room scrolls inside its frame.

#include "core/ui/IconesBarra.h"
#include "core/ui/ControlesJanela.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "platform/ui/VisaoGrade.h"
#include "registries/ui/IconesCadastro.h"

#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kvo {

namespace {

// The panel under the tabs starts here; the header, strip, toolbar and frames
// are placed inside it.
constexpr int kTopoPainel = 34;

QPushButton* botao(QWidget* pai, const char* nome, const QString& legenda, int x, int y, int largura, int altura) {
    auto* b = new QPushButton(legenda, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setGeometry(x, y, largura, altura);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto, int x, int y, int largura, bool negrito = false) {
    return kvo::rotulo(pai, nome, texto, QRect(x, y, largura, 18), negrito);
}

// The frames are drawn at the layout's fixed size, too small for the
// taxpayer area (which would scroll) and for the grids' captions (which
// would be cut). On the first show, when the main window's work area is
// known, the frames grow as tall as the tallest area needs and as wide as
// the widest grid needs to show every column whole; the bottom row moves
// down with them and its buttons on the right move right, within the work
// area. On a smaller screen the areas still scroll inside their frames.
class AlturaAoConteudo : public QObject {
public:
    AlturaAoConteudo(QWidget* janela, QList<QGroupBox*> frames, QList<QWidget*> base)
        : QObject(janela), m_janela(janela), m_frames(std::move(frames)), m_base(std::move(base)) {}

    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show && !m_feito) {
            m_feito = true;
            ajustar();
        }
        return false;
    }

private:
    int falta() const {
        int maior = 0;
        for (QGroupBox* f : m_frames) {
            auto* rolagem = f->findChild<QScrollArea*>();
            if (!rolagem || !rolagem->widget() || !f->layout()) continue;
            const QWidget* dentro = rolagem->widget();
            const int precisa = std::max(dentro->minimumSize().height(), dentro->minimumSizeHint().height());
            const QMargins moldura = f->contentsMargins() + f->layout()->contentsMargins();
            maior = std::max(maior, precisa - (f->height() - moldura.top() - moldura.bottom()));
        }
        return maior;
    }

    // The width the widest grid lacks to show all its columns.
    int faltaLargura() const {
        int maior = 0;
        for (QGroupBox* f : m_frames) {
            if (!f->layout()) continue;
            const QMargins moldura = f->contentsMargins() + f->layout()->contentsMargins();
            for (VisaoGrade* v : f->findChildren<VisaoGrade*>()) {
                const QAbstractItemModel* m = v->model();
                if (!m) continue;
                int precisa = 2 * v->frameWidth() + v->verticalScrollBar()->sizeHint().width();
                if (!v->verticalHeader()->isHidden()) precisa += v->verticalHeader()->sizeHint().width();
                // The columns at their own widths: the free width the
                // description columns take is not a need.
                precisa += v->larguraColunas();
                maior = std::max(maior, precisa - (f->width() - moldura.left() - moldura.right()));
            }
        }
        return maior;
    }

    int livreLargura() const {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(m_janela->parentWidget())) {
            if (QMdiArea* area = sub->mdiArea()) {
                const QMargins borda = sub->contentsMargins();
                return area->viewport()->width() - borda.left() - borda.right() - m_janela->width();
            }
        }
        const QScreen* tela = m_janela->screen();
        return tela ? tela->availableGeometry().width() - 20 - m_janela->width() : 0;
    }

    int livre() const {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(m_janela->parentWidget())) {
            if (QMdiArea* area = sub->mdiArea()) {
                const QMargins borda = sub->contentsMargins();
                return area->viewport()->height() - borda.top() - borda.bottom() - m_janela->height();
            }
        }
        const QScreen* tela = m_janela->screen();
        return tela ? tela->availableGeometry().height() - 80 - m_janela->height() : 0;
    }

    void ajustar() {
        const int mais = std::max(0, std::min(falta(), livre()));
        const int largura = std::max(0, std::min(faltaLargura(), livreLargura()));
        if (mais <= 0 && largura <= 0) return;
        for (QGroupBox* f : m_frames) f->resize(f->width() + largura, f->height() + mais);
        // The bottom row moves down; its buttons on the right move right too.
        const int meio = m_janela->width() / 2;
        for (QWidget* w : m_base) w->move(w->x() + (w->x() > meio ? largura : 0), w->y() + mais);
        m_janela->setFixedSize(m_janela->width() + largura, m_janela->height() + mais);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(m_janela->parentWidget())) sub->adjustSize();
    }

    QWidget* m_janela;
    QList<QGroupBox*> m_frames;
    QList<QWidget*> m_base;
    bool m_feito = false;
};

}  // namespace

void frmDecDeclaracao::montarLayout() {
    setObjectName(QStringLiteral("frmDecDeclaracao"));
    setWindowTitle(QStringLiteral("Declaração"));
    setWindowIcon(icones::programa());
    // Fixed single border, no minimise and no maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    const int largura = px(11625);
    const int altura = kTopoPainel + px(1560) + px(4900) + 44;
    setFixedSize(largura, altura);

    // Tabs.
    botao(this, "cmdDadosCadastrais", QStringLiteral("Dados Cadastrais"), 4 + px(0), 4, px(2175), px(435));
    botao(this, "cmdDadosFiscais", QStringLiteral("Dados Fiscais"), 4 + px(2180), 4, px(2175), px(435));
    botao(this, "cmdResumo", QStringLiteral("Resumo"), 4 + px(4350), 4, px(2175), px(435));

    // Header line.
    const int y = kTopoPainel;
    // The titles take the width their text needs, so no colon is cut.
    auto* titulo = rotulo(this, "lblContribuinte", QStringLiteral("Contribuinte:"), 8, y, 72);
    titulo->resize(std::max(titulo->width(), titulo->sizeHint().width()), titulo->height());
    rotulo(this, "lblNomeRazaoSocial", QString(), titulo->geometry().right() + 4, y, 480, true);
    auto* tituloCompetencia = rotulo(this, "lblTituloCompetencia", QStringLiteral("Competência:"), 600, y, 80);
    tituloCompetencia->resize(std::max(80, tituloCompetencia->sizeHint().width()), tituloCompetencia->height());
    tituloCompetencia->move(680 - tituloCompetencia->width(), y);
    rotulo(this, "lblCompetencia", QString(), 682, y, 80, true);

    // Sub-area strip: a container whose width decides which buttons show.
    m_faixa = new QWidget(this);
    m_faixa->setObjectName(QStringLiteral("picSubArea"));
    m_faixa->setGeometry(px(60), y + px(540) - 14, px(7350), px(435));
    const int alturaFaixa = px(435);
    botao(m_faixa, "cmdContribuinte", QStringLiteral("Contribuinte"), 0, 0, px(1935), alturaFaixa);
    botao(m_faixa, "cmdResponsaveis", QStringLiteral("Responsáveis pela Declaração"), px(1930), 0, px(2900), alturaFaixa);
    botao(m_faixa, "cmdNotasEmitidas", QStringLiteral("Notas Emitidas"), 0, 0, px(1935), alturaFaixa);
    botao(m_faixa, "cmdCupomFiscal", QStringLiteral("Cupom Fiscal"), 0, 0, px(2055), alturaFaixa);
    botao(m_faixa, "cmdMovimentoEconomico", QStringLiteral("Movimento Econômico"), 0, 0, px(2610), alturaFaixa);
    botao(m_faixa, "cmdNotasRecebidas", QStringLiteral("Serviços Tomados"), 0, 0, px(2115), alturaFaixa);
    botao(m_faixa, "cmdServico", QStringLiteral("Serviço"), 0, 0, px(1935), alturaFaixa);
    botao(m_faixa, "cmdISSProprio", QStringLiteral("ISS Próprio"), 0, 0, px(1935), alturaFaixa);
    botao(m_faixa, "cmdISSRetido", QStringLiteral("ISS Retido"), px(1940), 0, px(2110), alturaFaixa);

    // Record toolbar.
    m_barra = new QWidget(this);
    m_barra->setObjectName(QStringLiteral("picContexto"));
    m_barra->setToolTip(QStringLiteral("Barra de Ferramentas"));
    m_barra->setGeometry(px(7740), y + px(600) - 14, px(1210), px(315));
    auto ferramenta = [&](const char* nome, const QIcon& figura, const QString& dica) {
        auto* b = new QToolButton(m_barra);
        b->setObjectName(QString::fromLatin1(nome));
        b->setIcon(figura);
        b->setToolTip(dica);
        b->setGeometry(0, 0, px(375), px(315));
        b->hide();
    };
    ferramenta("cmdInserir", icones::novaDeclaracao(), QStringLiteral("Inserir Novo Registro"));
    ferramenta("cmdAlterar", icones::alterarRegistro(), QStringLiteral("Alterar Registro "));
    ferramenta("cmdExcluir", icones::excluirRegistro(), QStringLiteral("Excluir Registro"));
    ferramenta("cmdConfirmar", style()->standardIcon(QStyle::SP_DialogApplyButton),
               QStringLiteral("Confirmar Operação"));
    ferramenta("cmdCancelar", style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancelar Operação"));
    auto navegacao = [&](const char* nome, const QString& legenda) {
        auto* b = new QToolButton(m_barra);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(legenda);
        b->setGeometry(0, 0, px(375), px(315));
        b->hide();
    };
    navegacao("cmdPri", QStringLiteral("<<"));
    navegacao("cmdAnt", QStringLiteral("<"));
    navegacao("cmdProx", QStringLiteral(">"));
    navegacao("cmdUlt", QStringLiteral(">>"));

    // Area frames, all in the same place, one visible at a time.
    const QRect lugar(px(240) - 8, y + px(1560) - 40, px(11100), px(4900));
    for (Area a : kTodasAreas) {
        auto* f = new QGroupBox(this);
        f->setObjectName(nomeFrameArea(a));
        f->setGeometry(lugar);
        f->hide();
        m_frames[a] = f;
    }

    // Bottom row, close under the frames: at 1366x768 every pixel of the
    // work area goes to the areas.
    const int base = lugar.bottom() + 5;
    auto* importar = botao(this, "cmdImportarDocumento", QStringLiteral("Importar Documentos Fiscais"), px(120), base,
                           px(2600), 26);
    importar->resize(std::max(importar->width(), importar->sizeHint().width()), importar->height());
    importar->hide();
    botao(this, "cmdObservacao", QStringLiteral("Observações"), px(7560), base, px(1335), 26);
    botao(this, "cmdFechar", QStringLiteral("Fechar"), px(9000), base, px(1215), 26);
    botao(this, "cmdAjuda", QStringLiteral("Ajuda"), px(10320), base, px(1215), 26);
    setFixedHeight(base + 26 + 5);

    QList<QGroupBox*> frames;
    for (const auto& [a, f] : m_frames) frames << f;
    QList<QWidget*> linhaBase;
    for (const char* nome : {"cmdImportarDocumento", "cmdObservacao", "cmdFechar", "cmdAjuda"})
        linhaBase << findChild<QWidget*>(QString::fromLatin1(nome), Qt::FindDirectChildrenOnly);
    installEventFilter(new AlturaAoConteudo(this, frames, linhaBase));
}

}  // namespace kvo
