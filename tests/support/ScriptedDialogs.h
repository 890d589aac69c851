#pragma once
// A dialog service for tests: file and folder answers come from a queue, and
// a modal dialog is handed to a handler the test gives (which fills and
// accepts it, or rejects it) instead of blocking.

#include "platform/Dialogs.h"

#include <QDialog>

#include <deque>
#include <functional>

namespace kvo::test {

class ScriptedDialogs : public DialogService {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Answers of the next file or folder choices, in order ("" = cancelled).
    void answer(const QString& caminho) { m_respostas.push_back({caminho}); }
    void answerMany(const QStringList& caminhos) { m_respostas.push_back(caminhos); }
    // Handles the next modal dialogs, in order; each answers the result code.
    void onDialog(std::function<int(QDialog&)> handler) { m_handlers.push_back(std::move(handler)); }

    // Fails for scripted answers and dialogs not yet used, then forgets them.
    void verify();

    QString abrirArquivo(const QString&, const QString&, const QString&) override;
    QStringList abrirArquivos(const QString&, const QString&, const QString&) override;
    QString salvarArquivo(const QString&, const QString&, const QString&) override;
    QString escolherPasta(const QString&, const QString&) override;
    int executar(QDialog& dialogo) override;

private:
    QStringList proxima();
    std::deque<QStringList> m_respostas;
    std::deque<std::function<int(QDialog&)>> m_handlers;
};

}  // namespace kvo::test
