/*
 * Builds the pieces of the editor's area frames and wires their change signals to the editor's
 * MarcarAlteracao. conteudo gives each frame a borderless scroll area whose inner widget is laid
 * out by a grid. The factory functions create named boxes, lists, check boxes and labels under
 * that content. simNao creates a radio pair whose names end in _0 and _1, and opcao and
 * marcarSimNao later find those options by name under a window.
 */
#include "declaration/ui/ControlesArea.h"

#include "core/ui/ControlesJanela.h"
#include "core/ui/LarguraConteudo.h"
#include "declaration/ui/frmDecDeclaracao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kvo::area {

QGridLayout* conteudo(QGroupBox* frame) {
    auto* externo = new QVBoxLayout(frame);
    externo->setContentsMargins(2, 2, 2, 2);
    auto* rolagem = new QScrollArea(frame);
    rolagem->setObjectName(frame->objectName() + QStringLiteral("Rolagem"));
    // A resizable inner widget stretches to the viewport, so a scroll bar appears only when the
    // grid needs more room than the frame has.
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* dentro = new QWidget;
    dentro->setObjectName(frame->objectName() + QStringLiteral("Conteudo"));
    auto* grade = new QGridLayout(dentro);
    grade->setContentsMargins(4, 4, 4, 4);
    grade->setVerticalSpacing(3);
    rolagem->setWidget(dentro);
    externo->addWidget(rolagem);
    return grade;
}

QLineEdit* caixa(QWidget* pai, const char* nome, int tamanho) {
    auto* c = new QLineEdit(pai);
    c->setObjectName(QString::fromLatin1(nome));
    // A size of 0 or less sets no length limit, though the value still goes to caberTamanho.
    if (tamanho > 0) c->setMaxLength(tamanho);
    caberTamanho(c, tamanho);
    return c;
}

QComboBox* lista(QWidget* pai, const char* nome, bool editavel, bool inteira) {
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setEditable(editavel);
    // A typed value is the box's text, never a new item of the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    // The list asks for little room; its least width is its longest item's.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(8);
    if (inteira) caberItens(c);
    return c;
}

QCheckBox* marca(QWidget* pai, const char* nome, const QString& legenda) {
    auto* c = new QCheckBox(legenda, pai);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

QLabel* rotulo(QWidget* pai, const QString& texto, const char* nome) {
    return kvo::rotulo(pai, nome, texto);
}

QGroupBox* simNao(QWidget* pai, const char* frame, const char* nome, const QString& legenda) {
    auto* f = new QGroupBox(legenda, pai);
    f->setObjectName(QString::fromLatin1(frame));
    auto* l = new QHBoxLayout(f);
    l->setContentsMargins(6, 2, 6, 2);
    // Não is created first but Sim is added to the layout first, so the pair reads Sim, Não, and
    // Não starts checked.
    auto* nao = new QRadioButton(QStringLiteral("Não"), f);
    nao->setObjectName(QString::fromLatin1(nome) + QStringLiteral("_0"));
    auto* sim = new QRadioButton(QStringLiteral("Sim"), f);
    sim->setObjectName(QString::fromLatin1(nome) + QStringLiteral("_1"));
    l->addWidget(sim);
    l->addWidget(nao);
    nao->setChecked(true);
    return f;
}

QRadioButton* opcao(QWidget* janela, const char* nome, int indice) {
    // Searches the window's descendants by name: with nome N and indice 1 it looks for N_1, and it
    // gives null when no such option exists.
    return janela->findChild<QRadioButton*>(QString::fromLatin1(nome) + QLatin1Char('_') + QString::number(indice));
}

void marcarSimNao(QWidget* janela, const char* nome, int indice) { opcao(janela, nome, indice)->setChecked(true); }

void ligarAlteracao(frmDecDeclaracao& editor, QLineEdit* caixa) {
    QObject::connect(caixa, &QLineEdit::textEdited, &editor, [&editor] { editor.MarcarAlteracao(); });
}

void ligarAlteracao(frmDecDeclaracao& editor, QComboBox* lista) {
    QObject::connect(lista, &QComboBox::currentIndexChanged, &editor, [&editor] { editor.MarcarAlteracao(); });
    // The text signal is connected only for editable lists, since a fixed list's text changes only
    // with its index.
    if (lista->isEditable())
        QObject::connect(lista, &QComboBox::editTextChanged, &editor, [&editor] { editor.MarcarAlteracao(); });
}

void ligarAlteracao(frmDecDeclaracao& editor, QCheckBox* marca) {
    QObject::connect(marca, &QCheckBox::toggled, &editor, [&editor] { editor.MarcarAlteracao(); });
}

void ligarAlteracaoSimNao(frmDecDeclaracao& editor, const char* nome) {
    for (int i : {0, 1}) {
        QRadioButton* o = opcao(&editor, nome, i);
        // A change of choice toggles both options, one off and one on. Reacting only to the
        // checked one marks a single change per choice.
        QObject::connect(o, &QRadioButton::toggled, &editor, [&editor](bool marcado) {
            if (marcado) editor.MarcarAlteracao();
        });
    }
}

}  // namespace kvo::area
