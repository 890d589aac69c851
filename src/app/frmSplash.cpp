#include "app/frmSplash.h"

#include "core/sessao/Identidade.h"

#include "core/sessao/Formularios.h"
#include "app/IniciarSistema.h"
#include "app/mdiKvoContribuinte.h"
#include "platform/Protegido.h"

#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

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
    close();
    executarProtegido([this] { m_principal = IniciarSistema(); });
}

mdiKvoContribuinte* frmSplash::janelaPrincipal() const { return m_principal.data(); }

}  // namespace kvo
