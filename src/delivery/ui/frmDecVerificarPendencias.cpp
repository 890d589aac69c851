#include "delivery/ui/frmDecVerificarPendencias.h"

#include "core/sessao/Ajuda.h"
#include "core/ui/ControlesJanela.h"
#include "core/ui/TeclaAjuda.h"
#include "declaration/EstadoEditor.h"
#include "delivery/CarimboCriacaoServicos.h"
#include "platform/Protegido.h"
#include "platform/Services.h"
#include "platform/WaitCursor.h"
#include "platform/ui/VisaoGrade.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvo {

namespace {

constexpr TopicoAjuda kTopicoAjuda = TopicoAjuda::VerificarPendencias;

// A label at (x, y) in twips, as wide as its text.
QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto, int x, int y, bool negrito = false) {
    QLabel* l = kvo::rotulo(pai, nome, texto, negrito);
    l->move(px(x), px(y));
    l->adjustSize();
    return l;
}

}  // namespace

frmDecVerificarPendencias::frmDecVerificarPendencias(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDecVerificarPendencias"));
    setWindowTitle(QStringLiteral("Verificar Declaração"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(10320), px(7005));

    m_grade = new GradeDesvinculada(*this, this);
    m_grade->definirColunas({QStringLiteral("Status"), QStringLiteral("Mensagem")});
    for (const char* s : {"ERRO", "AVISO", "OK"}) m_grade->adicionarValor(0, QString::fromLatin1(s), QString::fromLatin1(s));
    m_grade->definirTraducao(0, true);
    m_grade->travarColuna(0);
    m_grade->travarColuna(1);
    m_grade->permitirAlteracao(false);
    m_grade->permitirInclusao(false);
    m_grade->definirLargura(0, 70);

    tgrVerificadorPendencias = new VisaoGrade(this);
    tgrVerificadorPendencias->setObjectName(QStringLiteral("tgrVerificadorPendencias"));
    tgrVerificadorPendencias->definirGrade(m_grade);
    tgrVerificadorPendencias->setGeometry(px(60), px(60), px(10155), px(5235));
    tgrVerificadorPendencias->horizontalHeader()->setStretchLastSection(true);
    tgrVerificadorPendencias->setWordWrap(false);

    auto* Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setFrameShadow(QFrame::Sunken);
    Frame1->setGeometry(px(60), px(5460), px(10155), px(915));
    // The labels follow each other in a row, so a larger system font never
    // makes them overlap.
    QLabel* lblProcedimento = rotulo(Frame1, "lblProcedimento",
                                     QStringLiteral("Os erros impedem o envio da declaração. Os avisos são apenas "
                                                    "alertas de pendências que não impedem o envio."),
                                     60, 180);
    lblProcedimento->setWordWrap(true);
    lblProcedimento->setMaximumWidth(px(8235));
    auto* contagem = new QHBoxLayout;
    contagem->setSpacing(6);
    contagem->addWidget(rotulo(Frame1, "Label3", QStringLiteral("Esta declaração apresentou:"), 60, 600));
    contagem->addSpacing(12);
    contagem->addWidget(rotulo(Frame1, "Label1", QStringLiteral("Erros:"), 2160, 600, true));
    lblErros = rotulo(Frame1, "lblErros", QStringLiteral("0"), 2760, 600, true);
    lblErros->setMinimumWidth(px(600));
    contagem->addWidget(lblErros);
    contagem->addWidget(rotulo(Frame1, "Label2", QStringLiteral("Avisos:"), 3420, 600, true));
    lblAvisos = rotulo(Frame1, "lblAvisos", QStringLiteral("0"), 4140, 600, true);
    lblAvisos->setMinimumWidth(px(600));
    contagem->addWidget(lblAvisos);
    contagem->addStretch(1);
    auto* moldura = new QVBoxLayout(Frame1);
    moldura->setContentsMargins(4, 2, 4, 2);
    moldura->setSpacing(2);
    moldura->addWidget(lblProcedimento);
    moldura->addLayout(contagem);

    auto* cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setGeometry(px(7980), px(6540), px(1095), px(375));
    cmdOk->setDefault(true);
    auto* cmdAjuda = new QPushButton(QStringLiteral("Ajuda"), this);
    cmdAjuda->setObjectName(QStringLiteral("cmdAjuda"));
    cmdAjuda->setGeometry(px(9180), px(6540), px(1095), px(375));
    cmdAjuda->setAutoDefault(false);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    definirTopicoAjuda(cmdAjuda, kTopicoAjuda);
    connect(cmdAjuda, &QPushButton::clicked, this, [] { executarProtegido([] { ExibirAjuda(kTopicoAjuda); }); });

    setTabOrder(tgrVerificadorPendencias, cmdOk);
    setTabOrder(cmdOk, cmdAjuda);
}

bool frmDecVerificarPendencias::Exibir(const ChavePendencia& chave) {
    m_chave = chave;
    if (!executarProtegido([this] { carregar(); })) return false;
    Servicos::dialogos().executar(*this);
    return true;
}

void frmDecVerificarPendencias::ValidarTimeStamp() { kvo::ValidarTimeStamp(m_chave); }

void frmDecVerificarPendencias::carregar() {
    WaitCursor espera;
    m_lista = {};
    ValidarTimeStamp();
    m_lista = VerificarPendencias(m_chave);
    lblAvisos->setText(QString::number(m_lista.avisos));
    lblErros->setText(QString::number(m_lista.erros));
    m_grade->recarregar();
    if (m_lista.linhas.empty()) return;
    m_grade->moverLinha(0);
    tgrVerificadorPendencias->scrollToTop();
}

int frmDecVerificarPendencias::totalLinhas(const GradeDesvinculada&) { return static_cast<int>(m_lista.linhas.size()); }

QVariant frmDecVerificarPendencias::valorCelula(const GradeDesvinculada&, int linha, int coluna) {
    if (linha < 0 || linha >= static_cast<int>(m_lista.linhas.size())) return {};
    const ResultadoPendencia& r = m_lista.linhas[static_cast<size_t>(linha)];
    if (coluna == 0) return r.status;
    if (coluna == 1) return r.mensagem;
    return QString();
}

ChavePendencia ChavePendenciaEditor(const EstadoEditor& editor) {
    return {editor.PaaRef, editor.PmmRef, editor.PnuINMBase, editor.PnuINMFilial, editor.PnuCNPJCPFBase,
            editor.PnuCNPJCPFFilial};
}

}  // namespace kvo
