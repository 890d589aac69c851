#include "support/ScriptedDialogs.h"

#include "platform/Services.h"

#include <gtest/gtest.h>

namespace kvo::test {

ScriptedDialogs::ScriptedDialogs() { Servicos::definirDialogos(this); }

ScriptedDialogs::~ScriptedDialogs() {
    verify();
    Servicos::definirDialogos(nullptr);
}

void ScriptedDialogs::verify() {
    if (!m_respostas.empty()) ADD_FAILURE() << m_respostas.size() << " scripted file choice(s) never asked";
    if (!m_handlers.empty()) ADD_FAILURE() << m_handlers.size() << " scripted dialog(s) never opened";
    m_respostas.clear();
    m_handlers.clear();
}

QStringList ScriptedDialogs::proxima() {
    if (m_respostas.empty()) {
        ADD_FAILURE() << "unexpected file or folder choice";
        return {};
    }
    QStringList r = m_respostas.front();
    m_respostas.pop_front();
    return r;
}

QString ScriptedDialogs::abrirArquivo(const QString&, const QString&, const QString&) {
    const QStringList r = proxima();
    return r.value(0);
}

QStringList ScriptedDialogs::abrirArquivos(const QString&, const QString&, const QString&) {
    QStringList r = proxima();
    r.removeAll(QString());
    return r;
}

QString ScriptedDialogs::salvarArquivo(const QString&, const QString&, const QString&) {
    return proxima().value(0);
}

QString ScriptedDialogs::escolherPasta(const QString&, const QString&) { return proxima().value(0); }

int ScriptedDialogs::executar(QDialog& dialogo) {
    if (m_handlers.empty()) {
        ADD_FAILURE() << "unexpected modal dialog: " << dialogo.objectName().toStdString();
        return QDialog::Rejected;
    }
    auto handler = std::move(m_handlers.front());
    m_handlers.pop_front();
    const int r = handler(dialogo);
    dialogo.setResult(r);
    return r;
}

}  // namespace kvo::test
