#include "support/ValoresInteiros.h"

#include "platform/GradeDesvinculada.h"
#include "platform/ui/VisaoGrade.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTreeView>

namespace kvo::test {

namespace {

// A box's own line edit inside a list belongs to the list.
bool dentroDeLista(const QWidget* w) { return qobject_cast<const QComboBox*>(w->parentWidget()) != nullptr; }

QString nomeDe(const QWidget* w) {
    if (dentroDeLista(w)) return w->parentWidget()->objectName();
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

QString falta(const QString& nome, const QString& texto, int precisa, int tem) {
    return QStringLiteral("%1: '%2' (precisa %3 px, tem %4)").arg(nome, texto).arg(precisa).arg(tem);
}

// The room a line edit gives its text: its contents as the style lays them,
// less the text margins and the two pixels the box keeps on either side.
int larguraTextoCaixa(const QLineEdit* caixa) {
    QStyleOptionFrame opcao;
    opcao.initFrom(caixa);
    opcao.rect = caixa->rect();
    opcao.lineWidth = caixa->hasFrame() ? caixa->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcao, caixa) : 0;
    QRect r = caixa->style()->subElementRect(QStyle::SE_LineEditContents, &opcao, caixa);
    r = r.marginsRemoved(caixa->textMargins());
    return r.width() - 2 * 2;
}

void caixas(QWidget* janela, QStringList& r) {
    for (QLineEdit* caixa : janela->findChildren<QLineEdit*>()) {
        if (!caixa->isVisible() || caixa->text().isEmpty() || caixa->echoMode() != QLineEdit::Normal || qobject_cast<QAbstractItemView*>(caixa->parentWidget() ? caixa->parentWidget()->parentWidget() : nullptr)) continue;
        const QFontMetrics fm(caixa->font());
        // The caret after the text takes its width and a pixel.
        const int cursor = caixa->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, caixa) + 1;
        const int precisa = fm.horizontalAdvance(caixa->text()) + cursor;
        const int tem = larguraTextoCaixa(caixa);
        if (precisa > tem) r << falta(nomeDe(caixa), caixa->text(), precisa, tem);
    }
}

void listas(QWidget* janela, const QStringList& livres, QStringList& r) {
    for (QComboBox* lista : janela->findChildren<QComboBox*>()) {
        if (!lista->isVisible() || livres.contains(lista->objectName())) continue;
        // Inside a grid cell the list is the cell's editor, sized by the column.
        if (qobject_cast<QAbstractItemView*>(lista->parentWidget() ? lista->parentWidget()->parentWidget() : nullptr))
            continue;
        QStyleOptionComboBox opcao;
        opcao.initFrom(lista);
        opcao.editable = lista->isEditable();
        opcao.frame = lista->hasFrame();
        const QRect campo = lista->style()->subControlRect(QStyle::CC_ComboBox, &opcao, QStyle::SC_ComboBoxEditField, lista);
        const QFontMetrics fm(lista->font());
        // The closed list draws its text a pixel in from either side of the
        // field; an editable one shows it in its line edit, checked as a box.
        const int tem = lista->isEditable() && lista->lineEdit() ? larguraTextoCaixa(lista->lineEdit()) : campo.width() - 2;
        for (int i = 0; i < lista->count(); ++i) {
            const int precisa = fm.horizontalAdvance(lista->itemText(i));
            if (precisa > tem) r << falta(nomeDe(lista), lista->itemText(i), precisa, tem);
        }
    }
}

void grades(QWidget* janela, QStringList& r) {
    for (VisaoGrade* visao : janela->findChildren<VisaoGrade*>()) {
        GradeDesvinculada* grade = visao->grade();
        if (!visao->isVisible() || !grade) continue;
        const QFontMetrics fm(visao->font());
        // A cell's text stands a focus margin and a pixel in from either side,
        // and the grid line takes a pixel.
        const int margem = visao->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, visao) + 1;
        for (int c = 0; c < grade->columnCount(); ++c) {
            if (visao->isColumnHidden(c) || visao->horizontalHeader()->sectionSize(c) == 0) continue;
            const QString titulo = grade->coluna(c).titulo.simplified();
            for (const ColunaMaisLonga& k : colunasMaisLongas()) {
                if (!k.titulo.match(titulo).hasMatch()) continue;
                const int precisa = fm.horizontalAdvance(k.texto) + 2 * margem + 1;
                const int tem = visao->horizontalHeader()->sectionSize(c);
                if (precisa > tem) r << falta(visao->objectName() + QLatin1Char('.') + titulo, k.texto, precisa, tem);
            }
        }
    }
}

// The lists of rows (a tree without branches): the same columns by their
// captions; the first column also gives room to the branch indentation.
void arvores(QWidget* janela, QStringList& r) {
    for (QTreeView* arvore : janela->findChildren<QTreeView*>()) {
        if (!arvore->isVisible() || !arvore->model() || arvore->isHeaderHidden()) continue;
        const QFontMetrics fm(arvore->font());
        const int margem = arvore->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, arvore) + 1;
        QAbstractItemModel* modelo = arvore->model();
        for (int c = 0; c < modelo->columnCount(); ++c) {
            if (arvore->isColumnHidden(c)) continue;
            const QString titulo = modelo->headerData(c, Qt::Horizontal).toString().simplified();
            const int recuo = c == 0 && arvore->rootIsDecorated() ? arvore->indentation() : 0;
            for (const ColunaMaisLonga& k : colunasMaisLongas()) {
                if (!k.titulo.match(titulo).hasMatch()) continue;
                const int precisa = fm.horizontalAdvance(k.texto) + 2 * margem + recuo;
                const int tem = arvore->header()->sectionSize(c);
                if (precisa > tem) r << falta(arvore->objectName() + QLatin1Char('.') + titulo, k.texto, precisa, tem);
            }
        }
    }
}

}  // namespace

const QList<ColunaMaisLonga>& colunasMaisLongas() {
    static const QList<ColunaMaisLonga> colunas = {
        {QRegularExpression(QStringLiteral("CNPJ|CPF")), QStringLiteral("88.888.888/8888-88")},
        {QRegularExpression(QStringLiteral("^(Emissão|Data .*)$")), QStringLiteral("28/08/2888")},
        // A document's number: ten digits at most.
        {QRegularExpression(QStringLiteral("^Número$")), QStringLiteral("8888888888")},
    };
    return colunas;
}

void preencherMaisLongos(QWidget* janela, const QList<std::pair<QRegularExpression, QString>>& valores) {
    for (QLineEdit* caixa : janela->findChildren<QLineEdit*>()) {
        if (!caixa->isVisible() || dentroDeLista(caixa) || caixa->echoMode() != QLineEdit::Normal) continue;
        QString valor;
        bool nomeado = false;
        for (const auto& [nome, v] : valores)
            if (nome.match(caixa->objectName()).hasMatch()) {
                valor = v;
                nomeado = true;
                break;
            }
        if (!nomeado && caixa->maxLength() <= 20) valor = QString(caixa->maxLength(), QLatin1Char('8'));
        if (!nomeado && valor.isEmpty()) continue;
        caixa->setText(valor);
    }
}

QStringList valoresCortados(QWidget* janela, const QStringList& listasLivres) {
    QStringList r;
    caixas(janela, r);
    listas(janela, listasLivres, r);
    grades(janela, r);
    arvores(janela, r);
    return r;
}

}  // namespace kvo::test
