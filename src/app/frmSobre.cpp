/*
 * Builds the about window, where two round emblems drawn at run time flank a column of wrapped
 * texts (title, version, description and credits), with a sunken line and an OK button below that
 * accepts the dialog.
 */
#include "app/frmSobre.h"

#include "core/ui/ControlesJanela.h"

#include "core/sessao/Identidade.h"
#include "platform/Messages.h"
#include "platform/Services.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvo {

namespace {

// Draws the letters in white bold over a filled circle on a transparent 48 by 48 pixmap; the
// circle is inset 2 pixels on each side, so 44 pixels wide, and its edge is left unclipped by
// antialiasing.
QPixmap emblema(const QString& sigla, const QColor& cor) {
    QPixmap p(48, 48);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(cor);
    g.setPen(Qt::NoPen);
    g.drawEllipse(2, 2, 44, 44);
    g.setPen(Qt::white);
    g.setFont(QFont(QStringLiteral("Liberation Sans"), 11, QFont::Bold));
    g.drawText(p.rect(), Qt::AlignCenter, sigla);
    return p;
}

// The about window's texts wrap at its width.
QLabel* rotuloQuebrado(QWidget* pai, const char* nome, const QString& texto) {
    QLabel* l = rotulo(pai, nome, texto);
    l->setWordWrap(true);
    return l;
}

}  // namespace

frmSobre::frmSobre(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSobre"));
    // CustomizeWindowHint drops the default title bar buttons, so only the title, system menu and
    // close button listed here remain, and the fixed size hint keeps the box from being resized.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Sobre ") + kTituloAplicacao);

    auto* Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(emblema(QStringLiteral("KVO"), QColor(0, 90, 160)));
    auto* Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(emblema(QStringLiteral("SMF"), QColor(0, 128, 64)));

    auto* lblTitulo = rotuloQuebrado(this, "lblTitulo", kTituloAplicacao);
    lblTitulo->setFont(QFont(QStringLiteral("Liberation Sans"), 12, QFont::Bold));
    auto* lblVersao = rotuloQuebrado(this, "lblVersao", QStringLiteral("Versão: ") + versaoPrograma());
    lblVersao->setFont(QFont(QStringLiteral("Liberation Sans"), 8));
    auto* lblDescricao = rotuloQuebrado(this, "lblDescricao", kComentariosAplicacao);
    auto* Label1 = rotuloQuebrado(this, "Label1",
                          QStringLiteral("Sistema desenvolvido pela Secretaria Municipal de Finanças de Quarvelo."));
    auto* Label2 = rotuloQuebrado(this, "Label2", QStringLiteral("Quarvelo - QV"));
    auto* Label3 = rotuloQuebrado(this, "Label3", QStringLiteral("Dezembro/2002"));

    auto* linha = new QFrame(this);
    linha->setObjectName(QStringLiteral("Line1"));
    linha->setFrameShape(QFrame::HLine);
    linha->setFrameShadow(QFrame::Sunken);

    auto* cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // As the default button, Enter presses OK, which accepts and so closes the dialog.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* topo = new QHBoxLayout;
    topo->addWidget(Image1, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(lblTitulo), static_cast<QWidget*>(lblVersao),
                       static_cast<QWidget*>(lblDescricao), static_cast<QWidget*>(Label1),
                       static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3)})
        textos->addWidget(w);
    // Stretch 1 gives the text column all spare width, so the emblems stay at their pixmap size
    // against the edges.
    topo->addLayout(textos, 1);
    topo->addWidget(Image2, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(linha);
    layout->addWidget(cmdOK, 0, Qt::AlignRight);
    // The fixed width is what the wrapped labels break their lines against; their heights, and so
    // the window's height, follow from it.
    setFixedWidth(420);
}

void frmSobre::Exibir() { Servicos::dialogos().executar(*this); }

}  // namespace kvo
