/*
 * Builds the controls shared by the declaration dialogs and moves data between them and a
 * recordset. novaJanelaDeclaracao gives the dialog a fixed-size column, to which the taxpayer
 * list, the month-and-year line and the button row are added. preencherListaContribuintes stores
 * each line's recordset position as item data, and linhaSelecionada reads it back. The list and
 * the recordset must therefore keep the same row order between those two calls.
 */
#include "declaration/ui/ControlesCompetencia.h"

#include "core/edit/ui/FiltrosTeclas.h"
#include "core/rules/Documentos.h"
#include "core/ui/BotoesDialogo.h"
#include "core/ui/TeclaAjuda.h"
#include "declaration/ContribuintesDeclaracao.h"
#include "platform/Protegido.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QFontMetrics>
#include <QScreen>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kvo {

QVBoxLayout* novaJanelaDeclaracao(QDialog* janela, const char* nome, const QString& titulo) {
    janela->setObjectName(QString::fromLatin1(nome));
    janela->setWindowTitle(titulo);
    janela->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    auto* coluna = new QVBoxLayout(janela);
    // SetFixedSize holds the dialog at its layout's size hint, so the user cannot resize it and it
    // grows with its controls.
    coluna->setSizeConstraint(QLayout::SetFixedSize);
    return coluna;
}

QPushButton* novaLinhaBotoes(QDialog* janela, QBoxLayout* coluna, const QString& dicaOk, const QString& dicaCancelar,
                             const QString& dicaAjuda, TopicoAjuda topico) {
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    QPushButton* cmdOK = botaoDialogo(janela, botoes, "cmdOK", QStringLiteral("OK"), dicaOk);
    QPushButton* cmdCancelar = botaoDialogo(janela, botoes, "cmdCancelar", QStringLiteral("Cancelar"), dicaCancelar);
    QPushButton* cmdAjuda = botaoDialogo(janela, botoes, "cmdAjuda", QStringLiteral("Ajuda"), dicaAjuda);
    coluna->addLayout(botoes);
    QObject::connect(cmdCancelar, &QPushButton::clicked, janela, &QDialog::reject);
    definirTopicoAjuda(cmdAjuda, topico);
    QObject::connect(cmdAjuda, &QPushButton::clicked, janela,
                     [topico] { executarProtegido([topico] { ExibirAjuda(topico); }); });
    return cmdOK;
}

QTreeWidget* novaListaContribuintes(QWidget* pai) {
    auto* lista = new QTreeWidget(pai);
    lista->setObjectName(QStringLiteral("lstContribuinteCadastrado"));
    lista->setColumnCount(3);
    lista->setHeaderLabels({QStringLiteral("CNPJ"), QStringLiteral("INM"), QStringLiteral("Razão Social")});
    lista->setRootIsDecorated(false);
    lista->setUniformRowHeights(true);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->setSortingEnabled(false);
    lista->header()->setSectionsMovable(false);
    // The number columns fit their masked numbers in the list's own font.
    const QFontMetrics medidas(lista->font());
    // Each sample mask, made of zero digits, is measured in the list's font, and 16 pixels are
    // added on top.
    lista->setColumnWidth(0, medidas.horizontalAdvance(QStringLiteral("00.000.000/0000-00")) + 16);
    lista->setColumnWidth(1, medidas.horizontalAdvance(QStringLiteral("000.000/000-00")) + 16);
    lista->setFixedSize(520, 180);
    return lista;
}

void preencherListaContribuintes(QTreeWidget* lista, Recordset& rs) {
    // Signals stay blocked during the refill, so clearing and adding lines sends no selection or
    // current-item signals to the dialog.
    const QSignalBlocker bloqueio(lista);
    lista->clear();
    for (int i = 0; i < rs.recordCount(); ++i) {
        // The cursor visits every row, and colunasContribuinte reads the row it stands on.
        rs.setAbsolutePosition(i);
        auto* item = new QTreeWidgetItem(colunasContribuinte(rs));
        item->setData(0, Qt::UserRole, i);
        lista->addTopLevelItem(item);
    }
    // No line is chosen until the user picks one. Without a current line set
    // here, the list would make its first line current (though not selected)
    // when it takes the focus: that line would look chosen while the month
    // boxes stay empty, and the first arrow key would skip it.
    lista->setCurrentItem(nullptr);
    // Leaves the recordset on its first row rather than on the last row the loop read.
    if (!rs.isEmpty()) rs.moveFirst();
}

int linhaSelecionada(QTreeWidget* lista) {
    const QList<QTreeWidgetItem*> escolhidos = lista->selectedItems();
    if (escolhidos.isEmpty()) return -1;
    return escolhidos.first()->data(0, Qt::UserRole).toInt();
}

QComboBox* novaCaixaNumero(QWidget* pai, const char* nome, int de, int ate, int maximo, int digitos) {
    auto* caixa = new QComboBox(pai);
    caixa->setObjectName(QString::fromLatin1(nome));
    caixa->setEditable(true);
    caixa->setInsertPolicy(QComboBox::NoInsert);
    caixa->setMaxVisibleItems(12);
    for (int n = de; n <= ate; ++n) caixa->addItem(QString::number(n));
    // With no current item and empty text, the box starts blank rather than showing its first
    // number.
    caixa->setCurrentIndex(-1);
    caixa->setEditText(QString());
    QLineEdit* texto = caixa->lineEdit();
    texto->setObjectName(QString::fromLatin1(nome) + QStringLiteral("Texto"));
    aceitarSoDigitos(texto);
    // Only user edits are checked. For the month box (maximo 99, digitos 2), typing 123 gives 123
    // > 99, so the text is cut to 12. For the year box, 20245 becomes 2024. A value not above
    // maximo, such as 13 in the month box, is kept.
    QObject::connect(texto, &QLineEdit::textEdited, caixa, [texto, maximo, digitos](const QString& t) {
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (ok && n > maximo) texto->setText(t.left(digitos));
    });
    return caixa;
}

QHBoxLayout* novaLinhaCompetencia(QWidget* pai, int anoFinal, QComboBox*& mes, QComboBox*& ano) {
    auto* linhaCompetencia = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Competência:"), pai);
    mes = novaCaixaNumero(pai, "cmbMes", 1, 12, 99, 2);
    ano = novaCaixaNumero(pai, "cmbAno", 2002, anoFinal, 9999, 4);
    mes->setFixedWidth(55);
    ano->setFixedWidth(75);
    rotulo->setBuddy(mes);
    linhaCompetencia->addWidget(rotulo);
    linhaCompetencia->addWidget(mes);
    linhaCompetencia->addWidget(new QLabel(QStringLiteral("/"), pai));
    linhaCompetencia->addWidget(ano);
    linhaCompetencia->addStretch(1);
    return linhaCompetencia;
}

void mostrarCompetencia(QComboBox* mes, QComboBox* ano, const Competencia& competencia) {
    // Only the edit text is set, and each box's current index is left as it was.
    mes->setEditText(PreencherZeros(competencia.mmRef, 2));
    ano->setEditText(PreencherZeros(competencia.aaRef, 4));
}

void centralizarNaTela(QWidget* janela) {
    // The window is sized first, so the width and height used to find its top-left corner are
    // final.
    janela->adjustSize();
    // A window that is on no screen is not moved.
    if (QScreen* tela = janela->screen()) {
        const QRect area = tela->availableGeometry();
        janela->move(area.center() - QPoint(janela->width() / 2, janela->height() / 2));
    }
}

void centralizarSobre(QWidget* janela, QWidget* dono) {
    if (!dono) {
        centralizarNaTela(janela);
        return;
    }
    janela->adjustSize();
    // The owner's centre is mapped to global coordinates, because a top-level window is moved in
    // screen coordinates.
    const QPoint centro = dono->mapToGlobal(dono->rect().center());
    janela->move(centro - QPoint(janela->width() / 2, janela->height() / 2));
}

}  // namespace kvo
