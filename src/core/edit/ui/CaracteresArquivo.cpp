#include "core/edit/ui/CaracteresArquivo.h"

#include "platform/Win1252.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolTip>
#include <QValidator>

#include <algorithm>
#include <optional>

namespace kvo {

namespace {

// Set on a box that holds a path of the system.
constexpr const char* kCaminho = "kvoCaminho";
// Set on a multi-line box that holds a one-line field.
constexpr const char* kUmaLinha = "kvoUmaLinha";

// The text as a box takes it in: composed, so a letter pasted as a base
// letter and combining marks is the one character the files carry; in a
// one-line box each line break (CR LF, CR or LF) and each tab a blank.
QString textoDeEntrada(const QString& texto, bool umaLinha) {
    QString t = texto;
    if (umaLinha && std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c == u'\r' || c == u'\n' || c == u'\t'; })) {
        t.replace(QLatin1String("\r\n"), QLatin1String(" "));
        for (QChar& c : t)
            if (c == u'\r' || c == u'\n' || c == u'\t') c = QLatin1Char(' ');
    }
    return win1252::composto(t);
}

// The characters of `texto` the files cannot carry, each as often as it
// stands there.
QString naoRepresentaveis(QStringView texto) {
    QString r;
    for (qsizetype i = win1252::primeiroNaoRepresentavel(texto); i >= 0 && i < texto.size(); ++i)
        if (!win1252::representavel(texto.at(i))) r += texto.at(i);
    return r;
}

// The first character of `texto` the files cannot carry beyond those of
// `permitidos` (each allowed as often as it stands there); empty when none.
QString alemDe(QStringView texto, QString permitidos) {
    for (qsizetype i = win1252::primeiroNaoRepresentavel(texto); i >= 0 && i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (win1252::representavel(c)) continue;
        const qsizetype j = permitidos.indexOf(c);
        if (j < 0) return win1252::caractereEm(texto, i);
        permitidos.remove(j, 1);
    }
    return {};
}

// The box refused what the user put in: a beep, and its tip names the
// character.
void avisarRecusa(QWidget* caixa, const QString& caractere) {
    avisarRecusaNaCaixa(caixa, QStringLiteral("O caractere %1 não pode ser gravado nos arquivos do programa.")
                                   .arg(win1252::nomeCaractere(caractere)));
}

// Whether the user's text refused: the box beeps and names the character.
bool recusar(QWidget* caixa, QStringView texto) {
    const QString c = win1252::primeiroCaractereNaoRepresentavel(texto);
    if (c.isEmpty()) return false;
    avisarRecusa(caixa, c);
    return true;
}

// A box whose text names a path: one marked so, or one of the toolkit's
// file and print dialogs.
bool livre(const QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (w->property(kCaminho).toBool()) return true;
        if (w->inherits("QFileDialog") || w->inherits("QAbstractPrintDialog") || w->inherits("QPageSetupDialog"))
            return true;
        if (w->isWindow()) return false;
    }
    return false;
}

// Every change the user makes to a single-line box, however made, comes
// through validate() before it stands; an Invalid answer undoes it whole.
class ValidadorCaracteres : public QValidator {
public:
    explicit ValidadorCaracteres(QLineEdit* caixa)
        : QValidator(caixa), m_caixa(caixa), m_doPrograma(naoRepresentaveis(caixa->text())) {}

    State validate(QString& texto, int& posicao) const override {
        // A text the program wrote into the box leaves nothing to undo: it
        // stands as written, and its characters the files lack are those
        // the user may keep (undo only ever goes back to such a text or to
        // one the user made from it).
        if (!m_caixa->isUndoAvailable()) {
            m_doPrograma = naoRepresentaveis(texto);
            return Acceptable;
        }
        // What the user put in stands in the form the box takes it: the box
        // is a single line.
        const QString entrada = textoDeEntrada(texto, true);
        if (entrada != texto) {
            posicao = static_cast<int>(
                std::min(textoDeEntrada(texto.left(posicao), true).size(), entrada.size()));
            texto = entrada;
        }
        const QString recusado = alemDe(texto, m_doPrograma);
        if (recusado.isEmpty()) return Acceptable;
        avisarRecusa(m_caixa, recusado);
        return Invalid;
    }

private:
    QLineEdit* m_caixa;
    mutable QString m_doPrograma;
};

bool guardada(const QLineEdit* caixa) { return dynamic_cast<const ValidadorCaracteres*>(caixa->validator()); }

// Gives the box its validator, once, unless it takes any character or has a
// validator of its own.
void guardar(QLineEdit* caixa) {
    if (caixa->validator() || livre(caixa)) return;
    caixa->setValidator(new ValidadorCaracteres(caixa));
}

// The editable multi-line box that `alvo` is, or whose viewport it is (where
// its mouse and drop events arrive).
QAbstractScrollArea* editorDeTexto(QObject* alvo) {
    auto* w = qobject_cast<QWidget*>(alvo);
    if (!w) return nullptr;
    auto* area = qobject_cast<QAbstractScrollArea*>(w);
    if (!area) {
        area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
        if (!area || area->viewport() != w) return nullptr;
    }
    if (const auto* p = qobject_cast<const QPlainTextEdit*>(area)) {
        if (p->isReadOnly()) return nullptr;
    } else if (const auto* t = qobject_cast<const QTextEdit*>(area)) {
        if (t->isReadOnly()) return nullptr;
    } else {
        return nullptr;
    }
    return livre(area) ? nullptr : area;
}

QMenu* menuPadrao(QAbstractScrollArea* editor, const QPoint& posicao) {
    if (auto* p = qobject_cast<QPlainTextEdit*>(editor)) return p->createStandardContextMenu(posicao);
    return static_cast<QTextEdit*>(editor)->createStandardContextMenu(posicao);
}

bool umaLinha(const QAbstractScrollArea* editor) { return editor->property(kUmaLinha).toBool(); }

// The box's cursor, or one at a point of its viewport (a drop, the middle
// button).
QTextCursor cursorDe(QAbstractScrollArea* editor, const std::optional<QPoint>& ponto = std::nullopt) {
    if (auto* p = qobject_cast<QPlainTextEdit*>(editor)) return ponto ? p->cursorForPosition(*ponto) : p->textCursor();
    auto* t = static_cast<QTextEdit*>(editor);
    return ponto ? t->cursorForPosition(*ponto) : t->textCursor();
}

void inserirEm(QAbstractScrollArea* editor, QTextCursor cursor, const QString& texto) {
    cursor.insertText(texto);
    if (auto* p = qobject_cast<QPlainTextEdit*>(editor)) {
        p->setTextCursor(cursor);
        p->ensureCursorVisible();
    } else {
        auto* t = static_cast<QTextEdit*>(editor);
        t->setTextCursor(cursor);
        t->ensureCursorVisible();
    }
}

// What the user puts into a multi-line box, whole: refused when it holds a
// character the files lack (the box beeps and names it); put in by
// `inserir` when the box takes it in another form (composed, its breaks as
// blanks). False leaves the text to the box, as it came.
template <class Inserir>
bool entrar(QAbstractScrollArea* editor, const QString& texto, Inserir&& inserir) {
    const QString entrada = textoDeEntrada(texto, umaLinha(editor));
    if (recusar(editor, entrada)) return true;
    if (entrada == texto) return false;
    inserir(entrada);
    return true;
}

// What the user pastes or drops into a single-line box goes in composed
// before the box applies its length: the box cuts a text at its length as
// it inserts it, and a letter pasted as a base letter and its marks would
// be cut between them (and the composed text cut shorter than it needs).
// False leaves the text to the box, as it came (nothing to compose).
bool colarNaLinha(QLineEdit* caixa, const QString& texto, std::optional<QPoint> ponto = std::nullopt) {
    if (caixa->isReadOnly() || !guardada(caixa)) return false;
    const QString entrada = textoDeEntrada(texto, true);
    if (entrada == texto) return false;
    if (ponto) caixa->setCursorPosition(caixa->cursorPositionAt(*ponto));
    // Through the box's own insert: its length, then its validator (which
    // refuses a character the files lack, with its tip).
    caixa->insert(entrada);
    return true;
}

class CaracteresArquivo : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override {
        switch (evento->type()) {
        case QEvent::Polish:
            if (auto* caixa = qobject_cast<QLineEdit*>(alvo)) guardar(caixa);
            return false;
        case QEvent::KeyPress:
            return tecla(alvo, static_cast<QKeyEvent*>(evento));
        case QEvent::InputMethod:
            return metodoEntrada(alvo, static_cast<QInputMethodEvent*>(evento));
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return soltar(alvo, static_cast<QDropEvent*>(evento));
        case QEvent::ContextMenu:
            return menuContexto(alvo, static_cast<QContextMenuEvent*>(evento));
        case QEvent::MouseButtonRelease:
            return botaoDoMeio(alvo, static_cast<QMouseEvent*>(evento));
        default:
            return false;
        }
    }

private:
    // A single-line box that takes a key before it ever showed gets its
    // validator then; its validator judges the key.
    static bool tecla(QObject* alvo, QKeyEvent* evento) {
        if (auto* caixa = qobject_cast<QLineEdit*>(alvo)) {
            guardar(caixa);
            return evento->matches(QKeySequence::Paste) && colarNaLinha(caixa, QApplication::clipboard()->text());
        }
        QAbstractScrollArea* editor = editorDeTexto(alvo);
        if (!editor) return false;
        // A one-line box never gets a line break from the keyboard.
        if (umaLinha(editor) && (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter)) return true;
        if (evento->matches(QKeySequence::Paste))
            return entrar(editor, QApplication::clipboard()->text(),
                          [editor](const QString& t) { inserirEm(editor, cursorDe(editor), t); });
        return recusar(editor, evento->text());
    }

    // A composition whose text the files cannot carry ends without it; one
    // the box takes in another form is committed in that form.
    static bool metodoEntrada(QObject* alvo, QInputMethodEvent* evento) {
        bool linha = false;
        if (auto* caixa = qobject_cast<QLineEdit*>(alvo)) {
            guardar(caixa);
            // Composed before the box applies its length, as a paste.
            if (caixa->isReadOnly() || !guardada(caixa)) return false;
            linha = true;
        }
        QAbstractScrollArea* editor = linha ? nullptr : editorDeTexto(alvo);
        if (!linha && !editor) return false;
        const QString entrada = textoDeEntrada(evento->commitString(), linha || umaLinha(editor));
        if (linha) {
            if (entrada == evento->commitString()) return false;
            QInputMethodEvent outra(evento->preeditString(), evento->attributes());
            outra.setCommitString(entrada, evento->replacementStart(), evento->replacementLength());
            QCoreApplication::sendEvent(alvo, &outra);
            return true;
        }
        if (recusar(editor, entrada)) {
            QInputMethodEvent semTexto;
            QCoreApplication::sendEvent(alvo, &semTexto);
            return true;
        }
        if (entrada == evento->commitString()) return false;
        QInputMethodEvent outra(evento->preeditString(), evento->attributes());
        outra.setCommitString(entrada, evento->replacementStart(), evento->replacementLength());
        QCoreApplication::sendEvent(alvo, &outra);
        return true;
    }

    // A drag holding such a text is not taken: the pointer says so, and
    // the drop changes nothing. A multi-line box takes a drop it holds in
    // another form in that form, where it falls.
    static bool soltar(QObject* alvo, QDropEvent* evento) {
        QWidget* caixa = nullptr;
        QAbstractScrollArea* editor = nullptr;
        if (auto* linha = qobject_cast<QLineEdit*>(alvo)) {
            guardar(linha);
            if (guardada(linha)) caixa = linha;
            const QMimeData* dados = evento->mimeData();
            if (caixa && evento->type() == QEvent::Drop && dados && dados->hasText() &&
                colarNaLinha(linha, dados->text(), evento->position().toPoint())) {
                evento->acceptProposedAction();
                return true;
            }
        } else {
            caixa = editor = editorDeTexto(alvo);
        }
        const QMimeData* dados = evento->mimeData();
        if (!caixa || !dados || !dados->hasText()) return false;
        const QString texto = dados->text();
        const QString entrada = textoDeEntrada(texto, !editor || umaLinha(editor));
        if (win1252::primeiroNaoRepresentavel(entrada) >= 0) {
            evento->ignore();
            if (evento->type() == QEvent::Drop) recusar(caixa, entrada);
            return true;
        }
        if (!editor || evento->type() != QEvent::Drop || entrada == texto) return false;
        inserirEm(editor, cursorDe(editor, evento->position().toPoint()), entrada);
        evento->acceptProposedAction();
        return true;
    }

    // The menu of a multi-line box: its "Colar" off while the clipboard
    // holds such a text (a single-line box's validator refuses that paste),
    // and pasting in the box's form one it takes in another form.
    static bool menuContexto(QObject* alvo, QContextMenuEvent* evento) {
        if (auto* caixa = qobject_cast<QLineEdit*>(alvo)) return menuDaLinha(caixa, evento);
        QAbstractScrollArea* editor = editorDeTexto(alvo);
        if (!editor) return false;
        const QString texto = QApplication::clipboard()->text();
        const QString entrada = textoDeEntrada(texto, umaLinha(editor));
        const bool recusado = win1252::primeiroNaoRepresentavel(entrada) >= 0;
        if (!recusado && entrada == texto) return false;
        QMenu* menu = menuPadrao(editor, evento->pos());
        for (QAction* acao : menu->actions()) {
            if (acao->objectName() != QLatin1String("edit-paste")) continue;
            acao->setEnabled(!recusado);
            QObject::disconnect(acao, &QAction::triggered, nullptr, nullptr);
            QObject::connect(acao, &QAction::triggered, editor, [editor] {
                const QString colado = QApplication::clipboard()->text();
                if (!entrar(editor, colado, [editor](const QString& t) { inserirEm(editor, cursorDe(editor), t); }))
                    inserirEm(editor, cursorDe(editor), colado);
            });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(evento->globalPos());
        return true;
    }

    // The menu of a single-line box: its "Colar" pastes composed (above).
    static bool menuDaLinha(QLineEdit* caixa, QContextMenuEvent* evento) {
        const QString texto = QApplication::clipboard()->text();
        if (caixa->isReadOnly() || !guardada(caixa) || textoDeEntrada(texto, true) == texto) return false;
        QMenu* menu = caixa->createStandardContextMenu();
        // The toolkit's "Colar", known by its shortcut shown after a tab.
        const QString atalho =
            QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        for (QAction* acao : menu->actions()) {
            if (acao->objectName() != QLatin1String("edit-paste") && !acao->text().endsWith(atalho)) continue;
            acao->setObjectName(QStringLiteral("edit-paste"));
            QObject::disconnect(acao, &QAction::triggered, nullptr, nullptr);
            QObject::connect(acao, &QAction::triggered, caixa, [caixa] {
                const QString colado = QApplication::clipboard()->text();
                if (!colarNaLinha(caixa, colado)) caixa->insert(colado);
            });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(evento->globalPos());
        return true;
    }

    // The middle button pastes the selection where the system has one.
    static bool botaoDoMeio(QObject* alvo, QMouseEvent* evento) {
        if (evento->button() != Qt::MiddleButton || !QApplication::clipboard()->supportsSelection()) return false;
        if (auto* caixa = qobject_cast<QLineEdit*>(alvo))
            return colarNaLinha(caixa, QApplication::clipboard()->text(QClipboard::Selection),
                                evento->position().toPoint());
        QAbstractScrollArea* editor = editorDeTexto(alvo);
        const QPoint ponto = evento->position().toPoint();
        return editor && entrar(editor, QApplication::clipboard()->text(QClipboard::Selection), [&](const QString& t) {
                   inserirEm(editor, cursorDe(editor, ponto), t);
               });
    }
};

}  // namespace

void instalarCaracteresArquivo() {
    static QPointer<CaracteresArquivo> instalado;
    if (instalado || !qApp) return;
    instalado = new CaracteresArquivo(qApp);
    qApp->installEventFilter(instalado);
}

void aceitarCaminho(QLineEdit* caixa) {
    caixa->setProperty(kCaminho, true);
    if (guardada(caixa)) caixa->setValidator(nullptr);
}

void campoDeUmaLinha(QPlainTextEdit* caixa) { caixa->setProperty(kUmaLinha, true); }

void avisarRecusaNaCaixa(QWidget* caixa, const QString& dica) {
    QApplication::beep();
    QToolTip::showText(caixa->mapToGlobal(QPoint(0, caixa->height())), dica, caixa);
}

}  // namespace kvo
