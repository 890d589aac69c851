#include "app/frmSplash.h"

#include "core/sessao/Identidade.h"

#include "core/sessao/Formularios.h"
#include "app/IniciarSistema.h"
#include "app/mdiKvoContribuinte.h"
#include "platform/Andamento.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace kvo {

namespace {

constexpr int kLargura = 480;
constexpr int kAltura = 300;

QPixmap imagemInicial() {
    QPixmap imagem(kLargura, kAltura);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient fundo(0, 0, 0, kAltura);
    fundo.setColorAt(0, QColor(20, 50, 110));
    fundo.setColorAt(1, QColor(10, 25, 60));
    p.fillRect(imagem.rect(), fundo);
    p.setPen(Qt::white);
    QFont titulo(QStringLiteral("Liberation Sans"), 40, QFont::Bold);
    p.setFont(titulo);
    p.drawText(QRect(0, 60, kLargura, 70), Qt::AlignCenter, QStringLiteral("KVO"));
    QFont subtitulo(QStringLiteral("Liberation Sans"), 16);
    p.setFont(subtitulo);
    p.drawText(QRect(0, 130, kLargura, 30), Qt::AlignCenter, QStringLiteral("Quarvelo"));
    QFont linha(QStringLiteral("Liberation Sans"), 11);
    p.setFont(linha);
    p.drawText(QRect(0, 175, kLargura, 24), Qt::AlignCenter,
               QStringLiteral("Declaração Mensal do Imposto Sobre Serviços"));
    p.setPen(QPen(QColor(255, 128, 0), 3));
    p.drawLine(60, 165, kLargura - 60, 165);
    return imagem;
}

// The window that says what the start is doing while it opens and checks
// the database (on a large file or a busy machine, many seconds with nothing
// else on the screen), shown and drawn before that work begins: each step as
// the work tells it (see Andamento.h), the seconds since the start, and a
// bar that moves while a step goes on. It has no close button: closing it
// would not stop the work.
QWidget* mostrarAndamentoInicio() {
    auto* janela = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    janela->setObjectName(QStringLiteral("frmAndamentoInicio"));
    janela->setWindowTitle(kTituloAplicacao);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    // Closing it must not end the program: the main window follows.
    janela->setAttribute(Qt::WA_QuitOnClose, false);
    auto* texto = new QLabel(QStringLiteral("Abrindo o banco de dados do KVO e conferindo o arquivo."), janela);
    texto->setObjectName(QStringLiteral("lblAndamento"));
    auto* passo = new QLabel(QStringLiteral("Preparando a conferência do banco de dados."), janela);
    passo->setObjectName(QStringLiteral("lblPasso"));
    passo->setWordWrap(true);
    // Busy: no share of the work is known, the bar moves to and fro.
    auto* barra = new QProgressBar(janela);
    barra->setObjectName(QStringLiteral("prgAndamento"));
    barra->setRange(0, 0);
    barra->setTextVisible(false);
    auto* coluna = new QVBoxLayout(janela);
    coluna->setContentsMargins(24, 20, 24, 20);
    coluna->addWidget(texto);
    coluna->addWidget(passo);
    coluna->addWidget(barra);
    // Room for the longest step on two lines, so the window keeps its size.
    janela->setFixedWidth(std::max(janela->sizeHint().width(), 480));
    passo->setMinimumHeight(2 * passo->fontMetrics().lineSpacing());
    janela->adjustSize();
    janela->setFixedSize(janela->size());
    if (QScreen* tela = QGuiApplication::primaryScreen())
        janela->move(tela->availableGeometry().center() - janela->rect().center());
    // Each step is said as it begins, with the seconds gone since the start;
    // each beat lets the window draw itself and the bar move, and takes no
    // click or key meanwhile.
    auto relogio = std::make_shared<QElapsedTimer>();
    relogio->start();
    auto atual = std::make_shared<QString>(passo->text());
    QPointer<QLabel> rotulo = passo;
    definirMostradorAndamento([rotulo, relogio, atual](const QString& novo) {
        if (!rotulo) return;
        if (!novo.isEmpty()) *atual = novo + QLatin1Char('.');
        const qint64 segundos = relogio->elapsed() / 1000;
        rotulo->setText(segundos < 1 ? *atual : QStringLiteral("%1 (%2 s)").arg(*atual).arg(segundos));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    QObject::connect(janela, &QObject::destroyed, [] { definirMostradorAndamento({}); });
    janela->show();
    // The work that follows holds the event loop: the window is drawn now,
    // once the desktop has put it on the screen (given a second at most).
    QElapsedTimer espera;
    espera.start();
    while (!(janela->windowHandle() && janela->windowHandle()->isExposed()) && espera.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
    janela->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return janela;
}

}  // namespace

QString textoVersao() {
    return QStringLiteral("Versão ") + versaoPrograma();
}

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing the splash must not end the program: the main window follows.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(kLargura, kAltura);

    m_imagem = new QLabel(this);
    m_imagem->setObjectName(QStringLiteral("imgKVO"));
    m_imagem->setPixmap(imagemInicial());
    m_imagem->setGeometry(rect());
    m_imagem->installEventFilter(this);

    m_versao = new QLabel(QStringLiteral("Versão"), this);
    m_versao->setObjectName(QStringLiteral("lblVersion"));
    m_versao->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_versao->setAttribute(Qt::WA_TranslucentBackground);
    QFont fonte(QStringLiteral("Arial"), 1, QFont::Bold);
    fonte.setPointSizeF(14.25);
    m_versao->setFont(fonte);
    QPalette paleta = m_versao->palette();
    paleta.setColor(QPalette::WindowText, QColor(0xFF, 0x80, 0x00));
    m_versao->setPalette(paleta);
    m_versao->setText(textoVersao());
    m_versao->adjustSize();
    m_versao->move(kLargura - m_versao->width() - 16, kAltura - m_versao->height() - 12);
    m_versao->installEventFilter(this);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmrSplash"));
    m_timer->setInterval(2000);
    connect(m_timer, &QTimer::timeout, this, &frmSplash::iniciar);
    m_timer->start();

    if (QScreen* tela = QGuiApplication::primaryScreen()) {
        const QRect area = tela->availableGeometry();
        move(area.center() - QPoint(kLargura / 2, kAltura / 2));
    }
    registrarFormulario(this);
}

bool frmSplash::eventFilter(QObject* objeto, QEvent* evento) {
    if ((objeto == m_imagem || objeto == m_versao) && evento->type() == QEvent::MouseButtonPress) {
        iniciar();
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

void frmSplash::iniciar() {
    if (m_iniciado) return;
    m_iniciado = true;
    m_timer->stop();
    // From the splash to the main window, a window says what is being done.
    QPointer<QWidget> andamento = mostrarAndamentoInicio();
    // Hidden, not closed, while the start runs: the window that says what it
    // is doing lets the events through, and a closed splash would go with
    // them.
    hide();
    executarProtegido([this, &andamento] { m_principal = IniciarSistema(andamento); });
    // The start ended the program, or failed, before its main window.
    if (andamento) andamento->close();
    close();
}

mdiKvoContribuinte* frmSplash::janelaPrincipal() const { return m_principal.data(); }

}  // namespace kvo
