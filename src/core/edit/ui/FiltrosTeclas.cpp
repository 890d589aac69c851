#include "core/edit/ui/FiltrosTeclas.h"

#include "core/rules/Aliquota.h"
#include "core/rules/Documentos.h"
#include "platform/Protegido.h"
#include "platform/TeclaDigitada.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <vector>

namespace kvo {

namespace {

// The digits a masked box has room for, kept on the box so that every
// filter of the box sees the same limit.
constexpr const char* kMaximoDigitos = "kvoMaximoDigitos";

int contarDigitos(const QString& texto) {
    int n = 0;
    for (QChar c : texto)
        if (c.isDigit()) ++n;
    return n;
}

QString semSelecao(const QLineEdit* caixa) {
    QString resultante = caixa->text();
    if (caixa->hasSelectedText()) resultante.remove(caixa->selectionStart(), caixa->selectedText().size());
    return resultante;
}

// Whether the digits of `inserir` fit in the box in place of its selection,
// within the digits of its mask (a box without that limit takes any).
bool cabemDigitos(const QLineEdit* caixa, const QString& inserir) {
    const QVariant maximo = caixa->property(kMaximoDigitos);
    return !maximo.isValid() || contarDigitos(semSelecao(caixa)) + contarDigitos(inserir) <= maximo.toInt();
}

// Whether `inserir` fits in the box in place of its selection: within its
// maximum length and the digits of its mask.
bool cabe(const QLineEdit* caixa, const QString& inserir) {
    return semSelecao(caixa).size() + inserir.size() <= caixa->maxLength() && cabemDigitos(caixa, inserir);
}

// A key that types no character: arrows, Tab, Esc, Delete, Ctrl+A and the
// other control characters (backspace is a character the filters decide on).
bool naoDigita(const QString& texto) {
    if (texto.isEmpty()) return true;
    const ushort u = texto.at(0).unicode();
    return (u < 32 && u != 8) || u == 127;
}

// A key with Ctrl, Alt or Meta is a command (select all, copy, undo...),
// whatever character the platform attaches to it.
bool comando(const QKeyEvent& tecla) {
    return tecla.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

// Filters the characters typed or pasted into one box. `barras` are the text
// lengths at which a "/" is typed in before the next character. A list that
// takes typing has the keys first and hands them to its box without any
// filter of the box seeing them: its filter watches the list too.
class FiltroCaixa : public QObject {
public:
    FiltroCaixa(QLineEdit* caixa, int (*filtro)(int), std::vector<int> barras, QWidget* lista = nullptr)
        : QObject(caixa), m_caixa(caixa), m_lista(lista), m_filtro(filtro), m_barras(std::move(barras)) {
        caixa->installEventFilter(this);
        if (lista) lista->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override {
        if ((alvo != m_caixa && (!m_lista || alvo != m_lista)) || evento->type() != QEvent::KeyPress)
            return QObject::eventFilter(alvo, evento);
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->matches(QKeySequence::Paste)) {
            colar();
            return true;
        }
        const QString texto = tecla->text();
        if (naoDigita(texto) || comando(*tecla)) return false;
        if (texto.at(0).unicode() == 8) return !passa(texto.at(0));
        // The key types what the one rule of a typed key says (the keypad's
        // decimal key types the comma in a box that takes it): every box a
        // filter watches holds a number, a date or a rate.
        const QChar c =
            caractereDaTecla(texto.at(0), tecla->modifiers(), [this](QChar x) { return passa(x); }, true);
        if (!c.isNull() && c != texto.at(0)) {
            QKeyEvent outra(QEvent::KeyPress, c.unicode(), tecla->modifiers() & ~Qt::KeypadModifier, QString(c));
            QCoreApplication::sendEvent(m_caixa, &outra);
            return true;
        }
        return !digitar(texto.at(0));
    }

private:
    bool passa(QChar c) const { return m_filtro(c.unicode()) != 0; }

    // The "/" the box types in by itself before a character, when the text
    // has reached one of its lengths.
    QString barraAntes(int tamanho) const {
        for (int b : m_barras)
            if (tamanho == b) return QStringLiteral("/");
        return {};
    }

    bool digitar(QChar c) {
        if (!passa(c)) return false;
        const QString barra = m_caixa->hasSelectedText() ? QString() : barraAntes(m_caixa->text().size());
        if (!cabe(m_caixa, barra + c)) return false;
        if (!barra.isEmpty()) {
            m_caixa->setText(m_caixa->text() + barra);
            m_caixa->end(false);
        }
        return true;
    }

    void colar() {
        // The whole paste, filtered, with the "/" the box would type in.
        QString texto = m_caixa->text();
        int inicio = m_caixa->cursorPosition();
        if (m_caixa->hasSelectedText()) {
            inicio = m_caixa->selectionStart();
            texto.remove(inicio, m_caixa->selectedText().size());
        }
        QString inserir;
        for (QChar c : QApplication::clipboard()->text()) {
            if (naoDigita(QString(c)) || c.unicode() == 8 || !passa(c)) continue;
            if (inicio == texto.size()) inserir += barraAntes(texto.size() + inserir.size());
            inserir += c;
        }
        if (inserir.isEmpty()) return;
        if (!cabe(m_caixa, inserir)) {
            QApplication::beep();
            return;
        }
        m_caixa->insert(inserir);
    }

    QLineEdit* m_caixa;
    QWidget* m_lista;
    int (*m_filtro)(int);
    std::vector<int> m_barras;
};

class MascaraCaixa : public QObject {
public:
    MascaraCaixa(QLineEdit* caixa, std::function<QString(const QString&)> formatar)
        : QObject(caixa), m_caixa(caixa), m_formatar(std::move(formatar)) {
        caixa->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override {
        // A box destroyed with the focus loses it as a bare widget, no longer
        // a box: nothing of it is read then.
        if (alvo != m_caixa || !qobject_cast<QLineEdit*>(alvo)) return QObject::eventFilter(alvo, evento);
        if (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut) {
            executarProtegido([&] {
                if (evento->type() == QEvent::FocusIn)
                    m_caixa->setText(RetirarMascara(m_caixa->text()));
                else
                    m_caixa->setText(m_formatar(m_caixa->text()));
            });
        } else if (evento->type() == QEvent::KeyPress) {
            // Past the digits of the mask nothing more goes in, typed or pasted.
            auto* tecla = static_cast<QKeyEvent*>(evento);
            const QString texto =
                tecla->matches(QKeySequence::Paste) ? QApplication::clipboard()->text() : tecla->text();
            const bool colar = tecla->matches(QKeySequence::Paste);
            if ((colar || !comando(*tecla)) && !naoDigita(texto) && !cabemDigitos(m_caixa, texto)) {
                if (colar) QApplication::beep();
                return true;
            }
        }
        return QObject::eventFilter(alvo, evento);
    }

private:
    QLineEdit* m_caixa;
    std::function<QString(const QString&)> m_formatar;
};

}  // namespace

void aceitarSoDigitos(QLineEdit* caixa) { new FiltroCaixa(caixa, FiltrarTeclaNumero, {}); }
void aceitarDecimal(QLineEdit* caixa) { new FiltroCaixa(caixa, FiltrarTeclaDecimal, {}); }

namespace {
int filtrarTeclaAliquota(int tecla) {
    return tecla == 8 || aliquota::caractereDigitavel(QChar(tecla)) ? tecla : 0;
}
}  // namespace

void aceitarAliquota(QComboBox* lista) {
    QLineEdit* caixa = lista->lineEdit();
    if (!caixa) return;
    new FiltroCaixa(caixa, filtrarTeclaAliquota, {}, lista);
    // The filter passes characters; the pattern keeps them in the rate's form
    // (a second separator goes nowhere).
    lista->setValidator(new QRegularExpressionValidator(QRegularExpression(aliquota::padraoDigitacao()), lista));
}
void aceitarData(QLineEdit* caixa) { new FiltroCaixa(caixa, FiltrarTeclaNumero, {2, 5}); }
void aceitarMesAno(QLineEdit* caixa) { new FiltroCaixa(caixa, FiltrarTeclaNumero, {2}); }

void mascarar(QLineEdit* caixa, std::function<QString(const QString&)> formatar) {
    new MascaraCaixa(caixa, std::move(formatar));
}

void mascarar(QLineEdit* caixa, std::function<QString(const QString&)> formatar, int maximoDigitos) {
    caixa->setProperty(kMaximoDigitos, maximoDigitos);
    mascarar(caixa, std::move(formatar));
}

void ligarEdicaoUsuario(QLineEdit* caixa, QObject* receptor, std::function<void()> aoEditar) {
    // textEdited comes only from the user's own changes; setText (a mask, a
    // fill) raises textChanged alone.
    QObject::connect(caixa, &QLineEdit::textEdited, receptor, [aoEditar = std::move(aoEditar)] { aoEditar(); });
}

void ligarEdicaoUsuario(QComboBox* combo, QObject* receptor, std::function<void()> aoEditar) {
    QObject::connect(combo, &QComboBox::activated, receptor, [aoEditar = std::move(aoEditar)] { aoEditar(); });
}

}  // namespace kvo
