#include "core/edit/ui/FiltrosTeclas.h"

#include "core/rules/Documentos.h"
#include "platform/Protegido.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

#include <vector>

namespace kvo {

namespace {

// Filters the characters typed or pasted into one box. `barras` are the text
// lengths at which a "/" is typed in before the next character.
class FiltroCaixa : public QObject {
public:
    FiltroCaixa(QLineEdit* caixa, int (*filtro)(int), std::vector<int> barras)
        : QObject(caixa), m_caixa(caixa), m_filtro(filtro), m_barras(std::move(barras)) {
        caixa->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override {
        if (alvo != m_caixa || evento->type() != QEvent::KeyPress) return QObject::eventFilter(alvo, evento);
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->matches(QKeySequence::Paste)) {
            colar();
            return true;
        }
        const QString texto = tecla->text();
        // Keys that type no character (arrows, Delete, Tab) and control
        // characters other than backspace are not typing.
        if (texto.isEmpty() || texto.at(0).unicode() < 32) return false;
        return !digitar(texto.at(0));
    }

private:
    bool passa(QChar c) const { return m_filtro(c.unicode()) != 0; }

    // Before a character passes: the "/" the box types in by itself.
    void barraAntes() {
        const int tamanho = m_caixa->text().size();
        for (int b : m_barras)
            if (tamanho == b) {
                m_caixa->setText(m_caixa->text() + QLatin1Char('/'));
                m_caixa->end(false);
            }
    }

    bool digitar(QChar c) {
        if (!passa(c)) return false;
        barraAntes();
        return true;
    }

    void colar() {
        const QString colado = QApplication::clipboard()->text();
        for (QChar c : colado) {
            if (c.unicode() < 32 || !passa(c)) continue;
            barraAntes();
            m_caixa->insert(QString(c));
        }
    }

    QLineEdit* m_caixa;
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
        if (alvo == m_caixa && (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut)) {
            executarProtegido([&] {
                if (evento->type() == QEvent::FocusIn)
                    m_caixa->setText(RetirarMascara(m_caixa->text()));
                else
                    m_caixa->setText(m_formatar(m_caixa->text()));
            });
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
void aceitarData(QLineEdit* caixa) { new FiltroCaixa(caixa, FiltrarTeclaNumero, {2, 5}); }
void aceitarMesAno(QLineEdit* caixa) { new FiltroCaixa(caixa, FiltrarTeclaNumero, {2}); }

void mascarar(QLineEdit* caixa, std::function<QString(const QString&)> formatar) {
    new MascaraCaixa(caixa, std::move(formatar));
}

}  // namespace kvo
